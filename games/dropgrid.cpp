#include "games/dropgrid.h"

#include <cstring>

namespace {

bool onBoard(int w, int h) {
    return w >= 0 && w < DropGrid::kWidth && h >= 0 && h < DropGrid::kHeight;
}

}  // namespace

DropGrid::DropGrid() {
    std::memset(data, -1, sizeof data);
}

DropGrid::DropGrid(const DropGrid& other) : GameField() {
    std::memcpy(data, other.data, sizeof data);
}

DropGrid DropGrid::operator=(const DropGrid& other) {
    if (this != &other) {
        std::memcpy(data, other.data, sizeof data);
    }
    return DropGrid(*this);
}

DropGrid::~DropGrid() {}

void DropGrid::setValue(char value, int w, int h, int /*d*/) {
    if (onBoard(w, h)) {
        data[w * kHeight + h] = value;
    }
}

char DropGrid::getValue(int w, int h, int /*d*/) {
    return onBoard(w, h) ? data[w * kHeight + h] : static_cast<char>(-1);
}

char* DropGrid::getData() {
    return data;
}

int DropGrid::getWidth() {
    return kWidth;
}

int DropGrid::getHeight() {
    return kHeight;
}

int DropGrid::getLength() {
    return 0;
}
