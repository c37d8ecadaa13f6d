#include <gtest/gtest.h>

#include <string>

#include "model/gamestate.h"

namespace {

// The smallest game: it implements the pure operations and nothing else, so
// the bookkeeping under test is the base's own.
class BareState : public GameState {
public:
    GameState* duplicate() override { return new BareState; }
    bool performMove(int, Position&) override { return false; }
    long evaluate(int, int) override { return 0; }
    bool isFinal(int, int) override { return false; }
    GameField* getField() override { return nullptr; }
    Position* getAllowedMoves(int& n) override {
        n = 0;
        return nullptr;
    }
    int getAllowedCount() override { return 0; }
};

}  // namespace

// Each case runs its steps on a new state through the base interface and
// reads the three pieces of bookkeeping afterwards.
TEST(GameStateBookkeeping, AccessorsDoExactlyTheirPart) {
    struct Case {
        const char* why;
        void (*steps)(GameState*);
        int winner;
        long eval;
        bool gameOver;
    };
    const Case cases[] = {
        {"a new state", [](GameState*) {}, -1, 0, false},
        {"setWinner records the code and ends the game", [](GameState* s) { s->setWinner(1); }, 1,
         0, true},
        {"setWinner(-1) still ends the game", [](GameState* s) { s->setWinner(-1); }, -1, 0, true},
        {"the draw code is recorded like any other", [](GameState* s) { s->setWinner(2); }, 2, 0,
         true},
        {"a later setWinner overwrites",
         [](GameState* s) {
             s->setWinner(0);
             s->setWinner(1);
         },
         1, 0, true},
        {"setGameOver(true) leaves the winner", [](GameState* s) { s->setGameOver(true); }, -1, 0,
         true},
        {"setGameOver(false) after setWinner(0) keeps the winner",
         [](GameState* s) {
             s->setWinner(0);
             s->setGameOver(false);
         },
         0, 0, false},
        {"setEval stores the score and nothing else", [](GameState* s) { s->setEval(-37); }, -1,
         -37, false},
        {"setEval overwrites the score",
         [](GameState* s) {
             s->setEval(5);
             s->setEval(2147483647L);
         },
         -1, 2147483647L, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BareState bare;
        GameState* state = &bare;
        c.steps(state);
        EXPECT_EQ(state->getWinner(), c.winner);
        EXPECT_EQ(state->getEval(), c.eval);
        EXPECT_EQ(state->isGameOver(), c.gameOver);
    }
}
