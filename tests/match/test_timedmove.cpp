#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "play/search.h"
#include "play/timedmove.h"
#include "players.h"

// The time-bounded move on a fake clock: the clock is read just before and
// just after each depth's search, and the fake one moves on by a scripted
// time at each reading after a search, so every decision to deepen or stop
// is exact while the searches themselves are the real ones.

namespace twoply {
namespace {

struct ScriptedClock {
    std::vector<double> secondsOfDepth;  // depth 1 first
    double now = 100;                    // the clock's origin is arbitrary
    int readings = 0;

    // The depths whose searches the clock has seen start.
    int depthsStarted() const { return (readings + 1) / 2; }

    SecondsClock clock() {
        return [this] {
            ++readings;
            if (readings % 2 == 0) {
                now += secondsOfDepth.at(static_cast<std::size_t>(readings / 2 - 1));
            }
            return now;
        };
    }
};

int moverAfter(const std::string& moves) {
    return static_cast<int>(moves.size() % 2);
}

}  // namespace

// Whether the next depth starts: it must fit, as predicted from the growth of
// the last two depths with the safety margin; the cap and the moves left stop
// deepening too. Whatever the reason, the move, value and depth reported are
// those of the deepest search, and every search started was completed.
TEST(TimedMove, DeepensWhileThePredictedTimeFits) {
    struct Case {
        const char* why;
        GameKind game;
        const char* moves;
        std::vector<double> seconds;  // of each depth
        TimeBudget budget;
        int depth;  // reached
    };
    const GameKind kFour = GameKind::Four;
    const GameKind kCross = GameKind::TicTacToe;
    const std::vector<double> tiny(12, 0.001);
    const Case cases[] = {
        // After depth 3 (0.31 s) the next is predicted at 0.25 * 5 * 1.6 s,
        // more than the 0.69 s left.
        {"the next depth does not fit", kFour, "", {0.01, 0.05, 0.25, 1.25}, {1, 0}, 3},
        // The second depth is predicted at 0.01 * 7 (the root's moves stand
        // in for the unseen growth) * 1.6 = 0.112 s: it fits in the 0.115 s
        // left of 0.125 s, not in the 0.11 s left of 0.12 s.
        {"the root's moves stand in for growth", kFour, "", {0.01, 0.05, 1}, {0.125, 0}, 2},
        {"and do not fit", kFour, "", {0.01, 0.05}, {0.12, 0}, 1},
        // Growth 9, then 2: the larger factor predicts depth 4 at
        // 0.018 * 9 * 1.6 = 0.259 s, over the 0.172 s left, where the last
        // factor alone (raised to 5: 0.144 s) would have started it.
        {"alternating growth", kFour, "", {0.001, 0.009, 0.018, 0.2}, {0.2, 0}, 3},
        // Growth 2 and 2 is taken as 5: depth 4 is predicted at
        // 0.04 * 5 * 1.6 = 0.32 s, which the 0.28 s left of 0.35 s do not
        // hold and the 0.33 s left of 0.4 s do.
        {"the least growth", kFour, "", {0.01, 0.02, 0.04, 0.2}, {0.35, 0}, 3},
        {"the least growth fits", kFour, "", {0.01, 0.02, 0.04, 0.2}, {0.4, 0}, 4},
        {"depth 1 runs even over budget", kFour, "4453", {5}, {0, 0}, 1},
        {"a budget that is not a number", kFour, "4453", tiny, {std::nan(""), 0}, 1},
        {"the brain cap", kFour, "4453", tiny, {100, 4}, 4},
        {"a cap of 1", kFour, "4453", tiny, {100, 1}, 1},
        // Two empty cells: deeper searches reach no further.
        {"no deeper than the moves left", kCross, "1234568", tiny, {100, 0}, 2},
        {"a cap beyond the moves left", kCross, "1234568", tiny, {100, 5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedClock scripted;
        scripted.secondsOfDepth = c.seconds;
        std::unique_ptr<GameState> state = stateAfter(c.game, c.moves);
        const int mover = moverAfter(c.moves);
        std::vector<double> depthSeconds;
        const ComputerMove timed = timedMove(*state, mover, SearchKind::AlphaBeta, c.budget,
                                             scripted.clock(), &depthSeconds);

        EXPECT_EQ(timed.depth, c.depth);
        EXPECT_EQ(scripted.depthsStarted(), c.depth);
        EXPECT_EQ(scripted.readings % 2, 0) << "a search started and not finished";
        double expectedSeconds = 0;
        for (int depth = 1; depth <= c.depth; ++depth) {
            expectedSeconds += c.seconds[static_cast<std::size_t>(depth - 1)];
        }
        EXPECT_NEAR(timed.seconds, expectedSeconds, 1e-9);
        ASSERT_EQ(depthSeconds.size(), static_cast<std::size_t>(c.depth));
        EXPECT_NEAR(depthSeconds.back(), c.seconds[static_cast<std::size_t>(c.depth - 1)], 1e-9);

        std::unique_ptr<GameState> direct = stateAfter(c.game, c.moves);
        Player player(mover);
        player.setBrainsize(c.depth);
        const Position move = player.getMove(direct.get());
        EXPECT_EQ(timed.move.getW(), move.getW());
        EXPECT_EQ(timed.move.getH(), move.getH());
        EXPECT_EQ(timed.score, direct->getEval());
    }
}

// The searches run on copies: the state keeps its board and its bookkeeping.
TEST(TimedMove, LeavesTheStateAsItWas) {
    std::unique_ptr<GameState> state = stateAfter(GameKind::Four, "4453");
    state->setEval(12345);
    ScriptedClock scripted;
    scripted.secondsOfDepth.assign(12, 0.001);
    const TimeBudget capped{100, 5};
    timedMove(*state, 0, SearchKind::AlphaBeta, capped, scripted.clock());
    EXPECT_EQ(state->getEval(), 12345);
    EXPECT_EQ(state->getWinner(), -1);
    EXPECT_FALSE(state->isGameOver());
    EXPECT_EQ(state->getAllowedCount(), 7);
}

// Minimax deepens the same way, with the real clock: a small budget on the
// empty tic-tac-toe board still gives a legal move of a completed depth,
// the move that minimax itself plays at that depth.
TEST(TimedMove, MinimaxOnTheRealClock) {
    std::unique_ptr<GameState> state = stateAfter(GameKind::TicTacToe, "");
    std::vector<double> depthSeconds;
    const ComputerMove timed =
        timedMove(*state, 0, SearchKind::Minimax, {0.01, 0}, steadySeconds, &depthSeconds);
    EXPECT_GE(timed.depth, 1);
    EXPECT_EQ(depthSeconds.size(), static_cast<std::size_t>(timed.depth));
    Player player(0);
    player.setBrainsize(timed.depth);
    const ComputerMove direct = chooseMove(player, *state, SearchKind::Minimax);
    EXPECT_EQ(timed.move.getW(), direct.move.getW());
    EXPECT_EQ(timed.move.getH(), direct.move.getH());
    EXPECT_EQ(timed.score, direct.score);
    Position move = timed.move;
    EXPECT_TRUE(state->performMove(0, move));
}

}  // namespace twoply
