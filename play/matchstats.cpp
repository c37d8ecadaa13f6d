/*
 * Turns a tally of wins, draws and losses into the figures of a match: a score, an Elo difference
 * with its 95% margin, and the state of a sequential test between two Elo differences. estimateElo
 * and sprtStatus do the arithmetic, both through the logistic Elo curve, and the line functions
 * put their results into text. parseSprt reads the test's settings and enforces the ranges that
 * sprtStatus relies on for finite logarithms. Nothing is kept between calls, so a status can be
 * computed afresh after each game.
 */
#include "play/matchstats.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace twoply {

namespace {

// The two-sided 95% quantile of the standard normal distribution.
const double kNormal95 = 1.959963984540054;
// Elo points for a tenfold change in the odds: a score of 10/11, odds of 10 to 1, is 400 Elo.
const double kEloScale = 400;
const double kInfinity = std::numeric_limits<double>::infinity();
// The largest Elo difference an SPRT may name: a score of 0.997, where the
// chances under either hypothesis are still far from 0 and 1.
const double kMostElo = 1000;

// The score and the variance of one game's points around it (step 1 of
// estimateElo); the tally has at least one game.
struct Sample {
    double score;
    double variance;
};

// Two wins, a draw and a loss give s = 2.5 / 4 = 0.625 and a variance of (2 * 0.1406 + 0.0156 +
// 0.3906) / 4, about 0.172.
Sample sampleOf(const Tally& tally) {
    const double n = tally.games();
    const double s = (tally.wins + 0.5 * tally.draws) / n;
    const double variance = (tally.wins * (1 - s) * (1 - s) + tally.draws * (0.5 - s) * (0.5 - s) +
                             tally.losses * s * s) /
                            n;
    return {s, variance};
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Reads the whole of `text` as a finite number.
bool readNumber(const std::string& text, double& value) {
    // Without this test an empty text would pass: strtod reads nothing, and its end is then also
    // the end of the text.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The end pointer refuses trailing characters, as in "5x", errno a number out of range, and
    // isfinite the "inf" and "nan" that strtod accepts.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

// The chances of a win, a draw and a loss in one game.
struct Outcomes {
    double win;
    double draw;
    double loss;
};

// Step 1 of sprtStatus: the outcome distribution of expected score `score`
// (strictly between 0 and 1) under which the tally is most likely. The root
// is taken in the form 2 c / (q + sqrt(q^2 - 4 n c)), which loses no digits
// when the draws are few; rounding can only push the discriminant below 0
// by a hair, and the result outside [0, min(a, b)] likewise.
Outcomes likeliestOutcomes(const Tally& tally, double score) {
    const double n = tally.games();
    const double a = 2 * score;
    const double b = 2 * (1 - score);
    // With draw chance d, the win chance is (a - d) / 2 and the loss chance (b - d) / 2. Setting
    // the derivative of the log-likelihood to 0 gives n d^2 - q d + c = 0, whose smaller root is
    // wanted. For 1 win, 2 draws and 1 loss at score 0.5: a = b = 1, q = 6, c = 2, the root is 2,
    // and d = 4 / 8 = 0.5, leaving 0.25 each for a win and a loss.
    const double q = tally.wins * b + tally.draws * (a + b) + tally.losses * a;
    const double c = tally.draws * a * b;
    const double root = std::sqrt(std::max(0.0, q * q - 4 * n * c));
    const double draw = std::min(std::min(a, b), 2 * c / (q + root));
    return {std::max(0.0, score - draw / 2), draw, std::max(0.0, 1 - score - draw / 2)};
}

// count * ln(p1 / p0), where a result never seen adds nothing (and its
// chances may be 0 under either hypothesis).
double logRatio(int count, double p1, double p0) {
    // Without the test for 0, a count of 0 times the logarithm of 0 / 0 would be NaN and spoil the
    // whole sum.
    return count == 0 ? 0 : count * std::log(p1 / p0);
}

}  // namespace

// Wins and losses are counted from A's side, so the Elo figures made from a tally are A's
// advantage over B.
void Tally::add(GameResult result) {
    if (result == GameResult::AWins) {
        ++wins;
    } else if (result == GameResult::BWins) {
        ++losses;
    } else {
        ++draws;
    }
}

// The inverse of scoreOfElo. A score of 0.75 has odds of 3, so it gives 400 * log10(3), about 191;
// the ends 0 and 1 have no finite Elo.
double eloOfScore(double score) {
    if (score <= 0) {
        return -kInfinity;
    }
    if (score >= 1) {
        return kInfinity;
    }
    // Written so that an even score is +0, never -0.
    return kEloScale * std::log10(score / (1 - score));
}

// An Elo difference of 0 gives 0.5 and one of 400 gives 10/11. Within parseSprt's limits the
// result stays strictly between 0 and 1, as likeliestOutcomes needs.
double scoreOfElo(double elo) {
    return 1 / (1 + std::pow(10, -elo / kEloScale));
}

EloEstimate estimateElo(const Tally& tally) {
    EloEstimate estimate;
    const int n = tally.games();
    // sampleOf divides by the number of games, so an empty tally must leave here with the
    // estimate's initial values.
    if (n == 0) {
        return estimate;
    }
    const Sample sample = sampleOf(tally);
    estimate.score = sample.score;
    estimate.elo = eloOfScore(sample.score);
    estimate.drawRatio = 100.0 * tally.draws / n;

    // The variance is one game's, so the mean over n games has variance / n. For the tally 2 wins,
    // 1 draw, 1 loss the spread is about 0.406, which puts the upper end at 1.031 and makes the
    // margin infinite.
    const double spread = kNormal95 * std::sqrt(sample.variance / n);
    const double high = sample.score + spread;
    const double low = sample.score - spread;
    // The Elo curve is not straight, so the two ends lie at unequal distances from the estimate;
    // the margin is half the distance between them.
    estimate.margin = high >= 1 || low <= 0 ? kInfinity : (eloOfScore(high) - eloOfScore(low)) / 2;

    const int decisive = tally.wins + tally.losses;
    if (decisive > 0) {
        // Draws do not enter here. Equal wins and losses give 50, and 2 wins to 1 loss about 71.8;
        // with no decisive game the division would be 0 / 0, hence the test above.
        estimate.los = 50 * (1 + std::erf((tally.wins - tally.losses) / std::sqrt(2.0 * decisive)));
    }
    return estimate;
}

// Reads comma-separated key=number items in whatever order. A key left out keeps its default, and
// the caller's settings are written only once the whole text has passed.
bool parseSprt(const std::string& text, SprtSettings& settings, std::string& error) {
    struct Key {
        const char* name;
        double SprtSettings::*field;
    };
    const Key keys[] = {{"elo0", &SprtSettings::elo0},
                        {"elo1", &SprtSettings::elo1},
                        {"alpha", &SprtSettings::alpha},
                        {"beta", &SprtSettings::beta}};
    SprtSettings parsed;
    bool seen[4] = {false, false, false, false};
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const std::size_t equals = item.find('=');
        const std::string name = item.substr(0, equals);
        int index = 0;
        while (index < 4 && name != keys[index].name) {
            ++index;
        }
        // An item without '=' has its whole text as the name, so a bare "alpha" does match a key
        // and needs the separate test for npos.
        if (equals == std::string::npos || index == 4) {
            error = "--sprt: '" + item + "' is not elo0=, elo1=, alpha= or beta= with a number";
            return false;
        }
        if (seen[index]) {
            error = "--sprt: " + name + " is given twice";
            return false;
        }
        seen[index] = true;
        if (!readNumber(item.substr(equals + 1), parsed.*keys[index].field)) {
            error = "--sprt: " + name + " needs a number, not '" + item.substr(equals + 1) + "'";
            return false;
        }
    }
    if (std::fabs(parsed.elo0) > kMostElo || std::fabs(parsed.elo1) > kMostElo) {
        error = "--sprt: elo0 and elo1 must be from -" + fixed(kMostElo, 0) + " to " +
                fixed(kMostElo, 0);
        return false;
    }
    if (!(parsed.elo0 < parsed.elo1)) {
        error = "--sprt: elo0 must be below elo1";
        return false;
    }
    // A sum below 1 keeps the lower bound of the test below 0 and the upper above it, so that an
    // even ratio decides nothing.
    if (!(parsed.alpha > 0 && parsed.beta > 0 && parsed.alpha + parsed.beta < 1)) {
        error = "--sprt: alpha and beta must be above 0, and their sum below 1";
        return false;
    }
    settings = parsed;
    return true;
}

SprtStatus sprtStatus(const SprtSettings& settings, const Tally& tally) {
    SprtStatus status;
    // With alpha and beta both 0.05 the bounds are ln(0.05 / 0.95) and ln(0.95 / 0.05), about
    // -2.94 and 2.94.
    status.lower = std::log(settings.beta / (1 - settings.alpha));
    status.upper = std::log((1 - settings.beta) / settings.alpha);
    if (tally.games() == 0) {
        return status;
    }
    // The draw chance is fitted to the tally separately under each hypothesis, since the settings
    // fix the expected score alone. A positive ratio then favours elo1, a negative one elo0.
    const Outcomes h0 = likeliestOutcomes(tally, scoreOfElo(settings.elo0));
    const Outcomes h1 = likeliestOutcomes(tally, scoreOfElo(settings.elo1));
    status.llr = logRatio(tally.wins, h1.win, h0.win) + logRatio(tally.draws, h1.draw, h0.draw) +
                 logRatio(tally.losses, h1.loss, h0.loss);
    if (status.llr >= status.upper) {
        status.decision = SprtDecision::AcceptH1;
    } else if (status.llr <= status.lower) {
        status.decision = SprtDecision::AcceptH0;
    }
    return status;
}

std::string scoreLine(const std::string& nameA, const std::string& nameB, const Tally& tally) {
    const EloEstimate estimate = estimateElo(tally);
    std::ostringstream line;
    // The order is wins, losses, draws, with the draws last.
    line << "Score of " << nameA << " vs " << nameB << ": " << tally.wins << " - " << tally.losses
         << " - " << tally.draws << "  [" << fixed(estimate.score, 3) << "] " << tally.games();
    return line.str();
}

std::string eloLine(const EloEstimate& estimate) {
    return "Elo difference: " + fixed(estimate.elo, 1) + " +/- " + fixed(estimate.margin, 1) +
           ", LOS: " + fixed(estimate.los, 1) + " %, DrawRatio: " + fixed(estimate.drawRatio, 1) +
           " %";
}

std::string sprtLine(const SprtSettings& settings, const SprtStatus& status) {
    const char* verdict = status.decision == SprtDecision::AcceptH1   ? "H1 accepted"
                          : status.decision == SprtDecision::AcceptH0 ? "H0 accepted"
                                                                      : "no decision";
    std::ostringstream line;
    line << "SPRT: llr " << fixed(status.llr, 2) << " (" << fixed(status.lower, 2) << ", "
         << fixed(status.upper, 2) << "), elo0 " << shortestNumber(settings.elo0) << ", elo1 "
         << shortestNumber(settings.elo1) << ": " << verdict;
    return line.str();
}

std::string eloLines(const Tally& tally) {
    if (tally.games() == 0) {
        return "Elo difference: none, no game was counted";
    }
    const EloEstimate estimate = estimateElo(tally);
    std::string lines = eloLine(estimate);
    // The estimate is infinite when the score is exactly 0 or 1, so one win is enough to tell
    // which.
    if (std::isinf(estimate.elo)) {
        lines += tally.wins > 0 ? "\nNo loss and no draw yet: the Elo difference is unbounded"
                                : "\nNo win and no draw yet: the Elo difference is unbounded";
    } else if (std::isinf(estimate.margin)) {
        lines += "\nToo few games to bound the error: its 95% interval reaches a score of 0 or 1";
    }
    return lines;
}

// Gives the first text that reads back as exactly the same double, trying fewer decimals first:
// 0.05 fails at none and at one decimal and passes at two. Large values, and those that 20
// decimals do not settle, go to the %g form, where 17 significant digits are enough for a double.
std::string shortestNumber(double value) {
    const int kMostDecimals = 20;
    const int kMostDigits = 17;
    const double kLargeFixed = 1e15;
    char text[64];
    if (std::fabs(value) < kLargeFixed) {
        for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
            std::snprintf(text, sizeof text, "%.*f", decimals, value);
            if (std::strtod(text, nullptr) == value) {
                return text;
            }
        }
    }
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

}  // namespace twoply
