#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "expert/dropgame.h"
#include "expert/expert.h"
#include "games/crossgame.h"
#include "games/dropgame.h"
#include "oracle.h"
#include "support/boards.h"
#include "support/counting_state.h"

// The searcher's contract: the moves it must find at every depth, what it
// refuses and what it says about a finished game, its limits and its stop.

namespace {

using twoply::expert::kWinScore;
using twoply::expert::Limits;
using twoply::expert::Result;
using twoply::expert::ScoreKind;
using twoply::expert::Searcher;
using twoply::expert::Status;

const int X = 0;
const int O = 1;

const twoply::expert::Game& kFour = twoply::expert::dropGame<7, 12, 4>();
const twoply::expert::Game& kCross = twoply::expert::crossGame();

// An opening position that takes a search some thousands of nodes a depth,
// X to move.
const char* const kOpening =
    "...O..."
    "..XX..."
    "..OXO..";

Limits depthLimit(int depth) {
    Limits limits;
    limits.depth = depth;
    return limits;
}

Limits nodeLimit(std::uint64_t nodes) {
    Limits limits;
    limits.nodes = nodes;
    return limits;
}

Limits timeLimit(double seconds) {
    Limits limits;
    limits.seconds = seconds;
    return limits;
}

GameState* makeGame(bool drop, const char* rows) {
    if (drop) {
        return makeDropGame(rows);
    }
    return makeCrossGame(rows);
}

std::string moveText(const Position& move) {
    return "(" + std::to_string(move.getW()) + "," + std::to_string(move.getH()) + ")";
}

}  // namespace

// A position with one move that matters: a win at once, or the only block
// of the opponent's single threat. The search must find it at every depth
// and under the smallest node limits.
TEST(ExpertSearcher, TakesAWinAndBlocksAThreatAtEveryDepth) {
    struct Case {
        const char* what;
        bool drop;
        const char* rows;
        int mover;
        int w;
        int h;  // tic-tac-toe only
    };
    const Case cases[] = {
        {"win along the bottom row", true,
         "OO....."
         "XXX....",
         X, 3, 0},
        {"win up a column", true,
         ".....X."
         "O....X."
         "O....X.",
         X, 5, 0},
        {"win along a diagonal", true,
         "..OO..."
         ".OXX..."
         "OXXO.XX",
         O, 3, 0},
        {"block along the bottom row", true, "OXXX..O", O, 4, 0},
        {"block up a column", true,
         "X......"
         "X....O."
         "X....O.",
         O, 0, 0},
        {"win rather than block", true,
         "OOO...."
         "XXX....",
         X, 3, 0},
        {"tic-tac-toe win", false,
         "X.O"
         "X.O"
         "...",
         X, 0, 2},
        {"tic-tac-toe block", false,
         "XX."
         "..."
         "O..",
         O, 2, 0},
    };
    for (const Case& c : cases) {
        GameState* state = makeGame(c.drop, c.rows);
        SCOPED_TRACE(std::string(c.what) + "\n" + picture(state));
        Searcher searcher;
        const int deepest = c.drop ? 12 : 9;
        for (int depth = 1; depth <= deepest; ++depth) {
            searcher.clear();
            const Result result =
                searcher.search(c.drop ? kFour : kCross, *state, c.mover, depthLimit(depth));
            ASSERT_EQ(result.status, Status::Searched);
            EXPECT_EQ(result.move.getW(), c.w) << "depth " << depth;
            EXPECT_EQ(result.move.getH(), c.h) << "depth " << depth;
        }
        for (const std::uint64_t nodes : {1, 2, 50}) {
            searcher.clear();
            const Result result =
                searcher.search(c.drop ? kFour : kCross, *state, c.mover, nodeLimit(nodes));
            EXPECT_EQ(result.move.getW(), c.w) << nodes << " nodes";
            EXPECT_EQ(result.move.getH(), c.h) << nodes << " nodes";
        }
        delete state;
    }
}

// What cannot be searched is refused with a reason; a finished game has no
// move and reports its outcome as proven.
TEST(ExpertSearcher, RefusesWhatItCannotSearchAndReportsFinishedGames) {
    const double kNotANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        bool drop;
        const char* rows;
        int mover;
        Limits limits;
        Status status;
        int score;
    };
    const Case cases[] = {
        {"a cell holding 5", true, "..5....", X, {}, Status::Refused, 0},
        {"a disc above an empty cell",
         true,
         "..X...."
         ".......",
         O,
         {},
         Status::Refused,
         0},
        {"a tic-tac-toe cell holding 2", false, "2........", X, {}, Status::Refused, 0},
        {"a side to move of 2", true, "...X...", 2, {}, Status::Refused, 0},
        {"a side to move of -1", false, ".........", -1, {}, Status::Refused, 0},
        {"a negative time", true, "", X, timeLimit(-1), Status::Refused, 0},
        {"a time that is not a number", true, "", X, timeLimit(kNotANumber), Status::Refused, 0},
        {"an endless time", true, "", X, timeLimit(HUGE_VAL), Status::Refused, 0},
        {"a negative depth", true, "", X, depthLimit(-1), Status::Refused, 0},
        {"lines of both players",
         true,
         "O......"
         "O......"
         "O......"
         "OXXXX..",
         X,
         {},
         Status::Refused,
         0},
        {"the opponent's line", true, "XXXX...", O, {}, Status::GameOver, -kWinScore},
        {"the mover's own line", true, "XXXX.OO", X, {}, Status::GameOver, kWinScore},
        {"a tic-tac-toe line", false, "XXXOO....", O, {}, Status::GameOver, -kWinScore},
        {"a full tic-tac-toe board", false, "XOXXOOOXX", X, {}, Status::GameOver, 0},
    };
    Searcher searcher(1);
    for (const Case& c : cases) {
        GameState* state = makeGame(c.drop, c.rows);
        SCOPED_TRACE(std::string(c.what) + "\n" + picture(state));
        const Result result = searcher.search(c.drop ? kFour : kCross, *state, c.mover, c.limits);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.score, c.score);
        if (c.status == Status::Refused) {
            EXPECT_FALSE(result.refusal.empty());
        } else {
            EXPECT_TRUE(result.refusal.empty()) << result.refusal;
            EXPECT_TRUE(result.proven);
            EXPECT_TRUE(result.line.empty());
            EXPECT_EQ(result.depth, 0);
        }
        delete state;
    }
}

TEST(ExpertSearcher, AFullFourInARowBoardIsADraw) {
    GameState* state = makeDropGame(kFullBoardWithoutLine);
    Searcher searcher(1);
    const Result result = searcher.search(kFour, *state, X, Limits{});
    EXPECT_EQ(result.status, Status::GameOver);
    EXPECT_EQ(result.score, 0);
    EXPECT_TRUE(result.proven);
    delete state;
}

// A grid of neither game's size: a state whose grid is 4 by 4.
TEST(ExpertSearcher, RefusesAGridOfAnotherSize) {
    class SquareGrid : public GameField {
    public:
        void setValue(char, int, int, int) override {}
        char getValue(int, int, int) override { return -1; }
        char* getData() override { return cells; }
        int getWidth() override { return 4; }
        int getHeight() override { return 4; }
        int getLength() override { return 0; }

    private:
        char cells[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };
    struct OtherState : public DropGame {
        GameField* getField() override { return &grid; }
        SquareGrid grid;
    } other;
    Searcher searcher(1);
    const Result result = searcher.search(kFour, other, X, Limits{});
    EXPECT_EQ(result.status, Status::Refused);
    EXPECT_NE(result.refusal.find("4 by 4"), std::string::npos) << result.refusal;
}

// The state is only read: no game operation is called on it, and its cells
// and bookkeeping stay as they were, decided or open.
TEST(ExpertSearcher, LeavesTheStateAsItWas) {
    for (const char* rows : {"...OX..", "XXXX..."}) {
        CallCounts counts;
        DropGame* inner = makeDropGame(rows);
        inner->setWinner(1);
        inner->setEval(37);
        CountingState state(inner, &counts);
        const std::string before = describe(&state);
        Searcher searcher(1);
        searcher.search(kFour, state, X, depthLimit(6));
        EXPECT_EQ(describe(&state), before);
        EXPECT_EQ(counts.duplicates + counts.performMoves + counts.evaluates + counts.isFinals +
                      counts.allowedMoves + counts.allowedCounts,
                  0);
    }
}

// Two new searchers under the same node or depth limit find the same
// result, line and node count; the node limit holds.
TEST(ExpertSearcher, RepeatsItselfUnderANodeOrDepthLimit) {
    GameState* state = makeDropGame(kOpening);
    for (const Limits& limits : {nodeLimit(30000), depthLimit(9)}) {
        Searcher first;
        Searcher second;
        const Result a = first.search(kFour, *state, X, limits);
        const Result b = second.search(kFour, *state, X, limits);
        EXPECT_EQ(a.move.getW(), b.move.getW());
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.depth, b.depth);
        EXPECT_EQ(a.nodes, b.nodes);
        ASSERT_EQ(a.line.size(), b.line.size());
        for (std::size_t i = 0; i < a.line.size(); ++i) {
            EXPECT_EQ(a.line[i].getW(), b.line[i].getW()) << "ply " << i;
        }
        if (limits.nodes > 0) {
            EXPECT_LE(a.nodes, limits.nodes);
            EXPECT_GE(a.depth, 2);
        } else {
            EXPECT_EQ(a.depth, 9);
        }
    }
    delete state;
}

// The principal variation starts with the move and is a line of legal moves.
TEST(ExpertSearcher, ThePrincipalVariationIsPlayable) {
    std::mt19937 random(5);
    Searcher searcher;
    for (int empty : {70, 50, 30}) {
        GameState* state = randomOpenDropGame(random, empty);
        int mover = moverOf(state);
        const Result result = searcher.search(kFour, *state, mover, depthLimit(10));
        ASSERT_FALSE(result.line.empty());
        EXPECT_EQ(result.line.front().getW(), result.move.getW());
        for (const Position& move : result.line) {
            SCOPED_TRACE(picture(state));
            ASSERT_TRUE(isLegalMove(state, mover, move)) << moveText(move);
            Position played = move;
            state->performMove(mover, played);
            mover = !mover;
        }
        delete state;
    }
}

// Searches of four in a row pinned to what they found before the board's
// geometry became a parameter of the search: the same move, score, depth and
// line under a node limit, and the same proofs node for node. A change of
// the search's tree shows here first. Positions are the columns played from
// the empty board (1-based, X first).
TEST(ExpertSearcher, SearchesOfFourInARowAreFixedNodeForNode) {
    struct Case {
        const char* moves;
        Limits limits;
        int column;  // 1-based
        int score;
        int depth;
        std::uint64_t nodes;
        const char* line;  // 1-based columns
    };
    const Limits kToTheEnd{};
    const Case cases[] = {
        {"4444442551244442", nodeLimit(200000), 5, -59, 12, 200000, "552225566665"},
        {"34444443333463364441", nodeLimit(200000), 2, -11, 12, 200000, "233366666161"},
        {"41426544264422241111", nodeLimit(200000), 6, 116, 12, 200000, "627255574112"},
        {"2551555565526665222616", nodeLimit(200000), 3, 93, 11, 200000, "32664444114"},
        {"434444444475533333343555", nodeLimit(200000), 4, -24, 12, 200000, "433553171122"},
        {"4444442551244442222226722427427777777777111111111155333331", kToTheEnd, 6,
         -(kWinScore - 20), 26, 2140, "6666666666633333"},
        {"344444433334633644413334123423777766666666112222222211", kToTheEnd, 1, -(kWinScore - 20),
         30, 172747, "1771771717775566"},
        {"255155556552666522261653333333333566636636775222222277", kToTheEnd, 7, -(kWinScore - 20),
         30, 3556, "7777777711111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        DropGame state;
        int mover = X;
        for (const char* move = c.moves; *move != 0; ++move) {
            Position column;
            column.setW(*move - '1');
            ASSERT_TRUE(state.performMove(mover, column));
            mover = !mover;
        }
        Searcher searcher;
        const Result result = searcher.search(kFour, state, mover, c.limits);
        ASSERT_EQ(result.status, Status::Searched);
        EXPECT_EQ(result.move.getW() + 1, c.column);
        EXPECT_EQ(result.score, c.score);
        EXPECT_EQ(result.depth, c.depth);
        EXPECT_EQ(result.nodes, c.nodes);
        std::string line;
        for (const Position& move : result.line) {
            line += static_cast<char>('1' + move.getW());
        }
        EXPECT_EQ(line, c.line);
    }
}

// A time budget is kept, with a wide margin for a loaded machine.
TEST(ExpertSearcher, KeepsToItsTime) {
    const double kBudget = 0.2;
    const double kMargin = 0.3;
    DropGame empty;
    Searcher searcher;
    const Result result = searcher.search(kFour, empty, X, timeLimit(kBudget));
    EXPECT_EQ(result.status, Status::Searched);
    EXPECT_LT(result.seconds, kBudget + kMargin);
    EXPECT_GE(result.depth, 2);
    EXPECT_FALSE(result.proven);
}

// A search stopped from another thread returns soon, with what a search
// limited to its last completed depth finds from a new table.
TEST(ExpertSearcher, StopsWhenAskedFromAnotherThread) {
    const auto kWait = std::chrono::milliseconds(200);
    const double kMargin = 0.3;
    DropGame empty;
    Searcher searcher;
    Result stopped;
    std::thread thinking([&] { stopped = searcher.search(kFour, empty, X, Limits{}); });
    std::this_thread::sleep_for(kWait);
    searcher.stop();
    thinking.join();
    EXPECT_EQ(stopped.status, Status::Searched);
    EXPECT_FALSE(stopped.proven);
    EXPECT_GE(stopped.depth, 2);
    EXPECT_LT(stopped.seconds, std::chrono::duration<double>(kWait).count() + kMargin);

    Searcher fresh;
    const Result limited = fresh.search(kFour, empty, X, depthLimit(stopped.depth));
    EXPECT_EQ(limited.move.getW(), stopped.move.getW());
    EXPECT_EQ(limited.score, stopped.score);
    EXPECT_EQ(limited.depth, stopped.depth);
    EXPECT_EQ(limited.line.size(), stopped.line.size());
}

// A stop() sent as another thread starts a search ends that search, whether
// it lands just before the search begins or just after: many rounds of a
// search without limits, which nothing else would end. A search that keeps
// running past the patience is stopped again, and fails the test.
TEST(ExpertSearcher, AStopSentAsASearchStartsEndsIt) {
    const int kRounds = 100;
    const auto kPatience = std::chrono::seconds(5);
    const auto kRetry = std::chrono::milliseconds(100);
    DropGame empty;
    Searcher searcher(1);
    for (int round = 0; round < kRounds; ++round) {
        std::future<Result> searching = std::async(
            std::launch::async, [&] { return searcher.search(kFour, empty, X, Limits{}); });
        searcher.stop();
        const bool ended = searching.wait_for(kPatience) == std::future_status::ready;
        while (searching.wait_for(kRetry) != std::future_status::ready) {
            searcher.stop();
        }
        const Result result = searching.get();
        ASSERT_TRUE(ended) << "round " << round << ": the stop sent as the search started was lost";
        EXPECT_EQ(result.status, Status::Searched);
        EXPECT_FALSE(result.proven);
    }
}

// With no search running, a stop() ends the next search as soon as its first
// iteration is done, with a move; the search after that runs as asked.
TEST(ExpertSearcher, AStopBetweenSearchesEndsTheNextOneOnly) {
    const int kDepth = 8;
    DropGame empty;
    Searcher searcher(1);
    searcher.stop();
    const Result stopped = searcher.search(kFour, empty, X, Limits{});
    EXPECT_EQ(stopped.status, Status::Searched);
    EXPECT_GE(stopped.depth, 1);
    EXPECT_LT(stopped.depth, kDepth);
    EXPECT_EQ(stopped.move.getW(), 3);
    const Result next = searcher.search(kFour, empty, X, depthLimit(kDepth));
    EXPECT_EQ(next.depth, kDepth);
}

// A stop hook is asked beside the clock, never in the first iteration: one
// that says stop at its first call ends the search there, one that never
// does changes nothing, and one that says stop later ends it later; a
// stopped search gives what a search limited to its last completed depth
// finds.
// A search that a hook ended after its last completed depth gives what a
// search limited to that depth finds from a new table; the limited search.
Result expectAsDepthLimited(GameState& state, const Result& hooked) {
    Searcher fresh;
    const Result limited = fresh.search(kFour, state, X, depthLimit(hooked.depth));
    EXPECT_EQ(hooked.move.getW(), limited.move.getW());
    EXPECT_EQ(hooked.score, limited.score);
    return limited;
}

TEST(ExpertSearcher, StopsWhenItsHookSaysSo) {
    GameState* state = makeDropGame(kOpening);
    const int kDepth = 14;
    const int kAskedBeforeStop = 20;
    Searcher plain;
    const Result unhooked = plain.search(kFour, *state, X, depthLimit(kDepth));

    struct Case {
        const char* name;
        int stopFrom;  // the call of the hook from which it says stop; 0 never
    };
    for (const Case& c : {Case{"at once", 1}, Case{"never", 0}, Case{"later", kAskedBeforeStop}}) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        Limits limits = depthLimit(kDepth);
        limits.stopWhen = [&] { return ++asked >= c.stopFrom && c.stopFrom > 0; };
        Searcher searcher;
        const Result hooked = searcher.search(kFour, *state, X, limits);
        EXPECT_EQ(hooked.status, Status::Searched);
        EXPECT_GT(asked, 0);
        if (c.stopFrom == 0) {
            EXPECT_EQ(hooked.nodes, unhooked.nodes);
            EXPECT_EQ(hooked.depth, kDepth);
        } else if (c.stopFrom == 1) {
            EXPECT_EQ(asked, 1) << "the search ends at the first answer";
            EXPECT_GE(hooked.depth, 1);
            EXPECT_LT(hooked.depth, kDepth);
        } else {
            EXPECT_EQ(asked, c.stopFrom);
            EXPECT_GT(hooked.depth, 1);
            EXPECT_LT(hooked.depth, kDepth);
        }
        const Result limited = expectAsDepthLimited(*state, hooked);
        EXPECT_EQ(hooked.line.size(), limited.line.size());
    }
    delete state;
}

// The iteration hook hears of every completed iteration, deepening, its
// nodes growing, the last one told the result's; one that never says stop
// changes nothing, one that says stop ends the search at that iteration, as
// a depth limit there would from a new table, node for node.
TEST(ExpertSearcher, TellsEveryIterationAsItCompletes) {
    GameState* state = makeDropGame(kOpening);
    const int kDepth = 12;
    const int kEndAt = 7;
    Searcher plain;
    const Result unhooked = plain.search(kFour, *state, X, depthLimit(kDepth));
    for (const int endAt : {0, kEndAt}) {
        SCOPED_TRACE(endAt == 0 ? "never ends it" : "ends it");
        std::vector<twoply::expert::Iteration> told;
        Limits limits = depthLimit(kDepth);
        limits.onIteration = [&](const twoply::expert::Iteration& iteration) {
            told.push_back(iteration);
            return endAt > 0 && iteration.depth >= endAt;
        };
        Searcher searcher;
        const Result hooked = searcher.search(kFour, *state, X, limits);
        ASSERT_EQ(hooked.status, Status::Searched);
        ASSERT_FALSE(told.empty());
        for (std::size_t i = 0; i < told.size(); ++i) {
            ASSERT_FALSE(told[i].line.empty());
            EXPECT_EQ(told[i].line.front().getW(), told[i].move.getW());
            if (i > 0) {
                EXPECT_GT(told[i].depth, told[i - 1].depth);
                EXPECT_GE(told[i].nodes, told[i - 1].nodes);
            }
        }
        const twoply::expert::Iteration& last = told.back();
        EXPECT_EQ(last.depth, hooked.depth);
        EXPECT_EQ(last.score, hooked.score);
        EXPECT_EQ(last.move.getW(), hooked.move.getW());
        EXPECT_EQ(last.line.size(), hooked.line.size());
        EXPECT_EQ(last.proven, hooked.proven);
        EXPECT_EQ(last.nodes, hooked.nodes) << "one thread: the nodes so far are all of them";
        EXPECT_EQ(hooked.depth, endAt == 0 ? kDepth : kEndAt);
        const Result limited = expectAsDepthLimited(*state, hooked);
        EXPECT_EQ(hooked.nodes, limited.nodes);
        if (endAt == 0) {
            EXPECT_EQ(hooked.nodes, unhooked.nodes);
            EXPECT_EQ(hooked.score, unhooked.score);
        }
    }
    delete state;

    // A win at once is told as depth 1; a game that is over, and a refused
    // request, tell nothing.
    const struct {
        const char* rows;
        int depth;
        int told;
    } cases[] = {
        {"OOO...."
         "XXX....",
         kDepth, 1},
        {"XXXX..."
         "OOO....",
         kDepth, 0},
        {"O......"
         "X......",
         -1, 0},
    };
    for (const auto& c : cases) {
        GameState* board = makeDropGame(c.rows);
        SCOPED_TRACE(picture(board));
        int told = 0;
        Limits limits = depthLimit(c.depth);
        limits.onIteration = [&](const twoply::expert::Iteration& iteration) {
            ++told;
            EXPECT_EQ(iteration.depth, 1);
            EXPECT_TRUE(iteration.proven);
            EXPECT_EQ(iteration.score, kWinScore - 1);
            return false;
        };
        Searcher searcher;
        searcher.search(kFour, *board, X, limits);
        EXPECT_EQ(told, c.told);
        delete board;
    }
}

TEST(ExpertSearcher, ScoresSayWinsAndLossesAndTheirDistance) {
    struct Case {
        int score;
        ScoreKind kind;
        int plies;
    };
    const Case cases[] = {
        {kWinScore - 1, ScoreKind::Win, 1},
        {kWinScore - 84, ScoreKind::Win, 84},
        {-(kWinScore - 2), ScoreKind::Loss, 2},
        {-kWinScore, ScoreKind::Loss, 0},
        {0, ScoreKind::Open, -1},
        {9150, ScoreKind::Open, -1},
        {-9150, ScoreKind::Open, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(twoply::expert::scoreKindOf(c.score), c.kind) << c.score;
        EXPECT_EQ(twoply::expert::pliesToEnd(c.score), c.plies) << c.score;
    }
}

// A table larger than memory is refused where it is asked for, and a
// searcher without one still searches.
TEST(ExpertSearcher, TableSizesAtTheEdges) {
    EXPECT_THROW(Searcher(static_cast<std::size_t>(-1)), std::bad_alloc);
    DropGame empty;
    Searcher bare(0);
    const Result result = bare.search(kFour, empty, X, depthLimit(6));
    EXPECT_EQ(result.status, Status::Searched);
    EXPECT_EQ(result.move.getW(), 3);
}
