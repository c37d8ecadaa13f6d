#include "play/expertsearch.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "play/outcome.h"

namespace twoply {

namespace {

// A child's score, from the opponent's view, as its parent's mover sees it:
// the other sign, and a win or loss one ply further away.
long scoreFromParent(int childScore) {
    switch (expert::scoreKindOf(childScore)) {
        case expert::ScoreKind::Win:
            return -(childScore - 1);
        case expert::ScoreKind::Loss:
            return -(childScore + 1);
        case expert::ScoreKind::Open:
            break;
    }
    return -childScore;
}

// Step 2's share of the limits: the time and the nodes split, the depth cap
// one ply less, and no iterations told, which would be the replies'.
expert::Limits shareOf(const expert::Limits& limits, int moves) {
    expert::Limits share = limits;
    share.onIteration = nullptr;
    share.seconds = limits.seconds / moves;
    if (limits.nodes > 0) {
        share.nodes = std::max<std::uint64_t>(limits.nodes / static_cast<std::uint64_t>(moves), 1);
    }
    if (limits.depth > 0) {
        share.depth = std::max(limits.depth - 1, 1);
    }
    return share;
}

expert::Result searched(const GameDescription& game, expert::Searcher& searcher, GameState& state,
                        int mover, const expert::Limits& limits) {
    if (game.expert == nullptr) {
        throw ExpertRefusal(std::string("the expert search does not play ") + game.title);
    }
    expert::Result result = searcher.search(*game.expert, state, mover, limits);
    if (result.status != expert::Status::Searched) {
        throw ExpertRefusal(
            "the expert search cannot play this position: " +
                (result.status == expert::Status::GameOver ? std::string("the game is over")
                                                           : result.refusal),
            result.refusal);
    }
    return result;
}

}  // namespace

ComputerMove expertMove(const GameDescription& game, expert::Searcher& searcher, GameState& state,
                        int mover, const expert::Limits& limits) {
    const expert::Result result = searched(game, searcher, state, mover, limits);
    ComputerMove move;
    move.move = result.move;
    move.score = result.score;
    move.depth = result.depth;
    move.proven = result.proven;
    move.seconds = result.seconds;
    move.nodes = result.nodes;
    move.line = result.line;
    move.search = SearchKind::Expert;
    return move;
}

RootAnalysis analyzeByExpert(GameKind kind, expert::Searcher& searcher, GameState& state, int mover,
                             const expert::Limits& limits) {
    const GameDescription& game = descriptionOf(kind);
    RootAnalysis analysis;
    if (outcomeOf(*std::unique_ptr<GameState>(state.duplicate())).isOver()) {
        return analysis;
    }
    std::vector<Position> listed;
    {
        const std::unique_ptr<GameState> lister(state.duplicate());
        int count = 0;
        const std::unique_ptr<Position[]> moves(lister->getAllowedMoves(count));
        listed.assign(moves.get(), moves.get() + count);
    }
    const expert::Limits share = shareOf(limits, std::max<int>(1, listed.size()));
    for (const Position& listedMove : listed) {
        const std::unique_ptr<GameState> child(state.duplicate());
        MoveScore entry;
        entry.move = listedMove;
        child->performMove(mover, entry.move);
        entry.number = game.numberOf(entry.move);
        const Outcome ended = outcomeOf(*child);
        if (ended.isOver()) {
            // Step 1: only the mover can have completed a line.
            entry.score = ended.kind == OutcomeKind::Win ? expert::kWinScore - 1 : 0;
            entry.proven = true;
        } else {
            // The expert reads the grid alone, not what outcomeOf recorded.
            const expert::Result reply = searched(game, searcher, *child, opponentOf(mover), share);
            entry.score = scoreFromParent(reply.score);
            entry.proven = reply.proven;
        }
        analysis.moves.push_back(entry);
    }
    for (std::size_t i = 0; i < analysis.moves.size(); ++i) {
        if (analysis.chosen < 0 || analysis.moves[i].score > analysis.value) {
            analysis.chosen = static_cast<int>(i);
            analysis.value = analysis.moves[i].score;
        }
    }
    if (analysis.chosen >= 0) {
        analysis.choice = analysis.moves[static_cast<std::size_t>(analysis.chosen)].move;
    }
    return analysis;
}

Verdict expertVerdictOf(long score, bool proven) {
    switch (expert::scoreKindOf(static_cast<int>(score))) {
        case expert::ScoreKind::Win:
            return Verdict::Win;
        case expert::ScoreKind::Loss:
            return Verdict::Loss;
        case expert::ScoreKind::Open:
            break;
    }
    return proven && score == 0 ? Verdict::Draw : Verdict::None;
}

}  // namespace twoply
