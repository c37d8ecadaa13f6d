#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

// Match: one game of the browser page, the library's Engine with its two
// players and the current state, plus the record of the moves played.
//
// Moves are numbered as the page and its address show them, one digit each:
//   four in a row  the column, 1..7 from the left
//   tic-tac-toe    the cell, 1..9 row by row from the top left
//                  (cell k is w = (k-1) % 3, h = (k-1) / 3)
// Slot 0 moves first; the side to move is the number of moves played mod 2.
//
// Cells are numbered for display, row by row from the top left:
// index = h * width + w (for four in a row h = 0 is the top row).
//
// Ownership: the match owns its engine, which owns the players and the state.
// Every rule, score and computer move comes from the library; the match keeps
// only the record, so that undo is a replay of the record without its last
// move. A match is never copied.
class Match {
public:
    static const int kUnknownMove = 0;

    // "tictactoe" plays tic-tac-toe; any other name plays four in a row.
    explicit Match(const std::string& game);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    bool isFourInARow() const { return four; }
    int getWidth() const;
    int getHeight() const;

    // Plays the move for the side to move; false, and nothing changes, when
    // the game is over or the state refuses the move.
    bool play(int move);
    // Starts again and plays the record's moves in turn; stops at the first
    // character that is not a legal move and returns how many were played.
    int playRecord(const std::string& record);
    void undo();
    void reset();

    const std::string& getRecord() const { return record; }
    int getMoveCount() const { return static_cast<int>(record.size()); }
    int getSideToMove() const { return getMoveCount() % 2; }

    // -1 while the game goes on, 0 or 1 the winner, 2 a draw: isFinal first
    // (a full board whose last move completed a line is a win), then
    // getAllowedCount, then getWinner.
    int getResult();
    // The legal moves in the game's own order; none once the game is over.
    std::vector<int> getAllowedMoves();
    // -1 empty, else the id of the player whose piece is there.
    int getCell(int index);
    // The display index of the last move's cell, -1 before the first move.
    int getLastCell() const { return lastCell; }
    // The display indices of the cells that make up the winner's line(s)
    // through the last move; empty unless the game is won.
    std::vector<int> getWinningCells();

    // The move the side to move's player chooses at this brain size: getMove
    // (alpha-beta) or getMoveMinimax from depth 0. kUnknownMove once the game
    // is over. The searched state is a copy, so the match's state is
    // untouched.
    int getComputerMove(int brainsize, bool minimax);
    // For every legal move in order: the move played on a copy, the child
    // searched by the same search from depth 1 with the full window, and the
    // child's eval as the score, seen from the side to move. Pairs of
    // (move, score), flattened.
    std::vector<long> getAnalysis(int brainsize, bool minimax);

private:
    Player* sideToMove(int brainsize);
    Position toPosition(int move) const;
    int toMove(const Position& position) const;
    int displayIndex(const Position& cell) const;

    bool four;
    Engine engine;
    std::string record;
    int lastCell;
};
