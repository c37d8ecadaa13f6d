// `twoply match` under faults: stopped by signals and resumed, killed and
// resumed, the SPRT's verdict at any concurrency and over merged parts,
// files that cannot be written or are too large, too little memory, and
// text from outside printed escaped.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/interrupts.h"
#include "app/matchcommand.h"
#include "app/matchfaults.h"
#include "app/text.h"
#include "match/results.h"
#include "program.h"
#include "terminal.h"

namespace {

// The report's lines that a whole run and a resumed one share: the score,
// the Elo lines and the SPRT's, before the players' move times.
std::vector<std::string> verdictOf(const std::string& out) {
    std::vector<std::string> lines;
    bool inReport = false;
    for (const std::string& line : linesOf(out)) {
        inReport = inReport || line.rfind("Score of ", 0) == 0;
        if (inReport && line.rfind("alphabeta:", 0) == 0) {
            break;
        }
        if (inReport) {
            lines.push_back(line);
        }
    }
    return lines;
}

twoply::MatchResults resultsIn(const std::string& path) {
    twoply::MatchResults results;
    twoply::MatchFault fault;
    EXPECT_TRUE(twoply::readResultsFile(path, results, fault)) << matchFaultText(fault);
    return results;
}

// A signal that comes once the match's progress line has shown `games`
// games done: the match finds it at its next poll.
class ScriptedStop : public Interruptions {
public:
    ScriptedStop(const std::ostringstream& out, int games)
        : out(out), shown("\r" + std::to_string(games) + " of ") {}
    bool beginWait(const std::string&, ActivityIndicator*) override { return true; }
    void endWait() override {}
    int heldSignal() override { return out.str().find(shown) != std::string::npos ? SIGINT : 0; }

private:
    const std::ostringstream& out;
    std::string shown;
};

struct Ran {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// Runs the command in-process; with `stopAfter`, on a terminal that a
// signal stops once that many games are done.
Ran runMatch(const std::vector<std::string>& args, int stopAfter = 0) {
    std::ostringstream out;
    std::ostringstream err;
    ScriptedStop stop(out, stopAfter);
    Terminal terminal;
    terminal.interruptions = stopAfter > 0 ? &stop : nullptr;
    terminal.outputIsTerminal = stopAfter > 0;
    Ran ran;
    ran.exitCode = runMatchCommand(args, out, err, terminal);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Whether this process runs under valgrind, which an address-space limit
// would stop, or a sanitizer, whose shadow memory needs more than any.
bool addressSpaceIsWatched() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
#endif
}

}  // namespace

// A match stopped by a signal keeps every finished game in its results and
// records and says where it stopped; the same command again plays only the
// missing games and reports, and writes, what one whole run does. Before,
// a signal was held until every game was played.
TEST(MatchFaults, AStoppedMatchResumesToTheWholeRun) {
    struct Case {
        std::vector<std::string> match;
        bool explicitResume;
    };
    const Case cases[] = {
        {{"four", "alphabeta:3", "alphabeta:2", "--games", "24", "--seed", "5"}, false},
        // With an SPRT, which decides after 10 games of the whole run.
        {{"alphabeta:4", "alphabeta:1", "--sprt", "elo0=0,elo1=200"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match[1]);
        ScratchFile whole("whole.json");
        ScratchFile wholeRecords("whole.txt");
        const Ran once =
            runMatch(with(c.match, {"--json", whole.path, "--records", wholeRecords.path}));
        ASSERT_EQ(once.exitCode, kFinishedExit) << once.err;

        ScratchFile part("part.json");
        ScratchFile records("part.txt");
        const std::vector<std::string> args =
            with(c.match, {"--json", part.path, "--records", records.path});
        const Ran stopped = runMatch(args, 3);
        ASSERT_EQ(stopped.exitCode, kFinishedExit) << stopped.err;
        const int kept = static_cast<int>(resultsIn(part.path).results.size());
        EXPECT_GE(kept, 3);
        const int total = c.match[0] == "four" ? 24 : 200;
        EXPECT_NE(stopped.out.find("Stopped after " + std::to_string(kept) + " of " +
                                   std::to_string(total) + " games"),
                  std::string::npos)
            << stopped.out;
        EXPECT_NE(stopped.out.find(", by SIGINT"), std::string::npos) << stopped.out;
        EXPECT_EQ(static_cast<int>(linesOf(records.read()).size()), kept + 1);

        const Ran resumed = runMatch(
            c.explicitResume ? with(c.match, {"--resume", part.path, "--records", records.path})
                             : args);
        ASSERT_EQ(resumed.exitCode, kFinishedExit) << resumed.err;
        EXPECT_EQ(verdictOf(resumed.out), verdictOf(once.out)) << resumed.out;
        EXPECT_NE(resumed.out.find("Resuming: " + std::to_string(kept) + " games already played"),
                  std::string::npos)
            << resumed.out;
        EXPECT_EQ(part.read(), whole.read());
        EXPECT_EQ(records.read(), wholeRecords.read());
    }
}

// Signals through the real program, on a terminal as Ctrl-C sends them:
// a match whose games take minutes stops within about a second, abandons
// the games under way (not counted), writes valid files and ends by the
// signal; a second signal ends it at once, without the report.
TEST(MatchFaults, ASignalStopsTheRealProgram) {
    const std::vector<std::string> slow = {"match",   "four", "alphabeta:14",  "alphabeta:14",
                                           "--games", "2",    "--concurrency", "2"};
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchFile results("signalled.json");
        ScratchFile records("signalled.txt");
        TerminalRun run(with(slow, {"--json", results.path, "--records", records.path}));
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor("A first then B.")) << run.shown();
        run.sendSignal(signal);
        run.finish();
        EXPECT_EQ(run.endSignal, signal) << run.shown();
        EXPECT_NE(run.shown().find("Stopped after 0 of 2 games"), std::string::npos) << run.shown();
        EXPECT_NE(run.shown().find("2 games under way were abandoned and not counted."),
                  std::string::npos)
            << run.shown();
        EXPECT_TRUE(run.settingsKept);
        EXPECT_TRUE(resultsIn(results.path).results.empty());
        EXPECT_EQ(records.read(), "# game\topening\tX\tO\tresult\tmoves\n");
    }

    TerminalRun twice(slow);
    ASSERT_TRUE(twice.started());
    ASSERT_TRUE(twice.waitFor("A first then B.")) << twice.shown();
    twice.sendSignal(SIGINT);
    ASSERT_TRUE(twice.waitFor("Stopping (SIGINT)")) << twice.shown();
    twice.sendSignal(SIGINT);
    twice.finish();
    EXPECT_EQ(twice.endSignal, SIGINT);
    EXPECT_EQ(twice.shown().find("Stopped after"), std::string::npos) << twice.shown();
    EXPECT_TRUE(twice.settingsKept);
}

// A match killed outright leaves a results file that is valid (the old one
// or a partial one, never a truncated one), and resuming it gives the whole
// run's report and file, wherever the kill came.
TEST(MatchFaults, AKilledMatchResumes) {
    const std::vector<std::string> match = {"match",       "four",    "alphabeta:4",
                                            "alphabeta:3", "--games", "60"};
    ScratchFile whole("killed_whole.json");
    const ProgramRun once = runProgram(with(match, {"--json", whole.path}));
    ASSERT_EQ(once.exitCode, 0) << once.err;

    ScratchFile part("killed.json");
    TerminalRun run(with(match, {"--json", part.path}));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("2 of 60 games")) << run.shown();
    run.sendSignal(SIGKILL);
    run.finish();
    EXPECT_EQ(run.endSignal, SIGKILL);
    const twoply::MatchResults left = resultsIn(part.path);
    EXPECT_LT(left.results.size(), 60u);

    const ProgramRun resumed = runProgram(with(match, {"--resume", part.path}));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(verdictOf(resumed.out), verdictOf(once.out));
    EXPECT_EQ(part.read(), whole.read());
}

// The SPRT's verdict is the one that stopped the match, on the games
// counted then, whatever the concurrency; a merge of parts replays the test
// in schedule order and says where a whole run would have stopped. Before,
// the verdict was recomputed on every finished game, and a merge tested all
// its games at once.
TEST(MatchFaults, TheSprtVerdictIsTheWholeRunsEverywhere) {
    const std::vector<std::string> match = {"match", "alphabeta:4", "alphabeta:1"};
    const std::string sprt = "elo0=0,elo1=200";
    const ProgramRun once = runProgram(with(match, {"--sprt", sprt}));
    ASSERT_EQ(once.exitCode, 0) << once.err;
    const std::vector<std::string> verdict = verdictOf(once.out);
    ASSERT_GE(verdict.size(), 3u) << once.out;
    EXPECT_EQ(verdict[0], "Score of alphabeta:4 vs alphabeta:1: 9 - 1 - 0  [0.900] 10");
    for (const char* threads : {"3", "8"}) {
        SCOPED_TRACE(std::string(threads) + " threads");
        const ProgramRun parallel =
            runProgram(with(match, {"--sprt", sprt, "--concurrency", threads}));
        ASSERT_EQ(parallel.exitCode, 0) << parallel.err;
        const std::vector<std::string> lines = verdictOf(parallel.out);
        ASSERT_GE(lines.size(), verdict.size()) << parallel.out;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + verdict.size()), verdict);
    }

    ScratchFile part1("sprt1.json");
    ScratchFile part2("sprt2.json");
    for (const ScratchFile* part : {&part1, &part2}) {
        const ProgramRun shard =
            runProgram(with(match, {"--games", "40", "--shard", part == &part1 ? "1/2" : "2/2",
                                    "--json", part->path}));
        ASSERT_EQ(shard.exitCode, 0) << shard.err;
    }
    const ProgramRun merged =
        runProgram({"match", "--merge", part1.path, part2.path, "--sprt", sprt});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    const std::vector<std::string> lines = verdictOf(merged.out);
    ASSERT_GE(lines.size(), verdict.size()) << merged.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + verdict.size()), verdict);
    EXPECT_NE(sentenceOf(merged.out).find("30 games played past that point are not counted"),
              std::string::npos)
        << merged.out;
    EXPECT_NE(sentenceOf(merged.out)
                  .find("where a whole run would have stopped by the SPRT after 10 games"),
              std::string::npos)
        << merged.out;

    // A merge with no game to count says so rather than "0.0 +/- 0.0".
    twoply::MatchResults nothing = resultsIn(part1.path);
    nothing.results.clear();
    ScratchFile empty("empty.json", twoply::resultsText(nothing));
    const ProgramRun none = runProgram({"match", "--merge", empty.path});
    ASSERT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(linesOf(none.out)[1], "Elo difference: none, no game was counted");
}

// Output files are tried before the first game and written as the match
// goes; two outputs on one file, and a --json file holding anything but
// this match's results, are refused before anything is written. Before,
// --records /dev/full played every game first, and --json and --records on
// one file corrupted it with exit code 0.
TEST(MatchFaults, OutputFilesAreCheckedFirst) {
    const std::vector<std::string> match = {"match", "tictactoe", "alphabeta:2", "alphabeta:1"};
    ScratchFile shared("shared.out");
    ScratchFile other("other.json");
    ScratchFile stranger("stranger.json", "my notes\n");
    ASSERT_EQ(runProgram(with({"match", "tictactoe", "alphabeta:3", "alphabeta:1"},
                              {"--json", other.path}))
                  .exitCode,
              0);
    const std::string otherText = other.read();
    // The same file by another spelling.
    const std::string sharedAgain =
        testing::TempDir() + "/./" + shared.path.substr(shared.path.rfind('/') + 1);
    struct Case {
        std::vector<std::string> args;
        std::string error;  // after "twoply match: "
    };
    const Case cases[] = {
        {{"--records", "/dev/full"}, "/dev/full: cannot be written (No space left on device)"},
        {{"--json", shared.path, "--records", shared.path},
         "--records and --json name the same file, " + shared.path},
        {{"--json", shared.path, "--records", sharedAgain},
         "--records and --json name the same file, " + sharedAgain},
        {{"--json", other.path},
         other.path +
             ": holds the results of another match (its players differ); remove it or name "
             "another --json file"},
        {{"--json", stranger.path},
         stranger.path +
             ": line 1, column 1: syntax error while parsing value - invalid literal; last "
             "read: 'm'; the match would overwrite it: remove it or name another --json file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const ProgramRun run = runProgram(with(match, c.args));
        EXPECT_EQ(run.exitCode, kUsageExit);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(sentenceOf(run.err), "twoply match: " + c.error + "\n");
    }
    EXPECT_EQ(other.read(), otherText);
    EXPECT_EQ(stranger.read(), "my notes\n");

    // A write that fails during the match (here, past a file-size limit)
    // stops it as a signal would: the report so far, the fault, exit 2.
    ScratchFile records("full.txt");
    ScratchFile results("full.json");
    const ProgramRun full = runProgramLimited(
        {"match", "alphabeta:3", "alphabeta:2", "--records", records.path, "--json", results.path},
        RLIMIT_FSIZE, 2000);
    EXPECT_EQ(full.exitCode, kUsageExit) << full.err;
    EXPECT_EQ(full.err, "twoply match: " + records.path + ": cannot be written (File too large)\n");
    EXPECT_NE(full.out.find(", as a file cannot be written"), std::string::npos) << full.out;
    const std::size_t stoppedAt = full.out.find("Stopped after ");
    ASSERT_NE(stoppedAt, std::string::npos) << full.out;
    EXPECT_LT(std::stoi(full.out.substr(stoppedAt + 14)), 200) << full.out;
}

// Files read have a cap, and a failed allocation anywhere is one line and
// an exit code: under a 3 GB address space, --openings /dev/zero grew to
// 4.2 GB and std::bad_alloc aborted the program. Expert tables that would
// not fit are refused, saying what they need.
TEST(MatchFaults, FilesAndTablesWithinTheMemoryThereIs) {
    if (addressSpaceIsWatched()) {
        GTEST_SKIP() << "an address-space limit cannot be set under valgrind or a sanitizer";
    }
    const std::size_t kLimit = std::size_t{3} << 30;
    struct Case {
        std::vector<std::string> args;
        std::string error;  // the start of the one line after "twoply match: "
    };
    const Case cases[] = {
        {{"match", "alphabeta:1", "alphabeta:2", "--openings", "/dev/zero"},
         "/dev/zero: more than 16 MiB, too large for an openings file"},
        {{"match", "--merge", "/dev/urandom"},
         "/dev/urandom: more than 128 MiB, too large for a results file"},
        {{"match", "expert:1", "expert:1", "--concurrency", "64"},
         "--concurrency 64: 64 games at once need 8192 MiB for the expert players' tables, more "
         "than the 3072 MiB the program may use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const ProgramRun run = runProgramLimited(c.args, RLIMIT_AS, kLimit);
        EXPECT_EQ(run.exitCode, kUsageExit) << run.err;
        EXPECT_EQ(sentenceOf(run.err).rfind("twoply match: " + c.error, 0), 0u) << run.err;
        EXPECT_EQ(lineCount(sentenceOf(run.err)), 1) << run.err;
    }
    // A results file within its cap whose reading needs more than the
    // limit: the allocation fails, and that is one line and exit code 6.
    std::string big =
        "{\"format\": \"twoply match results\", \"version\": 1, \"game\": \"four\", "
        "\"players\": [\"a\", \"b\"], \"schedule\": {\"openings\": 1, \"openingsDigest\": "
        "\"0\", \"seed\": null, \"games\": 500000}, \"results\": [";
    for (int game = 0; game < 500000; ++game) {
        big += (game == 0 ? "" : ",") + std::string("{\"game\": ") + std::to_string(game) +
               ", \"winner\": \"A\"}";
    }
    ScratchFile large("large.json", big + "]}\n");
    const ProgramRun huge =
        runProgramLimited({"match", "--merge", large.path}, RLIMIT_AS, 150u << 20);
    EXPECT_EQ(huge.exitCode, kOutOfMemoryExit) << huge.err;
    EXPECT_EQ(linesOf(huge.err).back(), "twoply match: out of memory") << huge.err;
}

// Text from outside is printed escaped: a path with an escape sequence and
// a newline, an openings file's bad byte.
TEST(MatchFaults, TextFromOutsideIsEscaped) {
    const std::string evil = testing::TempDir() + "twoply_faults_\033[2J\nevil";
    ScratchFile book("book.txt", "44\033[31m\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"match", "alphabeta:1", "alphabeta:2", "--openings", evil},
          std::vector<std::string>{"match", "alphabeta:1", "alphabeta:2", "--openings", book.path},
          std::vector<std::string>{"match", "--merge", evil}}) {
        SCOPED_TRACE(args.back());
        const ProgramRun run = runProgram(args);
        EXPECT_EQ(run.exitCode, kUsageExit);
        EXPECT_EQ(run.err.find('\033'), std::string::npos) << run.err;
        EXPECT_EQ(lineCount(sentenceOf(run.err)), 1) << run.err;
    }
}

// Players: names exact, table sizes per player, and what deterministic
// players repeat said in the header.
TEST(MatchFaults, PlayerNamesAndTables) {
    struct Case {
        const char* text;
        const char* name;
        std::size_t tableMiB;
        int threads;
    };
    const Case cases[] = {
        {"time:1.0000001", "time:1.0000001", 0, 1},
        {"time:1", "time:1", 0, 1},
        {"expert:1,hash=16", "expert:1,hash=16", 16, 1},
        {"expert:1,hash=64", "expert:1", 64, 1},
        {"expert:0.5", "expert:0.5", 64, 1},
        {"expert:2,hash=0", "expert:2,hash=0", 0, 1},
        {"expert:1,threads=8", "expert:1,threads=8", 64, 8},
        {"expert:1,threads=1", "expert:1", 64, 1},
        {"expert:1,hash=16,threads=4", "expert:1,threads=4,hash=16", 16, 4},
        {"expert:1,threads=512,hash=8", "expert:1,threads=512,hash=8", 8, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MatchPlayer player;
        std::string error;
        ASSERT_TRUE(parseMatchPlayer(c.text, twoply::GameKind::Four, player, error)) << error;
        EXPECT_EQ(player.name, c.name);
        EXPECT_EQ(player.tableMiB, c.tableMiB);
        EXPECT_EQ(player.threads, c.threads);
    }
    for (const char* refused :
         {"expert:1,hash=x", "expert:1,hash=", "expert:1,size=2", "expert:1,hash=65537",
          "expert:1,", "expert:1,threads=0", "expert:1,threads=513", "expert:1,threads=",
          "expert:1,threads=2,threads=2", "expert:1,hash=8,hash=8", "expert:1,threads=2,"}) {
        SCOPED_TRACE(refused);
        MatchPlayer player;
        std::string error;
        EXPECT_FALSE(parseMatchPlayer(refused, twoply::GameKind::Four, player, error));
        EXPECT_NE(error.find(",hash=MIB"), std::string::npos) << error;
    }

    // Far more than any machine: refused at once, whatever the limit.
    const Ran tables = runMatch({"expert:1,hash=65536", "expert:1", "--concurrency", "256"});
    EXPECT_EQ(tables.exitCode, kUsageExit);
    EXPECT_NE(sentenceOf(tables.err)
                  .find("200 games at once need 13120000 MiB for the expert players' tables"),
              std::string::npos)
        << tables.err;

    const Ran same = runMatch({"tictactoe", "alphabeta:2", "alphabeta:2"});
    EXPECT_NE(sentenceOf(same.out).find("Both players are alphabeta:2, which has no clock: the "
                                        "two games of each opening are one game with the names "
                                        "swapped."),
              std::string::npos)
        << same.out;
    const Ran cycled = runMatch({"tictactoe", "alphabeta:2", "alphabeta:1", "--games", "8"});
    EXPECT_NE(sentenceOf(cycled.out)
                  .find("Both players have no clock: the games after the first "
                        "6 repeat earlier ones move for move."),
              std::string::npos)
        << cycled.out;
}
