/*
 * Turns the arguments after "match" into one run and its exit code. The parsed options choose the
 * path: with no files to merge playMatch plays the games, otherwise mergeMatch reads the parts,
 * joins them, prints the report and then writes the results file if one was named. The steps of a
 * merge share one MatchFault, and the first that fails ends it with a single line on err.
 */
#include "app/matchcommand.h"

#include <new>
#include <vector>

#include "app/matchfaults.h"
#include "app/matchplay.h"
#include "app/matchreport.h"
#include "app/text.h"
#include "match/results.h"

namespace {

const char* const kProgram = kMatchProgram;

// Reads every part, adds them up, replays the SPRT over them in schedule
// order, prints the report of the whole and, with --json, writes its
// results file.
int mergeMatch(const MatchOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<twoply::NamedResults> parts;
    twoply::MatchFault fault;
    // Holds fault by reference and so words what the latest failing call left there; call it
    // straight after such a failure.
    const auto failed = [&err, &fault] {
        err << kProgram << ": " << escaped(matchFaultText(fault)) << "\n";
        return kUsageExit;
    };
    for (const std::string& path : options.merge) {
        twoply::NamedResults part{path, {}};
        if (!twoply::readResultsFile(path, part.results, fault)) {
            return failed();
        }
        parts.push_back(std::move(part));
    }
    twoply::MatchResults merged;
    if (!twoply::mergeResults(parts, merged, fault)) {
        return failed();
    }
    const twoply::MatchIdentity& identity = merged.identity;
    twoply::Tally tally = twoply::tallyOf(merged);
    SprtReport test;
    if (options.sprt) {
        const twoply::SprtReplay replay = twoply::replaySprt(*options.sprt, merged);
        test = {replay.status, replay.read, replay.decided, replay.pastDecision};
        // A decided test makes the report score the games the replay counted, while the "Merged"
        // line still gives the number of all merged games.
        if (replay.decided) {
            tally = replay.counted;
        }
    }
    printReport(identity.playerA, identity.playerB, tally, options.sprt, test, out);
    out << "Merged " << merged.results.size() << " of " << identity.games << " games from "
        << parts.size() << (parts.size() == 1 ? " file" : " files")
        << (test.decided ? ", where a whole run would have stopped by the SPRT after " +
                               counted(test.read, "game")
                         : std::string())
        << "\n";
    // The report is already out by now, so a results file that cannot be written ends in
    // kUsageExit after a full report.
    if (!options.json.empty() &&
        !twoply::replaceFile(options.json, twoply::resultsText(merged), fault)) {
        return failed();
    }
    return kFinishedExit;
}

}  // namespace

int runMatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const Terminal& terminal) {
    MatchOptions options;
    const OptionsOutcome outcome = parseMatchOptions(args, options, out, err);
    if (!outcome.run) {
        return outcome.exitCode;
    }
    try {
        return options.merge.empty() ? playMatch(options, out, err, terminal)
                                     : mergeMatch(options, out, err);
    } catch (const std::bad_alloc&) {
        // Caught here so that the line carries the subcommand's name; main's own handler says just
        // "twoply", with the same exit code.
        err << kProgram << ": out of memory\n";
        return kOutOfMemoryExit;
    }
}
