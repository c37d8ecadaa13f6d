#pragma once

// The tables every drop board reads, built once for each geometry: the line
// words' slots and guards (kLines, by the compiler), the pattern table
// (kPatterns, as the program starts) and the winning cells around a cell
// (kAround). They are constants: boards only read them.

#include <cstdint>
#include <cstdlib>

#include "expert/bits.h"
#include "expert/dropgeometry.h"

namespace twoply::expert {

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

}  // namespace twoply::expert
