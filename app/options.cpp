#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

#include "app/text.h"
#include "app/usage.h"

#include "expert/expert.h"
#include "play/expertsearch.h"
#include "play/runner.h"

#ifndef TWOPLY_VERSION
#error "TWOPLY_VERSION must be defined by the build"
#endif

using twoply::GameKind;
using twoply::SearchKind;

namespace {

// A first move that takes longer than this gets a note before the game.
const double kLongSearchSeconds = 3;
// The longest name a player may have: the board's lines stay within 80
// columns with two of them, and a name is never cut.
const std::size_t kMostNameLength = 24;

// What a move number names in each game: "four: a column 1..7; tictactoe:
// a cell 1..9, row by row from the top left; ...".
std::string moveNumbersText() {
    std::string text;
    for (GameKind kind : twoply::kGameKinds) {
        const twoply::GameDescription& game = twoply::descriptionOf(kind);
        text += std::string(text.empty() ? "" : "; ") + game.word + ": a " + game.moveNoun() +
                " 1.." + std::to_string(game.moveCount());
        if (game.shape == twoply::MoveShape::Cell) {
            text += ", row by row from the top left";
        }
    }
    return text;
}

const char* const kFooterRest =
    "Exit codes: 0 the game or match finished (or q was typed), 1 the input ended before the "
    "game did, 2 a usage error or an invalid --moves string, 4 the output could not be "
    "written. A signal that ends the program (Ctrl-C) prints the continue: line first."
    "\n"
    "To play two computer players against each other over many openings and see which is "
    "stronger: twoply match --help. To run twoply as a UCI engine for match tools and GUIs: "
    "twoply uci (docs/uci.md).";

// One paragraph a line; the help fits each to the terminal's width.
std::string footer() {
    return "X moves first in every game; in a match the first player starts the odd games and "
           "the second player the even ones. Naming the role of one side only (--first or "
           "--second) leaves the other side human.\n"
           "At a human's turn type a move (" +
           moveNumbersText() +
           "), u to undo back to your previous turn (with two humans: the last move), h for a "
           "hint, q to quit.\n" +
           kFooterRest;
}
// "... (default: 9 for four, 8 with minimax; 9 for tictactoe; ...)".
std::string brainHelp() {
    std::string defaults;
    for (GameKind kind : twoply::kGameKinds) {
        const twoply::GameDescription& game = twoply::descriptionOf(kind);
        defaults += std::string(defaults.empty() ? "" : "; ") +
                    std::to_string(game.alphaBetaBrain) + " for " + game.word;
        if (game.minimaxBrain != game.alphaBetaBrain) {
            defaults += ", " + std::to_string(game.minimaxBrain) + " with minimax";
        }
    }
    return "Moves both computers look ahead, 1 to " + std::to_string(kMaxBrain) +
           " (default: " + defaults + ")";
}

// "four (four in a row), tictactoe (tic-tac-toe) or classic (...)".
std::string gameHelp() {
    std::string text = "The game: ";
    const std::size_t count = std::size(twoply::kGameKinds);
    for (std::size_t i = 0; i < count; ++i) {
        const twoply::GameDescription& game = twoply::descriptionOf(twoply::kGameKinds[i]);
        text += i == 0 ? "" : i + 1 == count ? " or " : ", ";
        text += std::string(game.word) + " (" + game.title + ")";
    }
    return text;
}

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

// "The computers' strength, 1 to 6: 1 novice: alpha-beta, brain 1; 2 ...",
// every level in one sentence, since the help fits a description as one
// paragraph.
std::string levelHelp() {
    const std::vector<twoply::Level>& ladder = twoply::levels();
    std::string text = "The computers' strength, 1 to " + std::to_string(ladder.size()) + ":";
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        text += std::string(i == 0 ? " " : "; ") + std::to_string(i + 1) + " " +
                twoply::levelText(ladder[i]);
        if (static_cast<int>(i + 1) == twoply::defaultLevel()) {
            text += " (as without --level)";
        }
    }
    return text;
}

// A level sets the search and both computers' brain size, or for the
// expert its time a move (and leaves the depth uncapped).
void applyLevel(const twoply::Level& level, Options& options) {
    options.search = level.search;
    const int brain = twoply::isExact(level.search)
                          ? level.brain
                          : twoply::defaultBrain(options.game, level.search);
    options.brain[0] = brain;
    options.brain[1] = brain;
    options.seconds = level.seconds;
}

}  // namespace

std::string defaultName(const bool computer[2], int side) {
    if (computer[side] == computer[1 - side]) {
        return std::string(computer[side] ? "Computer " : "Player ") + std::to_string(side + 1);
    }
    return computer[side] ? "Computer" : "You";
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

bool readMoveSeconds(const std::string& text, double& seconds) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() ||
        !(value > 0 && value <= kMostMoveSeconds)) {
        return false;
    }
    seconds = value;
    return true;
}

std::string secondsArgument(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

std::string longSearchWarning(const Options& options) {
    if (options.seconds > 0) {
        return "";
    }
    int brain = 0;
    for (int side = 0; side < 2; ++side) {
        if (options.computer[side] || options.analyze) {
            brain = std::max(brain, options.brain[side]);
        }
    }
    const twoply::FirstMoveTime* measured = nullptr;
    for (const twoply::FirstMoveTime& entry : twoply::descriptionOf(options.game).firstMoveTimes) {
        if (entry.search == options.search && entry.brain <= brain &&
            (measured == nullptr || entry.brain > measured->brain)) {
            measured = &entry;
        }
    }
    if (measured == nullptr || measured->seconds <= kLongSearchSeconds) {
        return "";
    }
    return "twoply: note: at brain " + std::to_string(brain) + " a computer's first move of " +
           twoply::descriptionOf(options.game).title + " takes " +
           (measured->brain == brain ? "about " : "more than ") +
           twoply::durationText(measured->seconds) + " with " +
           twoply::searchTitle(options.search) +
           ", later moves often longer; --time SECONDS bounds each move";
}

std::string resumeArgument(const MatchResume& resume) {
    return std::to_string(resume.game) + "," + (resume.afterMoves ? "1" : "0") + "," +
           std::to_string(resume.wins[0]) + "," + std::to_string(resume.wins[1]) + "," +
           std::to_string(resume.draws);
}

namespace {

// Reads "GAME,AFTER,WINS1,WINS2,DRAWS" for a match of `games`: the games
// before GAME are exactly those the score counts. False, and `resume`
// untouched, otherwise.
bool readResume(const std::string& text, int games, MatchResume& resume) {
    std::vector<long> fields;
    std::size_t start = 0;
    while (fields.size() < 6) {
        const std::size_t comma = text.find(',', start);
        const std::string field = text.substr(start, comma - start);
        if (field.empty() || field.size() > 9 ||
            field.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        fields.push_back(std::stol(field));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (fields.size() != 5 || fields[0] < 1 || fields[0] > games || fields[1] > 1 ||
        fields[2] + fields[3] + fields[4] != fields[0] - 1) {
        return false;
    }
    resume.game = static_cast<int>(fields[0]);
    resume.afterMoves = fields[1] == 1;
    resume.wins[0] = static_cast<int>(fields[2]);
    resume.wins[1] = static_cast<int>(fields[3]);
    resume.draws = static_cast<int>(fields[4]);
    return true;
}

}  // namespace

const char* programVersion() {
    return TWOPLY_VERSION;
}

OptionsOutcome parseOptions(const std::vector<std::string>& args, Options& options,
                            std::ostream& out, std::ostream& err) {
    CLI::App app("Play a game (" + twoply::gameWordsText() +
                     ") in the terminal, against the computer,\n"
                     "computer against computer, or human against human.",
                 "twoply");
    app.footer(footer());
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string("twoply ") + programVersion());
    // Words that no option takes are reported in the program's own words
    // below; an option given twice takes its last value, as most tools do.
    app.allow_extras();
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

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
    app.add_option("game", game, gameHelp())
        ->check(CLI::IsMember(keysOf(games)))
        ->capture_default_str();
    CLI::Option* firstOption = app.add_option("--first", first, "Who plays first (default: human)")
                                   ->check(CLI::IsMember(keysOf(sides)));
    CLI::Option* secondOption =
        app.add_option("--second", second,
                       "Who plays second (default: the computer, or human when --first is given)")
            ->check(CLI::IsMember(keysOf(sides)));
    const CLI::Range brains(1, kMaxBrain);
    CLI::Option* brainOption = app.add_option("--brain", brain, brainHelp())->check(brains);
    CLI::Option* brain1Option =
        app.add_option("--brain1", brain1, "Brain size of the first player")->check(brains);
    CLI::Option* brain2Option =
        app.add_option("--brain2", brain2, "Brain size of the second player")->check(brains);
    CLI::Option* searchOption =
        app.add_option("--search", search,
                       "The computer's search: alphabeta and minimax look brain-size moves "
                       "ahead; expert is far stronger and searches as deep as --time allows "
                       "(default: " +
                           secondsArgument(twoply::kExpertDefaultSeconds) +
                           " s a move; with --brain, no deeper than it)")
            ->check(CLI::IsMember(keysOf(searches)))
            ->capture_default_str();
    std::string seconds;
    CLI::Option* timeOption =
        app.add_option("--time", seconds,
                       "Seconds the computers may take for each move: they search one brain "
                       "size deeper while the time allows (with --brain, no deeper than it); "
                       "the expert search takes them all")
            ->type_name("SECONDS")
            ->check(CLI::Validator(
                [](std::string& text) {
                    double value = 0;
                    return readMoveSeconds(text, value)
                               ? std::string()
                               : "needs a number of seconds above 0, at most " +
                                     secondsArgument(kMostMoveSeconds);
                },
                "a number of seconds above 0, at most " + secondsArgument(kMostMoveSeconds)));
    app.add_option("--threads", parsed.threads,
                   "Threads the expert search takes for each move (default: 1)")
        ->type_name("N")
        ->check(CLI::Range(1, twoply::expert::kMaxThreads));
    CLI::Option* levelOption =
        app.add_option("--level", parsed.level, levelHelp())
            ->type_name("N")
            ->check(CLI::Range(1, static_cast<int>(twoply::levels().size())));
    for (CLI::Option* set : {brainOption, brain1Option, brain2Option, searchOption, timeOption}) {
        levelOption->excludes(set);
    }
    app.add_option("--name1", parsed.name[0], "Name of the first player")->type_name("NAME");
    app.add_option("--name2", parsed.name[1], "Name of the second player")->type_name("NAME");
    app.add_option("--games", parsed.games,
                   "A match of N games; the starting side alternates and the score is kept. "
                   "Between two computers the games start from built-in openings, each twice "
                   "with the colours swapped")
        ->check(CLI::Range(1, kMostGames))
        ->capture_default_str();
    app.add_option("--moves", parsed.moves,
                   "Start the (first) game from the moves already played, a digit a move "
                   "(e.g. 4453; " +
                       moveNumbersText() + ")")
        ->type_name("MOVES");
    std::string resume;
    CLI::Option* resumeOption =
        app.add_option("--resume", resume,
                       "Go on with a match where its continue: line left it: the game of the "
                       "--moves record (from 1), 1 if the match began with a --moves game "
                       "(else 0), the first and the second player's wins, the draws")
            ->type_name("G,M,W1,W2,D");
    app.add_flag("--step", parsed.step,
                 "Show the --moves game from its first move, one move each time Enter is "
                 "pressed (b goes back, q stops), then play on");
    app.add_option("--color", color,
                   "Colours: auto (only on a terminal, and not when NO_COLOR is set),\n"
                   "always or never")
        ->check(CLI::IsMember(keysOf(colors)))
        ->capture_default_str();
    app.add_flag("--quiet", parsed.quiet,
                 "Between two computers (and with --analyze), print only the result and the "
                 "record");
    app.add_flag("--analyze", parsed.analyze,
                 "Instead of playing, print the score of every move of the side to move\n"
                 "in the --moves position, and mark the move the computer plays");

    OptionsOutcome outcome;
    const CommandLine line = parseCommandLine(app, args, out);
    if (line.ended == CommandLine::Ended::Answered) {
        return outcome;
    }
    if (line.ended == CommandLine::Ended::Refused) {
        err << usageLine(line.problem);
        outcome.exitCode = kUsageExit;
        return outcome;
    }

    parsed.game = games.at(game);
    // Naming one side's role only leaves the other side human.
    const bool oneNamed = (firstOption->count() > 0) != (secondOption->count() > 0);
    parsed.computer[0] = oneNamed && firstOption->count() == 0 ? false : sides.at(first);
    parsed.computer[1] = oneNamed && secondOption->count() == 0 ? false : sides.at(second);
    parsed.search = searches.at(search);
    parsed.color = colors.at(color);
    const int shared =
        brainOption->count() > 0 ? brain : twoply::defaultBrain(parsed.game, parsed.search);
    parsed.brain[0] = brain1Option->count() > 0 ? brain1 : shared;
    parsed.brain[1] = brain2Option->count() > 0 ? brain2 : shared;
    // The expert always has a time a move, its default unless given.
    if (timeOption->count() > 0 || parsed.search == SearchKind::Expert) {
        parsed.seconds = twoply::kExpertDefaultSeconds;
        if (timeOption->count() > 0) {
            readMoveSeconds(seconds, parsed.seconds);
        }
        parsed.brainCaps[0] = brainOption->count() > 0 || brain1Option->count() > 0;
        parsed.brainCaps[1] = brainOption->count() > 0 || brain2Option->count() > 0;
    }
    if (parsed.level > 0) {
        applyLevel(twoply::levels()[static_cast<std::size_t>(parsed.level - 1)], parsed);
    }
    if (resumeOption->count() > 0 && !readResume(resume, parsed.games, parsed.resume)) {
        err << usageLine("--resume " + printable(resume) +
                         ": give the game (1 to --games), 0 or 1, then the two players' wins "
                         "and the draws, which count the games before it");
        outcome.exitCode = kUsageExit;
        return outcome;
    }
    if (parsed.search == SearchKind::Expert &&
        twoply::descriptionOf(parsed.game).expert == nullptr) {
        err << usageLine(std::string("the expert search does not play ") +
                         twoply::descriptionOf(parsed.game).title);
        outcome.exitCode = kUsageExit;
        return outcome;
    }
    for (int side = 0; side < 2; ++side) {
        if (parsed.name[side].size() > kMostNameLength) {
            err << usageLine("--name" + std::to_string(side + 1) + ": a name has at most " +
                             std::to_string(kMostNameLength) + " characters, not " +
                             std::to_string(parsed.name[side].size()));
            outcome.exitCode = kUsageExit;
            return outcome;
        }
        parsed.name[side] = parsed.name[side].empty()
                                ? defaultName(parsed.computer, side)
                                : printable(parsed.name[side], kMostNameLength);
    }
    options = parsed;
    outcome.run = true;
    return outcome;
}
