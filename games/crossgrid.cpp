#include "games/crossgrid.h"

#include <cstring>

namespace {

bool onBoard(int w, int h) {
    return w >= 0 && w < CrossGrid::kWidth && h >= 0 && h < CrossGrid::kHeight;
}

}  // namespace

CrossGrid::CrossGrid() {
    std::memset(data, -1, sizeof data);
}

CrossGrid::CrossGrid(const CrossGrid& other) : GameField() {
    std::memcpy(data, other.data, sizeof data);
}

CrossGrid CrossGrid::operator=(const CrossGrid& other) {
    if (this != &other) {
        std::memcpy(data, other.data, sizeof data);
    }
    return CrossGrid(*this);
}

CrossGrid::~CrossGrid() {}

void CrossGrid::setValue(char value, int w, int h, int /*d*/) {
    if (onBoard(w, h)) {
        data[w * kHeight + h] = value;
    }
}

char CrossGrid::getValue(int w, int h, int /*d*/) {
    return onBoard(w, h) ? data[w * kHeight + h] : static_cast<char>(-1);
}

char* CrossGrid::getData() {
    return data;
}

int CrossGrid::getWidth() {
    return kWidth;
}

int CrossGrid::getHeight() {
    return kHeight;
}

int CrossGrid::getLength() {
    return 0;
}
