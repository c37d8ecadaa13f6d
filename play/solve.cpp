#include "play/solve.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "play/outcome.h"
#include "play/solvecrew.h"
#include "play/solvescores.h"

namespace twoply {

using solving::centreFirst;
using solving::fromReply;
using solving::Known;
using solving::moverValue;
using solving::searchTogether;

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

// True when the drop board reads the same mirrored left to right: each
// column's move is then worth what its mirror's is.
bool isMirrored(const GameDescription& rules, GameState& state) {
    if (rules.shape != MoveShape::Column) {
        return false;
    }
    // The grid holds a column's cells one after the other.
    GameField* field = state.getField();
    const int width = field->getWidth();
    const int height = field->getHeight();
    const char* cells = field->getData();
    for (int column = 0; column < width / 2; ++column) {
        if (!std::equal(cells + column * height, cells + (column + 1) * height,
                        cells + (width - 1 - column) * height)) {
            return false;
        }
    }
    return true;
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
        if (move.solved && move.value == value && move.plies == plies) {
            best.push_back(move.number);
        }
    }
    return best;
}

namespace {

// A move still to be searched, and the position it leads to.
struct Pending {
    int number;
    std::unique_ptr<GameState> child;
};

}  // namespace

PositionSolver::PositionSolver(std::size_t tableMiB) : tableMiB(tableMiB) {}

MoveValue PositionSolver::valueAfter(const GameDescription& rules, GameState& child, int mover,
                                     int number, int empty, double seconds,
                                     const SolveSettings& settings, int threads,
                                     const MoveValue* best, std::uint64_t& nodes) {
    MoveValue value;
    value.number = number;
    expert::Limits limits;
    limits.seconds = seconds;
    limits.threads = threads;
    const int opponent = opponentOf(mover);
    if (rules.bounded == nullptr) {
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

    const Clock::time_point begun = Clock::now();
    Known known(empty - 1, settings.weak);
    // One search of the child with the window; false when the time ran out
    // before or during it.
    const auto probe = [&](int alpha, int beta) {
        if (seconds > 0) {
            limits.seconds = seconds - std::chrono::duration<double>(Clock::now() - begun).count();
            if (limits.seconds <= 0) {
                return false;
            }
        }
        const expert::Bounded reply =
            bounded->searchAlongside(*rules.bounded, child, opponent, alpha, beta, limits);
        nodes += reply.nodes;
        if (reply.status != expert::Bounded::Status::Searched) {
            return false;
        }
        known.narrow(alpha, beta, reply.score);
        return true;
    };

    // Against the best move so far, one null window at the last of the
    // child's scores that would make this move as good: above it the move
    // is worse, and that is all a solver that wants the best moves needs.
    if (best != nullptr) {
        int last = known.low - 1;
        for (int i = known.low; i <= known.high; ++i) {
            const MoveValue could = moverValue(number, known.scores[i], empty, settings.weak);
            if (isBetter(best->value, best->plies, could.value, could.plies)) {
                break;
            }
            last = i;
        }
        if (last < known.high) {
            if (last >= known.low && !probe(known.scores[last], known.scores[last] + 1)) {
                return value;
            }
            if (known.low > last) {
                value.worse = true;
                return value;
            }
        }
    }
    while (!known.settled()) {
        const std::pair<int, int> window = known.nextWindow();
        if (!probe(window.first, window.second)) {
            return value;
        }
    }
    return moverValue(number, known.value(), empty, settings.weak);
}

// 1. A game that is over is worth what it came to: the last mover's line
//    is the side to move's loss; a full board is a draw.
// 2. Each legal move, nearest the centre first: one that ends the game is a
//    win or a draw in 1 ply; any other is searched for the opponent, with no
//    limit but the time left, and counts only once proven. Unless every
//    move's value is asked for, a move is first held against the best one
//    so far, and valued only when it is not worse. On a board that reads
//    the same mirrored, a column's mirror takes its value. On many threads
//    each search runs on all of them, or, for every move's value, the moves
//    are searched side by side (see below).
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
    if (rules.bounded != nullptr) {
        if (!bounded) {
            bounded = std::make_unique<expert::BoundedSearcher>(tableMiB);
        }
        bounded->begin(*rules.bounded);
    }

    const int mover = game.toMove();
    const int empty = emptyCells(game.state());
    const int threads = std::max(1, std::min(settings.threads, expert::kMaxThreads));
    const bool mirrored = isMirrored(rules, game.state());
    std::vector<MoveValue> byNumber(static_cast<std::size_t>(rules.moveCount()) + 1);
    // The moves to search, in the order they are searched.
    std::vector<Pending> pending;
    for (const int number : centreFirst(rules.moveCount())) {
        const int mirror = rules.moveCount() + 1 - number;
        if (mirrored && mirror < number) {
            continue;  // its mirror, nearer the left, is searched for it
        }
        std::unique_ptr<GameState> child(game.state().duplicate());
        Position move = rules.positionOf(number);
        if (!child->performMove(mover, move)) {
            continue;
        }
        MoveValue& value = byNumber[static_cast<std::size_t>(number)];
        value.number = number;
        const Outcome ended = outcomeOf(*child);
        if (ended.isOver()) {
            value.solved = true;
            value.value = ended.kind == OutcomeKind::Win ? SolvedValue::Win : SolvedValue::Draw;
            value.plies = settings.weak ? -1 : 1;
        } else {
            pending.push_back(Pending{number, std::move(child)});
        }
    }

    MoveValue best;
    bool valued = false;
    const auto takeBest = [&](const MoveValue& value) {
        if (value.solved &&
            (!valued || isBetter(value.value, value.plies, best.value, best.plies))) {
            best = value;
            valued = true;
        }
    };
    for (const MoveValue& value : byNumber) {
        takeBest(value);
    }
    // Searches one pending move with `share` threads, against the best
    // move so far unless every move's value is asked for.
    const auto search = [&](Pending& move, int share, const MoveValue* bar, std::uint64_t& nodes) {
        MoveValue& value = byNumber[static_cast<std::size_t>(move.number)];
        const double left =
            settings.seconds - std::chrono::duration<double>(Clock::now() - start).count();
        if (settings.seconds <= 0 || left > 0) {
            value = valueAfter(rules, *move.child, mover, move.number, empty,
                               settings.seconds > 0 ? left : 0, settings, share,
                               settings.everyMove ? nullptr : bar, nodes);
        }
        if (settings.weak) {
            value.plies = -1;
        }
    };
    // On many threads each search runs on all of them (expert/bounded.h),
    // the moves one after the other, each held against the best so far;
    // only when every move's value is asked for are the moves searched side
    // by side over the shared table, the threads shared out evenly among
    // them, since none of them can then cut another's search short.
    const bool together = TWOPLY_EXPERT_THREADS && threads > 1 && rules.bounded != nullptr &&
                          settings.everyMove && pending.size() > 1;
    if (!together) {
        for (Pending& move : pending) {
            search(move, threads, valued ? &best : nullptr, solution.nodes);
            takeBest(byNumber[static_cast<std::size_t>(move.number)]);
        }
    } else {
        const int count = static_cast<int>(pending.size());
        const int workers = std::min(count, threads);
        searchTogether(
            pending.size(), workers,
            [&](std::size_t i, std::uint64_t& nodes) {
                const int index = static_cast<int>(i);
                search(pending[i], threads / workers + (index < threads % workers ? 1 : 0), nullptr,
                       nodes);
            },
            solution.nodes);
        for (const Pending& move : pending) {
            takeBest(byNumber[static_cast<std::size_t>(move.number)]);
        }
    }

    solution.solved = true;
    for (std::size_t number = 1; number < byNumber.size(); ++number) {
        MoveValue& value = byNumber[number];
        const std::size_t mirror = byNumber.size() - number;
        if (mirrored && mirror < number && byNumber[mirror].number != 0) {
            value = byNumber[mirror];
            value.number = static_cast<int>(number);
        }
        if (value.number != 0) {
            solution.solved = solution.solved && (value.solved || value.worse);
            solution.moves.push_back(value);
        }
    }
    if (valued) {
        solution.value = best.value;
        solution.plies = best.plies;
    }
    solution.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return solution;
}

}  // namespace twoply
