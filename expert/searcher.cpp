#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "expert/crossboard.h"
#include "expert/dropboard.h"
#include "expert/expert.h"
#include "expert/negamax.h"
#include "expert/table.h"
#include "model/gamefield.h"

namespace twoply::expert {

Outcome outcomeOf(int score) {
    if (score >= kWinScore - kMaxPlies) {
        return Outcome::Win;
    }
    if (score <= -(kWinScore - kMaxPlies)) {
        return Outcome::Loss;
    }
    return Outcome::Open;
}

int pliesToEnd(int score) {
    switch (outcomeOf(score)) {
        case Outcome::Win:
            return kWinScore - score;
        case Outcome::Loss:
            return kWinScore + score;
        case Outcome::Open:
            break;
    }
    return -1;
}

namespace {

const char kEmpty = -1;

Result refused(const std::string& why) {
    Result result;
    result.status = Status::Refused;
    result.refusal = why;
    return result;
}

// The result for a board on which the game is over: lost, won or drawn 0
// plies from here.
Result gameOver(int score) {
    Result result;
    result.status = Status::GameOver;
    result.score = score;
    result.proven = true;
    return result;
}

bool isPlayerCell(char cell) {
    return cell == 0 || cell == 1;
}

std::string cellProblem(char cell) {
    return "a cell holds " + std::to_string(static_cast<int>(cell)) +
           "; cells hold -1 (empty), 0 or 1";
}

// The grid's cells as a DropBoard, or the reason they cannot be one. Cell
// (w, h) of the grid, h = 0 the top, lies at w * height + h.
bool readDrop(const char* cells, DropBoard& board, std::string& problem) {
    for (int w = 0; w < DropGeometry::kColumns; ++w) {
        const char* column = cells + w * DropGeometry::kRows;
        bool gap = false;
        for (int h = DropGeometry::kRows - 1; h >= 0; --h) {
            const char cell = column[h];
            if (cell == kEmpty) {
                gap = true;
            } else if (!isPlayerCell(cell)) {
                problem = cellProblem(cell);
                return false;
            } else if (gap) {
                problem = "column " + std::to_string(w) + " holds a disc above an empty cell";
                return false;
            } else {
                board.drop(cell, w);
            }
        }
    }
    return true;
}

bool readCross(const char* cells, CrossBoard& board, std::string& problem) {
    for (int cell = 0; cell < CrossGeometry::kCells; ++cell) {
        if (cells[cell] == kEmpty) {
            continue;
        }
        if (!isPlayerCell(cells[cell])) {
            problem = cellProblem(cells[cell]);
            return false;
        }
        board.drop(cells[cell], cell);
    }
    return true;
}

Position dropPosition(int column) {
    Position position;
    position.setW(column);
    return position;
}

Position crossPosition(int cell) {
    Position position;
    position.setW(cell / CrossGeometry::kSide);
    position.setH(cell % CrossGeometry::kSide);
    return position;
}

// Searches a board that has been read, or reports why there is nothing to
// search.
template <class Board, class ToPosition>
Result searchBoard(Board& board, Table& table, const std::atomic<bool>& stopRequested,
                   const Limits& limits, Clock::time_point start, ToPosition toPosition) {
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

    table.nextSearch();
    // The search's tables come to some 20 kB: kept off the stack, which is
    // small in WebAssembly.
    auto search = std::make_unique<Negamax<Board>>(board, table, stopRequested, limits, start);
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

std::string limitsProblem(const Limits& limits) {
    if (!std::isfinite(limits.seconds) || limits.seconds < 0) {
        return "the time limit must be a finite number of seconds, 0 or more";
    }
    if (limits.depth < 0) {
        return "the depth limit must be 0 or more";
    }
    return "";
}

}  // namespace

Searcher::Searcher(std::size_t tableMiB)
    : table(std::make_unique<Table>(tableMiB)), stopRequested(false), lastGame(Game::None) {}

Searcher::~Searcher() = default;

void Searcher::clear() {
    table->clear();
}

Result Searcher::search(GameState& state, int sideToMove, const Limits& limits) {
    const Clock::time_point start = Clock::now();
    stopRequested.store(false, std::memory_order_relaxed);

    Result result;
    const std::string badLimits = limitsProblem(limits);
    GameField* field = state.getField();
    if (sideToMove != 0 && sideToMove != 1) {
        result = refused("the side to move must be 0 or 1");
    } else if (!badLimits.empty()) {
        result = refused(badLimits);
    } else if (field == nullptr || field->getData() == nullptr) {
        result = refused("the state has no grid");
    } else {
        const int width = field->getWidth();
        const int height = field->getHeight();
        const char* cells = field->getData();
        const Game game =
            width == DropGeometry::kColumns && height == DropGeometry::kRows  ? Game::Drop
            : width == CrossGeometry::kSide && height == CrossGeometry::kSide ? Game::Cross
                                                                              : Game::None;
        // A table serves one game: the other game's entries would only
        // take its room.
        if (game != Game::None && game != lastGame) {
            if (lastGame != Game::None) {
                table->clear();
            }
            lastGame = game;
        }
        std::string problem;
        if (game == Game::Drop) {
            // A board keeps a state for every disc, some 19 kB: kept off the
            // stack, as the search's tables are.
            const auto board = std::make_unique<DropBoard>(sideToMove);
            result = readDrop(cells, *board, problem)
                         ? searchBoard(*board, *table, stopRequested, limits, start, dropPosition)
                         : refused(problem);
        } else if (game == Game::Cross) {
            CrossBoard board(sideToMove);
            result = readCross(cells, board, problem)
                         ? searchBoard(board, *table, stopRequested, limits, start, crossPosition)
                         : refused(problem);
        } else {
            result =
                refused("a grid of " + std::to_string(width) + " by " + std::to_string(height) +
                        " cells is neither four in a row (7 by 12) nor tic-tac-toe (3 by 3)");
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace twoply::expert
