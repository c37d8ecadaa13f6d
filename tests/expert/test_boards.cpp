#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "expert/crossboard.h"
#include "expert/dropboard.h"
#include "games/crossgame.h"
#include "games/dropgame.h"
#include "support/boards.h"

// The expert's boards against the library's games: the same cells give the
// same window scores and the same lines, the kept threat cells are those the
// discs make, a preview is what playing the move gives, and play and undo in
// any order leave a board exactly as a board built from scratch.

namespace {

using twoply::expert::CrossBoard;
using DropBoard = twoply::expert::DropBoard<twoply::expert::FourGeometry>;

const int kWalks = 200;
const int kStepsPerWalk = 120;
const long kClamp = 32767;

// One game of each kind, with what the tests need to say about it.
struct DropKind {
    using Board = DropBoard;
    using Game = DropGame;
    // Four in a row's evaluate sums every window, complete ones too.
    static constexpr bool kSumsWonBoards = true;
    static Position positionOf(int column) {
        Position move;
        move.setW(column);
        return move;
    }
    static typename Board::Mask referenceWinning(const Board& board, int player) {
        return Board::winningCellsOf(board.discsOf(player), board.discsOf(0) | board.discsOf(1));
    }
    // The same discs dropped column by column, from the bottom up.
    static Board rebuilt(Game& game, int side) {
        Board board(side);
        const char* cells = game.getField()->getData();
        for (int w = 0; w < 7; ++w) {
            for (int h = 11; h >= 0 && cells[w * 12 + h] != -1; --h) {
                board.drop(cells[w * 12 + h], w);
            }
        }
        return board;
    }
};

struct CrossKind {
    using Board = CrossBoard;
    using Game = CrossGame;
    // Tic-tac-toe's evaluate stops at the first complete line.
    static constexpr bool kSumsWonBoards = false;
    static Position positionOf(int cell) {
        Position move;
        move.setW(cell / 3);
        move.setH(cell % 3);
        return move;
    }
    static typename Board::Mask referenceWinning(const Board& board, int player) {
        return board.winningCellsOfMarks(player);
    }
    static Board rebuilt(Game& game, int side) {
        Board board(side);
        const char* cells = game.getField()->getData();
        for (int cell = 0; cell < 9; ++cell) {
            if (cells[cell] != -1) {
                board.drop(cells[cell], cell);
            }
        }
        return board;
    }
};

template <class Kind>
std::vector<int> openMoves(const typename Kind::Board& board) {
    std::vector<int> moves;
    for (int move = 0; move < Kind::Board::kMoveCount; ++move) {
        if ((board.playable() & Kind::Board::moveCells(move)) != 0) {
            moves.push_back(move);
        }
    }
    return moves;
}

// Everything a board keeps, checked against the library's game holding the
// same cells.
template <class Kind>
void expectAgrees(const typename Kind::Board& board, typename Kind::Game& game,
                  const std::string& where) {
    SCOPED_TRACE(where + "\n" + picture(&game));
    GameState& state = game;
    const bool anyLine = board.hasLine(0) || board.hasLine(1);
    EXPECT_EQ(anyLine, state.isFinal(0, 1));
    // The library clamps its sum to 16 bits, which only a board with a dozen
    // complete windows of one player reaches.
    const long expected = state.evaluate(0, 1);
    if (expected > -kClamp && expected < kClamp && (Kind::kSumsWonBoards || !anyLine)) {
        EXPECT_EQ(board.windowScore(), expected);
    }
    GameField* field = state.getField();
    const char* cells = field->getData();
    EXPECT_EQ(board.empties(),
              std::count(cells, cells + field->getWidth() * field->getHeight(), -1));
    for (int player = 0; player < 2; ++player) {
        EXPECT_TRUE(board.winningCells(player) == Kind::referenceWinning(board, player))
            << "the kept threat cells of player " << player;
    }
    EXPECT_TRUE(board == Kind::rebuilt(game, board.sideToMove()))
        << "the board differs from one built from its cells";
}

// Random walks of plays and undos, each play mirrored on a library game;
// after every step the board agrees with the game, a preview agrees with
// the play it previews, and an undo restores the board of that ply exactly.
template <class Kind>
void walkRandomly(std::uint32_t seed) {
    using Board = typename Kind::Board;
    std::mt19937 random(seed);
    for (int walk = 0; walk < kWalks; ++walk) {
        Board board(walk % 2);
        std::vector<Board> before;
        std::vector<int> played;
        std::vector<typename Kind::Game*> games{new typename Kind::Game()};
        for (int step = 0; step < kStepsPerWalk; ++step) {
            const std::vector<int> moves = openMoves<Kind>(board);
            const bool undo = !played.empty() && (moves.empty() || random() % 3 == 0);
            std::ostringstream where;
            where << "seed " << seed << ", walk " << walk << ", step " << step;
            if (undo) {
                board.undo(played.back());
                played.pop_back();
                EXPECT_TRUE(board == before.back()) << where.str() << ": undo";
                before.pop_back();
                delete games.back();
                games.pop_back();
            } else if (!moves.empty()) {
                const int move = moves[random() % moves.size()];
                const int mover = board.sideToMove();
                const typename Board::Preview preview = board.preview(move);
                before.push_back(board);
                typename Kind::Game* next =
                    static_cast<typename Kind::Game*>(games.back()->duplicate());
                Position position = Kind::positionOf(move);
                next->performMove(mover, position);
                games.push_back(next);
                board.play(move);
                played.push_back(move);
                EXPECT_TRUE(preview.occupied == (board.discsOf(0) | board.discsOf(1)))
                    << where.str();
                EXPECT_TRUE(preview.winning == board.winningCells(mover)) << where.str();
                EXPECT_EQ(preview.score, -board.evaluate()) << where.str();
            }
            expectAgrees<Kind>(board, *games.back(), where.str());
            if (::testing::Test::HasFailure()) {
                break;
            }
        }
        while (!played.empty()) {
            board.undo(played.back());
            played.pop_back();
        }
        EXPECT_TRUE(board == Board(walk % 2)) << "seed " << seed << ", walk " << walk;
        for (typename Kind::Game* game : games) {
            delete game;
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
}

}  // namespace

TEST(ExpertBoards, DropPlayAndUndoKeepEverythingAsTheCellsSay) {
    walkRandomly<DropKind>(15);
}

TEST(ExpertBoards, CrossPlayAndUndoKeepEverythingAsTheCellsSay) {
    walkRandomly<CrossKind>(16);
}
