#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "model/gamestate.h"
#include "play/analysis.h"
#include "play/description.h"
#include "play/search.h"
#include "search/player.h"

// What the terminal shows while a computer thinks and of what it found: the
// activity line, a score's words, and the table of scores that --analyze and
// the hint show. The move itself comes from its mover (play/mover.h).

// How long a search runs before the activity indicator shows: a move that
// comes sooner needs none.
const std::chrono::milliseconds kActivityDelay(500);

// While alive, shows "<label> 1.2 s" on one line of `out`, redrawn in place,
// once the search has run for `delay`; erases it when destroyed. The library
// starts no threads, so the indicator has its own; it writes to `out` only
// while the owner is busy in a search and does not write itself. A disabled
// indicator starts no thread and writes nothing.
class ActivityIndicator {
public:
    ActivityIndicator(std::ostream& out, bool enabled, std::string label,
                      std::chrono::milliseconds delay = kActivityDelay);
    ~ActivityIndicator();
    ActivityIndicator(const ActivityIndicator&) = delete;
    ActivityIndicator& operator=(const ActivityIndicator&) = delete;

    // Stops drawing and erases the line now, from any thread (a signal's, as
    // the program ends); the owner still destroys the indicator as usual.
    void halt();

private:
    void show();
    void erase();

    std::ostream& out;
    std::string label;
    std::chrono::milliseconds delay;
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    std::size_t shownWidth = 0;
    std::thread worker;
};

// Whose view a score takes and how to read it: the tags of the side to move
// and of its opponent ("X", "O", coloured or not), the search that gave the
// score, and for an exact search how far it looked (the mover's brain size,
// or the depth a time-bounded move reached).
struct ScoreSides {
    std::string mover;
    std::string other;
    int depth = 0;
    twoply::SearchKind search = twoply::SearchKind::AlphaBeta;
};

// What a score says in words beyond its number, for either side. An exact
// search's line seen within its depth (twoply::verdictOf): "X wins within
// 9 moves". The expert's forced win or loss (twoply::expertVerdictOf): "X
// wins in 7 moves" when `proven`, else "X wins within 7 moves"; its proven
// draw: "draw". "" for an ordinary score.
std::string verdictWords(const twoply::GameDescription& game, long score, bool proven,
                         const ScoreSides& sides);

// The table of an analysis (twoply::analyzeRoot, twoply::analyzeByExpert),
// one line per move in ascending number, each score (the side to move's, as
// the header says) with its words, the move the search plays marked; ends
// with '\n'. `settled`, indexed by move number, holds what a move settles at
// once ("X wins with this move"), said in place of the score's words; an
// empty entry, or a number past its end, leaves the score's words.
std::string analysisTable(const twoply::GameDescription& game, const twoply::RootAnalysis& analysis,
                          const ScoreSides& sides,
                          const std::vector<std::string>& settled = std::vector<std::string>());
