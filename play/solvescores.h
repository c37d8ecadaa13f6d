#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "expert/expert.h"
#include "play/solve.h"

// What the solver's proofs say of a move's value (play/solve.h): a child's
// scores as the mover's values and the scores a probe may still find. Internal to the solver.
namespace twoply::solving {

// The value of the move that led to `child`, from the mover's side, given
// the opponent's proven score there: the other sign, one ply further.
MoveValue fromReply(int number, int replyScore, int emptyBefore);

// The mover's value of the move to a child whose value for its own side to
// move is `score` (a Known score).
MoveValue moverValue(int number, int score, int emptyBefore, bool weak);

// What the probes of one child have shown of its value, for its side to
// move: the value is one of scores[low..high], every score a search to the
// end can prove there, ascending. A strong solve holds every loss and win
// at a distance of the right parity (that side moves on the odd plies, so
// it wins on an odd one and loses on an even one) and the draw; a weak one
// holds -1, 0 and 1, for a loss, a draw and a win at any distance.
struct Known {
    std::vector<int> scores;
    int low = 0;
    int high = 0;
    bool weak = false;

    Known(int empty, bool weakOnly) : weak(weakOnly) {
        if (weak) {
            scores = {-1, 0, 1};
        } else {
            for (int plies = 2; plies <= empty; plies += 2) {
                scores.push_back(-(expert::kWinScore - plies));
            }
            scores.push_back(0);
            for (int plies = empty % 2 == 1 ? empty : empty - 1; plies >= 1; plies -= 2) {
                scores.push_back(expert::kWinScore - plies);
            }
        }
        high = static_cast<int>(scores.size()) - 1;
    }

    bool settled() const { return low == high; }
    int value() const { return scores[low]; }

    // The window of the next probe: (-1, 1) while the value may be a loss
    // or a win, which settles a draw at once and the side otherwise;
    // then null windows that halve what is left.
    std::pair<int, int> nextWindow() const {
        if (scores[low] < 0 && scores[high] > 0) {
            return {-1, 1};
        }
        const int middle = scores[low + (high - low + 1) / 2];
        return {middle - 1, middle};
    }

    // Takes in a search's score with the window (alpha, beta): at or below
    // alpha it bounds the value from above, at or above beta from below,
    // between them it is the value. A weak solve counts only the sign.
    void narrow(int alpha, int beta, int score) {
        if (weak) {
            score = score > 0 ? 1 : score < 0 ? -1 : 0;
        }
        if (score < beta) {
            while (high > low && scores[high] > score) {
                --high;
            }
        }
        if (score > alpha) {
            while (low < high && scores[low] < score) {
                ++low;
            }
        }
        if ((score < beta && scores[low] > score) || (score > alpha && scores[high] < score)) {
            throw std::logic_error("the proofs of a position disagree");
        }
    }
};

}  // namespace twoply::solving
