#pragma once

#include <cstdint>

#include "expert/bits.h"
#include "expert/busymarks.h"
#include "expert/expert.h"
#include "expert/movesets.h"
#include "expert/poller.h"
#include "expert/scores.h"
#include "expert/table.h"
#include "expert/tablekeys.h"

namespace twoply::expert {

// A search to the end uses the table at nodes with this many empty cells
// or more.
constexpr int kEndTableDepth = 8;
// A search to the end on many threads spreads the moves of the nodes with
// this many empty cells or more over its threads (BusyMarks); it orders
// them without the history, the same on every thread.
constexpr int kEndShareDepth = 16;

// NodeSearch<Board>: the search below the root, alpha-beta with principal-
// variation search over a Board (DropBoard or CrossBoard) that it plays
// moves on and takes back, so that a node costs no allocation. Borrows the
// board and the table for its life and leaves the board as it found it;
// owns the poller that counts its nodes, the history of its cut-offs and the
// principal variation of each ply.
//
// Each node, in order:
//   1. a full board is a draw; a move that completes a line wins at once;
//   2. two threats of the opponent that can be played lose; one must be
//      blocked; a move right below an opponent's winning cell loses;
//   3. the window of scores is narrowed to the distances still possible;
//   4. at depth 0 the board's evaluation is the value;
//   5. the table's entry may settle the node; otherwise the moves are tried
//      in order: the table's move, then by the threats they make, their
//      history and their nearness to the centre, late quiet ones a ply
//      shallower first.
// Depth is cut to the empty cells left: a node whose depth reaches them
// searches to the end, meets no evaluation and reduces no move, and the
// table keeps such results as they are.
//
// Nodes one ply above the horizon judge their children without playing them:
// a leaf's value needs only what the move would change, which the board's
// preview gives without touching the board. kPreviewLeaves = false plays
// each leaf instead; both give the same result, node for node (the tests
// hold them to it).
//
// kToEnd = true makes a search only to the end (Negamax::searchToEnd) with
// ways of its own that the deepening search does without, so that the
// deepening search stays as it is node for node: the table is used only
// from kEndTableDepth empty cells up, and on a drop board that reads the
// same mirrored (useMirrorKeys) a position and its mirror image share one
// entry. One of the threads of a search to the end on many threads is told
// the search's BusyMarks (shareWork): at a node with kEndShareDepth empty
// cells or more it marks the move it searches, and leaves a move that
// another thread is searching, the node's first one aside, to the last.
template <class Board, bool kPreviewLeaves, bool kToEnd = false>
class NodeSearch {
public:
    using Mask = typename Board::Mask;

    NodeSearch(Board& board, Table& table, const Poller& poller)
        : board(board), table(table), keys(board), watch(poller), history{}, line{}, lineLength{} {}

    // The value of the board for the side to move at `ply` plies from the
    // root, searched `depth` plies deep in the window (alpha, beta): a score
    // at or below alpha bounds the value from above, one at or above beta
    // from below. Once the poller says stop, every score means nothing.
    // Itself steps 1 to 4, which every node takes: small, and inlined into
    // its callers, so that a node settled here (or handed to the leaves) never
    // pays for the frame of an inner node.
    TWOPLY_EXPERT_INLINE int search(int depth, int alpha, int beta, int ply) {
        if (watch.countNodeAndPoll()) {
            return 0;
        }
        lineLength[ply] = 0;
        const int side = board.sideToMove();

        // 1. The end of the game, or a win now.
        const Mask playable = board.playable();
        if (playable == 0) {
            return 0;
        }
        const Mask winning = board.winningCells(side) & playable;
        if (winning != 0) {
            line[ply][0] = static_cast<std::uint8_t>(moveOfCell<Board>(winning & (~winning + 1)));
            lineLength[ply] = 1;
            return winAt(ply + 1);
        }

        // 2. The opponent's threats.
        const Mask threats = board.winningCells(!side);
        const Mask forced = threats & playable;
        // Most nodes face no threat that can be played: they test no more.
        if (forced != 0 && hasSeveral(forced)) {
            return lossAt(ply + 2);
        }
        const Mask candidateCells = (forced != 0 ? forced : playable) & ~Board::under(threats);
        if (candidateCells == 0) {
            return lossAt(ply + 2);
        }
        const MoveSet candidates = Board::movesOf(candidateCells);

        // 3. No win before ply + 3 and, after a candidate, no loss before
        // ply + 4.
        if (alpha < lossAt(ply + 4)) {
            alpha = lossAt(ply + 4);
        }
        if (beta > winAt(ply + 3)) {
            beta = winAt(ply + 3);
        }
        if (alpha >= beta) {
            return alpha;
        }

        // 4. The horizon.
        const int empties = board.empties();
        if (depth > empties) {
            depth = empties;
        }
        if (depth <= 0) {
            return board.evaluate();
        }
        if (depth == 1) {
            return searchAboveLeaves(candidates, alpha, beta, ply);
        }
        return searchInner(depth, alpha, beta, ply, candidates);
    }

    // The principal variation at ply: move, then the line of the child.
    void takeLine(int ply, int move) {
        line[ply][0] = static_cast<std::uint8_t>(move);
        const int childLength = lineLength[ply + 1];
        for (int i = 0; i < childLength; ++i) {
            line[ply][i + 1] = line[ply + 1][i];
        }
        lineLength[ply] = childLength + 1;
    }
    void clearLine(int ply) { lineLength[ply] = 0; }
    // The principal variation the last search at ply found, lineLengthAt
    // moves long.
    const std::uint8_t* lineAt(int ply) const { return line[ply]; }
    int lineLengthAt(int ply) const { return lineLength[ply]; }

    Poller& poller() { return watch; }
    const Poller& poller() const { return watch; }

    // Keys the table by the position or its mirror image (TableKeys).
    void useMirrorKeys() { keys.useMirrorKeys(); }

    // Shares the work of a search to the end with the other threads that
    // mark `marks`, which the caller keeps for the search; null searches
    // alone.
    void shareWork(BusyMarks* marks) { busy = marks; }

private:
    using Effect = typename Board::Effect;

    // Moves after the first kFullMoves that make no threat are reduced, at
    // depths of kReducedDepth and more.
    static constexpr int kFullMoves = 3;
    static constexpr int kReducedDepth = 3;
    // The shallowest remaining depth at which a node uses the table.
    static constexpr int kTableDepth = 2;
    static constexpr int kTableFrom = kToEnd ? kEndTableDepth : kTableDepth;
    // Order of moves after the table's: by threats, then history.
    static constexpr int kThreatOrder = 1 << 20;
    static_assert(History<Board>::kLimit < kThreatOrder, "a threat outweighs any history");

    // Step 5, at depth 2 and more: the table, then the moves. Nodes next to
    // the horizon, most of the tree, neither ask nor fill the table: their
    // results cost less than a trip to memory.
    TWOPLY_EXPERT_NOINLINE int searchInner(int depth, int alpha, int beta, int ply,
                                           MoveSet candidates) {
        const int side = board.sideToMove();
        const int empties = board.empties();
        const bool pvNode = beta - alpha > 1;
        const bool useTable = depth >= kTableFrom;
        // The children's entries are fetched before this node's own is read:
        // the fetches then wait for memory together, not one after another
        // down the first moves of the tree.
        if (depth - 1 >= kTableFrom) {
            for (std::uint64_t list = kMoveLists<Board>.of[candidates]; list != 0;
                 list >>= kMoveBits) {
                table.prefetch(keys.keyAfter(firstMove(list)));
            }
        }
        bool flipped = false;
        const std::uint64_t key = keys.tableKey(flipped);
        int tableMove = Table::kNoMove;
        TableEntry entry;
        if (useTable && table.probe(key, entry)) {
            tableMove = flipped ? keys.flippedMove(entry.move) : entry.move;
            if (!pvNode && entry.depth >= depth) {
                const int stored = scoreFromTable(entry.score, ply);
                if (entry.bound == Bound::Exact ||
                    (entry.bound == Bound::Lower && stored >= beta) ||
                    (entry.bound == Bound::Upper && stored <= alpha)) {
                    return stored;
                }
            }
        }

        const int alphaBefore = alpha;
        int best = -kInfinity;
        int bestMove = Table::kNoMove;
        int tried = 0;
        // The table's move goes first, before the others are even ordered:
        // it often settles the node alone. The rest come from the picker,
        // ordered once the table's move has not cut off; late quiet ones
        // are searched a ply shallower first, but never in a search to the
        // end, whose results must stay exact.
        MoveSet rest = candidates;
        const bool haveTableMove = tableMove != Table::kNoMove && ((candidates >> tableMove) & 1);
        if (haveTableMove) {
            rest &= ~(MoveSet{1} << tableMove);
        }
        const bool mayReduce = depth >= kReducedDepth && depth < empties;
        MovePicker<Board> picker;
        MoveSet threatening = 0;
        bool ordered = false;
        // Sharing the work: the moves left to the last, as the picker's
        // places.
        const bool sharing = kToEnd && busy != nullptr && depth >= kEndShareDepth;
        int deferred[Board::kMoveCount];
        int deferredCount = 0;
        int deferredTaken = 0;
        std::uint64_t childKey = 0;
        while (true) {
            // 1. The next move, with its effect and its reduction.
            int move;
            Effect effect;
            int reduction = 0;
            if (tried == 0 && haveTableMove) {
                move = tableMove;
                effect = board.effectAfter(move);
            } else {
                if (!ordered) {
                    threatening = orderMoves(picker, rest, side, !kToEnd || depth < kEndShareDepth);
                    ordered = true;
                }
                int place = picker.next();
                if constexpr (kToEnd) {
                    if (place < 0 && deferredTaken < deferredCount) {
                        place = deferred[deferredTaken++];
                    } else if (place >= 0 && sharing && tried > 0 &&
                               busy->busy(keys.keyAfter(picker.move(place)))) {
                        deferred[deferredCount++] = place;
                        continue;
                    }
                }
                if (place < 0) {
                    break;
                }
                move = picker.move(place);
                effect = picker.effect(place);
                const bool quiet = ((threatening >> move) & 1) == 0;
                reduction = mayReduce && quiet && tried >= kFullMoves ? 1 : 0;
            }
            if constexpr (kToEnd) {
                if (sharing) {
                    childKey = keys.keyAfter(move);
                    busy->mark(childKey);
                }
            }

            // 2. Its search: the first with the node's window, the rest with
            // a null window first, `reduction` plies shallower if asked (and
            // again at full depth if that raises alpha).
            const int cell = board.landingCell(move);
            board.play(move, effect);
            int score;
            if (tried == 0) {
                score = -search(depth - 1, -beta, -alpha, ply + 1);
            } else {
                score = alpha + 1;
                if (reduction > 0) {
                    score = -search(depth - 1 - reduction, -alpha - 1, -alpha, ply + 1);
                }
                if (!watch.stopped() && score > alpha) {
                    score = -search(depth - 1, -alpha - 1, -alpha, ply + 1);
                }
                if (!watch.stopped() && score > alpha && score < beta) {
                    score = -search(depth - 1, -beta, -alpha, ply + 1);
                }
            }
            board.undo(move);
            ++tried;
            if constexpr (kToEnd) {
                if (sharing) {
                    busy->unmark(childKey);
                }
            }

            // 3. What it says: a new best, a raised alpha, or a cut-off.
            if (watch.stopped()) {
                return 0;
            }
            if (score <= best) {
                continue;
            }
            best = score;
            bestMove = move;
            if (score <= alpha) {
                continue;
            }
            alpha = score;
            if (pvNode) {
                takeLine(ply, move);
            }
            if (alpha >= beta) {
                history.reward(side, cell, depth);
                break;
            }
        }

        const Bound bound = best <= alphaBefore ? Bound::Upper
                            : best >= beta      ? Bound::Lower
                                                : Bound::Exact;
        if (useTable) {
            table.store(key, scoreToTable(best, ply), depth,
                        flipped ? keys.flippedMove(bestMove) : bestMove, bound);
        }
        return best;
    }

    // Puts the moves of `moves` into the picker, by the threats they make,
    // then their history if asked, then nearness to the centre; returns the
    // moves that make a threat. A search to the end leaves the history out
    // at the nodes its threads share (kEndShareDepth), where every thread
    // must try the moves in one order for the busy marks to meet: that is
    // faster on one thread too (the 7-disc set in half the time, the empty
    // board's win, draw or loss 7% sooner), where below it the history
    // still pays.
    MoveSet orderMoves(MovePicker<Board>& picker, MoveSet moves, int side, bool byHistory) {
        MoveSet threatening = 0;
        for (std::uint64_t list = kMoveLists<Board>.of[moves]; list != 0; list >>= kMoveBits) {
            const int move = firstMove(list);
            const Effect effect = board.effectAfter(move);
            const int threats = effect.threats();
            if (threats > 0) {
                threatening |= MoveSet{1} << move;
            }
            const int learned = byHistory ? history.of(side, board.landingCell(move)) : 0;
            picker.add(move, threats * kThreatOrder + learned, effect);
        }
        return threatening;
    }

    // A node at depth 1: its children are leaves, searched with the whole
    // window (a leaf's value does not depend on it), centre first, without
    // the table. Ordering them by history as well cost more time than it
    // saved: a match between the two was even.
    int searchAboveLeaves(MoveSet candidates, int alpha, int beta, int ply) {
        const int side = board.sideToMove();
        const bool pvNode = beta - alpha > 1;
        const typename Board::Horizon horizon = board.horizon();
        // No leaf has a line of its own.
        lineLength[ply + 1] = 0;
        int best = -kInfinity;
        for (std::uint64_t list = kMoveLists<Board>.of[candidates]; list != 0; list >>= kMoveBits) {
            const int move = firstMove(list);
            int score;
            if (kPreviewLeaves) {
                score = leafScore(move, horizon, alpha, beta, ply);
            } else {
                board.play(move);
                score = -search(0, -beta, -alpha, ply + 1);
                board.undo(move);
            }
            if (watch.stopped()) {
                return 0;
            }
            if (score > best) {
                best = score;
                if (score > alpha) {
                    alpha = score;
                    if (pvNode) {
                        takeLine(ply, move);
                    }
                    if (alpha >= beta) {
                        history.reward(side, board.landingCell(move), 1);
                        break;
                    }
                }
            }
        }
        return best;
    }

    // What search(0, -beta, -alpha, ply + 1) returns, negated, after the
    // side to move plays the move, found from the board's preview. The move
    // is one of the node's candidates, so the opponent has no win at once
    // (the only threat that could be played was blocked, and no move went
    // below one); what is left are the mover's new threats, the narrowing of
    // the window, and the evaluation.
    int leafScore(int move, const typename Board::Horizon& horizon, int alpha, int beta, int ply) {
        if (watch.countNodeAndPoll()) {
            return 0;
        }
        const typename Board::Preview after = board.preview(move, horizon);
        const Mask playable = Board::playableWith(after.occupied);
        if (playable == 0) {
            return 0;
        }
        const Mask forced = after.winning & playable;
        if ((forced != 0 && hasSeveral(forced)) ||
            ((forced != 0 ? forced : playable) & ~Board::under(after.winning)) == 0) {
            return -lossAt(ply + 3);
        }
        int childAlpha = -beta;
        int childBeta = -alpha;
        if (childAlpha < lossAt(ply + 5)) {
            childAlpha = lossAt(ply + 5);
        }
        if (childBeta > winAt(ply + 4)) {
            childBeta = winAt(ply + 4);
        }
        if (childAlpha >= childBeta) {
            return -childAlpha;
        }
        return after.score;
    }

    Board& board;
    Table& table;
    TableKeys<Board, kToEnd> keys;  // the table's keys of the board's positions
    Poller watch;                   // counts the nodes, reads the limits
    BusyMarks* busy = nullptr;      // the marks of a search on many threads
    History<Board> history;
    std::uint8_t line[kMaxPlies + 1][kMaxPlies + 1];
    int lineLength[kMaxPlies + 2];
};

}  // namespace twoply::expert
