#pragma once

#include <memory>
#include <string>

#include "model/gamestate.h"
#include "model/position.h"

namespace twoply {

namespace expert {
struct Game;
}

// The games the library plays. Every front end, tool and test names a game by
// one of these; what it needs to know of the game comes from its description.
enum class GameKind { Four, TicTacToe };

// Every kind, in the order a front end lists them.
inline constexpr GameKind kGameKinds[] = {GameKind::Four, GameKind::TicTacToe};

// What one move number names. The numbers are what a person types, a record
// holds and the page's address shows; both shapes count from 1.
enum class MoveShape {
    // A column, 1..width from the left; the piece falls to the lowest empty
    // cell, which the game finds (move w = number - 1, h as the game writes).
    Column,
    // A cell, 1..width * height row by row from the top left
    // (w = (number - 1) % width, h = (number - 1) / width).
    Cell,
};

// GameDescription: what the layers above the library know of one game, in
// one place. The descriptions are constant and live as long as the program;
// descriptionOf lends them.
//
// The move numbering is the game's, both ways: positionOf(number) for a
// number in 1..moveCount() is the move to hand to performMove, and
// numberOf(move) is the number of a move on the board (isOnBoard), as a
// search returns it or performMove leaves it. A record spends one digit on a
// move, so moveCount() is at most 9.
struct GameDescription {
    GameKind kind = GameKind::Four;
    const char* word = "";   // on the command line, in a record and an address: "four"
    const char* title = "";  // in headings, lower case: "four in a row"
    MoveShape shape = MoveShape::Column;
    int width = 0;   // the board as drawn: columns, w = 0 on the left
    int height = 0;  // rows, h = 0 at the top
    int line = 0;    // how many pieces in a straight line win
    // What one complete line scores in the game's evaluation (four in a row
    // 2000, tic-tac-toe 200). A position without one stays far below half of
    // it, so a search's score of half a line or more is a line it has found.
    long lineScore = 0;
    // A new, empty state of the game, owned by the caller.
    GameState* (*makeState)() = nullptr;
    // The game as the expert search plays it (expert/expert.h): naming
    // expert::dropGame<Columns, Rows, Line>() builds its search for that
    // board. Null for a game the expert does not play.
    const expert::Game* expert = nullptr;

    std::unique_ptr<GameState> newState() const { return std::unique_ptr<GameState>(makeState()); }
    // "column" or "cell": what one move number names.
    const char* moveNoun() const;
    // The highest move number.
    int moveCount() const;
    int cellCount() const { return width * height; }

    bool isMoveNumber(int number) const { return number >= 1 && number <= moveCount(); }
    // The caller keeps number in 1..moveCount().
    Position positionOf(int number) const;
    // The caller keeps move on the board; for a column only w counts.
    int numberOf(const Position& move) const;
    // Whether a position, as a search returns it, names a move of the board.
    bool isOnBoard(const Position& move) const;
};

// The description of a kind. Every kind has one: the switch behind it names
// every kind, so a kind without its description is a compiler warning
// (an error in the project's own builds), and a value outside the
// enumeration stops the program rather than act as another game.
const GameDescription& descriptionOf(GameKind kind);

// The kind whose word is `word` ("four", "tictactoe"); false, and `kind`
// untouched, when no game has that word.
bool gameOfWord(const std::string& word, GameKind& kind);

// The opponent of a player id, as the library defines it.
inline int opponentOf(int player) {
    return !player;
}

}  // namespace twoply
