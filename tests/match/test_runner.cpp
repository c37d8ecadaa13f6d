#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "match/runner.h"
#include "play/openings.h"
#include "players.h"

namespace twoply {

// The threaded runner: results by schedule index, the same for any
// concurrency; the callbacks in their orders; the SPRT stopping the run;
// failures carried back to the caller.

namespace {

const RunnerCallbacks kSilent;

// A game that is not played: its result comes from a table by index.
GameTask scriptedTask(std::vector<GameResult> results) {
    return [results](const ScheduledGame& game) {
        FinishedGame finished;
        finished.game = game;
        finished.result = results.at(static_cast<std::size_t>(game.index));
        return finished;
    };
}

std::vector<int> indicesOf(const std::vector<FinishedGame>& games) {
    std::vector<int> indices;
    for (const FinishedGame& game : games) {
        indices.push_back(game.game.index);
    }
    return indices;
}

std::vector<int> firstIndices(int count) {
    std::vector<int> indices;
    for (int i = 0; i < count; ++i) {
        indices.push_back(i);
    }
    return indices;
}

}  // namespace

// Real games of four in a row on 1, 2 and 5 threads: the same games, the
// same results, handed on in schedule order, with one progress report each.
TEST(Runner, ResultsDoNotDependOnConcurrency) {
    const MatchSetup setup{GameKind::Four, builtinFourOpenings(), alphaBetaPlayer(3),
                           alphaBetaPlayer(2)};
    const std::vector<ScheduledGame> games = wholeSchedule({100, 16, 11});
    const GameTask task = [&setup](const ScheduledGame& game) {
        return playScheduledGame(setup, game);
    };
    std::vector<std::string> firstRecords;
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::vector<int> handedOn;
        std::vector<int> progressDone;
        RunnerCallbacks callbacks;
        callbacks.finished = [&handedOn](const FinishedGame& game) {
            handedOn.push_back(game.game.index);
        };
        callbacks.progress = [&progressDone](const MatchProgress& progress) {
            progressDone.push_back(progress.done);
            EXPECT_EQ(progress.total, 16);
        };
        RunnerSettings settings;
        settings.concurrency = threads;
        const MatchRun run = runMatch(games, task, settings, callbacks, steadySeconds);

        EXPECT_EQ(handedOn, firstIndices(16));
        EXPECT_EQ(progressDone,
                  (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
        ASSERT_EQ(indicesOf(run.games), firstIndices(16));
        EXPECT_EQ(run.tally.games(), 16);
        std::vector<std::string> records;
        for (const FinishedGame& game : run.games) {
            records.push_back(game.played.moves + " " + std::to_string(game.played.outcome.code()));
        }
        if (firstRecords.empty()) {
            firstRecords = records;
        }
        EXPECT_EQ(records, firstRecords);
        EXPECT_FALSE(run.sprt);
    }
}

// The run stops once the test decides, at the same game on any number of
// threads: the SPRT reads the results in schedule order, so the verdict and
// the tally are those of the first games up to the deciding one, and games
// that finish later (under way, or ahead of it) are kept apart.
TEST(Runner, SprtStopsTheRun) {
    // A one-sided match: A wins all but one game, a draw.
    std::vector<GameResult> results(200, GameResult::AWins);
    results[3] = GameResult::Draw;
    const std::vector<ScheduledGame> games = wholeSchedule({100, 200, {}});
    RunnerSettings settings;
    settings.sprt = SprtSettings();

    // Where the test decides, game by game.
    Tally tally;
    int deciding = 0;
    while (sprtStatus(*settings.sprt, tally).decision == SprtDecision::Continue) {
        tally.add(results[static_cast<std::size_t>(deciding++)]);
    }
    ASSERT_LT(deciding, 200);

    for (int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        settings.concurrency = threads;
        const MatchRun run =
            runMatch(games, scriptedTask(results), settings, kSilent, steadySeconds);
        EXPECT_TRUE(run.stoppedBySprt);
        ASSERT_TRUE(run.sprt);
        EXPECT_EQ(run.sprt->decision, SprtDecision::AcceptH1);
        const int played = static_cast<int>(run.games.size());
        EXPECT_EQ(indicesOf(run.games), firstIndices(played));
        EXPECT_EQ(run.tally.games(), deciding);
        EXPECT_EQ(run.sprtGames, deciding);
        EXPECT_EQ(run.pastDecision, played - deciding);
        // Threads go on past a game still under way, so more games than
        // threads may finish past the decision: never counted.
        EXPECT_GE(played, deciding);
        if (threads == 1) {
            EXPECT_EQ(played, deciding);
        }
    }
}

// A scripted sequence whose games take uneven times, so that on several
// threads they finish out of order: the verdict, the games it read and the
// tally are the same at every concurrency. Before the test read results in
// schedule order, games finishing after the decision changed the verdict.
TEST(Runner, SprtVerdictIsTheSameAtEveryConcurrency) {
    // Even for a long while, then a run of wins that decides.
    std::vector<GameResult> results;
    for (int i = 0; i < 40; ++i) {
        results.push_back(i % 3 == 0   ? GameResult::AWins
                          : i % 3 == 1 ? GameResult::BWins
                                       : GameResult::Draw);
    }
    results.resize(400, GameResult::AWins);
    for (std::size_t i = 60; i < results.size(); i += 5) {
        results[i] = GameResult::BWins;
    }
    const GameTask uneven = [results](const ScheduledGame& game) {
        std::this_thread::sleep_for(std::chrono::microseconds((game.index * 7919) % 3000));
        return FinishedGame{game, results.at(static_cast<std::size_t>(game.index)), {}};
    };
    RunnerSettings settings;
    settings.sprt = SprtSettings{0, 20, 0.05, 0.05};
    std::optional<MatchRun> first;
    for (int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        settings.concurrency = threads;
        const MatchRun run =
            runMatch(wholeSchedule({200, 400, {}}), uneven, settings, kSilent, steadySeconds);
        ASSERT_TRUE(run.stoppedBySprt);
        if (!first) {
            first = run;
            continue;
        }
        EXPECT_EQ(run.sprtGames, first->sprtGames);
        EXPECT_EQ(run.sprt->llr, first->sprt->llr);
        EXPECT_EQ(run.sprt->decision, first->sprt->decision);
        EXPECT_EQ(run.tally.wins, first->tally.wins);
        EXPECT_EQ(run.tally.losses, first->tally.losses);
        EXPECT_EQ(run.tally.draws, first->tally.draws);
    }
}

// Known results (a resumed match) take their place in the order: a run of
// the second half on top of the first half's results reports what one whole
// run does, SPRT included.
TEST(Runner, KnownResultsCountAsIfPlayed) {
    std::vector<GameResult> results;
    for (int i = 0; i < 60; ++i) {
        results.push_back(i % 4 == 3 ? GameResult::BWins : GameResult::AWins);
    }
    const std::vector<ScheduledGame> whole = wholeSchedule({30, 60, {}});
    RunnerSettings settings;
    settings.sprt = SprtSettings{0, 50, 0.05, 0.05};
    const MatchRun once = runMatch(whole, scriptedTask(results), settings, kSilent, steadySeconds);
    ASSERT_TRUE(once.stoppedBySprt);
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        settings.concurrency = threads;
        settings.known.clear();
        std::vector<ScheduledGame> missing;
        for (const ScheduledGame& game : whole) {
            if (game.index % 3 == 0) {
                settings.known.push_back({game.index, results[game.index]});
            } else {
                missing.push_back(game);
            }
        }
        const MatchRun resumed =
            runMatch(missing, scriptedTask(results), settings, kSilent, steadySeconds);
        EXPECT_TRUE(resumed.stoppedBySprt);
        EXPECT_EQ(resumed.sprtGames, once.sprtGames);
        EXPECT_EQ(resumed.sprt->llr, once.sprt->llr);
        EXPECT_EQ(resumed.tally.games(), once.tally.games());
        EXPECT_EQ(resumed.tally.wins, once.tally.wins);
        for (const FinishedGame& game : resumed.games) {
            EXPECT_NE(game.game.index % 3, 0);
        }
    }
}

// A stop request: no game starts after it; the games under way end and are
// counted, and the games finished are handed on, in order.
TEST(Runner, AStopRequestEndsTheRunWithWhatFinished) {
    for (int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        int finishedCount = 0;
        std::vector<int> handedOn;
        RunnerCallbacks callbacks;
        callbacks.progress = [&finishedCount](const MatchProgress& progress) {
            finishedCount = progress.done;
        };
        callbacks.finished = [&handedOn](const FinishedGame& game) {
            handedOn.push_back(game.game.index);
        };
        RunnerSettings settings;
        settings.concurrency = threads;
        settings.stopRequested = [&finishedCount] { return finishedCount >= 5; };
        const GameTask slow = [](const ScheduledGame& game) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return FinishedGame{game, GameResult::Draw, {}};
        };
        const MatchRun run =
            runMatch(wholeSchedule({50, 100, {}}), slow, settings, callbacks, steadySeconds);
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(run.abandoned, 0);
        // Seen after a batch of at most one game a thread, with at most one
        // a thread under way then.
        EXPECT_GE(run.tally.games(), 5);
        EXPECT_LE(run.tally.games(), 4 + 2 * threads);
        EXPECT_EQ(indicesOf(run.games), handedOn);
        EXPECT_EQ(static_cast<int>(run.games.size()), run.tally.games());
    }
}

// A game that does not end after the stop is abandoned within the time
// given: left out of the count, and its thread left to end by itself on
// state it shares.
TEST(Runner, AGameThatDoesNotEndIsAbandoned) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    const GameTask stuck = [gate](const ScheduledGame& game) {
        if (game.index == 2) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait(lock, [&gate] { return gate->open; });
        }
        return FinishedGame{game, GameResult::AWins, {}};
    };
    int done = 0;
    RunnerCallbacks callbacks;
    callbacks.progress = [&done](const MatchProgress& progress) { done = progress.done; };
    RunnerSettings settings;
    settings.concurrency = 2;
    settings.abandonAfter = 0.2;
    settings.stopRequested = [&done] { return done >= 4; };
    const auto start = std::chrono::steady_clock::now();
    const MatchRun run =
        runMatch(wholeSchedule({10, 20, {}}), stuck, settings, callbacks, steadySeconds);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.abandoned, 1);
    for (const FinishedGame& game : run.games) {
        EXPECT_NE(game.game.index, 2);
    }
    EXPECT_EQ(static_cast<int>(run.games.size()), run.tally.games());
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
}

// Without a decision the whole schedule is played and the last status kept.
TEST(Runner, SprtWithoutDecisionPlaysEverything) {
    const std::vector<GameResult> results = {GameResult::AWins, GameResult::BWins, GameResult::Draw,
                                             GameResult::Draw};
    RunnerSettings settings;
    settings.sprt = SprtSettings();
    const MatchRun run = runMatch(wholeSchedule({2, 4, {}}), scriptedTask(results), settings,
                                  kSilent, steadySeconds);
    EXPECT_FALSE(run.stoppedBySprt);
    EXPECT_EQ(run.games.size(), 4u);
    ASSERT_TRUE(run.sprt);
    EXPECT_EQ(run.sprt->decision, SprtDecision::Continue);
    EXPECT_NE(run.sprt->llr, 0);
}

// A failing game or callback ends the run with its exception, after the
// games under way; nothing hangs.
TEST(Runner, FailuresReachTheCaller) {
    const std::vector<ScheduledGame> games = wholeSchedule({10, 20, {}});
    const GameTask failing = [](const ScheduledGame& game) -> FinishedGame {
        if (game.index == 3) {
            throw std::runtime_error("game 3 failed");
        }
        return FinishedGame{game, GameResult::Draw, {}};
    };
    RunnerCallbacks refusing;
    refusing.finished = [](const FinishedGame& game) {
        if (game.game.index == 5) {
            throw std::runtime_error("cannot write game 5");
        }
    };
    for (int threads : {1, 3}) {
        RunnerSettings settings;
        settings.concurrency = threads;
        EXPECT_THROW(runMatch(games, failing, settings, kSilent, steadySeconds),
                     std::runtime_error);
        EXPECT_THROW(runMatch(games, scriptedTask(std::vector<GameResult>(20)), settings, refusing,
                              steadySeconds),
                     std::runtime_error);
    }
}

// The time left is the time per game so far times the games still to come,
// on the runner's clock, which only the caller's thread reads: once at the
// start, once a game, once at the end.
TEST(Runner, ProgressEstimatesTheTimeLeft) {
    const std::vector<double> readings = {0, 40, 80, 120, 160, 170};
    std::size_t read = 0;
    const SecondsClock clock = [&readings, &read] { return readings.at(read++); };
    const std::vector<GameResult> results = {GameResult::AWins, GameResult::BWins,
                                             GameResult::AWins, GameResult::Draw};
    // done, total, wins, losses, draws, seconds left
    using Seen = std::tuple<int, int, int, int, int, double>;
    std::vector<Seen> seen;
    RunnerCallbacks callbacks;
    callbacks.progress = [&seen](const MatchProgress& progress) {
        seen.emplace_back(progress.done, progress.total, progress.tally.wins, progress.tally.losses,
                          progress.tally.draws, progress.secondsLeft);
    };
    const MatchRun run = runMatch(wholeSchedule({2, 4, {}}), scriptedTask(results),
                                  RunnerSettings(), callbacks, clock);
    EXPECT_EQ(seen, (std::vector<Seen>{
                        {1, 4, 1, 0, 0, 120},
                        {2, 4, 1, 1, 0, 80},
                        {3, 4, 2, 1, 0, 40},
                        {4, 4, 2, 1, 1, 0},
                    }));
    EXPECT_DOUBLE_EQ(run.seconds, 170);
}

TEST(Runner, AnEmptyScheduleIsAnEmptyRun) {
    int calls = 0;
    RunnerCallbacks counting;
    counting.progress = [&calls](const MatchProgress&) { ++calls; };
    const MatchRun run = runMatch({}, scriptedTask({}), RunnerSettings(), counting, steadySeconds);
    EXPECT_TRUE(run.games.empty());
    EXPECT_EQ(run.tally.games(), 0);
    EXPECT_EQ(calls, 0);
}

}  // namespace twoply
