#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "app/thinking.h"
#include "expert/expert.h"

namespace {

// The text written to a stream, readable by the test while the indicator's
// own thread writes it.
class SharedText : public std::streambuf {
public:
    std::string text() {
        std::lock_guard<std::mutex> lock(mutex);
        return data;
    }

protected:
    int overflow(int c) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (c != traits_type::eof()) {
            data += static_cast<char>(c);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard<std::mutex> lock(mutex);
        data.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::mutex mutex;
    std::string data;
};

// Waits, within a generous bound, until the text holds `wanted`.
bool waitFor(SharedText& shared, const std::string& wanted) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shared.text().find(wanted) == std::string::npos) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// "<label> 12.3 s": the label, a blank, seconds with one decimal, " s".
bool isFrame(const std::string& part, const std::string& label) {
    const std::string head = label + " ";
    const std::string tail = " s";
    if (part.size() < head.size() + 3 + tail.size() || part.compare(0, head.size(), head) != 0 ||
        part.compare(part.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const std::string seconds = part.substr(head.size(), part.size() - head.size() - tail.size());
    const std::size_t point = seconds.find('.');
    return point != std::string::npos && point > 0 && point + 2 == seconds.size() &&
           seconds.find_first_not_of("0123456789.") == std::string::npos &&
           seconds.find('.', point + 1) == std::string::npos;
}

}  // namespace

// Once the delay has passed the indicator draws "<label> <seconds> s" over
// and over on one line, each frame from the line's start, and on its end
// blanks the widest frame and returns to the line's start, so the next
// output starts on a clean line.
TEST(ActivityIndicator, ShowsTheElapsedTimeOnOneLineAndErasesIt) {
    const std::string label = "O is thinking";
    SharedText shared;
    std::ostream out(&shared);
    {
        ActivityIndicator indicator(out, true, label, std::chrono::milliseconds(0));
        ASSERT_TRUE(waitFor(shared, label + " 0."));
    }
    const std::string text = shared.text();
    ASSERT_EQ(text.find('\n'), std::string::npos) << text;
    const std::vector<std::string> parts = split(text, '\r');
    // "", frame, ..., frame, blanks, ""
    ASSERT_GE(parts.size(), 4u) << text;
    EXPECT_EQ(parts.front(), "");
    EXPECT_EQ(parts.back(), "");
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 2 < parts.size(); ++i) {
        EXPECT_TRUE(isFrame(parts[i], label)) << "frame: \"" << parts[i] << "\"";
        widest = std::max(widest, parts[i].size());
    }
    EXPECT_EQ(parts[parts.size() - 2], std::string(widest, ' '));
}

// Off the terminal (and under --quiet) the indicator is disabled: it writes
// nothing however long the search takes.
TEST(ActivityIndicator, ADisabledIndicatorWritesNothing) {
    SharedText shared;
    std::ostream out(&shared);
    {
        ActivityIndicator indicator(out, false, "thinking", std::chrono::milliseconds(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(shared.text(), "");
}

// What a score says in words: an exact search's line within its horizon,
// the expert's forced line by its length, exactly when proven, and its
// proven draw.
TEST(VerdictWords, ExactAndExpertScores) {
    using twoply::SearchKind;
    const int kWin = twoply::expert::kWinScore;
    struct Case {
        SearchKind search;
        long score;
        bool proven;
        std::string words;
    };
    const Case cases[] = {
        {SearchKind::AlphaBeta, 2044, false, "X wins within 9 moves"},
        {SearchKind::Minimax, -2044, false, "O wins within 9 moves"},
        {SearchKind::AlphaBeta, 13, false, ""},
        {SearchKind::AlphaBeta, 0, false, ""},
        {SearchKind::Expert, kWin - 7, true, "X wins in 7 moves"},
        {SearchKind::Expert, kWin - 7, false, "X wins within 7 moves"},
        {SearchKind::Expert, -(kWin - 1), true, "O wins in 1 move"},
        {SearchKind::Expert, 0, true, "draw"},
        {SearchKind::Expert, 0, false, ""},
        {SearchKind::Expert, 2044, false, ""},
    };
    const twoply::GameDescription& game = twoply::descriptionOf(twoply::GameKind::Four);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(twoply::searchWord(c.search)) + " " + std::to_string(c.score));
        const ScoreSides sides{"X", "O", 9, c.search};
        EXPECT_EQ(verdictWords(game, c.score, c.proven, sides), c.words);
    }
}
