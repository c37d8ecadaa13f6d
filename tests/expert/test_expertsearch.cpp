#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "expert/expert.h"
#include "play/analysis.h"
#include "play/expertsearch.h"
#include "play/gameloop.h"
#include "play/mover.h"
#include "play/search.h"
#include "play/timedmove.h"
#include "search/player.h"
#include "support/boards.h"

// The expert as the front ends play it: its move, its scores of every root
// move, the words its scores carry, and the exact searches' calls refusing
// it.

namespace {

using twoply::GameKind;
using twoply::RootAnalysis;
using twoply::SearchKind;
using twoply::Verdict;
using twoply::expert::kWinScore;
using twoply::expert::Limits;
using twoply::expert::Searcher;

const int X = 0;
const int O = 1;

const twoply::GameDescription& kFour = twoply::descriptionOf(GameKind::Four);
const twoply::GameDescription& kCross = twoply::descriptionOf(GameKind::TicTacToe);

// Enough nodes to prove every tic-tac-toe position and the short wins
// below, and no clock, so that the runs are the same every time.
Limits nodeLimit() {
    Limits limits;
    limits.nodes = 2000000;
    return limits;
}

GameState* makeGame(GameKind kind, const char* rows) {
    if (kind == GameKind::Four) {
        return makeDropGame(rows);
    }
    return makeCrossGame(rows);
}

const twoply::MoveScore* scoreOf(const RootAnalysis& analysis, int number) {
    for (const twoply::MoveScore& entry : analysis.moves) {
        if (entry.number == number) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

// A win in one is taken, proven; a move that leaves the opponent's win open
// is a loss two plies away; tic-tac-toe's moves are all proven, the empty
// board's all draws, and the first of equals is chosen.
TEST(ExpertAnalysis, ScoresEveryMoveFromTheMoversView) {
    const int kAnyOther = 0;
    struct Case {
        const char* why;
        GameKind kind;
        const char* rows;
        int mover;
        int chosen;        // the number of the move played
        long value;        // its score
        int lostIfNot[2];  // every move but these two is a loss in 2 (or kAnyOther)
    };
    const Case cases[] = {
        {"tic-tac-toe, both threaten, X to move",
         GameKind::TicTacToe,
         "XX."
         "OO."
         "...",
         X,
         3,
         kWinScore - 1,
         {3, 6}},
        {"tic-tac-toe, O to move mirrors it",
         GameKind::TicTacToe,
         "OO."
         "XX."
         "X..",
         O,
         3,
         kWinScore - 1,
         {3, 6}},
        {"four in a row, X's three on the floor",
         GameKind::Four,
         "OOO...."
         "XXX.O..",
         X,
         4,
         kWinScore - 1,
         {kAnyOther, kAnyOther}},
        {"tic-tac-toe, the empty board",
         GameKind::TicTacToe,
         "..."
         "..."
         "...",
         X,
         1,
         0,
         {kAnyOther, kAnyOther}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::unique_ptr<GameState> state(makeGame(c.kind, c.rows));
        const std::string before = picture(state.get());
        Searcher searcher(1);
        const RootAnalysis analysis =
            twoply::analyzeByExpert(c.kind, searcher, *state, c.mover, nodeLimit());
        EXPECT_EQ(picture(state.get()), before) << "the state is only read";

        int count = 0;
        const std::unique_ptr<Position[]> listed(state->getAllowedMoves(count));
        ASSERT_EQ(analysis.moves.size(), static_cast<std::size_t>(count));
        const twoply::GameDescription& game = twoply::descriptionOf(c.kind);
        for (int i = 0; i < count; ++i) {
            const twoply::MoveScore& entry = analysis.moves[static_cast<std::size_t>(i)];
            SCOPED_TRACE("move " + std::to_string(entry.number));
            EXPECT_EQ(entry.number, game.numberOf(listed[i])) << "in the listed order";
            if (c.kind == GameKind::TicTacToe) {
                EXPECT_TRUE(entry.proven) << "a small game is solved";
            }
            const bool spared = c.lostIfNot[0] == kAnyOther || entry.number == c.lostIfNot[0] ||
                                entry.number == c.lostIfNot[1];
            if (!spared) {
                EXPECT_EQ(entry.score, -(kWinScore - 2));
            }
            if (c.value == 0) {
                EXPECT_EQ(entry.score, 0) << "every move of tic-tac-toe draws";
            }
        }
        ASSERT_GE(analysis.chosen, 0);
        const twoply::MoveScore* chosen = scoreOf(analysis, c.chosen);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(analysis.moves[static_cast<std::size_t>(analysis.chosen)].number, c.chosen);
        EXPECT_EQ(game.numberOf(analysis.choice), c.chosen);
        EXPECT_EQ(analysis.value, c.value);
        EXPECT_EQ(chosen->score, c.value);
        EXPECT_TRUE(chosen->proven);
    }
}

// The analysis's best move is worth what the expert's own search of the
// root finds, wherever both are proven.
TEST(ExpertAnalysis, AgreesWithTheExpertsMoveWhereBothAreProven) {
    const char* const boards[] = {
        "X.."
        ".O."
        "...",
        "XO."
        ".X."
        "..O",
        "X.O"
        "..."
        "...",
    };
    for (const char* rows : boards) {
        const std::unique_ptr<GameState> state(makeCrossGame(rows));
        SCOPED_TRACE(picture(state.get()));
        for (int mover : {X, O}) {
            Searcher analyser(1);
            Searcher player(1);
            const RootAnalysis analysis =
                twoply::analyzeByExpert(GameKind::TicTacToe, analyser, *state, mover, nodeLimit());
            const twoply::ComputerMove move =
                twoply::expertMove(kCross, player, *state, mover, nodeLimit());
            ASSERT_TRUE(move.proven);
            EXPECT_EQ(analysis.value, move.score) << "mover " << mover;
        }
    }
}

// A finished game has no moves to score and chooses none; the expert's own
// move refuses it.
TEST(ExpertAnalysis, AFinishedGameHasNoMoves) {
    const std::unique_ptr<GameState> won(
        makeCrossGame("XXX"
                      "OO."
                      "..."));
    Searcher searcher(1);
    const RootAnalysis analysis =
        twoply::analyzeByExpert(GameKind::TicTacToe, searcher, *won, O, nodeLimit());
    EXPECT_TRUE(analysis.moves.empty());
    EXPECT_EQ(analysis.chosen, -1);
    EXPECT_THROW(twoply::expertMove(kCross, searcher, *won, O, nodeLimit()), std::logic_error);
}

TEST(ExpertVerdict, ForcedLinesAndProvenDraws) {
    struct Case {
        long score;
        bool proven;
        Verdict verdict;
    };
    const Case cases[] = {
        {kWinScore - 7, true, Verdict::Win},
        {kWinScore - 7, false, Verdict::Win},
        {-(kWinScore - 2), true, Verdict::Loss},
        {0, true, Verdict::Draw},
        {0, false, Verdict::None},
        {2000, false, Verdict::None},
        {-2000, false, Verdict::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + (c.proven ? ", proven" : ""));
        EXPECT_EQ(twoply::expertVerdictOf(c.score, c.proven), c.verdict);
    }
}

// A mover plays what a fresh searcher plays under the same limits, and says
// how deep it went.
TEST(ExpertMover, PlaysTheExpertsMove) {
    Limits limits;
    limits.depth = 6;
    const std::unique_ptr<GameState> state(makeDropGame("...X..."));
    twoply::MoverSetting setting;
    setting.search = SearchKind::Expert;
    setting.depth = limits.depth;
    setting.tableMiB = 1;
    const twoply::Mover mover = twoply::makeMover(kFour, setting);
    const twoply::ComputerMove choice = mover(*state, O);
    Searcher searcher(1);
    const twoply::ComputerMove expected = twoply::expertMove(kFour, searcher, *state, O, limits);
    EXPECT_EQ(choice.move.getW(), expected.move.getW());
    EXPECT_EQ(choice.score, expected.score);
    EXPECT_EQ(choice.depth, 6);
}

// The calls that run the library's own searches refuse the expert rather
// than play something else under its name.
TEST(ExactSearchCalls, RefuseTheExpert) {
    const std::unique_ptr<GameState> state(makeDropGame("...X..."));
    Player player(O);
    player.setBrainsize(3);
    EXPECT_FALSE(twoply::isExact(SearchKind::Expert));
    EXPECT_THROW(twoply::chooseMove(player, *state, SearchKind::Expert), std::invalid_argument);
    EXPECT_THROW(twoply::analyzeRoot(GameKind::Four, player, *state, SearchKind::Expert),
                 std::invalid_argument);
    EXPECT_THROW(twoply::timedMove(*state, O, SearchKind::Expert, twoply::TimeBudget{1, 0},
                                   twoply::steadySeconds),
                 std::invalid_argument);
}
