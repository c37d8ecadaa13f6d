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
// A winning piece: its colours, underlined.
const char* const kColorWinningX = "\033[1;4;37;41m";
const char* const kColorWinningO = "\033[1;4;30;43m";
const char kEmpty = -1;

// Ends a row: drops the blank that pads its last cell.
void endRow(std::string& text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    text += "\n";
}

bool isCell(const Position& cell, int w, int h) {
    return cell.getW() == w && cell.getH() == h;
}

bool isWinning(const BoardStyle& style, int w, int h) {
    for (const Position& cell : style.winning) {
        if (isCell(cell, w, h)) {
            return true;
        }
    }
    return false;
}

std::string pieceText(char value, const BoardStyle& style, bool winning) {
    if (!winning || !style.color) {
        return sideTag(value, style.firstMover, style.color);
    }
    const char letter = sideLetter(value, style.firstMover);
    return std::string(letter == 'X' ? kColorWinningX : kColorWinningO) + letter + kColorReset;
}

// One cell, three characters wide: the content between two blanks, the
// last move's brackets or a winning line's parentheses, which keep the
// cells of a row apart: (X)(X)(X)[X].
std::string cellText(char value, const std::string& emptyText, const BoardStyle& style, int w,
                     int h) {
    const bool winning = isWinning(style, w, h);
    const std::string inner = value == kEmpty ? emptyText : pieceText(value, style, winning);
    if (style.hasLast && isCell(style.last, w, h)) {
        return "[" + inner + "]";
    }
    return winning ? "(" + inner + ")" : " " + inner + " ";
}

Position cellAt(int w, int h) {
    Position cell;
    cell.setW(w);
    cell.setH(h);
    return cell;
}

std::string columnNumbers(const twoply::GameDescription& game) {
    std::string text;
    for (int w = 0; w < game.width; ++w) {
        text += " " + std::to_string(game.numberOf(cellAt(w, 0))) + " ";
    }
    endRow(text);
    return text;
}

// The numbers over a tall board and again under it, where the eye is after
// reading its bottom rows.
std::string drawColumns(const twoply::GameDescription& game, GameField& field,
                        const BoardStyle& style) {
    std::string text = columnNumbers(game);
    for (int h = 0; h < game.height; ++h) {
        for (int w = 0; w < game.width; ++w) {
            text += cellText(field.getValue(w, h, 0), ".", style, w, h);
        }
        endRow(text);
    }
    return text + columnNumbers(game);
}

std::string drawCells(const twoply::GameDescription& game, GameField& field,
                      const BoardStyle& style) {
    std::string rule;
    for (int w = 0; w < game.width; ++w) {
        rule += w > 0 ? "+---" : "---";
    }
    std::string text;
    for (int h = 0; h < game.height; ++h) {
        if (h > 0) {
            text += rule + "\n";
        }
        for (int w = 0; w < game.width; ++w) {
            if (w > 0) {
                text += "|";
            }
            const std::string number = std::to_string(game.numberOf(cellAt(w, h)));
            text += cellText(field.getValue(w, h, 0), number, style, w, h);
        }
        endRow(text);
    }
    return text;
}

// "four", "three": how many pieces a line holds, in words up to nine.
std::string countWord(int count) {
    static const char* const kWords[] = {"no",   "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    const int known = static_cast<int>(sizeof kWords / sizeof kWords[0]);
    return count >= 0 && count < known ? kWords[count] : std::to_string(count);
}

// A row's number as a player reads it: four in a row's rows count from the
// bottom, where the discs start; a grid of cells counts them from the top,
// as its cells are numbered.
int rowNumber(const twoply::GameDescription& game, int h) {
    return game.shape == twoply::MoveShape::Column ? game.height - h : h + 1;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

std::string winningLineText(const twoply::GameDescription& game, const std::vector<Position>& cells,
                            const Position& last) {
    // Every cell but the last move's lies on one line through it, in one of
    // four directions: down a column, along a row, or on either diagonal.
    struct Direction {
        int dw;
        int dh;
        int count;
    };
    Direction directions[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {1, -1, 1}};
    for (const Position& cell : cells) {
        int dw = sign(cell.getW() - last.getW());
        int dh = sign(cell.getH() - last.getH());
        if (dw < 0 || (dw == 0 && dh < 0)) {
            dw = -dw;
            dh = -dh;
        }
        for (Direction& direction : directions) {
            if ((dw != 0 || dh != 0) && direction.dw == dw && direction.dh == dh) {
                ++direction.count;
            }
        }
    }
    std::string text;
    bool diagonal = false;
    for (const Direction& direction : directions) {
        if (direction.count < 2) {
            continue;
        }
        std::string where;
        if (direction.dw == 0) {
            where = "in column " + std::to_string(last.getW() + 1);
        } else if (direction.dh == 0) {
            where = "in row " + std::to_string(rowNumber(game, last.getH()));
        } else {
            where = diagonal ? "on the other diagonal" : "on a diagonal";
            diagonal = true;
        }
        text += (text.empty() ? "" : " and ") + countWord(direction.count) + " " + where;
    }
    return text;
}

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

std::string drawBoard(const twoply::GameDescription& game, GameState& state,
                      const BoardStyle& style) {
    GameField& field = *state.getField();
    switch (game.shape) {
        case twoply::MoveShape::Column:
            return drawColumns(game, field, style);
        case twoply::MoveShape::Cell:
            return drawCells(game, field, style);
    }
    return std::string();
}
