#pragma once

#include <string>

#include "app/options.h"
#include "play/game.h"

// The command line that shows a game again or plays on from it, as printed
// after "replay:" and "continue:": pasted into the same shell in the same
// folder, it runs. It starts with the program as it was started (quoted for
// the shell), then the game and its moves, and puts the same players back
// at X and O: X becomes the first player, with its role, strength (level,
// time a move, search, brain sizes) and
// name, each option only where it differs from what the command would get
// by default. `games` above 1 adds --games. Every word is printable ASCII.
std::string gameCommand(const std::string& program, const Options& options,
                        const twoply::Game& game, int games = 1);

// The command that goes on with a match of options.games games where it
// stopped: the game in progress from its moves, as game `resume.game` of
// the match, then the rest of its schedule, the score counted from
// `resume`'s. The players keep their places (the first player stays the
// first, whoever is X in this game), since the match alternates them by
// game.
std::string matchCommand(const std::string& program, const Options& options,
                         const twoply::Game& game, const MatchResume& resume);
