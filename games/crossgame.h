#pragma once

#include "games/crossgrid.h"
#include "model/gamestate.h"

// CrossGame: the state of a game of tic-tac-toe on a CrossGrid.
//
// Owns its grid: created in the constructor, deleted in the destructor;
// getField() only lends it. States are copied only by duplicate(), which gives
// the caller a new state with its own grid, the same 9 cells and fresh
// bookkeeping; copy construction and assignment are deleted.
//
// performMove claims the empty cell (w, h) for the player and leaves the move
// as it was; an occupied cell or a coordinate outside 0..2 is refused: false,
// nothing changes. The state keeps no turn: every move names its player, and
// a decided state still takes moves into empty cells.
//
// getAllowedMoves lists the empty cells in index order (w, then h). As in four
// in a row, getAllowedCount marks a full board as a draw without looking for
// lines, so a front end asks isFinal first.
//
// The eight lines, always visited in this order (cell indices):
//   columns 0,1,2 | 3,4,5 | 6,7,8   rows 0,3,6 | 1,4,7 | 2,5,8
//   diagonal 0,4,8                  anti-diagonal 2,4,6
// isFinal and evaluate both stop at the first complete line, a before b.
class CrossGame : public GameState {
public:
    CrossGame();
    ~CrossGame() override;
    CrossGame(const CrossGame&) = delete;
    CrossGame& operator=(const CrossGame&) = delete;

    GameState* duplicate() override;
    bool performMove(int player, Position& move) override;
    // Sums the line scores below in table order, stores the sum with setEval
    // and returns it:
    //   a's cells only: 1 -> +2, 2 -> +10, 3 -> +200, setWinner(a), stop
    //   b's cells only: the same, negated, and setWinner(b) for three
    //   both or neither: 0
    // A won board therefore scores 200 plus only the lines before the win.
    long evaluate(int a, int b) override;
    bool isFinal(int a, int b) override;
    GameField* getField() override;
    Position* getAllowedMoves(int& n) override;
    int getAllowedCount() override;

    // How many of the three cell values equal player.
    int count(int player, int c0, int c1, int c2);

private:
    GameField* field;
};
