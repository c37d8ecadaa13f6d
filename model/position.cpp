#include "model/position.h"

Position::Position() : w(0), h(0) {}

Position::Position(int h, int w) : w(w), h(h) {}

Position::Position(const Position& other) : w(other.w), h(other.h) {}

Position Position::operator=(const Position& other) {
    w = other.w;
    h = other.h;
    return *this;
}

void Position::setW(int value) {
    w = value;
}

int Position::getW() const {
    return w;
}

void Position::setH(int value) {
    h = value;
}

int Position::getH() const {
    return h;
}
