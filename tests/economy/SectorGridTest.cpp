// The sector grid's part in the world update: which sector a position lies
// in, handing objects to their sector, the controlled-objects list, and
// clearing the grid.
#include "economy/SectorGrid.h"

#include "economy/Sector.h"
#include "world/BGStaticLayer.h"
#include "world/Player.h"
#include "world/WorldTestSupport.h"

#include <climits>
#include <cmath>

namespace {

class SectorGridTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        General.SectorsActive = 1;
    }
};

TEST_F(SectorGridTest, PositionsMapToCellsByFloorDivision) {
    SectorGridMinX = SectorGridMinY = 0;
    SectorGridSize = 0;
    int32_t column = 7, row = 7;
    EXPECT_FALSE(SectorGrid::WorldToSector(5, 5, column, row)) << "no grid size was ever set";
    EXPECT_EQ(column, 0);
    ASSERT_EQ(SectorGrid::Init(-45000, -45000, 3, 3, 30000, 200), 1);
    struct Case {
        int32_t x, y, column, row;
    };
    const std::vector<Case> cases = {
        {-45000, -45000, 0, 0}, {-15001, 0, 0, 1},  {-15000, 44999, 1, 2},
        {45000, 0, 3, 1},       {-45001, 0, -1, 1}, {INT_MIN, INT_MAX, -71582, 71584},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SectorGrid::WorldToSector(c.x, c.y, column, row));
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, c.row) << c.y;
    }
    // Truncated toward zero first: half a unit left of the grid still maps to
    // column 0.
    auto obj = Plain(-45000.5f, -45000.5f);
    ASSERT_TRUE(SectorGrid::GetObjectSector(*obj, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

TEST_F(SectorGridTest, ObjectsJoinTheSectorUnderThemAsNewArrivals) {
    ASSERT_EQ(SectorGrid::Init(0, 0, 2, 1, 1000, 10), 1);
    auto inside = Plain(1500, 999);
    auto outside = Plain(1500, 1000);
    auto removed = Plain(10, 10);
    removed->Remove();
    auto layer = std::make_shared<BGStaticLayer>();
    GameObject::Join(layer);
    auto nan = Plain(NAN, 10);
    EXPECT_TRUE(SectorGrid::AssignObject(inside));
    const std::shared_ptr<Sector> sector = SectorGrid::GetSector(1, 0);
    EXPECT_EQ(inside->ParentSector.lock(), sector);
    EXPECT_EQ(sector->NewArrivals.IndexOf(inside), 0);
    EXPECT_FALSE(SectorGrid::AssignObject(outside));
    EXPECT_FALSE(SectorGrid::AssignObject(removed));
    EXPECT_FALSE(SectorGrid::AssignObject(layer));
    EXPECT_FALSE(SectorGrid::AssignObject(nullptr));
    EXPECT_TRUE(SectorGrid::AssignObject(nan)) << "NaN truncates to 0";
    EXPECT_EQ(outside->ParentSector.lock(), nullptr);

    EXPECT_TRUE(SectorGrid::Update());
    // Clearing the grid takes every object out of its sector; the objects stay.
    std::shared_ptr<Player> player = Player::Create(nullptr);
    player->SetControlObject(inside);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 1);
    EXPECT_EQ(SectorGrid::Clear(), 1);
    EXPECT_EQ(sector->Destroyed, 1);
    EXPECT_EQ(inside->ParentSector.lock(), nullptr);
    EXPECT_EQ(sector->AllObjects.ItemCount + sector->NewArrivals.ItemCount +
                  sector->ControlledObjects.ItemCount,
              0);
    EXPECT_EQ(inside->Removed, 0);
    EXPECT_FALSE(SectorGrid::Update()) << "no grid";
    EXPECT_FALSE(SectorGrid::AssignObject(inside));
}

TEST_F(SectorGridTest, ControlledMembershipFollowsTheControllingPlayer) {
    ASSERT_EQ(SectorGrid::Init(0, 0, 1, 1, 1000, 10), 1);
    const std::shared_ptr<Sector> sector = SectorGrid::GetSector(0, 0);
    auto obj = Plain(1, 1);
    EXPECT_EQ(sector->UpdateControlledMembership(obj), 1);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 0);
    std::shared_ptr<Player> player = Player::Create(nullptr);
    obj->ControllingPlayer = player;
    sector->UpdateControlledMembership(obj);
    sector->UpdateControlledMembership(obj);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 1) << "listed once";
    obj->ControllingPlayer.reset();
    sector->UpdateControlledMembership(obj);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 0);
    EXPECT_EQ(sector->UpdateControlledMembership(nullptr), 1);
}

} // namespace
