#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "games/dropgame.h"
#include "support/boards.h"
#include "support/drop_windows.h"

// Win detection and the windows it scans. Every board is drawn straight into
// the grid, so any pattern of cells can be tested; isFinal and evaluate are
// asked on fresh states, since both record what they find.

namespace {

const long kUntouchedEval = 777;

struct FinalCase {
    const char* name;
    std::string rows;
    bool final;
    int winner;  // -1: none recorded
};

}  // namespace

TEST(DropGameLines, CountTellsHowManyCellsHoldTheId) {
    struct Case {
        int id, c0, c1, c2, c3, expected;
    };
    const Case cases[] = {
        {1, 1, -1, 1, 1, 3}, {0, -1, -1, -1, -1, 0}, {-1, -1, -1, -1, -1, 4},
        {0, 0, 0, 0, 0, 4},  {1, 0, 1, 0, 1, 2},     {2, 2, 1, 0, 2, 2},
    };
    DropGame game;
    for (const Case& c : cases) {
        EXPECT_EQ(game.count(c.id, c.c0, c.c1, c.c2, c.c3), c.expected)
            << "count(" << c.id << ", " << c.c0 << ", " << c.c1 << ", " << c.c2 << ", " << c.c3
            << ")";
    }
}

// Each board asked both ways, isFinal(0, 1) and isFinal(1, 0): the owner of a
// complete window is the winner whoever is named first, and eval is never
// touched.
TEST(DropGameLines, IsFinalFindsFourInAnyLine) {
    const std::vector<FinalCase> cases = {
        {"empty board", "", false, -1},
        {"row, bottom left", "XXXX...", true, 0},
        {"column 5",
         ".....O."
         ".....O."
         ".....O."
         ".....O.",
         true, 1},
        {"rising to the left from (3, 11)",
         "O......"
         ".O....."
         "..O...."
         "...O...",
         true, 1},
        {"rising to the right from (0, 11)",
         "...X..."
         "..X...."
         ".X....."
         "X......",
         true, 0},
        {"three and a gap", "XXX.X..", false, -1},
        {"three in a column under the other's disc",
         "O......"
         "X......"
         "X......"
         "X......",
         false, -1},
        {"a diagonal broken by one cell",
         "...X..."
         "..O...."
         ".X....."
         "X......",
         false, -1},
        {"all seven bottom cells", "XXXXXXX", true, 0},
        {"a row of O before a column of X",
         "X......"
         "X......"
         "X......"
         "X..OOOO",
         true, 1},
        {"full board without a line", kFullBoardWithoutLine, false, -1},
    };
    for (const FinalCase& c : cases) {
        for (int a : {0, 1}) {
            GameState* state = makeDropGame(c.rows);
            state->setEval(kUntouchedEval);
            SCOPED_TRACE(std::string(c.name) + (a == 0 ? ", isFinal(0, 1)" : ", isFinal(1, 0)"));
            EXPECT_EQ(state->isFinal(a, !a), c.final) << describe(state);
            EXPECT_EQ(state->getWinner(), c.winner) << describe(state);
            EXPECT_EQ(state->isGameOver(), c.final) << describe(state);
            EXPECT_EQ(state->getEval(), kUntouchedEval);
            delete state;
        }
    }
}

// isFinal records a win, and only a win: a draw recorded earlier stays when
// there is no line, and gives way to the owner of a line when there is one.
TEST(DropGameLines, IsFinalKeepsOrOverridesRecordedCodes) {
    GameState* drawn = makeDropGame(kFullBoardWithoutLine);
    EXPECT_EQ(drawn->getAllowedCount(), 0);
    EXPECT_FALSE(drawn->isFinal(0, 1));
    EXPECT_EQ(drawn->getWinner(), 2);
    EXPECT_TRUE(drawn->isGameOver());
    delete drawn;

    std::string rows = kFullBoardWithoutLine;
    rows.replace(rows.size() - 7, 4, "OOOO");  // (0..3, 11)
    GameState* won = makeDropGame(rows);
    EXPECT_EQ(won->getAllowedCount(), 0);
    EXPECT_EQ(won->getWinner(), 2);
    EXPECT_TRUE(won->isFinal(0, 1)) << describe(won);
    EXPECT_EQ(won->getWinner(), 1);
    EXPECT_TRUE(won->isFinal(0, 1));  // asked again: the same answer
    EXPECT_EQ(won->getWinner(), 1);
    delete won;
}

// A lone disc scores one point for each window through its cell; the number
// of windows comes from the four line directions and the board's edges, so a
// window the scans skip or visit twice shows as a wrong score for its cells.
// Every window holds four cells, so the counts add up to 4 x 183.
TEST(DropGameLines, LoneDiscScoresTheWindowsThroughItsCell) {
    struct Spot {
        int w, h, windows;
    };
    const Spot spots[] = {
        {0, 0, 3},  {6, 0, 3},  {0, 11, 3}, {6, 11, 3},  // corners
        {3, 11, 7},                                      // bottom of the middle column
        {3, 3, 16}, {3, 8, 16},                          // the most, in the middle
        {3, 2, 13}, {3, 9, 13}, {2, 5, 13}, {0, 5, 7},
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(windowsThrough(s.w, s.h), s.windows) << "(" << s.w << ", " << s.h << ")";
    }

    int total = 0;
    for (int w = 0; w < 7; ++w) {
        for (int h = 0; h < 12; ++h) {
            const int windows = windowsThrough(w, h);
            total += windows;
            EXPECT_LE(windows, 16);
            EXPECT_EQ(windows == 16, w == 3 && h >= 3 && h <= 8);
            for (int owner : {0, 1}) {
                GameState* state = new DropGame();
                state->getField()->getData()[w * 12 + h] = static_cast<char>(owner);
                const long forOwner = owner == 0 ? windows : -windows;
                EXPECT_EQ(state->evaluate(0, 1), forOwner) << describe(state);
                EXPECT_EQ(state->evaluate(1, 0), -forOwner) << describe(state);
                EXPECT_FALSE(state->isFinal(0, 1));
                EXPECT_EQ(state->getWinner(), -1);
                delete state;
            }
        }
    }
    EXPECT_EQ(total, 4 * 183);
}

// The first and the last window of each scan, in the order the scans run.
// Of two complete windows isFinal names the owner of the earlier one and
// evaluate leaves the owner of the later one, whichever player is asked
// about first; so each pair of neighbours below shows which window comes
// first, within a scan and across the boundaries between scans.
TEST(DropGameLines, ScansRunFromTheirFirstToTheirLastWindow) {
    struct Boundary {
        const char* name;
        DropWindow window;
        std::size_t position;  // its place in the order of the 183 windows
    };
    const Boundary boundaries[] = {
        {"first row window", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, 0},
        {"last row window", {{{3, 11}, {4, 11}, {5, 11}, {6, 11}}}, 47},
        {"first column window", {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, 48},
        {"last column window", {{{6, 8}, {6, 9}, {6, 10}, {6, 11}}}, 110},
        {"first window rising left", {{{3, 3}, {2, 2}, {1, 1}, {0, 0}}}, 111},
        {"last window rising left", {{{6, 11}, {5, 10}, {4, 9}, {3, 8}}}, 146},
        {"first window rising right", {{{0, 3}, {1, 2}, {2, 1}, {3, 0}}}, 147},
        {"last window rising right", {{{3, 11}, {4, 10}, {5, 9}, {6, 8}}}, 182},
    };
    const std::vector<DropWindow>& order = windowsInScanOrder();
    ASSERT_EQ(order.size(), 183u);
    for (const Boundary& b : boundaries) {
        EXPECT_EQ(describeWindow(order[b.position]), describeWindow(b.window)) << b.name;
    }

    for (std::size_t i = 0; i + 1 < sizeof boundaries / sizeof boundaries[0]; ++i) {
        const Boundary& earlier = boundaries[i];
        const Boundary& later = boundaries[i + 1];
        for (int first : {0, 1}) {
            GameState* board = new DropGame();
            fillWindow(board, earlier.window, static_cast<char>(first));
            fillWindow(board, later.window, static_cast<char>(!first));
            for (int a : {0, 1}) {
                SCOPED_TRACE(std::string(earlier.name) + " then " + later.name +
                             ", a = " + std::to_string(a));
                GameState* state = board->duplicate();
                EXPECT_TRUE(state->isFinal(a, !a));
                EXPECT_EQ(state->getWinner(), first) << describe(state);
                delete state;
                state = board->duplicate();
                EXPECT_EQ(state->evaluate(a, !a), expectedVerdict(board, a, !a).score)
                    << describe(state);
                EXPECT_EQ(state->getWinner(), !first) << describe(state);
                delete state;
            }
            delete board;
        }
    }
}

// The same rule over every pair of windows without a common cell: the whole
// order of the 183 windows is the order of the scans above.
TEST(DropGameLines, EveryWindowIsVisitedInScanOrder) {
    // The order itself holds every window once: no two alike, and each cell
    // in as many of them as there are windows through it.
    const std::vector<DropWindow>& order = windowsInScanOrder();
    std::set<std::string> distinct;
    int through[7][12] = {};
    for (const DropWindow& window : order) {
        distinct.insert(describeWindow(window));
        for (const DropCell& cell : window) {
            ++through[cell.w][cell.h];
        }
    }
    EXPECT_EQ(distinct.size(), order.size());
    for (int w = 0; w < 7; ++w) {
        for (int h = 0; h < 12; ++h) {
            EXPECT_EQ(through[w][h], windowsThrough(w, h)) << "(" << w << ", " << h << ")";
        }
    }

    auto overlap = [](const DropWindow& x, const DropWindow& y) {
        for (const DropCell& p : x) {
            for (const DropCell& q : y) {
                if (p.w == q.w && p.h == q.h) {
                    return true;
                }
            }
        }
        return false;
    };
    GameState* board = new DropGame();
    char* cells = board->getField()->getData();
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            if (overlap(order[i], order[j])) {
                continue;
            }
            std::fill(cells, cells + 84, static_cast<char>(-1));
            fillWindow(board, order[i], 1);
            fillWindow(board, order[j], 0);
            GameState* state = board->duplicate();
            state->isFinal(0, 1);
            const int found = state->getWinner();
            state->evaluate(0, 1);
            const int left = state->getWinner();
            delete state;
            if (found != 1 || left != 0) {
                ADD_FAILURE() << describeWindow(order[i]) << " should come before "
                              << describeWindow(order[j]) << ": isFinal found " << found
                              << ", evaluate left " << left << "\n"
                              << picture(board);
                delete board;
                return;
            }
        }
    }
    delete board;
}
