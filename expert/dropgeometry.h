#pragma once

// DropGeometry<Columns, Rows, Line>: the shape of a drop board as constants,
// and where each cell lies in the line words. Owns nothing at run time; its
// tables (kLines, kPatterns, kAround) are declared here and defined in
// expert/droptables.h, which every user of a board includes through
// expert/dropposition.h.

#include <cstdint>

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

// The board of four in a row as the library plays it: 7 by 12.
using FourGeometry = DropGeometry<7, 12, 4>;

}  // namespace twoply::expert
