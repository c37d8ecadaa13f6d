#pragma once

#include <memory>
#include <string>

#include "model/gamestate.h"
#include "play/description.h"
#include "play/gameloop.h"

namespace twoply {

// What the match layer's tests play with: a player searching alpha-beta to a
// fixed depth on the real clock, its mover, and the state a record leads to.

MoverFactory alphaBetaPlayer(int depth);
Mover alphaBetaMover(int depth);

// The state of a game of `kind` after the record `moves`, which the test
// keeps legal; owned by the caller.
std::unique_ptr<GameState> stateAfter(GameKind kind, const std::string& moves);

}  // namespace twoply
