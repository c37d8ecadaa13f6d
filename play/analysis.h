#pragma once

#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"
#include "play/search.h"
#include "search/player.h"

namespace twoply {

// One legal move of the side to move and its score.
struct MoveScore {
    int number = 0;  // the move number (a column or a cell)
    Position move;   // as performMove left it: a piece's landing cell
    // From the mover's side (positive favours the mover). For an exact
    // search exactly the move's child searched as the search searches it, at
    // depth 1, alpha-beta with the whole root window; for the expert its
    // score of the move (analyzeByExpert, play/expertsearch.h).
    long score = 0;
    // The expert's only: the score is the move's value under best play.
    bool proven = false;
};

// Every legal move's score and the search's own choice at the root.
struct RootAnalysis {
    // Every move getAllowedMoves lists, in its order (the order the root
    // tries them); front ends sort them as they show them.
    std::vector<MoveScore> moves;
    // The move the search plays and what it returns: moves[chosen].move, or
    // -1 and (0, 0) when the root is a leaf (a brain size of 0 or below, a
    // finished game) or no child was taken.
    int chosen = -1;
    Position choice;
    // The value the search leaves in the root.
    long value = 0;
};

// Scores every legal move of `player` in `state` and finds the move that
// chooseMove(player, state, search) returns, with the same root value, in
// one call, for an exact search (requireExact; the expert's analysis is
// analyzeByExpert, play/expertsearch.h). The player's id is the side to
// move; state is only copied, so it keeps its bookkeeping.
//
// Minimax's root takes its children exactly as they are scored, so its
// choice follows from the scores by the root's own rule. Alpha-beta's root
// searches each later child within the window its earlier children left, and
// that search can come to another value than the exact one: deeper down, a
// node stops at a win for its mover only when the win beats the node's bound,
// so in a narrower window it may go on to a larger value. Each child after
// the first that raised the root's bound is therefore searched once more, in
// the root's own window, to take the root's decision exactly.
RootAnalysis analyzeRoot(const GameDescription& game, Player& player, GameState& state,
                         SearchKind search);
RootAnalysis analyzeRoot(GameKind kind, Player& player, GameState& state, SearchKind search);

// What a search's score says beyond its number: a complete line that the
// search has seen, for the side whose view the score takes (Win) or for its
// opponent (Loss); a draw it has proven (Draw, the expert's only); None for
// an ordinary score.
enum class Verdict { None, Win, Loss, Draw };
// The verdict on an exact search's score: a line within its horizon. A score
// of half the game's line score or more, either way, is such a line
// (GameDescription::lineScore). The expert's scores have expertVerdictOf.
Verdict verdictOf(const GameDescription& game, long score);

}  // namespace twoply
