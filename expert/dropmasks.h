#pragma once

// The compile-time constants of one drop geometry that a board keeps beside
// its tables: the masks of rows and columns, the key numbers, every cell's
// bit, the order the columns are tried in, and how the guard bits of the
// columns gather into one bit a column. All are built by the compiler and
// only read.

#include <cstdint>

#include "expert/bits.h"
#include "expert/dropgeometry.h"

namespace twoply::expert {

namespace drop {

// The masks, keys and cell bits of one geometry, found by the compiler.
template <class Geometry>
struct Masks {
    using G = Geometry;

    static constexpr Bits128 columnMask(int column) {
        return ((static_cast<Bits128>(1) << G::kRows) - 1) << (G::kStride * column);
    }
    static constexpr Bits128 bottomRow() {
        Bits128 row = 0;
        for (int column = 0; column < G::kColumns; ++column) {
            row |= static_cast<Bits128>(1) << (G::kStride * column);
        }
        return row;
    }
    static constexpr Bits128 wholeBoard() {
        Bits128 board = 0;
        for (int column = 0; column < G::kColumns; ++column) {
            board |= columnMask(column);
        }
        return board;
    }
    // Each column's cells (shift < 0), or one bit of each column at that
    // height (its guard at kRows).
    struct ColumnMasks {
        Bits128 of[G::kColumns];
    };
    static constexpr ColumnMasks columnMasks(int shift) {
        ColumnMasks masks{};
        for (int column = 0; column < G::kColumns; ++column) {
            masks.of[column] = shift < 0 ? columnMask(column)
                                         : static_cast<Bits128>(1) << (column * G::kStride + shift);
        }
        return masks;
    }
    // The rows 0, 2, 4, .. from the bottom: the odd rows counted from 1.
    static constexpr Bits128 oddRows() {
        Bits128 rows = 0;
        for (int row = 0; row < G::kRows; row += 2) {
            rows |= bottomRow() << row;
        }
        return rows;
    }
};

// A key number for every disc a player can have, and one for player 1 to
// move.
template <class Geometry>
struct Keys {
    std::uint64_t disc[2][Geometry::kCells];
    std::uint64_t side;
};

template <class Geometry>
constexpr Keys<Geometry> makeKeys() {
    Keys<Geometry> keys{};
    for (int player = 0; player < 2; ++player) {
        for (int cell = 0; cell < Geometry::kCells; ++cell) {
            keys.disc[player][cell] = keyNumber(player * Geometry::kCells + cell);
        }
    }
    keys.side = keyNumber(2 * Geometry::kCells);
    return keys;
}

template <class Geometry>
inline constexpr Keys<Geometry> kKeys = makeKeys<Geometry>();

// Every cell's bit, looked up rather than shifted into place: a shift of 128
// bits by a variable count takes several instructions.
template <class Geometry>
struct CellBits {
    Bits128 bit[Geometry::kCells];
};

template <class Geometry>
constexpr CellBits<Geometry> makeCellBits() {
    CellBits<Geometry> bits{};
    for (int cell = 0; cell < Geometry::kCells; ++cell) {
        bits.bit[cell] = static_cast<Bits128>(1) << cell;
    }
    return bits;
}

template <class Geometry>
inline constexpr CellBits<Geometry> kCellBits = makeCellBits<Geometry>();

// The columns in the order a search tries them: the centre first, since it
// lies in the most windows, then outwards, the left one of two equals first.
template <class Geometry>
struct MoveOrder {
    int column[Geometry::kColumns];
};

template <class Geometry>
constexpr MoveOrder<Geometry> makeMoveOrder() {
    MoveOrder<Geometry> order{};
    int placed = 0;
    for (int distance = 0; distance < 2 * Geometry::kColumns; ++distance) {
        for (int column = 0; column < Geometry::kColumns; ++column) {
            const int off = 2 * column - (Geometry::kColumns - 1);
            if ((off < 0 ? -off : off) == distance) {
                order.column[placed++] = column;
            }
        }
    }
    return order;
}

// How the guard bits of a group of columns in one 64-bit word become one
// bit a column: the group's guards lie kStride apart, so one product moves
// each to its place, no two of the product's other bits meeting there, as
// long as the group has no more columns than kStride. first is the group's
// first column, count its columns, lowest the first guard's bit in the word.
template <class Geometry>
struct Gather {
    int first;
    int count;
    std::uint64_t multiplier;
    int shift;
    bool fits;
};

template <class Geometry>
constexpr Gather<Geometry> makeGather(bool high) {
    Gather<Geometry> gather{0, 0, 0, 0, true};
    for (int column = 0; column < Geometry::kColumns; ++column) {
        const int guard = Geometry::kStride * column + Geometry::kRows;
        if ((guard >= 64) == high) {
            if (gather.count == 0) {
                gather.first = column;
            }
            ++gather.count;
        }
    }
    if (gather.count == 0) {
        return gather;
    }
    const int lowest = Geometry::kStride * gather.first + Geometry::kRows - (high ? 64 : 0);
    const int last = lowest + Geometry::kStride * (gather.count - 1);
    gather.shift = last - (gather.count - 1);
    for (int i = 0; i < gather.count; ++i) {
        gather.multiplier |= std::uint64_t{1}
                             << (gather.shift + i - (lowest + Geometry::kStride * i));
    }
    gather.fits = gather.count <= Geometry::kStride;
    return gather;
}

}  // namespace drop

}  // namespace twoply::expert
