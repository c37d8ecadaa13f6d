#pragma once

#include <string>
#include <vector>

#include "play/description.h"
#include "play/search.h"

namespace twoply {

// The strengths a front end offers by default and by name: the brain size a
// computer gets unless told otherwise, and the ladder of named levels. The
// terminal and the page read both from here, so that a level means the same
// wherever it is chosen.

// The brain size a computer gets unless told otherwise: deep enough that
// tic-tac-toe is played perfectly (the whole game is 9 plies) and shallow
// enough that a four-in-a-row move takes well under a second.
int defaultBrain(GameKind game, SearchKind search);

// Level: one step of the strength ladder, a search at a brain size. Each
// level beat the one below it by at least 100 Elo over 200 games of four in
// a row from the built-in openings (README has the matches). The ladder ends
// at the default brain size: a deeper search, or the time-bounded move
// within 2 s, gained less than 100 Elo over it. The levels are constant and
// live as long as the program.
struct Level {
    const char* name;  // "novice"
    SearchKind search;
    int brain;
};

// The ladder, weakest first: level n is levels()[n - 1].
const std::vector<Level>& levels();

// "club: alpha-beta, brain 5".
std::string levelText(const Level& level);

// The level the default game plays as: alpha-beta at four in a row's
// default brain size, 1..levels().size().
int defaultLevel();

}  // namespace twoply
