#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "faults.h"
#include "match/json.h"

namespace twoply {

// The JSON layer behind the results files: nlohmann's values, read with the
// limits a hostile file meets and written in the results files' layout.

namespace {

JsonValue parsed(const std::string& text) {
    ReadDocument document;
    MatchFault fault;
    EXPECT_TRUE(parseJson(text, document, fault)) << fault;
    return document.value();
}

}  // namespace

// The writer's layout: two spaces a level, a container of scalars or empty
// containers on one line, members in the order they were added, escapes and
// 64-bit integers intact; the reader takes its text back to the same values.
TEST(Json, WritesAndReadsBack) {
    OrderedJson document = OrderedJson::object();
    document["text"] = "quote \" backslash \\ tab \t newline \n bell \a é";
    document["numbers"] =
        OrderedJson::array({std::numeric_limits<std::uint64_t>::max(),
                            std::numeric_limits<std::int64_t>::min(), nullptr, false});
    document["nested"] = OrderedJson::object();
    document["nested"]["z"] = "last";
    document["nested"]["a"] = OrderedJson::array();
    document["empty"] = OrderedJson::object();

    const std::string text = writeJson(document);
    EXPECT_EQ(text,
              "{\n"
              "  \"text\": \"quote \\\" backslash \\\\ tab \\t newline \\n bell \\u0007 é\",\n"
              "  \"numbers\": [18446744073709551615, -9223372036854775808, null, false],\n"
              "  \"nested\": {\"z\": \"last\", \"a\": []},\n"
              "  \"empty\": {}\n"
              "}");

    const JsonValue read = parsed(text);
    EXPECT_EQ(read["text"], "quote \" backslash \\ tab \t newline \n bell \a é");
    EXPECT_EQ(read["numbers"][0].get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(read["numbers"][1].get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(writeJson(OrderedJson(read["numbers"])), writeJson(document["numbers"]));
    EXPECT_EQ(writeJson(OrderedJson(read["nested"])), "{\"a\": [], \"z\": \"last\"}")
        << "read members are found by key, not kept in order";
}

// Whatever JSON allows is read, whitespace and escapes included; the writer
// escapes every control byte but newline and tab as \u00XX.
TEST(Json, ReadsStandardForms) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {" \r\n\t[ 1 , 2 ]\n", "[1, 2]"},
        {"[2.5e-3, -7, 0]", "[0.0025, -7, 0]"},
        {"\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\r\"", "\"é😀/\\u0008\\u000c\\u000d\""},
        {"{\"a\": {\"b\": [true, null]}}", "{\n  \"a\": {\n    \"b\": [true, null]\n  }\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writeJson(OrderedJson(parsed(c.text))), c.written);
    }
}

// A whole number in range, and nothing else, is a count or a seed.
TEST(Json, WholeNumbersInRange) {
    struct Case {
        const char* text;
        std::uint64_t high;
        bool whole;
    };
    const Case cases[] = {
        {"0", 10, true},
        {"10", 10, true},
        {"-0", 10, true},
        {"11", 10, false},
        {"-1", 10, false},
        {"2.5", 10, false},
        {"1e1", 10, false},
        {"\"5\"", 10, false},
        {"null", 10, false},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t number = 99;
        EXPECT_EQ(wholeNumberOf(parsed(c.text), 0, c.high, number), c.whole);
        if (!c.whole) {
            EXPECT_EQ(number, 99u) << "left alone";
        }
    }
    std::uint64_t number = 0;
    EXPECT_FALSE(wholeNumberOf(parsed("1"), 2, 10, number)) << "below low";
}

// Each fault of the text is reported with its line and column and the
// parser's account, however long or strange the text it quotes.
TEST(Json, ReportsFaultsWhereTheyAre) {
    struct Case {
        std::string text;
        int line;
        int column;  // 0: any
    };
    const Case cases[] = {
        {"", 1, 1},
        {"[1 2]", 1, 4},
        {"{\"a\" 1}", 1, 6},
        {"{1: 2}", 1, 2},
        {"[1,]", 1, 4},
        {"tru", 1, 4},
        {"01", 1, 2},
        {"\"abc", 1, 5},
        {"\"\\ud800x\"", 1, 8},
        {"[] []", 1, 4},
        {"[\n\"\x1b[2J" + std::string(100000, 'x'), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        ReadDocument value;
        MatchFault fault;
        EXPECT_FALSE(parseJson(c.text, value, fault));
        EXPECT_EQ(fault.kind, MatchFaultKind::JsonSyntax) << fault;
        EXPECT_EQ(fault.line, c.line) << fault;
        if (c.column > 0) {
            EXPECT_EQ(fault.column, c.column) << fault;
            EXPECT_EQ(fault.byte, static_cast<std::size_t>(c.column)) << fault;
        }
        EXPECT_EQ(fault.detail.rfind("syntax error while parsing ", 0), 0u) << fault;
    }
}

// A key given twice is refused, named when it prints; the rest of a hostile
// file is not read.
TEST(Json, RefusesAKeyGivenTwice) {
    struct Case {
        std::string text;
        const char* key;  // empty when it does not print
    };
    const Case cases[] = {
        {"{\"a\": 1,\n \"a\": 2}", "a"},
        {"[{\"b\": {}, \"c\": [], \"b\": 3}]", "b"},
        {"{\"\\u001b\": 1, \"\\u001b\": 2}", ""},
        {"{\"" + std::string(100, 'k') + "\": 1, \"" + std::string(100, 'k') + "\": 2}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        ReadDocument value;
        MatchFault fault;
        EXPECT_FALSE(parseJson(c.text, value, fault));
        EXPECT_EQ(fault.kind, MatchFaultKind::JsonKeyTwice) << fault;
        EXPECT_EQ(fault.key, c.key);
    }
}

// Deep nesting is refused before it can build a value of unbounded depth.
TEST(Json, RefusesDeepNesting) {
    ReadDocument value;
    MatchFault fault;
    const int most = kMostJsonDepth;
    EXPECT_TRUE(parseJson(std::string(most, '[') + std::string(most, ']'), value, fault)) << fault;
    EXPECT_FALSE(parseJson(std::string(100000, '['), value, fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::JsonTooDeep);
    EXPECT_EQ(fault.limit, 64u);
    fault = MatchFault();
    EXPECT_FALSE(
        parseJson(std::string(most, '[') + "{\"a\": 1}" + std::string(most, ']'), value, fault));
    EXPECT_EQ(fault.kind, MatchFaultKind::JsonTooDeep);
    EXPECT_EQ(fault.limit, 64u);
}

// Taking a document apart leaves nothing of it, however it nests.
TEST(Json, TakesADocumentApart) {
    JsonValue value = parsed("{\"a\": [[], {\"b\": [1, [2, {}]]}, \"c\"], \"d\": {\"e\": null}}");
    takeApart(value);
    EXPECT_TRUE(value.empty());
    OrderedJson written = OrderedJson::array({1, OrderedJson::object({{"x", {2, 3}}}), "y"});
    takeApart(written);
    EXPECT_TRUE(written.empty());
}

}  // namespace twoply
