/*
 * Answers each game record with one line of output: its value under best play, or why it is no
 * position. The arguments are first turned into a SolveOptions; then one Solver takes the records
 * in turn, from the command line or line by line from the input. For each it reads the record,
 * replays the moves on a fresh game, searches that position and prints the result as columns or
 * JSON. The search object and two failure flags last for the whole run, so a bad record changes
 * the exit code without stopping the later ones.
 */
#include "app/solve.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cmath>
#include <locale>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/options.h"
#include "app/session.h"
#include "app/text.h"
#include "app/usage.h"
#include "expert/expert.h"
#include "play/description.h"
#include "play/game.h"
#include "play/record.h"
#include "play/solve.h"

using twoply::GameKind;

namespace {

const char* const kProgram = "twoply solve";
const int kMostThreads = 512;
// 65536 MiB, which is 64 GiB.
const int kMostTableMiB = 1 << 16;
const std::size_t kLongestNumber = 32;

const char* const kDescription =
    "Solve positions: the value of each for the side to move under best play, how\n"
    "many plies the game then lasts, and the moves that keep that value.";

std::string footer() {
    return "Each position is a record of move numbers, such as 4453 (columns 1 to 7 from\n"
           "the left in classic and four, cells 1 to 9 in tictactoe); the empty record is\n"
           "the empty board. With no MOVES, one position a line is read from standard\n"
           "input. Each position gives one line, tab-separated:\n"
           "  MOVES  VALUE  PLIES  BEST  [MOVE:VALUE:PLIES ...]\n"
           "VALUE is win, draw or loss for the side to move. PLIES counts to the end of\n"
           "the game under best play, the side to move's next move as ply 1: the winner\n"
           "wins as fast as it can, the loser loses as late as it can, and a draw ends\n"
           "with a full board, so its count is the empty cells; a game that is over is\n"
           "worth what it came to in 0 plies. BEST is every move that keeps the value at\n"
           "that distance, in ascending order without separators. --all adds each legal\n"
           "move's own value and plies; --weak leaves the plies out (-). A position not\n"
           "solved within --time says unknown (with the moves solved so far under --all),\n"
           "never a guess; a line that is no position says error and why, and the next\n"
           "line is read.\n"
           "\n"
           "The search's table is kept from one position to the next: its entries hold\n"
           "for their positions wherever they are met again.\n"
           "\n"
           "Exit codes: 0 every position solved, 1 a line was no position of the game,\n"
           "2 a usage error, 4 the output could not be written, 6 out of memory, 7 the\n"
           "time ran out on a position.";
}

// Records and fromInput are set together after parsing: fromInput is true exactly when no record
// was given. The time limit and the every-move switch inside settings are also filled in only
// then, from the --time text and from all.
struct SolveOptions {
    GameKind game = GameKind::Four;
    std::vector<std::string> records;
    bool fromInput = true;
    bool all = false;
    bool json = false;
    std::size_t tableMiB = twoply::expert::Searcher::kDefaultTableMiB;
    twoply::SolveSettings settings;
};

// A time in seconds: a finite decimal number, 0 or more, the whole text.
bool readSeconds(const std::string& text, double& seconds) {
    // Refuses empty text first, since text[0] is looked at below. On any refusal the caller's
    // seconds stays as it was.
    if (text.empty() || text.size() > kLongestNumber) {
        return false;
    }
    std::istringstream stream(text);
    // The classic locale keeps the decimal point a dot, whatever global locale the process runs
    // under.
    stream.imbue(std::locale::classic());
    double value = 0;
    // Reaching the end of the text proves that nothing follows the number: "1.5" passes, while
    // "1.5s" and "1.5 " leave a character unread and fail. The stream would skip a leading blank
    // and accept a plus sign by itself, so both are tested on the first character.
    if (!(stream >> value) || !stream.eof() || !std::isfinite(value) || value < 0 ||
        text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])) != 0) {
        return false;
    }
    seconds = value;
    return true;
}

// Tells a game's name from a record by its letters alone. Empty text is no word, so an empty
// record is not taken for a name.
bool isWord(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        // The cast matters: isalpha is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// The problem may quote what was typed, so it is escaped before it is printed.
OptionsOutcome refused(std::ostream& err, const std::string& problem) {
    err << usageLine(escaped(problem), kProgram);
    OptionsOutcome outcome;
    outcome.exitCode = kUsageExit;
    return outcome;
}

// Returns early when parsing already answered the call or refused it; run is set to true only at
// the very end, once the options are complete.
OptionsOutcome parseSolveOptions(const std::vector<std::string>& args, SolveOptions& options,
                                 std::ostream& out, std::ostream& err) {
    CLI::App app(kDescription, kProgram);
    UsageTable usage;
    useProgramForms(app, usage, footer());

    std::vector<std::string> words;
    std::string secondsText = "0";
    app.add_option("game-and-moves", words,
                   "[" + twoply::gameWordsChoice() + "] [MOVES ...]: the game (" +
                       twoply::descriptionOf(GameKind::Four).word +
                       " unless given) and the positions")
        ->type_name("");
    app.add_flag("--all", options.all, "Also give every legal move's own value and plies");
    app.add_flag("--weak", options.settings.weak, "Win, draw or loss only, without the plies");
    // The check only tests the text and drops the number; the conversion that counts comes after
    // parsing.
    usage.takes(
        app.add_option("--time", secondsText, "Give up on a position after S seconds (0: never)"),
        Takes{"S", "a number of seconds, 0 or more", [](std::string& text) {
                  double seconds = 0;
                  return readSeconds(text, seconds);
              }});
    usage
        .takes(app.add_option("--threads", options.settings.threads, "Threads to search with"),
               wholeNumberIn(1, kMostThreads))
        ->capture_default_str();
    usage
        .takes(app.add_option("--table", options.tableMiB, "The search's table, in MiB"),
               wholeNumberIn(1, kMostTableMiB))
        ->capture_default_str();
    app.add_flag("--json", options.json, "One JSON object a position instead of the columns");

    OptionsOutcome outcome;
    const CommandLine line = parseCommandLine(app, usage, args, out);
    if (line.ended == CommandLine::Ended::Answered) {
        return outcome;
    }
    if (line.ended == CommandLine::Ended::Refused) {
        return refused(err, line.problem);
    }
    readSeconds(secondsText, options.settings.seconds);
    options.settings.everyMove = options.all;
    std::size_t first = 0;
    // Only the first word can name the game. With "tictactoe 51" the records start at index 1 and
    // hold "51"; with "4453 44" they start at 0 and the default game stays. Letters that name no
    // game are an error here rather than a bad record later.
    if (!words.empty() && isWord(words[0])) {
        if (!twoply::gameOfWord(words[0], options.game)) {
            return refused(
                err, "no game is called \"" + words[0] + "\" (" + twoply::gameWordsText() + ")");
        }
        first = 1;
    }
    options.records.assign(words.begin() + static_cast<std::ptrdiff_t>(first), words.end());
    options.fromInput = options.records.empty();
    outcome.run = true;
    return outcome;
}

using Json = nlohmann::ordered_json;

// A value in words, "unknown" where the time ran out first.
const char* valueWord(bool solved, twoply::SolvedValue value) {
    return solved ? twoply::solvedValueWord(value) : "unknown";
}

// A negative count means that no plies are known, and shows as a dash.
std::string pliesText(int plies) {
    return plies < 0 ? "-" : std::to_string(plies);
}

// Joined without separators, so 3, 4 and 5 give "345"; this can be read back only while move
// numbers have one digit.
std::string numbersText(const std::vector<int>& numbers) {
    std::string text;
    for (const int number : numbers) {
        text += std::to_string(number);
    }
    return text;
}

// One position's line: columns, or a JSON object.
std::string solvedLine(const SolveOptions& options, const std::string& given,
                       const twoply::Solution& solution) {
    if (options.json) {
        // Each inner pair starts with a string, so the library builds an object and not an array.
        // The ordered type writes the keys in the order they are added here.
        Json line{{"moves", given}, {"value", valueWord(solution.solved, solution.value)}};
        // JSON leaves the key out where the columns would show a dash.
        if (solution.solved && solution.plies >= 0) {
            line["plies"] = solution.plies;
        }
        line["best"] = solution.bestMoves();
        if (options.all) {
            Json values = Json::array();
            for (const twoply::MoveValue& move : solution.moves) {
                Json entry{{"move", move.number}, {"value", valueWord(move.solved, move.value)}};
                if (move.solved && move.plies >= 0) {
                    entry["plies"] = move.plies;
                }
                values.push_back(entry);
            }
            line["values"] = values;
        }
        line["nodes"] = solution.nodes;
        return line.dump();
    }
    std::string line = given + "\t";
    if (!solution.solved) {
        // The last tab leaves BEST empty but present, so the --all entries still start at the
        // fifth column.
        line += "unknown\t-\t";
    } else {
        line += std::string(twoply::solvedValueWord(solution.value)) + "\t" +
                pliesText(solution.plies) + "\t" + numbersText(solution.bestMoves());
    }
    if (options.all) {
        for (const twoply::MoveValue& move : solution.moves) {
            // Gives "4:win:5" for a solved move with a count, "4:win" without one and "4:unknown"
            // for an unsolved move.
            line += "\t" + std::to_string(move.number) + ":" + valueWord(move.solved, move.value);
            if (move.solved && move.plies >= 0) {
                line += ":" + std::to_string(move.plies);
            }
        }
    }
    return line;
}

std::string errorLine(const SolveOptions& options, const std::string& given,
                      const std::string& why) {
    if (options.json) {
        return Json{{"moves", given}, {"error", why}}.dump();
    }
    return given + "\terror\t" + why;
}

// Blanks (and a carriage return) around a line of input are not part of it.
std::string trimmed(const std::string& text) {
    const char* const blanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(blanks);
    // A blank line becomes the empty record and is solved as the empty board; it is not skipped.
    if (begin == std::string::npos) {
        return "";
    }
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// Keeps references to the options and the output stream, so both must outlive it. The single
// PositionSolver is what carries the table from one position to the next.
class Solver {
public:
    Solver(const SolveOptions& options, std::ostream& out)
        : options(options), out(out), solver(options.tableMiB), unread(false), unsolved(false) {}

    void solve(const std::string& record) {
        // The escaped form is only for printing; the record itself is parsed as it came.
        const std::string given = escaped(record);
        const twoply::GameDescription& game = twoply::descriptionOf(options.game);
        const twoply::RecordReading reading = twoply::readRecord(game, record);
        if (!reading.ok()) {
            unread = true;
            // Flushed after each answer, so a program feeding positions through a pipe can wait
            // for one before sending the next.
            out << errorLine(options, given, escaped(reading.message)) << "\n" << std::flush;
            return;
        }
        twoply::Game position(game);
        for (const int number : reading.moves) {
            position.play(number);
        }
        const twoply::Solution solution = solver.solve(position, options.settings);
        // Once set, the flag stays set: a later solved position does not clear it.
        unsolved = unsolved || !solution.solved;
        out << solvedLine(options, given, solution) << "\n" << std::flush;
    }

    int exitCode() const {
        // An unreadable record outranks an unsolved position: a run with one of each ends with 1,
        // not 7.
        return unread ? kUnreadPositionExit : unsolved ? kUnsolvedExit : kFinishedExit;
    }

private:
    const SolveOptions& options;
    std::ostream& out;
    twoply::PositionSolver solver;
    bool unread;
    bool unsolved;
};

}  // namespace

int runSolveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    SolveOptions options;
    const OptionsOutcome outcome = parseSolveOptions(args, options, out, err);
    if (!outcome.run) {
        return outcome.exitCode;
    }
    try {
        // Built inside the try, so an allocation that fails while the solver is set up is reported
        // like one during a search.
        Solver solver(options, out);
        if (options.fromInput) {
            std::string line;
            while (std::getline(in, line) && out) {
                solver.solve(trimmed(line));
            }
        } else {
            for (const std::string& record : options.records) {
                solver.solve(record);
            }
        }
        return solver.exitCode();
    } catch (const std::bad_alloc&) {
        err << kProgram << ": out of memory\n";
        return kOutOfMemoryExit;
    }
}
