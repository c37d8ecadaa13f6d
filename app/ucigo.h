#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The go command of `twoply uci` (app/uci.h) read into a request, and the
// clock's plan for the search it asks for.

// A whole number, or `fallback` when the word is none.
long long protocolNumber(const std::string& word, long long fallback);

// What a go asked for; times in milliseconds, -1 where not given.
struct GoRequest {
    long long movetime = -1;
    long long time[2] = {-1, -1};  // wtime, btime: by player id
    long long increment[2] = {0, 0};
    long long movestogo = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    bool infinite = false;
};

// Reads go's words (the first is "go"). A go with no limit at all gets the
// expert's time a move, so that a tool that sends a bare go still gets its
// answer; depth is at most the expert's deepest.
GoRequest goRequestOf(const std::vector<std::string>& words);

// When a search ends, in seconds from its start; 0 for no bound.
//   hard: the search is stopped there, mid-depth if need be;
//   soft: no new depth starts after it (unless the last one changed the
//         move, then up to unsettled).
struct TimePlan {
    double hard = 0;
    double soft = 0;
    double unsettled = 0;
};

// movetime is spent to the end. A clock is shared out over the moves still
// to come: no more than the player has room for on the board (half the
// empty cells) nor than movestogo, and no more than kMostMovesAhead; a
// share of the increment is added, and the hard bound keeps half the clock
// back, so that a sane clock never runs out.
// `toMove` is the player id (0 white, 1 black) the clock is read for.
TimePlan planOf(const GoRequest& go, int toMove, int emptyCells);
