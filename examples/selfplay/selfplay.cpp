// selfplay: one game of four in a row, the computer against itself, through
// twoply's public interface alone. It sets up a match, asks each player in
// turn for its move, plays it, and prints the moves, the final board and the
// result.
#include <cstdio>

#include "twoply/engine/engine.h"
#include "twoply/games/dropgame.h"
#include "twoply/model/gamefield.h"
#include "twoply/model/gamestate.h"
#include "twoply/search/player.h"

namespace {

const int kSlots = 2;
const char* const kNames[kSlots] = {"Xena", "Otto"};
// Plies each player looks ahead; unequal, so that the game has a story.
const int kBrainsizes[kSlots] = {5, 3};

void printBoard(GameField* grid) {
    for (int h = 0; h < grid->getHeight(); ++h) {
        for (int w = 0; w < grid->getWidth(); ++w) {
            const char cell = grid->getValue(w, h, 0);
            std::putchar(cell == -1 ? '.' : cell == 0 ? 'X' : 'O');
        }
        std::putchar('\n');
    }
}

}  // namespace

int main() {
    // 1. The match: the engine owns both players and the game from here on,
    //    and deletes them when it goes out of scope.
    Engine engine(kSlots);
    for (int slot = 0; slot < kSlots; ++slot) {
        Player* player = new Player(slot);
        player->setName(kNames[slot]);
        player->setAI(true);
        player->setBrainsize(kBrainsizes[slot]);
        engine.setPlayer(slot, player);  // the slot becomes the player's id
    }
    engine.setGameState(new DropGame());
    GameState* game = engine.getGameState();

    // 2. Turns alternate from slot 0 until a line of four is complete or no
    //    column is left. The move comes back with the cell the disc landed in.
    int turn = 0;
    int moves = 0;
    std::printf("columns played:");
    while (!game->isFinal(0, 1) && game->getAllowedCount() > 0) {
        Player* player = engine.getPlayer(turn);
        Position move = player->getMove(game);
        if (!game->performMove(player->getID(), move)) {
            std::printf("\n%s chose column %d, which takes no disc\n", player->getName(),
                        move.getW());
            return 1;
        }
        std::printf(" %d", move.getW());
        ++moves;
        turn = !turn;
    }
    std::printf("\n\n");

    // 3. The result: a player's id, or 2 for a draw (a full board).
    printBoard(game->getField());
    const int winner = game->getWinner();
    if (winner == 0 || winner == 1) {
        Player* player = engine.getPlayer(winner);
        std::printf("\n%s (%c) wins after %d moves\n", player->getName(), winner == 0 ? 'X' : 'O',
                    moves);
    } else {
        std::printf("\na draw after %d moves\n", moves);
    }
    return 0;
}
