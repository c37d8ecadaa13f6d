// libFuzzer target: what people hand the twoply program, as any bytes.
//
// The first byte picks one of three uses of the rest of the input (its value
// modulo 3), and for a game which one (the value divided by 3: odd four in a
// row, even tic-tac-toe):
//   0  the text as a --moves string and as a typed line, for both games, and
//      as lines read with a small cap
//   1  the text as command-line arguments, split at NUL bytes
//   2  a match of two games in-process: the first line as --moves, the rest
//      typed at the prompt by two humans, with small brains so that hints
//      stay quick
// Beside the sanitizers it checks what the parsers promise: a fault names a
// position inside the string, the moves read are the text before it, every
// message is one printable line (a usage error one sentence, fitted to 80
// columns), a move number is in range, and the program ends with one of its
// exit codes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/moves.h"
#include "app/options.h"
#include "app/session.h"
#include "app/text.h"
#include "fuzz/check.h"
#include "play/description.h"
#include "play/record.h"

namespace {

using twoply::GameKind;

// The longest text printable() gives back: its cut plus the "...".
const std::size_t kLongestQuote = kQuoteLimit + 3;

// Printable ASCII only: nothing a terminal would act on.
bool isPrintableLine(const std::string& text) {
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e) {
            return false;
        }
    }
    return true;
}

// Exactly one line, with its newline.
// One sentence as the program fits it to 80 columns: a line, and each line
// after it goes on from the one before (it starts with two blanks).
bool isOneSentence(const std::string& text) {
    if (text.empty() || text.back() != '\n') {
        return false;
    }
    for (std::size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1)) {
        if (text.compare(end + 1, 2, "  ") != 0) {
            return false;
        }
    }
    return true;
}

void checkMoves(GameKind kind, const std::string& text) {
    const twoply::RecordReading parse = twoply::readRecord(kind, text);
    for (int number : parse.moves) {
        check(twoply::descriptionOf(kind).isMoveNumber(number),
              "--moves read a number out of range");
    }
    const std::string read = twoply::recordText(parse.moves);
    if (parse.ok()) {
        check(read == text, "a valid --moves string read other moves");
        check(parse.message.empty() && parse.position == 0, "a valid --moves string has a fault");
        return;
    }
    check(parse.position >= 1 && parse.position <= text.size(),
          "a --moves fault outside the string");
    check(read == text.substr(0, parse.position - 1),
          "the moves read are not those before the fault");
    check(!parse.message.empty() && isPrintableLine(parse.message),
          "a --moves message is not one printable line");
    check(parse.message.find("position " + std::to_string(parse.position)) != std::string::npos,
          "a --moves message does not name its position");
}

void checkLine(GameKind kind, const std::string& line) {
    const Command command = parseInputLine(kind, line);
    switch (command.kind) {
        case CommandKind::Move:
            check(twoply::descriptionOf(kind).isMoveNumber(command.number),
                  "a typed move out of range");
            return;
        case CommandKind::Invalid:
            check(!command.problem.empty() && isPrintableLine(command.problem),
                  "an explanation is not one printable line");
            return;
        default:
            return;
    }
}

// Read as lines capped at a few bytes, the text gives back each line's
// start, refused exactly when the line is longer than the cap.
void cappedLines(const std::string& text) {
    const std::size_t kCap = 16;
    std::istringstream in(text);
    std::ostringstream out;
    StreamReader reader(in, out, kCap);
    std::istringstream whole(text);
    std::string expected;
    std::string line;
    LineRead read = reader.read("", line, nullptr, "");
    while (std::getline(whole, expected)) {
        check(read != LineRead::End, "a line was not read");
        check(line == expected.substr(0, kCap), "a line read is not the start of the line");
        check((read == LineRead::TooLong) == (expected.size() > kCap),
              "a line was refused as too long, or not, against its length");
        read = reader.read("", line, nullptr, "");
    }
    check(read == LineRead::End, "more lines read than there are");
}

void parsers(const std::string& text) {
    for (GameKind kind : twoply::kGameKinds) {
        checkMoves(kind, text);
        checkLine(kind, text);
    }
    const std::string shown = printable(text);
    check(isPrintableLine(shown) && shown.size() <= kLongestQuote, "printable() let bytes through");
    parseStepLine(text);
    cappedLines(text);
}

std::vector<std::string> argumentsOf(const std::string& text) {
    std::vector<std::string> args;
    std::string word;
    for (char c : text) {
        if (c == '\0') {
            args.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    args.push_back(word);
    return args;
}

void options(const std::string& text) {
    Options parsed;
    std::ostringstream out;
    std::ostringstream err;
    const OptionsOutcome outcome = parseOptions(argumentsOf(text), parsed, out, err);
    if (outcome.run) {
        check(err.str().empty(), "accepted options wrote an error");
        check(parsed.games >= 1, "a match of no games");
        for (int brainSize : parsed.brainSize) {
            check(brainSize >= 1 && brainSize <= kMaxBrainSize, "a brain size out of range");
        }
    } else if (outcome.exitCode == kUsageExit) {
        check(isOneSentence(err.str()) && out.str().empty(), "a usage error is not one sentence");
    } else {
        check(outcome.exitCode == 0 && err.str().empty(), "help or version with an error");
    }
}

// The first line (up to a NUL, as a command line would cut it) is the
// --moves string; the rest is what the two humans type.
void game(GameKind kind, const std::string& text) {
    const std::size_t newline = text.find('\n');
    std::string moves = text.substr(0, newline);
    moves = moves.substr(0, moves.find('\0'));
    const std::string typed = newline == std::string::npos ? "" : text.substr(newline + 1);

    const std::vector<std::string> args = {twoply::descriptionOf(kind).word,
                                           "--first",
                                           "human",
                                           "--second",
                                           "human",
                                           "--brain",
                                           "2",
                                           "--games",
                                           "2",
                                           "--moves",
                                           moves};
    std::istringstream in(typed);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = runTwoply(args, in, out, err, Terminal());
    check(exitCode == kFinishedExit || exitCode == kInputEndedExit || exitCode == kUsageExit,
          "the program ended with an internal fault");
    if (exitCode == kUsageExit) {
        check(isOneSentence(err.str()), "a usage error is not one sentence");
    } else {
        check(err.str().empty(), "a game wrote an error");
    }
}

// The game of a whole typed game: the byte divided by 3 picks one of the
// kinds in turn.
GameKind gameOfByte(uint8_t byte) {
    const std::size_t kinds = sizeof twoply::kGameKinds / sizeof twoply::kGameKinds[0];
    return twoply::kGameKinds[(byte / 3 + 1) % kinds];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            parsers(text);
            break;
        case 1:
            options(text);
            break;
        default:
            game(gameOfByte(data[0]), text);
            break;
    }
    return 0;
}
