#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "play/analysis.h"
#include "play/game.h"
#include "support/boards.h"

// The analysis of a root in one call: every legal move's exact score, and
// the move and value of the search itself, which the front ends show beside
// the scores and must never contradict.

namespace {

using twoply::analyzeRoot;
using twoply::chooseMove;
using twoply::descriptionOf;
using twoply::Game;
using twoply::GameKind;
using twoply::RootAnalysis;
using twoply::SearchKind;

Game gameOf(GameKind kind, const std::string& record) {
    Game game(kind);
    for (char c : record) {
        EXPECT_TRUE(game.play(c - '0')) << record;
    }
    return game;
}

// The choice the root's rule would make from the exact scores alone: the
// first score strictly above the bound so far, stopping after a win for the
// mover. It is what the search does whenever its narrower windows give the
// exact values, and not always otherwise.
int choiceFromScores(const Game& game, const RootAnalysis& analysis) {
    long alpha = kRootAlpha;
    int chosen = 0;
    for (const twoply::MoveScore& entry : analysis.moves) {
        if (entry.score > alpha) {
            alpha = entry.score;
            chosen = entry.number;
            Game after = gameOf(game.kind(), game.record());
            after.play(entry.number);
            if (after.outcome().kind == twoply::OutcomeKind::Win) {
                break;
            }
        }
    }
    return chosen;
}

std::string moveText(const Position& move) {
    return "(" + std::to_string(move.getW()) + "," + std::to_string(move.getH()) + ")";
}

// A position of a random legal game, still going on.
struct Root {
    GameKind kind = GameKind::Four;
    std::string record;
};

void showValue(const Root& root, std::ostream& os) {
    os << descriptionOf(root.kind).word << " record '" << root.record << "'\n"
       << picture(&gameOf(root.kind, root.record).state());
}

// Plays the picks among the legal moves, at most until the board is full;
// a game that ends is taken back by its last move, so the root is open.
Root openRoot(GameKind kind, const std::vector<int>& picks) {
    Game game(kind);
    for (int pick : picks) {
        const std::vector<int> legal = game.legalMoves();
        if (legal.empty()) {
            break;
        }
        game.play(legal[static_cast<std::size_t>(pick) % legal.size()]);
    }
    if (game.outcome().isOver()) {
        game.undo();
    }
    return Root{kind, game.record()};
}

// Four in a row up to a third of the board, where random play is still
// mostly open; tic-tac-toe to any length.
rc::Gen<Root> anyOpenRoot() {
    return rc::gen::mapcat(
        rc::gen::element(GameKind::Four, GameKind::TicTacToe), [](GameKind kind) {
            const int longest = descriptionOf(kind).cellCount() / (kind == GameKind::Four ? 3 : 1);
            return rc::gen::mapcat(rc::gen::inRange(0, longest + 1), [kind](int length) {
                return rc::gen::map(
                    rc::gen::container<std::vector<int>>(static_cast<std::size_t>(length),
                                                         rc::gen::inRange(0, 9)),
                    [kind](const std::vector<int>& picks) { return openRoot(kind, picks); });
            });
        });
}

}  // namespace

// Positions where alpha-beta's root does not do what its rule would do with
// the exact scores: a deeper node in the narrower window of a later child
// passes over a win that does not beat its bound and finds a larger value.
// The analysis must still name the search's own move and value.
TEST(RootAnalysis, AlphaBetaKeepsItsOwnChoiceWhereTheScoresAloneDiffer) {
    struct Case {
        const char* record;
        int brain;
        int chosen;
        long value;
        int fromScores;  // what the exact scores alone would choose
    };
    const Case cases[] = {
        {"94", 5, 5, 200, 3},
        {"96", 5, 5, 200, 7},
        {"16", 7, 5, 206, 5},  // the same move, another value than its score
    };
    for (const Case& c : cases) {
        const Game game = gameOf(GameKind::TicTacToe, c.record);
        SCOPED_TRACE(std::string("tic-tac-toe '") + c.record + "', brain " +
                     std::to_string(c.brain) + "\n" + picture(&game.state()));
        Player player(game.toMove());
        player.setBrainsize(c.brain);
        const RootAnalysis analysis =
            analyzeRoot(GameKind::TicTacToe, player, game.state(), SearchKind::AlphaBeta);
        const twoply::ComputerMove search = chooseMove(player, game.state(), SearchKind::AlphaBeta);
        EXPECT_EQ(moveText(analysis.choice), moveText(search.move));
        EXPECT_EQ(descriptionOf(GameKind::TicTacToe).numberOf(analysis.choice), c.chosen);
        EXPECT_EQ(analysis.value, c.value);
        EXPECT_EQ(search.score, c.value);
        EXPECT_EQ(choiceFromScores(game, analysis), c.fromScores);
        ASSERT_GE(analysis.chosen, 0);
        EXPECT_NE(analysis.moves[analysis.chosen].score, c.value);
    }
}

// A leaf root plays no move: its value is its own evaluation, and the moves
// are scored all the same.
TEST(RootAnalysis, ALeafRootPlaysNoMove) {
    for (SearchKind search : twoply::kExactSearchKinds) {
        for (int brain : {0, -3}) {
            SCOPED_TRACE(std::string(twoply::searchTitle(search)) + ", brain " +
                         std::to_string(brain));
            const Game game = gameOf(GameKind::Four, "4453");
            Player player(game.toMove());
            player.setBrainsize(brain);
            const RootAnalysis analysis = analyzeRoot(GameKind::Four, player, game.state(), search);
            EXPECT_EQ(analysis.chosen, -1);
            EXPECT_EQ(moveText(analysis.choice), "(0,0)");
            const std::unique_ptr<GameState> root(game.state().duplicate());
            EXPECT_EQ(analysis.value, root->evaluate(player.getID(), !player.getID()));
            EXPECT_EQ(analysis.moves.size(), 7u);
        }
    }
}

// On random open positions of both games, both searches, small brain sizes
// (the root a leaf now and then): the analysis names the move and the value
// of the search run on its own, lists the moves in the root's order with
// each score the child's exact value, and leaves the state as it was.
RC_GTEST_PROP(RootAnalysisProperties, NamesTheSearchsMoveAndValue, ()) {
    const Root root = *anyOpenRoot();
    const SearchKind search = *rc::gen::element(SearchKind::AlphaBeta, SearchKind::Minimax);
    const int deepest = root.kind == GameKind::Four ? 4 : 9;
    const int brain = *rc::gen::weightedOneOf<int>(
        {{1, rc::gen::inRange(-1, 1)}, {6, rc::gen::inRange(1, deepest + 1)}});
    RC_LOG() << twoply::searchTitle(search) << ", brain " << brain << '\n';
    const twoply::GameDescription& rules = descriptionOf(root.kind);
    const Game game = gameOf(root.kind, root.record);
    Player player(game.toMove());
    player.setBrainsize(brain);

    const RootAnalysis analysis = analyzeRoot(root.kind, player, game.state(), search);
    RC_ASSERT(game.state().getEval() == 0L);
    RC_ASSERT(game.state().getWinner() == -1);
    RC_ASSERT(!game.state().isGameOver());

    const twoply::ComputerMove alone = chooseMove(player, game.state(), search);
    RC_ASSERT(moveText(analysis.choice) == moveText(alone.move));
    RC_ASSERT(analysis.value == alone.score);
    if (analysis.chosen >= 0) {
        RC_ASSERT(moveText(analysis.moves[analysis.chosen].move) == moveText(alone.move));
    }

    std::vector<int> numbers;
    for (const twoply::MoveScore& entry : analysis.moves) {
        numbers.push_back(entry.number);
        const std::unique_ptr<GameState> child(game.state().duplicate());
        Position move = rules.positionOf(entry.number);
        child->performMove(player.getID(), move);
        twoply::searchAt(search, player, child.get(), kRootAlpha, kRootBeta, 1);
        RC_ASSERT(entry.score == child->getEval());
        RC_ASSERT(moveText(entry.move) == moveText(move));
    }
    RC_ASSERT(numbers == game.legalMoves());
}

// A score says a line is found from half the game's line score on, either
// way; the searches' real scores of found lines and of ordinary positions
// fall on the right sides of it.
TEST(Verdict, HalfALineScoreIsALineTheSearchFound) {
    struct Case {
        GameKind kind;
        long score;
        twoply::Verdict verdict;
    };
    const std::vector<Case> cases = {
        {GameKind::Four, 0, twoply::Verdict::None},
        {GameKind::Four, 999, twoply::Verdict::None},
        {GameKind::Four, 1000, twoply::Verdict::Win},
        {GameKind::Four, 2044, twoply::Verdict::Win},
        {GameKind::Four, -2078, twoply::Verdict::Loss},
        {GameKind::TicTacToe, 99, twoply::Verdict::None},
        {GameKind::TicTacToe, -206, twoply::Verdict::Loss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(descriptionOf(c.kind).word) + " " + std::to_string(c.score));
        EXPECT_EQ(twoply::verdictOf(descriptionOf(c.kind), c.score), c.verdict);
    }

    // The side to move completes a line at once (tic-tac-toe cell 3, four
    // in a row column 1); the empty board holds no line for either side.
    struct Found {
        GameKind kind;
        std::string record;
        twoply::Verdict verdict;
    };
    const std::vector<Found> positions = {
        {GameKind::TicTacToe, "1425", twoply::Verdict::Win},
        {GameKind::Four, "121212", twoply::Verdict::Win},
        {GameKind::Four, "", twoply::Verdict::None},
    };
    for (const Found& p : positions) {
        SCOPED_TRACE(std::string(descriptionOf(p.kind).word) + " '" + p.record + "'");
        Game game = gameOf(p.kind, p.record);
        Player player(game.toMove());
        player.setBrainsize(4);
        const twoply::ComputerMove choice = chooseMove(player, game.state(), SearchKind::AlphaBeta);
        EXPECT_EQ(twoply::verdictOf(game.description(), choice.score), p.verdict) << choice.score;
    }
}
