#pragma once

#include <cstdint>

#include "games/dropgame.h"
#include "games/dropscan.h"

// Four in a row's bit-parallel forms: what their kernels (dropwords.cpp,
// dropavx2.cpp, dropsimd128.cpp) and their dispatch (dropdispatch.cpp) share. Internal to the
// library, not installed.
//
// A player's discs become one 84-bit board whose bit i is cell index i
// (w * 12 + h), split into a low word (cells 0..63) and a high word (64..83).
// Every window is named by its lowest cell index s; its cells are then
// s, s + d, s + 2d, s + 3d for the direction's stride d:
//   rows (scan 1)         d = 12   starts w 0..3, h 0..11   all below bit 48
//   columns (scan 2)      d = 1    starts w 0..6, h 0..8    both words
//   rising left (scan 3)  d = 13   starts w 0..3, h 0..8    all below bit 48
//   rising right (scan 4) d = 11   starts w 0..3, h 3..11   all below bit 48
// Shifting a board right by k * d puts the window's k-th cell onto its start
// bit, so four shifted words classify every window of a direction at once;
// a mask of the valid starts drops the windows that would leave the board.
//
// A kernel sums the scores of every window that is not complete and tells
// whether any window is complete. A fifth of a search's leaves hold one (the
// last disc completed it), so what follows is kept out of line: the complete
// windows are found again from the same boards, direction by direction,
// counted, and their owners recorded in scan order, exactly as the plain scan
// does, without a second pass over the cells.

// Function attributes, for the compilers that have them; elsewhere the
// kernels are plain functions and only the portable one runs.
#if defined(__GNUC__)
#define TWOPLY_ALWAYS_INLINE __attribute__((always_inline)) inline
#define TWOPLY_NOINLINE __attribute__((noinline))
#else
#define TWOPLY_ALWAYS_INLINE inline
#define TWOPLY_NOINLINE
#endif

// A plain x86-64 build has neither POPCNT nor AVX2. On x86-64 the kernels
// that use them are compiled for those instructions alone, function by
// function, and run only when the processor reports them.
#if defined(__GNUC__) && defined(__x86_64__)
#define TWOPLY_X86_KERNELS 1
#endif

// WebAssembly has no run-time test of its instructions: a module that holds
// a SIMD instruction does not load where SIMD is missing. So the SIMD kernel
// is compiled only into a build made for SIMD, and runs wherever that build
// loads.
#if defined(__wasm_simd128__)
#define TWOPLY_SIMD128_KERNEL 1
#endif

namespace twoply::drop {

struct Bits {
    std::uint64_t lo;
    std::uint64_t hi;
};

// The two players' boards, a first.
struct Boards {
    Bits a;
    Bits b;
};

// The bits of the starts (w, h) with w in w0..w1 and h in h0..h1.
constexpr Bits startMask(int w0, int w1, int h0, int h1) {
    Bits mask{0, 0};
    for (int w = w0; w <= w1; ++w) {
        for (int h = h0; h <= h1; ++h) {
            const int bit = w * kHeight + h;
            if (bit < 64) {
                mask.lo |= std::uint64_t{1} << bit;
            } else {
                mask.hi |= std::uint64_t{1} << (bit - 64);
            }
        }
    }
    return mask;
}

constexpr int kRowStride = kHeight;
constexpr int kColumnStride = 1;
constexpr int kLeftStride = kHeight + 1;
constexpr int kRightStride = kHeight - 1;

constexpr Bits kRowStarts = startMask(0, kWidth - kWindow, 0, kHeight - 1);
constexpr Bits kColumnStarts = startMask(0, kWidth - 1, 0, kHeight - kWindow);
constexpr Bits kLeftStarts = startMask(0, kWidth - kWindow, 0, kHeight - kWindow);
constexpr Bits kRightStarts = startMask(0, kWidth - kWindow, kWindow - 1, kHeight - 1);
static_assert(kRowStarts.hi == 0 && kLeftStarts.hi == 0 && kRightStarts.hi == 0,
              "only the column windows start in the high word");

// The window scores as weights of bit slices (see the kernels): a window of one disc sets only
// the ones slice, of two only the twos slice, of three both, so weighting
// ones 1, twos 10 and both together 50 - 1 - 10 gives the table.
constexpr int kOnesWeight = kWindowScore[1];
constexpr int kTwosWeight = kWindowScore[2];
constexpr int kThreesWeight = kWindowScore[3] - kWindowScore[1] - kWindowScore[2];
constexpr int kFoursWeight = kWindowScore[4];

// Only ids that a cell can hold match a cell; any other id counts nothing.
inline bool isCellValue(int id) {
    return id >= -128 && id <= 127;
}

// ---- The windows of one direction on a board's two words.

// The low word of board >> k, for 0 < k < 64.
template <int k>
std::uint64_t lowShifted(Bits board) {
    static_assert(k > 0 && k < 64, "a shift within one word");
    return board.lo >> k | board.hi << (64 - k);
}

// The k-th cell of every window of one direction, k = 0..3, on its start bit.
struct Quad {
    std::uint64_t cell[kWindow];
};

template <int kStride>
Quad lowQuad(Bits board) {
    return Quad{{board.lo, lowShifted<kStride>(board), lowShifted<2 * kStride>(board),
                 lowShifted<3 * kStride>(board)}};
}

// The column windows that start in the high word (columns 5 and 6).
inline Quad highColumnQuad(Bits board) {
    return Quad{{board.hi, board.hi >> 1, board.hi >> 2, board.hi >> 3}};
}

inline std::uint64_t anyOf(const Quad& q) {
    return q.cell[0] | q.cell[1] | q.cell[2] | q.cell[3];
}

inline std::uint64_t allOf(const Quad& q) {
    return q.cell[0] & q.cell[1] & q.cell[2] & q.cell[3];
}

// ---- Complete windows.

// The start bits of one player's complete windows, direction by direction.
struct CompleteWindows {
    std::uint64_t rows;
    Bits columns;
    std::uint64_t left;
    std::uint64_t right;
};

inline CompleteWindows completeWindowsOf(Bits board) {
    return CompleteWindows{allOf(lowQuad<kRowStride>(board)) & kRowStarts.lo,
                           Bits{allOf(lowQuad<kColumnStride>(board)) & kColumnStarts.lo,
                                allOf(highColumnQuad(board)) & kColumnStarts.hi},
                           allOf(lowQuad<kLeftStride>(board)) & kLeftStarts.lo,
                           allOf(lowQuad<kRightStride>(board)) & kRightStarts.lo};
}

inline bool hasCompleteWindow(Bits board) {
    const CompleteWindows windows = completeWindowsOf(board);
    return (windows.rows | windows.columns.lo | windows.columns.hi | windows.left |
            windows.right) != 0;
}

// ---- Recording a kernel's findings in the game, as the plain scans do.

// evaluate's end on a board without a complete window.
TWOPLY_ALWAYS_INLINE long recordScore(DropGame& game, long score) {
    const long clamped = clampScore(score);
    game.setEval(clamped);
    return clamped;
}

// evaluate's end on a board whose complete windows, na of a's and nb of b's,
// all belong to one player, as in every position of legal play: the order
// of the windows is moot, and the owner is recorded once per window.
TWOPLY_ALWAYS_INLINE long recordOneOwner(DropGame& game, long score, int na, int nb, int a, int b) {
    const int owner = na != 0 ? a : b;
    for (int i = 0; i < na + nb; ++i) {
        game.setWinner(owner);
    }
    return recordScore(game, score + static_cast<long>(kFoursWeight) * (na - nb));
}

// evaluate's end on any board with complete windows, given the score of all
// the other windows: each complete window adds its score and records its
// owner, in scan order (dropdispatch.cpp).
long recordCompleteWindows(DropGame& game, long score, const Boards& boards, int a, int b);

// isFinal's end when both a and b, two different ids, own complete windows:
// the first complete window in scan order decides (dropdispatch.cpp).
bool recordFirstComplete(DropGame& game, const Boards& boards, int a, int b);

// isFinal's end otherwise: the one owner, if any, wins.
TWOPLY_ALWAYS_INLINE bool recordOwner(DropGame& game, bool ownsA, bool ownsB, int a, int b) {
    if (!ownsA && !ownsB) {
        return false;
    }
    game.setWinner(ownsA ? a : b);
    return true;
}

// ---- The kernels.

// A kernel's two entry points, on the game's cells; each does what the
// virtual operation of the same name does.
struct Kernel {
    long (*evaluate)(DropGame& game, const char* cells, int a, int b);
    bool (*isFinal)(DropGame& game, const char* cells, int a, int b);
};

// The ones for x86 run only where the processor has their instructions.
Kernel portableKernel();
#if defined(TWOPLY_X86_KERNELS)
Kernel popcntKernel();
Kernel avx2Kernel();
#endif
#if defined(TWOPLY_SIMD128_KERNEL)
Kernel simd128Kernel();
#endif

}  // namespace twoply::drop
