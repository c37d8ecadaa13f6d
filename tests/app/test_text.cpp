#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "app/numbers.h"
#include "app/text.h"
#include "program.h"

namespace {

// What bash makes of `word` as the argument of printf %s: the bytes it
// stands for.
std::string throughBash(const std::string& word) {
    FILE* pipe = popen(("bash -c " + shellWord("printf %s " + shellWord(word))).c_str(), "r");
    if (pipe == nullptr) {
        return "(bash did not start)";
    }
    std::string text = readToEnd(pipe);
    pclose(pipe);
    return text;
}

bool isPrintableAscii(const std::string& text) {
    for (char c : text) {
        if (c < ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(Text, CountsTakeTheirPlural) {
    EXPECT_EQ(counted(0, "move"), "0 moves");
    EXPECT_EQ(counted(1, "move"), "1 move");
    EXPECT_EQ(counted(2, "game"), "2 games");
}

TEST(Text, PrintableReplacesBytesAndCuts) {
    EXPECT_EQ(printable("Q!"), "Q!");
    EXPECT_EQ(printable(std::string("\x1b[2J\x01\xff", 6)), "?[2J??");
    EXPECT_EQ(printable(std::string(30, 'z')), std::string(kQuoteLimit, 'z') + "...");
    EXPECT_EQ(printable("abcdef", 3), "abc...");
}

// Every line fits, no word is lost or split, a number stays with its unit,
// colour takes no columns.
TEST(Text, FittedBreaksAtBlanksWithinTheWidth) {
    struct Case {
        std::string line;
        std::size_t width;
        std::string expected;
    };
    const std::string red = "\033[1;37;41mX\033[0m";
    const std::vector<Case> cases = {
        {"short enough", 80, "short enough\n"},
        {"one two three four", 9, "one two\n  three\n  four\n"},
        {"unbreakable-word here", 8, "unbreakable-word\n  here\n"},
        {red + " wins " + red, 8, red + " wins " + red + "\n"},
        {"  lead kept here", 10, "  lead\n  kept\n  here\n"},
        // A number keeps to its unit: "0.03" never ends a line before "s)".
        {"depth 51, 0.03 s)", 12, "depth 51,\n  0.03 s)\n"},
        {"a number -9 moves", 10, "a\n  number -9 moves\n"},
        {"took 3.5x longer", 5, "took\n  3.5x\n  longer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + printable(c.line, 100) + "' in " + std::to_string(c.width));
        EXPECT_EQ(fitted(c.line, c.width), c.expected);
    }
    EXPECT_EQ(visibleWidth(red + " and " + red), 7u);
}

// The printed word is printable ASCII, and bash reads it back as the very
// bytes it stands for.
TEST(Text, ShellWordsRunAsTheyStandInBash) {
    const std::vector<std::string> words = {
        "twoply", "build/release/app/twoply",      "./my twoply", "it's", "$HOME`ls`\"x\"\\",
        "*?[a]",  std::string("\x1b[2J\x01\n", 6), "Jos\xc3\xa9",
    };
    EXPECT_EQ(shellWord("twoply"), "twoply");
    EXPECT_EQ(shellWord("./my twoply"), "'./my twoply'");
    for (const std::string& word : words) {
        SCOPED_TRACE(printable(word, 100));
        const std::string quoted = shellWord(word);
        EXPECT_TRUE(isPrintableAscii(quoted)) << quoted;
        EXPECT_EQ(throughBash(word), word) << quoted;
    }
}

// A number is the whole text or nothing: no spaces, no '+', nothing after it,
// never octal, and a number that does not fit leaves the value as it was.
TEST(Text, NumbersAreTheWholeTextOrNothing) {
    struct Case {
        const char* text;
        bool read;
        long value;
    };
    const Case kLongs[] = {
        {"0", true, 0},   {"010", true, 10}, {"-12", true, -12},
        {"", false, 7},   {" 1", false, 7},  {"1 ", false, 7},
        {"+1", false, 7}, {"1x", false, 7},  {"99999999999999999999", false, 7},
    };
    for (const Case& c : kLongs) {
        SCOPED_TRACE(c.text);
        long value = 7;
        EXPECT_EQ(twoply::readWhole(c.text, value), c.read);
        EXPECT_EQ(value, c.value);
    }
    unsigned threads = 3;
    EXPECT_FALSE(twoply::readWhole("-1", threads));
    EXPECT_EQ(threads, 3u);
    double seconds = 0;
    EXPECT_TRUE(twoply::readWhole("0.25", seconds));
    EXPECT_EQ(seconds, 0.25);
    EXPECT_FALSE(twoply::readWhole("0.25s", seconds));
}
