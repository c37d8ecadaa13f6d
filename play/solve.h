#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expert/bounded.h"
#include "expert/expert.h"
#include "play/game.h"

namespace twoply {

// Solving a position: the game's value under best play for the side to move,
// and each legal move's, by the expert search run to its proof
// (expert/expert.h: an iteration as deep as the empty cells proves its
// score). Under best play the winner wins as fast as it can and the loser
// loses as late as it can, so a value is a result and a distance:
//   win in n    the side to move wins with its n-th ply from here (its own
//               next move is ply 1)
//   loss in n   the opponent wins with the n-th ply from here
//   draw        the board fills without a line: n is the empty cells
// A game that is over already is worth what it came to, in 0 plies.

enum class SolvedValue { Win, Draw, Loss };

// "win", "draw" or "loss".
const char* solvedValueWord(SolvedValue value);

// What the solver is asked to do.
struct SolveSettings {
    // Win, draw or loss only, without the distance (plies stay -1): in a
    // drop game each move is searched with the window (-1, 1) alone, far
    // sooner than its whole value.
    bool weak = false;
    // The time for the whole position, in seconds; 0 is no limit. A position
    // not solved within it is reported as such (Solution::solved false),
    // never guessed at.
    double seconds = 0;
    // Every legal move's own value. False: only the position's value and its
    // best moves, and a move that cannot be one of them is only shown to be
    // worse (MoveValue::worse), by one null-window search where its value
    // would take several.
    bool everyMove = true;
    // Threads to search with, 1 to expert::kMaxThreads: each search of a
    // position runs on all of them at once over the one table
    // (expert/bounded.h), or, with everyMove, the moves are searched side by
    // side, the threads shared out among them. The values are the same at
    // any count; the nodes and the time are not. One thread searches the
    // same way every time.
    int threads = 1;
};

// One legal move's value, for the side that plays it.
struct MoveValue {
    int number = 0;       // the move number (play/description.h)
    bool solved = false;  // false: the time ran out before its value was proven
    // Not solved, but proven worse than the position's value (only when
    // SolveSettings::everyMove is false).
    bool worse = false;
    SolvedValue value = SolvedValue::Draw;
    int plies = -1;  // plies to the end with this move as ply 1; -1 unknown (weak)
};

// A position's value and its moves' values.
struct Solution {
    // Every move below is solved (or, when not every move's value was asked
    // for, proven worse), and so are value and plies. False: the time ran
    // out; the moves solved before it are kept as they are.
    bool solved = false;
    SolvedValue value = SolvedValue::Draw;
    int plies = -1;  // as MoveValue::plies; 0 for a game that is over
    // Every legal move, in ascending move number; none when the game is over.
    std::vector<MoveValue> moves;
    std::uint64_t nodes = 0;  // positions the searches visited
    double seconds = 0;       // the time solving took

    // The moves that keep the value at its distance (under weak, its value),
    // in ascending number: the best moves.
    std::vector<int> bestMoves() const;
};

// PositionSolver: solves positions one at a time, for the side to move of
// a game (play/game.h), which is only read. Owns its searches, each made at
// its first use with a table of tableMiB: for a drop game the bounded search
// (expert/bounded.h), for tic-tac-toe the expert's searcher. Both keep their
// tables across positions, since every entry holds for its position
// wherever it is met again (a search stores nothing that it cut short, and
// a result reached short of the end is never taken for a proof). A game
// without an expert game (GameDescription::expert) throws std::logic_error;
// a table that cannot be had throws std::bad_alloc.
class PositionSolver {
public:
    explicit PositionSolver(std::size_t tableMiB = expert::Searcher::kDefaultTableMiB);

    Solution solve(const Game& game, const SolveSettings& settings);

private:
    // The value of the move to `child`, for `mover`, within `seconds` (0: no
    // limit), on `threads` threads; unsolved when the time ran out. With a
    // `best` move, only worse (MoveValue::worse) when it is worse than that
    // one. For a drop game it may run on many threads at once.
    MoveValue valueAfter(const GameDescription& rules, GameState& child, int mover, int number,
                         int empty, double seconds, const SolveSettings& settings, int threads,
                         const MoveValue* best, std::uint64_t& nodes);

    std::size_t tableMiB;
    std::unique_ptr<expert::Searcher> searcher;
    std::unique_ptr<expert::BoundedSearcher> bounded;
};

// Orders values as the side to move prefers them: a quicker win, then a
// slower one, a draw, a slower loss, a quicker loss. Plies of -1 (weak)
// compare equal within a result.
bool isBetter(SolvedValue value, int plies, SolvedValue other, int otherPlies);

}  // namespace twoply
