#include "play/levels.h"

#include <cstddef>

namespace twoply {

namespace {

// Measured in a Release build with the bit-parallel four-in-a-row scans, over
// self-played games and thirty random openings: a move took at most 0.36 s
// with alpha-beta at brain 9 (brain 10: up to 1.2 s) and at most 0.64 s with
// minimax at brain 8; a hint at brain 9 took at most 0.35 s.
const int kFourAlphaBetaBrain = 9;
const int kFourMinimaxBrain = 8;
// The whole game: every move of tic-tac-toe searched to its end.
const int kTicTacToeBrain = 9;

}  // namespace

int defaultBrain(GameKind game, SearchKind search) {
    switch (game) {
        case GameKind::Four:
            return search == SearchKind::AlphaBeta ? kFourAlphaBetaBrain : kFourMinimaxBrain;
        case GameKind::TicTacToe:
            return kTicTacToeBrain;
    }
    return kFourAlphaBetaBrain;
}

const std::vector<Level>& levels() {
    static const std::vector<Level> ladder = {
        {"novice", SearchKind::AlphaBeta, 1},
        {"casual", SearchKind::AlphaBeta, 3},
        {"club", SearchKind::AlphaBeta, 5},
        {"strong", SearchKind::AlphaBeta, 7},
        {"master", SearchKind::AlphaBeta, kFourAlphaBetaBrain},
    };
    return ladder;
}

std::string levelText(const Level& level) {
    return std::string(level.name) + ": " + searchTitle(level.search) + ", brain " +
           std::to_string(level.brain);
}

int defaultLevel() {
    const std::vector<Level>& ladder = levels();
    const int brain = defaultBrain(GameKind::Four, SearchKind::AlphaBeta);
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        if (ladder[i].search == SearchKind::AlphaBeta && ladder[i].brain == brain) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace twoply
