#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "expert/crossboard.h"
#include "expert/expert.h"
#include "expert/negamax.h"
#include "expert/searchcall.h"
#include "expert/table.h"
#include "model/gamefield.h"

namespace twoply::expert {

namespace {

bool readCross(const char* cells, CrossBoard& board, std::string& problem) {
    for (int cell = 0; cell < CrossGeometry::kCells; ++cell) {
        if (cells[cell] == -1) {
            continue;
        }
        if (!detail::isPlayerCell(cells[cell])) {
            problem = detail::cellProblem(cells[cell]);
            return false;
        }
        board.drop(cells[cell], cell);
    }
    return true;
}

Position crossPosition(int cell) {
    Position position;
    position.setW(cell / CrossGeometry::kSide);
    position.setH(cell % CrossGeometry::kSide);
    return position;
}

Result searchCross(const char* cells, int sideToMove, const SearchCall& call) {
    CrossBoard board(sideToMove);
    std::string problem;
    return readCross(cells, board, problem) ? detail::searchBoard(board, call, crossPosition)
                                            : detail::refused(problem);
}

std::string limitsProblem(const Limits& limits) {
    if (!std::isfinite(limits.seconds) || limits.seconds < 0) {
        return "the time limit must be a finite number of seconds, 0 or more";
    }
    if (limits.depth < 0) {
        return "the depth limit must be 0 or more";
    }
    if (limits.threads < 1 || limits.threads > kMaxThreads) {
        return "the threads must number 1 to " + std::to_string(kMaxThreads);
    }
    return "";
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + " by " + std::to_string(height);
}

}  // namespace

const Game& crossGame() {
    static constexpr Game game{CrossGeometry::kSide, CrossGeometry::kSide, CrossGeometry::kLength,
                               &searchCross};
    return game;
}

Searcher::Searcher(std::size_t tableMiB)
    : table(std::make_unique<Table>(tableMiB)), stopRequested(false), lastGame(nullptr) {}

Searcher::~Searcher() = default;

void Searcher::clear() {
    table->clear();
}

Result Searcher::search(const Game& game, GameState& state, int sideToMove, const Limits& limits) {
    const Clock::time_point start = Clock::now();

    Result result;
    const std::string badLimits = limitsProblem(limits);
    GameField* field = state.getField();
    if (sideToMove != 0 && sideToMove != 1) {
        result = detail::refused("the side to move must be 0 or 1");
    } else if (!badLimits.empty()) {
        result = detail::refused(badLimits);
    } else if (field == nullptr || field->getData() == nullptr) {
        result = detail::refused("the state has no grid");
    } else if (field->getWidth() != game.width || field->getHeight() != game.height) {
        result = detail::refused("a grid of " + sizeText(field->getWidth(), field->getHeight()) +
                                 " cells is not the game's " + sizeText(game.width, game.height));
    } else {
        // A table serves one game: another game's entries would only take
        // its room.
        if (&game != lastGame) {
            if (lastGame != nullptr) {
                table->clear();
            }
            lastGame = &game;
        }
        result = game.searchCells(field->getData(), sideToMove,
                                  SearchCall{*table, stopRequested, limits, start});
    }
    // The request is the running search's, or the next one's when it came
    // before the search began: this search has had it.
    stopRequested.store(false, std::memory_order_relaxed);
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace twoply::expert
