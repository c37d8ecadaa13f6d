#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/gamestate.h"
#include "model/position.h"
#include "play/description.h"
#include "play/outcome.h"

namespace twoply {

// Game: one game in progress: its state, the moves played so far (the
// record), whose turn it is and what the game has come to.
//
// The library's states keep no turn and no history; a Game keeps both. The
// first mover (id 0 or 1) plays the first move, the sides alternate after it,
// and every move is a move number of the game's description. Undo replays
// the record without its last moves on a fresh state.
//
// Ownership: the game owns its state. state() lends it, valid until the next
// play, undo or restart; the caller reads it, draws it and searches copies of
// it, but plays on it only through play(), or the record and the board part
// ways. A game is moved, never copied.
class Game {
public:
    // The game of a description, which must outlive the game.
    explicit Game(const GameDescription& game, int firstMover = 0);
    explicit Game(GameKind kind, int firstMover = 0);

    const GameDescription& description() const { return *rules; }
    GameKind kind() const { return rules->kind; }
    GameState& state() const { return *current; }

    int firstMover() const { return first; }
    // The id of the side to move: the first mover after an even number of
    // moves.
    int toMove() const;
    const std::vector<int>& moves() const { return played; }
    // The record as a string of move numbers, one digit each: "4453".
    std::string record() const;
    // As of the last change; outcomeOf(state()) gives the same.
    const Outcome& outcome() const { return result; }
    // The moves the side to move may play, in the order getAllowedMoves lists
    // them; none once the game is over.
    std::vector<int> legalMoves() const;

    // The cell the last move took, as performMove left it (for a column the
    // cell the piece landed in); false and (0, 0) before the first move.
    bool hasLastMove() const { return !played.empty(); }
    const Position& lastMove() const { return last; }
    // The cells (w, h) of the winner's line or lines through the last move:
    // every straight run of the winner's pieces through it that is long
    // enough to win, the last move's cell once; none unless the game is won.
    // The outcome rule has decided the game; this only finds what to mark.
    std::vector<Position> winningCells() const;

    // Plays move `number` for the side to move. False, and nothing changes,
    // when the game is over, the number names no move, or the state refuses
    // it (a full column, a taken cell).
    bool play(int number);
    // Takes back the last `count` moves. False, and nothing changes, when
    // fewer have been played.
    bool undo(std::size_t count = 1);
    // An empty board, `firstMover` to move.
    void restart(int firstMover);

private:
    void replay();

    const GameDescription* rules;
    std::unique_ptr<GameState> current;
    int first;
    std::vector<int> played;
    Position last;
    Outcome result;
};

}  // namespace twoply
