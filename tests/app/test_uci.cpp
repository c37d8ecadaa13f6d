// `twoply uci` driven line by line through its standard input, as a match
// tool drives it: the handshake, positions in both forms, every form of go,
// stop and quit during a search, and lines it cannot read.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "app/process.h"

namespace {

// How long any one answer may take before the test gives up on it.
constexpr double kAnswerSeconds = 20;

class UciSession {
public:
    UciSession() {
        std::string error;
        process = ChildProcess::start({TWOPLY_PROGRAM, "uci"}, error);
        EXPECT_TRUE(process) << error;
    }

    void send(const std::string& line) { EXPECT_TRUE(process->writeLine(line)) << line; }

    // The lines up to and including the first that starts with `prefix`.
    std::vector<std::string> until(const std::string& prefix, double seconds = kAnswerSeconds) {
        std::vector<std::string> lines;
        std::string line;
        while (process->readLine(line, seconds) == ChildProcess::Read::Line) {
            lines.push_back(line);
            if (line.compare(0, prefix.size(), prefix) == 0) {
                return lines;
            }
        }
        ADD_FAILURE() << "no line starting '" << prefix << "' after " << lines.size() << " lines";
        return lines;
    }
    std::string last(const std::string& prefix, double seconds = kAnswerSeconds) {
        const std::vector<std::string> lines = until(prefix, seconds);
        return lines.empty() ? std::string() : lines.back();
    }

    // The move of "bestmove MOVE" after sending `go`.
    std::string bestmove(const std::string& go) {
        send(go);
        const std::string line = last("bestmove ");
        return line.substr(std::string("bestmove ").size());
    }

    void variant(const std::string& name) {
        send("setoption name UCI_Variant value " + name);
        send("ucinewgame");
        send("isready");
        EXPECT_EQ(last("readyok"), "readyok");
    }

    std::unique_ptr<ChildProcess> process;
};

bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(Uci, HandshakeNamesTheEngineAndItsOptions) {
    UciSession uci;
    uci.send("uci");
    const std::vector<std::string> lines = uci.until("uciok");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string("id name twoply ") + TWOPLY_EXPECTED_VERSION);
    EXPECT_EQ(lines[1].compare(0, 10, "id author "), 0);
    for (const char* option :
         {"option name UCI_Variant type combo default ", " var four", " var tictactoe",
          "option name Hash type spin default 64", "option name Threads type spin default 1",
          "option name Search type combo default expert", "option name Brain type spin"}) {
        EXPECT_TRUE(has(lines, option)) << option;
    }
    uci.send("isready");
    EXPECT_EQ(uci.last("readyok"), "readyok");
}

// What cutechess-cli sends for a game of tic-tac-toe: the variant, a new
// game, the moves from the start position and a go with both clocks.
TEST(Uci, TheExchangeOfAMatchTool) {
    UciSession uci;
    uci.send("uci");
    uci.until("uciok");
    uci.variant("tictactoe");
    uci.send("position startpos moves P@b2");
    const std::string reply = uci.bestmove("go wtime 1000 btime 1000 winc 100 binc 100");
    EXPECT_TRUE(reply == "P@a1" || reply == "P@a3" || reply == "P@c1" || reply == "P@c3") << reply;

    uci.variant("four");
    uci.send("position startpos moves P@d1 P@a1 P@d2 P@a2 P@d3");
    uci.send("go movetime 100");
    const std::vector<std::string> lines = uci.until("bestmove ");
    EXPECT_TRUE(has(lines, "info depth 1 score cp ")) << lines[0];
    EXPECT_TRUE(has(lines, " nodes ") && has(lines, " nps ") && has(lines, " time ") &&
                has(lines, " pv P@"));
    // Player two blocks the column at once.
    EXPECT_EQ(lines.back(), "bestmove P@d4");
}

TEST(Uci, BothFormsOfAPositionSearchAlike) {
    UciSession uci;
    uci.variant("four");
    const std::string moves = "position startpos moves P@d1 P@c1 P@d2";
    const std::string fen = "position fen 7/7/7/7/7/7/7/7/7/7/3P3/2pP3[] b - - 0 2";
    uci.send(moves);
    const std::string fromMoves = uci.bestmove("go depth 6");
    uci.send("ucinewgame");
    uci.send(fen);
    EXPECT_EQ(uci.bestmove("go depth 6"), fromMoves);
    uci.send("ucinewgame");
    uci.send(fen + " moves " + fromMoves);
    uci.send("go depth 2");
    EXPECT_TRUE(has(uci.until("bestmove"), "info depth 2"));

    // The first player completes a line with c3; the second, to move after
    // a1, cannot stop both threats.
    uci.variant("tictactoe");
    uci.send("position fen PP1/pp1/3[PPPppp] w - - 0 3");
    uci.send("go depth 3");
    std::vector<std::string> lines = uci.until("bestmove");
    EXPECT_TRUE(has(lines, "score mate 1 ")) << lines[0];
    EXPECT_EQ(lines.back(), "bestmove P@c3");
    uci.send("position fen P1P/1p1/P1p[PPpp] b - - 0 3");
    uci.send("go depth 6");
    lines = uci.until("bestmove");
    EXPECT_TRUE(has(lines, "score mate -1 ")) << lines[lines.size() - 2];
    // The last cell, and the games over: a full board, the last mover's line.
    uci.send("position fen Pp1/ppP/PPp[P] w - - 0 5");
    EXPECT_EQ(uci.bestmove("go depth 1"), "P@c3");
    for (const char* over :
         {"position fen Pp1/ppP/PPp[P] w - - 0 5 moves P@c3", "position fen PPP/pp1/3 b - - 0 3"}) {
        uci.send(over);
        uci.send("go depth 1");
        lines = uci.until("bestmove");
        EXPECT_TRUE(has(lines, "info string the game is over")) << over;
        EXPECT_EQ(lines.back(), "bestmove 0000");
    }
}

TEST(Uci, ImpossiblePositionsAreRefusedAndTheEngineGoesOn) {
    const struct {
        const char* variant;
        const char* position;
        const char* fault;
    } cases[] = {
        {"four", "fen 7/7/7/7/7/7/7/7/7/7/P6/7 b - - 0 1", "rests on an empty cell"},
        {"four", "fen 7/7/7/7/7/7/7/7/7/7/7/PP5 b - - 0 1", "does not fit"},
        {"four", "fen 7/7/7/7/7/7 w - - 0 1", "ranks"},
        {"four", "fen 7/7/7/7/7/7/7/7/7/7/7/8 w - - 0 1", "columns"},
        {"four", "fen 7/7/7/7/7/7/7/7/7/7/7/x6 w - - 0 1", "no disc"},
        {"four", "fen 7/7/7/7/7/7/7/7/7/7/7/7 x - - 0 1", "side to move"},
        {"four", "fen 7/7/7/7/7/7/7/7/7/7/7/7[PQ] w - - 0 1", "reserve"},
        {"four", "startpos moves P@d1 P@d1", "taken cell"},
        {"four", "startpos moves P@d2", "not where a disc"},
        {"four", "startpos moves d1", "no drop"},
        {"tictactoe", "fen PPP/pp1/p2 w - - 0 4", "side to move has a line"},
        {"tictactoe", "startpos moves P@a1 P@a2 P@b1 P@b2 P@c1 P@c2", "game is over before"},
        {"tictactoe", "fen 3/3/3[PPPPPpppp] w - - 0 1 moves P@d1", "no drop"},
        {"tictactoe", "fen", "empty"},
        {"tictactoe", "sideways", "write position startpos"},
    };
    UciSession uci;
    for (const auto& test : cases) {
        uci.variant(test.variant);
        uci.send(std::string("position ") + test.position);
        uci.send("go depth 1");
        const std::vector<std::string> lines = uci.until("bestmove");
        EXPECT_TRUE(has(lines, "info string refused position: ")) << test.position;
        EXPECT_TRUE(has(lines, test.fault)) << test.position << ": " << lines[0];
        EXPECT_EQ(lines.back(), "bestmove 0000") << test.position;
    }
    uci.send("position startpos");
    EXPECT_NE(uci.bestmove("go depth 1"), "0000");
}

TEST(Uci, EveryFormOfGoAnswers) {
    UciSession uci;
    uci.variant("four");
    for (const char* go :
         {"go depth 4", "go nodes 2000", "go movetime 50", "go wtime 300 btime 300",
          "go wtime 500 btime 500 winc 20 binc 20 movestogo 3", "go btime 100 wtime 100",
          "go wtime 5 btime 5", "go"}) {
        uci.send("position startpos moves P@d1");
        const std::string move = uci.bestmove(go);
        EXPECT_EQ(move.compare(0, 2, "P@"), 0) << go << ": " << move;
    }
    uci.send("position startpos");
    uci.send("go depth 3");
    const std::vector<std::string> lines = uci.until("bestmove");
    EXPECT_TRUE(has(lines, "info depth 3 ") && !has(lines, "info depth 4 "));
    // A go straight after an answer, with no position between, searches again.
    EXPECT_EQ(uci.bestmove("go depth 2").compare(0, 2, "P@"), 0);
}

// The number after `key` in an info line; -1 without one.
long long numberAfter(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 2));
}

// A go is one search that deepens: each depth is reported once as it
// completes, deeper than the last, with the search's nodes so far, which
// only grow; a depth limit is the last depth reported, on one thread or
// many, and a node limit is never passed by a completed depth.
TEST(Uci, AGoIsOneSearchReportingEachDepthOnce) {
    const int kDepth = 9;
    const long long kNodes = 30000;
    const struct {
        int threads;
        std::string go;
    } cases[] = {
        {1, "go depth " + std::to_string(kDepth)},
        {4, "go depth " + std::to_string(kDepth)},
        {1, "go nodes " + std::to_string(kNodes)},
        {1, "go movetime 200"},
    };
    UciSession uci;
    uci.variant("four");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go + " on " + std::to_string(c.threads));
        uci.send("setoption name Threads value " + std::to_string(c.threads));
        uci.send("ucinewgame");
        uci.send("position startpos moves P@d1 P@c1");
        uci.send(c.go);
        std::vector<std::string> infos;
        for (const std::string& line : uci.until("bestmove ")) {
            if (line.compare(0, 11, "info depth ") == 0) {
                infos.push_back(line);
            }
        }
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(numberAfter(infos.front(), "depth"), 1);
        for (std::size_t i = 1; i < infos.size(); ++i) {
            EXPECT_GT(numberAfter(infos[i], "depth"), numberAfter(infos[i - 1], "depth"))
                << infos[i];
            EXPECT_GE(numberAfter(infos[i], "nodes"), numberAfter(infos[i - 1], "nodes"))
                << infos[i];
        }
        if (c.go.compare(0, 8, "go depth") == 0) {
            EXPECT_EQ(numberAfter(infos.back(), "depth"), kDepth) << infos.back();
        }
        if (c.go.compare(0, 8, "go nodes") == 0) {
            EXPECT_LE(numberAfter(infos.back(), "nodes"), kNodes) << infos.back();
        }
    }
}

// On many threads the expert answers each limit of go as on one, and a stop
// ends all of its threads at once.
TEST(Uci, TheExpertOnThreadsAnswersAndStops) {
    UciSession uci;
    uci.variant("four");
    uci.send("setoption name Threads value 4");
    for (const char* go : {"go depth 6", "go nodes 20000", "go movetime 50"}) {
        uci.send("position startpos moves P@d1");
        const std::string move = uci.bestmove(go);
        EXPECT_EQ(move.compare(0, 2, "P@"), 0) << go << ": " << move;
    }
    uci.send("position startpos");
    uci.send("go infinite");
    uci.until("info depth 3");
    uci.send("stop");
    EXPECT_EQ(uci.last("bestmove ", 2).compare(0, 11, "bestmove P@"), 0);
}

TEST(Uci, StopAnswersAtOnceAndQuitEndsASearch) {
    UciSession uci;
    uci.variant("four");
    uci.send("position startpos");
    uci.send("go infinite");
    uci.until("info depth 3");
    uci.send("isready");
    EXPECT_EQ(uci.last("readyok"), "readyok");  // answered while it searches
    uci.send("stop");
    EXPECT_EQ(uci.last("bestmove ", 2).compare(0, 11, "bestmove P@"), 0);

    uci.send("go wtime 600000 btime 600000");
    uci.until("info depth 3");
    uci.send("quit");
    std::string line;
    while (uci.process->readLine(line, 2) == ChildProcess::Read::Line) {
    }
    EXPECT_EQ(uci.process->finish(2), "exit code 0");
}

// A tool or a person ending the engine by a signal ends it at once, even
// mid-search: it keeps no terminal to give back.
TEST(Uci, ASignalEndsItAtOnce) {
    UciSession uci;
    uci.send("position startpos");
    uci.send("go infinite");
    uci.until("info depth 2");
    kill(uci.process->id(), SIGTERM);
    std::string line;
    while (uci.process->readLine(line, kAnswerSeconds) == ChildProcess::Read::Line) {
    }
    const std::string ended = uci.process->finish(kAnswerSeconds);
    EXPECT_EQ(ended.compare(0, 19, "killed by signal 15"), 0) << ended;
}

TEST(Uci, GarbageNeverEndsTheEngine) {
    UciSession uci;
    for (const char* line :
         {"", "   ", "xyzzy", "setoption", "setoption name", "setoption name Nope value 3",
          "setoption name Hash value lots", "setoption name UCI_Variant value chess", "position",
          "position fen", "go depth", "go movetime -5 depth 2", "\x01\x02\xff",
          "position startpos moves", "joho isready"}) {
        uci.send(line);
    }
    EXPECT_EQ(uci.last("readyok"), "readyok");
    uci.send("uci");
    EXPECT_EQ(uci.last("uciok"), "uciok");
    uci.send("quit");
    EXPECT_EQ(uci.process->finish(5), "exit code 0");
}

}  // namespace
