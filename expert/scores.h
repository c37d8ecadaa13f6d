#pragma once

#include "expert/expert.h"

namespace twoply::expert {

// The scores of wins and losses by their distance from the root, and how the
// table keeps them. Plain functions of a score and a ply: no state.

// Scores beyond any value, as the bounds of a full window.
constexpr int kInfinity = kWinScore + 1;

// The score of a win for the side to move at `ply` plies from the root, and
// the score of a loss there.
inline int winAt(int ply) {
    return kWinScore - ply;
}
inline int lossAt(int ply) {
    return -(kWinScore - ply);
}

// Win and loss scores are stored in the table counted from the node that
// stores them, so that an entry holds wherever the node turns up.
inline int scoreToTable(int score, int ply) {
    if (scoreKindOf(score) == ScoreKind::Win) {
        return score + ply;
    }
    if (scoreKindOf(score) == ScoreKind::Loss) {
        return score - ply;
    }
    return score;
}

inline int scoreFromTable(int score, int ply) {
    if (scoreKindOf(score) == ScoreKind::Win) {
        return score - ply;
    }
    if (scoreKindOf(score) == ScoreKind::Loss) {
        return score + ply;
    }
    return score;
}

}  // namespace twoply::expert
