#include "play/solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "expert/expert.h"
#include "play/description.h"
#include "play/game.h"
#include "support/boards.h"
#include "support/described_games.h"

using twoply::Game;
using twoply::GameDescription;
using twoply::GameKind;
using twoply::SolvedValue;
using twoply::expert::kWinScore;

namespace {

std::string shown(const Game& game) {
    return "record '" + game.record() + "'\n" + picture(&game.state());
}

std::string cellsOf(const Game& game) {
    GameField* grid = game.state().getField();
    return std::string(grid->getData(), grid->getData() + grid->getWidth() * grid->getHeight());
}

int emptyCells(const Game& game) {
    int empty = 0;
    for (const char cell : cellsOf(game)) {
        empty += cell == -1 ? 1 : 0;
    }
    return empty;
}

// Exhaustive: every line of play, no pruning, results kept by board (the
// side to move follows from the discs). Scored as the expert scores a
// proven result, from the side to move: kWinScore - n a win with its n-th
// ply, the negation a loss, 0 a draw.
class Exhaustive {
public:
    int score(Game& game) {
        const std::string key = cellsOf(game);
        const auto known = scores.find(key);
        if (known != scores.end()) {
            return known->second;
        }
        int best = -kWinScore - 1;
        for (const int number : game.legalMoves()) {
            best = std::max(best, moveScore(game, number));
        }
        scores.emplace(key, best);
        return best;
    }

    // The side to move's score after it plays `number`.
    int moveScore(Game& game, int number) {
        game.play(number);
        int result = 0;
        if (game.outcome().kind == twoply::OutcomeKind::Win) {
            result = kWinScore - 1;
        } else if (!game.outcome().isOver()) {
            const int reply = score(game);
            result = reply > 0 ? -reply + 1 : reply < 0 ? -reply - 1 : 0;
        }
        game.undo();
        return result;
    }

private:
    std::unordered_map<std::string, int> scores;
};

// A score as the solver words it, a draw lasting `empty` plies.
twoply::MoveValue valueOf(int number, int score, int empty) {
    twoply::MoveValue value;
    value.number = number;
    value.solved = true;
    value.value = score > 0 ? SolvedValue::Win : score < 0 ? SolvedValue::Loss : SolvedValue::Draw;
    value.plies = score > 0 ? kWinScore - score : score < 0 ? kWinScore + score : empty;
    return value;
}

// True when each column holds what its mirror column does (the grid holds a
// column's cells one after the other).
bool readsTheSameMirrored(const Game& game) {
    GameField* grid = game.state().getField();
    const std::string cells = cellsOf(game);
    const int height = grid->getHeight();
    const int width = grid->getWidth();
    for (int column = 0; column < width; ++column) {
        if (cells.substr(column * height, height) !=
            cells.substr((width - 1 - column) * height, height)) {
            return false;
        }
    }
    return true;
}

// An open position with at most `empty` empty cells by random play, or
// false when the game ended first. Mirrored: in rounds of four plies, each
// player's second disc goes to the mirror column of its first, so that the
// board reads the same from either side.
bool latePosition(const GameDescription& description, std::mt19937& random, int empty,
                  bool mirrored, Game& found) {
    Game game(description);
    const auto pick = [&]() {
        const std::vector<int> moves = game.legalMoves();
        return moves.empty()
                   ? 0
                   : moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
    };
    const auto mirrorOf = [&](int number) { return description.moveCount() + 1 - number; };
    while (emptyCells(game) > empty) {
        if (game.outcome().isOver()) {
            return false;
        }
        const int first = pick();
        if (first == 0 || !game.play(first)) {
            return false;
        }
        if (!mirrored) {
            continue;
        }
        const int second = pick();
        const bool middle = mirrorOf(first) == first && mirrorOf(second) == second;
        if (second == 0 || ((second == first || second == mirrorOf(first)) && !middle) ||
            game.outcome().isOver() || !game.play(second) || game.outcome().isOver() ||
            !game.play(mirrorOf(first)) || game.outcome().isOver() ||
            !game.play(mirrorOf(second))) {
            return false;
        }
    }
    if (game.outcome().isOver() || (mirrored && !readsTheSameMirrored(game))) {
        return false;
    }
    found = std::move(game);
    return true;
}

struct LateCase {
    const GameDescription* game;
    int empty;
    bool mirrored;
};

// Calls check with `count` random positions of the case (a fresh position a
// call, which check may play on, named in a failure's trace), and expects as
// many to be found.
template <class Check>
void forLatePositions(const LateCase& late, std::mt19937& random, int count, Check check) {
    int found = 0;
    for (int attempt = 0; attempt < 4000 && found < count; ++attempt) {
        Game position(*late.game);
        if (!latePosition(*late.game, random, late.empty, late.mirrored, position)) {
            continue;
        }
        ++found;
        SCOPED_TRACE(shown(position));
        check(position);
    }
    EXPECT_EQ(found, count) << late.game->title;
}

// The ways a position is solved, each held to the same exhaustive results:
// every move's value or only the best moves, with distances or without, on
// one thread or several.
struct SolveWay {
    const char* name;
    bool weak;
    bool everyMove;
    int threads;
};

void expectSolvedAsExhaustive(twoply::PositionSolver& solver, const Game& position,
                              const SolveWay& way, const std::vector<twoply::MoveValue>& expected,
                              const twoply::MoveValue& root) {
    SCOPED_TRACE(way.name);
    twoply::SolveSettings settings;
    settings.weak = way.weak;
    settings.everyMove = way.everyMove;
    settings.threads = way.threads;
    const twoply::Solution solution = solver.solve(position, settings);
    ASSERT_TRUE(solution.solved);
    EXPECT_EQ(solution.value, root.value);
    EXPECT_EQ(solution.plies, way.weak ? -1 : root.plies);
    ASSERT_EQ(solution.moves.size(), expected.size());
    std::vector<int> best;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(expected[i].number));
        const twoply::MoveValue& move = solution.moves[i];
        const int plies = way.weak ? -1 : expected[i].plies;
        EXPECT_EQ(move.number, expected[i].number);
        const bool isBest = expected[i].value == root.value && (way.weak || plies == root.plies);
        if (isBest) {
            best.push_back(expected[i].number);
        }
        if (way.everyMove || isBest || move.solved) {
            EXPECT_TRUE(move.solved);
            EXPECT_EQ(move.value, expected[i].value);
            EXPECT_EQ(move.plies, plies);
        } else {
            EXPECT_TRUE(move.worse);
        }
    }
    EXPECT_EQ(solution.bestMoves(), best);
}

}  // namespace

// Late positions of the classic board and the tests' 5 by 4 board (some of
// them mirror images of themselves, whose mirrored moves are valued once),
// and of tic-tac-toe: every legal move's value and distance, the
// position's, and its best moves, as an exhaustive search finds them, in
// every way of solving. One searcher throughout, so that its kept table is
// put to the test too.
TEST(Solve, EveryMoveIsValuedAsAnExhaustiveSearchValuesIt) {
    const LateCase cases[] = {{&twoply::descriptionOf(GameKind::Classic), 11, false},
                              {&twoply::descriptionOf(GameKind::Classic), 13, true},
                              {&smallDropGame(), 12, false},
                              {&smallDropGame(), 14, true},
                              {&twoply::descriptionOf(GameKind::TicTacToe), 8, false}};
    const SolveWay ways[] = {{"every move", false, true, 1},
                             {"every move, weak", true, true, 1},
                             {"best moves", false, false, 1},
                             {"best moves, weak", true, false, 1},
                             {"every move, 3 threads", false, true, 3},
                             {"best moves, 3 threads", false, false, 3},
                             {"best moves, weak, 3 threads", true, false, 3}};
    const int kPositions = 12;
    twoply::PositionSolver solver(4);
    std::mt19937 random(24);
    for (const LateCase& late : cases) {
        forLatePositions(late, random, kPositions, [&](Game& position) {
            const int empty = emptyCells(position);
            Exhaustive exhaustive;
            std::vector<twoply::MoveValue> expected;
            std::vector<int> numbers = position.legalMoves();
            std::sort(numbers.begin(), numbers.end());
            for (const int number : numbers) {
                expected.push_back(valueOf(number, exhaustive.moveScore(position, number), empty));
            }
            const twoply::MoveValue root = valueOf(0, exhaustive.score(position), empty);
            for (const SolveWay& way : ways) {
                expectSolvedAsExhaustive(solver, position, way, expected, root);
            }
        });
    }
}

// Positions of the classic board with too many empty cells for the
// exhaustive search, mirrored or not: solved on one thread (which the test
// above holds to the exhaustive results) and on several, whose searches
// then spread the moves of the nodes near their roots over their threads
// (expert/busymarks.h), every move's value and distance, the position's
// and its best moves the same.
TEST(Solve, ManyThreadsValueMidGamePositionsAsOneDoes) {
    const LateCase cases[] = {{&twoply::descriptionOf(GameKind::Classic), 28, false},
                              {&twoply::descriptionOf(GameKind::Classic), 27, true}};
    const SolveWay ways[] = {{"every move, 3 threads", false, true, 3},
                             {"best moves, 4 threads", false, false, 4},
                             {"best moves, weak, 2 threads", true, false, 2}};
    const int kPositions = 4;
    twoply::PositionSolver alone(16);
    twoply::PositionSolver together(16);
    std::mt19937 random(7);
    for (const LateCase& late : cases) {
        forLatePositions(late, random, kPositions, [&](Game& position) {
            twoply::SolveSettings settings;
            const twoply::Solution solved = alone.solve(position, settings);
            ASSERT_TRUE(solved.solved);
            const twoply::MoveValue root{0, true, false, solved.value, solved.plies};
            for (const SolveWay& way : ways) {
                expectSolvedAsExhaustive(together, position, way, solved.moves, root);
            }
        });
    }
}

// A game that is over is worth what it came to, in 0 plies, with no moves:
// a line is the last mover's, so the side to move has lost; a full board
// without one is a draw.
TEST(Solve, AGameThatIsOverIsWorthWhatItCameTo) {
    struct Case {
        GameKind kind;
        const char* record;
        SolvedValue value;
    };
    const Case cases[] = {{GameKind::Classic, "4545454", SolvedValue::Loss},
                          {GameKind::TicTacToe, "14253", SolvedValue::Loss},
                          {GameKind::TicTacToe, "123547698", SolvedValue::Draw}};
    twoply::PositionSolver solver(0);
    for (const Case& over : cases) {
        SCOPED_TRACE(over.record);
        Game game(over.kind);
        for (const char digit : std::string(over.record)) {
            ASSERT_TRUE(game.play(digit - '0'));
        }
        ASSERT_TRUE(game.outcome().isOver());
        const twoply::Solution solution = solver.solve(game, twoply::SolveSettings{});
        EXPECT_TRUE(solution.solved);
        EXPECT_EQ(solution.value, over.value);
        EXPECT_EQ(solution.plies, 0);
        EXPECT_TRUE(solution.moves.empty());
        EXPECT_TRUE(solution.bestMoves().empty());
    }
}

// Out of time, a position is not solved and no move it could not prove is
// given a value.
TEST(Solve, APositionNotSolvedInTimeIsNotGuessed) {
    twoply::PositionSolver solver(1);
    twoply::SolveSettings settings;
    settings.seconds = 0.01;
    const Game empty(GameKind::Classic);
    const twoply::Solution solution = solver.solve(empty, settings);
    EXPECT_FALSE(solution.solved);
    EXPECT_TRUE(solution.bestMoves().empty());
    ASSERT_EQ(solution.moves.size(), 7u);
    for (const twoply::MoveValue& move : solution.moves) {
        EXPECT_FALSE(move.solved);
    }
}

// The known result of the classic board, left out of the default run (it
// solves seven positions of 41 empty cells; see docs/expert.md for the
// command and its time): the first player wins only by the centre column,
// with its 21st disc (ply 41); columns 3 and 5 draw; the other four lose.
TEST(Solve, DISABLED_TheEmptyClassicBoard) {
    twoply::PositionSolver solver(1024);
    const twoply::Solution solution =
        solver.solve(Game(GameKind::Classic), twoply::SolveSettings{});
    ASSERT_TRUE(solution.solved);
    EXPECT_EQ(solution.value, SolvedValue::Win);
    EXPECT_EQ(solution.plies, 41);
    EXPECT_EQ(solution.bestMoves(), std::vector<int>{4});
    ASSERT_EQ(solution.moves.size(), 7u);
    for (const twoply::MoveValue& move : solution.moves) {
        const SolvedValue expected = move.number == 4                       ? SolvedValue::Win
                                     : move.number == 3 || move.number == 5 ? SolvedValue::Draw
                                                                            : SolvedValue::Loss;
        EXPECT_EQ(move.value, expected) << "column " << move.number;
    }
}
