#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "match/matchstats.h"
#include "match/results.h"
#include "match/schedule.h"
#include "play/clock.h"
#include "play/gameloop.h"

namespace twoply {

// The match runner: plays the games of a schedule on a small pool of
// threads and collects their results by schedule index.
//
// Each game is one call of the task, on one of the pool's threads; the task
// makes everything the game uses (playScheduledGame does), so games share no
// library object, and a game's result depends on nothing but the game. The
// results are therefore the same for any concurrency whenever the players
// themselves are deterministic (no time limit).
//
// Games start in schedule order, and no more are under way (started and
// not yet counted by the caller's thread) than there are threads.
//
// The SPRT reads the results in schedule order, never in the order the
// games finish: a game's result joins the test once it and every game
// before it are known. The test therefore decides at the same game, on the
// same results, for every concurrency. Once it decides, no game is started;
// games that were under way then, or had finished ahead of the deciding
// one (threads go on while a game before it is still played), are kept
// (handed on and returned) but left out of the tally, and counted in
// MatchRun::pastDecision.
//
// Stopping: when stopRequested answers true (asked after each game and at
// least every tenth of a second), no game is started; the games under way
// may end for `abandonAfter` seconds, and those still playing then are
// abandoned: not counted, not handed on, their threads detached. A detached
// thread still runs its task to the end, so a task must own, or share
// ownership of, whatever it uses; the pool's own state it shares. The caller
// is expected to end the process soon after an abandoned run.
//
// Results already known (a resumed match) take their place in the order:
// their games are not played, they count in the tally, and the SPRT reads
// them where the schedule has them.
//
// The callbacks run on the caller's thread, one at a time, never while a
// lock is held; the runner calls runMatch's clock on that thread only.

// Plays one game; called from several threads at once (see above).
using GameTask = std::function<FinishedGame(const ScheduledGame& game)>;

struct RunnerSettings {
    int concurrency = 1;  // threads; below 1 counts as 1
    std::optional<SprtSettings> sprt;
    // Results of the schedule known before the run, by index; none of them
    // is among the games given to play.
    std::vector<IndexedResult> known;
    // Asked on the caller's thread; true stops the run (see above).
    std::function<bool()> stopRequested;
    double abandonAfter = 1.0;  // seconds
};

struct MatchProgress {
    int done = 0;   // games finished, the known ones included
    int total = 0;  // games in the schedule given, the known ones included
    Tally tally;    // of the finished games
    double elapsed = 0;
    double secondsLeft = 0;  // estimated from the time per game so far
};

struct RunnerCallbacks {
    // After each game, in the order the games finish.
    std::function<void(const MatchProgress& progress)> progress;
    // Each game once, in schedule order, as soon as it and every game before
    // it have finished: a records file written from here comes out the same
    // for any concurrency. When a run stops with games missing, the games
    // finished after a gap are handed on at the end, still in order.
    std::function<void(const FinishedGame& game)> finished;
};

struct MatchRun {
    std::vector<FinishedGame> games;  // every game finished, in schedule order
    // The known results and the finished games, up to the deciding game when
    // the SPRT decided.
    Tally tally;
    // With an SPRT: its status when it decided and stopped the run, else
    // after the last game it has read.
    std::optional<SprtStatus> sprt;
    int sprtGames = 0;  // the games the SPRT read, the first ones in schedule order
    bool stoppedBySprt = false;
    int pastDecision = 0;  // games after the deciding one, known or finished: not in the tally
    bool stopped = false;  // stopRequested answered true
    int abandoned = 0;     // games under way when the stop gave up on them
    double seconds = 0;
};

// Plays `games` (a whole schedule or a shard of one, in ascending index). If
// the task or a callback throws, no further game is started, the games
// under way are finished, and the first exception is rethrown here.
MatchRun runMatch(const std::vector<ScheduledGame>& games, const GameTask& task,
                  const RunnerSettings& settings, const RunnerCallbacks& callbacks,
                  const SecondsClock& clock);

}  // namespace twoply
