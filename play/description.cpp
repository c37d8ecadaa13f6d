#include "play/description.h"

#include <cstdlib>

#include "expert/dropgame.h"
#include "games/crossgame.h"
#include "games/crossgrid.h"
#include "games/dropgame.h"
#include "games/dropgrid.h"

namespace twoply {

namespace {

GameDescription fourInARow() {
    GameDescription game;
    game.kind = GameKind::Four;
    game.word = "four";
    game.title = "four in a row";
    game.shape = MoveShape::Column;
    game.width = DropGrid::kWidth;
    game.height = DropGrid::kHeight;
    game.line = 4;
    game.lineScore = 2000;
    game.makeState = []() -> GameState* { return new DropGame(); };
    game.expert = &expert::dropGame<7, 12, 4>();
    return game;
}

GameDescription ticTacToe() {
    GameDescription game;
    game.kind = GameKind::TicTacToe;
    game.word = "tictactoe";
    game.title = "tic-tac-toe";
    game.shape = MoveShape::Cell;
    game.width = CrossGrid::kWidth;
    game.height = CrossGrid::kHeight;
    game.line = 3;
    game.lineScore = 200;
    game.makeState = []() -> GameState* { return new CrossGame(); };
    game.expert = &expert::crossGame();
    return game;
}

}  // namespace

// Each description is made on first use, so that no other file's static
// initialisation can see it unmade.
const GameDescription& descriptionOf(GameKind kind) {
    switch (kind) {
        case GameKind::Four: {
            static const GameDescription four = fourInARow();
            return four;
        }
        case GameKind::TicTacToe: {
            static const GameDescription cross = ticTacToe();
            return cross;
        }
    }
    // Only a value cast from outside the enumeration gets here.
    std::abort();
}

bool gameOfWord(const std::string& word, GameKind& kind) {
    for (GameKind candidate : kGameKinds) {
        if (word == descriptionOf(candidate).word) {
            kind = candidate;
            return true;
        }
    }
    return false;
}

const char* GameDescription::moveNoun() const {
    switch (shape) {
        case MoveShape::Column:
            return "column";
        case MoveShape::Cell:
            return "cell";
    }
    std::abort();
}

int GameDescription::moveCount() const {
    switch (shape) {
        case MoveShape::Column:
            return width;
        case MoveShape::Cell:
            return width * height;
    }
    std::abort();
}

Position GameDescription::positionOf(int number) const {
    Position move;
    switch (shape) {
        case MoveShape::Column:
            move.setW(number - 1);
            break;
        case MoveShape::Cell:
            move.setW((number - 1) % width);
            move.setH((number - 1) / width);
            break;
    }
    return move;
}

int GameDescription::numberOf(const Position& move) const {
    switch (shape) {
        case MoveShape::Column:
            return move.getW() + 1;
        case MoveShape::Cell:
            return move.getH() * width + move.getW() + 1;
    }
    std::abort();
}

bool GameDescription::isOnBoard(const Position& move) const {
    const bool column = move.getW() >= 0 && move.getW() < width;
    switch (shape) {
        case MoveShape::Column:
            return column;
        case MoveShape::Cell:
            return column && move.getH() >= 0 && move.getH() < height;
    }
    std::abort();
}

}  // namespace twoply
