#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/fault.h"
#include "play/schedule.h"

namespace twoply {

// The schedule of a match between players A and B: which opening each game
// starts from and who moves first.
//
// Games come in pairs: games 2k and 2k + 1 play the same opening, A moving
// first (as player 0) in the even game and B in the odd one, so neither
// player profits from a good or bad opening for one side. Pair k plays the
// k-th opening of the order, cycling through the openings again when there
// are more pairs than openings. An odd number of games cuts the last pair:
// its opening is played once, with A first, and A then has moved first in one
// game more than B.
//
// The order is the openings' own unless a seed is given; then it is a
// shuffle of them that depends on the seed alone: std::mt19937_64 (whose
// output the standard fixes) feeding a Fisher-Yates shuffle written here,
// since std::shuffle and the standard distributions differ between
// libraries.
//
// Shards: shard i of n (1-based) holds the pairs k with k mod n = i - 1, both
// games of a pair always in the same shard. The shards are disjoint, and
// together they are exactly the whole schedule, so a match can be split over
// machines and its results merged by game index.

struct ScheduleSettings {
    int openingCount = 0;  // without any there are no games
    int games = 0;         // 0 or more
    std::optional<std::uint64_t> seed;
};

struct Shard {
    int index = 1;  // 1..count
    int count = 1;
};

// The number of games that plays every opening once with each colour.
inline int gamesForEveryOpening(int openingCount) {
    return 2 * openingCount;
}

// The order in which the openings are played: 0..count - 1 without a seed,
// else their shuffle by the seed.
std::vector<int> openingOrder(int openingCount, std::optional<std::uint64_t> seed);

// Every game of the match, by index.
std::vector<ScheduledGame> wholeSchedule(const ScheduleSettings& settings);

// The games of one shard, in the schedule's order.
std::vector<ScheduledGame> shardOf(const std::vector<ScheduledGame>& schedule, const Shard& shard);

// Reads "I/N" with 1 <= I <= N. On a fault returns false and fills `fault`
// (ShardNotRead, or ShardPastCount with I and N), its `text` the text.
bool parseShard(const std::string& text, Shard& shard, MatchFault& fault);

}  // namespace twoply
