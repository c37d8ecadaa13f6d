#include "match/schedule.h"

#include <charconv>
#include <random>
#include <utility>

namespace twoply {

namespace {

const int kGamesPerPair = 2;

// A uniform draw from 0..bound - 1: draws below 2^64 mod bound are thrown
// away, so that every remainder is equally likely.
std::uint64_t drawBelow(std::mt19937_64& generator, std::uint64_t bound) {
    const std::uint64_t unfair = (0 - bound) % bound;
    std::uint64_t draw = generator();
    while (draw < unfair) {
        draw = generator();
    }
    return draw % bound;
}

// The whole of `text` as a decimal number of at most nine digits, 1 or more.
bool readCount(const std::string& text, int& value) {
    const std::size_t kMostDigits = 9;
    const char* const last = text.data() + text.size();
    int read = 0;
    if (text.empty() || text.size() > kMostDigits || text[0] < '0' || text[0] > '9') {
        return false;
    }
    const std::from_chars_result result = std::from_chars(text.data(), last, read);
    if (result.ec != std::errc() || result.ptr != last || read < 1) {
        return false;
    }
    value = read;
    return true;
}

}  // namespace

std::vector<int> openingOrder(int openingCount, std::optional<std::uint64_t> seed) {
    std::vector<int> order(static_cast<std::size_t>(openingCount));
    for (int i = 0; i < openingCount; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    if (seed) {
        std::mt19937_64 generator(*seed);
        for (std::size_t i = order.size(); i > 1; --i) {
            std::swap(order[i - 1], order[drawBelow(generator, i)]);
        }
    }
    return order;
}

std::vector<ScheduledGame> wholeSchedule(const ScheduleSettings& settings) {
    const std::vector<int> order = openingOrder(settings.openingCount, settings.seed);
    std::vector<ScheduledGame> games;
    for (int index = 0; index < settings.games && settings.openingCount > 0; ++index) {
        const int pair = index / kGamesPerPair;
        ScheduledGame game;
        game.index = index;
        game.opening = order[static_cast<std::size_t>(pair % settings.openingCount)];
        game.aFirst = index % kGamesPerPair == 0;
        games.push_back(game);
    }
    return games;
}

std::vector<ScheduledGame> shardOf(const std::vector<ScheduledGame>& schedule, const Shard& shard) {
    std::vector<ScheduledGame> games;
    for (const ScheduledGame& game : schedule) {
        if ((game.index / kGamesPerPair) % shard.count == shard.index - 1) {
            games.push_back(game);
        }
    }
    return games;
}

bool parseShard(const std::string& text, Shard& shard, MatchFault& fault) {
    const std::size_t slash = text.find('/');
    Shard parsed;
    if (slash == std::string::npos || !readCount(text.substr(0, slash), parsed.index) ||
        !readCount(text.substr(slash + 1), parsed.count)) {
        fault = MatchFault();
        fault.kind = MatchFaultKind::ShardNotRead;
        fault.text = text;
        return false;
    }
    if (parsed.index > parsed.count) {
        fault = MatchFault();
        fault.kind = MatchFaultKind::ShardPastCount;
        fault.text = text;
        fault.index = parsed.index;
        fault.count = parsed.count;
        return false;
    }
    shard = parsed;
    return true;
}

}  // namespace twoply
