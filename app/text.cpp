#include "app/text.h"

#include <sstream>
#include <vector>

namespace {

const char kEscape = '\033';

bool isPrintableByte(char c) {
    return c >= ' ' && c <= '~';
}

// Characters that no POSIX shell gives a meaning of its own.
bool isPlainForShell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string("_-./+,:@%=").find(c) != std::string::npos;
}

// The length of the colour sequence starting at `at`, or 0 when none does.
std::size_t colorSequenceAt(const std::string& text, std::size_t at) {
    if (text[at] != kEscape || at + 1 >= text.size() || text[at + 1] != '[') {
        return 0;
    }
    const std::size_t end = text.find('m', at + 2);
    return end == std::string::npos ? 0 : end + 1 - at;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t blank = line.find(' ', start);
        const std::size_t end = blank == std::string::npos ? line.size() : blank;
        if (end > start) {
            words.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// A clause ends at this word: no number is held to the words across it.
bool endsClause(const std::string& word) {
    return std::string(",;:)").find(word.back()) != std::string::npos;
}

// "13", "-0.5", "51,": digits (a point, a sign first), perhaps closing a
// clause.
bool isNumber(const std::string& word) {
    const std::size_t start = word[0] == '-' ? 1 : 0;
    const std::size_t end = endsClause(word) ? word.size() - 1 : word.size();
    if (end <= start) {
        return false;
    }
    const std::string body = word.substr(start, end - start);
    return body.find_first_not_of("0123456789.") == std::string::npos &&
           body.find_first_of("0123456789") != std::string::npos;
}

// The words of a line as they may be broken: a number stays with the words
// on either side of it within its clause ("depth 51,", "0.03 s)", "within
// 9 moves"), so no line ends with a number whose unit starts the next.
std::vector<std::string> unitsOf(const std::string& line) {
    std::vector<std::string> units;
    for (const std::string& word : wordsOf(line)) {
        const bool joined =
            !units.empty() && !endsClause(units.back()) &&
            (isNumber(word) || isNumber(units.back().substr(units.back().rfind(' ') + 1)));
        if (joined) {
            units.back() += " " + word;
        } else {
            units.push_back(word);
        }
    }
    return units;
}

std::string octalEscape(unsigned char byte) {
    std::string text = "\\";
    text += static_cast<char>('0' + (byte >> 6));
    text += static_cast<char>('0' + ((byte >> 3) & 7));
    text += static_cast<char>('0' + (byte & 7));
    return text;
}

}  // namespace

std::string printable(const std::string& text, std::size_t limit) {
    std::string shown;
    for (char c : text) {
        if (shown.size() == limit) {
            return shown + "...";
        }
        shown += isPrintableByte(c) ? c : '?';
    }
    return shown;
}

std::string counted(long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::size_t visibleWidth(const std::string& line) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::size_t sequence = colorSequenceAt(line, i);
        if (sequence > 0) {
            i += sequence - 1;
        } else {
            ++width;
        }
    }
    return width;
}

// Greedy: each line takes as many whole words as fit, a number and its unit
// as one. The leading blanks of
// the line, if any, stay with its first word.
std::string fitted(const std::string& line, std::size_t width, const std::string& indent) {
    const std::size_t lead = line.find_first_not_of(' ');
    if (lead == std::string::npos || visibleWidth(line) <= width) {
        return line + "\n";
    }
    std::string text;
    std::string current = line.substr(0, lead);
    bool empty = true;
    for (const std::string& word : unitsOf(line.substr(lead))) {
        if (!empty && visibleWidth(current) + 1 + visibleWidth(word) > width) {
            text += current + "\n";
            current = indent;
            empty = true;
        }
        current += (empty ? "" : " ") + word;
        empty = false;
    }
    return text + current + "\n";
}

std::string shellWord(const std::string& word) {
    bool plain = !word.empty();
    bool printableOnly = true;
    for (char c : word) {
        plain = plain && isPlainForShell(c);
        printableOnly = printableOnly && isPrintableByte(c);
    }
    if (plain) {
        return word;
    }
    if (printableOnly) {
        std::string quoted = "'";
        for (char c : word) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }
    std::string quoted = "$'";
    for (char c : word) {
        if (isPrintableByte(c) && c != '\'' && c != '\\') {
            quoted += c;
        } else {
            quoted += octalEscape(static_cast<unsigned char>(c));
        }
    }
    return quoted + "'";
}

std::string escaped(const std::string& text) {
    std::string shown;
    for (char c : text) {
        shown += isPrintableByte(c) && c != '\\' ? std::string(1, c)
                                                 : octalEscape(static_cast<unsigned char>(c));
    }
    return shown;
}

std::vector<std::string> protocolWords(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}
