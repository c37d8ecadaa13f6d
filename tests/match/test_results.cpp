#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "faults.h"
#include "match/recordsfile.h"
#include "match/results.h"
#include "match/runner.h"
#include "play/openings.h"
#include "players.h"

namespace twoply {

// The results file: written and read back, merged from the shards of a
// match into exactly the file of the whole run, and refused when its parts
// do not belong together. The records file beside it.

namespace {

const int kGames = 14;  // seven pairs: shards of unequal size
const std::uint64_t kSeed = 5;

MatchIdentity identityOf(const std::vector<std::string>& openings) {
    MatchIdentity identity;
    identity.game = "four";
    identity.playerA = "alphabeta:2";
    identity.playerB = "alphabeta:1";
    identity.openingCount = static_cast<int>(openings.size());
    identity.openingsDigest = openingsDigest(openings);
    identity.seed = kSeed;
    identity.games = kGames;
    return identity;
}

// The results file of one shard of the match (1/1 is the whole run).
std::string playedShard(const Shard& shard, int threads) {
    const std::vector<std::string>& openings = builtinFourOpenings();
    const MatchSetup setup{GameKind::Four, openings, alphaBetaPlayer(2), alphaBetaPlayer(1)};
    const std::vector<ScheduledGame> whole =
        wholeSchedule({static_cast<int>(openings.size()), kGames, kSeed});
    RunnerSettings settings;
    settings.concurrency = threads;
    const MatchRun run = runMatch(
        shardOf(whole, shard),
        [&setup](const ScheduledGame& game) { return playScheduledGame(setup, game); }, settings,
        RunnerCallbacks(), steadySeconds);
    return resultsText(matchResults(identityOf(openings), run.games));
}

NamedResults readNamed(const std::string& name, const std::string& text) {
    NamedResults named{name, {}};
    MatchFault fault;
    EXPECT_TRUE(readResults(text, named.results, fault)) << fault;
    return named;
}

MatchResults sampleResults() {
    MatchResults results;
    results.identity = identityOf({"4453", "1234"});
    results.results = {{0, GameResult::AWins}, {1, GameResult::Draw}, {5, GameResult::BWins}};
    return results;
}

}  // namespace

TEST(Results, WritesAndReadsBack) {
    const MatchResults results = sampleResults();
    const std::string text = resultsText(results);
    EXPECT_EQ(text,
              "{\n"
              "  \"format\": \"twoply match results\",\n"
              "  \"version\": 1,\n"
              "  \"game\": \"four\",\n"
              "  \"players\": [\"alphabeta:2\", \"alphabeta:1\"],\n"
              "  \"schedule\": {\"openings\": 2, \"openingsDigest\": \"" +
                  openingsDigest({"4453", "1234"}) +
                  "\", \"seed\": 5, \"games\": 14},\n"
                  "  \"results\": [\n"
                  "    {\"game\": 0, \"winner\": \"A\"},\n"
                  "    {\"game\": 1, \"winner\": \"draw\"},\n"
                  "    {\"game\": 5, \"winner\": \"B\"}\n"
                  "  ]\n"
                  "}\n");
    const NamedResults read = readNamed("sample", text);
    EXPECT_EQ(identityDifference(read.results.identity, results.identity), IdentityField::None);
    EXPECT_EQ(resultsText(read.results), text);
    const Tally tally = tallyOf(read.results);
    EXPECT_EQ(tally.wins, 1);
    EXPECT_EQ(tally.losses, 1);
    EXPECT_EQ(tally.draws, 1);

    MatchResults unseeded = results;
    unseeded.identity.seed.reset();
    const NamedResults readUnseeded = readNamed("unseeded", resultsText(unseeded));
    EXPECT_FALSE(readUnseeded.results.identity.seed);
}

// The shards of a match, played apart and on different numbers of threads,
// merge (in any order) into exactly the file of the whole run.
TEST(Results, MergedShardsEqualTheWholeRun) {
    const std::string whole = playedShard({1, 1}, 1);
    std::vector<NamedResults> parts;
    for (int index = 1; index <= 3; ++index) {
        parts.push_back(readNamed("part" + std::to_string(index), playedShard({index, 3}, index)));
    }
    MatchResults merged;
    MatchFault fault;
    ASSERT_TRUE(mergeResults(parts, merged, fault)) << fault;
    EXPECT_EQ(resultsText(merged), whole);

    std::swap(parts[0], parts[2]);
    ASSERT_TRUE(mergeResults(parts, merged, fault)) << fault;
    EXPECT_EQ(resultsText(merged), whole);
    EXPECT_EQ(merged.results.size(), static_cast<std::size_t>(kGames));
}

TEST(Results, RefusesToMergePartsOfDifferentMatches) {
    struct Case {
        const char* why;
        void (*change)(MatchResults&);
        IdentityField field;  // IdentityField::None: the same match, with a game twice
    };
    const Case cases[] = {
        {"players", [](MatchResults& r) { r.identity.playerB = "minimax:3"; },
         IdentityField::Players},
        {"players swapped",
         [](MatchResults& r) { std::swap(r.identity.playerA, r.identity.playerB); },
         IdentityField::Players},
        {"game", [](MatchResults& r) { r.identity.game = "tictactoe"; }, IdentityField::Game},
        {"seed", [](MatchResults& r) { r.identity.seed.reset(); }, IdentityField::Seed},
        {"openings", [](MatchResults& r) { r.identity.openingsDigest = "0000000000000000"; },
         IdentityField::Openings},
        {"games", [](MatchResults& r) { r.identity.games = 16; }, IdentityField::Games},
        {"a game twice",
         [](MatchResults& r) {
             r.results = {{5, GameResult::AWins}};
         },
         IdentityField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        NamedResults a{"a.json", sampleResults()};
        NamedResults b{"b.json", sampleResults()};
        b.results.results = {{2, GameResult::Draw}};
        c.change(b.results);
        MatchResults merged;
        MatchFault fault;
        EXPECT_FALSE(mergeResults({a, b}, merged, fault));
        const bool twice = c.field == IdentityField::None;
        EXPECT_EQ(fault.kind, twice ? MatchFaultKind::GameInTwoParts : MatchFaultKind::OtherMatch);
        EXPECT_EQ(fault.field, c.field);
        EXPECT_EQ(fault.file, "b.json");
        EXPECT_EQ(fault.otherFile, "a.json");
        EXPECT_EQ(fault.game, twice ? 5 : 0);
    }
}

// The files an earlier build wrote (tests/match/data): each is read and
// written back byte for byte, and a part of a match the earlier build played
// merges with the other part played now into exactly its whole run's file.
TEST(Results, KeepsTheFilesOfEarlierBuilds) {
    auto fixture = [](const std::string& name) {
        std::string text;
        MatchFault fault;
        EXPECT_TRUE(readTextFile(std::string(TWOPLY_MATCH_DATA) + "/" + name, kMostResultsBytes,
                                 MatchFileRole::Results, text, fault))
            << fault;
        return text;
    };
    const std::string whole = fixture("classic-whole.json");
    for (const char* name :
         {"classic-whole.json", "classic-shard-1.json", "classic-shard-2.json", "tictactoe.json"}) {
        SCOPED_TRACE(name);
        const std::string text = fixture(name);
        EXPECT_EQ(resultsText(readNamed(name, text).results), text);
    }

    // The match of classic-whole.json: classic, alphabeta:3 against
    // alphabeta:2, 14 games seeded; its part 2 of 2 played again.
    const std::uint64_t seed = 18446744073709551557u;
    const std::vector<std::string>& openings = builtinClassicOpenings();
    const MatchSetup setup{GameKind::Classic, openings, alphaBetaPlayer(3), alphaBetaPlayer(2)};
    const std::vector<ScheduledGame> schedule =
        wholeSchedule({static_cast<int>(openings.size()), kGames, seed});
    const MatchRun run = runMatch(
        shardOf(schedule, {2, 2}),
        [&setup](const ScheduledGame& game) { return playScheduledGame(setup, game); },
        RunnerSettings(), RunnerCallbacks(), steadySeconds);
    const NamedResults earlier = readNamed("part 1", fixture("classic-shard-1.json"));
    const NamedResults now{"part 2", matchResults(earlier.results.identity, run.games)};
    EXPECT_EQ(resultsText(now.results), fixture("classic-shard-2.json"));
    MatchResults merged;
    MatchFault fault;
    ASSERT_TRUE(mergeResults({earlier, now}, merged, fault)) << fault;
    EXPECT_EQ(resultsText(merged), whole);
}

// What is wrong with a file is found and named: the member, and what it
// should be.
TEST(Results, FindsWhatIsWrongWithAFile) {
    const std::string good = resultsText(sampleResults());
    auto edited = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const MatchFaultKind kWrong = MatchFaultKind::WrongMember;
    const MatchFaultKind kMissing = MatchFaultKind::MissingMember;
    struct Case {
        std::string text;
        MatchFaultKind kind;
        const char* member = "";
        ExpectedValue expected = ExpectedValue::String;
        std::uint64_t low = 0;  // of a whole number
        std::uint64_t high = 0;
    };
    const Case cases[] = {
        {"[]", MatchFaultKind::NotResults},
        {edited("\"version\": 1", "\"version\": 2"), MatchFaultKind::OtherVersion},
        {edited("\"game\": \"four\",\n", ""), kMissing, "game"},
        {edited("[\"alphabeta:2\", \"alphabeta:1\"]", "[\"alphabeta:2\"]"), kWrong, "players",
         ExpectedValue::PlayerNames},
        // Names and the game are printed back: a name with a control byte
        // and a game the library does not play are refused.
        {edited("\"alphabeta:2\", ", "\"\\u001b[2J\", "), kWrong, "players",
         ExpectedValue::PlayerNames},
        {edited("\"alphabeta:2\", ", "\"\", "), kWrong, "players", ExpectedValue::PlayerNames},
        {edited("\"game\": \"four\"", "\"game\": \"chess\""), kWrong, "game",
         ExpectedValue::GameWord},
        {edited("\"seed\": 5", "\"seed\": -5"), kWrong, "schedule.seed", ExpectedValue::Seed},
        {edited("\"games\": 14", "\"games\": 1.5"), kWrong, "schedule.games",
         ExpectedValue::WholeNumber, 0, 1000000000},
        {edited("\"openings\": 2", "\"openings\": 0"), kWrong, "schedule.openings",
         ExpectedValue::WholeNumber, 1, 1000000000},
        {edited("{\"game\": 5,", "{\"game\": 14,"), kWrong, "results[2].game",
         ExpectedValue::WholeNumber, 0, 13},
        {edited("{\"game\": 5,", "{\"game\": 1,"), kWrong, "results[2].game",
         ExpectedValue::Ascending},
        {edited("\"winner\": \"B\"", "\"winner\": \"O\""), kWrong, "results[2].winner",
         ExpectedValue::Winner},
        {edited("\"winner\": \"B\"", "\"loser\": \"B\""), kMissing, "results[2].winner"},
        {edited("\"results\": [", "\"results\": ["), MatchFaultKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        MatchResults results;
        MatchFault fault;
        EXPECT_EQ(readResults(c.text, results, fault), c.kind == MatchFaultKind::None);
        EXPECT_EQ(fault.kind, c.kind) << fault;
        EXPECT_EQ(fault.member, c.member);
        EXPECT_EQ(fault.expected, c.expected);
        EXPECT_EQ(fault.low, c.low);
        EXPECT_EQ(fault.high, c.high);
        EXPECT_EQ(fault.limit, c.kind == MatchFaultKind::OtherVersion ? kResultsVersion : 0u);
        EXPECT_EQ(fault.file, "");
    }

    MatchResults results;
    MatchFault fault;
    EXPECT_FALSE(readResults(good.substr(0, 20), results, fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::JsonSyntax);
    EXPECT_EQ(fault.line, 2);
    EXPECT_EQ(fault.column, 19);
    EXPECT_EQ(fault.byte, 21u);  // the parser counts the end of the input
    EXPECT_EQ(fault.detail,
              "syntax error while parsing value - invalid string: missing closing quote; last "
              "read: '\"twopl'");
}

TEST(Results, FilesThatCannotBeReadOrWritten) {
    const std::string path = testing::TempDir() + "twoply_results_test.json";
    MatchFault fault;
    ASSERT_TRUE(writeTextFile(path, resultsText(sampleResults()), fault)) << fault;
    MatchResults results;
    ASSERT_TRUE(readResultsFile(path, results, fault)) << fault;
    EXPECT_EQ(results.results.size(), 3u);
    std::remove(path.c_str());

    EXPECT_FALSE(readResultsFile(path, results, fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::CannotRead);
    EXPECT_EQ(fault.file, path);
    EXPECT_EQ(fault.errorNumber, ENOENT);
    const std::string nowhere = testing::TempDir() + "no/such/folder/results.json";
    EXPECT_FALSE(writeTextFile(nowhere, "{}", fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::CannotWrite);
    EXPECT_EQ(fault.file, nowhere);
    EXPECT_EQ(fault.errorNumber, ENOENT);
    EXPECT_FALSE(replaceFile(nowhere, "{}", fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::CannotWrite);
    EXPECT_EQ(fault.file, nowhere);
    EXPECT_EQ(fault.errorNumber, ENOENT);

    // A fault inside the file names the file.
    const std::string broken = testing::TempDir() + "twoply_broken_test.json";
    ASSERT_TRUE(writeTextFile(broken, "{\"format\": 1", fault)) << fault;
    EXPECT_FALSE(readResultsFile(broken, results, fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::JsonSyntax);
    EXPECT_EQ(fault.file, broken);
    EXPECT_EQ(fault.line, 1);
    EXPECT_EQ(fault.column, 13);
    EXPECT_EQ(fault.detail,
              "syntax error while parsing object - unexpected end of input; expected '}'");
    std::remove(broken.c_str());
}

// One line a game, tab-separated: the players by colour, the result by
// colour, the whole move string.
TEST(Records, OneLineAGame) {
    const Outcome kXWins{OutcomeKind::Win, 0};
    const Outcome kOWins{OutcomeKind::Win, 1};
    const Outcome kDraw{OutcomeKind::Draw, -1};
    EXPECT_EQ(recordsHeader(), "# game\topening\tX\tO\tresult\tmoves\n");
    struct Case {
        bool aFirst;
        Outcome outcome;
        const char* opening;
        const char* line;
    };
    const Case cases[] = {
        {true, kXWins, "4453", "6\t4453\tA:1\tB:2\t1-0\t4453123\n"},
        {false, kXWins, "4453", "6\t4453\tB:2\tA:1\t1-0\t4453123\n"},
        {true, kOWins, "", "6\t-\tA:1\tB:2\t0-1\t4453123\n"},
        {false, kDraw, "4", "6\t4\tB:2\tA:1\t1/2-1/2\t4453123\n"},
    };
    for (const Case& c : cases) {
        FinishedGame game;
        game.game = {6, 0, c.aFirst};
        game.played.moves = "4453123";
        game.played.outcome = c.outcome;
        EXPECT_EQ(recordLine(game, c.opening, "A:1", "B:2"), c.line);
    }
}

}  // namespace twoply
