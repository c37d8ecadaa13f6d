#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "faults.h"
#include "match/matchstats.h"

namespace twoply {

// The statistics of a match against values computed by hand (with a
// calculator, from the formulas in match/matchstats.h), and the edges where a
// formula divides by zero or reaches infinity.

namespace {

const double kInf = std::numeric_limits<double>::infinity();

Tally tallyOf(int wins, int losses, int draws) {
    Tally tally;
    tally.wins = wins;
    tally.losses = losses;
    tally.draws = draws;
    return tally;
}

void expectNear(double actual, double expected, const char* what) {
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_NEAR(actual, expected, 1e-4) << what;
    }
}

}  // namespace

TEST(MatchStats, EloErrorBarLosAndDrawRatio) {
    struct Case {
        int wins, losses, draws;
        double score, elo, margin, los, drawRatio;
    };
    const Case cases[] = {
        {10, 5, 5, 0.625, 88.739500, 143.874852, 90.164720, 25},
        {60, 40, 100, 0.55, 34.860070, 34.159269, 97.724987, 50},
        {30, 50, 20, 0.4, -70.436504, 62.587730, 1.267366, 20},
        {120, 80, 0, 0.6, 70.436504, 49.516875, 99.766113, 0},
        {7, 3, 90, 0.52, 13.904843, 21.422388, 89.704839, 90},
        // The interval reaches a score of 1: the error bar has no end.
        {1, 1, 0, 0.5, 0, kInf, 50, 0},
        // Edges: a perfect or a null score, nothing but draws, no games.
        {5, 0, 0, 1, kInf, kInf, 98.732634, 0},
        {0, 5, 0, 0, -kInf, kInf, 1.267366, 0},
        {0, 0, 8, 0.5, 0, 0, 50, 100},
        {0, 0, 0, 0, 0, 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " - " + std::to_string(c.losses) + " - " +
                     std::to_string(c.draws));
        const EloEstimate estimate = estimateElo(tallyOf(c.wins, c.losses, c.draws));
        expectNear(estimate.score, c.score, "score");
        expectNear(estimate.elo, c.elo, "elo");
        expectNear(estimate.margin, c.margin, "margin");
        expectNear(estimate.los, c.los, "los");
        expectNear(estimate.drawRatio, c.drawRatio, "draw ratio");
    }
}

TEST(MatchStats, EloAndScoreAreInverse) {
    for (double elo : {-800.0, -100.0, 0.0, 35.5, 400.0}) {
        EXPECT_NEAR(eloOfScore(scoreOfElo(elo)), elo, 1e-9);
    }
    EXPECT_NEAR(scoreOfElo(400), 10.0 / 11.0, 1e-12);
}

// The LLR and its decision; the bounds of alpha = beta = 0.05 are
// ln(0.05 / 0.95) and ln(0.95 / 0.05). The LLRs were computed apart from the
// code, by maximising each hypothesis's likelihood numerically over its line
// of outcome distributions (a golden-section search).
TEST(MatchStats, SprtOnKnownResults) {
    struct Case {
        int wins, losses, draws;
        SprtSettings settings;
        double llr;
        SprtDecision decision;
    };
    const SprtSettings standard;  // elo0 0, elo1 50, alpha = beta = 0.05
    const Case cases[] = {
        {10, 5, 5, standard, 0.688710, SprtDecision::Continue},
        {60, 40, 100, standard, 1.635340, SprtDecision::Continue},
        {150, 100, 50, standard, 4.929514, SprtDecision::AcceptH1},
        {30, 50, 20, standard, -4.862668, SprtDecision::AcceptH0},
        {400, 400, 200, {0, 10, 0.05, 0.05}, -0.517679, SprtDecision::Continue},
        {120, 80, 0, {-10, 10, 0.05, 0.05}, 2.302585, SprtDecision::Continue},
        // A larger beta lowers the bar for H0: ln(0.1 / 0.95) = -2.25.
        {43, 50, 20, standard, -2.636341, SprtDecision::Continue},
        {43, 50, 20, {0, 50, 0.05, 0.1}, -2.636341, SprtDecision::AcceptH0},
        // One-sided matches decide too. All wins: N ln(s1 / s0), 0.1336 a
        // game, past the bound at the 23rd. All draws, and all losses:
        // -0.1542 a game, past the other bound at the 20th.
        {22, 0, 0, standard, 2.939021, SprtDecision::Continue},
        {23, 0, 0, standard, 3.072612, SprtDecision::AcceptH1},
        {0, 0, 19, standard, -2.930395, SprtDecision::Continue},
        {0, 0, 20, standard, -3.084626, SprtDecision::AcceptH0},
        {0, 20, 0, standard, -3.084626, SprtDecision::AcceptH0},
        {100, 0, 100, standard, 26.718369, SprtDecision::AcceptH1},
        {0, 3, 30, standard, -5.089633, SprtDecision::AcceptH0},
        // One game moves the LLR by a fraction of a bound, either way.
        {1, 0, 0, standard, 0.133592, SprtDecision::Continue},
        {0, 0, 1, standard, -0.154231, SprtDecision::Continue},
        {0, 0, 0, standard, 0, SprtDecision::Continue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + " - " + std::to_string(c.losses) + " - " +
                     std::to_string(c.draws));
        const SprtStatus status = sprtStatus(c.settings, tallyOf(c.wins, c.losses, c.draws));
        EXPECT_NEAR(status.llr, c.llr, 1e-5);
        EXPECT_EQ(status.decision, c.decision);
        EXPECT_NEAR(status.lower, std::log(c.settings.beta / (1 - c.settings.alpha)), 1e-12);
        EXPECT_NEAR(status.upper, std::log((1 - c.settings.beta) / c.settings.alpha), 1e-12);
    }
    const SprtStatus bounds = sprtStatus(standard, Tally());
    EXPECT_NEAR(bounds.lower, -2.944439, 1e-6);
    EXPECT_NEAR(bounds.upper, 2.944439, 1e-6);
}

TEST(MatchStats, ParsesSprtSettings) {
    struct Case {
        const char* text;
        MatchFaultKind kind;
        SprtSettings settings;  // when read
        const char* key;        // the key the fault names, when it names one
        const char* given;      // the text it quotes, when it quotes one
    };
    const MatchFaultKind kOk = MatchFaultKind::None;
    const MatchFaultKind kNotNumber = MatchFaultKind::SprtNotNumber;
    const MatchFaultKind kEloRange = MatchFaultKind::SprtEloRange;
    const MatchFaultKind kRates = MatchFaultKind::SprtErrorRates;
    const Case cases[] = {
        {"elo0=0,elo1=50,alpha=0.05,beta=0.05", kOk, {0, 50, 0.05, 0.05}, "", ""},
        {"beta=0.1,elo1=5", kOk, {0, 5, 0.05, 0.1}, "", ""},
        {"", kOk, {0, 50, 0.05, 0.05}, "", ""},
        {"elo0=-10.5,elo1=1e1", kOk, {-10.5, 10, 0.05, 0.05}, "", ""},
        {"elo1=+5,elo0=-.5", kOk, {-0.5, 5, 0.05, 0.05}, "", ""},
        {"elo1=0x10", kNotNumber, {}, "elo1", "0x10"},
        {"elo1= 5", kNotNumber, {}, "elo1", " 5"},
        {"elo1=+-5", kNotNumber, {}, "elo1", "+-5"},
        {"elo2=3", MatchFaultKind::SprtUnknownItem, {}, "", "elo2=3"},
        {"elo0", MatchFaultKind::SprtUnknownItem, {}, "", "elo0"},
        {"elo0=1,elo0=2", MatchFaultKind::SprtKeyTwice, {}, "elo0", ""},
        {"elo1=fifty", kNotNumber, {}, "elo1", "fifty"},
        {"elo1=", kNotNumber, {}, "elo1", ""},
        {"elo1=5x", kNotNumber, {}, "elo1", "5x"},
        {"alpha=nan", kNotNumber, {}, "alpha", "nan"},
        {"elo0=50,elo1=50", MatchFaultKind::SprtEloOrder, {}, "", ""},
        {"alpha=0", kRates, {}, "", ""},
        {"alpha=0.5,beta=0.5", kRates, {}, "", ""},
        {"elo0=-1001", kEloRange, {}, "", ""},
        {"elo1=1e6", kEloRange, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SprtSettings settings;
        settings.elo1 = 777;  // untouched on a fault
        MatchFault fault;
        ASSERT_EQ(parseSprt(c.text, settings, fault), c.kind == kOk) << fault;
        EXPECT_EQ(fault.kind, c.kind);
        if (c.kind == kOk) {
            EXPECT_EQ(settings.elo0, c.settings.elo0);
            EXPECT_EQ(settings.elo1, c.settings.elo1);
            EXPECT_EQ(settings.alpha, c.settings.alpha);
            EXPECT_EQ(settings.beta, c.settings.beta);
        } else {
            EXPECT_EQ(fault.key, c.key);
            EXPECT_EQ(fault.text, c.given);
            EXPECT_EQ(fault.limit, c.kind == kEloRange ? 1000u : 0u);
            EXPECT_EQ(settings.elo1, 777);
        }
    }
}

// Numbers print as the shortest text that reads back as them, so that two
// distinct values never share a name (time:1.0000001 and time:1 did).
TEST(MatchStats, ShortestNumbersStayDistinct) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {50, "50"},
                 {0.5, "0.5"},
                 {0.002, "0.002"},
                 {1.0000001, "1.0000001"},
                 {999.9999, "999.9999"},
                 {-2.5, "-2.5"},
                 {3600, "3600"},
                 {0.1, "0.1"},
                 {1e-7, "0.0000001"}};
    for (const auto& c : cases) {
        EXPECT_EQ(shortestNumber(c.value), c.text);
    }
}

}  // namespace twoply
