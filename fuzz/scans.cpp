// libFuzzer target: four in a row's bit-parallel evaluate and isFinal, in
// every kernel this processor runs, against the literal window-by-window
// scans. The input is the 84 cells (any byte values; missing cells are
// empty), the two player ids and the bookkeeping the state starts from. Any
// difference in the value returned, the score stored, the winner or the
// game-over flag is a finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/check.h"
#include "play/description.h"
#include "support/scan_compare.h"

namespace {

const std::size_t kCells =
    static_cast<std::size_t>(twoply::descriptionOf(twoply::GameKind::Four).cellCount());

// Ids near the cell values most of the time, any int now and then.
int anyId(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(-2, 3)
                               : input.ConsumeIntegral<int>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ScanBoard board;
    std::vector<char> cells = input.ConsumeBytes<char>(kCells);
    cells.resize(kCells, static_cast<char>(-1));
    std::copy(cells.begin(), cells.end(), board.cells.begin());
    board.a = anyId(input);
    board.b = anyId(input);
    board.winner = input.ConsumeIntegralInRange<int>(-1, 2);
    board.eval = input.ConsumeIntegral<long>();
    board.gameOver = input.ConsumeBool();

    static const std::vector<FastScan> scans = availableFastScans();
    for (const ScanCall call : kScanCalls) {
        const ScanOutcome plain = runPlainScan(call, board);
        for (const FastScan scan : scans) {
            const std::string difference = scanDifference(scan, call, board, plain);
            if (!difference.empty()) {
                std::fprintf(stderr, "%s\n", difference.c_str());
                fail("a fast scan differs from the plain scan");
            }
        }
    }
    return 0;
}
