#pragma once

#include <cstdint>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"
#include "play/search.h"

// The fixed searches that the benchmark times and the signature test pins,
// and what both need to run them: positions written as move strings, a run
// through the counting wrapper that counts a search's nodes and live copies,
// and a game state that plays four in a row with the plain window scans.
// Everything here is built on the library's public interface and the play
// layer; the library knows nothing of it.
//
// Positions are records (play/record.h): players alternate, player 0 first,
// so the player to move (the one whose search is run) is the length of the
// record modulo 2.

// Which window scans four in a row uses: DropGame's own (the bit-parallel
// forms) or the literal ones kept as their reference. Tic-tac-toe has one.
enum class Scans { Fast, Plain };

struct FixedSearch {
    const char* name;
    twoply::GameKind game;
    const char* moves;
    twoply::SearchKind search;
    int brainsize;
};

// Four in a row positions of the fixed searches, also the early, middle and
// late boards of the benchmark's single-operation timings.
extern const char* const kDropEarly;
extern const char* const kDropMiddle;
extern const char* const kDropLate;

extern const FixedSearch kFixedSearches[];
extern const int kFixedSearchCount;

// Middle games of four in a row (16 to 24 discs, from games the expert
// search played against itself) and the depth to which the benchmark has the
// expert search each, a few tenths of a second on the machine of its
// figures.
struct ExpertSearch {
    const char* moves;
    int depth;
};

extern const ExpertSearch kExpertMiddleGames[];
extern const int kExpertMiddleGameCount;

// A new state of the game with the moves played, owned by the caller. A
// record that is not legal (a digit out of range, a full column, a taken
// cell, a move after the end) gives null.
GameState* playMoves(twoply::GameKind game, const char* moves, Scans scans);

// The id of the player to move after the moves.
int moverAfter(const char* moves);

// What a search did, as the counting wrapper (support/counting_state.h) saw
// it.
struct SearchCount {
    long nodes;       // states searched: the root and every copy
    long peakStates;  // most states alive at once, the root included
    long liveAfter;   // copies still alive when the search returned
};

// Runs the search of `fixed` for the player to move on `state` (borrowed),
// with the player's brain size set as listed, and returns the chosen move; the
// state holds the search's value afterwards. Nothing is counted.
Position runSearch(const FixedSearch& fixed, GameState* state);

// The result of one fixed search run through the counting wrapper.
struct CountedSearch {
    Position move;
    long eval;
    SearchCount count;
};

CountedSearch runCounted(const FixedSearch& fixed, Scans scans);

// One number for the behaviour of every fixed search: the total node count
// times 1000000 plus six digits of a checksum over each search's move, value
// and node count. Any change to what a search visits or returns changes it.
std::uint64_t searchSignature(Scans scans);
