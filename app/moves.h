#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/gamekind.h"

// The two parsers of what people hand the program: a `--moves` string (the
// moves already played) and one line typed at the prompt. Both take any bytes
// and never fail otherwise than by saying so in their result; neither keeps
// anything between calls.

// --- --moves strings -------------------------------------------------------

// What can be wrong with a `--moves` string; the first fault found wins.
enum class MovesError {
    None,
    BadCharacter,  // not a digit naming a move of the game (1..7 or 1..9)
    FullColumn,    // four in a row: the column has no free cell left
    TakenCell,     // tic-tac-toe: the cell is occupied
    AfterEnd,      // a move after the game has ended (a line, or a full board)
};

struct MovesParse {
    std::vector<int> moves;  // the move numbers read, up to the fault if any
    MovesError error = MovesError::None;
    std::size_t position = 0;  // 1-based character position of the fault
    std::string message;       // one line naming the fault and its position

    bool ok() const { return error == MovesError::None; }
};

// Reads `text` as the moves of one game from its start, one character per
// move, the first by the side that moves first, and plays them on a fresh
// state to find full columns, taken cells and moves after the end. The empty
// string is the empty board.
MovesParse parseMoves(GameKind kind, const std::string& text);

// The record of a game: its move numbers, one digit each, as `--moves` takes
// them.
std::string movesText(const std::vector<int>& moves);

// --- typed lines -----------------------------------------------------------

enum class CommandKind { Move, Undo, Hint, Quit, Invalid };

struct Command {
    CommandKind kind = CommandKind::Invalid;
    int number = 0;       // the move number, for Move
    std::string problem;  // for Invalid: one line explaining what to type
};

// Reads one typed line (without its newline): a move number in range, or u /
// h / q (also undo, hint, quit), in any case, with blanks around it. Whether
// the move can be played on the board is the caller's to check.
Command parseInputLine(GameKind kind, const std::string& line);

// A short, printable rendering of arbitrary bytes for messages: control and
// non-ASCII bytes become '?', and long text is cut with "...".
std::string printable(const std::string& text);
