#include "engine/engine.h"

namespace {

// setPlayer never fills a slot above this index, whatever the slot count.
const int kHighestSettableSlot = 2;

}  // namespace

Engine::Engine(int playerCount)
    : playerCount(playerCount < 0 ? 0 : playerCount),
      gameState(nullptr),
      players(new Player*[this->playerCount]()) {}

Engine::~Engine() {
    delete gameState;
    for (int i = 0; i < playerCount; ++i) {
        delete players[i];
    }
    delete[] players;
}

void Engine::setPlayer(int index, Player* player) {
    if (index < 0 || index > kHighestSettableSlot || index >= playerCount) {
        return;
    }
    if (players[index] != player) {
        delete players[index];
        players[index] = player;
    }
    if (player != nullptr) {
        player->setID(index);
    }
}

Player* Engine::getPlayer(int index) {
    if (index < 0 || index >= playerCount) {
        return nullptr;
    }
    return players[index];
}

void Engine::setGameState(GameState* state) {
    if (state == gameState) {
        return;
    }
    delete gameState;
    gameState = state;
}

GameState* Engine::getGameState() {
    return gameState;
}
