#pragma once

#include <string>

#include "model/gamestate.h"
#include "model/position.h"

// GameKind: which of the two games the front end plays, and the translation
// between what a person types and the library's coordinates.
//
// A move number is what a person types and what a record holds:
//   four in a row  1..7, the column (w = number - 1); the landing cell is the
//                  game's to find
//   tic-tac-toe    1..9, the cell, numbered row by row from the top left
//                  (w = (number - 1) % 3, h = (number - 1) / 3)
// Numbers outside 1..moveLimit(kind) name no move; callers check them first.
enum class GameKind { Four, TicTacToe };

// "four" or "tictactoe": the word on the command line and in a record.
const char* gameWord(GameKind kind);
// "four in a row" or "tic-tac-toe", for headings.
const char* gameTitle(GameKind kind);
// "column" or "cell": what one move number names.
const char* moveNoun(GameKind kind);
// 7 or 9, the highest move number.
int moveLimit(GameKind kind);

// A new, empty state of the game, owned by the caller (delete, or hand it to
// an Engine).
GameState* newGameState(GameKind kind);

Position positionOfMove(GameKind kind, int number);
// The move number of a position in range; for four in a row only w counts.
int moveOfPosition(GameKind kind, const Position& move);
// Whether a position a search returned names a cell of the board.
bool isOnBoard(GameKind kind, const Position& move);

// Plays move number `number` for `player` on the state; false when the game
// refuses it (a full column, a taken cell) and then nothing changed. When
// `landed` is given it receives the cell the piece now occupies.
bool playMove(GameKind kind, GameState& state, int player, int number, Position* landed = nullptr);

// True when the game in the state has ended after `lastMover` moved. The
// order matters: a line is looked for first (isFinal), and only then does
// getAllowedCount record a full board as a draw, so a last move that
// completes a line on a full board counts as a win. The result is then
// state.getWinner(): 0 or 1 the winner's id, 2 a draw.
bool isGameEnded(GameState& state, int lastMover);

// The opponent of a player id, as the library defines it.
inline int opponentOf(int player) {
    return !player;
}
