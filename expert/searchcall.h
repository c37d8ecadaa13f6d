#pragma once

#include <atomic>
#include <memory>
#include <string>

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
    // The search's tables come to some 20 kB: kept off the stack, which is
    // small in WebAssembly.
    auto search = std::make_unique<Negamax<Board>>(board, call.table, call.stopRequested,
                                                   call.limits, call.start);
    const SearchReport report = search->run();

    Result result;
    result.status = Status::Searched;
    result.move = toPosition(report.move);
    result.score = report.score;
    result.depth = report.depth;
    result.proven = report.proven;
    result.nodes = report.nodes;
    for (int i = 0; i < report.lineLength; ++i) {
        result.line.push_back(toPosition(report.line[i]));
    }
    return result;
}

}  // namespace detail

}  // namespace twoply::expert
