#pragma once

#include <cstdint>

#include "expert/bits.h"

namespace twoply::expert {

// The four-in-a-row board as two bitboards, one per player, in 128 bits.
// Column c takes 13 bits, its 12 cells from the bottom up and a guard bit
// that is always clear, so that no line wraps from one column into the next:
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
// A line of four is then a run of four bits with step 1 (up a column), 13
// (along a row), 14 (rising to the right) or 12 (falling to the right). The
// library's cell (w, h), h = 0 the top, is bit 13 * w + (11 - h). Bits 91 to
// 127 stay clear.
//
// The window scores (a window of four holding k discs of one player and
// none of the other scores 1, 10, 50, 2000 for k = 1..4, the library's own
// table) are kept direction by direction. For each of the four directions
// the board's lines are also laid out in line words, two bits a cell (the
// low one player 0's disc, the high one player 1's), with three guard cells
// (both bits set) before each line and a guard in the top cell of every
// word:
//
//   word:  [ggg][line 0 cells][ggg][line 1 cells] ... [g]    32 cells a word
//
// so the seven cells centred on any cell along that direction are fourteen
// bits of one word, which one load and one shift bring down (an arithmetic
// shift, so that cells beyond the top of the word read as guards). They
// index a table that gives at once the change of the four windows through
// the cell and the winning cells the disc makes. A cell on no window of a
// direction (a short diagonal in a corner) reads a run of guards there,
// which changes nothing.
struct DropGeometry {
    static constexpr int kColumns = 7;
    static constexpr int kRows = 12;
    static constexpr int kStride = kRows + 1;
    static constexpr int kCells = kColumns * kStride;  // cell indices, guards included
    static constexpr int kLength = 4;
    static constexpr int kWeights[kLength + 1] = {0, 1, 10, 50, 2000};
    static constexpr int kDirections = 4;
    // The bit step of each direction on the main board, in the order the
    // line words use: up a column, along a row, rising, falling.
    static constexpr int kSteps[kDirections] = {1, kStride, kStride + 1, kStride - 1};
    static constexpr int kWordsPerDirection = 4;
    static constexpr int kLineWords = kDirections * kWordsPerDirection;
    // Cells reach this far along a line on either side of the centre of a
    // pattern.
    static constexpr int kReach = kLength - 1;

    // Where a cell lies in the line words of one direction: the word, and the
    // shift that brings the lowest of the seven cells centred on it to bit 0.
    // The cell's own two bits then lie 2 * kReach above the shift.
    struct LineSlot {
        std::uint8_t word;  // 0..kLineWords - 1
        std::uint8_t shift;
    };
    struct Lines {
        LineSlot slot[kCells][kDirections];
        // A disc of each player in each cell, in its direction's word.
        std::uint64_t disc[2][kCells][kDirections];
        std::uint64_t guards[kLineWords];  // every cell that is no cell of the board
    };
    static const Lines kLines;

    // For every pattern of the seven cells centred on an empty cell (two bits
    // each, as in the line words, the lowest first) and for each player: what
    // the player's disc in the centre does, in 16 bits. Patterns whose centre
    // is taken are never looked up and hold 0, so of the table's 64 kB only
    // the quarter whose centre bits are clear is ever read.
    //   bits 0..7   the change of its window scores, short of completing a
    //               line (at most four windows of 50)
    //   bits 8..13  the cells that then complete a line for the player, at
    //               offsets -3, -2, -1, +1, +2, +3 along the direction
    //   bit 14      the disc completes a line itself: the windows it fills
    //               add what completedWindows counts (the search never
    //               plays such a move, so that case is left to a slow path)
    static constexpr int kPatternBits = 2 * (2 * kReach + 1);
    static constexpr int kPatternCount = 1 << kPatternBits;
    static constexpr std::uint16_t kGainMask = 0xff;
    static constexpr int kMadeShift = 8;
    static constexpr std::uint16_t kMadeMask = 0x3f;
    static constexpr std::uint16_t kCompletes = 1 << 14;
    struct Patterns {
        std::uint16_t entry[2][kPatternCount];
    };
    // Filled as the program starts: no board may be set up from another
    // file's static initializer.
    static const Patterns kPatterns;
    // The windows through the centre that a disc of player there completes.
    static int completedWindows(int player, int pattern);

    // The cells that six offset bits name along each direction, as bits
    // around kAnchor; shifted by (cell - kAnchor) they are the board's
    // cells around cell. kAnchor keeps every offset of every step above 0.
    static constexpr int kAnchor = 3 * (kStride + 1);
    static constexpr int kOffsetMasks = 64;
    struct Around {
        Bits128 cells[kDirections][kOffsetMasks];
    };
    static const Around kAround;
};

namespace drop {

// Bit steps of the three lines that cross columns.
constexpr int kRowStep = DropGeometry::kStride;
constexpr int kFallingStep = DropGeometry::kStride - 1;
constexpr int kRisingStep = DropGeometry::kStride + 1;

constexpr Bits128 columnMask(int column) {
    return ((static_cast<Bits128>(1) << DropGeometry::kRows) - 1)
           << (DropGeometry::kStride * column);
}

constexpr Bits128 bottomRow() {
    Bits128 row = 0;
    for (int column = 0; column < DropGeometry::kColumns; ++column) {
        row |= static_cast<Bits128>(1) << (DropGeometry::kStride * column);
    }
    return row;
}

constexpr Bits128 wholeBoard() {
    Bits128 board = 0;
    for (int column = 0; column < DropGeometry::kColumns; ++column) {
        board |= columnMask(column);
    }
    return board;
}

// A key number for every disc a player can have, and one for player 1 to
// move.
struct Keys {
    std::uint64_t disc[2][DropGeometry::kCells];
    std::uint64_t side;
};

constexpr Keys makeKeys() {
    Keys keys{};
    for (int player = 0; player < 2; ++player) {
        for (int cell = 0; cell < DropGeometry::kCells; ++cell) {
            keys.disc[player][cell] = keyNumber(player * DropGeometry::kCells + cell);
        }
    }
    keys.side = keyNumber(2 * DropGeometry::kCells);
    return keys;
}

inline constexpr Keys kKeys = makeKeys();

// Every cell's bit, looked up rather than shifted into place: a shift of 128
// bits by a variable count takes several instructions.
struct CellBits {
    Bits128 bit[DropGeometry::kCells];
};

constexpr CellBits makeCellBits() {
    CellBits bits{};
    for (int cell = 0; cell < DropGeometry::kCells; ++cell) {
        bits.bit[cell] = static_cast<Bits128>(1) << cell;
    }
    return bits;
}

inline constexpr CellBits kCellBits = makeCellBits();

}  // namespace drop

// DropBoard: a position of four in a row with the side to move, its key, its
// window scores and each player's threat cells (the cells that would complete
// a line), all kept up to date by play and undo, which allocate nothing.
// Columns are the moves.
//
// Each disc writes the whole state it changes (the discs, the line words,
// the threat cells, the key and the score: 224 bytes) anew on top of a stack
// that holds one such state for every disc on the board, so that undo only
// steps back down: copying the state costs less than taking each change
// back. A plain value of about 19 kB, of which a copy takes only the states
// in use.
//
// The caller keeps the board legal: play only a column with room, undo only
// the last column played, and hand play only an Effect that effectAfter gave
// for that column on this board as it is. drop (for setting a board up) keeps
// the side to move as it is. The discs are always stacked: the board cannot
// hold a disc above an empty cell.
class DropBoard {
public:
    using Mask = Bits128;
    using Geometry = DropGeometry;

    static constexpr int kMoveCount = DropGeometry::kColumns;
    static constexpr int kCellCount = DropGeometry::kCells;
    // The centre first: it lies in the most windows.
    static constexpr int kMoveOrder[kMoveCount] = {3, 2, 4, 1, 5, 0, 6};

    // What a disc does where it lands: the change of its owner's window
    // scores, and the winning offsets of each direction's pattern entry, six
    // bits for each (up a column lowest), from which the cells it makes
    // winning follow.
    struct Effect {
        int gain;
        std::uint32_t made;

        // How many winning cells the disc makes (a cell made along two
        // directions counts twice).
        int threats() const { return made == 0 ? 0 : countBits(made); }
    };

    // An empty board with the player `side` (0 or 1) to move.
    explicit DropBoard(int sideToMove = 0);
    DropBoard(const DropBoard& other) { *this = other; }
    DropBoard& operator=(const DropBoard& other);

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
        current->key ^= drop::kKeys.side;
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
    static Mask moveCells(int column) { return kColumnMask[column]; }
    // The columns that hold a cell of the set, as bits (column c is bit c).
    // Adding the column's full 12 bits carries into its guard bit when the
    // column holds a cell; one product a word then gathers the guard bits,
    // at 12 + 13 c in the low word (columns 0..3) and at 13 (c - 4) in the
    // high one, each multiplier bit moving one guard to its column's place,
    // no two of the products' other bits meeting there.
    static unsigned movesOf(Mask cells) {
        const Mask guards = (cells + kBoard) & kGuards;
        const std::uint64_t low = static_cast<std::uint64_t>(guards);
        const std::uint64_t high = static_cast<std::uint64_t>(guards >> 64);
        constexpr std::uint64_t kGatherLow =
            (1ULL << 40) | (1ULL << 28) | (1ULL << 16) | (1ULL << 4);
        constexpr std::uint64_t kGatherHigh = (1ULL << 24) | (1ULL << 12) | 1ULL;
        return static_cast<unsigned>(((low * kGatherLow) >> 52) & 0xf) |
               static_cast<unsigned>(((high * kGatherHigh) >> 24) & 0x7) << 4;
    }
    // The cell index (0..90) where a disc in the column lands now.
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
        const Mask bit = drop::kCellBits.bit[cell];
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

    // True when player has four in a line anywhere on the board.
    bool hasLine(int player) const;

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
        return now().key ^ drop::kKeys.disc[side][landingCell(column)] ^ drop::kKeys.side;
    }
    int sideToMove() const { return side; }
    int empties() const { return now().empties; }
    int heightOf(int column) const { return landing[column] - column * DropGeometry::kStride; }
    Mask discsOf(int player) const { return now().discs[player]; }

    // The same position, kept the same way: discs, side, key, scores, line
    // words and winning cells.
    bool operator==(const DropBoard& other) const;
    bool operator!=(const DropBoard& other) const { return !(*this == other); }

    // The winning cells computed from the discs alone, without the kept
    // threats (the reference the tests hold them to). A cell completes a line
    // when three cells of the player lie next to it in one direction: all
    // three on one side, or two on one side and one on the other.
    // (own << s) marks every cell whose neighbour s bits lower is the
    // player's.
    static Mask winningCellsOf(Mask own, Mask occupied) {
        Mask cells = (own << 1) & (own << 2) & (own << 3);
        cells |= sideCells<drop::kRowStep>(own);
        cells |= sideCells<drop::kFallingStep>(own);
        cells |= sideCells<drop::kRisingStep>(own);
        return cells & (kBoard ^ occupied);
    }

private:
    // Everything a disc changes but its column's landing cell.
    struct State {
        // Both players' discs in the line words of every direction.
        std::uint64_t lines[DropGeometry::kLineWords];
        Mask discs[2];
        Mask occupied;
        // The player's winning cells: the empty cells that complete a window
        // of three of its discs and none of the opponent's. A disc takes its
        // cell out of both sets, so that reading them costs nothing.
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
    // negation of each 12-bit field carries into its guard bit at most.
    static Mask lowestInColumns(Mask cells) { return cells & (((~cells) & kBoard) + kBottomRow); }

    // The number of cells of a set that lies on rows of one kind (all odd or
    // all even). The high word's cells (columns 5 and 6, from bit 1 and bit
    // 14) then fall on rows of the other kind in columns 0 and 1 of the low
    // word, so the two words' union holds as many bits as the set.
    static int countOnAlternateRows(Mask cells) {
        return countBits64(static_cast<std::uint64_t>(cells) |
                           static_cast<std::uint64_t>(cells >> 64));
    }

    static constexpr Mask kOddRows = drop::bottomRow() * 0x555;  // rows 0, 2, .., 10 from 0
    static constexpr Mask kEvenRows = kOddRows << 1;

    // The pattern of the seven cells centred on cell along a direction, as
    // the pattern table indexes it.
    int patternAt(const DropGeometry::LineSlot& slot) const {
        constexpr std::uint64_t kPatternMask = DropGeometry::kPatternCount - 1;
        return static_cast<int>(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(now().lines[slot.word]) >>
                                       slot.shift) &
            kPatternMask);
    }

    // What a disc of player does in cell: the four directions' patterns are
    // looked up side by side, so that their loads overlap. Most discs make
    // no winning cell, so their effect is the gains summed.
    Effect effectOf(int player, int cell) const {
        const DropGeometry::LineSlot* slots = DropGeometry::kLines.slot[cell];
        const std::uint16_t* entries = DropGeometry::kPatterns.entry[player];
        const unsigned up = entries[patternAt(slots[0])];
        const unsigned along = entries[patternAt(slots[1])];
        const unsigned rising = entries[patternAt(slots[2])];
        const unsigned falling = entries[patternAt(slots[3])];
        constexpr unsigned kGain = DropGeometry::kGainMask;
        Effect effect{
            static_cast<int>((up & kGain) + (along & kGain) + (rising & kGain) + (falling & kGain)),
            0};
        if ((up | along | rising | falling) > kGain) {
            constexpr int kShift = DropGeometry::kMadeShift;
            constexpr unsigned kMade = DropGeometry::kMadeMask;
            effect.made = ((up >> kShift) & kMade) | (((along >> kShift) & kMade) << 6) |
                          (((rising >> kShift) & kMade) << 12) |
                          (((falling >> kShift) & kMade) << 18);
            if (((up | along | rising | falling) & DropGeometry::kCompletes) != 0) {
                effect.gain += completionGain(player, cell);
            }
        }
        return effect;
    }

    // The part of a disc's gain that comes from the lines it completes.
    int completionGain(int player, int cell) const;

    // Puts a disc of player in cell, the landing cell of column, with the
    // effect it has there, on a new state above the current one.
    void push(int player, int column, int cell, const Effect& effect) {
        State& next = current[1];
        next = current[0];
        const Mask bit = drop::kCellBits.bit[cell];
        next.threats[0] &= ~bit;
        next.threats[1] &= ~bit;
        if (effect.made != 0) {
            next.threats[player] |= cellsAround(cell, effect.made);
        }
        next.score += player == 0 ? effect.gain : -effect.gain;
        const DropGeometry::LineSlot* slots = DropGeometry::kLines.slot[cell];
        const std::uint64_t* discBits = DropGeometry::kLines.disc[player][cell];
        for (int direction = 0; direction < DropGeometry::kDirections; ++direction) {
            next.lines[slots[direction].word] |= discBits[direction];
        }
        next.discs[player] |= bit;
        next.occupied |= bit;
        next.key ^= drop::kKeys.disc[player][cell];
        --next.empties;
        ++landing[column];
        ++current;
    }

    // The winning cells that the made offsets name, at -3, -2, -1, +1, +2,
    // +3 from cell along each direction.
    static Mask cellsAround(int cell, std::uint32_t made) {
        const auto& around = DropGeometry::kAround.cells;
        const Mask cells = around[0][made & 63] | around[1][(made >> 6) & 63] |
                           around[2][(made >> 12) & 63] | around[3][made >> 18];
        return cell >= DropGeometry::kAnchor ? cells << (cell - DropGeometry::kAnchor)
                                             : cells >> (DropGeometry::kAnchor - cell);
    }

    template <int kStep>
    static Mask sideCells(Mask own) {
        Mask cells = 0;
        Mask pair = (own << kStep) & (own << (2 * kStep));
        cells |= pair & (own << (3 * kStep));
        cells |= pair & (own >> kStep);
        pair = (own >> kStep) & (own >> (2 * kStep));
        cells |= pair & (own << kStep);
        cells |= pair & (own >> (3 * kStep));
        return cells;
    }

    static constexpr int kTotalCells = DropGeometry::kColumns * DropGeometry::kRows;
    static constexpr Mask kBottomRow = drop::bottomRow();
    static constexpr Mask kBoard = drop::wholeBoard();
    static constexpr Mask kGuards = drop::bottomRow() << DropGeometry::kRows;
    static constexpr Mask kColumnMask[kMoveCount] = {
        drop::columnMask(0), drop::columnMask(1), drop::columnMask(2), drop::columnMask(3),
        drop::columnMask(4), drop::columnMask(5), drop::columnMask(6)};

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

}  // namespace twoply::expert
