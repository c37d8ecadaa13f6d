#include "app/matchcommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <memory>

#include "app/text.h"
#include "app/usage.h"
#include "play/openings.h"
#include "play/records.h"
#include "play/results.h"
#include "play/runner.h"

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
           "Exit codes: 0 the match finished or the SPRT decided, 2 a usage error or a file\n"
           "that cannot be read or written, 3 a game failed.";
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
    err << (refusal.usage ? usageLine(refusal.problem, kProgram)
                          : fitted(std::string(kProgram) + ": " + refusal.problem));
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
    return twoply::readTextFile(source, text, error) &&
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
        if (!parseMatchPlayer(words[first + side], options.players[side], error)) {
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
        return error;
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
            return {error};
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
    if (!given.games) {
        options.games = twoply::gamesForEveryOpening(static_cast<int>(options.openings.size()));
    }
    return {given.shard ? readShard(*given.shard, options) : ""};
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
    app.add_option("--json", parsed.json, "Write the results to FILE, for --merge")
        ->type_name("FILE");
    app.add_option("--records", parsed.records, "Write each game to FILE, one line a game")
        ->type_name("FILE");
    CLI::Option* merge =
        app.add_option("--merge", parsed.merge,
                       "Add up the results FILEs of a match's parts (with --json and --sprt only)")
            ->type_name("FILE");
    for (CLI::Option* playing : {games, seed}) {
        usage.excludes(playing, merge);
    }
    for (const char* name : {"--openings", "--concurrency", "--records"}) {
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
    options = std::move(parsed);
    outcome.run = true;
    return outcome;
}

namespace {

// A file the command writes, opened before the match starts so that a path
// that cannot be written stops it before any game is played.
class OutputFile {
public:
    // False, with "PATH: cannot be written (why)" in `error`, when the file
    // cannot be made.
    bool open(const std::string& name, std::string& error) {
        path = name;
        errno = 0;
        file.open(name, std::ios::binary | std::ios::trunc);
        return file.is_open() || failed(error);
    }
    bool isOpen() const { return file.is_open(); }
    // Written and flushed at once, so that the file can be followed.
    void write(const std::string& text) { file << text << std::flush; }
    bool close(std::string& error) {
        errno = 0;
        file.close();
        return !file.fail() || failed(error);
    }

private:
    bool failed(std::string& error) {
        error = path + ": cannot be written";
        if (errno != 0) {
            error += std::string(" (") + std::strerror(errno) + ")";
        }
        return false;
    }

    std::string path;
    std::ofstream file;
};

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
    for (const twoply::MoveChoice& choice : game.played.choices) {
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

void printReport(const std::string& nameA, const std::string& nameB, const twoply::Tally& tally,
                 const std::optional<twoply::SprtSettings>& sprt, std::ostream& out) {
    out << twoply::scoreLine(nameA, nameB, tally) << "\n"
        << twoply::eloLine(twoply::estimateElo(tally)) << "\n";
    if (sprt) {
        out << twoply::sprtLine(*sprt, twoply::sprtStatus(*sprt, tally)) << "\n";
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

// 1. Opens the files to write, so that a path that cannot be written stops
//    the match before it starts.
// 2. Plays the shard's games of the schedule, drawing the progress line and
//    writing each game's record as soon as it and those before it are done.
// 3. Prints the report and writes the results file.
int playMatch(const MatchOptions& options, std::ostream& out, std::ostream& err,
              const Terminal& terminal) {
    std::string error;
    OutputFile records;
    OutputFile results;
    if ((!options.records.empty() && !records.open(options.records, error)) ||
        (!options.json.empty() && !results.open(options.json, error))) {
        err << kProgram << ": " << error << "\n";
        return kUsageExit;
    }

    twoply::ScheduleSettings settings;
    settings.openingCount = static_cast<int>(options.openings.size());
    settings.games = options.games;
    settings.seed = options.seed;
    const std::vector<twoply::ScheduledGame> games =
        twoply::shardOf(twoply::wholeSchedule(settings), options.shard);
    const twoply::MatchSetup setup{options.game, options.openings, options.players[0].makeMover,
                                   options.players[1].makeMover};
    const std::string& nameA = options.players[0].name;
    const std::string& nameB = options.players[1].name;

    ProgressLine progress(out, terminal.outputIsTerminal);
    twoply::RunnerCallbacks callbacks;
    callbacks.progress = [&progress](const twoply::MatchProgress& done) {
        progress.draw(twoply::progressLine(done));
    };
    if (records.isOpen()) {
        records.write(twoply::recordsHeader());
        callbacks.finished = [&](const twoply::FinishedGame& game) {
            const std::string& opening =
                setup.openings[static_cast<std::size_t>(game.game.opening)];
            records.write(twoply::recordLine(game, opening, nameA, nameB));
        };
    }
    twoply::RunnerSettings runner;
    runner.concurrency = options.concurrency;
    runner.sprt = options.sprt;
    twoply::MatchRun run;
    try {
        run = twoply::runMatch(
            games,
            [&setup](const twoply::ScheduledGame& game) {
                return twoply::playScheduledGame(setup, game);
            },
            runner, callbacks, twoply::steadySeconds);
    } catch (const std::exception& failure) {
        progress.erase();
        err << kProgram << ": a game failed: " << failure.what() << "\n";
        return kInternalExit;
    }
    progress.erase();

    printReport(nameA, nameB, run.tally, options.sprt, out);
    MoveTimes times[kPlayerCount];
    for (const twoply::FinishedGame& game : run.games) {
        addMoves(game, setup.openings[static_cast<std::size_t>(game.game.opening)], times);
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
            << " lost by a fault, the first: " << first->played.forfeit << "\n";
    }
    out << "Played " << run.games.size() << " of " << games.size() << " games";
    if (options.shard.count > 1) {
        out << " (part " << options.shard.index << " of " << options.shard.count << ")";
    }
    out << " in " << twoply::durationText(run.seconds) << " on " << options.concurrency
        << (options.concurrency == 1 ? " thread" : " threads")
        << (run.stoppedBySprt ? ", stopped by the SPRT" : "") << "\n";

    if (results.isOpen()) {
        results.write(twoply::resultsText(twoply::matchResults(identityOf(options), run.games)));
    }
    if ((records.isOpen() && !records.close(error)) ||
        (results.isOpen() && !results.close(error))) {
        err << kProgram << ": " << error << "\n";
        return kUsageExit;
    }
    return kFinishedExit;
}

// Reads every part, adds them up, prints the report of the whole and, with
// --json, writes its results file.
int mergeMatch(const MatchOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<twoply::NamedResults> parts;
    std::string error;
    for (const std::string& path : options.merge) {
        twoply::NamedResults part{path, {}};
        if (!twoply::readResultsFile(path, part.results, error)) {
            err << kProgram << ": " << error << "\n";
            return kUsageExit;
        }
        parts.push_back(std::move(part));
    }
    twoply::MatchResults merged;
    if (!twoply::mergeResults(parts, merged, error)) {
        err << kProgram << ": " << error << "\n";
        return kUsageExit;
    }
    const twoply::MatchIdentity& identity = merged.identity;
    printReport(identity.playerA, identity.playerB, twoply::tallyOf(merged), options.sprt, out);
    out << "Merged " << merged.results.size() << " of " << identity.games << " games from "
        << parts.size() << (parts.size() == 1 ? " file" : " files") << "\n";
    if (!options.json.empty() &&
        !twoply::writeTextFile(options.json, twoply::resultsText(merged), error)) {
        err << kProgram << ": " << error << "\n";
        return kUsageExit;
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
    return options.merge.empty() ? playMatch(options, out, err, terminal)
                                 : mergeMatch(options, out, err);
}
