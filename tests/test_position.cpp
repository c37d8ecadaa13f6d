#include <gtest/gtest.h>

#include "model/position.h"

TEST(Position, DefaultIsOrigin) {
    Position p;
    EXPECT_EQ(p.getW(), 0);
    EXPECT_EQ(p.getH(), 0);
}

TEST(Position, TwoArgumentConstructorTakesHeightFirst) {
    Position p(3, 5);
    EXPECT_EQ(p.getW(), 5);
    EXPECT_EQ(p.getH(), 3);
}

TEST(Position, CopyAndAssignmentCopyBothCoordinates) {
    Position source(7, -2);
    Position copy(source);
    EXPECT_EQ(copy.getW(), -2);
    EXPECT_EQ(copy.getH(), 7);

    Position target;
    Position returned = (target = source);
    EXPECT_EQ(target.getW(), -2);
    EXPECT_EQ(target.getH(), 7);
    // The assignment hands back an independent copy, not the target itself.
    returned.setW(40);
    returned.setH(41);
    EXPECT_EQ(target.getW(), -2);
    EXPECT_EQ(target.getH(), 7);
}

TEST(Position, AccessorsStoreAnyValue) {
    Position p;
    p.setW(-100);
    p.setH(1 << 30);
    EXPECT_EQ(p.getW(), -100);
    EXPECT_EQ(p.getH(), 1 << 30);
}
