#include "support/scan_compare.h"
#include "support/cell_symbols.h"

#include <cstring>

namespace {

using twoply::drop::evaluatePlain;
using twoply::drop::evaluateWith;
using twoply::drop::isFinalPlain;
using twoply::drop::isFinalWith;
using twoply::drop::isKernelAvailable;
using twoply::drop::kernelName;
using twoply::drop::kScanKernels;
using twoply::drop::ScanKernel;

const int kRows = DropGrid::kHeight;
const int kColumns = DropGrid::kWidth;

void setUp(DropGame& game, const ScanBoard& board) {
    std::memcpy(game.getField()->getData(), board.cells.data(), board.cells.size());
    // setWinner sets the flag too: the flag is written after it.
    game.setWinner(board.winner);
    game.setGameOver(board.gameOver);
    game.setEval(board.eval);
}

template <class Scan>
ScanOutcome run(const ScanBoard& board, Scan scan) {
    DropGame game;
    setUp(game, board);
    const long result = scan(game);
    return ScanOutcome{result, game.getEval(), game.getWinner(), game.isGameOver()};
}

std::string describeOutcome(const ScanOutcome& o) {
    return "returned " + std::to_string(o.result) + ", eval " + std::to_string(o.eval) +
           ", winner " + std::to_string(o.winner) + ", gameOver " + std::to_string(o.gameOver);
}

}  // namespace

std::vector<FastScan> availableFastScans() {
    std::vector<FastScan> scans{FastScan{true, ScanKernel::Portable}};
    for (const ScanKernel kernel : kScanKernels) {
        if (isKernelAvailable(kernel)) {
            scans.push_back(FastScan{false, kernel});
        }
    }
    return scans;
}

std::string fastScanName(FastScan scan) {
    return scan.isVirtual ? std::string("the virtual call")
                          : std::string("the ") + kernelName(scan.kernel) + " kernel";
}

ScanOutcome runPlainScan(ScanCall call, const ScanBoard& board) {
    return run(board, [&](DropGame& game) {
        return call == ScanCall::Evaluate ? evaluatePlain(game, board.a, board.b)
                                          : static_cast<long>(isFinalPlain(game, board.a, board.b));
    });
}

ScanOutcome runFastScan(FastScan scan, ScanCall call, const ScanBoard& board) {
    return run(board, [&](DropGame& game) {
        if (scan.isVirtual) {
            GameState& state = game;
            return call == ScanCall::Evaluate ? state.evaluate(board.a, board.b)
                                              : static_cast<long>(state.isFinal(board.a, board.b));
        }
        return call == ScanCall::Evaluate
                   ? evaluateWith(scan.kernel, game, board.a, board.b)
                   : static_cast<long>(isFinalWith(scan.kernel, game, board.a, board.b));
    });
}

std::string scanDifference(FastScan scan, ScanCall call, const ScanBoard& board,
                           const ScanOutcome& plain) {
    const ScanOutcome fast = runFastScan(scan, call, board);
    if (fast == plain) {
        return std::string();
    }
    return std::string(call == ScanCall::Evaluate ? "evaluate" : "isFinal") + ", " +
           fastScanName(scan) + ": " + describeOutcome(fast) + "\n  the plain scan " +
           describeOutcome(plain) + "\non\n" + describeScanBoard(board);
}

std::string scanDifference(FastScan scan, ScanCall call, const ScanBoard& board) {
    return scanDifference(scan, call, board, runPlainScan(call, board));
}

std::string describeScanBoard(const ScanBoard& board) {
    std::string text;
    std::string odd;
    for (int h = 0; h < kRows; ++h) {
        for (int w = 0; w < kColumns; ++w) {
            const int value = board.cells[static_cast<std::size_t>(w * kRows + h)];
            const char mark = cellSymbol(value);
            text += mark;
            if (mark == '?') {
                odd += " (" + std::to_string(w) + "," + std::to_string(h) +
                       ")=" + std::to_string(value);
            }
        }
        text += '\n';
    }
    if (!odd.empty()) {
        text += "cells" + odd + "\n";
    }
    return text + "a " + std::to_string(board.a) + ", b " + std::to_string(board.b) +
           ", starting from winner " + std::to_string(board.winner) + ", eval " +
           std::to_string(board.eval) + ", gameOver " + std::to_string(board.gameOver);
}
