#include "play/levels.h"

#include <cstddef>
#include <sstream>

namespace twoply {

namespace {

// The ladder's exact searches stop at four in a row's default brain size.
const int kTopExactDepth = 9;
// The top level's time a move: the expert at a second a move beat the level
// below by far more than 100 Elo, and a second keeps the game brisk.
const double kTopLevelSeconds = 1;

}  // namespace

int defaultBrainSize(const GameDescription& game, SearchKind search) {
    return search == SearchKind::Minimax ? game.minimaxBrainSize : game.alphaBetaBrainSize;
}

int defaultBrainSize(GameKind game, SearchKind search) {
    return defaultBrainSize(descriptionOf(game), search);
}

const std::vector<Level>& levels() {
    static const std::vector<Level> ladder = {
        {"novice", SearchKind::AlphaBeta, 1},
        {"casual", SearchKind::AlphaBeta, 3},
        {"club", SearchKind::AlphaBeta, 5},
        {"strong", SearchKind::AlphaBeta, 7},
        {"master", SearchKind::AlphaBeta, kTopExactDepth},
        {"grandmaster", SearchKind::Expert, 0, kTopLevelSeconds},
    };
    return ladder;
}

std::string levelText(const Level& level) {
    const std::string head = std::string(level.name) + ": " + searchTitle(level.search);
    if (!isExact(level.search)) {
        std::ostringstream seconds;
        seconds << level.seconds;
        return head + ", " + seconds.str() + " s a move";
    }
    return head + ", brain " + std::to_string(level.brainSize);
}

int defaultLevel() {
    const std::vector<Level>& ladder = levels();
    const int brainSize = defaultBrainSize(GameKind::Four, SearchKind::AlphaBeta);
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        if (ladder[i].search == SearchKind::AlphaBeta && ladder[i].brainSize == brainSize) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace twoply
