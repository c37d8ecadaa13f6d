#pragma once

#include <cstdint>

#include "expert/bits.h"
#include "expert/dropgeometry.h"
#include "expert/dropmasks.h"
#include "expert/dropposition.h"

namespace twoply::expert {

// DropBoard<Geometry>: the position of expert/dropposition.h with what a
// search asks of it beyond play and undo: its evaluation (the window scores
// and the parity of the winning cells), the previews of a move one ply
// above the horizon, and the threats a move makes. Adds no state: a board
// is its position, copied and compared as one, and the same rules of play
// hold for it.
template <class GeometryType>
class DropBoard : public DropPosition<GeometryType> {
    using Position = DropPosition<GeometryType>;
    using Position::cellsAround;
    using Position::effectOf;
    using Position::now;
    using Position::ownScore;

public:
    using Position::effectAfter;
    using Position::empties;
    using Position::landingCell;
    using Position::sideToMove;
    using Position::winningCells;
    using typename Position::Effect;
    using typename Position::Geometry;
    using typename Position::Mask;

    // An empty board with the player `side` (0 or 1) to move.
    explicit DropBoard(int sideToMove = 0) : Position(sideToMove) {}

    // The board after the side to move plays the column, as far as a leaf
    // of the search needs it: the cells then occupied, the mover's winning
    // cells, and the evaluation from the mover's view (what evaluate() then
    // gives, negated). Nothing changes.
    struct Preview {
        Mask occupied;
        Mask winning;
        int score;
    };
    // What the previews of one board share, found once for all its moves:
    // both players' winning cells, and the parity judgement after a move that
    // makes no winning cell and takes none (most moves).
    struct Horizon {
        Mask own;
        Mask other;
        int parity;
    };
    Horizon horizon() const {
        const Mask own = winningCells(sideToMove());
        const Mask other = winningCells(sideToMove() ^ 1);
        // After the move the opponent is to move with one cell fewer.
        return Horizon{own, other, parityOf(own, other, empties() - 1, false)};
    }
    // The preview of a move on the board that gave the horizon, unchanged
    // since.
    Preview preview(int column, const Horizon& horizon) const {
        const int cell = landingCell(column);
        const Effect effect = effectOf(sideToMove(), cell);
        const Mask bit = drop::kCellBits<Geometry>.bit[cell];
        const Mask after = now().occupied | bit;
        const int own = ownScore() + effect.gain;
        if (effect.made == 0 && ((horizon.own | horizon.other) & bit) == 0) {
            return Preview{after, horizon.own, own + horizon.parity};
        }
        Mask winning = horizon.own;
        if (effect.made != 0) {
            winning |= cellsAround(cell, effect.made);
        }
        winning &= ~bit;
        const int parity = parityOf(winning, horizon.other & ~bit, empties() - 1, false);
        return Preview{after, winning, own + parity};
    }
    Preview preview(int column) const { return preview(column, horizon()); }

    // How many winning cells the side to move makes by playing the column
    // (a cell made along two directions counts twice).
    int threatsAfter(int column) const { return effectAfter(column).threats(); }

    // The judgement of the board from the side to move's view: the window
    // scores summed and the parity judgement (see parityOf).
    int evaluate() const {
        return ownScore() + parityOf(winningCells(sideToMove()), winningCells(sideToMove() ^ 1),
                                     empties(), true);
    }

private:
    // Zugzwang decides many games: when the other columns are full, the
    // players must fill the last ones in turn, and the player who moves with
    // an even number of empty cells left takes the odd rows (counted from 1
    // at the bottom), the other one the even rows. A column is filled from
    // the bottom, so what counts there is each player's lowest winning cell,
    // and only while no lower one of the opponent's stands below it. Such a
    // cell on a row of its owner's kind is worth more than the window score
    // says.
    static constexpr int kParityWeight = 80;

    // The parity judgement from the view of the player with the winning cells
    // `own`, against `other`; `moving` says whether that player is to move
    // with `empties` empty cells. A player's lowest winning cell in a column
    // with none of the other's below it is the lowest winning cell of either
    // player there, when it is the player's (a cell winning for both counts
    // for both).
    static int parityOf(Mask own, Mask other, int empties, bool moving) {
        const bool evenToMove = (empties % 2 == 0);
        const bool ownOdd = evenToMove == moving;
        const Mask ownRows = ownOdd ? kOddRows : kEvenRows;
        const Mask lowest = lowestInColumns(own | other);
        return kParityWeight * (countOnAlternateRows(lowest & own & ownRows) -
                                countOnAlternateRows(lowest & other & (ownRows ^ kBoard)));
    }

    // The lowest cell of each column's set, column by column at once: the
    // negation of each column's field carries into its guard bit at most.
    static Mask lowestInColumns(Mask cells) { return cells & (((~cells) & kBoard) + kBottomRow); }

    // Whether the cells of the high word, moved down 64 bits, never meet a
    // cell of the low word on a row of the same kind (on 7 by 12 columns 5
    // and 6, from bit 1 and bit 14, fall on rows of the other kind in columns
    // 0 and 1): then a set of cells on rows of one kind has as many bits as
    // the union of its two words.
    static constexpr bool wordsFoldOnRows() {
        for (int column = 0; column < Geometry::kColumns; ++column) {
            for (int row = 0; row < Geometry::kRows; ++row) {
                const int bit = column * Geometry::kStride + row;
                const int folded = bit - 64;
                if (folded >= 0 && folded % Geometry::kStride < Geometry::kRows &&
                    folded % Geometry::kStride % 2 == row % 2) {
                    return false;
                }
            }
        }
        return true;
    }

    // The number of cells of a set that lies on rows of one kind (all odd or
    // all even).
    static int countOnAlternateRows(Mask cells) {
        const std::uint64_t low = static_cast<std::uint64_t>(cells);
        const std::uint64_t high = static_cast<std::uint64_t>(cells >> 64);
        if constexpr (wordsFoldOnRows()) {
            return countBits64(low | high);
        } else {
            return countBits64(low) + countBits64(high);
        }
    }

    using Masks = typename Position::Masks;
    using Position::kBoard;
    using Position::kBottomRow;
    static constexpr Mask kOddRows = Masks::oddRows();
    static constexpr Mask kEvenRows = kOddRows << 1;
};

}  // namespace twoply::expert
