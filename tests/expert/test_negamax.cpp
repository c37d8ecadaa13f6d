#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <sstream>

#include "expert/crossboard.h"
#include "expert/dropboard.h"
#include "expert/negamax.h"
#include "expert/table.h"

// Judging the leaves from a preview of the move is only a shortcut: the
// search must find, node for node, what it finds by playing every leaf.

namespace {

using twoply::expert::Clock;
using twoply::expert::Limits;
using twoply::expert::Negamax;
using twoply::expert::SearchReport;
using twoply::expert::Table;

template <class Board, bool kPreviewLeaves>
SearchReport searchTo(Board board, int depth) {
    Table table(1);
    const std::atomic<bool> neverStop(false);
    Limits limits;
    limits.depth = depth;
    Negamax<Board, kPreviewLeaves> search(board, table, neverStop, limits, Clock::now());
    return search.run();
}

// A board after random moves that complete no line and, where they can,
// block the opponent's threat and do not open a cell below one, so that
// the positions are seldom decided at once.
template <class Board>
Board randomBoard(std::mt19937& random, int moves) {
    Board board;
    for (int played = 0; played < moves; ++played) {
        const typename Board::Mask playable = board.playable();
        const typename Board::Mask threats = board.winningCells(!board.sideToMove());
        typename Board::Mask open = playable & ~board.winningCells(board.sideToMove());
        const typename Board::Mask careful =
            open & ((threats & playable) != 0 ? threats : ~Board::under(threats));
        if (careful != 0) {
            open = careful;
        }
        if (open == 0) {
            break;
        }
        int move;
        do {
            move = static_cast<int>(random() % Board::kMoveCount);
        } while ((open & Board::moveCells(move)) == 0);
        board.play(move);
    }
    return board;
}

template <class Board>
void expectPreviewsChangeNothing(std::uint32_t seed, int maxMoves, int maxDepth) {
    std::mt19937 random(seed);
    int searched = 0;
    for (int sample = 0; sample < 40; ++sample) {
        const Board board = randomBoard<Board>(random, static_cast<int>(random() % maxMoves));
        if ((board.playable() & board.winningCells(board.sideToMove())) != 0) {
            continue;  // won at once: the search has nothing to do
        }
        ++searched;
        for (int depth = 1; depth <= maxDepth; ++depth) {
            const SearchReport previewed = searchTo<Board, true>(board, depth);
            const SearchReport played = searchTo<Board, false>(board, depth);
            std::ostringstream where;
            where << "seed " << seed << ", sample " << sample << ", depth " << depth;
            EXPECT_EQ(previewed.move, played.move) << where.str();
            EXPECT_EQ(previewed.score, played.score) << where.str();
            EXPECT_EQ(previewed.depth, played.depth) << where.str();
            EXPECT_EQ(previewed.proven, played.proven) << where.str();
            EXPECT_EQ(previewed.nodes, played.nodes) << where.str();
            ASSERT_EQ(previewed.lineLength, played.lineLength) << where.str();
            for (int i = 0; i < played.lineLength; ++i) {
                EXPECT_EQ(previewed.line[i], played.line[i]) << where.str() << ", ply " << i;
            }
        }
    }
    EXPECT_GT(searched, 20);
}

}  // namespace

TEST(ExpertNegamax, DropLeavesFromAPreviewAreLeavesPlayed) {
    expectPreviewsChangeNothing<twoply::expert::DropBoard<twoply::expert::FourGeometry>>(3, 60, 7);
}

TEST(ExpertNegamax, CrossLeavesFromAPreviewAreLeavesPlayed) {
    expectPreviewsChangeNothing<twoply::expert::CrossBoard>(4, 7, 9);
}
