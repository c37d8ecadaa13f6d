#pragma once

#include <string>

#include "match/matchstats.h"
#include "match/runner.h"

// The report of `twoply match` as the terminal prints it: the lines match
// tools for game engines print, from A's side, and the one progress line.
// The match machinery (match/) gives the numbers; the words are the
// terminal's.

// "Score of A vs B: W - L - D  [0.xxx] N"
std::string scoreLine(const std::string& nameA, const std::string& nameB,
                      const twoply::Tally& tally);
// "Elo difference: X +/- Y, LOS: Z %, DrawRatio: R %", one decimal each
std::string eloLine(const twoply::EloEstimate& estimate);
// The Elo line of a tally, with a line after it saying why when the
// difference or its error bar is not a finite number (no loss yet, too few
// games); with no games, one line saying there is nothing to measure. No
// final newline.
std::string eloLines(const twoply::Tally& tally);
// "SPRT: llr 2.95 (-2.94, 2.94), elo0 0, elo1 50: H1 accepted" (or "H0
// accepted", or "no decision")
std::string sprtLine(const twoply::SprtSettings& settings, const twoply::SprtStatus& status);

// "45 s", "3 min 20 s", "2 h 5 min": a duration, rounded to the second.
std::string durationText(double seconds);

// "12 of 200 games, score 7 - 3 - 2 [0.667], 1 min 20 s left": what a
// terminal shows on its one progress line.
std::string progressLine(const twoply::MatchProgress& progress);
