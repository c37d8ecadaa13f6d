#pragma once

#include <memory>
#include <string>
#include <vector>

#include "expert/bounded.h"
#include "expert/dropgame.h"
#include "games/dropscore.h"
#include "games/sizeddropgame.h"
#include "model/gamestate.h"
#include "model/position.h"
#include "play/search.h"

namespace twoply {

// The built-in games. A front end names a game by one of these; what it needs
// to know of the game comes from its description. Four is four in a row on
// the 7x12 board, Classic on the classic 7x6 board.
enum class GameKind { Four, TicTacToe, Classic };

// Every kind, in the order a front end lists them.
inline constexpr GameKind kGameKinds[] = {GameKind::Four, GameKind::TicTacToe, GameKind::Classic};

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

// A record spends one digit on a move (play/record.h), so a game has at most
// this many move numbers. Every description's board is set by setBoard
// below, which refuses to build a board with more.
inline constexpr int kMostMoveNumbers = 9;

constexpr int moveCountOf(MoveShape shape, int width, int height) {
    return shape == MoveShape::Column ? width : width * height;
}

// How long a computer's first move takes at one search and brain size, in
// seconds: the slowest of the move on the empty board and the replies to each
// first move of the other side, in a Release build. A front end warns before
// a game whose first move takes long.
struct FirstMoveTime {
    SearchKind search;
    int brainSize;
    double seconds;
};

// GameDescription: what the layers above the library know of one game, in
// one place. Nothing above the library knows a game but through its
// description: a front end, a tool or a test that is handed one plays that
// game. The built-in descriptions are constant and live as long as the
// program; descriptionOf lends them. A description made elsewhere (a test's
// own game) is the maker's, and must outlive whatever it is handed to.
//
// The move numbering is the game's, both ways: positionOf(number) for a
// number in 1..moveCount() is the move to hand to performMove, and
// numberOf(move) is the number of a move on the board (isOnBoard), as a
// search returns it or performMove leaves it. moveCount() is at most
// kMostMoveNumbers.
struct GameDescription {
    // The built-in game this is; a description made elsewhere names the
    // built-in game of its family and is never looked up by it.
    GameKind kind = GameKind::Four;
    const char* word = "";   // on the command line, in a record and an address: "four"
    const char* title = "";  // in headings, lower case: "four in a row"
    // The name match tools and GUIs give the game in the UCI_Variant option
    // (app/uci.h): "four" for the 7 by 12 board, "tictactoe".
    const char* variant = "";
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
    // The brain sizes a computer gets unless told otherwise, by exact search:
    // deep enough to play well, shallow enough that a move takes well under a
    // second (play/levels.h, defaultBrainSize).
    int alphaBetaBrainSize = 0;
    int minimaxBrainSize = 0;
    // The openings a match starts its games from unless given a file, records
    // of the game that leave it going (play/openings.h).
    const std::vector<std::string>& (*openings)() = nullptr;
    // The first moves that take a noticeable time, by search and brain size,
    // ascending in brain within a search; brains below a search's first entry
    // take less than its time, brains past its last entry more. None for a
    // game that every brain size searches to its end at once.
    std::vector<FirstMoveTime> firstMoveTimes;
    // The game as the expert search plays it (expert/expert.h): naming
    // expert::dropGame<Columns, Rows, Line>() builds its search for that
    // board. Null for a game the expert does not play.
    const expert::Game* expert = nullptr;
    // The same board's bounded search (expert/bounded.h), for a solver that
    // wants only win, draw or loss. Null where there is none (tic-tac-toe).
    const expert::BoundedGame* bounded = nullptr;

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

// Sets the board of a description: its move shape, its size and its line.
// The sizes are template arguments so that a board whose moves do not fit a
// record's one digit refuses to build.
template <MoveShape Shape, int Width, int Height, int Line>
void setBoard(GameDescription& game) {
    static_assert(moveCountOf(Shape, Width, Height) <= kMostMoveNumbers,
                  "a record holds one digit a move: a game has at most 9 move numbers");
    static_assert(Width > 0 && Height > 0 && Line > 0, "a board has cells and a line");
    game.shape = Shape;
    game.width = Width;
    game.height = Height;
    game.line = Line;
}

// Sets the board and the rules of a drop game of any size (games/
// sizeddropgame.h): columns of Rows cells, won by Line discs in a line, and
// the expert search of that board (expert/dropgame.h). A
// new game of the family is its description, with this call.
template <int Columns, int Rows, int Line>
void setDropBoard(GameDescription& game) {
    setBoard<MoveShape::Column, Columns, Rows, Line>(game);
    game.lineScore = drop::windowScore(Line, Line);
    game.makeState = []() -> GameState* { return new SizedDropGame<Columns, Rows, Line>(); };
    game.expert = &expert::dropGame<Columns, Rows, Line>();
    game.bounded = &expert::boundedDropGame<Columns, Rows, Line>();
}

// The description of a kind. Every kind has one: the switch behind it names
// every kind, so a kind without its description is a compiler warning
// (an error in the project's own builds), and a value outside the
// enumeration stops the program rather than act as another game.
const GameDescription& descriptionOf(GameKind kind);

// The kind whose word is `word` ("four", "tictactoe", "classic"); false, and `kind`
// untouched, when no game has that word.
bool gameOfWord(const std::string& word, GameKind& kind);

// Every game's word, in listing order, as help and errors name them:
// "four, tictactoe or classic" (words), "four|tictactoe|classic" (choice).
std::string gameWordsText();
std::string gameWordsChoice();

// The opponent of a player id, as the library defines it.
inline int opponentOf(int player) {
    return !player;
}

}  // namespace twoply
