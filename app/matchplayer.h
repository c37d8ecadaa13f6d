#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "play/gameloop.h"
#include "play/mover.h"

// The players of `twoply match`, written WORD:ARGUMENT on its command line:
//
//   alphabeta:BRAIN   alpha-beta (getMove) at a fixed brain size
//   minimax:BRAIN     minimax at a fixed brain size
//   time:SECONDS      the time-bounded move over alpha-beta (play/timedmove.h)
//   expert:SECONDS    the expert search at a time a move (play/expertsearch.h);
//                     expert:SECONDS,hash=MIB sets its table's size,
//                     expert:SECONDS,threads=N its threads (both may be given)
//   engine:COMMAND    an outside UCI engine, a process a game (app/engineplayer.h)
//
// One table in matchplayer.cpp holds the kinds, so that a new kind of
// player is one entry there and nothing else changes.

// A player as the match plays it: the name it is reported and stored under,
// and the factory that makes a fresh mover for each of its games. The
// factory keeps no state that it changes, so the runner's threads may call
// it at once.
struct MatchPlayer {
    // In its one spelling, every number as exactly as it was read:
    // "alphabeta:6", "time:0.5", "expert:1,threads=4,hash=16".
    std::string name;
    twoply::MoverFactory makeMover;
    // How it searches, the factory's setting (play/mover.h); none for an
    // outside engine.
    std::optional<twoply::MoverSetting> setting;
    // Whether its moves depend on the position alone (no clock): two games
    // between deterministic players from the same opening are the same game.
    bool deterministic = false;
    std::size_t tableMiB = 0;  // the memory each of its games holds for a table
    int threads = 1;           // the threads each of its moves is searched on
};

// Reads one player of a match of `game`. On a fault returns false, leaves
// `player` alone, and sets `error` to one line naming the player and what is
// wrong with it.
bool parseMatchPlayer(const std::string& text, twoply::GameKind game, MatchPlayer& player,
                      std::string& error);

// "alphabeta:BRAIN, minimax:BRAIN, ... or engine:COMMAND": every kind, for help
// and error lines.
std::string matchPlayerKinds();

// One line a kind, "  alphabeta:BRAIN   alpha-beta at ...", for the help.
std::string matchPlayerHelp();
