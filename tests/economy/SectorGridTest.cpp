// The sector grid's part in the world update: which sector a position lies
// in, handing objects to their sector, the controlled-objects list, straight
// paths and distances between sectors, the activation pass spread over
// frames, departures, the two clocks, and clearing the grid.
#include "economy/SectorGrid.h"

#include "SectorTestSupport.h"
#include "economy/Sector.h"
#include "world/BGStaticLayer.h"
#include "world/Camera.h"
#include "world/Player.h"
#include "world/WorldTestSupport.h"

#include <climits>
#include <cmath>

namespace {

class SectorGridTest : public WorldFixture {
  protected:
    // The base fixture runs first and SectorsActive is switched on after it, so the tests below
    // run with sectors enabled whatever the base has set up.
    void SetUp() override {
        WorldFixture::SetUp();
        General.SectorsActive = 1;
    }
};

TEST_F(SectorGridTest, PositionsMapToCellsByFloorDivision) {
    // Clear leaves the grid's numbers in place, so the state before any Init has to be made by
    // hand here. The size of 0 is what makes WorldToSector answer false.
    SectorGridMinX = SectorGridMinY = 0;
    SectorGridSize = 0;
    // The outputs start at 7 so that the check after the failed call shows it wrote 0 instead of
    // leaving the caller's value.
    int32_t column = 7, row = 7;
    EXPECT_FALSE(SectorGrid::WorldToSector(5, 5, column, row)) << "no grid size was ever set";
    EXPECT_EQ(column, 0);
    ASSERT_EQ(SectorGrid::Init(-45000, -45000, 3, 3, 30000, 200), 1);
    struct Case {
        int32_t x, y, column, row;
    };
    // A cell is (position - minimum) / 30000, rounded down. For x = -15001 that is 29999 / 30000,
    // column 0, and one unit further right is column 1. For x = -45001 it is -1 / 30000, which
    // must give -1 where plain integer division would give 0. With INT_MAX the difference is
    // 2147528647, too large for 32 bits, and the row is 71584.
    const std::vector<Case> cases = {
        {-45000, -45000, 0, 0}, {-15001, 0, 0, 1},  {-15000, 44999, 1, 2},
        {45000, 0, 3, 1},       {-45001, 0, -1, 1}, {INT_MIN, INT_MAX, -71582, 71584},
    };
    for (const Case& c : cases) {
        // The answer is true for cells outside the 3 by 3 grid as well, such as column 3 or -1. A
        // caller has to check the range itself before using the cell.
        ASSERT_TRUE(SectorGrid::WorldToSector(c.x, c.y, column, row));
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, c.row) << c.y;
    }
    // Truncated toward zero first: half a unit left of the grid still maps to
    // column 0.
    auto obj = Plain(-45000.5f, -45000.5f);
    // -45000.5 is cut to -45000 and gives column 0. Rounding it down first would give -45001,
    // which is column -1 in the cases above.
    ASSERT_TRUE(SectorGrid::GetObjectSector(*obj, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

TEST_F(SectorGridTest, ObjectsJoinTheSectorUnderThemAsNewArrivals) {
    // Two columns and one row of 1000: x runs from 0 to 1999 and y from 0 to 999, so y = 1000
    // below is the first position off the grid.
    ASSERT_EQ(SectorGrid::Init(0, 0, 2, 1, 1000, 10), 1);
    auto inside = Plain(1500, 999);
    auto outside = Plain(1500, 1000);
    auto removed = Plain(10, 10);
    removed->Remove();
    // The layer is a live object that has joined the world, yet AssignObject refuses it: being
    // present and not removed is not enough to get a sector.
    auto layer = std::make_shared<BGStaticLayer>();
    GameObject::Join(layer);
    auto nan = Plain(NAN, 10);
    EXPECT_TRUE(SectorGrid::AssignObject(inside));
    const std::shared_ptr<Sector> sector = SectorGrid::GetSector(1, 0);
    EXPECT_EQ(inside->ParentSector.lock(), sector);
    // An assigned object waits in NewArrivals and moves to AllObjects only when the sector is
    // updated.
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
    // Taking control enters the object in its sector's ControlledObjects at once, without another
    // Update, so Clear has all kinds of membership to undo.
    player->SetControlObject(inside);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 1);
    EXPECT_EQ(SectorGrid::Clear(), 1);
    // The local pointer keeps the sector in memory after the grid has dropped it, which is why its
    // flag and lists can still be read here.
    EXPECT_EQ(sector->Destroyed, 1);
    EXPECT_EQ(inside->ParentSector.lock(), nullptr);
    // None of the three counts can be negative, so a sum of 0 means that all three lists are
    // empty.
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
    // The answer is 1 even when nothing changes, and also for null further down, so it does not
    // tell whether the object is listed.
    EXPECT_EQ(sector->UpdateControlledMembership(obj), 1);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 0);
    std::shared_ptr<Player> player = Player::Create(nullptr);
    // The pointer is set directly, without SetControlObject, so the list can change only through
    // the explicit calls that follow. The second call must find the object already listed.
    obj->ControllingPlayer = player;
    sector->UpdateControlledMembership(obj);
    sector->UpdateControlledMembership(obj);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 1) << "listed once";
    // The method compares the list with ControllingPlayer as it is now: once the pointer is empty,
    // the next call takes the object out.
    obj->ControllingPlayer.reset();
    sector->UpdateControlledMembership(obj);
    EXPECT_EQ(sector->ControlledObjects.ItemCount, 0);
    EXPECT_EQ(sector->UpdateControlledMembership(nullptr), 1);
}

class SectorGridPassTest : public SectorFixture {
  protected:
    // The cells of a list of sectors.
    static std::vector<std::pair<int32_t, int32_t>> Cells(const TListArray<Sector>& list) {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const std::shared_ptr<Sector>& s : list.ToArray())
            cells.emplace_back(s->Column, s->Row);
        return cells;
    }
    // The sectors that are abstract, by index; then every sector live again
    // without converting anything.
    static std::vector<int32_t> FoldedAndReset() {
        // SetActive answers true only if the state changed, so one call with 1 both finds an
        // abstract sector and makes it live again. Calling this helper twice in a row gives an
        // empty list the second time.
        std::vector<int32_t> folded;
        for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
            if (AllSectorList.Items[static_cast<size_t>(i)]->SetActive(1, 1)) folded.push_back(i);
        return folded;
    }
};

TEST_F(SectorGridPassTest, PathsWalkTheCellsALineCrosses) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 5, 5, 100, 20));
    struct Case {
        const char* what;
        int32_t x1, y1, x2, y2, maxCount;
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    // The walk takes one sector size per step along the longer axis and interpolates the other in
    // world units. In the x-major case y grows by about 39.9 a step: 0, 39.9, 79.8, 119.6, 159.5,
    // so the row changes at column 3. Steps outside the grid add no entry, and a maxCount of -1
    // sets no limit.
    const std::vector<Case> cases = {
        {"one sector", 10, 10, 20, 90, -1, {{0, 0}}},
        {"diagonal neighbours, a tie walks y-major", 50, 50, 150, 150, 2, {{0, 0}, {1, 1}}},
        {"x-major", 0, 0, 499, 199, -1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {"y-major", 50, 50, 150, 350, -1, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"backwards", 450, 450, 0, 0, -1, {{4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        {"from outside", -250, 50, 250, 50, -1, {{0, 0}, {1, 0}, {2, 0}}},
        {"to outside", 50, 50, 750, 50, -1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"at most three", 50, 50, 450, 50, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"between the ends of the integers",
         INT_MIN,
         INT_MIN,
         INT_MAX,
         INT_MAX,
         -1,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"nowhere near", INT_MIN, 0, INT_MIN + 1000, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<TListArray<Sector>> path =
            SectorGrid::SectorPath(c.x1, c.y1, c.x2, c.y2, c.maxCount);
        // A line that misses the grid still yields a list, an empty one, so the result can be
        // dereferenced without a check.
        EXPECT_EQ(Cells(*path), c.expected);
        // Each entry alone is what the path of that length holds there.
        for (int32_t i = 0; i <= path->ItemCount; ++i) {
            // SectorPathEntry takes no limit, so it is compared with a path of i + 1 entries and
            // not with the capped one: in the "at most three" case entry 3 exists. Elsewhere the
            // index one past the end must give null.
            const auto prefix = SectorGrid::SectorPath(c.x1, c.y1, c.x2, c.y2, i + 1);
            EXPECT_EQ(SectorGrid::SectorPathEntry(c.x1, c.y1, c.x2, c.y2, i),
                      i < prefix->ItemCount ? prefix->Items[static_cast<size_t>(i)] : nullptr)
                << "entry " << i;
        }
    }
}

TEST_F(SectorGridPassTest, DistancesRunFromZeroToOneAcrossTheGrid) {
    ASSERT_TRUE(SectorGrid::Init(-100, 50, 3, 3, 100, 20));
    EXPECT_EQ(SectorGrid::SectorDistance(1, 1, 1, 1), 0.0f);
    // Distances are measured in cells and divided by the grid's diagonal. Corner to corner is
    // sqrt(8) / sqrt(8) = 1, and two columns along one edge are 2 / sqrt(8) = sqrt(0.5).
    EXPECT_FLOAT_EQ(SectorGrid::SectorDistance(0, 0, 2, 2), 1.0f);
    EXPECT_FLOAT_EQ(SectorGrid::SectorDistance(2, 0, 0, 0), std::sqrt(0.5f));
    int32_t x = 0, y = 0;
    // The result is the low corner of the cell, not its centre: -100 + 2 * 100 = 100 and 50 - 100
    // = -50. Row -1 lies off the grid and is converted all the same.
    EXPECT_TRUE(SectorGrid::SectorToWorld(2, -1, x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, -50);
    SectorGrid::Clear();
    ASSERT_TRUE(SectorGrid::Init(0, 0, 1, 1, 100, 20));
    // The diagonal of a single sector is 0, so a plain division would be 0 / 0 and give NaN.
    EXPECT_EQ(SectorGrid::SectorDistance(0, 0, 0, 0), 0.0f) << "a grid of one sector";
}

TEST_F(SectorGridPassTest, EachFrameExaminesAFewSectorsAndGoesOnWhereTheLastStopped) {
    // Four sectors and no camera near: every sector examined folds, and is
    // made live again after the frame to show who was examined.
    struct Case {
        int32_t perFrame;
        std::vector<std::vector<int32_t>> frames;
    };
    // With 2 a frame, the second frame spends its whole budget on sectors 2 and 3, so the third
    // only finds the end of the list and examines nothing before the pass starts over. With 10,
    // the end is met inside the frame and the next one starts at 0 again. A budget of 0 or less
    // counts as 1.
    const std::vector<Case> cases = {
        {2, {{0, 1}, {2, 3}, {}, {0, 1}}},
        {0, {{0}, {1}, {2}, {3}, {}, {0}}},
        {-1, {{0}, {1}, {2}, {3}, {}, {0}}},
        {10, {{0, 1, 2, 3}, {0, 1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perFrame);
        ResetWorld();
        // The place to resume from is global state, cleared so that a case starts at sector 0
        // wherever the one before it stopped.
        SectorUpdateResume.reset();
        General.SectorRadiusUpdatePerFrame = c.perFrame;
        ASSERT_TRUE(SectorGrid::Init(0, 0, 4, 1, 1000, 20));
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            ASSERT_TRUE(SectorGrid::Update());
            EXPECT_EQ(FoldedAndReset(), c.frames[frame]) << "frame " << frame;
        }
    }
}

TEST_F(SectorGridPassTest, ASectorIsNearACameraWithinTheRadiusOrWhilePlayersControlSomethingInIt) {
    // More than the three sectors there are, so one Update examines the whole grid and each camera
    // position can be judged after a single call.
    General.SectorRadiusUpdatePerFrame = 100;
    General.UpdateRadius = 2000;
    ASSERT_TRUE(SectorGrid::Init(0, 0, 3, 1, 1000, 20));
    // Sector 2's centre is (2500, 500): near within 2,500 on both axes.
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 10, 10);
    struct Case {
        float x, y;
        std::vector<int32_t> abstract;
    };
    // The limit of 2,500 is the radius of 2000 plus half a sector, 500, tested on each axis alone:
    // a camera 2,500 away on both axes is still near, though about 3,536 away in a straight line.
    // At y = 3000.5 the distance is 2500.5 and the sector is far, so the fraction is not cut off.
    for (const Case& c : {Case{0, 500, {}}, Case{-1, 500, {2}}, Case{5000, -2000, {0, 1}},
                          Case{5000, -2001, {0, 1, 2}}, Case{2500, 3000.5f, {0, 1, 2}}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        cam->XPos = c.x;
        cam->YPos = c.y;
        SectorGrid::Update();
        std::vector<int32_t> abstract;
        for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
            if (AllSectorList.Items[static_cast<size_t>(i)]->UpdateState == 0) abstract.push_back(i);
        EXPECT_EQ(abstract, c.abstract);
    }
    // A player's object keeps its sector live wherever the cameras are.
    const std::shared_ptr<GameObject> obj = Plain(2500, 500);
    SectorGrid::AssignObject(obj);
    Player::Create(nullptr)->SetControlObject(obj);
    // The camera still stands at the last case's position, out of reach of all three sectors, so
    // only the controlled object can bring sector 2 back to life.
    SectorGrid::Update();
    EXPECT_EQ(SectorGrid::GetSector(2, 0)->UpdateState, 1);
    EXPECT_EQ(SectorGrid::GetSector(1, 0)->UpdateState, 0);
}

TEST_F(SectorGridPassTest, ObjectsThatLeaveASectorJoinTheNextOneInOrderAndFoldThereWhenItIsAbstract) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 2, 1, 1000, 20));
    const std::shared_ptr<Sector> west = SectorGrid::GetSector(0, 0), east = SectorGrid::GetSector(1, 0);
    // A camera keeps the west live; the east is abstract.
    General.UpdateRadius = 0;
    Camera::Create(500, 500, 0, 0, 0, 10, 10);
    // The east's centre is 1000 from the camera and the reach is only 0 + 500, so the passes below
    // leave it abstract.
    east->SetActive(0, 1);
    const int32_t hull = AddHull(1, 1, 0);
    const std::shared_ptr<Ship> a = Ship::Create(hull, 500, 500), b = Ship::Create(hull, 600, 500);
    a->SetFraction(kGreen, 0);
    b->SetFraction(kGreen, 0);
    const std::shared_ptr<GameObject> lost = Plain(700, 500);
    for (const auto& obj : std::vector<std::shared_ptr<GameObject>>{a, b, lost})
        SectorGrid::AssignObject(obj);
    SectorGrid::Update();
    EXPECT_EQ(west->AllObjects.ItemCount, 3);
    EXPECT_EQ(west->NewArrivals.ItemCount, 0) << "absorbed";
    // The right edge belongs to the neighbour.
    a->XPos = 1000;
    b->XPos = 1500;
    lost->XPos = 5000;
    SectorGrid::Update();
    // The west drops all three in this one Update, but b and a are still waiting in the east's
    // NewArrivals afterwards. They are folded a frame later, so for one frame they are real ships
    // in an abstract sector.
    EXPECT_EQ(west->AllObjects.ItemCount, 0);
    EXPECT_EQ(lost->ParentSector.lock(), nullptr) << "off the grid: in no sector";
    ASSERT_EQ(east->NewArrivals.ItemCount, 2);
    EXPECT_EQ(east->NewArrivals.Items[0], b) << "handed over in the order they left, the last first";
    EXPECT_EQ(east->NewArrivals.Items[1], a);
    SectorGrid::Update();
    EXPECT_EQ(a->Removed + b->Removed, 2) << "folded on arrival";
    // A folded ship lives on as a number, counted under its fraction and its hull type.
    EXPECT_EQ(east->GetShipCount(kGreen, hull), 2);
}

TEST_F(SectorGridPassTest, TheTwoClocksRestartWhenTheyReachTheirPeriodsAndClearKeepsThem) {
    General.SectorISTSimDelay = 100;
    General.SectorSDSimDelay = 50;
    ASSERT_TRUE(SectorGrid::Init(0, 0, 1, 1, 1000, 20));
    for (int frame = 1; frame <= 7; ++frame) {
        SectorGrid::Update();
        // 14.43 a frame: the IST clock passes 100 in frame 7, the SD clock 50 in frame 4.
        EXPECT_FLOAT_EQ(ExecuteISTTimer, frame < 7 ? frame * kTimerStep : 0) << frame;
        // A clock goes back to 0 and drops the excess: 4 * 14.43 = 57.72 passes 50 in frame 4, and
        // frame 5 shows one step, not 7.72 more. Frame 7 therefore leaves the SD clock at 3 steps,
        // the value Clear must keep.
        EXPECT_FLOAT_EQ(ExecuteSDTimer, frame < 4 ? frame * kTimerStep : (frame - 4) * kTimerStep) << frame;
    }
    // The resume point is set to a sector of the grid about to be cleared, to show that the next
    // grid does not depend on it.
    SectorUpdateResume = SectorGrid::GetSector(0, 0);
    ASSERT_TRUE(SectorGrid::Clear());
    EXPECT_EQ(SectorGridSize, 1000);
    EXPECT_EQ(SectorGridXNum, 1);
    EXPECT_FLOAT_EQ(ExecuteSDTimer, 3 * kTimerStep);
    ASSERT_TRUE(SectorGrid::Init(0, 0, 2, 2, 1000, 20));
    General.SectorRadiusUpdatePerFrame = 1;
    EXPECT_TRUE(SectorGrid::Update()) << "starts again at the first sector";
    // After a frame with a budget of one, the resume point names the sector just examined, not the
    // one to come.
    EXPECT_EQ(SectorUpdateResume.lock(), SectorGrid::GetSector(0, 0));
}

} // namespace
