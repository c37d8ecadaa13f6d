/*
 * Runs one match from parsed options to an exit code. What the match is gets reduced to an
 * identity, which decides whether saved results may be taken over; the games those results hold
 * are struck from the schedule and the rest go to the runner. RunState is the hub during play: the
 * callbacks write each finished game through it and leave a fault or a signal there, and the
 * runner's stop test reads them back. The files must be open before the runner starts, and the
 * report and the last write come only after it returns normally.
 */
#include "app/matchplay.h"

#include <signal.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <system_error>

#include "app/matchfaults.h"
#include "app/matchfiles.h"
#include "app/matchreport.h"
#include "app/text.h"
#include "match/recordsfile.h"
#include "match/results.h"
#include "match/runner.h"

namespace {

const char* const kProgram = kMatchProgram;
const int kPlayerCount = 2;

// Only these fields are compared with a results file before its games are taken over. The shard,
// the concurrency and the SPRT settings are not entered, so a change in those alone does not make
// it another match here. The openings go in as a count and a digest rather than as text.
twoply::MatchIdentity identityOf(const MatchOptions& options) {
    twoply::MatchIdentity identity;
    identity.game = twoply::descriptionOf(options.game).word;
    identity.playerA = options.players[0].name;
    identity.playerB = options.players[1].name;
    identity.openingCount = static_cast<int>(options.openings.size());
    identity.openingsDigest = twoply::openingsDigest(options.openings);
    identity.seed = options.seed;
    identity.games = options.games;
    return identity;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
    }
    return "a signal";
}

// The lines before the games: who plays, which openings in which order,
// and what repeats when both players are deterministic.
std::string headerOf(const MatchOptions& options, int toPlay, int known) {
    const int openings = static_cast<int>(options.openings.size());
    const std::string& nameA = options.players[0].name;
    const std::string& nameB = options.players[1].name;
    std::string line =
        nameA + " vs " + nameB + ", " + twoply::descriptionOf(options.game).title + ", " +
        counted(options.games, "game") + ": " +
        (options.openingsFile.empty()
             ? std::to_string(openings) + " built-in openings"
             : counted(openings, "opening") + " of " + escaped(options.openingsFile)) +
        (options.seed ? " shuffled by seed " + std::to_string(*options.seed) : " in their order") +
        ", each twice, A first then B";
    // The default of a single part adds nothing, so the line ends after "A first then B".
    if (options.shard.count > 1) {
        line += "; this is part " + std::to_string(options.shard.index) + " of " +
                std::to_string(options.shard.count);
    }
    std::string header = fitted(line + ".");
    if (known > 0) {
        header += fitted("Resuming: " + counted(known, "game") + " already played, " +
                         counted(toPlay, "game") + " to play.");
    }
    if (options.players[0].deterministic && options.players[1].deterministic) {
        // A deterministic player's name is its search and brain size, as in "alphabeta:4", so
        // equal names here mean equal play. Swapping the colours then changes nothing on the
        // board.
        if (nameA == nameB) {
            header += fitted("Both players are " + nameA +
                             ", which has no clock: the two games of each opening are one game "
                             "with the names swapped.");
        } else if (options.games > twoply::gamesForEveryOpening(openings)) {
            header += fitted("Both players have no clock: the games after the first " +
                             std::to_string(twoply::gamesForEveryOpening(openings)) +
                             " repeat earlier ones move for move.");
        }
    }
    return header;
}

// The results to resume from: --resume's file, or the --json file when it
// already holds results of this match. Refuses a --json file that holds
// anything else, which the match would overwrite.
bool readEarlierResults(const MatchOptions& options, twoply::MatchResults& earlier,
                        std::string& error) {
    // When both are given, --resume is the file read and --json is only written.
    const std::string& path = options.resume.empty() ? options.json : options.resume;
    // A --json file that holds nothing yet is a fresh start, and `earlier` keeps its empty
    // results. A file named by --resume gets no such leave: it goes on to be read, and failing
    // that is an error.
    if (path.empty() || (options.resume.empty() && !holdsSomething(path))) {
        return true;
    }
    // Read into a local, so that `earlier` is untouched unless both the reading and the identity
    // check succeed.
    twoply::MatchResults read;
    twoply::MatchFault fault;
    if (!twoply::readResultsFile(path, read, fault)) {
        error = matchFaultText(fault);
        if (options.resume.empty()) {
            error += "; the match would overwrite it: remove it or name another --json file";
        }
        return false;
    }
    // On entry `earlier` already carries this run's identity, set by playMatch; the file's own is
    // held against it.
    const twoply::IdentityField difference =
        twoply::identityDifference(read.identity, earlier.identity);
    if (difference != twoply::IdentityField::None) {
        error = path + ": holds the results of another match (its " +
                identityFieldWord(difference) + " differ)" +
                (options.resume.empty() ? "; remove it or name another --json file" : "");
        return false;
    }
    // Only the results are taken over; the identity stays the one made from this run's options.
    earlier.results = std::move(read.results);
    return true;
}

// Two outputs, or an output and the file resumed (other than the results
// file written back), on the same path would write over each other.
std::string sharedPathFault(const MatchOptions& options, const std::string& json) {
    if (!options.records.empty() && !json.empty() && samePlace(options.records, json)) {
        return "--records and --json name the same file, " + options.records;
    }
    // Matters when --json names a third file: the resumed one is then not written as results, but
    // the records must still not go over it. --resume and --json on one path is allowed, so that
    // pair is not tested.
    if (!options.records.empty() && !options.resume.empty() &&
        samePlace(options.records, options.resume)) {
        return "--records and --resume name the same file, " + options.records;
    }
    return "";
}

// The games of the shard that the earlier results do not hold, in schedule
// order.
std::vector<twoply::ScheduledGame> gamesToPlay(const MatchOptions& options,
                                               const std::vector<twoply::IndexedResult>& earlier) {
    twoply::ScheduleSettings settings;
    settings.openingCount = static_cast<int>(options.openings.size());
    settings.games = options.games;
    settings.seed = options.seed;
    // One flag for each game of the whole match, not of the shard, because results carry the index
    // in the whole schedule. Each index must therefore lie in 0 to games - 1. With 4 games and
    // earlier results for 0 and 2, an unsharded run is left with 1 and 3.
    std::vector<bool> played(static_cast<std::size_t>(options.games), false);
    for (const twoply::IndexedResult& entry : earlier) {
        played[static_cast<std::size_t>(entry.index)] = true;
    }
    std::vector<twoply::ScheduledGame> games;
    for (const twoply::ScheduledGame& game :
         twoply::shardOf(twoply::wholeSchedule(settings), options.shard)) {
        if (!played[static_cast<std::size_t>(game.index)]) {
            games.push_back(game);
        }
    }
    return games;
}

// What a run shares with the runner's callbacks on the caller's thread: the
// files written as games finish, the progress line, and why it stops.
struct RunState {
    // Takes the path and the earlier results by value and moves them on, so the caller's own
    // copies stay usable after the construction.
    RunState(std::ostream& out, const Terminal& terminal, std::string json,
             twoply::MatchResults earlier)
        : results(std::move(json), std::move(earlier)),
          progress(out, terminal.outputIsTerminal),
          interruptions(terminal.interruptions) {}

    // Stays closed when no --records file was asked for; the callbacks and the final close test
    // isOpen() for that.
    RecordsFile records;
    ResultsWriter results;
    ProgressLine progress;
    Interruptions* interruptions;  // none when the caller handles no signal
    // Empty means no fault: the stop test and the exit code both go by that, so a failed write has
    // to leave a text here.
    std::string fileFault;         // the first file that could not be written mid-run
    int stopSignal = 0;            // the signal that stopped the run, if one did
};

// Each finished game to the records file and the results file; the first
// fault of writing is kept, and stops the run.
twoply::RunnerCallbacks callbacksOf(RunState& state, const twoply::MatchSetup& setup,
                                    const std::string& nameA, const std::string& nameB) {
    // The lambdas hold references to the state, the setup and both names, so all four must outlive
    // the runner's use of the callbacks. In playMatch they are locals or options that last until
    // after runGames.
    twoply::RunnerCallbacks callbacks;
    callbacks.progress = [&state](const twoply::MatchProgress& done) {
        state.progress.draw(progressLine(done));
    };
    callbacks.finished = [&state, &setup, &nameA, &nameB](const twoply::FinishedGame& game) {
        std::string fault;
        const std::string& opening = setup.openings[static_cast<std::size_t>(game.game.opening)];
        if (state.records.isOpen() &&
            !state.records.write(twoply::recordLine(game, opening, nameA, nameB), fault)) {
            // An earlier fault wins. If the records fail first and the results file fails for the
            // same game, the records' text is the one kept.
            state.fileFault = state.fileFault.empty() ? fault : state.fileFault;
        }
        // Done even when the record could not be written, so the game still counts in the results.
        // It comes before update() so that a write made there can include this game.
        state.results.add(game);
        if (!state.results.update(twoply::steadySeconds(), fault)) {
            state.fileFault = state.fileFault.empty() ? fault : state.fileFault;
        }
    };
    return callbacks;
}

// The runner's settings: a signal or a file fault stops it.
twoply::RunnerSettings runnerOf(const MatchOptions& options,
                                const std::vector<twoply::IndexedResult>& known, RunState& state) {
    twoply::RunnerSettings runner;
    runner.concurrency = options.concurrency;
    runner.sprt = options.sprt;
    runner.known = known;
    runner.stopRequested = [&state] {
        // Once a signal is noted it is not asked for again, so the notice below is drawn once and
        // the answer stays true for the rest of the run.
        if (state.stopSignal == 0 && state.interruptions != nullptr) {
            state.stopSignal = state.interruptions->heldSignal();
            if (state.stopSignal != 0) {
                state.progress.draw(std::string("Stopping (") + signalName(state.stopSignal) +
                                    "): the games under way have a second to end");
            }
        }
        return state.stopSignal != 0 || !state.fileFault.empty();
    };
    return runner;
}

// Plays the games into `run`. A game that failed, or memory that ran out, is
// said on `err`; returns the exit code, kFinishedExit when the run ended.
int runGames(const std::vector<twoply::ScheduledGame>& games,
             const std::shared_ptr<const twoply::MatchSetup>& setup,
             const twoply::RunnerSettings& runner, const twoply::RunnerCallbacks& callbacks,
             ProgressLine& progress, std::ostream& err, twoply::MatchRun& run) {
    try {
        // `run` is assigned only when runMatch returns, so after an exception it is still as the
        // caller made it. The lambda copies the shared pointer, which keeps the setup alive for as
        // long as a thread holds the lambda.
        run = twoply::runMatch(
            games,
            [setup](const twoply::ScheduledGame& game) {
                return twoply::playScheduledGame(*setup, game);
            },
            runner, callbacks, twoply::steadySeconds);
    } catch (const std::bad_alloc&) {
        // The progress line goes first, here and in the other handlers, so that the message does
        // not land on top of it.
        progress.erase();
        err << kProgram << ": out of memory: a game could not be played\n";
        return kOutOfMemoryExit;
    } catch (const std::system_error& failure) {
        // No thread at all could be made for the games, for want of memory.
        progress.erase();
        // The standard library reports a thread it cannot start as resource_unavailable_try_again,
        // so that code counts as a lack of memory too. Other codes are told as a failed game, with
        // the internal exit code.
        const bool memory = failure.code() == std::errc::resource_unavailable_try_again ||
                            failure.code() == std::errc::not_enough_memory;
        err << kProgram << (memory ? ": out of memory: " : ": a game failed: ")
            << escaped(failure.what()) << "\n";
        return memory ? kOutOfMemoryExit : kInternalExit;
    } catch (const std::exception& failure) {
        progress.erase();
        err << kProgram << ": a game failed: " << escaped(failure.what()) << "\n";
        return kInternalExit;
    }
    progress.erase();
    return kFinishedExit;
}

// The players' move times, and the games an outside engine lost by a fault
// rather than on the board.
void printMoves(const MatchOptions& options, const twoply::MatchRun& run, std::ostream& out) {
    MoveTimes times[kPlayerCount];
    for (const twoply::FinishedGame& game : run.games) {
        addMoves(game, options.openings[static_cast<std::size_t>(game.game.opening)], times);
    }
    out << times[0].line(options.players[0].name) << "\n"
        << times[1].line(options.players[1].name) << "\n";
    const auto faulted = std::count_if(run.games.begin(), run.games.end(), [](const auto& game) {
        return !game.played.forfeit.empty();
    });
    if (faulted > 0) {
        // The count above zero ensures that the search finds a game, so `first` may be
        // dereferenced. It is the first in the order of run.games.
        const auto first = std::find_if(run.games.begin(), run.games.end(), [](const auto& game) {
            return !game.played.forfeit.empty();
        });
        out << faulted << (faulted == 1 ? " game" : " games")
            << " lost by a fault, the first: " << escaped(first->played.forfeit) << "\n";
    }
}

// How much of the match the run played, where and how long, why it
// stopped, and how to go on with a stopped one.
void printRunEnd(const MatchOptions& options, const twoply::MatchRun& run, int known, int total,
                 const std::string& json, int stopSignal, std::ostream& out) {
    // run.games holds this run's games only, so the earlier ones are added. With 10 known and 20
    // to play the total is 30; stopped after 5 more, the line reads "Stopped after 15 of 30 games"
    // and 15 are missing.
    const int done = known + static_cast<int>(run.games.size());
    out << (run.stopped ? "Stopped after " : "Played ") << done << " of " << total << " games";
    if (options.shard.count > 1) {
        out << " (part " << options.shard.index << " of " << options.shard.count << ")";
    }
    if (known > 0) {
        out << " (" << known << " from an earlier run)";
    }
    out << " in " << durationText(run.seconds) << " on " << options.concurrency
        << (options.concurrency == 1 ? " thread" : " threads")
        << (run.stoppedBySprt ? ", stopped by the SPRT" : "");
    // The runner's stop test has just two causes, so a stop without a signal must be a file fault.
    // If both happened, the signal is the one named.
    if (run.stopped) {
        out << (stopSignal != 0 ? std::string(", by ") + signalName(stopSignal)
                                : std::string(", as a file cannot be written"));
    }
    out << "\n";
    if (run.abandoned > 0) {
        out << fitted(counted(run.abandoned, "game") + " under way " +
                      (run.abandoned == 1 ? "was" : "were") + " abandoned and not counted.");
    }
    if (run.stopped && !json.empty()) {
        out << fitted("The results are in " + escaped(json) +
                      ": the same command again plays the " + counted(total - done, "game") +
                      " missing.");
    } else if (run.stopped) {
        out << fitted("Without --json the results are not kept for a resumed run.");
    }
    out << std::flush;
}

}  // namespace

int playMatch(const MatchOptions& options, std::ostream& out, std::ostream& err,
              const Terminal& terminal) {
    std::string error;
    // Holds `error` by reference, so it prints whatever the text is when called, not when the
    // lambda was made.
    const auto failed = [&err, &error](int exitCode) {
        err << kProgram << ": " << escaped(error) << "\n";
        return exitCode;
    };
    // With --resume alone the results go back into the file they came from. With neither option
    // the path is empty, and printRunEnd then says that nothing is kept.
    const std::string json = options.json.empty() ? options.resume : options.json;
    twoply::MatchResults earlier;
    earlier.identity = identityOf(options);
    error = sharedPathFault(options, json);
    // The paths are compared first, and a clash there skips the reading. Both checks come before
    // any output is opened, so a refused match leaves the existing files as they were.
    if (!error.empty() || !readEarlierResults(options, earlier, error)) {
        return failed(kUsageExit);
    }
    // A --resume file without a single game in it still counts as resuming when the records file
    // is opened.
    const bool resuming = !earlier.results.empty() || !options.resume.empty();
    const std::vector<twoply::ScheduledGame> games = gamesToPlay(options, earlier.results);
    const int known = static_cast<int>(earlier.results.size());
    const int total = known + static_cast<int>(games.size());

    // `earlier` is copied, not moved, because its results are handed to the runner further down.
    RunState state(out, terminal, json, earlier);
    if ((!options.records.empty() &&
         !state.records.open(options.records, resuming, twoply::recordsHeader(), error)) ||
        !state.results.start(error)) {
        return failed(kUsageExit);
    }

    // Shared with the runner's threads, which may outlive this call when a
    // stopped match abandons their games.
    const auto setup = std::make_shared<const twoply::MatchSetup>(
        twoply::MatchSetup{options.game, options.openings, options.players[0].makeMover,
                           options.players[1].makeMover});
    if (state.interruptions != nullptr) {
        state.interruptions->endOnSecondSignal();
    }
    out << headerOf(options, static_cast<int>(games.size()), known) << std::flush;
    twoply::MatchRun run;
    const int ended =
        runGames(games, setup, runnerOf(options, earlier.results, state),
                 callbacksOf(state, *setup, options.players[0].name, options.players[1].name),
                 state.progress, err, run);
    // runGames has already told the failure on `err`, so there is no report to print and finish()
    // is not called.
    if (ended != kFinishedExit) {
        return ended;
    }

    SprtReport test;
    // Without an SPRT result the default-made `test` goes to the report.
    if (run.sprt) {
        test = {*run.sprt, run.sprtGames, run.stoppedBySprt, run.pastDecision};
    }
    printReport(options.players[0].name, options.players[1].name, run.tally, options.sprt, test,
                out);
    printMoves(options, run, out);
    printRunEnd(options, run, known, total, json, state.stopSignal, out);

    // Comes after the report, so a failure of the last write does not cost the user the printed
    // result. The records are closed here only if the results file was finished.
    if (!state.results.finish(error) || (state.records.isOpen() && !state.records.close(error))) {
        return failed(kUsageExit);
    }
    // A write that failed during play fails the command even when the last write went through.
    if (!state.fileFault.empty()) {
        error = state.fileFault;
        return failed(kUsageExit);
    }
    // A match stopped by a signal or by the SPRT gets here too, with the same code as one played
    // to its end.
    return kFinishedExit;
}
