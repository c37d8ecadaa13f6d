// The search speed of the build it is compiled into, on the benchmark's own
// positions: the fixed searches of the exact searches
// (tests/support/searchset) and the expert search's middle games, each to
// its listed depth. It is compiled to WebAssembly beside the page (run under
// node, or in a browser) and natively, so that the page's speed can be set
// beside the native build's on the same searches.
//
//   speed [ROUNDS]    each search ROUNDS times (5 unless given); per search
//                     one line: its name as the benchmark names it, its
//                     nodes, the median time and the nodes a second
//
// The node counts are those of the benchmark: a fixed search's from one run
// through the counting wrapper, the expert's as its search reports them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "expert/expert.h"
#include "games/dropscan.h"
#include "model/gamestate.h"
#include "play/description.h"
#include "support/searchset.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kDefaultRounds = 5;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void report(const std::string& name, double nodes, const std::vector<double>& seconds) {
    const double time = median(seconds);
    std::printf("%-48s %10.0f nodes %9.2f ms %7.2f M nodes/s\n", name.c_str(), nodes, time * 1e3,
                nodes / time / 1e6);
}

// A fixed search, on a fresh state each round, as the benchmark times it.
void timeFixedSearch(const FixedSearch& fixed, int rounds) {
    const long nodes = runCounted(fixed, Scans::Fast).count.nodes;
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        GameState* state = playMoves(fixed.game, fixed.moves, Scans::Fast);
        const Clock::time_point start = Clock::now();
        runSearch(fixed, state);
        seconds.push_back(secondsSince(start));
        delete state;
    }
    report(std::string("getMove/") + fixed.name + "/fast", static_cast<double>(nodes), seconds);
}

// An expert search to its depth, from an empty table each round.
void timeExpertSearch(twoply::expert::Searcher& searcher, const ExpertSearch& middle, int rounds) {
    GameState* state = playMoves(twoply::GameKind::Four, middle.moves, Scans::Fast);
    twoply::expert::Limits limits;
    limits.depth = middle.depth;
    std::uint64_t nodes = 0;
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        searcher.clear();
        const Clock::time_point start = Clock::now();
        nodes = searcher
                    .search(*twoply::descriptionOf(twoply::GameKind::Four).expert, *state,
                            moverAfter(middle.moves), limits)
                    .nodes;
        seconds.push_back(secondsSince(start));
    }
    delete state;
    report(std::string("expert/middle/") + middle.moves, static_cast<double>(nodes), seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : kDefaultRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: speed [ROUNDS]   (ROUNDS 1 or more)\n");
        return 2;
    }
    std::printf("four in a row's scans: the %s kernel; median of %d rounds\n",
                twoply::drop::kernelName(twoply::drop::bestKernel()), rounds);
    for (int i = 0; i < kFixedSearchCount; ++i) {
        timeFixedSearch(kFixedSearches[i], rounds);
    }
    twoply::expert::Searcher searcher;
    for (int i = 0; i < kExpertMiddleGameCount; ++i) {
        timeExpertSearch(searcher, kExpertMiddleGames[i], rounds);
    }
    return 0;
}
