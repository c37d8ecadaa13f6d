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

// The brain size a computer gets unless told otherwise, its game
// description's (alphaBetaBrainSize, minimaxBrainSize): deep enough that tic-tac-toe
// is played perfectly (the whole game is 9 plies) and shallow enough that a
// four-in-a-row move takes well under a second. The expert searches by time,
// and a brain size caps its depth only where one is given; it gets
// alpha-beta's, which it never searches at.
int defaultBrainSize(const GameDescription& game, SearchKind search);
int defaultBrainSize(GameKind game, SearchKind search);

// Level: one step of the strength ladder, an exact search at a brain size or
// the expert at a time a move. Each level beat the one below it by at least
// 100 Elo over 200 games of four in a row from the built-in openings
// (docs/matches.md has the matches, and those of the classic board, which
// plays the same ladder). Above the default brain size a deeper exact search, or
// the time-bounded move within 2 s, gained less than 100 Elo; the top level
// is the expert instead, at a second a move. The levels are constant and
// live as long as the program.
struct Level {
    const char* name;  // "novice"
    SearchKind search;
    int brainSize;       // an exact search's fixed depth; 0 for the expert
    double seconds = 0;  // the expert's time a move; 0 for an exact search
};

// The ladder, weakest first: level n is levels()[n - 1].
const std::vector<Level>& levels();

// "club: alpha-beta, brain 5", "grandmaster: expert, 1.5 s a move".
std::string levelText(const Level& level);

// The level the default game plays as: alpha-beta at four in a row's
// default brain size, 1..levels().size().
int defaultLevel();

}  // namespace twoply
