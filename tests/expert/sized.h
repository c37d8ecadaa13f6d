#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "expert/bits.h"
#include "games/flatgrid.h"
#include "model/gamestate.h"
#include "model/position.h"

// Drop games of any size for the expert's tests, with what they are checked
// against: the cells of a board, searched and scored by the plainest means.
//
// SizedDrop<W, H>: a state of a W by H drop game as far as the expert reads
// it, its grid (FlatGrid<W, H>: cell (w, h) at w * H + h, h = 0 the top);
// performMove drops a disc. The rest of the game is not there, since the
// expert reads only getField(): it stands in for the library's sized drop
// game in these tests.
template <int W, int H>
class SizedDrop : public GameState {
public:
    GameState* duplicate() override { return new SizedDrop(*this); }
    bool performMove(int player, Position& move) override {
        char* cells = grid.getData() + move.getW() * H;
        int h = H - 1;
        while (h >= 0 && cells[h] != -1) {
            --h;
        }
        if (h < 0) {
            return false;
        }
        cells[h] = static_cast<char>(player);
        move.setH(h);
        return true;
    }
    long evaluate(int, int) override { return 0; }
    bool isFinal(int, int) override { return false; }
    GameField* getField() override { return &grid; }
    Position* getAllowedMoves(int& count) override {
        count = 0;
        return new Position[1];
    }
    int getAllowedCount() override { return 0; }

private:
    twoply::FlatGrid<W, H> grid;
};

// A drop board as plain cells, with the rules spelt out one cell at a time.
struct PlainDrop {
    int width;
    int height;
    int line;
    std::string cells;  // w * height + h, h = 0 the top; -1 empty, 0 or 1

    PlainDrop(int width, int height, int line);

    char at(int w, int h) const { return cells[w * height + h]; }
    bool hasRoom(int w) const { return at(w, 0) == -1; }
    // The row a disc dropped into the column lands on.
    int landing(int w) const;
    void drop(int player, int w) { cells[w * height + landing(w)] = static_cast<char>(player); }
    bool full() const;
    int discs() const;
    // Whether player has `line` in a row through (w, h).
    bool lineThrough(int player, int w, int h) const;
    bool hasLine(int player) const;
    // Every window of `line` cells summed: 1, 10, 50 for 1..3 discs of a
    // player short of a line, 2000 for a line, positive for player 0.
    int windowScore() const;
    // The empty cells (playable or not) where a disc of player completes a
    // line, as expert bitboard bits: column c, row r from the bottom at
    // c * (height + 1) + r.
    twoply::expert::Bits128 winningCells(int player) const;
    // The same cells in the expert's bit numbering of its discs.
    twoply::expert::Bits128 discBits(int player) const;
    // Copies the cells into a state's grid of the same size.
    void drawInto(GameState& state) const;
};

// The exact value of the position for the mover, scored as the expert
// scores a proven result (kWinScore - n for a win with the n-th ply from
// here, its negation for a loss, 0 for a draw), by trying every line of
// play. Results are kept by position, so that late positions of small
// boards are quick.
int exhaustiveValue(const PlainDrop& board, int mover);

// A position reached by random legal play from the empty board (player 0
// first) that is open: no line, a move left, and no line the mover can
// complete at once, with exactly `empty` empty cells. Moves that complete a
// line are never made; a move that leaves the opponent a line to complete
// is avoided where it can be.
PlainDrop randomOpenBoard(std::mt19937& random, int width, int height, int line, int empty);
