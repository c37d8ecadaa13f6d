#include <gtest/gtest.h>

#include "support/boards.h"

// The pictures the other tests draw their boards with must land on the cells
// they name: (w, h) at index w * height + h, the last picture row at the
// bottom of a four-in-a-row board.
TEST(BoardPictures, DropPictureFillsFromTheBottom) {
    DropGame* game = makeDropGame(
        "...O..."
        "X.XX..O");
    const char* cells = game->getField()->getData();
    EXPECT_EQ(cells[0 * 12 + 11], 0);
    EXPECT_EQ(cells[1 * 12 + 11], -1);
    EXPECT_EQ(cells[3 * 12 + 11], 0);
    EXPECT_EQ(cells[3 * 12 + 10], 1);
    EXPECT_EQ(cells[6 * 12 + 11], 1);
    EXPECT_EQ(cells[0], -1);
    std::string expected;
    for (int row = 0; row < 10; ++row) {
        expected += ".......\n";
    }
    expected += "...O...\nX.XX..O\n";
    EXPECT_EQ(picture(game), expected);
    delete game;
}

TEST(BoardPictures, CrossPictureIsRowByRow) {
    CrossGame* game = makeCrossGame(
        "X.O"
        ".X."
        "O.2");
    const char* cells = game->getField()->getData();
    EXPECT_EQ(cells[0], 0);  // (0, 0)
    EXPECT_EQ(cells[6], 1);  // (2, 0)
    EXPECT_EQ(cells[4], 0);  // (1, 1)
    EXPECT_EQ(cells[2], 1);  // (0, 2)
    EXPECT_EQ(cells[8], 2);  // (2, 2)
    EXPECT_EQ(picture(game), "X.O\n.X.\nO.2\n");
    delete game;
}
