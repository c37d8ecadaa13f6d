#include <gtest/gtest.h>

#include "app/board.h"
#include "play/game.h"

namespace {

using twoply::GameKind;

// Plays the moves (X first, as player `firstMover`) and draws the board with
// the last move and any winning line marked.
std::string drawn(GameKind kind, const std::string& moves, int firstMover, bool color) {
    twoply::Game game(kind, firstMover);
    for (char c : moves) {
        EXPECT_TRUE(game.play(c - '0')) << moves;
    }
    BoardStyle style;
    style.color = color;
    style.firstMover = firstMover;
    style.hasLast = game.hasLastMove();
    style.last = game.lastMove();
    style.winning = game.winningCells();
    return drawBoard(game.description(), game.state(), style);
}

std::string withoutEscapes(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\033') {
            i = text.find('m', i);
        } else {
            plain += text[i];
        }
    }
    return plain;
}

const char* const kFourAfter4453 =
    " 1  2  3  4  5  6  7\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  O  .  .  .\n"
    " .  . [O] X  X  .  .\n"
    " 1  2  3  4  5  6  7\n";

// X's diagonal from column 1 up to column 4, the last disc in column 4.
const char* const kFourWonOnADiagonal =
    " 1  2  3  4  5  6  7\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  .  .  .  .  .\n"
    " .  .  . [X] .  .  .\n"
    " .  . (X) X  .  .  .\n"
    " . (X) X  O  .  .  .\n"
    "(X) O  O  O  .  .  O\n"
    " 1  2  3  4  5  6  7\n";

const char* const kCrossAfter519 =
    " O | 2 | 3\n"
    "---+---+---\n"
    " 4 | X | 6\n"
    "---+---+---\n"
    " 7 | 8 |[X]\n";

}  // namespace

// X is whoever moved first, whatever its id; the last move is bracketed and
// a winning line in parentheses, with colour or without.
TEST(Board, PicturesShowLettersFreeCellsAndTheLastMove) {
    struct Case {
        GameKind kind;
        std::string moves;
        int firstMover;
        std::string picture;
    };
    const std::vector<Case> cases = {
        {GameKind::Four, "4453", 0, kFourAfter4453},
        {GameKind::Four, "4453", 1, kFourAfter4453},
        {GameKind::TicTacToe, "519", 0, kCrossAfter519},
        {GameKind::TicTacToe, "519", 1, kCrossAfter519},
        {GameKind::TicTacToe, "", 0,
         " 1 | 2 | 3\n"
         "---+---+---\n"
         " 4 | 5 | 6\n"
         "---+---+---\n"
         " 7 | 8 | 9\n"},
        {GameKind::Four, "12233434474", 1, kFourWonOnADiagonal},
        // One move completes both diagonals: both are marked.
        {GameKind::TicTacToe, "123476985", 0,
         "(X)| O |(X)\n"
         "---+---+---\n"
         " O |[X]| O\n"
         "---+---+---\n"
         "(X)| O |(X)\n"},
        // A row keeps its cells apart.
        {GameKind::Four, "1122334", 0,
         " 1  2  3  4  5  6  7\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " .  .  .  .  .  .  .\n"
         " O  O  O  .  .  .  .\n"
         "(X)(X)(X)[X] .  .  .\n"
         " 1  2  3  4  5  6  7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(twoply::descriptionOf(c.kind).word) + " after '" + c.moves +
                     "', X is player " + std::to_string(c.firstMover));
        const std::string plain = drawn(c.kind, c.moves, c.firstMover, false);
        EXPECT_EQ(plain, c.picture) << "drawn:\n" << plain;
        // Colour adds escapes around the letters and changes nothing else.
        const std::string coloured = drawn(c.kind, c.moves, c.firstMover, true);
        EXPECT_EQ(withoutEscapes(coloured), c.picture) << "drawn:\n" << coloured;
        EXPECT_EQ(plain.find('\033'), std::string::npos);
        if (!c.moves.empty()) {
            EXPECT_NE(coloured.find('\033'), std::string::npos);
        }
    }
}

TEST(Board, TheTwoSidesGetDifferentColours) {
    EXPECT_EQ(sideTag(0, 0, false), "X");
    EXPECT_EQ(sideTag(1, 0, false), "O");
    EXPECT_EQ(sideTag(0, 1, false), "O");
    EXPECT_NE(sideTag(0, 0, true), sideTag(1, 0, true));
    EXPECT_EQ(withoutEscapes(sideTag(1, 0, true)), "O");
}

// How a won game was won, in words: the line's direction and where, rows
// counted as a player counts them.
TEST(Board, TheWinningLineInWords) {
    struct Case {
        GameKind kind;
        std::string moves;
        std::string words;
    };
    const std::vector<Case> cases = {
        {GameKind::Four, "1212121", "four in column 1"},
        {GameKind::Four, "1122334", "four in row 1"},
        {GameKind::Four, "2233441", "four in row 1"},
        {GameKind::Four, "12233434474", "four on a diagonal"},
        {GameKind::TicTacToe, "14253", "three in row 1"},
        {GameKind::TicTacToe, "41526", "three in row 2"},
        {GameKind::TicTacToe, "12437", "three in column 1"},
        {GameKind::TicTacToe, "123476985", "three on a diagonal and three on the other diagonal"},
        {GameKind::TicTacToe, "15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(twoply::descriptionOf(c.kind).word) + " after '" + c.moves + "'");
        twoply::Game game(c.kind);
        for (char m : c.moves) {
            ASSERT_TRUE(game.play(m - '0'));
        }
        EXPECT_EQ(winningLineText(game.description(), game.winningCells(), game.lastMove()),
                  c.words);
    }
}
