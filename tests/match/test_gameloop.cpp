#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "match/schedule.h"
#include "play/gameloop.h"
#include "play/openings.h"
#include "play/record.h"
#include "players.h"

// One game from an opening to its end, and one game of a schedule, with the
// players in the right colours.

namespace twoply {
namespace {

// The first move that getAllowedMoves lists: a player that does not look.
Mover firstAllowedMove() {
    return [](GameState& state, int) {
        int count = 0;
        Position* moves = state.getAllowedMoves(count);
        ComputerMove choice;
        choice.move = moves[0];
        delete[] moves;
        return choice;
    };
}

MatchSetup ticTacToeSetup(MoverFactory a, MoverFactory b) {
    return {GameKind::TicTacToe, builtinTicTacToeOpenings(), std::move(a), std::move(b)};
}

}  // namespace

// Perfect players draw tic-tac-toe from every opening, in both colours; the
// record starts with the opening and replays to the same end.
TEST(GameLoop, PerfectTicTacToeIsADrawAndItsRecordReplays) {
    const MatchSetup setup = ticTacToeSetup(alphaBetaPlayer(9), alphaBetaPlayer(9));
    for (const ScheduledGame& game : wholeSchedule({3, 6, {}})) {
        const FinishedGame finished = playScheduledGame(setup, game);
        const std::string& opening = setup.openings[static_cast<std::size_t>(game.opening)];
        SCOPED_TRACE(finished.played.moves);
        EXPECT_EQ(finished.result, GameResult::Draw);
        EXPECT_EQ(finished.played.outcome.kind, OutcomeKind::Draw);
        EXPECT_EQ(finished.played.moves.compare(0, opening.size(), opening), 0);
        EXPECT_EQ(finished.played.moves.size(), opening.size() + finished.played.choices.size());
        EXPECT_EQ(finished.played.moves.size(), 9u);
        const RecordReading replayed = readRecord(GameKind::TicTacToe, finished.played.moves);
        EXPECT_TRUE(replayed.ok()) << replayed.message;
    }
}

// A plays player 0 in the even game of a pair and player 1 in the odd one;
// the result is told from A's side.
TEST(GameLoop, PlayersTakeTheirColoursAndResultsTheirSide) {
    std::vector<int> idsOfA;
    MoverFactory watchedA = [&idsOfA](const GameDescription&) {
        Mover search = alphaBetaMover(9);
        return Mover([&idsOfA, search](GameState& state, int mover) {
            idsOfA.push_back(mover);
            return search(state, mover);
        });
    };
    const MatchSetup setup =
        ticTacToeSetup(watchedA, [](const GameDescription&) { return firstAllowedMove(); });
    int winsOfA[2] = {0, 0};  // by A first, A second
    for (const ScheduledGame& game : wholeSchedule({3, 6, {}})) {
        idsOfA.clear();
        const FinishedGame finished = playScheduledGame(setup, game);
        SCOPED_TRACE(finished.played.moves);
        ASSERT_FALSE(idsOfA.empty());
        for (int id : idsOfA) {
            EXPECT_EQ(id, game.aFirst ? 0 : 1);
        }
        EXPECT_NE(finished.result, GameResult::BWins) << "a perfect player never loses";
        const int idOfA = game.aFirst ? 0 : 1;
        const Outcome& outcome = finished.played.outcome;
        EXPECT_EQ(finished.result == GameResult::AWins,
                  outcome.kind == OutcomeKind::Win && outcome.winner == idOfA);
        winsOfA[game.aFirst ? 0 : 1] += finished.result == GameResult::AWins;
    }
    EXPECT_GT(winsOfA[0], 0);
    EXPECT_GT(winsOfA[1], 0);
}

// The timed mover deepens to its cap, and no deeper than the moves left.
TEST(GameLoop, TimedMoverStopsAtTheCapAndTheMovesLeft) {
    const int cap = 4;
    MoverSetting setting;
    setting.seconds = 100;
    setting.depth = cap;
    const Mover timed = makeMover(descriptionOf(GameKind::TicTacToe), setting);
    const Mover movers[2] = {timed, timed};
    const PlayedGame game = playGame(GameKind::TicTacToe, "", movers);
    ASSERT_FALSE(game.choices.empty());
    for (std::size_t ply = 0; ply < game.choices.size(); ++ply) {
        const int empty = 9 - static_cast<int>(ply);
        EXPECT_EQ(game.choices[ply].depth, std::min(cap, empty)) << "ply " << ply;
    }
}

TEST(GameLoop, RefusesABadOpeningAndAnIllegalMove) {
    const Mover first = firstAllowedMove();
    const Mover movers[2] = {first, first};
    EXPECT_THROW(playGame(GameKind::TicTacToe, "11", movers), std::invalid_argument);
    EXPECT_THROW(playGame(GameKind::TicTacToe, "0", movers), std::invalid_argument);

    const Mover centre = [](GameState&, int) {
        ComputerMove choice;
        choice.move.setW(1);
        choice.move.setH(1);
        return choice;
    };
    const Mover stubborn[2] = {centre, centre};
    EXPECT_THROW(playGame(GameKind::TicTacToe, "", stubborn), std::logic_error);
}

// An opening that already ends the game is a finished game without moves.
TEST(GameLoop, AnOpeningThatEndsTheGame) {
    const Mover first = firstAllowedMove();
    const Mover movers[2] = {first, first};
    const PlayedGame game = playGame(GameKind::TicTacToe, "14253", movers);
    EXPECT_EQ(game.outcome.kind, OutcomeKind::Win);
    EXPECT_EQ(game.outcome.winner, 0);
    EXPECT_TRUE(game.choices.empty());
    EXPECT_EQ(game.moves, "14253");
}

}  // namespace twoply
