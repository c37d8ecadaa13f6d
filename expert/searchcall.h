#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A WebAssembly build without threads searches on the caller's alone.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TWOPLY_EXPERT_THREADS 0
#else
#define TWOPLY_EXPERT_THREADS 1
#include <system_error>
#include <thread>
#endif

#include "expert/expert.h"
#include "expert/negamax.h"
#include "expert/table.h"

namespace twoply::expert {

// SearchCall: what one call of Searcher::search lends the game's search: the
// searcher's table and stop request, the caller's limits and the time the
// call began. Valid for that call only.
struct SearchCall {
    Table& table;
    const std::atomic<bool>& stopRequested;
    const Limits& limits;
    Clock::time_point start;
};

namespace detail {

inline Result refused(const std::string& why) {
    Result result;
    result.status = Status::Refused;
    result.refusal = why;
    return result;
}

// The result for a board on which the game is over: lost, won or drawn 0
// plies from here.
inline Result gameOver(int score) {
    Result result;
    result.status = Status::GameOver;
    result.score = score;
    result.proven = true;
    return result;
}

inline bool isPlayerCell(char cell) {
    return cell == 0 || cell == 1;
}

inline std::string cellProblem(char cell) {
    return "a cell holds " + std::to_string(static_cast<int>(cell)) +
           "; cells hold -1 (empty), 0 or 1";
}

// A helper of a search on many threads: its own board, copied from the
// root's, and its own search, on a thread of its own.
template <class Board>
struct Helper {
    Board board;
    std::unique_ptr<Negamax<Board>> search;
    SearchReport report;
};

// Runs the search of the board on limits.threads threads: the caller's, whose
// result is the one returned and whose iterations `onIteration` hears of
// (empty: none), and helpers that fill the shared table until it is done.
// Every helper has ended when this returns. A thread that cannot be started
// leaves the search to those that could.
template <class Board>
SearchReport runOnThreads(Board& board, const SearchCall& call,
                          typename Negamax<Board>::IterationHook onIteration) {
    Crew crew;
    crew.nodeLimit = call.limits.nodes;
    const bool crewed = TWOPLY_EXPERT_THREADS && call.limits.threads > 1;
    auto main = std::make_unique<Negamax<Board>>(board, call.table, call.stopRequested, call.limits,
                                                 call.start, crewed ? &crew : nullptr);
    main->tellIterations(std::move(onIteration));
    if (!crewed) {
        return main->run();
    }
#if TWOPLY_EXPERT_THREADS
    // Helpers read no limit but the crew's node count, not even the depth:
    // the main thread ends them, and what they find deeper than its limit
    // the main thread can use.
    const Limits helperLimits;
    // Every helper is made before any thread starts, so that a want of
    // memory throws with no thread running.
    std::vector<std::unique_ptr<Helper<Board>>> helpers;
    for (int i = 1; i < call.limits.threads; ++i) {
        helpers.push_back(std::make_unique<Helper<Board>>(Helper<Board>{board, nullptr, {}}));
        Helper<Board>& helper = *helpers.back();
        helper.search = std::make_unique<Negamax<Board>>(
            helper.board, call.table, call.stopRequested, helperLimits, call.start, &crew, i);
    }
    std::vector<std::thread> threads;
    threads.reserve(helpers.size());
    for (const auto& helper : helpers) {
        Helper<Board>* const running = helper.get();
        try {
            threads.emplace_back([running] { running->report = running->search->run(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    SearchReport report = main->run();
    crew.helpersStop.store(true, std::memory_order_relaxed);
    for (std::size_t i = 0; i < threads.size(); ++i) {
        threads[i].join();
        report.nodes += helpers[i]->report.nodes;
    }
    return report;
#else
    return main->run();
#endif
}

// A report's principal variation in the game's moves.
template <class ToPosition>
std::vector<Position> lineOf(const SearchReport& report, ToPosition& toPosition) {
    std::vector<Position> line;
    for (int i = 0; i < report.lineLength; ++i) {
        line.push_back(toPosition(report.line[i]));
    }
    return line;
}

// The board's report of an iteration in the game's moves.
template <class ToPosition>
Iteration iterationOf(const SearchReport& report, ToPosition& toPosition) {
    Iteration iteration;
    iteration.depth = report.depth;
    iteration.score = report.score;
    iteration.move = toPosition(report.move);
    iteration.line = lineOf(report, toPosition);
    iteration.nodes = report.nodes;
    iteration.proven = report.proven;
    return iteration;
}

// Searches a board that has been read, or reports why there is nothing to
// search. toPosition turns one of the board's moves into the game's move.
template <class Board, class ToPosition>
Result searchBoard(Board& board, const SearchCall& call, ToPosition toPosition) {
    const int side = board.sideToMove();
    const bool ownLine = board.hasLine(side);
    const bool otherLine = board.hasLine(!side);
    if (ownLine && otherLine) {
        return refused("both players have a complete line");
    }
    if (ownLine || otherLine) {
        return gameOver(ownLine ? kWinScore : -kWinScore);
    }
    if (board.playable() == 0) {
        return gameOver(0);
    }

    call.table.nextSearch();
    typename Negamax<Board>::IterationHook onIteration;
    if (call.limits.onIteration) {
        onIteration = [&call, &toPosition](const SearchReport& iteration) {
            return call.limits.onIteration(iterationOf(iteration, toPosition));
        };
    }
    // The search's tables come to some 20 kB a thread: kept off the stack,
    // which is small in WebAssembly.
    const SearchReport report = runOnThreads(board, call, std::move(onIteration));

    Result result;
    result.status = Status::Searched;
    result.move = toPosition(report.move);
    result.score = report.score;
    result.depth = report.depth;
    result.proven = report.proven;
    result.nodes = report.nodes;
    result.line = lineOf(report, toPosition);
    return result;
}

}  // namespace detail

}  // namespace twoply::expert
