#include "app/gamekind.h"

#include "games/crossgame.h"
#include "games/crossgrid.h"
#include "games/dropgame.h"
#include "games/dropgrid.h"

namespace {

const int kCrossSide = CrossGrid::kWidth;

}  // namespace

const char* gameWord(GameKind kind) {
    return kind == GameKind::Four ? "four" : "tictactoe";
}

const char* gameTitle(GameKind kind) {
    return kind == GameKind::Four ? "four in a row" : "tic-tac-toe";
}

const char* moveNoun(GameKind kind) {
    return kind == GameKind::Four ? "column" : "cell";
}

int moveLimit(GameKind kind) {
    return kind == GameKind::Four ? DropGrid::kWidth : CrossGrid::kSize;
}

GameState* newGameState(GameKind kind) {
    if (kind == GameKind::Four) {
        return new DropGame();
    }
    return new CrossGame();
}

Position positionOfMove(GameKind kind, int number) {
    Position move;
    if (kind == GameKind::Four) {
        move.setW(number - 1);
    } else {
        move.setW((number - 1) % kCrossSide);
        move.setH((number - 1) / kCrossSide);
    }
    return move;
}

int moveOfPosition(GameKind kind, const Position& move) {
    if (kind == GameKind::Four) {
        return move.getW() + 1;
    }
    return move.getH() * kCrossSide + move.getW() + 1;
}

bool isOnBoard(GameKind kind, const Position& move) {
    if (kind == GameKind::Four) {
        return move.getW() >= 0 && move.getW() < DropGrid::kWidth;
    }
    return move.getW() >= 0 && move.getW() < kCrossSide && move.getH() >= 0 &&
           move.getH() < kCrossSide;
}

bool playMove(GameKind kind, GameState& state, int player, int number, Position* landed) {
    if (number < 1 || number > moveLimit(kind)) {
        return false;
    }
    Position move = positionOfMove(kind, number);
    if (!state.performMove(player, move)) {
        return false;
    }
    if (landed != nullptr) {
        *landed = move;
    }
    return true;
}

bool isGameEnded(GameState& state, int lastMover) {
    return state.isFinal(lastMover, opponentOf(lastMover)) || state.getAllowedCount() == 0;
}
