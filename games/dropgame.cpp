#include "games/dropgame.h"

#include <cstring>

namespace {

const int kWidth = DropGrid::kWidth;
const int kHeight = DropGrid::kHeight;
const int kWindow = 4;
const char kEmpty = -1;

// The score of one window, indexed by how many of its cells the player holds
// when the opponent holds none.
const int kWindowScore[kWindow + 1] = {0, 1, 10, 50, 2000};

// The accumulator's range; a sum beyond it is clamped, symmetric about 0 so
// that swapping the players still negates the score.
const int kScoreLimit = 32767;

char cellAt(const char* cells, int w, int h) {
    return cells[w * kHeight + h];
}

// Calls visit(c0, c1, c2, c3) for each of the 183 windows in scan order, with
// the cells in the order of the window. Stops and returns true as soon as
// visit returns true.
template <class Visit>
bool scanWindows(const char* cells, Visit visit) {
    for (int h = 0; h < kHeight; ++h) {
        for (int w = 0; w <= kWidth - kWindow; ++w) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w + 1, h), cellAt(cells, w + 2, h),
                      cellAt(cells, w + 3, h))) {
                return true;
            }
        }
    }
    for (int w = 0; w < kWidth; ++w) {
        for (int h = 0; h <= kHeight - kWindow; ++h) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w, h + 1), cellAt(cells, w, h + 2),
                      cellAt(cells, w, h + 3))) {
                return true;
            }
        }
    }
    for (int h = kWindow - 1; h < kHeight; ++h) {
        for (int w = kWindow - 1; w < kWidth; ++w) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w - 1, h - 1), cellAt(cells, w - 2, h - 2),
                      cellAt(cells, w - 3, h - 3))) {
                return true;
            }
        }
    }
    for (int h = kWindow - 1; h < kHeight; ++h) {
        for (int w = 0; w <= kWidth - kWindow; ++w) {
            if (visit(cellAt(cells, w, h), cellAt(cells, w + 1, h - 1), cellAt(cells, w + 2, h - 2),
                      cellAt(cells, w + 3, h - 3))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

DropGame::DropGame() : GameState(), field(new DropGrid()) {}

DropGame::~DropGame() {
    delete field;
}

GameState* DropGame::duplicate() {
    DropGame* copy = new DropGame();
    std::memcpy(copy->field->getData(), field->getData(), DropGrid::kSize);
    return copy;
}

bool DropGame::performMove(int player, Position& move) {
    const int w = move.getW();
    if (w < 0 || w >= kWidth) {
        return false;
    }
    // The disc rests on the column's stack: scan from the bottom cell up and
    // take the first empty one.
    char* column = field->getData() + w * kHeight;
    for (int h = kHeight - 1; h >= 0; --h) {
        if (column[h] == kEmpty) {
            column[h] = static_cast<char>(player);
            move.setH(h);
            return true;
        }
    }
    return false;
}

long DropGame::evaluate(int a, int b) {
    int score = 0;
    scanWindows(field->getData(), [&](int c0, int c1, int c2, int c3) {
        const int na = count(a, c0, c1, c2, c3);
        const int nb = count(b, c0, c1, c2, c3);
        if (nb == 0 && na < kWindow) {
            score += kWindowScore[na];
        }
        if (na == 0 && nb < kWindow) {
            score -= kWindowScore[nb];
        }
        if (na == kWindow) {
            setWinner(a);
            score += kWindowScore[kWindow];
        }
        if (nb == kWindow) {
            setWinner(b);
            score -= kWindowScore[kWindow];
        }
        return false;
    });
    if (score > kScoreLimit) {
        score = kScoreLimit;
    } else if (score < -kScoreLimit) {
        score = -kScoreLimit;
    }
    setEval(score);
    return score;
}

bool DropGame::isFinal(int a, int b) {
    return scanWindows(field->getData(), [&](int c0, int c1, int c2, int c3) {
        const int na = count(a, c0, c1, c2, c3);
        const int nb = count(b, c0, c1, c2, c3);
        if (na == kWindow) {
            setWinner(a);
            return true;
        }
        if (nb == kWindow) {
            setWinner(b);
            return true;
        }
        return false;
    });
}

GameField* DropGame::getField() {
    return field;
}

int DropGame::getAllowedCount() {
    if (getWinner() != -1) {
        return 0;
    }
    const char* cells = field->getData();
    int free = 0;
    for (int w = 0; w < kWidth; ++w) {
        free += cellAt(cells, w, 0) == kEmpty;
    }
    if (free == 0) {
        setWinner(2);
    }
    return free;
}

Position* DropGame::getAllowedMoves(int& n) {
    n = getAllowedCount();
    if (n == 0) {
        return nullptr;
    }
    Position* moves = new Position[n];
    const char* cells = field->getData();
    int next = 0;
    for (int w = 0; w < kWidth; ++w) {
        if (cellAt(cells, w, 0) == kEmpty) {
            moves[next++].setW(w);
        }
    }
    return moves;
}

int DropGame::count(int player, int c0, int c1, int c2, int c3) {
    return (c0 == player) + (c1 == player) + (c2 == player) + (c3 == player);
}
