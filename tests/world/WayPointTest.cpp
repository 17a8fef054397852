// Waypoints: fixed points and points that move with an object, as a ship
// keeps them.
#include "world/WayPoint.h"

#include "WorldTestSupport.h"
#include "core/Settings.h"
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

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

class ShipWayPointTest : public WorldFixture {};

// A ship's route is made of the same waypoints as everything else in the
// game: the ship's clean-up drops an unlocked point whose object went, and
// keeps a locked one as a fixed point.
TEST_F(ShipWayPointTest, TheShipsCleanUpDropsUnlockedPointsOfAGoneObjectAndKeepsLockedOnesFixed) {
    const int32_t type = AddShipType(0, 0);
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    std::shared_ptr<GameObject> mark = Plain(50, 60);
    ship->AddWayPoint(1, 2, mark, 0, 0);
    ship->AddWayPoint(3, 4, mark, 7, 0);
    ship->AddWayPoint(5, 6, nullptr, 0, 1);
    mark->Remove();
    ship->CleanupReferences();
    ASSERT_EQ(ship->WayPoints.size(), 2u);
    EXPECT_EQ(ship->WayPoints[0]->XPos, 5);
    EXPECT_EQ(ship->WayPoints[0]->YPos, 6);
    EXPECT_FALSE(ship->WayPoints[0]->RelativeTo);
    EXPECT_EQ(ship->WayPoints[1]->XPos, 53) << "where the object last held it";
    EXPECT_EQ(ship->WayPoints[1]->YPos, 64);
    EXPECT_EQ(ship->WayPoints[1]->Locked, 7);
    EXPECT_FALSE(ship->WayPoints[1]->RelativeTo) << "a fixed point now";
    EXPECT_EQ(ship->AddWayPoint(7, 8, nullptr, 0, 0), 2);
    EXPECT_EQ(ship->AddWayPoint(9, 9, nullptr, 0, 1), 0);
}

// An escort's locked point 60 ahead of its carrier's nose: when the carrier
// goes, the point stays where the carrier last held it, turned with the
// carrier as the escort flew to it, never at the bare offset from the origin.
TEST_F(ShipWayPointTest, ALockedPointOfAGoneObjectStaysWhereTheObjectLastHeldIt) {
    struct Case {
        const char* name;
        float x, y, angle;
        int32_t angleStep;
        int32_t expectedX, expectedY;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"nose up", 5000, 5200, 0, 0, 5000, 5140},
        {"turned a quarter clockwise", 5000, 5200, 90, 0, 5060, 5200},
        {"the turn snapped as it is flown", 5000, 5200, 80, 45, 5060, 5200},
        {"beyond the edge of the plane", 1e30f, -1e30f, 180, 0, INT_MAX, INT_MIN},
        {"nowhere", nan, nan, nan, 0, 0, 0},
    };
    const int32_t type = AddShipType(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        System.AngleStep = c.angleStep;
        std::shared_ptr<Ship> escort = Ship::Create(type, 4000, 4000);
        std::shared_ptr<GameObject> carrier = Plain(c.x, c.y);
        carrier->Angle = c.angle;
        escort->AddWayPoint(0, -60, carrier, 1, 0);
        carrier->Remove();
        escort->CleanupReferences();
        ASSERT_EQ(escort->WayPoints.size(), 1u);
        EXPECT_EQ(escort->WayPoints[0]->XPos, c.expectedX);
        EXPECT_EQ(escort->WayPoints[0]->YPos, c.expectedY);
        EXPECT_FALSE(escort->WayPoints[0]->RelativeTo);
        escort->Remove();
    }
}

} // namespace
