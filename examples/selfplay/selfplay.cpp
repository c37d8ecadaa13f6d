// selfplay: one game of four in a row, the computer against itself, through
// twoply's installed interface alone: the library's players in an engine,
// and the play layer's game in progress. It asks each player in turn for its
// move, plays it, and prints the record, the final board and the result; and
// at the start, what the expert search makes of the empty board and where a
// seeded match over the built-in openings would start (the match machinery).
#include <cstdio>
#include <vector>

#include "twoply/engine/engine.h"
#include "twoply/expert/expert.h"
#include "twoply/match/results.h"
#include "twoply/match/schedule.h"
#include "twoply/model/gamefield.h"
#include "twoply/play/game.h"
#include "twoply/play/mover.h"
#include "twoply/play/openings.h"
#include "twoply/play/search.h"
#include "twoply/search/player.h"

namespace {

const int kSlots = 2;
const char* const kNames[kSlots] = {"Xena", "Otto"};
// Plies each player looks ahead; unequal, so that the game has a story.
const int kBrainsizes[kSlots] = {5, 3};
// The expert's depth: a depth limit and no time makes its answer the same on
// every run and every build.
const int kExpertDepth = 8;
// The seed of the match whose first game is shown: the schedule depends on
// it alone.
const unsigned kMatchSeed = 7;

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
    // 1. The players: the engine owns both from here on, and deletes them
    //    when it goes out of scope. The game owns its state.
    Engine engine(kSlots);
    for (int slot = 0; slot < kSlots; ++slot) {
        Player* player = new Player(slot);
        player->setName(kNames[slot]);
        player->setAI(true);
        player->setBrainsize(kBrainsizes[slot]);
        engine.setPlayer(slot, player);  // the slot becomes the player's id
    }
    twoply::Game game(twoply::GameKind::Four);

    // 2. The expert's move for the first player, from a mover with a small
    //    table of its own; the state is only read.
    {
        twoply::MoverSetting setting;
        setting.search = twoply::SearchKind::Expert;
        setting.depth = kExpertDepth;
        setting.tableMiB = 1;
        const twoply::ComputerMove opening =
            twoply::makeMover(game.description(), setting)(game.state(), game.toMove());
        std::printf("expert, depth %d: column %d, score %ld\n\n", opening.depth,
                    game.description().numberOf(opening.move), opening.score);
    }

    // 3. The first game of a seeded match of two games over the built-in
    //    openings, and the digest its results file would name them by.
    {
        const std::vector<std::string>& openings = twoply::builtinOpenings(twoply::GameKind::Four);
        twoply::ScheduleSettings settings;
        settings.openingCount = static_cast<int>(openings.size());
        settings.games = 2;
        settings.seed = kMatchSeed;
        const twoply::ScheduledGame first = twoply::wholeSchedule(settings).front();
        std::printf("a match, seed %u: opens with %s, openings %s\n\n", kMatchSeed,
                    openings[static_cast<std::size_t>(first.opening)].c_str(),
                    twoply::openingsDigest(openings).c_str());
    }

    // 4. Turns alternate from slot 0 until the game has an outcome: a line of
    //    four, or no column left. A move is the column the search chose.
    while (!game.outcome().isOver()) {
        Player* player = engine.getPlayer(game.toMove());
        const twoply::ComputerMove choice =
            twoply::chooseMove(*player, game.state(), twoply::SearchKind::AlphaBeta);
        const int column = game.description().numberOf(choice.move);
        if (!game.play(column)) {
            std::printf("%s chose column %d, which takes no disc\n", player->getName(), column);
            return 1;
        }
    }
    std::printf("record: %s\n\n", game.record().c_str());

    // 5. The result: a player's id, or a draw (a full board).
    printBoard(game.state().getField());
    const twoply::Outcome& outcome = game.outcome();
    const int moves = static_cast<int>(game.moves().size());
    if (outcome.kind == twoply::OutcomeKind::Win) {
        Player* player = engine.getPlayer(outcome.winner);
        std::printf("\n%s (%c) wins after %d moves\n", player->getName(),
                    outcome.winner == 0 ? 'X' : 'O', moves);
    } else {
        std::printf("\na draw after %d moves\n", moves);
    }
    return 0;
}
