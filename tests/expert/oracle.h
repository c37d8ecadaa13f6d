#pragma once

#include <random>
#include <string>

#include "expert/expert.h"
#include "model/gamestate.h"
#include "model/position.h"

// What the expert search is checked against: the library's own rules, and
// positions to try it on. Everything here goes through the GameState
// interface only, never through the expert's boards.

// The value of an open position for the mover, by trying every line of play
// with the library's rules: after a move, the front ends' outcome rule
// (play/outcome.h) decides a win or a draw. Scored as the expert scores a
// proven result: kWinScore - n for a win with the n-th ply from here,
// -(kWinScore - n) for a loss, 0 for a draw. Alpha-beta over the whole game
// tree, which keeps the value exact. The state is only duplicated.
int exactValue(GameState* state, int mover);

// A four-in-a-row position reached by legal play (player 0 first), open
// (no line, a move left), with exactly `empty` empty cells. The moves are
// random but careful: none completes a line, so that a nearly full board can
// be reached, and where it can be helped none leaves the opponent a line to
// complete at once, so that the positions are seldom decided in a ply or
// two; the mover cannot complete a line at once. The caller owns the state;
// the mover is the parity of the discs.
GameState* randomOpenDropGame(std::mt19937& random, int empty);

// The player to move on a board reached by legal play from player 0.
int moverOf(GameState* state);

// True when the move is one of getAllowedMoves (the same w, and for
// tic-tac-toe the same h) and performMove takes it on a copy.
bool isLegalMove(GameState* state, int mover, const Position& move);

// "win in 3", "loss in 4", "draw" or "open 17", for failure messages.
std::string scoreText(int score, bool proven);
