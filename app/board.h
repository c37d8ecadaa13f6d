#pragma once

#include <string>
#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"

// Drawing a board as text. The two sides are told apart by letter, X for the
// side that moved first in this game and O for the other, and, with colour,
// by colour as well, so the board reads the same on a terminal without
// colour, in a log and in a test. The marks of the last move and of a
// winning line are characters beside the letter, so they show without
// colour too.

struct BoardStyle {
    bool color = false;
    int firstMover = 0;    // the id whose pieces are drawn as X
    bool hasLast = false;  // whether `last` marks a cell
    Position last;         // the cell of the last move, drawn in brackets: [X]
    // The cells of a winning line (twoply::Game::winningCells), drawn in
    // parentheses, (X), and with colour underlined; the last move keeps its
    // brackets.
    std::vector<Position> winning;
};

// How a game was won, from its winning cells (twoply::Game::winningCells)
// and the last move among them: "four in column 4", "four in row 3" (rows
// as a player counts them: from the bottom of a board of columns, from the
// top of a grid of cells), "four on a diagonal", "three in row 1", joined by
// "and" where the last move made two lines. "" when there are no cells.
std::string winningLineText(const twoply::GameDescription& game, const std::vector<Position>& cells,
                            const Position& last);

// 'X' for the first mover's id, 'O' for the other.
char sideLetter(int player, int firstMover);

// The letter of a side, coloured when `color` is set.
std::string sideTag(int player, int firstMover, bool color);

// The board, one line per row, each ending in '\n', as the game's moves name
// its cells:
//   columns  the column numbers over the rows and again under them, '.' for
//            an empty cell (four in a row: 1..7 over and under 12 rows)
//   cells    a grid whose free cells show their numbers (tic-tac-toe: 3 by 3)
// The state is only read (through its grid).
std::string drawBoard(const twoply::GameDescription& game, GameState& state,
                      const BoardStyle& style);
