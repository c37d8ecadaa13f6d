#include <gtest/gtest.h>

#include <set>
#include <string>

#include "play/levels.h"

// The ladder every front end offers: named once each, each level searching
// at least as far as the one below it, and the default game on it.

namespace {

using twoply::GameKind;
using twoply::Level;
using twoply::SearchKind;

}  // namespace

TEST(Levels, TheLadderClimbsAndHoldsTheDefaultGame) {
    const std::vector<Level>& ladder = twoply::levels();
    ASSERT_FALSE(ladder.empty());
    std::set<std::string> names;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        SCOPED_TRACE(ladder[i].name);
        EXPECT_TRUE(names.insert(ladder[i].name).second) << "a name given twice";
        if (i > 0 && ladder[i].search == ladder[i - 1].search) {
            EXPECT_GT(ladder[i].brainSize, ladder[i - 1].brainSize);
        }
    }
    const int level = twoply::defaultLevel();
    ASSERT_GE(level, 1);
    ASSERT_LE(level, static_cast<int>(ladder.size()));
    const Level& standard = ladder[static_cast<std::size_t>(level - 1)];
    EXPECT_EQ(standard.search, SearchKind::AlphaBeta);
    EXPECT_EQ(standard.brainSize, twoply::defaultBrainSize(GameKind::Four, SearchKind::AlphaBeta));
}

TEST(Levels, TextNamesTheLevelItsSearchAndBrain) {
    EXPECT_EQ(twoply::levelText(twoply::levels()[2]), "club: alpha-beta, brain 5");
    EXPECT_EQ(twoply::levelText(Level{"top", SearchKind::Expert, 0, 1.5}),
              "top: expert, 1.5 s a move");
}
