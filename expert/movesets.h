#pragma once

#include <cstdint>

namespace twoply::expert {

// The move sets and move orders of the search, for any Board (DropBoard or
// CrossBoard): sets of moves as bits and the lists that walk them, the
// picker that hands a node's moves out best first, the root's stable sort
// and the history of cut-offs. All are plain values that own what they hold
// and allocate nothing.

// A set of moves as bits (move m is bit m).
using MoveSet = unsigned;

// For every move set of a Board, its moves in the board's order, four bits
// each from the lowest, each move plus one, so that the list ends where it
// reaches 0: a node walks only the moves it has, nearest the centre first.
constexpr int kMoveBits = 4;

template <class Board>
struct MoveLists {
    static_assert(Board::kMoveCount * kMoveBits <= 64, "a move list fits in 64 bits");
    static_assert(Board::kMoveCount < (1 << kMoveBits), "a move and 1 fit in its field");
    std::uint64_t of[1 << Board::kMoveCount];
};

template <class Board>
constexpr MoveLists<Board> makeMoveLists() {
    MoveLists<Board> lists{};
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

template <class Board>
inline constexpr MoveLists<Board> kMoveLists = makeMoveLists<Board>();

// The move at the head of a list; the list must not be empty.
inline int firstMove(std::uint64_t list) {
    return static_cast<int>(list & 15) - 1;
}

// The first move, in the board's order, whose cells hold one of the cells,
// or -1.
template <class Board>
int moveOfCell(typename Board::Mask cell) {
    for (const int move : Board::kMoveOrder) {
        if ((cell & Board::moveCells(move)) != 0) {
            return move;
        }
    }
    return -1;
}

// A root move and the order it came in.
struct ScoredMove {
    int move;
    int order;
};

// Stable: among equals the earlier (nearer the centre) stays first.
inline void sortMoves(ScoredMove* moves, int count) {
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
// Each move keeps the effect found while ordering it, for its play. The
// caller adds at most Board::kMoveCount moves.
template <class Board>
class MovePicker {
public:
    using Effect = typename Board::Effect;

    void add(int move, int order, const Effect& effect) {
        moves[count] = move;
        effects[count] = effect;
        keys[count] = (static_cast<std::uint32_t>(order) << kPlaceBits) |
                      static_cast<std::uint32_t>(kLastPlace - count);
        ++count;
    }
    // The place of the next best move, or -1 when all are out. The scan
    // runs over every place, the unused ones 0, so that it has a fixed
    // length the compiler unrolls.
    int next() {
        std::uint32_t best = 0;
        for (int i = 0; i < Board::kMoveCount; ++i) {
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
    std::uint32_t keys[Board::kMoveCount] = {};
    int count = 0;
};

// The history of one search: for each side and cell, how much the moves
// into it have cut off, the deeper the more. The caller keeps side 0 or 1
// and the cell below Board::kCellCount.
template <class Board>
class History {
public:
    // The value entries grow towards and never pass.
    static constexpr int kLimit = 1 << 18;

    int of(int side, int cell) const { return entries[side][cell]; }

    // A move that cut off gains history, the more the deeper; the gain
    // shrinks as the entry nears its limit, so that no entry outgrows it.
    void reward(int side, int cell, int depth) {
        int& entry = entries[side][cell];
        const int bonus = depth * depth;
        entry += bonus - entry * bonus / kLimit;
    }

private:
    int entries[2][Board::kCellCount] = {};
};

}  // namespace twoply::expert
