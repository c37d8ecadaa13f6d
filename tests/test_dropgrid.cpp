#include <gtest/gtest.h>

#include <string>

#include "games/dropgrid.h"

namespace {

const int kCells = 84;

// The 84 bytes behind getData, for comparing whole boards.
std::string bytesOf(DropGrid& grid) {
    return std::string(grid.getData(), kCells);
}

// A grid whose cell at index i holds i % 2, so that a stray write or read
// across a column's end shows as a wrong value, not as another empty cell.
void fillPattern(DropGrid& grid) {
    for (int i = 0; i < kCells; ++i) {
        grid.getData()[i] = static_cast<char>(i % 2);
    }
}

}  // namespace

TEST(DropGrid, NewGridIsEmptySevenByTwelve) {
    DropGrid grid;
    EXPECT_EQ(bytesOf(grid), std::string(kCells, static_cast<char>(-1)));
    for (int w = 0; w < 7; ++w) {
        for (int h = 0; h < 12; ++h) {
            EXPECT_EQ(grid.getValue(w, h, 0), -1) << "(" << w << ", " << h << ")";
        }
    }
    EXPECT_EQ(grid.getWidth(), 7);
    EXPECT_EQ(grid.getHeight(), 12);
    EXPECT_EQ(grid.getLength(), 0);
}

// Cell (w, h) lies at index w * 12 + h: columns are 12 adjacent bytes, the top
// cell first. Each write touches exactly its own byte and reads back through
// getValue, whatever the third coordinate.
TEST(DropGrid, CellsLieColumnByColumn) {
    struct Case {
        int w, h, index;
    };
    const Case cases[] = {
        {0, 0, 0},    // top of column 0, first byte
        {0, 11, 11},  // bottom of column 0
        {1, 0, 12},   // top of column 1
        {3, 11, 47},  // bottom of the middle column
        {6, 0, 72},   // top of the last column
        {6, 11, 83},  // bottom of the last column, last byte
        {2, 5, 29},
    };
    for (const Case& c : cases) {
        DropGrid grid;
        std::string expected = bytesOf(grid);
        grid.setValue(1, c.w, c.h, 0);
        expected[c.index] = 1;
        EXPECT_EQ(bytesOf(grid), expected) << "(" << c.w << ", " << c.h << ")";
        EXPECT_EQ(grid.getValue(c.w, c.h, 0), 1);

        grid.setValue(0, c.w, c.h, 5);  // the third coordinate is ignored
        EXPECT_EQ(grid.getData()[c.index], 0);
        EXPECT_EQ(grid.getValue(c.w, c.h, 9), 0);

        grid.setValue(-1, c.w, c.h, 0);  // and a cell can be emptied again
        EXPECT_EQ(bytesOf(grid), std::string(kCells, static_cast<char>(-1)));
    }
}

TEST(DropGrid, CopyIsIndependentOfItsSource) {
    DropGrid source;
    fillPattern(source);
    DropGrid copy(source);
    EXPECT_EQ(bytesOf(copy), bytesOf(source));

    source.setValue(5, 3, 11, 0);
    EXPECT_EQ(copy.getValue(3, 11, 0), 47 % 2);
    copy.setValue(7, 0, 0, 0);
    EXPECT_EQ(source.getValue(0, 0, 0), 0);
}

// b = a copies the cells into b and hands back a third grid by value: all
// three are separate boards afterwards.
TEST(DropGrid, AssignmentCopiesAndReturnsAThirdGrid) {
    DropGrid a;
    fillPattern(a);
    DropGrid b;
    DropGrid returned = (b = a);
    EXPECT_EQ(bytesOf(b), bytesOf(a));
    EXPECT_EQ(bytesOf(returned), bytesOf(a));

    const std::string before = bytesOf(a);
    a.setValue(4, 1, 1, 0);
    EXPECT_EQ(bytesOf(b), before);
    EXPECT_EQ(bytesOf(returned), before);
    b.setValue(4, 2, 2, 0);
    EXPECT_EQ(bytesOf(returned), before);
    returned.setValue(4, 3, 3, 0);
    EXPECT_EQ(b.getValue(3, 3, 0), before[3 * 12 + 3]);

    DropGrid& self = b;
    b = self;  // assigning a grid to itself keeps its cells
    EXPECT_EQ(b.getValue(2, 2, 0), 4);
}

// Coordinates off the board name no cell: a write changes nothing and a read
// gives -1, even where w * 12 + h would land on another cell of the array
// ((0, 12) is index 12, (1, -1) index 11) or just past it. The grid is made
// with new so that a stray access past the object shows in the sanitizer build.
TEST(DropGrid, OffBoardCellsAreIgnored) {
    struct Case {
        int w, h;
    };
    const Case cases[] = {{-1, 0}, {7, 0},  {0, -1},  {0, 12},  {1, -1},
                          {6, 12}, {7, 11}, {-1, 11}, {100, 3}, {3, -100}};
    DropGrid* grid = new DropGrid();
    fillPattern(*grid);
    const std::string before = bytesOf(*grid);
    for (const Case& c : cases) {
        grid->setValue(5, c.w, c.h, 0);
        EXPECT_EQ(bytesOf(*grid), before) << "setValue at (" << c.w << ", " << c.h << ")";
        EXPECT_EQ(grid->getValue(c.w, c.h, 0), -1) << "getValue at (" << c.w << ", " << c.h << ")";
    }
    delete grid;
}
