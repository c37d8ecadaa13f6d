#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "games/crossgrid.h"
#include "support/boards.h"

namespace {

const char kEmpty = -1;

// The 9 cells of a grid by index, for comparing whole boards.
std::string cellsOf(CrossGrid& grid) {
    return std::string(grid.getData(), CrossGrid::kSize);
}

}  // namespace

// Cell (w, h) lives at index w * 3 + h: a column is three adjacent bytes.
// Writing one cell through setValue must land at exactly that index and
// nowhere else, and read back through getValue.
TEST(CrossGrid, CellsLieColumnByColumn) {
    struct Cell {
        int w;
        int h;
        int index;
    };
    const Cell cells[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 3}, {1, 1, 4},
        {1, 2, 5}, {2, 0, 6}, {2, 1, 7}, {2, 2, 8},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell (" << cell.w << ", " << cell.h << ")");
        CrossGrid grid;
        grid.setValue(1, cell.w, cell.h, 0);
        std::string expected(CrossGrid::kSize, kEmpty);
        expected[cell.index] = 1;
        EXPECT_EQ(cellsOf(grid), expected) << picture(&grid);
        EXPECT_EQ(grid.getValue(cell.w, cell.h, 0), 1);
        grid.setValue(kEmpty, cell.w, cell.h, 0);
        EXPECT_EQ(cellsOf(grid), std::string(CrossGrid::kSize, kEmpty)) << picture(&grid);
    }
}

TEST(CrossGrid, NewGridIsEmptyAndThreeByThree) {
    CrossGrid grid;
    EXPECT_EQ(cellsOf(grid), std::string(CrossGrid::kSize, kEmpty));
    for (int w = 0; w < 3; ++w) {
        for (int h = 0; h < 3; ++h) {
            EXPECT_EQ(grid.getValue(w, h, 0), kEmpty) << "(" << w << ", " << h << ")";
        }
    }
    grid.setValue(0, 1, 1, 0);
    EXPECT_EQ(grid.getWidth(), 3);
    EXPECT_EQ(grid.getHeight(), 3);
    EXPECT_EQ(grid.getLength(), 0);
}

TEST(CrossGrid, ThirdCoordinateIsIgnored) {
    CrossGrid grid;
    grid.setValue(0, 1, 1, 7);
    EXPECT_EQ(grid.getData()[4], 0);
    EXPECT_EQ(grid.getValue(1, 1, 5), 0);
    EXPECT_EQ(grid.getValue(1, 1, -3), 0);
}

// A copy, the assigned grid and the grid that assignment returns are three
// boards: a write to any one of them shows in no other.
TEST(CrossGrid, CopiesAndAssignmentResultAreIndependent) {
    CrossGrid source;
    source.setValue(0, 0, 0, 0);
    source.setValue(1, 2, 2, 0);
    const std::string original = cellsOf(source);

    CrossGrid copy(source);
    EXPECT_EQ(cellsOf(copy), original);

    CrossGrid assigned;
    assigned.setValue(1, 1, 1, 0);  // overwritten by the assignment
    CrossGrid returned = (assigned = source);
    EXPECT_EQ(cellsOf(assigned), original) << picture(&assigned);
    EXPECT_EQ(cellsOf(returned), original) << picture(&returned);
    EXPECT_NE(returned.getData(), assigned.getData());

    source.setValue(0, 2, 0, 0);
    copy.setValue(1, 0, 1, 0);
    assigned.setValue(0, 1, 2, 0);
    returned.setValue(1, 1, 0, 0);

    std::string expected = original;
    expected[6] = 0;
    EXPECT_EQ(cellsOf(source), expected) << picture(&source);
    expected = original;
    expected[1] = 1;
    EXPECT_EQ(cellsOf(copy), expected) << picture(&copy);
    expected = original;
    expected[5] = 0;
    EXPECT_EQ(cellsOf(assigned), expected) << picture(&assigned);
    expected = original;
    expected[3] = 1;
    EXPECT_EQ(cellsOf(returned), expected) << picture(&returned);
}

TEST(CrossGrid, SelfAssignmentKeepsTheCells) {
    CrossGrid grid;
    grid.setValue(1, 2, 1, 0);
    const std::string before = cellsOf(grid);
    CrossGrid& alias = grid;
    CrossGrid returned = (grid = alias);
    EXPECT_EQ(cellsOf(grid), before);
    EXPECT_EQ(cellsOf(returned), before);
}

// Off the board a write changes nothing and a read answers empty. The cases
// include coordinates whose index w * 3 + h still falls inside the array, on
// another cell ((0, 3) would be (1, 0), (1, -1) would be (0, 2)), and ones
// far outside it.
TEST(CrossGrid, CoordinatesOffTheBoardAreIgnored) {
    struct Coordinate {
        int w;
        int h;
    };
    const Coordinate outside[] = {
        {0, 3},  {1, -1}, {-1, 3},      {3, 0},       {-1, 0},
        {2, 3},  {0, -1}, {3, 3},       {-1, -1},     {1, 100},
        {4, -2}, {-5, 7}, {INT_MAX, 0}, {0, INT_MIN}, {INT_MIN, INT_MAX},
    };
    for (const Coordinate& at : outside) {
        SCOPED_TRACE(testing::Message() << "(" << at.w << ", " << at.h << ")");
        CrossGrid grid;
        drawBoard(&grid,
                  "XOX"
                  "O.O"
                  "XOX");
        const std::string before = cellsOf(grid);
        grid.setValue(1, at.w, at.h, 0);
        grid.setValue(kEmpty, at.w, at.h, 0);
        EXPECT_EQ(cellsOf(grid), before) << picture(&grid);
        EXPECT_EQ(static_cast<int>(grid.getValue(at.w, at.h, 0)), kEmpty);
    }
}
