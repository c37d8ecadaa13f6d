// libFuzzer target: the input is read as a sequence of calls on the library's
// public interface, made as a front end may make them: an engine, loose
// players and game states of every described game, handed over, replaced, searched,
// duplicated and played on with any values the signatures take.
//
// The harness keeps the ownership rules of the headers (an object is handed
// to the engine once and never deleted by its giver afterwards; a state being
// searched is used by nothing else), so any crash, sanitizer report or leak
// is the library's. Beside memory safety it checks the promises that need no
// model of the games: refused moves change nothing, a search leaves its board
// as it was, listed moves are on the board, duplicates are fresh copies.
//
// Search cost is bounded so that every input runs in milliseconds: at most
// 3 plies of a drop board and 4 of tic-tac-toe per search.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz/check.h"
#include "games/crossgrid.h"
#include "games/dropgrid.h"
#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"
#include "search/player.h"

namespace {

// How many loose objects the harness holds at once, and the engine sizes
// it makes (negative counts give an engine without slots).
const std::size_t kMaxStates = 6;
const std::size_t kMaxPlayers = 4;
const int kFewestSlots = -2;
const int kMostSlots = 5;

// The deepest search, in plies from the depth the search is started at up
// to the brain size: more on a board of few cells, whose tree is narrow.
const int kWidePlies = 3;
const int kNarrowPlies = 4;
const int kNarrowCells = 9;

std::vector<char> cellsOf(GameState* state) {
    GameField* grid = state->getField();
    const char* data = grid->getData();
    return std::vector<char>(data, data + grid->getWidth() * grid->getHeight());
}

// A fresh state of a described game that the input picks.
GameState* newStateOf(FuzzedDataProvider& input) {
    const std::size_t last = std::size(twoply::kGameKinds) - 1;
    const twoply::GameKind kind =
        twoply::kGameKinds[input.ConsumeIntegralInRange<std::size_t>(0, last)];
    return twoply::descriptionOf(kind).newState().release();
}

bool isNarrow(GameState* state) {
    GameField* grid = state->getField();
    return grid->getWidth() * grid->getHeight() <= kNarrowCells;
}

// Everything the harness owns at a time: one engine, and the players and
// states not handed over to it. Deleting the world deletes them all.
class World {
public:
    World() : engine(new Engine(2)) {}
    ~World() {
        delete engine;
        for (GameState* state : states) {
            delete state;
        }
        for (Player* player : players) {
            delete player;
        }
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void run(FuzzedDataProvider& input);

private:
    enum Operation {
        kNewState,
        kDeleteState,
        kDuplicate,
        kPerformMove,
        kSetValue,
        kGetValue,
        kGridCopy,
        kAllowedMoves,
        kAllowedCount,
        kIsFinal,
        kEvaluate,
        kBookkeeping,
        kNewPlayer,
        kDeletePlayer,
        kSetName,
        kPlayerFields,
        kGetMove,
        kGetMoveMinimax,
        kGetMoveAlphaBeta,
        kNewEngine,
        kSetPlayer,
        kGetPlayer,
        kSetGameState,
        kOperationCount
    };

    void step(FuzzedDataProvider& input);
    // The operations that make, delete or connect objects, or search; false
    // for those that work on one state.
    bool changeWorld(FuzzedDataProvider& input, Operation operation);
    void workOnState(FuzzedDataProvider& input, Operation operation);

    // A state to work on: a loose one or the engine's, null when none.
    GameState* pickState(FuzzedDataProvider& input);
    // A player to work on: a loose one or one in an engine slot.
    Player* pickPlayer(FuzzedDataProvider& input);
    void keepState(GameState* state);

    void duplicate(GameState* state);
    void allowedCount(GameState* state);
    void isFinal(FuzzedDataProvider& input, GameState* state);
    void evaluate(FuzzedDataProvider& input, GameState* state);
    void performMove(FuzzedDataProvider& input, GameState* state);
    void setValue(FuzzedDataProvider& input, GameState* state);
    void getValue(FuzzedDataProvider& input, GameState* state);
    void gridCopy(GameState* state);
    void allowedMoves(GameState* state);
    void bookkeeping(FuzzedDataProvider& input, GameState* state);
    void setName(FuzzedDataProvider& input, Player* player);
    void playerFields(FuzzedDataProvider& input, Player* player);
    void search(FuzzedDataProvider& input, Operation which, Player* player, GameState* state);
    void setPlayer(FuzzedDataProvider& input);
    void setGameState(FuzzedDataProvider& input);

    Engine* engine;
    std::vector<GameState*> states;
    std::vector<Player*> players;
};

void World::run(FuzzedDataProvider& input) {
    while (input.remaining_bytes() > 0) {
        step(input);
    }
}

GameState* World::pickState(FuzzedDataProvider& input) {
    const std::size_t choice = input.ConsumeIntegralInRange<std::size_t>(0, states.size());
    if (choice < states.size()) {
        return states[choice];
    }
    return engine->getGameState();
}

Player* World::pickPlayer(FuzzedDataProvider& input) {
    const std::size_t choice = input.ConsumeIntegralInRange<std::size_t>(0, players.size() + 2);
    if (choice < players.size()) {
        return players[choice];
    }
    return engine->getPlayer(static_cast<int>(choice - players.size()));
}

void World::keepState(GameState* state) {
    if (states.size() < kMaxStates) {
        states.push_back(state);
    } else {
        delete state;
    }
}

void World::step(FuzzedDataProvider& input) {
    const Operation operation =
        static_cast<Operation>(input.ConsumeIntegralInRange<int>(0, kOperationCount - 1));
    if (!changeWorld(input, operation)) {
        workOnState(input, operation);
    }
}

// Deletes one of the objects, if there is any, and forgets it.
template <class T>
void deleteOneOf(FuzzedDataProvider& input, std::vector<T*>& objects) {
    if (!objects.empty()) {
        const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, objects.size() - 1);
        delete objects[i];
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool World::changeWorld(FuzzedDataProvider& input, Operation operation) {
    switch (operation) {
        case kNewState:
            keepState(newStateOf(input));
            return true;
        case kDeleteState:
            deleteOneOf(input, states);
            return true;
        case kNewPlayer:
            if (players.size() < kMaxPlayers) {
                players.push_back(new Player(input.ConsumeIntegral<int>()));
            }
            return true;
        case kDeletePlayer:
            deleteOneOf(input, players);
            return true;
        case kNewEngine:
            delete engine;
            engine = new Engine(input.ConsumeIntegralInRange<int>(kFewestSlots, kMostSlots));
            return true;
        case kSetPlayer:
            setPlayer(input);
            return true;
        case kGetPlayer:
            engine->getPlayer(input.ConsumeIntegral<int>());
            return true;
        case kSetGameState:
            setGameState(input);
            return true;
        case kSetName:
        case kPlayerFields:
            if (Player* player = pickPlayer(input)) {
                if (operation == kSetName) {
                    setName(input, player);
                } else {
                    playerFields(input, player);
                }
            }
            return true;
        case kGetMove:
        case kGetMoveMinimax:
        case kGetMoveAlphaBeta: {
            Player* player = pickPlayer(input);
            GameState* state = pickState(input);
            if (player != nullptr && state != nullptr) {
                search(input, operation, player, state);
            }
            return true;
        }
        default:
            return false;
    }
}

void World::workOnState(FuzzedDataProvider& input, Operation operation) {
    GameState* state = pickState(input);
    if (state == nullptr) {
        return;
    }
    switch (operation) {
        case kDuplicate:
            duplicate(state);
            return;
        case kPerformMove:
            performMove(input, state);
            return;
        case kSetValue:
            setValue(input, state);
            return;
        case kGetValue:
            getValue(input, state);
            return;
        case kGridCopy:
            gridCopy(state);
            return;
        case kAllowedMoves:
            allowedMoves(state);
            return;
        case kAllowedCount:
            allowedCount(state);
            return;
        case kIsFinal:
            isFinal(input, state);
            return;
        case kEvaluate:
            evaluate(input, state);
            return;
        case kBookkeeping:
            bookkeeping(input, state);
            return;
        default:
            return;
    }
}

void World::duplicate(GameState* state) {
    const std::vector<char> before = cellsOf(state);
    GameState* copy = state->duplicate();
    check(copy != state && copy->getField() != state->getField(),
          "duplicate shares the state or its grid");
    check(cellsOf(copy) == before && cellsOf(state) == before,
          "duplicate changed or did not copy the cells");
    check(copy->getWinner() == -1 && copy->getEval() == 0 && !copy->isGameOver(),
          "a duplicate's bookkeeping is not fresh");
    keepState(copy);
}

void World::allowedCount(GameState* state) {
    const int count = state->getAllowedCount();
    check(count >= 0 && count <= state->getField()->getWidth() * state->getField()->getHeight(),
          "getAllowedCount out of range");
}

void World::isFinal(FuzzedDataProvider& input, GameState* state) {
    const int a = input.ConsumeIntegral<int>();
    const int b = input.ConsumeIntegral<int>();
    check(!state->isFinal(a, b) || state->getWinner() == a || state->getWinner() == b,
          "isFinal recorded no one of its players");
}

void World::evaluate(FuzzedDataProvider& input, GameState* state) {
    const long score = state->evaluate(input.ConsumeIntegral<int>(), input.ConsumeIntegral<int>());
    check(state->getEval() == score, "evaluate stored another score than it returned");
}

void World::performMove(FuzzedDataProvider& input, GameState* state) {
    const int player = input.ConsumeIntegral<int>();
    Position move;
    move.setW(input.ConsumeIntegral<int>());
    move.setH(input.ConsumeIntegral<int>());
    const Position given = move;
    const std::vector<char> before = cellsOf(state);
    const int winner = state->getWinner();
    const long eval = state->getEval();
    const bool gameOver = state->isGameOver();

    const bool done = state->performMove(player, move);
    const std::vector<char> after = cellsOf(state);
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        changed += before[i] != after[i];
    }
    check(done ? changed <= 1 : changed == 0, "performMove changed more than its cell");
    check(!done ||
              state->getField()->getValue(move.getW(), move.getH(), 0) == static_cast<char>(player),
          "a move played elsewhere than the move says");
    check(done || (move.getW() == given.getW() && move.getH() == given.getH()),
          "a refused move was rewritten");
    check(
        state->getWinner() == winner && state->getEval() == eval && state->isGameOver() == gameOver,
        "performMove touched the bookkeeping");
}

void World::setValue(FuzzedDataProvider& input, GameState* state) {
    GameField* grid = state->getField();
    const char value = static_cast<char>(input.ConsumeIntegral<int8_t>());
    const int w = input.ConsumeIntegral<int>();
    const int h = input.ConsumeIntegral<int>();
    const int d = input.ConsumeIntegral<int>();
    const std::vector<char> before = cellsOf(state);
    grid->setValue(value, w, h, d);
    std::vector<char> expected = before;
    if (w >= 0 && w < grid->getWidth() && h >= 0 && h < grid->getHeight()) {
        expected[static_cast<std::size_t>(w * grid->getHeight() + h)] = value;
    }
    check(cellsOf(state) == expected, "setValue wrote beside its cell");
}

void World::getValue(FuzzedDataProvider& input, GameState* state) {
    GameField* grid = state->getField();
    const int w = input.ConsumeIntegral<int>();
    const int h = input.ConsumeIntegral<int>();
    const char value = grid->getValue(w, h, input.ConsumeIntegral<int>());
    const bool onBoard = w >= 0 && w < grid->getWidth() && h >= 0 && h < grid->getHeight();
    check(onBoard ? value == grid->getData()[w * grid->getHeight() + h] : value == -1,
          "getValue read another cell");
    check(grid->getLength() == 0, "a flat grid has a third axis");
}

// The grids are value-like: a copy and an assignment carry the cells.
void World::gridCopy(GameState* state) {
    const std::vector<char> before = cellsOf(state);
    if (DropGrid* grid = dynamic_cast<DropGrid*>(state->getField())) {
        DropGrid copy(*grid);
        DropGrid other;
        other = copy;
        *grid = other;
    } else if (CrossGrid* grid = dynamic_cast<CrossGrid*>(state->getField())) {
        CrossGrid copy(*grid);
        CrossGrid other;
        other = copy;
        *grid = other;
    }
    check(cellsOf(state) == before, "copying a grid lost cells");
}

void World::allowedMoves(GameState* state) {
    GameField* grid = state->getField();
    int count = -1;
    Position* moves = state->getAllowedMoves(count);
    check(count >= 0 && (moves == nullptr) == (count == 0), "a move list without its count");
    check(count > 0 || state->getWinner() != -1, "no move left and no result recorded");
    for (int i = 0; i < count; ++i) {
        const int w = moves[i].getW();
        const int h = moves[i].getH();
        check(w >= 0 && w < grid->getWidth() && h >= 0 && h < grid->getHeight() &&
                  grid->getValue(w, h, 0) == -1,
              "a listed move is off the board or taken");
    }
    delete[] moves;
}

void World::bookkeeping(FuzzedDataProvider& input, GameState* state) {
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            state->setWinner(input.ConsumeIntegral<int>());
            check(state->isGameOver(), "setWinner left the game open");
            return;
        case 1:
            state->setEval(input.ConsumeIntegral<long>());
            return;
        default:
            state->setGameOver(input.ConsumeBool());
            return;
    }
}

// Any bytes up to the first NUL, no name at all, or the player's own name.
void World::setName(FuzzedDataProvider& input, Player* player) {
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: {
            const std::string text = input.ConsumeRandomLengthString(64);
            player->setName(text.c_str());
            check(player->getName() != text.c_str() &&
                      std::strcmp(player->getName(), text.c_str()) == 0,
                  "setName kept another text");
            return;
        }
        case 1:
            player->setName(nullptr);
            check(player->getName() == nullptr, "setName(null) kept a name");
            return;
        default: {
            const std::string before = player->getName() != nullptr ? player->getName() : "";
            const bool named = player->getName() != nullptr;
            player->setName(player->getName());
            check(
                named == (player->getName() != nullptr) && (!named || before == player->getName()),
                "setName(getName()) lost the name");
            return;
        }
    }
}

void World::playerFields(FuzzedDataProvider& input, Player* player) {
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            // Only the searches read the brain size; they bound it themselves.
            player->setBrainsize(input.ConsumeIntegral<int>());
            return;
        case 1:
            player->setAI(input.ConsumeBool());
            return;
        case 2:
            // Running scores stay small: a sum past the range of long is the
            // caller's overflow, not the library's.
            player->incrementScore(input.ConsumeIntegral<int16_t>());
            return;
        case 3:
            player->resetScore();
            check(player->getScore() == 0, "resetScore kept a score");
            return;
        default:
            // Ids other than 0 and 1 are outside the contract but harmless to
            // memory; the engine gives ids 0..2.
            player->setID(input.ConsumeIntegralInRange<int>(-1, 3));
            return;
    }
}

// Runs one search with a small brain size (negative ones included) and
// restores the player's own brain size afterwards.
void World::search(FuzzedDataProvider& input, Operation which, Player* player, GameState* state) {
    const int plies = isNarrow(state) ? kNarrowPlies : kWidePlies;
    const int depth = which == kGetMove ? 0 : input.ConsumeIntegralInRange<int>(-2, 2);
    const int brainsize = input.ConsumeIntegralInRange<int>(depth - 2, depth + plies);
    const int saved = player->getBrainsize();
    player->setBrainsize(brainsize);

    const std::vector<char> before = cellsOf(state);
    if (which == kGetMove) {
        player->getMove(state);
    } else if (which == kGetMoveMinimax) {
        player->getMoveMinimax(state, depth);
    } else {
        const long alpha = input.ConsumeIntegral<long>();
        const long beta = input.ConsumeIntegral<long>();
        player->getMoveAlphaBeta(state, alpha, beta, depth);
    }
    check(cellsOf(state) == before, "a search changed the board it searched");
    player->setBrainsize(saved);
}

// Hands the engine null, a loose player, or the slot's own player again, at
// any index; the engine owns a loose player only if it took it.
void World::setPlayer(FuzzedDataProvider& input) {
    const int index = input.ConsumeBool() ? input.ConsumeIntegralInRange<int>(-1, kMostSlots)
                                          : input.ConsumeIntegral<int>();
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            engine->setPlayer(index, nullptr);
            check(engine->getPlayer(index) == nullptr, "setPlayer(null) kept a player");
            return;
        case 1: {
            Player* same = engine->getPlayer(index);
            engine->setPlayer(index, same);
            check(engine->getPlayer(index) == same, "setPlayer of the same player replaced it");
            check(same == nullptr || same->getID() == index, "a slot's player lost its id");
            return;
        }
        default: {
            if (players.empty()) {
                return;
            }
            const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, players.size() - 1);
            Player* player = players[i];
            engine->setPlayer(index, player);
            if (engine->getPlayer(index) == player) {
                check(player->getID() == index, "a player took a slot without its id");
                players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }
}

// Hands the engine null, a loose state or its own state again.
void World::setGameState(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            engine->setGameState(nullptr);
            return;
        case 1:
            engine->setGameState(engine->getGameState());
            return;
        default: {
            if (states.empty()) {
                return;
            }
            const std::size_t i = input.ConsumeIntegralInRange<std::size_t>(0, states.size() - 1);
            engine->setGameState(states[i]);
            check(engine->getGameState() == states[i], "setGameState refused a state");
            states.erase(states.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    World world;
    world.run(input);
    return 0;
}
