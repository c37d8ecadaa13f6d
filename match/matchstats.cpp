#include "match/matchstats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace twoply {

namespace {

// The two-sided 95% quantile of the standard normal distribution.
const double kNormal95 = 1.959963984540054;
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

Sample sampleOf(const Tally& tally) {
    const double n = tally.games();
    const double s = (tally.wins + 0.5 * tally.draws) / n;
    const double variance = (tally.wins * (1 - s) * (1 - s) + tally.draws * (0.5 - s) * (0.5 - s) +
                             tally.losses * s * s) /
                            n;
    return {s, variance};
}

// Reads the whole of `text` as a finite decimal number, with a sign of
// either kind ("+5", "-2.5", "1e-3"); unlike strtod, the same in every
// locale.
bool readNumber(const std::string& text, double& value) {
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-') {
        ++first;
    }
    double read = 0;
    const std::from_chars_result result = std::from_chars(first, last, read);
    if (first == last || result.ec != std::errc() || result.ptr != last || !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

// Whether `text` reads back as exactly `value`.
bool readsBackAs(const char* text, double value) {
    double read = 0;
    const char* const last = text + std::strlen(text);
    const std::from_chars_result result = std::from_chars(text, last, read);
    return result.ec == std::errc() && result.ptr == last && read == value;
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
    const double q = tally.wins * b + tally.draws * (a + b) + tally.losses * a;
    const double c = tally.draws * a * b;
    const double root = std::sqrt(std::max(0.0, q * q - 4 * n * c));
    const double draw = std::min(std::min(a, b), 2 * c / (q + root));
    return {std::max(0.0, score - draw / 2), draw, std::max(0.0, 1 - score - draw / 2)};
}

// count * ln(p1 / p0), where a result never seen adds nothing (and its
// chances may be 0 under either hypothesis).
double logRatio(int count, double p1, double p0) {
    return count == 0 ? 0 : count * std::log(p1 / p0);
}

}  // namespace

void Tally::add(GameResult result) {
    if (result == GameResult::AWins) {
        ++wins;
    } else if (result == GameResult::BWins) {
        ++losses;
    } else {
        ++draws;
    }
}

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

double scoreOfElo(double elo) {
    return 1 / (1 + std::pow(10, -elo / kEloScale));
}

EloEstimate estimateElo(const Tally& tally) {
    EloEstimate estimate;
    const int n = tally.games();
    if (n == 0) {
        return estimate;
    }
    const Sample sample = sampleOf(tally);
    estimate.score = sample.score;
    estimate.elo = eloOfScore(sample.score);
    estimate.drawRatio = 100.0 * tally.draws / n;

    const double spread = kNormal95 * std::sqrt(sample.variance / n);
    const double high = sample.score + spread;
    const double low = sample.score - spread;
    estimate.margin = high >= 1 || low <= 0 ? kInfinity : (eloOfScore(high) - eloOfScore(low)) / 2;

    const int decisive = tally.wins + tally.losses;
    if (decisive > 0) {
        estimate.los = 50 * (1 + std::erf((tally.wins - tally.losses) / std::sqrt(2.0 * decisive)));
    }
    return estimate;
}

bool parseSprt(const std::string& text, SprtSettings& settings, MatchFault& fault) {
    const auto refuse = [&fault](MatchFaultKind kind, const std::string& key,
                                 const std::string& given) {
        fault = MatchFault();
        fault.kind = kind;
        fault.key = key;
        fault.text = given;
        return false;
    };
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
        if (equals == std::string::npos || index == 4) {
            return refuse(MatchFaultKind::SprtUnknownItem, "", item);
        }
        if (seen[index]) {
            return refuse(MatchFaultKind::SprtKeyTwice, name, "");
        }
        seen[index] = true;
        if (!readNumber(item.substr(equals + 1), parsed.*keys[index].field)) {
            return refuse(MatchFaultKind::SprtNotNumber, name, item.substr(equals + 1));
        }
    }
    if (std::fabs(parsed.elo0) > kMostElo || std::fabs(parsed.elo1) > kMostElo) {
        refuse(MatchFaultKind::SprtEloRange, "", "");
        fault.limit = static_cast<std::uint64_t>(kMostElo);
        return false;
    }
    if (!(parsed.elo0 < parsed.elo1)) {
        return refuse(MatchFaultKind::SprtEloOrder, "", "");
    }
    if (!(parsed.alpha > 0 && parsed.beta > 0 && parsed.alpha + parsed.beta < 1)) {
        return refuse(MatchFaultKind::SprtErrorRates, "", "");
    }
    settings = parsed;
    return true;
}

SprtStatus sprtStatus(const SprtSettings& settings, const Tally& tally) {
    SprtStatus status;
    status.lower = std::log(settings.beta / (1 - settings.alpha));
    status.upper = std::log((1 - settings.beta) / settings.alpha);
    if (tally.games() == 0) {
        return status;
    }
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

std::string shortestNumber(double value) {
    const int kMostDecimals = 20;
    const int kMostDigits = 17;
    const double kLargeFixed = 1e15;
    char text[64];
    if (std::fabs(value) < kLargeFixed) {
        for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
            std::snprintf(text, sizeof text, "%.*f", decimals, value);
            if (readsBackAs(text, value)) {
                return text;
            }
        }
    }
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (readsBackAs(text, value)) {
            break;
        }
    }
    return text;
}

}  // namespace twoply
