#include "play/solve.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include "play/outcome.h"

namespace twoply {

namespace {

using Clock = std::chrono::steady_clock;

int rankOf(SolvedValue value) {
    switch (value) {
        case SolvedValue::Win:
            return 2;
        case SolvedValue::Draw:
            return 1;
        case SolvedValue::Loss:
            break;
    }
    return 0;
}

int emptyCells(GameState& state) {
    GameField* field = state.getField();
    int empty = 0;
    for (int i = 0; i < field->getWidth() * field->getHeight(); ++i) {
        empty += field->getData()[i] == -1 ? 1 : 0;
    }
    return empty;
}

// The value of the move that led to `child`, from the mover's side, given
// the opponent's proven score there: the other sign, one ply further.
MoveValue fromReply(int number, int replyScore, int emptyBefore) {
    MoveValue value;
    value.number = number;
    value.solved = true;
    switch (expert::outcomeOf(replyScore)) {
        case expert::Outcome::Win:
            value.value = SolvedValue::Loss;
            value.plies = expert::pliesToEnd(replyScore) + 1;
            break;
        case expert::Outcome::Loss:
            value.value = SolvedValue::Win;
            value.plies = expert::pliesToEnd(replyScore) + 1;
            break;
        case expert::Outcome::Open:
            value.value = SolvedValue::Draw;
            value.plies = emptyBefore;
            break;
    }
    return value;
}

}  // namespace

const char* solvedValueWord(SolvedValue value) {
    switch (value) {
        case SolvedValue::Win:
            return "win";
        case SolvedValue::Loss:
            return "loss";
        case SolvedValue::Draw:
            break;
    }
    return "draw";
}

bool isBetter(SolvedValue value, int plies, SolvedValue other, int otherPlies) {
    if (rankOf(value) != rankOf(other)) {
        return rankOf(value) > rankOf(other);
    }
    if (plies < 0 || otherPlies < 0 || value == SolvedValue::Draw) {
        return false;
    }
    return value == SolvedValue::Win ? plies < otherPlies : plies > otherPlies;
}

std::vector<int> Solution::bestMoves() const {
    std::vector<int> best;
    if (!solved) {
        return best;
    }
    for (const MoveValue& move : moves) {
        if (move.value == value && move.plies == plies) {
            best.push_back(move.number);
        }
    }
    return best;
}

// 1. A game that is over is worth what it came to: the last mover's line
//    is the side to move's loss; a full board is a draw.
// 2. Each legal move, in ascending number: one that ends the game is a win
//    or a draw in 1 ply; any other is searched for the opponent, with no
//    limit but the time left, and counts only once proven.
// 3. The value is the best move's.
Solution solvePosition(const Game& game, expert::Searcher& searcher,
                       const SolveSettings& settings) {
    const GameDescription& rules = game.description();
    if (rules.expert == nullptr) {
        throw std::logic_error(std::string("the expert search does not play ") + rules.title);
    }
    const Clock::time_point start = Clock::now();
    Solution solution;
    const Outcome outcome = game.outcome();
    if (outcome.isOver()) {
        solution.solved = true;
        solution.plies = 0;
        solution.value = outcome.kind == OutcomeKind::Draw ? SolvedValue::Draw
                         : outcome.winner == game.toMove() ? SolvedValue::Win
                                                           : SolvedValue::Loss;
        return solution;
    }

    const int mover = game.toMove();
    const int empty = emptyCells(game.state());
    solution.solved = true;
    for (int number = 1; number <= rules.moveCount(); ++number) {
        const std::unique_ptr<GameState> child(game.state().duplicate());
        Position move = rules.positionOf(number);
        if (!child->performMove(mover, move)) {
            continue;
        }
        MoveValue value;
        value.number = number;
        const Outcome ended = outcomeOf(*child);
        if (ended.isOver()) {
            value.solved = true;
            value.value = ended.kind == OutcomeKind::Win ? SolvedValue::Win : SolvedValue::Draw;
            value.plies = 1;
        } else {
            expert::Limits limits;
            const double spent = std::chrono::duration<double>(Clock::now() - start).count();
            if (settings.seconds > 0) {
                limits.seconds = settings.seconds - spent;
            }
            if (settings.seconds <= 0 || limits.seconds > 0) {
                const expert::Result reply =
                    searcher.search(*rules.expert, *child, opponentOf(mover), limits);
                solution.nodes += reply.nodes;
                if (reply.status == expert::Status::Searched && reply.proven) {
                    value = fromReply(number, reply.score, empty);
                }
            }
        }
        if (settings.weak) {
            value.plies = -1;
        }
        solution.solved = solution.solved && value.solved;
        solution.moves.push_back(value);
    }

    bool valued = false;
    for (const MoveValue& move : solution.moves) {
        if (move.solved &&
            (!valued || isBetter(move.value, move.plies, solution.value, solution.plies))) {
            solution.value = move.value;
            solution.plies = move.plies;
            valued = true;
        }
    }
    solution.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return solution;
}

}  // namespace twoply
