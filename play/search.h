#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "search/player.h"

namespace twoply {

// The searches a computer can play with. The two searches of a Player,
// alpha-beta (getMove) and plain minimax (getMoveMinimax from depth 0), are
// the exact ones: at a brain size each returns exactly what the library's
// search returns, and the calls below run them. The expert search
// (expert/expert.h) deepens by itself within a time a move and has calls of
// its own (play/expertsearch.h); the calls below refuse it.
enum class SearchKind { AlphaBeta, Minimax, Expert };

// Every kind, in the order a front end lists them.
inline constexpr SearchKind kSearchKinds[] = {SearchKind::AlphaBeta, SearchKind::Minimax,
                                              SearchKind::Expert};
// The exact ones, in the same order.
inline constexpr SearchKind kExactSearchKinds[] = {SearchKind::AlphaBeta, SearchKind::Minimax};

// Whether the kind is one of the library's exact searches.
bool isExact(SearchKind search);
// Throws std::invalid_argument unless the kind is exact: what the calls for
// the exact searches do when handed the expert.
void requireExact(SearchKind search);

// "alphabeta", "minimax" or "expert": the word on the command line.
const char* searchWord(SearchKind search);
// "alpha-beta", "minimax" or "expert": the name in text for people.
const char* searchTitle(SearchKind search);
// The kind whose word is `word`; false, and `search` untouched, when none.
bool searchOfWord(const std::string& word, SearchKind& search);

// Searches `state` at `depth` for `player`: alpha-beta within the window
// (alpha, beta), or minimax, which has no window. The search's own call, on
// the state itself: its eval and bookkeeping change as the search leaves
// them. `search` is an exact one (requireExact), here and in chooseMove.
Position searchAt(SearchKind search, Player& player, GameState* state, long alpha, long beta,
                  int depth);

// What a computer chose, and what it learnt on the way: the one answer of
// every search and every mover (play/mover.h). What a search does not know
// it leaves at its default.
struct ComputerMove {
    Position move;               // as the search returned it: (0, 0) when it plays none
    long score = 0;              // the search's value, from the mover's side
    int depth = 0;               // the depth searched: the brain size, or the deepest completed one
    bool proven = false;         // the expert's only: score is the game's value under best play
    double seconds = 0;          // the time the choice took; 0 where it was not timed
    std::uint64_t nodes = 0;     // the expert's only: the positions it searched
    std::vector<Position> line;  // the expert's only: the line it expects, the move first
    SearchKind search = SearchKind::AlphaBeta;  // the search that chose, which reads the score
};

// The move `player` chooses in `state` with the given exact search: getMove,
// or getMoveMinimax from depth 0, at the player's brain size (the move's
// depth), untimed. The search runs on a copy, so `state` keeps its
// bookkeeping; the player is lent, its id and brain size the caller's.
ComputerMove chooseMove(Player& player, GameState& state, SearchKind search);

}  // namespace twoply
