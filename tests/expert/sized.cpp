/*
 * Plays, scores and solves drop games of any size on a plain string of cells, as a slow yardstick
 * for the expert. lineThrough is the base: the search asks it after each trial disc, and hasLine
 * and winningCells are built on it. exhaustiveValue runs the search on its own copy of the board,
 * playing and taking back discs in place. randomOpenBoard works on whole copies instead, dropping
 * discs until the wanted number of cells is left and restarting when the result is not open.
 */
#include "sized.h"

#include <algorithm>
#include <vector>

#include "expert/expert.h"

namespace {

using twoply::expert::Bits128;
using twoply::expert::kWinScore;

// One of each pair of opposite directions is enough: lineThrough walks both ways, and windowScore
// starts a window at every cell.
const int kDirections[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};

// The full line is tested first, so with line = 3 three discs give 2000, not 50. The table ends at
// 3 discs, which suits lines of up to four.
int weightOf(int discs, int line) {
    const int kShort[] = {0, 1, 10, 50};
    return discs == line ? 2000 : kShort[discs];
}

// Values count plies from the position itself, not from the root, so a stored one holds at
// whatever depth the position turns up again. There is no pruning, so each stored value is exact
// rather than a bound. The mover is part of the key, and the board is back as it was on return.
int search(PlainDrop& board, int mover, std::unordered_map<std::string, int>& known) {
    const std::string key = board.cells + static_cast<char>('0' + mover);
    const auto found = known.find(key);
    if (found != known.end()) {
        return found->second;
    }
    int best = -kWinScore - 1;
    for (int w = 0; w < board.width; ++w) {
        if (!board.hasRoom(w)) {
            continue;
        }
        const int h = board.landing(w);
        board.cells[w * board.height + h] = static_cast<char>(mover);
        int value = 0;
        // The line is tested before the full board, so a last disc that completes one is a win,
        // not a draw.
        if (board.lineThrough(mover, w, h)) {
            value = kWinScore - 1;
        } else if (!board.full()) {
            // A result n plies after the move is n + 1 plies from here.
            const int reply = -search(board, !mover, known);
            // If the opponent can win at once, the reply is -(kWinScore - 1), and adding 1 gives
            // -(kWinScore - 2): a loss with the second ply.
            value = reply > 0 ? reply - 1 : reply < 0 ? reply + 1 : 0;
        }
        board.cells[w * board.height + h] = -1;
        best = std::max(best, value);
    }
    known.emplace(key, best);
    return best;
}

}  // namespace

PlainDrop::PlainDrop(int width, int height, int line)
    : width(width), height(height), line(line), cells(width * height, -1) {}

// The column must have room, since the loop has no bound of its own at the top.
int PlainDrop::landing(int w) const {
    int h = height - 1;
    while (at(w, h) != -1) {
        --h;
    }
    return h;
}

bool PlainDrop::full() const {
    return std::find(cells.begin(), cells.end(), -1) == cells.end();
}

int PlainDrop::discs() const {
    return static_cast<int>(cells.size()) -
           static_cast<int>(std::count(cells.begin(), cells.end(), -1));
}

// The cell (w, h) is counted as player's without being read, so callers place the disc or check
// the cell first. Runs longer than line count too.
bool PlainDrop::lineThrough(int player, int w, int h) const {
    for (const auto& step : kDirections) {
        int run = 1;
        for (int sign : {1, -1}) {
            int cw = w + sign * step[0];
            int ch = h + sign * step[1];
            while (cw >= 0 && cw < width && ch >= 0 && ch < height && at(cw, ch) == player) {
                ++run;
                cw += sign * step[0];
                ch += sign * step[1];
            }
        }
        if (run >= line) {
            return true;
        }
    }
    return false;
}

bool PlainDrop::hasLine(int player) const {
    for (int w = 0; w < width; ++w) {
        for (int h = 0; h < height; ++h) {
            if (at(w, h) == player && lineThrough(player, w, h)) {
                return true;
            }
        }
    }
    return false;
}

// Windows holding discs of both players add nothing. With line = 4, five in a row of player 0 fill
// two windows and give 4000 from those.
int PlainDrop::windowScore() const {
    int score = 0;
    for (int w = 0; w < width; ++w) {
        for (int h = 0; h < height; ++h) {
            for (const auto& step : kDirections) {
                const int endW = w + (line - 1) * step[0];
                const int endH = h + (line - 1) * step[1];
                if (endW < 0 || endW >= width || endH < 0 || endH >= height) {
                    continue;
                }
                int count[2] = {0, 0};
                for (int k = 0; k < line; ++k) {
                    const char cell = at(w + k * step[0], h + k * step[1]);
                    if (cell != -1) {
                        ++count[static_cast<int>(cell)];
                    }
                }
                if (count[1] == 0) {
                    score += weightOf(count[0], line);
                } else if (count[0] == 0) {
                    score -= weightOf(count[1], line);
                }
            }
        }
    }
    return score;
}

Bits128 PlainDrop::winningCells(int player) const {
    PlainDrop probe = *this;
    Bits128 bits = 0;
    for (int w = 0; w < width; ++w) {
        for (int h = 0; h < height; ++h) {
            if (at(w, h) != -1) {
                continue;
            }
            probe.cells[w * height + h] = static_cast<char>(player);
            if (probe.lineThrough(player, w, h)) {
                // With height 12, column 2 starts at bit 26: its bottom cell (h = 11) is bit 26
                // and its top cell bit 37. Bit 38 stays clear between the columns.
                bits |= static_cast<Bits128>(1) << (w * (height + 1) + height - 1 - h);
            }
            probe.cells[w * height + h] = -1;
        }
    }
    return bits;
}

Bits128 PlainDrop::discBits(int player) const {
    Bits128 bits = 0;
    for (int w = 0; w < width; ++w) {
        for (int h = 0; h < height; ++h) {
            if (at(w, h) == player) {
                bits |= static_cast<Bits128>(1) << (w * (height + 1) + height - 1 - h);
            }
        }
    }
    return bits;
}

// The copy checks no sizes, so the state's grid must have room for width * height cells.
void PlainDrop::drawInto(GameState& state) const {
    std::copy(cells.begin(), cells.end(), state.getField()->getData());
}

int exhaustiveValue(const PlainDrop& board, int mover) {
    PlainDrop work = board;
    // The keys hold neither the size nor the line length, so each call starts with a map of its
    // own.
    std::unordered_map<std::string, int> known;
    return search(work, mover, known);
}

// Attempts are not limited, so the caller must ask for a count of empty cells that can be reached.
// A retry goes on with the same generator and so draws new moves.
PlainDrop randomOpenBoard(std::mt19937& random, int width, int height, int line, int empty) {
    while (true) {
        PlainDrop board(width, height, line);
        int mover = 0;
        bool stuck = false;
        while (width * height - board.discs() > empty) {
            std::vector<int> safe;
            std::vector<int> careful;
            for (int w = 0; w < width; ++w) {
                if (!board.hasRoom(w)) {
                    continue;
                }
                PlainDrop after = board;
                after.drop(mover, w);
                if (after.hasLine(mover)) {
                    continue;
                }
                safe.push_back(w);
                bool givesLine = false;
                for (int reply = 0; reply < width && !givesLine; ++reply) {
                    if (after.hasRoom(reply)) {
                        PlainDrop answered = after;
                        answered.drop(!mover, reply);
                        givesLine = answered.hasLine(!mover);
                    }
                }
                if (!givesLine) {
                    careful.push_back(w);
                }
            }
            const std::vector<int>& moves = careful.empty() ? safe : careful;
            if (moves.empty()) {
                stuck = true;
                break;
            }
            board.drop(mover, moves[random() % moves.size()]);
            mover = !mover;
        }
        if (stuck) {
            continue;
        }
        bool winsAtOnce = false;
        for (int w = 0; w < width; ++w) {
            if (board.hasRoom(w)) {
                PlainDrop after = board;
                after.drop(mover, w);
                winsAtOnce = winsAtOnce || after.hasLine(mover);
            }
        }
        if (winsAtOnce) {
            continue;
        }
        return board;
    }
}
