#include <gtest/gtest.h>

#include "app/moves.h"

namespace {

const char* errorName(MovesError error) {
    switch (error) {
        case MovesError::None:
            return "None";
        case MovesError::BadCharacter:
            return "BadCharacter";
        case MovesError::FullColumn:
            return "FullColumn";
        case MovesError::TakenCell:
            return "TakenCell";
        case MovesError::AfterEnd:
            return "AfterEnd";
    }
    return "?";
}

const char* kindName(CommandKind kind) {
    switch (kind) {
        case CommandKind::Move:
            return "Move";
        case CommandKind::Undo:
            return "Undo";
        case CommandKind::Hint:
            return "Hint";
        case CommandKind::Quit:
            return "Quit";
        case CommandKind::Invalid:
            return "Invalid";
    }
    return "?";
}

}  // namespace

TEST(MovesString, ValidStringsGiveTheirMoves) {
    struct Case {
        GameKind kind;
        std::string text;
        std::vector<int> moves;
    };
    const std::vector<Case> cases = {
        {GameKind::Four, "", {}},
        {GameKind::Four, "4453", {4, 4, 5, 3}},
        // Twelve alternating discs fill a column without a line.
        {GameKind::Four, "111111111111", std::vector<int>(12, 1)},
        // The winning move itself is the last one accepted.
        {GameKind::Four, "1212121", {1, 2, 1, 2, 1, 2, 1}},
        {GameKind::TicTacToe, "519", {5, 1, 9}},
        // A full board: a draw, and a last move that completes a line.
        {GameKind::TicTacToe, "123547869", {1, 2, 3, 5, 4, 7, 8, 6, 9}},
        {GameKind::TicTacToe, "123456879", {1, 2, 3, 4, 5, 6, 8, 7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(gameWord(c.kind)) + " --moves '" + c.text + "'");
        const MovesParse parse = parseMoves(c.kind, c.text);
        EXPECT_TRUE(parse.ok()) << parse.message;
        EXPECT_EQ(parse.moves, c.moves);
        EXPECT_EQ(movesText(parse.moves), c.text);
    }
}

// Every fault is found at its 1-based character position, and the message
// names the fault and that position on one line.
TEST(MovesString, EveryFaultIsReportedWithItsPosition) {
    struct Case {
        GameKind kind;
        std::string text;
        MovesError error;
        std::size_t position;
        std::string named;
    };
    const std::vector<Case> cases = {
        {GameKind::Four, "44x3", MovesError::BadCharacter, 3, "'x'"},
        {GameKind::Four, "0", MovesError::BadCharacter, 1, "'0'"},
        {GameKind::Four, "448", MovesError::BadCharacter, 3, "'8'"},
        {GameKind::Four, " 4", MovesError::BadCharacter, 1, "' '"},
        {GameKind::Four, "4,5", MovesError::BadCharacter, 2, "','"},
        {GameKind::Four, std::string("4\xff"), MovesError::BadCharacter, 2, "0xff"},
        {GameKind::Four, std::string("45\0", 3), MovesError::BadCharacter, 3, "0x00"},
        {GameKind::TicTacToe, "50", MovesError::BadCharacter, 2, "'0'"},
        {GameKind::Four, "1111111111111", MovesError::FullColumn, 13, "column 1 is full"},
        {GameKind::Four, "7777777777772227", MovesError::FullColumn, 16, "column 7 is full"},
        {GameKind::TicTacToe, "515", MovesError::TakenCell, 3, "cell 5"},
        {GameKind::TicTacToe, "55", MovesError::TakenCell, 2, "cell 5"},
        // X completes column 1 with its fourth disc, move 7.
        {GameKind::Four, "12121213", MovesError::AfterEnd, 8, "ended"},
        // X completes the top row on move 5.
        {GameKind::TicTacToe, "142536", MovesError::AfterEnd, 6, "ended"},
        // A drawn full board takes no further move either.
        {GameKind::TicTacToe, "1235478691", MovesError::AfterEnd, 10, "ended"},
        // A bad character is named as such even after the end.
        {GameKind::TicTacToe, "14253x", MovesError::BadCharacter, 6, "'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(gameWord(c.kind)) + " --moves '" + printable(c.text) + "'");
        const MovesParse parse = parseMoves(c.kind, c.text);
        EXPECT_EQ(errorName(parse.error), std::string(errorName(c.error)));
        EXPECT_EQ(parse.position, c.position);
        EXPECT_EQ(parse.moves.size(), c.position - 1);
        EXPECT_NE(parse.message.find("position " + std::to_string(c.position)), std::string::npos)
            << parse.message;
        EXPECT_NE(parse.message.find(c.named), std::string::npos) << parse.message;
        EXPECT_EQ(parse.message.find('\n'), std::string::npos) << parse.message;
    }
}

TEST(TypedLine, CommandsMovesAndExplanations) {
    struct Case {
        GameKind kind;
        std::string line;
        CommandKind command;
        int number;
    };
    const std::vector<Case> cases = {
        {GameKind::Four, "4", CommandKind::Move, 4},
        {GameKind::Four, "  7 \r", CommandKind::Move, 7},
        {GameKind::Four, "01", CommandKind::Move, 1},
        {GameKind::TicTacToe, "9", CommandKind::Move, 9},
        {GameKind::Four, "u", CommandKind::Undo, 0},
        {GameKind::Four, "UNDO", CommandKind::Undo, 0},
        {GameKind::TicTacToe, "h", CommandKind::Hint, 0},
        {GameKind::TicTacToe, " Hint", CommandKind::Hint, 0},
        {GameKind::Four, "q", CommandKind::Quit, 0},
        {GameKind::Four, "quit", CommandKind::Quit, 0},
        {GameKind::Four, "", CommandKind::Invalid, 0},
        {GameKind::Four, " \t ", CommandKind::Invalid, 0},
        {GameKind::Four, "0", CommandKind::Invalid, 0},
        {GameKind::Four, "8", CommandKind::Invalid, 0},
        {GameKind::TicTacToe, "10", CommandKind::Invalid, 0},
        {GameKind::Four, "-1", CommandKind::Invalid, 0},
        {GameKind::Four, "4 5", CommandKind::Invalid, 0},
        {GameKind::Four, "99999999999999999999999", CommandKind::Invalid, 0},
        {GameKind::Four, "quitx", CommandKind::Invalid, 0},
        {GameKind::Four, std::string("\x1b[2J\x01\xff", 6), CommandKind::Invalid, 0},
        {GameKind::Four, std::string(5000, 'z'), CommandKind::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(gameWord(c.kind)) + " line '" + printable(c.line) + "'");
        const Command command = parseInputLine(c.kind, c.line);
        EXPECT_EQ(kindName(command.kind), std::string(kindName(c.command)));
        EXPECT_EQ(command.number, c.number);
        if (c.command == CommandKind::Invalid) {
            // One printable line that says what to type instead.
            EXPECT_NE(command.problem.find(moveNoun(c.kind)), std::string::npos);
            EXPECT_LT(command.problem.size(), 200u) << command.problem;
            for (char ch : command.problem) {
                EXPECT_TRUE(ch >= ' ' && ch <= '~') << command.problem;
            }
        } else {
            EXPECT_EQ(command.problem, "");
        }
    }
}
