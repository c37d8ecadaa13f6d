#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "expert/bits.h"
#include "expert/dropgeometry.h"
#include "expert/dropmasks.h"
#include "expert/droptables.h"

namespace twoply::expert {

// DropPosition<Geometry>: a position of a drop game with the side to move,
// its key, its window scores and each player's threat cells (the cells that
// would complete a line), all kept up to date by play and undo, which
// allocate nothing. Columns are the moves. What a search judges of it (the
// evaluation, the previews of a leaf) is DropBoard's, in expert/dropboard.h;
// this class lends DropBoard its state and the effect of a disc.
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
class DropPosition {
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
    explicit DropPosition(int sideToMove = 0) : side(sideToMove), landing{}, current(stack) {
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
    DropPosition(const DropPosition& other) { *this = other; }
    DropPosition& operator=(const DropPosition& other) {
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
    bool operator==(const DropPosition& other) const {
        const State& mine = now();
        const State& theirs = other.now();
        return mine.discs[0] == theirs.discs[0] && mine.discs[1] == theirs.discs[1] &&
               mine.occupied == theirs.occupied && winningCells(0) == other.winningCells(0) &&
               winningCells(1) == other.winningCells(1) && mine.key == theirs.key &&
               mine.score == theirs.score && side == other.side && empties() == other.empties() &&
               std::memcmp(landing, other.landing, sizeof landing) == 0 &&
               std::memcmp(mine.lines, theirs.lines, sizeof mine.lines) == 0;
    }
    bool operator!=(const DropPosition& other) const { return !(*this == other); }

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

protected:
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

    using Masks = drop::Masks<Geometry>;
    static constexpr Mask kBottomRow = Masks::bottomRow();
    static constexpr Mask kBoard = Masks::wholeBoard();

private:
    // The pattern of the cells centred on cell along a direction, as the
    // pattern table indexes it.
    int patternAt(const typename Geometry::LineSlot& slot) const {
        constexpr std::uint64_t kPatternMask = Geometry::kPatternCount - 1;
        return static_cast<int>(
            static_cast<std::uint64_t>(static_cast<std::int64_t>(now().lines[slot.word]) >>
                                       slot.shift) &
            kPatternMask);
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

    static unsigned gathered(std::uint64_t word, const drop::Gather<Geometry>& gather) {
        if (gather.count == 0) {
            return 0;
        }
        return static_cast<unsigned>(((word * gather.multiplier) >> gather.shift) &
                                     ((std::uint64_t{1} << gather.count) - 1));
    }

    static constexpr int kTotalCells = Geometry::kColumns * Geometry::kRows;
    static constexpr Mask kGuards = Masks::bottomRow() << Geometry::kRows;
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

}  // namespace twoply::expert
