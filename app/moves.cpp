#include "app/moves.h"

#include <cctype>
#include <memory>
#include <sstream>

namespace {

// Longest input quoted back in a message.
const std::size_t kQuoteLimit = 24;

std::string describeCharacter(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    std::ostringstream text;
    if (std::isprint(byte)) {
        text << "'" << c << "'";
    } else {
        static const char* const kHex = "0123456789abcdef";
        text << "byte 0x" << kHex[byte >> 4] << kHex[byte & 0xf];
    }
    return text.str();
}

std::string rangeText(GameKind kind) {
    return std::string(moveNoun(kind)) + "s 1 to " + std::to_string(moveLimit(kind));
}

MovesParse fault(MovesParse parse, MovesError error, std::size_t position, const std::string& what,
                 const std::string& why = std::string()) {
    parse.error = error;
    parse.position = position;
    parse.message = "--moves: " + what + " at position " + std::to_string(position) + why;
    return parse;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string trimmed(const std::string& text) {
    const char* const kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string whatToType(GameKind kind) {
    return "type a " + std::string(moveNoun(kind)) + " 1 to " + std::to_string(moveLimit(kind)) +
           ", u to undo, h for a hint or q to quit";
}

Command invalid(const std::string& problem) {
    Command command;
    command.problem = problem;
    return command;
}

Command simple(CommandKind kind) {
    Command command;
    command.kind = kind;
    return command;
}

}  // namespace

MovesParse parseMoves(GameKind kind, const std::string& text) {
    MovesParse parse;
    std::unique_ptr<GameState> state(newGameState(kind));
    bool ended = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t position = i + 1;
        const char c = text[i];
        const int number = (c >= '0' && c <= '9') ? c - '0' : 0;
        if (number < 1 || number > moveLimit(kind)) {
            return fault(parse, MovesError::BadCharacter, position,
                         "bad character " + describeCharacter(c),
                         std::string(" (") + gameTitle(kind) + " takes " + rangeText(kind) + ")");
        }
        if (ended) {
            return fault(parse, MovesError::AfterEnd, position,
                         std::string(moveNoun(kind)) + " " + std::to_string(number) +
                             " comes after the game has ended");
        }
        // The side that moves first plays the even plies; which id it has
        // does not change whether a move fits or ends the game.
        const int mover = static_cast<int>(i % 2);
        if (!playMove(kind, *state, mover, number)) {
            const bool four = kind == GameKind::Four;
            return fault(parse, four ? MovesError::FullColumn : MovesError::TakenCell, position,
                         std::string(moveNoun(kind)) + " " + std::to_string(number) +
                             (four ? " is full" : " is already taken"));
        }
        parse.moves.push_back(number);
        ended = isGameEnded(*state, mover);
    }
    return parse;
}

std::string movesText(const std::vector<int>& moves) {
    std::string text;
    for (int number : moves) {
        text += static_cast<char>('0' + number);
    }
    return text;
}

Command parseInputLine(GameKind kind, const std::string& line) {
    const std::string word = lowered(trimmed(line));
    if (word.empty()) {
        return invalid("Nothing typed: " + whatToType(kind) + ".");
    }
    if (word == "u" || word == "undo") {
        return simple(CommandKind::Undo);
    }
    if (word == "h" || word == "hint") {
        return simple(CommandKind::Hint);
    }
    if (word == "q" || word == "quit") {
        return simple(CommandKind::Quit);
    }
    const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        return invalid("'" + printable(word) + "' is not a move: " + whatToType(kind) + ".");
    }
    // Any count of digits is read without overflow: a number past the limit
    // only needs to be known as too large.
    const std::size_t nonZero = word.find_first_not_of('0');
    const std::string significant = nonZero == std::string::npos ? "0" : word.substr(nonZero);
    const int number = significant.size() > 2 ? moveLimit(kind) + 1 : std::stoi(significant);
    if (number < 1 || number > moveLimit(kind)) {
        return invalid("There is no " + std::string(moveNoun(kind)) + " " + printable(word) + ": " +
                       whatToType(kind) + ".");
    }
    Command command = simple(CommandKind::Move);
    command.number = number;
    return command;
}

std::string printable(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (shown.size() == kQuoteLimit) {
            return shown + "...";
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        shown += (byte < 0x80 && std::isprint(byte)) ? c : '?';
    }
    return shown;
}
