// Special areas: kind names, radar jamming, the camera coverage and weights,
// spawning out of the views with its random draws, the fills and releases,
// and a long soak of a generator around a moving camera.
#include "EffectTestSupport.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "ships/Ship.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds areas, cameras and ships directly and calls the area's methods by hand, so a test decides
// when a check or a new count takes place. Generator makes the background area that many tests
// adjust; the jammer and ship tests call SpecialArea::Create themselves. Control runs from
// SetActive or Update through the target count and the camera choice to SpawnObject, and the
// results are read back from the area's ObjectList and the global lists. Tests of exact positions
// seed the shared random generator, spawn, seed it again and repeat the same draws in the same
// order. Timers are set by hand to force a new count or check.
class SpecialAreaTest : public EffectFixture {
  protected:
    // A background generator of one type (of size w x w) with weight 1.
    std::shared_ptr<SpecialArea> Generator(uint8_t cameraLocal, int32_t width, int32_t height, int32_t count,
                                           int w = 10) {
        // Types a test registered beforehand are kept, and w is then ignored. The list below gets
        // one weight per registered type, with all but type 0 at weight 0.
        if (BGObjectTypes::TypeCount() == 0) AddBGType(w, w);
        auto area = SpecialArea::Create(SpecialArea::BGObjectGenerator, 0, 0, width, height);
        area->TypeList.assign(static_cast<size_t>(BGObjectTypes::TypeCount()), 0);
        area->TypeList[0] = 1;
        area->CameraLocal = cameraLocal;
        area->DefaultCount = count;
        area->ObjectListCheckDelay = 100;
        return area;
    }
};

// Names match in any letter case but must be complete: "Radar" is no prefix match for RadarJam. An
// unknown name gives -1, and an index outside the kinds, on either side, gives an empty name.
TEST_F(SpecialAreaTest, KindNames) {
    EXPECT_EQ(SpecialArea::TypeFromName("bgobjectgenerator"), 0);
    EXPECT_EQ(SpecialArea::TypeFromName("RADARJAM"), 3);
    EXPECT_EQ(SpecialArea::TypeFromName("Radar"), -1);
    EXPECT_EQ(SpecialArea::IsTypeName("ShipGenerator"), 1);
    EXPECT_EQ(SpecialArea::IsTypeName(""), 0);
    EXPECT_EQ(SpecialArea::TypeName(2), "CommodityGenerator");
    EXPECT_EQ(SpecialArea::TypeName(4), "");
    EXPECT_EQ(SpecialArea::TypeName(-1), "");
}

// Width acts as the outer radius and Height as the inner one. The expected values follow 1 -
// strength / 100 x (1 - t), where t runs from 0 at the inner radius to 1 at the outer. At distance
// 200, t is (200 - 100) / (300 - 100) = 0.5, so strength 100 gives 0.5. Strength 150 at the centre
// gives 1 - 1.5 = -0.5, which callers must be ready to receive.
TEST_F(SpecialAreaTest, RadarJamFactorsAreNotClamped) {
    auto jam = SpecialArea::Create(SpecialArea::RadarJam, 0, 0, 300, 100);
    auto ship = Plain(0, 0);
    struct Case {
        int32_t Strength;
        float X;
        float Factor;
    };
    // The distance is the estimate of ApproxDistance: 209 and 313 make 200 and 300.
    for (const Case& c :
         std::vector<Case>{{100, 50, 0}, {100, 209, 0.5f}, {100, 313, 1}, {100, 1000, 1}, {150, 0, -0.5f}}) {
        jam->DefaultCount = c.Strength;
        ship->XPos = c.X;
        EXPECT_NEAR(jam->GetRadarJamFactor(ship.get()), c.Factor, 1e-6) << c.Strength << " at " << c.X;
    }
    EXPECT_EQ(jam->GetRadarJamFactor(nullptr), 1);
    // The strength is still 150 from the last case, hence -0.5 inside the step. The estimated
    // distance runs a little short, so a ship at 105 still counts as within 100 while one at 106
    // does not.
    jam->Width = jam->Height = 100; // no room between the radii: a step
    ship->XPos = 105;
    EXPECT_NEAR(jam->GetRadarJamFactor(ship.get()), -0.5f, 1e-6);
    ship->XPos = 106;
    EXPECT_EQ(jam->GetRadarJamFactor(ship.get()), 1);
    // An area of another kind leaves the radar alone: factor 1, the same as for a null ship.
    auto generator = Generator(0, 100, 100, 1);
    EXPECT_EQ(generator->GetRadarJamFactor(ship.get()), 1);
}

// Membership is kept on both sides, in the jammer's ObjectList and in the ship's AreaLinks, so
// letting go has to clear both.
TEST_F(SpecialAreaTest, AJammerPicksUpTheShipsInItsSquareAndLetsGoOfThoseThatLeft) {
    AddShipType(0, 0);
    auto jam = SpecialArea::Create(SpecialArea::RadarJam, 0, 0, 300, 100);
    auto ship = TestShip::Make(0, 100, 100);
    ship->SetActive(1);
    jam->Update();
    ASSERT_EQ(jam->ObjectList.ItemCount, 1);
    EXPECT_EQ(ship->AreaLinks.ItemCount, 1);
    ship->XPos = 400;
    // A timer far beyond the check delay makes the next Update run its check instead of waiting.
    jam->ObjectListCheckTimer = 1000;
    jam->Update();
    EXPECT_EQ(jam->ObjectList.ItemCount, 0);
    EXPECT_EQ(ship->AreaLinks.ItemCount, 0);
    EXPECT_EQ(ship->Removed, 0) << "a jammer never removes ships";
}

// With CameraLocal 1 the target is DefaultCount times the sum of the shares of the views that lie
// inside the area. The second view at 300 spans 200 to 400, clear of the first, and adds a full
// share: 10 x 2 = 20. At 500 it spans 400 to 600 while the area ends at 500, so it adds a half: 10
// x 1.5 = 15.
TEST_F(SpecialAreaTest, CoverageFollowsTheViewsInTheArea) {
    auto area = Generator(1, 1000, 1000, 10);
    auto one = Camera::Create(0, 0, 0, 0, 0, 200, 100);
    EXPECT_EQ(area->GetTargetCount(), 10) << "one view inside";
    // A running CoverageTimer returns the cached count, so it is zeroed before each reading that
    // should see a moved or added camera.
    area->CoverageTimer = 0;
    auto two = Camera::Create(0, 0, 0, 0, 0, 200, 100);
    two->XPos = 300;
    EXPECT_EQ(area->GetTargetCount(), 20) << "two views inside";
    area->CoverageTimer = 0;
    two->XPos = 500; // half of it out
    EXPECT_EQ(area->GetTargetCount(), 15);
    EXPECT_GT(area->CoverageTimer, 0);
    two->XPos = 5000;
    EXPECT_EQ(area->GetTargetCount(), 15) << "cached until the timer runs out";
}

// With CameraLocal 2 a camera counts by its distance: fully within Height (200), not at all beyond
// Width (1000), and falling off between them. At 600, about half-way, the target of 10 becomes 5.
TEST_F(SpecialAreaTest, NearnessCountsWithinTheOuterRadiusLessTheOverlap) {
    auto area = Generator(2, 1000, 200, 10);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    struct Case {
        float X;
        int32_t Count;
    };
    for (const Case& c : std::vector<Case>{{100, 10}, {600, 5}, {1100, 0}, {5000, 0}}) {
        cam->XPos = c.X;
        area->CoverageTimer = 0;
        EXPECT_EQ(area->GetTargetCount(), c.Count) << c.X;
    }
    auto twin = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    cam->XPos = twin->XPos = 0;
    area->CoverageTimer = 0;
    EXPECT_EQ(area->GetTargetCount(), 15) << "two views on one spot: 2 x (1 - 1/4)";
    // With equal radii the falloff has no width to divide by, so it becomes a step: both cameras
    // at the centre still count in full, and at 250 neither counts.
    area->Width = 200; // no room between the radii
    area->CoverageTimer = 0;
    EXPECT_EQ(area->GetTargetCount(), 15);
    cam->XPos = twin->XPos = 250;
    area->CoverageTimer = 0;
    EXPECT_EQ(area->GetTargetCount(), 0);
}

// A camera's weight is its share in percent: the one inside adds 100 and the one at 5000 adds 0,
// so the sum is 100 and repeated picks cannot land on the far one. An area that is not camera
// local picks no camera at all.
TEST_F(SpecialAreaTest, PickCameraByWeight) {
    auto area = Generator(1, 400, 400, 10);
    EXPECT_EQ(area->PickCamera(), nullptr) << "no camera";
    auto in = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    EXPECT_EQ(area->PickCamera(), in) << "one camera";
    auto out = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    out->XPos = 5000;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(area->PickCamera(), in);
    EXPECT_EQ(area->CameraWeightSum, 100);
    area->CameraLocal = 0;
    EXPECT_EQ(area->PickCamera(), nullptr);
}

TEST_F(SpecialAreaTest, SpawningMakesNothingWithoutTypesOrCameras) {
    // Created before any background type is registered, so its TypeList is empty. The helper would
    // register one, which is why it is not used here.
    auto empty = SpecialArea::Create(SpecialArea::BGObjectGenerator, 0, 0, 100, 100);
    EXPECT_TRUE(empty->TypeList.empty());
    empty->DefaultCount = 5;
    EXPECT_EQ(empty->SpawnObject(0), 0);
    // The target of 5 can't be reached, so the fill has to stop at the first failed spawn or it
    // would loop for good.
    empty->SetActive(1);
    EXPECT_EQ(empty->ObjectList.ItemCount, 0) << "the fill ends";
    auto local = Generator(2, 1000, 100, 5);
    EXPECT_EQ(local->SpawnObject(1), 0) << "no camera to spawn near";
    auto ships = SpecialArea::Create(SpecialArea::ShipGenerator, 0, 0, 100, 100);
    EXPECT_EQ(ships->SpawnObject(1), 0);
    auto jam = SpecialArea::Create(SpecialArea::RadarJam, 0, 0, 100, 100);
    EXPECT_EQ(jam->SpawnObject(1), 0);
    // Every weight 0: type 0 either way.
    local->TypeList[0] = 0;
    // The returned pointer is dropped on purpose; the camera stays in the world without it, and
    // the spawn that failed above now succeeds.
    Camera::Create(0, 0, 0, 0, 0, 100, 100);
    EXPECT_EQ(local->SpawnObject(1), 1);
    EXPECT_EQ(BGObjectDrawList.ItemCount, 1);
}

// The index in TypeList is the ship type and the value its weight, so {0, 3} leaves type 1 as the
// sole choice. Positions lie within half the width of the centre, here 500.
TEST_F(SpecialAreaTest, AShipGeneratorMakesShipsOfItsWeightedTypes) {
    AddShipType(0, 0);
    AddShipType(0, 0);
    auto area = SpecialArea::Create(SpecialArea::ShipGenerator, 0, 0, 1000, 1000);
    area->TypeList = {0, 3};
    EXPECT_EQ(area->SpawnObject(1), 1);
    ASSERT_EQ(Ship::ShipList.ItemCount, 1);
    EXPECT_EQ(Ship::ShipList.Items[0]->TypeIndex, 1);
    EXPECT_EQ(area->ObjectList.ItemCount, 1);
    EXPECT_LE(std::abs(Ship::ShipList.Items[0]->XPos), 500);
}

TEST_F(SpecialAreaTest, SpawningInTheWholeRectangleReplaysItsDraws) {
    auto area = Generator(0, 1000, 600, 3, 10);
    SeedRnd(42);
    ASSERT_EQ(area->SpawnObject(1), 1);
    const auto made = std::static_pointer_cast<BGObject>(area->ObjectList.Items[0]);
    SeedRnd(42);
    // The draw that picks the type by weight comes first; the weights add up to 1, so its range is
    // 1 to 1. It must be repeated even though its result is known, to keep the later draws in
    // step.
    EXPECT_EQ(Rand(1, 1), 1);
    // Creating an object may draw random numbers of its own. A throwaway object uses up the same
    // draws, and is removed at once so that it does not stay in the world.
    BGObject::Create(0, 0, 0, 0)->Remove();
    // Nobody looks: the whole rectangle, not cut by the object's size.
    EXPECT_FLOAT_EQ(made->XPos, static_cast<float>(Rand(-500, 500)));
    EXPECT_FLOAT_EQ(made->YPos, static_cast<float>(Rand(-300, 300)));
    EXPECT_EQ(made->Alpha, 1);
    EXPECT_EQ(made->AreaLinks.ItemCount, 1);
}

// Ships that collide keep clear of each other when a generator makes them:
// sixty in a square with room for them do not overlap.
TEST_F(SpecialAreaTest, AShipGeneratorPlacesCollidingShipsApart) {
    const int32_t shape = AddCircleShape(20);
    // Ship types name their shape by index plus one, since 0 stands for no shape.
    const int32_t type = AddShipType(shape + 1, 1);
    auto area = SpecialArea::Create(SpecialArea::ShipGenerator, 0, 0, 1200, 1200);
    area->TypeList = {1};
    area->DefaultCount = 60;
    area->ObjectListCheckDelay = 1000000;
    for (int32_t seed : {1, 2, 3}) {
        SeedRnd(seed);
        area->SetActive(1);
        ASSERT_EQ(area->ObjectList.ItemCount, 60);
        int overlaps = 0;
        const std::vector<std::shared_ptr<Ship>> ships = Ship::ShipList.ToArray();
        // Each pair is compared once. Two circles of radius 20 touch at 40, so a smaller distance
        // is an overlap.
        for (size_t i = 0; i < ships.size(); ++i)
            for (size_t j = i + 1; j < ships.size(); ++j)
                if (GetDistance(ships[i]->XPos, ships[i]->YPos, ships[j]->XPos, ships[j]->YPos) < 40)
                    ++overlaps;
        EXPECT_EQ(overlaps, 0) << "seed " << seed;
        for (const std::shared_ptr<Ship>& ship : ships)
            EXPECT_LE(std::fabs(ship->XPos), 600) << "inside the area";
        EXPECT_EQ(type, ships[0]->TypeIndex);
        // Deactivation removes the sixty ships, so the next seed starts with an empty square;
        // otherwise its fill would find the old ones in the way.
        area->SetActive(0);
        ASSERT_EQ(Ship::ShipList.ItemCount, 0);
    }
}

// Around a camera too, a placement that would lie on a ship is tried again.
TEST_F(SpecialAreaTest, ACameraLocalShipGeneratorPlacesCollidingShipsApart) {
    const int32_t shape = AddCircleShape(20);
    AddShipType(shape + 1, 1);
    Camera::Create(0, 0, 0, 0, 0, 200, 200);
    // The rectangle reaches 50000 each way, far past the view's half width of 100 plus the range
    // of 300, so the camera and not the rectangle decides where ships go.
    auto area = SpecialArea::Create(SpecialArea::ShipGenerator, 0, 0, 100000, 100000);
    area->TypeList = {1};
    area->CameraLocal = 1;
    area->CameraLocalRange = 300;
    area->DefaultCount = 25;
    area->ObjectListCheckDelay = 1000000;
    SeedRnd(5);
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(area->SpawnObject(0), 1);
    const std::vector<std::shared_ptr<Ship>> ships = Ship::ShipList.ToArray();
    int overlaps = 0;
    for (size_t i = 0; i < ships.size(); ++i)
        for (size_t j = i + 1; j < ships.size(); ++j)
            if (GetDistance(ships[i]->XPos, ships[i]->YPos, ships[j]->XPos, ships[j]->YPos) < 40) ++overlaps;
    EXPECT_EQ(overlaps, 0);
}

// With no room the steps aside end after 51 tries; each step draws its size
// before its sign, x before y, and stays inside the rectangle.
TEST_F(SpecialAreaTest, AShipWithNoRoomStepsAsideFiftyOneTimesAndStaysInTheArea) {
    const int32_t shape = AddCircleShape(20);
    const int32_t type = AddShipType(shape + 1, 1);
    // The blocker stands at the centre of a 10 x 10 area. No point of it is more than about 7
    // away, while two of these ships need 40, so every placement fails.
    std::shared_ptr<Ship> blocker = Ship::Create(type, 0, 0);
    auto area = SpecialArea::Create(SpecialArea::ShipGenerator, 0, 0, 10, 10);
    area->TypeList = {1};
    SeedRnd(7);
    ASSERT_EQ(area->SpawnObject(1), 1);
    const auto made = std::static_pointer_cast<Ship>(area->ObjectList.Items[0]);
    SeedRnd(7);
    EXPECT_EQ(Rand(1, 1), 1);
    Ship::Create(type, 0, 0)->Remove();
    int32_t x = Rand(-5, 5), y = Rand(-5, 5);
    const int32_t sep = 20 + 20;
    for (int i = 0; i < 51; ++i) {
        const int32_t dx = Rand(sep, 2 * sep);
        // A step is at least 40 and the area is 10 wide, so each one ends on an edge: from 3, a
        // step of +55 gives 58, clamped to 5, and -55 gives -52, clamped to -5. The sign alone
        // sets the result, but the size must still be drawn to keep the sequence.
        x = std::clamp(x + (Rand(0, 1) == 1 ? dx : -dx), -5, 5);
        const int32_t dy = Rand(sep, 2 * sep);
        y = std::clamp(y + (Rand(0, 1) == 1 ? dy : -dy), -5, 5);
    }
    EXPECT_EQ(made->XPos, x);
    EXPECT_EQ(made->YPos, y);
    // Filed in the ship grid where it stands.
    int32_t cx = 0, cy = 0, gx = 0, gy = 0;
    Ship::ShipGrid->GetCellAt(x, y, cx, cy);
    Ship::ShipGrid->GetObjectCell(*made, gx, gy);
    EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(gx, gy));
}

// When the view leaves no hidden place in the rectangle, the object is made in sight but starts at
// Alpha 0 and fades in. With a hidden place it is put there at full Alpha.
TEST_F(SpecialAreaTest, AViewCoveringTheRectangleMakesObjectsFadeIn) {
    auto area = Generator(0, 400, 300, 3, 10);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
    ASSERT_EQ(area->SpawnObject(0), 1);
    const auto made = std::static_pointer_cast<BGObject>(area->ObjectList.Items[0]);
    EXPECT_EQ(made->Alpha, 0);
    EXPECT_FLOAT_EQ(made->AlphaFade, 0.01f);
    EXPECT_LE(std::fabs(made->XPos), 200);

    // A view over the left half: objects go to the right of it.
    cam->RenderWidth = 200;
    // The view now spans -200 to 0 and the rectangle -200 to 200, which leaves the right half. The
    // object's size of 10 is kept clear of the view's edge, hence x of at least 10.
    cam->XPos = -100;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(area->SpawnObject(0), 1);
        // Index 0 is the object that faded in above, so the new ones start at 1.
        const auto b = std::static_pointer_cast<BGObject>(area->ObjectList.Items[static_cast<size_t>(i + 1)]);
        EXPECT_GE(b->XPos, 10);
        EXPECT_EQ(b->Alpha, 1);
    }
}

TEST_F(SpecialAreaTest, SpawningAroundACameraReplaysItsDraws) {
    auto area = Generator(2, 5000, 1000, 3, 10);
    area->CameraLocalRange = 50;
    area->CreationSizeAdd = 5;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 200, 100);
    SeedRnd(7);
    ASSERT_EQ(area->SpawnObject(0), 1);
    const auto made = std::static_pointer_cast<BGObject>(area->ObjectList.Items[0]);
    SeedRnd(7);
    Rand(1, 1);
    BGObject::Create(0, 0, 0, 0)->Remove();
    // The size includes CreationSizeAdd, and m is CameraLocalRange. On the left side x runs from
    // -100 - 15 - 50 = -165 to -115, and y from -115 to 115.
    const int32_t size = 10 + 5, vl = -100, vr = 100, vt = -50, vb = 50, m = 50;
    int32_t x = 0, y = 0;
    // One draw picks the side of the view. The distance from that side is drawn before the
    // position along it, so the last two cases draw y before x. With a single camera there is no
    // draw for choosing one.
    switch (Rand(0, 3)) {
    case 0:
        x = vl - size - Rand(0, m);
        y = Rand(vt - size - m, vb + size + m);
        break;
    case 1:
        x = vr + size + Rand(0, m);
        y = Rand(vt - size - m, vb + size + m);
        break;
    case 2:
        y = vt - size - Rand(0, m);
        x = Rand(vl - size - m, vr + size + m);
        break;
    default:
        y = vb + size + Rand(0, m);
        x = Rand(vl - size - m, vr + size + m);
    }
    EXPECT_FLOAT_EQ(made->XPos, static_cast<float>(x));
    EXPECT_FLOAT_EQ(made->YPos, static_cast<float>(y));
    EXPECT_EQ(cam->IsObjectVisible(*made, 0), 0);

    SeedRnd(8);
    // With argument 1 the object may appear inside the view: x comes from -150 to 150 and y from
    // -100 to 100, neither widened by the object's size.
    ASSERT_EQ(area->SpawnObject(1), 1);
    const auto anywhere = std::static_pointer_cast<BGObject>(area->ObjectList.Items[1]);
    SeedRnd(8);
    Rand(1, 1);
    BGObject::Create(0, 0, 0, 0)->Remove();
    EXPECT_FLOAT_EQ(anywhere->XPos, static_cast<float>(Rand(vl - m, vr + m)));
    EXPECT_FLOAT_EQ(anywhere->YPos, static_cast<float>(Rand(vt - m, vb + m)));
}

TEST_F(SpecialAreaTest, ActivationFillsAndDeactivationRemovesTheObjects) {
    auto area = Generator(0, 1000, 1000, 4);
    area->SetActive(1);
    EXPECT_EQ(ActiveAreaList.ItemCount, 1);
    ASSERT_EQ(area->ObjectList.ItemCount, 4);
    // This pointer keeps the object alive after the area lets go, so that Removed can still be
    // read below.
    const auto held = area->ObjectList.Items[0];
    EXPECT_EQ(area->AddObject(held), 0) << "held already";
    EXPECT_EQ(area->AddObject(Plain()), 0) << "not a background object";
    area->SetActive(0);
    EXPECT_EQ(ActiveAreaList.ItemCount, 0);
    EXPECT_EQ(area->ObjectList.ItemCount, 0);
    EXPECT_EQ(held->Removed, 1);
    EXPECT_EQ(AllBGObjectList.ItemCount, 0);

    area->SetActive(1);
    // Killing an area that is still active must release its objects as deactivation does.
    area->Kill(0);
    EXPECT_EQ(area->Removed, 1);
    EXPECT_EQ(AllAreaList.ItemCount, 0);
    EXPECT_EQ(AllBGObjectList.ItemCount, 0);
}

TEST_F(SpecialAreaTest, ACheckRemovesObjectsOutOfTheRectangleThatNoCameraSees) {
    auto area = Generator(0, 1000, 1000, 2);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 200, 200);
    cam->XPos = 5000;
    area->SetActive(1);
    ASSERT_EQ(area->ObjectList.ItemCount, 2);
    const auto seen = area->ObjectList.Items[0];
    const auto gone = area->ObjectList.Items[1];
    // Both objects are now outside the rectangle, which ends at 500; this one lies in the camera's
    // view, so being seen is the one thing that saves it.
    seen->XPos = 5000;
    seen->YPos = 0;
    gone->XPos = -5000;
    area->Update(); // the first update checks at once
    EXPECT_EQ(seen->Removed, 0) << "a camera shows it";
    EXPECT_EQ(gone->Removed, 1);
    EXPECT_EQ(area->ObjectList.ItemCount, 2) << "the removed one leaves at the next check";
    area->ObjectListCheckTimer = 1000;
    area->Update();
    // The second check drops the removed object and refills to the target, so the count is 2 again
    // with a new object in its place.
    EXPECT_EQ(area->ObjectList.ItemCount, 2);
    EXPECT_EQ(area->ObjectList.IndexOf(gone), -1);
}

TEST_F(SpecialAreaTest, AGeneratorAroundACirclingCameraHoldsItsTargetAndSpawnsOutOfView) {
    SeedRnd(2024);
    const int32_t near = AddBGType(30, 30);
    const int32_t far = AddBGType(60, 60);
    BGRow(far).DefaultParallaxMin = -2;
    BGRow(far).DefaultParallaxMax = -0.5f;
    BGRow(near).DefaultSpeedMin = 0;
    BGRow(near).DefaultSpeedMax = 3;
    BGRow(near).DefaultLifeTimeMin = 200;
    BGRow(near).DefaultLifeTimeMax = 4000;
    auto area = Generator(2, 20000, 3000, 40);
    // Three out of four picks on average are the near type, whose short lives keep the generator
    // replacing objects during the run.
    area->TypeList = {3, 1};
    area->CameraLocalRange = 400;
    area->ObjectListCheckDelay = 50;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 640, 480);
    cam->XPos = 2000;
    area->SetActive(1);
    ASSERT_EQ(area->ObjectList.ItemCount, 40) << "the first fill";

    int checks = 0, spawned = 0;
    for (int frame = 1; frame <= 10000; ++frame) {
        FrameNumber = frame;
        const double t = frame / 500.0;
        // The camera circles at radius 2000, within the inner radius of 3000, so its nearness
        // stays full and the target stays 40. It moves about 4 units a frame, and a round takes
        // about 3140 frames, so the run covers a little over three.
        cam->XPos = static_cast<float>(2000 * std::cos(t));
        cam->YPos = static_cast<float>(2000 * std::sin(t));
        // Held, not only named: an object the check drops is freed at once,
        // and a new one may be made at its address.
        const std::vector<std::shared_ptr<GameObject>> old = area->ObjectList.ToArray();
        // Worked out before Update, which changes the timer it depends on.
        const bool checking = area->ObjectListCheckTimer + kTimerStep > area->ObjectListCheckDelay;
        area->Update();
        for (int32_t i = 0; i < area->ObjectList.ItemCount; ++i) {
            GameObject* obj = area->ObjectList.Items[static_cast<size_t>(i)].get();
            if (std::any_of(old.begin(), old.end(), [obj](const auto& o) { return o.get() == obj; })) continue;
            ++spawned;
            // Visible: the image's own square reaches into the view.
            ASSERT_EQ(cam->IsObjectVisible(*obj, -(obj->GetSize() / 2)), 0)
                << "spawned in view at frame " << frame;
        }
        if (checking) {
            // Objects removed in this check leave the list at the next one.
            ++checks;
            // Tested just after a check, because between checks objects may run out of life and
            // leave the list short.
            ASSERT_GE(area->ObjectList.ItemCount, area->GetTargetCount()) << "frame " << frame;
        }
        // An object's Update can remove it from this list. Walking backwards keeps the entries
        // still to come in place, and the index is tested again in case more than one has gone.
        for (int32_t i = BGObjectDrawList.ItemCount - 1; i >= 0; --i)
            if (i < BGObjectDrawList.ItemCount) BGObjectDrawList.Items[static_cast<size_t>(i)]->Update();
    }
    // Guards against a run that proves nothing: the assertions above pass trivially if no check or
    // no spawn takes place.
    EXPECT_GT(checks, 2000);
    EXPECT_GT(spawned, 100);
    // The test still holds its own pointers to the area and the camera, so the lists have to be
    // emptied by ClearWorld itself and not by the last owner letting go.
    ClearWorld();
    const WorldCounts counts = GetWorldCounts();
    EXPECT_EQ(counts.AllObjects, 0);
    EXPECT_EQ(counts.AllBGObjects, 0);
    EXPECT_EQ(counts.DrawnBGObjects, 0);
    EXPECT_EQ(counts.AllAreas, 0);
    EXPECT_EQ(counts.ActiveAreas, 0);
    EXPECT_EQ(counts.AllFx, 0);
    EXPECT_EQ(counts.AllEmitters, 0);
    EXPECT_EQ(counts.LiveParticles, 0);
}

} // namespace
