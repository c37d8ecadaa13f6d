#include "app/gamesession.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/text.h"
#include "play/clock.h"
#include "play/expertsearch.h"
#include "play/timedmove.h"

namespace gamesession {

// The expert's move, or with --time the time-bounded one, its depth shown
// beside it; else one search at the player's brain size.
Ending Session::computerTurn(int mover) {
    const std::string ending = unfinished(kInterruptedWhy);
    SearchResult result;
    int depth = 0;
    bool proven = false;
    bool begun = false;
    {
        SearchScope scope(keyboard, out, activity, letter(mover) + " is thinking", interruptions,
                          ending);
        begun = scope.begun();
        if (begun && expert()) {
            const twoply::ExpertMove chosen = twoply::expertMove(
                rules(), searcherOf(mover), game.state(), mover, expertLimits(mover));
            result.move = chosen.move;
            result.score = chosen.score;
            result.seconds = chosen.seconds;
            depth = chosen.depth;
            proven = chosen.proven;
        } else if (begun && options.seconds > 0) {
            const twoply::TimeBudget budget{options.seconds,
                                            options.brainCaps[mover] ? options.brain[mover] : 0};
            const twoply::TimedMove timed = twoply::timedMove(game.state(), mover, options.search,
                                                              budget, twoply::steadySeconds);
            result.move = timed.move;
            result.score = timed.score;
            result.seconds = timed.seconds;
            depth = timed.depth;
        } else if (begun) {
            result = searchMove(player(mover), game.state(), options.search);
        }
    }
    if (!begun) {
        out << ending;
        return Ending::Interrupted;
    }
    const int number = rules().isOnBoard(result.move) ? rules().numberOf(result.move) : 0;
    if (!game.play(number)) {
        err << "twoply: the search chose (w " << result.move.getW() << ", h " << result.move.getH()
            << "), which the game refuses after " << game.record() << "\n";
        return Ending::Failed;
    }
    if (!quiet) {
        // A move that ends the game says so; its score would only restate
        // the result, and a horizon no longer means anything.
        const twoply::Outcome& outcome = game.outcome();
        const std::string depthText = depth > 0 ? "depth " + std::to_string(depth) + ", " : "";
        const std::string timing = depthText + secondsText(result.seconds) + ")";
        if (outcome.kind == twoply::OutcomeKind::Win) {
            showMove(mover, number, " and wins (" + timing);
        } else if (outcome.isOver()) {
            showMove(mover, number, " and the game is drawn (" + timing);
        } else {
            showMove(mover, number,
                     " (" + scoreText(result.score, proven, mover, depth) + ", " + timing);
        }
        showBoard();
    }
    return Ending::Going;
}

twoply::expert::Searcher& Session::searcherOf(int id) {
    if (!searchers[id]) {
        searchers[id] = std::make_unique<twoply::expert::Searcher>();
    }
    return *searchers[id];
}

// The time a move, and the brain size as a depth cap where one was given.
twoply::expert::Limits Session::expertLimits(int id) const {
    twoply::expert::Limits limits;
    limits.seconds = options.seconds;
    limits.depth = options.brainCaps[id] ? options.brain[id] : 0;
    return limits;
}

// The scores of every move of the side to move, and the move its search
// plays: the expert's within the time of one move, else the exact search's
// at the player's brain size.
twoply::RootAnalysis Session::analysisOf(int mover) {
    if (expert()) {
        return twoply::analyzeByExpert(options.game, searcherOf(mover), game.state(), mover,
                                       expertLimits(mover));
    }
    return twoply::analyzeRoot(options.game, player(mover), game.state(), options.search);
}

ScoreSides Session::sidesOf(int mover, int horizon) {
    return ScoreSides{letter(mover), letter(opponentOf(mover)), horizon, options.search};
}

}  // namespace gamesession
