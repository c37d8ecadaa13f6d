/*
 * Runs the solve command through runProgram and compares what comes back with text written out in
 * full, so a changed column, tab or word fails a test. Positions come either as arguments or, when
 * none is given, as lines of standard input. The exit code is checked where a line could not be
 * read, where time ran out and where the arguments are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/solve.h"
#include "program.h"

// What `twoply solve` prints, line by line: the columns, the lines that are
// no position, a game already over, and the exit code that sums them up.
TEST(SolveCommand, OneTabSeparatedLineAPositionReadFromInput) {
    // Blanks around a position and a carriage return before the newline are dropped: the second
    // line comes back as its bare digits.
    const ProgramRun run = runProgram({"solve", "classic"},
                                      "4444445555556\n"
                                      " 6671342326146632613557731774 \r\n"
                                      "4444444\n"
                                      "a\x01\n"
                                      "4545454\n");
    // In 4545454 the first player has stacked four in column 4, so the side to move has lost in 0
    // plies and the last field stays empty behind its tab. A bad line does not stop the lines
    // after it.
    EXPECT_EQ(run.out,
              "4444445555556\tloss\t2\t12367\n"
              "6671342326146632613557731774\tloss\t10\t4\n"
              "4444444\terror\tcolumn 4 is full at position 7\n"
              "a\\001\terror\tbad character 'a' at position 1 (four in a row on the classic 7x6 "
              "board takes columns 1 to 7)\n"
              "4545454\tloss\t0\t\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, kUnreadPositionExit);
}

// --all gives every legal move's own value; --weak leaves the distances
// out; --json says the same as one object a line.
TEST(SolveCommand, AllWeakAndJsonSayTheSameValues) {
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // Distances count the listed move itself. After 123, O taking 4 lets X take 5 and threaten
    // both 7 and 9; O blocks one and X wins on the other, hence 4:loss:4. The draw takes 6 plies,
    // the cells still free.
    const Case cases[] = {
        {{"solve", "tictactoe", "123", "--all"},
         "123\tdraw\t6\t5\t4:loss:4\t5:draw:6\t6:loss:4\t7:loss:4\t8:loss:4\t9:loss:4\n"},
        {{"solve", "tictactoe", "5", "", "--weak"}, "5\tdraw\t-\t1379\n\tdraw\t-\t123456789\n"},
        {{"solve", "tictactoe", "123", "--weak", "--all"},
         "123\tdraw\t-\t5\t4:loss\t5:draw\t6:loss\t7:loss\t8:loss\t9:loss\n"},
        {{"solve", "tictactoe", "1234567", "--json"},
         "{\"moves\":\"1234567\",\"value\":\"loss\",\"plies\":0,\"best\":[],\"nodes\":0}\n"},
        {{"solve", "tictactoe", "55", "--json"},
         "{\"moves\":\"55\",\"error\":\"cell 5 is already taken at position 2\"}\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(c.args);
        EXPECT_EQ(run.out, c.out) << c.args[2];
    }
    const ProgramRun json = runProgram({"solve", "tictactoe", "123", "--json", "--all"});
    // A search from position 0 backwards can match only at the start, so the rest of the object is
    // left open.
    EXPECT_EQ(json.out.rfind("{\"moves\":\"123\",\"value\":\"draw\",\"plies\":6,\"best\":[5],"
                             "\"values\":[{\"move\":4,\"value\":\"loss\",\"plies\":4},",
                             0),
              0u)
        << json.out;
}

// A position the time runs out on says so and gives no best move.
TEST(SolveCommand, APositionOutOfTimeIsUnknown) {
    const ProgramRun run = runProgram({"solve", "classic", "--time", "0.01", "", "--all"});
    EXPECT_EQ(run.out,
              "\tunknown\t-\t\t1:unknown\t2:unknown\t3:unknown\t4:unknown\t5:unknown\t6:unknown"
              "\t7:unknown\n");
    EXPECT_EQ(run.exitCode, kUnsolvedExit);
}

TEST(SolveCommand, UsageErrorsNameTheProblem) {
    const std::vector<std::string> refused[] = {
        {"solve", "nogame"}, {"solve", "--threads", "0"}, {"solve", "--time", "-1"}};
    for (const std::vector<std::string>& args : refused) {
        const ProgramRun run = runProgram(args);
        EXPECT_EQ(run.exitCode, 2) << args[1];
        const std::string pointer = "(see twoply solve --help)\n";
        // Only the fixed start and end of the message are pinned; the wording between them may
        // change.
        EXPECT_EQ(run.err.rfind("twoply solve: ", 0), 0u) << run.err;
        EXPECT_GE(run.err.size(), pointer.size());
        EXPECT_EQ(run.err.substr(run.err.size() - pointer.size()), pointer);
        EXPECT_EQ(run.out, "");
    }
}
