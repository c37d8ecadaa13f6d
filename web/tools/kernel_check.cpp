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
// Every kernel the build runs is checked, and the run fails when the SIMD
// one is not among them, since then it was not built in.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "games/dropgame.h"
#include "games/dropscan.h"

namespace {

using twoply::drop::evaluatePlain;
using twoply::drop::evaluateWith;
using twoply::drop::isFinalPlain;
using twoply::drop::isFinalWith;
using twoply::drop::isKernelAvailable;
using twoply::drop::kernelName;
using twoply::drop::kScanKernels;
using twoply::drop::ScanKernel;

const int kDefaultBoards = 100000;
const int kColumns = DropGrid::kWidth;
const int kRows = DropGrid::kHeight;

using Random = std::mt19937_64;

struct Board {
    char cells[DropGrid::kSize];
    int a;
    int b;
    int winner;
    long eval;
    bool gameOver;
};

struct Outcome {
    long value;
    long eval;
    int winner;
    bool gameOver;

    bool operator!=(const Outcome& other) const {
        return value != other.value || eval != other.eval || winner != other.winner ||
               gameOver != other.gameOver;
    }
};

int below(Random& random, int n) {
    return static_cast<int>(random() % static_cast<std::uint64_t>(n));
}

// The starting bookkeeping, anything the state may hold.
void randomStart(Random& random, Board& board) {
    board.winner = below(random, 4) - 1;
    board.eval = static_cast<long>(below(random, 4001)) - 2000;
    board.gameOver = below(random, 2) == 1;
}

// Discs of players 0 and 1 at a density of its own per board, the ids in
// either order: every count of windows, complete ones for both players
// included.
Board discBoard(Random& random) {
    Board board;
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
Board oddBoard(Random& random) {
    Board board;
    for (char& cell : board.cells) {
        cell = static_cast<char>(below(random, 6) - 2);
    }
    board.a = below(random, 6) - 2;
    board.b = below(random, 3) == 0 ? board.a : below(random, 6) - 2;
    randomStart(random, board);
    return board;
}

template <class Scan>
Outcome run(const Board& board, Scan scan) {
    DropGame game;
    std::memcpy(game.getField()->getData(), board.cells, sizeof board.cells);
    game.setWinner(board.winner);
    game.setGameOver(board.gameOver);
    game.setEval(board.eval);
    const long value = scan(game);
    return Outcome{value, game.getEval(), game.getWinner(), game.isGameOver()};
}

// The board from the top row down, '.' empty, a cell's value otherwise.
std::string picture(const Board& board) {
    std::string text;
    for (int h = 0; h < kRows; ++h) {
        for (int w = 0; w < kColumns; ++w) {
            const int value = board.cells[w * kRows + h];
            text += value == -1                ? '.'
                    : value >= 0 && value <= 9 ? static_cast<char>('0' + value)
                                               : '?';
        }
        text += '\n';
    }
    return text + "a " + std::to_string(board.a) + ", b " + std::to_string(board.b) + ", winner " +
           std::to_string(board.winner) + ", eval " + std::to_string(board.eval) +
           (board.gameOver ? ", over" : ", going");
}

// The first difference of the kernel from the plain scans, printed; true
// when there is none.
bool agrees(ScanKernel kernel, const Board& board) {
    const int a = board.a;
    const int b = board.b;
    const char* call = nullptr;
    if (run(board, [&](DropGame& g) { return evaluateWith(kernel, g, a, b); }) !=
        run(board, [&](DropGame& g) { return evaluatePlain(g, a, b); })) {
        call = "evaluate";
    } else if (run(board,
                   [&](DropGame& g) { return static_cast<long>(isFinalWith(kernel, g, a, b)); }) !=
               run(board, [&](DropGame& g) { return static_cast<long>(isFinalPlain(g, a, b)); })) {
        call = "isFinal";
    }
    if (call != nullptr) {
        std::printf("the %s kernel's %s differs from the plain scan on\n%s\n", kernelName(kernel),
                    call, picture(board).c_str());
    }
    return call == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const int boards = argc > 1 ? std::atoi(argv[1]) : kDefaultBoards;
    if (boards < 1) {
        std::fprintf(stderr, "usage: kernel_check [BOARDS]   (BOARDS 1 or more)\n");
        return 2;
    }
    for (const ScanKernel kernel : kScanKernels) {
        if (!isKernelAvailable(kernel)) {
            continue;
        }
        Random random(static_cast<std::uint64_t>(kernel) + 1);
        for (int i = 0; i < boards; ++i) {
            if (!agrees(kernel, discBoard(random)) || !agrees(kernel, oddBoard(random))) {
                return 1;
            }
        }
        std::printf("the %s kernel agrees with the plain scans on %d boards\n", kernelName(kernel),
                    2 * boards);
    }
    if (!isKernelAvailable(ScanKernel::Simd128)) {
        std::printf("this build has no SIMD kernel\n");
        return 1;
    }
    return 0;
}
