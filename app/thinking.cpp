#include "app/thinking.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <sstream>

#include "app/text.h"
#include "play/mover.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    erase();
}

void ActivityIndicator::halt() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        erase();
    }
    stopped.notify_one();
}

// Called with the mutex held, or once the thread has ended.
void ActivityIndicator::erase() {
    if (shownWidth > 0) {
        out << '\r' << std::string(shownWidth, ' ') << '\r' << std::flush;
        shownWidth = 0;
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

std::string verdictWords(const twoply::GameDescription& game, long score, bool proven,
                         const ScoreSides& sides) {
    const bool exact = twoply::isExact(sides.search);
    // An exact search knows only that the line lies within its depth; the
    // expert knows the line's length, and a proof makes it the shortest.
    const int plies = exact ? sides.depth : twoply::expert::pliesToEnd(static_cast<int>(score));
    const std::string wins =
        (exact || !proven ? " wins within " : " wins in ") + counted(plies, "move");
    switch (twoply::verdictOf(game, sides.search, score, proven)) {
        case twoply::Verdict::Win:
            return sides.mover + wins;
        case twoply::Verdict::Loss:
            return sides.other + wins;
        case twoply::Verdict::Draw:
            return "draw";
        case twoply::Verdict::None:
            break;
    }
    return "";
}

std::string analysisTable(const twoply::GameDescription& game, const twoply::RootAnalysis& analysis,
                          const ScoreSides& sides, const std::vector<std::string>& settled) {
    std::vector<twoply::MoveScore> scores = analysis.moves;
    std::sort(
        scores.begin(), scores.end(),
        [](const twoply::MoveScore& a, const twoply::MoveScore& b) { return a.number < b.number; });
    const int chosen = game.numberOf(analysis.choice);
    // The scores are right-aligned under the last letter of "score".
    const int scoreWidth = 7;
    std::ostringstream text;
    text << "  " << game.moveNoun() << "  " << std::setw(scoreWidth) << "score"
         << " for " << sides.mover << ", the side to move\n";
    const int numberWidth = static_cast<int>(std::string(game.moveNoun()).size());
    for (const twoply::MoveScore& entry : scores) {
        const bool marked = entry.number == chosen;
        const std::size_t at = static_cast<std::size_t>(entry.number);
        const std::string words = at < settled.size() && !settled[at].empty()
                                      ? settled[at]
                                      : verdictWords(game, entry.score, entry.proven, sides);
        text << (marked ? "* " : "  ") << std::setw(numberWidth) << entry.number << "  "
             << std::setw(scoreWidth) << entry.score << (words.empty() ? "" : "  " + words)
             << (marked ? "   <- the search plays this" : "") << "\n";
    }
    return text.str();
}
