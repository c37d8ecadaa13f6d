#pragma once

#include <cstdint>

#include "expert/bits.h"
#include "expert/windows.h"

namespace twoply::expert {

// The tic-tac-toe board as two 9-bit sets, one per player. Cell (w, h) is
// bit 3 * w + h, the library's own cell index:
//
//          w=0  w=1  w=2
//   h=0      0    3    6
//   h=1      1    4    7
//   h=2      2    5    8
//
// The eight lines (windows of three) are the columns, the rows and the two
// diagonals.
struct CrossGeometry {
    static constexpr int kSide = 3;
    static constexpr int kCells = kSide * kSide;
    static constexpr int kWindows = 8;
    static constexpr int kPerCell = 4;
    static constexpr int kLength = 3;
    static constexpr int kWeights[kLength + 1] = {0, 2, 10, 200};
    static const WindowLayout<kCells, kPerCell> kLayout;
    static constexpr std::uint32_t kLines[kWindows] = {0007, 0070, 0700, 0111,
                                                       0222, 0444, 0421, 0124};
};

namespace cross {

struct Keys {
    std::uint64_t disc[2][CrossGeometry::kCells];
    std::uint64_t side;
};

// Numbered apart from four in a row's keys; the two boards never share a
// table entry anyway, since a table serves one game at a time.
constexpr Keys makeKeys() {
    Keys keys{};
    const int first = 1000;
    for (int player = 0; player < 2; ++player) {
        for (int cell = 0; cell < CrossGeometry::kCells; ++cell) {
            keys.disc[player][cell] = keyNumber(first + player * CrossGeometry::kCells + cell);
        }
    }
    keys.side = keyNumber(first + 2 * CrossGeometry::kCells);
    return keys;
}

inline constexpr Keys kKeys = makeKeys();

}  // namespace cross

// CrossBoard: a position of tic-tac-toe with the side to move, its key and
// its window scores, kept up to date by play and undo. The cells are the
// moves. The same contract as DropBoard: play only an empty cell, undo only
// the last move; drop sets a board up and keeps the side to move.
class CrossBoard {
public:
    using Mask = std::uint32_t;
    using Geometry = CrossGeometry;

    static constexpr int kMoveCount = CrossGeometry::kCells;
    static constexpr int kCellCount = CrossGeometry::kCells;
    // The centre, then the corners, then the edges: by the lines through them.
    static constexpr int kMoveOrder[kMoveCount] = {4, 0, 2, 6, 8, 1, 3, 5, 7};

    explicit CrossBoard(int sideToMove = 0)
        : discs{0, 0},
          occupied(0),
          threats{0, 0},
          savedThreats{},
          positionKey(sideToMove == 0 ? 0 : cross::kKeys.side),
          side(sideToMove),
          emptyCells(CrossGeometry::kCells) {
        tally.clear();
    }

    void drop(int player, int cell) {
        const Mask bit = Mask{1} << cell;
        discs[player] |= bit;
        occupied |= bit;
        savedThreats[CrossGeometry::kCells - emptyCells] = threats[player];
        --emptyCells;
        positionKey ^= cross::kKeys.disc[player][cell];
        Mask& own = threats[player];
        tally.add(player, cell, [&own](int window) { own |= CrossGeometry::kLines[window]; });
    }

    // What the side to move's mark in a cell would do: the number of lines
    // it would make threats of.
    struct Effect {
        int made;
        int threats() const { return made; }
    };
    Effect effectAfter(int cell) const { return Effect{tally.threatsMade(side, cell)}; }
    // The tally redoes what the effect says as it adds the mark.
    void play(int cell, const Effect&) { play(cell); }

    void play(int cell) {
        drop(side, cell);
        side ^= 1;
        positionKey ^= cross::kKeys.side;
    }

    void undo(int cell) {
        side ^= 1;
        positionKey ^= cross::kKeys.side;
        const Mask bit = Mask{1} << cell;
        discs[side] &= ~bit;
        occupied &= ~bit;
        ++emptyCells;
        threats[side] = savedThreats[CrossGeometry::kCells - emptyCells];
        positionKey ^= cross::kKeys.disc[side][cell];
        tally.remove(side, cell);
    }

    Mask playable() const { return playableWith(occupied); }
    static Mask playableWith(Mask occupiedCells) { return kBoard & ~occupiedCells; }
    Mask winningCells(int player) const { return threats[player] & ~occupied; }
    // The same from the marks alone, without the kept threats.
    Mask winningCellsOfMarks(int player) const {
        Mask cells = 0;
        for (const Mask line : CrossGeometry::kLines) {
            const Mask own = discs[player] & line;
            if ((discs[!player] & line) == 0 && hasSeveral(own)) {
                cells |= line & ~own;
            }
        }
        return cells & ~occupied;
    }
    // A mark makes no other cell playable.
    static Mask under(Mask) { return 0; }
    static Mask moveCells(int cell) { return Mask{1} << cell; }
    // A cell is its own move: the set of cells is the set of moves.
    static unsigned movesOf(Mask cells) { return cells; }
    int landingCell(int cell) const { return cell; }
    int threatsAfter(int cell) const { return effectAfter(cell).threats(); }

    struct Preview {
        Mask occupied;
        Mask winning;
        int score;
    };
    // Tic-tac-toe's previews share nothing worth keeping.
    struct Horizon {};
    Horizon horizon() const { return Horizon{}; }
    Preview preview(int cell, const Horizon&) const { return preview(cell); }
    Preview preview(int cell) const {
        Mask made = threats[side];
        const int change = tally.preview(
            side, cell, [&made](int window) { made |= CrossGeometry::kLines[window]; });
        const Mask after = occupied | moveCells(cell);
        const int score = tally.score() + change;
        return Preview{after, made & ~after, side == 0 ? score : -score};
    }

    bool hasLine(int player) const {
        for (const Mask line : CrossGeometry::kLines) {
            if ((discs[player] & line) == line) {
                return true;
            }
        }
        return false;
    }

    int evaluate() const { return side == 0 ? tally.score() : -tally.score(); }
    int windowScore() const { return tally.score(); }

    std::uint64_t key() const { return positionKey; }
    std::uint64_t keyAfter(int cell) const {
        return positionKey ^ cross::kKeys.disc[side][cell] ^ cross::kKeys.side;
    }
    int sideToMove() const { return side; }
    int empties() const { return emptyCells; }
    Mask discsOf(int player) const { return discs[player]; }

    bool operator==(const CrossBoard& other) const {
        return discs[0] == other.discs[0] && discs[1] == other.discs[1] &&
               occupied == other.occupied && winningCells(0) == other.winningCells(0) &&
               winningCells(1) == other.winningCells(1) && positionKey == other.positionKey &&
               side == other.side && emptyCells == other.emptyCells && tally == other.tally;
    }
    bool operator!=(const CrossBoard& other) const { return !(*this == other); }

private:
    static constexpr Mask kBoard = (Mask{1} << CrossGeometry::kCells) - 1;

    Mask discs[2];
    Mask occupied;
    // The cells of every line that holds two marks of the player and none of
    // the opponent's, and their values before each mark, as in DropBoard.
    Mask threats[2];
    Mask savedThreats[CrossGeometry::kCells];
    std::uint64_t positionKey;
    int side;
    int emptyCells;
    WindowTally<CrossGeometry> tally;
};

}  // namespace twoply::expert
