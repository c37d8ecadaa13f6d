#pragma once

#include <cstdint>

#include "expert/table.h"

namespace twoply::expert {

// MirrorCodes<Geometry>: a drop position as one number and its mirror
// image's, for boards whose cells with their guards fit in 64 bits. The code
// is the side to move's discs plus each column's discs plus its bottom cell:
// in each column the carry leaves one bit above its discs, under which the
// side to move's discs stand, so that no two positions share a code (the
// side to move's colour is left out: swapping the colours leaves the value
// for the side to move as it is).
template <class Geometry>
struct MirrorCodes {
    static constexpr bool kFits = Geometry::kCells <= 64;
    static constexpr std::uint64_t kColumn = (std::uint64_t{1} << Geometry::kStride) - 1;

    static constexpr std::uint64_t bottomRow() {
        std::uint64_t bits = 0;
        for (int column = 0; column < Geometry::kColumns; ++column) {
            bits |= std::uint64_t{1} << (column * Geometry::kStride);
        }
        return bits;
    }

    template <class Mask>
    static std::uint64_t codeOf(Mask own, Mask occupied) {
        return static_cast<std::uint64_t>(own) + static_cast<std::uint64_t>(occupied) + bottomRow();
    }
    static std::uint64_t mirrorOf(std::uint64_t code) {
        std::uint64_t mirrored = 0;
        for (int column = 0; column < Geometry::kColumns; ++column) {
            mirrored |= ((code >> (column * Geometry::kStride)) & kColumn)
                        << ((Geometry::kColumns - 1 - column) * Geometry::kStride);
        }
        return mirrored;
    }
    // A code mixed into a key, one to one (an odd product, then a shift
    // folded in), so that the table's buckets, picked by the low bits, are
    // evenly used.
    static std::uint64_t keyOf(std::uint64_t code) {
        const std::uint64_t mixed = code * 0x9e3779b97f4a7c15ull;
        return mixed ^ (mixed >> 29);
    }
};

// TableKeys<Board, kToEnd>: the keys by which a node search (nodesearch.h)
// stores a board's positions in the table. Borrows the board, which must
// outlive it. The deepening search keys by the board's own key; a search to
// the end (kToEnd) of a board that fits MirrorCodes keys every entry by its
// position's code, and, once useMirrorKeys finds the root symmetric, a
// position and its mirror image by the smaller of their codes.
template <class Board, bool kToEnd>
class TableKeys {
public:
    explicit TableKeys(const Board& board) : board(board) {}

    // Keys the table's entries by the position or its mirror image,
    // whichever has the smaller code, when the board reads the same mirrored
    // (only for a search to the end of a drop board of at most 64 cells with
    // guards): every position below then has its mirror image there too.
    void useMirrorKeys() {
        if constexpr (kToEnd) {
            using Codes = MirrorCodes<typename Board::Geometry>;
            if constexpr (Codes::kFits) {
                const std::uint64_t code = Codes::codeOf(board.discsOf(board.sideToMove()),
                                                         board.discsOf(0) | board.discsOf(1));
                mirrorKeys = code == Codes::mirrorOf(code);
            }
        }
    }

    // The table's key of the board now, and whether it is its mirror
    // image's (the entry's move is then the mirror of the board's). A search
    // to the end of a board that fits keys every entry by its position's
    // code, mirrored or not, so that an entry's key names its position in
    // either way; the deepening search by the board's own key.
    std::uint64_t tableKey(bool& flipped) const {
        if constexpr (kToEnd) {
            using Codes = MirrorCodes<typename Board::Geometry>;
            if constexpr (Codes::kFits) {
                return keyOfCode(Codes::codeOf(board.discsOf(board.sideToMove()),
                                               board.discsOf(0) | board.discsOf(1)),
                                 flipped);
            }
        }
        return board.key();
    }
    // The table's key after the side to move plays the move.
    std::uint64_t keyAfter(int move) const {
        if constexpr (kToEnd) {
            using Codes = MirrorCodes<typename Board::Geometry>;
            if constexpr (Codes::kFits) {
                const typename Board::Mask occupied = board.discsOf(0) | board.discsOf(1) |
                                                      (board.playable() & Board::moveCells(move));
                bool flipped = false;
                return keyOfCode(Codes::codeOf(board.discsOf(!board.sideToMove()), occupied),
                                 flipped);
            }
        }
        return board.keyAfter(move);
    }
    // The move of an entry keyed by the mirror image, as the board's.
    static int flippedMove(int move) {
        if constexpr (kToEnd) {
            if (move != Table::kNoMove) {
                return Board::kMoveCount - 1 - move;
            }
        }
        return move;
    }

private:
    // The key of a position's code, or of its mirror image's when that is
    // smaller and mirror keys are on (flipped then says so).
    std::uint64_t keyOfCode(std::uint64_t code, bool& flipped) const {
        using Codes = MirrorCodes<typename Board::Geometry>;
        if (mirrorKeys) {
            const std::uint64_t mirrored = Codes::mirrorOf(code);
            if (mirrored < code) {
                flipped = true;
                return Codes::keyOf(mirrored);
            }
        }
        return Codes::keyOf(code);
    }

    const Board& board;
    bool mirrorKeys = false;
};

}  // namespace twoply::expert
