#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "expert/expert.h"
#include "model/gamestate.h"
#include "play/analysis.h"
#include "play/clock.h"
#include "play/description.h"
#include "play/search.h"

namespace twoply {

// A computer player, whatever front end plays it: the terminal's options
// (--search, --brain, --time, --level), the match's player strings
// (alphabeta:9, time:1, expert:1,hash=16), the page's settings and the UCI
// engine's Search and Brain options all come down to one MoverSetting, and
// makeMover turns it into the Mover that chooses the moves. A front end says
// what to show of the move, never how to search for it.
//
//   search      depth  seconds  the mover
//   exact       D      0        one search at depth D (chooseMove)
//   exact       D      S > 0    the time-bounded move within S seconds,
//                               no deeper than D, 0 for no cap (timedMove)
//   expert      D      S        the expert within S seconds, its depth
//                               capped at D, 0 for no cap (expertMove)
struct MoverSetting {
    SearchKind search = SearchKind::AlphaBeta;
    int depth = 0;
    double seconds = 0;
    // The expert's only. A node limit makes its moves depend on the
    // position alone (0: none). Its table is `searcher` where one is lent,
    // so that the moves of a game and the analyses between them share it;
    // else the mover makes a searcher of `tableMiB` of its own.
    std::uint64_t nodes = 0;
    std::size_t tableMiB = expert::Searcher::kDefaultTableMiB;
    std::shared_ptr<expert::Searcher> searcher;
    // The expert's only: asked where the search reads its clock; true ends
    // the search with its last completed depth's move. Empty: never asked.
    std::function<bool()> stopWhen;
    // The expert's only: told of each of its search's completed iterations
    // as it completes, on the thread that asked for the move; true ends the
    // search with that iteration's move (expert::Limits::onIteration).
    // Empty: never told.
    std::function<bool(const expert::Iteration&)> onIteration;
    // The expert's only: the threads each of its searches takes (1 to
    // expert::kMaxThreads); one thread is deterministic under a node limit.
    int threads = 1;
    // What an exact search's move is timed by; the expert times itself.
    SecondsClock clock = steadySeconds;
};

// Chooses the move of player `mover` in `state`, which it leaves as it was
// (it searches a duplicate). The state is not ended and has a move left.
// Copies of a mover share its searcher, so they must not move at once.
using Mover = std::function<ComputerMove(GameState& state, int mover)>;

// The mover of `setting` for a game of `game`. Throws std::invalid_argument
// for an exact search at no time and a depth below 1, which has no move to
// give. The expert's mover keeps a reference to the description, which must
// outlive it (descriptionOf's descriptions do); its moves throw
// ExpertRefusal (play/expertsearch.h) for a game the expert does not play.
Mover makeMover(const GameDescription& game, const MoverSetting& setting);

// What a score says beyond its number (play/analysis.h), read by the search
// that gave it: an exact search's line within its depth (verdictOf), the
// expert's forced or proven result (expertVerdictOf). A chosen move's, and
// any other score of that search, such as an analysis's.
Verdict verdictOf(const GameDescription& game, SearchKind search, long score, bool proven);
Verdict verdictOf(const GameDescription& game, const ComputerMove& move);

}  // namespace twoply
