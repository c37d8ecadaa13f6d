#include "games/dropgame.h"

#include <cstdint>
#include <cstring>

#include "games/dropscan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A plain x86-64 build has neither POPCNT nor AVX2. On x86-64 the kernels
// that use them are compiled for those instructions alone, function by
// function, and run only when the processor reports them.
#if defined(__GNUC__) && defined(__x86_64__)
#define TWOPLY_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace {

const int kWidth = DropGrid::kWidth;
const int kHeight = DropGrid::kHeight;
const int kWindow = 4;
const char kEmpty = -1;

// The score of one window, indexed by how many of its cells the player holds
// when the opponent holds none.
constexpr int kWindowScore[kWindow + 1] = {0, 1, 10, 50, 2000};

// The accumulator's range; a sum beyond it is clamped, symmetric about 0 so
// that swapping the players still negates the score.
const int kScoreLimit = 32767;

char cellAt(const char* cells, int w, int h) {
    return cells[w * kHeight + h];
}

long clampScore(long score) {
    if (score > kScoreLimit) {
        return kScoreLimit;
    }
    if (score < -kScoreLimit) {
        return -kScoreLimit;
    }
    return score;
}

// Calls visit(c0, c1, c2, c3) for each of the 183 windows in scan order, with
// the cells in the order of the window. Stops and returns true as soon as
// visit returns true.
template <class Visit>
bool scanWindows(const char* cells, Visit visit) {
    for (int h = 0; h < kHeight; ++h) {
        for (int w = 0; w <= kWidth - kWindow; ++w) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w + 1, h), cellAt(cells, w + 2, h),
                      cellAt(cells, w + 3, h))) {
                return true;
            }
        }
    }
    for (int w = 0; w < kWidth; ++w) {
        for (int h = 0; h <= kHeight - kWindow; ++h) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w, h + 1), cellAt(cells, w, h + 2),
                      cellAt(cells, w, h + 3))) {
                return true;
            }
        }
    }
    for (int h = kWindow - 1; h < kHeight; ++h) {
        for (int w = kWindow - 1; w < kWidth; ++w) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w - 1, h - 1), cellAt(cells, w - 2, h - 2),
                      cellAt(cells, w - 3, h - 3))) {
                return true;
            }
        }
    }
    for (int h = kWindow - 1; h < kHeight; ++h) {
        for (int w = 0; w <= kWidth - kWindow; ++w) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w + 1, h - 1), cellAt(cells, w + 2, h - 2),
                      cellAt(cells, w + 3, h - 3))) {
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The bit-parallel forms.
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
// Only the score and who owns a complete window come out of a kernel; the
// order of the complete windows does not, which is why two owners send the
// game to the plain scan.

struct Bits {
    std::uint64_t lo;
    std::uint64_t hi;
};

// The two players' boards, a first.
struct Boards {
    Bits a;
    Bits b;
};

// What a kernel's evaluation finds: the sum of all window scores, unclamped,
// and whether each player owns a complete window.
struct WindowSums {
    long score;
    bool completeA;
    bool completeB;
    // How many windows are complete, when only one player owns any: the
    // plain scan records that owner once per complete window.
    int completeWindows;
};

// Whether each player owns a complete window.
struct Completes {
    bool a;
    bool b;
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

// The window scores as weights of bit slices (see slicesOf): a window of one
// disc sets only the ones slice, of two only the twos slice, of three both,
// so weighting ones 1, twos 10 and both together 50 - 1 - 10 gives the table.
constexpr int kOnesWeight = kWindowScore[1];
constexpr int kTwosWeight = kWindowScore[2];
constexpr int kThreesWeight = kWindowScore[3] - kWindowScore[1] - kWindowScore[2];
constexpr int kFoursWeight = kWindowScore[4];

// Only ids that a cell can hold match a cell; any other id counts nothing.
bool isCellValue(int id) {
    return id >= -128 && id <= 127;
}

#if defined(__SSE2__)
// The 84 cells as six 16-byte loads; the last one overlaps the fifth so that
// nothing beyond cell 83 is read.
struct CellRows {
    __m128i row[6];
};
const int kLastRowStart = DropGrid::kSize - 16;

CellRows loadCells(const char* cells) {
    CellRows rows;
    for (int i = 0; i < 5; ++i) {
        rows.row[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 16 * i));
    }
    rows.row[5] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + kLastRowStart));
    return rows;
}

std::uint64_t matchMask(__m128i row, __m128i id) {
    return static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(row, id)) & 0xffff);
}

Bits boardOf(const CellRows& rows, int player) {
    if (!isCellValue(player)) {
        return Bits{0, 0};
    }
    const __m128i id = _mm_set1_epi8(static_cast<char>(player));
    const std::uint64_t lo = matchMask(rows.row[0], id) | matchMask(rows.row[1], id) << 16 |
                             matchMask(rows.row[2], id) << 32 | matchMask(rows.row[3], id) << 48;
    // Cells 64..79, then 80..83 from the overlapping load (its bits 12..15).
    const int overlap = 80 - kLastRowStart;
    const std::uint64_t hi = matchMask(rows.row[4], id) | (matchMask(rows.row[5], id) >> overlap)
                                                              << 16;
    return Bits{lo, hi};
}

Boards boardsOf(const char* cells, int a, int b) {
    const CellRows rows = loadCells(cells);
    return Boards{boardOf(rows, a), boardOf(rows, b)};
}
#else
Bits boardOf(const char* cells, int player) {
    Bits board{0, 0};
    if (!isCellValue(player)) {
        return board;
    }
    for (int i = 0; i < DropGrid::kSize; ++i) {
        const std::uint64_t match = cells[i] == player;
        if (i < 64) {
            board.lo |= match << i;
        } else {
            board.hi |= match << (i - 64);
        }
    }
    return board;
}

Boards boardsOf(const char* cells, int a, int b) {
    return Boards{boardOf(cells, a), boardOf(cells, b)};
}
#endif

// ---- The scalar kernels: the two 64-bit words of the 84-bit board.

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
Quad highColumnQuad(Bits board) {
    return Quad{{board.hi, board.hi >> 1, board.hi >> 2, board.hi >> 3}};
}

std::uint64_t anyOf(const Quad& q) {
    return q.cell[0] | q.cell[1] | q.cell[2] | q.cell[3];
}

std::uint64_t allOf(const Quad& q) {
    return q.cell[0] & q.cell[1] & q.cell[2] & q.cell[3];
}

// How many of a window's four cells are set, as bit slices: a window of one
// sets only `ones`, of two only `twos`, of three both, of four only `fours`.
struct Slices {
    std::uint64_t ones;
    std::uint64_t twos;
    std::uint64_t fours;
};

Slices slicesOf(const Quad& q) {
    const std::uint64_t sum01 = q.cell[0] ^ q.cell[1];
    const std::uint64_t carry01 = q.cell[0] & q.cell[1];
    const std::uint64_t sum23 = q.cell[2] ^ q.cell[3];
    const std::uint64_t carry23 = q.cell[2] & q.cell[3];
    // The three carries of weight two: carry01 and carry23 exclude the middle
    // one (sum01 & sum23), so their sum's low bit is a plain xor, and four
    // means both pairs were full.
    return Slices{sum01 ^ sum23, (sum01 & sum23) ^ carry01 ^ carry23, carry01 & carry23};
}

// The slices counted over windows, a's windows free of b up, b's free of a
// down, and the complete windows of each player.
struct Tally {
    int ones;
    int twos;
    int threes;
    int fours;
    std::uint64_t completeA;
    std::uint64_t completeB;
};

// Adds the windows of one direction whose start bits lie in `starts`. a and b
// differ, so a window complete for one holds nothing of the other.
template <class Count>
__attribute__((always_inline)) inline void tallyQuads(const Quad& a, const Quad& b,
                                                      std::uint64_t starts, Tally& tally) {
    const std::uint64_t freeOfB = starts & ~anyOf(b);
    const std::uint64_t freeOfA = starts & ~anyOf(a);
    const Slices sa = slicesOf(a);
    const Slices sb = slicesOf(b);
    tally.ones += Count::of(freeOfB & sa.ones) - Count::of(freeOfA & sb.ones);
    tally.twos += Count::of(freeOfB & sa.twos) - Count::of(freeOfA & sb.twos);
    tally.threes += Count::of(freeOfB & sa.ones & sa.twos) - Count::of(freeOfA & sb.ones & sb.twos);
    const std::uint64_t completeA = starts & sa.fours;
    const std::uint64_t completeB = starts & sb.fours;
    tally.fours += Count::of(completeA) - Count::of(completeB);
    tally.completeA |= completeA;
    tally.completeB |= completeB;
}

template <class Count>
__attribute__((always_inline)) inline WindowSums sumWords(const char* cells, int a, int b) {
    const Boards boards = boardsOf(cells, a, b);
    Tally tally{0, 0, 0, 0, 0, 0};
    const Bits& ba = boards.a;
    const Bits& bb = boards.b;
    tallyQuads<Count>(lowQuad<kRowStride>(ba), lowQuad<kRowStride>(bb), kRowStarts.lo, tally);
    tallyQuads<Count>(lowQuad<kColumnStride>(ba), lowQuad<kColumnStride>(bb), kColumnStarts.lo,
                      tally);
    tallyQuads<Count>(highColumnQuad(ba), highColumnQuad(bb), kColumnStarts.hi, tally);
    tallyQuads<Count>(lowQuad<kLeftStride>(ba), lowQuad<kLeftStride>(bb), kLeftStarts.lo, tally);
    tallyQuads<Count>(lowQuad<kRightStride>(ba), lowQuad<kRightStride>(bb), kRightStarts.lo, tally);
    const long score = static_cast<long>(kOnesWeight) * tally.ones +
                       static_cast<long>(kTwosWeight) * tally.twos +
                       static_cast<long>(kThreesWeight) * tally.threes +
                       static_cast<long>(kFoursWeight) * tally.fours;
    return WindowSums{score, tally.completeA != 0, tally.completeB != 0,
                      tally.fours < 0 ? -tally.fours : tally.fours};
}

// Whether any window of the board is complete.
bool hasCompleteWindow(Bits board) {
    return ((allOf(lowQuad<kRowStride>(board)) & kRowStarts.lo) |
            (allOf(lowQuad<kColumnStride>(board)) & kColumnStarts.lo) |
            (allOf(highColumnQuad(board)) & kColumnStarts.hi) |
            (allOf(lowQuad<kLeftStride>(board)) & kLeftStarts.lo) |
            (allOf(lowQuad<kRightStride>(board)) & kRightStarts.lo)) != 0;
}

Completes completesOfWords(const char* cells, int a, int b) {
    const Boards boards = boardsOf(cells, a, b);
    return Completes{hasCompleteWindow(boards.a), hasCompleteWindow(boards.b)};
}

// The population count by shifts and masks, for any processor.
struct PortableCount {
    static int of(std::uint64_t x) {
        x = x - ((x >> 1) & 0x5555555555555555u);
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return static_cast<int>((x * 0x0101010101010101u) >> 56);
    }
};

WindowSums sumPortable(const char* cells, int a, int b) {
    return sumWords<PortableCount>(cells, a, b);
}

#if defined(TWOPLY_X86_KERNELS)
// The builtin becomes the POPCNT instruction inside a function compiled for it.
struct InstructionCount {
    static int of(std::uint64_t x) { return __builtin_popcountll(x); }
};

__attribute__((target("popcnt"))) WindowSums sumPopcnt(const char* cells, int a, int b) {
    return sumWords<InstructionCount>(cells, a, b);
}

// ---- The AVX2 kernel: four 64-bit lanes, both players and two halves.
//
// The board is split into two overlapping halves of five columns, left
// (columns 0..4) and right (columns 2..6); bit 12c + h of a half is its
// column c, cell h. Every window lies wholly in one half: rows and diagonals
// starting in columns 0, 1 in the left, starting in columns 2, 3 in the right
// (its columns 0, 1); columns 0..4 in the left, 5 and 6 in the right. So every
// shift stays inside its lane:
//   lane 0: a, left    lane 1: b, left    lane 2: a, right    lane 3: b, right
// and swapping the neighbouring lanes faces each player's lanes with the
// opponent's lanes of the same half.

#define TWOPLY_AVX2 __attribute__((target("avx2"), always_inline)) inline

const int kRightHalfColumn = 2;

// The start masks of both halves: {left, right}.
struct HalfStarts {
    std::uint64_t left;
    std::uint64_t right;
};
constexpr HalfStarts kHalfRowStarts{startMask(0, 1, 0, kHeight - 1).lo,
                                    startMask(0, 1, 0, kHeight - 1).lo};
constexpr HalfStarts kHalfColumnStarts{startMask(0, 4, 0, kHeight - kWindow).lo,
                                       startMask(3, 4, 0, kHeight - kWindow).lo};
constexpr HalfStarts kHalfLeftStarts{startMask(0, 1, 0, kHeight - kWindow).lo,
                                     startMask(0, 1, 0, kHeight - kWindow).lo};
constexpr HalfStarts kHalfRightStarts{startMask(0, 1, kWindow - 1, kHeight - 1).lo,
                                      startMask(0, 1, kWindow - 1, kHeight - 1).lo};

TWOPLY_AVX2 __m256i startLanes(HalfStarts starts) {
    return _mm256_set_epi64x(
        static_cast<long long>(starts.right), static_cast<long long>(starts.right),
        static_cast<long long>(starts.left), static_cast<long long>(starts.left));
}

// The lanes of each player, as bits of a lane mask (movemask_pd).
const int kLanesOfA = 0x5;
const int kLanesOfB = 0xa;

// Each half is 60 cells, read as two 32-byte loads that overlap by four
// cells, so that nothing beyond cell 83 is read: the left half from cells 0
// and 28, the right half from cells 24 and 52.
const int kHalfCells = 5 * kHeight;
const int kBlockCells = 32;
const int kSecondBlock = kHalfCells - kBlockCells;
const int kRightHalfStart = kRightHalfColumn * kHeight;

struct CellBlocks {
    __m256i left[2];
    __m256i right[2];
};

TWOPLY_AVX2 __m256i loadBlock(const char* cells, int start) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + start));
}

TWOPLY_AVX2 CellBlocks loadBlocks(const char* cells) {
    return CellBlocks{
        {loadBlock(cells, 0), loadBlock(cells, kSecondBlock)},
        {loadBlock(cells, kRightHalfStart), loadBlock(cells, kRightHalfStart + kSecondBlock)}};
}

TWOPLY_AVX2 std::uint64_t blockMask(__m256i block, __m256i id) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, id)));
}

// The overlapping cells hold the same bits in both loads, so an or joins them.
TWOPLY_AVX2 std::uint64_t halfMask(const __m256i (&blocks)[2], __m256i id) {
    return blockMask(blocks[0], id) | blockMask(blocks[1], id) << kSecondBlock;
}

// The lanes of both players, in the order above.
TWOPLY_AVX2 __m256i lanesOf(const char* cells, int a, int b) {
    const CellBlocks blocks = loadBlocks(cells);
    const __m256i idA = _mm256_set1_epi8(static_cast<char>(a));
    const __m256i idB = _mm256_set1_epi8(static_cast<char>(b));
    const std::uint64_t keepA = isCellValue(a) ? ~std::uint64_t{0} : 0;
    const std::uint64_t keepB = isCellValue(b) ? ~std::uint64_t{0} : 0;
    return _mm256_set_epi64x(static_cast<long long>(halfMask(blocks.right, idB) & keepB),
                             static_cast<long long>(halfMask(blocks.right, idA) & keepA),
                             static_cast<long long>(halfMask(blocks.left, idB) & keepB),
                             static_cast<long long>(halfMask(blocks.left, idA) & keepA));
}

// The windows of one direction, per lane, as the scalar slices: ones, twos,
// and the windows free of the opponent's discs in the same half.
struct LaneClasses {
    __m256i ones;      // windows of one or three discs, free of the opponent
    __m256i twos;      // windows of two or three discs, free of the opponent
    __m256i threes;    // windows of three discs, free of the opponent
    __m256i complete;  // windows of four discs
};

template <int kStride>
TWOPLY_AVX2 LaneClasses classify(__m256i lanes, __m256i starts) {
    // Pairs of neighbouring cells first, then pairs of pairs.
    const __m256i next = _mm256_srli_epi64(lanes, kStride);
    const __m256i sum01 = _mm256_xor_si256(lanes, next);
    const __m256i carry01 = _mm256_and_si256(lanes, next);
    const __m256i sum23 = _mm256_srli_epi64(sum01, 2 * kStride);
    const __m256i carry23 = _mm256_srli_epi64(carry01, 2 * kStride);
    const __m256i ones = _mm256_xor_si256(sum01, sum23);
    const __m256i twos =
        _mm256_xor_si256(_mm256_and_si256(sum01, sum23), _mm256_xor_si256(carry01, carry23));
    const __m256i fours = _mm256_and_si256(carry01, carry23);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(ones, twos), fours);
    const __m256i opponentAny = _mm256_shuffle_epi32(any, 0x4e);
    const __m256i free = _mm256_andnot_si256(opponentAny, starts);
    const __m256i freeOnes = _mm256_and_si256(ones, free);
    return LaneClasses{freeOnes, _mm256_and_si256(twos, free), _mm256_and_si256(freeOnes, twos),
                       _mm256_and_si256(fours, starts)};
}

// The number of set bits in each byte.
TWOPLY_AVX2 __m256i byteCounts(__m256i v) {
    const __m256i nibbleCounts = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0,
                                                  1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0f);
    const __m256i lowNibbles = _mm256_and_si256(v, low);
    const __m256i highNibbles = _mm256_and_si256(_mm256_srli_epi16(v, 4), low);
    return _mm256_add_epi8(_mm256_shuffle_epi8(nibbleCounts, lowNibbles),
                           _mm256_shuffle_epi8(nibbleCounts, highNibbles));
}

// A weight for each byte: +weight in a's lanes, -weight in b's.
struct LaneWeights {
    alignas(32) signed char byte[32];
};

constexpr LaneWeights laneWeights(int weight) {
    LaneWeights weights{};
    for (int i = 0; i < 32; ++i) {
        weights.byte[i] = static_cast<signed char>((i / 8) % 2 == 0 ? weight : -weight);
    }
    return weights;
}

constexpr LaneWeights kOnesLaneWeights = laneWeights(kOnesWeight);
constexpr LaneWeights kTwosLaneWeights = laneWeights(kTwosWeight);
constexpr LaneWeights kThreesLaneWeights = laneWeights(kThreesWeight);

TWOPLY_AVX2 __m256i weighted(__m256i counts, const LaneWeights& weights) {
    return _mm256_maddubs_epi16(counts,
                                _mm256_load_si256(reinterpret_cast<const __m256i*>(weights.byte)));
}

TWOPLY_AVX2 long sumOfInts(__m256i v) {
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
    return _mm_cvtsi128_si32(sum);
}

// The slices of the four directions fit in two vectors once moved apart, so
// each slice is counted in two vectors, not four. In each half the start bits
// lie at:
//   rows 0..23, rising left 0..20, rising right 3..23,
//   columns 0..56 in the left half, 36..56 in the right half.
// The first vector holds the rows, the rising left moved up 24 (to 24..44)
// and, in the left half, the rising right moved up 42 (to 45..63: its two
// highest starts leave the lane). The second holds the columns and the rest
// of the rising right: in the right half all of it, where it is; in the left
// half those two starts, moved down 22 and up 57 (to 57 and 58).
const int kLeftUp = 2 * kHeight;
const int kRightUp = 42;
const int kRightRest = 64 - kRightUp;
const int kRestUp = 57;
const int kGone = 64;  // a lane shifted by this many bits is zero

// The bits of `bits` that a shift up by k keeps, where they were.
constexpr std::uint64_t keptBy(std::uint64_t bits, int k) {
    return (bits << k) >> k;
}

constexpr std::uint64_t restOf(std::uint64_t right) {
    return (right >> kRightRest) << kRestUp;
}

// Whether the moved start bits of the left half lie apart and every start
// lands exactly once.
constexpr bool leftHalfPacksApart() {
    const std::uint64_t rows = kHalfRowStarts.left;
    const std::uint64_t left = kHalfLeftStarts.left;
    const std::uint64_t right = kHalfRightStarts.left;
    const std::uint64_t columns = kHalfColumnStarts.left;
    const std::uint64_t rightKept = keptBy(right, kRightUp);
    const std::uint64_t rightRest = (right >> kRightRest) << kRightRest;
    return keptBy(left, kLeftUp) == left && (rows & left << kLeftUp) == 0 &&
           ((rows | left << kLeftUp) & right << kRightUp) == 0 &&
           (rightKept | rightRest) == right && (rightKept & rightRest) == 0 &&
           restOf(right) >> kRestUp == right >> kRightRest && (columns & restOf(right)) == 0;
}
static_assert(kHalfRowStarts.left == kHalfRowStarts.right &&
                  kHalfLeftStarts.left == kHalfLeftStarts.right &&
                  kHalfRightStarts.left == kHalfRightStarts.right,
              "both halves start the rows and diagonals alike");
static_assert(leftHalfPacksApart(), "the left half packs apart");
static_assert((kHalfColumnStarts.right & kHalfRightStarts.right) == 0,
              "the right half's columns and rising right lie apart");

// Each slice of the four directions, packed as above: the first and the
// second vector of the ones, the twos and the threes, and the complete
// windows, which stay unpacked. Filled one direction at a time, so that only
// one direction's classes are live at once.
struct PackedSlices {
    __m256i first[3];
    __m256i second[3];
    __m256i complete;
};

TWOPLY_AVX2 void addRowsAndLeft(PackedSlices& p, const LaneClasses& rows, const LaneClasses& left) {
    const __m256i rowSlices[3] = {rows.ones, rows.twos, rows.threes};
    const __m256i leftSlices[3] = {left.ones, left.twos, left.threes};
    for (int i = 0; i < 3; ++i) {
        p.first[i] = _mm256_or_si256(rowSlices[i], _mm256_slli_epi64(leftSlices[i], kLeftUp));
    }
    p.complete = _mm256_or_si256(rows.complete, left.complete);
}

TWOPLY_AVX2 void addRight(PackedSlices& p, const LaneClasses& right) {
    const __m256i rightUp = _mm256_setr_epi64x(kRightUp, kRightUp, kGone, kGone);
    const __m256i rightRest = _mm256_setr_epi64x(kRightRest, kRightRest, 0, 0);
    const __m256i restUp = _mm256_setr_epi64x(kRestUp, kRestUp, 0, 0);
    const __m256i slices[3] = {right.ones, right.twos, right.threes};
    for (int i = 0; i < 3; ++i) {
        p.first[i] = _mm256_or_si256(p.first[i], _mm256_sllv_epi64(slices[i], rightUp));
        p.second[i] = _mm256_sllv_epi64(_mm256_srlv_epi64(slices[i], rightRest), restUp);
    }
    p.complete = _mm256_or_si256(p.complete, right.complete);
}

TWOPLY_AVX2 void addColumns(PackedSlices& p, const LaneClasses& columns) {
    const __m256i slices[3] = {columns.ones, columns.twos, columns.threes};
    for (int i = 0; i < 3; ++i) {
        p.second[i] = _mm256_or_si256(p.second[i], slices[i]);
    }
    p.complete = _mm256_or_si256(p.complete, columns.complete);
}

// The per-byte counts of one slice over its two vectors (at most 2 x 8).
TWOPLY_AVX2 __m256i countsOf(const PackedSlices& p, int slice) {
    return _mm256_add_epi8(byteCounts(p.first[slice]), byteCounts(p.second[slice]));
}

TWOPLY_AVX2 WindowSums sumAvx2(const char* cells, int a, int b) {
    const __m256i lanes = lanesOf(cells, a, b);
    PackedSlices p;
    addRowsAndLeft(p, classify<kRowStride>(lanes, startLanes(kHalfRowStarts)),
                   classify<kLeftStride>(lanes, startLanes(kHalfLeftStarts)));
    addRight(p, classify<kRightStride>(lanes, startLanes(kHalfRightStarts)));
    addColumns(p, classify<kColumnStride>(lanes, startLanes(kHalfColumnStarts)));

    // 1. Count each slice per byte, then weigh the bytes, a's up and b's
    //    down, into 16-bit sums.
    const __m256i ones = countsOf(p, 0);
    const __m256i twos = countsOf(p, 1);
    const __m256i threes = countsOf(p, 2);
    const __m256i complete = p.complete;
    const __m256i sums = _mm256_add_epi16(
        _mm256_add_epi16(weighted(ones, kOnesLaneWeights), weighted(twos, kTwosLaneWeights)),
        weighted(threes, kThreesLaneWeights));
    const long score = sumOfInts(_mm256_madd_epi16(sums, _mm256_set1_epi16(1)));

    // 2. Complete windows are rare in a search (only where the last disc
    //    completed one): the scalar kernel counts them.
    if (!_mm256_testz_si256(complete, complete)) {
        return sumPopcnt(cells, a, b);
    }
    return WindowSums{score, false, false, 0};
}

template <int kStride>
TWOPLY_AVX2 __m256i completeLanes(__m256i lanes, __m256i starts) {
    const __m256i pairs = _mm256_and_si256(lanes, _mm256_srli_epi64(lanes, kStride));
    const __m256i fours = _mm256_and_si256(pairs, _mm256_srli_epi64(pairs, 2 * kStride));
    return _mm256_and_si256(fours, starts);
}

__attribute__((target("avx2"))) Completes completesAvx2(const char* cells, int a, int b) {
    const __m256i lanes = lanesOf(cells, a, b);
    const __m256i complete = _mm256_or_si256(
        _mm256_or_si256(completeLanes<kRowStride>(lanes, startLanes(kHalfRowStarts)),
                        completeLanes<kColumnStride>(lanes, startLanes(kHalfColumnStarts))),
        _mm256_or_si256(completeLanes<kLeftStride>(lanes, startLanes(kHalfLeftStarts)),
                        completeLanes<kRightStride>(lanes, startLanes(kHalfRightStarts))));
    const int emptyLanes = _mm256_movemask_pd(
        _mm256_castsi256_pd(_mm256_cmpeq_epi64(complete, _mm256_setzero_si256())));
    return Completes{(emptyLanes & kLanesOfA) != kLanesOfA, (emptyLanes & kLanesOfB) != kLanesOfB};
}

// What the processor running the program reports, asked once.
struct Processor {
    bool popcnt;
    bool avx2;
};

Processor askProcessor() {
    __builtin_cpu_init();
    return Processor{__builtin_cpu_supports("popcnt") != 0, __builtin_cpu_supports("avx2") != 0};
}
#endif

// ---- Evaluating with a kernel.

// The end of evaluate on a board with complete windows: rare in a search, so
// kept out of the common path. Two owners leave it to the plain scan, which
// knows which of them owns the last complete window in scan order.
__attribute__((noinline)) long evaluateComplete(DropGame& game, const WindowSums& sums, int a,
                                                int b) {
    if (sums.completeA && sums.completeB) {
        return evaluatePlain(game, a, b);
    }
    const int owner = sums.completeA ? a : b;
    for (int i = 0; i < sums.completeWindows; ++i) {
        game.setWinner(owner);
    }
    const long score = clampScore(sums.score);
    game.setEval(score);
    return score;
}

// Records a kernel's sums in the game as evaluate does, for two different ids.
__attribute__((always_inline)) inline long recordSums(DropGame& game, const WindowSums& sums, int a,
                                                      int b) {
    if (sums.completeA || sums.completeB) {
        return evaluateComplete(game, sums, a, b);
    }
    const long score = clampScore(sums.score);
    game.setEval(score);
    return score;
}

// Each kernel's evaluate is compiled for that kernel's instructions with its
// sums inlined, so that the virtual evaluate makes one indirect call.
long evaluatePortable(DropGame& game, const char* cells, int a, int b) {
    return recordSums(game, sumPortable(cells, a, b), a, b);
}

#if defined(TWOPLY_X86_KERNELS)
__attribute__((target("popcnt"))) long evaluatePopcnt(DropGame& game, const char* cells, int a,
                                                      int b) {
    return recordSums(game, sumPopcnt(cells, a, b), a, b);
}

__attribute__((target("avx2"))) long evaluateAvx2(DropGame& game, const char* cells, int a, int b) {
    return recordSums(game, sumAvx2(cells, a, b), a, b);
}
#endif

// ---- Choosing a kernel.

bool kernelRuns(ScanKernel kernel) {
#if defined(TWOPLY_X86_KERNELS)
    static const Processor processor = askProcessor();
    switch (kernel) {
        case ScanKernel::Portable:
            return true;
        case ScanKernel::Popcnt:
            return processor.popcnt;
        case ScanKernel::Avx2:
            return processor.avx2 && processor.popcnt;
    }
    return false;
#else
    return kernel == ScanKernel::Portable;
#endif
}

// A kernel's two entry points.
struct Kernel {
    long (*evaluate)(DropGame& game, const char* cells, int a, int b);
    Completes (*completes)(const char* cells, int a, int b);
};

// The entry points of a kernel that runs here.
Kernel kernelOf(ScanKernel kernel) {
#if defined(TWOPLY_X86_KERNELS)
    if (kernel == ScanKernel::Avx2) {
        return Kernel{evaluateAvx2, completesAvx2};
    }
    if (kernel == ScanKernel::Popcnt) {
        return Kernel{evaluatePopcnt, completesOfWords};
    }
#endif
    (void)kernel;
    return Kernel{evaluatePortable, completesOfWords};
}

// The kernel that the virtual evaluate and isFinal use: the fastest one that
// this processor runs, chosen once. Choosing is kept out of line, so that the
// callers' common path stays a test of the guard and a call.
__attribute__((noinline)) Kernel chooseKernel() {
    return kernelOf(bestKernel());
}

const Kernel& chosenKernel() {
    static const Kernel chosen = chooseKernel();
    return chosen;
}

long evaluateBy(const Kernel& kernel, DropGame& game, const char* cells, int a, int b) {
    // With a and b the same id every window counts for both and cancels; the
    // plain scan settles that case.
    if (a == b) {
        return evaluatePlain(game, a, b);
    }
    return kernel.evaluate(game, cells, a, b);
}

bool isFinalBy(const Kernel& kernel, DropGame& game, const char* cells, int a, int b) {
    const Completes complete = kernel.completes(cells, a, b);
    if (!complete.a && !complete.b) {
        return false;
    }
    // Two different owners: the first complete window in scan order decides,
    // and only the plain scan knows which that is.
    if (complete.a && complete.b && a != b) {
        return isFinalPlain(game, a, b);
    }
    game.setWinner(complete.a ? a : b);
    return true;
}

}  // namespace

DropGame::DropGame() : GameState(), field(new DropGrid()) {}

DropGame::~DropGame() {
    delete field;
}

GameState* DropGame::duplicate() {
    DropGame* copy = new DropGame();
    std::memcpy(copy->field->getData(), field->getData(), DropGrid::kSize);
    return copy;
}

bool DropGame::performMove(int player, Position& move) {
    const int w = move.getW();
    if (w < 0 || w >= kWidth) {
        return false;
    }
    // The disc rests on the column's stack: scan from the bottom cell up and
    // take the first empty one.
    char* column = field->getData() + w * kHeight;
    for (int h = kHeight - 1; h >= 0; --h) {
        if (column[h] == kEmpty) {
            column[h] = static_cast<char>(player);
            move.setH(h);
            return true;
        }
    }
    return false;
}

long DropGame::evaluate(int a, int b) {
    return evaluateBy(chosenKernel(), *this, field->getData(), a, b);
}

bool DropGame::isFinal(int a, int b) {
    return isFinalBy(chosenKernel(), *this, field->getData(), a, b);
}

GameField* DropGame::getField() {
    return field;
}

int DropGame::getAllowedCount() {
    if (getWinner() != -1) {
        return 0;
    }
    const char* cells = field->getData();
    int free = 0;
    for (int w = 0; w < kWidth; ++w) {
        free += cellAt(cells, w, 0) == kEmpty;
    }
    if (free == 0) {
        setWinner(2);
    }
    return free;
}

Position* DropGame::getAllowedMoves(int& n) {
    n = getAllowedCount();
    if (n == 0) {
        return nullptr;
    }
    Position* moves = new Position[n];
    const char* cells = field->getData();
    int next = 0;
    for (int w = 0; w < kWidth; ++w) {
        if (cellAt(cells, w, 0) == kEmpty) {
            moves[next++].setW(w);
        }
    }
    return moves;
}

int DropGame::count(int player, int c0, int c1, int c2, int c3) {
    return (c0 == player) + (c1 == player) + (c2 == player) + (c3 == player);
}

long evaluatePlain(DropGame& game, int a, int b) {
    long score = 0;
    scanWindows(game.getField()->getData(), [&](int c0, int c1, int c2, int c3) {
        const int na = game.count(a, c0, c1, c2, c3);
        const int nb = game.count(b, c0, c1, c2, c3);
        if (nb == 0 && na < kWindow) {
            score += kWindowScore[na];
        }
        if (na == 0 && nb < kWindow) {
            score -= kWindowScore[nb];
        }
        if (na == kWindow) {
            game.setWinner(a);
            score += kWindowScore[kWindow];
        }
        if (nb == kWindow) {
            game.setWinner(b);
            score -= kWindowScore[kWindow];
        }
        return false;
    });
    score = clampScore(score);
    game.setEval(score);
    return score;
}

bool isFinalPlain(DropGame& game, int a, int b) {
    return scanWindows(game.getField()->getData(), [&](int c0, int c1, int c2, int c3) {
        const int na = game.count(a, c0, c1, c2, c3);
        const int nb = game.count(b, c0, c1, c2, c3);
        if (na == kWindow) {
            game.setWinner(a);
            return true;
        }
        if (nb == kWindow) {
            game.setWinner(b);
            return true;
        }
        return false;
    });
}

bool isKernelAvailable(ScanKernel kernel) {
    return kernelRuns(kernel);
}

ScanKernel bestKernel() {
    if (kernelRuns(ScanKernel::Avx2)) {
        return ScanKernel::Avx2;
    }
    if (kernelRuns(ScanKernel::Popcnt)) {
        return ScanKernel::Popcnt;
    }
    return ScanKernel::Portable;
}

long evaluateWith(ScanKernel kernel, DropGame& game, int a, int b) {
    if (!kernelRuns(kernel)) {
        return evaluatePlain(game, a, b);
    }
    return evaluateBy(kernelOf(kernel), game, game.getField()->getData(), a, b);
}

bool isFinalWith(ScanKernel kernel, DropGame& game, int a, int b) {
    if (!kernelRuns(kernel)) {
        return isFinalPlain(game, a, b);
    }
    return isFinalBy(kernelOf(kernel), game, game.getField()->getData(), a, b);
}
