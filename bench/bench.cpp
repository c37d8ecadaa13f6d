// The benchmark of twoply: the time of a whole getMove and the nodes per
// second on the fixed searches (tests/support/searchset), and the time of
// each operation of a four-in-a-row node on an early, a middle and a late
// board; the fast and the plain window scans side by side, with their ratio
// printed at the end of the run.
//
//   twoply_bench [benchmark flags]   the timings (Google Benchmark)
//   twoply_bench --signature         the signature of the fixed searches
//   twoply_bench --signature --plain the same with the plain scans
//
// It runs on the allocator the program is linked with (tcmalloc's minimal
// one with TWOPLY_TCMALLOC), as the terminal program does; the heap a search
// holds is counted by a program of its own, twoply_bench_memory
// (bench/memory.cpp). See bench/README.md.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "games/dropgame.h"
#include "games/dropscan.h"
#include "model/gamestate.h"
#include "play/description.h"
#include "support/searchset.h"

namespace {

using twoply::drop::evaluatePlain;
using twoply::drop::evaluateWith;
using twoply::drop::isFinalPlain;
using twoply::drop::isFinalWith;
using twoply::drop::isKernelAvailable;
using twoply::drop::kernelName;
using twoply::drop::kScanKernels;
using twoply::drop::ScanKernel;

// ---------------------------------------------------------------------------
// The timings.

const char* scansName(Scans scans) {
    return scans == Scans::Fast ? "fast" : "plain";
}

// The node count of a fixed search, from one run through the counting
// wrapper, made the first time it is asked for.
long nodesOf(int index, Scans scans) {
    static std::map<std::pair<int, Scans>, long> known;
    const auto key = std::make_pair(index, scans);
    const auto found = known.find(key);
    if (found != known.end()) {
        return found->second;
    }
    const long nodes = runCounted(kFixedSearches[index], scans).count.nodes;
    known[key] = nodes;
    return nodes;
}

// A whole getMove (or getMoveMinimax from depth 0) on a fixed search. The
// timed runs use the bare state, so that counting the nodes costs nothing.
void registerSearch(int index, Scans scans) {
    const FixedSearch& fixed = kFixedSearches[index];
    const std::string name = std::string("getMove/") + fixed.name + "/" + scansName(scans);
    benchmark::RegisterBenchmark(name.c_str(), [index, fixed, scans](benchmark::State& run) {
        const long counted = nodesOf(index, scans);
        GameState* state = playMoves(fixed.game, fixed.moves, scans);
        for (auto _ : run) {
            Position move = runSearch(fixed, state);
            benchmark::DoNotOptimize(move);
        }
        delete state;
        const double nodes = static_cast<double>(counted);
        run.counters["nodes"] = nodes;
        run.counters["nodes/s"] =
            benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate);
    })->Unit(benchmark::kMillisecond);
}

struct NamedBoard {
    const char* name;
    const char* moves;
};

// The early, middle and late boards of the fixed searches, and a leaf where
// the last disc completed a line (X's four in the bottom row).
const NamedBoard kBoards[] = {
    {"early", kDropEarly}, {"middle", kDropMiddle}, {"late", kDropLate}, {"won", "4455667"}};

// The player to move on a board and the opponent.
struct Sides {
    int a;
    int b;
};

Sides sidesOf(const char* moves) {
    const int mover = moverAfter(moves);
    return Sides{mover, !mover};
}

DropGame* dropBoard(const char* moves) {
    return static_cast<DropGame*>(playMoves(twoply::GameKind::Four, moves, Scans::Fast));
}

// One operation on one board, in a loop; make(game, sides) returns the body.
template <class Body>
void registerOperation(const std::string& name, const char* moves, Body body) {
    benchmark::RegisterBenchmark(name.c_str(), [moves, body](benchmark::State& run) {
        DropGame* game = dropBoard(moves);
        const Sides sides = sidesOf(moves);
        for (auto _ : run) {
            body(*game, sides);
        }
        delete game;
    });
}

void registerOperations(const NamedBoard& board) {
    const std::string at = std::string("/") + board.name;
    registerOperation("evaluate" + at + "/fast", board.moves, [](DropGame& game, Sides s) {
        GameState& state = game;
        benchmark::DoNotOptimize(state.evaluate(s.a, s.b));
    });
    registerOperation("evaluate" + at + "/plain", board.moves, [](DropGame& game, Sides s) {
        benchmark::DoNotOptimize(evaluatePlain(game, s.a, s.b));
    });
    registerOperation("isFinal" + at + "/fast", board.moves, [](DropGame& game, Sides s) {
        GameState& state = game;
        benchmark::DoNotOptimize(state.isFinal(s.a, s.b));
    });
    registerOperation("isFinal" + at + "/plain", board.moves, [](DropGame& game, Sides s) {
        benchmark::DoNotOptimize(isFinalPlain(game, s.a, s.b));
    });
    for (const ScanKernel kernel : kScanKernels) {
        if (!isKernelAvailable(kernel)) {
            continue;
        }
        const std::string name = kernelName(kernel);
        registerOperation("evaluate" + at + "/kernel:" + name, board.moves,
                          [kernel](DropGame& game, Sides s) {
                              benchmark::DoNotOptimize(evaluateWith(kernel, game, s.a, s.b));
                          });
        registerOperation("isFinal" + at + "/kernel:" + name, board.moves,
                          [kernel](DropGame& game, Sides s) {
                              benchmark::DoNotOptimize(isFinalWith(kernel, game, s.a, s.b));
                          });
    }
    registerOperation("duplicate" + at, board.moves, [](DropGame& game, Sides) {
        GameState& state = game;
        GameState* copy = state.duplicate();
        benchmark::DoNotOptimize(copy);
        delete copy;
    });
    registerOperation("getAllowedMoves" + at, board.moves, [](DropGame& game, Sides) {
        GameState& state = game;
        int count = 0;
        Position* moves = state.getAllowedMoves(count);
        benchmark::DoNotOptimize(moves);
        delete[] moves;
    });
    // Drops a disc into the first column with room and takes it out again
    // (a byte written back), so that every iteration sees the same board.
    const int rows = twoply::descriptionOf(twoply::GameKind::Four).height;
    registerOperation("performMove" + at, board.moves, [rows](DropGame& game, Sides s) {
        GameState& state = game;
        Position move;
        char* cells = game.getField()->getData();
        int w = 0;
        while (cells[w * rows] != -1) {
            ++w;
        }
        move.setW(w);
        benchmark::DoNotOptimize(state.performMove(s.a, move));
        cells[w * rows + move.getH()] = -1;
    });
}

// ---------------------------------------------------------------------------
// The console report, then the ratio of each plain timing to its fast one.

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (single || median)) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nplain / fast, the same work with the literal and the bit-parallel scans:\n");
        const std::string plain = "/plain";
        for (const auto& entry : times) {
            const std::string& name = entry.first;
            if (name.size() <= plain.size() ||
                name.compare(name.size() - plain.size(), plain.size(), plain) != 0) {
                continue;
            }
            const std::string stem = name.substr(0, name.size() - plain.size());
            const auto fast = times.find(stem + "/fast");
            if (fast != times.end() && fast->second > 0) {
                std::printf("  %-40s %6.1f x\n", stem.c_str(), entry.second / fast->second);
            }
        }
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--signature") == 0) {
        const bool plain = argc >= 3 && std::strcmp(argv[2], "--plain") == 0;
        std::printf("%llu\n", static_cast<unsigned long long>(
                                  searchSignature(plain ? Scans::Plain : Scans::Fast)));
        return 0;
    }

    for (int i = 0; i < kFixedSearchCount; ++i) {
        registerSearch(i, Scans::Fast);
        if (kFixedSearches[i].game == twoply::GameKind::Four) {
            registerSearch(i, Scans::Plain);
        }
    }
    for (const NamedBoard& board : kBoards) {
        registerOperations(board);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
