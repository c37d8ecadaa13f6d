// `twoply match`: its players and command line in-process, and small
// matches through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/matchcommand.h"
#include "app/matchplayer.h"
#include "app/text.h"
#include "play/game.h"
#include "play/gameloop.h"
#include "play/openings.h"
#include "play/record.h"
#include "program.h"

namespace {

using twoply::GameKind;

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += " " + arg;
    }
    return text;
}

struct Parsed {
    OptionsOutcome outcome;
    MatchOptions options;
    std::string out;
    std::string err;
};

Parsed parse(const std::vector<std::string>& args) {
    Parsed parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.outcome = parseMatchOptions(args, parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// The report a match prints after its header: the lines from "Score of" on.
std::vector<std::string> reportOf(const std::string& out) {
    const std::vector<std::string> lines = linesOf(out);
    auto first = lines.begin();
    while (first != lines.end() && first->rfind("Score of ", 0) != 0) {
        ++first;
    }
    return std::vector<std::string>(first, lines.end());
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

// Each kind of player by its one spelling; the mover it makes searches as
// its name says.
TEST(MatchPlayers, AcceptedPlayersAndTheirNames) {
    struct Case {
        const char* text;
        const char* name;
        int depth;  // of the first move on an empty board of four in a row
    };
    const Case cases[] = {
        {"alphabeta:6", "alphabeta:6", 6}, {"alphabeta:01", "alphabeta:1", 1},
        {"minimax:20", "minimax:20", 0},   {"minimax:3", "minimax:3", 3},
        {"time:0.5", "time:0.5", 0},       {"time:.25", "time:0.25", 0},
        {"time:2e-3", "time:0.002", 0},    {"expert:1.50", "expert:1.5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatchPlayer player;
        std::string error;
        ASSERT_TRUE(parseMatchPlayer(c.text, GameKind::Four, player, error)) << error;
        EXPECT_EQ(player.name, c.name);
        ASSERT_TRUE(player.makeMover);
        if (c.depth > 0) {
            twoply::Game game(GameKind::Four);
            const twoply::ComputerMove choice =
                player.makeMover(game.description())(game.state(), 0);
            EXPECT_EQ(choice.depth, c.depth);
        }
    }
}

TEST(MatchPlayers, RefusedPlayersNameTheirFault) {
    const std::string kinds =
        "(a player is alphabeta:BRAIN, minimax:BRAIN, time:SECONDS, expert:SECONDS or "
        "engine:COMMAND)";
    const std::string brains = "the brain size must be a whole number from 1 to 20";
    const std::string seconds = "the time must be a number of seconds above 0, at most 3600";
    struct Case {
        const char* text;
        std::string error;
    };
    const Case cases[] = {
        {"expert", "player 'expert': write it expert:SECONDS"},
        {"expert:0", "player 'expert:0': " + seconds},
        {"expert:x", "player 'expert:x': " + seconds},
        {"", "unknown player '' " + kinds},
        {"AlphaBeta:3", "unknown player 'AlphaBeta:3' " + kinds},
        {"alphabeta", "player 'alphabeta': write it alphabeta:BRAIN"},
        {"time", "player 'time': write it time:SECONDS"},
        {"alphabeta:0", "player 'alphabeta:0': " + brains},
        {"alphabeta:21", "player 'alphabeta:21': " + brains},
        {"minimax:-1", "player 'minimax:-1': " + brains},
        {"minimax:3.5", "player 'minimax:3.5': " + brains},
        {"alphabeta:", "player 'alphabeta:': " + brains},
        {"time:0", "player 'time:0': " + seconds},
        {"time:-1", "player 'time:-1': " + seconds},
        {"time:3601", "player 'time:3601': " + seconds},
        {"time:inf", "player 'time:inf': " + seconds},
        {"time:nan", "player 'time:nan': " + seconds},
        {"time:1s", "player 'time:1s': " + seconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatchPlayer player;
        player.name = "kept";
        std::string error;
        EXPECT_FALSE(parseMatchPlayer(c.text, GameKind::Four, player, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(player.name, "kept");
    }
}

// The defaults follow the game and its openings; every option lands where
// it belongs.
TEST(MatchOptions, AcceptedCommandLines) {
    ScratchFile book("book.txt", "# two openings\n4453\n\n 11 \n");
    const Parsed four = parse({"alphabeta:6", "alphabeta:5"});
    ASSERT_TRUE(four.outcome.run) << four.err;
    EXPECT_EQ(four.options.game, GameKind::Four);
    EXPECT_EQ(four.options.players[0].name, "alphabeta:6");
    EXPECT_EQ(four.options.players[1].name, "alphabeta:5");
    EXPECT_EQ(four.options.openings, twoply::builtinOpenings(GameKind::Four));
    EXPECT_EQ(four.options.games, 200);
    EXPECT_EQ(four.options.concurrency, 1);
    EXPECT_FALSE(four.options.seed);
    EXPECT_FALSE(four.options.sprt);
    EXPECT_EQ(four.options.shard.index, 1);
    EXPECT_EQ(four.options.shard.count, 1);
    EXPECT_TRUE(four.options.json.empty());
    EXPECT_TRUE(four.options.records.empty());
    EXPECT_TRUE(four.options.merge.empty());

    const Parsed cross = parse({"tictactoe", "minimax:9", "time:0.1"});
    ASSERT_TRUE(cross.outcome.run) << cross.err;
    EXPECT_EQ(cross.options.game, GameKind::TicTacToe);
    EXPECT_EQ(cross.options.games, 6);

    const Parsed full =
        parse({"four", "alphabeta:2", "alphabeta:1", "--openings", book.path, "--games", "7",
               "--concurrency", "3", "--seed", "18446744073709551615", "--shard", "2/4", "--json",
               "r.json", "--records", "r.txt"});
    ASSERT_TRUE(full.outcome.run) << full.err;
    EXPECT_EQ(full.options.openings, (std::vector<std::string>{"4453", "11"}));
    EXPECT_EQ(full.options.games, 7);
    EXPECT_EQ(full.options.concurrency, 3);
    EXPECT_EQ(full.options.seed, 18446744073709551615u);
    EXPECT_EQ(full.options.shard.index, 2);
    EXPECT_EQ(full.options.shard.count, 4);
    EXPECT_EQ(full.options.json, "r.json");
    EXPECT_EQ(full.options.records, "r.txt");

    const Parsed sprt = parse({"alphabeta:2", "alphabeta:1", "--sprt", "elo1=20,beta=0.1"});
    ASSERT_TRUE(sprt.outcome.run) << sprt.err;
    ASSERT_TRUE(sprt.options.sprt);
    EXPECT_EQ(sprt.options.sprt->elo0, 0);
    EXPECT_EQ(sprt.options.sprt->elo1, 20);
    EXPECT_EQ(sprt.options.sprt->beta, 0.1);

    // More threads at once than any machine's cores: warned of, and played.
    const Parsed crowded =
        parse({"expert:1,threads=512", "expert:1", "--concurrency", "64", "--games", "64"});
    ASSERT_TRUE(crowded.outcome.run) << crowded.err;
    EXPECT_NE(crowded.err.find("warning: --concurrency 64: 64 games at once search on up to "
                               "32768 threads, more than the "),
              std::string::npos)
        << crowded.err;
    EXPECT_TRUE(four.err.empty()) << four.err;

    const Parsed merge = parse({"--merge", "a.json", "b.json", "--json", "all.json"});
    ASSERT_TRUE(merge.outcome.run) << merge.err;
    EXPECT_EQ(merge.options.merge, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(merge.options.json, "all.json");
}

// Bad input: one sentence on the error stream, exactly as given here, within
// 80 columns, nothing on the output, exit code 2. A fault in the arguments
// points at the help; a fault in a file they name does not.
TEST(MatchOptions, BadInputIsOneSentenceAndExitTwo) {
    ScratchFile book("bad_book.txt", "4453\n\n12x4\n");
    ScratchFile over("over_book.txt", "5\n14253\n");
    const std::string missing = testing::TempDir() + "twoply_match_no_such_file.txt";
    const std::string see = " (see twoply match --help)";
    struct Case {
        std::vector<std::string> args;
        std::string error;  // after "twoply match: ", with the pointer to the help if any
    };
    const std::vector<Case> cases = {
        {{"nobody:1", "alphabeta:1"},
         "unknown player 'nobody:1' (a player is alphabeta:BRAIN, minimax:BRAIN, time:SECONDS, "
         "expert:SECONDS or engine:COMMAND)" +
             see},
        {{"alphabeta:1", "alphabeta:30"},
         "player 'alphabeta:30': the brain size must be a whole number from 1 to 20" + see},
        {{"alphabeta:1"},
         "needs two players, A and B, after the game if any (alphabeta:BRAIN, minimax:BRAIN, "
         "time:SECONDS, expert:SECONDS or engine:COMMAND)" +
             see},
        {{},
         "needs two players, A and B, after the game if any (alphabeta:BRAIN, minimax:BRAIN, "
         "time:SECONDS, expert:SECONDS or engine:COMMAND)" +
             see},
        {{"chess", "alphabeta:1", "alphabeta:2"},
         "unknown game 'chess' (four, tictactoe or classic)" + see},
        {{"alphabeta:1", "alphabeta:2", "alphabeta:3"},
         "takes two players, A and B, not three" + see},
        {{"alphabeta:1", "alphabeta:2", "--openings", book.path},
         book.path + ":3: bad character 'x' at position 3 (four in a row takes columns 1 to 7)"},
        {{"tictactoe", "alphabeta:1", "alphabeta:2", "--openings", over.path},
         over.path + ":2: the game is over at position 5, which leaves nothing to play"},
        {{"alphabeta:1", "alphabeta:2", "--openings", missing},
         missing + ": cannot be read (No such file or directory)"},
        {{"alphabeta:1", "alphabeta:2", "--shard", "3/2"},
         "--shard: 3/2 names part 3 of only 2" + see},
        {{"alphabeta:1", "alphabeta:2", "--shard", "0/2"},
         "--shard: '0/2' is not I/N with whole numbers from 1, such as 2/4" + see},
        {{"alphabeta:1", "alphabeta:2", "--shard", "2"},
         "--shard: '2' is not I/N with whole numbers from 1, such as 2/4" + see},
        {{"alphabeta:1", "alphabeta:2", "--games", "5", "--shard", "4/4"},
         "--shard: 4/4 splits 5 games into more parts than their 3 pairs (a pair's two games "
         "stay together)" +
             see},
        {{"alphabeta:1", "alphabeta:2", "--shard", "1/2", "--sprt", ""},
         "--sprt cannot stop a part of a match; give it to --merge instead" + see},
        {{"alphabeta:1", "alphabeta:2", "--seed", "-1"},
         "--seed: '-1' is not a whole number from 0 to 18446744073709551615" + see},
        {{"alphabeta:1", "alphabeta:2", "--seed", "18446744073709551616"},
         "--seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615" +
             see},
        {{"alphabeta:1", "alphabeta:2", "--sprt", "elo0=60"},
         "--sprt: elo0 must be below elo1" + see},
        {{"alphabeta:1", "alphabeta:2", "--games", "0"},
         "--games '0' is not a whole number 1 to 1000000" + see},
        {{"alphabeta:1", "alphabeta:2", "--games", "abc"},
         "--games 'abc' is not a whole number 1 to 1000000" + see},
        {{"alphabeta:1", "alphabeta:2", "--concurrency", "0"},
         "--concurrency '0' is not a whole number 1 to 256" + see},
        {{"alphabeta:1", "alphabeta:2", "--concurrency"},
         "--concurrency needs a value: a whole number 1 to 256" + see},
        {{"alphabeta:1", "alphabeta:2", "--bogus"}, "there is no option '--bogus'" + see},
        {{"alphabeta:1", "--merge", "a.json"},
         "--merge adds up results files; it takes no players" + see},
        {{"--merge", "a.json", "--records", "r.txt"},
         "--records cannot be given with --merge" + see},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("twoply match" + joined(c.args));
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.outcome.run);
        EXPECT_EQ(parsed.outcome.exitCode, kUsageExit);
        EXPECT_EQ(parsed.out, "");
        EXPECT_EQ(sentenceOf(parsed.err), "twoply match: " + c.error + "\n");
        EXPECT_LE(widestLine(parsed.err), kLineWidth) << parsed.err;
    }
}

// The help in the program's own words, as the main program's: each option
// named by what it takes, within 80 columns.
TEST(MatchOptions, HelpNamesThePlayersAndTheOptions) {
    const Parsed help = parse({"--help"});
    EXPECT_FALSE(help.outcome.run);
    EXPECT_EQ(help.outcome.exitCode, 0);
    EXPECT_EQ(help.err, "");
    for (const char* named :
         {"alphabeta:BRAIN", "minimax:BRAIN", "time:SECONDS", "expert:SECONDS", "--games",
          "--openings", "--concurrency", "--seed", "--sprt", "--shard", "--json", "--records",
          "--merge", "--resume", "hash=MIB", "130 for Ctrl-C"}) {
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    }
    EXPECT_LE(widestLine(help.out), kLineWidth) << help.out;
    for (const char* form : {"Excludes", "INT in [", ":INT", "TEXT"}) {
        EXPECT_EQ(help.out.find(form), std::string::npos) << "CLI11's own form " << form;
    }
}

// On a terminal the one progress line is redrawn after every game and
// erased before the report; on a pipe the report is all there is.
TEST(MatchCommand, ProgressOnlyOnATerminal) {
    const std::vector<std::string> args = {"tictactoe", "alphabeta:9", "alphabeta:1"};
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "a terminal" : "a pipe");
        Terminal terminal;
        terminal.outputIsTerminal = shown;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runMatchCommand(args, out, err, terminal), kFinishedExit);
        EXPECT_EQ(err.str(), "");
        const std::string text = out.str();
        const std::size_t report = text.find("Score of alphabeta:9 vs alphabeta:1: ");
        ASSERT_NE(report, std::string::npos) << text;
        const std::string header =
            "alphabeta:9 vs alphabeta:1, tic-tac-toe, 6 games: 3 built-in openings in their\n"
            "  order, each twice, A first then B.\n";
        EXPECT_EQ(text.rfind(header, 0), 0u) << text;
        if (shown) {
            EXPECT_EQ(text.find("\r1 of 6 games, score "), header.size()) << text;
            EXPECT_NE(text.find("\r6 of 6 games, score "), std::string::npos) << text;
            EXPECT_EQ(text[report - 1], '\r') << "the progress line is erased first";
        } else {
            EXPECT_EQ(report, header.size());
            EXPECT_EQ(text.find('\r'), std::string::npos);
        }
    }
}

// A small match through the real program: its report, its records (which
// replay to the result they give), and the results of two shards merged
// into exactly the results of the whole run.
TEST(MatchCommand, ReportRecordsAndMergedShards) {
    const std::vector<std::string> match = {"match",   "four", "alphabeta:3", "alphabeta:2",
                                            "--games", "8",    "--seed",      "3"};
    ScratchFile whole("whole.json");
    ScratchFile records("records.txt");
    std::vector<std::string> args = match;
    args.insert(args.end(), {"--json", whole.path, "--records", records.path});
    const ProgramRun run = runProgram(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> report = reportOf(run.out);
    ASSERT_EQ(report.size(), 5u) << run.out;
    EXPECT_EQ(report[0], "Score of alphabeta:3 vs alphabeta:2: 3 - 5 - 0  [0.375] 8");
    EXPECT_EQ(report[1], "Elo difference: -88.7 +/- 355.1, LOS: 24.0 %, DrawRatio: 0.0 %");
    EXPECT_EQ(report[2].rfind("alphabeta:3: ", 0), 0u);
    EXPECT_NE(report[2].find("median depth 3"), std::string::npos);
    EXPECT_EQ(report[3].rfind("alphabeta:2: ", 0), 0u);
    EXPECT_EQ(report[4].rfind("Played 8 of 8 games in ", 0), 0u);

    // One line a game after the header, in schedule order, the pairs' two
    // games from the same opening with the colours swapped.
    const std::vector<std::string> lines = linesOf(records.read());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "# game\topening\tX\tO\tresult\tmoves");
    int winsOfA = 0;
    for (int game = 0; game < 8; ++game) {
        SCOPED_TRACE(lines[static_cast<std::size_t>(game + 1)]);
        const std::vector<std::string> fields = fieldsOf(lines[static_cast<std::size_t>(game + 1)]);
        ASSERT_EQ(fields.size(), 6u);
        EXPECT_EQ(fields[0], std::to_string(game));
        const bool aFirst = game % 2 == 0;
        EXPECT_EQ(fields[2], aFirst ? "alphabeta:3" : "alphabeta:2");
        EXPECT_EQ(fields[3], aFirst ? "alphabeta:2" : "alphabeta:3");
        const std::string& moves = fields[5];
        EXPECT_EQ(moves.rfind(fields[1], 0), 0u) << "the moves start with the opening";
        const twoply::RecordReading reading = twoply::readRecord(GameKind::Four, moves);
        ASSERT_TRUE(reading.ok()) << reading.message;
        twoply::Game replayed(GameKind::Four);
        for (int number : reading.moves) {
            replayed.play(number);
        }
        const twoply::Outcome& outcome = replayed.outcome();
        ASSERT_TRUE(outcome.isOver());
        const std::string result = outcome.kind == twoply::OutcomeKind::Draw ? "1/2-1/2"
                                   : outcome.winner == 0                     ? "1-0"
                                                                             : "0-1";
        EXPECT_EQ(fields[4], result);
        winsOfA += (result == "1-0" && aFirst) || (result == "0-1" && !aFirst);
        if (!aFirst) {
            const std::vector<std::string> pair = fieldsOf(lines[static_cast<std::size_t>(game)]);
            EXPECT_EQ(fields[1], pair[1]);
        }
    }
    EXPECT_EQ(winsOfA, 3);

    ScratchFile part1("part1.json");
    ScratchFile part2("part2.json");
    ScratchFile merged("merged.json");
    for (const ScratchFile* part : {&part1, &part2}) {
        args = match;
        args.insert(args.end(), {"--shard", part == &part1 ? "1/2" : "2/2", "--json", part->path});
        const ProgramRun shard = runProgram(args);
        ASSERT_EQ(shard.exitCode, 0) << shard.err;
    }
    const ProgramRun merging =
        runProgram({"match", "--merge", part2.path, part1.path, "--json", merged.path});
    ASSERT_EQ(merging.exitCode, 0) << merging.err;
    EXPECT_EQ(linesOf(merging.out),
              (std::vector<std::string>{report[0], report[1], "Merged 8 of 8 games from 2 files"}));
    EXPECT_FALSE(whole.read().empty());
    EXPECT_EQ(merged.read(), whole.read());

    // The same part twice is refused, by name.
    const ProgramRun twice = runProgram({"match", "--merge", part1.path, part1.path});
    EXPECT_EQ(twice.exitCode, kUsageExit);
    EXPECT_EQ(twice.out, "");
    EXPECT_EQ(twice.err, "twoply match: cannot merge: game 0 is in both " + part1.path + " and " +
                             part1.path + "\n");
}

// The expert plays by its time, its moves counted like the others': it
// draws every game of tic-tac-toe against a perfect player (solving it at
// once, long before its 5 s), and beats the weakest search at four in a row
// even at a twentieth of a second (also under valgrind, which slows it
// fifty times).
TEST(MatchCommand, TheExpertPlaysByItsTime) {
    struct Case {
        std::vector<std::string> args;
        std::string score;  // the first line
        std::string moves;  // the start of the expert's line
    };
    const Case cases[] = {
        {{"tictactoe", "expert:5", "alphabeta:9"},
         "Score of expert:5 vs alphabeta:9: 0 - 0 - 6  [0.500] 6",
         "expert:5: 24 moves, "},
        {{"four", "alphabeta:1", "expert:0.05", "--games", "2"},
         "Score of alphabeta:1 vs expert:0.05: 0 - 2 - 0  [0.000] 2",
         "expert:0.05: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        std::vector<std::string> args = {"match"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = runProgram(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> report = reportOf(run.out);
        ASSERT_GE(report.size(), 5u) << run.out;
        EXPECT_EQ(report[0], c.score);
        const auto expert =
            std::find_if(report.begin(), report.end(),
                         [&c](const std::string& line) { return line.rfind(c.moves, 0) == 0; });
        ASSERT_NE(expert, report.end()) << run.out;
        EXPECT_NE(expert->find(" s at most, median depth "), std::string::npos) << *expert;
    }
}

// A match one player wins every game of stops as soon as the SPRT decides,
// and says so.
TEST(MatchCommand, TheSprtStopsAOneSidedMatch) {
    const ProgramRun run =
        runProgram({"match", "alphabeta:4", "alphabeta:1", "--sprt", "elo0=0,elo1=200"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> report = reportOf(run.out);
    ASSERT_EQ(report.size(), 7u) << run.out;
    EXPECT_EQ(report[0], "Score of alphabeta:4 vs alphabeta:1: 9 - 1 - 0  [0.900] 10");
    EXPECT_EQ(report[2],
              "Too few games to bound the error: its 95% interval reaches a score of 0 or 1");
    EXPECT_EQ(report[3], "SPRT: llr 3.03 (-2.94, 2.94), elo0 0, elo1 200: H1 accepted");
    EXPECT_EQ(report[6].rfind("Played 10 of 200 games in ", 0), 0u) << report[6];
    EXPECT_NE(report[6].find(", stopped by the SPRT"), std::string::npos) << report[6];
}

// Through the real program too, bad input is one line and exit code 2, and
// a file that cannot be written stops the match before it starts.
TEST(MatchCommand, BadInputStopsBeforeAnyGame) {
    const std::string nowhere = testing::TempDir() + "twoply_match_no_folder/results.json";
    const std::vector<std::vector<std::string>> cases = {
        {"match", "alphabeta:1", "deep:9"},
        {"match", "alphabeta:1", "alphabeta:2", "--json", nowhere},
        {"match", "alphabeta:1", "alphabeta:2", "--records", nowhere},
        {"match", "--merge", nowhere},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE("twoply" + joined(args));
        const ProgramRun run = runProgram(args);
        EXPECT_EQ(run.exitCode, kUsageExit);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(lineCount(sentenceOf(run.err)), 1) << run.err;
        EXPECT_EQ(run.err.rfind("twoply match: ", 0), 0u) << run.err;
    }
}
