#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"
#include "play/matchstats.h"
#include "play/mover.h"
#include "play/outcome.h"
#include "play/schedule.h"

namespace twoply {

// One game of a match, from an opening to its end, between two movers.
//
// The game itself is a Game (play/game.h): its description numbers the
// moves, its record is the move string, and the outcome rule ends it. An
// opening is a record (play/record.h): one digit a move, player 0 first, so
// after an opening of n moves player n % 2 is to move.
//
// Threads: a match plays several games at once, each on a thread of its own.
// Everything a game uses is made for it (its Game, its movers, their
// players), so nothing of the library is shared between threads; the mover
// factories are called from those threads at once and must keep no shared
// state that they change.

// What a mover throws when it has no move to give: an outside engine that
// died, hung past its time or answered a move the game refuses
// (app/engineplayer.h). The game ends there, lost by that mover, and what()
// says why in the game's record. Anything else a mover throws ends the match.
struct MoverForfeit : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes a fresh mover for each game, of the game described.
using MoverFactory = std::function<Mover(const GameDescription& game)>;

struct PlayedGame {
    std::string moves;                  // the whole game's record, the opening first
    Outcome outcome;                    // a win or a draw
    std::vector<ComputerMove> choices;  // the movers' moves in order, after the opening
    // Why the loser lost without the game played out (MoverForfeit::what());
    // empty for a game that ended on the board.
    std::string forfeit;
};

// Plays the game of `kind` from `opening` to its end, `movers[id]` choosing
// player id's moves. A mover that throws MoverForfeit loses the game there.
// Throws std::invalid_argument when the opening is not a
// record of the game and std::logic_error when a mover returns a move that
// the game refuses.
PlayedGame playGame(GameKind kind, const std::string& opening, const Mover movers[2]);

// Everything a match needs to play any game of its schedule. Lent to the
// runner's threads, which only read it.
struct MatchSetup {
    GameKind game = GameKind::Four;
    std::vector<std::string> openings;  // as ScheduledGame::opening indexes them
    MoverFactory moverA;
    MoverFactory moverB;
};

struct FinishedGame {
    ScheduledGame game;
    GameResult result = GameResult::Draw;
    PlayedGame played;
};

// Plays one game of the schedule: its opening, A as player 0 when aFirst,
// each with a fresh mover.
FinishedGame playScheduledGame(const MatchSetup& setup, const ScheduledGame& game);

}  // namespace twoply
