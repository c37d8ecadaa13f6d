// Four in a row's fast scans in the build they are compiled into, against
// the literal window-by-window scans, on random boards: the value returned,
// the score stored, the winner and the game-over flag must be the same, from
// the same starting bookkeeping. Compiled to WebAssembly with SIMD beside the
// page, so that the page's SIMD kernel is checked where it runs (the native
// tests and the fuzz target check the native kernels).
//
//   kernel_check [BOARDS]    BOARDS of each kind (100000 unless given); the
//                            first difference is printed as a picture of
//                            the board and fails the run
//
// The virtual operations and every kernel the build runs are checked (the
// comparison is tests/support/scan_compare.h, shared with the native tests
// and the fuzz target), and the run fails when the SIMD kernel is not among
// them, since then it was not built in.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "games/dropscan.h"
#include "support/scan_compare.h"

namespace {

using twoply::drop::isKernelAvailable;
using twoply::drop::ScanKernel;

const int kDefaultBoards = 100000;

using Random = std::mt19937_64;

int below(Random& random, int n) {
    return static_cast<int>(random() % static_cast<std::uint64_t>(n));
}

// The starting bookkeeping, anything the state may hold.
void randomStart(Random& random, ScanBoard& board) {
    board.winner = below(random, 4) - 1;
    board.eval = static_cast<long>(below(random, 4001)) - 2000;
    board.gameOver = below(random, 2) == 1;
}

// Discs of players 0 and 1 at a density of its own per board, the ids in
// either order: every count of windows, complete ones for both players
// included.
ScanBoard discBoard(Random& random) {
    ScanBoard board;
    const int density = below(random, 101);
    for (char& cell : board.cells) {
        cell = below(random, 100) < density ? static_cast<char>(below(random, 2)) : -1;
    }
    board.a = below(random, 2);
    board.b = 1 - board.a;
    randomStart(random, board);
    return board;
}

// Any cell values and ids near them, equal ids included: what the scans must
// agree on even where no game leads.
ScanBoard oddBoard(Random& random) {
    ScanBoard board;
    for (char& cell : board.cells) {
        cell = static_cast<char>(below(random, 6) - 2);
    }
    board.a = below(random, 6) - 2;
    board.b = below(random, 3) == 0 ? board.a : below(random, 6) - 2;
    randomStart(random, board);
    return board;
}

// The first difference of the fast scan from the plain scans, printed; true
// when there is none.
bool agrees(FastScan scan, const ScanBoard& board) {
    for (const ScanCall call : kScanCalls) {
        const std::string difference = scanDifference(scan, call, board);
        if (!difference.empty()) {
            std::printf("%s\n", difference.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int boards = argc > 1 ? std::atoi(argv[1]) : kDefaultBoards;
    if (boards < 1) {
        std::fprintf(stderr, "usage: kernel_check [BOARDS]   (BOARDS 1 or more)\n");
        return 2;
    }
    for (const FastScan scan : availableFastScans()) {
        Random random(static_cast<std::uint64_t>(scan.kernel) + (scan.isVirtual ? 11 : 1));
        for (int i = 0; i < boards; ++i) {
            if (!agrees(scan, discBoard(random)) || !agrees(scan, oddBoard(random))) {
                return 1;
            }
        }
        std::printf("%s agrees with the plain scans on %d boards\n", fastScanName(scan).c_str(),
                    2 * boards);
    }
    if (!isKernelAvailable(ScanKernel::Simd128)) {
        std::printf("this build has no SIMD kernel\n");
        return 1;
    }
    return 0;
}
