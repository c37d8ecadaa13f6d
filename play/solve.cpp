#include "play/solve.h"

#include <algorithm>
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

PositionSolver::PositionSolver(std::size_t tableMiB) : tableMiB(tableMiB) {}

MoveValue PositionSolver::valueAfter(const GameDescription& rules, GameState& child, int mover,
                                     int number, int empty, double seconds, bool weak,
                                     std::uint64_t& nodes) {
    MoveValue value;
    value.number = number;
    expert::Limits limits;
    limits.seconds = seconds;
    const int opponent = opponentOf(mover);
    const Clock::time_point begun = Clock::now();
    // Each search gets what is left of the time; false when nothing is.
    const auto timeLeft = [&]() {
        if (seconds > 0) {
            limits.seconds = seconds - std::chrono::duration<double>(Clock::now() - begun).count();
        }
        return seconds <= 0 || limits.seconds > 0;
    };
    // The window (-1, 1) alone settles win, draw or loss, and a draw whole:
    // the one value that the proving search reaches only by deepening
    // through every depth.
    if (rules.bounded != nullptr) {
        if (!bounded) {
            bounded = std::make_unique<expert::BoundedSearcher>(tableMiB);
        }
        const expert::Bounded reply =
            bounded->search(*rules.bounded, child, opponent, -1, 1, limits);
        nodes += reply.nodes;
        if (reply.status != expert::Bounded::Status::Searched) {
            return value;
        }
        // Only the side of the window counts: above it a win for the
        // opponent, below it a loss, inside it a draw.
        value.value = reply.score >= 1    ? SolvedValue::Loss
                      : reply.score <= -1 ? SolvedValue::Win
                                          : SolvedValue::Draw;
        if (weak || value.value == SolvedValue::Draw) {
            value.solved = true;
            value.plies = weak ? -1 : empty;
            return value;
        }
        // A win or a loss: the same search to the end, with null windows
        // that halve the distances still possible, a few plies each.
        int low = reply.score;
        int high = reply.score;
        if (value.value == SolvedValue::Loss) {
            low = std::max(low, expert::kWinScore - empty);
            high = expert::kWinScore - 1;
        } else {
            low = -(expert::kWinScore - 1);
            high = std::min(high, -(expert::kWinScore - empty));
        }
        while (low < high) {
            if (!timeLeft()) {
                return MoveValue{number, false, SolvedValue::Draw, -1};
            }
            const int middle = low + (high - low + 1) / 2;
            const expert::Bounded probe =
                bounded->search(*rules.bounded, child, opponent, middle - 1, middle, limits);
            nodes += probe.nodes;
            if (probe.status != expert::Bounded::Status::Searched) {
                return MoveValue{number, false, SolvedValue::Draw, -1};
            }
            if (probe.score >= middle) {
                low = std::min(probe.score, high);
            } else {
                high = std::max(probe.score, low);
            }
        }
        return fromReply(number, low, empty);
    }
    if (!searcher) {
        searcher = std::make_unique<expert::Searcher>(tableMiB);
    }
    const expert::Result reply = searcher->search(*rules.expert, child, opponent, limits);
    nodes += reply.nodes;
    if (reply.status == expert::Status::Searched && reply.proven) {
        value = fromReply(number, reply.score, empty);
    }
    return value;
}

// 1. A game that is over is worth what it came to: the last mover's line
//    is the side to move's loss; a full board is a draw.
// 2. Each legal move, in ascending number: one that ends the game is a win
//    or a draw in 1 ply; any other is searched for the opponent, with no
//    limit but the time left, and counts only once proven.
// 3. The value is the best move's.
Solution PositionSolver::solve(const Game& game, const SolveSettings& settings) {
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
        const double left =
            settings.seconds - std::chrono::duration<double>(Clock::now() - start).count();
        if (ended.isOver()) {
            value.solved = true;
            value.value = ended.kind == OutcomeKind::Win ? SolvedValue::Win : SolvedValue::Draw;
            value.plies = 1;
        } else if (settings.seconds <= 0 || left > 0) {
            value = valueAfter(rules, *child, mover, number, empty, settings.seconds > 0 ? left : 0,
                               settings.weak, solution.nodes);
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
