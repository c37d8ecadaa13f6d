#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "expert/bits.h"
#include "expert/crew.h"
#include "expert/expert.h"
#include "expert/movesets.h"
#include "expert/nodesearch.h"
#include "expert/poller.h"
#include "expert/scores.h"
#include "expert/table.h"

namespace twoply::expert {

// What the root reports: moves are the board's own (columns or cells).
struct SearchReport {
    int move = -1;
    int score = 0;
    int depth = 0;
    bool proven = false;
    int line[kMaxPlies] = {};
    int lineLength = 0;
    std::uint64_t nodes = 0;
};

// Negamax<Board>: one search of one position, iterative deepening over the
// root's moves, each searched by NodeSearch (expert/nodesearch.h). Borrows
// the board, the table and the stop request for the call of run(), and
// leaves the board as it found it. An iteration as deep as the root's empty
// cells proves its score.
//
// With a crew (expert/crew.h), many Negamax objects search the same position
// at once, each on its own board and thread, sharing the table; helper h (1
// and up) leaves out the depths helperSkipsDepth names. Only the main thread
// (helper 0) reads the clock and the stop requests, and ends the search at
// the node limit (helpers only stop early there); its result is the
// search's.
//
// tellIterations lends run() a hook told of each completed iteration (the
// main thread's: expert.h's Limits::onIteration in the board's own moves);
// its report's nodes are those searched so far by every thread, as far as
// the crew has heard of them. True from it ends the search there.
//
// kToEnd = true: a search only to the end, called by searchToEnd alone, with
// the ways NodeSearch keeps for such a search.
template <class Board, bool kPreviewLeaves = true, bool kToEnd = false>
class Negamax {
public:
    Negamax(Board& board, Table& table, const std::atomic<bool>& stopRequested,
            const Limits& limits, Clock::time_point start, Crew* crew = nullptr, int helper = 0)
        : board(board),
          depthLimit(limits.depth),
          tree(board, table, Poller(stopRequested, limits, start, crew, helper)),
          rootMoves{},
          rootCount(0) {}

    using IterationHook = std::function<bool(const SearchReport&)>;

    // Empty: none (as at construction).
    void tellIterations(IterationHook hook) { onIteration = std::move(hook); }

    // Iterative deepening from depth 1 until a limit, a stop, a proof or
    // the iteration hook's true.
    SearchReport run() {
        SearchReport report;
        const Mask playable = board.playable();
        const Mask winning = board.winningCells(board.sideToMove()) & playable;
        if (winning != 0) {
            report.move = moveOfCell<Board>(winning);
            report.score = winAt(1);
            report.depth = 1;
            report.proven = true;
            report.line[0] = report.move;
            report.lineLength = 1;
            report.nodes = 1;
            if (onIteration) {
                onIteration(report);
            }
            return report;
        }
        orderRootMoves(playable);
        Poller& poller = tree.poller();
        const int empties = board.empties();
        const int deepest = depthLimit > 0 && depthLimit < empties ? depthLimit : empties;
        int depth = 1;
        while (true) {
            if (poller.helper() > 0 && helperSkipsDepth(poller.helper(), depth) &&
                depth < deepest) {
                ++depth;
                continue;
            }
            poller.startIteration(depth);
            const int score = searchRoot(depth);
            if (poller.stopped()) {
                break;
            }
            report.move = rootMoves[0].move;
            report.score = score;
            report.depth = depth;
            report.proven = depth >= empties;
            report.lineLength = tree.lineLengthAt(0);
            for (int i = 0; i < report.lineLength; ++i) {
                report.line[i] = tree.lineAt(0)[i];
            }
            if (onIteration && told(report)) {
                break;
            }
            if (depth >= deepest) {
                break;
            }
            // Once a win or a loss is known, the distance bounds the search
            // to the end, which then costs little and proves it.
            depth = scoreKindOf(score) == ScoreKind::Open ? depth + 1 : deepest;
        }
        report.nodes = poller.nodeCount();
        return report;
    }

    // One search to the end with the window (alpha, beta), without
    // deepening: a score at or below alpha bounds the value from above, one
    // at or above beta from below, one between them is the value. For a
    // solver that wants only the value's side of a bound (win, draw or loss:
    // the window (-1, 1)), which so narrow a window finds far sooner than
    // the whole value. The limits and a stop end it from its first node;
    // stopped then says that the score means nothing. With busy marks, one
    // of many threads that search the same position at once (BusyMarks).
    int searchToEnd(int alpha, int beta, bool& stopped, BusyMarks* busy = nullptr) {
        tree.poller().startIteration(kMaxPlies);
        tree.useMirrorKeys();
        tree.shareWork(busy);
        const int score = tree.search(board.empties(), alpha, beta, 0);
        stopped = tree.poller().stopped();
        return score;
    }
    std::uint64_t nodeCount() const { return tree.poller().nodeCount(); }

private:
    using Mask = typename Board::Mask;

    bool told(SearchReport& report) {
        report.nodes = tree.poller().crewNodeCount();
        return onIteration(report);
    }

    // The root's moves, all of them (even the losing ones, since a move
    // must be given), in the order of an inner node without a table move.
    void orderRootMoves(Mask playable) {
        rootCount = 0;
        for (const int move : Board::kMoveOrder) {
            if ((playable & Board::moveCells(move)) != 0) {
                rootMoves[rootCount++] = ScoredMove{move, board.threatsAfter(move)};
            }
        }
        sortMoves(rootMoves, rootCount);
    }

    int searchRoot(int depth) {
        tree.poller().countNode();
        tree.clearLine(0);
        int alpha = -kInfinity;
        const int beta = kInfinity;
        int best = -kInfinity;
        int bestIndex = 0;
        for (int i = 0; i < rootCount; ++i) {
            const int move = rootMoves[i].move;
            board.play(move);
            int score;
            if (i == 0) {
                score = -tree.search(depth - 1, -beta, -alpha, 1);
            } else {
                score = -tree.search(depth - 1, -alpha - 1, -alpha, 1);
                if (!tree.poller().stopped() && score > alpha) {
                    score = -tree.search(depth - 1, -beta, -alpha, 1);
                }
            }
            board.undo(move);
            if (tree.poller().stopped()) {
                return 0;
            }
            if (score > best) {
                best = score;
                bestIndex = i;
                if (score > alpha) {
                    alpha = score;
                    tree.takeLine(0, move);
                }
            }
        }
        // The best move leads the next iteration; the rest keep their order.
        const ScoredMove chosen = rootMoves[bestIndex];
        for (int i = bestIndex; i > 0; --i) {
            rootMoves[i] = rootMoves[i - 1];
        }
        rootMoves[0] = chosen;
        return best;
    }

    Board& board;
    const int depthLimit;  // 0: none
    NodeSearch<Board, kPreviewLeaves, kToEnd> tree;
    ScoredMove rootMoves[Board::kMoveCount];
    int rootCount;
    IterationHook onIteration;
};

}  // namespace twoply::expert
