#include "app/thinking.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <memory>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// The full window of getMove, which makes a child's value exact.
const long kFullAlpha = -100000;
const long kFullBeta = 100000;

const auto kIndicatorPeriod = std::chrono::milliseconds(100);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string elapsedText(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << seconds << " s";
    return text.str();
}

}  // namespace

ActivityIndicator::ActivityIndicator(std::ostream& out, bool enabled, std::string label,
                                     std::chrono::milliseconds delay)
    : out(out), label(std::move(label)), delay(delay) {
    if (enabled) {
        worker = std::thread([this] { show(); });
    }
}

ActivityIndicator::~ActivityIndicator() {
    if (!worker.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    stopped.notify_one();
    worker.join();
    if (shownWidth > 0) {
        out << '\r' << std::string(shownWidth, ' ') << '\r' << std::flush;
    }
}

void ActivityIndicator::show() {
    const Clock::time_point start = Clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    if (stopped.wait_for(lock, delay, [this] { return done; })) {
        return;
    }
    do {
        const std::string line = label + " " + elapsedText(secondsSince(start));
        out << '\r' << line << std::flush;
        shownWidth = std::max(shownWidth, line.size());
    } while (!stopped.wait_for(lock, kIndicatorPeriod, [this] { return done; }));
}

SearchResult searchMove(Player& player, GameState& state, SearchKind search) {
    std::unique_ptr<GameState> searched(state.duplicate());
    const Clock::time_point start = Clock::now();
    SearchResult result;
    result.move = search == SearchKind::AlphaBeta ? player.getMove(searched.get())
                                                  : player.getMoveMinimax(searched.get(), 0);
    result.seconds = secondsSince(start);
    result.score = searched->getEval();
    return result;
}

Analysis analyzeMoves(GameKind kind, Player& player, GameState& state, SearchKind search) {
    const Clock::time_point start = Clock::now();
    Analysis analysis;
    for (int number = 1; number <= moveLimit(kind); ++number) {
        std::unique_ptr<GameState> child(state.duplicate());
        if (!playMove(kind, *child, player.getID(), number)) {
            continue;
        }
        if (search == SearchKind::AlphaBeta) {
            player.getMoveAlphaBeta(child.get(), kFullAlpha, kFullBeta, 1);
        } else {
            player.getMoveMinimax(child.get(), 1);
        }
        MoveScore entry;
        entry.number = number;
        entry.score = child->getEval();
        analysis.scores.push_back(entry);
    }
    analysis.chosen = moveOfPosition(kind, searchMove(player, state, search).move);
    analysis.seconds = secondsSince(start);
    return analysis;
}

std::string analysisTable(GameKind kind, const Analysis& analysis, const std::string& moverTag) {
    // The scores are right-aligned under the last letter of "score".
    const int scoreWidth = 7;
    std::ostringstream text;
    text << "  " << moveNoun(kind) << "  " << std::setw(scoreWidth) << "score"
         << " (positive favours " << moverTag << ")\n";
    const int numberWidth = static_cast<int>(std::string(moveNoun(kind)).size());
    for (const MoveScore& entry : analysis.scores) {
        const bool chosen = entry.number == analysis.chosen;
        text << (chosen ? "* " : "  ") << std::setw(numberWidth) << entry.number << "  "
             << std::setw(scoreWidth) << entry.score
             << (chosen ? "   <- the search plays this" : "") << "\n";
    }
    return text.str();
}
