#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "games/dropgame.h"
#include "games/dropscan.h"
#include "support/drop_windows.h"
#include "support/scan_compare.h"

// DropGame's evaluate and isFinal (the bit-parallel forms, in every kernel
// this processor runs) against the literal scans, on random boards of every
// kind: the same return value, score, winner and game-over flag, from the
// same bookkeeping (the comparison itself is support/scan_compare.h, which
// the scans fuzz target and the page's kernel check share).

namespace {

using twoply::drop::isKernelAvailable;
using twoply::drop::kScoreLimit;
using twoply::drop::ScanKernel;

const int kCells = DropGrid::kSize;
const int kColumns = DropGrid::kWidth;
const int kRows = DropGrid::kHeight;
const int kWindowCells = 4;

// Five kinds: a million boards, a few seconds each kind in the debug and
// sanitizer builds.
const int kBoardsPerKind = 200000;

using Cells = std::array<char, kCells>;
using Random = std::mt19937_64;

// A kind's board: the cells and ids of a ScanBoard; the bookkeeping comes
// after.
using Board = ScanBoard;

int cellIndex(int w, int h) {
    return w * kRows + h;
}

bool ownsCompleteWindow(const Cells& cells, int id) {
    for (const DropWindow& window : windowsInScanOrder()) {
        bool complete = true;
        for (const DropCell& cell : window) {
            complete = complete && cells[cellIndex(cell.w, cell.h)] == id;
        }
        if (complete) {
            return true;
        }
    }
    return false;
}

int pick(Random& random, int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
}

double chance(Random& random) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

Cells emptyCells() {
    Cells cells;
    cells.fill(-1);
    return cells;
}

// Players 0 and 1 in either order.
void pickPlayers(Random& random, Board& board) {
    board.a = pick(random, 2);
    board.b = !board.a;
}

// Whether the disc at (w, h) lies in a complete window of its owner.
bool completesWindow(const Cells& cells, int w, int h) {
    const int id = cells[cellIndex(w, h)];
    const int steps[][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& step : steps) {
        int run = 1;
        for (int sign : {-1, 1}) {
            int x = w + sign * step[0];
            int y = h + sign * step[1];
            while (x >= 0 && x < kColumns && y >= 0 && y < kRows && cells[cellIndex(x, y)] == id) {
                ++run;
                x += sign * step[0];
                y += sign * step[1];
            }
        }
        if (run >= kWindowCells) {
            return true;
        }
    }
    return false;
}

// The first column from `start` on, wrapping around, whose top cell is empty;
// -1 when every column is full.
int columnWithRoom(const Cells& cells, int start) {
    for (int step = 0; step < kColumns; ++step) {
        const int w = (start + step) % kColumns;
        if (cells[cellIndex(w, 0)] == -1) {
            return w;
        }
    }
    return -1;
}

// A random game played by the rules, from the empty board to a random length,
// the first win or a full board.
Board legalGame(Random& random) {
    Board board{emptyCells(), 0, 1, -1, 0, false};
    const int length = pick(random, kCells + 1);
    for (int move = 0; move < length; ++move) {
        const int w = columnWithRoom(board.cells, pick(random, kColumns));
        if (w < 0) {
            break;
        }
        int h = kRows - 1;
        while (board.cells[cellIndex(w, h)] != -1) {
            --h;
        }
        board.cells[cellIndex(w, h)] = static_cast<char>(move % 2);
        if (completesWindow(board.cells, w, h)) {
            break;
        }
    }
    pickPlayers(random, board);
    return board;
}

// Any cell any value of 0, 1 and empty, at a random density and share, so
// that sparse, dense and one-sided boards (scores beyond the clamp) appear.
Board pattern(Random& random) {
    Board board{emptyCells(), 0, 1, -1, 0, false};
    const double empty = chance(random);
    const double share = chance(random);
    for (char& cell : board.cells) {
        if (chance(random) >= empty) {
            cell = static_cast<char>(chance(random) < share ? 0 : 1);
        }
    }
    pickPlayers(random, board);
    return board;
}

// A sparse pattern with a complete window of each player written over it.
Board bothComplete(Random& random) {
    Board board = pattern(random);
    const std::vector<DropWindow>& windows = windowsInScanOrder();
    for (char id : {0, 1}) {
        for (const DropCell& cell : windows[pick(random, static_cast<int>(windows.size()))]) {
            board.cells[cellIndex(cell.w, cell.h)] = id;
        }
    }
    return board;
}

// Every cell taken, at a random share.
Board fullBoard(Random& random) {
    Board board{emptyCells(), 0, 1, -1, 0, false};
    const double share = chance(random);
    for (char& cell : board.cells) {
        cell = static_cast<char>(chance(random) < share ? 0 : 1);
    }
    pickPlayers(random, board);
    return board;
}

// Cells and ids beyond 0 and 1: other ids, the extremes of a cell, empty
// (-1) as an id, ids no cell can hold, and a equal to b.
Board oddIds(Random& random) {
    const int cellValues[] = {-1, 0, 1, 2, 7, -5, 127, -128};
    const int ids[] = {-1, 0, 1, 2, 7, -5, 127, -128, 300, -300};
    const int valueCount = 2 + pick(random, 7);
    Board board{emptyCells(), 0, 1, -1, 0, false};
    const double empty = chance(random);
    for (char& cell : board.cells) {
        if (chance(random) >= empty) {
            cell = static_cast<char>(cellValues[pick(random, valueCount)]);
        }
    }
    board.a = ids[pick(random, 10)];
    board.b = pick(random, 4) == 0 ? board.a : ids[pick(random, 10)];
    return board;
}

struct Kind {
    const char* name;
    Board (*make)(Random&);
    bool meetsClamp;      // some boards score beyond the accumulator
    bool meetsTwoOwners;  // some boards hold complete windows of a and b
};

const Kind kKinds[] = {
    {"legal_games", legalGame, false, false},
    {"patterns", pattern, true, true},
    {"both_complete", bothComplete, false, true},
    {"full_boards", fullBoard, true, true},
    {"odd_ids", oddIds, true, true},
};

// The bookkeeping a state starts from: open, a draw recorded, or a winner
// recorded, with any score.
void randomBookkeeping(Random& random, Board& board) {
    const int winners[] = {-1, -1, 2, 0, 1};
    board.winner = winners[pick(random, 5)];
    board.gameOver = pick(random, 2) == 0;
    board.eval = static_cast<long>(pick(random, 20001)) - 10000;
}

// Each test runs one group of forms against the plain scan: the common group,
// which every processor runs (the virtual operations and the portable
// kernel), or a kernel that needs instructions of its own.
struct FormGroup {
    const char* name;
    std::vector<FastScan> forms;
    bool needsInstructions;
    ScanKernel kernel;  // the group's kernel, when it needs instructions
};

const FormGroup kGroups[] = {
    {"common",
     {FastScan{true, ScanKernel::Portable}, FastScan{false, ScanKernel::Portable}},
     false,
     ScanKernel::Portable},
    {"popcnt", {FastScan{false, ScanKernel::Popcnt}}, true, ScanKernel::Popcnt},
    {"avx2", {FastScan{false, ScanKernel::Avx2}}, true, ScanKernel::Avx2},
    {"simd128", {FastScan{false, ScanKernel::Simd128}}, true, ScanKernel::Simd128},
};

struct ScanCase {
    const Kind* kind;
    const FormGroup* group;
};

// Only the groups this build and this processor run: a kernel that never
// runs here is not tested here, rather than listed as a skipped test whose
// reason the test runner's summary does not show. The simd128 kernel is
// WebAssembly's, so a native build never runs it: web/tools/kernel_check.cpp
// checks it against the plain scans where it runs (bash scripts/web.sh
// test); a processor without POPCNT or AVX2 drops those groups.
std::vector<ScanCase> allCases() {
    std::vector<ScanCase> cases;
    for (const Kind& kind : kKinds) {
        for (const FormGroup& group : kGroups) {
            if (!group.needsInstructions || isKernelAvailable(group.kernel)) {
                cases.push_back(ScanCase{&kind, &group});
            }
        }
    }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<ScanCase>& info) {
    return std::string(info.param.kind->name) + "_" + info.param.group->name;
}

// A failing case names its kind and forms, not its bytes.
void PrintTo(const ScanCase& c, std::ostream* out) {
    *out << c.kind->name << ", " << c.group->name;
}

class FastScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FastScanTest, EqualsThePlainScanOnEveryBoard) {
    const Kind& kind = *GetParam().kind;
    const FormGroup& group = *GetParam().group;
    ASSERT_TRUE(!group.needsInstructions || isKernelAvailable(group.kernel)) << group.name;
    Random random(std::hash<std::string>()(kind.name));
    int clamped = 0;
    int twoOwners = 0;
    int failures = 0;
    for (int i = 0; i < kBoardsPerKind && failures < 3; ++i) {
        Board board = kind.make(random);
        randomBookkeeping(random, board);
        for (const ScanCall call : kScanCalls) {
            const ScanOutcome plain = runPlainScan(call, board);
            if (call == ScanCall::Evaluate &&
                (plain.result == kScoreLimit || plain.result == -kScoreLimit)) {
                ++clamped;
            }
            for (const FastScan form : group.forms) {
                const std::string difference = scanDifference(form, call, board, plain);
                if (!difference.empty()) {
                    ++failures;
                    ADD_FAILURE() << difference;
                }
            }
        }
        if (board.a != board.b && (i % 16 == 0) && ownsCompleteWindow(board.cells, board.a) &&
            ownsCompleteWindow(board.cells, board.b)) {
            ++twoOwners;
        }
    }
    // The kind really makes the boards it is there for.
    if (kind.meetsClamp) {
        EXPECT_GT(clamped, 0) << "no board scored beyond the accumulator";
    }
    if (kind.meetsTwoOwners) {
        EXPECT_GT(twoOwners, 0) << "no board held complete windows of both players";
    }
}

INSTANTIATE_TEST_SUITE_P(RandomBoards, FastScanTest, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
