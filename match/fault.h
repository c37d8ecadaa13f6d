#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace twoply {

// What the match machinery refuses, as data rather than text: each reader
// and writer of match/ that can fail fills a MatchFault, and a front end
// words it (the terminal's words are in app/matchfaults.h). A fault holds
// only the fields its kind names below; the others keep their defaults.

enum class MatchFaultKind {
    None,
    // A file (match/textfile.h): `file`, and `errorNumber` when the system
    // said why (0 when it did not).
    CannotRead,
    CannotWrite,
    // A file longer than `limit` bytes, read as a `role` file.
    TooLarge,
    // JSON text (match/json.h). At the parser's `byte` offset, on `line`
    // and `column` (0 when the parser gave none): `detail`, the parser's own
    // account of what it found, as it gave it: it quotes the text it last
    // read, so it may be long and hold any byte.
    JsonSyntax,
    JsonTooDeep,   // nested deeper than `limit` levels
    JsonKeyTwice,  // `key` given twice in one object; empty when it does not print
    JsonBinary,    // binary data, which JSON text cannot hold
    // A results file (match/results.h).
    NotResults,      // its "format" is not kResultsFormat
    OtherVersion,    // its "version" is not `limit` (kResultsVersion)
    MissingMember,   // `member` ("results[2].winner") is missing
    WrongMember,     // `member` is not what `expected` says (from `low` to `high`)
    OtherMatch,      // merging: `file` is from another match than `otherFile`, its `field` differ
    GameInTwoParts,  // merging: game `game` is in both `otherFile` and `file`
    // An openings file (match/openingsfile.h), `file`.
    BadOpening,   // on `line`: `detail`, the record's fault (play/record.h)
    OpeningEnds,  // on `line`: the game is over at `position`
    NoOpening,    // no opening at all
    // A shard's "I/N" (match/schedule.h): `text` as given.
    ShardNotRead,    // not I/N with whole numbers from 1
    ShardPastCount,  // part `index` of only `count`
    // SPRT settings (match/matchstats.h).
    SprtUnknownItem,  // `text`, an item that is not KEY=NUMBER of the four keys
    SprtKeyTwice,     // `key` is given twice
    SprtNotNumber,    // `key`'s value, `text`, is not a number
    SprtEloRange,     // elo0 or elo1 past `limit` either way
    SprtEloOrder,     // elo0 is not below elo1
    SprtErrorRates,   // alpha and beta are not above 0 with a sum below 1
};

// The kind of file a fault is in, where it matters to its words.
enum class MatchFileRole { Any, Openings, Results };

// What a results file's member must be (MatchFaultKind::WrongMember).
enum class ExpectedValue {
    String,
    WholeNumber,  // from `low` to `high`
    PlayerNames,  // a list of two names of printable ASCII
    GameWord,     // the word of a game the library plays
    Object,
    List,
    Seed,       // null or a whole number from 0 to 2^64 - 1
    Winner,     // "A", "B" or "draw"
    Ascending,  // a game above the one before it
};

// The first field in which two matches' identities differ
// (identityDifference in match/results.h).
enum class IdentityField { None, Game, Players, Openings, Seed, Games };

struct MatchFault {
    MatchFaultKind kind = MatchFaultKind::None;
    std::string file;  // the file it is in, as named; empty for a text read alone
    MatchFileRole role = MatchFileRole::Any;
    int errorNumber = 0;
    std::uint64_t limit = 0;
    std::size_t byte = 0;
    int line = 0;  // from 1
    int column = 0;
    std::string detail;
    std::string key;
    std::string member;
    ExpectedValue expected = ExpectedValue::String;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::string otherFile;
    IdentityField field = IdentityField::None;
    int game = 0;
    int position = 0;
    std::string text;
    int index = 0;
    int count = 0;

    bool failed() const { return kind != MatchFaultKind::None; }
};

}  // namespace twoply
