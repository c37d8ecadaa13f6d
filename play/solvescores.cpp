#include "play/solvescores.h"

namespace twoply::solving {

MoveValue fromReply(int number, int replyScore, int emptyBefore) {
    MoveValue value;
    value.number = number;
    value.solved = true;
    switch (expert::scoreKindOf(replyScore)) {
        case expert::ScoreKind::Win:
            value.value = SolvedValue::Loss;
            value.plies = expert::pliesToEnd(replyScore) + 1;
            break;
        case expert::ScoreKind::Loss:
            value.value = SolvedValue::Win;
            value.plies = expert::pliesToEnd(replyScore) + 1;
            break;
        case expert::ScoreKind::Open:
            value.value = SolvedValue::Draw;
            value.plies = emptyBefore;
            break;
    }
    return value;
}

MoveValue moverValue(int number, int score, int emptyBefore, bool weak) {
    if (!weak) {
        return fromReply(number, score, emptyBefore);
    }
    MoveValue value;
    value.number = number;
    value.solved = true;
    value.value = score > 0 ? SolvedValue::Loss : score < 0 ? SolvedValue::Win : SolvedValue::Draw;
    return value;
}

// A score of a child's search as its own children's searches see it, one
// ply further on and from the other side: a win with the n-th ply is the
// other's loss with its (n - 1)-th, and a judgement changes sign.
int acrossPly(int score) {
    switch (expert::scoreKindOf(score)) {
        case expert::ScoreKind::Win:
            return -(score + 1);
        case expert::ScoreKind::Loss:
            return -score + 1;
        case expert::ScoreKind::Open:
            break;
    }
    return -score;
}

}  // namespace twoply::solving
