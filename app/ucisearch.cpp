#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>

#include "app/uciengine.h"
#include "play/expertsearch.h"
#include "play/outcome.h"
#include "search/player.h"

// The searches of `twoply uci`: each go on a thread of its own, the expert
// in one search a go against the clock or an exact search at the Brain size,
// and the answer.

using twoply::GameDescription;
using twoply::GameKind;
using twoply::SearchKind;

namespace {

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int emptyCellsOf(GameState& state) {
    GameField& field = *state.getField();
    const int cells = field.getWidth() * field.getHeight();
    int empty = 0;
    for (int i = 0; i < cells; ++i) {
        empty += field.getData()[i] == -1 ? 1 : 0;
    }
    return empty;
}

// The score as UCI gives it: a forced win or loss as "mate N", the moves of
// the side that wins (negative when it is the opponent), else centipawns,
// which here are the evaluation's own units.
std::string scoreText(int score) {
    const int plies = twoply::expert::pliesToEnd(score);
    switch (twoply::expert::scoreKindOf(score)) {
        case twoply::expert::ScoreKind::Win:
            return "mate " + std::to_string((plies + 1) / 2);
        case twoply::expert::ScoreKind::Loss:
            return "mate -" + std::to_string(plies / 2);
        case twoply::expert::ScoreKind::Open:
            break;
    }
    return "cp " + std::to_string(score);
}

}  // namespace

void UciEngine::answer(GameState& state, int toMove, bool found, const Position& move,
                       bool infinite) {
    if (infinite) {
        // An infinite search answers only once it is stopped.
        std::unique_lock<std::mutex> lock(stopLock);
        stopped.wait(lock, [this] { return stopFlag.load(); });
    }
    // Not busy before the answer is out, so that a go that follows it at
    // once is searched (the thread is joined first).
    const std::string bestmove = found ? movesText(state, toMove, {move}) : std::string("0000");
    busy = false;
    say("bestmove " + bestmove);
}

void UciEngine::prepareSearcher() {
    if (!searcher || searcherMiB != hashMiB) {
        searcher.reset();
        try {
            searcher.reset(new twoply::expert::Searcher(static_cast<std::size_t>(hashMiB)));
            searcherMiB = hashMiB;
        } catch (const std::bad_alloc&) {
            say("info string no table of " + std::to_string(hashMiB) + " MiB; searching without");
            searcher.reset(new twoply::expert::Searcher(0));
            searcherMiB = hashMiB;
        }
    }
}

Position UciEngine::searchExpert(GameState& state, int toMove, const GoRequest& go) {
    prepareSearcher();
    const TimePlan plan = planOf(go, toMove, emptyCellsOf(state));
    const double start = nowSeconds();
    const auto elapsed = [start] { return nowSeconds() - start; };
    // On a clock a move without an alternative takes no time.
    const bool forced =
        plan.soft > 0 && std::unique_ptr<GameState>(state.duplicate())->getAllowedCount() == 1;
    twoply::MoverSetting limits = setting;
    limits.searcher = searcher;
    limits.stopWhen = [this] { return stopFlag.load(std::memory_order_relaxed); };
    limits.threads = threads;
    limits.depth = go.depth > 0 ? go.depth : 0;
    limits.nodes = go.nodes > 0 ? go.nodes : 0;
    limits.seconds = plan.hard > 0 ? plan.hard : 0;
    // One search deepens by itself to the limits of go, the hard time among
    // them; each iteration is reported as it completes, and the plan decides
    // after each whether another one starts: past the soft time, or the
    // unsettled one when the iteration changed the move, none does.
    bool found = false;
    Position last;
    limits.onIteration = [&](const twoply::expert::Iteration& iteration) {
        const bool changed =
            found && (iteration.move.getW() != last.getW() || iteration.move.getH() != last.getH());
        found = true;
        last = iteration.move;
        const double seconds = elapsed();
        say("info depth " + std::to_string(iteration.depth) + " score " +
            scoreText(iteration.score) + " nodes " + std::to_string(iteration.nodes) + " nps " +
            std::to_string(static_cast<long long>(static_cast<double>(iteration.nodes) /
                                                  std::max(seconds, 1e-3))) +
            " time " + std::to_string(std::lround(seconds * 1000)) + " pv " +
            movesText(state, toMove, iteration.line));
        const bool pastPlan = plan.soft > 0 && seconds >= (changed ? plan.unsettled : plan.soft);
        return pastPlan || forced;
    };
    twoply::ComputerMove best;
    try {
        best = twoply::makeMover(game(), limits)(state, toMove);
    } catch (const twoply::ExpertRefusal& refused) {
        say("info string " + (refused.refusal.empty()
                                  ? std::string(refused.what())
                                  : "the expert refused the position: " + refused.refusal));
    }
    if (best.proven && best.score == 0) {
        say("info string proven draw");
    }
    return best.move;
}

Position UciEngine::searchExact(GameState& state, int toMove) {
    const twoply::ComputerMove choice = twoply::makeMover(game(), setting)(state, toMove);
    say("info depth " + std::to_string(choice.depth) + " score cp " + std::to_string(choice.score) +
        " time " + std::to_string(std::lround(choice.seconds * 1000)) + " pv " +
        movesText(state, toMove, {choice.move}));
    return choice.move;
}

void UciEngine::search(std::unique_ptr<GameState> state, int toMove, GoRequest go) {
    const std::unique_ptr<GameState> judged(state->duplicate());
    if (twoply::outcomeOf(*judged).isOver()) {
        say("info string the game is over");
        answer(*state, toMove, false, Position(), go.infinite);
        return;
    }
    const Position move = setting.search == SearchKind::Expert ? searchExpert(*state, toMove, go)
                                                               : searchExact(*state, toMove);
    answer(*state, toMove, true, move, go.infinite);
}

void UciEngine::startSearch(const std::vector<std::string>& words) {
    if (busy) {
        say("info string already searching");
        return;
    }
    finishSearch();  // the last search has answered; its thread is joined
    if (!positionFault.empty()) {
        say("info string no position to search: " + positionFault);
        say("bestmove 0000");
        return;
    }
    stopFlag = false;
    busy = true;
    std::unique_ptr<GameState> state(position.state->duplicate());
    worker =
        std::thread([this, go = goRequestOf(words), toMove = position.toMove,
                     state = std::move(state)]() mutable { search(std::move(state), toMove, go); });
}

void UciEngine::finishSearch() {
    if (!worker.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(stopLock);
        stopFlag = true;
    }
    stopped.notify_all();
    worker.join();
}
