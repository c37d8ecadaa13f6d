#include "play/results.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "play/description.h"
#include "play/json.h"

namespace twoply {

namespace {

const char* const kFormat = "twoply match results";
const std::int64_t kVersion = 1;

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

    const JsonValue* member(const JsonValue& object, const std::string& key,
                            const std::string& where) {
        const JsonValue* found = object.find(key);
        if (found == nullptr) {
            error = "missing \"" + where + key + "\"";
        }
        return found;
    }

    bool text(const JsonValue& object, const std::string& key, const std::string& where,
              std::string& value) {
        const JsonValue* found = member(object, key, where);
        return found != nullptr && (found->getString(value) || wrong(where + key, "a string"));
    }

    // A whole number from `low` to `high`.
    bool count(const JsonValue& object, const std::string& key, const std::string& where,
               std::int64_t low, std::int64_t high, int& value) {
        const JsonValue* found = member(object, key, where);
        std::int64_t read = 0;
        if (found == nullptr) {
            return false;
        }
        if (!found->getInteger(read) || read < low || read > high) {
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

const std::int64_t kMostGames = 1000000000;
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
    const std::vector<JsonValue>& names = players->items();
    if (players->getKind() != JsonValue::Kind::Array || names.size() != 2 ||
        !names[0].getString(identity.playerA) || !names[1].getString(identity.playerB) ||
        !isPlainName(identity.playerA) || !isPlainName(identity.playerB)) {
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
    if (schedule->getKind() != JsonValue::Kind::Object) {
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
    if (seed->getKind() == JsonValue::Kind::Null) {
        identity.seed.reset();
    } else if (seed->getUnsigned(seedValue)) {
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
    if (list->getKind() != JsonValue::Kind::Array) {
        return fields.wrong("results", "a list");
    }
    const int lastIndex = results.identity.games - 1;
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        const JsonValue& item = list->items()[i];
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
    JsonValue players = JsonValue::array();
    players.push(JsonValue::string(identity.playerA));
    players.push(JsonValue::string(identity.playerB));
    JsonValue schedule = JsonValue::object();
    schedule.add("openings", JsonValue::number(std::int64_t{identity.openingCount}));
    schedule.add("openingsDigest", JsonValue::string(identity.openingsDigest));
    schedule.add("seed", identity.seed ? JsonValue::number(*identity.seed) : JsonValue());
    schedule.add("games", JsonValue::number(std::int64_t{identity.games}));
    JsonValue list = JsonValue::array();
    for (const IndexedResult& entry : results.results) {
        JsonValue item = JsonValue::object();
        item.add("game", JsonValue::number(std::int64_t{entry.index}));
        item.add("winner", JsonValue::string(resultWord(entry.result)));
        list.push(std::move(item));
    }
    JsonValue document = JsonValue::object();
    document.add("format", JsonValue::string(kFormat));
    document.add("version", JsonValue::number(kVersion));
    document.add("game", JsonValue::string(identity.game));
    document.add("players", std::move(players));
    document.add("schedule", std::move(schedule));
    document.add("results", std::move(list));
    return writeJson(document) + "\n";
}

bool readResults(const std::string& text, MatchResults& results, std::string& error) {
    JsonValue document;
    if (!parseJson(text, document, error)) {
        return false;
    }
    std::string format;
    std::int64_t version = 0;
    const JsonValue* formatField = document.find("format");
    const JsonValue* versionField = document.find("version");
    if (formatField == nullptr || !formatField->getString(format) || format != kFormat) {
        error = "not a twoply match results file (its \"format\" is not \"" + std::string(kFormat) +
                "\")";
        return false;
    }
    if (versionField == nullptr || !versionField->getInteger(version) || version != kVersion) {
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

bool readTextFile(const std::string& path, std::size_t most, const std::string& what,
                  std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    const std::size_t kChunk = 1 << 16;
    std::string contents;
    std::vector<char> chunk(kChunk);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
        contents.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (contents.size() > most) {
            error =
                path + ": more than " + std::to_string(most >> 20) + " MiB, too large for " + what;
            return false;
        }
    }
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    text = std::move(contents);
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    out << text;
    out.close();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

namespace {

// Writes all of `text` to `fd`; errno tells why not.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool writeFailed(const std::string& path, std::string& error) {
    error = path + ": cannot be written";
    if (errno != 0) {
        error += std::string(" (") + std::strerror(errno) + ")";
    }
    return false;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& text, std::string& error) {
    struct stat status;
    errno = 0;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return writeTextFile(path, text, error);
    }
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return writeFailed(path, error);
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : saved;
        ::unlink(temporary.c_str());
        return writeFailed(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        errno = renameError;
        return writeFailed(path, error);
    }
    return true;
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
