#include "play/gameloop.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "play/expertsearch.h"
#include "play/game.h"
#include "play/record.h"

namespace twoply {

Mover fixedDepthMover(SearchKind search, int brainsize, SecondsClock clock) {
    requireExact(search);
    return [search, brainsize, clock = std::move(clock)](GameState& state, int mover) {
        Player player(mover);
        player.setBrainsize(brainsize);
        const double start = clock();
        const SearchChoice chosen = chooseMove(player, state, search);
        MoveChoice choice;
        choice.seconds = clock() - start;
        choice.move = chosen.move;
        choice.score = chosen.score;
        choice.depth = brainsize;
        return choice;
    };
}

Mover timedMover(SearchKind search, TimeBudget budget, SecondsClock clock) {
    requireExact(search);
    return [search, budget, clock = std::move(clock)](GameState& state, int mover) {
        const TimedMove timed = timedMove(state, mover, search, budget, clock);
        MoveChoice choice;
        choice.move = timed.move;
        choice.score = timed.score;
        choice.depth = timed.depth;
        choice.seconds = timed.seconds;
        return choice;
    };
}

Mover expertMover(const GameDescription& game, const expert::Limits& limits, std::size_t tableMiB) {
    const std::shared_ptr<expert::Searcher> searcher = std::make_shared<expert::Searcher>(tableMiB);
    return [&game, limits, searcher](GameState& state, int mover) {
        const ExpertMove expert = expertMove(game, *searcher, state, mover, limits);
        MoveChoice choice;
        choice.move = expert.move;
        choice.score = expert.score;
        choice.depth = expert.depth;
        choice.seconds = expert.seconds;
        return choice;
    };
}

PlayedGame playGame(GameKind kind, const std::string& opening, const Mover movers[2]) {
    const RecordReading reading = readRecord(kind, opening);
    if (!reading.ok()) {
        throw std::invalid_argument("the opening '" + opening + "': " + reading.message);
    }
    Game game(kind);
    for (int number : reading.moves) {
        game.play(number);
    }
    const GameDescription& rules = game.description();
    PlayedGame played;
    while (!game.outcome().isOver()) {
        const int mover = game.toMove();
        MoveChoice choice;
        try {
            choice = movers[mover](game.state(), mover);
        } catch (const MoverForfeit& forfeit) {
            played.forfeit = forfeit.what();
            played.outcome.kind = OutcomeKind::Win;
            played.outcome.winner = opponentOf(mover);
            played.moves = game.record();
            return played;
        }
        const int number = rules.isOnBoard(choice.move) ? rules.numberOf(choice.move) : 0;
        if (!game.play(number)) {
            throw std::logic_error("a mover chose a move the game refuses, after '" +
                                   game.record() + "'");
        }
        played.choices.push_back(choice);
    }
    played.moves = game.record();
    played.outcome = game.outcome();
    return played;
}

FinishedGame playScheduledGame(const MatchSetup& setup, const ScheduledGame& game) {
    const Mover moverA = setup.moverA();
    const Mover moverB = setup.moverB();
    const Mover movers[2] = {game.aFirst ? moverA : moverB, game.aFirst ? moverB : moverA};
    FinishedGame finished;
    finished.game = game;
    finished.played =
        playGame(setup.game, setup.openings[static_cast<std::size_t>(game.opening)], movers);
    const Outcome& outcome = finished.played.outcome;
    const int idOfA = game.aFirst ? 0 : 1;
    finished.result = outcome.kind == OutcomeKind::Draw ? GameResult::Draw
                      : outcome.winner == idOfA         ? GameResult::AWins
                                                        : GameResult::BWins;
    return finished;
}

}  // namespace twoply
