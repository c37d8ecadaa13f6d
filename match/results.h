#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/fault.h"
#include "match/matchstats.h"
#include "match/textfile.h"
#include "play/gameloop.h"

namespace twoply {

// The results file of a match: a JSON document naming the match and giving
// each game's result by its index in the whole schedule.
//
//   {
//     "format": "twoply match results",
//     "version": 1,
//     "game": "four",
//     "players": ["alphabeta:6", "alphabeta:5"],
//     "schedule": {"openings": 100, "openingsDigest": "8a0f...", "seed": 7, "games": 200},
//     "results": [
//       {"game": 0, "winner": "A"},
//       {"game": 1, "winner": "draw"}
//     ]
//   }
//
// "players" are A then B; "winner" is "A", "B" or "draw"; "seed" is null for
// the openings' own order. Which player moved first and from which opening
// follows from the game's index and the schedule (match/schedule.h). The
// results are in ascending index, so the file of a run depends only on what
// was played, not on the order in which games finished; merging the files of
// a match's shards gives exactly the file of the whole run.

// The "format" and "version" of every results file written.
inline constexpr const char* kResultsFormat = "twoply match results";
inline constexpr std::uint64_t kResultsVersion = 1;

// What makes two results files parts of the same match.
struct MatchIdentity {
    std::string game;  // the game's word, such as "four"
    std::string playerA;
    std::string playerB;
    int openingCount = 0;
    std::string openingsDigest;  // openingsDigest() of the list, in its order
    std::optional<std::uint64_t> seed;
    int games = 0;  // in the whole schedule
};

struct IndexedResult {
    int index = 0;
    GameResult result = GameResult::Draw;
};

struct MatchResults {
    MatchIdentity identity;
    std::vector<IndexedResult> results;  // ascending index, each at most once
};

// 64-bit FNV-1a over the openings, each followed by a newline, as 16
// hexadecimal digits: two lists agree when their digests do.
std::string openingsDigest(const std::vector<std::string>& openings);

// The first field in which two identities differ, in the order of
// IdentityField; IdentityField::None when they are the same match.
IdentityField identityDifference(const MatchIdentity& a, const MatchIdentity& b);

// The results of the games a run played (in any order) under `identity`.
MatchResults matchResults(const MatchIdentity& identity, const std::vector<FinishedGame>& games);

Tally tallyOf(const MatchResults& results);

// The document, with a final newline.
std::string resultsText(const MatchResults& results);

// Reads a document written by resultsText: its game must be one the
// library plays, its players' names printable ASCII. On a fault returns
// false and fills `fault` (a JSON fault, NotResults, OtherVersion,
// MissingMember or WrongMember), `file` left empty.
bool readResults(const std::string& text, MatchResults& results, MatchFault& fault);

// A results file that was read, under the name it is reported by.
struct NamedResults {
    std::string name;
    MatchResults results;
};

// Adds up the results of the parts of one match. Refuses, filling `fault`
// with the names of the parts, parts of different matches (OtherMatch) and a
// game that is in two parts (GameInTwoParts). At least one part.
bool mergeResults(const std::vector<NamedResults>& parts, MatchResults& merged, MatchFault& fault);

// The SPRT replayed over results in schedule order, as a whole run reads
// them: from game 0 upward, until it decides or the next game is missing.
struct SprtReplay {
    SprtStatus status;
    int read = 0;  // the games it read
    bool decided = false;
    Tally counted;         // of the games read
    int pastDecision = 0;  // results after the deciding game (none unless decided)
};
SprtReplay replaySprt(const SprtSettings& settings, const MatchResults& results);

// --- files -------------------------------------------------------------------

// The largest results file read: a million games take some 40 MB.
const std::size_t kMostResultsBytes = std::size_t{128} << 20;

// Reads a results file (match/textfile.h), at most kMostResultsBytes; on a
// fault returns false and fills `fault`, its `file` the path.
bool readResultsFile(const std::string& path, MatchResults& results, MatchFault& fault);

}  // namespace twoply
