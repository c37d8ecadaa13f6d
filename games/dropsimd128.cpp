// Four in a row's kernel for WebAssembly's 128-bit SIMD: the word kernel's
// arithmetic (dropwords.cpp) on two 64-bit lanes, player a in lane 0 and
// player b in lane 1, so that both players' windows are classified by the
// same instructions. Compiled only into a WebAssembly build made for SIMD;
// the page loads that build only where the browser validates SIMD.

#include <cstdint>

#include "games/dropbits.h"

#if defined(TWOPLY_SIMD128_KERNEL)
#include <wasm_simd128.h>

namespace twoply::drop {
namespace {

// ---- The boards, from the cells.

// The 84 cells as six 16-byte loads; the last one overlaps the fifth so that
// nothing beyond cell 83 is read.
const int kLoads = 6;
const int kLastLoadStart = DropGrid::kSize - 16;
const int kLastLoadOverlap = 80 - kLastLoadStart;

struct CellLoads {
    v128_t load[kLoads];
};

TWOPLY_ALWAYS_INLINE CellLoads loadCells(const char* cells) {
    CellLoads loads;
    for (int i = 0; i < kLoads - 1; ++i) {
        loads.load[i] = wasm_v128_load(cells + 16 * i);
    }
    loads.load[kLoads - 1] = wasm_v128_load(cells + kLastLoadStart);
    return loads;
}

TWOPLY_ALWAYS_INLINE std::uint64_t matchMask(v128_t load, v128_t id) {
    return wasm_i8x16_bitmask(wasm_i8x16_eq(load, id));
}

TWOPLY_ALWAYS_INLINE Bits boardOf(const CellLoads& loads, int player) {
    if (!isCellValue(player)) {
        return Bits{0, 0};
    }
    const v128_t id = wasm_i8x16_splat(static_cast<std::int8_t>(player));
    const std::uint64_t lo = matchMask(loads.load[0], id) | matchMask(loads.load[1], id) << 16 |
                             matchMask(loads.load[2], id) << 32 |
                             matchMask(loads.load[3], id) << 48;
    // Cells 64..79, then 80..83 from the overlapping load.
    const std::uint64_t hi =
        matchMask(loads.load[4], id) | (matchMask(loads.load[5], id) >> kLastLoadOverlap) << 16;
    return Bits{lo, hi};
}

// Both players' words side by side: the low words in one vector, the high
// words in another.
struct Lanes {
    v128_t lo;
    v128_t hi;
};

TWOPLY_ALWAYS_INLINE Lanes lanesOf(const Boards& boards) {
    return Lanes{wasm_i64x2_make(static_cast<std::int64_t>(boards.a.lo),
                                 static_cast<std::int64_t>(boards.b.lo)),
                 wasm_i64x2_make(static_cast<std::int64_t>(boards.a.hi),
                                 static_cast<std::int64_t>(boards.b.hi))};
}

// ---- The windows of one direction, in both lanes.

struct LaneQuad {
    v128_t cell[kWindow];
};

// The low word of board >> k in each lane, for 0 < k < 64.
template <int k>
TWOPLY_ALWAYS_INLINE v128_t lowShifted(const Lanes& lanes) {
    static_assert(k > 0 && k < 64, "a shift within one word");
    return wasm_v128_or(wasm_u64x2_shr(lanes.lo, k), wasm_i64x2_shl(lanes.hi, 64 - k));
}

template <int kStride>
TWOPLY_ALWAYS_INLINE LaneQuad lowQuad(const Lanes& lanes) {
    return LaneQuad{{lanes.lo, lowShifted<kStride>(lanes), lowShifted<2 * kStride>(lanes),
                     lowShifted<3 * kStride>(lanes)}};
}

TWOPLY_ALWAYS_INLINE LaneQuad highColumnQuad(const Lanes& lanes) {
    return LaneQuad{{lanes.hi, wasm_u64x2_shr(lanes.hi, 1), wasm_u64x2_shr(lanes.hi, 2),
                     wasm_u64x2_shr(lanes.hi, 3)}};
}

TWOPLY_ALWAYS_INLINE v128_t startLanes(std::uint64_t starts) {
    return wasm_i64x2_splat(static_cast<std::int64_t>(starts));
}

// Per byte, how many windows of each slice the directions added so far hold
// (at most 8 a byte for each of the five, so a byte never overflows); the
// complete windows are kept as start bits.
struct LaneTally {
    v128_t ones;
    v128_t twos;
    v128_t threes;
    v128_t complete;
};

// Adds the windows of one direction whose start bits lie in `starts`, as
// tallyQuads does for the word kernel: each lane's windows count when they
// are free of the other lane's discs.
TWOPLY_ALWAYS_INLINE void tallyQuad(const LaneQuad& q, v128_t starts, LaneTally& tally) {
    const v128_t sum01 = wasm_v128_xor(q.cell[0], q.cell[1]);
    const v128_t carry01 = wasm_v128_and(q.cell[0], q.cell[1]);
    const v128_t sum23 = wasm_v128_xor(q.cell[2], q.cell[3]);
    const v128_t carry23 = wasm_v128_and(q.cell[2], q.cell[3]);
    const v128_t ones = wasm_v128_xor(sum01, sum23);
    const v128_t twos = wasm_v128_xor(wasm_v128_and(sum01, sum23), wasm_v128_xor(carry01, carry23));
    const v128_t any =
        wasm_v128_or(wasm_v128_or(q.cell[0], q.cell[1]), wasm_v128_or(q.cell[2], q.cell[3]));
    const v128_t opponentAny = wasm_i64x2_shuffle(any, any, 1, 0);
    const v128_t free = wasm_v128_andnot(starts, opponentAny);
    const v128_t freeOnes = wasm_v128_and(ones, free);
    tally.ones = wasm_i8x16_add(tally.ones, wasm_i8x16_popcnt(freeOnes));
    tally.twos = wasm_i8x16_add(tally.twos, wasm_i8x16_popcnt(wasm_v128_and(twos, free)));
    tally.threes = wasm_i8x16_add(tally.threes, wasm_i8x16_popcnt(wasm_v128_and(freeOnes, twos)));
    tally.complete =
        wasm_v128_or(tally.complete, wasm_v128_and(starts, wasm_v128_and(carry01, carry23)));
}

// The score of the tally: each slice's byte counts, widened to 16 bits and
// weighted (the largest sum, 80 windows of three, stays far inside 16 bits),
// then added up with lane a's eight 16-bit sums positive and lane b's
// negative.
TWOPLY_ALWAYS_INLINE long scoreOf(const LaneTally& tally) {
    const v128_t weighted =
        wasm_i16x8_add(wasm_i16x8_add(wasm_i16x8_mul(wasm_u16x8_extadd_pairwise_u8x16(tally.ones),
                                                     wasm_i16x8_splat(kOnesWeight)),
                                      wasm_i16x8_mul(wasm_u16x8_extadd_pairwise_u8x16(tally.twos),
                                                     wasm_i16x8_splat(kTwosWeight))),
                       wasm_i16x8_mul(wasm_u16x8_extadd_pairwise_u8x16(tally.threes),
                                      wasm_i16x8_splat(kThreesWeight)));
    const v128_t laneSigns = wasm_i16x8_make(1, 1, 1, 1, -1, -1, -1, -1);
    const v128_t sums = wasm_i32x4_dot_i16x8(weighted, laneSigns);
    return static_cast<long>(wasm_i32x4_extract_lane(sums, 0)) + wasm_i32x4_extract_lane(sums, 1) +
           wasm_i32x4_extract_lane(sums, 2) + wasm_i32x4_extract_lane(sums, 3);
}

// The complete windows of one direction, in both lanes.
TWOPLY_ALWAYS_INLINE v128_t allOf(const LaneQuad& q, v128_t starts) {
    return wasm_v128_and(starts, wasm_v128_and(wasm_v128_and(q.cell[0], q.cell[1]),
                                               wasm_v128_and(q.cell[2], q.cell[3])));
}

// ---- The kernel.

TWOPLY_ALWAYS_INLINE Boards boardsOf(const char* cells, int a, int b) {
    const CellLoads loads = loadCells(cells);
    return Boards{boardOf(loads, a), boardOf(loads, b)};
}

long evaluateSimd128(DropGame& game, const char* cells, int a, int b) {
    const Boards boards = boardsOf(cells, a, b);
    const Lanes lanes = lanesOf(boards);
    const v128_t zero = wasm_i64x2_splat(0);
    LaneTally tally{zero, zero, zero, zero};
    tallyQuad(lowQuad<kRowStride>(lanes), startLanes(kRowStarts.lo), tally);
    tallyQuad(lowQuad<kColumnStride>(lanes), startLanes(kColumnStarts.lo), tally);
    tallyQuad(highColumnQuad(lanes), startLanes(kColumnStarts.hi), tally);
    tallyQuad(lowQuad<kLeftStride>(lanes), startLanes(kLeftStarts.lo), tally);
    tallyQuad(lowQuad<kRightStride>(lanes), startLanes(kRightStarts.lo), tally);
    const long score = scoreOf(tally);
    if (wasm_v128_any_true(tally.complete)) {
        return recordCompleteWindows(game, score, boards, a, b);
    }
    return recordScore(game, score);
}

bool isFinalSimd128(DropGame& game, const char* cells, int a, int b) {
    const Boards boards = boardsOf(cells, a, b);
    const Lanes lanes = lanesOf(boards);
    const v128_t complete = wasm_v128_or(
        wasm_v128_or(allOf(lowQuad<kRowStride>(lanes), startLanes(kRowStarts.lo)),
                     allOf(lowQuad<kColumnStride>(lanes), startLanes(kColumnStarts.lo))),
        wasm_v128_or(
            allOf(highColumnQuad(lanes), startLanes(kColumnStarts.hi)),
            wasm_v128_or(allOf(lowQuad<kLeftStride>(lanes), startLanes(kLeftStarts.lo)),
                         allOf(lowQuad<kRightStride>(lanes), startLanes(kRightStarts.lo)))));
    const bool ownsA = wasm_i64x2_extract_lane(complete, 0) != 0;
    const bool ownsB = wasm_i64x2_extract_lane(complete, 1) != 0;
    if (ownsA && ownsB && a != b) {
        return recordFirstComplete(game, boards, a, b);
    }
    return recordOwner(game, ownsA, ownsB, a, b);
}

}  // namespace

Kernel simd128Kernel() {
    return Kernel{evaluateSimd128, isFinalSimd128};
}

}  // namespace twoply::drop
#endif
