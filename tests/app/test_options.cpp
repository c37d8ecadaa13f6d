#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/options.h"
#include "app/text.h"
#include "program.h"

namespace {

using twoply::defaultBrainSize;
using twoply::GameKind;
using twoply::SearchKind;

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += " '" + arg + "'";
    }
    return text;
}

const int kFourBrain = defaultBrainSize(GameKind::Four, SearchKind::AlphaBeta);

}  // namespace

// Every default is filled in, and options that overlap resolve the same way
// whatever their order.
TEST(Options, AcceptedCommandLinesFillEveryValue) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const Options&)> check;
    };
    const std::vector<Case> cases = {
        {{},
         [](const Options& o) {
             EXPECT_EQ(o.game, GameKind::Four);
             EXPECT_FALSE(o.computer[0]);
             EXPECT_TRUE(o.computer[1]);
             EXPECT_EQ(o.brainSize[0], kFourBrain);
             EXPECT_EQ(o.brainSize[1], kFourBrain);
             EXPECT_EQ(o.name[0], "You");
             EXPECT_EQ(o.name[1], "Computer");
             EXPECT_EQ(o.search, SearchKind::AlphaBeta);
             EXPECT_EQ(o.games, 1);
             EXPECT_EQ(o.moves, "");
             EXPECT_EQ(o.color, ColorMode::Auto);
             EXPECT_FALSE(o.quiet);
             EXPECT_FALSE(o.analyze);
             EXPECT_EQ(o.threads, 1);
         }},
        // Numbers are decimal: a leading 0 is not octal.
        {{"--brain", "010", "--games", "08"},
         [](const Options& o) {
             EXPECT_EQ(o.brainSize[0], 10);
             EXPECT_EQ(o.games, 8);
         }},
        {{"--search", "expert", "--threads", "8"},
         [](const Options& o) { EXPECT_EQ(o.threads, 8); }},
        // Tic-tac-toe is searched to its end by default: 9 plies.
        {{"tictactoe"},
         [](const Options& o) {
             EXPECT_EQ(o.game, GameKind::TicTacToe);
             EXPECT_EQ(o.brainSize[0], 9);
             EXPECT_EQ(o.brainSize[1], 9);
         }},
        {{"four", "--search", "minimax"},
         [](const Options& o) {
             EXPECT_EQ(o.search, SearchKind::Minimax);
             EXPECT_EQ(o.brainSize[0], defaultBrainSize(GameKind::Four, SearchKind::Minimax));
             EXPECT_LT(o.brainSize[0], kFourBrain);
         }},
        {{"--brain2", "3", "--brain", "5"},
         [](const Options& o) {
             EXPECT_EQ(o.brainSize[0], 5);
             EXPECT_EQ(o.brainSize[1], 3);
         }},
        {{"--brain1", "2"},
         [](const Options& o) {
             EXPECT_EQ(o.brainSize[0], 2);
             EXPECT_EQ(o.brainSize[1], kFourBrain);
         }},
        {{"--first", "computer", "--second", "computer"},
         [](const Options& o) {
             EXPECT_TRUE(o.computer[0]);
             EXPECT_TRUE(o.computer[1]);
             EXPECT_EQ(o.name[0], "Computer 1");
             EXPECT_EQ(o.name[1], "Computer 2");
         }},
        {{"--second", "human", "--name2", "Bea"},
         [](const Options& o) {
             EXPECT_FALSE(o.computer[1]);
             EXPECT_EQ(o.name[0], "Player 1");
             EXPECT_EQ(o.name[1], "Bea");
         }},
        {{"--first", "computer", "--second", "human", "--name1", "Deep Thought"},
         [](const Options& o) {
             EXPECT_EQ(o.name[0], "Deep Thought");
             EXPECT_EQ(o.name[1], "You");
         }},
        {{"tictactoe", "--games", "3", "--moves", "519", "--color", "never", "--quiet",
          "--analyze"},
         [](const Options& o) {
             EXPECT_EQ(o.games, 3);
             EXPECT_EQ(o.moves, "519");
             EXPECT_EQ(o.color, ColorMode::Never);
             EXPECT_TRUE(o.quiet);
             EXPECT_TRUE(o.analyze);
         }},
        {{"--color", "always"}, [](const Options& o) { EXPECT_EQ(o.color, ColorMode::Always); }},
        // Naming one side's role only leaves the other side human.
        {{"--first", "computer"},
         [](const Options& o) {
             EXPECT_TRUE(o.computer[0]);
             EXPECT_FALSE(o.computer[1]);
             EXPECT_EQ(o.name[0], "Computer");
             EXPECT_EQ(o.name[1], "You");
         }},
        {{"--first", "human"},
         [](const Options& o) {
             EXPECT_FALSE(o.computer[0]);
             EXPECT_FALSE(o.computer[1]);
         }},
        {{"--second", "computer"},
         [](const Options& o) {
             EXPECT_FALSE(o.computer[0]);
             EXPECT_TRUE(o.computer[1]);
         }},
        // An option given twice takes its last value.
        {{"--brain", "5", "--brain", "6"},
         [](const Options& o) {
             EXPECT_EQ(o.brainSize[0], 6);
             EXPECT_EQ(o.brainSize[1], 6);
         }},
        // Names are kept cleaned: no byte of theirs can reach the terminal;
        // a long one is kept whole (it was cut at 24 without a word).
        {{"--name1", "Ann\n\x1b[2J", "--name2", std::string(24, 'b')},
         [](const Options& o) {
             EXPECT_EQ(o.name[0], "Ann??[2J");
             EXPECT_EQ(o.name[1], std::string(24, 'b'));
         }},
        {{"--moves", "4453", "--step"}, [](const Options& o) { EXPECT_TRUE(o.step); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("twoply" + joined(c.args));
        const ParsedOptions parsed = parseTerminalOptions(c.args);
        ASSERT_TRUE(parsed.outcome.run) << parsed.err;
        EXPECT_EQ(parsed.out, "");
        EXPECT_EQ(parsed.err, "");
        c.check(parsed.options);
    }
}

// A usage error is a sentence on the error stream naming the option, within
// 80 columns and ending with the pointer to the help, exit code 2, and
// nothing on the output.
TEST(Options, UsageErrorsNameTheOptionAndExitTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the line must mention
    };
    const std::vector<Case> cases = {
        {{"chess"}, "chess"},
        {{"four", "tictactoe"}, "tictactoe"},
        {{"--first", "robot"}, "--first"},
        {{"--second", ""}, "--second"},
        {{"--brain", "0"}, "--brain"},
        {{"--brain", "21"}, "--brain"},
        {{"--brain1", "x"}, "--brain1"},
        {{"--brain2", "-3"}, "--brain2"},
        {{"--search", "greedy"}, "--search"},
        {{"--games", "0"}, "--games"},
        {{"--color", "sometimes"}, "--color"},
        {{"--moves"}, "--moves"},
        {{"--games", "2x"}, "--games"},
        {{"--undo"}, "--undo"},
        {{"--threads", "0"}, "--threads"},
        {{"--threads", "513"}, "--threads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("twoply" + joined(c.args));
        const ParsedOptions parsed = parseTerminalOptions(c.args);
        EXPECT_FALSE(parsed.outcome.run);
        EXPECT_EQ(parsed.outcome.exitCode, kUsageExit);
        EXPECT_EQ(parsed.out, "");
        EXPECT_TRUE(isUsageError(parsed.err)) << parsed.err;
        EXPECT_NE(parsed.err.find(c.named), std::string::npos) << parsed.err;
    }
}

// The line says what was given and what is accepted, in the program's own
// words, cleaned, within 80 columns, and points at the help.
TEST(Options, UsageErrorsSayWhatWasGivenAndWhatIsAccepted) {
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {{"--brain", "abc"}, "--brain 'abc' is not a whole number 1 to 20"},
        {{"--brain"}, "--brain needs a value: a whole number 1 to 20"},
        {{"--games", "2x"}, "--games '2x' is not a whole number 1 to 1000000"},
        {{"--first"}, "--first needs a value: computer or human"},
        {{"--second", "robot"}, "--second 'robot' is not computer or human"},
        {{"--color", "\x1b[2J"}, "--color '?[2J' is not always, auto or never"},
        {{"--search", std::string(30, 'x')},
         "--search 'xxxxxxxxxx...' is not alphabeta, expert or minimax"},
        {{"chess"}, "the game 'chess' is not classic, four or tictactoe"},
        {{"--name2"}, "--name2 needs a value"},
        {{"--name1", std::string(25, 'a')}, "--name1: a name has at most 24 characters, not 25"},
        {{"--undo"}, "there is no option '--undo'"},
        {{"four", "tictactoe"}, "'tictactoe' is one argument too many"},
        // A repeated option: the value refused is the one named, and a
        // repeat left without its value needs one.
        {{"--brain", "99", "--brain", "3"}, "--brain '99' is not a whole number 1 to 20"},
        {{"--games", "2", "--games"}, "--games needs a value: a whole number 1 to 1000000"},
        {{"--brain="}, "--brain needs a value: a whole number 1 to 20"},
        // An option named right before another has no value either.
        {{"--brain", "--games", "2"}, "--brain needs a value: a whole number 1 to 20"},
        {{"--name1", "--brain", "3", "four"}, "--name1 needs a value"},
        // Decimal digits only: no sign, no other base.
        {{"--games", "+2"}, "--games '+2' is not a whole number 1 to 1000000"},
        {{"--games", "0x10"}, "--games '0x10' is not a whole number 1 to 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("twoply" + joined(c.args));
        const ParsedOptions parsed = parseTerminalOptions(c.args);
        EXPECT_EQ(parsed.outcome.exitCode, kUsageExit);
        EXPECT_EQ(sentenceOf(parsed.err), "twoply: " + c.problem + " (see twoply --help)\n");
        EXPECT_TRUE(isUsageError(parsed.err)) << parsed.err;
    }
}

TEST(Options, HelpAndVersionPrintAndStopWithZero) {
    const ParsedOptions help = parseTerminalOptions({"--help"});
    EXPECT_FALSE(help.outcome.run);
    EXPECT_EQ(help.outcome.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: twoply"), std::string::npos);
    for (const char* option :
         {"--first", "--brain1", "--moves", "--analyze", "--games", "--step"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // Values are named by what they take, and every line fits the terminal.
    EXPECT_NE(help.out.find("--brain N "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--first computer|human "), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("INT"), std::string::npos) << help.out;
    std::size_t start = 0;
    while (start < help.out.size()) {
        const std::size_t end = help.out.find('\n', start);
        EXPECT_LE(end - start, kLineWidth) << help.out.substr(start, end - start);
        start = end + 1;
    }

    const ParsedOptions version = parseTerminalOptions({"--version"});
    EXPECT_FALSE(version.outcome.run);
    EXPECT_EQ(version.outcome.exitCode, 0);
    EXPECT_EQ(version.out, std::string("twoply ") + TWOPLY_EXPECTED_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}
