#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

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
        bool ok;
        Shard shard;        // when ok
        const char* error;  // a part of the message, when not
    };
    const Case cases[] = {
        {"1/1", true, {1, 1}, ""},         {"3/4", true, {3, 4}, ""},
        {"12/100", true, {12, 100}, ""},   {"5/4", false, {}, "names part 5 of only 4"},
        {"0/4", false, {}, "is not I/N"},  {"1/0", false, {}, "is not I/N"},
        {"-1/4", false, {}, "is not I/N"}, {"1/4/2", false, {}, "is not I/N"},
        {"2", false, {}, "is not I/N"},    {"/4", false, {}, "is not I/N"},
        {"a/b", false, {}, "is not I/N"},  {"1/9999999999", false, {}, "is not I/N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Shard shard;
        std::string error;
        ASSERT_EQ(parseShard(c.text, shard, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(shard.index, c.shard.index);
            EXPECT_EQ(shard.count, c.shard.count);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace twoply
