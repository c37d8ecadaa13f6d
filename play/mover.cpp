/*
 * Turns a MoverSetting into the function that chooses moves, by one of three routes: an exact
 * search at a fixed depth, an exact search on a time budget, or the expert. makeMover picks the
 * route, and the mover it returns holds copies of the settings it needs. The verdictOf overloads
 * later read a score by the rules of the search that gave it.
 */
#include "play/mover.h"

#include <stdexcept>
#include <utility>

#include "play/expertsearch.h"
#include "play/timedmove.h"

namespace twoply {

namespace {

Mover fixedDepthMover(SearchKind search, int depth, SecondsClock clock) {
    return [search, depth, clock = std::move(clock)](GameState& state, int mover) {
        // The player is made anew for each move, so the mover carries no player state from one
        // move to the next.
        Player player(mover);
        player.setBrainsize(depth);
        const double start = clock();
        ComputerMove chosen = chooseMove(player, state, search);
        chosen.seconds = clock() - start;
        return chosen;
    };
}

Mover timedMover(SearchKind search, TimeBudget budget, SecondsClock clock) {
    return [search, budget, clock = std::move(clock)](GameState& state, int mover) {
        return timedMove(state, mover, search, budget, clock);
    };
}

// The one place a mover calls the expert.
Mover expertMover(const GameDescription& game, const MoverSetting& setting) {
    expert::Limits limits;
    limits.seconds = setting.seconds;
    limits.nodes = setting.nodes;
    limits.depth = setting.depth;
    limits.stopWhen = setting.stopWhen;
    limits.onIteration = setting.onIteration;
    limits.threads = setting.threads;
    // The searcher is made once for the mover, not once a move, so its successive moves use the
    // same one; the captured pointer keeps it alive as long as a copy of the mover exists.
    const std::shared_ptr<expert::Searcher> searcher =
        setting.searcher ? setting.searcher : std::make_shared<expert::Searcher>(setting.tableMiB);
    return [&game, limits, searcher](GameState& state, int mover) {
        return expertMove(game, *searcher, state, mover, limits);
    };
}

}  // namespace

Mover makeMover(const GameDescription& game, const MoverSetting& setting) {
    if (!isExact(setting.search)) {
        return expertMover(game, setting);
    }
    // Time is tested before depth because a depth of 0 is valid here, where it means no cap.
    if (setting.seconds > 0) {
        return timedMover(setting.search, TimeBudget{setting.seconds, setting.depth},
                          setting.clock);
    }
    if (setting.depth < 1) {
        throw std::invalid_argument("an exact search at no time needs a depth of 1 or more");
    }
    return fixedDepthMover(setting.search, setting.depth, setting.clock);
}

Verdict verdictOf(const GameDescription& game, SearchKind search, long score, bool proven) {
    return isExact(search) ? verdictOf(game, score) : expertVerdictOf(score, proven);
}

Verdict verdictOf(const GameDescription& game, const ComputerMove& move) {
    return verdictOf(game, move.search, move.score, move.proven);
}

}  // namespace twoply
