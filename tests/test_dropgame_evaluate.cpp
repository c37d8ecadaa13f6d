#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "games/dropgame.h"
#include "support/boards.h"
#include "support/drop_windows.h"

// The evaluation: every window free of one player's discs scores for the
// other (1, 10, 50 for one to three discs, 2000 and a recorded winner for
// four); the sum is seen from the first player named.

namespace {

const long kStaleEval = 12345;
const long kScoreLimit = 32767;

struct ScoreCase {
    const char* name;
    std::string rows;
    long score;  // evaluate(0, 1); evaluate(1, 0) gives minus this
    int winner;  // left by both orders; -1: none recorded
};

// Asks evaluate(0, 1) and evaluate(1, 0) on fresh copies of the board, each
// with a stale eval that must be overwritten.
void expectScores(const ScoreCase& c) {
    GameState* board = makeDropGame(c.rows);
    for (int a : {0, 1}) {
        SCOPED_TRACE(std::string(c.name) + (a == 0 ? ", evaluate(0, 1)" : ", evaluate(1, 0)"));
        GameState* state = board->duplicate();
        state->setEval(kStaleEval);
        const long expected = a == 0 ? c.score : -c.score;
        EXPECT_EQ(state->evaluate(a, !a), expected) << describe(state);
        EXPECT_EQ(state->getEval(), expected);
        EXPECT_EQ(state->getWinner(), c.winner) << describe(state);
        EXPECT_EQ(state->isGameOver(), c.winner != -1);
        delete state;
    }
    delete board;
}

}  // namespace

TEST(DropGameEvaluate, ScoresTheWorkedBoards) {
    const std::vector<ScoreCase> cases = {
        {"empty board", "", 0, -1},
        {"one disc at the bottom of the middle column", "...X...", 7, -1},
        {"the same disc under one of O",
         "...O..."
         "...X...",
         -3, -1},
        {"three in the bottom row", "XXX....", 67, -1},
        {"four of O in column 5",
         ".....O."
         ".....O."
         ".....O."
         ".....O.",
         -2079, 1},
        {"four of O rising to the right",
         "...O..."
         "..O...."
         ".O....."
         "O......",
         -2087, 1},
        {"all seven bottom cells", "XXXXXXX", 8015, 0},
        {"a row of X before a column of O, both complete",
         "......O"
         "......O"
         "......O"
         "XXXX..O",
         0, 1},
        {"full board without a line", kFullBoardWithoutLine, 0, -1},
        // A disc of a third id belongs to neither player: the windows through it
        // score as if it were empty.
        {"a disc of another id beside three of X", "XXX2...", 67, -1},
    };
    for (const ScoreCase& c : cases) {
        expectScores(c);
    }
}

// A code recorded before stays when there is no complete window; eval is
// always rewritten.
TEST(DropGameEvaluate, KeepsARecordedDraw) {
    GameState* state = makeDropGame(kFullBoardWithoutLine);
    EXPECT_EQ(state->getAllowedCount(), 0);
    state->setEval(kStaleEval);
    EXPECT_EQ(state->evaluate(1, 0), 0);
    EXPECT_EQ(state->getEval(), 0);
    EXPECT_EQ(state->getWinner(), 2);
    EXPECT_TRUE(state->isGameOver());
    delete state;
}

// With 13 or more complete windows of one player the sum can pass what 16 bits
// hold; it is taken whole and then held to +-32767, so it keeps its sign and
// swapping the players still negates it. Twelve windows still score exactly.
TEST(DropGameEvaluate, ClampsSumsBeyondSixteenBits) {
    const std::string emptyRow = ".......";
    const std::string fullRow = "XXXXXXX";
    auto rowsOf = [&](int top, int bottom) {  // bottom rows of X under top rows of O
        std::string rows;
        for (int h = 0; h < 12; ++h) {
            rows += h < top ? "OOOOOOO" : h >= 12 - bottom ? fullRow : emptyRow;
        }
        return rows;
    };
    auto leftColumns = [](int columns) {  // the left columns X, top to bottom
        std::string row = std::string(columns, 'X') + std::string(7 - columns, '.');
        std::string rows;
        for (int h = 0; h < 12; ++h) {
            rows += row;
        }
        return rows;
    };
    const std::vector<ScoreCase> cases = {
        {"three rows of X: 12 complete windows", rowsOf(0, 3), 24915, 0},
        // 62915, which 16 bits would wrap to -2621.
        {"four rows of X: 31 complete windows", rowsOf(0, 4), kScoreLimit, 0},
        // 36330, which 16 bits would wrap to -29206.
        {"two columns of X: 18 complete windows", leftColumns(2), kScoreLimit, 0},
        {"the whole board X", rowsOf(0, 12), kScoreLimit, 0},
        {"four rows of O at the top", rowsOf(4, 0), -kScoreLimit, 1},
        // Both sums are large; taken whole they cancel, and only the total is
        // held to the limit.
        {"four rows of each", rowsOf(4, 4), 0, 0},
        {"four rows of X under three of O", rowsOf(3, 4), kScoreLimit, 0},
    };
    for (const ScoreCase& c : cases) {
        expectScores(c);
    }
}

namespace {

// What one board must satisfy, on fresh copies since the calls record
// winners: both argument orders negate the score and leave the same winner;
// isFinal and evaluate agree with the windows model; and when only one
// player owns complete windows, both name that player.
bool agreesBothWays(GameState* board) {
    const DropVerdict expected = expectedVerdict(board, 0, 1);
    long score[2];
    int scoreWinner[2];
    bool final[2];
    int finalWinner[2];
    for (int a : {0, 1}) {
        GameState* state = board->duplicate();
        score[a] = state->evaluate(a, !a);
        scoreWinner[a] = state->getWinner();
        delete state;
        state = board->duplicate();
        final[a] = state->isFinal(a, !a);
        finalWinner[a] = state->getWinner();
        delete state;
    }
    EXPECT_EQ(score[1], -score[0]);
    EXPECT_EQ(scoreWinner[1], scoreWinner[0]);
    EXPECT_EQ(score[0], expected.score);
    EXPECT_EQ(scoreWinner[0], expected.scoreWinner);
    for (int a : {0, 1}) {
        EXPECT_EQ(final[a], expected.final);
        EXPECT_EQ(finalWinner[a], expected.finalWinner);
    }
    if ((expected.completeOfA > 0) != (expected.completeOfB > 0)) {
        EXPECT_EQ(finalWinner[0], scoreWinner[0]);
    }
    return !::testing::Test::HasFailure();
}

bool singleOwner(GameState* board) {
    const DropVerdict v = expectedVerdict(board, 0, 1);
    return (v.completeOfA > 0) != (v.completeOfB > 0);
}

// Checks a random board, reports it when it fails, and deletes it; the
// caller stops at the first failure so that one fault prints one board.
bool agreesBothWaysThenRelease(GameState* board) {
    const bool ok = agreesBothWays(board);
    if (!ok) {
        ADD_FAILURE() << "on the board" << describe(board);
    }
    delete board;
    return ok;
}

}  // namespace

TEST(DropGameEvaluate, RandomLegalGamesAgreeBothWays) {
    std::mt19937 random(20240611);
    int decided = 0;
    for (int game = 0; game < 1500; ++game) {
        const int discs = std::uniform_int_distribution<int>(0, 84)(random);
        GameState* board = randomLegalGame(random, discs, game % 2);
        const DropVerdict v = expectedVerdict(board, 0, 1);
        // Play stops at the first line, so only the last mover can own one.
        EXPECT_FALSE(v.completeOfA > 0 && v.completeOfB > 0);
        decided += singleOwner(board);
        if (!agreesBothWaysThenRelease(board)) {
            return;
        }
    }
    EXPECT_GT(decided, 500);  // the sample holds plenty of won games
}

TEST(DropGameEvaluate, RandomCellPatternsAgreeBothWays) {
    std::mt19937 random(7);
    const double densities[] = {0.2, 0.5, 0.8, 1.0};
    int singleOwnerBoards = 0;
    int bothOwnBoards = 0;
    for (int i = 0; i < 2000; ++i) {
        GameState* board = randomCells(random, densities[i % 4]);
        const DropVerdict v = expectedVerdict(board, 0, 1);
        singleOwnerBoards += singleOwner(board);
        bothOwnBoards += v.completeOfA > 0 && v.completeOfB > 0;
        if (!agreesBothWaysThenRelease(board)) {
            return;
        }
    }
    EXPECT_GT(singleOwnerBoards, 200);
    EXPECT_GT(bothOwnBoards, 200);
}
