#include "play/analysis.h"

#include <cstddef>
#include <memory>

namespace twoply {

namespace {

// What the root learns of one child: its value and who has won in it.
struct ChildResult {
    long value;
    int winner;
};

// Plays `move` for the player on a fresh copy of the root and searches the
// copy as the root searches that child: at depth 1, alpha-beta within the
// window given. performMove writes the landing cell into `move`.
ChildResult searchChild(Player& player, GameState& root, Position& move, SearchKind search,
                        long alpha, long beta) {
    const std::unique_ptr<GameState> child(root.duplicate());
    child->performMove(player.getID(), move);
    searchAt(search, player, child.get(), alpha, beta, 1);
    return ChildResult{child->getEval(), child->getWinner()};
}

// The root's leaf tests, in the search's order, on a copy: the depth limit
// (isFinal is not asked there), a finished game, no moves. A leaf root is
// evaluated, plays no move, and its value is the evaluation.
bool isLeafRoot(Player& player, GameState& state, long& value) {
    const int id = player.getID();
    const std::unique_ptr<GameState> root(state.duplicate());
    bool leaf = 0 >= player.getBrainsize() || root->isFinal(id, opponentOf(id));
    if (!leaf) {
        int count = 0;
        const std::unique_ptr<Position[]> moves(root->getAllowedMoves(count));
        leaf = count == 0;
    }
    if (leaf) {
        root->evaluate(id, opponentOf(id));
        value = root->getEval();
    }
    return leaf;
}

// Minimax: a child is taken when strictly better or when the mover has won
// in it; the last one taken is chosen.
void chooseByMinimax(const std::vector<ChildResult>& children, int id, RootAnalysis& analysis) {
    long best = kMinimaxMaxStart;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].value > best || children[i].winner == id) {
            best = children[i].value;
            analysis.chosen = static_cast<int>(i);
        }
    }
    analysis.value = best;
}

// Alpha-beta, as the root runs it: while the window is open, a child that is
// strictly better than the bound raises it and is chosen, and the root stops
// after it when it reaches beta or the mover has won in it. A child searched
// while the bound is still the root's alpha had the very window it was
// scored in, so its result is reused; the others are searched again.
void chooseByAlphaBeta(Player& player, GameState& state, const std::vector<Position>& listed,
                       const std::vector<ChildResult>& children, RootAnalysis& analysis) {
    long alpha = kRootAlpha;
    for (std::size_t i = 0; i < children.size() && alpha < kRootBeta; ++i) {
        ChildResult result = children[i];
        if (alpha != kRootAlpha) {
            Position move = listed[i];
            result = searchChild(player, state, move, SearchKind::AlphaBeta, alpha, kRootBeta);
        }
        if (result.value > alpha) {
            alpha = result.value;
            analysis.chosen = static_cast<int>(i);
            if (alpha >= kRootBeta || result.winner == player.getID()) {
                break;
            }
        }
    }
    analysis.value = alpha;
}

}  // namespace

// 1. Every move the root lists is scored by its child, searched with the
//    whole window.
// 2. A leaf root plays none of them; otherwise the root's rule picks one.
RootAnalysis analyzeRoot(GameKind kind, Player& player, GameState& state, SearchKind search) {
    return analyzeRoot(descriptionOf(kind), player, state, search);
}

RootAnalysis analyzeRoot(const GameDescription& game, Player& player, GameState& state,
                         SearchKind search) {
    requireExact(search);
    RootAnalysis analysis;
    std::vector<Position> listed;
    {
        const std::unique_ptr<GameState> lister(state.duplicate());
        int count = 0;
        const std::unique_ptr<Position[]> moves(lister->getAllowedMoves(count));
        listed.assign(moves.get(), moves.get() + count);
    }
    std::vector<ChildResult> children;
    for (const Position& move : listed) {
        MoveScore entry;
        entry.move = move;
        children.push_back(searchChild(player, state, entry.move, search, kRootAlpha, kRootBeta));
        entry.number = game.numberOf(entry.move);
        entry.score = children.back().value;
        analysis.moves.push_back(entry);
    }

    if (isLeafRoot(player, state, analysis.value)) {
        return analysis;
    }
    switch (search) {
        case SearchKind::AlphaBeta:
            chooseByAlphaBeta(player, state, listed, children, analysis);
            break;
        case SearchKind::Minimax:
            chooseByMinimax(children, player.getID(), analysis);
            break;
        case SearchKind::Expert:
            break;
    }
    if (analysis.chosen >= 0) {
        analysis.choice = analysis.moves[analysis.chosen].move;
    }
    return analysis;
}

Verdict verdictOf(const GameDescription& game, long score) {
    const long half = game.lineScore / 2;
    if (score >= half) {
        return Verdict::Win;
    }
    return score <= -half ? Verdict::Loss : Verdict::None;
}

}  // namespace twoply
