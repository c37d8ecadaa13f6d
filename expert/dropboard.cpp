#include "expert/dropboard.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace twoply::expert {

namespace {

using Geometry = DropGeometry;

const int kColumns = Geometry::kColumns;
const int kRows = Geometry::kRows;
const int kStride = Geometry::kStride;
const int kLength = Geometry::kLength;
const int kReach = Geometry::kReach;
const int kSegment = 2 * kReach + 1;
const int kCellsPerWord = 32;
// Two bits a cell: player 0's disc, player 1's; a guard has both.
const std::uint64_t kGuardCell = 3;

// The directions as (column step, row step), in the order of kSteps.
constexpr int kDirectionSteps[Geometry::kDirections][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};

constexpr bool onBoard(int column, int row) {
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

// 1. Every line of each direction that holds a window, packed into the
//    direction's words, kReach guard cells before each line; the top cell of
//    every word stays a guard, so that an arithmetic shift reads guards
//    beyond it.
// 2. Every cell left over is a guard.
// 3. Cells on no window of a direction (only on the diagonals, whose words
//    have room to spare) read a run of seven guards in the direction's words;
//    their own bits there are set like any other cell's, and no pattern looks
//    them up, since the pattern of an empty centre is all that is looked up.
constexpr Geometry::Lines makeLines() {
    Geometry::Lines lines{};
    for (int direction = 0; direction < Geometry::kDirections; ++direction) {
        const int dc = kDirectionSteps[direction][0];
        const int dr = kDirectionSteps[direction][1];
        const int firstWord = direction * Geometry::kWordsPerDirection;
        std::uint64_t cellBits[Geometry::kWordsPerDirection] = {};
        bool placed[Geometry::kCells] = {};
        int word = 0;
        int position = kReach;
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                if (onBoard(column - dc, row - dr)) {
                    continue;  // not the first cell of its line
                }
                int length = 0;
                while (onBoard(column + length * dc, row + length * dr)) {
                    ++length;
                }
                if (length < kLength) {
                    continue;
                }
                if (position + length > kCellsPerWord - 1) {
                    ++word;
                    position = kReach;
                }
                for (int k = 0; k < length; ++k) {
                    const int cell = (column + k * dc) * kStride + row + k * dr;
                    lines.slot[cell][direction] =
                        Geometry::LineSlot{static_cast<std::uint8_t>(firstWord + word),
                                           static_cast<std::uint8_t>(2 * (position - kReach))};
                    for (int player = 0; player < 2; ++player) {
                        lines.disc[player][cell][direction] = std::uint64_t{1}
                                                              << (2 * position + player);
                    }
                    cellBits[word] |= kGuardCell << (2 * position);
                    placed[cell] = true;
                    ++position;
                }
                position += kReach;
            }
        }
        for (int w = 0; w < Geometry::kWordsPerDirection; ++w) {
            lines.guards[firstWord + w] = ~cellBits[w];
        }
        bool anyDead = false;
        for (int cell = 0; cell < Geometry::kCells; ++cell) {
            anyDead = anyDead || (cell % kStride < kRows && !placed[cell]);
        }
        if (!anyDead) {
            continue;
        }
        // A free run of seven cells, looked for from the last word down.
        int deadWord = Geometry::kWordsPerDirection - 1;
        int deadStart = 0;
        const std::uint64_t kRun = (std::uint64_t{1} << (2 * kSegment)) - 1;
        while ((cellBits[deadWord] >> (2 * deadStart)) & kRun) {
            ++deadStart;
            if (deadStart + kSegment > kCellsPerWord) {
                deadStart = 0;
                --deadWord;
            }
        }
        for (int cell = 0; cell < Geometry::kCells; ++cell) {
            if (!placed[cell]) {
                lines.slot[cell][direction] =
                    Geometry::LineSlot{static_cast<std::uint8_t>(firstWord + deadWord),
                                       static_cast<std::uint8_t>(2 * deadStart)};
            }
        }
    }
    return lines;
}

constexpr int windowValue(int own, int other) {
    if (other == 0) {
        return Geometry::kWeights[own];
    }
    if (own == 0) {
        return -Geometry::kWeights[other];
    }
    return 0;
}

// The seven cells of a pattern for player, in line order, the centre empty:
// 0 empty, 1 the player's, 2 the opponent's, 3 a guard.
struct Segment {
    int cell[kSegment];
};

constexpr Segment segmentOf(int player, int pattern) {
    Segment segment{};
    for (int k = 0; k < kSegment; ++k) {
        const int bits = (pattern >> (2 * k)) & 3;
        segment.cell[k] = bits == 3 ? 3 : bits == (1 << player) ? 1 : bits == 0 ? 0 : 2;
    }
    return segment;
}

// What the player's disc in the centre does to each of the four windows
// through it: gain and winning cells as the pattern entry holds them, and
// how many windows it completes.
struct PatternEffect {
    int gain;
    int winning;
    int completed;
};

constexpr PatternEffect patternEffect(int player, int pattern) {
    const Segment segment = segmentOf(player, pattern);
    PatternEffect effect{0, 0, 0};
    for (int start = 0; start + kLength <= kSegment; ++start) {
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
        effect.gain += windowValue(own + 1, other) - windowValue(own, other);
        if (own + 1 == kLength - 1 && other == 0) {
            effect.winning |= 1 << (emptyAt < kReach ? emptyAt : emptyAt - 1);
        }
    }
    return effect;
}

// A gain beyond its field would be a fault of the table's layout: it stops
// the program as it starts, before any board is read.
std::uint16_t checkedGain(int gain) {
    if (gain < 0 || gain > Geometry::kGainMask) {
        std::abort();
    }
    return static_cast<std::uint16_t>(gain);
}

// Built as the program starts rather than by the compiler: its 8192 pattern
// evaluations outrun clang's default budget for constant evaluation.
Geometry::Patterns makePatterns() {
    Geometry::Patterns patterns{};
    for (int player = 0; player < 2; ++player) {
        for (int pattern = 0; pattern < Geometry::kPatternCount; ++pattern) {
            if (((pattern >> (2 * kReach)) & 3) != 0) {
                continue;  // the centre is taken
            }
            const PatternEffect effect = patternEffect(player, pattern);
            patterns.entry[player][pattern] = static_cast<std::uint16_t>(
                checkedGain(effect.gain) | (effect.winning << Geometry::kMadeShift) |
                (effect.completed > 0 ? Geometry::kCompletes : 0));
        }
    }
    return patterns;
}

constexpr Geometry::Around makeAround() {
    constexpr int kOffsets[2 * kReach] = {-3, -2, -1, 1, 2, 3};
    Geometry::Around around{};
    for (int direction = 0; direction < Geometry::kDirections; ++direction) {
        for (int mask = 0; mask < Geometry::kOffsetMasks; ++mask) {
            for (int k = 0; k < 2 * kReach; ++k) {
                if ((mask >> k) & 1) {
                    around.cells[direction][mask] |=
                        static_cast<Bits128>(1)
                        << (Geometry::kAnchor + kOffsets[k] * Geometry::kSteps[direction]);
                }
            }
        }
    }
    return around;
}

constexpr Geometry::Lines kLinesValue = makeLines();
constexpr Geometry::Around kAroundValue = makeAround();

}  // namespace

const Geometry::Lines DropGeometry::kLines = kLinesValue;
const Geometry::Patterns DropGeometry::kPatterns = makePatterns();
const Geometry::Around DropGeometry::kAround = kAroundValue;

int DropGeometry::completedWindows(int player, int pattern) {
    return patternEffect(player, pattern).completed;
}

int DropBoard::completionGain(int player, int cell) const {
    const int completeGain = Geometry::kWeights[kLength] - Geometry::kWeights[kLength - 1];
    int completed = 0;
    for (int direction = 0; direction < Geometry::kDirections; ++direction) {
        completed +=
            Geometry::completedWindows(player, patternAt(Geometry::kLines.slot[cell][direction]));
    }
    return completeGain * completed;
}

DropBoard::DropBoard(int sideToMove) : side(sideToMove), landing{}, current(stack) {
    State& empty = stack[0];
    std::memcpy(empty.lines, Geometry::kLines.guards, sizeof empty.lines);
    empty.discs[0] = 0;
    empty.discs[1] = 0;
    empty.occupied = 0;
    empty.threats[0] = 0;
    empty.threats[1] = 0;
    empty.key = sideToMove == 0 ? 0 : drop::kKeys.side;
    empty.score = 0;
    empty.empties = kTotalCells;
    for (int column = 0; column < kMoveCount; ++column) {
        landing[column] = static_cast<std::uint8_t>(column * Geometry::kStride);
    }
}

DropBoard& DropBoard::operator=(const DropBoard& other) {
    const std::ptrdiff_t placed = other.current - other.stack;
    side = other.side;
    std::memcpy(landing, other.landing, sizeof landing);
    std::memcpy(stack, other.stack, sizeof(State) * (placed + 1));
    current = stack + placed;
    return *this;
}

bool DropBoard::hasLine(int player) const {
    const Mask own = now().discs[player];
    for (const int step : {1, drop::kRowStep, drop::kFallingStep, drop::kRisingStep}) {
        const Mask pairs = own & (own >> step);
        if ((pairs & (pairs >> (2 * step))) != 0) {
            return true;
        }
    }
    return false;
}

bool DropBoard::operator==(const DropBoard& other) const {
    const State& mine = now();
    const State& theirs = other.now();
    return mine.discs[0] == theirs.discs[0] && mine.discs[1] == theirs.discs[1] &&
           mine.occupied == theirs.occupied && winningCells(0) == other.winningCells(0) &&
           winningCells(1) == other.winningCells(1) && mine.key == theirs.key &&
           mine.score == theirs.score && side == other.side && empties() == other.empties() &&
           std::memcmp(landing, other.landing, sizeof landing) == 0 &&
           std::memcmp(mine.lines, theirs.lines, sizeof mine.lines) == 0;
}

}  // namespace twoply::expert
