#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/crossgame.h"
#include "games/dropgame.h"
#include "support/boards.h"
#include "support/drop_windows.h"

// The rules of both games reach the state's bookkeeping only through its
// virtual operations: a game derived from them sees every winner read and
// recorded, every score stored and every count of the moves, in order, and
// the rules touch nothing else of the bookkeeping.

namespace {

using Calls = std::vector<std::string>;

template <class Game>
class Watched : public Game {
public:
    Calls calls;

    bool isGameOver() override {
        calls.push_back("isGameOver");
        return Game::isGameOver();
    }
    void setGameOver(bool value) override {
        calls.push_back(std::string("setGameOver ") + (value ? "true" : "false"));
        Game::setGameOver(value);
    }
    void setEval(long value) override {
        calls.push_back("setEval " + std::to_string(value));
        Game::setEval(value);
    }
    long getEval() override {
        calls.push_back("getEval");
        return Game::getEval();
    }
    int getAllowedCount() override {
        calls.push_back("getAllowedCount");
        return Game::getAllowedCount();
    }
    int getWinner() override {
        calls.push_back("getWinner");
        return Game::getWinner();
    }
    void setWinner(int value) override {
        calls.push_back("setWinner " + std::to_string(value));
        Game::setWinner(value);
    }
};

enum class Rule { ListMoves, IsFinal, Evaluate, PlayColumnOne };

struct Case {
    const char* name;
    std::string rows;
    Rule rule;
    Calls calls;
};

template <class Game>
void expectCalls(const Case& c) {
    SCOPED_TRACE(c.name);
    Watched<Game> state;
    drawBoard(state.getField(), c.rows);
    int n = 0;
    Position move;
    move.setW(1);
    switch (c.rule) {
        case Rule::ListMoves:
            delete[] state.getAllowedMoves(n);
            break;
        case Rule::IsFinal:
            state.isFinal(0, 1);
            break;
        case Rule::Evaluate:
            state.evaluate(0, 1);
            break;
        case Rule::PlayColumnOne:
            state.performMove(0, move);
            break;
    }
    EXPECT_EQ(state.calls, c.calls) << picture(&state);
}

const Calls kCount = {"getAllowedCount", "getWinner"};
const Calls kCountDraw = {"getAllowedCount", "getWinner", "setWinner 2"};

}  // namespace

TEST(GamesBookkeeping, CrossGameCallsItThroughTheVirtualOperations) {
    const Case cases[] = {
        {"moves on an open board", "X.. .O. ...", Rule::ListMoves, kCount},
        {"moves on a full board", "XOO OXX XOO", Rule::ListMoves, kCountDraw},
        {"isFinal without a line", "X.. .O. ...", Rule::IsFinal, {}},
        {"isFinal on a won board", "X.. OX. O.X", Rule::IsFinal, {"setWinner 0"}},
        {"evaluate without a line", "X.. XO. ...", Rule::Evaluate, {"setEval 8"}},
        {"evaluate on a won board", "X.. OX. O.X", Rule::Evaluate, {"setWinner 0", "setEval 206"}},
        {"a move", "... ... ...", Rule::PlayColumnOne, {}},
    };
    for (const Case& c : cases) {
        expectCalls<CrossGame>(c);
    }
}

// evaluate records the owner of every complete window as it meets it, so of
// two owners the later window's is left, and it stores the score once, after
// the last window.
TEST(GamesBookkeeping, DropGameCallsItThroughTheVirtualOperations) {
    const Case cases[] = {
        {"moves on an open board", "...X...", Rule::ListMoves, kCount},
        {"moves on a full board", kFullBoardWithoutLine, Rule::ListMoves, kCountDraw},
        {"isFinal without a line", "XXX.X..", Rule::IsFinal, {}},
        {"isFinal on a won board", "XXXX...", Rule::IsFinal, {"setWinner 0"}},
        {"evaluate without a line", "...X...", Rule::Evaluate, {"setEval 7"}},
        {"evaluate on a row of X before a column of O",
         "......O"
         "......O"
         "......O"
         "XXXX..O",
         Rule::Evaluate,
         {"setWinner 0", "setWinner 1", "setEval 0"}},
        {"evaluate on a bottom row of seven X: four complete windows",
         "XXXXXXX",
         Rule::Evaluate,
         {"setWinner 0", "setWinner 0", "setWinner 0", "setWinner 0", "setEval 8015"}},
        {"a drop", "", Rule::PlayColumnOne, {}},
    };
    for (const Case& c : cases) {
        expectCalls<DropGame>(c);
    }
}
