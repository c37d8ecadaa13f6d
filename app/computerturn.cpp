#include "app/gamesession.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/computersetting.h"
#include "app/text.h"
#include "play/expertsearch.h"
#include "play/mover.h"

namespace gamesession {

// The move of the player's mover (moverSetting), the depth shown beside it
// where the search chose it (the expert, --time).
Ending Session::computerTurn(int mover) {
    const std::string ending = unfinished(kInterruptedWhy);
    twoply::ComputerMove result;
    bool begun = false;
    {
        SearchScope scope(keyboard, out, activity, letter(mover) + " is thinking", interruptions,
                          ending);
        begun = scope.begun();
        if (begun) {
            result = twoply::makeMover(rules(), moverSetting(mover))(game.state(), mover);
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
        // the result, and a depth no longer means anything.
        const twoply::Outcome& outcome = game.outcome();
        const bool depthChosen = expert() || options.seconds > 0;
        const std::string depthText =
            depthChosen && result.depth > 0 ? "depth " + std::to_string(result.depth) + ", " : "";
        const std::string timing = depthText + secondsText(result.seconds) + ")";
        if (outcome.kind == twoply::OutcomeKind::Win) {
            showMove(mover, number, " and wins (" + timing);
        } else if (outcome.isOver()) {
            showMove(mover, number, " and the game is drawn (" + timing);
        } else {
            showMove(
                mover, number,
                " (" + scoreText(result.score, result.proven, mover, result.depth) + ", " + timing);
        }
        showBoard();
    }
    return Ending::Going;
}

const std::shared_ptr<twoply::expert::Searcher>& Session::searcherOf(int id) {
    if (!searchers[id]) {
        searchers[id] = std::make_shared<twoply::expert::Searcher>();
    }
    return searchers[id];
}

// How player `id` searches (app/computersetting.h); the expert's table is
// the player's, shared with its hints.
twoply::MoverSetting Session::moverSetting(int id) {
    twoply::MoverSetting setting = moverSettingOf(options, id);
    if (expert()) {
        setting.searcher = searcherOf(id);
    }
    return setting;
}

// The expert's limits of one move (moverSetting).
twoply::expert::Limits Session::expertLimits(int id) const {
    twoply::expert::Limits limits;
    limits.seconds = options.seconds;
    limits.depth = options.depthCapped[id] ? options.brainSize[id] : 0;
    limits.threads = options.threads;
    return limits;
}

// The scores of every move of the side to move, and the move its search
// plays: the expert's within the time of one move, else the exact search's
// at the player's brain size.
twoply::RootAnalysis Session::analysisOf(int mover) {
    if (expert()) {
        return twoply::analyzeByExpert(options.game, *searcherOf(mover), game.state(), mover,
                                       expertLimits(mover));
    }
    return twoply::analyzeRoot(options.game, player(mover), game.state(), options.search);
}

ScoreSides Session::sidesOf(int mover, int depth) {
    return ScoreSides{letter(mover), letter(opponentOf(mover)), depth, options.search};
}

}  // namespace gamesession
