// Waypoints: fixed points and points that move with an object.
#include "world/WayPoint.h"

#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(WayPointTest, CreateKeepsItsFourValuesAndHoldsItsObject) {
    std::shared_ptr<WayPoint> fixed = WayPoint::Create(INT_MIN, INT_MAX, nullptr, 0);
    EXPECT_EQ(fixed->XPos, INT_MIN);
    EXPECT_EQ(fixed->YPos, INT_MAX);
    EXPECT_EQ(fixed->RelativeTo, nullptr);
    EXPECT_EQ(fixed->Locked, 0);
    EXPECT_TRUE(fixed->RelativeToID.empty());

    auto obj = std::make_shared<GameObject>();
    std::weak_ptr<GameObject> alive = obj;
    std::shared_ptr<WayPoint> moving = WayPoint::Create(-30, 12, obj, 255);
    EXPECT_EQ(moving->Locked, 255);
    // A removed object stays referenced until the owner's clean-up lets go.
    obj->Removed = 1;
    obj.reset();
    EXPECT_FALSE(alive.expired());
    EXPECT_EQ(GameObject::ClearIfRemoved(moving->RelativeTo), 1);
    EXPECT_TRUE(alive.expired());
}

} // namespace
