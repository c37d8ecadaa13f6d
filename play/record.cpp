#include "play/record.h"

#include <cctype>

#include "play/game.h"

namespace twoply {

namespace {

// A record names a move by its digit.
int numberOfDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

char digitOfNumber(int number) {
    return static_cast<char>('0' + number);
}

std::string describeCharacter(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (std::isprint(byte)) {
        return std::string("'") + c + "'";
    }
    static const char* const kHex = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

RecordReading fault(RecordReading reading, RecordError error, std::size_t position,
                    const std::string& what, const std::string& why = std::string()) {
    reading.error = error;
    reading.position = position;
    reading.message = what + " at position " + std::to_string(position) + why;
    return reading;
}

// "column 4 is full", "cell 5 is already taken": a move the board refuses.
RecordReading refused(RecordReading reading, const GameDescription& game, int number,
                      std::size_t position) {
    const std::string move = std::string(game.moveNoun()) + " " + std::to_string(number);
    switch (game.shape) {
        case MoveShape::Column:
            return fault(reading, RecordError::FullColumn, position, move + " is full");
        case MoveShape::Cell:
            return fault(reading, RecordError::TakenCell, position, move + " is already taken");
    }
    return reading;
}

}  // namespace

// 1. A character that names no move is a fault wherever it stands, after the
//    end included.
// 2. Then a move after the end, then a move the board refuses.
RecordReading readRecord(GameKind kind, const std::string& text) {
    return readRecord(descriptionOf(kind), text);
}

RecordReading readRecord(const GameDescription& game, const std::string& text) {
    Game played(game);
    RecordReading reading;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t position = i + 1;
        const int number = numberOfDigit(text[i]);
        if (!game.isMoveNumber(number)) {
            return fault(reading, RecordError::BadCharacter, position,
                         "bad character " + describeCharacter(text[i]),
                         std::string(" (") + game.title + " takes " + game.moveNoun() + "s 1 to " +
                             std::to_string(game.moveCount()) + ")");
        }
        if (played.outcome().isOver()) {
            return fault(reading, RecordError::AfterEnd, position,
                         std::string(game.moveNoun()) + " " + std::to_string(number) +
                             " comes after the game has ended");
        }
        if (!played.play(number)) {
            return refused(reading, game, number, position);
        }
        reading.moves.push_back(number);
    }
    return reading;
}

std::string recordText(const std::vector<int>& moves) {
    std::string text;
    for (int number : moves) {
        text += digitOfNumber(number);
    }
    return text;
}

}  // namespace twoply
