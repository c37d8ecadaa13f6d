#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "expert/dropgame.h"
#include "expert/expert.h"
#include "games/crossgame.h"
#include "games/dropgame.h"
#include "oracle.h"
#include "play/outcome.h"
#include "search/player.h"
#include "support/boards.h"
#include "support/crossplay.h"

// Proven results against an exhaustive search over the library's own rules:
// the value and its distance, and a move that keeps that value.

namespace {

using twoply::expert::Limits;
using twoply::expert::Result;
using twoply::expert::Searcher;
using twoply::expert::Status;

// An unlimited search, which runs until it proves the result.
const Limits kToTheEnd{};

const twoply::expert::Game& kFour = twoply::expert::dropGame<7, 12, 4>();

// The searched move, played on a copy: the exhaustive value of what follows,
// from the mover's side again, counted from the position before the move.
int valueAfter(GameState* state, int mover, const Position& move) {
    GameState* after = state->duplicate();
    Position played = move;
    after->performMove(mover, played);
    int value = 0;
    switch (twoply::outcomeOf(*after).kind) {
        case twoply::OutcomeKind::Win:
            value = twoply::expert::kWinScore - 1;
            break;
        case twoply::OutcomeKind::Draw:
            break;
        case twoply::OutcomeKind::Ongoing: {
            // A win n plies after the move is n + 1 plies from the position.
            const int reply = -exactValue(after, !mover);
            value = reply > 0 ? reply - 1 : reply < 0 ? reply + 1 : 0;
            break;
        }
    }
    delete after;
    return value;
}

// How many of the positions tried were won, drawn and lost for the mover: a
// sample that misses one of them proves little.
struct Outcomes {
    int won = 0;
    int drawn = 0;
    int lost = 0;
};

// The searcher proves the position's exact value and plays a move that keeps
// it.
void expectProvesExactly(Searcher& searcher, const twoply::expert::Game& game, GameState* state,
                         int mover, Outcomes& outcomes) {
    SCOPED_TRACE(picture(state) + (mover == 0 ? "X to move" : "O to move"));
    const int exact = exactValue(state, mover);
    (exact > 0 ? outcomes.won : exact < 0 ? outcomes.lost : outcomes.drawn) += 1;
    const Result result = searcher.search(game, *state, mover, kToTheEnd);
    ASSERT_EQ(result.status, Status::Searched);
    EXPECT_TRUE(result.proven);
    EXPECT_EQ(result.score, exact) << scoreText(result.score, result.proven) << " found, "
                                   << scoreText(exact, true) << " exact";
    ASSERT_TRUE(isLegalMove(state, mover, result.move));
    EXPECT_EQ(valueAfter(state, mover, result.move), exact)
        << "the move " << result.move.getW() << "," << result.move.getH()
        << " does not keep the value";
}

}  // namespace

TEST(ExpertProofs, FourInARowWithFewEmptyCells) {
    std::mt19937 random(20240);
    Searcher searcher;
    Outcomes outcomes;
    for (int empty = 1; empty <= 9; ++empty) {
        for (int sample = 0; sample < 8; ++sample) {
            GameState* state = randomOpenDropGame(random, empty);
            expectProvesExactly(searcher, kFour, state, moverOf(state), outcomes);
            delete state;
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
    EXPECT_GT(outcomes.won, 0);
    EXPECT_GT(outcomes.drawn, 0);
    EXPECT_GT(outcomes.lost, 0);
}

TEST(ExpertProofs, EveryOpenTicTacToePosition) {
    Searcher searcher;
    Outcomes outcomes;
    int open = 0;
    for (const std::string& rows : reachableCrossPictures()) {
        CrossGame* state = makeCrossGame(rows);
        if (!twoply::outcomeOf(*state).isOver()) {
            ++open;
            delete state;
            state = makeCrossGame(rows);
            expectProvesExactly(searcher, twoply::expert::crossGame(), state, moverOf(state),
                                outcomes);
        }
        delete state;
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_EQ(open, 4520);
    EXPECT_GT(outcomes.won, 0);
    EXPECT_GT(outcomes.drawn, 0);
    EXPECT_GT(outcomes.lost, 0);
}

// The computer's move in tic-tac-toe by the expert search, for the walk over
// every line of the opponent's play.
Position byExpert(Player& player, GameState* state) {
    static Searcher searcher;
    return searcher.search(twoply::expert::crossGame(), *state, player.getID(), kToTheEnd).move;
}

TEST(ExpertProofs, NeverLosesTicTacToeAndWinsWhenItCan) {
    struct Seat {
        int id;
        bool computerStarts;
    };
    const Seat seats[] = {{0, true}, {1, false}, {1, true}, {0, false}};
    for (const Seat& seat : seats) {
        SCOPED_TRACE(testing::Message() << "computer id " << seat.id
                                        << (seat.computerStarts ? ", first" : ", second"));
        Player computer(seat.id);
        const LineTally tally = playEveryOpponentLine(computer, seat.computerStarts, byExpert);
        EXPECT_EQ(tally.losses, 0) << tally.firstFault;
        EXPECT_EQ(tally.illegalMoves, 0) << tally.firstFault;
        EXPECT_GT(tally.computerWins, 0);
    }
}

// A table that has seen the position before, to a shallow depth and so with
// judged scores, and that is small enough to overwrite itself, proves what a
// search without a table proves.
TEST(ExpertProofs, TheTableNeverChangesAProvenResult) {
    std::mt19937 random(77);
    Searcher crowded(1);
    Searcher bare(0);
    Limits shallow;
    shallow.depth = 4;
    for (int empty = 10; empty <= 24; ++empty) {
        for (int sample = 0; sample < 2; ++sample) {
            GameState* state = randomOpenDropGame(random, empty);
            const int mover = moverOf(state);
            SCOPED_TRACE(picture(state));
            crowded.search(kFour, *state, mover, shallow);
            const Result withTable = crowded.search(kFour, *state, mover, kToTheEnd);
            const Result again = crowded.search(kFour, *state, mover, kToTheEnd);
            const Result without = bare.search(kFour, *state, mover, kToTheEnd);
            delete state;
            ASSERT_TRUE(without.proven);
            EXPECT_TRUE(withTable.proven);
            EXPECT_TRUE(again.proven);
            EXPECT_EQ(withTable.score, without.score)
                << scoreText(withTable.score, true) << " with the table, "
                << scoreText(without.score, true) << " without";
            EXPECT_EQ(again.score, without.score) << "searched again with the table full";
        }
    }
}
