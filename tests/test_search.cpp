#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/search.h"
#include "support/scripted_state.h"

// What both searches share: the leaf rules, tested in the same order, and the
// handling of copies and move arrays.

namespace {

using twoply::searchAt;
using twoply::SearchKind;
using twoply::searchTitle;

}  // namespace

// A leaf is evaluated once, with (id, !id), and yields (0, 0). At the depth
// limit isFinal is not asked; a finished state is not asked for its moves.
TEST(SearchLeaves, EvaluateOnceAndReturnNoMove) {
    struct Case {
        const char* why;
        const char* tree;
        int brain;
        long eval;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"brain size 0", "(5: 1 2)", 0, 5, {"evaluate r {s} {o}"}},
        {"a negative brain size acts as 0", "(5: 1 2)", -1, 5, {"evaluate r {s} {o}"}},
        {"a far negative brain size acts as 0", "(5: 1 2)", -6, 5, {"evaluate r {s} {o}"}},
        {"a finished state", "(7FW: 1 2)", 2, 7, {"isFinal r {s} {o}", "evaluate r {s} {o}"}},
        {"a state won by the opponent",
         "(-7FL: 1 2)",
         2,
         -7,
         {"isFinal r {s} {o}", "evaluate r {s} {o}"}},
        {"a state without moves",
         "7",
         2,
         7,
         {"isFinal r {s} {o}", "getAllowedMoves r", "evaluate r {s} {o}"}},
    };
    for (SearchKind search : twoply::kExactSearchKinds) {
        for (const Case& c : cases) {
            for (int id : {0, 1}) {
                SCOPED_TRACE(std::string(searchTitle(search)) + ", " + c.why + ", id " +
                             std::to_string(id));
                ScriptTree tree(c.tree, id);
                Player player(id);
                player.setBrainsize(c.brain);
                const Position best =
                    searchAt(search, player, tree.root(), kRootAlpha, kRootBeta, 0);
                EXPECT_EQ(tree.calls(), forSearcher(c.calls, id));
                EXPECT_EQ(moveText(best), "(0,0)");
                EXPECT_EQ(tree.root()->getEval(), c.eval);
                EXPECT_TRUE(tree.tidy());
            }
        }
    }
}

// Each node holds one child at a time and releases it, and its move array,
// before it returns: along the line being searched at most brainsize copies
// are alive, and none is left afterwards.
TEST(SearchCopies, OneChildPerPlyAndEverythingReleased) {
    for (SearchKind search : twoply::kExactSearchKinds) {
        for (int brain : {1, 2, 3}) {
            SCOPED_TRACE(std::string(searchTitle(search)) + ", brain " + std::to_string(brain));
            ScriptTree tree("(((1 2) (3 4)) ((5 6) (7 8)))");
            Player player(0);
            player.setBrainsize(brain);
            searchAt(search, player, tree.root(), kRootAlpha, kRootBeta, 0);
            EXPECT_EQ(tree.mostLiveCopies(), brain);
            EXPECT_TRUE(tree.tidy());
            EXPECT_EQ(tree.callsOf("delete[]").size(), tree.callsOf("getAllowedMoves").size());
        }
    }
}

// A duplicate() that throws, at any node of the search, leaves the search by
// the exception with everything the search made released on the way out: no
// copy alive, no move array held, the searched state where it was. Every
// duplicate of a clean run is made to fail once.
TEST(SearchCopies, AThrowingDuplicateLeavesNothingBehind) {
    const char* const kTree = "(((1 2) (3 4W)) ((5 6) (7 8)) 9)";
    for (SearchKind search : twoply::kExactSearchKinds) {
        int duplicates = 0;
        {
            ScriptTree clean(kTree);
            Player player(0);
            player.setBrainsize(3);
            searchAt(search, player, clean.root(), kRootAlpha, kRootBeta, 0);
            duplicates = static_cast<int>(clean.callsOf("duplicate").size());
        }
        ASSERT_GT(duplicates, 3);
        for (int failing = 1; failing <= duplicates; ++failing) {
            SCOPED_TRACE(std::string(searchTitle(search)) + ", duplicate " +
                         std::to_string(failing) + " of " + std::to_string(duplicates) + " fails");
            ScriptTree tree(kTree);
            tree.failDuplicate(failing);
            Player player(0);
            player.setBrainsize(3);
            EXPECT_THROW(searchAt(search, player, tree.root(), kRootAlpha, kRootBeta, 0),
                         ScriptFailure);
            const std::vector<std::string> made = tree.callsOf("duplicate");
            ASSERT_EQ(made.size(), static_cast<std::size_t>(failing));
            EXPECT_NE(made.back().find(" failed"), std::string::npos) << made.back();
            EXPECT_TRUE(tree.tidy());
            EXPECT_EQ(tree.callsOf("delete[]").size(), tree.callsOf("getAllowedMoves").size());
        }
    }
}
