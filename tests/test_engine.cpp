#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "support/array_watch.h"

// The engine owns raw pointers, so an accidental copy must not compile.
static_assert(!std::is_copy_constructible<Engine>::value, "Engine must not be copyable");
static_assert(!std::is_copy_assignable<Engine>::value, "Engine must not be assignable");

namespace {

// A game state that reports its own destruction as "state NAME".
class TrackedState : public GameState {
public:
    TrackedState(std::vector<std::string>* events, const std::string& name)
        : events(events), name(name) {}
    ~TrackedState() override { events->push_back("state " + name); }
    TrackedState(const TrackedState&) = delete;
    TrackedState& operator=(const TrackedState&) = delete;

    GameState* duplicate() override { return new TrackedState(events, name + "'"); }
    bool performMove(int, Position&) override { return false; }
    long evaluate(int, int) override { return 0; }
    bool isFinal(int, int) override { return false; }
    GameField* getField() override { return nullptr; }
    Position* getAllowedMoves(int& n) override {
        n = 0;
        return nullptr;
    }
    int getAllowedCount() override { return 0; }

private:
    std::vector<std::string>* events;
    std::string name;
};

// Every deletion the engine makes lands in one list: states report
// themselves, and a player is seen going when its name is released
// ("player NAME"), the only thing its destructor does.
class EngineTest : public testing::Test {
protected:
    Player* newPlayer(const std::string& name, int id = 9) {
        Player* player = new Player(id);
        player->setName(name.c_str());
        watch.watch(player->getName(), "player " + name);
        return player;
    }
    GameState* newState(const std::string& name) { return new TrackedState(&events, name); }

    using Events = std::vector<std::string>;
    Events events;
    ArrayWatch watch{[this](const std::string& label) { events.push_back(label); }};
};

}  // namespace

TEST_F(EngineTest, NewEngineHoldsNothing) {
    Engine engine(2);
    for (int index : {-1, 0, 1, 2, 3}) {
        EXPECT_EQ(engine.getPlayer(index), nullptr) << index;
    }
    EXPECT_EQ(engine.getGameState(), nullptr);
}

// setPlayer takes an index only when it is at most 2 and names a slot; then
// the player is stored, owned, and given the index as its id. Any other index
// changes nothing and leaves the player with the caller.
TEST_F(EngineTest, AcceptsOnlySlotsUpToTwo) {
    for (int count : {-2, 0, 1, 2, 3, 5}) {
        for (int index : {-1, 0, 1, 2, 3, 4}) {
            SCOPED_TRACE(std::to_string(count) + " slots, index " + std::to_string(index));
            const bool accepted = index >= 0 && index <= 2 && index < count;
            events.clear();
            Engine* engine = new Engine(count);
            Player* player = newPlayer("p");
            engine->setPlayer(index, player);
            EXPECT_EQ(player->getID(), accepted ? index : 9);
            for (int slot = -1; slot <= count; ++slot) {
                Player* expected = accepted && slot == index ? player : nullptr;
                EXPECT_EQ(engine->getPlayer(slot), expected) << "slot " << slot;
            }
            EXPECT_EQ(events, Events{});
            delete engine;
            EXPECT_EQ(events, accepted ? Events{"player p"} : Events{});
            if (!accepted) {
                delete player;
            }
        }
    }
}

TEST_F(EngineTest, ReplacingAndEmptyingSlotsDeletesTheOldPlayer) {
    Engine* engine = new Engine(2);
    Player* p = newPlayer("p");
    Player* q = newPlayer("q");
    engine->setPlayer(1, p);
    engine->setPlayer(1, q);
    EXPECT_EQ(events, Events{"player p"});
    EXPECT_EQ(engine->getPlayer(1), q);
    EXPECT_EQ(q->getID(), 1);

    engine->setPlayer(0, newPlayer("r"));
    engine->setPlayer(0, nullptr);
    EXPECT_EQ(events, (Events{"player p", "player r"}));
    EXPECT_EQ(engine->getPlayer(0), nullptr);
    engine->setPlayer(0, nullptr);
    EXPECT_EQ(events, (Events{"player p", "player r"}));

    delete engine;
    EXPECT_EQ(events, (Events{"player p", "player r", "player q"}));
}

TEST_F(EngineTest, ReplacingTheStateDeletesTheOldOne) {
    Engine* engine = new Engine(2);
    GameState* s1 = newState("s1");
    GameState* s2 = newState("s2");
    engine->setGameState(s1);
    engine->setGameState(s2);
    EXPECT_EQ(events, Events{"state s1"});
    EXPECT_EQ(engine->getGameState(), s2);
    engine->setGameState(nullptr);
    EXPECT_EQ(events, (Events{"state s1", "state s2"}));
    EXPECT_EQ(engine->getGameState(), nullptr);
    delete engine;
    EXPECT_EQ(events, (Events{"state s1", "state s2"}));
}

// Handing over what the engine already holds deletes nothing; the player's
// id is set again.
TEST_F(EngineTest, HandingOverTheSameObjectAgainKeepsIt) {
    Engine* engine = new Engine(2);
    Player* p = newPlayer("p");
    GameState* s = newState("s");
    engine->setPlayer(1, p);
    engine->setGameState(s);
    p->setID(5);
    engine->setPlayer(1, p);
    engine->setGameState(s);
    EXPECT_EQ(events, Events{});
    EXPECT_EQ(engine->getPlayer(1), p);
    EXPECT_EQ(p->getID(), 1);
    EXPECT_EQ(engine->getGameState(), s);
    delete engine;
    EXPECT_EQ(events, (Events{"state s", "player p"}));
}

// Destruction deletes the state, then the players in slot order (not the
// order they came in), then the slot array.
TEST_F(EngineTest, DestructionOrderStateThenPlayersThenSlots) {
    Engine* engine = new Engine(3);
    watch.watch(watch.lastAllocated(), "slots");
    engine->setPlayer(2, newPlayer("c"));
    engine->setGameState(newState("s"));
    engine->setPlayer(0, newPlayer("a"));
    engine->setPlayer(1, newPlayer("b"));
    delete engine;
    EXPECT_EQ(events, (Events{"state s", "player a", "player b", "player c", "slots"}));
}
