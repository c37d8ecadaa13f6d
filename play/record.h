#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "play/description.h"

namespace twoply {

// A game's record as text: one digit per move, the move number (a column or
// a cell, see MoveShape), the first mover's move first: "4453" in four in a
// row, "59" in tic-tac-toe. The empty string is the empty board.

// What can be wrong with a record; the first fault found wins.
enum class RecordError {
    None,
    BadCharacter,  // not a digit naming a move of the game
    FullColumn,    // a column move into a column without a free cell
    TakenCell,     // a cell move onto an occupied cell
    AfterEnd,      // a move after the game has ended (a line, or a full board)
};

struct RecordReading {
    std::vector<int> moves;  // the move numbers read, up to the fault if any
    RecordError error = RecordError::None;
    std::size_t position = 0;  // 1-based character position of the fault
    // One line naming the fault and its position, e.g. "column 4 is full at
    // position 13"; empty when there is none.
    std::string message;

    bool ok() const { return error == RecordError::None; }
};

// Reads `text` as the record of one game from its start, playing
// the moves on a fresh state to find full columns, taken cells and moves
// after the end. Takes any bytes; a fault is only ever reported, never
// thrown.
RecordReading readRecord(const GameDescription& game, const std::string& text);
RecordReading readRecord(GameKind kind, const std::string& text);

// The record of the move numbers, each in 1..9: one digit a move, which is
// why a game has at most kMostMoveNumbers of them (play/description.h).
std::string recordText(const std::vector<int>& moves);

}  // namespace twoply
