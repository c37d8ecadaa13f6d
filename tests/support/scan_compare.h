#pragma once

#include <array>
#include <string>
#include <vector>

#include "games/dropgame.h"
#include "games/dropscan.h"

// Four in a row's fast scans (the state's virtual evaluate and isFinal, and
// each kernel by name) against the literal window-by-window scans, shared by
// the test suite, the scans fuzz target and the WebAssembly kernel check. It
// needs neither GoogleTest nor libFuzzer: a caller gets the difference as
// text and reports it its own way.
//
// A comparison starts both scans from the same board and bookkeeping, on a
// fresh DropGame each, and compares what they leave: the value returned, the
// score stored, the winner and the game-over flag.

// A board and the bookkeeping a state holds when a scan starts: any cell
// values, any ids (equal ones too), any winner code, score and flag.
struct ScanBoard {
    std::array<char, DropGrid::kSize> cells;
    int a;
    int b;
    int winner;
    long eval;
    bool gameOver;
};

enum class ScanCall { Evaluate, IsFinal };
inline constexpr ScanCall kScanCalls[] = {ScanCall::Evaluate, ScanCall::IsFinal};

// What a scan left: its return value (isFinal's as 0 or 1) and the state's
// bookkeeping.
struct ScanOutcome {
    long result;
    long eval;
    int winner;
    bool gameOver;

    bool operator==(const ScanOutcome& other) const {
        return result == other.result && eval == other.eval && winner == other.winner &&
               gameOver == other.gameOver;
    }
    bool operator!=(const ScanOutcome& other) const { return !(*this == other); }
};

// A fast form: the state's own virtual operation (which runs the processor's
// best kernel) or one kernel named.
struct FastScan {
    bool isVirtual;
    twoply::drop::ScanKernel kernel;  // when not virtual
};

// The virtual form and every kernel this build and processor run.
std::vector<FastScan> availableFastScans();

// "the virtual call" or "the avx2 kernel".
std::string fastScanName(FastScan scan);

ScanOutcome runPlainScan(ScanCall call, const ScanBoard& board);
ScanOutcome runFastScan(FastScan scan, ScanCall call, const ScanBoard& board);

// Empty when the fast scan leaves what `plain` (the plain scan's outcome of
// the same call on the same board) says; otherwise the difference, the
// board and its bookkeeping, in lines.
std::string scanDifference(FastScan scan, ScanCall call, const ScanBoard& board,
                           const ScanOutcome& plain);
// The same, running the plain scan itself.
std::string scanDifference(FastScan scan, ScanCall call, const ScanBoard& board);

// The board from the top row down as tests/support/boards.h draws one
// ('.' empty, 'X' id 0, 'O' id 1, '2'..'9' those ids), any other value as
// '?' and listed after it as (w,h)=value, then the ids and the bookkeeping.
std::string describeScanBoard(const ScanBoard& board);
