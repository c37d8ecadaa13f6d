// The computers' strength in the terminal program: --time, --level and the
// note before a long search, in-process and through the real program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "program.h"

namespace {

using twoply::defaultBrainSize;
using twoply::defaultLevel;
using twoply::GameKind;
using twoply::Level;
using twoply::levels;
using twoply::levelText;
using twoply::SearchKind;

const int kFourBrain = defaultBrainSize(GameKind::Four, SearchKind::AlphaBeta);

}  // namespace

// --time gives both computers the time; a brain size given beside it caps
// the depth of the computer it names, and only that one. The expert always
// has a time, a second a move unless given.
TEST(Strength, TimeAndTheBrainSizesThatCapIt) {
    struct Case {
        std::vector<std::string> args;
        double seconds;
        int brainSize[2];
        bool caps[2];
    };
    const Case cases[] = {
        {{}, 0, {kFourBrain, kFourBrain}, {false, false}},
        {{"--time", "0.5"}, 0.5, {kFourBrain, kFourBrain}, {false, false}},
        {{"--time", "2", "--brain", "6"}, 2, {6, 6}, {true, true}},
        {{"--time", "1e-2", "--brain1", "4"}, 0.01, {4, kFourBrain}, {true, false}},
        {{"--brain2", "12", "--time", "3600"}, 3600, {kFourBrain, 12}, {false, true}},
        {{"--brain", "6"}, 0, {6, 6}, {false, false}},
        {{"--search", "expert"}, 1, {kFourBrain, kFourBrain}, {false, false}},
        {{"--search", "expert", "--time", "0.3"}, 0.3, {kFourBrain, kFourBrain}, {false, false}},
        {{"--search", "expert", "--brain1", "14"}, 1, {14, kFourBrain}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedOptions parsed = parseTerminalOptions(c.args);
        ASSERT_TRUE(parsed.outcome.run) << parsed.err;
        EXPECT_EQ(parsed.options.seconds, c.seconds);
        EXPECT_EQ(parsed.options.level, 0);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(parsed.options.brainSize[side], c.brainSize[side]) << side;
            EXPECT_EQ(parsed.options.depthCapped[side], c.caps[side]) << side;
        }
    }
}

// Every level sets the search and both computers' brain size, or for the
// expert its time a move (the brain size then as without --level, capping
// nothing); the default level is the default game.
TEST(Strength, EachLevelSetsTheSearchAndBrain) {
    const std::vector<Level>& ladder = levels();
    ASSERT_GE(defaultLevel(), 1);
    EXPECT_EQ(ladder[static_cast<std::size_t>(defaultLevel() - 1)].brainSize, kFourBrain);
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        SCOPED_TRACE(ladder[i].name);
        for (const char* game : {"four", "tictactoe"}) {
            const ParsedOptions parsed =
                parseTerminalOptions({game, "--level", std::to_string(i + 1)});
            ASSERT_TRUE(parsed.outcome.run) << parsed.err;
            const Options& options = parsed.options;
            EXPECT_EQ(options.level, static_cast<int>(i + 1));
            EXPECT_EQ(options.search, ladder[i].search);
            EXPECT_EQ(options.seconds, ladder[i].seconds);
            const bool exact = twoply::isExact(ladder[i].search);
            EXPECT_EQ(exact, ladder[i].seconds == 0);
            const int brain = exact ? ladder[i].brainSize
                                    : defaultBrainSize(parsed.options.game, ladder[i].search);
            EXPECT_EQ(options.brainSize[0], brain);
            EXPECT_EQ(options.brainSize[1], brain);
            EXPECT_FALSE(options.depthCapped[0] || options.depthCapped[1]);
        }
    }
}

TEST(Strength, BadTimesAndLevelsAreUsageErrors) {
    const std::string seconds = "is not a number of seconds above 0, at most 3600";
    struct Case {
        std::vector<std::string> args;
        std::string named;  // a part of the one line
    };
    const std::string top = std::to_string(levels().size());
    const std::vector<Case> cases = {
        {{"--time", "0"}, seconds},
        {{"--time", "-1"}, seconds},
        {{"--time", "3601"}, seconds},
        {{"--time", "nan"}, seconds},
        {{"--time", "inf"}, seconds},
        {{"--time", "1s"}, seconds},
        {{"--time", ""}, seconds},
        {{"--level", "0"}, "--level"},
        {{"--level", std::to_string(levels().size() + 1)}, "--level"},
        {{"--level", "two"}, "--level"},
        {{"--level", "2", "--brain", "3"}, "--brain cannot be given with --level"},
        {{"--brain2", "3", "--level", "2"}, "--brain2 cannot be given with --level"},
        {{"--level", "2", "--time", "1"}, "--time cannot be given with --level"},
        {{"--level", "2", "--search", "minimax"}, "--search cannot be given with --level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedOptions parsed = parseTerminalOptions(c.args);
        EXPECT_FALSE(parsed.outcome.run);
        EXPECT_EQ(parsed.outcome.exitCode, kUsageExit);
        EXPECT_TRUE(isUsageError(parsed.err)) << parsed.err;
        EXPECT_NE(parsed.err.find(c.named), std::string::npos) << parsed.err;
    }
}

// The note comes from the table of first-move times: only for a computer
// (or an analysis) at a brain size whose first move takes more than a few
// seconds, never under --time, never for tic-tac-toe.
TEST(Strength, TheNoteBeforeALongSearch) {
    struct Case {
        std::vector<std::string> args;
        std::string note;  // a part of it, or "" for none
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"--brain", "11"}, ""},
        {{"--brain", "13"},
         "twoply: note: at brain 13 a computer's first move of four in a row takes about 9 s "
         "with alpha-beta, later moves often longer; --time SECONDS bounds each move"},
        {{"--brain1", "20"}, ""},
        {{"--brain1", "20", "--first", "computer"},
         "at brain 20 a computer's first move of four "
         "in a row takes more than 50 s"},
        {{"--brain", "20", "--second", "human"}, ""},
        {{"--brain", "20", "--second", "human", "--analyze"}, "more than 50 s"},
        {{"--brain", "10", "--search", "minimax"}, "takes about 11 s with minimax"},
        {{"--brain", "20", "--time", "1"}, ""},
        {{"tictactoe", "--brain", "20"}, ""},
        {{"--brain", "20", "--search", "expert"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedOptions parsed = parseTerminalOptions(c.args);
        ASSERT_TRUE(parsed.outcome.run) << parsed.err;
        const std::string note = longSearchWarning(parsed.options);
        if (c.note.empty()) {
            EXPECT_EQ(note, "");
        } else {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
            EXPECT_EQ(note.find('\n'), std::string::npos);
        }
    }
}

// Through the real program: a time-bounded game whose brain cap always
// binds plays exactly the game of that brain size, showing each move's
// depth; the lines to replay and to play on carry the time or the level.
TEST(Strength, TimedGamesAndTheLinesThatCarryTheStrength) {
    const std::vector<std::string> computers = {"four",     "--first", "computer", "--second",
                                                "computer", "--color", "never"};
    std::vector<std::string> timed = computers;
    timed.insert(timed.end(), {"--time", "100", "--brain", "3"});
    const ProgramRun played = runProgram(timed);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    // A long move line goes on, indented, on the next.
    std::string joined = played.out;
    for (std::size_t at = joined.find("\n  "); at != std::string::npos;
         at = joined.find("\n  ", at)) {
        joined.replace(at, 3, " ");
    }
    const std::vector<std::string> moves = linesWith(joined, " plays column ");
    ASSERT_FALSE(moves.empty());
    for (const std::string& move : moves) {
        EXPECT_NE(move.find("depth 3, "), std::string::npos) << move;
    }
    std::vector<std::string> fixed = computers;
    fixed.insert(fixed.end(), {"--brain", "3", "--quiet"});
    const ProgramRun same = runProgram(fixed);
    ASSERT_EQ(same.exitCode, 0) << same.err;
    EXPECT_EQ(lineAfter(played.out, "replay: "), lineAfter(same.out, "replay: ") + " --time 100");

    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string line;  // the line that must appear
    };
    const std::string program = printedProgram();
    const std::string top = std::to_string(levels().size());
    const std::vector<Case> cases = {
        {{"--level", "1"}, "q\n", "continue: " + program + " four --level 1"},
        {{"--level", "2", "--first", "computer", "--second", "human"},
         "q\n",
         "continue: " + program + " four --moves 4 --first computer --level 2"},
        {{"--time", "0.5", "--brain2", "5"},
         "q\n",
         "continue: " + program + " four --brain2 5 --time 0.5"},
        {{"--time", "0.25", "--brain", "9"},
         "q\n",
         "continue: " + program + " four --brain 9 --time 0.25"},
        {{"tictactoe", "--level", "1", "--moves", "1234567"},
         "",
         "replay: " + program + " tictactoe --moves 1234567 --level 1"},
        {{"four", "--level", "3"},
         "q\n",
         "O = Computer (computer, level 3 " + levelText(levels()[2]) + ")"},
        {{"four", "--level", top},
         "q\n",
         "O = Computer (computer, level " + top + " " + levelText(levels().back()) + ")"},
        {{"four", "--level", top}, "q\n", "continue: " + program + " four --level " + top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun run = runProgram(c.args, c.input);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
    }

    // The note goes to the error stream, before anything is played.
    const ProgramRun noted = runProgram({"four", "--brain", "13"}, "q\n");
    EXPECT_EQ(noted.exitCode, 0);
    EXPECT_EQ(noted.err.rfind("twoply: note: at brain 13 ", 0), 0u) << noted.err;
    std::istringstream noteLines(noted.err);
    for (std::string line; std::getline(noteLines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

// Through the real program: the expert's moves, its analysis and hint, and
// the lines that carry it. The expert stops as soon as it has solved
// tic-tac-toe, at once natively and well within 5 s under valgrind, so its
// game and its scores are the same on every run.
TEST(Strength, ExpertGamesAnalysesAndTheLinesThatCarryIt) {
    const std::string program = printedProgram();
    const ProgramRun game = runProgram({"tictactoe", "--first", "computer", "--second", "computer",
                                        "--search", "expert", "--time", "5", "--color", "never"});
    ASSERT_EQ(game.exitCode, 0) << game.err;
    EXPECT_NE(game.out.find("X = Computer 1 (computer, expert, 5 s a move)"), std::string::npos)
        << game.out;
    const std::vector<std::string> moves = linesWith(game.out, " plays cell ");
    ASSERT_EQ(moves.size(), 9u) << game.out;
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
        const std::string side = i % 2 == 0 ? "X" : "O";
        EXPECT_NE(moves[i].find(" (score 0 for " + side + ": draw, depth "), std::string::npos)
            << moves[i];
    }
    EXPECT_NE(moves.back().find(" and the game is drawn (depth "), std::string::npos)
        << moves.back();
    EXPECT_NE(game.out.find("Result: draw after 9 moves: the board is full.\n"), std::string::npos)
        << game.out;
    const std::string replay = lineAfter(game.out, "replay: ");
    const std::string carried = " --search expert --time 5";
    ASSERT_GE(replay.size(), carried.size());
    EXPECT_EQ(replay.substr(replay.size() - carried.size()), carried) << replay;

    const std::vector<std::string> position = {
        "tictactoe", "--moves", "1425", "--search", "expert", "--time", "5", "--color", "never"};
    const char* const table[] = {
        "*    3   999999  X wins with this move   <- the search plays this\n",
        "     6        0  draw\n",
        "     7  -999998  loses: O wins with the next move\n",
    };
    std::vector<std::string> analyze = position;
    analyze.push_back("--analyze");
    const ProgramRun analysed = runProgram(analyze);
    ASSERT_EQ(analysed.exitCode, 0) << analysed.err;
    EXPECT_NE(analysed.out.find("X (You) to move after 4 moves; expert search, 5 s in all:\n"),
              std::string::npos)
        << analysed.out;
    const ProgramRun hinted = runProgram(position, "h\nq\n");
    ASSERT_EQ(hinted.exitCode, 0) << hinted.err;
    EXPECT_NE(hinted.out.find("Hint: cell 3\n"), std::string::npos) << hinted.out;
    for (const char* line : table) {
        EXPECT_NE(analysed.out.find(line), std::string::npos) << line << analysed.out;
        EXPECT_NE(hinted.out.find(line), std::string::npos) << line << hinted.out;
    }

    struct Case {
        std::vector<std::string> args;
        std::string line;  // the line that must appear
    };
    const std::vector<Case> cases = {
        {{"--search", "expert"},
         "Four in a row: X = You (human), O = Computer (computer, expert, 1 s a move)"},
        {{"--search", "expert"}, "continue: " + program + " four --search expert --time 1"},
        {{"--search", "expert", "--brain2", "15", "--time", "0.5"},
         "  O = Computer (computer, expert, 0.5 s a move up to brain 15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--color", "never"});
        const ProgramRun run = runProgram(args, "q\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.line + "\n"), std::string::npos) << run.out;
    }
}
