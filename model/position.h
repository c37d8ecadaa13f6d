#pragma once

// Position: the coordinate of a move or of a cell, two plain ints.
//   w  the column
//   h  the cell within the column (for four in a row: 0 the top, 11 the bottom)
// A plain value class without bounds: the valid ranges are those of the grid
// the position is meant for, and the caller keeps it there. It owns and
// refers to nothing, so positions are copied freely; move arrays of them come
// from GameState::getAllowedMoves and are released by the caller.
//
// Two quirks callers rely on:
//   - Position(int, int) takes h FIRST and w SECOND, the reverse of the member
//     order: Position(3, 5) reads getW() 5 and getH() 3.
//   - operator= copies into this position and returns a new copy of it by
//     value, not a reference.
//
// The default constructor and the accessors are defined here, inline: every
// node of a search makes and fills a move array, and a call per coordinate
// would cost as much as the filling itself.
class Position {
public:
    Position() : w(0), h(0) {}
    Position(int h, int w);
    Position(const Position& other);
    Position operator=(const Position& other);

    void setW(int value) { w = value; }
    int getW() const { return w; }
    void setH(int value) { h = value; }
    int getH() const { return h; }

private:
    int w;
    int h;
};
