#pragma once

#include "games/dropgame.h"
#include "games/dropgrid.h"
#include "games/dropscore.h"

// Four in a row's window scans, internal to the library, its tests and its
// benchmark (not installed): the literal scans kept
// as the reference, and the hooks into the bit-parallel kernels. The game is
// only borrowed by every function here.
namespace twoply::drop {

constexpr int kWidth = DropGrid::kWidth;
constexpr int kHeight = DropGrid::kHeight;
constexpr int kWindow = kLongestLine;

// The literal scans: every one of the 183 windows in scan order, counted cell
// by cell with DropGame::count. They are the reference that DropGame's own
// evaluate and isFinal (the bit-parallel forms) equal on every board.
//
// Each does to the game exactly what the virtual operation of the same name
// does: evaluatePlain records the owner of each complete window as it meets
// it (so the last one in scan order stays), clamps the sum to -32767..32767,
// stores it with setEval and returns it; isFinalPlain records the owner of the
// first complete window (a tested before b) and answers whether there was one.
long evaluatePlain(DropGame& game, int a, int b);
bool isFinalPlain(DropGame& game, int a, int b);

// The bit-parallel forms, in kernels for different processors. Each gives
// exactly the results of the plain scans on every board; the game's virtual
// evaluate and isFinal use bestKernel(). A kernel that the processor running
// the program lacks is never run: asking for it runs the plain scan instead.
enum class ScanKernel {
    Portable,  // two 64-bit words, population counts by shifts and masks
    Popcnt,    // the same with the POPCNT instruction
    Avx2,      // four 64-bit lanes of AVX2: both players, two board halves
    Simd128,   // two 64-bit lanes of WebAssembly's SIMD: both players
};

// Every kernel, whether this build or processor runs it or not.
inline constexpr ScanKernel kScanKernels[] = {ScanKernel::Portable, ScanKernel::Popcnt,
                                              ScanKernel::Avx2, ScanKernel::Simd128};

// "portable", "popcnt", "avx2" or "simd128", as the benchmark names them.
const char* kernelName(ScanKernel kernel);
bool isKernelAvailable(ScanKernel kernel);
ScanKernel bestKernel();
long evaluateWith(ScanKernel kernel, DropGame& game, int a, int b);
bool isFinalWith(ScanKernel kernel, DropGame& game, int a, int b);

}  // namespace twoply::drop
