#pragma once

#include <ostream>

#include "app/matchcommand.h"

// The playing of `twoply match` once its command line is read
// (app/matchcommand.h):
// 1. reads the results to resume from, refuses outputs that would write
//    over each other, and opens the files to write with a first write, so
//    that a path that cannot be written stops the match before it starts;
// 2. plays the shard's games of the schedule that are missing, drawing the
//    progress line and writing each game's record and result as it comes;
//    a signal, or a file that can no longer be written, stops the match;
// 3. prints the report and writes the results file a last time.
// Returns the exit code, as runMatchCommand does.
int playMatch(const MatchOptions& options, std::ostream& out, std::ostream& err,
              const Terminal& terminal);
