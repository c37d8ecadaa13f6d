#pragma once

// The window scoring that every drop game shares, whatever its board: the
// score of a window by how many of its cells one player holds while the
// other holds none, and the accumulator's range. Four in a row on 7x12
// (games/dropscan.h and its kernels) and the drop games of any size
// (games/sizeddropgame.h) score with these same numbers.
namespace twoply::drop {

// The longest line a drop game is played to: the weights below name a score
// for each count of discs short of it.
constexpr int kLongestLine = 4;

// The score of one window of kLongestLine cells, indexed by how many of its
// cells the player holds when the opponent holds none.
constexpr int kWindowScore[kLongestLine + 1] = {0, 1, 10, 50, 2000};

// The score of a window of `line` cells (2..kLongestLine) of which the
// player holds `discs` and the opponent none: 1, 10, 50 for one, two, three
// discs short of the line, and a complete window's 2000 whatever its length.
constexpr int windowScore(int discs, int line) {
    return discs == line ? kWindowScore[kLongestLine] : kWindowScore[discs];
}

// The accumulator's range; a sum beyond it is clamped, symmetric about 0 so
// that swapping the players still negates the score.
constexpr long kScoreLimit = 32767;

inline long clampScore(long score) {
    if (score > kScoreLimit) {
        return kScoreLimit;
    }
    if (score < -kScoreLimit) {
        return -kScoreLimit;
    }
    return score;
}

}  // namespace twoply::drop
