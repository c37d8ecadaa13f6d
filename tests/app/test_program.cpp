// The real twoply program, driven through its standard input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "app/session.h"
#include "games/dropgame.h"
#include "program.h"
#include "search/player.h"

namespace {

std::string lines(const std::vector<std::string>& typed) {
    std::string text;
    for (const std::string& line : typed) {
        text += line + "\n";
    }
    return text;
}

// "X (Computer 1) wins after 23 moves:" -> "X wins after 23 moves:": which
// side won and when, without the names the options gave the players.
std::string resultOf(const std::string& output) {
    std::string result = lineAfter(output, "Result: ");
    const std::size_t open = result.find(" (");
    if (open != std::string::npos) {
        result.erase(open, result.find(')', open) + 1 - open);
    }
    return result;
}

bool isResult(const std::string& result) {
    const bool known = result.rfind("X wins after ", 0) == 0 ||
                       result.rfind("O wins after ", 0) == 0 || result.rfind("draw after ", 0) == 0;
    return known && result.find(" moves: ") != std::string::npos && result.back() == '.';
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// The rows of an analysis table: move number -> score, and the marked move.
struct Table {
    std::map<int, long> scores;
    int marked = 0;
};

// Rows look like "*      3      202   <- the search plays this" or
// "       4      -15"; the table ends at the first line that is not a row.
Table tableOf(const std::string& output) {
    Table table;
    std::istringstream in(output.substr(output.find("score for ")));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.size() > 2 && (line[0] == '*' || line[0] == ' ')) {
        std::istringstream row(line.substr(1));
        int number = 0;
        long score = 0;
        if (!(row >> number >> score)) {
            break;
        }
        table.scores[number] = score;
        if (line[0] == '*') {
            table.marked = number;
        }
    }
    return table;
}

}  // namespace

// Bad inputs, a full column, a taken cell, an undo and a hint, each answered
// with its line and the same prompt again, and each game ends in a win.
TEST(Program, ScriptedHumanGamesEndInAWin) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> typed;
        std::vector<std::string> expected;  // in this order
    };
    const std::vector<Case> cases = {
        // Between two humans u takes back the last move only: O's twelfth
        // in column 1, so that O moves again.
        {{"four", "--second", "human", "--brain", "3"},
         {"hello", "8", "",  "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
          "1",  // the column is full now
          "u",     "2", "3", "2", "3", "2", "3", "h", "2"},
         {"'hello' is not a move", "There is no column 8", "Nothing typed",
          "Column 1 is full: choose another column.", "Took back the last move.",
          // O has three in column 2: the hint is the winning drop.
          "Hint: column 2", "Result: O (Player 2) wins after 18 moves:",
          "replay: " + printedProgram() +
              " four --moves 111111111112323232 --second human --brain 3"}},
        {{"tictactoe"},
         {"1", "5", "2", "h", "u", "2", "9"},
         {"O (Computer) plays cell 5", "Cell 5 is taken: choose a free cell.",
          "O (Computer) plays cell 3",
          // O threatens 3-5-7: the hint blocks it.
          "Hint: cell 7", "Took back the last 2 moves.", "O (Computer) plays cell 3",
          "O (Computer) plays cell 7", "Result: O (Computer) wins after 6 moves:",
          "replay: " + printedProgram() + " tictactoe --moves 152397"}},
        // Play goes on from a --moves position; a line read from a file is
        // shown after its prompt, as a terminal would show it typed.
        {{"tictactoe", "--moves", "1425"},
         {"3"},
         {"X (You), your cell (1-9, u undo, h hint, q quit): 3\n",
          "Result: X (You) wins after 5 moves:",
          "replay: " + printedProgram() + " tictactoe --moves 14253"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun run = runProgram(c.args, lines(c.typed));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        expectInOrder(run.out, c.expected);
        // Nothing is asked once the game is over.
        EXPECT_EQ(run.out.find("your", run.out.find("Result: ")), std::string::npos);
    }
}

// The record printed after a computer game replays, as a finished --moves
// position, to the same result, and reads no input doing so.
TEST(Program, ComputerGamesReplayToTheSameResult) {
    const std::vector<std::vector<std::string>> games = {
        {"tictactoe"},
        {"tictactoe", "--search", "minimax", "--brain1", "2"},
        {"four", "--brain", "3"},
        {"four", "--search", "minimax", "--brain1", "2", "--brain2", "3"},
    };
    for (std::vector<std::string> args : games) {
        args.insert(args.end(), {"--first", "computer", "--second", "computer", "--quiet"});
        const std::string shown = ::testing::PrintToString(args);
        SCOPED_TRACE(shown);
        const ProgramRun played = runProgram(args);
        ASSERT_EQ(played.exitCode, 0) << played.err;
        EXPECT_EQ(lineCount(played.out), 2) << played.out;
        const std::string result = resultOf(played.out);
        ASSERT_TRUE(isResult(result)) << played.out;

        // The record labels the sides as they played: two computers.
        std::vector<std::string> replay =
            wordsOf(lineAfter(played.out, "replay: " + printedProgram() + " "));
        ASSERT_GE(replay.size(), 7u) << played.out;
        EXPECT_EQ(std::vector<std::string>(replay.begin() + 3, replay.begin() + 7),
                  std::vector<std::string>({"--first", "computer", "--second", "computer"}))
            << played.out;
        const ProgramRun replayed = runProgram(replay);
        EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(resultOf(replayed.out), result) << replayed.out;
        EXPECT_EQ(lineAfter(replayed.out, "replay: "), lineAfter(played.out, "replay: "));
        EXPECT_NE(replayed.out.find("X = Computer 1 (computer"), std::string::npos) << replayed.out;
        EXPECT_EQ(replayed.out.find("human"), std::string::npos) << replayed.out;
    }
}

// A match alternates the starting side and keeps the running score.
TEST(Program, MatchesKeepTheScore) {
    const ProgramRun drawn = runProgram(
        {"tictactoe", "--first", "computer", "--second", "computer", "--games", "2", "--quiet"});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    expectInOrder(drawn.out,
                  {"Result: draw after 9 moves: the board is full.",
                   "replay: ", "Score after 1 of 2 games: Computer 1 0, Computer 2 0, draws 1",
                   "Result: draw after 9 moves: the board is full.",
                   "replay: ", "Score after 2 of 2 games: Computer 1 0, Computer 2 0, draws 2"});

    // Brain 1 against brain 4 at four in a row: the deeper side wins both
    // games, once as X and once as O.
    const ProgramRun won = runProgram({"four", "--first", "computer", "--second", "computer",
                                       "--brain1", "1", "--brain2", "4", "--games", "2", "--quiet",
                                       "--name1", "Shallow", "--name2", "Deep"});
    EXPECT_EQ(won.exitCode, 0) << won.err;
    expectInOrder(won.out,
                  {"Result: O (Deep) wins", "Score after 1 of 2 games: Shallow 0, Deep 1",
                   "Result: X (Deep) wins", "Score after 2 of 2 games: Shallow 0, Deep 2"});
}

// Between two computers a match is not one game over and over: the games
// start from the built-in openings, each twice with the colours swapped,
// after the --moves game if there is one.
TEST(Program, ComputerMatchesStartFromTheBuiltInOpenings) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> starts;  // each game's record begins so
    };
    const std::vector<Case> cases = {
        {{"--games", "4"}, {"1", "1", "2", "2"}},
        {{"--games", "3", "--moves", "9"}, {"9", "1", "1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"tictactoe", "--first",  "computer",
                                         "--second",  "computer", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramRun run = runProgram(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::istringstream lines(run.out);
        std::vector<std::string> records;
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("replay: ", 0) == 0) {
                const std::vector<std::string> words = wordsOf(line);
                records.push_back(words.size() > 4 ? words[4] : "");
            }
        }
        ASSERT_EQ(records.size(), c.starts.size()) << run.out;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].substr(0, c.starts[i].size()), c.starts[i]) << run.out;
        }
    }
}

TEST(Program, ExitCodesAndTheirMessages) {
    const std::string noise("\x1b[2J\x01\xff\xfe\n\n   \t\n\x7f\x00zz\n", 19);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string out;  // a fragment of the output, or ""
        std::string err;  // a fragment of the error line, or "" for no error output
    };
    const std::vector<Case> cases = {
        {{"--moves", "44x"}, "", 2, "", "--moves: bad character 'x' at position 3"},
        {{"--moves", "1111111111111"}, "", 2, "", "column 1 is full at position 13"},
        // Too long for one line: broken within 80 columns, the pointer kept.
        {{"--moves", "8"}, "", 2, "", "bad character '8' at position 1"},
        {{"tictactoe", "--moves", "0"}, "", 2, "", "bad character '0' at position 1"},
        {{"tictactoe", "--moves", "55"}, "", 2, "", "cell 5 is already taken at position 2"},
        {{"--moves", "12121213"}, "", 2, "", "after the game has ended at position 8"},
        {{"--brain", "0"}, "", 2, "", "--brain"},
        {{"chess"}, "", 2, "", "chess"},
        // A finished position shows its board and result and asks nothing.
        {{"--moves", "1212121"},
         "",
         0,
         "[X] .  .  .  .  .  .\n(X) O",
         "Result: X (You) wins after 7 moves:"},
        // The last move completes a line on a full board: a win, not a draw.
        {{"tictactoe", "--moves", "123456879"}, "", 0, "Result: X (You) wins after 9 moves:", ""},
        {{"tictactoe", "--moves", "123547869"},
         "",
         0,
         "Result: draw after 9 moves: the board is full.",
         ""},
        {{"tictactoe"}, "q\n", 0, "Quit: the game stops unfinished after 0 moves.", ""},
        {{"tictactoe"}, "5\n", 1, "continue: " + printedProgram() + " tictactoe --moves 51\n", ""},
        // After an odd --moves string the computer, O, moves without input.
        {{"tictactoe", "--moves", "5"}, "", 1, "O (Computer) plays cell 1", ""},
        // The line to play on keeps the search and the brain sizes that
        // differ from the defaults, X's as --brain1.
        {{"four", "--moves", "44", "--search", "minimax", "--brain2", "5"},
         "",
         1,
         "continue: " + printedProgram() + " four --moves 44 --search minimax --brain2 5\n",
         ""},
        {{"four", "--brain", "3", "--first", "human", "--second", "human"},
         "q\n",
         0,
         "continue: " + printedProgram() + " four --second human --brain 3\n",
         ""},
        {{"four", "--second", "human"}, noise, 1, "End of input: the game stops unfinished", ""},
        {{"--help"}, "", 0, "Usage: twoply", ""},
        {{"--version"}, "", 0, std::string("twoply ") + TWOPLY_EXPECTED_VERSION + "\n", ""},
    };
    for (const Case& c : cases) {
        const std::string shown = ::testing::PrintToString(c.args);
        SCOPED_TRACE(shown);
        const ProgramRun run = runProgram(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        if (c.exitCode == 2) {
            EXPECT_EQ(run.out, "");
            const std::string pointer = "(see twoply --help)\n";
            EXPECT_EQ(run.err.rfind("twoply: ", 0), 0u) << run.err;
            ASSERT_GE(run.err.size(), pointer.size()) << run.err;
            EXPECT_EQ(run.err.substr(run.err.size() - pointer.size()), pointer) << run.err;
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
            std::istringstream lines(run.err);
            for (std::string line; std::getline(lines, line);) {
                EXPECT_LE(line.size(), 80u) << line;
            }
        } else {
            EXPECT_EQ(run.err, "");
            EXPECT_NE(run.out.find(c.err), std::string::npos) << run.out;
        }
    }
}

// Each move's score is exact: searched alone with the full window, the
// alpha-beta search agrees with plain minimax wherever no win lies within the
// horizon, and the marked move is the one getMove plays.
TEST(Program, AnalysisScoresEveryMoveAndMarksTheComputersMove) {
    const int brain = 4;
    const std::vector<std::string> args = {"four", "--analyze", "--brain", std::to_string(brain)};
    const ProgramRun alphaBeta = runProgram(args);
    std::vector<std::string> minimaxArgs = args;
    minimaxArgs.insert(minimaxArgs.end(), {"--search", "minimax"});
    const ProgramRun minimax = runProgram(minimaxArgs);
    ASSERT_EQ(alphaBeta.exitCode, 0) << alphaBeta.err;
    ASSERT_EQ(minimax.exitCode, 0) << minimax.err;

    const Table table = tableOf(alphaBeta.out);
    EXPECT_EQ(table.scores.size(), 7u) << alphaBeta.out;
    EXPECT_EQ(table.scores, tableOf(minimax.out).scores) << alphaBeta.out << minimax.out;
    Player player(0);
    player.setBrainsize(brain);
    DropGame empty;
    EXPECT_EQ(table.marked, player.getMove(&empty).getW() + 1) << alphaBeta.out;

    // X (cells 1 and 2) can complete the top row at 3.
    const ProgramRun win = runProgram({"tictactoe", "--moves", "1425", "--analyze"});
    ASSERT_EQ(win.exitCode, 0) << win.err;
    const Table winning = tableOf(win.out);
    EXPECT_EQ(winning.scores.size(), 5u) << win.out;
    EXPECT_EQ(winning.marked, 3) << win.out;
    for (const auto& entry : winning.scores) {
        EXPECT_LE(entry.second, winning.scores.at(3)) << win.out;
    }
}

// --color auto colours only a terminal, and never when NO_COLOR is set;
// always and never override both.
TEST(Program, ColourFollowsTheOptionTheTerminalAndNoColor) {
    struct Case {
        std::string color;
        bool terminal;
        bool noColor;
        bool coloured;
    };
    const std::vector<Case> cases = {
        {"auto", true, false, true},   {"auto", true, true, false},   {"auto", false, false, false},
        {"always", false, true, true}, {"never", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("--color " + c.color + (c.terminal ? " on a terminal" : " into a file") +
                     (c.noColor ? " with NO_COLOR" : ""));
        Terminal terminal;
        terminal.outputIsTerminal = c.terminal;
        terminal.noColor = c.noColor;
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode = runTwoply({"tictactoe", "--moves", "123456879", "--color", c.color},
                                       in, out, err, terminal);
        EXPECT_EQ(exitCode, 0) << err.str();
        EXPECT_EQ(out.str().find('\033') != std::string::npos, c.coloured) << out.str();
    }
}

namespace {

// Marks in the program's own output where the keyboard is held ('{') and
// released ('}'), so a test sees both in their place among the prompts.
class MarkingKeyboard : public Keyboard {
public:
    explicit MarkingKeyboard(std::ostream& out) : out(out) {}
    void hold() override { out << '{'; }
    void release() override { out << '}'; }

private:
    std::ostream& out;
};

}  // namespace

// The keyboard is held for every search, the computer's moves, a hint and
// an analysis, and released before anything is asked again.
TEST(Program, TheKeyboardIsHeldForEverySearchOnly) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int searches;
    };
    const std::vector<Case> cases = {
        {{"tictactoe"}, "h\n5\n", 2},
        {{"tictactoe", "--first", "computer", "--second", "computer"}, "", 9},
        {{"tictactoe", "--analyze", "--moves", "15"}, "", 1},
        {{"tictactoe", "--second", "human"}, "5\n1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::istringstream in(c.input);
        std::ostringstream out;
        std::ostringstream err;
        MarkingKeyboard keyboard(out);
        Terminal terminal;
        terminal.keyboard = &keyboard;
        runTwoply(c.args, in, out, err, terminal);
        const std::string text = out.str();
        int holds = 0;
        std::size_t at = text.find('{');
        while (at != std::string::npos) {
            ++holds;
            const std::size_t released = text.find('}', at);
            ASSERT_NE(released, std::string::npos) << text;
            const std::string during = text.substr(at + 1, released - at - 1);
            EXPECT_EQ(during.find_first_of("{\n"), std::string::npos) << text;
            at = text.find('{', released);
        }
        EXPECT_EQ(holds, c.searches) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '}'), holds) << text;
    }
}

namespace {

// A private folder holding a link to the program under a name with a
// blank in it, removed with it.
class LinkFolder {
public:
    LinkFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/twoply-link-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) {
            path = pattern;
            linked = symlink(TWOPLY_PROGRAM, (path + "/" + kName).c_str()) == 0;
        }
    }
    ~LinkFolder() {
        unlink((path + "/" + kName).c_str());
        rmdir(path.c_str());
    }
    LinkFolder(const LinkFolder&) = delete;
    LinkFolder& operator=(const LinkFolder&) = delete;

    static constexpr const char* kName = "my twoply";
    std::string path;
    bool linked = false;
};

}  // namespace

// Pasted into a shell in the same folder, the printed replay: and
// continue: lines run: they start with the program as it was started,
// quoted for the shell, and bring back the same game.
TEST(Program, RecordsRunAsPrintedInTheSameFolder) {
    LinkFolder folder;
    ASSERT_TRUE(folder.linked) << folder.path;
    const std::string started = "./'my twoply'";
    const std::string printed = "'./my twoply'";

    const std::string played =
        runInShell(folder.path, started + " tictactoe --first computer --second computer --quiet");
    const std::string replay = lineAfter(played, "replay: ");
    ASSERT_EQ(replay.rfind(printed + " tictactoe --moves ", 0), 0u) << played;
    const std::string replayed = runInShell(folder.path, replay);
    EXPECT_EQ(lineAfter(replayed, "Result: "), lineAfter(played, "Result: ")) << replayed;
    EXPECT_EQ(lineAfter(replayed, "replay: "), replay) << replayed;

    const std::string quit =
        runInShell(folder.path, "printf '5\\nq\\n' | " + started + " tictactoe");
    const std::string resume = lineAfter(quit, "continue: ");
    ASSERT_EQ(resume, printed + " tictactoe --moves 51") << quit;
    const std::string resumed = runInShell(folder.path, "printf 'q\\n' | " + resume);
    EXPECT_NE(resumed.find("Quit: the game stops unfinished after 2 moves."), std::string::npos)
        << resumed;
    EXPECT_EQ(lineAfter(resumed, "continue: "), resume) << resumed;
}

// A failed write to the standard output ends the program at once, with one
// line on its error output and exit code 4, however much it had left to
// play.
TEST(Program, AWriteErrorEndsTheProgramAndSaysSo) {
    const std::vector<std::string> args = {"four",    "--first", "computer", "--second", "computer",
                                           "--brain", "2",       "--games",  "1000000"};
    const std::string err =
        runInShell("/", ProgramArguments(args).commandLine() + " 2>&1 >/dev/full; echo $?");
    EXPECT_EQ(err, "twoply: cannot write the output: No space left on device\n4\n");
}

// A line without end is read to its end in bounded memory: only its start
// is kept, it is refused as too long, and the next line is read as usual.
TEST(Program, ALongLineIsDroppedInBoundedMemory) {
    const std::size_t kChunks = 256;
    const std::string chunk(64 << 10, 'x');  // 16 MiB in all
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base != nullptr ? base : "/tmp") + "/twoply-long-XXXXXX";
    const int fd = mkstemp(&path[0]);
    ASSERT_GE(fd, 0);
    bool written = true;
    for (std::size_t i = 0; i < kChunks; ++i) {
        written =
            written && write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    }
    written = written && write(fd, "\nq\n", 3) == 3;
    close(fd);
    ASSERT_TRUE(written);

    const ProgramRun small = runProgram({"tictactoe"}, "q\n");
    const ProgramRun run = runProgramOnFile({"tictactoe"}, path);
    unlink(path.c_str());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    expectInOrder(run.out,
                  {"your cell (1-9, u undo, h hint, q quit): xxxxxxxxxxxxxxxxxxxxxxxx...\n",
                   "That line is too long (over 4096 characters)",
                   "Quit: the game stops unfinished after 0 moves."});
    const long line = static_cast<long>(kChunks * chunk.size() / 1024);
    EXPECT_LT(run.peakKiB - small.peakKiB, line / 4)
        << run.peakKiB << " KiB against " << small.peakKiB << " KiB";
}
