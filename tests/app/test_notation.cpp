// The notation of match tools: drops, FEN with a reserve, and an order of
// moves that reaches a board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "play/description.h"
#include "play/game.h"
#include "play/notation.h"

namespace {

using twoply::GameKind;

const twoply::GameDescription& four() {
    return twoply::descriptionOf(GameKind::Four);
}
const twoply::GameDescription& cross() {
    return twoply::descriptionOf(GameKind::TicTacToe);
}

TEST(Notation, StartPositionsAsMatchToolsWriteThem) {
    EXPECT_EQ(twoply::startFen(cross()), "3/3/3[PPPPPpppp] w - - 0 1");
    EXPECT_EQ(twoply::startFen(four()), "7/7/7/7/7/7/7/7/7/7/7/7[" + std::string(42, 'P') +
                                            std::string(42, 'p') + "] w - - 0 1");
}

// A game played by move numbers and the same game read back from its FEN
// and from its drops.
TEST(Notation, FenAndDropsAgreeWithPlay) {
    twoply::Game game(GameKind::Four);
    for (int column : {4, 4, 3, 5, 4}) {
        ASSERT_TRUE(game.play(column));
    }
    const std::string fen = twoply::fenOf(four(), game.state(), game.toMove());
    EXPECT_EQ(fen, "7/7/7/7/7/7/7/7/7/3P3/3p3/2PPp2[" + std::string(39, 'P') +
                       std::string(40, 'p') + "] b - - 0 3");
    twoply::NotedPosition read;
    std::string error;
    ASSERT_TRUE(twoply::readFen(four(), fen, read, error)) << error;
    EXPECT_EQ(read.toMove, 1);
    EXPECT_EQ(twoply::fenOf(four(), *read.state, read.toMove), fen);
    // The clocks are optional; the reserve too.
    ASSERT_TRUE(twoply::readFen(four(), "7/7/7/7/7/7/7/7/7/3P3/3p3/2PPp2 b", read, error)) << error;
    EXPECT_EQ(twoply::fenOf(four(), *read.state, read.toMove), fen);

    std::vector<Position> cells;
    ASSERT_TRUE(twoply::movesReaching(four(), game.state(), cells));
    twoply::Game replay(GameKind::Four);
    for (const Position& cell : cells) {
        Position move;
        ASSERT_TRUE(
            twoply::readMove(four(), replay.state(), twoply::moveText(four(), cell), move, error))
            << error;
        replay.play(four().numberOf(move));
    }
    EXPECT_EQ(twoply::fenOf(four(), replay.state(), replay.toMove()), fen);
}

TEST(Notation, DropsNameColumnsFromTheLeftAndRowsFromTheBottom) {
    twoply::Game game(GameKind::TicTacToe);
    ASSERT_TRUE(game.play(1));  // the top left cell
    EXPECT_EQ(twoply::moveText(cross(), game.lastMove()), "P@a3");
    std::string error;
    Position move;
    ASSERT_TRUE(twoply::readMove(cross(), game.state(), "P@c1", move, error));
    EXPECT_EQ(cross().numberOf(move), 9);
    for (const char* bad :
         {"P@a3", "P@d1", "P@a0", "P@a4", "p@a1", "a1", "P@", "P@a10", "P@a01", ""}) {
        EXPECT_FALSE(twoply::readMove(cross(), game.state(), bad, move, error)) << bad;
    }
}

// A run of empty cells must fit its rank, however many digits it has: one
// that overflows an int (4294967299 wraps to 3) is refused, not wrapped.
TEST(Notation, RunsOfEmptyCellsFitTheirRank) {
    twoply::NotedPosition read;
    std::string error;
    EXPECT_TRUE(twoply::readFen(cross(), "3/3/1P1 b", read, error)) << error;
    for (const char* fen :
         {"3/3/12 b", "3/3/4 b", "3/3/4294967299 b", "3/3/99999999999999999999 b", "3/3/1P2 b"}) {
        SCOPED_TRACE(fen);
        EXPECT_FALSE(twoply::readFen(cross(), fen, read, error));
        EXPECT_EQ(error, "rank 1 does not have the board's 3 columns");
    }
}

TEST(Notation, NoOrderReachesAnImpossibleBoard) {
    twoply::NotedPosition read;
    std::string error;
    ASSERT_TRUE(twoply::readFen(cross(), "PPP/pp1/3 b", read, error)) << error;
    std::vector<Position> cells;
    ASSERT_TRUE(twoply::movesReaching(cross(), *read.state, cells));
    EXPECT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells.back().getH(), 0);  // the line's last disc last

    // The first player's line across the top, and the second player having
    // moved after it: FEN refuses the counts, and no game reaches the board.
    EXPECT_FALSE(twoply::readFen(cross(), "PPP/pp1/2p b", read, error));
    const std::unique_ptr<GameState> board = cross().newState();
    const int first[3][2] = {{0, 0}, {1, 0}, {2, 0}};
    const int second[3][2] = {{0, 1}, {1, 1}, {2, 2}};
    for (int i = 0; i < 3; ++i) {
        board->getField()->setValue(0, first[i][0], first[i][1], 0);
        board->getField()->setValue(1, second[i][0], second[i][1], 0);
    }
    EXPECT_FALSE(twoply::movesReaching(cross(), *board, cells));
}

}  // namespace
