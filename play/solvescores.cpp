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

}  // namespace twoply::solving
