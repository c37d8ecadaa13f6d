#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "expert/expert.h"
#include "match/openingsfile.h"
#include "play/description.h"
#include "play/game.h"
#include "play/levels.h"
#include "play/openings.h"
#include "play/outcome.h"
#include "play/record.h"
#include "play/search.h"
#include "support/boards.h"
#include "support/described_games.h"

// The conformance suite: the same properties for every described game, the
// built-in ones and the test's own small drop game (support/described_games.h),
// each known to the suite by its description alone: its board, its move
// numbering against the moves the game itself lists, random legal games
// ending by the one outcome rule, the game in progress (play, undo, the
// record and its replay) agreeing with a fresh replay, its openings, the
// library's searches and the expert finding a win in one and the one move
// that stops a loss, and the expert's proven results on late positions
// against an exhaustive search.

namespace {

namespace expert = twoply::expert;

using twoply::descriptionOf;
using twoply::Game;
using twoply::GameDescription;
using twoply::GameKind;
using twoply::OutcomeKind;

// Random games per game: enough to meet wins of both sides and draws of
// tic-tac-toe in well under a second.
const int kGames = 300;
// Tic-tac-toe's nine cells.
const int kFewCells = 9;

std::vector<char> cellsOf(GameState& state) {
    GameField* grid = state.getField();
    return std::vector<char>(grid->getData(),
                             grid->getData() + grid->getWidth() * grid->getHeight());
}

std::string shown(const Game& game) {
    return "record '" + game.record() + "'\n" + picture(&game.state());
}

int pick(std::mt19937& random, std::size_t count) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, count - 1)(random));
}

// A game of random legal moves from the empty board, `firstMover` to start,
// to its end. Every move fills a cell, so a game that has not ended after
// every cell is taken has broken the rule: it fails the test instead of
// playing on.
Game randomGame(const GameDescription& description, std::mt19937& random, int firstMover) {
    Game game(description, firstMover);
    const int cells = description.cellCount();
    for (int move = 0; move < cells && !game.outcome().isOver(); ++move) {
        const std::vector<int> legal = game.legalMoves();
        if (legal.empty()) {
            ADD_FAILURE() << "no legal move, yet the game goes on\n" << shown(game);
            return game;
        }
        EXPECT_TRUE(game.play(legal[pick(random, legal.size())])) << shown(game);
    }
    EXPECT_TRUE(game.outcome().isOver()) << "no outcome after every cell\n" << shown(game);
    return game;
}

// Whether `player` holds a line of the game's length anywhere on the board,
// found cell by cell in the four directions from the description's sizes
// alone, without the game's own scans.
bool holdsLine(const GameDescription& description, GameState& state, int player) {
    GameField* grid = state.getField();
    const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int w = 0; w < description.width; ++w) {
        for (int h = 0; h < description.height; ++h) {
            for (const auto& step : steps) {
                int run = 0;
                while (run < description.line &&
                       grid->getValue(w + run * step[0], h + run * step[1], 0) == player) {
                    ++run;
                }
                if (run == description.line) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The game's moves replayed on a fresh game.
Game replayed(const Game& game, std::size_t moves) {
    Game copy(game.description(), game.firstMover());
    for (std::size_t i = 0; i < moves; ++i) {
        copy.play(game.moves()[i]);
    }
    return copy;
}

class EveryGame : public testing::TestWithParam<const GameDescription*> {
protected:
    const GameDescription& game() const { return *GetParam(); }
};

std::string gameName(const testing::TestParamInfo<const GameDescription*>& info) {
    return info.param->word;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Descriptions, EveryGame, testing::ValuesIn(describedGames()), gameName);

TEST(GameDescriptions, EveryWordNamesItsOwnGame) {
    std::set<std::string> words;
    for (GameKind kind : twoply::kGameKinds) {
        const GameDescription& game = descriptionOf(kind);
        EXPECT_EQ(game.kind, kind) << game.word;
        EXPECT_TRUE(words.insert(game.word).second) << "two games are called " << game.word;
        GameKind found = kind == GameKind::Four ? GameKind::TicTacToe : GameKind::Four;
        EXPECT_TRUE(twoply::gameOfWord(game.word, found)) << game.word;
        EXPECT_EQ(found, kind) << game.word;
    }
    for (const char* word : {"", "Four", "four ", "tic-tac-toe", "chess"}) {
        GameKind untouched = GameKind::TicTacToe;
        EXPECT_FALSE(twoply::gameOfWord(word, untouched)) << "'" << word << "'";
        EXPECT_EQ(untouched, GameKind::TicTacToe) << "'" << word << "'";
    }
}

// The board a front end draws is the grid of a fresh state, empty and going
// on; a record spends one digit on a move.
TEST_P(EveryGame, DescribesTheBoardOfAFreshState) {
    const std::unique_ptr<GameState> state = game().newState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getField()->getWidth(), game().width);
    EXPECT_EQ(state->getField()->getHeight(), game().height);
    EXPECT_EQ(cellsOf(*state), std::vector<char>(game().cellCount(), -1));
    EXPECT_EQ(twoply::outcomeOf(*state).kind, OutcomeKind::Ongoing);
    EXPECT_GE(game().moveCount(), 1);
    EXPECT_LE(game().moveCount(), twoply::kMostMoveNumbers);
    EXPECT_GE(game().line, 2);
    EXPECT_NE(std::string(game().moveNoun()), "");
}

// At every position of random games the move numbers are exactly the moves
// getAllowedMoves lists, in its order: each listed move has a number in range
// whose position plays the same as the listed move, and every other number is
// refused without a change.
TEST_P(EveryGame, MoveNumbersAreTheListedMoves) {
    std::mt19937 random(11);
    for (int g = 0; g < kGames / 10; ++g) {
        Game game(this->game());
        for (int move = 0; move < this->game().cellCount() && !game.outcome().isOver(); ++move) {
            SCOPED_TRACE(shown(game));
            const std::unique_ptr<GameState> lister(game.state().duplicate());
            int count = 0;
            const std::unique_ptr<Position[]> listed(lister->getAllowedMoves(count));
            ASSERT_GT(count, 0);
            std::vector<int> numbers;
            for (int i = 0; i < count; ++i) {
                const int number = this->game().numberOf(listed[i]);
                ASSERT_TRUE(this->game().isMoveNumber(number)) << number;
                EXPECT_TRUE(this->game().isOnBoard(listed[i])) << number;
                const std::unique_ptr<GameState> byList(game.state().duplicate());
                const std::unique_ptr<GameState> byNumber(game.state().duplicate());
                Position listedMove = listed[i];
                Position numberedMove = this->game().positionOf(number);
                ASSERT_TRUE(byList->performMove(game.toMove(), listedMove));
                ASSERT_TRUE(byNumber->performMove(game.toMove(), numberedMove));
                EXPECT_EQ(cellsOf(*byNumber), cellsOf(*byList)) << "move " << number;
                EXPECT_EQ(this->game().numberOf(numberedMove), number);
                numbers.push_back(number);
            }
            EXPECT_EQ(game.legalMoves(), numbers);
            for (int number = -1; number <= this->game().moveCount() + 1; ++number) {
                if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
                    continue;
                }
                Game refused = replayed(game, game.moves().size());
                EXPECT_FALSE(refused.play(number)) << "move " << number;
                EXPECT_EQ(refused.record(), game.record());
                EXPECT_EQ(cellsOf(refused.state()), cellsOf(game.state()));
            }
            ASSERT_TRUE(game.play(numbers[pick(random, numbers.size())]));
        }
    }
}

// A random game ends by the rule within the board's cells: a win goes to the
// side that moved last (play stops at the first line), a draw fills the
// board; after the end no move is taken. Its record reads back as its moves,
// takes no move after the end either, and replays to the same board and
// outcome.
TEST_P(EveryGame, RandomGamesEndByTheRuleAndReplayFromTheirRecord) {
    std::mt19937 random(5);
    int wins[2] = {0, 0};
    int draws = 0;
    for (int g = 0; g < kGames; ++g) {
        const Game game = randomGame(this->game(), random, g % 2);
        SCOPED_TRACE(shown(game));
        const twoply::Outcome& outcome = game.outcome();
        ASSERT_TRUE(outcome.isOver());
        const int lastMover = twoply::opponentOf(game.toMove());
        // Before the last move no line stood on the board; after it only the
        // winner's does, or none in a draw.
        const Game before = replayed(game, game.moves().size() - 1);
        EXPECT_FALSE(holdsLine(this->game(), before.state(), 0) ||
                     holdsLine(this->game(), before.state(), 1));
        EXPECT_FALSE(holdsLine(this->game(), game.state(), twoply::opponentOf(lastMover)));
        EXPECT_EQ(holdsLine(this->game(), game.state(), lastMover),
                  outcome.kind == OutcomeKind::Win);
        if (outcome.kind == OutcomeKind::Win) {
            EXPECT_EQ(outcome.winner, lastMover);
            EXPECT_EQ(outcome.code(), lastMover);
            ++wins[outcome.winner];
        } else {
            EXPECT_EQ(outcome.code(), 2);
            const std::vector<char> cells = cellsOf(game.state());
            EXPECT_EQ(std::count(cells.begin(), cells.end(), -1), 0);
            ++draws;
        }
        EXPECT_TRUE(game.legalMoves().empty());
        Game after = replayed(game, game.moves().size());
        for (int number = 1; number <= this->game().moveCount(); ++number) {
            EXPECT_FALSE(after.play(number)) << "move " << number << " after the end";
        }

        const twoply::RecordReading reading = twoply::readRecord(this->game(), game.record());
        ASSERT_TRUE(reading.ok()) << reading.message;
        EXPECT_EQ(reading.moves, game.moves());
        EXPECT_EQ(twoply::recordText(reading.moves), game.record());
        const twoply::RecordReading extra = twoply::readRecord(this->game(), game.record() + "1");
        EXPECT_EQ(extra.error, twoply::RecordError::AfterEnd);
        EXPECT_EQ(extra.position, game.moves().size() + 1);

        const Game again = replayed(game, game.moves().size());
        EXPECT_EQ(cellsOf(again.state()), cellsOf(game.state()));
        EXPECT_EQ(again.outcome().code(), outcome.code());
        EXPECT_EQ(twoply::outcomeOf(again.state()).code(), outcome.code());
    }
    EXPECT_GT(wins[0], 0);
    EXPECT_GT(wins[1], 0);
    // Only a board of few cells fills up often in random play.
    if (game().cellCount() <= kFewCells) {
        EXPECT_GT(draws, 0);
    }
}

// Undo takes back the last moves: the game is then the one that played only
// the moves before them, turn, last move and outcome included. Taking back
// more moves than were played changes nothing.
TEST_P(EveryGame, UndoIsTheReplayWithoutTheLastMoves) {
    std::mt19937 random(8);
    for (int g = 0; g < kGames / 3; ++g) {
        Game game = randomGame(this->game(), random, g % 2);
        const Game full = replayed(game, game.moves().size());
        ASSERT_FALSE(game.undo(game.moves().size() + 1));
        EXPECT_EQ(game.record(), full.record());
        const std::size_t back = static_cast<std::size_t>(pick(random, game.moves().size() + 1));
        const Game expected = replayed(full, full.moves().size() - back);
        ASSERT_TRUE(game.undo(back));
        SCOPED_TRACE("undo " + std::to_string(back) + " of " + shown(full));
        EXPECT_EQ(game.record(), expected.record());
        EXPECT_EQ(cellsOf(game.state()), cellsOf(expected.state()));
        EXPECT_EQ(game.toMove(), expected.toMove());
        EXPECT_EQ(game.outcome().code(), expected.outcome().code());
        EXPECT_EQ(game.hasLastMove(), expected.hasLastMove());
        EXPECT_EQ(game.lastMove().getW(), expected.lastMove().getW());
        EXPECT_EQ(game.lastMove().getH(), expected.lastMove().getH());
    }
}

// The sides alternate from the first mover, whose pieces carry its id, and
// the last move is the cell the piece took.
TEST_P(EveryGame, TheFirstMoverStartsAndTheSidesAlternate) {
    for (int first : {0, 1}) {
        Game game(this->game(), first);
        EXPECT_FALSE(game.hasLastMove());
        EXPECT_EQ(game.toMove(), first);
        const int number = game.legalMoves().front();
        ASSERT_TRUE(game.play(number));
        EXPECT_EQ(game.toMove(), twoply::opponentOf(first));
        ASSERT_TRUE(game.hasLastMove());
        const Position& last = game.lastMove();
        EXPECT_EQ(game.state().getField()->getValue(last.getW(), last.getH(), 0), first);
        EXPECT_EQ(this->game().numberOf(last), number);
        game.restart(twoply::opponentOf(first));
        EXPECT_EQ(game.record(), "");
        EXPECT_EQ(game.toMove(), twoply::opponentOf(first));
        EXPECT_EQ(cellsOf(game.state()), std::vector<char>(this->game().cellCount(), -1));
    }
}

// The built-in openings are records of the game that leave it going, read
// as an openings file reads them, each once.
TEST_P(EveryGame, OpeningsAreRecordsThatLeaveTheGameGoing) {
    ASSERT_NE(game().openings, nullptr);
    const std::vector<std::string>& openings = game().openings();
    ASSERT_FALSE(openings.empty());
    std::string text;
    for (const std::string& moves : openings) {
        text += moves + "\n";
    }
    std::vector<std::string> read;
    twoply::MatchFault fault;
    EXPECT_TRUE(twoply::readOpenings(game(), text, "builtin", read, fault)) << fault.detail;
    EXPECT_EQ(read, openings);
    EXPECT_EQ(std::set<std::string>(openings.begin(), openings.end()).size(), openings.size());
    EXPECT_GE(twoply::defaultBrainSize(game(), twoply::SearchKind::AlphaBeta), 1);
    EXPECT_GE(twoply::defaultBrainSize(game(), twoply::SearchKind::Minimax), 1);
}

namespace {

// The expert's search of a described game: the one door through which the
// suite asks the expert, so that how the game is handed to it is decided
// here once.
expert::Result expertResult(const GameDescription& game, GameState& state, int mover,
                            const expert::Limits& limits) {
    expert::Searcher searcher(1);
    return searcher.search(*game.expert, state, mover, limits);
}

// The game after the record's moves, player 0 first.
Game gameAfter(const GameDescription& description, const std::vector<int>& numbers) {
    Game game(description);
    for (int number : numbers) {
        EXPECT_TRUE(game.play(number)) << number;
    }
    return game;
}

// The move number of cell (w, h): for a column game only w counts.
int numberAt(const GameDescription& game, int w, int h) {
    Position cell;
    cell.setW(w);
    cell.setH(h);
    return game.numberOf(cell);
}

// X (player 0) in the first line - 1 cells of the top row of a cell board or
// the bottom row of a drop board, O on the next row: X to move completes the
// row with the cell after them. Without O's last move O must take that cell.
struct Threat {
    std::vector<int> winInOne;  // X to move, and wins with `target`
    std::vector<int> block;     // O to move, and loses unless it takes `target`
    int target;
};

Threat threatOf(const GameDescription& game) {
    Threat threat;
    for (int w = 0; w < game.line - 1; ++w) {
        threat.winInOne.push_back(numberAt(game, w, 0));
        threat.winInOne.push_back(numberAt(game, w, 1));
    }
    threat.block = threat.winInOne;
    threat.block.pop_back();
    threat.target = numberAt(game, game.line - 1, 0);
    return threat;
}

}  // namespace

// The library's two exact searches at brain size 2 and the expert at depth 2
// take the win in one and, a move earlier, the one cell that stops it.
TEST_P(EveryGame, SearchesAndTheExpertTakeTheWinAndTheBlock) {
    const Threat threat = threatOf(game());
    const std::vector<int>* positions[] = {&threat.winInOne, &threat.block};
    for (const std::vector<int>* moves : positions) {
        const Game position = gameAfter(game(), *moves);
        SCOPED_TRACE(shown(position));
        ASSERT_FALSE(position.outcome().isOver());
        for (twoply::SearchKind search : twoply::kExactSearchKinds) {
            Player player(position.toMove());
            player.setBrainsize(2);
            const twoply::ComputerMove choice =
                twoply::chooseMove(player, position.state(), search);
            EXPECT_EQ(game().numberOf(choice.move), threat.target) << twoply::searchWord(search);
        }
        expert::Limits limits;
        limits.depth = 2;
        const expert::Result result =
            expertResult(game(), position.state(), position.toMove(), limits);
        ASSERT_EQ(result.status, expert::Status::Searched) << result.refusal;
        EXPECT_EQ(game().numberOf(result.move), threat.target);
    }
}

namespace {

// The value of the game for `mover` under best play, searched to every end
// through GameState alone: 1 a win, 0 a draw, -1 a loss. A line on the
// board is the previous mover's (isFinal); no move left is a draw.
int exhaustiveValue(GameState& state, int mover, int alpha, int beta) {
    const std::unique_ptr<GameState> probe(state.duplicate());
    if (probe->isFinal(mover, twoply::opponentOf(mover))) {
        return probe->getWinner() == mover ? 1 : -1;
    }
    int count = 0;
    const std::unique_ptr<Position[]> moves(probe->getAllowedMoves(count));
    if (count == 0) {
        return 0;
    }
    int best = -1;
    for (int i = 0; i < count && alpha < beta; ++i) {
        const std::unique_ptr<GameState> child(state.duplicate());
        Position move = moves[i];
        child->performMove(mover, move);
        best = std::max(best, -exhaustiveValue(*child, twoply::opponentOf(mover), -beta, -alpha));
        alpha = std::max(alpha, best);
    }
    return best;
}

// A move of the side to move that neither completes a line nor lets the
// other side complete one with its reply: play that keeps a game going.
bool isQuiet(const Game& game, int number) {
    const int mover = game.toMove();
    const int other = twoply::opponentOf(mover);
    const std::unique_ptr<GameState> after(game.state().duplicate());
    Position move = game.description().positionOf(number);
    if (!after->performMove(mover, move) || after->isFinal(mover, other)) {
        return false;
    }
    int count = 0;
    const std::unique_ptr<Position[]> replies(after->getAllowedMoves(count));
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<GameState> answered(after->duplicate());
        Position reply = replies[i];
        answered->performMove(other, reply);
        if (answered->isFinal(other, mover)) {
            return false;
        }
    }
    return count > 0;
}

// A position with at most `empty` empty cells that no line has ended,
// reached by random quiet play from the empty board; false when the play
// ran out of quiet moves first.
bool latePosition(const GameDescription& description, std::mt19937& random, int empty,
                  Game& found) {
    Game game(description);
    while (description.cellCount() - static_cast<int>(game.moves().size()) > empty) {
        std::vector<int> quiet;
        for (int number : game.legalMoves()) {
            if (isQuiet(game, number)) {
                quiet.push_back(number);
            }
        }
        if (quiet.empty()) {
            return false;
        }
        game.play(quiet[pick(random, quiet.size())]);
    }
    found = std::move(game);
    return true;
}

}  // namespace

// On late positions, where an exhaustive search reaches every end, the
// expert proves the same value: a win, a draw or a loss for the side to move.
TEST_P(EveryGame, TheExpertProvesWhatAnExhaustiveSearchFinds) {
    // At most 8, and few enough on a small board that play has begun.
    const int kEmptyCells = std::min(8, game().cellCount() / 2);
    const int kPositions = 6;
    const int kTries = 400;
    std::mt19937 random(17);
    int compared = 0;
    for (int attempt = 0; attempt < kTries && compared < kPositions; ++attempt) {
        Game position(game());
        if (!latePosition(game(), random, kEmptyCells, position)) {
            continue;
        }
        SCOPED_TRACE(shown(position));
        const int mover = position.toMove();
        const int value = exhaustiveValue(position.state(), mover, -1, 1);
        expert::Limits limits;
        limits.depth = kEmptyCells;
        const expert::Result result = expertResult(game(), position.state(), mover, limits);
        ASSERT_EQ(result.status, expert::Status::Searched) << result.refusal;
        ASSERT_TRUE(result.proven);
        const expert::ScoreKind kind = expert::scoreKindOf(result.score);
        const int proven = kind == expert::ScoreKind::Win    ? 1
                           : kind == expert::ScoreKind::Loss ? -1
                                                             : 0;
        EXPECT_EQ(proven, value) << "expert score " << result.score;
        if (proven == 0) {
            EXPECT_EQ(result.score, 0);
        }
        ++compared;
    }
    EXPECT_EQ(compared, kPositions) << "too few late positions reached by quiet play";
}

namespace {

// The board's picture (support/boards.h) with the winning cells drawn as
// '#', cut to its last `rows` rows.
std::string markedPicture(const Game& game, std::size_t rows) {
    std::string text = picture(&game.state());
    const std::size_t width = static_cast<std::size_t>(game.description().width) + 1;
    for (const Position& cell : game.winningCells()) {
        text[static_cast<std::size_t>(cell.getH()) * width + cell.getW()] = '#';
    }
    return text.substr(text.size() - rows * width);
}

}  // namespace

// Every run of the winner's pieces through the last move that is long
// enough, whole and once; nothing for a game that no line has ended.
TEST(GameWinningCells, MarkTheLinesThroughTheLastMove) {
    struct Case {
        GameKind kind;
        std::string record;
        std::string marked;  // the bottom rows, '#' for a winning cell
    };
    const std::vector<Case> cases = {
        {GameKind::Four, "1212121", "#......\n#O.....\n#O.....\n#O.....\n"},
        {GameKind::Four, "12233434474", "...#...\n..#X...\n.#XO...\n#OOO..O\n"},
        // A line longer than four is marked whole.
        {GameKind::Four, "1122335566774", "OOO.OOO\n#######\n"},
        {GameKind::Four, "4453", "...O...\n..OXX..\n"},
        {GameKind::TicTacToe, "14253", "###\nOO.\n...\n"},
        // One move completes both diagonals.
        {GameKind::TicTacToe, "123476985", "#O#\nO#O\n#O#\n"},
        {GameKind::TicTacToe, "123457698", "XOX\nOXX\nOXO\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(descriptionOf(c.kind).word) + " " + c.record);
        Game game(c.kind);
        for (const int number : twoply::readRecord(c.kind, c.record).moves) {
            game.play(number);
        }
        const std::size_t rows =
            static_cast<std::size_t>(std::count(c.marked.begin(), c.marked.end(), '\n'));
        EXPECT_EQ(markedPicture(game, rows), c.marked) << shown(game);
    }
}
