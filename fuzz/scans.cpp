// libFuzzer target: four in a row's bit-parallel evaluate and isFinal, in
// every kernel this processor runs, against the literal window-by-window
// scans. The input is the 84 cells (any byte values; missing cells are
// empty), the two player ids and the bookkeeping the state starts from. Any
// difference in the value returned, the score stored, the winner or the
// game-over flag is a finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/check.h"
#include "games/dropgame.h"
#include "games/dropscan.h"
#include "play/description.h"

namespace {

using twoply::drop::evaluatePlain;
using twoply::drop::evaluateWith;
using twoply::drop::isFinalPlain;
using twoply::drop::isFinalWith;
using twoply::drop::isKernelAvailable;
using twoply::drop::kScanKernels;
using twoply::drop::ScanKernel;

const std::size_t kCells =
    static_cast<std::size_t>(twoply::descriptionOf(twoply::GameKind::Four).cellCount());

struct Start {
    std::vector<char> cells;
    int winner;
    long eval;
    bool gameOver;
};

struct Outcome {
    long value;
    long eval;
    int winner;
    bool gameOver;

    bool operator==(const Outcome& other) const {
        return value == other.value && eval == other.eval && winner == other.winner &&
               gameOver == other.gameOver;
    }
};

void prepare(DropGame& game, const Start& start) {
    std::memcpy(game.getField()->getData(), start.cells.data(), start.cells.size());
    game.setWinner(start.winner);
    game.setGameOver(start.gameOver);
    game.setEval(start.eval);
}

Outcome outcomeOf(DropGame& game, long value) {
    return Outcome{value, game.getEval(), game.getWinner(), game.isGameOver()};
}

template <class Run>
Outcome run(const Start& start, Run scan) {
    DropGame game;
    prepare(game, start);
    const long value = scan(game);
    return outcomeOf(game, value);
}

// Ids near the cell values most of the time, any int now and then.
int anyId(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(-2, 3)
                               : input.ConsumeIntegral<int>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Start start;
    start.cells = input.ConsumeBytes<char>(kCells);
    start.cells.resize(kCells, static_cast<char>(-1));
    const int a = anyId(input);
    const int b = anyId(input);
    start.winner = input.ConsumeIntegralInRange<int>(-1, 2);
    start.eval = input.ConsumeIntegral<long>();
    start.gameOver = input.ConsumeBool();

    const Outcome plainScore = run(start, [&](DropGame& g) { return evaluatePlain(g, a, b); });
    const Outcome plainFinal =
        run(start, [&](DropGame& g) { return static_cast<long>(isFinalPlain(g, a, b)); });
    check(run(start, [&](DropGame& g) { return g.evaluate(a, b); }) == plainScore,
          "evaluate differs from the plain scan");
    check(run(start, [&](DropGame& g) { return static_cast<long>(g.isFinal(a, b)); }) == plainFinal,
          "isFinal differs from the plain scan");
    for (ScanKernel kernel : kScanKernels) {
        if (!isKernelAvailable(kernel)) {
            continue;
        }
        check(run(start, [&](DropGame& g) { return evaluateWith(kernel, g, a, b); }) == plainScore,
              "a kernel's evaluate differs from the plain scan");
        check(run(start,
                  [&](DropGame& g) { return static_cast<long>(isFinalWith(kernel, g, a, b)); }) ==
                  plainFinal,
              "a kernel's isFinal differs from the plain scan");
    }
    return 0;
}
