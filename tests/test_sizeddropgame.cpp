#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "games/dropgame.h"
#include "games/sizeddropgame.h"
#include "support/boards.h"
#include "support/drop_windows.h"

// The drop game of any size. Configured as four in a row's own board it must
// be DropGame, result for result; the smaller boards and shorter lines follow
// the same rules sized.

namespace {

using Classic = twoply::SizedDropGame<7, 6, 4>;
using LongBoard = twoply::SizedDropGame<7, 12, 4>;
using Small = twoply::SizedDropGame<5, 4, 3>;
using Pairs = twoply::SizedDropGame<4, 4, 2>;

// The sized game with the cells of `source`, which has the same board.
std::unique_ptr<LongBoard> sizedCopy(GameState& source) {
    auto copy = std::make_unique<LongBoard>();
    std::memcpy(copy->getField()->getData(), source.getField()->getData(), DropGrid::kSize);
    return copy;
}

// The pairs (a, b) the rules are asked with: either side first, and the
// same id twice, which the scans take as they come.
const int kPairs[][2] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
const int kPairCount = 4;

struct Observed {
    long score[kPairCount];
    int scoreWinner[kPairCount];
    bool final[kPairCount];
    int finalWinner[kPairCount];
    std::vector<int> columns;
    int count;
    int countWinner;
};

bool operator==(const Observed& a, const Observed& b) {
    for (int side = 0; side < kPairCount; ++side) {
        if (a.score[side] != b.score[side] || a.scoreWinner[side] != b.scoreWinner[side] ||
            a.final[side] != b.final[side] || a.finalWinner[side] != b.finalWinner[side]) {
            return false;
        }
    }
    return a.columns == b.columns && a.count == b.count && a.countWinner == b.countWinner;
}

// Everything the rules answer about a board, each question on a fresh copy
// so that no answer sees another's bookkeeping.
Observed observe(GameState& state) {
    Observed seen{};
    for (int side = 0; side < kPairCount; ++side) {
        const int a = kPairs[side][0];
        const int b = kPairs[side][1];
        std::unique_ptr<GameState> scored(state.duplicate());
        seen.score[side] = scored->evaluate(a, b);
        seen.scoreWinner[side] = scored->getWinner();
        std::unique_ptr<GameState> tested(state.duplicate());
        seen.final[side] = tested->isFinal(a, b);
        seen.finalWinner[side] = tested->getWinner();
    }
    std::unique_ptr<GameState> lister(state.duplicate());
    int n = 0;
    std::unique_ptr<Position[]> moves(lister->getAllowedMoves(n));
    for (int i = 0; i < n; ++i) {
        seen.columns.push_back(moves[i].getW());
    }
    std::unique_ptr<GameState> counter(state.duplicate());
    seen.count = counter->getAllowedCount();
    seen.countWinner = counter->getWinner();
    return seen;
}

}  // namespace

// Random legal games at every length and random cells at several densities
// (no stacking, lines of both players): the sized rules on the 7x12 board
// answer every question as DropGame does, and a disc dropped into each
// column lands in the same cell.
TEST(SizedDropGame, On7x12WithLinesOfFourIsDropGame) {
    std::mt19937 random(2027);
    const int kBoards = 400;
    for (int i = 0; i < kBoards; ++i) {
        std::unique_ptr<DropGame> board(
            i % 2 == 0 ? randomLegalGame(random, static_cast<int>(random() % 85), i % 4 / 2)
                       : randomCells(random, 0.1 + 0.8 * (i % 9) / 8.0));
        std::unique_ptr<LongBoard> sized = sizedCopy(*board);
        SCOPED_TRACE(picture(board.get()));
        ASSERT_TRUE(observe(*board) == observe(*sized));
        for (int w = -1; w <= DropGrid::kWidth; ++w) {
            Position dropped;
            Position sizedDropped;
            dropped.setW(w);
            sizedDropped.setW(w);
            dropped.setH(55);
            sizedDropped.setH(55);
            std::unique_ptr<GameState> a(board->duplicate());
            std::unique_ptr<GameState> b(sized->duplicate());
            ASSERT_EQ(a->performMove(1, dropped), b->performMove(1, sizedDropped)) << w;
            ASSERT_EQ(dropped.getH(), sizedDropped.getH()) << w;
            ASSERT_EQ(0, std::memcmp(a->getField()->getData(), b->getField()->getData(),
                                     DropGrid::kSize));
        }
    }
}

// A shorter line keeps the weights of one, two and three discs short of it;
// a complete window of any length scores 2000 and records its owner.
TEST(SizedDropGame, ShorterLinesScoreTheirWindowsAndWinAtTheirLength) {
    struct Case {
        const char* name;
        std::unique_ptr<GameState> state;
        const char* rows;
        long score;  // evaluate(0, 1)
        int winner;  // after evaluate
        bool final;  // isFinal(0, 1)
    };
    Case cases[] = {
        // 5x4, lines of three: rows 3 windows, columns 2, diagonals 2 x 3.
        {"a corner disc lies in 3 windows", std::make_unique<Small>(), "X....", 3, -1, false},
        {"the middle bottom disc: 3 + 1 + 1 + 1", std::make_unique<Small>(), "..X..", 6, -1, false},
        // Row: (0..2) 10, (1..3) 1; columns 0 and 1: 1 each; rising right
        // from (0,3) and (1,3): 1 each.
        {"two of three", std::make_unique<Small>(), "XX...", 10 + 1 + 2 + 2, -1, false},
        // Rising left from (2,3) too.
        {"three of three win", std::make_unique<Small>(), "XXX..", 2000 + 10 + 1 + 3 + 3 + 1, 0,
         true},
        {"O's column of three", std::make_unique<Small>(), "O....\nO....\nO....",
         -(1 + 2000 + 10) - (1 + 1 + 1) - (1 + 1), 1, true},
        // 4x4, lines of two: one disc in a corner lies in 3 windows.
        {"pairs: a corner disc", std::make_unique<Pairs>(), "X...", 3, -1, false},
        // Rows 2000 + 1, columns 2, rising right 2, rising left from (1,3) 1.
        {"pairs: two side by side win", std::make_unique<Pairs>(), "XX..", 2000 + 1 + 2 + 2 + 1, 0,
         true},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawBoard(c.state->getField(), c.rows);
        std::unique_ptr<GameState> tested(c.state->duplicate());
        EXPECT_EQ(tested->isFinal(0, 1), c.final);
        EXPECT_EQ(c.state->evaluate(0, 1), c.score) << picture(c.state.get());
        EXPECT_EQ(c.state->getWinner(), c.winner);
        EXPECT_EQ(c.state->getEval(), c.score);
        std::unique_ptr<GameState> swapped(c.state->duplicate());
        EXPECT_EQ(swapped->evaluate(1, 0), -c.score);
    }
}

// Discs stack from the bottom of the sized board, a full column refuses,
// the full board is a draw and a decided state lists no moves.
TEST(SizedDropGame, DropsListsAndDrawsOnItsOwnSize) {
    Classic game;
    int n = 0;
    std::unique_ptr<Position[]> moves(game.getAllowedMoves(n));
    ASSERT_EQ(n, 7);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(moves[i].getW(), i);
        EXPECT_EQ(moves[i].getH(), 0);
    }
    for (int h = Classic::kRows - 1; h >= 0; --h) {
        Position move;
        move.setW(2);
        ASSERT_TRUE(game.performMove(h % 2, move));
        EXPECT_EQ(move.getH(), h);
    }
    Position full;
    full.setW(2);
    full.setH(55);
    EXPECT_FALSE(game.performMove(0, full));
    EXPECT_EQ(full.getH(), 55);
    EXPECT_EQ(game.getAllowedCount(), 6);

    Small board;
    drawBoard(board.getField(),
              "XOXOX\n"
              "XOXOX\n"
              "OXOXO\n"
              "OXOXO");
    EXPECT_FALSE(board.isFinal(0, 1)) << picture(&board);
    EXPECT_EQ(board.getAllowedCount(), 0);
    EXPECT_EQ(board.getWinner(), 2);
    EXPECT_EQ(board.getAllowedMoves(n), nullptr);
    EXPECT_EQ(n, 0);

    Small won;
    won.setWinner(1);
    EXPECT_EQ(won.getAllowedCount(), 0);
    EXPECT_EQ(won.getWinner(), 1);
}
