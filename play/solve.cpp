#include "play/solve.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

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

// What the probes of one child have shown of its value, for its side to
// move: the value is one of scores[low..high], every score a search to the
// end can prove there, ascending. A strong solve holds every loss and win
// at a distance of the right parity (that side moves on the odd plies, so
// it wins on an odd one and loses on an even one) and the draw; a weak one
// holds -1, 0 and 1, for a loss, a draw and a win at any distance.
struct Known {
    std::vector<int> scores;
    int low = 0;
    int high = 0;
    bool weak = false;

    Known(int empty, bool weakOnly) : weak(weakOnly) {
        if (weak) {
            scores = {-1, 0, 1};
        } else {
            for (int plies = 2; plies <= empty; plies += 2) {
                scores.push_back(-(expert::kWinScore - plies));
            }
            scores.push_back(0);
            for (int plies = empty % 2 == 1 ? empty : empty - 1; plies >= 1; plies -= 2) {
                scores.push_back(expert::kWinScore - plies);
            }
        }
        high = static_cast<int>(scores.size()) - 1;
    }

    bool settled() const { return low == high; }
    int value() const { return scores[low]; }

    // The window of the next probe: (-1, 1) while the value may be a loss
    // or a win, which settles a draw at once and the side otherwise;
    // then null windows that halve what is left.
    std::pair<int, int> nextWindow() const {
        if (scores[low] < 0 && scores[high] > 0) {
            return {-1, 1};
        }
        const int middle = scores[low + (high - low + 1) / 2];
        return {middle - 1, middle};
    }

    // Takes in a search's score with the window (alpha, beta): at or below
    // alpha it bounds the value from above, at or above beta from below,
    // between them it is the value. A weak solve counts only the sign.
    void narrow(int alpha, int beta, int score) {
        if (weak) {
            score = score > 0 ? 1 : score < 0 ? -1 : 0;
        }
        if (score < beta) {
            while (high > low && scores[high] > score) {
                --high;
            }
        }
        if (score > alpha) {
            while (low < high && scores[low] < score) {
                ++low;
            }
        }
        if ((score < beta && scores[low] > score) || (score > alpha && scores[high] < score)) {
            throw std::logic_error("the proofs of a position disagree");
        }
    }
};

// The mover's value of the move to a child whose value for its own side to
// move is `score` (a Known score).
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

// The move numbers of a game nearest the centre first (a drop game's best
// move is most often there), ties to the left.
std::vector<int> centreFirst(int count) {
    std::vector<int> numbers;
    for (int number = 1; number <= count; ++number) {
        numbers.push_back(number);
    }
    std::stable_sort(numbers.begin(), numbers.end(), [count](int a, int b) {
        return std::abs(2 * a - count - 1) < std::abs(2 * b - count - 1);
    });
    return numbers;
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

// A position below a child that helpers of its probes search: one of the
// child's children, or one of theirs, and so on, with the side to move there.
struct HelperNode {
    std::unique_ptr<GameState> state;
    int side;
    int plies;  // below the child, 1 to kHelperPlies
};

// Helpers search the positions this many plies below a child and nearer.
const int kHelperPlies = 3;

// A grid's cells, and the same read mirrored (the grid holds a column's
// cells one after the other), to tell positions apart.
std::string cellsOf(GameState& state, bool mirrored) {
    GameField* field = state.getField();
    const int width = field->getWidth();
    const int height = field->getHeight();
    const char* cells = field->getData();
    std::string text;
    for (int i = 0; i < width; ++i) {
        const int column = mirrored ? width - 1 - i : i;
        text.append(cells + column * height, cells + (column + 1) * height);
    }
    return text;
}

// The open positions up to kHelperPlies plies below the child, level by
// level, each level nearest the centre first, every position once: a
// position met again (by another order of the same moves, or as the mirror
// image of one met, which a search to the end of a mirrored board keys as
// one) is left out.
std::vector<HelperNode> nodesBelow(const GameDescription& rules, GameState& child, int side) {
    std::vector<HelperNode> nodes;
    std::set<std::string> seen;
    const std::vector<int> order = centreFirst(rules.moveCount());
    const bool drop = rules.shape == MoveShape::Column;
    const auto addChildren = [&](GameState& from, int player, int plies) {
        for (const int number : order) {
            std::unique_ptr<GameState> next(from.duplicate());
            Position move = rules.positionOf(number);
            if (!next->performMove(player, move) || outcomeOf(*next).isOver()) {
                continue;
            }
            const std::string cells = cellsOf(*next, false);
            if (!seen.insert(cells).second || (drop && seen.count(cellsOf(*next, true)) > 0)) {
                continue;
            }
            nodes.push_back(HelperNode{std::move(next), opponentOf(player), plies});
        }
    };
    addChildren(child, side, 1);
    std::size_t levelBegin = 0;
    for (int plies = 2; plies <= kHelperPlies; ++plies) {
        const std::size_t levelEnd = nodes.size();
        for (std::size_t i = levelBegin; i < levelEnd; ++i) {
            addChildren(*nodes[i].state, nodes[i].side, plies);
        }
        levelBegin = levelEnd;
    }
    return nodes;
}

#if TWOPLY_EXPERT_THREADS
// A helper of a probe of a child with the window (alpha, beta): takes the
// next node below the child that no helper has taken (`next`, shared), the
// nearest levels first, and searches it to the end with the probe's window
// as it stands there, so that the probe finds its result in the shared
// table instead of searching it. Ends when `done` is raised or every node
// is taken.
void help(expert::BoundedSearcher& bounded, const expert::BoundedGame& game,
          const std::vector<HelperNode>& nodes, int alpha, int beta, std::atomic<std::size_t>& next,
          const std::atomic<bool>& done, std::atomic<std::uint64_t>& nodeCount) {
    expert::Limits limits;
    limits.stopWhen = [&done]() { return done.load(std::memory_order_relaxed); };
    for (std::size_t i = next.fetch_add(1);
         i < nodes.size() && !done.load(std::memory_order_relaxed); i = next.fetch_add(1)) {
        const HelperNode& node = nodes[i];
        int low = alpha;
        int high = beta;
        for (int ply = 0; ply < node.plies; ++ply) {
            const int lower = acrossPly(high);
            high = acrossPly(low);
            low = lower;
        }
        const expert::Bounded found =
            bounded.searchAlongside(game, *node.state, node.side, low, high, limits);
        nodeCount.fetch_add(found.nodes, std::memory_order_relaxed);
    }
}
#endif

// A probe's helpers: started with it, raised to stop and joined when it
// ends, however it ends.
class ProbeCrew {
public:
    ProbeCrew(expert::BoundedSearcher& bounded, const expert::BoundedGame& game,
              const std::vector<HelperNode>& nodes, int threads, int alpha, int beta) {
#if TWOPLY_EXPERT_THREADS
        for (int helper = 1; helper < threads && !nodes.empty(); ++helper) {
            try {
                crew.emplace_back([&bounded, &game, &nodes, alpha, beta, this]() {
                    try {
                        help(bounded, game, nodes, alpha, beta, next, done, nodes_);
                    } catch (const std::bad_alloc&) {
                        // A helper without memory leaves the probe to the others.
                    }
                });
            } catch (const std::system_error&) {
                break;
            }
        }
#else
        (void)bounded, (void)game, (void)nodes, (void)threads, (void)alpha, (void)beta;
#endif
    }
    ProbeCrew(const ProbeCrew&) = delete;
    ProbeCrew& operator=(const ProbeCrew&) = delete;
    ~ProbeCrew() {
        finish();
    }

    // Stops and joins the helpers; the nodes they searched.
    std::uint64_t finish() {
        done.store(true, std::memory_order_relaxed);
        for (std::thread& thread : crew) {
            thread.join();
        }
        crew.clear();
        return nodes_.load(std::memory_order_relaxed);
    }

private:
    std::atomic<bool> done{false};
    std::atomic<std::size_t> next{0};  // the first node no helper has taken
    std::atomic<std::uint64_t> nodes_{0};
    std::vector<std::thread> crew;
};

// A move still to be searched, and the position it leads to.
struct Pending {
    int number;
    std::unique_ptr<GameState> child;
};

// Calls search(i, nodes) for every i below count on `workers` threads side
// by side (the caller's among them), each taking the next i not yet taken.
// Every worker has ended when this returns; their nodes are added to nodes.
template <class Search>
void searchTogether(std::size_t count, int workers, const Search& search, std::uint64_t& nodes) {
    std::atomic<std::size_t> next{0};
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(workers), 0);
    const auto work = [&](int worker) {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            search(i, counts[static_cast<std::size_t>(worker)]);
        }
    };
#if TWOPLY_EXPERT_THREADS
    // The caller's thread is worker 0; a worker that cannot be started
    // leaves its moves to the others. A worker's exception (a table or a
    // board that cannot be had) ends the taking of moves and is thrown on
    // the caller's thread once all have ended.
    std::mutex failing;
    std::exception_ptr failure;
    const auto guarded = [&](int worker) {
        try {
            work(worker);
        } catch (...) {
            next.store(count);
            const std::lock_guard<std::mutex> lock(failing);
            failure = std::current_exception();
        }
    };
    std::vector<std::thread> crew;
    for (int worker = 1; worker < workers; ++worker) {
        try {
            crew.emplace_back(guarded, worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    guarded(0);
    for (std::thread& thread : crew) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
#else
    work(0);
#endif
    for (const std::uint64_t count : counts) {
        nodes += count;
    }
}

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
    const std::vector<HelperNode> below =
        limits.threads > 1 ? nodesBelow(rules, child, opponent) : std::vector<HelperNode>();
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
        ProbeCrew crew(*bounded, *rules.bounded, below, limits.threads, alpha, beta);
        const expert::Bounded reply =
            bounded->searchAlongside(*rules.bounded, child, opponent, alpha, beta, limits);
        nodes += reply.nodes + crew.finish();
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
//    the moves are searched side by side (see below).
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
    const bool together =
        TWOPLY_EXPERT_THREADS && threads > 1 && rules.bounded != nullptr && pending.size() > 1;
    if (!together) {
        for (Pending& move : pending) {
            search(move, threads, valued ? &best : nullptr, solution.nodes);
            takeBest(byNumber[static_cast<std::size_t>(move.number)]);
        }
    } else {
        // On many threads the moves are searched side by side over the
        // shared table. With every move's value asked for, the threads are
        // shared out evenly. Otherwise each move but the first is held
        // against the best so far or, while none is known, against the
        // slowest win there can be: a move worse than that is worse than
        // any win, and is held against the best again should that turn out
        // no win. The first move, valued whole and most often the longest,
        // gets all the threads and the others one each: for a while there
        // are more threads than asked, but none is left idle once the others
        // are done.
        MoveValue slowestWin;
        slowestWin.solved = true;
        slowestWin.value = SolvedValue::Win;
        slowestWin.plies = settings.weak ? -1 : empty % 2 == 1 ? empty : empty - 1;
        const bool guessing = !settings.everyMove && !valued;
        const MoveValue* bar = settings.everyMove ? nullptr : valued ? &best : &slowestWin;
        const int count = static_cast<int>(pending.size());
        const int workers = std::min(count, threads);
        searchTogether(
            pending.size(), workers,
            [&](std::size_t i, std::uint64_t& nodes) {
                const int index = static_cast<int>(i);
                const int share = settings.everyMove
                                      ? threads / workers + (index < threads % workers ? 1 : 0)
                                  : index == 0 ? threads
                                               : 1;
                search(pending[i], share, guessing && index == 0 ? nullptr : bar, nodes);
            },
            solution.nodes);
        for (const Pending& move : pending) {
            takeBest(byNumber[static_cast<std::size_t>(move.number)]);
        }
        if (guessing && !(valued && best.value == SolvedValue::Win)) {
            for (Pending& move : pending) {
                if (byNumber[static_cast<std::size_t>(move.number)].worse) {
                    search(move, threads, valued ? &best : nullptr, solution.nodes);
                    takeBest(byNumber[static_cast<std::size_t>(move.number)]);
                }
            }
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
