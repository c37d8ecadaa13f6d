// The real twoply program on a pseudo-terminal: what only a terminal shows,
// the line editor's keys, and the signals that end it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <vector>

#include "program.h"
#include "terminal.h"

namespace {

const char* const kColorX = "\033[1;37;41m";

std::string signalName(int signal) {
    return strsignal(signal);
}

}  // namespace

// Under --color auto a terminal gets colour, unless its TERM says it is
// dumb.
TEST(OnATerminal, ColourUnlessTheTerminalIsDumb) {
    for (const char* term : {"xterm", "dumb"}) {
        SCOPED_TRACE(std::string("TERM=") + term);
        TerminalRun run({"tictactoe", "--moves", "123456879"}, term);
        ASSERT_TRUE(run.started());
        run.finish();
        EXPECT_EQ(run.exitCode, 0) << run.shown();
        EXPECT_NE(run.shown().find(" (You) wins after 9 moves:"), std::string::npos) << run.shown();
        EXPECT_EQ(run.shown().find(kColorX) != std::string::npos, std::string(term) != "dumb")
            << run.shown();
    }
}

// The arrow keys edit the line and recall the lines typed before; bytes
// outside ASCII read as '?'; q gives the shell its terminal back as it was.
TEST(OnATerminal, TheLineEditorsKeysEditAndRecall) {
    TerminalRun run({"tictactoe", "--second", "human", "--color", "never"});
    ASSERT_TRUE(run.started());
    const std::string prompt = "X (Player 1), your cell (1-9, u undo, h hint, q quit): ";
    ASSERT_TRUE(run.waitFor(prompt)) << run.shown();
    run.type("5\033[D1\r");  // 5, the left arrow, 1: the line is 15
    EXPECT_TRUE(run.waitFor("There is no cell 15: the cells are 1 to 9.")) << run.shown();
    ASSERT_TRUE(run.waitFor(prompt)) << run.shown();
    run.type("\033[A\r");  // the up arrow brings 15 back
    EXPECT_TRUE(run.waitFor("There is no cell 15: the cells are 1 to 9.")) << run.shown();
    ASSERT_TRUE(run.waitFor(prompt)) << run.shown();
    run.type("\xc3\xa9\r");
    EXPECT_TRUE(
        run.waitFor("'?"
                    "?' is not a move"))
        << run.shown();
    ASSERT_TRUE(run.waitFor(prompt)) << run.shown();
    run.type("q\r");
    run.finish();
    EXPECT_EQ(run.exitCode, 0) << run.shown();
    EXPECT_NE(run.shown().find("continue: " + printedProgram() + " tictactoe --second human"),
              std::string::npos)
        << run.shown();
    EXPECT_TRUE(run.settingsKept);
}

// A signal that ends the program at the prompt or during a search that
// cannot be stopped: the thinking line is erased, the continue: line
// printed as for q, the terminal's settings given back, and the program
// ends by that very signal.
TEST(OnATerminal, ASignalEndsWithTheContinueLine) {
    struct Case {
        int signal;
        bool thinking;  // during the computer's search, else at the prompt
    };
    const std::vector<Case> cases = {
        {SIGINT, false}, {SIGHUP, false}, {SIGQUIT, false}, {SIGINT, true}, {SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(signalName(c.signal) + (c.thinking ? " during a search" : " at the prompt"));
        // Brain 14 thinks for seconds from the empty board, long past the
        // indicator's delay.
        const std::vector<std::string> args =
            c.thinking ? std::vector<std::string>{"four", "--first", "computer", "--brain", "14"}
                       : std::vector<std::string>{"four", "--moves", "44"};
        TerminalRun run(args);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor(c.thinking ? " is thinking " : "your column")) << run.shown();
        run.sendSignal(c.signal);
        run.finish();
        EXPECT_EQ(run.endSignal, c.signal) << run.shown();
        EXPECT_TRUE(run.settingsKept);
        const std::string stopped =
            c.thinking ? "Interrupted: the game stops unfinished after 0 moves.\r\ncontinue: " +
                             printedProgram() + " four --first computer --brain 14\r\n"
                       : "Interrupted: the game stops unfinished after 2 moves.\r\ncontinue: " +
                             printedProgram() + " four --moves 44\r\n";
        const std::size_t at = run.shown().rfind(stopped);
        ASSERT_NE(at, std::string::npos) << run.shown();
        EXPECT_EQ(at + stopped.size(), run.shown().size()) << run.shown();
        if (c.thinking) {
            // The indicator's line, blanked, and the cursor back at its start.
            const std::string before = run.shown().substr(0, at);
            ASSERT_GE(before.size(), 2u);
            EXPECT_EQ(before.back(), '\r') << run.shown();
            const std::size_t blankFrom = before.find_last_not_of(' ', before.size() - 2);
            EXPECT_EQ(before[blankFrom], '\r') << run.shown();
            EXPECT_GT(before.size() - 2 - blankFrom, std::string(" is thinking 0.5 s").size());
        }
    }
}

// Ctrl-C in the second game of a match between computers: the continue:
// line goes on with that game as the match's second, its openings shifted
// by the --moves game it began with, and the first game's win counted.
TEST(OnATerminal, ASignalInAMatchGoesOnWithTheRestOfIt) {
    // Player 1 at brain 1 wins the first game at once; in the second,
    // player 2 moves first at brain 14, which thinks for seconds.
    const std::vector<std::string> args = {
        "four",     "--moves", "121212",   "--first", "computer", "--second", "computer",
        "--brain1", "1",       "--brain2", "14",      "--games",  "4"};
    TerminalRun run(args);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("Score after 1 of 4 games: Computer 1 1, Computer 2 0, draws 0"))
        << run.shown();
    ASSERT_TRUE(run.waitFor(" is thinking ")) << run.shown();
    run.sendSignal(SIGINT);
    run.finish();
    EXPECT_EQ(run.endSignal, SIGINT) << run.shown();
    const std::string tail =
        " --first computer --second computer --brain1 1 --brain2 14 "
        "--games 4 --resume 2,1,1,0,0\r\n"
        "Score after 1 of 4 games: Computer 1 1, Computer 2 0, draws 0\r\n";
    ASSERT_GE(run.shown().size(), tail.size());
    EXPECT_EQ(run.shown().substr(run.shown().size() - tail.size()), tail) << run.shown();
    EXPECT_NE(run.shown().find("continue: " + printedProgram() + " four --moves "),
              std::string::npos)
        << run.shown();
}
