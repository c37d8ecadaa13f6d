// Outside engines as match players: their settings, the process they run
// in, every way a faulty engine loses its game, and matches through the
// real program with `twoply uci` and the scripted engine as players.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engineplayer.h"
#include "app/matchplayer.h"
#include "app/process.h"
#include "play/gameloop.h"
#include "play/mover.h"
#include "play/search.h"
#include "program.h"

namespace {

using twoply::GameKind;

const std::string kFake = TWOPLY_FAKE_ENGINE;

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

EngineSettings settingsOf(const std::string& text) {
    EngineSettings settings;
    std::string error;
    EXPECT_TRUE(parseEngineSettings(text, settings, error)) << text << ": " << error;
    return settings;
}

twoply::Mover alphaBetaAtOne(GameKind kind) {
    twoply::MoverSetting setting;
    setting.depth = 1;
    return twoply::makeMover(twoply::descriptionOf(kind), setting);
}

// A game of `kind` between the engine (the first player) and alpha-beta at
// brain 1.
twoply::PlayedGame againstAlphaBeta(GameKind kind, const std::string& engine) {
    const twoply::Mover movers[2] = {engineMover(settingsOf(engine)), alphaBetaAtOne(kind)};
    return twoply::playGame(kind, "", movers);
}

TEST(EngineCommand, SplitsWordsWithoutAShell) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"./new uci", {"./new", "uci"}},
        {"  a   b\tc ", {"a", "b", "c"}},
        {"'my engine' --x", {"my engine", "--x"}},
        {"\"a \\\"b\\\" \\\\ c\"", {"a \"b\" \\ c"}},
        {"a\\ b $HOME `x` ;|&", {"a b", "$HOME", "`x`", ";|&"}},
        {"pre'fix'\"ed\"", {"prefixed"}},
    };
    for (const auto& test : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(splitCommand(test.text, words, error)) << test.text;
        EXPECT_EQ(words, test.words) << test.text;
    }
    for (const char* bad : {"", "   ", "'open", "\"open", "trailing\\"}) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(splitCommand(bad, words, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(EngineCommand, SettingsAfterTheCommand) {
    const EngineSettings settings =
        settingsOf("'" + kFake + "' fixed,option.Hash=16,option.Move Overhead=5,tc=3+0.25");
    EXPECT_EQ(settings.argv, (std::vector<std::string>{kFake, "fixed"}));
    ASSERT_EQ(settings.options.size(), 2u);
    EXPECT_EQ(settings.options[1].first, "Move Overhead");
    EXPECT_EQ(settings.options[1].second, "5");
    EXPECT_DOUBLE_EQ(settings.clockSeconds, 3);
    EXPECT_DOUBLE_EQ(settings.incrementSeconds, 0.25);
    EXPECT_DOUBLE_EQ(settingsOf(kFake + " 'a,b',time=0.2").moveSeconds, 0.2);
    EXPECT_EQ(settingsOf(kFake + " 'a,b',time=0.2").argv[1], "a,b");

    for (const std::string& bad : {kFake + ",speed=3", kFake + ",time=0", kFake + ",tc=abc",
                                   kFake + ",margin", std::string("/no/such/engine"),
                                   std::string("no-such-engine-on-path"), kFake + " 'unclosed"}) {
        EngineSettings settings;
        std::string error;
        EXPECT_FALSE(parseEngineSettings(bad, settings, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    MatchPlayer player;
    std::string error;
    ASSERT_TRUE(
        parseMatchPlayer("engine:" + kFake + " fixed", twoply::GameKind::Four, player, error))
        << error;
    EXPECT_EQ(player.name, "engine:" + kFake + " fixed");
}

TEST(EngineCommand, ProcessesEndReapedAndWritesToTheGoneFail) {
    std::string error;
    std::unique_ptr<ChildProcess> child = ChildProcess::start({kFake, "exit3"}, error);
    ASSERT_TRUE(child) << error;
    EXPECT_TRUE(child->writeLine("go"));
    std::string line;
    EXPECT_EQ(child->readLine(line, 5), ChildProcess::Read::Closed);
    EXPECT_EQ(child->finish(1), "exit code 3");
    EXPECT_FALSE(child->writeLine("go"));  // no SIGPIPE ends this test

    child = ChildProcess::start({kFake, "hang"}, error);
    ASSERT_TRUE(child) << error;
    EXPECT_TRUE(child->writeLine("go"));
    EXPECT_EQ(child->readLine(line, 0.05), ChildProcess::Read::Timeout);
    const std::string ended = child->finish(0);
    EXPECT_NE(ended.find("killed by signal 9"), std::string::npos) << ended;

    // posix_spawn reports a failed exec; where it cannot (under valgrind,
    // which spawns by fork and exec), the child exits 127 as a shell's does.
    child = ChildProcess::start({"/no/such/program"}, error);
    if (child) {
        EXPECT_EQ(child->finish(5), "exit code 127");
    } else {
        EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
    }
}

// The exchange a game opens with and each move makes, as the engine reads it.
TEST(EngineGame, SpeaksTheProtocolOfMatchTools) {
    const std::string log = testing::TempDir() + "twoply_fake_engine.log";
    std::remove(log.c_str());
    const twoply::PlayedGame played =
        againstAlphaBeta(GameKind::Four, kFake + " fixed P@a1 " + log + ",time=0.05,option.Hash=8");
    const std::string expected =
        "uci\n"
        "setoption name UCI_Variant value four\n"
        "setoption name Hash value 8\n"
        "ucinewgame\n"
        "isready\n"
        "position startpos\n"
        "go movetime 50\n";
    const std::string heard = readAll(log);
    EXPECT_EQ(heard.substr(0, expected.size()), expected);
    // The second move sends the whole game, and P@a1 is taken by then.
    const std::string second = "position startpos moves P@a1 P@";
    EXPECT_NE(heard.find(second), std::string::npos) << heard;
    EXPECT_NE(played.forfeit.find("illegal move"), std::string::npos) << played.forfeit;
    EXPECT_EQ(played.outcome.winner, 1);
    std::remove(log.c_str());

    // On a clock, the engine's own time comes down by what it took and up
    // by the increment; the opponent's is sent as the same.
    againstAlphaBeta(GameKind::TicTacToe, kFake + " fixed P@b2 " + log + ",tc=2+0.25");
    const std::string clocked = readAll(log);
    EXPECT_NE(clocked.find("setoption name UCI_Variant value tictactoe\n"), std::string::npos);
    EXPECT_NE(clocked.find("position startpos\ngo wtime 2000 btime 2000 winc 250 binc 250\n"),
              std::string::npos)
        << clocked;
    EXPECT_NE(clocked.find("position startpos moves P@b2 P@"), std::string::npos) << clocked;
    const std::size_t secondGo = clocked.find("go wtime ", clocked.find("moves P@b2"));
    ASSERT_NE(secondGo, std::string::npos) << clocked;
    const long left = std::stol(clocked.substr(secondGo + std::string("go wtime ").size()));
    EXPECT_GT(left, 2000) << "less the first move's time, plus the increment";
    EXPECT_LE(left, 2250);
    std::remove(log.c_str());
}

TEST(EngineGame, EveryFaultLosesTheGameAndSaysWhy) {
    const struct {
        const char* engine;
        const char* reason;
    } cases[] = {
        {" fixed P@h1", "illegal move: 'P@h1' is no drop on the board"},
        {" fixed P@a2", "illegal move: 'P@a2' is not where a disc dropped in column a lands"},
        {" garbage e2e4", "illegal move: 'e2e4'"},
        {" garbage (none)", "illegal move"},
        {" crash", "exited before bestmove (killed by signal 9"},
        {" exit3", "exited before bestmove (exit code 3)"},
        {" hang,time=0.05,margin=0.1", "no bestmove within 0.15 s"},
        {" hang,tc=0.1+0,margin=0.1", "no bestmove within 0.2 s"},
        {" novariant", "does not offer UCI_Variant four"},
    };
    for (const auto& test : cases) {
        const twoply::PlayedGame played = againstAlphaBeta(GameKind::Four, kFake + test.engine);
        EXPECT_EQ(played.outcome.kind, twoply::OutcomeKind::Win) << test.engine;
        EXPECT_EQ(played.outcome.winner, 1) << test.engine;
        EXPECT_NE(played.forfeit.find(test.reason), std::string::npos)
            << test.engine << ": " << played.forfeit;
        EXPECT_EQ(played.forfeit.find("engine:" + kFake), 0u) << played.forfeit;
    }
}

TEST(EngineGame, AnEngineThatNeverSaysUciokLoses) {
    EngineSettings settings = settingsOf(kFake + " silent");
    settings.startSeconds = 0.1;
    const twoply::Mover movers[2] = {alphaBetaAtOne(GameKind::TicTacToe), engineMover(settings)};
    const twoply::PlayedGame played = twoply::playGame(GameKind::TicTacToe, "5", movers);
    EXPECT_EQ(played.outcome.winner, 0);
    EXPECT_NE(played.forfeit.find("no uciok within 0.1 s"), std::string::npos) << played.forfeit;
    EXPECT_EQ(played.moves, "5");
}

// The match goes on past a crashing engine, each game with a fresh process,
// and the records say why each game was lost.
TEST(EngineMatch, SurvivesACrashingEngineAndRecordsWhy) {
    const std::string records = testing::TempDir() + "twoply_engine_records.txt";
    const ProgramRun run =
        runProgram({"match", "tictactoe", "engine:" + kFake + " crash", "alphabeta:1", "--games",
                    "4", "--concurrency", "2", "--records", records});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("0 - 4 - 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4 games lost by a fault, the first: engine:"), std::string::npos)
        << run.out;
    const std::string text = readAll(records);
    std::istringstream lines(text);
    std::string line;
    int forfeits = 0;
    while (std::getline(lines, line)) {
        forfeits +=
            line.find("\tengine:" + kFake + " crash: exited before bestmove") != std::string::npos
                ? 1
                : 0;
    }
    EXPECT_EQ(forfeits, 4) << text;
    std::remove(records.c_str());
}

// `twoply uci` as an outside engine, against a built-in player on every game.
TEST(EngineMatch, TwoplyUciPlaysEveryGame) {
    for (const char* game : {"tictactoe", "four"}) {
        const ProgramRun run =
            runProgram({"match", game, "engine:'" + std::string(TWOPLY_PROGRAM) + "' uci,time=0.02",
                        "alphabeta:2", "--games", "2", "--concurrency", "2"});
        EXPECT_EQ(run.exitCode, 0) << game << ": " << run.err;
        EXPECT_NE(run.out.find("Played 2 of 2 games"), std::string::npos) << game << run.out;
        EXPECT_EQ(run.out.find("illegal"), std::string::npos) << run.out;
    }
    // On a clock: the time manager keeps well inside it.
    const ProgramRun clocked = runProgram(
        {"match", "tictactoe", "engine:'" + std::string(TWOPLY_PROGRAM) + "' uci,tc=2+0.1",
         "alphabeta:2", "--games", "2"});
    EXPECT_EQ(clocked.exitCode, 0) << clocked.err;
    EXPECT_EQ(clocked.out.find("lost by a fault"), std::string::npos) << clocked.out;
}

}  // namespace
