#include "play/search.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace twoply {

bool isExact(SearchKind search) {
    return search != SearchKind::Expert;
}

void requireExact(SearchKind search) {
    if (!isExact(search)) {
        throw std::invalid_argument("the expert search has calls of its own (play/expertsearch.h)");
    }
}

const char* searchWord(SearchKind search) {
    switch (search) {
        case SearchKind::AlphaBeta:
            return "alphabeta";
        case SearchKind::Minimax:
            return "minimax";
        case SearchKind::Expert:
            return "expert";
    }
    std::abort();
}

const char* searchTitle(SearchKind search) {
    switch (search) {
        case SearchKind::AlphaBeta:
            return "alpha-beta";
        case SearchKind::Minimax:
            return "minimax";
        case SearchKind::Expert:
            return "expert";
    }
    std::abort();
}

bool searchOfWord(const std::string& word, SearchKind& search) {
    for (SearchKind candidate : kSearchKinds) {
        if (word == searchWord(candidate)) {
            search = candidate;
            return true;
        }
    }
    return false;
}

Position searchAt(SearchKind search, Player& player, GameState* state, long alpha, long beta,
                  int depth) {
    switch (search) {
        case SearchKind::AlphaBeta:
            return player.getMoveAlphaBeta(state, alpha, beta, depth);
        case SearchKind::Minimax:
            return player.getMoveMinimax(state, depth);
        case SearchKind::Expert:
            break;
    }
    requireExact(search);
    std::abort();
}

ComputerMove chooseMove(Player& player, GameState& state, SearchKind search) {
    requireExact(search);
    const std::unique_ptr<GameState> searched(state.duplicate());
    ComputerMove choice;
    choice.search = search;
    choice.depth = player.getBrainsize();
    switch (search) {
        case SearchKind::AlphaBeta:
            choice.move = player.getMove(searched.get());
            break;
        case SearchKind::Minimax:
            choice.move = player.getMoveMinimax(searched.get(), 0);
            break;
        case SearchKind::Expert:
            break;
    }
    choice.score = searched->getEval();
    return choice;
}

}  // namespace twoply
