/*
 * Converts a match's results between memory and a JSON document, and combines and replays them.
 * Finished games become a MatchResults through matchResults, and resultsText writes that out;
 * readResultsFile goes the other way through readResults, which checks the format and version
 * before the identity and the games. The readers share one Fields object, which writes the first
 * fault straight into the caller's MatchFault. mergeResults joins parts whose identities agree,
 * and replaySprt walks the results in index order. The functions that can fail build their result
 * in a local and move it out at the end, so a refused input leaves the caller's results as they
 * were.
 */
#include "match/results.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "match/json.h"
#include "play/description.h"

namespace twoply {

namespace {

const char* resultWord(GameResult result) {
    return result == GameResult::AWins ? "A" : result == GameResult::BWins ? "B" : "draw";
}

// Compares against resultWord instead of keeping words of its own, so reading accepts exactly the
// words that writing produces. `result` is untouched when nothing matches.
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
// and range, and on a fault keeps one naming the member.
class Fields {
public:
    explicit Fields(MatchFault& fault) : fault(fault) {}

    // The member `key` of an object; null, with the fault, when there is none
    // or `object` is not an object.
    const JsonValue* member(const JsonValue& object, const std::string& key,
                            const std::string& where) {
        // A value that is not an object gives its own end(), so it takes the same path as an
        // absent key.
        const auto found = object.is_object() ? object.find(key) : object.end();
        if (found == object.end()) {
            fault = MatchFault();
            fault.kind = MatchFaultKind::MissingMember;
            fault.member = where + key;
            return nullptr;
        }
        // Points into the parsed document, so it is valid only as long as that document is.
        return &*found;
    }

    bool text(const JsonValue& object, const std::string& key, const std::string& where,
              std::string& value) {
        const JsonValue* found = member(object, key, where);
        if (found == nullptr) {
            return false;
        }
        if (!found->is_string()) {
            return wrong(where + key, ExpectedValue::String);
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
            // wrong() starts a new fault, so the range has to be filled in after the call.
            wrong(where + key, ExpectedValue::WholeNumber);
            fault.low = static_cast<std::uint64_t>(low);
            fault.high = static_cast<std::uint64_t>(high);
            return false;
        }
        value = static_cast<int>(read);
        return true;
    }

    // Starts from an empty fault so that nothing from an earlier one remains, and returns false so
    // that callers can report and fail in one statement.
    bool wrong(const std::string& name, ExpectedValue expected) {
        fault = MatchFault();
        fault.kind = MatchFaultKind::WrongMember;
        fault.member = name;
        fault.expected = expected;
        return false;
    }

private:
    MatchFault& fault;
};

const int kMostGames = 1000000000;
const std::size_t kMostNameBytes = 1000;

// A name that can be printed as it is: 1 to kMostNameBytes bytes of
// printable ASCII.
bool isPlainName(const std::string& name) {
    // The comparison keeps out control characters such as tabs and newlines, and also bytes above
    // 126, whether char is signed or not.
    return !name.empty() && name.size() <= kMostNameBytes &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

bool readIdentity(const JsonValue& document, MatchIdentity& identity, Fields& fields) {
    const JsonValue* players = fields.member(document, "players", "");
    if (players == nullptr) {
        return false;
    }
    // The order of the tests matters: the elements are looked at only once the value is known to
    // be an array of two.
    if (!players->is_array() || players->size() != 2 || !(*players)[0].is_string() ||
        !(*players)[1].is_string()) {
        return fields.wrong("players", ExpectedValue::PlayerNames);
    }
    identity.playerA = (*players)[0].get<std::string>();
    identity.playerB = (*players)[1].get<std::string>();
    if (!isPlainName(identity.playerA) || !isPlainName(identity.playerB)) {
        return fields.wrong("players", ExpectedValue::PlayerNames);
    }
    // gameOfWord needs somewhere to put the kind, but only its success counts here; the identity
    // keeps the word itself.
    GameKind kind = GameKind::Four;
    if (!fields.text(document, "game", "", identity.game)) {
        return false;
    }
    if (!gameOfWord(identity.game, kind)) {
        return fields.wrong("game", ExpectedValue::GameWord);
    }
    const JsonValue* schedule = fields.member(document, "schedule", "");
    if (schedule == nullptr) {
        return false;
    }
    if (!schedule->is_object()) {
        return fields.wrong("schedule", ExpectedValue::Object);
    }
    // The tests run from left to right and stop at the first failure, so the fault names the first
    // bad member in this order.
    if (!fields.count(*schedule, "openings", "schedule.", 1, kMostGames, identity.openingCount) ||
        !fields.text(*schedule, "openingsDigest", "schedule.", identity.openingsDigest) ||
        !fields.count(*schedule, "games", "schedule.", 0, kMostGames, identity.games)) {
        return false;
    }
    const JsonValue* seed = fields.member(*schedule, "seed", "schedule.");
    std::uint64_t seedValue = 0;
    // A missing seed is a fault, while a seed that is present and null is valid and leaves the
    // optional empty.
    if (seed == nullptr) {
        return false;
    }
    if (seed->is_null()) {
        identity.seed.reset();
    } else if (wholeNumberOf(*seed, 0, UINT64_MAX, seedValue)) {
        identity.seed = seedValue;
    } else {
        return fields.wrong("schedule.seed", ExpectedValue::Seed);
    }
    return true;
}

bool readGames(const JsonValue& document, MatchResults& results, Fields& fields) {
    const JsonValue* list = fields.member(document, "results", "");
    if (list == nullptr) {
        return false;
    }
    if (!list->is_array()) {
        return fields.wrong("results", ExpectedValue::List);
    }
    const int lastIndex = results.identity.games - 1;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const JsonValue& item = (*list)[i];
        // Prefix for the names in faults: a bad winner in the third entry is reported as
        // "results[2].winner".
        const std::string where = "results[" + std::to_string(i) + "].";
        IndexedResult entry;
        std::string winner;
        if (!fields.count(item, "game", where, 0, lastIndex, entry.index) ||
            !fields.text(item, "winner", where, winner)) {
            return false;
        }
        if (!resultOfWord(winner, entry.result)) {
            return fields.wrong(where + "winner", ExpectedValue::Winner);
        }
        // Strict ascent also rules out duplicates: games 0, 2, 2 are refused at "results[2].game".
        // Gaps are accepted, as in 0, 2, because a part of a match need not hold every game.
        if (!results.results.empty() && entry.index <= results.results.back().index) {
            return fields.wrong(where + "game", ExpectedValue::Ascending);
        }
        results.results.push_back(entry);
    }
    return true;
}

}  // namespace

std::string openingsDigest(const std::vector<std::string>& openings) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    auto add = [&hash](char c) {
        // Without the cast, a negative char would be sign-extended and flip the upper bits of the
        // hash too, giving other digests where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    };
    for (const std::string& opening : openings) {
        for (char c : opening) {
            add(c);
        }
        // The newline marks where an opening ends: without it the lists "1", "23" and "12", "3"
        // would feed in the same bytes and get the same digest.
        add('\n');
    }
    // Sixteen digits, padded with zeros, and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

IdentityField identityDifference(const MatchIdentity& a, const MatchIdentity& b) {
    if (a.game != b.game) {
        return IdentityField::Game;
    }
    if (a.playerA != b.playerA || a.playerB != b.playerB) {
        return IdentityField::Players;
    }
    if (a.openingCount != b.openingCount || a.openingsDigest != b.openingsDigest) {
        return IdentityField::Openings;
    }
    // These are optionals: two absent seeds are equal, but an absent seed differs from a seed of
    // 0.
    if (a.seed != b.seed) {
        return IdentityField::Seed;
    }
    if (a.games != b.games) {
        return IdentityField::Games;
    }
    return IdentityField::None;
}

MatchResults matchResults(const MatchIdentity& identity, const std::vector<FinishedGame>& games) {
    MatchResults results;
    results.identity = identity;
    for (const FinishedGame& game : games) {
        results.results.push_back({game.game.index, game.result});
    }
    // Games come in whatever order the run supplied them; sorting restores the ascending order
    // that MatchResults promises.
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
    document["format"] = jsonString(kResultsFormat);
    document["version"] = kResultsVersion;
    document["game"] = jsonString(identity.game);
    // `players`, `schedule` and `list` refer into `document`. Each is finished with before the
    // next member is added to it, because an ordered object may move its members when it grows;
    // keep that order when adding members.
    OrderedJson& players = document["players"] = OrderedJson::array();
    players.push_back(jsonString(identity.playerA));
    players.push_back(jsonString(identity.playerB));
    OrderedJson& schedule = document["schedule"] = OrderedJson::object();
    schedule["openings"] = identity.openingCount;
    schedule["openingsDigest"] = jsonString(identity.openingsDigest);
    // A default-constructed value is JSON null, which readIdentity turns back into an empty
    // optional.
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

bool readResults(const std::string& text, MatchResults& results, MatchFault& fault) {
    ReadDocument parsed;
    if (!parseJson(text, parsed, fault)) {
        return false;
    }
    const JsonValue& document = parsed.value();
    const bool isObject = document.is_object();
    const auto formatField = isObject ? document.find("format") : document.end();
    const auto versionField = isObject ? document.find("version") : document.end();
    std::uint64_t version = 0;
    // The format is checked before the version, so an unrelated document, or one that is not an
    // object, is reported as NotResults. get_ref comes after is_string because it requires a
    // string.
    if (formatField == document.end() || !formatField->is_string() ||
        formatField->get_ref<const std::string&>() != kResultsFormat) {
        fault = MatchFault();
        fault.kind = MatchFaultKind::NotResults;
        return false;
    }
    // A version that is missing or not a whole number is reported in the same way as a different
    // one; `limit` carries the version that is accepted.
    if (versionField == document.end() || !wholeNumberOf(*versionField, 0, UINT64_MAX, version) ||
        version != kResultsVersion) {
        fault = MatchFault();
        fault.kind = MatchFaultKind::OtherVersion;
        fault.limit = kResultsVersion;
        return false;
    }
    MatchResults read;
    Fields fields(fault);
    // The identity has to be read first, because readGames takes its index limit from
    // identity.games.
    if (!readIdentity(document, read.identity, fields) || !readGames(document, read, fields)) {
        return false;
    }
    results = std::move(read);
    return true;
}

bool mergeResults(const std::vector<NamedResults>& parts, MatchResults& merged, MatchFault& fault) {
    // front() needs a non-empty list. The first part is the reference: the others are compared
    // with its identity, and the merged results take that identity.
    const NamedResults& first = parts.front();
    // Maps each game index to the part that supplied it, so that a clash can name both files. The
    // pointers refer into `parts`, which does not change during the call.
    std::map<int, const NamedResults*> owner;
    MatchResults sum;
    sum.identity = first.results.identity;
    for (const NamedResults& part : parts) {
        const IdentityField difference =
            identityDifference(first.results.identity, part.results.identity);
        if (difference != IdentityField::None) {
            fault = MatchFault();
            fault.kind = MatchFaultKind::OtherMatch;
            fault.file = part.name;
            fault.otherFile = first.name;
            fault.field = difference;
            return false;
        }
        for (const IndexedResult& entry : part.results.results) {
            // emplace leaves an existing entry alone. If the first part holds games 0 and 2 and
            // the second 1 and 2, game 2 fails here with the second part as `file` and the first
            // as `otherFile`.
            const auto placed = owner.emplace(entry.index, &part);
            if (!placed.second) {
                fault = MatchFault();
                fault.kind = MatchFaultKind::GameInTwoParts;
                fault.game = entry.index;
                fault.otherFile = placed.first->second->name;
                fault.file = part.name;
                return false;
            }
            sum.results.push_back(entry);
        }
    }
    // Parts may interleave: 0, 2 followed by 1, 3 has to become 0, 1, 2, 3.
    sortByIndex(sum.results);
    merged = std::move(sum);
    return true;
}

SprtReplay replaySprt(const SprtSettings& settings, const MatchResults& results) {
    SprtReplay replay;
    // Gives a status for an empty tally, which is what the caller gets when game 0 is missing.
    replay.status = sprtStatus(settings, replay.counted);
    std::vector<IndexedResult> sorted = results.results;
    sortByIndex(sorted);
    for (const IndexedResult& entry : sorted) {
        // `read` is both the number of games counted and the next index expected. With games 0, 1
        // and 3 and no decision, 0 and 1 are counted, then 3 does not match 2 and the replay
        // stops. Had game 1 decided, game 3 would be counted in pastDecision instead; this test
        // comes first so that gaps after the decision do not matter.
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

bool readResultsFile(const std::string& path, MatchResults& results, MatchFault& fault) {
    std::string text;
    if (!readTextFile(path, kMostResultsBytes, MatchFileRole::Results, text, fault)) {
        return false;
    }
    if (!readResults(text, results, fault)) {
        // readResults knows only the text, so the path and role are added to its fault here.
        fault.file = path;
        fault.role = MatchFileRole::Results;
        return false;
    }
    return true;
}

}  // namespace twoply
