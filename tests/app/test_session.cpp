// The program in-process (runTwoply): what a player meets at the prompt,
// and how it stops, given any streams.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/text.h"
#include "program.h"

namespace {

// A signal that comes before the wait numbered `firing` (from 1) begins;
// every ending the program hands over is kept.
class ScriptedSignal : public Interruptions {
public:
    explicit ScriptedSignal(int firing) : firing(firing) {}
    bool beginWait(const std::string& ending, ActivityIndicator*) override {
        endings.push_back(ending);
        return static_cast<int>(endings.size()) != firing;
    }
    void endWait() override {}

    int firing;
    std::vector<std::string> endings;
};

// A stream buffer that takes nothing, as a full disk would.
class FullDisk : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
};

}  // namespace

// The players' lines, each answered in words, with the turn kept where it
// was; each game ends as the last fragment says.
TEST(Session, EveryAnswerAtThePrompt) {
    struct Case {
        std::vector<std::string> args;
        std::string typed;
        std::vector<std::string> expected;  // in this order
    };
    const std::vector<Case> cases = {
        // u never takes back the moves the game started from.
        {{"tictactoe", "--moves", "15"},
         "u\nq\n",
         {"Nothing to undo: the game starts from the --moves position.",
          "Quit: the game stops unfinished after 2 moves."}},
        {{"tictactoe", "--second", "human", "--moves", "1"},
         "2\nu\nu\nq\n",
         {"Took back the last move.", "Nothing to undo: the game starts from the --moves position.",
          "Quit: the game stops unfinished after 1 move."}},
        {{"tictactoe", "--second", "human"},
         "u\nq\n",
         {"Nothing to undo: no move has been played yet."}},
        // Typed input is echoed as typed, cleaned.
        {{"tictactoe", "--second", "human"},
         "Q!\n\x1b[A\nq\n",
         {"q quit): Q!\n'Q!' is not a move", "q quit): ?[A\n'?[A' is not a move"}},
        // --quiet with a human playing still shows each move and the board.
        {{"tictactoe", "--quiet"}, "5\nq\n", {"[X]| 6", "O (Computer) plays cell 1", "[O]| 2 | 3"}},
        // q in a match: where to go on, with the games left, and the score.
        {{"tictactoe", "--games", "3"},
         "5\nq\n",
         {"Quit: the game stops unfinished after 2 moves.\n"
          "continue: twoply tictactoe --moves 51 --games 3 --resume 1,0,0,0,0\n"
          "Score after 0 of 3 games: You 0, Computer 0, draws 0\n"}},
        {{"tictactoe", "--second", "human", "--games", "3"},
         "1\n4\n2\n5\n3\n5\nq\n",
         {"Result: X (Player 1) wins after 5 moves:",
          "Score after 1 of 3 games: Player 1 1, Player 2 0, draws 0",
          "Quit: the game stops unfinished after 1 move.\n"
          "continue: twoply tictactoe --moves 5 --second human --games 3 --resume 2,0,1,0,0\n"
          "Score after 1 of 3 games: Player 1 1, Player 2 0, draws 0\n"}},
        // Names are printed cleaned.
        {{"tictactoe", "--second", "human", "--name1", "\x1b[2J\nA"},
         "q\n",
         {"X = ?[2J?A (human)", "X (?[2J?A), your cell"}},
        // A score that means a line the search has seen says so.
        {{"tictactoe", "--moves", "14", "--first", "computer"},
         "q\n",
         {"X (Computer) plays cell ", " (score 2", " for X: X wins within 9 moves, "}},
        // A move that wins says so, and the result says how.
        {{"tictactoe", "--moves", "1425", "--first", "computer"},
         "",
         {"X (Computer) plays cell 3 and wins (0.",
          "Result: X (Computer) wins after 5 moves: "
          "three in row 1.\n"}},
        // Between two humans u takes back one move: the other side is to
        // move again, and its prompt says so.
        {{"four", "--second", "human"},
         "4\n5\nu\n6\nq\n",
         {"Took back the last move.", "O (Player 2), your column", "6\n",
          "X (Player 1), your column", "continue: twoply four --moves 46 --second human\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun ran = runInProcess(c.args, c.typed);
        EXPECT_EQ(ran.exitCode, kFinishedExit) << ran.err;
        expectInOrder(ran.out, c.expected);
        EXPECT_EQ(ran.out.find('\033'), std::string::npos);
    }
}

// A recorded game shown move by move: Enter the next, b back, anything
// else explained, q stops with the line that goes on from there; after the
// record the game plays on.
TEST(Session, StepThroughARecordedGame) {
    const ProgramRun stepped =
        runInProcess({"tictactoe", "--moves", "152", "--step"}, "\n\nb\nx\n\n\nq\n");
    EXPECT_EQ(stepped.exitCode, kFinishedExit) << stepped.err;
    expectInOrder(
        stepped.out,
        {"Move 1 of 3 (Enter shows it, b back, q quit): \n", "X (You) plays cell 1\n",
         "Move 2 of 3", "O (Computer) plays cell 5\n", "Move 3 of 3", "b\n",
         "Back to the position after 1 move.", "Move 2 of 3", "x\nPress Enter", "Move 2 of 3",
         "O (Computer) plays cell 5\n", "Move 3 of 3", "X (You) plays cell 2\n",
         "O (Computer) plays cell 3 (score", "continue: twoply tictactoe --moves 1523\n"});

    const ProgramRun stopped = runInProcess({"tictactoe", "--moves", "152", "--step"}, "\nq\n");
    expectInOrder(stopped.out, {"Quit: the game stops unfinished after 1 move.\n"
                                "continue: twoply tictactoe --moves 1\n"});

    // A record that ends the game: q stops the showing, not a game.
    const ProgramRun ended = runInProcess({"tictactoe", "--moves", "14253", "--step"}, "\nq\n");
    EXPECT_EQ(ended.exitCode, kFinishedExit) << ended.err;
    expectInOrder(ended.out, {"Stopped at move 1 of 5; the game ended at move 5.\n"
                              "replay: twoply tictactoe --moves 14253\n"});
    EXPECT_EQ(ended.out.find("unfinished"), std::string::npos) << ended.out;
    EXPECT_EQ(ended.out.find("continue:"), std::string::npos) << ended.out;

    // The expert's threads are kept in the line that goes on.
    const ProgramRun threaded = runInProcess({"tictactoe", "--moves", "152", "--step", "--search",
                                              "expert", "--time", "0.05", "--threads", "2"},
                                             "\nq\n");
    expectInOrder(threaded.out, {"continue: twoply tictactoe --moves 1 --search expert --time "
                                 "0.05 --threads 2\n"});
}

// Where a signal ends the program: at a prompt (after the prompt's line),
// during the computer's search or an analysis. Each wait hands over the
// very text the ending prints.
TEST(Session, ASignalBeforeAWaitEndsThereWithItsText) {
    struct Case {
        std::vector<std::string> args;
        std::string typed;
        int firing;
        std::string ending;
    };
    const std::vector<Case> cases = {
        {{"tictactoe", "--games", "3"},
         "5\n",
         3,
         "\nInterrupted: the game stops unfinished after 2 moves.\n"
         "continue: twoply tictactoe --moves 51 --games 3 --resume 1,0,0,0,0\n"
         "Score after 0 of 3 games: You 0, Computer 0, draws 0\n"},
        {{"tictactoe", "--games", "3"},
         "5\n",
         2,
         "Interrupted: the game stops unfinished after 1 move.\n"
         "continue: twoply tictactoe --moves 5 --games 3 --resume 1,0,0,0,0\n"
         "Score after 0 of 3 games: You 0, Computer 0, draws 0\n"},
        {{"tictactoe", "--analyze"}, "", 1, "Interrupted: the analysis stops unfinished.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args) + ", wait " + std::to_string(c.firing));
        ScriptedSignal signal(c.firing);
        Terminal terminal;
        terminal.interruptions = &signal;
        const ProgramRun ran = runInProcess(c.args, c.typed, terminal);
        EXPECT_EQ(ran.exitCode, kInterruptedExit);
        ASSERT_EQ(static_cast<int>(signal.endings.size()), c.firing);
        EXPECT_EQ(signal.endings.back(), c.ending);
        ASSERT_GE(ran.out.size(), c.ending.size());
        EXPECT_EQ(ran.out.substr(ran.out.size() - c.ending.size()), c.ending) << ran.out;
    }
}

// A match between computers stopped by a signal, then played on from its
// continue: line, plays the very games the whole match plays, and ends with
// its score: the rest of the schedule, not its start again, and the score
// counted on. With and without a --moves game first, whose openings follow
// it.
TEST(Session, AMatchGoesOnWhereItsContinueLineLeftIt) {
    const std::vector<std::vector<std::string>> matches = {
        {"four", "--first", "computer", "--second", "computer", "--brain", "1", "--games", "5"},
        {"four", "--moves", "44", "--first", "computer", "--second", "computer", "--brain", "1",
         "--games", "5"},
    };
    for (const std::vector<std::string>& match : matches) {
        SCOPED_TRACE(::testing::PrintToString(match));
        const ProgramRun whole = runInProcess(match, "");
        ASSERT_EQ(whole.exitCode, kFinishedExit) << whole.err;
        const std::vector<std::string> games = linesStartingWith(whole.out, "replay: ");
        ASSERT_EQ(games.size(), 5u) << whole.out;
        // A wait is a computer's move: the signal comes at the third of
        // the third game.
        int firing = 0;
        {
            std::istringstream lines(whole.out);
            int replays = 0;
            for (std::string line; std::getline(lines, line) && replays < 2;) {
                replays += line.rfind("replay: ", 0) == 0;
                firing += line.find(") plays column ") != std::string::npos;
            }
        }
        ScriptedSignal signal(firing + 3);
        Terminal terminal;
        terminal.interruptions = &signal;
        const ProgramRun stopped = runInProcess(match, "", terminal);
        ASSERT_EQ(stopped.exitCode, kInterruptedExit) << stopped.out;
        const std::vector<std::string> continued =
            linesStartingWith(stopped.out, "continue: twoply ");
        ASSERT_EQ(continued.size(), 1u) << stopped.out;
        EXPECT_NE(continued[0].find(" --games 5 --resume 3,"), std::string::npos) << continued[0];
        std::istringstream words(continued[0].substr(std::string("continue: twoply ").size()));
        std::vector<std::string> args;
        for (std::string word; words >> word;) {
            args.push_back(word);
        }
        const ProgramRun rest = runInProcess(args, "");
        ASSERT_EQ(rest.exitCode, kFinishedExit) << rest.err;
        std::vector<std::string> played = linesStartingWith(stopped.out, "replay: ");
        const std::vector<std::string> after = linesStartingWith(rest.out, "replay: ");
        played.insert(played.end(), after.begin(), after.end());
        EXPECT_EQ(played, games) << rest.out;
        EXPECT_EQ(linesStartingWith(rest.out, "Score after 5 of 5 games"),
                  linesStartingWith(whole.out, "Score after 5 of 5 games"));
        EXPECT_NE(rest.out.find("Four in a row, game 3 of 5"), std::string::npos) << rest.out;
    }
}

// Every line the program prints keeps within 80 columns, but the commands
// to paste, which must stay whole.
TEST(Session, LinesKeepWithinEightyColumns) {
    const std::string longName(24, 'N');  // the longest a name may be
    const std::vector<std::vector<std::string>> setups = {
        {"four", "--first", "computer", "--second", "computer", "--brain", "2", "--name1", longName,
         "--name2", longName, "--games", "2"},
        {"four", "--moves", "121212", "--analyze", "--name1", longName},
        {"four", "--second", "human", "--brain", "3", "--name1", longName, "--name2", longName},
    };
    for (const std::vector<std::string>& args : setups) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramRun ran = runInProcess(
            args, "0\n99999999999999999999999999999\nzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\nh\nq\n");
        std::istringstream lines(ran.out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("replay: ", 0) != 0 && line.rfind("continue: ", 0) != 0) {
                EXPECT_LE(visibleWidth(line), kLineWidth) << line;
            }
        }
    }
}

// A failed write stops the program with one line and its own exit code.
TEST(Session, AFailedWriteSaysSoAndStops) {
    FullDisk disk;
    std::ostream out(&disk);
    std::istringstream in;
    std::ostringstream err;
    const int exitCode = runTwoply({"tictactoe", "--first", "computer", "--second", "computer"}, in,
                                   out, err, Terminal());
    EXPECT_EQ(exitCode, kOutputFailedExit);
    EXPECT_EQ(err.str(), "twoply: cannot write the output\n");
}
