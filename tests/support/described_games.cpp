#include "support/described_games.h"

#include <string>

namespace {

const std::vector<std::string>& smallOpenings() {
    static const std::vector<std::string> openings = {"3", "23", "13"};
    return openings;
}

twoply::GameDescription small() {
    twoply::GameDescription game;
    // The family's built-in kind; a description made outside descriptionOf
    // is never looked up by it.
    game.kind = twoply::GameKind::Classic;
    game.word = "small";
    game.title = "three in a row on a 5x4 board";
    twoply::setDropBoard<5, 4, 3>(game);
    game.alphaBetaBrainSize = 6;
    game.minimaxBrainSize = 5;
    game.openings = smallOpenings;
    return game;
}

}  // namespace

const twoply::GameDescription& smallDropGame() {
    static const twoply::GameDescription game = small();
    return game;
}

const std::vector<const twoply::GameDescription*>& describedGames() {
    static const std::vector<const twoply::GameDescription*> games = [] {
        std::vector<const twoply::GameDescription*> all;
        for (twoply::GameKind kind : twoply::kGameKinds) {
            all.push_back(&twoply::descriptionOf(kind));
        }
        all.push_back(&smallDropGame());
        return all;
    }();
    return games;
}
