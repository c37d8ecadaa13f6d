#include "support/boards.h"
#include "support/cell_symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

const char kEmptyCell = -1;

char cellFromSymbol(char symbol) {
    switch (symbol) {
        case '.':
            return kEmptyCell;
        case 'X':
            return 0;
        case 'O':
            return 1;
        default:
            if (symbol >= '2' && symbol <= '9') {
                return static_cast<char>(symbol - '0');
            }
            ADD_FAILURE() << "unknown cell symbol '" << symbol << "' in a board picture";
            std::abort();
    }
}

// Splits a picture into its rows, given either one per line or run together
// as adjacent string literals (then every row is width characters long).
std::vector<std::string> rowsOf(const std::string& text, int width) {
    std::string cells;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\t') {
            cells += c;
        }
    }
    if (cells.size() % width != 0) {
        ADD_FAILURE() << "a board picture of " << cells.size() << " cells does not fill rows of "
                      << width;
        std::abort();
    }
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < cells.size(); start += width) {
        rows.push_back(cells.substr(start, width));
    }
    return rows;
}

}  // namespace

void drawBoard(GameField* grid, const std::string& text) {
    const int width = grid->getWidth();
    const int height = grid->getHeight();
    const std::vector<std::string> rows = rowsOf(text, width);
    if (static_cast<int>(rows.size()) > height) {
        ADD_FAILURE() << "a board picture of " << rows.size() << " rows for a grid of " << height;
        std::abort();
    }
    const int top = height - static_cast<int>(rows.size());
    char* cells = grid->getData();
    for (int h = 0; h < height; ++h) {
        for (int w = 0; w < width; ++w) {
            cells[w * height + h] = h < top ? kEmptyCell : cellFromSymbol(rows[h - top][w]);
        }
    }
}

const char* const kFullBoardWithoutLine =
    "XOXOXOX"
    "XOXOXOX"
    "OXOXOXO"
    "OXOXOXO"
    "XOXOXOX"
    "XOXOXOX"
    "OXOXOXO"
    "OXOXOXO"
    "XOXOXOX"
    "XOXOXOX"
    "OXOXOXO"
    "OXOXOXO";

DropGame* makeDropGame(const std::string& rows) {
    DropGame* game = new DropGame();
    drawBoard(game->getField(), rows);
    return game;
}

CrossGame* makeCrossGame(const std::string& rows) {
    CrossGame* game = new CrossGame();
    drawBoard(game->getField(), rows);
    return game;
}

std::string picture(GameField* grid) {
    const int width = grid->getWidth();
    const int height = grid->getHeight();
    const char* cells = grid->getData();
    std::string text;
    for (int h = 0; h < height; ++h) {
        for (int w = 0; w < width; ++w) {
            text += cellSymbol(cells[w * height + h]);
        }
        text += '\n';
    }
    return text;
}

std::string picture(GameState* state) {
    return picture(state->getField());
}

std::string describe(GameState* state) {
    std::ostringstream out;
    out << '\n'
        << picture(state) << "winner " << state->getWinner() << ", eval " << state->getEval()
        << ", gameOver " << (state->isGameOver() ? "true" : "false") << '\n';
    return out.str();
}
