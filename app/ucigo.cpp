#include "app/ucigo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/numbers.h"
#include "expert/expert.h"
#include "play/expertsearch.h"

namespace {

// The clock: what is kept back from every budget for the pipes and the tool
// reading the answer, at most kOverheadSeconds and at most a tenth of it.
constexpr double kOverheadSeconds = 0.03;
constexpr double kOverheadShare = 0.1;
// A move on a clock plans for at most this many moves of its own to come,
// however many the board still has room for.
constexpr int kMostMovesAhead = 20;
// The share of the planned time after which no new depth starts, and how
// far past the plan a depth may start when the last one changed its mind.
constexpr double kSoftShare = 0.6;
constexpr double kUnsettledShare = 1.5;
// No move of a clock takes more than this many times its plan, nor more
// than this share of what is left.
constexpr double kHardFactor = 3;
constexpr double kMostOfClock = 0.5;
constexpr double kIncrementShare = 0.75;

}  // namespace

long long protocolNumber(const std::string& word, long long fallback) {
    long long value = fallback;
    twoply::readWhole(word, value);
    return value;
}

GoRequest goRequestOf(const std::vector<std::string>& words) {
    GoRequest go;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& key = words[i];
        const long long value = i + 1 < words.size() ? protocolNumber(words[i + 1], -1) : -1;
        if (key == "infinite") {
            go.infinite = true;
            continue;
        }
        if (value < 0) {
            continue;
        }
        if (key == "movetime") {
            go.movetime = value;
        } else if (key == "wtime" || key == "btime") {
            go.time[key == "wtime" ? 0 : 1] = value;
        } else if (key == "winc" || key == "binc") {
            go.increment[key == "winc" ? 0 : 1] = value;
        } else if (key == "movestogo") {
            go.movestogo = value;
        } else if (key == "depth") {
            go.depth = static_cast<int>(std::min<long long>(value, twoply::expert::kMaxPlies));
        } else if (key == "nodes") {
            go.nodes = static_cast<std::uint64_t>(value);
        } else {
            continue;
        }
        ++i;
    }
    // A go with no limit at all gets the expert's time a move, so that a
    // tool that sends a bare go still gets its answer.
    const bool bounded = go.movetime >= 0 || go.time[0] >= 0 || go.time[1] >= 0 || go.depth > 0 ||
                         go.nodes > 0 || go.infinite;
    if (!bounded) {
        go.movetime = std::lround(twoply::kExpertDefaultSeconds * 1000);
    }
    return go;
}

TimePlan planOf(const GoRequest& go, int toMove, int emptyCells) {
    TimePlan plan;
    if (go.movetime >= 0) {
        const double seconds = static_cast<double>(go.movetime) / 1000;
        plan.hard = std::max(seconds - std::min(kOverheadSeconds, seconds * kOverheadShare), 1e-3);
        return plan;
    }
    if (go.time[toMove] < 0) {
        return plan;
    }
    const double left = static_cast<double>(go.time[toMove]) / 1000;
    const double increment = static_cast<double>(go.increment[toMove]) / 1000;
    const double usable = std::max(left - std::min(kOverheadSeconds, left * kOverheadShare), 1e-3);
    long long ahead = std::min<long long>((emptyCells + 1) / 2, kMostMovesAhead);
    if (go.movestogo > 0) {
        ahead = std::min(ahead, go.movestogo);
    }
    ahead = std::max<long long>(ahead, 1);
    const double most = ahead == 1 ? usable : usable * kMostOfClock;
    const double target =
        std::min(usable / static_cast<double>(ahead) + increment * kIncrementShare, most);
    plan.hard = std::min(target * kHardFactor, most);
    plan.soft = target * kSoftShare;
    plan.unsettled = std::min(target * kUnsettledShare, plan.hard);
    return plan;
}
