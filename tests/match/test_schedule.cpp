#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "faults.h"
#include "match/schedule.h"

namespace twoply {

namespace {

std::vector<int> indicesOf(const std::vector<ScheduledGame>& games) {
    std::vector<int> indices;
    for (const ScheduledGame& game : games) {
        indices.push_back(game.index);
    }
    return indices;
}

}  // namespace

// Every opening twice, once with each player first, the two games of a pair
// next to each other; more games cycle through the openings again in the
// same order, and an odd number plays the last opening once, A first.
TEST(Schedule, EachOpeningTwiceWithColoursSwapped) {
    struct Case {
        int openings;
        int games;
        std::vector<int> openingOfPair;  // expected, without a seed
    };
    const Case cases[] = {
        {5, 10, {0, 1, 2, 3, 4}},
        {3, 12, {0, 1, 2, 0, 1, 2}},
        {5, 7, {0, 1, 2, 3}},
        {1, 3, {0, 0}},
        {4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.openings) + " openings, " + std::to_string(c.games) +
                     " games");
        const std::vector<ScheduledGame> games = wholeSchedule({c.openings, c.games, {}});
        ASSERT_EQ(games.size(), static_cast<std::size_t>(c.games));
        for (int i = 0; i < c.games; ++i) {
            const ScheduledGame& game = games[static_cast<std::size_t>(i)];
            EXPECT_EQ(game.index, i);
            EXPECT_EQ(game.aFirst, i % 2 == 0);
            EXPECT_EQ(game.opening, c.openingOfPair[static_cast<std::size_t>(i / 2)]);
        }
    }
}

// A seed shuffles the order of the openings, the same way on every platform
// and every run; the pairs stay together.
TEST(Schedule, ShuffledReproduciblyBySeed) {
    // Pinned: a change here would change every seeded schedule, and with it
    // the results of a match split over machines that build differently.
    // The values were checked against a separate implementation of
    // mt19937_64 and the shuffle.
    EXPECT_EQ(openingOrder(8, 1), (std::vector<int>{4, 6, 3, 5, 1, 7, 2, 0}));
    EXPECT_EQ(openingOrder(8, 2), (std::vector<int>{7, 5, 2, 0, 3, 1, 6, 4}));
    EXPECT_EQ(openingOrder(5, std::nullopt), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(openingOrder(1, 99), (std::vector<int>{0}));

    std::set<std::vector<int>> orders;
    for (std::uint64_t seed : {0u, 1u, 2u, 3u, 12345u}) {
        const std::vector<int> order = openingOrder(100, seed);
        EXPECT_EQ(order, openingOrder(100, seed));
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, openingOrder(100, std::nullopt)) << "a permutation";
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 5u) << "each seed its own order";

    const std::vector<ScheduledGame> games = wholeSchedule({100, 200, 7});
    const std::vector<int> order = openingOrder(100, 7);
    for (const ScheduledGame& game : games) {
        EXPECT_EQ(game.opening, order[static_cast<std::size_t>(game.index / 2)]);
    }
}

// The shards are disjoint and together exactly the whole schedule, each
// pair within one shard, for even and odd numbers of games and more shards
// than pairs.
TEST(Schedule, ShardsPartitionTheSchedule) {
    for (int games : {0, 1, 2, 9, 24}) {
        const std::vector<ScheduledGame> whole = wholeSchedule({4, games, 3});
        for (int count = 1; count <= 6; ++count) {
            SCOPED_TRACE(std::to_string(games) + " games, " + std::to_string(count) + " shards");
            std::vector<int> seen;
            for (int index = 1; index <= count; ++index) {
                const std::vector<ScheduledGame> part = shardOf(whole, {index, count});
                const std::vector<int> indices = indicesOf(part);
                for (const ScheduledGame& game : part) {
                    const ScheduledGame& same = whole[static_cast<std::size_t>(game.index)];
                    EXPECT_EQ(game.opening, same.opening);
                    EXPECT_EQ(game.aFirst, same.aFirst);
                    const int partner = game.index ^ 1;
                    if (partner < games) {
                        EXPECT_NE(std::find(indices.begin(), indices.end(), partner), indices.end())
                            << "game " << game.index << " without its pair";
                    }
                }
                seen.insert(seen.end(), indices.begin(), indices.end());
            }
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, indicesOf(whole));
        }
    }
    EXPECT_EQ(indicesOf(shardOf(wholeSchedule({4, 12, {}}), {2, 3})),
              (std::vector<int>{2, 3, 8, 9}));
}

TEST(Schedule, ParsesShard) {
    struct Case {
        const char* text;
        MatchFaultKind kind;
        Shard shard;  // when read, or the part and count named past it
    };
    const MatchFaultKind kOk = MatchFaultKind::None;
    const MatchFaultKind kNotRead = MatchFaultKind::ShardNotRead;
    const Case cases[] = {
        {"1/1", kOk, {1, 1}},       {"3/4", kOk, {3, 4}},
        {"12/100", kOk, {12, 100}}, {"5/4", MatchFaultKind::ShardPastCount, {5, 4}},
        {"0/4", kNotRead, {}},      {"1/0", kNotRead, {}},
        {"-1/4", kNotRead, {}},     {"1/4/2", kNotRead, {}},
        {"2", kNotRead, {}},        {"/4", kNotRead, {}},
        {"a/b", kNotRead, {}},      {"1/9999999999", kNotRead, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Shard shard;
        MatchFault fault;
        ASSERT_EQ(parseShard(c.text, shard, fault), c.kind == kOk) << fault;
        EXPECT_EQ(fault.kind, c.kind);
        if (c.kind == kOk) {
            EXPECT_EQ(shard.index, c.shard.index);
            EXPECT_EQ(shard.count, c.shard.count);
        } else {
            EXPECT_EQ(fault.text, c.text);
        }
        if (c.kind == MatchFaultKind::ShardPastCount) {
            EXPECT_EQ(fault.index, c.shard.index);
            EXPECT_EQ(fault.count, c.shard.count);
        }
    }
}

}  // namespace twoply
