// An empty world for each test: settings at their defaults, no types, no
// objects, cameras or players, the three update grids made, and a log of its
// own in a throw-away folder. Beside it, test kinds of ship, station, floating
// commodity and projectile that record what the world update asks of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ProfileTimes.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "world/Camera.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/ColShape.h"

// What the test kinds do when the world update calls them; each hook gets the
// object (and the other ship).
struct TestHooks {
    std::function<void(GameObject&)> Update;
    std::function<void(Ship&, Ship&)> CollideShips;
    std::function<void(Projectile&)> CheckShipCollisions;
    std::function<void(Ship&)> CollectNearbyCommodities;
};
inline TestHooks Hooks;

// A test kind: counts its updates and runs the update hook.
template <class Kind> class Recorded : public Kind {
  public:
    int Updates = 0;
    uint8_t Update() override {
        ++Updates;
        if (Hooks.Update) Hooks.Update(*this);
        return 1;
    }
    // As the kind's Create: registered the same way.
    template <class Position> static std::shared_ptr<Recorded> Make(int32_t type, Position x, Position y) {
        auto obj = std::make_shared<Recorded>();
        Kind::Setup(obj, type, x, y);
        return obj;
    }
};

class TestShip : public Recorded<Ship> {
  public:
    uint8_t CollideShips(Ship& other) override {
        if (Hooks.CollideShips) Hooks.CollideShips(*this, other);
        return 0;
    }
    uint8_t CollectNearbyCommodities() override {
        if (Hooks.CollectNearbyCommodities) Hooks.CollectNearbyCommodities(*this);
        return 0;
    }
    // As Ship::Create: in the world lists and ShipList, not yet active.
    static std::shared_ptr<TestShip> Make(int32_t type, float x, float y) {
        auto ship = std::make_shared<TestShip>();
        Setup(ship, type, x, y);
        return ship;
    }
};

class TestProjectile : public Recorded<Projectile> {
  public:
    uint8_t CheckShipCollisions() override {
        if (Hooks.CheckShipCollisions) Hooks.CheckShipCollisions(*this);
        return 1;
    }
    // As Projectile::Create: registered and active.
    static std::shared_ptr<TestProjectile> Make(int32_t type, int32_t x, int32_t y) {
        auto p = std::make_shared<TestProjectile>();
        Setup(p, type, x, y);
        return p;
    }
};

// As Station::Create: in the world lists and AllStationList, not yet active.
using TestStation = Recorded<Station>;
// As Commodity::Create: registered and active.
using TestCommodity = Recorded<Commodity>;

class WorldFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.emplace("kv-world-").Made());
        Root = Folder->Root();
        SetDefaultSettings();
        // These have no built-in default and would keep what an earlier test
        // in the process wrote, as they keep the last mod's value; the game
        // starts them at 0.
        General.FractionDefault = 0;
        General.PriceMode = 0;
        General.PriceStepDelay = 0;
        General.MusicStartupDelay = 0;
        // The screen offset of the camera that last drew: a later test's
        // drawing would be shifted by an earlier test's camera.
        Camera::CameraOffsetX = 0;
        Camera::CameraOffsetY = 0;
        System.StrictIni = 0;
        ASSERT_TRUE(OpenLog());
        ResetData();
        ResetWorld();
        Ship::InitGrid(1000, 10);
        Projectile::SetUpdateGrid(1000, 10);
        Commodity::SetUpdateGrid(1000, 10);
        fTimeMult = 1;
        ProfileTimes.fill(0);
        Ray::RayEffectTimer = 0;
        Commodity::CommodityArmorDecTimer = 0;
        Ship::PopulationTimer = 0;
        Ship::FractionPopulationTimer = 0;
        Hooks = TestHooks{};
    }
    void TearDown() override {
        Hooks = TestHooks{};
        ResetWorld();
        ResetData();
        CloseLog();
        SetDefaultSettings();
        Folder.reset();
    }
    static void ResetWorld() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        SectorGrid::Clear();
    }

    // A ship type with these columns; answers its row.
    static int32_t AddShipType(int32_t colShape, uint8_t shipCollision) {
        const int32_t row = Ship::TypeCount();
        Ship::AddType("SHIP" + std::to_string(row));
        Ship::Types[static_cast<size_t>(row)].ColShape = colShape;
        Ship::Types[static_cast<size_t>(row)].ShipCollision = shipCollision;
        return row;
    }
    // A shape type of one circle at the origin; answers its row.
    static int32_t AddCircleShape(int32_t radius) {
        const int32_t row = ColShape::TypeCount();
        ColShape::AddType("CIRCLE" + std::to_string(row));
        ColShape::SetCircleCount(row, 1);
        ColShape::Types[static_cast<size_t>(row)].Circle[0].Radius = radius;
        return row;
    }

    // The log's lines since the last call (the first line excluded).
    std::vector<std::string> TakeLogLines() {
        const std::vector<std::string> lines = ReadLogLines(Root / "logfile.txt");
        std::vector<std::string> fresh;
        for (size_t i = 1 + Taken; i < lines.size(); ++i)
            fresh.push_back(lines[i]);
        Taken = lines.size() > 0 ? lines.size() - 1 : 0;
        return fresh;
    }

    // A plain world object at (x, y), not yet active.
    static std::shared_ptr<GameObject> Plain(float x = 0, float y = 0) {
        auto obj = std::make_shared<GameObject>();
        GameObject::Join(obj);
        obj->XPos = x;
        obj->YPos = y;
        return obj;
    }

    // The objects of a list in order.
    template <class T> static std::vector<GameObject*> Entries(const TListArray<T>& list) {
        std::vector<GameObject*> out;
        for (int32_t i = 0; i < list.ItemCount; ++i)
            out.push_back(list.Items[static_cast<size_t>(i)].get());
        return out;
    }

    // The game folder while a test runs; the one before comes back after it.
    std::optional<TempGameFolder> Folder;
    std::filesystem::path Root;
    size_t Taken = 0;
};
