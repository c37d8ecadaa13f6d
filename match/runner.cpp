#include "match/runner.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace twoply {

namespace {

const auto kPollInterval = std::chrono::milliseconds(100);

using Finished = std::vector<std::pair<std::size_t, FinishedGame>>;

// What the pool's threads and the caller's thread share, under one mutex.
// The threads take the next game to start and hand back finished ones; the
// caller's thread does everything else. A game is under way from its start
// until the caller's thread has counted it, and no more games are under way
// than there are threads: a thread whose game is done waits for the count
// (and the SPRT's verdict on it) before it starts another. The threads own
// a share of this state, so that a thread abandoned by a stopped run can
// end its game after the run has returned.
struct PoolState {
    PoolState(std::vector<ScheduledGame> games, GameTask task)
        : games(std::move(games)), task(std::move(task)) {}

    const std::vector<ScheduledGame> games;
    const GameTask task;

    std::mutex mutex;
    std::condition_variable changed;      // for the caller: a game finished, or a thread ended
    std::condition_variable roomToStart;  // for the threads: a game was counted, or stop
    std::size_t next = 0;
    int threads = 0;
    int underWay = 0;
    int working = 0;  // threads not yet ended
    bool stopping = false;
    Finished finished;
    std::exception_ptr error;

    // Keeps the first failure and stops the run.
    void fail(std::exception_ptr failure) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!error) {
                error = failure;
            }
            stopping = true;
        }
        roomToStart.notify_all();
    }
};

// One thread's loop: start the next game until there is none or the run is
// stopping.
void work(const std::shared_ptr<PoolState>& state) {
    PoolState& pool = *state;
    for (;;) {
        std::size_t position = 0;
        {
            std::unique_lock<std::mutex> lock(pool.mutex);
            pool.roomToStart.wait(lock, [&pool] {
                return pool.stopping || pool.next == pool.games.size() ||
                       pool.underWay < pool.threads;
            });
            if (pool.stopping || pool.next == pool.games.size()) {
                break;
            }
            position = pool.next++;
            ++pool.underWay;
        }
        try {
            FinishedGame game = pool.task(pool.games[position]);
            std::lock_guard<std::mutex> lock(pool.mutex);
            pool.finished.emplace_back(position, std::move(game));
        } catch (...) {
            pool.fail(std::current_exception());
        }
        pool.changed.notify_one();
    }
    std::lock_guard<std::mutex> lock(pool.mutex);
    --pool.working;
    pool.changed.notify_one();
}

class Pool {
public:
    Pool(const std::vector<ScheduledGame>& games, const GameTask& task)
        : state(std::make_shared<PoolState>(games, task)) {}

    // Threads that cannot be made leave the pool with those that could;
    // with none at all, the failure is the run's.
    void start(int count) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->threads = count;
            state->working = count;
        }
        for (int i = 0; i < count; ++i) {
            try {
                workers.emplace_back([shared = state] { work(shared); });
            } catch (...) {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->working -= count - i;
                state->threads = i;
                if (i == 0) {
                    throw;
                }
                break;
            }
        }
    }

    struct Batch {
        Finished games;
        bool ended = false;  // every thread has ended, and nothing is left to take
    };

    // Waits for games that finished since the last call and takes them,
    // waiting at most a tenth of a second when `polling`.
    Batch nextBatch(bool polling) {
        std::unique_lock<std::mutex> lock(state->mutex);
        const auto ready = [this] { return !state->finished.empty() || state->working == 0; };
        if (polling) {
            state->changed.wait_for(lock, kPollInterval, ready);
        } else {
            state->changed.wait(lock, ready);
        }
        Batch batch;
        batch.games.swap(state->finished);
        batch.ended = batch.games.empty() && state->working == 0;
        return batch;
    }

    // The caller's thread has counted `count` finished games.
    void counted(std::size_t count) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->underWay -= static_cast<int>(count);
        }
        state->roomToStart.notify_all();
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->stopping = true;
        }
        state->roomToStart.notify_all();
    }

    void fail(std::exception_ptr failure) { state->fail(failure); }

    // The games started and not yet taken by the caller.
    int unfinished() {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->underWay - static_cast<int>(state->finished.size());
    }

    // Stops starting games and lets the threads finish theirs (or, when
    // `abandon`, leaves them to end on their own), and rethrows the first
    // failure if there was one.
    void finish(bool abandon) {
        stop();
        for (std::thread& thread : workers) {
            if (abandon) {
                thread.detach();
            } else {
                thread.join();
            }
        }
        workers.clear();
        std::exception_ptr error;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            error = state->error;
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }

    ~Pool() {
        stop();
        for (std::thread& thread : workers) {
            thread.join();
        }
    }

private:
    std::shared_ptr<PoolState> state;
    std::vector<std::thread> workers;
};

// The SPRT read in schedule order: results join it once every result
// before them is known, and it stops reading at its decision.
class OrderedSprt {
public:
    OrderedSprt(const std::vector<ScheduledGame>& games, const std::vector<IndexedResult>& known) {
        for (const IndexedResult& entry : known) {
            results.emplace(entry.index, std::optional<GameResult>(entry.result));
        }
        for (const ScheduledGame& game : games) {
            results.emplace(game.index, std::nullopt);
        }
        reading = results.begin();
    }

    void add(int index, GameResult result) { results[index] = result; }

    // Reads what has become readable; true when the test decided.
    bool read(const SprtSettings& settings, MatchRun& run) {
        for (; !decided && reading != results.end() && reading->second; ++reading) {
            tally.add(*reading->second);
            run.sprt = sprtStatus(settings, tally);
            run.sprtGames = tally.games();
            if (run.sprt->decision != SprtDecision::Continue) {
                decided = true;
                decidingIndex = reading->first;
                run.tally = tally;
            }
        }
        return decided;
    }

    bool hasDecided() const { return decided; }
    int deciding() const { return decidingIndex; }

private:
    std::map<int, std::optional<GameResult>> results;
    std::map<int, std::optional<GameResult>>::iterator reading;
    Tally tally;
    bool decided = false;
    int decidingIndex = 0;
};

// One run of runMatch on the caller's thread: what has been counted, the
// games waiting to be handed on in schedule order, and the SPRT reading
// them. The pool's threads only play; everything here is the caller's.
class RunState {
public:
    RunState(const std::vector<ScheduledGame>& games, const RunnerSettings& settings,
             const RunnerCallbacks& callbacks, const SecondsClock& clock)
        : settings(settings),
          callbacks(callbacks),
          clock(clock),
          start(clock()),
          slots(games.size()),
          sprt(games, settings.known) {
        progress.total = static_cast<int>(games.size() + settings.known.size());
        progress.done = static_cast<int>(settings.known.size());
        for (const IndexedResult& entry : settings.known) {
            all.add(entry.result);
        }
        progress.tally = all;
        if (settings.sprt) {
            run.sprt = sprtStatus(*settings.sprt, Tally());
        }
    }

    // Whether the SPRT decides before a game is played, on the known results.
    bool decidedAlready() { return settings.sprt && sprt.read(*settings.sprt, run); }

    // Counts one finished game: the tally, the progress, the SPRT, which may
    // stop the pool.
    void count(std::size_t position, FinishedGame game, Pool& pool) {
        all.add(game.result);
        ++played;
        progress.done += 1;
        progress.tally = all;
        progress.elapsed = clock() - start;
        progress.secondsLeft = progress.elapsed / played * (progress.total - progress.done);
        sprt.add(game.game.index, game.result);
        slots[position] = std::move(game);
        if (callbacks.progress) {
            callbacks.progress(progress);
        }
        if (settings.sprt && !run.stoppedBySprt && sprt.read(*settings.sprt, run)) {
            run.stoppedBySprt = true;
            pool.stop();
        }
    }

    // Hands the finished games on in schedule order, up to the first one
    // still missing; past every gap when `skippingGaps` (at the end).
    void handOn(bool skippingGaps) {
        for (; delivered < slots.size() && (slots[delivered] || skippingGaps); ++delivered) {
            if (slots[delivered] && callbacks.finished) {
                callbacks.finished(*slots[delivered]);
            }
        }
    }

    // Whether to give up on the games under way: asked to stop (the stop
    // starts no more games), and `abandonAfter` seconds gone since.
    bool giveUp(bool polling, Pool& pool) {
        if (polling && !run.stopped && settings.stopRequested()) {
            run.stopped = true;
            stopAt = std::chrono::steady_clock::now();
            pool.stop();
        }
        if (run.stopped && std::chrono::steady_clock::now() - stopAt >=
                               std::chrono::duration<double>(settings.abandonAfter)) {
            run.abandoned = pool.unfinished();
            return true;
        }
        return false;
    }

    MatchRun& result() { return run; }

    // The run as runMatch returns it: the games in schedule order, and the
    // tally of the games the SPRT read, or of all of them.
    MatchRun finish() {
        for (std::optional<FinishedGame>& slot : slots) {
            if (slot) {
                run.games.push_back(std::move(*slot));
            }
        }
        if (sprt.hasDecided()) {
            for (const IndexedResult& entry : settings.known) {
                run.pastDecision += entry.index > sprt.deciding() ? 1 : 0;
            }
            for (const FinishedGame& game : run.games) {
                run.pastDecision += game.game.index > sprt.deciding() ? 1 : 0;
            }
        } else {
            run.tally = all;
        }
        run.seconds = clock() - start;
        return std::move(run);
    }

private:
    const RunnerSettings& settings;
    const RunnerCallbacks& callbacks;
    const SecondsClock& clock;
    const double start;
    MatchRun run;
    std::vector<std::optional<FinishedGame>> slots;  // by position in the games
    std::size_t delivered = 0;
    MatchProgress progress;
    Tally all;
    OrderedSprt sprt;
    int played = 0;
    std::chrono::steady_clock::time_point stopAt;
};

}  // namespace

// 1. Take each batch of finished games and count them; 2. let the SPRT read
//    them in schedule order, and stop the run once it decides; 3. hand the
//    games on in schedule order; 4. on a stop request, stop starting games
//    and give the games under way `abandonAfter` seconds.
MatchRun runMatch(const std::vector<ScheduledGame>& games, const GameTask& task,
                  const RunnerSettings& settings, const RunnerCallbacks& callbacks,
                  const SecondsClock& clock) {
    RunState state(games, settings, callbacks, clock);
    Pool pool(games, task);
    bool abandon = false;
    try {
        if (state.decidedAlready()) {
            state.result().stoppedBySprt = true;
        } else if (!games.empty()) {
            pool.start(std::min(std::max(settings.concurrency, 1), static_cast<int>(games.size())));
        }
        const bool polling = static_cast<bool>(settings.stopRequested);
        // An unstarted pool (nothing to play, or decided already) has ended.
        while (!games.empty()) {
            Pool::Batch batch = pool.nextBatch(polling);
            for (auto& [position, game] : batch.games) {
                state.count(position, std::move(game), pool);
            }
            pool.counted(batch.games.size());
            state.handOn(false);
            if (batch.ended) {
                break;
            }
            if (state.giveUp(polling, pool)) {
                abandon = state.result().abandoned > 0;
                break;
            }
        }
        state.handOn(true);
    } catch (...) {
        pool.fail(std::current_exception());
        abandon = false;
    }
    pool.finish(abandon);
    return state.finish();
}

}  // namespace twoply
