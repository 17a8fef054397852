// A long random run of the real game frame over a busy world: objects are
// created, activated, moved, damaged, copied and removed at random, between
// frames and from inside their own updates and collisions, while cameras and
// a player come and go. After every frame the world's lists must agree; after
// ClearWorld nothing may be left alive.
#include "WorldTestSupport.h"
#include "app/GameStateHandlers.h"
#include "audio/AltSound.h"
#include "core/Input.h"
#include "economy/Sector.h"
#include "platform/Input.h"
#include "world/Camera.h"
#include "world/Player.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_HAS_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KV_HAS_LSAN 1
#endif
#ifdef KV_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kFrames = 1000;
constexpr float kWorld = 20000;
constexpr int32_t kMaxObjects = 400;

class WorldSoakTest : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ResetInput();
        ResetInputSnapshot();
        General.UpdateRadius = 5000;
        General.RadiusUpdatePerFrame = 37;
        System.DebugText = 1; // the overlay's counts are drawn every frame
        const int32_t small = AddCircleShape(20), big = AddCircleShape(120);
        ShipTypeRows[0] = AddShipType(small + 1, 1);
        ShipTypeRows[1] = AddShipType(big + 1, 0);
        Commodity::AddType("ORE");
        Commodity::Types[0].ColShape = small + 1;
        Projectile::AddType("BOLT");
        Projectile::Types[0].ColShape = small + 1;
    }
    void TearDown() override {
        ResetInput();
        ResetInputSnapshot();
        WorldFixture::TearDown();
    }

    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rng); }
    float Real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(Rng); }
    bool Chance(int percent) { return Roll(100) < percent; }

    std::shared_ptr<GameObject> RandomObject() {
        if (GameObject::AllObjectList.ItemCount == 0) return nullptr;
        return GameObject::AllObjectList
            .Items[static_cast<size_t>(Roll(GameObject::AllObjectList.ItemCount))];
    }

    // Makes an object of a random kind somewhere in the world.
    void Spawn() {
        if (GameObject::AllObjectCount >= kMaxObjects) return;
        const float x = Real(-kWorld / 2, kWorld / 2), y = Real(-kWorld / 2, kWorld / 2);
        std::shared_ptr<GameObject> obj;
        switch (Roll(7)) {
        case 0:
        case 1: {
            auto ship = TestShip::Make(ShipTypeRows[static_cast<size_t>(Roll(2))], x, y);
            ship->Shape = ColShape::Create(Ship::Types[static_cast<size_t>(ship->TypeIndex)].ColShape - 1);
            ship->SetActive(static_cast<uint8_t>(Roll(2)));
            obj = ship;
            break;
        }
        case 2:
            // The plain kind, active from the start.
            obj = Ship::Create(ShipTypeRows[static_cast<size_t>(Roll(2))], TruncToInt(x), TruncToInt(y));
            break;
        case 3:
            obj = TestStation::Make(0, x, y);
            break;
        case 4:
            obj = Chance(50) ? std::shared_ptr<GameObject>(TestCommodity::Make(0, x, y))
                             : std::shared_ptr<GameObject>(Commodity::Create(0, x, y));
            break;
        default:
            obj = Chance(70)
                      ? std::shared_ptr<GameObject>(TestProjectile::Make(0, TruncToInt(x), TruncToInt(y)))
                      : std::shared_ptr<GameObject>(Projectile::Create(0, TruncToInt(x), TruncToInt(y)));
            break;
        }
        obj->Armor = Real(1, 100);
        obj->XSpeed = Real(-40, 40);
        obj->YSpeed = Real(-40, 40);
        obj->SetZOrder(Roll(5) - 2);
        Made.push_back(obj);
        Tracked.push_back(obj);
    }

    // What the test kinds do when the world update calls them.
    void InstallHooks() {
        Hooks.Update = [this](GameObject& obj) {
            obj.XPos += obj.XSpeed;
            obj.YPos += obj.YSpeed;
            if (std::abs(obj.XPos) > kWorld) obj.XSpeed = -obj.XSpeed;
            if (std::abs(obj.YPos) > kWorld) obj.YSpeed = -obj.YSpeed;
            if (Chance(1)) obj.SetZOrder(Roll(5) - 2);
            if (Chance(2))
                if (auto other = RandomObject()) other->Remove();
            if (Chance(1)) Spawn();
            if (Chance(1))
                if (auto other = RandomObject()) other->SetActive(static_cast<uint8_t>(Roll(2)));
        };
        Hooks.CollideShips = [this](Ship& ship, Ship& other) {
            if (ship.Shape && other.Shape) {
                ship.Shape->Update(ship.XPos, ship.YPos, ship.Angle, 0, 0);
                other.Shape->Update(other.XPos, other.YPos, other.Angle, 0, 0);
                if (ship.Shape->Collides(*other.Shape, 0) == 1)
                    other.Damage(5, 0, nullptr, 0, 0, 0, nullptr, 1);
            }
            if (Chance(3)) Spawn();
            // Thrown out of its cell after the grid's re-binning, then gone
            // or parked: the grid learns of it at the next re-binning.
            if (Chance(3)) {
                other.XPos += 5000;
                if (Chance(50))
                    other.Remove();
                else
                    other.SetActive(0);
            }
        };
        Hooks.CheckShipCollisions = [this](Projectile& p) {
            const auto ships =
                GameObject::GetObjectsInRect(1, TruncToInt(p.XPos) - 300, TruncToInt(p.YPos) - 300, 600, 600);
            if (ships->ItemCount > 0) {
                ships->Items[0]->Damage(Real(0, 30), 0, nullptr, 0, 0, 0, nullptr, 1);
                p.Remove();
            }
            if (Chance(2)) Spawn();
        };
        Hooks.CollectNearbyCommodities = [this](Ship& ship) {
            const auto coms = GameObject::GetObjectsInRect(3, TruncToInt(ship.XPos) - 400,
                                                           TruncToInt(ship.YPos) - 400, 800, 800);
            for (int32_t i = 0; i < coms->ItemCount; ++i)
                if (Chance(30)) coms->Items[static_cast<size_t>(i)]->Remove();
        };
    }

    // Random changes between two frames.
    void Meddle() {
        for (int n = Roll(8); n > 0; --n)
            Spawn();
        // With the sector simulation on, the test stands in for the sectors
        // that wake and park their objects.
        for (int n = Roll(General.SectorsActive == 1 ? 12 : 4); n > 0; --n)
            if (auto obj = RandomObject()) obj->SetActive(static_cast<uint8_t>(Roll(3) > 0 ? 1 : 0));
        // Jumps leave objects away from the grid cells they were filed under.
        for (int n = Roll(6); n > 0; --n)
            if (auto obj = RandomObject()) obj->XPos += Real(-3000, 3000);
        for (int n = Roll(4); n > 0; --n)
            if (auto obj = RandomObject()) obj->Damage(Real(-5, 40), 0, nullptr, 0, 0, 0, nullptr, 1);
        if (Chance(20)) {
            auto a = RandomObject(), b = RandomObject();
            // Sometimes a removed object is the source of the copy.
            if (Chance(30) && !Made.empty())
                a = Made[static_cast<size_t>(Roll(static_cast<int>(Made.size())))];
            if (a && b) a->CopyTo(*b);
        }
        for (int n = Roll(3); n > 0; --n)
            if (auto obj = RandomObject()) obj->Remove();
        if (Chance(5))
            if (auto obj = RandomObject()) obj->Kill(Roll(3));
        if (Chance(5)) Player1->SetControlObject(Chance(80) ? RandomObject() : nullptr);
        if (Chance(5))
            if (auto obj = RandomObject()) Player1->AddControlled(obj);
        if (Chance(3)) Cameras[static_cast<size_t>(Roll(2))]->SetFollowObject(RandomObject());
        for (const std::shared_ptr<Camera>& cam : Cameras)
            if (!cam->FollowObject) {
                cam->XPos = std::clamp(cam->XPos + Real(-500, 500), -kWorld / 2, kWorld / 2);
                cam->YPos = std::clamp(cam->YPos + Real(-500, 500), -kWorld / 2, kWorld / 2);
            }
        if (Chance(2)) General.RadiusUpdatePerFrame = Roll(60) - 5;
    }

    // The lists of the world agree with each other and with the objects' flags.
    void CheckWorld(int frame) {
        SCOPED_TRACE(frame);
        std::unordered_set<const GameObject*> all, active;
        for (GameObject* obj : Entries(GameObject::AllObjectList)) {
            ASSERT_NE(obj, nullptr);
            ASSERT_EQ(obj->Removed, 0);
            ASSERT_TRUE(all.insert(obj).second) << "listed twice";
        }
        for (GameObject* obj : Entries(GameObject::ActiveObjectList)) {
            ASSERT_EQ(all.count(obj), 1u) << "an active object outside the world";
            ASSERT_TRUE(active.insert(obj).second) << "active twice";
        }
        for (const GameObject* obj : all)
            ASSERT_EQ(obj->UpdateState == 1, active.count(obj) == 1)
                << "active exactly when UpdateState is 1";
        ASSERT_EQ(GameObject::AllObjectCount, GameObject::AllObjectList.ItemCount);
        ASSERT_EQ(GameObject::ActiveObjectCount, GameObject::ActiveObjectList.ItemCount);
        for (int32_t i = 1; i < GameObject::ActiveObjectList.ItemCount; ++i)
            ASSERT_LT(GameObject::ActiveObjectList.Items[static_cast<size_t>(i - 1)]->Compare(
                          *GameObject::ActiveObjectList.Items[static_cast<size_t>(i)]),
                      0)
                << "draw order at " << i;

        CheckKind(ObjectKind::Ship, Entries(Ship::ShipList), Entries(Ship::ActiveShipList), Ship::ShipGrid,
                  all, active);
        CheckKind(ObjectKind::Station, Entries(Station::AllStationList), Entries(Station::ActiveStationList),
                  nullptr, all, active);
        CheckKind(ObjectKind::Commodity, Entries(Commodity::AllCommodityList),
                  Entries(Commodity::ActiveCommodityList), Commodity::CommodityUpdateGrid, all, active);
        CheckKind(ObjectKind::Projectile, {}, Entries(Projectile::ActiveProjectiles),
                  Projectile::ProjectileGrid, all, active);
    }

    // A class's lists are exactly its kind's part of the world lists, and its
    // grid holds each active object once (besides removals still waiting for
    // the next re-binning).
    static void CheckKind(ObjectKind kind, const std::vector<GameObject*>& allOfKind,
                          const std::vector<GameObject*>& activeOfKind,
                          const std::shared_ptr<UpdateGrid>& grid,
                          const std::unordered_set<const GameObject*>& all,
                          const std::unordered_set<const GameObject*>& active) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::unordered_set<const GameObject*> inAll(allOfKind.begin(), allOfKind.end());
        std::unordered_set<const GameObject*> inActive(activeOfKind.begin(), activeOfKind.end());
        ASSERT_EQ(inActive.size(), activeOfKind.size()) << "listed twice";
        for (const GameObject* obj : all) {
            if (obj->GetObjectKind() != kind) continue;
            if (kind != ObjectKind::Projectile) {
                ASSERT_EQ(inAll.count(obj), 1u) << "missing from its class list";
            }
            ASSERT_EQ(inActive.count(obj), active.count(obj)) << "class active list out of step";
        }
        if (kind != ObjectKind::Projectile) {
            ASSERT_EQ(inAll.size(), allOfKind.size());
        }
        for (const GameObject* obj : allOfKind)
            ASSERT_EQ(all.count(obj), 1u) << "a class list holds an object outside the world";
        for (const GameObject* obj : activeOfKind)
            ASSERT_EQ(active.count(obj), 1u) << "a class active list holds an inactive object";
        if (!grid) return;
        std::unordered_map<const UpdateObject*, int> net;
        if (auto cells = grid->QueryRect(-1000000000, -1000000000, 2000000000, 2000000000))
            for (int32_t i = 0; i < cells->ItemCount; ++i)
                ++net[cells->Items[static_cast<size_t>(i)].get()];
        for (int32_t i = 0; i < grid->PendingRemovals.ItemCount; ++i)
            --net[grid->PendingRemovals.Items[static_cast<size_t>(i)].get()];
        for (const auto& [obj, n] : net) {
            const auto* go = static_cast<const GameObject*>(obj);
            ASSERT_EQ(n, inActive.count(go)) << "grid out of step with the class active list";
        }
        for (const GameObject* obj : activeOfKind)
            ASSERT_EQ(net.count(obj), 1u) << "an active object missing from its grid";
    }

    std::mt19937 Rng{20240607};
    std::vector<std::shared_ptr<GameObject>> Made;
    std::array<int32_t, 2> ShipTypeRows{};
    // Every object the run made.
    std::vector<std::weak_ptr<GameObject>> Tracked;
    std::vector<std::shared_ptr<Camera>> Cameras;
    std::shared_ptr<Player> Player1;
};

TEST_F(WorldSoakTest, ListsStayInStepThroughAThousandRandomFramesAndClearWorldLeavesNothing) {
    Cameras = {Camera::Create(0, 0, 0, 0, 0, 0, 0), Camera::Create(4000, -4000, 0, 0, 0, 0, 0)};
    Player1 = Player::Create(nullptr);
    Player1->PlayerCamera = Cameras[0];
    InstallHooks();
    for (int i = 0; i < 150; ++i)
        Spawn();
    for (int frame = 0; frame < kFrames; ++frame) {
        // Half-way the sector simulation starts over part of the world, and
        // objects outside every sector are removed as they are examined.
        if (frame == kFrames / 2) {
            General.SectorsActive = 1;
            General.KillNoSectorObjects = 1;
            ASSERT_EQ(SectorGrid::Init(-10000, -10000, 4, 4, 5000, 20), 1);
        }
        Meddle();
        // The test keeps a few removed objects as sources of copies.
        std::erase_if(
            Made, [this](const std::shared_ptr<GameObject>& obj) { return obj->Removed == 1 && Chance(90); });
        UpdateKeyHits();
        GameStateHandlers::GameFrame();
        CheckWorld(frame);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(Projectile::ActiveProjectiles.ItemCount + Ship::ActiveShipList.ItemCount, 0) << "a busy world";
    // The cameras log the sectors their objects enter; the world writes nothing else.
    for (const std::string& line : TakeLogLines())
        EXPECT_EQ(line.rfind("Entering Sector: [", 0), 0u) << line;

    std::shared_ptr<AltSound> sfx = AltSound::Create(nullptr, 0);
    sfx->FollowObject = RandomObject();
    Made.clear();

    ClearWorld();
    const WorldCounts counts = GetWorldCounts();
    EXPECT_EQ(counts.AllObjects + counts.ActiveObjects, 0);
    EXPECT_EQ(Ship::ShipList.ItemCount + Ship::ActiveShipList.ItemCount + Station::AllStationList.ItemCount +
                  Station::ActiveStationList.ItemCount + Commodity::AllCommodityList.ItemCount +
                  Commodity::ActiveCommodityList.ItemCount + Projectile::ActiveProjectiles.ItemCount,
              0);
    EXPECT_EQ(Camera::CameraList.ItemCount, 2);
    EXPECT_EQ(Player::PlayerList.ItemCount, 1);
    EXPECT_EQ(sfx->Stopped, 1);
    EXPECT_EQ(AltSound::AltSoundList.IndexOf(sfx), -1);
    sfx.reset();
    // The lazy holders (the player's lists, the followed objects) let go at
    // their next look, in the next frame.
    GameStateHandlers::GameFrame();
    for (const std::weak_ptr<GameObject>& obj : Tracked)
        EXPECT_TRUE(obj.expired());
#ifdef KV_HAS_LSAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

} // namespace
