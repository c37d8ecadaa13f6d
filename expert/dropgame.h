#pragma once

#include <memory>
#include <string>

#include "expert/dropboard.h"
#include "expert/expert.h"
#include "expert/searchcall.h"

// The expert's game of any drop board: dropGame<Columns, Rows, Line>() is the
// Game to hand Searcher::search for a grid of that size. Naming it
// instantiates the whole search for that geometry (its board, tables and
// search loop, all compile-time constants), so a front end's description of
// a game names it where the game is described. A geometry the board cannot
// hold (see DropGeometry) fails to compile there.
namespace twoply::expert {

namespace drop {

// The grid's cells as a board, or the reason they cannot be one. Cell (w, h)
// of the grid, h = 0 the top, lies at w * Rows + h.
template <class Board>
bool readGrid(const char* cells, Board& board, std::string& problem) {
    using Geometry = typename Board::Geometry;
    for (int w = 0; w < Geometry::kColumns; ++w) {
        const char* column = cells + w * Geometry::kRows;
        bool gap = false;
        for (int h = Geometry::kRows - 1; h >= 0; --h) {
            const char cell = column[h];
            if (cell == -1) {
                gap = true;
            } else if (!detail::isPlayerCell(cell)) {
                problem = detail::cellProblem(cell);
                return false;
            } else if (gap) {
                problem = "column " + std::to_string(w) + " holds a disc above an empty cell";
                return false;
            } else {
                board.drop(cell, w);
            }
        }
    }
    return true;
}

inline Position columnPosition(int column) {
    Position position;
    position.setW(column);
    return position;
}

template <class Geometry>
Result searchGrid(const char* cells, int sideToMove, const SearchCall& call) {
    // A board keeps a state for every disc (some 19 kB on 7 by 12): kept off
    // the stack, as the search's tables are.
    const auto board = std::make_unique<DropBoard<Geometry>>(sideToMove);
    std::string problem;
    return readGrid(cells, *board, problem) ? detail::searchBoard(*board, call, columnPosition)
                                            : detail::refused(problem);
}

}  // namespace drop

template <int Columns, int Rows, int Line>
const Game& dropGame() {
    static constexpr Game game{Columns, Rows, Line,
                               &drop::searchGrid<DropGeometry<Columns, Rows, Line>>};
    return game;
}

}  // namespace twoply::expert
