#pragma once

#include <string>
#include <vector>

#include "play/description.h"

namespace twoply {

// The built-in openings: the records a match's games start from unless it is
// given a file (one digit a move, player 0 first; play/record.h). Each game's
// description points to its list; reading an openings file is the match's
// (match/openingsfile.h).

// Four in a row: 100 openings of four moves (1-based column digits), distinct
// also when one is the left-right mirror of another or reaches the same board
// in another order, and balanced: the side to move scores close to 0 with
// the library's own alpha-beta search at brain size 8. Made by
// tests/tools/make_openings.cpp (play/fouropenings.cpp says how).
const std::vector<std::string>& builtinFourOpenings();

// Tic-tac-toe: the three first moves that differ up to the board's
// symmetries, a corner (1), an edge (2) and the centre (5). All nine would
// weight the corners and edges four times as much as the centre.
const std::vector<std::string>& builtinTicTacToeOpenings();

// Four in a row on the classic 7x6 board: 100 openings of four moves,
// distinct and balanced as four in a row's are, by the same tool
// (play/classicopenings.cpp says how).
const std::vector<std::string>& builtinClassicOpenings();

// The built-in openings of a game: its description's list.
const std::vector<std::string>& builtinOpenings(GameKind kind);

}  // namespace twoply
