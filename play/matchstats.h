#pragma once

namespace twoply {

// Who won a game of a match between players A and B, by the match's names
// for the players, as the game loop (play/gameloop.h) reports a game. The
// statistics over many such games are the match's (match/matchstats.h).
enum class GameResult { AWins, BWins, Draw };

}  // namespace twoply
