#pragma once

#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/clock.h"
#include "play/search.h"

namespace twoply {

// The time-bounded move: iterative deepening over one of the library's exact
// searches. Depth 1, 2, 3, ... are each a whole search of a fresh duplicate
// of the state, and the move played is that of the deepest search that
// completed. A search cannot be interrupted, so every depth that is started
// runs to its end; what keeps a move within its budget is the decision
// whether to start the next depth at all:
//
//   1. Depth 1 always runs, so that there is a move to play.
//   2. After each completed depth, the next one's time is predicted from how
//      the last depths grew: the time of the last depth times the larger of
//      the last two growth factors (time of a depth over the time of the
//      depth before it), but at least a least growth, times a safety margin.
//      Alpha-beta grows unevenly, by a large factor into every other depth
//      and a small one into the depths between (which ones depends on the
//      position), so the larger of the last two factors is the one that
//      covers the next step; and a run of small steps can end in a large
//      one, which the least growth covers.
//   3. The next depth starts only when its predicted time fits in what is
//      left of the budget, when the depth cap (if any) allows it, and while
//      the tree still grows: a depth beyond the number of empty cells (every
//      move fills one) reaches the end of every line already, so a deeper
//      search would return the same move and value.
//
// The value reported is the one the deepest search left in its state, from
// the mover's side (positive favours the mover).

struct TimeBudget {
    double seconds = 1;  // what the whole move may take
    int depthCap = 0;    // the deepest depth tried; 0 for no cap
};

// Plays the time-bounded move of `mover` (0 or 1) in `state` with the exact
// `search` (chooseMove at depth 1, 2, 3, ...; the expert deepens by itself,
// play/expertsearch.h), which only reads the state: every search runs on a
// duplicate. The state must not be ended and must have a move left. `clock`
// is read exactly twice a depth, just before its search and just after it,
// and at no other time: the move's time runs from the first reading to the
// last. The move is the deepest completed search's, its depth that search's
// (1 or more). Where `depthSeconds` is given, it is set to the time of each
// completed depth, depth 1 first.
ComputerMove timedMove(GameState& state, int mover, SearchKind search, const TimeBudget& budget,
                       const SecondsClock& clock, std::vector<double>* depthSeconds = nullptr);

}  // namespace twoply
