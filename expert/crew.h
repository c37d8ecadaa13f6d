#pragma once

#include <atomic>
#include <cstdint>

namespace twoply::expert {

// Crew: what the threads of one search share besides the table. The main
// thread reads the limits; helpers only search, each to fill the table
// with results the main thread can use, until the main thread is done and
// raises helpersStop. Helpers add the nodes they search to helperNodes as
// they go, and the main thread posts its own count to mainNodes, so that a
// node limit counts every thread's nodes. A helper that finds the node limit
// (0: none) reached ends itself: on a busy machine the main thread may wait
// for a core while the helpers run on, and should not find them far past it.
// The caller that starts the threads owns the crew and keeps it until every
// thread has ended.
//
// The threads search the same position at once, each on its own board,
// sharing the table (Lazy SMP): helper h (1 and up) leaves out some depths
// of its iterative deepening, a different pattern for each, so that the
// threads are spread over the depths and their results reach the table for
// the others.
struct Crew {
    std::atomic<bool> helpersStop{false};
    std::atomic<std::uint64_t> helperNodes{0};
    std::atomic<std::uint64_t> mainNodes{0};
    std::uint64_t nodeLimit = 0;
};

// Whether helper h (1 and up) leaves out the depth: those where
// (depth + phase) / size is odd, with sizes 1, 1, 2, 2, 2, 2, 3, ... and
// phases 0, 1, 0, 1, 2, 3, 0, ... over the helpers, so that half of them
// search any one depth.
inline bool helperSkipsDepth(int helper, int depth) {
    int size = 1;
    int first = 1;  // the first helper of this size
    while (helper >= first + 2 * size) {
        first += 2 * size;
        ++size;
    }
    const int phase = helper - first;
    return ((depth + phase) / size) % 2 != 0;
}

}  // namespace twoply::expert
