#include "oracle.h"

#include <gtest/gtest.h>

#include <vector>

#include "games/dropgame.h"
#include "model/gamefield.h"
#include "play/outcome.h"

namespace {

using twoply::expert::kWinScore;

int search(GameState* state, int mover, int ply, int alpha, int beta) {
    int count = 0;
    Position* moves = state->getAllowedMoves(count);
    int best = -kWinScore - 1;
    for (int i = 0; i < count && alpha < beta; ++i) {
        GameState* child = state->duplicate();
        child->performMove(mover, moves[i]);
        int value = 0;
        const twoply::Outcome ended = twoply::outcomeOf(*child);
        switch (ended.kind) {
            case twoply::OutcomeKind::Win:
                EXPECT_EQ(ended.winner, mover) << "a line for the player who did not move";
                value = kWinScore - (ply + 1);
                break;
            case twoply::OutcomeKind::Draw:
                break;
            case twoply::OutcomeKind::Ongoing:
                value = -search(child, !mover, ply + 1, -beta, -alpha);
                break;
        }
        delete child;
        if (value > best) {
            best = value;
        }
        if (value > alpha) {
            alpha = value;
        }
    }
    delete[] moves;
    return best;
}

const int kDropCells = 84;
const int kDropColumns = 7;
const int kDropRows = 12;

bool hasRoom(GameState* state, int column) {
    return state->getField()->getData()[column * kDropRows] == -1;
}

bool completesLine(GameState* state, int mover, int column) {
    GameState* after = state->duplicate();
    Position move;
    move.setW(column);
    after->performMove(mover, move);
    const bool line = twoply::outcomeOf(*after).kind == twoply::OutcomeKind::Win;
    delete after;
    return line;
}

}  // namespace

int exactValue(GameState* state, int mover) {
    return search(state, mover, 0, -kWinScore - 1, kWinScore + 1);
}

GameState* randomOpenDropGame(std::mt19937& random, int empty) {
    while (true) {
        GameState* game = new DropGame();
        int mover = 0;
        bool stuck = false;
        for (int dropped = 0; dropped < kDropCells - empty && !stuck; ++dropped) {
            // Moves that leave the opponent no line to complete at once,
            // else any that completes no line itself.
            std::vector<int> quiet;
            std::vector<int> open;
            for (int w = 0; w < kDropColumns; ++w) {
                if (!hasRoom(game, w) || completesLine(game, mover, w)) {
                    continue;
                }
                open.push_back(w);
                GameState* after = game->duplicate();
                Position move;
                move.setW(w);
                after->performMove(mover, move);
                bool threatened = false;
                for (int reply = 0; reply < kDropColumns && !threatened; ++reply) {
                    threatened = hasRoom(after, reply) && completesLine(after, !mover, reply);
                }
                delete after;
                if (!threatened) {
                    quiet.push_back(w);
                }
            }
            const std::vector<int>& choice = quiet.empty() ? open : quiet;
            if (choice.empty()) {
                stuck = true;
                break;
            }
            Position move;
            move.setW(
                choice[std::uniform_int_distribution<std::size_t>(0, choice.size() - 1)(random)]);
            game->performMove(mover, move);
            mover = !mover;
        }
        bool winsAtOnce = false;
        for (int w = 0; w < kDropColumns && !stuck && !winsAtOnce; ++w) {
            winsAtOnce = hasRoom(game, w) && completesLine(game, mover, w);
        }
        if (!stuck && !winsAtOnce) {
            return game;
        }
        delete game;
    }
}

int moverOf(GameState* state) {
    GameField* grid = state->getField();
    const int cells = grid->getWidth() * grid->getHeight();
    int taken = 0;
    for (int i = 0; i < cells; ++i) {
        taken += grid->getData()[i] != -1;
    }
    return taken % 2;
}

bool isLegalMove(GameState* state, int mover, const Position& move) {
    const bool drop = state->getField()->getWidth() == 7;
    GameState* probe = state->duplicate();
    int count = 0;
    Position* moves = probe->getAllowedMoves(count);
    bool listed = false;
    for (int i = 0; i < count; ++i) {
        listed = listed || (moves[i].getW() == move.getW() &&
                            (drop ? move.getH() == 0 : moves[i].getH() == move.getH()));
    }
    delete[] moves;
    Position played = move;
    const bool taken = probe->performMove(mover, played);
    delete probe;
    return listed && taken;
}

std::string scoreText(int score, bool proven) {
    using twoply::expert::ScoreKind;
    switch (twoply::expert::scoreKindOf(score)) {
        case ScoreKind::Win:
            return "win in " + std::to_string(twoply::expert::pliesToEnd(score));
        case ScoreKind::Loss:
            return "loss in " + std::to_string(twoply::expert::pliesToEnd(score));
        case ScoreKind::Open:
            break;
    }
    return proven && score == 0 ? "draw" : "open " + std::to_string(score);
}
