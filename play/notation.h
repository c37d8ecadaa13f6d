#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"

namespace twoply {

// The notation match tools and GUIs use for drop games over UCI (app/uci.h):
// positions as FEN with a reserve, moves as drops.
//
// A move is a drop "P@d1": the piece letter, '@', the column as a letter
// (a, b, ... from the left) and the row as a number counted from the bottom
// (1 is the bottom row). The letter is 'P' for either side. In a column game
// the row is where the disc lands; in tic-tac-toe it is the cell's row, so
// "P@b2" is the centre. The grid's own rows count from the top (h = 0), so
// row = height - h.
//
// A position is FEN as those tools write it for drop variants:
//   7/7/7/7/7/7[PPPPPPPPPPPPPPPPPPPPPppppppppppppppppppppp] w - - 0 1
// the ranks from the top, a digit run of empty cells, 'P' the first
// player's disc (player id 0) and 'p' the second's (id 1), the reserve in
// brackets (each side's discs not yet played), then the side to move ('w'
// for the first player, 'b' for the second), castling and en passant ('-'),
// the halfmove clock and the move number. Only the board and the side to
// move decide the position; the reserve, when there, must hold only 'P' and
// 'p', and the fields after the side are optional.

// The letter of every drop.
inline constexpr char kDropLetter = 'P';

// The cell (w, h) of a move as it lands: "P@d1". The caller keeps the cell
// on the board.
std::string moveText(const GameDescription& game, const Position& cell);

// Reads `text` as a legal move in `state`: the drop's cell must be empty
// and, in a column game, the lowest empty cell of its column. On success
// sets `move` to what performMove takes (the column in w for a column
// game, the cell for a cell game) and returns true; otherwise false and one
// line in `error`. The state is only read.
bool readMove(const GameDescription& game, GameState& state, const std::string& text,
              Position& move, std::string& error);

// A position read from FEN: a state of the game, owned here, and whose turn
// it is.
struct NotedPosition {
    std::unique_ptr<GameState> state;
    int toMove = 0;  // player id: 0 the first player ('w'), 1 the second
};

// The FEN of an empty board with the whole reserve, the first player to
// move: what a match tool sends as "startpos".
std::string startFen(const GameDescription& game);

// The FEN of `state` with `toMove` to move; the reserve holds each side's
// discs not on the board (of the half of the cells each side gets, the
// first player the odd one). The state is only read.
std::string fenOf(const GameDescription& game, GameState& state, int toMove);

// Reads a FEN. Refuses, with one line in `error`, text that is not FEN of
// the game's board, and a position play cannot reach:
//   - a disc resting on an empty cell, in a column game;
//   - disc counts that do not fit the side to move (the first player has as
//     many discs as the second when it is to move, one more otherwise);
//   - a line of the side to move (the game would have ended on the move
//     before), or lines of both.
// A position with the last mover's line, or a full board, is read: the game
// there is over.
bool readFen(const GameDescription& game, const std::string& fen, NotedPosition& position,
             std::string& error);

// A sequence of moves from the empty board, the first player first, that
// reaches the board of `state` (a landing cell each, as moveText takes it).
// These games have no history beyond the board, so any such order stands
// for the game that was played. False when none exists: counts that do not
// alternate, a disc in the air, or a line that would have ended the game
// before its last move. The state is only read.
bool movesReaching(const GameDescription& game, GameState& state, std::vector<Position>& cells);

}  // namespace twoply
