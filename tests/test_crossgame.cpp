/*
 * Tests the tic-tac-toe state from single moves up to the whole set of positions that legal play
 * can reach. Boards are drawn as strings, turned into states by board(), given a winner and an
 * eval by preset(), and read back as pictures, so a case starts from a position without playing to
 * it. The queries under test also write: listing the moves can record a draw, isFinal and evaluate
 * can record a winner, and evaluate stores its score. Comparisons between queries therefore use
 * fresh states, and on a board that may be won, win detection has to come before the listing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "games/crossgame.h"
#include "support/boards.h"
#include "support/crossplay.h"

// A state owns its grid through a raw pointer: states are copied only by
// duplicate, never by value.
static_assert(!std::is_copy_constructible<CrossGame>::value, "CrossGame must not be copyable");
static_assert(!std::is_copy_assignable<CrossGame>::value, "CrossGame must not be assignable");

namespace {

// What getWinner answers while nothing is decided. In the case tables below it also stands for
// "record no winner first".
const int kNoResult = -1;
// A draw shares the winner slot with the player ids 0 and 1, so any value there other than -1
// makes isGameOver true.
const int kDraw = 2;
// Distinct boards from the empty one on, with play stopping at a win or a full board; mirrored and
// turned boards count separately.
const int kReachablePositions = 5478;

Position at(int w, int h) {
    Position move;
    move.setW(w);
    move.setH(h);
    return move;
}

using Cells = std::vector<std::pair<int, int>>;

// Turns the moves into pairs, which the tests can compare as whole vectors and gtest can print.
// With a count of 0 the pointer is never read, so it may be null.
Cells cellsOf(const Position* moves, int count) {
    Cells cells;
    for (int i = 0; i < count; ++i) {
        cells.emplace_back(moves[i].getW(), moves[i].getH());
    }
    return cells;
}

// A state built from a picture, released at the end of the test case.
std::unique_ptr<CrossGame> board(const std::string& rows) {
    // makeCrossGame hands over a raw pointer that its caller must delete; the unique_ptr takes
    // that over. The rows come with or without spaces between them, and both forms mean the same
    // board.
    return std::unique_ptr<CrossGame>(makeCrossGame(rows));
}

// Presets the bookkeeping: a winner code (none for -1) and an eval.
void preset(GameState* state, int winner, long eval) {
    // With -1 the setter is not called at all, so the state keeps the undecided winner it was
    // built with.
    if (winner != kNoResult) {
        state->setWinner(winner);
    }
    // Callers pass an eval that the call under test would not produce, so a later check shows
    // whether that call wrote it or left it alone.
    state->setEval(eval);
}

}  // namespace

// ---------------------------------------------------------------------------
// Board and moves

TEST(CrossGameMoves, NewStateIsOpenWithNineMoves) {
    CrossGame game;
    EXPECT_EQ(game.getWinner(), kNoResult);
    EXPECT_EQ(game.getEval(), 0);
    EXPECT_FALSE(game.isGameOver());
    EXPECT_EQ(picture(&game), "...\n...\n...\n");
    EXPECT_EQ(game.getAllowedCount(), 9);
    // Counting the moves can record a draw, so the winner is read a second time: with empty cells
    // left it must still be -1.
    EXPECT_EQ(game.getWinner(), kNoResult);
}

TEST(CrossGameMoves, MoveClaimsAnEmptyCellOnly) {
    CrossGame game;
    game.setEval(5);
    Position move = at(2, 0);
    EXPECT_TRUE(game.performMove(0, move));
    // Column 2, row 0 lies at index 2 * 3 + 0 = 6.
    EXPECT_EQ(game.getField()->getData()[6], 0);
    EXPECT_EQ(picture(&game), "..X\n...\n...\n");

    Position again = at(2, 0);
    EXPECT_FALSE(game.performMove(1, again));
    EXPECT_EQ(picture(&game), "..X\n...\n...\n");

    // An accepted and a refused move both come back with the coordinates they went in with.
    for (const Position* played : {&move, &again}) {
        EXPECT_EQ(played->getW(), 2);
        EXPECT_EQ(played->getH(), 0);
    }
    EXPECT_EQ(game.getWinner(), kNoResult);
    EXPECT_EQ(game.getEval(), 5);
    EXPECT_FALSE(game.isGameOver());
}

// The state keeps no turn and a decided state is not blocked: any id may be
// written into any empty cell.
TEST(CrossGameMoves, DecidedStateStillTakesMoves) {
    auto game = board(
        "XXX"
        "OO."
        "...");
    game->setWinner(0);
    Position move = at(2, 1);
    // This mark completes row 1 for player 1, who then moves again at once; the winner recorded
    // beforehand must still be 0 at the end.
    EXPECT_TRUE(game->performMove(1, move));
    Position another = at(0, 2);
    EXPECT_TRUE(game->performMove(1, another));
    EXPECT_EQ(picture(game.get()), "XXX\nOOO\nO..\n");
    EXPECT_EQ(game->getWinner(), 0);
}

// A coordinate off the board is refused without touching the board or the
// move, including those whose index w * 3 + h names another, empty cell.
TEST(CrossGameMoves, MoveOffTheBoardIsRefused) {
    // (0, 3), (2, -2) and (-1, 4) give the indices 3, 4 and 1, all empty on the board below, so a
    // check of the index alone would accept them. (1, -1) gives 2, which is occupied. For the last
    // pair w * 3 overflows an int, so the coordinates have to be checked before any index is
    // computed.
    const std::pair<int, int> outside[] = {
        {0, 3}, {1, -1}, {2, -2}, {-1, 4}, {3, 0}, {-1, 0}, {0, -1}, {3, 3}, {INT_MIN, INT_MAX},
    };
    for (const auto& cell : outside) {
        SCOPED_TRACE(testing::Message() << "(" << cell.first << ", " << cell.second << ")");
        auto game = board(
            "X.O"
            "..."
            "O..");
        const std::string before = picture(game.get());
        Position move = at(cell.first, cell.second);
        EXPECT_FALSE(game->performMove(0, move));
        EXPECT_EQ(picture(game.get()), before);
        EXPECT_EQ(move.getW(), cell.first);
        EXPECT_EQ(move.getH(), cell.second);
        EXPECT_EQ(game->getWinner(), kNoResult);
        EXPECT_FALSE(game->isGameOver());
    }
}

// The listing of the moves and the draw rule, on states of every kind. Each
// case runs twice, on fresh states: once through getAllowedCount and once
// through getAllowedMoves, which must agree and mark the same result.
TEST(CrossGameMoves, ListingAndDrawRule) {
    struct Case {
        const char* name;
        const char* rows;
        int winnerBefore;
        // Expected moves as (w, h), in ascending index. In "X.O .X. O.." the indices 0, 2, 4 and 6
        // are taken, which leaves 1, 3, 5, 7 and 8, that is (0, 1), (1, 0), (1, 2), (2, 1) and (2,
        // 2).
        Cells moves;
        int winnerAfter;
    };
    // The listing trusts the winner slot and the number of empty cells. A full board with a line
    // but no recorded winner becomes a draw, so a caller that wants the win must run isFinal or
    // evaluate first; a winner already recorded survives the listing.
    const Case cases[] = {
        {"empty board",
         "... ... ...",
         kNoResult,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}},
         kNoResult},
        {"open game: ascending index, occupied cells left out",
         "X.O .X. O..",
         kNoResult,
         {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {2, 2}},
         kNoResult},
        {"one cell left", "XOX XOO OX.", kNoResult, {{2, 2}}, kNoResult},
        {"full board without a line: a draw", "XOO OXX XOO", kNoResult, {}, kDraw},
        {"full board with a line, no winner recorded: a draw, lines are not looked at",
         "XXX OOX XOO",
         kNoResult,
         {},
         kDraw},
        {"winner 1 recorded, cells left: no moves, the winner stays", "O.X OX. O..", 1, {}, 1},
        {"winner 0 recorded on an empty board", "... ... ...", 0, {}, 0},
        {"draw recorded with cells left", "X.. ... ...", kDraw, {}, kDraw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int expectedCount = static_cast<int>(c.moves.size());
        const bool over = c.winnerAfter != kNoResult;

        auto counted = board(c.rows);
        preset(counted.get(), c.winnerBefore, 0);
        EXPECT_EQ(counted->getAllowedCount(), expectedCount) << describe(counted.get());
        EXPECT_EQ(counted->getWinner(), c.winnerAfter) << describe(counted.get());
        EXPECT_EQ(counted->isGameOver(), over) << describe(counted.get());

        auto listed = board(c.rows);
        preset(listed.get(), c.winnerBefore, 0);
        // No listing can yield -7, so the check below proves that the count is written even when
        // there are no moves.
        int n = -7;
        Position* moves = listed->getAllowedMoves(n);
        EXPECT_EQ(n, expectedCount) << describe(listed.get());
        if (expectedCount == 0) {
            EXPECT_EQ(moves, nullptr);
        } else if (moves != nullptr) {
            EXPECT_EQ(cellsOf(moves, n), c.moves) << describe(listed.get());
        } else {
            ADD_FAILURE() << "no move array" << describe(listed.get());
        }
        // The array belongs to the caller. With no moves it is null, which delete[] accepts.
        delete[] moves;
        EXPECT_EQ(listed->getWinner(), c.winnerAfter) << describe(listed.get());
        EXPECT_EQ(listed->isGameOver(), over) << describe(listed.get());
        EXPECT_EQ(picture(listed.get()), picture(counted.get()));
    }
}

// The copy carries the nine cells and nothing of the bookkeeping, and it is
// a board of its own in both directions.
TEST(CrossGameMoves, DuplicateOfADecidedState) {
    auto source = board(
        "XXO"
        ".O."
        "O.X");
    preset(source.get(), 1, 77);
    const std::string cells = picture(source.get());

    GameState* copy = source->duplicate();
    EXPECT_EQ(picture(copy), cells);
    EXPECT_EQ(copy->getWinner(), kNoResult);
    EXPECT_EQ(copy->getEval(), 0);
    EXPECT_FALSE(copy->isGameOver());
    EXPECT_NE(copy->getField(), source->getField());
    // The source has a recorded winner and would list no moves. The copy lists its three empty
    // cells although O's anti-diagonal is complete on it, so a copy of a won state has to be
    // evaluated again before it counts as won.
    EXPECT_EQ(copy->getAllowedCount(), 3);

    // Each side gets a different cell and a different player, so a shared grid would show up in
    // either picture.
    Position intoCopy = at(0, 1);
    EXPECT_TRUE(copy->performMove(0, intoCopy));
    Position intoSource = at(1, 2);
    EXPECT_TRUE(source->performMove(1, intoSource));
    EXPECT_EQ(picture(copy), "XXO\nXO.\nO.X\n");
    EXPECT_EQ(picture(source.get()), "XXO\n.O.\nOOX\n");
    // The source is read again after the copy is gone: had they shared cells, the delete would
    // have released those of the source too.
    delete copy;

    EXPECT_EQ(picture(source.get()), "XXO\n.O.\nOOX\n");
    EXPECT_EQ(source->getWinner(), 1);
    EXPECT_EQ(source->getEval(), 77);
    EXPECT_TRUE(source->isGameOver());
}

TEST(CrossGameMoves, FieldIsTheBoardThatMovesWrite) {
    CrossGame game;
    // A field pointer taken before a move stays valid and shows the move afterwards.
    GameField* field = game.getField();
    EXPECT_EQ(game.getField(), field);
    Position move = at(1, 2);
    game.performMove(1, move);
    EXPECT_EQ(field->getValue(1, 2, 0), 1);
    EXPECT_EQ(field->getData()[5], 1);
    EXPECT_EQ(game.getField(), field);
}

// ---------------------------------------------------------------------------
// Win detection

TEST(CrossGameCount, CountsTheCellsOfOnePlayer) {
    // The last three arguments are cell contents, not indices: the board is empty throughout, yet
    // 1, -1, 1 counts 2 for player 1. The comparison is plain equality, so asking for -1 counts
    // empty cells.
    struct Case {
        int player;
        int c0, c1, c2;
        int expected;
    };
    const Case cases[] = {
        {1, 1, -1, 1, 2}, {0, -1, -1, -1, 0}, {-1, -1, -1, -1, 3},
        {0, 0, 0, 0, 3},  {0, 1, 0, 1, 1},    {1, 0, 0, 0, 0},
    };
    CrossGame game;
    for (const Case& c : cases) {
        EXPECT_EQ(game.count(c.player, c.c0, c.c1, c.c2), c.expected)
            << "count(" << c.player << ", " << c.c0 << ", " << c.c1 << ", " << c.c2 << ")";
    }
}

// isFinal on drawn boards; the winner and the answer are those of the first
// complete line in table order (columns 0-2, rows 0-2, diagonal,
// anti-diagonal), whichever argument names its owner.
TEST(CrossGameIsFinal, FirstCompleteLineDecides) {
    struct Case {
        const char* name;
        const char* rows;
        int a, b;
        int winnerBefore;
        // True only for a complete line. A full board without one answers false even when a draw
        // is recorded and isGameOver is true, so false alone does not mean that play goes on.
        bool final;
        int winnerAfter;
    };
    const Case cases[] = {
        {"empty board", "... ... ...", 0, 1, kNoResult, false, kNoResult},
        {"diagonal of X", "X.. .X. ..X", 0, 1, kNoResult, true, 0},
        {"anti-diagonal of O", "..O .O. O..", 0, 1, kNoResult, true, 1},
        {"row 1 of O, O second", "... OOO ...", 0, 1, kNoResult, true, 1},
        {"row 1 of O, O first", "... OOO ...", 1, 0, kNoResult, true, 1},
        {"full board without a line", "XOO OXX XOO", 0, 1, kNoResult, false, kNoResult},
        {"full board without a line keeps a draw", "XOO OXX XOO", 0, 1, kDraw, false, kDraw},
        {"full board won by X", "XOX OXO OXX", 0, 1, kNoResult, true, 0},
        {"two lines of one player", "XXX X.O XOO", 1, 0, kNoResult, true, 0},
        // Two players' lines can only be parallel: the earlier one wins.
        {"O column 0 before X column 2", "O.X O.X O.X", 0, 1, kNoResult, true, 1},
        {"O column 0 before X column 2, swapped", "O.X O.X O.X", 1, 0, kNoResult, true, 1},
        {"X column 0 before O column 1", "XO. XO. XO.", 1, 0, kNoResult, true, 0},
        {"O column 1 before X column 2", ".OX .OX .OX", 0, 1, kNoResult, true, 1},
        {"X row 0 before O row 1", "XXX OOO ...", 1, 0, kNoResult, true, 0},
        {"O row 0 before X row 2", "OOO ... XXX", 0, 1, kNoResult, true, 1},
        {"O row 1 before X row 2", "... OOO XXX", 0, 1, kNoResult, true, 1},
        {"X row 1 before O row 2", "... XXX OOO", 1, 0, kNoResult, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = board(c.rows);
        // The eval of 5 must survive, since isFinal records a winner but no score.
        preset(game.get(), c.winnerBefore, 5);
        EXPECT_EQ(game->isFinal(c.a, c.b), c.final) << describe(game.get());
        EXPECT_EQ(game->getWinner(), c.winnerAfter) << describe(game.get());
        EXPECT_EQ(game->isGameOver(), c.winnerAfter != kNoResult) << describe(game.get());
        EXPECT_EQ(game->getEval(), 5) << describe(game.get());
        // Asked again, a won state answers the same.
        EXPECT_EQ(game->isFinal(c.a, c.b), c.final) << describe(game.get());
        EXPECT_EQ(game->getWinner(), c.winnerAfter) << describe(game.get());
    }
}

// ---------------------------------------------------------------------------
// Evaluation

// The worked examples and the tie-breaks: a won board scores 200 plus the
// lines before its first complete line only.
TEST(CrossGameEvaluate, ScoresLineByLineUpToTheFirstCompleteLine) {
    struct Case {
        const char* name;
        const char* rows;
        int a, b;
        int winnerBefore;
        long score;
        int winnerAfter;
    };
    // The scores add up line by line: 2 for a line with one mark of a, 10 for two, 200 for three,
    // the same negated for b, and 0 for a line that is empty or holds both. "X.. XO. ..." gives 10
    // for column 0, -2 for column 1, 2 for row 0 and -2 for the anti-diagonal, 8 in all. A full
    // board without a line keeps winner -1 here, because evaluate does not record draws.
    const Case cases[] = {
        {"empty board", "... ... ...", 0, 1, kNoResult, 0, kNoResult},
        {"X on 0 and 1, O on 4", "X.. XO. ...", 0, 1, kNoResult, 8, kNoResult},
        {"X on 0 and 1, O on 4, for O", "X.. XO. ...", 1, 0, kNoResult, -8, kNoResult},
        {"X diagonal after O 1 and 2: the anti-diagonal is not visited", "X.. OX. O.X", 0, 1,
         kNoResult, 206, 0},
        {"O column 0, the first line", "OX. OX. O..", 0, 1, kNoResult, -200, 1},
        {"X corners 0 and 8, O centre", "X.. .O. ..X", 0, 1, kNoResult, 2, kNoResult},
        {"X corners 0 and 8, O centre, for O", "X.. .O. ..X", 1, 0, kNoResult, -2, kNoResult},
        {"single X in the centre", "... .X. ...", 0, 1, kNoResult, 8, kNoResult},
        {"single X in a corner", "X.. ... ...", 0, 1, kNoResult, 6, kNoResult},
        {"single X on an edge", "... X.. ...", 0, 1, kNoResult, 4, kNoResult},
        {"full board without a line", "XOO OXX XOO", 0, 1, kNoResult, 0, kNoResult},
        {"full board without a line, for O", "XOO OXX XOO", 1, 0, kNoResult, 0, kNoResult},
        {"full board without a line keeps a draw", "XOO OXX XOO", 0, 1, kDraw, 0, kDraw},
        {"X column 0: exactly 200, the later -4 never counted", "XO. X.. XO.", 0, 1, kNoResult, 200,
         0},
        {"X column 0: exactly -200 for O", "XO. X.. XO.", 1, 0, kNoResult, -200, 0},
        {"X row 2 after two columns and rows", "O.. .O. XXX", 0, 1, kNoResult, 198, 0},
        {"X diagonal: the anti-diagonal after it not counted", "XO. OX. ..X", 0, 1, kNoResult, 204,
         0},
        {"X anti-diagonal: the diagonal before it counted", ".OX OX. X..", 0, 1, kNoResult, 206, 0},
        {"X anti-diagonal, the last line", "O.X .X. X.O", 0, 1, kNoResult, 204, 0},
        {"O column 0 before X column 2", "O.X O.X O.X", 0, 1, kNoResult, -200, 1},
        {"O column 0 before X column 2, for O", "O.X O.X O.X", 1, 0, kNoResult, 200, 1},
        {"X row 0 before O row 2: columns dead", "XXX ... OOO", 1, 0, kNoResult, -200, 0},
        {"recorded winner kept when no line is complete", "X.. .O. ...", 0, 1, 1, -2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = board(c.rows);
        // No case expects 55, so the stored eval must be overwritten even where the score is 0.
        preset(game.get(), c.winnerBefore, 55);
        EXPECT_EQ(game->evaluate(c.a, c.b), c.score) << describe(game.get());
        EXPECT_EQ(game->getEval(), c.score) << describe(game.get());
        EXPECT_EQ(game->getWinner(), c.winnerAfter) << describe(game.get());
        EXPECT_EQ(game->isGameOver(), c.winnerAfter != kNoResult) << describe(game.get());
    }
}

// ---------------------------------------------------------------------------
// Every position of real play

// Over all positions reachable by legal play: the two views of the score are
// opposite and record the same winner, isFinal finds that same winner, and a
// drawn full board scores 0.
TEST(CrossGameReachable, ViewsAndWinDetectionAgreeEverywhere) {
    const std::vector<std::string> positions = reachableCrossPictures();
    // Without this check a generator that lost positions would let the loop pass on fewer boards.
    ASSERT_EQ(static_cast<int>(positions.size()), kReachablePositions);

    int faults = 0;
    for (const std::string& rows : positions) {
        // Four states of the same board, because evaluate and isFinal write the winner and one
        // answer must not influence the next.
        auto forX = board(rows);
        auto forO = board(rows);
        auto finalForX = board(rows);
        auto finalForO = board(rows);
        const long scoreX = forX->evaluate(0, 1);
        const long scoreO = forO->evaluate(1, 0);
        const bool finalX = finalForX->isFinal(0, 1);
        const bool finalO = finalForO->isFinal(1, 0);
        const int winner = forX->getWinner();
        // Runs after isFinal, so a won board already carries its winner and is not marked as a
        // draw. A count of 0 also occurs on won boards, hence the test of finalX. On a drawn board
        // this call is what records the 2 expected below.
        const bool full = finalForX->getAllowedCount() == 0 && !finalX;

        // finalForO never has its moves listed, so on a drawn board it still holds -1, as forX
        // does, while finalForX holds the draw.
        const bool agree = scoreO == -scoreX && forO->getWinner() == winner &&
                           finalX == (winner != kNoResult) && finalO == finalX &&
                           finalForX->getWinner() == (full ? kDraw : winner) &&
                           finalForO->getWinner() == winner && (!full || scoreX == 0);
        if (!agree) {
            ADD_FAILURE() << "evaluate(0, 1) " << scoreX << describe(forX.get())
                          << "evaluate(1, 0) " << scoreO << describe(forO.get()) << "isFinal(0, 1) "
                          << finalX << describe(finalForX.get()) << "isFinal(1, 0) " << finalO
                          << describe(finalForO.get());
            // Stops after five reports, since one broken rule could otherwise print thousands of
            // boards.
            if (++faults == 5) {
                break;
            }
        }
    }
}
