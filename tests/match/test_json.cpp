#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "match/json.h"

namespace twoply {

// The small JSON reader and writer behind the results files.

namespace {

std::string reparsed(const std::string& text) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(parseJson(text, value, error)) << error;
    return writeJson(value);
}

}  // namespace

// What the writer makes, the reader reads back to the same text, with the
// members in their order, escapes and 64-bit integers intact.
TEST(Json, WritesAndReadsBack) {
    JsonValue inner = JsonValue::array();
    inner.push(JsonValue::number(std::numeric_limits<std::uint64_t>::max()));
    inner.push(JsonValue::number(std::numeric_limits<std::int64_t>::min()));
    inner.push(JsonValue());
    inner.push(JsonValue::boolean(false));
    JsonValue nested = JsonValue::object();
    nested.add("z", JsonValue::string("last"));
    nested.add("a", JsonValue::array());
    JsonValue document = JsonValue::object();
    document.add("text", JsonValue::string("quote \" backslash \\ tab \t newline \n bell \a é"));
    document.add("numbers", std::move(inner));
    document.add("nested", std::move(nested));
    document.add("empty", JsonValue::object());

    const std::string text = writeJson(document);
    EXPECT_EQ(text,
              "{\n"
              "  \"text\": \"quote \\\" backslash \\\\ tab \\t newline \\n bell \\u0007 é\",\n"
              "  \"numbers\": [18446744073709551615, -9223372036854775808, null, false],\n"
              "  \"nested\": {\"z\": \"last\", \"a\": []},\n"
              "  \"empty\": {}\n"
              "}");
    EXPECT_EQ(reparsed(text), text);

    JsonValue read;
    std::string error;
    ASSERT_TRUE(parseJson(text, read, error)) << error;
    std::string contents;
    ASSERT_TRUE(read.find("text")->getString(contents));
    EXPECT_EQ(contents, "quote \" backslash \\ tab \t newline \n bell \a é");
    std::uint64_t big = 0;
    std::int64_t small = 0;
    EXPECT_TRUE(read.find("numbers")->items()[0].getUnsigned(big));
    EXPECT_EQ(big, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(read.find("numbers")->items()[0].getInteger(small)) << "out of range";
    EXPECT_TRUE(read.find("numbers")->items()[1].getInteger(small));
    EXPECT_EQ(small, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(read.find("numbers")->items()[1].getUnsigned(big)) << "negative";
    EXPECT_EQ(read.find("missing"), nullptr);
}

// Whatever JSON allows is read, whitespace, escapes and number forms
// included; numbers keep the text they were written with.
TEST(Json, ReadsStandardForms) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {" \r\n\t[ 1 , 2 ]\n", "[1, 2]"},
        {"-0", "-0"},
        {"[2.5e-3, 1E+2, 0.0]", "[2.5e-3, 1E+2, 0.0]"},
        {"\"\\u00e9\\ud83d\\ude00\\/\\b\\f\\r\"", "\"é😀/\\u0008\\u000c\\u000d\""},
        {"{\"a\": {\"b\": [true, null]}}", "{\n  \"a\": {\n    \"b\": [true, null]\n  }\n}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reparsed(c.text), c.written);
    }
    JsonValue value;
    std::string error;
    ASSERT_TRUE(parseJson("2.5", value, error));
    std::int64_t integer = 0;
    EXPECT_FALSE(value.getInteger(integer)) << "not a whole number";
}

// Each fault is reported with its line and column.
TEST(Json, ReportsFaultsWhereTheyAre) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 1, column 1: the document ends where a value should be"},
        {"{\"a\": 1,\n \"a\": 2}", "line 2, column 5: the member \"a\" appears twice"},
        {"[1 2]", "line 1, column 4: expected ',' or ']'"},
        {"{\"a\" 1}", "line 1, column 6: expected ':'"},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: expected ',' or '}'"},
        {"{1: 2}", "line 1, column 2: expected a member name in quotes"},
        {"[1,]", "line 1, column 4: not a JSON value"},
        {"tru", "line 1, column 1: not a JSON value"},
        {"01", "line 1, column 2: text after the end of the document"},
        {"1.", "line 1, column 3: a number needs a digit after its point"},
        {"-", "line 1, column 2: a number needs a digit here"},
        {"1e", "line 1, column 3: a number needs a digit in its exponent"},
        {"\"abc", "line 1, column 5: the document ends inside a string"},
        {"\"a\nb\"", "line 1, column 3: a control character inside a string"},
        {"\"\\x\"", "line 1, column 3: an unknown escape in a string"},
        {"\"\\u12g4\"", "line 1, column 6: a \\u escape needs four hexadecimal digits"},
        {"\"\\ud800x\"", "line 1, column 8: a high surrogate without its low half"},
        {"\"\\udc00\"", "line 1, column 8: a lone low surrogate in a \\u escape"},
        {"[] []", "line 1, column 4: text after the end of the document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonValue value;
        std::string error;
        EXPECT_FALSE(parseJson(c.text, value, error));
        EXPECT_EQ(error, c.error);
    }
}

// Deep nesting is refused before it can exhaust the stack.
TEST(Json, RefusesDeepNesting) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(parseJson(std::string(64, '[') + std::string(64, ']'), value, error)) << error;
    EXPECT_FALSE(parseJson(std::string(100000, '['), value, error));
    EXPECT_EQ(error, "line 1, column 66: nested too deeply");
}

}  // namespace twoply
