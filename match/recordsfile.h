#pragma once

#include <string>

#include "play/gameloop.h"

namespace twoply {

// The records file of a match: one line a game, tab-separated, after one
// header line that starts with '#':
//
//   # game  opening  X  O  result  moves
//   0       4453     alphabeta:6  alphabeta:5  1-0  44536...
//
// X is the player who moved first (player 0), O the other; the result is
// "1-0" when X won, "0-1" when O won and "1/2-1/2" for a draw; the moves are
// the whole game, the opening first, as a move string that the terminal
// program replays. An empty opening is written "-". A game lost by a
// player's fault rather than on the board (PlayedGame::forfeit: an engine
// that died, hung or played an illegal move) has a seventh field, why.

// The header line, with its newline.
std::string recordsHeader();

// The line of one game, with its newline. `opening` is the game's opening,
// nameA and nameB the players' names.
std::string recordLine(const FinishedGame& game, const std::string& opening,
                       const std::string& nameA, const std::string& nameB);

}  // namespace twoply
