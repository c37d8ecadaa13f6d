#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/gamekind.h"
#include "app/options.h"
#include "model/gamestate.h"
#include "search/player.h"

// Asking the library for a computer's move, timed, and the table of scores
// that --analyze and the hint show.

// How long a search runs before the activity indicator shows: a move that
// comes sooner needs none.
const std::chrono::milliseconds kActivityDelay(500);

// While alive, shows "<label> 1.2 s" on one line of `out`, redrawn in place,
// once the search has run for `delay`; erases it when destroyed. The library
// starts no threads, so the indicator has its own; it writes to `out` only
// while the owner is busy in a search and does not write itself. A disabled
// indicator starts no thread and writes nothing.
class ActivityIndicator {
public:
    ActivityIndicator(std::ostream& out, bool enabled, std::string label,
                      std::chrono::milliseconds delay = kActivityDelay);
    ~ActivityIndicator();
    ActivityIndicator(const ActivityIndicator&) = delete;
    ActivityIndicator& operator=(const ActivityIndicator&) = delete;

private:
    void show();

    std::ostream& out;
    std::string label;
    std::chrono::milliseconds delay;
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    std::size_t shownWidth = 0;
    std::thread worker;
};

struct SearchResult {
    Position move;   // as the search returned it
    long score = 0;  // the value the search left in the searched state
    double seconds = 0;
};

// The move `player` chooses in `state` with the given search: getMove, or
// getMoveMinimax(state, 0). The search runs on a duplicate, so `state` keeps
// its bookkeeping. `state` must not be ended and must have a move left.
SearchResult searchMove(Player& player, GameState& state, SearchKind search);

struct MoveScore {
    int number = 0;  // the move number (column or cell)
    long score = 0;  // exact, from the mover's side: positive favours the mover
};

struct Analysis {
    std::vector<MoveScore> scores;  // every legal move, in ascending number
    int chosen = 0;                 // the move number the search itself picks
    double seconds = 0;
};

// Scores every legal move of `player` (whose id is the side to move): each
// child is searched by the same search at depth 1, alpha-beta with the full
// window -100000..100000, so every score is an exact value and not a bound.
// `chosen` is what searchMove returns. Same preconditions as searchMove.
Analysis analyzeMoves(GameKind kind, Player& player, GameState& state, SearchKind search);

// The table of an analysis, one line per move, the chosen move marked; ends
// with '\n'.
std::string analysisTable(GameKind kind, const Analysis& analysis, const std::string& moverTag);
