#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "expert/bits.h"

namespace twoply::expert {

// A drop board of Columns by Rows cells, won by Line discs in a row, as two
// bitboards, one per player, in 128 bits. Column c takes Rows + 1 bits, its
// cells from the bottom up and a guard bit that is always clear, so that no
// line wraps from one column into the next. For the 7 by 12 board:
//
//   bit 13 * c + r    column c = 0..6, row r = 0 (bottom) .. 11 (top)
//   bit 13 * c + 12   the guard of column c, never set
//
//          c=0  c=1  c=2  c=3  c=4  c=5  c=6
//   guard   12   25   38   51   64   77   90
//   r=11    11   24   37   50   63   76   89   top row
//   ...
//   r=0      0   13   26   39   52   65   78   bottom row
//
// A line is then a run of Line bits with step 1 (up a column), Rows + 1
// (along a row), Rows + 2 (rising to the right) or Rows (falling to the
// right). The library's cell (w, h), h = 0 the top, is bit
// (Rows + 1) * w + (Rows - 1 - h). The bits above the last column stay clear.
//
// The window scores (a window of Line cells holding k discs of one player and
// none of the other scores 1, 10, 50 for k = 1, 2, 3 short of a line, 2000
// for a complete line: the library's own table) are kept direction by
// direction. For each of the four directions the board's lines are also laid
// out in line words, two bits a cell (the low one player 0's disc, the high
// one player 1's), with Line - 1 guard cells (both bits set) before each line
// and a guard in the top cell of every word:
//
//   word:  [ggg][line 0 cells][ggg][line 1 cells] ... [g]    32 cells a word
//
// so the 2 Line - 1 cells centred on any cell along that direction are
// adjacent bits of one word, which one load and one shift bring down (an
// arithmetic shift, so that cells beyond the top of the word read as
// guards). They index a table that gives at once the change of the windows
// through the cell and the winning cells the disc makes. A cell on no window
// of a direction (a short diagonal in a corner) reads a run of guards there,
// which changes nothing.
//
// The geometry is a compile-time parameter, so each size gets a search of
// its own, its loops and masks constants. What it must keep to is checked
// where it is named:
//   - the columns, each with its guard bit, fit in 128 bits;
//   - Line is 3 or 4 (the window scores are defined for those);
//   - at most 14 columns: the search lists a node's moves four bits a move;
//   - the offsets of a cell's winning cells, laid around one anchor bit,
//     fit in 128 bits: 6 (Rows + 2) <= 127 for Line 4 (Rows <= 19),
//     4 (Rows + 2) <= 127 for Line 3;
//   - every line, with its guards, fits in one line word.
namespace drop {

struct LineSlot {
    std::uint8_t word;
    std::uint8_t shift;
};

constexpr int kCellsPerWord = 32;
constexpr int kMaxWords = 16;
// The directions as (column step, row step): up a column, along a row,
// rising, falling.
constexpr int kDirectionSteps[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};

// Every line of each direction that holds a window, laid out in the
// direction's words (see DropGeometry), and how many words that takes: used
// once to size the words, once to fill them.
template <int Columns, int Rows, int Line>
struct Layout {
    static constexpr int kCells = Columns * (Rows + 1);
    LineSlot slot[kCells][4];  // the word within the direction's words
    std::uint64_t cellBits[4][kMaxWords];
    bool placed[4][kCells];
    int words[4];
};

template <int Columns, int Rows>
constexpr bool onBoard(int column, int row) {
    return column >= 0 && column < Columns && row >= 0 && row < Rows;
}

template <int Columns, int Rows, int Line>
constexpr Layout<Columns, Rows, Line> layOut() {
    const int reach = Line - 1;
    Layout<Columns, Rows, Line> layout{};
    for (int direction = 0; direction < 4; ++direction) {
        const int dc = kDirectionSteps[direction][0];
        const int dr = kDirectionSteps[direction][1];
        int word = 0;
        int position = reach;
        for (int column = 0; column < Columns; ++column) {
            for (int row = 0; row < Rows; ++row) {
                if (onBoard<Columns, Rows>(column - dc, row - dr)) {
                    continue;  // not the first cell of its line
                }
                int length = 0;
                while (onBoard<Columns, Rows>(column + length * dc, row + length * dr)) {
                    ++length;
                }
                if (length < Line) {
                    continue;
                }
                if (position + length > kCellsPerWord - 1) {
                    ++word;
                    position = reach;
                }
                for (int k = 0; k < length; ++k) {
                    const int cell = (column + k * dc) * (Rows + 1) + row + k * dr;
                    layout.slot[cell][direction] =
                        LineSlot{static_cast<std::uint8_t>(word),
                                 static_cast<std::uint8_t>(2 * (position - reach))};
                    layout.cellBits[direction][word] |= std::uint64_t{3} << (2 * position);
                    layout.placed[direction][cell] = true;
                    ++position;
                }
                position += reach;
            }
        }
        layout.words[direction] = position == reach ? word : word + 1;
    }
    return layout;
}

// Whether a direction's words hold a free run of a pattern's cells, where
// the cells on none of its windows read guards.
template <int Columns, int Rows, int Line>
constexpr bool hasFreeRun(const Layout<Columns, Rows, Line>& layout, int direction, int words) {
    const int segment = 2 * Line - 1;
    const std::uint64_t run = (std::uint64_t{1} << (2 * segment)) - 1;
    for (int word = 0; word < words; ++word) {
        for (int start = 0; start + segment <= kCellsPerWord; ++start) {
            if (((layout.cellBits[direction][word] >> (2 * start)) & run) == 0) {
                return true;
            }
        }
    }
    return false;
}

template <int Columns, int Rows, int Line>
constexpr bool hasDeadCells(const Layout<Columns, Rows, Line>& layout, int direction) {
    for (int cell = 0; cell < Layout<Columns, Rows, Line>::kCells; ++cell) {
        if (cell % (Rows + 1) < Rows && !layout.placed[direction][cell]) {
            return true;
        }
    }
    return false;
}

// The words a direction takes: its lines, and room for the run of its dead
// cells; every direction gets as many as the widest.
template <int Columns, int Rows, int Line>
constexpr int wordsPerDirection() {
    const Layout<Columns, Rows, Line> layout = layOut<Columns, Rows, Line>();
    int most = 1;
    for (int direction = 0; direction < 4; ++direction) {
        int words = layout.words[direction] > 0 ? layout.words[direction] : 1;
        if (hasDeadCells(layout, direction) && !hasFreeRun(layout, direction, words)) {
            ++words;
        }
        most = words > most ? words : most;
    }
    return most < kMaxWords ? most : kMaxWords + 1;
}

}  // namespace drop

template <int Columns, int Rows, int Line>
struct DropGeometry {
    static constexpr int kColumns = Columns;
    static constexpr int kRows = Rows;
    static constexpr int kStride = kRows + 1;
    static constexpr int kCells = kColumns * kStride;  // cell indices, guards included
    static constexpr int kLength = Line;
    static constexpr int kDirections = 4;
    // The bit step of each direction on the main board, in the order the
    // line words use: up a column, along a row, rising, falling.
    static constexpr int kSteps[kDirections] = {1, kStride, kStride + 1, kStride - 1};
    // Cells reach this far along a line on either side of the centre of a
    // pattern.
    static constexpr int kReach = kLength - 1;
    static constexpr int kSegment = 2 * kReach + 1;
    static constexpr int kCellsPerWord = drop::kCellsPerWord;

    static_assert(kColumns >= 1 && kRows >= 1, "a board has cells");
    static_assert(kCells <= 128, "the columns, each with its guard bit, fit in 128 bits");
    static_assert(kLength == 3 || kLength == 4, "the window scores are those of lines of 3 or 4");
    static_assert(kColumns <= 14, "the search lists a node's moves four bits a move");
    static_assert(2 * kReach * (kStride + 1) < 128,
                  "a cell's winning offsets, around one anchor bit, fit in 128 bits");
    static_assert((kColumns > kRows ? kColumns : kRows) + kReach <= kCellsPerWord - 1,
                  "every line, with its guards, fits in one line word");

    // The score of a window of `discs` discs of one player and none of the
    // other's.
    static constexpr int weight(int discs) {
        constexpr int kShort[] = {0, 1, 10, 50};
        return discs == kLength ? 2000 : kShort[discs];
    }

    // Where a cell lies in the line words of one direction: the word, and the
    // shift that brings the lowest of the kSegment cells centred on it to
    // bit 0. The cell's own two bits then lie 2 * kReach above the shift.
    using LineSlot = drop::LineSlot;
    static constexpr int kWordsPerDirection = drop::wordsPerDirection<Columns, Rows, Line>();
    static_assert(kWordsPerDirection <= drop::kMaxWords, "the line words fit their layout");
    static constexpr int kLineWords = kDirections * kWordsPerDirection;

    struct Lines {
        LineSlot slot[kCells][kDirections];  // word 0..kLineWords - 1
        // A disc of each player in each cell, in its direction's word.
        std::uint64_t disc[2][kCells][kDirections];
        std::uint64_t guards[kLineWords];  // every cell that is no cell of the board
    };
    static const Lines kLines;

    // For every pattern of the kSegment cells centred on an empty cell (two
    // bits each, as in the line words, the lowest first) and for each
    // player: what the player's disc in the centre does, in 16 bits.
    // Patterns whose centre is taken are never looked up and hold 0.
    //   bits 0..7   the change of its window scores, short of completing a
    //               line (at most Line windows of 50)
    //   bits 8..    the cells that then complete a line for the player, at
    //               offsets -kReach .. -1, +1 .. +kReach along the direction
    //               (kMadeBits bits)
    //   bit 14      the disc completes a line itself: the windows it fills
    //               add what completedWindows counts (the search never
    //               plays such a move, so that case is left to a slow path)
    static constexpr int kPatternBits = 2 * kSegment;
    static constexpr int kPatternCount = 1 << kPatternBits;
    static constexpr int kMadeBits = 2 * kReach;
    static constexpr std::uint16_t kGainMask = 0xff;
    static constexpr int kMadeShift = 8;
    static constexpr std::uint16_t kMadeMask = (1 << kMadeBits) - 1;
    static constexpr std::uint16_t kCompletes = 1 << 14;
    struct Patterns {
        std::uint16_t entry[2][kPatternCount];
    };
    // Filled as the program starts: no board may be set up from another
    // file's static initializer.
    static const Patterns kPatterns;

    // The cells that kMadeBits offset bits name along each direction, as
    // bits around kAnchor; shifted by (cell - kAnchor) they are the board's
    // cells around cell. kAnchor keeps every offset of every step above 0.
    static constexpr int kAnchor = kReach * (kStride + 1);
    static constexpr int kOffsetMasks = 1 << kMadeBits;
    struct Around {
        Bits128 cells[kDirections][kOffsetMasks];
    };
    static const Around kAround;
};

namespace drop {

// Two bits a cell: player 0's disc, player 1's; a guard has both.
constexpr std::uint64_t kGuardCell = 3;

// 1. Every line of each direction that holds a window, packed into the
//    direction's words, kReach guard cells before each line; the top cell of
//    every word stays a guard, so that an arithmetic shift reads guards
//    beyond it.
// 2. Every cell left over is a guard.
// 3. Cells on no window of a direction (only on the diagonals, whose words
//    have room to spare) read a run of guards in the direction's words;
//    their own bits there are set like any other cell's, and no pattern looks
//    them up, since the pattern of an empty centre is all that is looked up.
template <class Geometry>
constexpr typename Geometry::Lines makeLines() {
    using G = Geometry;
    const auto layout = layOut<G::kColumns, G::kRows, G::kLength>();
    typename G::Lines lines{};
    for (int direction = 0; direction < G::kDirections; ++direction) {
        const int firstWord = direction * G::kWordsPerDirection;
        for (int cell = 0; cell < G::kCells; ++cell) {
            if (!layout.placed[direction][cell]) {
                continue;
            }
            const LineSlot slot = layout.slot[cell][direction];
            lines.slot[cell][direction] =
                LineSlot{static_cast<std::uint8_t>(firstWord + slot.word), slot.shift};
            const int position = slot.shift / 2 + G::kReach;
            for (int player = 0; player < 2; ++player) {
                lines.disc[player][cell][direction] = std::uint64_t{1} << (2 * position + player);
            }
        }
        for (int w = 0; w < G::kWordsPerDirection; ++w) {
            lines.guards[firstWord + w] = ~layout.cellBits[direction][w];
        }
        if (!hasDeadCells(layout, direction)) {
            continue;
        }
        // A free run of kSegment cells, looked for from the last word down.
        int deadWord = G::kWordsPerDirection - 1;
        int deadStart = 0;
        const std::uint64_t kRun = (std::uint64_t{1} << (2 * G::kSegment)) - 1;
        while ((layout.cellBits[direction][deadWord] >> (2 * deadStart)) & kRun) {
            ++deadStart;
            if (deadStart + G::kSegment > G::kCellsPerWord) {
                deadStart = 0;
                --deadWord;
            }
        }
        for (int cell = 0; cell < G::kCells; ++cell) {
            if (!layout.placed[direction][cell]) {
                lines.slot[cell][direction] =
                    LineSlot{static_cast<std::uint8_t>(firstWord + deadWord),
                             static_cast<std::uint8_t>(2 * deadStart)};
            }
        }
    }
    return lines;
}

template <class Geometry>
constexpr int windowValue(int own, int other) {
    if (other == 0) {
        return Geometry::weight(own);
    }
    if (own == 0) {
        return -Geometry::weight(other);
    }
    return 0;
}

// The cells of a pattern for player, in line order, the centre empty:
// 0 empty, 1 the player's, 2 the opponent's, 3 a guard.
template <class Geometry>
struct Segment {
    int cell[Geometry::kSegment];
};

template <class Geometry>
constexpr Segment<Geometry> segmentOf(int player, int pattern) {
    Segment<Geometry> segment{};
    for (int k = 0; k < Geometry::kSegment; ++k) {
        const int bits = (pattern >> (2 * k)) & 3;
        segment.cell[k] = bits == 3 ? 3 : bits == (1 << player) ? 1 : bits == 0 ? 0 : 2;
    }
    return segment;
}

// What the player's disc in the centre does to each of the windows through
// it: gain and winning cells as the pattern entry holds them, and how many
// windows it completes.
struct PatternEffect {
    int gain;
    int winning;
    int completed;
};

template <class Geometry>
constexpr PatternEffect patternEffect(int player, int pattern) {
    constexpr int kLength = Geometry::kLength;
    constexpr int kReach = Geometry::kReach;
    const Segment<Geometry> segment = segmentOf<Geometry>(player, pattern);
    PatternEffect effect{0, 0, 0};
    for (int start = 0; start + kLength <= Geometry::kSegment; ++start) {
        int own = 0;
        int other = 0;
        bool guarded = false;
        int emptyAt = -1;
        for (int k = start; k < start + kLength; ++k) {
            const int cell = segment.cell[k];
            own += cell == 1;
            other += cell == 2;
            guarded = guarded || cell == 3;
            if (cell == 0 && k != kReach) {
                emptyAt = k;
            }
        }
        if (guarded) {
            continue;
        }
        if (own + 1 == kLength) {
            ++effect.completed;
            continue;
        }
        effect.gain += windowValue<Geometry>(own + 1, other) - windowValue<Geometry>(own, other);
        if (own + 1 == kLength - 1 && other == 0) {
            effect.winning |= 1 << (emptyAt < kReach ? emptyAt : emptyAt - 1);
        }
    }
    return effect;
}

// A gain beyond its field would be a fault of the table's layout: it stops
// the program as it starts, before any board is read.
template <class Geometry>
std::uint16_t checkedGain(int gain) {
    if (gain < 0 || gain > Geometry::kGainMask) {
        std::abort();
    }
    return static_cast<std::uint16_t>(gain);
}

// Built as the program starts rather than by the compiler: the thousands of
// pattern evaluations outrun clang's default budget for constant evaluation.
template <class Geometry>
typename Geometry::Patterns makePatterns() {
    typename Geometry::Patterns patterns{};
    for (int player = 0; player < 2; ++player) {
        for (int pattern = 0; pattern < Geometry::kPatternCount; ++pattern) {
            if (((pattern >> (2 * Geometry::kReach)) & 3) != 0) {
                continue;  // the centre is taken
            }
            const PatternEffect effect = patternEffect<Geometry>(player, pattern);
            patterns.entry[player][pattern] = static_cast<std::uint16_t>(
                checkedGain<Geometry>(effect.gain) | (effect.winning << Geometry::kMadeShift) |
                (effect.completed > 0 ? Geometry::kCompletes : 0));
        }
    }
    return patterns;
}

template <class Geometry>
constexpr typename Geometry::Around makeAround() {
    using G = Geometry;
    typename G::Around around{};
    for (int direction = 0; direction < G::kDirections; ++direction) {
        for (int mask = 0; mask < G::kOffsetMasks; ++mask) {
            for (int k = 0; k < G::kMadeBits; ++k) {
                if ((mask >> k) & 1) {
                    // Offsets -kReach .. -1, then +1 .. +kReach.
                    const int offset = k < G::kReach ? k - G::kReach : k - G::kReach + 1;
                    around.cells[direction][mask] |=
                        static_cast<Bits128>(1) << (G::kAnchor + offset * G::kSteps[direction]);
                }
            }
        }
    }
    return around;
}

}  // namespace drop

template <int Columns, int Rows, int Line>
const typename DropGeometry<Columns, Rows, Line>::Lines DropGeometry<Columns, Rows, Line>::kLines =
    drop::makeLines<DropGeometry<Columns, Rows, Line>>();
template <int Columns, int Rows, int Line>
const typename DropGeometry<Columns, Rows, Line>::Patterns
    DropGeometry<Columns, Rows, Line>::kPatterns =
        drop::makePatterns<DropGeometry<Columns, Rows, Line>>();
template <int Columns, int Rows, int Line>
const typename DropGeometry<Columns, Rows, Line>::Around
    DropGeometry<Columns, Rows, Line>::kAround =
        drop::makeAround<DropGeometry<Columns, Rows, Line>>();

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

// DropBoard<Geometry>: a position of a drop game with the side to move, its
// key, its window scores and each player's threat cells (the cells that
// would complete a line), all kept up to date by play and undo, which
// allocate nothing. Columns are the moves.
//
// Each disc writes the whole state it changes (the discs, the line words,
// the threat cells, the key and the score: 224 bytes on 7 by 12) anew on top
// of a stack that holds one such state for every disc on the board, so that
// undo only steps back down: copying the state costs less than taking each
// change back. A plain value (about 19 kB on 7 by 12), of which a copy takes
// only the states in use.
//
// The caller keeps the board legal: play only a column with room, undo only
// the last column played, and hand play only an Effect that effectAfter gave
// for that column on this board as it is. drop (for setting a board up) keeps
// the side to move as it is. The discs are always stacked: the board cannot
// hold a disc above an empty cell.
template <class GeometryType>
class DropBoard {
public:
    using Mask = Bits128;
    using Geometry = GeometryType;

    static constexpr int kMoveCount = Geometry::kColumns;
    static constexpr int kCellCount = Geometry::kCells;
    static constexpr drop::MoveOrder<Geometry> kOrder = drop::makeMoveOrder<Geometry>();
    // The centre first: it lies in the most windows.
    static constexpr const int (&kMoveOrder)[kMoveCount] = kOrder.column;

    // What a disc does where it lands: the change of its owner's window
    // scores, and the winning offsets of each direction's pattern entry,
    // kMadeBits bits for each (up a column lowest), from which the cells it
    // makes winning follow.
    struct Effect {
        int gain;
        std::uint32_t made;

        // How many winning cells the disc makes (a cell made along two
        // directions counts twice).
        int threats() const { return made == 0 ? 0 : countBits(made); }
    };

    // An empty board with the player `side` (0 or 1) to move.
    explicit DropBoard(int sideToMove = 0) : side(sideToMove), landing{}, current(stack) {
        State& empty = stack[0];
        std::memcpy(empty.lines, Geometry::kLines.guards, sizeof empty.lines);
        empty.discs[0] = 0;
        empty.discs[1] = 0;
        empty.occupied = 0;
        empty.threats[0] = 0;
        empty.threats[1] = 0;
        empty.key = sideToMove == 0 ? 0 : drop::kKeys<Geometry>.side;
        empty.score = 0;
        empty.empties = kTotalCells;
        for (int column = 0; column < kMoveCount; ++column) {
            landing[column] = static_cast<std::uint8_t>(column * Geometry::kStride);
        }
    }
    DropBoard(const DropBoard& other) { *this = other; }
    DropBoard& operator=(const DropBoard& other) {
        const std::ptrdiff_t placed = other.current - other.stack;
        side = other.side;
        std::memcpy(landing, other.landing, sizeof landing);
        std::memcpy(stack, other.stack, sizeof(State) * (placed + 1));
        current = stack + placed;
        return *this;
    }

    // Puts a disc of player on the column's stack; the side to move stays.
    void drop(int player, int column) {
        const int cell = landingCell(column);
        push(player, column, cell, effectOf(player, cell));
    }

    // What the side to move's disc in the column would do.
    Effect effectAfter(int column) const { return effectOf(side, landingCell(column)); }

    // The side to move drops a disc into the column; undo takes it out again.
    void play(int column) { play(column, effectAfter(column)); }
    void play(int column, const Effect& effect) {
        push(side, column, landingCell(column), effect);
        current->key ^= drop::kKeys<Geometry>.side;
        side ^= 1;
    }

    void undo(int column) {
        side ^= 1;
        --landing[column];
        --current;
    }

    // The cells a disc can go to now: the lowest empty cell of each column.
    Mask playable() const { return playableWith(now().occupied); }
    static Mask playableWith(Mask occupiedCells) { return (occupiedCells + kBottomRow) & kBoard; }
    // The empty cells where a disc of player would complete a line, playable
    // now or not.
    Mask winningCells(int player) const { return now().threats[player]; }
    // The cells whose filling lets a disc into the given ones: the cell right
    // below each.
    static Mask under(Mask cells) { return cells >> 1; }
    // All cells a move can land on.
    static Mask moveCells(int column) { return kColumnMask.of[column]; }
    // The columns that hold a cell of the set, as bits (column c is bit c).
    // Adding the column's full bits carries into its guard bit when the
    // column holds a cell; one product a word then gathers the guard bits
    // (drop::Gather), or, on boards whose words hold more columns than a
    // column has bits, a walk over the columns.
    static unsigned movesOf(Mask cells) {
        const Mask guards = (cells + kBoard) & kGuards;
        if constexpr (kLowGather.fits && kHighGather.fits) {
            return gathered(static_cast<std::uint64_t>(guards), kLowGather) |
                   gathered(static_cast<std::uint64_t>(guards >> 64), kHighGather)
                       << kHighGather.first;
        } else {
            unsigned moves = 0;
            for (int column = 0; column < kMoveCount; ++column) {
                if ((guards & kColumnGuard.of[column]) != 0) {
                    moves |= 1u << column;
                }
            }
            return moves;
        }
    }
    // The cell index where a disc in the column lands now.
    int landingCell(int column) const { return landing[column]; }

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
        const Mask own = winningCells(side);
        const Mask other = winningCells(side ^ 1);
        // After the move the opponent is to move with one cell fewer.
        return Horizon{own, other, parityOf(own, other, empties() - 1, false)};
    }
    // The preview of a move on the board that gave the horizon, unchanged
    // since.
    Preview preview(int column, const Horizon& horizon) const {
        const int cell = landingCell(column);
        const Effect effect = effectOf(side, cell);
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

    // True when player has a line anywhere on the board.
    bool hasLine(int player) const {
        const Mask own = now().discs[player];
        for (const int step : Geometry::kSteps) {
            Mask run = own;
            for (int k = 1; k < Geometry::kLength; ++k) {
                run &= own >> (k * step);
            }
            if (run != 0) {
                return true;
            }
        }
        return false;
    }

    // The judgement of the board from the side to move's view: the window
    // scores summed and the parity judgement (see parityOf).
    int evaluate() const {
        return ownScore() + parityOf(winningCells(side), winningCells(side ^ 1), empties(), true);
    }
    // The same sum from player 0's view: what the library's evaluate(0, 1)
    // gives for the board.
    int windowScore() const { return now().score; }

    std::uint64_t key() const { return now().key; }
    // The key after the side to move plays the column.
    std::uint64_t keyAfter(int column) const {
        return now().key ^ drop::kKeys<Geometry>.disc[side][landingCell(column)] ^
               drop::kKeys<Geometry>.side;
    }
    int sideToMove() const { return side; }
    int empties() const { return now().empties; }
    int heightOf(int column) const { return landing[column] - column * Geometry::kStride; }
    Mask discsOf(int player) const { return now().discs[player]; }

    // The same position, kept the same way: discs, side, key, scores, line
    // words and winning cells.
    bool operator==(const DropBoard& other) const {
        const State& mine = now();
        const State& theirs = other.now();
        return mine.discs[0] == theirs.discs[0] && mine.discs[1] == theirs.discs[1] &&
               mine.occupied == theirs.occupied && winningCells(0) == other.winningCells(0) &&
               winningCells(1) == other.winningCells(1) && mine.key == theirs.key &&
               mine.score == theirs.score && side == other.side && empties() == other.empties() &&
               std::memcmp(landing, other.landing, sizeof landing) == 0 &&
               std::memcmp(mine.lines, theirs.lines, sizeof mine.lines) == 0;
    }
    bool operator!=(const DropBoard& other) const { return !(*this == other); }

    // The winning cells computed from the discs alone, without the kept
    // threats (the reference the tests hold them to). A cell completes a line
    // when Line - 1 cells of the player lie next to it in one direction, some
    // on one side and the rest on the other. (own << s) marks every cell
    // whose neighbour s bits lower is the player's.
    static Mask winningCellsOf(Mask own, Mask occupied) {
        Mask cells = 0;
        for (const int step : Geometry::kSteps) {
            for (int below = 0; below < Geometry::kLength; ++below) {
                Mask run = kBoard;
                for (int k = 1; k <= below; ++k) {
                    run &= own << (k * step);
                }
                for (int k = 1; k < Geometry::kLength - below; ++k) {
                    run &= own >> (k * step);
                }
                cells |= run;
            }
        }
        return cells & (kBoard ^ occupied);
    }

private:
    // Everything a disc changes but its column's landing cell.
    struct State {
        // Both players' discs in the line words of every direction.
        std::uint64_t lines[Geometry::kLineWords];
        Mask discs[2];
        Mask occupied;
        // The player's winning cells: the empty cells that complete a window
        // of its discs and none of the opponent's. A disc takes its cell out
        // of both sets, so that reading them costs nothing.
        Mask threats[2];
        std::uint64_t key;
        int score;    // the window scores summed, from player 0's view
        int empties;  // the cells still free, kept rather than found from the
                      // depth of the stack (a division by the state's size)
    };

    const State& now() const { return *current; }
    int ownScore() const { return side == 0 ? now().score : -now().score; }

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

    // The pattern of the cells centred on cell along a direction, as the
    // pattern table indexes it.
    int patternAt(const typename Geometry::LineSlot& slot) const {
        constexpr std::uint64_t kPatternMask = Geometry::kPatternCount - 1;
        return static_cast<int>(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(now().lines[slot.word]) >>
                                       slot.shift) &
            kPatternMask);
    }

    // What a disc of player does in cell: the four directions' patterns are
    // looked up side by side, so that their loads overlap. Most discs make
    // no winning cell, so their effect is the gains summed.
    Effect effectOf(int player, int cell) const {
        const typename Geometry::LineSlot* slots = Geometry::kLines.slot[cell];
        const std::uint16_t* entries = Geometry::kPatterns.entry[player];
        const unsigned up = entries[patternAt(slots[0])];
        const unsigned along = entries[patternAt(slots[1])];
        const unsigned rising = entries[patternAt(slots[2])];
        const unsigned falling = entries[patternAt(slots[3])];
        constexpr unsigned kGain = Geometry::kGainMask;
        Effect effect{
            static_cast<int>((up & kGain) + (along & kGain) + (rising & kGain) + (falling & kGain)),
            0};
        if ((up | along | rising | falling) > kGain) {
            constexpr int kShift = Geometry::kMadeShift;
            constexpr unsigned kMade = Geometry::kMadeMask;
            constexpr int kBits = Geometry::kMadeBits;
            effect.made = ((up >> kShift) & kMade) | (((along >> kShift) & kMade) << kBits) |
                          (((rising >> kShift) & kMade) << (2 * kBits)) |
                          (((falling >> kShift) & kMade) << (3 * kBits));
            if (((up | along | rising | falling) & Geometry::kCompletes) != 0) {
                effect.gain += completionGain(player, cell);
            }
        }
        return effect;
    }

    // The part of a disc's gain that comes from the lines it completes.
    int completionGain(int player, int cell) const {
        const int completeGain =
            Geometry::weight(Geometry::kLength) - Geometry::weight(Geometry::kLength - 1);
        int completed = 0;
        for (int direction = 0; direction < Geometry::kDirections; ++direction) {
            completed += drop::patternEffect<Geometry>(
                             player, patternAt(Geometry::kLines.slot[cell][direction]))
                             .completed;
        }
        return completeGain * completed;
    }

    // Puts a disc of player in cell, the landing cell of column, with the
    // effect it has there, on a new state above the current one.
    void push(int player, int column, int cell, const Effect& effect) {
        State& next = current[1];
        next = current[0];
        const Mask bit = drop::kCellBits<Geometry>.bit[cell];
        next.threats[0] &= ~bit;
        next.threats[1] &= ~bit;
        if (effect.made != 0) {
            next.threats[player] |= cellsAround(cell, effect.made);
        }
        next.score += player == 0 ? effect.gain : -effect.gain;
        const typename Geometry::LineSlot* slots = Geometry::kLines.slot[cell];
        const std::uint64_t* discBits = Geometry::kLines.disc[player][cell];
        for (int direction = 0; direction < Geometry::kDirections; ++direction) {
            next.lines[slots[direction].word] |= discBits[direction];
        }
        next.discs[player] |= bit;
        next.occupied |= bit;
        next.key ^= drop::kKeys<Geometry>.disc[player][cell];
        --next.empties;
        ++landing[column];
        ++current;
    }

    // The winning cells that the made offsets name, at -kReach .. -1,
    // +1 .. +kReach from cell along each direction.
    static Mask cellsAround(int cell, std::uint32_t made) {
        const auto& around = Geometry::kAround.cells;
        constexpr int kBits = Geometry::kMadeBits;
        constexpr std::uint32_t kMask = Geometry::kOffsetMasks - 1;
        const Mask cells = around[0][made & kMask] | around[1][(made >> kBits) & kMask] |
                           around[2][(made >> (2 * kBits)) & kMask] |
                           around[3][made >> (3 * kBits)];
        return cell >= Geometry::kAnchor ? cells << (cell - Geometry::kAnchor)
                                         : cells >> (Geometry::kAnchor - cell);
    }

    static unsigned gathered(std::uint64_t word, const drop::Gather<Geometry>& gather) {
        if (gather.count == 0) {
            return 0;
        }
        return static_cast<unsigned>(((word * gather.multiplier) >> gather.shift) &
                                     ((std::uint64_t{1} << gather.count) - 1));
    }

    using Masks = drop::Masks<Geometry>;
    static constexpr int kTotalCells = Geometry::kColumns * Geometry::kRows;
    static constexpr Mask kBottomRow = Masks::bottomRow();
    static constexpr Mask kBoard = Masks::wholeBoard();
    static constexpr Mask kGuards = Masks::bottomRow() << Geometry::kRows;
    static constexpr Mask kOddRows = Masks::oddRows();
    static constexpr Mask kEvenRows = kOddRows << 1;
    static constexpr typename Masks::ColumnMasks kColumnMask = Masks::columnMasks(-1);
    static constexpr typename Masks::ColumnMasks kColumnGuard = Masks::columnMasks(Geometry::kRows);
    static constexpr drop::Gather<Geometry> kLowGather = drop::makeGather<Geometry>(false);
    static constexpr drop::Gather<Geometry> kHighGather = drop::makeGather<Geometry>(true);

    int side;
    // The cell index where a disc in each column lands next: kept rather
    // than a height, since every move reads it several times.
    std::uint8_t landing[kMoveCount];
    // The state of the board as it is, in stack: as many states above the
    // first as there are discs on the board.
    State* current;
    // The state before the first disc, and after each; those above current
    // are left over from discs taken back.
    State stack[kTotalCells + 1];
};

// The board of four in a row as the library plays it: 7 by 12.
using FourGeometry = DropGeometry<7, 12, 4>;

}  // namespace twoply::expert
