// One setting for a computer whatever front end chose it: the terminal's
// options and the match's players that name the same strength make the
// same MoverSetting (play/mover.h), so they play the same moves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/computersetting.h"
#include "app/matchplayer.h"
#include "app/options.h"
#include "play/game.h"

namespace {

using twoply::GameKind;
using twoply::MoverSetting;
using twoply::SearchKind;

// The second player's setting: a computer unless told otherwise.
MoverSetting terminalSetting(const std::vector<std::string>& args) {
    Options options;
    std::ostringstream out;
    std::ostringstream err;
    const OptionsOutcome outcome = parseOptions(args, options, out, err);
    EXPECT_TRUE(outcome.run) << err.str();
    return moverSettingOf(options, 1);
}

MoverSetting matchSetting(const std::string& text) {
    MatchPlayer player;
    std::string error;
    EXPECT_TRUE(parseMatchPlayer(text, GameKind::Four, player, error)) << error;
    EXPECT_TRUE(player.setting.has_value()) << text;
    return player.setting.value_or(MoverSetting());
}

}  // namespace

TEST(ComputerSetting, TheTerminalAndTheMatchNameTheSameStrengthAlike) {
    const struct {
        std::vector<std::string> args;
        const char* player;
        SearchKind search;
        int depth;
        double seconds;
    } cases[] = {
        {{"--brain", "5"}, "alphabeta:5", SearchKind::AlphaBeta, 5, 0},
        {{"--search", "minimax", "--brain", "3"}, "minimax:3", SearchKind::Minimax, 3, 0},
        {{"--level", "3"}, "alphabeta:5", SearchKind::AlphaBeta, 5, 0},
        // --time without --brain leaves the depth uncapped, as time: does.
        {{"--time", "0.5"}, "time:0.5", SearchKind::AlphaBeta, 0, 0.5},
        {{"--search", "expert", "--time", "1.5"}, "expert:1.5", SearchKind::Expert, 0, 1.5},
        {{"--search", "expert"}, "expert:1", SearchKind::Expert, 0, 1},
        {{"--level", "6"}, "expert:1", SearchKind::Expert, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        const MoverSetting terminal = terminalSetting(c.args);
        const MoverSetting match = matchSetting(c.player);
        for (const MoverSetting& setting : {terminal, match}) {
            EXPECT_EQ(setting.search, c.search);
            EXPECT_EQ(setting.depth, c.depth);
            EXPECT_DOUBLE_EQ(setting.seconds, c.seconds);
            EXPECT_EQ(setting.nodes, 0u);
            EXPECT_EQ(setting.tableMiB, match.tableMiB);
        }
    }
}

// A brain size beside --time caps the depth of the computer it names, and
// the mover made from the terminal's setting stops there, as the match's
// time-bounded player would with the same cap.
TEST(ComputerSetting, ABrainSizeBesideTheTimeCapsTheMover) {
    const MoverSetting capped = terminalSetting({"--time", "100", "--brain2", "3"});
    EXPECT_EQ(capped.depth, 3);
    twoply::Game game(GameKind::TicTacToe);
    const twoply::ComputerMove chosen =
        twoply::makeMover(game.description(), capped)(game.state(), 0);
    EXPECT_EQ(chosen.depth, 3);
    // The other computer, given no brain size, is not capped.
    Options options;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_TRUE(
        parseOptions({"--first", "computer", "--time", "100", "--brain2", "3"}, options, out, err)
            .run)
        << err.str();
    EXPECT_EQ(moverSettingOf(options, 0).depth, 0);
    EXPECT_EQ(moverSettingOf(options, 1).depth, 3);
}

TEST(ComputerSetting, AnOutsideEngineHasNoSettingOfOurs) {
    MatchPlayer player;
    std::string error;
    ASSERT_TRUE(parseMatchPlayer("engine:/bin/true", GameKind::Four, player, error)) << error;
    EXPECT_FALSE(player.setting.has_value());
}
