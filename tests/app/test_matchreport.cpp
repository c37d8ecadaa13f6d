#include <gtest/gtest.h>

#include <string>

#include "app/matchreport.h"

// The report of `twoply match`: the score, Elo and SPRT lines as match tools
// print them, and the progress line.

namespace {

using twoply::EloEstimate;
using twoply::estimateElo;
using twoply::MatchProgress;
using twoply::SprtSettings;
using twoply::SprtStatus;
using twoply::sprtStatus;
using twoply::Tally;

Tally tallyOf(int wins, int losses, int draws) {
    Tally tally;
    tally.wins = wins;
    tally.losses = losses;
    tally.draws = draws;
    return tally;
}

}  // namespace

TEST(MatchReport, ReportLines) {
    const Tally tally = tallyOf(10, 5, 5);
    EXPECT_EQ(scoreLine("alphabeta:6", "alphabeta:5", tally),
              "Score of alphabeta:6 vs alphabeta:5: 10 - 5 - 5  [0.625] 20");
    EXPECT_EQ(eloLine(estimateElo(tally)),
              "Elo difference: 88.7 +/- 143.9, LOS: 90.2 %, DrawRatio: 25.0 %");
    EXPECT_EQ(eloLine(estimateElo(tallyOf(3, 0, 0))),
              "Elo difference: inf +/- inf, LOS: 95.8 %, DrawRatio: 0.0 %");
    // An even score is 0, not -0.
    EXPECT_EQ(eloLine(estimateElo(tallyOf(0, 0, 8))),
              "Elo difference: 0.0 +/- 0.0, LOS: 50.0 %, DrawRatio: 100.0 %");
    EXPECT_EQ(scoreLine("A", "B", Tally()), "Score of A vs B: 0 - 0 - 0  [0.000] 0");

    const SprtSettings settings;
    EXPECT_EQ(sprtLine(settings, sprtStatus(settings, tallyOf(150, 100, 50))),
              "SPRT: llr 4.93 (-2.94, 2.94), elo0 0, elo1 50: H1 accepted");
    EXPECT_EQ(sprtLine(settings, sprtStatus(settings, tallyOf(30, 50, 20))),
              "SPRT: llr -4.86 (-2.94, 2.94), elo0 0, elo1 50: H0 accepted");
    EXPECT_EQ(sprtLine({-2.5, 2.5, 0.05, 0.05}, sprtStatus(settings, tally)),
              "SPRT: llr 0.69 (-2.94, 2.94), elo0 -2.5, elo1 2.5: no decision");
    // Bounds print as given: 999.9999 printed as 1000 before.
    EXPECT_EQ(sprtLine({0, 999.9999, 0.05, 0.05}, SprtStatus()),
              "SPRT: llr 0.00 (0.00, 0.00), elo0 0, elo1 999.9999: no decision");
}

// The Elo line says why when there is no finite difference to give: no
// game at all (a merge of empty files said "0.0 +/- 0.0"), no loss or no
// win yet, too few games to bound the error.
TEST(MatchReport, EloLinesExplainWhatIsNotANumber) {
    EXPECT_EQ(eloLines(Tally()), "Elo difference: none, no game was counted");
    EXPECT_EQ(eloLines(tallyOf(3, 0, 0)),
              "Elo difference: inf +/- inf, LOS: 95.8 %, DrawRatio: 0.0 %\n"
              "No loss and no draw yet: the Elo difference is unbounded");
    EXPECT_EQ(eloLines(tallyOf(0, 2, 0)),
              "Elo difference: -inf +/- inf, LOS: 7.9 %, DrawRatio: 0.0 %\n"
              "No win and no draw yet: the Elo difference is unbounded");
    EXPECT_EQ(eloLines(tallyOf(2, 0, 1)),
              "Elo difference: 279.6 +/- inf, LOS: 92.1 %, DrawRatio: 33.3 %\n"
              "Too few games to bound the error: its 95% interval reaches a score of 0 or 1");
    EXPECT_EQ(eloLines(tallyOf(10, 5, 5)), eloLine(estimateElo(tallyOf(10, 5, 5))));
}

// The progress line: games done of all, the score so far, the time left.
TEST(MatchReport, ProgressLine) {
    MatchProgress progress;
    progress.done = 2;
    progress.total = 4;
    progress.tally = tallyOf(1, 1, 0);
    progress.secondsLeft = 80;
    EXPECT_EQ(progressLine(progress), "2 of 4 games, score 1 - 1 - 0 [0.500], 1 min 20 s left");
    progress.secondsLeft = 0.4;
    EXPECT_EQ(progressLine(progress), "2 of 4 games, score 1 - 1 - 0 [0.500], 0 s left");
    EXPECT_EQ(durationText(7500), "2 h 5 min");
    EXPECT_EQ(durationText(-3), "0 s");
}
