#include "play/solvecrew.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "play/outcome.h"
#include "play/solvescores.h"

namespace twoply::solving {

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

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

ProbeCrew::ProbeCrew(expert::BoundedSearcher& bounded, const expert::BoundedGame& game,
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

std::uint64_t ProbeCrew::finish() {
    done.store(true, std::memory_order_relaxed);
    for (std::thread& thread : crew) {
        thread.join();
    }
    crew.clear();
    return nodes_.load(std::memory_order_relaxed);
}

}  // namespace twoply::solving
