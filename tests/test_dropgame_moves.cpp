#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <type_traits>

#include "games/dropgame.h"
#include "support/boards.h"
#include "support/drop_windows.h"

// A state owns its grid through a raw pointer: states are copied only by
// duplicate, never by value.
static_assert(!std::is_copy_constructible<DropGame>::value, "DropGame must not be copyable");
static_assert(!std::is_copy_assignable<DropGame>::value, "DropGame must not be assignable");

namespace {

Position column(int w, int h = 0) {
    Position move;
    move.setW(w);
    move.setH(h);
    return move;
}

// The columns of a move array, "0123456" for a new board; a move whose h is
// not 0 shows as '!', since the listing leaves every h at 0.
std::string columnsOf(const Position* moves, int n) {
    std::string columns;
    for (int i = 0; i < n; ++i) {
        columns += moves[i].getH() == 0 ? std::to_string(moves[i].getW()) : "!";
    }
    return columns;
}

void expectFresh(GameState* state) {
    EXPECT_EQ(state->getWinner(), -1) << describe(state);
    EXPECT_EQ(state->getEval(), 0) << describe(state);
    EXPECT_FALSE(state->isGameOver()) << describe(state);
}

}  // namespace

TEST(DropGameMoves, NewStateOffersEveryColumnInOrder) {
    GameState* state = new DropGame();
    expectFresh(state);
    EXPECT_EQ(state->getAllowedCount(), 7);
    int n = -1;
    Position* moves = state->getAllowedMoves(n);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(columnsOf(moves, n), "0123456");
    delete[] moves;
    expectFresh(state);
    delete state;
}

// A disc falls to the lowest empty cell of its column, and the move learns the
// cell where it landed; the bookkeeping is not touched.
TEST(DropGameMoves, DiscsStackFromTheBottom) {
    GameState* state = new DropGame();
    GameField* grid = state->getField();
    Position first = column(3);
    EXPECT_TRUE(state->performMove(0, first));
    EXPECT_EQ(first.getW(), 3);
    EXPECT_EQ(first.getH(), 11);
    EXPECT_EQ(grid->getData()[47], 0);

    Position second = column(3, 55);
    EXPECT_TRUE(state->performMove(1, second));
    EXPECT_EQ(second.getW(), 3);
    EXPECT_EQ(second.getH(), 10);

    Position other = column(6);
    EXPECT_TRUE(state->performMove(1, other));
    EXPECT_EQ(other.getH(), 11);

    EXPECT_EQ(state->getField(), grid);
    EXPECT_EQ(picture(state), dropPicture("...O..."
                                          "...X..O"));
    expectFresh(state);
    delete state;
}

// Twelve discs fill a column, the twelfth in its top cell; a thirteenth is
// refused and leaves the board and the move (its h too) as they were.
TEST(DropGameMoves, FullColumnIsRefusedAndLeftOutOfTheListing) {
    struct Case {
        int full;
        const char* listed;
    };
    const Case cases[] = {{0, "123456"}, {3, "012456"}, {6, "012345"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.full));
        GameState* state = new DropGame();
        for (int disc = 0; disc < 12; ++disc) {
            Position move = column(c.full);
            EXPECT_TRUE(state->performMove(disc % 2, move));
            EXPECT_EQ(move.getH(), 11 - disc);
        }
        const std::string board = picture(state);
        Position refused = column(c.full, 55);
        EXPECT_FALSE(state->performMove(0, refused));
        EXPECT_EQ(refused.getW(), c.full);
        EXPECT_EQ(refused.getH(), 55);
        EXPECT_EQ(picture(state), board);

        int n = -1;
        Position* moves = state->getAllowedMoves(n);
        EXPECT_EQ(columnsOf(moves, n), c.listed);
        delete[] moves;
        expectFresh(state);
        delete state;
    }
}

// The drop scans the column from the bottom cell up and takes the first empty
// one; it does not look for the top of a stack. On cells drawn without
// stacking the two differ: a gap is filled below the disc above it, and a
// column whose top cell alone is taken (left out of the listing) still takes
// a disc at the bottom.
TEST(DropGameMoves, DropTakesTheLowestEmptyCellOfTheColumn) {
    struct Case {
        const char* name;
        std::string rows;
        int landing;
    };
    const Case cases[] = {
        {"a gap under a disc",
         "..O...."
         "......."
         "..X....",
         10},
        {"only the top cell taken", "..X...." + std::string(11 * 7, '.'), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState* state = makeDropGame(c.rows);
        Position move = column(2);
        EXPECT_TRUE(state->performMove(1, move));
        EXPECT_EQ(move.getH(), c.landing);
        EXPECT_EQ(state->getField()->getValue(2, c.landing, 0), 1) << describe(state);
        delete state;
    }
}

// A column off the board is refused like a full one; nothing is written,
// neither into the grid (nor past it) nor into the move.
TEST(DropGameMoves, OffBoardColumnIsRefused) {
    const int columns[] = {-1, 7, 12, -12, 100, INT_MAX, INT_MIN};
    for (int w : columns) {
        GameState* state = makeDropGame(
            "X......"
            "O.....X");
        const std::string board = picture(state);
        Position move = column(w, 55);
        EXPECT_FALSE(state->performMove(0, move)) << "column " << w;
        EXPECT_EQ(move.getW(), w);
        EXPECT_EQ(move.getH(), 55);
        EXPECT_EQ(picture(state), board) << "column " << w;
        expectFresh(state);
        delete state;
    }
}

// The listing looks only at the seven top cells: a column counts as full when
// its top cell is taken, whatever lies below, and no column with room is
// left out. No free column at all records the draw.
TEST(DropGameMoves, ListingFollowsTheTopCells) {
    struct Case {
        const char* name;
        std::string rows;
        const char* listed;
    };
    const std::string emptyRows(11 * 7, '.');
    const Case cases[] = {
        {"only the top row taken", "XOXOXOX" + emptyRows, ""},
        {"all but column 4 full",
         std::string("XOXO.OX") + std::string(kFullBoardWithoutLine).substr(7), "4"},
        {"columns 1, 3, 5 full", ".X.O.X." + emptyRows, "0246"},
        {"the bottom row full", "XOXOXOX", "0123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState* state = makeDropGame(c.rows);
        const int listed = static_cast<int>(std::string(c.listed).size());
        EXPECT_EQ(state->getAllowedCount(), listed) << describe(state);
        int n = -1;
        Position* moves = state->getAllowedMoves(n);
        EXPECT_EQ(n, listed);
        EXPECT_EQ(columnsOf(moves, n), c.listed);
        EXPECT_EQ(moves == nullptr, listed == 0);
        delete[] moves;
        EXPECT_EQ(state->getWinner(), listed == 0 ? 2 : -1) << describe(state);
        delete state;
    }
}

// A full board is a draw, recorded once by the count; the count does not look
// for lines, so a full board whose last disc completed one is a draw too
// until isFinal or evaluate has recorded the win.
TEST(DropGameMoves, FullBoardIsRecordedAsDraw) {
    std::string withLine = kFullBoardWithoutLine;
    withLine.replace(0, 4, "XXXX");
    for (const std::string& rows : {std::string(kFullBoardWithoutLine), withLine}) {
        GameState* state = makeDropGame(rows);
        EXPECT_EQ(state->getAllowedCount(), 0) << describe(state);
        EXPECT_EQ(state->getWinner(), 2);
        EXPECT_TRUE(state->isGameOver());
        int n = -1;
        EXPECT_EQ(state->getAllowedMoves(n), nullptr);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(state->getAllowedCount(), 0);
        EXPECT_EQ(state->getWinner(), 2);
        delete state;
    }
}

// Once a winner or the draw code is recorded there are no moves, though the
// columns have room; a disc can still be dropped.
TEST(DropGameMoves, DecidedStateOffersNoMoves) {
    for (int winner : {0, 1, 2}) {
        GameState* state = makeDropGame("XO.....");
        state->setWinner(winner);
        EXPECT_EQ(state->getAllowedCount(), 0);
        int n = -1;
        EXPECT_EQ(state->getAllowedMoves(n), nullptr);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(state->getWinner(), winner);
        Position move = column(0);
        EXPECT_TRUE(state->performMove(1, move));
        EXPECT_EQ(move.getH(), 10);
        delete state;
    }
}

// duplicate copies the board and nothing of the bookkeeping; the two boards
// are separate from then on.
TEST(DropGameMoves, DuplicateOfDecidedStateIsFreshAndIndependent) {
    GameState* source = makeDropGame(
        "...O..."
        "X..XO.O");
    source->setWinner(1);
    source->setEval(999);
    const std::string board = picture(source);

    GameState* copy = source->duplicate();
    EXPECT_EQ(picture(copy), board);
    EXPECT_NE(copy->getField(), source->getField());
    expectFresh(copy);
    EXPECT_EQ(copy->getAllowedCount(), 7);

    Position move = column(3);
    EXPECT_TRUE(copy->performMove(0, move));
    EXPECT_EQ(move.getH(), 9);
    EXPECT_EQ(picture(source), board);
    delete copy;

    EXPECT_EQ(picture(source), board);
    EXPECT_EQ(source->getWinner(), 1);
    EXPECT_EQ(source->getEval(), 999);
    EXPECT_TRUE(source->isGameOver());
    delete source;
}
