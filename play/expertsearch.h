#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "expert/expert.h"
#include "model/gamestate.h"
#include "model/position.h"
#include "play/analysis.h"
#include "play/description.h"

namespace twoply {

// The expert search (expert/expert.h, SearchKind::Expert) as the front ends
// and the match play it. The expert deepens by itself within its limits, so
// a front end gives it a time a move (and at most a depth cap, or for
// deterministic runs a node limit), never a brain size to search at, and
// nothing here deepens around it.
//
// Its scores take the mover's view and count a win or a loss by its
// distance: kWinScore - n for a win with the n-th ply from the searched
// position (expert::scoreKindOf, expert::pliesToEnd); every other score is a
// judgement. A proven score is the position's value under best play.
//
// The searcher is the caller's, lent for the call; its table is kept from
// one call to the next, so that the moves of one game help each other. The
// game is the caller's to tell: its description's expert game, for a state
// of that game.

// The time a move the expert takes where none is given.
inline constexpr double kExpertDefaultSeconds = 1;

// What the expert's calls throw for a game or a position it cannot play:
// what() says so, and refusal is the expert's own words (expert::Result's
// refusal; empty for a game it has no search for or one that is over).
struct ExpertRefusal : std::logic_error {
    explicit ExpertRefusal(const std::string& message, std::string refusal = std::string())
        : std::logic_error(message), refusal(std::move(refusal)) {}
    std::string refusal;
};

// The expert's move for `mover` in `state`, a state of `game`, within
// `limits`: its score from the mover's side, the deepest iteration that
// completed, whether the score is proven, the line it expects, the nodes and
// the time the search took; the limits' onIteration hears of each
// iteration on the way. The state must be open (no line, a move left),
// as for the exact searches; it is only read. Throws ExpertRefusal when the
// game has no expert game or the expert refuses the position, which a state
// of the game reached by play never is.
ComputerMove expertMove(const GameDescription& game, expert::Searcher& searcher, GameState& state,
                        int mover, const expert::Limits& limits);

// Every legal move of `mover` in `state` scored by the expert, and the move
// it plays, within `limits` in all:
//   1. a move that ends the game scores what it ends in (a win in 1 ply, or
//      a draw), proven;
//   2. each other move's position is searched for the opponent within an
//      equal share of the time and of the nodes, its depth cap one ply
//      less (at least 1), and the score seen from the mover, one ply
//      further away;
//   3. the move chosen is the best-scored one, the first of equals in the
//      order getAllowedMoves lists them: what a search of the root to those
//      depths plays. value is its score.
// The moves come in the listed order, as analyzeRoot gives them; a finished
// game has none and chooses none (chosen -1). `kind` is the game of the
// state. The state is only read. Throws as expertMove does. The limits'
// onIteration is not told: these searches are of the replies.
RootAnalysis analyzeByExpert(GameKind kind, expert::Searcher& searcher, GameState& state, int mover,
                             const expert::Limits& limits);

// What an expert's score says beyond its number, from the view it takes: a
// win or a loss forced within pliesToEnd(score) plies (exactly, when
// proven), a proven draw, or None for a judgement.
Verdict expertVerdictOf(long score, bool proven);

}  // namespace twoply
