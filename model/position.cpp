#include "model/position.h"

Position::Position(int h, int w) : w(w), h(h) {}

Position::Position(const Position& other) : w(other.w), h(other.h) {}

Position Position::operator=(const Position& other) {
    w = other.w;
    h = other.h;
    return *this;
}
