#include "app/board.h"

#include "model/gamefield.h"

namespace {

const char* const kColorReset = "\033[0m";
// The two disc colours of the board game as the background of the letter,
// X bold white on red and O bold black on yellow: a coloured letter on the
// terminal's own background is lost somewhere (yellow on white, blue on
// black), a letter on a block of colour reads on dark and light terminals.
const char* const kColorX = "\033[1;37;41m";
const char* const kColorO = "\033[1;30;43m";
const char kEmpty = -1;

// Ends a row: drops the blank that pads its last cell.
void endRow(std::string& text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    text += "\n";
}

bool isLast(const BoardStyle& style, int w, int h) {
    return style.hasLast && style.last.getW() == w && style.last.getH() == h;
}

// One cell, three characters wide: the content with a blank or a bracket on
// each side.
std::string cellText(char value, const std::string& emptyText, const BoardStyle& style, bool last) {
    const std::string inner =
        value == kEmpty ? emptyText : sideTag(value, style.firstMover, style.color);
    return last ? "[" + inner + "]" : " " + inner + " ";
}

std::string drawFour(GameField& field, const BoardStyle& style) {
    const int width = field.getWidth();
    const int height = field.getHeight();
    std::string text;
    for (int w = 0; w < width; ++w) {
        text += " " + std::to_string(w + 1) + " ";
    }
    endRow(text);
    for (int h = 0; h < height; ++h) {
        for (int w = 0; w < width; ++w) {
            text += cellText(field.getValue(w, h, 0), ".", style, isLast(style, w, h));
        }
        endRow(text);
    }
    return text;
}

std::string drawCross(GameField& field, const BoardStyle& style) {
    const int side = field.getWidth();
    std::string text;
    for (int h = 0; h < side; ++h) {
        if (h > 0) {
            text += "---+---+---\n";
        }
        for (int w = 0; w < side; ++w) {
            if (w > 0) {
                text += "|";
            }
            const std::string number = std::to_string(h * side + w + 1);
            text += cellText(field.getValue(w, h, 0), number, style, isLast(style, w, h));
        }
        endRow(text);
    }
    return text;
}

}  // namespace

char sideLetter(int player, int firstMover) {
    return player == firstMover ? 'X' : 'O';
}

std::string sideTag(int player, int firstMover, bool color) {
    const char letter = sideLetter(player, firstMover);
    if (!color) {
        return std::string(1, letter);
    }
    return std::string(letter == 'X' ? kColorX : kColorO) + letter + kColorReset;
}

std::string drawBoard(GameKind kind, GameState& state, const BoardStyle& style) {
    GameField& field = *state.getField();
    return kind == GameKind::Four ? drawFour(field, style) : drawCross(field, style);
}
