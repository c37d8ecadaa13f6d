#include "app/matchreport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/text.h"
#include "play/description.h"

namespace {

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

std::string scoreLine(const std::string& nameA, const std::string& nameB,
                      const twoply::Tally& tally) {
    const twoply::EloEstimate estimate = twoply::estimateElo(tally);
    std::ostringstream line;
    line << "Score of " << nameA << " vs " << nameB << ": " << tally.wins << " - " << tally.losses
         << " - " << tally.draws << "  [" << fixed(estimate.score, 3) << "] " << tally.games();
    return line.str();
}

std::string eloLine(const twoply::EloEstimate& estimate) {
    return "Elo difference: " + fixed(estimate.elo, 1) + " +/- " + fixed(estimate.margin, 1) +
           ", LOS: " + fixed(estimate.los, 1) + " %, DrawRatio: " + fixed(estimate.drawRatio, 1) +
           " %";
}

std::string sprtLine(const twoply::SprtSettings& settings, const twoply::SprtStatus& status) {
    const char* verdict = status.decision == twoply::SprtDecision::AcceptH1   ? "H1 accepted"
                          : status.decision == twoply::SprtDecision::AcceptH0 ? "H0 accepted"
                                                                              : "no decision";
    std::ostringstream line;
    line << "SPRT: llr " << fixed(status.llr, 2) << " (" << fixed(status.lower, 2) << ", "
         << fixed(status.upper, 2) << "), elo0 " << twoply::shortestNumber(settings.elo0)
         << ", elo1 " << twoply::shortestNumber(settings.elo1) << ": " << verdict;
    return line.str();
}

std::string eloLines(const twoply::Tally& tally) {
    if (tally.games() == 0) {
        return "Elo difference: none, no game was counted";
    }
    const twoply::EloEstimate estimate = twoply::estimateElo(tally);
    std::string lines = eloLine(estimate);
    if (std::isinf(estimate.elo)) {
        lines += tally.wins > 0 ? "\nNo loss and no draw yet: the Elo difference is unbounded"
                                : "\nNo win and no draw yet: the Elo difference is unbounded";
    } else if (std::isinf(estimate.margin)) {
        lines += "\nToo few games to bound the error: its 95% interval reaches a score of 0 or 1";
    }
    return lines;
}

std::string durationText(double seconds) {
    const long whole = std::lround(std::max(0.0, seconds));
    const long kMinute = 60;
    const long kHour = 60 * kMinute;
    char text[64];
    if (whole >= kHour) {
        std::snprintf(text, sizeof text, "%ld h %ld min", whole / kHour, whole % kHour / kMinute);
    } else if (whole >= kMinute) {
        std::snprintf(text, sizeof text, "%ld min %ld s", whole / kMinute, whole % kMinute);
    } else {
        std::snprintf(text, sizeof text, "%ld s", whole);
    }
    return text;
}

std::string progressLine(const twoply::MatchProgress& progress) {
    const twoply::EloEstimate estimate = twoply::estimateElo(progress.tally);
    char score[32];
    std::snprintf(score, sizeof score, "%.3f", estimate.score);
    return std::to_string(progress.done) + " of " + std::to_string(progress.total) +
           " games, score " + std::to_string(progress.tally.wins) + " - " +
           std::to_string(progress.tally.losses) + " - " + std::to_string(progress.tally.draws) +
           " [" + score + "], " + durationText(progress.secondsLeft) + " left";
}

void ProgressLine::draw(const std::string& line) {
    if (!shown) {
        return;
    }
    out << '\r' << line << std::string(width - std::min(width, line.size()), ' ') << std::flush;
    width = std::max(width, line.size());
}

void ProgressLine::erase() {
    if (width > 0) {
        out << '\r' << std::string(width, ' ') << '\r' << std::flush;
        width = 0;
    }
}

std::string MoveTimes::line(const std::string& name) {
    if (moves == 0) {
        return name + ": no moves";
    }
    std::sort(depths.begin(), depths.end());
    char text[160];
    std::snprintf(text, sizeof text,
                  ": %d moves, %.3f s on average, %.3f s at most, median depth %d", moves,
                  seconds / moves, longest, depths[depths.size() / 2]);
    return name + text;
}

void addMoves(const twoply::FinishedGame& game, const std::string& opening, MoveTimes times[2]) {
    const int idOfA = game.game.aFirst ? 0 : 1;
    int mover = static_cast<int>(opening.size() % 2);
    for (const twoply::ComputerMove& choice : game.played.choices) {
        MoveTimes& player = times[mover == idOfA ? 0 : 1];
        player.moves += 1;
        player.seconds += choice.seconds;
        player.longest = std::max(player.longest, choice.seconds);
        player.depths.push_back(choice.depth);
        mover = twoply::opponentOf(mover);
    }
}

void printReport(const std::string& nameA, const std::string& nameB, const twoply::Tally& tally,
                 const std::optional<twoply::SprtSettings>& sprt, const SprtReport& test,
                 std::ostream& out) {
    out << scoreLine(nameA, nameB, tally) << "\n" << eloLines(tally) << "\n";
    if (!sprt) {
        return;
    }
    out << sprtLine(*sprt, test.status) << "\n";
    if (test.decided && test.pastDecision > 0) {
        out << fitted("The SPRT decided at the " + counted(test.read, "game") +
                      " above, in schedule order; " + counted(test.pastDecision, "game") +
                      " played past that point " + (test.pastDecision == 1 ? "is" : "are") +
                      " not counted.");
    } else if (!test.decided && test.read != tally.games()) {
        out << fitted("The SPRT reads the games in schedule order: it has read the first " +
                      counted(test.read, "game") + ", up to the first game missing.");
    }
}
