#pragma once

#include <string>

#include "games/crossgame.h"
#include "games/dropgame.h"
#include "model/gamefield.h"
#include "model/gamestate.h"

// Boards as small text pictures, one line per row from the top row (h = 0)
// down, one character per column from w = 0:
//   '.'  empty cell (-1)     'X'  player 0     'O'  player 1
//   '2'..'9'  a cell holding that id, for boards of unusual ids
// Spaces are ignored, and so are blank lines. A four-in-a-row picture may
// give fewer than 12 rows: they are the bottom rows and the rows above them
// are empty. A tic-tac-toe picture gives all 3 rows.
//
//   DropGame* game = makeDropGame(
//       "...O..."
//       "..XXX..");      // bottom row 11 holds X at (2..4, 11), O at (3, 10)
//
// The cells are written straight into the grid, with no regard for the
// stacking of discs, so any pattern can be drawn. The states are new and
// owned by the caller.
DropGame* makeDropGame(const std::string& rows);
CrossGame* makeCrossGame(const std::string& rows);

// A full board without four in a line: pairs of rows alternate XOXOXOX and
// OXOXOXO, so no row, column or diagonal holds four of one kind.
extern const char* const kFullBoardWithoutLine;

// Writes a picture into an existing grid of any size (bottom-aligned when it
// has fewer rows than the grid); aborts the test on a malformed picture.
void drawBoard(GameField* grid, const std::string& rows);

// The board of a state (or grid) drawn the same way, one row per line, for
// failure messages: EXPECT_EQ(..) << picture(state).
std::string picture(GameField* grid);
std::string picture(GameState* state);

// The picture followed by the bookkeeping: winner, eval and gameOver.
std::string describe(GameState* state);
