#include "play/description.h"

#include <cstdlib>
#include <iterator>

#include "games/crossgame.h"
#include "games/crossgrid.h"
#include "games/dropgame.h"
#include "games/dropgrid.h"
#include "play/openings.h"

namespace twoply {

namespace {

GameDescription fourInARow() {
    GameDescription game;
    game.kind = GameKind::Four;
    game.word = "four";
    game.title = "four in a row";
    game.variant = "four";
    setBoard<MoveShape::Column, DropGrid::kWidth, DropGrid::kHeight, drop::kLongestLine>(game);
    game.lineScore = drop::windowScore(game.line, game.line);
    game.makeState = []() -> GameState* { return new DropGame(); };
    // Measured in a Release build with the bit-parallel scans, over
    // self-played games and thirty random openings: a move took at most
    // 0.36 s with alpha-beta at brain 9 (brain 10: up to 1.2 s) and at most
    // 0.64 s with minimax at brain 8.
    game.alphaBetaBrainSize = 9;
    game.minimaxBrainSize = 8;
    game.openings = builtinFourOpenings;
    // On the machine of the performance table (shared with other work, so
    // "about").
    game.firstMoveTimes = {
        {SearchKind::AlphaBeta, 10, 0.2}, {SearchKind::AlphaBeta, 11, 0.6},
        {SearchKind::AlphaBeta, 12, 3.2}, {SearchKind::AlphaBeta, 13, 9},
        {SearchKind::AlphaBeta, 14, 50},  {SearchKind::Minimax, 8, 0.2},
        {SearchKind::Minimax, 9, 1.6},    {SearchKind::Minimax, 10, 11},
        {SearchKind::Minimax, 11, 75},
    };
    game.expert = &expert::dropGame<7, 12, 4>();
    return game;
}

GameDescription ticTacToe() {
    GameDescription game;
    game.kind = GameKind::TicTacToe;
    game.word = "tictactoe";
    game.title = "tic-tac-toe";
    game.variant = "tictactoe";
    setBoard<MoveShape::Cell, CrossGrid::kWidth, CrossGrid::kHeight, 3>(game);
    game.lineScore = 200;
    game.makeState = []() -> GameState* { return new CrossGame(); };
    // The whole game: every move searched to its end, within a tenth of a
    // second at any brain size (so no first move takes long).
    game.alphaBetaBrainSize = 9;
    game.minimaxBrainSize = 9;
    game.openings = builtinTicTacToeOpenings;
    game.expert = &expert::crossGame();
    return game;
}

// Four in a row on the board every other program plays it on.
GameDescription classic() {
    GameDescription game;
    game.kind = GameKind::Classic;
    game.word = "classic";
    game.title = "four in a row on the classic 7x6 board";
    game.variant = "cfour";
    setDropBoard<7, 6, 4>(game);
    // Measured in a Release build: alpha-beta's moves at brain 9 took at most
    // 0.89 s over the ladder's 200 games; minimax's first move takes 0.16 s
    // at brain 7 and 1.1 s at brain 8 (the literal window scans: no
    // bit-parallel kernel serves this board).
    game.alphaBetaBrainSize = 9;
    game.minimaxBrainSize = 7;
    game.openings = builtinClassicOpenings;
    // As four in a row's, on the same machine.
    game.firstMoveTimes = {
        {SearchKind::AlphaBeta, 10, 1},  {SearchKind::AlphaBeta, 11, 2.5},
        {SearchKind::AlphaBeta, 12, 14}, {SearchKind::AlphaBeta, 13, 38},
        {SearchKind::Minimax, 8, 1.1},   {SearchKind::Minimax, 9, 7.4},
    };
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
        case GameKind::Classic: {
            static const GameDescription board = classic();
            return board;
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

std::string gameWordsText() {
    std::string text;
    const std::size_t count = std::size(kGameKinds);
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "" : i + 1 == count ? " or " : ", ";
        text += descriptionOf(kGameKinds[i]).word;
    }
    return text;
}

std::string gameWordsChoice() {
    std::string text;
    for (GameKind kind : kGameKinds) {
        text += std::string(text.empty() ? "" : "|") + descriptionOf(kind).word;
    }
    return text;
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
