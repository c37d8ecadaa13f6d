// Four in a row's bit-parallel forms: choosing the kernel that this
// processor runs, DropGame's evaluate and isFinal on it, and the end that
// the kernels share on boards with complete windows (their owners recorded
// in scan order).

#include <cstdint>

#include "games/dropbits.h"
#include "games/dropgame.h"
#include "games/dropscan.h"

namespace twoply::drop {
namespace {

#if defined(TWOPLY_X86_KERNELS)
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
        case ScanKernel::Simd128:
            return false;
    }
    return false;
#elif defined(TWOPLY_SIMD128_KERNEL)
    return kernel == ScanKernel::Portable || kernel == ScanKernel::Simd128;
#else
    return kernel == ScanKernel::Portable;
#endif
}

// The entry points of a kernel that runs here.
Kernel kernelOf(ScanKernel kernel) {
#if defined(TWOPLY_X86_KERNELS)
    if (kernel == ScanKernel::Avx2) {
        return avx2Kernel();
    }
    if (kernel == ScanKernel::Popcnt) {
        return popcntKernel();
    }
#endif
#if defined(TWOPLY_SIMD128_KERNEL)
    if (kernel == ScanKernel::Simd128) {
        return simd128Kernel();
    }
#endif
    (void)kernel;
    return portableKernel();
}

// The kernel that the virtual evaluate and isFinal use: the fastest one that
// this processor runs, chosen once. Choosing is kept out of line, so that the
// callers' common path stays a test of the guard and a call.
TWOPLY_NOINLINE Kernel chooseKernel() {
    return kernelOf(bestKernel());
}

const Kernel& chosenKernel() {
    static const Kernel chosen = chooseKernel();
    return chosen;
}

// ---- Complete windows in scan order.

bool isSet(std::uint64_t mask, int bit) {
    return ((mask >> bit) & 1) != 0;
}

bool isSet(Bits mask, int bit) {
    return bit < 64 ? isSet(mask.lo, bit) : isSet(mask.hi, bit - 64);
}

// Calls record(owner) for each complete window in scan order, a's before
// b's within one window, until record returns true; returns whether it did.
// Each window is known by its start bit w * 12 + h, its lowest cell: scans
// 1, 3 and 4 meet those row by row (h outside, w = 0..3 inside), scan 2
// column by column, which is the order of the bits.
template <class Record>
bool visitInScanOrder(const CompleteWindows& wa, const CompleteWindows& wb, int a, int b,
                      Record record) {
    const auto at = [&](const auto& maskA, const auto& maskB, int bit) {
        return (isSet(maskA, bit) && record(a)) || (isSet(maskB, bit) && record(b));
    };
    const auto byRows = [&](std::uint64_t maskA, std::uint64_t maskB) {
        for (int h = 0; h < kHeight; ++h) {
            for (int w = 0; w <= kWidth - kWindow; ++w) {
                if (at(maskA, maskB, w * kHeight + h)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto byColumns = [&](Bits maskA, Bits maskB) {
        for (int bit = 0; bit < DropGrid::kSize; ++bit) {
            if (at(maskA, maskB, bit)) {
                return true;
            }
        }
        return false;
    };
    return byRows(wa.rows, wb.rows) || byColumns(wa.columns, wb.columns) ||
           byRows(wa.left, wb.left) || byRows(wa.right, wb.right);
}

// Complete windows are few: clearing the lowest set bit once per window
// counts them faster here than a general population count would.
int countOf(std::uint64_t mask) {
    int n = 0;
    for (; mask != 0; mask &= mask - 1) {
        ++n;
    }
    return n;
}

int countOf(const CompleteWindows& windows) {
    return countOf(windows.rows) + countOf(windows.columns.lo) + countOf(windows.columns.hi) +
           countOf(windows.left) + countOf(windows.right);
}

}  // namespace

TWOPLY_NOINLINE long recordCompleteWindows(DropGame& game, long score, const Boards& boards, int a,
                                           int b) {
    const CompleteWindows wa = completeWindowsOf(boards.a);
    const CompleteWindows wb = completeWindowsOf(boards.b);
    const int na = countOf(wa);
    const int nb = countOf(wb);
    if (na == 0 || nb == 0) {
        return recordOneOwner(game, score, na, nb, a, b);
    }
    visitInScanOrder(wa, wb, a, b, [&](int owner) {
        game.setWinner(owner);
        return false;
    });
    return recordScore(game, score + static_cast<long>(kFoursWeight) * (na - nb));
}

TWOPLY_NOINLINE bool recordFirstComplete(DropGame& game, const Boards& boards, int a, int b) {
    return visitInScanOrder(completeWindowsOf(boards.a), completeWindowsOf(boards.b), a, b,
                            [&](int owner) {
                                game.setWinner(owner);
                                return true;
                            });
}

const char* kernelName(ScanKernel kernel) {
    switch (kernel) {
        case ScanKernel::Portable:
            return "portable";
        case ScanKernel::Popcnt:
            return "popcnt";
        case ScanKernel::Avx2:
            return "avx2";
        case ScanKernel::Simd128:
            return "simd128";
    }
    return "?";
}

bool isKernelAvailable(ScanKernel kernel) {
    return kernelRuns(kernel);
}

ScanKernel bestKernel() {
    if (kernelRuns(ScanKernel::Simd128)) {
        return ScanKernel::Simd128;
    }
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
    return kernelOf(kernel).evaluate(game, game.getField()->getData(), a, b);
}

bool isFinalWith(ScanKernel kernel, DropGame& game, int a, int b) {
    if (!kernelRuns(kernel)) {
        return isFinalPlain(game, a, b);
    }
    return kernelOf(kernel).isFinal(game, game.getField()->getData(), a, b);
}

}  // namespace twoply::drop

long DropGame::evaluate(int a, int b) {
    using namespace twoply::drop;
    return chosenKernel().evaluate(*this, cells(), a, b);
}

bool DropGame::isFinal(int a, int b) {
    using namespace twoply::drop;
    return chosenKernel().isFinal(*this, cells(), a, b);
}
