#include "support/drop_windows.h"

#include <algorithm>
#include <sstream>

#include "play/description.h"
#include "support/boards.h"

namespace {

// The board's size is four in a row's; the windows and their scores are this
// model's own.
const int kWidth = twoply::descriptionOf(twoply::GameKind::Four).width;
const int kHeight = twoply::descriptionOf(twoply::GameKind::Four).height;
const int kLine = 4;
const long kScoreLimit = 32767;

// What one window adds for the player who alone holds n of its cells.
const long kWindowScore[kLine + 1] = {0, 1, 10, 50, 2000};

DropWindow lineFrom(int w, int h, int dw, int dh) {
    DropWindow window;
    for (int i = 0; i < kLine; ++i) {
        window[i] = DropCell{w + i * dw, h + i * dh};
    }
    return window;
}

std::vector<DropWindow> buildScanOrder() {
    std::vector<DropWindow> windows;
    for (int h = 0; h < kHeight; ++h) {
        for (int w = 0; w <= kWidth - kLine; ++w) {
            windows.push_back(lineFrom(w, h, 1, 0));
        }
    }
    for (int w = 0; w < kWidth; ++w) {
        for (int h = 0; h <= kHeight - kLine; ++h) {
            windows.push_back(lineFrom(w, h, 0, 1));
        }
    }
    for (int h = kLine - 1; h < kHeight; ++h) {
        for (int w = kLine - 1; w < kWidth; ++w) {
            windows.push_back(lineFrom(w, h, -1, -1));
        }
    }
    for (int h = kLine - 1; h < kHeight; ++h) {
        for (int w = 0; w <= kWidth - kLine; ++w) {
            windows.push_back(lineFrom(w, h, 1, -1));
        }
    }
    return windows;
}

bool onBoard(int w, int h) {
    return w >= 0 && w < kWidth && h >= 0 && h < kHeight;
}

int held(const char* cells, const DropWindow& window, int player) {
    int n = 0;
    for (const DropCell& cell : window) {
        n += cells[cell.w * kHeight + cell.h] == player;
    }
    return n;
}

bool isFullBoard(GameState* state) {
    const char* cells = state->getField()->getData();
    for (int w = 0; w < kWidth; ++w) {
        if (cells[w * kHeight] == -1) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<DropWindow>& windowsInScanOrder() {
    static const std::vector<DropWindow> windows = buildScanOrder();
    return windows;
}

int windowsThrough(int w, int h) {
    // A window through (w, h) along direction (dw, dh) starts k steps back,
    // k = 0..3; it exists when both of its ends lie on the board.
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    int n = 0;
    for (const auto& d : directions) {
        for (int k = 0; k < kLine; ++k) {
            const int startW = w - k * d[0];
            const int startH = h - k * d[1];
            const int endW = startW + (kLine - 1) * d[0];
            const int endH = startH + (kLine - 1) * d[1];
            n += onBoard(startW, startH) && onBoard(endW, endH);
        }
    }
    return n;
}

std::string describeWindow(const DropWindow& window) {
    std::ostringstream out;
    for (std::size_t i = 0; i < window.size(); ++i) {
        out << (i == 0 ? "" : " ") << '(' << window[i].w << ',' << window[i].h << ')';
    }
    return out.str();
}

void fillWindow(GameState* state, const DropWindow& window, char player) {
    char* cells = state->getField()->getData();
    for (const DropCell& cell : window) {
        cells[cell.w * kHeight + cell.h] = player;
    }
}

DropVerdict expectedVerdict(GameState* state, int a, int b) {
    const char* cells = state->getField()->getData();
    DropVerdict verdict;
    for (const DropWindow& window : windowsInScanOrder()) {
        const int na = held(cells, window, a);
        const int nb = held(cells, window, b);
        if (!verdict.final && (na == kLine || nb == kLine)) {
            verdict.final = true;
            verdict.finalWinner = na == kLine ? a : b;
        }
        if (nb == 0) {
            verdict.score += kWindowScore[na];
        }
        if (na == 0) {
            verdict.score -= kWindowScore[nb];
        }
        if (na == kLine) {
            verdict.scoreWinner = a;
            ++verdict.completeOfA;
        }
        if (nb == kLine) {
            verdict.scoreWinner = b;
            ++verdict.completeOfB;
        }
    }
    verdict.score = std::max(-kScoreLimit, std::min(kScoreLimit, verdict.score));
    return verdict;
}

std::string dropPicture(const std::string& rows) {
    DropGame* game = makeDropGame(rows);
    const std::string drawn = picture(game);
    delete game;
    return drawn;
}

DropGame* randomLegalGame(std::mt19937& random, int discs, int first) {
    DropGame* game = new DropGame();
    int mover = first;
    for (int played = 0; played < discs && !isFullBoard(game); ++played) {
        std::vector<int> open;
        const char* cells = game->getField()->getData();
        for (int w = 0; w < kWidth; ++w) {
            if (cells[w * kHeight] == -1) {
                open.push_back(w);
            }
        }
        Position move;
        move.setW(open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random)]);
        game->performMove(mover, move);
        if (expectedVerdict(game, 0, 1).final) {
            break;
        }
        mover = !mover;
    }
    return game;
}

DropGame* randomCells(std::mt19937& random, double density) {
    DropGame* game = new DropGame();
    std::bernoulli_distribution occupied(density);
    std::bernoulli_distribution second(0.5);
    char* cells = game->getField()->getData();
    for (int i = 0; i < kWidth * kHeight; ++i) {
        cells[i] = occupied(random) ? static_cast<char>(second(random)) : static_cast<char>(-1);
    }
    return game;
}
