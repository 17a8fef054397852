// The world update: activation in turns near the cameras, the shared clocks,
// the update pass, the three collision passes and the draw order; list walks
// that survive objects leaving and joining while they run.
#include "world/GameObject.h"

#include "WorldTestSupport.h"
#include "economy/Sector.h"
#include "platform/Clock.h"
#include "world/BGStaticLayer.h"
#include "world/Camera.h"

#include <climits>
#include <cmath>
#include <map>

namespace {

// Records which objects the activation pass examines.
std::vector<int32_t> Examined;

// The activation pass calls SetActive on what it examines, so overriding it shows the pass at
// work. The number is noted before the base call, and so also when the state does not change.
class Probe : public GameObject {
  public:
    uint8_t SetActive(uint8_t flag) override {
        Examined.push_back(iCreateNum);
        return GameObject::SetActive(flag);
    }
    static std::shared_ptr<Probe> Make(float x, float y) {
        auto p = std::make_shared<Probe>();
        // The object joins through its shared pointer, so it has to be built as one first. The
        // position is set before any update can look at it.
        GameObject::Join(p);
        p->XPos = x;
        p->YPos = y;
        return p;
    }
};

class GameObjectUpdateTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The record is a global and would otherwise carry entries over from the test before.
        Examined.clear();
    }
    void TearDown() override {
        // The clock lambdas refer to a local variable of the test body, which no longer exists
        // here. The source is taken away first so that nothing in the remaining teardown can call
        // it.
        SetClockSource(nullptr);
        WorldFixture::TearDown();
    }
    // Counts down with both ends included, so Range(2, 0) gives 2, 1, 0, the direction in which
    // the pass walks the list.
    static std::vector<int32_t> Range(int32_t from, int32_t downTo) {
        std::vector<int32_t> out;
        for (int32_t i = from; i >= downTo; --i)
            out.push_back(i);
        return out;
    }
};

TEST_F(GameObjectUpdateTest, ActivationExaminesABoundedNumberPerFrameAndResumes) {
    struct Case {
        int32_t perFrame;
        int32_t objects;
        std::vector<std::vector<int32_t>> frames;
    };
    // With 250 objects and 100 per frame the third frame examines only the 50 left. The pass stops
    // at the start of the list and begins again from the end in the next frame, so no object is
    // examined twice in one frame. INT_MAX must likewise mean each object once.
    const std::vector<Case> cases = {
        {100, 250, {Range(249, 150), Range(149, 50), Range(49, 0), Range(249, 150)}},
        {100, 200, {Range(199, 100), Range(99, 0), Range(199, 100)}},
        {0, 3, {{2}, {1}, {0}, {2}}}, // 0 or less: one object per frame
        {-5, 2, {{1}, {0}, {1}}},
        {INT_MAX, 3, {{2, 1, 0}, {2, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perFrame);
        ResetWorld();
        // The probes are numbered from 0 after every reset, which is what lets the expected frames
        // name them by plain numbers.
        General.RadiusUpdatePerFrame = c.perFrame;
        for (int32_t i = 0; i < c.objects; ++i)
            Probe::Make(0, 0);
        for (const std::vector<int32_t>& expected : c.frames) {
            Examined.clear();
            GameObject::UpdateAll();
            EXPECT_EQ(Examined, expected);
        }
    }
}

// In range means that neither axis is more than UpdateRadius from some camera. The point (100,
// -100) is about 141 away in a straight line and still counts, while 100.5 is out, so the position
// is not truncated before the test. NaN fails each comparison and counts as out of range.
TEST_F(GameObjectUpdateTest, ObjectsWithinTheUpdateSquareOfACameraBecomeActive) {
    General.UpdateRadius = 100;
    Camera::Create(5000, 5000, 0, 0, 0, 0, 0);
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    struct Case {
        float x, y;
        uint8_t active;
    };
    const std::vector<Case> cases = {
        {100, -100, 1},                                    // exactly on the corner of the square
        {100.5f, 0, 0}, {0, -100.5f, 0},  {5100, 4900, 1}, // the second camera in the list
        {NAN, 0, 0},    {INFINITY, 0, 0},
    };
    std::vector<std::shared_ptr<GameObject>> objs;
    for (const Case& c : cases) {
        objs.push_back(Probe::Make(c.x, c.y));
        // Each object starts in the opposite state, so a pass that did nothing would fail every
        // case.
        objs.back()->SetActive(1 - c.active);
    }
    auto layer = BGStaticLayer::Create(nullptr, 0);
    layer->SetActive(0);
    layer->XPos = 1e9f;
    GameObject::UpdateAll();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(objs[i]->UpdateState, cases[i].active) << i;
    EXPECT_EQ(layer->UpdateState, 1) << "a static background layer is always in range";

    // With a negative radius not even an object right at a camera is in range, so the background
    // layer is the only one left active.
    General.UpdateRadius = -1;
    GameObject::UpdateAll();
    EXPECT_EQ(GameObject::ActiveObjectCount, 1);
}

TEST_F(GameObjectUpdateTest, ObjectsOutsideEverySectorAreRemovedOnlyWhenSoConfigured) {
    General.SectorsActive = 1;
    // Two sectors side by side, each 1000 wide: X = 1500 falls in sector (1, 0) and X = -500 in
    // none.
    ASSERT_EQ(SectorGrid::Init(0, 0, 2, 1, 1000, 10), 1);
    // The camera stands far from the objects, so being near a camera does not explain which of
    // them are active.
    Camera::Create(-100000, 0, 0, 0, 0, 0, 0);
    for (uint8_t kill : {0, 1}) {
        SCOPED_TRACE(int{kill});
        General.KillNoSectorObjects = kill;
        auto outside = Probe::Make(-500, 10);
        outside->SetActive(1);
        auto inside = Probe::Make(1500, 10);
        auto layer = BGStaticLayer::Create(nullptr, 0);
        layer->SetActive(0);
        GameObject::UpdateAll();
        EXPECT_EQ(outside->Removed, kill);
        // When configured to kill, the object is removed while active, and removal leaves
        // UpdateState at 1. Otherwise it is deactivated and stays in the world, so the expected
        // value equals the setting both times.
        EXPECT_EQ(outside->UpdateState, kill) << "removed as it was, or deactivated";
        ASSERT_NE(inside->ParentSector.lock(), nullptr);
        EXPECT_EQ(inside->ParentSector.lock(), SectorGrid::GetSector(1, 0));
        EXPECT_EQ(inside->UpdateState, 0) << "left to its sector";
        // The layer belongs to no sector either, yet it is neither parked nor removed, even when
        // objects without a sector are killed.
        EXPECT_EQ(layer->ParentSector.lock(), nullptr);
        EXPECT_EQ(layer->UpdateState, 1);
        EXPECT_EQ(layer->Removed, 0);
        // The second round needs a fresh world, so the sectors and the camera are set up again
        // after the reset.
        ResetWorld();
        General.SectorsActive = 1;
        SectorGrid::Init(0, 0, 2, 1, 1000, 10);
        Camera::Create(-100000, 0, 0, 0, 0, 0, 0);
    }
}

// The pass remembers where to go on next time. A removed object is no longer in the list, so
// resuming from it would have no position to start at.
TEST_F(GameObjectUpdateTest, ARemovedObjectNeverBecomesTheResumePoint) {
    General.SectorsActive = 1;
    General.KillNoSectorObjects = 1;
    General.RadiusUpdatePerFrame = 1;
    ASSERT_EQ(SectorGrid::Init(0, 0, 1, 1, 1000, 10), 1);
    auto keep = Probe::Make(10, 10);    // in the sector
    // Created last and so examined first, although only one object is allowed per frame. Its
    // removal does not use up that allowance, and the pass moves on to keep.
    auto doomed = Probe::Make(-10, 10); // in none
    GameObject::UpdateAll();
    EXPECT_EQ(doomed->Removed, 1);
    EXPECT_EQ(GameObject::ActivationResumeObject.lock(), keep) << "the pass went on to the next object";
    GameObject::UpdateAll();
    EXPECT_EQ(GameObject::ActivationResumeObject.lock(), keep) << "the only object left, from the end again";
}

TEST_F(GameObjectUpdateTest, SharedClocksAdvanceAndTickOncePerFrame) {
    struct Case {
        float timeMult;
        float rayBefore, rayAfter;
        int32_t armorDecDelay;
        float decayBefore, decayAfter;
    };
    // The ray clock first gains timeMult steps and then, if it is above zero, loses one. With
    // factor 0, 40 drops by one step of 14.428572 to 25.571428; -14.428572 with factor 1 climbs to
    // 0 and loses nothing. The commodity clock goes back to 0 on reaching its limit, 6000 for a
    // delay of 60000, and even a delay of INT_MIN resets it instead of stalling it.
    const std::vector<Case> cases = {
        {0, 40, 25.571428f, 60000, 5999, 5999},
        {1, 0, 0, 60000, 5990, 0}, // reaches 6000 this frame
        {1, -14.428572f, 0, 60000, 0, kTimerStep},
        {10, 0, 10 * kTimerStep - kTimerStep, 19, 0, 0}, // a delay below 20 resets every frame
        {1, 0, 0, INT_MIN, 0, 0},
        {0, NAN, NAN, 60000, NAN, NAN},
    };
    // Two types are needed because the timers of entries 0 and 1 are read below, and the
    // statistics are set up once both exist.
    Commodity::AddType("ORE");
    Commodity::AddType("GEMS");
    Station::InitAverageCommodityStats();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeMult);
        fTimeMult = c.timeMult;
        General.ComArmorDecDelay = c.armorDecDelay;
        Ray::RayEffectTimer = c.rayBefore;
        Commodity::CommodityArmorDecTimer = c.decayBefore;
        // These clocks run on from one case to the next, so only their gain in this frame is
        // compared.
        const float popBefore = Ship::PopulationTimer, countBefore = Station::AverageCommodityCountTimer[1];
        GameObject::UpdateAll();
        // NaN equals nothing, itself included, so it needs a check of its own.
        if (std::isnan(c.rayAfter)) {
            EXPECT_TRUE(std::isnan(Ray::RayEffectTimer));
        } else {
            EXPECT_FLOAT_EQ(Ray::RayEffectTimer, c.rayAfter);
            EXPECT_FLOAT_EQ(Commodity::CommodityArmorDecTimer, c.decayAfter);
            EXPECT_FLOAT_EQ(Ship::PopulationTimer, popBefore + c.timeMult * kTimerStep);
            EXPECT_FLOAT_EQ(Station::AverageCommodityCountTimer[1], countBefore + c.timeMult * kTimerStep);
        }
    }
    // Clocks of one family advance together, so after all the cases they still agree.
    EXPECT_FLOAT_EQ(Ship::FractionPopulationTimer, Ship::PopulationTimer);
    EXPECT_FLOAT_EQ(Station::AverageCommoditySellPriceTimer[0], Station::AverageCommodityPriceTimer[0]);
}

TEST_F(GameObjectUpdateTest, EachActiveObjectUpdatesOnceAndItsTimeGoesToItsClassesSum) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    AddShipType(0, 0);
    // A clock that moves only when the hook moves it makes the measured times exact.
    int32_t clock = 1000000;
    SetClockSource([&clock] { return clock; });
    auto ship = TestShip::Make(0, 0, 0);
    ship->SetActive(1);
    auto station = TestStation::Make(0, 0, 0);
    station->SetActive(1);
    auto com = TestCommodity::Make(0, 0, 0);
    // Two of a kind in a row: their times add up in one sum.
    auto com2 = TestCommodity::Make(0, 0, 0);
    auto shot = TestProjectile::Make(0, 0, 0);
    auto plain = std::make_shared<GameObject>();
    GameObject::Join(plain);
    plain->SetActive(1);
    // The costs all differ, so time booked to the wrong class changes a sum. The plain object has
    // no entry, and at() would throw if the hook were ever called for it.
    const std::map<const GameObject*, int32_t> cost = {
        {ship.get(), 3}, {station.get(), 11}, {com.get(), 7}, {com2.get(), 13}, {shot.get(), 5}};
    std::vector<const GameObject*> order;
    Hooks.Update = [&](GameObject& obj) {
        order.push_back(&obj);
        clock += cost.at(&obj);
    };
    GameObject::UpdateAll();
    // From the last active entry to the first.
    EXPECT_EQ(order,
              (std::vector<const GameObject*>{shot.get(), com2.get(), com.get(), station.get(), ship.get()}));
    EXPECT_EQ(ProfileTimes[kProfileShipUpdates], 3);
    EXPECT_EQ(ProfileTimes[kProfileProjectileUpdates], 5);
    EXPECT_EQ(ProfileTimes[kProfileCommodityUpdates], 7 + 13);
    EXPECT_EQ(ProfileTimes[kProfileStationUpdates], 11);
}

// The walk runs from the end of the active list while the updates change that same list. It must
// not lose its place when entries before it vanish, nor return to one it has passed.
TEST_F(GameObjectUpdateTest, UpdatesThatRemoveAndCreateObjectsReadNothingPastTheListAndUpdateNothingTwice) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    AddShipType(0, 0);
    std::vector<std::shared_ptr<TestShip>> ships;
    for (int i = 0; i < 8; ++i) {
        ships.push_back(TestShip::Make(0, 0, 0));
        ships.back()->SetActive(1);
    }
    std::vector<std::shared_ptr<TestShip>> made;
    Hooks.Update = [&](GameObject& obj) {
        EXPECT_EQ(obj.Removed, 0) << "a removed object is not updated";
        // The check on made lets this happen once only; the second UpdateAll reaches ship 5 again
        // and must not repeat it.
        if (&obj == ships[5].get() && made.empty()) {
            // Earlier and later entries leave, new ones join, one is parked
            // and comes back at the end of the list.
            ships[0]->Remove();
            ships[1]->Remove();
            ships[6]->Remove();
            ships[7]->Remove();
            ships[2]->SetActive(0);
            ships[2]->SetActive(1);
            for (int i = 0; i < 3; ++i) {
                made.push_back(TestShip::Make(0, 0, 0));
                made.back()->SetActive(1);
            }
        }
    };
    GameObject::UpdateAll();
    for (size_t i = 0; i < ships.size(); ++i)
        EXPECT_LE(ships[i]->Updates, 1) << i;
    EXPECT_EQ(ships[5]->Updates, 1);
    // Ships 4 and 3 move down two places when 0 and 1 leave in front of them. A walk that trusted
    // its old index could miss them or step past the end.
    EXPECT_EQ(ships[4]->Updates, 1);
    EXPECT_EQ(ships[3]->Updates, 1);
    EXPECT_EQ(ships[2]->Updates, 1);
    EXPECT_EQ(ships[7]->Updates, 1) << "updated before it was removed";
    // Whether an object that joins during the pass is updated in the same frame is left open, but
    // twice is not allowed. The next update has to reach all of them.
    for (const auto& m : made)
        EXPECT_LE(m->Updates, 1);
    // Of the eight, 3, 4, 5 and the returned 2 remain, and three new ones make seven.
    EXPECT_EQ(GameObject::ActiveObjectCount, 7);
    GameObject::UpdateAll();
    for (const auto& m : made)
        EXPECT_GE(m->Updates, 1);
}

TEST_F(GameObjectUpdateTest, EveryNearbyShipPairMeetsOnceFromEachSide) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    // A circle of radius 50 gives an extent of 102, twice the radius plus 2. AddShipType takes the
    // shape row plus one, which keeps 0 free for no shape.
    const int32_t shape = AddCircleShape(50); // extent 102
    const int32_t colliding = AddShipType(shape + 1, 1);
    const int32_t passive = AddShipType(shape + 1, 0);
    auto a = TestShip::Make(colliding, 0, 0);
    auto b = TestShip::Make(passive, 150, 0);
    auto c = TestShip::Make(colliding, 100, 100);
    auto far = TestShip::Make(colliding, 1900, 1900); // another cell, beyond 2 x 2 x 102
    auto d = TestShip::Make(passive, 180, 0);
    for (auto s : {a, b, c, far, d})
        s->SetActive(1);
    EXPECT_EQ(Ship::ShipMaxColRadius, 102);
    EXPECT_EQ(Ship::AnyShipCollision(), 1);
    std::vector<std::pair<Ship*, Ship*>> calls;
    Hooks.CollideShips = [&](Ship& ship, Ship& other) { calls.emplace_back(&ship, &other); };
    GameObject::UpdateAll();
    // Ships from the last to the first, each with its candidates from the
    // last to the first; b and d (neither type collides) never meet.
    const std::vector<std::pair<Ship*, Ship*>> expected = {
        {d.get(), c.get()}, {d.get(), a.get()}, {c.get(), d.get()}, {c.get(), b.get()}, {c.get(), a.get()},
        {b.get(), c.get()}, {b.get(), a.get()}, {a.get(), d.get()}, {a.get(), c.get()}, {a.get(), b.get()},
    };
    EXPECT_EQ(calls, expected);

    // Without a colliding type among the active ships the pass does not run.
    calls.clear();
    // Only b and d stay active. Neither collides, so the flag falls to 0 and the whole pass can be
    // skipped.
    a->SetActive(0);
    c->SetActive(0);
    far->SetActive(0);
    EXPECT_EQ(Ship::AnyShipCollision(), 0);
    General.UpdateRadius = 200; // keeps them parked: the camera at 0, 0 would wake them
    a->XPos = c->XPos = far->XPos = 5000;
    GameObject::UpdateAll();
    EXPECT_TRUE(calls.empty());
}

// The largest extent and the collision flag are refreshed as ships become active, are parked or
// are removed, and the collision pass relies on both.
TEST_F(GameObjectUpdateTest, ShipListAggregatesFollowTheActiveShipsTypes) {
    const int32_t small = AddCircleShape(10), big = AddCircleShape(90);
    const int32_t plainType = AddShipType(0, 0);
    const int32_t smallType = AddShipType(small + 1, 0);
    const int32_t bigType = AddShipType(big + 1, 1);
    const int32_t brokenType = AddShipType(77, 1); // a shape row the table does not have
    auto s1 = TestShip::Make(smallType, 0, 0);
    auto s2 = TestShip::Make(bigType, 0, 0);
    auto s3 = TestShip::Make(plainType, 0, 0);
    // Has no row in the type table, so it adds neither an extent nor a collision.
    auto s4 = TestShip::Make(99, 0, 0); // a type outside the table
    s3->SetActive(1);
    s4->SetActive(1);
    EXPECT_EQ(Ship::ShipMaxColRadius, 0);
    s1->SetActive(1);
    EXPECT_EQ(Ship::ShipMaxColRadius, 22);
    EXPECT_EQ(Ship::ShipCollisionActive, 0);
    s2->SetActive(1);
    EXPECT_EQ(Ship::ShipMaxColRadius, 182);
    EXPECT_EQ(Ship::ShipCollisionActive, 1);
    s2->SetActive(0);
    // The largest extent falls back from 182 to 22 when the big ship is parked. It has to be found
    // anew among those left; a running maximum could only grow.
    EXPECT_EQ(Ship::ShipMaxColRadius, 22);
    EXPECT_EQ(Ship::ShipCollisionActive, 0);
    auto s5 = TestShip::Make(brokenType, 0, 0);
    s5->SetActive(1);
    // A missing shape adds no extent, but the type still counts as colliding, so the flag is
    // raised all the same.
    EXPECT_EQ(Ship::ShipMaxColRadius, 22);
    EXPECT_EQ(Ship::ShipCollisionActive, 1);
    s5->Remove();
    s1->Remove();
    EXPECT_EQ(Ship::ShipMaxColRadius, 0);
    EXPECT_EQ(Ship::ShipCollisionActive, 0);
}

TEST_F(GameObjectUpdateTest, CollisionPassesThatRemoveAndCreateObjectsVisitEachOnce) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    const int32_t shape = AddCircleShape(50);
    const int32_t type = AddShipType(shape + 1, 1);
    std::vector<std::shared_ptr<TestShip>> ships;
    for (int i = 0; i < 6; ++i) {
        // The ships stand 10 apart, 50 from first to last, so each is a candidate for all the
        // others.
        ships.push_back(TestShip::Make(type, static_cast<float>(10 * i), 0));
        ships.back()->SetActive(1);
    }
    std::vector<std::shared_ptr<TestProjectile>> shots;
    for (int i = 0; i < 6; ++i)
        shots.push_back(TestProjectile::Make(0, 0, 0));

    std::map<GameObject*, int> collideSides, checks, collects;
    Hooks.CollideShips = [&](Ship& ship, Ship& other) {
        EXPECT_EQ(ship.Removed, 0);
        EXPECT_EQ(other.Removed, 0) << "a ship removed during the pass is no candidate";
        ++collideSides[&ship];
        // The test on ship 4 keeps this to the first call made for ship 3, which otherwise would
        // add a new ship with every candidate it meets.
        if (&ship == ships[3].get() && ships[4]->Removed == 0) {
            ships[0]->Remove();
            ships[4]->Remove();
            TestShip::Make(type, 0, 0)->SetActive(1);
        }
    };
    Hooks.CheckShipCollisions = [&](Projectile& p) {
        ++checks[&p];
        // Shot 5 has been checked by now while 0 and 1 are still to come, so entries leave on both
        // sides of the walk's position.
        if (&p == shots[2].get() && shots[0]->Removed == 0) {
            shots[0]->Remove();
            shots[1]->Remove();
            shots[5]->Remove();
            TestProjectile::Make(0, 0, 0);
        }
    };
    Hooks.CollectNearbyCommodities = [&](Ship& ship) {
        ++collects[&ship];
        if (&ship == ships[2].get()) ships[1]->Remove();
    };
    GameObject::UpdateAll();
    // Five other ships of the original six and the one created during the pass make six at most;
    // one more would mean a partner was met twice.
    for (const auto& [ship, n] : collideSides)
        EXPECT_LE(n, 6) << "at most one call per other ship";
    for (const auto& [p, n] : checks)
        EXPECT_EQ(n, 1);
    EXPECT_EQ(checks.count(shots[5].get()), 1u) << "checked before it was removed";
    EXPECT_EQ(checks.count(shots[0].get()), 0u);
    for (const auto& [ship, n] : collects)
        EXPECT_EQ(n, 1);
    // Ship 2 removed it before the walk got there, so it must not be visited.
    EXPECT_EQ(collects.count(ships[1].get()), 0u);
    EXPECT_EQ(collects.count(ships[5].get()), 1u);
}

TEST_F(GameObjectUpdateTest, EachPassAddsItsTimeToItsOwnSum) {
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    const int32_t type = AddShipType(AddCircleShape(10) + 1, 1);
    int32_t clock = 1000000;
    SetClockSource([&clock] { return clock; });
    auto a = TestShip::Make(type, 0, 0), b = TestShip::Make(type, 5, 0);
    a->SetActive(1);
    b->SetActive(1);
    TestProjectile::Make(0, 0, 0);
    // The three costs are of different sizes, so a time added to the wrong sum stands out. Two
    // ships meet from both sides, 2 x 2 = 4; one projectile gives 20; two ships collecting give 2
    // x 300 = 600.
    Hooks.CollideShips = [&](Ship&, Ship&) { clock += 2; };
    Hooks.CheckShipCollisions = [&](Projectile&) { clock += 20; };
    Hooks.CollectNearbyCommodities = [&](Ship&) { clock += 300; };
    GameObject::UpdateAll();
    EXPECT_EQ(ProfileTimes[kProfileShipShipCollision], 4);
    EXPECT_EQ(ProfileTimes[kProfileProjectileShipCollision], 20);
    EXPECT_EQ(ProfileTimes[kProfileShipCommodityCollision], 600);
}

// DrawAll walks the active list as it stands and does not sort it. No update has run here, so b,
// activated first, is drawn before a although it was created later.
TEST_F(GameObjectUpdateTest, DrawAllDrawsTheActiveObjectsButTheBackgroundInDrawOrder) {
    std::vector<const GameObject*> drawn;
    class Drawn : public GameObject {
      public:
        std::vector<const GameObject*>* Log = nullptr;
        uint8_t Draw(const std::shared_ptr<Camera>&) override {
            Log->push_back(this);
            return 1;
        }
    };
    // Fails the test if DrawAll ever reaches it, even though it is active.
    class DrawnBG : public BGObject {
      public:
        uint8_t Draw(const std::shared_ptr<Camera>&) override {
            ADD_FAILURE() << "background objects are drawn from their own list";
            return 1;
        }
    };
    auto a = std::make_shared<Drawn>(), b = std::make_shared<Drawn>(), hidden = std::make_shared<Drawn>();
    auto bg = std::make_shared<DrawnBG>();
    for (auto obj : std::vector<std::shared_ptr<GameObject>>{a, b, hidden, bg})
        GameObject::Join(obj);
    // Draw writes through this pointer without a check, so it has to be set before DrawAll runs.
    a->Log = b->Log = hidden->Log = &drawn;
    bg->SetActive(1);
    b->SetActive(1);
    a->SetActive(1);
    EXPECT_EQ(GameObject::DrawAll(nullptr), 1);
    EXPECT_EQ(drawn, (std::vector<const GameObject*>{b.get(), a.get()}));
}

} // namespace
