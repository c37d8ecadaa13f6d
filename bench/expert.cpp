// The expert search in the benchmark (see bench/README.md):
//   expert/middle/<moves>  a search to a fixed depth from a new table, on
//                          middle games of four in a row: nodes per second
//                          on one core
//   expert/threads8/<moves> the same searches on 8 threads: the time to
//                          the depth, and the nodes per second of all 8
//   expert/late/<name>     how many empty cells it proves within a second,
//                          going back move by move from the end of a long
//                          game
// They register themselves, beside the library's timings.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "expert/expert.h"
#include "model/gamestate.h"
#include "play/description.h"
#include "support/searchset.h"

namespace {

using twoply::expert::Limits;
using twoply::expert::Result;
using twoply::expert::Searcher;
using twoply::expert::Status;

// Whole games the expert played against itself, none decided before its
// last move; the positions searched are their prefixes from the end back.
struct LateGame {
    const char* name;
    const char* moves;
};

const LateGame kLateGames[] = {
    {"44", "444444255124444222222672242742777777777711111111115533333166666666666333333355"},
    {"34", "34444443333463364441333412342377776666666611222222221111117777775577116655"},
    {"25", "25515555655266652226165333333333356663663677522222227777111111117777171744"},
};

const double kProofSeconds = 1.0;
const twoply::GameDescription& kFour = twoply::descriptionOf(twoply::GameKind::Four);
const int kCells = kFour.cellCount();

// The threads of the many-threaded timings.
const int kManyThreads = 8;

void searchMiddleGame(benchmark::State& run, const ExpertSearch& game, int threads) {
    GameState* state = playMoves(twoply::GameKind::Four, game.moves, Scans::Fast);
    const int mover = moverAfter(game.moves);
    Searcher searcher;
    Limits limits;
    limits.depth = game.depth;
    limits.threads = threads;
    std::uint64_t nodes = 0;
    std::uint64_t searches = 0;
    for (auto _ : run) {
        run.PauseTiming();
        searcher.clear();
        run.ResumeTiming();
        const Result result = searcher.search(*kFour.expert, *state, mover, limits);
        benchmark::DoNotOptimize(result.move);
        nodes += result.nodes;
        ++searches;
    }
    delete state;
    run.counters["depth"] = game.depth;
    run.counters["nodes"] = static_cast<double>(nodes / (searches > 0 ? searches : 1));
    run.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

// 1. From the last open position of the game back to its start, search
//    each prefix for a second from a new table.
// 2. Stop at the first one that is not proven: the empty cells of the one
//    before are the count (ends of games prove at once, so the first
//    positions tried never stop it).
void proveLateGame(benchmark::State& run, const LateGame& game) {
    const int length = static_cast<int>(std::strlen(game.moves));
    Searcher searcher;
    Limits limits;
    limits.seconds = kProofSeconds;
    int provenEmpties = 0;
    double provenSeconds = 0;
    for (auto _ : run) {
        provenEmpties = 0;
        provenSeconds = 0;
        for (int played = length - 1; played >= 0; --played) {
            const std::string moves(game.moves, played);
            GameState* state = playMoves(twoply::GameKind::Four, moves.c_str(), Scans::Fast);
            searcher.clear();
            const Result result =
                searcher.search(*kFour.expert, *state, moverAfter(moves.c_str()), limits);
            delete state;
            if (result.status != Status::Searched || !result.proven) {
                break;
            }
            provenEmpties = kCells - played;
            provenSeconds = result.seconds;
        }
    }
    run.counters["empties"] = provenEmpties;
    run.counters["seconds"] = provenSeconds;
}

const bool kRegistered = [] {
    for (int i = 0; i < kExpertMiddleGameCount; ++i) {
        const ExpertSearch& game = kExpertMiddleGames[i];
        const std::string name = std::string("expert/middle/") + game.moves;
        benchmark::RegisterBenchmark(name.c_str(), searchMiddleGame, game, 1)
            ->Unit(benchmark::kMillisecond);
    }
    // Wall time: the helpers' work is what is measured.
    for (int i = 0; i < kExpertMiddleGameCount; ++i) {
        const ExpertSearch& game = kExpertMiddleGames[i];
        const std::string name = "expert/threads" + std::to_string(kManyThreads) + "/" + game.moves;
        benchmark::RegisterBenchmark(name.c_str(), searchMiddleGame, game, kManyThreads)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const LateGame& game : kLateGames) {
        const std::string name = std::string("expert/late/") + game.name;
        benchmark::RegisterBenchmark(name.c_str(), proveLateGame, game)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->Repetitions(1);
    }
    return true;
}();

}  // namespace
