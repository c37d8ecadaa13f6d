#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "expert/busymarks.h"
#include "expert/dropgame.h"
#include "expert/expert.h"
#include "expert/negamax.h"
#include "expert/searchcall.h"
#include "expert/table.h"
#include "model/gamestate.h"

// A bounded search of a drop board: the expert's search run once to the end
// with a window, for a solver that wants only the value's side of a bound,
// such as win, draw or loss (the window (-1, 1)). It shares the expert's
// board, table and node rules (expert/negamax.h), not its deepening.
namespace twoply::expert {

// What a bounded search found. Scores as Searcher's (expert/expert.h).
struct Bounded {
    // Searched: score bounds the value as the window says (at or below alpha:
    // at most score; at or above beta: at least score; between: exactly).
    // GameOver: the board is decided already, score as Result's. Stopped:
    // a limit or stop ended it first, score means nothing. Refused: see
    // refusal.
    enum class Status { Searched, GameOver, Stopped, Refused };
    Status status = Status::Refused;
    int score = 0;
    std::uint64_t nodes = 0;
    std::string refusal;
};

namespace drop {

// Searches the board to the end with the window on limits.threads threads
// at once, the caller's among them, each on its own copy of the board, over
// the shared table, with busy marks that spread the moves of the nodes near
// the root over them (BusyMarks). Each thread's score is the search's, so
// the first to end gives it and stops the others. Every thread has ended
// when this returns; a thread that cannot be started leaves the search to
// the others.
#if TWOPLY_EXPERT_THREADS
template <class Board>
Bounded boundOnThreads(const Board& board, const SearchCall& call, int alpha, int beta) {
    using Search = Negamax<Board, true, true>;
    struct Thread {
        Board board;
        std::unique_ptr<Search> search;
    };
    std::atomic<bool> done{false};
    int score = 0;
    bool found = false;
    // The caller's limits end the caller's thread, which then ends the others.
    Limits first = call.limits;
    first.stopWhen = [&done, &call]() {
        return done.load(std::memory_order_relaxed) ||
               (call.limits.stopWhen && call.limits.stopWhen());
    };
    Limits others;
    others.stopWhen = [&done]() { return done.load(std::memory_order_relaxed); };
    const auto marks = std::make_unique<BusyMarks>();
    // Every thread's search is made before any starts, so that a want of
    // memory throws with no thread running.
    std::vector<std::unique_ptr<Thread>> crew;
    for (int i = 0; i < call.limits.threads; ++i) {
        crew.push_back(std::make_unique<Thread>(Thread{board, nullptr}));
        Thread& thread = *crew.back();
        thread.search = std::make_unique<Search>(thread.board, call.table, call.stopRequested,
                                                 i == 0 ? first : others, call.start);
    }
    const auto run = [&](Thread& thread) {
        bool stopped = false;
        const int reached = thread.search->searchToEnd(alpha, beta, stopped, marks.get());
        if (!stopped && !done.exchange(true)) {
            score = reached;
            found = true;
        }
    };
    std::vector<std::thread> started;
    for (std::size_t i = 1; i < crew.size(); ++i) {
        Thread* const thread = crew[i].get();
        try {
            started.emplace_back([&run, thread]() { run(*thread); });
        } catch (const std::system_error&) {
            break;
        }
    }
    run(*crew[0]);
    done.store(true);
    Bounded bounded;
    for (std::thread& thread : started) {
        thread.join();
    }
    for (const std::unique_ptr<Thread>& thread : crew) {
        bounded.nodes += thread->search->nodeCount();
    }
    bounded.status = found ? Bounded::Status::Searched : Bounded::Status::Stopped;
    bounded.score = score;
    return bounded;
}
#endif

template <class Geometry>
Bounded boundGrid(const char* cells, int sideToMove, const SearchCall& call, int alpha, int beta) {
    const auto board = std::make_unique<DropBoard<Geometry>>(sideToMove);
    Bounded bounded;
    if (!readGrid(cells, *board, bounded.refusal)) {
        return bounded;
    }
    const bool ownLine = board->hasLine(sideToMove);
    const bool otherLine = board->hasLine(!sideToMove);
    if (ownLine && otherLine) {
        bounded.refusal = "both players have a complete line";
        return bounded;
    }
    if (ownLine || otherLine || board->playable() == 0) {
        bounded.status = Bounded::Status::GameOver;
        bounded.score = ownLine ? kWinScore : otherLine ? -kWinScore : 0;
        return bounded;
    }
#if TWOPLY_EXPERT_THREADS
    if (call.limits.threads > 1) {
        return boundOnThreads(*board, call, alpha, beta);
    }
#endif
    auto search = std::make_unique<Negamax<DropBoard<Geometry>, true, true>>(
        *board, call.table, call.stopRequested, call.limits, call.start);
    bool stopped = false;
    bounded.score = search->searchToEnd(alpha, beta, stopped);
    bounded.status = stopped ? Bounded::Status::Stopped : Bounded::Status::Searched;
    bounded.nodes = search->nodeCount();
    return bounded;
}

}  // namespace drop

// BoundedGame: a drop game's bounded search, one constant object per board
// size, as Game is (boundedDropGame<Columns, Rows, Line>()).
struct BoundedGame {
    int width;
    int height;
    Bounded (*boundCells)(const char* cells, int sideToMove, const SearchCall& call, int alpha,
                          int beta);
};

template <int Columns, int Rows, int Line>
const BoundedGame& boundedDropGame() {
    static constexpr BoundedGame game{Columns, Rows,
                                      &drop::boundGrid<DropGeometry<Columns, Rows, Line>>};
    return game;
}

// BoundedSearcher: bounded searches with a table of its own (sized in MiB at
// construction, which throws std::bad_alloc when it cannot be had) kept from
// one search to the next: an entry holds for its position wherever it is met
// again, and a search that is stopped stores nothing of what it cut short.
// Every game it is told must be one game: its table is cleared when it is
// told another. The state is only read, as by Searcher; the grid must be the
// game's size (else Refused).
//
// Threads: search() runs one search at a time. For searches on many threads
// at once over the one table, the caller calls begin() for the game, then
// searchAlongside() from any number of threads, and begin() again only once
// they have all returned; each such search stops when its own limits say
// (stopWhen is the way to end one from another thread). A search with
// Limits::threads above 1 runs on that many threads itself, started and
// ended within the call: all search the position at once over the table,
// spreading the moves near the root among them (BusyMarks), and the first
// to finish gives the score, a bound as true as any of theirs would be.
// Its node limit, time and stopWhen are read by the caller's thread alone.
class BoundedSearcher {
public:
    explicit BoundedSearcher(std::size_t tableMiB)
        : table(std::make_unique<Table>(tableMiB)), stopRequested(false), lastGame(nullptr) {}

    Bounded search(const BoundedGame& game, GameState& state, int sideToMove, int alpha, int beta,
                   const Limits& limits) {
        begin(game);
        return searchAlongside(game, state, sideToMove, alpha, beta, limits);
    }

    // Readies the table for the game: cleared when it was another game's,
    // and its older entries are replaced first from here on.
    void begin(const BoundedGame& game) {
        if (&game != lastGame) {
            table->clear();
            lastGame = &game;
        }
        table->nextSearch();
    }

    // One search of the game told to begin() last, which may run while
    // others do.
    Bounded searchAlongside(const BoundedGame& game, GameState& state, int sideToMove, int alpha,
                            int beta, const Limits& limits) {
        GameField* field = state.getField();
        if (field == nullptr || field->getWidth() != game.width ||
            field->getHeight() != game.height || (sideToMove != 0 && sideToMove != 1)) {
            Bounded refused;
            refused.refusal = "the state is not a position of the game";
            return refused;
        }
        return game.boundCells(field->getData(), sideToMove,
                               SearchCall{*table, stopRequested, limits, Clock::now()}, alpha,
                               beta);
    }

private:
    std::unique_ptr<Table> table;
    std::atomic<bool> stopRequested;
    const BoundedGame* lastGame;
};

}  // namespace twoply::expert
