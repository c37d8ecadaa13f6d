#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "expert/expert.h"
#include "play/analysis.h"
#include "play/expertsearch.h"
#include "play/game.h"
#include "play/mover.h"
#include "play/record.h"
#include "search/player.h"

// The one mover factory: every kind of setting makes a mover that plays what
// the search it names plays on its own (the library's getMove and
// getMoveMinimax at a depth, the time-bounded move at the depth it reaches,
// the expert within node and depth limits), reports it the same way, and
// leaves the position it is lent as it was.

namespace twoply {
namespace {

struct Opening {
    GameKind game;
    const char* moves;
};

const Opening kPositions[] = {
    {GameKind::Four, ""},       {GameKind::Four, "4453"},    {GameKind::Four, "4444433"},
    {GameKind::Four, "334455"}, {GameKind::TicTacToe, "5"},  {GameKind::TicTacToe, "1537"},
    {GameKind::Classic, "44"},  {GameKind::Classic, "3344"},
};

std::unique_ptr<GameState> stateAfter(const Opening& opening) {
    Game game(opening.game);
    for (int number : readRecord(opening.game, opening.moves).moves) {
        game.play(number);
    }
    return std::unique_ptr<GameState>(game.state().duplicate());
}

int moverAfter(const Opening& opening) {
    return static_cast<int>(std::string(opening.moves).size() % 2);
}

int emptyCells(const GameDescription& game, const Opening& opening) {
    return game.cellCount() - static_cast<int>(std::string(opening.moves).size());
}

// What the library's own search plays at `depth` on a copy, and the value
// it leaves there.
ComputerMove librarysMove(const Opening& opening, SearchKind search, int depth) {
    std::unique_ptr<GameState> state = stateAfter(opening);
    Player player(moverAfter(opening));
    player.setBrainsize(depth);
    ComputerMove expected;
    expected.move = search == SearchKind::Minimax ? player.getMoveMinimax(state.get(), 0)
                                                  : player.getMove(state.get());
    expected.score = state->getEval();
    expected.depth = depth;
    expected.search = search;
    return expected;
}

ComputerMove expertsMove(const Opening& opening, const MoverSetting& setting) {
    std::unique_ptr<GameState> state = stateAfter(opening);
    expert::Searcher searcher(setting.tableMiB);
    expert::Limits limits;
    limits.depth = setting.depth;
    limits.nodes = setting.nodes;
    return expertMove(descriptionOf(opening.game), searcher, *state, moverAfter(opening), limits);
}

void expectSameMove(const ComputerMove& actual, const ComputerMove& expected) {
    EXPECT_EQ(actual.move.getW(), expected.move.getW());
    EXPECT_EQ(actual.move.getH(), expected.move.getH());
    EXPECT_EQ(actual.score, expected.score);
    EXPECT_EQ(actual.depth, expected.depth);
    EXPECT_EQ(actual.proven, expected.proven);
    EXPECT_EQ(actual.search, expected.search);
}

MoverSetting settingOf(SearchKind search, int depth, double seconds, std::uint64_t nodes = 0) {
    MoverSetting setting;
    setting.search = search;
    setting.depth = depth;
    setting.seconds = seconds;
    setting.nodes = nodes;
    setting.tableMiB = 1;
    return setting;
}

}  // namespace

TEST(Mover, EverySettingPlaysWhatItsSearchPlays) {
    // A time-bounded move of 100 s stops at its cap (or the cells left)
    // long before its time: its depth is known in advance.
    const int cap = 4;
    const struct {
        const char* what;
        MoverSetting setting;
    } settings[] = {
        {"alpha-beta at 1", settingOf(SearchKind::AlphaBeta, 1, 0)},
        {"alpha-beta at 6", settingOf(SearchKind::AlphaBeta, 6, 0)},
        {"minimax at 3", settingOf(SearchKind::Minimax, 3, 0)},
        {"alpha-beta in time, capped", settingOf(SearchKind::AlphaBeta, cap, 100)},
        {"minimax in time, capped", settingOf(SearchKind::Minimax, cap, 100)},
        {"the expert to a depth", settingOf(SearchKind::Expert, 7, 0)},
        {"the expert to a node count", settingOf(SearchKind::Expert, 0, 0, 3000)},
    };
    for (const Opening& opening : kPositions) {
        const GameDescription& game = descriptionOf(opening.game);
        for (const auto& each : settings) {
            SCOPED_TRACE(std::string(game.word) + " after '" + opening.moves + "', " + each.what);
            const MoverSetting& setting = each.setting;
            std::unique_ptr<GameState> state = stateAfter(opening);
            state->setEval(12345);
            const ComputerMove chosen = makeMover(game, setting)(*state, moverAfter(opening));

            ComputerMove expected;
            if (setting.search == SearchKind::Expert) {
                expected = expertsMove(opening, setting);
                EXPECT_GT(chosen.nodes, 0u);
            } else if (setting.seconds > 0) {
                const int reached = std::min(cap, emptyCells(game, opening));
                expected = librarysMove(opening, setting.search, reached);
            } else {
                expected = librarysMove(opening, setting.search, setting.depth);
            }
            expectSameMove(chosen, expected);
            EXPECT_GE(chosen.seconds, 0);
            EXPECT_EQ(state->getEval(), 12345) << "the mover searched the state it was lent";
            EXPECT_EQ(state->getWinner(), -1);
        }
    }
}

// The expert's table is kept from move to move, in a searcher of the
// mover's own or in one it is lent (the terminal and the page share theirs
// with their analyses): through the moves of a game the two play alike, and
// the mover holds on to the searcher it was lent.
TEST(Mover, ALentSearcherIsTheOneTheExpertSearchesWith) {
    const GameDescription& game = descriptionOf(GameKind::Four);
    MoverSetting setting = settingOf(SearchKind::Expert, 0, 0, 2000);
    setting.searcher = std::make_shared<expert::Searcher>(1);
    const Mover lent = makeMover(game, setting);
    MoverSetting own = setting;
    own.searcher.reset();
    const Mover alone = makeMover(game, own);
    Game played(GameKind::Four);
    for (int ply = 0; ply < 6; ++ply) {
        const ComputerMove a = lent(played.state(), played.toMove());
        const ComputerMove b = alone(played.state(), played.toMove());
        expectSameMove(a, b);
        ASSERT_TRUE(played.play(game.numberOf(a.move)));
    }
    EXPECT_GT(setting.searcher.use_count(), 1) << "the mover keeps the searcher it was lent";
}

// A stop asked at once still gives the move of the first completed depth.
TEST(Mover, TheExpertStopsWhenAsked) {
    MoverSetting setting = settingOf(SearchKind::Expert, 0, 60);
    int asked = 0;
    setting.stopWhen = [&asked] {
        ++asked;
        return true;
    };
    Game game(GameKind::Four);
    const ComputerMove chosen = makeMover(game.description(), setting)(game.state(), 0);
    EXPECT_GT(asked, 0);
    EXPECT_GE(chosen.depth, 1);
    EXPECT_LT(chosen.seconds, 30);
    EXPECT_TRUE(game.play(game.description().numberOf(chosen.move)));
}

// The expert's mover tells its search's iterations, and the one that says
// enough is the move chosen.
TEST(Mover, TheExpertTellsItsIterations) {
    const int kEndAt = 4;
    MoverSetting setting = settingOf(SearchKind::Expert, 0, 60);
    std::vector<int> depths;
    Position last;
    setting.onIteration = [&](const expert::Iteration& iteration) {
        depths.push_back(iteration.depth);
        last = iteration.move;
        return iteration.depth >= kEndAt;
    };
    Game game(GameKind::Four);
    const ComputerMove chosen = makeMover(game.description(), setting)(game.state(), 0);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(chosen.depth, kEndAt);
    EXPECT_EQ(chosen.move.getW(), last.getW());
}

// An exact search at no time needs a depth to search at.
TEST(Mover, AnExactSearchWithoutDepthOrTimeIsRefused) {
    const GameDescription& game = descriptionOf(GameKind::Four);
    for (SearchKind search : kExactSearchKinds) {
        EXPECT_THROW(makeMover(game, settingOf(search, 0, 0)), std::invalid_argument);
        EXPECT_NO_THROW(makeMover(game, settingOf(search, 0, 1)));
    }
}

// A chosen move's verdict is read by the search that chose it: the same
// number is a line within the depth for an exact search and a judgement for
// the expert, whose wins count their plies and whose draws are proven.
TEST(Mover, TheVerdictIsReadByTheSearchThatChose) {
    const GameDescription& game = descriptionOf(GameKind::Four);
    const long line = game.lineScore;
    const struct {
        SearchKind search;
        long score;
        bool proven;
        Verdict verdict;
    } cases[] = {
        {SearchKind::AlphaBeta, line, false, Verdict::Win},
        {SearchKind::Minimax, -line, false, Verdict::Loss},
        {SearchKind::AlphaBeta, 0, false, Verdict::None},
        {SearchKind::Expert, line, false, Verdict::None},
        {SearchKind::Expert, expert::kWinScore - 3, false, Verdict::Win},
        {SearchKind::Expert, -(expert::kWinScore - 4), true, Verdict::Loss},
        {SearchKind::Expert, 0, true, Verdict::Draw},
        {SearchKind::Expert, 0, false, Verdict::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(searchWord(c.search)) + " " + std::to_string(c.score));
        ComputerMove move;
        move.search = c.search;
        move.score = c.score;
        move.proven = c.proven;
        EXPECT_EQ(verdictOf(game, move), c.verdict);
    }
}

}  // namespace twoply
