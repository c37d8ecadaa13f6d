#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "search/player.h"
#include "support/array_watch.h"

// A player owns raw memory (its name), so an accidental copy must not compile.
static_assert(!std::is_copy_constructible<Player>::value, "Player must not be copyable");
static_assert(!std::is_copy_assignable<Player>::value, "Player must not be assignable");

TEST(Player, NewPlayerRecord) {
    for (int id : {0, 1, 7}) {
        Player player(id);
        EXPECT_EQ(player.getName(), nullptr);
        EXPECT_EQ(player.getScore(), 0);
        EXPECT_EQ(player.getID(), id);
        EXPECT_FALSE(player.getAI());
        EXPECT_EQ(player.getBrainsize(), 1);
    }
}

// A brain size below 0 is stored as given; only the searches treat it as 0.
TEST(Player, SettersStoreValuesUnchanged) {
    Player player(0);
    player.setID(1);
    player.setAI(true);
    player.setBrainsize(-4);
    EXPECT_EQ(player.getID(), 1);
    EXPECT_TRUE(player.getAI());
    EXPECT_EQ(player.getBrainsize(), -4);
}

TEST(Player, ScoreRunsUntilReset) {
    Player player(0);
    player.incrementScore(5);
    player.incrementScore(-2);
    EXPECT_EQ(player.getScore(), 3);
    player.resetScore();
    EXPECT_EQ(player.getScore(), 0);
    player.incrementScore(-7);
    EXPECT_EQ(player.getScore(), -7);
}

// The name is the player's own copy: a new setName releases the copy held
// before, and getName lends the stored copy itself.
TEST(PlayerName, KeepsAnOwnCopyAndReleasesTheOldOne) {
    std::vector<std::string> released;
    ArrayWatch watch([&released](const std::string& label) { released.push_back(label); });
    Player player(0);
    char text[] = "Ada";
    player.setName(text);
    char* first = player.getName();
    EXPECT_NE(first, text);
    text[0] = 'X';
    EXPECT_STREQ(player.getName(), "Ada");
    EXPECT_EQ(player.getName(), first);

    watch.watch(first, "Ada");
    player.setName("Grace");
    EXPECT_EQ(released, std::vector<std::string>{"Ada"});
    EXPECT_STREQ(player.getName(), "Grace");
}

// The two choices the record makes where nothing in the system depends on
// them: null releases the name, and the player's own copy may be given back.
TEST(PlayerName, NullReleasesAndOwnCopyIsKept) {
    std::vector<std::string> released;
    ArrayWatch watch([&released](const std::string& label) { released.push_back(label); });
    Player player(0);
    player.setName("Ada");
    watch.watch(player.getName(), "Ada");
    player.setName(player.getName());
    EXPECT_STREQ(player.getName(), "Ada");
    EXPECT_EQ(released, std::vector<std::string>{"Ada"});

    watch.watch(player.getName(), "second Ada");
    player.setName(nullptr);
    EXPECT_EQ(player.getName(), nullptr);
    EXPECT_EQ(released, (std::vector<std::string>{"Ada", "second Ada"}));
}

TEST(PlayerName, DestructionReleasesTheName) {
    std::vector<std::string> released;
    ArrayWatch watch([&released](const std::string& label) { released.push_back(label); });
    Player* player = new Player(0);
    player->setName("Ada");
    watch.watch(player->getName(), "Ada");
    delete player;
    EXPECT_EQ(released, std::vector<std::string>{"Ada"});
}
