#pragma once

namespace twoply {

// One game of a match's schedule, as the game loop (play/gameloop.h) plays
// it: which opening it starts from and whether player A moves first. The
// schedule that deals these out, its order and its shards are the match's
// (match/schedule.h).
struct ScheduledGame {
    int index = 0;    // in the whole schedule, from 0
    int opening = 0;  // into the list of openings
    bool aFirst = true;
};

}  // namespace twoply
