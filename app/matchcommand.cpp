#include "app/matchcommand.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "app/matchfiles.h"
#include "app/matchreport.h"
#include "app/text.h"
#include "app/usage.h"
#include "match/openingsfile.h"
#include "match/recordsfile.h"
#include "match/results.h"
#include "match/runner.h"
#include "play/openings.h"

using twoply::GameKind;

namespace {

const char* const kProgram = "twoply match";
const char* const kBuiltin = "builtin";
const int kMostThreads = 256;
const int kPlayerCount = 2;

const char* const kDescription =
    "Play two computer players, A and B, against each other and say which is\n"
    "stronger; or, with --merge, add up the results of a match played in parts.";

std::string footer() {
    return "Players:\n" + matchPlayerHelp() +
           "\n"
           "Each opening is played twice, A moving first in one game and B in the other,\n"
           "and by default the match plays every opening so. The score is A's. Between\n"
           "players without a time the results are the same for any --concurrency.\n"
           "\n"
           "A large match can be split: run each part I of N with --shard I/N --json FILE\n"
           "(the same game, players, --openings, --games and --seed for every part), then\n"
           "twoply match --merge FILE... [--json FILE] [--sprt SETTINGS] adds them up.\n"
           "\n"
           "Stopping: Ctrl-C (or SIGTERM, SIGHUP, SIGQUIT) starts no further game, gives\n"
           "the games under way a second to end and abandons the rest (they are not\n"
           "counted), keeps the results and records of every finished game, and prints\n"
           "the report so far, \"stopped after N of M games\"; a second signal ends at\n"
           "once. --records and --json are written as the games finish. The same command\n"
           "again, or with --resume FILE, plays only the games missing from the --json\n"
           "FILE, and reports as one whole run would.\n"
           "\n"
           "Exit codes: 0 the match finished or the SPRT decided, 2 a usage error or a file\n"
           "that cannot be read or written, 3 a game failed, 6 out of memory; stopped by a\n"
           "signal, it ends by that signal (the shell's 130 for Ctrl-C, 143 for SIGTERM).";
}

// What refused a command line: the problem in one sentence, and whether it
// lies in the arguments themselves (the help then shows what they take)
// rather than in a file they name.
struct Refusal {
    std::string problem;  // empty when nothing was refused
    bool usage = true;
};

// The refusal on `err`, fitted to 80 columns, and the exit code of a usage
// error.
OptionsOutcome refused(std::ostream& err, const Refusal& refusal) {
    const std::string problem = escaped(refusal.problem);
    err << (refusal.usage ? usageLine(problem, kProgram)
                          : fitted(std::string(kProgram) + ": " + problem));
    OptionsOutcome outcome;
    outcome.exitCode = kUsageExit;
    return outcome;
}

// The openings the match plays: the game's built-in ones or a file's.
bool readMatchOpenings(GameKind game, const std::string& source, std::vector<std::string>& openings,
                       std::string& error) {
    if (source == kBuiltin) {
        openings = twoply::builtinOpenings(game);
        return true;
    }
    std::string text;
    return twoply::readTextFile(source, twoply::kMostOpeningsBytes, "an openings file", text,
                                error) &&
           twoply::readOpenings(game, text, source, openings, error);
}

// What the command line gave as text, for completed() to check; an optional
// text is there only when its option was given (an empty --sprt "" too).
struct Given {
    std::vector<std::string> words;
    std::string openings = kBuiltin;
    std::optional<std::string> seed;
    std::optional<std::string> sprt;
    std::optional<std::string> shard;
    bool games = false;
};

// Reads the whole of `text` as a decimal number from 0 to 2^64 - 1.
bool readSeed(const std::string& text, std::uint64_t& seed) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end) {
        return false;
    }
    seed = value;
    return true;
}

// The game, if named first, and the two players. Returns an empty string or
// the one line of the fault.
std::string readGameAndPlayers(const std::vector<std::string>& words, MatchOptions& options) {
    std::size_t first = 0;
    if (words.size() == kPlayerCount + 1) {
        if (!twoply::gameOfWord(words[0], options.game)) {
            return words[0].find(':') != std::string::npos
                       ? "takes two players, A and B, not three"
                       : "unknown game '" + words[0] + "' (" + twoply::gameWordsText() + ")";
        }
        first = 1;
    } else if (words.size() != kPlayerCount) {
        return "needs two players, A and B, after the game if any (" + matchPlayerKinds() + ")";
    }
    std::string error;
    for (int side = 0; side < kPlayerCount; ++side) {
        if (!parseMatchPlayer(words[first + side], options.game, options.players[side], error)) {
            return error;
        }
    }
    return "";
}

// The part of the match to play, which must hold at least one pair of games
// (both games of a pair stay in one part) and cannot be stopped by an SPRT.
std::string readShard(const std::string& text, MatchOptions& options) {
    std::string error;
    if (!twoply::parseShard(text, options.shard, error)) {
        return "--shard: " + error;
    }
    const int pairs = (options.games + 1) / 2;
    if (options.shard.count > pairs) {
        return "--shard: " + text + " splits " + std::to_string(options.games) +
               " games into more parts than their " + std::to_string(pairs) +
               " pairs (a pair's two games stay together)";
    }
    if (options.sprt) {
        return "--sprt cannot stop a part of a match; give it to --merge instead";
    }
    return "";
}

// The players' tables of the games in flight at once, when they would not
// fit in the memory the program may use; else an empty string.
std::string tablesFault(const MatchOptions& options) {
    const std::size_t kOverheadMiB = 256;
    const std::size_t perGame = options.players[0].tableMiB + options.players[1].tableMiB;
    const std::size_t atOnce =
        static_cast<std::size_t>(std::max(1, std::min(options.concurrency, options.games)));
    const std::size_t needed = perGame * atOnce;
    const std::size_t usable = usableMiB();
    if (perGame == 0 || needed + kOverheadMiB <= usable) {
        return "";
    }
    return "--concurrency " + std::to_string(options.concurrency) + ": " + std::to_string(atOnce) +
           " games at once need " + std::to_string(needed) +
           " MiB for the expert players' tables, more than the " + std::to_string(usable) +
           " MiB the program may use; play fewer at once, or give smaller tables "
           "(expert:SECONDS,hash=MIB)";
}

// When the games in flight at once would search on more threads than the
// machine has cores, a warning: timed players then get less of the processor
// than their time says, and a many-threaded player less than one thread
// apiece. Only one player of a game thinks at a time, so a game needs the
// threads of the busier player. A warning, not a refusal: such a match still
// plays, and a machine's other load makes the same fault in any case.
std::string threadsWarning(const MatchOptions& options) {
    const unsigned cores = std::thread::hardware_concurrency();
    const int perGame = std::max(options.players[0].threads, options.players[1].threads);
    const long atOnce = std::max(1, std::min(options.concurrency, options.games));
    const long needed = atOnce * perGame;
    if (cores == 0 || perGame == 1 || needed <= static_cast<long>(cores)) {
        return "";
    }
    return "warning: --concurrency " + std::to_string(options.concurrency) + ": " +
           std::to_string(atOnce) + " games at once search on up to " + std::to_string(needed) +
           " threads, more than the " + std::to_string(cores) +
           " cores; the players' times buy less search than they would alone";
}

// Everything after CLI11 has read the words, in order: the seed and the
// SPRT; for a match (not a merge) the game and players, the openings, the
// number of games they imply, and the shard. Returns the first fault, if
// any.
Refusal completed(const Given& given, MatchOptions& options) {
    std::string error;
    if (given.seed) {
        std::uint64_t seed = 0;
        if (!readSeed(*given.seed, seed)) {
            return {"--seed: '" + *given.seed + "' is not a whole number from 0 to " +
                    std::to_string(std::numeric_limits<std::uint64_t>::max())};
        }
        options.seed = seed;
    }
    if (given.sprt) {
        twoply::SprtSettings sprt;
        if (!twoply::parseSprt(*given.sprt, sprt, error)) {
            return {"--sprt: " + error};
        }
        options.sprt = sprt;
    }
    if (!options.merge.empty()) {
        return {given.words.empty() ? "" : "--merge adds up results files; it takes no players"};
    }
    error = readGameAndPlayers(given.words, options);
    if (!error.empty()) {
        return {error};
    }
    if (!readMatchOpenings(options.game, given.openings, options.openings, error)) {
        return {error, false};
    }
    if (given.openings != kBuiltin) {
        options.openingsFile = given.openings;
    }
    if (!given.games) {
        options.games = twoply::gamesForEveryOpening(static_cast<int>(options.openings.size()));
    }
    error = given.shard ? readShard(*given.shard, options) : "";
    return {error.empty() ? tablesFault(options) : error};
}

}  // namespace

OptionsOutcome parseMatchOptions(const std::vector<std::string>& args, MatchOptions& options,
                                 std::ostream& out, std::ostream& err) {
    CLI::App app(kDescription, kProgram);
    UsageTable usage;
    app.footer(footer());
    app.formatter(std::make_shared<HelpFormatter>(usage));
    // Words that no option takes are reported in the program's own words.
    app.allow_extras();

    MatchOptions parsed;
    Given given;
    std::string seedText;
    std::string sprtText;
    std::string shardText;
    app.add_option("game-and-players", given.words,
                   "[" + twoply::gameWordsChoice() + "] A B: the game (" +
                       twoply::descriptionOf(GameKind::Four).word +
                       " unless given) and the two players")
        ->type_name("");
    CLI::Option* games =
        usage.takes(app.add_option("--games", parsed.games,
                                   "Games in the whole match (default: every opening twice)"),
                    wholeNumberIn(1, kMostGames));
    app.add_option("--openings", given.openings,
                   "builtin, or a file of openings, one record a line (such as 4453)")
        ->type_name("builtin|FILE")
        ->capture_default_str();
    usage
        .takes(app.add_option("--concurrency", parsed.concurrency,
                              "Games played at once, each on a thread of its own"),
               wholeNumberIn(1, kMostThreads))
        ->capture_default_str();
    CLI::Option* seed =
        app.add_option("--seed", seedText, "Shuffle the order of the openings by this number")
            ->type_name("N");
    CLI::Option* sprt =
        app.add_option("--sprt", sprtText,
                       "Stop as soon as the SPRT decides; SETTINGS such as\n"
                       "elo0=0,elo1=50,alpha=0.05,beta=0.05 (these are the defaults)")
            ->type_name("SETTINGS");
    CLI::Option* shard =
        app.add_option("--shard", shardText, "Play only part I of N of the match's games")
            ->type_name("I/N");
    app.add_option("--json", parsed.json,
                   "Write the results to FILE as games finish, for --merge and\n--resume")
        ->type_name("FILE");
    app.add_option("--records", parsed.records, "Write each game to FILE, one line a game")
        ->type_name("FILE");
    app.add_option("--resume", parsed.resume,
                   "Play only the games missing from the results FILE of a stopped run\n"
                   "(written back to it unless --json names another)")
        ->type_name("FILE");
    CLI::Option* merge =
        app.add_option("--merge", parsed.merge,
                       "Add up the results FILEs of a match's parts (with --json and --sprt only)")
            ->type_name("FILE");
    for (CLI::Option* playing : {games, seed}) {
        usage.excludes(playing, merge);
    }
    for (const char* name : {"--openings", "--concurrency", "--records", "--resume"}) {
        usage.excludes(app.get_option(name), merge);
    }
    usage.excludes(shard, merge);

    OptionsOutcome outcome;
    const CommandLine line = parseCommandLine(app, usage, args, out);
    if (line.ended == CommandLine::Ended::Answered) {
        return outcome;
    }
    if (line.ended == CommandLine::Ended::Refused) {
        return refused(err, {line.problem});
    }
    given.games = games->count() > 0;
    if (seed->count() > 0) {
        given.seed = seedText;
    }
    if (sprt->count() > 0) {
        given.sprt = sprtText;
    }
    if (shard->count() > 0) {
        given.shard = shardText;
    }
    const Refusal fault = completed(given, parsed);
    if (!fault.problem.empty()) {
        return refused(err, fault);
    }
    const std::string warning = threadsWarning(parsed);
    if (!warning.empty()) {
        err << kProgram << ": " << warning << "\n";
    }
    options = std::move(parsed);
    outcome.run = true;
    return outcome;
}

namespace {

// A file the command writes, opened before the match starts: see
// app/matchfiles.h.

// What the moves of one player took, over every game of the run.
struct MoveTimes {
    int moves = 0;
    double seconds = 0;
    double longest = 0;
    std::vector<int> depths;

    // "alphabeta:6: 3412 moves, 0.021 s on average, 0.110 s at most, median
    // depth 6"
    std::string line(const std::string& name) {
        if (moves == 0) {
            return name + ": no moves";
        }
        std::sort(depths.begin(), depths.end());
        char text[160];
        std::snprintf(text, sizeof text,
                      ": %d moves, %.3f s on average, %.3f s at most, median depth %d", moves,
                      seconds / moves, longest, depths[depths.size() / 2]);
        return name + text;
    }
};

// Adds the moves of one game to A's times (index 0) and B's (index 1).
void addMoves(const twoply::FinishedGame& game, const std::string& opening, MoveTimes times[2]) {
    const int idOfA = game.game.aFirst ? 0 : 1;
    int mover = static_cast<int>(opening.size() % 2);
    for (const twoply::ComputerMove& choice : game.played.choices) {
        MoveTimes& player = times[mover == idOfA ? 0 : 1];
        player.moves += 1;
        player.seconds += choice.seconds;
        player.longest = std::max(player.longest, choice.seconds);
        player.depths.push_back(choice.depth);
        mover = twoply::opponentOf(mover);
    }
}

// The progress line of a terminal: drawn over itself, erased at the end.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool shown) : out(out), shown(shown) {}
    void draw(const std::string& line) {
        if (!shown) {
            return;
        }
        out << '\r' << line << std::string(width - std::min(width, line.size()), ' ') << std::flush;
        width = std::max(width, line.size());
    }
    void erase() {
        if (width > 0) {
            out << '\r' << std::string(width, ' ') << '\r' << std::flush;
            width = 0;
        }
    }

private:
    std::ostream& out;
    bool shown;
    std::size_t width = 0;
};

// What the report says of the SPRT besides its line.
struct SprtReport {
    twoply::SprtStatus status;
    int read = 0;  // the games it read, the first in schedule order
    bool decided = false;
    int pastDecision = 0;  // games after the deciding one: not counted
};

// The report: score, Elo, and the SPRT with what it read when that is not
// every game counted.
void printReport(const std::string& nameA, const std::string& nameB, const twoply::Tally& tally,
                 const std::optional<twoply::SprtSettings>& sprt, const SprtReport& test,
                 std::ostream& out) {
    out << scoreLine(nameA, nameB, tally) << "\n" << eloLines(tally) << "\n";
    if (!sprt) {
        return;
    }
    out << sprtLine(*sprt, test.status) << "\n";
    if (test.decided && test.pastDecision > 0) {
        out << fitted("The SPRT decided at the " + counted(test.read, "game") +
                      " above, in schedule order; " + counted(test.pastDecision, "game") +
                      " played past that point " + (test.pastDecision == 1 ? "is" : "are") +
                      " not counted.");
    } else if (!test.decided && test.read != tally.games()) {
        out << fitted("The SPRT reads the games in schedule order: it has read the first " +
                      counted(test.read, "game") + ", up to the first game missing.");
    }
}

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
    const std::string& path = options.resume.empty() ? options.json : options.resume;
    if (path.empty() || (options.resume.empty() && !holdsSomething(path))) {
        return true;
    }
    twoply::MatchResults read;
    if (!twoply::readResultsFile(path, read, error)) {
        if (options.resume.empty()) {
            error += "; the match would overwrite it: remove it or name another --json file";
        }
        return false;
    }
    const std::string difference = twoply::identityDifference(read.identity, earlier.identity);
    if (!difference.empty()) {
        error = path + ": holds the results of another match (its " + difference + " differ)" +
                (options.resume.empty() ? "; remove it or name another --json file" : "");
        return false;
    }
    earlier.results = std::move(read.results);
    return true;
}

// Two outputs, or an output and the file resumed (other than the results
// file written back), on the same path would write over each other.
std::string sharedPathFault(const MatchOptions& options, const std::string& json) {
    if (!options.records.empty() && !json.empty() && samePlace(options.records, json)) {
        return "--records and --json name the same file, " + options.records;
    }
    if (!options.records.empty() && !options.resume.empty() &&
        samePlace(options.records, options.resume)) {
        return "--records and --resume name the same file, " + options.records;
    }
    return "";
}

// The results file of a run, rewritten into place as games finish (at most
// once a second, and at the end), so that a killed match leaves a valid
// file to resume. A file that is not a regular one (a device, a pipe) is
// written once, at the end.
class ResultsWriter {
public:
    ResultsWriter(std::string path, twoply::MatchResults results)
        : path(std::move(path)), results(std::move(results)), inPlace(isSpecialFile(this->path)) {}

    void add(const twoply::FinishedGame& game) {
        results.results.push_back({game.game.index, game.result});
    }
    // The first write, before any game: the write test.
    bool start(std::string& error) { return inPlace || write(error); }
    // After a game, when a second has passed since the last write.
    bool update(double now, std::string& error) {
        const double kInterval = 1.0;
        if (inPlace || now - lastWrite < kInterval) {
            return true;
        }
        lastWrite = now;
        return write(error);
    }
    bool finish(std::string& error) { return write(error); }

private:
    bool write(std::string& error) {
        if (path.empty()) {
            return true;
        }
        twoply::MatchResults sorted = results;
        std::sort(sorted.results.begin(), sorted.results.end(),
                  [](const twoply::IndexedResult& a, const twoply::IndexedResult& b) {
                      return a.index < b.index;
                  });
        return twoply::replaceFile(path, twoply::resultsText(sorted), error);
    }

    std::string path;
    twoply::MatchResults results;
    bool inPlace;
    double lastWrite = 0;
};

// 1. Reads the results to resume from, refuses outputs that would write
//    over each other, and opens the files to write with a first write, so
//    that a path that cannot be written stops the match before it starts.
// 2. Plays the shard's games of the schedule that are missing, drawing the
//    progress line and writing each game's record and result as it comes;
//    a signal, or a file that can no longer be written, stops the match.
// 3. Prints the report and writes the results file a last time.
int playMatch(const MatchOptions& options, std::ostream& out, std::ostream& err,
              const Terminal& terminal) {
    std::string error;
    const auto failed = [&err, &error](int exitCode) {
        err << kProgram << ": " << escaped(error) << "\n";
        return exitCode;
    };
    const std::string json = options.json.empty() ? options.resume : options.json;
    twoply::MatchResults earlier;
    earlier.identity = identityOf(options);
    error = sharedPathFault(options, json);
    if (!error.empty() || !readEarlierResults(options, earlier, error)) {
        return failed(kUsageExit);
    }
    const bool resuming = !earlier.results.empty() || !options.resume.empty();

    twoply::ScheduleSettings settings;
    settings.openingCount = static_cast<int>(options.openings.size());
    settings.games = options.games;
    settings.seed = options.seed;
    std::vector<twoply::ScheduledGame> games;
    {
        std::vector<bool> played(static_cast<std::size_t>(options.games), false);
        for (const twoply::IndexedResult& entry : earlier.results) {
            played[static_cast<std::size_t>(entry.index)] = true;
        }
        for (const twoply::ScheduledGame& game :
             twoply::shardOf(twoply::wholeSchedule(settings), options.shard)) {
            if (!played[static_cast<std::size_t>(game.index)]) {
                games.push_back(game);
            }
        }
    }
    const int known = static_cast<int>(earlier.results.size());
    const int total = known + static_cast<int>(games.size());

    RecordsFile records;
    ResultsWriter results(json, earlier);
    if ((!options.records.empty() &&
         !records.open(options.records, resuming, twoply::recordsHeader(), error)) ||
        !results.start(error)) {
        return failed(kUsageExit);
    }

    // Shared with the runner's threads, which may outlive this call when a
    // stopped match abandons their games.
    const auto setup = std::make_shared<const twoply::MatchSetup>(
        twoply::MatchSetup{options.game, options.openings, options.players[0].makeMover,
                           options.players[1].makeMover});
    const std::string& nameA = options.players[0].name;
    const std::string& nameB = options.players[1].name;
    Interruptions* interruptions = terminal.interruptions;
    if (interruptions != nullptr) {
        interruptions->endOnSecondSignal();
    }
    out << headerOf(options, static_cast<int>(games.size()), known) << std::flush;
    ProgressLine progress(out, terminal.outputIsTerminal);
    std::string fileFault;
    int stopSignal = 0;
    twoply::RunnerCallbacks callbacks;
    callbacks.progress = [&progress](const twoply::MatchProgress& done) {
        progress.draw(progressLine(done));
    };
    callbacks.finished = [&](const twoply::FinishedGame& game) {
        std::string fault;
        const std::string& opening = setup->openings[static_cast<std::size_t>(game.game.opening)];
        if (records.isOpen() &&
            !records.write(twoply::recordLine(game, opening, nameA, nameB), fault)) {
            fileFault = fileFault.empty() ? fault : fileFault;
        }
        results.add(game);
        if (!results.update(twoply::steadySeconds(), fault)) {
            fileFault = fileFault.empty() ? fault : fileFault;
        }
    };
    twoply::RunnerSettings runner;
    runner.concurrency = options.concurrency;
    runner.sprt = options.sprt;
    runner.known = earlier.results;
    runner.stopRequested = [&] {
        if (stopSignal == 0 && interruptions != nullptr) {
            stopSignal = interruptions->heldSignal();
            if (stopSignal != 0) {
                progress.draw(std::string("Stopping (") + signalName(stopSignal) +
                              "): the games under way have a second to end");
            }
        }
        return stopSignal != 0 || !fileFault.empty();
    };
    twoply::MatchRun run;
    try {
        run = twoply::runMatch(
            games,
            [setup](const twoply::ScheduledGame& game) {
                return twoply::playScheduledGame(*setup, game);
            },
            runner, callbacks, twoply::steadySeconds);
    } catch (const std::bad_alloc&) {
        progress.erase();
        err << kProgram << ": out of memory: a game could not be played\n";
        return kOutOfMemoryExit;
    } catch (const std::system_error& failure) {
        // No thread at all could be made for the games, for want of memory.
        progress.erase();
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

    SprtReport test;
    if (run.sprt) {
        test = {*run.sprt, run.sprtGames, run.stoppedBySprt, run.pastDecision};
    }
    printReport(nameA, nameB, run.tally, options.sprt, test, out);
    MoveTimes times[kPlayerCount];
    for (const twoply::FinishedGame& game : run.games) {
        addMoves(game, setup->openings[static_cast<std::size_t>(game.game.opening)], times);
    }
    out << times[0].line(nameA) << "\n" << times[1].line(nameB) << "\n";
    // Games an outside engine lost by a fault rather than on the board.
    const auto faulted = std::count_if(run.games.begin(), run.games.end(), [](const auto& game) {
        return !game.played.forfeit.empty();
    });
    if (faulted > 0) {
        const auto first = std::find_if(run.games.begin(), run.games.end(), [](const auto& game) {
            return !game.played.forfeit.empty();
        });
        out << faulted << (faulted == 1 ? " game" : " games")
            << " lost by a fault, the first: " << escaped(first->played.forfeit) << "\n";
    }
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

    if (!results.finish(error) || (records.isOpen() && !records.close(error))) {
        return failed(kUsageExit);
    }
    if (!fileFault.empty()) {
        error = fileFault;
        return failed(kUsageExit);
    }
    return kFinishedExit;
}

// Reads every part, adds them up, replays the SPRT over them in schedule
// order, prints the report of the whole and, with --json, writes its
// results file.
int mergeMatch(const MatchOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<twoply::NamedResults> parts;
    std::string error;
    const auto failed = [&err, &error] {
        err << kProgram << ": " << escaped(error) << "\n";
        return kUsageExit;
    };
    for (const std::string& path : options.merge) {
        twoply::NamedResults part{path, {}};
        if (!twoply::readResultsFile(path, part.results, error)) {
            return failed();
        }
        parts.push_back(std::move(part));
    }
    twoply::MatchResults merged;
    if (!twoply::mergeResults(parts, merged, error)) {
        return failed();
    }
    const twoply::MatchIdentity& identity = merged.identity;
    twoply::Tally tally = twoply::tallyOf(merged);
    SprtReport test;
    if (options.sprt) {
        const twoply::SprtReplay replay = twoply::replaySprt(*options.sprt, merged);
        test = {replay.status, replay.read, replay.decided, replay.pastDecision};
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
    if (!options.json.empty() &&
        !twoply::replaceFile(options.json, twoply::resultsText(merged), error)) {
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
        err << kProgram << ": out of memory\n";
        return kOutOfMemoryExit;
    }
}
