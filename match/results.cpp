#include "match/results.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "match/json.h"
#include "play/description.h"

namespace twoply {

namespace {

const char* const kFormat = "twoply match results";
const std::uint64_t kVersion = 1;

const char* resultWord(GameResult result) {
    return result == GameResult::AWins ? "A" : result == GameResult::BWins ? "B" : "draw";
}

bool resultOfWord(const std::string& word, GameResult& result) {
    const GameResult all[] = {GameResult::AWins, GameResult::BWins, GameResult::Draw};
    for (GameResult candidate : all) {
        if (word == resultWord(candidate)) {
            result = candidate;
            return true;
        }
    }
    return false;
}

void sortByIndex(std::vector<IndexedResult>& results) {
    std::sort(results.begin(), results.end(),
              [](const IndexedResult& a, const IndexedResult& b) { return a.index < b.index; });
}

// The reading of one document: each getter finds a member, checks its kind
// and range, and on a fault keeps a line naming the member.
class Fields {
public:
    explicit Fields(std::string& error) : error(error) {}

    // The member `key` of an object; null, with the fault, when there is none
    // or `object` is not an object.
    const JsonValue* member(const JsonValue& object, const std::string& key,
                            const std::string& where) {
        const auto found = object.is_object() ? object.find(key) : object.end();
        if (found == object.end()) {
            error = "missing \"" + where + key + "\"";
            return nullptr;
        }
        return &*found;
    }

    bool text(const JsonValue& object, const std::string& key, const std::string& where,
              std::string& value) {
        const JsonValue* found = member(object, key, where);
        if (found == nullptr) {
            return false;
        }
        if (!found->is_string()) {
            return wrong(where + key, "a string");
        }
        value = found->get_ref<const JsonValue::string_t&>();
        return true;
    }

    // A whole number from `low` to `high`.
    bool count(const JsonValue& object, const std::string& key, const std::string& where, int low,
               int high, int& value) {
        const JsonValue* found = member(object, key, where);
        std::uint64_t read = 0;
        if (found == nullptr) {
            return false;
        }
        if (!wholeNumberOf(*found, static_cast<std::uint64_t>(low),
                           static_cast<std::uint64_t>(high), read)) {
            return wrong(where + key, "a whole number from " + std::to_string(low) + " to " +
                                          std::to_string(high));
        }
        value = static_cast<int>(read);
        return true;
    }

    bool wrong(const std::string& name, const std::string& expected) {
        error = "\"" + name + "\" is not " + expected;
        return false;
    }

private:
    std::string& error;
};

const int kMostGames = 1000000000;
const std::size_t kMostNameBytes = 1000;

// A name that can be printed as it is: 1 to kMostNameBytes bytes of
// printable ASCII.
bool isPlainName(const std::string& name) {
    return !name.empty() && name.size() <= kMostNameBytes &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool readIdentity(const JsonValue& document, MatchIdentity& identity, Fields& fields) {
    const JsonValue* players = fields.member(document, "players", "");
    if (players == nullptr) {
        return false;
    }
    if (!players->is_array() || players->size() != 2 || !(*players)[0].is_string() ||
        !(*players)[1].is_string()) {
        return fields.wrong("players", "a list of two names of printable ASCII");
    }
    identity.playerA = (*players)[0].get<std::string>();
    identity.playerB = (*players)[1].get<std::string>();
    if (!isPlainName(identity.playerA) || !isPlainName(identity.playerB)) {
        return fields.wrong("players", "a list of two names of printable ASCII");
    }
    GameKind kind = GameKind::Four;
    if (!fields.text(document, "game", "", identity.game)) {
        return false;
    }
    if (!gameOfWord(identity.game, kind)) {
        return fields.wrong("game", "the word of a game twoply plays");
    }
    const JsonValue* schedule = fields.member(document, "schedule", "");
    if (schedule == nullptr) {
        return false;
    }
    if (!schedule->is_object()) {
        return fields.wrong("schedule", "an object");
    }
    if (!fields.count(*schedule, "openings", "schedule.", 1, kMostGames, identity.openingCount) ||
        !fields.text(*schedule, "openingsDigest", "schedule.", identity.openingsDigest) ||
        !fields.count(*schedule, "games", "schedule.", 0, kMostGames, identity.games)) {
        return false;
    }
    const JsonValue* seed = fields.member(*schedule, "seed", "schedule.");
    std::uint64_t seedValue = 0;
    if (seed == nullptr) {
        return false;
    }
    if (seed->is_null()) {
        identity.seed.reset();
    } else if (wholeNumberOf(*seed, 0, UINT64_MAX, seedValue)) {
        identity.seed = seedValue;
    } else {
        return fields.wrong("schedule.seed", "null or a whole number from 0 to 2^64 - 1");
    }
    return true;
}

bool readGames(const JsonValue& document, MatchResults& results, Fields& fields) {
    const JsonValue* list = fields.member(document, "results", "");
    if (list == nullptr) {
        return false;
    }
    if (!list->is_array()) {
        return fields.wrong("results", "a list");
    }
    const int lastIndex = results.identity.games - 1;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const JsonValue& item = (*list)[i];
        const std::string where = "results[" + std::to_string(i) + "].";
        IndexedResult entry;
        std::string winner;
        if (!fields.count(item, "game", where, 0, lastIndex, entry.index) ||
            !fields.text(item, "winner", where, winner)) {
            return false;
        }
        if (!resultOfWord(winner, entry.result)) {
            return fields.wrong(where + "winner", "\"A\", \"B\" or \"draw\"");
        }
        if (!results.results.empty() && entry.index <= results.results.back().index) {
            return fields.wrong(where + "game", "above the game before it");
        }
        results.results.push_back(entry);
    }
    return true;
}

}  // namespace

std::string openingsDigest(const std::vector<std::string>& openings) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    auto add = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    };
    for (const std::string& opening : openings) {
        for (char c : opening) {
            add(c);
        }
        add('\n');
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string identityDifference(const MatchIdentity& a, const MatchIdentity& b) {
    if (a.game != b.game) {
        return "game";
    }
    if (a.playerA != b.playerA || a.playerB != b.playerB) {
        return "players";
    }
    if (a.openingCount != b.openingCount || a.openingsDigest != b.openingsDigest) {
        return "openings";
    }
    if (a.seed != b.seed) {
        return "seed";
    }
    if (a.games != b.games) {
        return "number of games";
    }
    return "";
}

MatchResults matchResults(const MatchIdentity& identity, const std::vector<FinishedGame>& games) {
    MatchResults results;
    results.identity = identity;
    for (const FinishedGame& game : games) {
        results.results.push_back({game.game.index, game.result});
    }
    sortByIndex(results.results);
    return results;
}

Tally tallyOf(const MatchResults& results) {
    Tally tally;
    for (const IndexedResult& entry : results.results) {
        tally.add(entry.result);
    }
    return tally;
}

std::string resultsText(const MatchResults& results) {
    const MatchIdentity& identity = results.identity;
    // Every value is built in place inside the document, so that a fault of
    // memory takes all of it apart (match/json.h).
    WrittenDocument written;
    OrderedJson& document = written.value();
    document["format"] = jsonString(kFormat);
    document["version"] = kVersion;
    document["game"] = jsonString(identity.game);
    OrderedJson& players = document["players"] = OrderedJson::array();
    players.push_back(jsonString(identity.playerA));
    players.push_back(jsonString(identity.playerB));
    OrderedJson& schedule = document["schedule"] = OrderedJson::object();
    schedule["openings"] = identity.openingCount;
    schedule["openingsDigest"] = jsonString(identity.openingsDigest);
    schedule["seed"] = identity.seed ? OrderedJson(*identity.seed) : OrderedJson();
    schedule["games"] = identity.games;
    OrderedJson& list = document["results"] = OrderedJson::array();
    for (const IndexedResult& entry : results.results) {
        list.push_back(OrderedJson::object());
        OrderedJson& item = list.back();
        item["game"] = entry.index;
        item["winner"] = jsonString(resultWord(entry.result));
    }
    return writeJson(document) + "\n";
}

bool readResults(const std::string& text, MatchResults& results, std::string& error) {
    ReadDocument parsed;
    if (!parseJson(text, parsed, error)) {
        return false;
    }
    const JsonValue& document = parsed.value();
    const bool isObject = document.is_object();
    const auto formatField = isObject ? document.find("format") : document.end();
    const auto versionField = isObject ? document.find("version") : document.end();
    std::uint64_t version = 0;
    if (formatField == document.end() || !formatField->is_string() ||
        formatField->get_ref<const std::string&>() != kFormat) {
        error = "not a twoply match results file (its \"format\" is not \"" + std::string(kFormat) +
                "\")";
        return false;
    }
    if (versionField == document.end() || !wholeNumberOf(*versionField, 0, UINT64_MAX, version) ||
        version != kVersion) {
        error = "a results file of another version than " + std::to_string(kVersion);
        return false;
    }
    MatchResults read;
    Fields fields(error);
    if (!readIdentity(document, read.identity, fields) || !readGames(document, read, fields)) {
        return false;
    }
    results = std::move(read);
    return true;
}

bool mergeResults(const std::vector<NamedResults>& parts, MatchResults& merged,
                  std::string& error) {
    const NamedResults& first = parts.front();
    std::map<int, const NamedResults*> owner;
    MatchResults sum;
    sum.identity = first.results.identity;
    for (const NamedResults& part : parts) {
        const std::string difference =
            identityDifference(first.results.identity, part.results.identity);
        if (!difference.empty()) {
            error = "cannot merge: " + part.name + " is from another match than " + first.name +
                    " (its " + difference + " differ)";
            return false;
        }
        for (const IndexedResult& entry : part.results.results) {
            const auto placed = owner.emplace(entry.index, &part);
            if (!placed.second) {
                error = "cannot merge: game " + std::to_string(entry.index) + " is in both " +
                        placed.first->second->name + " and " + part.name;
                return false;
            }
            sum.results.push_back(entry);
        }
    }
    sortByIndex(sum.results);
    merged = std::move(sum);
    return true;
}

SprtReplay replaySprt(const SprtSettings& settings, const MatchResults& results) {
    SprtReplay replay;
    replay.status = sprtStatus(settings, replay.counted);
    std::vector<IndexedResult> sorted = results.results;
    sortByIndex(sorted);
    for (const IndexedResult& entry : sorted) {
        if (replay.decided) {
            ++replay.pastDecision;
        } else if (entry.index == replay.read) {
            replay.counted.add(entry.result);
            ++replay.read;
            replay.status = sprtStatus(settings, replay.counted);
            replay.decided = replay.status.decision != SprtDecision::Continue;
        } else {
            break;
        }
    }
    return replay;
}

bool readResultsFile(const std::string& path, MatchResults& results, std::string& error) {
    std::string text;
    if (!readTextFile(path, kMostResultsBytes, "a results file", text, error)) {
        return false;
    }
    if (!readResults(text, results, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace twoply
