#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expert/dropboard.h"
#include "expert/dropgame.h"
#include "expert/expert.h"
#include "games/dropgame.h"
#include "sized.h"
#include "support/boards.h"

// The expert on drop boards of other sizes than four in a row's 7 by 12: the
// board keeps what the cells say on each size, and the searcher proves what
// an exhaustive search of the cells finds, on the classic 7 by 6 board, on a
// wider one, and on a small board of three in a row.

namespace {

using twoply::expert::DropBoard;
using twoply::expert::dropGame;
using twoply::expert::DropGeometry;
using twoply::expert::Game;
using twoply::expert::kWinScore;
using twoply::expert::Limits;
using twoply::expert::Result;
using twoply::expert::Searcher;
using twoply::expert::Status;

std::string pictureOf(const PlainDrop& board) {
    std::string text;
    for (int h = 0; h < board.height; ++h) {
        for (int w = 0; w < board.width; ++w) {
            const char cell = board.at(w, h);
            text += cell == -1 ? '.' : cell == 0 ? 'X' : 'O';
        }
        text += '\n';
    }
    return text;
}

// Random walks of plays and undos on a board of the geometry, each play
// mirrored on plain cells: after every step the discs, window scores, lines
// and winning cells are what the cells say, a preview is what the play
// gives, and an undo restores the board of that ply exactly.
template <int W, int H, int L>
void walkRandomly(std::uint32_t seed) {
    using Board = DropBoard<DropGeometry<W, H, L>>;
    const int kWalks = 60;
    const int kSteps = 2 * W * H;
    std::mt19937 random(seed);
    for (int walk = 0; walk < kWalks; ++walk) {
        Board board(walk % 2);
        std::vector<Board> before;
        std::vector<PlainDrop> cells{PlainDrop(W, H, L)};
        std::vector<int> played;
        for (int step = 0; step < kSteps; ++step) {
            std::vector<int> moves;
            for (int w = 0; w < W; ++w) {
                if (cells.back().hasRoom(w)) {
                    moves.push_back(w);
                }
            }
            std::ostringstream where;
            where << W << " by " << H << ", line " << L << ", seed " << seed << ", walk " << walk
                  << ", step " << step << "\n"
                  << pictureOf(cells.back());
            if (!played.empty() && (moves.empty() || random() % 3 == 0)) {
                board.undo(played.back());
                played.pop_back();
                cells.pop_back();
                EXPECT_TRUE(board == before.back()) << where.str() << "undo";
                before.pop_back();
            } else if (!moves.empty()) {
                const int move = moves[random() % moves.size()];
                const int mover = board.sideToMove();
                const typename Board::Preview preview = board.preview(move);
                before.push_back(board);
                board.play(move);
                played.push_back(move);
                cells.push_back(cells.back());
                cells.back().drop(mover, move);
                EXPECT_TRUE(preview.occupied == (board.discsOf(0) | board.discsOf(1)))
                    << where.str();
                EXPECT_TRUE(preview.winning == board.winningCells(mover)) << where.str();
                EXPECT_EQ(preview.score, -board.evaluate()) << where.str();
            }
            const PlainDrop& now = cells.back();
            EXPECT_EQ(board.windowScore(), now.windowScore()) << where.str();
            EXPECT_EQ(board.empties(), W * H - now.discs()) << where.str();
            for (int player = 0; player < 2; ++player) {
                EXPECT_TRUE(board.discsOf(player) == now.discBits(player)) << where.str();
                EXPECT_EQ(board.hasLine(player), now.hasLine(player)) << where.str();
                EXPECT_TRUE(board.winningCells(player) == now.winningCells(player))
                    << where.str() << "the kept winning cells of player " << player;
                EXPECT_TRUE(board.winningCells(player) ==
                            Board::winningCellsOf(board.discsOf(player),
                                                  board.discsOf(0) | board.discsOf(1)))
                    << where.str() << "the winning cells from the discs of player " << player;
            }
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

// How many of the positions tried were won, drawn and lost for the mover: a
// sample that misses one of them proves little.
struct Outcomes {
    int won = 0;
    int drawn = 0;
    int lost = 0;
};

// The value of the position after the mover plays column w, from the
// mover's side, counted from the position before the move.
int valueAfter(const PlainDrop& board, int mover, int w) {
    PlainDrop after = board;
    after.drop(mover, w);
    if (after.hasLine(mover)) {
        return kWinScore - 1;
    }
    if (after.full()) {
        return 0;
    }
    const int reply = -exhaustiveValue(after, !mover);
    return reply > 0 ? reply - 1 : reply < 0 ? reply + 1 : 0;
}

// Random open positions of the game with 1 to `mostEmpty` empty cells,
// `samples` of each: the searcher, without limits but on `threads` threads,
// proves the exact value and plays a move that keeps it.
template <int W, int H, int L>
void expectProvesExactly(std::uint32_t seed, int mostEmpty, int samples, int threads = 1) {
    std::mt19937 random(seed);
    Searcher searcher(1);
    Limits limits;
    limits.threads = threads;
    Outcomes outcomes;
    for (int empty = 1; empty <= mostEmpty; ++empty) {
        for (int sample = 0; sample < samples; ++sample) {
            const PlainDrop board = randomOpenBoard(random, W, H, L, empty);
            const int mover = board.discs() % 2;
            SCOPED_TRACE(pictureOf(board) + (mover == 0 ? "X to move" : "O to move"));
            const int exact = exhaustiveValue(board, mover);
            (exact > 0 ? outcomes.won : exact < 0 ? outcomes.lost : outcomes.drawn) += 1;
            SizedDrop<W, H> state;
            board.drawInto(state);
            const Result result = searcher.search(dropGame<W, H, L>(), state, mover, limits);
            ASSERT_EQ(result.status, Status::Searched) << result.refusal;
            EXPECT_TRUE(result.proven);
            EXPECT_EQ(result.score, exact);
            const int w = result.move.getW();
            ASSERT_TRUE(w >= 0 && w < W && board.hasRoom(w)) << "column " << w;
            EXPECT_EQ(valueAfter(board, mover, w), exact) << "column " << w;
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(outcomes.won, 0);
    EXPECT_GT(outcomes.drawn, 0);
    EXPECT_GT(outcomes.lost, 0);
}

}  // namespace

TEST(ExpertSizedBoards, PlayAndUndoKeepWhatTheCellsSay) {
    walkRandomly<7, 6, 4>(61);
    walkRandomly<5, 4, 3>(62);
    walkRandomly<9, 7, 4>(63);
    walkRandomly<8, 7, 4>(64);
    walkRandomly<7, 12, 4>(65);
}

TEST(ExpertSizedProofs, TheClassicBoardLate) {
    expectProvesExactly<7, 6, 4>(4206, 14, 4);
}

TEST(ExpertSizedProofs, ThreeInARowOnFiveByFour) {
    expectProvesExactly<5, 4, 3>(5403, 14, 4);
}

TEST(ExpertSizedProofs, AWiderBoardLate) {
    expectProvesExactly<9, 7, 4>(9704, 9, 3);
}

// Threads that race on one small table still prove every value: an entry
// torn between two stores is never taken for a position's.
TEST(ExpertSizedProofs, ManyThreadsProveTheSame) {
    expectProvesExactly<7, 6, 4>(4207, 14, 3, 4);
    expectProvesExactly<5, 4, 3>(5404, 14, 3, 8);
}

// A grid is searched only as the game of its size.
TEST(ExpertSizedSearcher, RefusesAGridOfAnotherGame) {
    SizedDrop<7, 6> classic;
    DropGame four;
    struct Case {
        const char* what;
        const Game& game;
        GameState& state;
        const char* named;  // in the refusal
    };
    const Case cases[] = {
        {"a 7 by 6 grid as four in a row", dropGame<7, 12, 4>(), classic, "7 by 6"},
        {"a 7 by 12 grid as the classic game", dropGame<7, 6, 4>(), four, "7 by 12"},
        {"a 7 by 6 grid as 7 by 6 with three in a row", dropGame<7, 5, 3>(), classic, "7 by 6"},
        {"a 7 by 6 grid as tic-tac-toe", twoply::expert::crossGame(), classic, "7 by 6"},
    };
    Searcher searcher(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = searcher.search(c.game, c.state, 0, Limits{});
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_NE(result.refusal.find(c.named), std::string::npos) << result.refusal;
    }
    const Result searched = searcher.search(dropGame<7, 6, 4>(), classic, 0, Limits{0, 0, 4, {}});
    EXPECT_EQ(searched.status, Status::Searched) << searched.refusal;
    EXPECT_EQ(searched.move.getW(), 3);
}

// The table serves one game: a search of another game empties it, so that
// a position searched again after it costs what it costs a new searcher,
// while searched again at once it costs less.
TEST(ExpertSizedSearcher, AnotherGameEmptiesTheTable) {
    SizedDrop<7, 6> classic;
    DropGame four;
    Limits limits;
    limits.depth = 10;
    Searcher fresh;
    const Result first = fresh.search(dropGame<7, 6, 4>(), classic, 0, limits);
    const Result again = fresh.search(dropGame<7, 6, 4>(), classic, 0, limits);
    EXPECT_LT(again.nodes, first.nodes) << "the table helps a search of the same game";
    fresh.search(dropGame<7, 12, 4>(), four, 0, limits);
    const Result afterOther = fresh.search(dropGame<7, 6, 4>(), classic, 0, limits);
    EXPECT_EQ(afterOther.nodes, first.nodes);
    EXPECT_EQ(afterOther.score, first.score);
}

// The known values of the classic game's first moves: the first player wins
// by the centre column alone, with its 21st disc (ply 41); the columns
// beside it draw, the other four lose. Each move's position is proven to the
// end, which takes a long time on one core; not in the default run (the
// command is in docs/expert.md):
//   build/release/tests/expert/twoply_expert_tests
//       --gtest_also_run_disabled_tests --gtest_filter='ExpertClassic.*'
TEST(ExpertClassic, DISABLED_TheFirstMovesOfTheEmptyBoard) {
    const std::size_t kTableMiB = 2048;
    Searcher searcher(kTableMiB);
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE("first disc in column " + std::to_string(column + 1));
        PlainDrop board(7, 6, 4);
        board.drop(0, column);
        SizedDrop<7, 6> state;
        board.drawInto(state);
        searcher.clear();
        const Result result = searcher.search(dropGame<7, 6, 4>(), state, 1, Limits{});
        ASSERT_EQ(result.status, Status::Searched);
        EXPECT_TRUE(result.proven);
        // Seen from the second player, to move after the first disc.
        if (column == 3) {
            EXPECT_EQ(result.score, -(kWinScore - 40)) << "lost with the first player's 21st disc";
        } else if (column == 2 || column == 4) {
            EXPECT_EQ(result.score, 0);
        } else {
            EXPECT_EQ(twoply::expert::scoreKindOf(result.score), twoply::expert::ScoreKind::Win);
        }
        std::printf("column %d: score %d, %.1f s, %llu nodes\n", column + 1, result.score,
                    result.seconds, static_cast<unsigned long long>(result.nodes));
    }
}
