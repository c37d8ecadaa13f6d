#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "expert/dropgame.h"
#include "expert/expert.h"
#include "expert/table.h"
#include "games/dropgame.h"
#include "support/boards.h"

// The expert on many threads: the table they share, and what a search on
// many threads keeps of the contract of one: its limits, its stops, its
// refusals. That they prove what one thread proves is in test_sized.cpp.

namespace {

using twoply::expert::Bound;
using twoply::expert::kMaxThreads;
using twoply::expert::Limits;
using twoply::expert::Result;
using twoply::expert::Searcher;
using twoply::expert::Status;
using twoply::expert::Table;
using twoply::expert::TableEntry;

const twoply::expert::Game& kFour = twoply::expert::dropGame<7, 12, 4>();
const int X = 0;
const int kThreads = 4;

Limits onThreads(int threads) {
    Limits limits;
    limits.threads = threads;
    return limits;
}

// What a racing writer stores for a key: every field follows from it, so
// that a probe can tell an entry put together from two stores.
struct Stored {
    int score;
    int depth;
    int move;
};
Stored storedFor(std::uint64_t key) {
    return Stored{static_cast<int>(key % 100003), static_cast<int>(key % 61) + 2,
                  static_cast<int>(key % 7)};
}

}  // namespace

// Writers storing over each other in a table of few buckets, and readers
// probing it, all at once: a probe finds an entry of the key it asks, with
// that key's data, or nothing.
TEST(ExpertTable, RacingStoresNeverGiveAnotherKeysEntry) {
    const int kWriters = 3;
    const int kReaders = 2;
    const std::uint64_t kKeys = 1 << 14;
    const int kRounds = 40;
    Table table(1);
    std::atomic<std::uint64_t> wrong(0);
    std::atomic<std::uint64_t> found(0);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&table, w] {
            for (int round = 0; round < kRounds; ++round) {
                for (std::uint64_t i = 0; i < kKeys; ++i) {
                    // Keys that share buckets (few low bits) but differ above.
                    const std::uint64_t key =
                        (i * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(w) << 40);
                    const Stored s = storedFor(key);
                    table.store(key, s.score, s.depth, s.move, Bound::Exact);
                }
            }
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                for (std::uint64_t i = 0; i < kKeys; ++i) {
                    const std::uint64_t key =
                        (i * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(i % 3) << 40);
                    TableEntry entry;
                    if (!table.probe(key, entry)) {
                        continue;
                    }
                    found.fetch_add(1, std::memory_order_relaxed);
                    const Stored s = storedFor(key);
                    if (entry.key != key || entry.score != s.score || entry.depth != s.depth ||
                        entry.move != s.move || entry.bound != Bound::Exact) {
                        wrong.fetch_add(1, std::memory_order_relaxed);
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_GT(found.load(), 0u) << "the readers found nothing: the test tests nothing";
    EXPECT_EQ(wrong.load(), 0u);
}

// Threads out of range are refused; the ends of the range are searched.
TEST(ExpertThreads, RefusesThreadsOutOfRange) {
    DropGame empty;
    Searcher searcher(1);
    for (const int threads : {0, -1, kMaxThreads + 1}) {
        SCOPED_TRACE(threads);
        const Result result = searcher.search(kFour, empty, X, onThreads(threads));
        EXPECT_EQ(result.status, Status::Refused);
        EXPECT_NE(result.refusal.find("threads"), std::string::npos) << result.refusal;
    }
    for (const int threads : {1, kThreads}) {
        SCOPED_TRACE(threads);
        Limits limits = onThreads(threads);
        limits.depth = 6;
        const Result result = searcher.search(kFour, empty, X, limits);
        EXPECT_EQ(result.status, Status::Searched) << result.refusal;
        EXPECT_EQ(result.depth, 6);
    }
}

// The limits hold on many threads: a depth limit is the depth reached, a
// node limit counts every thread's nodes. Threads see the limit a few
// thousand nodes late, more on a busy machine where the caller's thread
// waits for a core; a limit that counted the caller's nodes alone would
// stop near kThreads times the limit, far above the bound here.
TEST(ExpertThreads, KeepToTheDepthAndNodeLimits) {
    const int kDepth = 12;
    const std::uint64_t kNodes = 200000;
    const std::uint64_t kSlack = kNodes / 2;
    GameState* state = makeDropGame(
        "...O..."
        "..XX..."
        "..OXO..");
    Searcher searcher;
    Limits deep = onThreads(kThreads);
    deep.depth = kDepth;
    const Result byDepth = searcher.search(kFour, *state, X, deep);
    EXPECT_EQ(byDepth.status, Status::Searched);
    EXPECT_EQ(byDepth.depth, kDepth);
    EXPECT_FALSE(byDepth.line.empty());

    searcher.clear();
    Limits counted = onThreads(kThreads);
    counted.nodes = kNodes;
    const Result byNodes = searcher.search(kFour, *state, X, counted);
    EXPECT_EQ(byNodes.status, Status::Searched);
    EXPECT_GE(byNodes.nodes, kNodes);
    EXPECT_LT(byNodes.nodes, kNodes + kSlack);
    delete state;
}

// On many threads the iteration hook is told on the caller's thread alone,
// deepening, the nodes counting the helpers' and growing, at most the
// result's; a true from it ends every thread there.
TEST(ExpertThreads, TellIterationsOnTheCallersThread) {
    const int kEndAt = 8;
    DropGame empty;
    Searcher searcher(8);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<twoply::expert::Iteration> told;
    Limits limits = onThreads(kThreads);
    limits.onIteration = [&](const twoply::expert::Iteration& iteration) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        told.push_back(iteration);
        return iteration.depth >= kEndAt;
    };
    const Result result = searcher.search(kFour, empty, X, limits);
    EXPECT_EQ(result.status, Status::Searched);
    EXPECT_EQ(result.depth, kEndAt);
    ASSERT_EQ(told.size(), static_cast<std::size_t>(kEndAt));
    for (std::size_t i = 1; i < told.size(); ++i) {
        EXPECT_EQ(told[i].depth, told[i - 1].depth + 1);
        EXPECT_GE(told[i].nodes, told[i - 1].nodes);
    }
    EXPECT_EQ(told.back().move.getW(), result.move.getW());
    EXPECT_LE(told.back().nodes, result.nodes);
}

// stop() from another thread, and a stop hook, end a search on many threads
// soon, with a move; the searcher then searches again as asked.
TEST(ExpertThreads, StopEndsEveryThread) {
    const auto kWait = std::chrono::milliseconds(100);
    const double kMargin = 0.3;
    DropGame empty;
    Searcher searcher(8);
    Result stopped;
    std::thread thinking([&] { stopped = searcher.search(kFour, empty, X, onThreads(kThreads)); });
    std::this_thread::sleep_for(kWait);
    searcher.stop();
    thinking.join();
    EXPECT_EQ(stopped.status, Status::Searched);
    EXPECT_FALSE(stopped.proven);
    EXPECT_GE(stopped.depth, 2);
    EXPECT_LT(stopped.seconds, std::chrono::duration<double>(kWait).count() + kMargin);

    int asked = 0;
    Limits hooked = onThreads(kThreads);
    hooked.stopWhen = [&asked] { return ++asked >= 3; };
    const Result byHook = searcher.search(kFour, empty, X, hooked);
    EXPECT_EQ(byHook.status, Status::Searched);
    EXPECT_EQ(asked, 3) << "the hook is asked on the caller's thread alone, until it says stop";
    EXPECT_FALSE(byHook.proven);

    Limits after = onThreads(kThreads);
    after.depth = 8;
    EXPECT_EQ(searcher.search(kFour, empty, X, after).depth, 8);
}
