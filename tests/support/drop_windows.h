#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include "games/dropgame.h"

// An independent model of the 183 windows of four in a row, for checking
// DropGame through its public interface only. Cells are (w, h), h = 0 the top
// and h = 11 the bottom row, read from getField()->getData().

struct DropCell {
    int w;
    int h;
};

// Four cells in the order the scans hand them to count.
using DropWindow = std::array<DropCell, 4>;

// The windows in the order isFinal and evaluate visit them:
//   1. rows, top row first, left to right:        (w, h) .. (w + 3, h)
//   2. columns, left column first, top down:      (w, h) .. (w, h + 3)
//   3. rising to the left, from each lower end:   (w, h), (w - 1, h - 1), ..
//   4. rising to the right, from each lower end:  (w, h), (w + 1, h - 1), ..
// Scans 3 and 4 run h = 3..11 outside, w inside.
const std::vector<DropWindow>& windowsInScanOrder();

// How many windows pass through cell (w, h), counted from the four line
// directions and the board's edges alone, without the scan order.
int windowsThrough(int w, int h);

// "(3,11) (4,11) (5,11) (6,11)", for failure messages.
std::string describeWindow(const DropWindow& window);

// Writes player into the four cells of the window (straight into the grid).
void fillWindow(GameState* state, const DropWindow& window, char player);

// What isFinal(a, b) and evaluate(a, b) must give on the board of a state,
// computed from windowsInScanOrder() with a wide sum clamped to +-32767.
// A winner of -1 means no complete window (the state's own code stays).
struct DropVerdict {
    bool final = false;
    int finalWinner = -1;  // owner of the first complete window (a before b)
    long score = 0;
    int scoreWinner = -1;  // owner of the last complete window
    int completeOfA = 0;   // complete windows held by a
    int completeOfB = 0;   // complete windows held by b
};
DropVerdict expectedVerdict(GameState* state, int a, int b);

// The picture (as boards.h draws it) of the board that rows describe, to
// compare a state's board with: EXPECT_EQ(picture(state), dropPicture("..X")).
std::string dropPicture(const std::string& rows);

// A board reached by legal play: players 0 and 1 take turns, `first` to
// start, dropping into random columns with room, until `discs` discs are down,
// a line of four is complete or the board is full. The caller owns the state.
DropGame* randomLegalGame(std::mt19937& random, int discs, int first);

// A board of arbitrary cells, no stacking: each cell is empty with
// probability 1 - density, otherwise player 0 or 1 with equal chance.
DropGame* randomCells(std::mt19937& random, double density);
