#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "expert/bits.h"
#include "expert/expert.h"
#include "expert/table.h"

namespace twoply::expert {

using Clock = std::chrono::steady_clock;

// Scores beyond any value, as the bounds of a full window.
constexpr int kInfinity = kWinScore + 1;

// The score of a win for the side to move at `ply` plies from the root, and
// the score of a loss there.
inline int winAt(int ply) {
    return kWinScore - ply;
}
inline int lossAt(int ply) {
    return -(kWinScore - ply);
}

// Win and loss scores are stored in the table counted from the node that
// stores them, so that an entry holds wherever the node turns up.
inline int scoreToTable(int score, int ply) {
    if (outcomeOf(score) == Outcome::Win) {
        return score + ply;
    }
    if (outcomeOf(score) == Outcome::Loss) {
        return score - ply;
    }
    return score;
}

inline int scoreFromTable(int score, int ply) {
    if (outcomeOf(score) == Outcome::Win) {
        return score - ply;
    }
    if (outcomeOf(score) == Outcome::Loss) {
        return score + ply;
    }
    return score;
}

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

// Crew: what the threads of one search share besides the table. The main
// thread reads the limits; helpers only search, each to fill the table
// with results the main thread can use, until the main thread is done and
// raises helpersStop. Helpers add the nodes they search to helperNodes as
// they go, and the main thread posts its own count to mainNodes, so that a
// node limit counts every thread's nodes. A helper that finds the node limit
// (0: none) reached ends itself: on a busy machine the main thread may wait
// for a core while the helpers run on, and should not find them far past it.
struct Crew {
    std::atomic<bool> helpersStop{false};
    std::atomic<std::uint64_t> helperNodes{0};
    std::atomic<std::uint64_t> mainNodes{0};
    std::uint64_t nodeLimit = 0;
};

// Negamax<Board>: one search of one position, alpha-beta with principal-
// variation search inside iterative deepening, over a Board (DropBoard or
// CrossBoard) that it plays moves on and takes back, so that a node costs
// no allocation. Borrows the board, the table and the stop request for the
// call of run(), and leaves the board as it found it.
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
// table keeps such results as they are. So an iteration as deep as the
// root's empty cells proves its score.
//
// With a crew, many Negamax objects search the same position at once, each
// on its own board and thread, sharing the table (Lazy SMP): helper h (1
// and up) leaves out some depths of its iterative deepening, a different
// pattern for each, so that the threads are spread over the depths and
// their results reach the table for the others. Only the main thread
// (helper 0) reads the clock and the stop requests, and ends the search at
// the node limit (helpers only stop early there); its result is the
// search's.
//
// Nodes one ply above the horizon judge their children without playing them:
// a leaf's value needs only what the move would change, which the board's
// preview gives without touching the board. kPreviewLeaves = false plays
// each leaf instead; both give the same result, node for node (the tests
// hold them to it).
template <class Board, bool kPreviewLeaves = true>
class Negamax {
public:
    Negamax(Board& board, Table& table, const std::atomic<bool>& stopRequested,
            const Limits& limits, Clock::time_point start, Crew* crew = nullptr, int helper = 0)
        : board(board),
          table(table),
          stopRequested(stopRequested),
          limits(limits),
          start(start),
          deadline(deadlineOf(start, limits.seconds)),
          crew(crew),
          helper(helper),
          nodes(0),
          reportedNodes(0),
          nextPoll(kPollInterval),
          iteration(0),
          aborted(false),
          history{},
          line{},
          lineLength{},
          rootMoves{},
          rootCount(0) {}

    // Iterative deepening from depth 1 until a limit, a stop or a proof.
    SearchReport run() {
        SearchReport report;
        const typename Board::Mask playable = board.playable();
        const typename Board::Mask winning = board.winningCells(board.sideToMove()) & playable;
        if (winning != 0) {
            report.move = moveOfCell(winning);
            report.score = winAt(1);
            report.depth = 1;
            report.proven = true;
            report.line[0] = report.move;
            report.lineLength = 1;
            report.nodes = 1;
            return report;
        }
        orderRootMoves(playable);
        const int empties = board.empties();
        const int deepest = limits.depth > 0 && limits.depth < empties ? limits.depth : empties;
        int depth = 1;
        while (true) {
            if (helper > 0 && skipsDepth(depth) && depth < deepest) {
                ++depth;
                continue;
            }
            iteration = depth;
            const int score = searchRoot(depth);
            if (aborted) {
                break;
            }
            report.move = rootMoves[0].move;
            report.score = score;
            report.depth = depth;
            report.proven = depth >= empties;
            report.lineLength = lineLength[0];
            for (int i = 0; i < lineLength[0]; ++i) {
                report.line[i] = line[0][i];
            }
            if (depth >= deepest) {
                break;
            }
            // Once a win or a loss is known, the distance bounds the search
            // to the end, which then costs little and proves it.
            depth = outcomeOf(score) == Outcome::Open ? depth + 1 : deepest;
        }
        report.nodes = nodes;
        return report;
    }

    // One search to the end with the window (alpha, beta), without
    // deepening: a score at or below alpha bounds the value from above, one
    // at or above beta from below, one between them is the value. For a
    // solver that wants only the value's side of a bound (win, draw or loss:
    // the window (-1, 1)), which so narrow a window finds far sooner than
    // the whole value. The limits and a stop end it from its first node;
    // stopped then says that the score means nothing.
    int searchToEnd(int alpha, int beta, bool& stopped) {
        iteration = kMaxPlies;
        const int score = searchNode(board.empties(), alpha, beta, 0);
        stopped = aborted;
        return score;
    }
    std::uint64_t nodeCount() const { return nodes; }

private:
    using Mask = typename Board::Mask;
    using Effect = typename Board::Effect;

    // A set of moves as bits (move m is bit m), and for every such set its
    // moves in the board's order, four bits each from the lowest, each move
    // plus one, so that the list ends where it reaches 0: a node walks only
    // the moves it has, nearest the centre first.
    using MoveSet = unsigned;
    static constexpr int kMoveBits = 4;
    static_assert(Board::kMoveCount * kMoveBits <= 64, "a move list fits in 64 bits");
    static_assert(Board::kMoveCount < (1 << kMoveBits), "a move and 1 fit in its field");
    struct MoveLists {
        std::uint64_t of[1 << Board::kMoveCount];
    };
    static constexpr MoveLists makeMoveLists() {
        MoveLists lists{};
        for (int set = 0; set < (1 << Board::kMoveCount); ++set) {
            int field = 0;
            for (const int move : Board::kMoveOrder) {
                if ((set >> move) & 1) {
                    lists.of[set] |= static_cast<std::uint64_t>(move + 1) << (kMoveBits * field++);
                }
            }
        }
        return lists;
    }
    static constexpr MoveLists kMoveLists = makeMoveLists();
    static int firstMove(std::uint64_t list) { return static_cast<int>(list & 15) - 1; }

    // A root move and the order it came in.
    struct ScoredMove {
        int move;
        int order;
    };

    static constexpr std::uint64_t kPollInterval = 1024;
    // Moves after the first kFullMoves that make no threat are reduced, at
    // depths of kReducedDepth and more.
    static constexpr int kFullMoves = 3;
    static constexpr int kReducedDepth = 3;
    // The shallowest remaining depth at which a node uses the table.
    static constexpr int kTableDepth = 2;
    // Order of moves after the table's: by threats, then history.
    static constexpr int kThreatOrder = 1 << 20;
    static constexpr int kHistoryLimit = 1 << 18;

    // Budgets beyond this are as good as none (and cannot overflow the clock).
    static constexpr double kLongestBudget = 1e7;

    static Clock::time_point deadlineOf(Clock::time_point start, double seconds) {
        const double budget = seconds < kLongestBudget ? seconds : kLongestBudget;
        return start +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
    }

    int moveOfCell(Mask cell) const {
        for (const int move : Board::kMoveOrder) {
            if ((cell & Board::moveCells(move)) != 0) {
                return move;
            }
        }
        return -1;
    }

    // Helper h leaves out the depths d where (d + phase) / size is odd:
    // sizes 1, 1, 2, 2, 2, 2, 3, ... and phases 0, 1, 0, 1, 2, 3, 0, ...
    // over the helpers, so that half of them search any one depth.
    bool skipsDepth(int depth) const {
        int size = 1;
        int first = 1;  // the first helper of this size
        while (helper >= first + 2 * size) {
            first += 2 * size;
            ++size;
        }
        const int phase = helper - first;
        return ((depth + phase) / size) % 2 != 0;
    }

    // Counts the node and reads the limits every kPollInterval nodes (and at
    // the node limit exactly). The main thread's first iteration is never
    // cut short.
    bool countNodeAndPoll() {
        if (++nodes >= nextPoll) {
            poll();
        }
        return aborted;
    }

    void poll() {
        if (helper > 0) {
            nextPoll = nodes + kPollInterval;
            const std::uint64_t helperNodes =
                crew->helperNodes.fetch_add(nodes - reportedNodes, std::memory_order_relaxed) +
                (nodes - reportedNodes);
            reportedNodes = nodes;
            const std::uint64_t allNodes =
                helperNodes + crew->mainNodes.load(std::memory_order_relaxed);
            if (crew->helpersStop.load(std::memory_order_relaxed) ||
                (crew->nodeLimit > 0 && allNodes >= crew->nodeLimit)) {
                aborted = true;
            }
            return;
        }
        if (crew != nullptr) {
            crew->mainNodes.store(nodes, std::memory_order_relaxed);
        }
        nextPoll = nodes + kPollInterval;
        if (limits.nodes > 0 && nextPoll > limits.nodes && nodes < limits.nodes) {
            nextPoll = limits.nodes;
        }
        if (iteration <= 1) {
            return;
        }
        const std::uint64_t allNodes =
            crew != nullptr ? nodes + crew->helperNodes.load(std::memory_order_relaxed) : nodes;
        if (limits.nodes > 0 && allNodes >= limits.nodes) {
            aborted = true;
        }
        if (stopRequested.load(std::memory_order_relaxed) ||
            (limits.stopWhen && limits.stopWhen())) {
            aborted = true;
        }
        if (limits.seconds > 0 && Clock::now() >= deadline) {
            aborted = true;
        }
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

    // Stable: among equals the earlier (nearer the centre) stays first.
    static void sortMoves(ScoredMove* moves, int count) {
        for (int i = 1; i < count; ++i) {
            const ScoredMove moving = moves[i];
            int j = i;
            while (j > 0 && moves[j - 1].order < moving.order) {
                moves[j] = moves[j - 1];
                --j;
            }
            moves[j] = moving;
        }
    }

    // The moves of a node, handed out best first one at a time: a node that
    // cuts off after its first move orders nothing more. Each key holds the
    // order above the move's place in the list, counted down, so that the
    // largest key is the best move and, among equals, the earliest; a key of
    // 0 is a move handed out. Picking is a branch-free scan for the largest.
    // Each move keeps the effect found while ordering it, for its play.
    class MovePicker {
    public:
        void add(int move, int order, const Effect& effect) {
            moves[count] = move;
            effects[count] = effect;
            keys[count] = (static_cast<std::uint32_t>(order) << kPlaceBits) |
                          static_cast<std::uint32_t>(kLastPlace - count);
            ++count;
        }
        // The place of the next best move, or -1 when all are out.
        int next() {
            std::uint32_t best = 0;
            for (int i = 0; i < count; ++i) {
                best = keys[i] > best ? keys[i] : best;
            }
            if (best == 0) {
                return -1;
            }
            const int place = kLastPlace - static_cast<int>(best & kPlaceMask);
            keys[place] = 0;
            return place;
        }
        int move(int place) const { return moves[place]; }
        const Effect& effect(int place) const { return effects[place]; }

    private:
        static constexpr int kPlaceBits = 4;
        static constexpr std::uint32_t kPlaceMask = (1u << kPlaceBits) - 1;
        static constexpr int kLastPlace = static_cast<int>(kPlaceMask);
        static_assert(Board::kMoveCount < kLastPlace, "a place must leave a key above 0");

        int moves[Board::kMoveCount];
        Effect effects[Board::kMoveCount];
        std::uint32_t keys[Board::kMoveCount];
        int count = 0;
    };

    int searchRoot(int depth) {
        ++nodes;
        lineLength[0] = 0;
        int alpha = -kInfinity;
        const int beta = kInfinity;
        int best = -kInfinity;
        int bestIndex = 0;
        for (int i = 0; i < rootCount; ++i) {
            const int move = rootMoves[i].move;
            board.play(move);
            int score;
            if (i == 0) {
                score = -searchNode(depth - 1, -beta, -alpha, 1);
            } else {
                score = -searchNode(depth - 1, -alpha - 1, -alpha, 1);
                if (!aborted && score > alpha) {
                    score = -searchNode(depth - 1, -beta, -alpha, 1);
                }
            }
            board.undo(move);
            if (aborted) {
                return 0;
            }
            if (score > best) {
                best = score;
                bestIndex = i;
                if (score > alpha) {
                    alpha = score;
                    takeLine(0, move);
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

    // The principal variation at ply: move, then the line of the child.
    void takeLine(int ply, int move) {
        line[ply][0] = static_cast<std::uint8_t>(move);
        const int childLength = lineLength[ply + 1];
        for (int i = 0; i < childLength; ++i) {
            line[ply][i + 1] = line[ply + 1][i];
        }
        lineLength[ply] = childLength + 1;
    }

    // Steps 1 to 4, which every node takes: small, and inlined into its
    // callers, so that a node settled here (or handed to the leaves) never
    // pays for the frame of an inner node.
    TWOPLY_EXPERT_INLINE int searchNode(int depth, int alpha, int beta, int ply) {
        if (countNodeAndPoll()) {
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
            line[ply][0] = static_cast<std::uint8_t>(moveOfCell(winning & (~winning + 1)));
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

    // Step 5, at depth 2 and more: the table, then the moves. Nodes next to
    // the horizon, most of the tree, neither ask nor fill the table: their
    // results cost less than a trip to memory.
    TWOPLY_EXPERT_NOINLINE int searchInner(int depth, int alpha, int beta, int ply,
                                           MoveSet candidates) {
        const int side = board.sideToMove();
        const int empties = board.empties();
        const bool pvNode = beta - alpha > 1;
        const bool useTable = depth >= kTableDepth;
        const std::uint64_t key = board.key();
        int tableMove = Table::kNoMove;
        TableEntry entry;
        if (useTable && table.probe(key, entry)) {
            tableMove = entry.move;
            if (!pvNode && entry.depth >= depth) {
                const int stored = scoreFromTable(entry.score, ply);
                if (entry.bound == Bound::Exact ||
                    (entry.bound == Bound::Lower && stored >= beta) ||
                    (entry.bound == Bound::Upper && stored <= alpha)) {
                    return stored;
                }
            }
        }

        // The children's entries are fetched while the moves are ordered.
        if (depth - 1 >= kTableDepth) {
            for (std::uint64_t list = kMoveLists.of[candidates]; list != 0; list >>= kMoveBits) {
                table.prefetch(board.keyAfter(firstMove(list)));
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
        MovePicker picker;
        MoveSet threatening = 0;
        bool ordered = false;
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
                    threatening = orderMoves(picker, rest, side);
                    ordered = true;
                }
                const int place = picker.next();
                if (place < 0) {
                    break;
                }
                move = picker.move(place);
                effect = picker.effect(place);
                const bool quiet = ((threatening >> move) & 1) == 0;
                reduction = mayReduce && quiet && tried >= kFullMoves ? 1 : 0;
            }

            // 2. Its search: the first with the node's window, the rest with
            // a null window first, `reduction` plies shallower if asked (and
            // again at full depth if that raises alpha).
            const int cell = board.landingCell(move);
            board.play(move, effect);
            int score;
            if (tried == 0) {
                score = -searchNode(depth - 1, -beta, -alpha, ply + 1);
            } else {
                score = alpha + 1;
                if (reduction > 0) {
                    score = -searchNode(depth - 1 - reduction, -alpha - 1, -alpha, ply + 1);
                }
                if (!aborted && score > alpha) {
                    score = -searchNode(depth - 1, -alpha - 1, -alpha, ply + 1);
                }
                if (!aborted && score > alpha && score < beta) {
                    score = -searchNode(depth - 1, -beta, -alpha, ply + 1);
                }
            }
            board.undo(move);
            ++tried;

            // 3. What it says: a new best, a raised alpha, or a cut-off.
            if (aborted) {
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
                rewardHistory(side, cell, depth);
                break;
            }
        }

        const Bound bound = best <= alphaBefore ? Bound::Upper
                            : best >= beta      ? Bound::Lower
                                                : Bound::Exact;
        if (useTable) {
            table.store(key, scoreToTable(best, ply), depth, bestMove, bound);
        }
        return best;
    }

    // Puts the moves of `moves` into the picker, by the threats they make,
    // then their history; returns the moves that make a threat.
    MoveSet orderMoves(MovePicker& picker, MoveSet moves, int side) {
        MoveSet threatening = 0;
        for (std::uint64_t list = kMoveLists.of[moves]; list != 0; list >>= kMoveBits) {
            const int move = firstMove(list);
            const Effect effect = board.effectAfter(move);
            const int threats = effect.threats();
            if (threats > 0) {
                threatening |= MoveSet{1} << move;
            }
            picker.add(move, threats * kThreatOrder + history[side][board.landingCell(move)],
                       effect);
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
        for (std::uint64_t list = kMoveLists.of[candidates]; list != 0; list >>= kMoveBits) {
            const int move = firstMove(list);
            int score;
            if (kPreviewLeaves) {
                score = leafScore(move, horizon, alpha, beta, ply);
            } else {
                board.play(move);
                score = -searchNode(0, -beta, -alpha, ply + 1);
                board.undo(move);
            }
            if (aborted) {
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
                        rewardHistory(side, board.landingCell(move), 1);
                        break;
                    }
                }
            }
        }
        return best;
    }

    // What searchNode(0, -beta, -alpha, ply + 1) returns, negated, after the
    // side to move plays the move, found from the board's preview. The move
    // is one of the node's candidates, so the opponent has no win at once
    // (the only threat that could be played was blocked, and no move went
    // below one); what is left are the mover's new threats, the narrowing of
    // the window, and the evaluation.
    int leafScore(int move, const typename Board::Horizon& horizon, int alpha, int beta, int ply) {
        if (countNodeAndPoll()) {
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

    // A move that cut off gains history, the more the deeper; the gain
    // shrinks as the entry nears its limit, so that no entry outgrows it.
    void rewardHistory(int side, int cell, int depth) {
        int& entry = history[side][cell];
        const int bonus = depth * depth;
        entry += bonus - entry * bonus / kHistoryLimit;
    }

    Board& board;
    Table& table;
    const std::atomic<bool>& stopRequested;
    const Limits limits;
    const Clock::time_point start;
    const Clock::time_point deadline;
    Crew* const crew;  // null when searching alone
    const int helper;  // 0 for the main thread

    std::uint64_t nodes;
    std::uint64_t reportedNodes;  // a helper's nodes added to the crew's count
    std::uint64_t nextPoll;
    int iteration;
    bool aborted;

    int history[2][Board::kCellCount];
    std::uint8_t line[kMaxPlies + 1][kMaxPlies + 1];
    int lineLength[kMaxPlies + 2];
    ScoredMove rootMoves[Board::kMoveCount];
    int rootCount;
};

}  // namespace twoply::expert
