// A small world for the radar: two fractions with their radar colours and
// ranks, a hull and two hulls radars treat apart, a depot, ore, a seen and an
// unseen shot, a turret mount; a scripted clock; the radar's texts.
#pragma once

#include "world/CameraTestSupport.h"

#include "core/Geometry.h"
#include "hud/Radar.h"
#include "platform/Clock.h"
#include "ships/Turret.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "types/TurretTypes.h"

#include <cmath>
#include <string>
#include <vector>

// Builds the small world that radar tests share and gives them short ways to fill and read it.
// SetUp lets the base fixture go first, ties the clock to Now, fills the type tables so that row
// numbers match the constants, and sizes the cross tables once the types exist. Tests then make
// objects, disturb sensors with Jam, let the radar run, and read its result from the object
// through Contacts or Codes. That result is a set of parallel arrays, read up to
// RadarContactCount.
class RadarFixture : public ViewFixture {
  protected:
    // Type rows.
    static constexpr int32_t kHull = 0, kGhost = 1, kShy = 2;
    // Rows follow the order of the AddType calls in SetUp: BOLT comes first and is 0, DART is 1.
    // Changing that order means changing these numbers.
    static constexpr int32_t kSeenShot = 0, kUnseenShot = 1;
    static constexpr int32_t kCrew = 0, kRaiders = 1;

    void SetUp() override {
        ViewFixture::SetUp();
        // Now is read at each call, so a test moves time just by assigning to it.
        SetClockSource([this] { return Now; });
        for (const char* id : {"CREW", "RAIDERS"})
            Fraction::AddType(id);
        Fraction::Types[kCrew].MemberName = "Crewman";
        Fraction::SetRankCount(kCrew, 2);
        Fraction::Types[kCrew].Ranks[0].Name = "Cadet";
        Fraction::Types[kCrew].Ranks[1].Name = "Captain";
        Fraction::Types[kRaiders].MemberName = "Raider";
        for (int32_t f = 0; f < 2; ++f) {
            FractionRow& row = Fraction::Types[static_cast<size_t>(f)];
            // Every colour its own: (kind, blink, fraction) shows in the bytes.
            auto colour = [f](int kind, int blink) {
                // For example, the raiders' blinking commodity colour, colour(2, 1) with f = 1, is
                // 12, 21, 31, 255, so a wrong kind, blink state or fraction shows in its own byte.
                return RadarColour{static_cast<uint8_t>(10 + kind), static_cast<uint8_t>(20 + blink),
                                   static_cast<uint8_t>(30 + f), 255};
            };
            row.ClrRadarShip = colour(0, 0);
            row.ClrRadarStat = colour(1, 0);
            row.ClrRadarCom = colour(2, 0);
            row.ClrRadarProj = colour(3, 0);
            row.ClrRadarShipFlicker = colour(0, 1);
            row.ClrRadarStatFlicker = colour(1, 1);
            row.ClrRadarComFlicker = colour(2, 1);
            row.ClrRadarProjFlicker = colour(3, 1);
        }
        for (const char* id : {"KESTREL", "GHOST", "SHY"})
            Ship::AddType(id);
        // Taken after the three AddType calls, so the table does not grow while the reference is
        // in use.
        ShipRow& hull = Hull(kHull);
        hull.TypeName = "Kestrel";
        hull.MaxSpeed = 10;
        hull.MaxArmor = 200;
        hull.MaxEnergy = 50;
        hull.TypeCargoWidth = 3;
        hull.TypeCargoHeight = 2;
        hull.Fractions = {1, kRaiders};
        Hull(kGhost).SignificanceFlags = 1; // never on a radar
        Hull(kShy).SignificanceFlags = 2;   // only kept from the scanner
        Station::AddType("DEPOT");
        Station::Types[0].TypeName = "Depot";
        Commodity::AddType("ORE");
        ProjectileTypes::AddType("BOLT");
        ProjectileTypes::AddType("DART");
        // Set for BOLT alone; DART keeps the row's default.
        ProjectileTypes::Types[kSeenShot].RadarVisible = 1;
        TurretTypes::AddType("MOUNT");
        TurretTypes::Types[0].Name = "Mount";
        TurretTypes::Types[0].MaxEnergy = 40;
        // Has to come after the last AddType. A test that adds types of its own calls it again.
        ResizeAllCrossTables();
    }
    void TearDown() override {
        // The clock lambda holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        SetClockSource(nullptr);
        ViewFixture::TearDown();
    }

    // Returns the shared row itself: a change reaches all ships of that type. The index is not
    // checked.
    static ShipRow& Hull(int32_t type) { return Ship::Types[static_cast<size_t>(type)]; }

    // Active objects of each kind, as the world makes them.
    static std::shared_ptr<TestShip> MakeShip(float x, float y, int32_t type = kHull) {
        auto ship = TestShip::Make(type, x, y);
        ship->SetActive(1);
        return ship;
    }
    static std::shared_ptr<TestStation> MakeStation(float x, float y) {
        auto station = TestStation::Make(0, x, y);
        station->SetActive(1);
        return station;
    }
    static std::shared_ptr<TestCommodity> MakeCommodity(float x, float y) {
        return TestCommodity::Make(0, x, y);
    }
    // Positions are whole numbers here, so a float argument loses its fraction: 2.7 becomes 2.
    static std::shared_ptr<TestProjectile> MakeShot(int32_t x, int32_t y, int32_t type = kSeenShot) {
        return TestProjectile::Make(type, x, y);
    }
    // A ship whose sensors answer f until its timer runs out.
    static void Jam(Ship& ship, float f) {
        // Both fields are assigned, so a second call replaces the first factor instead of adding
        // to it.
        ship.SensorFactor = f;
        ship.SensorTimer = 0;
    }

    // Object is a plain pointer that keeps nothing alive; it is null where the contact has no
    // living object, as with a phantom.
    struct Contact {
        int32_t Code;
        const GameObject* Object;
        float X, Y;
    };
    static std::vector<Contact> Contacts(const GameObject& obj) {
        std::vector<Contact> out;
        // The count must not be negative, since the cast would turn it into a huge bound.
        for (size_t i = 0; i < static_cast<size_t>(obj.RadarContactCount); ++i)
            out.push_back({obj.RadarContactCode[i], obj.RadarContactObject[i].lock().get(),
                           obj.RadarContactX[i], obj.RadarContactY[i]});
        return out;
    }
    static std::vector<int32_t> Codes(const GameObject& obj) {
        // Copies just the valid front part: with a count of 3, entries 0 to 2.
        return {obj.RadarContactCode.begin(), obj.RadarContactCode.begin() + obj.RadarContactCount};
    }

    // Starts afresh for each TEST_F, as GoogleTest builds a new fixture, but not between rounds of
    // a loop inside one test.
    int32_t Now = 123456;
};
