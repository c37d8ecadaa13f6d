#include "play/timedmove.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace twoply {

namespace {

// The growth factor a prediction assumes at least, and the margin it adds
// on top. Measured over 2500 steps between depths of alpha-beta on four in
// a row that took 5 ms or more (positions of whole games at 1.5 s a move):
// a step grows the time by 2.5 in the median and by up to 12; one in a
// hundred grows by more than 1.9 times the larger of the two steps before
// it, mostly a large step after small ones. With the larger of the last two
// factors alone, times 1.3, one move in a few hundred ran to twice its
// budget; with a factor of at least kLeastGrowth, times kSafetyMargin, none
// of those moves went over, for about half a ply less on average.
const double kLeastGrowth = 5;
const double kSafetyMargin = 1.6;

// How many of the last growth factors the prediction takes the largest of:
// two covers alpha-beta's alternation between large and small steps.
const int kGrowthWindow = 2;

// Times below this are timer noise; they are raised to it so that a growth
// factor is never a division by zero or a ratio of two noise readings.
const double kNoiseSeconds = 1e-6;

// Step 2: the time of the last completed depth times the largest growth
// factor of the last kGrowthWindow depths (kLeastGrowth if that is more),
// with the safety margin. Where too few depths have completed, the number of
// moves at the root stands in for the factors not seen yet: one more ply
// multiplies the leaves by about that.
double predictNextDepth(const std::vector<double>& depthSeconds, int rootMoves) {
    const int completed = static_cast<int>(depthSeconds.size());
    double growth = 0;
    for (int back = 0; back < kGrowthWindow; ++back) {
        const int later = completed - 1 - back;
        if (later >= 1) {
            growth = std::max(growth, std::max(depthSeconds[later], kNoiseSeconds) /
                                          std::max(depthSeconds[later - 1], kNoiseSeconds));
        } else {
            growth = std::max(growth, static_cast<double>(rootMoves));
        }
    }
    return depthSeconds.back() * std::max(growth, kLeastGrowth) * kSafetyMargin;
}

int emptyCells(GameState& state) {
    GameField* grid = state.getField();
    const char* cells = grid->getData();
    const int size = grid->getWidth() * grid->getHeight();
    return static_cast<int>(std::count(cells, cells + size, static_cast<char>(-1)));
}

}  // namespace

ComputerMove timedMove(GameState& state, int mover, SearchKind search, const TimeBudget& budget,
                       const SecondsClock& clock, std::vector<double>* depthSeconds) {
    requireExact(search);
    const int deepest =
        budget.depthCap > 0 ? std::min(budget.depthCap, emptyCells(state)) : emptyCells(state);
    // Counted on a copy: getAllowedCount may record a result in the state it
    // is asked of, and this state is only read.
    const int rootMoves = std::unique_ptr<GameState>(state.duplicate())->getAllowedCount();
    std::vector<double> times;
    double start = 0;
    for (int depth = 1;; ++depth) {
        Player player(mover);
        player.setBrainsize(depth);
        const double before = clock();
        if (depth == 1) {
            start = before;
        }
        ComputerMove chosen = chooseMove(player, state, search);
        const double after = clock();
        times.push_back(after - before);

        // Written so that a budget that is not a number stops here too.
        const double left = budget.seconds - (after - start);
        if (depth >= deepest || !(predictNextDepth(times, rootMoves) <= left)) {
            chosen.seconds = after - start;
            if (depthSeconds != nullptr) {
                *depthSeconds = std::move(times);
            }
            return chosen;
        }
    }
}

}  // namespace twoply
