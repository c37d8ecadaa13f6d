#include <gtest/gtest.h>

#include "games/crossgame.h"
#include "search/player.h"
#include "support/boards.h"
#include "support/counting_state.h"
#include "support/crossplay.h"

namespace {

// A brain of 9 plies sees every tic-tac-toe game to its end.
const int kFullBrain = 9;

// One leaf per possible game of tic-tac-toe, and one copy per state of its
// game tree other than the empty board.
const long kPossibleGames = 255168;
const long kTreeStatesBelowRoot = 549945;

Position byAlphaBeta(Player& player, GameState* state) {
    return player.getMove(state);
}

Position byMinimax(Player& player, GameState* state) {
    return player.getMoveMinimax(state, 0);
}

// The computer with either id, moving first or second, against every
// sequence of the opponent's moves: it never loses and every move it returns
// is legal. Both searches run through this one routine.
void expectNeverLoses(MoveSearch search) {
    struct Seat {
        int id;
        bool computerStarts;
    };
    const Seat seats[] = {{0, true}, {0, false}, {1, true}, {1, false}};
    for (const Seat& seat : seats) {
        SCOPED_TRACE(testing::Message()
                     << "computer id " << seat.id
                     << (seat.computerStarts ? ", moving first" : ", moving second"));
        Player computer(seat.id);
        computer.setBrainsize(kFullBrain);
        const LineTally tally = playEveryOpponentLine(computer, seat.computerStarts, search);
        EXPECT_EQ(tally.losses, 0) << tally.firstFault;
        EXPECT_EQ(tally.illegalMoves, 0) << tally.firstFault;
        EXPECT_GT(tally.games, 0);
        EXPECT_EQ(tally.games, tally.computerWins + tally.draws + tally.losses);
    }
}

}  // namespace

TEST(CrossGamePlay, AlphaBetaNeverLoses) {
    expectNeverLoses(byAlphaBeta);
}

TEST(CrossGamePlay, MinimaxNeverLoses) {
    expectNeverLoses(byMinimax);
}

// A full-depth minimax from the empty board visits the whole game tree: it
// evaluates once at the end of every possible game, always for (id, !id),
// and leaves the searched board as it was with every copy released.
TEST(CrossGamePlay, FullMinimaxEvaluatesEveryGameOnce) {
    CallCounts counts;
    CountingState root(new CrossGame(), &counts);
    Player player(0);
    player.setBrainsize(kFullBrain);

    player.getMoveMinimax(&root, 0);

    EXPECT_EQ(counts.evaluates, kPossibleGames);
    EXPECT_EQ(counts.duplicates, kTreeStatesBelowRoot);
    EXPECT_EQ(counts.liveCopies, 0);
    EXPECT_LE(counts.mostLiveCopies, kFullBrain);
    EXPECT_FALSE(counts.evaluateArgumentsMismatch);
    EXPECT_EQ(picture(&root), "...\n...\n...\n");
    EXPECT_EQ(root.getWinner(), -1);
    // Perfect play on both sides draws.
    EXPECT_EQ(root.getEval(), 0);
}
