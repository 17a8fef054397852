// The empty world the loaders and the state machine drive: the world lists,
// their reset, cameras and players, the sector grid.
#include "frame/World.h"

#include "WorldTestSupport.h"
#include "audio/AltSound.h"
#include "core/Settings.h"
#include "economy/Sector.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "loading/SystemIni.h"
#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Checks how ships, stations, cameras, players and the sector grid enter and leave the global
// world state, and what one full reset takes with it. Lists, counters, type tables and settings
// are shared by the whole process, so the fixture clears them around each test, and exact counts
// and creation numbers hold only from that empty start. Objects are held by shared pointers:
// removal takes an object off the lists and marks it, while a pointer kept elsewhere keeps it in
// memory until that holder lets go. Several checks therefore look at a removed object through a
// local pointer.
class WorldTest : public WorldFixture {};

TEST_F(WorldTest, ObjectsJoinTheWorldListsAndLeaveThemOnce) {
    Station::AddType("DOCK");
    std::shared_ptr<Ship> a = TestShip::Make(0, 10.9f, -3.7f);
    std::shared_ptr<Station> b = Station::Create(0, 0, 0);
    EXPECT_EQ(GameObject::AllObjectCount, 2);
    // Creation numbers count up from 0 in an empty world, in the order the objects were made.
    EXPECT_EQ(a->iCreateNum, 0);
    EXPECT_EQ(b->iCreateNum, 1);
    EXPECT_EQ(a->GetX(), 10);
    EXPECT_EQ(a->GetY(), -3); // truncated toward zero

    // SetActive answers whether the state changed, so the repeated call gives 0 and must not count
    // the ship twice.
    EXPECT_EQ(a->SetActive(1), 1);
    EXPECT_EQ(a->SetActive(1), 0);
    EXPECT_EQ(GameObject::ActiveObjectCount, 2) << "a new station is active";
    EXPECT_EQ(Ship::ActiveShipList.ItemCount, 1);

    EXPECT_EQ(a->Remove(), 1);
    EXPECT_EQ(a->Remove(), 1); // harmless
    // Two Remove calls lower the count by one only, from 2 to 1, and the station is what remains.
    EXPECT_EQ(GameObject::AllObjectCount, 1);
    EXPECT_EQ(GameObject::ActiveObjectCount, 1);
    EXPECT_EQ(Ship::ShipList.ItemCount, 0);
    EXPECT_EQ(a->SetActive(1), 0) << "a removed object never becomes active again";

    // ClearIfRemoved takes the pointer by reference and empties it when its object was removed, so
    // the test hands it copies and keeps a and b. Its answer tells whether there was a pointer to
    // look at, not whether it was cleared: 1 for the removed ship and for the live station, 0 for
    // null.
    std::shared_ptr<GameObject> held = a;
    std::shared_ptr<GameObject> live = b;
    std::shared_ptr<GameObject> none;
    EXPECT_EQ(GameObject::ClearIfRemoved(held), 1);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(GameObject::ClearIfRemoved(live), 1);
    EXPECT_EQ(live, b);
    EXPECT_EQ(GameObject::ClearIfRemoved(none), 0);
}

// Fills each kind of list first, so that the zeros after ClearWorld prove a reset and not a world
// that was empty anyway.
TEST_F(WorldTest, ClearWorldEmptiesTheWholeWorldButKeepsCamerasPlayersAndTypes) {
    const int32_t shape = AddCircleShape(40);
    // The ColShape column holds the shape's row plus one, so the first shape, row 0, is written as
    // 1.
    const int32_t shipType = AddShipType(shape + 1, 1);
    Commodity::AddType("ORE");
    Commodity::Types[0].ColShape = shape + 1;
    Projectile::AddType("BOLT");
    Projectile::Types[0].ColShape = shape + 1;
    // Init refuses to make a grid while this setting is 0.
    General.SectorsActive = 1;
    ASSERT_EQ(SectorGrid::Init(0, 0, 2, 2, 1000, 10), 1);

    std::shared_ptr<Ship> ship = Ship::Create(shipType, 10, 10);
    ship->SetActive(1);
    std::shared_ptr<Ship> mover = Ship::Create(shipType, 20, 20);
    mover->SetActive(1);
    // The position is written straight to the field after Create placed the ship at 20, so Remove
    // runs on a ship that has moved since.
    mover->XPos = 5000; // its removal now waits in the grid for the next re-binning
    mover->Remove();
    ASSERT_EQ(Ship::ShipGrid->PendingRemovals.ItemCount, 1);
    Station::AddType("DOCK");
    Station::Create(0, 0, 0)->SetActive(1);
    Commodity::Create(0, 30, 30);
    Projectile::Create(0, 40, 40);
    // These are nonzero before the reset, which gives the later checks for 0 their meaning.
    EXPECT_EQ(Commodity::CommodityMaxColRadius, 82);
    EXPECT_EQ(Projectile::MaxProjectileColRadius, 82);
    auto bg = std::make_shared<BGObject>();
    GameObject::Join(bg);
    AllBGObjectList.AddLast(bg);
    BGObjectDrawList.AddLast(bg);
    auto area = std::make_shared<SpecialArea>();
    GameObject::Join(area);
    AllAreaList.AddLast(area);
    ParticleEmitterTypes::AddType("FX");
    auto fx = ParticleEmitter::Create(0, 1);
    auto emitter = ParticleEmitter::Create(0, 0);
    emitter->AttachAt(ship, 0, 0, 0, 0, 0);
    // The ship stands at (10, 10), inside the grid that starts at (0, 0) with sectors of 1000.
    ASSERT_TRUE(SectorGrid::AssignObject(ship));
    std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    cam->SetFollowObject(ship);
    std::shared_ptr<Player> player = Player::Create(nullptr);
    player->SetControlObject(ship);
    std::shared_ptr<AltSound> sfx = AltSound::Create(nullptr, 0);
    sfx->FollowObject = ship;
    // Weak pointers watch the objects without keeping them alive. They must be gathered before
    // ClearWorld, which empties the list they are read from.
    std::vector<std::weak_ptr<GameObject>> objects;
    for (int32_t i = 0; i < GameObject::AllObjectList.ItemCount; ++i)
        objects.push_back(GameObject::AllObjectList.Items[static_cast<size_t>(i)]);
    // The mover left AllObjectList when it was removed, so the loop above missed it and it is
    // added by hand.
    objects.push_back(mover);

    // Both timers get values other than 0, or a reset that skipped them would go unnoticed.
    Commodity::CommodityArmorDecTimer = 123;
    Ray::RayEffectTimer = 7;
    ClearWorld();
    EXPECT_EQ(ship->Removed, 1);
    EXPECT_EQ(emitter->Dead, 1);
    EXPECT_EQ(fx->Dead, 1);
    const WorldCounts counts = GetWorldCounts();
    EXPECT_EQ(counts.AllObjects, 0);
    EXPECT_EQ(counts.ActiveObjects, 0);
    EXPECT_EQ(counts.AllBGObjects + counts.DrawnBGObjects + counts.AllFx + counts.ActiveFx, 0);
    EXPECT_EQ(GameObject::AllObjectList.ItemCount + GameObject::ActiveObjectList.ItemCount, 0);
    EXPECT_EQ(Ship::ShipList.ItemCount + Ship::ActiveShipList.ItemCount, 0);
    EXPECT_EQ(Station::AllStationList.ItemCount + Station::ActiveStationList.ItemCount, 0);
    EXPECT_EQ(Commodity::AllCommodityList.ItemCount + Commodity::ActiveCommodityList.ItemCount, 0);
    EXPECT_EQ(Projectile::ActiveProjectiles.ItemCount, 0);
    EXPECT_EQ(AllAreaList.ItemCount, 0);
    // The rectangle reaches far past every position used here, 5000 included, so a null answer
    // means that the grid holds nothing at all. The pending list is checked apart because the
    // mover's removal was still waiting there.
    for (const auto& grid : {Ship::ShipGrid, Projectile::ProjectileGrid, Commodity::CommodityUpdateGrid}) {
        EXPECT_EQ(grid->QueryRect(-100000, -100000, 200000, 200000), nullptr);
        EXPECT_EQ(grid->PendingRemovals.ItemCount, 0);
    }
    EXPECT_EQ(Ship::ShipMaxColRadius, 0);
    EXPECT_EQ(Ship::ShipCollisionActive, 0);
    EXPECT_EQ(Commodity::CommodityMaxColRadius, 0);
    EXPECT_EQ(Projectile::MaxProjectileColRadius, 0);
    EXPECT_EQ(Commodity::CommodityArmorDecTimer, 0) << "the next world's cargo ages from its own start";
    EXPECT_EQ(Ray::RayEffectTimer, 0);
    EXPECT_FALSE(SectorGrid::IsInitialized());
    EXPECT_EQ(ship->ParentSector.lock(), nullptr);
    EXPECT_EQ(GameObject::ActivationResumeObject.lock(), nullptr);
    EXPECT_EQ(Camera::CameraList.ItemCount, 1);
    EXPECT_EQ(Player::PlayerList.ItemCount, 1);
    // The player survives the reset but must let go of the ship, or it would keep a removed object
    // alive.
    EXPECT_EQ(player->ControlObject, nullptr);
    EXPECT_EQ(sfx->Stopped, 1);
    EXPECT_EQ(AltSound::AltSoundList.IndexOf(sfx), -1);
    EXPECT_EQ(Ship::TypeCount(), 1) << "the types stay";

    // Nothing but the lazy holders keeps the old objects; once they have
    // looked, every object is gone.
    ship.reset();
    // The local pointers are owners too and have to go before the expiry check. Dropping the sound
    // also drops the ship it follows.
    mover.reset();
    bg.reset();
    area.reset();
    sfx.reset();
    // The camera outlives ClearWorld and may still hold the removed ship. This call is the look
    // that empties its pointer; without it the ship's weak pointer could not be relied on to
    // expire.
    GameObject::ClearIfRemoved(cam->FollowObject);
    for (const std::weak_ptr<GameObject>& obj : objects)
        EXPECT_TRUE(obj.expired());
    // The old type row still works, and numbering starts again at 0 although the earlier world had
    // used that number.
    EXPECT_EQ(Ship::Create(shipType, 0, 0)->iCreateNum, 0);
}

TEST_F(WorldTest, ArmorNeverGoesNegativeAndControlIsExclusive) {
    std::shared_ptr<Ship> ship = Ship::Create(AddShipType(0, 0), 0, 0);
    ship->Armor = 5;
    // 5 - 8 would be -3; the armor stops at 0.
    ship->AddArmor(-8);
    EXPECT_EQ(ship->Armor, 0.0f);

    std::shared_ptr<Player> one = Player::Create(nullptr);
    std::shared_ptr<Player> two = Player::Create(nullptr);
    one->SetControlObject(ship);
    EXPECT_EQ(ship->GetControllingPlayer(), one);
    EXPECT_EQ(ship->SetControllingPlayer(one), 0) << "refused while controlled, the same player too";
    // The refusal also shows on the player's side: its ControlObject stays null instead of
    // pointing at a ship it does not control. Player one has to release the ship before two can
    // take it.
    two->SetControlObject(ship);
    EXPECT_EQ(two->ControlObject, nullptr);
    one->SetControlObject(nullptr);
    two->SetControlObject(ship);
    EXPECT_EQ(ship->GetControllingPlayer(), two);
    // A removed object lets its player go.
    ship->Remove();
    EXPECT_EQ(two->ControlObject, nullptr);
}

// The weight applies to the squared distance and only decides which camera wins. Seen as plain
// distances, a factor of 6.25 makes 100 count as 250, and 2.5 makes it count as about 158; both
// lose to 150.
TEST_F(WorldTest, NearestCameraWeighsGuiOnlyCamerasForSound) {
    struct Case {
        uint8_t soundVolMethod;
        uint8_t viewMode;
        int expectedCamera; // index into the cameras, -1 for none
        int expectedDist;
    };
    // Camera 0 at distance 100 shows only the landing menu; camera 1 at 150 shows the world.
    const std::vector<Case> cases = {
        {1, 255, 0, 100}, // every camera, unweighted
        {1, 254, 1, 150}, // 100^2 * 2.5 = 25000 loses to 150^2 = 22500
        {0, 254, 1, 150}, // 100^2 * 6.25 = 62500 > 22500
        {1, 1, 0, 100},   // only cameras in view mode 1
        {1, 2, -1, 0},    // none in view mode 2
    };
    std::shared_ptr<Camera> guiOnly = Camera::Create(100, 0, 0, 0, 0, 0, 0);
    guiOnly->ViewMode = 1;
    std::shared_ptr<Camera> world = Camera::Create(0, 150, 0, 0, 0, 0, 0);
    const std::shared_ptr<Camera> cams[] = {guiOnly, world};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.viewMode));
        General.SoundVolMethod = c.soundVolMethod;
        // Starts from a value no distance can have, so a result left over from the case before
        // cannot pass for a new one.
        int32_t dist = -7;
        std::shared_ptr<Camera> got = Camera::GetNearest(0, 0, dist, c.viewMode, nullptr, 0);
        if (c.expectedCamera == -1) {
            EXPECT_EQ(got, nullptr);
        } else {
            EXPECT_EQ(got, cams[c.expectedCamera]);
            EXPECT_EQ(dist, c.expectedDist) << "the real distance, not the weighed one";
        }
    }
}

TEST_F(WorldTest, ASingleCameraIsHeardAtAnyDistanceUnlessTheObjectFilterRefusesIt) {
    std::shared_ptr<Ship> ship = Ship::Create(AddShipType(0, 0), 0, 0);
    // 3000 and 4000 are the legs of a right triangle with the long side 5000, so the expected
    // distance is exact.
    std::shared_ptr<Camera> cam = Camera::Create(3000, 4000, 0, 0, 0, 0, 0);
    cam->ViewMode = 1;
    int32_t dist = 0;
    EXPECT_EQ(Camera::GetNearest(0, 0, dist, 254, nullptr, 0), cam);
    EXPECT_EQ(dist, 5000);
    // With the last argument 0 only a camera that follows the given object is accepted, and this
    // one follows nothing yet. With 1 it is accepted all the same.
    EXPECT_EQ(Camera::GetNearest(0, 0, dist, 254, ship.get(), 0), nullptr) << "follows another object";
    EXPECT_EQ(Camera::GetNearest(0, 0, dist, 254, ship.get(), 1), cam);
    cam->SetFollowObject(ship);
    EXPECT_EQ(Camera::GetNearest(0, 0, dist, 254, ship.get(), 0), cam);
    EXPECT_EQ(ship->GetCamera(), cam);
}

TEST_F(WorldTest, CameraOfZeroSizeCoversTheVirtualScreenAndLeavesItsListOnce) {
    // The virtual size has to be set before Create, since a camera made with zero width and height
    // takes its render size from it.
    System.GfxVirtualWidth = 1024;
    System.GfxVirtualHeight = 768;
    std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(cam->RenderWidth, 1024);
    EXPECT_EQ(cam->RenderHeight, 768);
    // FreeIfRemoved empties the pointer it is given, so it gets a second one.
    std::shared_ptr<Camera> kept = cam;
    cam->Remove();
    cam->Remove();
    EXPECT_EQ(Camera::CameraList.ItemCount, 0);
    EXPECT_EQ(Camera::FreeIfRemoved(kept), 1);
    EXPECT_EQ(kept, nullptr);
}

TEST_F(WorldTest, SectorGridIsMadeOnlyWhenTheSimulationIsOnAndTheSizesAreValid) {
    struct Case {
        uint8_t sectorsActive;
        int32_t columns, rows, size, objectNum;
        uint8_t expected;
    };
    // The one valid row must stay last: once a grid exists, Init refuses any further one, and the
    // rows after it would fail for that reason. 100 x 101 is 10100 sectors, just over the limit of
    // 10000, and INT_MAX x INT_MAX does not fit in 32 bits, so the size check must not be fooled
    // by an overflow.
    const std::vector<Case> cases = {
        {0, 3, 3, 30000, 200, 0},       {1, 0, 3, 30000, 200, 0},
        {1, 3, 0, 30000, 200, 0},       {1, 3, 3, 0, 200, 0},
        {1, 3, 3, 30000, 0, 0},         {1, -3, 3, 30000, 200, 0},
        {1, 100, 101, 30000, 200, 0},   {1, INT_MAX, INT_MAX, 30000, 200, 0},
        {1, INT_MAX, 1, 30000, 200, 0}, {1, 3, 2, 30000, 200, 1},
    };
    for (const Case& c : cases) {
        General.SectorsActive = c.sectorsActive;
        EXPECT_EQ(SectorGrid::Init(-45000, -45000, c.columns, c.rows, c.size, c.objectNum), c.expected);
        EXPECT_EQ(SectorGrid::IsInitialized(), c.expected == 1);
    }
    // A grid beyond what a frame runs says so in the log, once per refusal.
    const std::vector<std::string> lines = TakeLogLines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   "...WARNING: SectorGrid of 100 x 101 sectors is larger than 10000 sectors - refused"),
        1);
    // Three rows are refused for their size: 100 x 101 and the two with INT_MAX. Zero or negative
    // sizes and a switched-off simulation do not log this message.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("sectors - refused") != std::string::npos; }),
        3);
    // SectorsActive is still 1 from the last case and the sizes are valid, so only the existing
    // grid can be the reason for the refusal.
    EXPECT_EQ(SectorGrid::Init(0, 0, 1, 1, 1, 1), 0) << "the grid exists already";
    EXPECT_EQ(AllSectorList.ItemCount, 6);
    std::shared_ptr<Sector> s = SectorGrid::GetSector(2, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Column, 2);
    EXPECT_EQ(s->Row, 1);
    // Index = row * columns + column, here 1 * 3 + 2 = 5, the last of the 6 sectors.
    EXPECT_EQ(AllSectorList.Items[5], s) << "row by row";
    // With 3 columns and 2 rows, columns run from 0 to 2 and rows from 0 to 1; outside them the
    // answer is null.
    EXPECT_EQ(SectorGrid::GetSector(3, 0), nullptr);
    EXPECT_EQ(SectorGrid::GetSector(0, -1), nullptr);

    std::shared_ptr<Ship> ship = Ship::Create(AddShipType(0, 0), 0, 0);
    EXPECT_EQ(s->AddObject(ship, 0), 1);
    EXPECT_EQ(s->AddObject(ship, 0), 0) << "already in this sector";
    EXPECT_EQ(ship->ParentSector.lock(), s);
    // The refused second AddObject must not list the ship as an arrival again.
    EXPECT_EQ(s->NewArrivals.ItemCount, 1);
    EXPECT_EQ(s->GetDominatingFraction(), -1) << "a ship alone holds nothing";

    // Without ships counted, stations decide: the most stations win, the
    // lower fraction among equals, stations of no fraction count for nobody.
    for (const char* id : {"F0", "F1", "F2", "F3"})
        Fraction::AddType(id);
    Station::AddType("DOCK");
    // Adds one more station to the same sector on each call, so the counts below build up from
    // step to step.
    auto stationOf = [&](int32_t fraction) {
        std::shared_ptr<Station> station = Station::Create(0, 0, 0);
        station->Fraction = fraction;
        s->AddObject(station, 0);
        return station;
    };
    stationOf(-1);
    EXPECT_EQ(s->GetDominatingFraction(), -1);
    stationOf(3);
    stationOf(1);
    // Fractions 3 and 1 hold one station each, and the tie goes to 1 although 3 came first.
    EXPECT_EQ(s->GetDominatingFraction(), 1);
    stationOf(3);
    // Now 3 has two stations against one, and the larger count beats the lower number.
    EXPECT_EQ(s->GetDominatingFraction(), 3);

    EXPECT_EQ(SectorGrid::Clear(), 1);
    // Clear answers 1 only when there was a grid to drop. The local pointer s still holds its
    // sector, yet the lookup below finds none.
    EXPECT_EQ(SectorGrid::Clear(), 0);
    EXPECT_EQ(SectorGrid::GetSector(2, 1), nullptr);
}

} // namespace
