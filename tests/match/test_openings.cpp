#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "faults.h"
#include "match/openingsfile.h"
#include "play/openings.h"
#include "play/outcome.h"
#include "play/record.h"
#include "players.h"

namespace twoply {

// The built-in openings and the reading of an openings file. That the drop
// games' openings are balanced is the tool's to establish (it searches each
// at brain size 8, too slow for a test run); regenerating play/fouropenings.cpp
// or play/classicopenings.cpp and comparing it with the committed file checks
// it again.

namespace {

// The cells of a board and of its mirror image, the smaller first: equal for
// boards that are the same up to the mirror, whatever the moves' order.
std::string boardUpToMirror(const GameDescription& game, GameState* state) {
    const int width = game.width;
    const int height = game.height;
    const char* cells = state->getField()->getData();
    const std::string plain(cells, cells + width * height);
    std::string mirrored;
    for (int column = width - 1; column >= 0; --column) {
        mirrored.append(plain, static_cast<std::size_t>(column * height),
                        static_cast<std::size_t>(height));
    }
    return std::min(plain, mirrored);
}

// The tic-tac-toe cells 1..9 that a cell is sent to by the board's eight
// symmetries.
std::set<int> imagesOf(int cell) {
    const int side = 3;
    std::set<int> images;
    int w = (cell - 1) % side;
    int h = (cell - 1) / side;
    for (int turn = 0; turn < 4; ++turn) {
        const int turnedW = side - 1 - h;
        h = w;
        w = turnedW;
        images.insert(h * side + w + 1);
        images.insert(h * side + (side - 1 - w) + 1);
    }
    return images;
}

}  // namespace

TEST(Openings, DropGamesAreFourMovesAndDistinctUpToTheMirror) {
    for (GameKind kind : kGameKinds) {
        const GameDescription& game = descriptionOf(kind);
        if (game.shape != MoveShape::Column) {
            continue;
        }
        SCOPED_TRACE(game.word);
        const std::vector<std::string>& openings = builtinOpenings(kind);
        EXPECT_EQ(openings.size(), 100u) << "two hundred games without repeating a game";
        std::set<std::string> boards;
        for (const std::string& moves : openings) {
            SCOPED_TRACE(moves);
            ASSERT_EQ(moves.size(), 4u);
            ASSERT_TRUE(readRecord(kind, moves).ok());
            std::unique_ptr<GameState> state = stateAfter(kind, moves);
            EXPECT_FALSE(outcomeOf(*state).isOver());
            EXPECT_TRUE(boards.insert(boardUpToMirror(game, state.get())).second)
                << "a repeated board";
        }
    }
}

TEST(Openings, TicTacToeAreTheFirstMovesUpToSymmetry) {
    std::set<int> covered;
    for (const std::string& moves : builtinTicTacToeOpenings()) {
        ASSERT_EQ(moves.size(), 1u);
        const std::set<int> images = imagesOf(moves[0] - '0');
        for (int cell : images) {
            EXPECT_TRUE(covered.insert(cell).second) << moves << " repeats an earlier opening";
        }
    }
    EXPECT_EQ(covered, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A file holds records of its game, one a line; the first one the game
// refuses names the file, the line and the record's fault or the position
// where the game is over.
TEST(Openings, ReadsAFileOfRecords) {
    struct Case {
        GameKind game;
        const char* text;
        std::vector<std::string> openings;  // when read
        MatchFaultKind kind;                // else
        int line;
        const char* detail;  // the record's fault, for a bad opening
        int position;        // where the game is over, for one that ends it
    };
    const GameKind kFour = GameKind::Four;
    const GameKind kCross = GameKind::TicTacToe;
    const MatchFaultKind kOk = MatchFaultKind::None;
    const MatchFaultKind kBad = MatchFaultKind::BadOpening;
    const MatchFaultKind kNone = MatchFaultKind::NoOpening;
    const Case cases[] = {
        {kFour, "4453\n1234\n", {"4453", "1234"}, kOk, 0, "", 0},
        {kFour, "# comment\n\n  4453 \r\n\t77\n4", {"4453", "77", "4"}, kOk, 0, "", 0},
        {kFour,
         "4453\n12x4\n",
         {},
         kBad,
         2,
         "bad character 'x' at position 3 (four in a row takes columns 1 to 7)",
         0},
        {kFour,
         "\n\n  8\n",
         {},
         kBad,
         3,
         "bad character '8' at position 1 (four in a row takes columns 1 to 7)",
         0},
        {kFour, "1\n111111111111111\n", {}, kBad, 2, "column 1 is full at position 13", 0},
        {kCross, "5\n55\n", {}, kBad, 2, "cell 5 is already taken at position 2", 0},
        {kCross,
         "9\n142539\n",
         {},
         kBad,
         2,
         "cell 9 comes after the game has ended at position 6",
         0},
        {kCross, "14253\n", {}, MatchFaultKind::OpeningEnds, 1, "", 5},
        {kFour, "", {}, kNone, 0, "", 0},
        {kFour, "# only\n   \n", {}, kNone, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> openings = {"kept"};
        MatchFault fault;
        const bool ok = readOpenings(c.game, c.text, "book.txt", openings, fault);
        EXPECT_EQ(ok, c.kind == kOk);
        EXPECT_EQ(fault.kind, c.kind) << fault;
        EXPECT_EQ(fault.file, ok ? "" : "book.txt");
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.detail, c.detail);
        EXPECT_EQ(fault.position, c.position);
        EXPECT_EQ(openings, ok ? c.openings : std::vector<std::string>{"kept"});
    }
}

}  // namespace twoply
