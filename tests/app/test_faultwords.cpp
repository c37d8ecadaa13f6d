// The terminal's words for what the match machinery refuses: each kind of
// fault, from the values match/ fills, in the one line `twoply match`
// prints.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/matchfaults.h"
#include "match/matchstats.h"
#include "match/openingsfile.h"
#include "match/results.h"
#include "match/schedule.h"

namespace {

using twoply::MatchFault;
using twoply::MatchFaultKind;

// The words of the fault that `read` fills.
template <class Read>
std::string wordsOf(Read read) {
    // Each call starts from a fresh fault, so nothing left by an earlier refusal can make a later
    // case pass.
    MatchFault fault;
    // gtest's ASSERT macros cannot stand in a function that returns a value, so an input wrongly
    // accepted is reported here and the caller still compares the words.
    EXPECT_FALSE(read(fault));
    return matchFaultText(fault);
}

TEST(FaultWords, SayWhatIsWrongWithAResultsFile) {
    struct Case {
        std::string text;
        const char* words;
    };
    // The object is left open here; each row adds the members it needs and closes it. A row stops
    // at the member under test, so the words also fix the order of the checks: the row with one
    // player lacks "game" too, yet the players must be named.
    const std::string good = "{\"format\": \"twoply match results\", \"version\": 1, ";
    // The syntax error is at column 18 because the text has 17 characters and then ends inside a
    // string. A repeated name is quoted when printable, as "a" is, and left out when it is the
    // escape character. The hundred brackets are not closed either, so the depth limit must be met
    // before the end of the text.
    const Case cases[] = {
        {"[]", "not a twoply match results file (its \"format\" is not \"twoply match results\")"},
        {"{\"format\": \"twoply match results\", \"version\": 2}",
         "a results file of another version than 1"},
        {good + "\"players\": [\"a\", \"b\"]}", "missing \"game\""},
        {good + "\"players\": [\"a\"]}",
         "\"players\" is not a list of two names of printable ASCII"},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"chess\"}",
         "\"game\" is not the word of a game twoply plays"},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"four\", \"schedule\": 1}",
         "\"schedule\" is not an object"},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"four\", \"schedule\": {\"openings\": 0}}",
         "\"schedule.openings\" is not a whole number from 1 to 1000000000"},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"four\", \"schedule\": {\"openings\": 2, "
                "\"openingsDigest\": \"x\", \"games\": 4, \"seed\": -5}}",
         "\"schedule.seed\" is not null or a whole number from 0 to 2^64 - 1"},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"four\", \"schedule\": {\"openings\": 2, "
                "\"openingsDigest\": \"x\", \"games\": 4, \"seed\": null}, \"results\": "
                "[{\"game\": 1, \"winner\": \"O\"}]}",
         "\"results[0].winner\" is not \"A\", \"B\" or \"draw\""},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"four\", \"schedule\": {\"openings\": 2, "
                "\"openingsDigest\": \"x\", \"games\": 4, \"seed\": null}, \"results\": "
                "[{\"game\": 1, \"winner\": \"A\"}, {\"game\": 1, \"winner\": \"A\"}]}",
         "\"results[1].game\" is not above the game before it"},
        {good + "\"players\": [\"a\", \"b\"], \"game\": \"four\", \"schedule\": {\"openings\": 2, "
                "\"openingsDigest\": \"x\", \"games\": 4, \"seed\": null}, \"results\": {}}",
         "\"results\" is not a list"},
        {"{\"format\": \"twopl",
         "line 1, column 18: syntax error while parsing value - invalid string: missing closing "
         "quote; last read: '\"twopl'"},
        {"{\"a\": 1, \"a\": 2}", "the member \"a\" appears twice"},
        {"{\"\\u001b\": 1, \"\\u001b\": 2}", "a member appears twice"},
        {std::string(100, '['), "nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each row, so members read before one fault cannot reach the next row.
        twoply::MatchResults results;
        EXPECT_EQ(
            wordsOf([&](MatchFault& fault) { return twoply::readResults(c.text, results, fault); }),
            c.words);
    }
}

// What a JSON parser quotes from a hostile file is cut to a line and made
// printable.
TEST(FaultWords, QuoteAParserOnOnePrintableLine) {
    twoply::MatchResults results;
    // The string on the second line has no closing quote, so the parser fails with a token of
    // 100000 characters behind it.
    const std::string longer = wordsOf([&](MatchFault& fault) {
        return twoply::readResults("[\n\"" + std::string(100000, 'x'), results, fault);
    });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the column open.
    EXPECT_EQ(longer.rfind("line 2, column ", 0), 0u) << longer;
    // 203 is 200 characters of text and the three dots that mark the cut.
    EXPECT_EQ(longer.size(), 203u) << longer;
    EXPECT_EQ(longer.substr(longer.size() - 3), "...");
    // The byte 0xff cannot occur in UTF-8 and 0x01 is a control character, so neither may reach
    // the words as it is.
    const std::string strange = wordsOf(
        [&](MatchFault& fault) { return twoply::readResults("[\"\xff\x01\"]", results, fault); });
    EXPECT_EQ(strange.rfind("line 1, column ", 0), 0u) << strange;
    EXPECT_NE(strange.find('?'), std::string::npos) << strange;
    // Space to tilde is printable ASCII. A byte 0xff falls outside it whether char is signed (-1)
    // or unsigned (255).
    for (char c : strange) {
        EXPECT_TRUE(c >= ' ' && c <= '~') << strange;
    }
}

TEST(FaultWords, NameTheFileAndTheLine) {
    // One fault is altered step by step, and fields not set again keep their values: the name
    // a.json serves all three texts.
    MatchFault fault;
    fault.kind = MatchFaultKind::CannotRead;
    fault.file = "a.json";
    fault.errorNumber = ENOENT;
    EXPECT_EQ(matchFaultText(fault), "a.json: cannot be read (No such file or directory)");
    fault.kind = MatchFaultKind::CannotWrite;
    // Without an error number the text must end with no reason in brackets.
    fault.errorNumber = 0;
    EXPECT_EQ(matchFaultText(fault), "a.json: cannot be written");
    fault.kind = MatchFaultKind::TooLarge;
    // 16 shifted left by 20 is 16777216 bytes, which the words give as 16 MiB; the role below
    // picks "an openings file".
    fault.limit = std::size_t{16} << 20;
    fault.role = twoply::MatchFileRole::Openings;
    EXPECT_EQ(matchFaultText(fault), "a.json: more than 16 MiB, too large for an openings file");

    struct Case {
        const char* text;
        twoply::GameKind game;
        const char* words;
    };
    const twoply::GameKind kFour = twoply::GameKind::Four;
    const twoply::GameKind kCross = twoply::GameKind::TicTacToe;
    const Case cases[] = {
        {"4453\n12x4\n", kFour,
         "book.txt:2: bad character 'x' at position 3 (four in a row takes columns 1 to 7)"},
        {"1\n111111111111111\n", kFour, "book.txt:2: column 1 is full at position 13"},
        {"5\n55\n", kCross, "book.txt:2: cell 5 is already taken at position 2"},
        {"14253\n", kCross,
         "book.txt:1: the game is over at position 5, which leaves nothing to play"},
        {"# only\n", kFour, "book.txt: holds no opening (one move string a line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> openings;
        EXPECT_EQ(wordsOf([&](MatchFault& read) {
                      return twoply::readOpenings(c.game, c.text, "book.txt", openings, read);
                  }),
                  c.words);
    }
}

TEST(FaultWords, SayWhyPartsDoNotMerge) {
    twoply::NamedResults a{"a.json", {}};
    a.results.identity.game = "four";
    a.results.identity.games = 10;
    a.results.results = {{5, twoply::GameResult::Draw}};
    // A whole copy has the same identity and the same game 5, which leaves the overlap as the one
    // reason to refuse.
    twoply::NamedResults b = a;
    b.name = "b.json";
    twoply::MatchResults merged;
    EXPECT_EQ(wordsOf([&](MatchFault& fault) {
                  return mergeResults({a, b}, merged, fault);
              }),
              "cannot merge: game 5 is in both a.json and b.json");
    const struct {
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own change.
        void (*change)(twoply::MatchIdentity&);
        const char* words;
    } differences[] = {
        {[](twoply::MatchIdentity& id) { id.game = "tictactoe"; }, "game"},
        {[](twoply::MatchIdentity& id) { id.playerA = "x"; }, "players"},
        {[](twoply::MatchIdentity& id) { id.openingCount = 3; }, "openings"},
        {[](twoply::MatchIdentity& id) { id.seed = 1; }, "seed"},
        {[](twoply::MatchIdentity& id) { id.games = 12; }, "number of games"},
    };
    for (const auto& difference : differences) {
        SCOPED_TRACE(difference.words);
        twoply::NamedResults other = b;
        // Without its games this part cannot overlap with a, so the refusal has to come from the
        // one changed field.
        other.results.results.clear();
        difference.change(other.results.identity);
        EXPECT_EQ(wordsOf([&](MatchFault& fault) {
                      return mergeResults({a, other}, merged, fault);
                  }),
                  std::string("cannot merge: b.json is from another match than a.json (its ") +
                      difference.words + " differ)");
    }
}

TEST(FaultWords, SayWhatIsWrongWithAShardOrSprtSettings) {
    struct Case {
        const char* text;
        const char* words;
    };
    const Case shards[] = {
        {"0/4", "'0/4' is not I/N with whole numbers from 1, such as 2/4"},
        {"5/4", "5/4 names part 5 of only 4"},
    };
    for (const Case& c : shards) {
        twoply::Shard shard;
        EXPECT_EQ(wordsOf([&](MatchFault& fault) { return parseShard(c.text, shard, fault); }),
                  c.words);
    }
    // The limits are strict: equal elo0 and elo1 are refused, and so are alpha and beta that add
    // up to exactly 1. Settings a row leaves out are not complained of, and 1e6 is read as a
    // number before its range is checked.
    const Case sprts[] = {
        {"elo1=0x10", "elo1 needs a number, not '0x10'"},
        {"elo2=3", "'elo2=3' is not elo0=, elo1=, alpha= or beta= with a number"},
        {"elo0=1,elo0=2", "elo0 is given twice"},
        {"elo0=50,elo1=50", "elo0 must be below elo1"},
        {"alpha=0.5,beta=0.5", "alpha and beta must be above 0, and their sum below 1"},
        {"elo1=1e6", "elo0 and elo1 must be from -1000 to 1000"},
    };
    for (const Case& c : sprts) {
        twoply::SprtSettings settings;
        EXPECT_EQ(wordsOf([&](MatchFault& fault) { return parseSprt(c.text, settings, fault); }),
                  c.words);
    }
}

}  // namespace
