#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "games/dropgame.h"
#include "search/player.h"
#include "support/boards.h"
#include "support/counting_state.h"
#include "support/drop_windows.h"

// Four in a row played through the searches: the computer's choices on
// boards with one winning drop, a whole game between two computers, and the
// size of the minimax tree.

namespace {

struct DropCase {
    const char* name;
    std::string rows;
    int mover;  // the computer's id
    int w, h;   // the drop it must choose and where that disc lands
};

// Asks a computer of every brain size from `fromBrain` to 4 for its move on
// the board, and checks the move and that the board was left as it was.
void expectChosenDrop(const DropCase& c, int fromBrain) {
    for (int brain = fromBrain; brain <= 4; ++brain) {
        SCOPED_TRACE(std::string(c.name) + ", brain size " + std::to_string(brain));
        GameState* state = makeDropGame(c.rows);
        const std::string board = picture(state);
        Player player(c.mover);
        player.setAI(true);
        player.setBrainsize(brain);
        const Position move = player.getMove(state);
        EXPECT_EQ(move.getW(), c.w) << describe(state);
        EXPECT_EQ(move.getH(), c.h);
        EXPECT_EQ(picture(state), board);
        delete state;
    }
}

// The lowest empty cell of column w, or -1 when the column is full.
int landingCell(GameState* state, int w) {
    const char* cells = state->getField()->getData();
    for (int h = 11; h >= 0; --h) {
        if (cells[w * 12 + h] == -1) {
            return h;
        }
    }
    return -1;
}

}  // namespace

// Each board gives the computer exactly one drop that completes a line.
TEST(DropGamePlay, ComputerTakesItsWinningDrop) {
    const std::vector<DropCase> cases = {
        {"a row at the bottom",
         "OO....."
         "XXX.O..",
         0, 3, 11},
        {"a column",
         ".....O."
         "X....O."
         "XX...O.",
         1, 5, 8},
        {"a diagonal, on top of a stack",
         "..XO..."
         ".XOX..."
         "XOXO...",
         0, 3, 8},
        {"a row above the bottom",
         "...OOO."
         "...XXOX",
         1, 6, 10},
    };
    for (const DropCase& c : cases) {
        expectChosenDrop(c, 1);
    }
}

// The opponent has exactly one drop that would complete a line and the
// computer has none; two plies ahead the computer sees it and takes that
// drop itself.
TEST(DropGamePlay, ComputerBlocksTheOnlyWinningDrop) {
    const std::vector<DropCase> cases = {
        {"a row at the bottom",
         "....X.."
         "OOO.X..",
         0, 3, 11},
        {"a column",
         "......O"
         "X.....O"
         "X.X...O",
         0, 6, 8},
        {"a diagonal, on top of a stack",
         "..XO..."
         ".XOX..."
         "XOXO...",
         1, 3, 8},
    };
    for (const DropCase& c : cases) {
        expectChosenDrop(c, 2);
    }
}

// Two computers play from the empty board until the game ends, the way a
// front end runs it: the mover's drop, then isFinal, then the count of moves
// left, then the winner. Every drop is legal and lands where the search said;
// the state keeps its board through each search, and the copies are all gone
// after each one (the sanitizer build also checks the move arrays).
TEST(DropGamePlay, TwoComputersPlayAWholeGame) {
    struct Match {
        int brain0, brain1;
    };
    const Match matches[] = {{1, 2}, {2, 1}, {3, 2}, {2, 3}, {3, 3}};
    for (const Match& m : matches) {
        SCOPED_TRACE("brain sizes " + std::to_string(m.brain0) + " and " +
                     std::to_string(m.brain1));
        CallCounts counts;
        Engine engine(2);
        const int brains[2] = {m.brain0, m.brain1};
        for (int id : {0, 1}) {
            Player* player = new Player(id);
            player->setAI(true);
            player->setBrainsize(brains[id]);
            engine.setPlayer(id, player);
        }
        engine.setGameState(new CountingState(new DropGame(), &counts));
        GameState* state = engine.getGameState();

        int mover = 0;
        int discs = 0;
        for (;;) {
            const std::string before = picture(state);
            counts.mostLiveCopies = 0;
            const Position move = engine.getPlayer(mover)->getMove(state);
            ASSERT_EQ(picture(state), before);
            ASSERT_EQ(counts.liveCopies, 0);
            ASSERT_LE(counts.mostLiveCopies, brains[mover]);
            ASSERT_GE(move.getW(), 0) << describe(state);
            ASSERT_LT(move.getW(), 7) << describe(state);
            ASSERT_EQ(move.getH(), landingCell(state, move.getW())) << describe(state);

            Position drop;
            drop.setW(move.getW());
            ASSERT_TRUE(state->performMove(mover, drop));
            ++discs;
            if (state->isFinal(mover, !mover) || state->getAllowedCount() == 0) {
                break;
            }
            mover = !mover;
        }

        const int winner = state->getWinner();
        const DropVerdict verdict = expectedVerdict(state, 0, 1);
        if (winner == 2) {
            EXPECT_EQ(discs, 84);
            EXPECT_FALSE(verdict.final) << describe(state);
        } else {
            EXPECT_EQ(winner, mover) << describe(state);
            EXPECT_EQ(verdict.finalWinner, mover) << describe(state);
        }
        EXPECT_TRUE(state->isGameOver());
    }
}

// Minimax has no cut-off: three plies over the empty board evaluate every one
// of the 7 x 7 x 7 leaves, and nothing else (no state on the way is final).
TEST(DropGamePlay, MinimaxOverTheEmptyBoardEvaluatesEveryLeaf) {
    for (int id : {0, 1}) {
        SCOPED_TRACE("player " + std::to_string(id));
        CallCounts counts;
        counts.expectedA = id;
        counts.expectedB = !id;
        CountingState root(new DropGame(), &counts);
        Player player(id);
        player.setBrainsize(3);

        const Position move = player.getMoveMinimax(&root, 0);
        EXPECT_EQ(counts.evaluates, 343);
        EXPECT_EQ(counts.isFinals, 1 + 7 + 49);
        EXPECT_EQ(counts.duplicates, 7 + 49 + 343);
        EXPECT_EQ(counts.liveCopies, 0);
        EXPECT_EQ(counts.mostLiveCopies, 3);
        EXPECT_FALSE(counts.evaluateArgumentsMismatch);
        EXPECT_EQ(picture(&root), dropPicture(""));
        EXPECT_EQ(move.getH(), 11);
    }
}
