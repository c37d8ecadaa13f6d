#pragma once

#include <string>

#include "app/gamekind.h"
#include "model/gamestate.h"
#include "model/position.h"

// Drawing a board as text. The two sides are told apart by letter, X for the
// side that moved first in this game and O for the other, and, with colour,
// by colour as well, so the board reads the same on a terminal without
// colour, in a log and in a test.

struct BoardStyle {
    bool color = false;
    int firstMover = 0;    // the id whose pieces are drawn as X
    bool hasLast = false;  // whether `last` marks a cell
    Position last;         // the cell of the last move, drawn in brackets
};

// 'X' for the first mover's id, 'O' for the other.
char sideLetter(int player, int firstMover);

// The letter of a side, coloured when `color` is set.
std::string sideTag(int player, int firstMover, bool color);

// The board, one line per row, each ending in '\n':
//   four in a row  the column numbers 1..7 over 12 rows, '.' for an empty cell
//   tic-tac-toe    a 3 by 3 grid whose free cells show their numbers
// The state is only read (through its grid).
std::string drawBoard(GameKind kind, GameState& state, const BoardStyle& style);
