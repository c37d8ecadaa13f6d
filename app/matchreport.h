#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The progress line of a terminal: drawn over itself, erased at the end.
// Draws nothing when not `shown`. Lends `out`, which must outlive it.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool shown) : out(out), shown(shown) {}
    void draw(const std::string& line);
    void erase();

private:
    std::ostream& out;
    bool shown;
    std::size_t width = 0;
};

// What the moves of one player took, over every game of the run.
struct MoveTimes {
    int moves = 0;
    double seconds = 0;
    double longest = 0;
    std::vector<int> depths;

    // "alphabeta:6: 3412 moves, 0.021 s on average, 0.110 s at most, median
    // depth 6"
    std::string line(const std::string& name);
};

// Adds the moves of one game, played from `opening`, to A's times (index 0)
// and B's (index 1).
void addMoves(const twoply::FinishedGame& game, const std::string& opening, MoveTimes times[2]);

// What the report says of the SPRT besides its line.
struct SprtReport {
    twoply::SprtStatus status;
    int read = 0;  // the games it read, the first in schedule order
    bool decided = false;
    int pastDecision = 0;  // games after the deciding one: not counted
};

// The report: score, Elo, and with `sprt` the SPRT's line, then what it
// read when that is not every game counted.
void printReport(const std::string& nameA, const std::string& nameB, const twoply::Tally& tally,
                 const std::optional<twoply::SprtSettings>& sprt, const SprtReport& test,
                 std::ostream& out);
