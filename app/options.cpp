#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "app/matchreport.h"
#include "app/optionshelp.h"
#include "app/text.h"
#include "app/usage.h"

#include "expert/expert.h"
#include "match/runner.h"
#include "play/expertsearch.h"

#ifndef TWOPLY_VERSION
#error "TWOPLY_VERSION must be defined by the build"
#endif

using twoply::GameKind;
using twoply::SearchKind;

namespace {

// The longest name a player may have: the board's lines stay within 80
// columns with two of them, and a name is never cut.
const std::size_t kMostNameLength = 24;

// The games and the searches by their words.
std::map<std::string, GameKind> gameWords() {
    std::map<std::string, GameKind> words;
    for (GameKind kind : twoply::kGameKinds) {
        words[twoply::descriptionOf(kind).word] = kind;
    }
    return words;
}

std::map<std::string, SearchKind> searchWords() {
    std::map<std::string, SearchKind> words;
    for (SearchKind kind : twoply::kSearchKinds) {
        words[twoply::searchWord(kind)] = kind;
    }
    return words;
}

template <class Value>
std::vector<std::string> keysOf(const std::map<std::string, Value>& words) {
    std::vector<std::string> keys;
    for (const auto& entry : words) {
        keys.push_back(entry.first);
    }
    return keys;
}

// A level sets the search and both computers' brain size, or for the
// expert its time a move (and leaves the depth uncapped).
void applyLevel(const twoply::Level& level, Options& options) {
    options.search = level.search;
    const int brainSize = twoply::isExact(level.search)
                              ? level.brainSize
                              : twoply::defaultBrainSize(options.game, level.search);
    options.brainSize[0] = brainSize;
    options.brainSize[1] = brainSize;
    options.seconds = level.seconds;
}

}  // namespace

const char* programVersion() {
    return TWOPLY_VERSION;
}

namespace {

// The program's description, help and version, and how CLI11 treats
// arguments and repeats.
void describeProgram(CLI::App& app, const UsageTable& usage) {
    app.description("Play a game (" + twoply::gameWordsText() +
                    ") in the terminal, against the computer,\n"
                    "computer against computer, or human against human.");
    app.name("twoply");
    useProgramForms(app, usage, optionsFooter());
    app.set_version_flag("--version", std::string("twoply ") + programVersion());
    // An option given twice takes its last value, as most tools do.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// The terminal's command line: its options declared on a CLI::App, the
// values CLI11 reads into, and what they come to as Options. The app and
// the usage table are lent and must outlive it.
class TerminalCommandLine {
public:
    TerminalCommandLine(CLI::App& app, UsageTable& usage) : app(app), usage(usage) {}

    // Every option, with its checks and help, in the help's order.
    void declare();
    // The values given, with every default filled in.
    Options resolved();
    // What the options given come to that no single option's check sees:
    // reads --resume against --games into `resolved`, and refuses the
    // expert on a game it does not play and a name too long. The problem to
    // print, or "" when there is none.
    std::string conflict(Options& resolved) const;

private:
    // The game and who plays each side.
    void declarePlayers();
    // The computers' search, brain sizes, time and level.
    void declareStrength();
    // Names, matches, the start, and how the game is shown.
    void declarePlay();

    CLI::App& app;
    UsageTable& usage;

    const std::map<std::string, GameKind> games = gameWords();
    const std::map<std::string, bool> sides{{"human", false}, {"computer", true}};
    const std::map<std::string, SearchKind> searches = searchWords();
    const std::map<std::string, ColorMode> colors{
        {"auto", ColorMode::Auto}, {"always", ColorMode::Always}, {"never", ColorMode::Never}};

    Options parsed;
    std::string game = twoply::descriptionOf(GameKind::Four).word;
    std::string first = "human";
    std::string second = "computer";
    std::string search = twoply::searchWord(SearchKind::AlphaBeta);
    std::string color = "auto";
    int brain = 0;
    int brain1 = 0;
    int brain2 = 0;
    std::string seconds;
    std::string resume;
    CLI::Option* firstOption = nullptr;
    CLI::Option* secondOption = nullptr;
    CLI::Option* brainOption = nullptr;
    CLI::Option* brain1Option = nullptr;
    CLI::Option* brain2Option = nullptr;
    CLI::Option* timeOption = nullptr;
    CLI::Option* resumeOption = nullptr;
};

void TerminalCommandLine::declare() {
    declarePlayers();
    declareStrength();
    declarePlay();
}

void TerminalCommandLine::declarePlayers() {
    usage.takes(app.add_option("game", game, gameHelp()), oneOf(keysOf(games)))
        ->capture_default_str();
    firstOption = usage.takes(app.add_option("--first", first, "Who plays first (default: human)"),
                              oneOf(keysOf(sides)));
    secondOption = usage.takes(
        app.add_option("--second", second,
                       "Who plays second (default: the computer, or human when --first is given)"),
        oneOf(keysOf(sides)));
}

void TerminalCommandLine::declareStrength() {
    brainOption = usage.takes(app.add_option("--brain", brain, brainSizeHelp()),
                              wholeNumberIn(1, kMaxBrainSize));
    brain1Option = usage.takes(app.add_option("--brain1", brain1, "Brain size of the first player"),
                               wholeNumberIn(1, kMaxBrainSize));
    brain2Option =
        usage.takes(app.add_option("--brain2", brain2, "Brain size of the second player"),
                    wholeNumberIn(1, kMaxBrainSize));
    CLI::Option* searchOption =
        app.add_option("--search", search,
                       "The computer's search: alphabeta and minimax look brain-size moves "
                       "ahead; expert is far stronger and searches as deep as --time allows "
                       "(default: " +
                           secondsArgument(twoply::kExpertDefaultSeconds) +
                           " s a move; with --brain, no deeper than it)")
            ->capture_default_str();
    usage.takes(searchOption, oneOf(keysOf(searches)));
    timeOption =
        app.add_option("--time", seconds,
                       "Seconds the computers may take for each move: they search one brain "
                       "size deeper while the time allows (with --brain, no deeper than it); "
                       "the expert search takes them all");
    usage.takes(timeOption,
                Takes{"SECONDS",
                      "a number of seconds above 0, at most " + secondsArgument(kMostMoveSeconds),
                      [](std::string& text) {
                          double value = 0;
                          return readMoveSeconds(text, value);
                      }});
    usage.takes(app.add_option("--threads", parsed.threads,
                               "Threads the expert search takes for each move (default: 1)"),
                wholeNumberIn(1, twoply::expert::kMaxThreads));
    CLI::Option* levelOption =
        usage.takes(app.add_option("--level", parsed.level, levelHelp()),
                    wholeNumberIn(1, static_cast<long>(twoply::levels().size())));
    for (CLI::Option* set : {brainOption, brain1Option, brain2Option, searchOption, timeOption}) {
        usage.excludes(set, levelOption);
    }
}

void TerminalCommandLine::declarePlay() {
    app.add_option("--name1", parsed.name[0], "Name of the first player")->type_name("NAME");
    app.add_option("--name2", parsed.name[1], "Name of the second player")->type_name("NAME");
    usage
        .takes(app.add_option("--games", parsed.games,
                              "A match of N games; the starting side alternates and the score is "
                              "kept. Between two computers the games start from built-in "
                              "openings, each twice with the colours swapped"),
               wholeNumberIn(1, kMostGames))
        ->capture_default_str();
    app.add_option("--moves", parsed.moves,
                   "Start the (first) game from the moves already played, a digit a move "
                   "(e.g. 4453; " +
                       moveNumbersText() + ")")
        ->type_name("MOVES");
    resumeOption =
        app.add_option("--resume", resume,
                       "Go on with a match where its continue: line left it: the game of the "
                       "--moves record (from 1), 1 if the match began with a --moves game "
                       "(else 0), the first and the second player's wins, the draws")
            ->type_name("G,M,W1,W2,D");
    app.add_flag("--step", parsed.step,
                 "Show the --moves game from its first move, one move each time Enter is "
                 "pressed (b goes back, q stops), then play on");
    usage
        .takes(app.add_option("--color", color,
                              "Colours: auto (only on a terminal, and not when NO_COLOR is set),\n"
                              "always or never"),
               oneOf(keysOf(colors)))
        ->capture_default_str();
    app.add_flag("--quiet", parsed.quiet,
                 "Between two computers (and with --analyze), print only the result and the "
                 "record");
    app.add_flag("--analyze", parsed.analyze,
                 "Instead of playing, print the score of every move of the side to move\n"
                 "in the --moves position, and mark the move the computer plays");
}

Options TerminalCommandLine::resolved() {
    parsed.game = games.at(game);
    // Naming one side's role only leaves the other side human.
    const bool oneNamed = (firstOption->count() > 0) != (secondOption->count() > 0);
    parsed.computer[0] = oneNamed && firstOption->count() == 0 ? false : sides.at(first);
    parsed.computer[1] = oneNamed && secondOption->count() == 0 ? false : sides.at(second);
    parsed.search = searches.at(search);
    parsed.color = colors.at(color);
    const int shared =
        brainOption->count() > 0 ? brain : twoply::defaultBrainSize(parsed.game, parsed.search);
    parsed.brainSize[0] = brain1Option->count() > 0 ? brain1 : shared;
    parsed.brainSize[1] = brain2Option->count() > 0 ? brain2 : shared;
    // The expert always has a time a move, its default unless given.
    if (timeOption->count() > 0 || parsed.search == SearchKind::Expert) {
        parsed.seconds = twoply::kExpertDefaultSeconds;
        if (timeOption->count() > 0) {
            readMoveSeconds(seconds, parsed.seconds);
        }
        parsed.depthCapped[0] = brainOption->count() > 0 || brain1Option->count() > 0;
        parsed.depthCapped[1] = brainOption->count() > 0 || brain2Option->count() > 0;
    }
    if (parsed.level > 0) {
        applyLevel(twoply::levels()[static_cast<std::size_t>(parsed.level - 1)], parsed);
    }
    return parsed;
}

std::string TerminalCommandLine::conflict(Options& resolved) const {
    if (resumeOption->count() > 0 && !readResume(resume, resolved.games, resolved.resume)) {
        return "--resume " + printable(resume) +
               ": give the game (1 to --games), 0 or 1, then the two players' wins and the "
               "draws, which count the games before it";
    }
    if (resolved.search == SearchKind::Expert &&
        twoply::descriptionOf(resolved.game).expert == nullptr) {
        return std::string("the expert search does not play ") +
               twoply::descriptionOf(resolved.game).title;
    }
    for (int side = 0; side < 2; ++side) {
        if (resolved.name[side].size() > kMostNameLength) {
            return "--name" + std::to_string(side + 1) + ": a name has at most " +
                   std::to_string(kMostNameLength) + " characters, not " +
                   std::to_string(resolved.name[side].size());
        }
    }
    return "";
}

// Each side's name, its default unless given; a given one cleaned
// (printable()), so printing it sends no control bytes.
void nameSides(Options& options) {
    for (int side = 0; side < 2; ++side) {
        options.name[side] = options.name[side].empty()
                                 ? defaultName(options.computer, side)
                                 : printable(options.name[side], kMostNameLength);
    }
}

}  // namespace

OptionsOutcome parseOptions(const std::vector<std::string>& args, Options& options,
                            std::ostream& out, std::ostream& err) {
    CLI::App app;
    UsageTable usage;
    describeProgram(app, usage);
    TerminalCommandLine commandLine(app, usage);
    commandLine.declare();

    OptionsOutcome outcome;
    const CommandLine line = parseCommandLine(app, usage, args, out);
    if (line.ended == CommandLine::Ended::Answered) {
        return outcome;
    }
    std::string problem = line.problem;
    Options parsed;
    if (problem.empty()) {
        parsed = commandLine.resolved();
        problem = commandLine.conflict(parsed);
    }
    if (!problem.empty()) {
        err << usageLine(problem);
        outcome.exitCode = kUsageExit;
        return outcome;
    }
    nameSides(parsed);
    options = parsed;
    outcome.run = true;
    return outcome;
}
