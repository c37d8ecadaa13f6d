#include "app/matchcommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "app/matchfaults.h"
#include "app/matchfiles.h"
#include "app/numbers.h"
#include "app/text.h"
#include "app/usage.h"
#include "match/openingsfile.h"
#include "match/textfile.h"
#include "play/openings.h"

// The command line of `twoply match`: its options declared on CLI11, then
// checked and completed into MatchOptions.

using twoply::GameKind;

namespace {

const char* const kProgram = kMatchProgram;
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
    twoply::MatchFault fault;
    if (!twoply::readTextFile(source, twoply::kMostOpeningsBytes, twoply::MatchFileRole::Openings,
                              text, fault) ||
        !twoply::readOpenings(game, text, source, openings, fault)) {
        error = matchFaultText(fault);
        return false;
    }
    return true;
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
    return twoply::readWhole(text, seed);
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
    twoply::MatchFault fault;
    if (!twoply::parseShard(text, options.shard, fault)) {
        return "--shard: " + matchFaultText(fault);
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
        twoply::MatchFault fault;
        if (!twoply::parseSprt(*given.sprt, sprt, fault)) {
            return {"--sprt: " + matchFaultText(fault)};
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

// The options of `twoply match` declared on a CLI::App, the values CLI11
// reads into, and what they come to. The app and the usage table are lent
// and must outlive it.
class MatchCommandLine {
public:
    MatchCommandLine(CLI::App& app, UsageTable& usage) : app(app), usage(usage) {}

    // Every option, with its checks and help, in the help's order.
    void declare();
    // What the command line gave as text, once it is parsed.
    Given given() const;

    MatchOptions parsed;

private:
    // The game and players, and the schedule of the games.
    void declareSchedule();
    // The files written and read, and the merge.
    void declareFiles();
    // A merge plays nothing: the options of a match refuse it.
    void excludeFromMerge();

    CLI::App& app;
    UsageTable& usage;

    Given texts;
    std::string seedText;
    std::string sprtText;
    std::string shardText;
    CLI::Option* gamesOption = nullptr;
    CLI::Option* seedOption = nullptr;
    CLI::Option* sprtOption = nullptr;
    CLI::Option* shardOption = nullptr;
    CLI::Option* mergeOption = nullptr;
};

void MatchCommandLine::declare() {
    declareSchedule();
    declareFiles();
    excludeFromMerge();
}

void MatchCommandLine::declareSchedule() {
    app.add_option("game-and-players", texts.words,
                   "[" + twoply::gameWordsChoice() + "] A B: the game (" +
                       twoply::descriptionOf(GameKind::Four).word +
                       " unless given) and the two players")
        ->type_name("");
    gamesOption =
        usage.takes(app.add_option("--games", parsed.games,
                                   "Games in the whole match (default: every opening twice)"),
                    wholeNumberIn(1, kMostGames));
    app.add_option("--openings", texts.openings,
                   "builtin, or a file of openings, one record a line (such as 4453)")
        ->type_name("builtin|FILE")
        ->capture_default_str();
    usage
        .takes(app.add_option("--concurrency", parsed.concurrency,
                              "Games played at once, each on a thread of its own"),
               wholeNumberIn(1, kMostThreads))
        ->capture_default_str();
    seedOption =
        app.add_option("--seed", seedText, "Shuffle the order of the openings by this number")
            ->type_name("N");
    sprtOption = app.add_option("--sprt", sprtText,
                                "Stop as soon as the SPRT decides; SETTINGS such as\n"
                                "elo0=0,elo1=50,alpha=0.05,beta=0.05 (these are the defaults)")
                     ->type_name("SETTINGS");
    shardOption = app.add_option("--shard", shardText, "Play only part I of N of the match's games")
                      ->type_name("I/N");
}

void MatchCommandLine::declareFiles() {
    app.add_option("--json", parsed.json,
                   "Write the results to FILE as games finish, for --merge and\n--resume")
        ->type_name("FILE");
    app.add_option("--records", parsed.records, "Write each game to FILE, one line a game")
        ->type_name("FILE");
    app.add_option("--resume", parsed.resume,
                   "Play only the games missing from the results FILE of a stopped run\n"
                   "(written back to it unless --json names another)")
        ->type_name("FILE");
    mergeOption =
        app.add_option("--merge", parsed.merge,
                       "Add up the results FILEs of a match's parts (with --json and --sprt only)")
            ->type_name("FILE");
}

void MatchCommandLine::excludeFromMerge() {
    for (CLI::Option* playing : {gamesOption, seedOption}) {
        usage.excludes(playing, mergeOption);
    }
    for (const char* name : {"--openings", "--concurrency", "--records", "--resume"}) {
        usage.excludes(app.get_option(name), mergeOption);
    }
    usage.excludes(shardOption, mergeOption);
}

Given MatchCommandLine::given() const {
    Given given = texts;
    given.games = gamesOption->count() > 0;
    if (seedOption->count() > 0) {
        given.seed = seedText;
    }
    if (sprtOption->count() > 0) {
        given.sprt = sprtText;
    }
    if (shardOption->count() > 0) {
        given.shard = shardText;
    }
    return given;
}

}  // namespace

OptionsOutcome parseMatchOptions(const std::vector<std::string>& args, MatchOptions& options,
                                 std::ostream& out, std::ostream& err) {
    CLI::App app(kDescription, kProgram);
    UsageTable usage;
    useProgramForms(app, usage, footer());
    MatchCommandLine commandLine(app, usage);
    commandLine.declare();

    OptionsOutcome outcome;
    const CommandLine line = parseCommandLine(app, usage, args, out);
    if (line.ended == CommandLine::Ended::Answered) {
        return outcome;
    }
    if (line.ended == CommandLine::Ended::Refused) {
        return refused(err, {line.problem});
    }
    MatchOptions& parsed = commandLine.parsed;
    const Refusal fault = completed(commandLine.given(), parsed);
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
