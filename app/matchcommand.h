#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/matchplayer.h"
#include "app/options.h"
#include "app/session.h"
#include "match/matchstats.h"
#include "match/schedule.h"
#include "play/description.h"

// `twoply match`: two computer players against each other.
//
//   twoply match [GAME] A B [--games N] [--openings builtin|FILE]
//                [--concurrency N] [--seed N] [--sprt SETTINGS] [--shard I/N]
//                [--json FILE] [--records FILE] [--resume FILE]
//   twoply match --merge FILE... [--json FILE] [--sprt SETTINGS]
//
// Each opening is played twice, A moving first in one game and B in the
// other (match/schedule.h), on a pool of threads (match/runner.h); the report
// is the one match tools for game engines print, from A's side
// (match/matchstats.h). --json writes the results file of the run, and
// --merge adds up the results files of a match's shards into the report and
// results file of the whole (match/results.h); --records writes one line a
// game (match/recordsfile.h).

// The first argument that runs the subcommand (runTwoply dispatches on it).
const char* const kMatchCommand = "match";
// The name the subcommand's messages start with.
const char* const kMatchProgram = "twoply match";

// The command line of `twoply match`, checked and with every default filled
// in: the players made, the openings read, the files not yet opened.
struct MatchOptions {
    twoply::GameKind game = twoply::GameKind::Four;
    MatchPlayer players[2];             // A, then B
    std::vector<std::string> openings;  // the built-in ones, or a file's
    int games = 0;                      // the whole schedule's: every opening twice unless given
    int concurrency = 1;
    std::optional<std::uint64_t> seed;
    std::optional<twoply::SprtSettings> sprt;
    twoply::Shard shard;       // 1/1: the whole match
    std::string json;          // the results file to write; empty for none
    std::string records;       // the records file to write; empty for none
    std::string openingsFile;  // where the openings were read; empty for the built-in ones
    // The results file of a stopped run to finish; the results are written
    // back to it unless `json` names another file.
    std::string resume;
    // Results files to add up instead of playing; then there are no players.
    std::vector<std::string> merge;
};

// Parses the arguments after "match". --help prints to `out` and stops with
// 0; a usage error, an unknown player, an openings file that cannot be read
// or holds a bad opening: one line to `err`, and a stop with kUsageExit.
OptionsOutcome parseMatchOptions(const std::vector<std::string>& args, MatchOptions& options,
                                 std::ostream& out, std::ostream& err);

// Runs `twoply match` on the arguments after "match": plays the match or
// merges the files and prints the report to `out`, faults to `err`. While a
// match runs it redraws one progress line on `out` when that is a terminal,
// and prints nothing else before the end. Returns the exit code: 0 when it
// finished (a decided SPRT included), kUsageExit for bad input or a file that
// cannot be read or written, kInternalExit when a game failed.
int runMatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const Terminal& terminal);
