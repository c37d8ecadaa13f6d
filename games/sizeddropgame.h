#pragma once

#include <cstring>

#include "games/dropscore.h"
#include "games/flatgrid.h"
#include "model/gamestate.h"

namespace twoply {

// SizedDropGame<Columns, Rows, Line>: a drop game on a board of any size,
// Columns columns of Rows cells, won by Line discs in a straight line. The
// rules are four in a row's (games/dropgame.h), sized; SizedDropGame<7, 12,
// 4> gives DropGame's results on every board, by the same literal window
// scans, without its bit-parallel kernels.
//
// The sizes are template arguments, so a board the rules do not cover is
// refused when it is built, not when it is played: a line of 2..4 discs (the
// window weights name scores for up to three discs short of a line), and at
// least a line's length of columns and of rows. Nothing is checked at run
// time, as nothing in the library throws.
//
// Owns its grid, a FlatGrid held inside the state: cell (w, h) at index
// w * Rows + h, h = 0 the top cell of a column and h = Rows - 1 its bottom.
// getField() lends the grid; no caller deletes it. duplicate() gives the
// caller a new state with the same cells and fresh bookkeeping; copy
// construction and assignment are deleted.
//
// A disc dropped into column w falls to the lowest empty cell (the highest
// empty h); performMove writes that cell into the move's h. A column outside
// 0..Columns - 1, or a full one, is refused: false, nothing changes. The
// state keeps no turn, and a decided state still takes discs.
//
// getAllowedMoves lists the columns whose top cell is empty, ascending, each
// with h 0; getAllowedCount marks a full board as a draw without looking for
// lines (so a front end asks isFinal first), and reports no moves once any
// winner code is recorded.
//
// Windows are lines of Line cells, always visited in one order:
//   1. along the rows:  h = 0..Rows-1,      then w = 0..Columns-Line
//   2. in the columns:  w = 0..Columns-1,   then h = 0..Rows-Line
//   3. rising left:     h = Line-1..Rows-1, then w = Line-1..Columns-1,
//                       cells (w, h) (w-1, h-1) ...
//   4. rising right:    h = Line-1..Rows-1, then w = 0..Columns-Line,
//                       cells (w, h) (w+1, h-1) ...
// isFinal records the owner of the first complete window (a tested before
// b). evaluate visits all of them, recording the owner of each complete one
// as it meets it (the last one in this order stays), and sums per window
//   a's discs only: k short of a line -> drop::windowScore(k, Line)
//                   (1, 10, 50), a complete window -> 2000
//   b's discs only: the same, negated; both or neither: 0
// clamped to -32767..32767, stored with setEval and returned.
template <int Columns, int Rows, int Line>
class SizedDropGame : public GameState {
    static_assert(Line >= 2 && Line <= drop::kLongestLine,
                  "a drop game is won by a line of 2 to 4 discs");
    static_assert(Columns >= Line && Rows >= Line,
                  "a drop board holds a line's length of columns and of rows");

public:
    static constexpr int kColumns = Columns;
    static constexpr int kRows = Rows;
    static constexpr int kLine = Line;
    using Grid = FlatGrid<Columns, Rows>;

    SizedDropGame() = default;
    ~SizedDropGame() override = default;
    SizedDropGame(const SizedDropGame&) = delete;
    SizedDropGame& operator=(const SizedDropGame&) = delete;

    GameState* duplicate() override {
        SizedDropGame* copy = new SizedDropGame();
        std::memcpy(copy->grid.getData(), grid.getData(), Grid::kSize);
        return copy;
    }

    bool performMove(int player, Position& move) override {
        const int w = move.getW();
        if (w < 0 || w >= Columns) {
            return false;
        }
        char* column = grid.getData() + w * Rows;
        for (int h = Rows - 1; h >= 0; --h) {
            if (column[h] == Grid::kEmpty) {
                column[h] = static_cast<char>(player);
                move.setH(h);
                return true;
            }
        }
        return false;
    }

    long evaluate(int a, int b) override {
        long score = 0;
        scanWindows([&](const char* cells, int step) {
            const int na = count(a, cells, step);
            const int nb = count(b, cells, step);
            if (nb == 0 && na < Line) {
                score += drop::windowScore(na, Line);
            }
            if (na == 0 && nb < Line) {
                score -= drop::windowScore(nb, Line);
            }
            if (na == Line) {
                setWinner(a);
                score += drop::windowScore(Line, Line);
            }
            if (nb == Line) {
                setWinner(b);
                score -= drop::windowScore(Line, Line);
            }
            return false;
        });
        score = drop::clampScore(score);
        setEval(score);
        return score;
    }

    bool isFinal(int a, int b) override {
        return scanWindows([&](const char* cells, int step) {
            if (count(a, cells, step) == Line) {
                setWinner(a);
                return true;
            }
            if (count(b, cells, step) == Line) {
                setWinner(b);
                return true;
            }
            return false;
        });
    }

    GameField* getField() override { return &grid; }

    Position* getAllowedMoves(int& n) override {
        n = getAllowedCount();
        if (n == 0) {
            return nullptr;
        }
        Position* moves = new Position[n];
        int next = 0;
        for (int w = 0; w < Columns; ++w) {
            if (topOf(w) == Grid::kEmpty) {
                moves[next++].setW(w);
            }
        }
        return moves;
    }

    int getAllowedCount() override {
        if (getWinner() != -1) {
            return 0;
        }
        int free = 0;
        for (int w = 0; w < Columns; ++w) {
            free += topOf(w) == Grid::kEmpty;
        }
        if (free == 0) {
            setWinner(2);
        }
        return free;
    }

private:
    char topOf(int w) { return grid.getData()[w * Rows]; }

    // How many of the Line cells from `first`, `step` apart in the cell
    // array, equal player.
    static int count(int player, const char* first, int step) {
        int held = 0;
        for (int i = 0; i < Line; ++i) {
            held += first[i * step] == player;
        }
        return held;
    }

    // Calls visit(first, step) for each window in scan order: its first cell
    // and the distance in the cell array from one of its cells to the next.
    // Stops and returns true as soon as visit returns true.
    template <class Visit>
    bool scanWindows(Visit visit) {
        const char* cells = grid.getData();
        const auto at = [cells](int w, int h) { return cells + w * Rows + h; };
        constexpr int kAlongRow = Rows;
        constexpr int kDownColumn = 1;
        constexpr int kUpLeft = -Rows - 1;
        constexpr int kUpRight = Rows - 1;
        for (int h = 0; h < Rows; ++h) {
            for (int w = 0; w <= Columns - Line; ++w) {
                if (visit(at(w, h), kAlongRow)) {
                    return true;
                }
            }
        }
        for (int w = 0; w < Columns; ++w) {
            for (int h = 0; h <= Rows - Line; ++h) {
                if (visit(at(w, h), kDownColumn)) {
                    return true;
                }
            }
        }
        for (int h = Line - 1; h < Rows; ++h) {
            for (int w = Line - 1; w < Columns; ++w) {
                if (visit(at(w, h), kUpLeft)) {
                    return true;
                }
            }
        }
        for (int h = Line - 1; h < Rows; ++h) {
            for (int w = 0; w <= Columns - Line; ++w) {
                if (visit(at(w, h), kUpRight)) {
                    return true;
                }
            }
        }
        return false;
    }

    Grid grid;
};

}  // namespace twoply
