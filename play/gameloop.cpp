#include "play/gameloop.h"

#include <stdexcept>
#include <utility>

#include "play/game.h"
#include "play/record.h"

namespace twoply {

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
        ComputerMove choice;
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
    const GameDescription& rules = descriptionOf(setup.game);
    const Mover moverA = setup.moverA(rules);
    const Mover moverB = setup.moverB(rules);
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
