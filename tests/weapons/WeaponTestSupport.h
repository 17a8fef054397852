// A world for the shot tests: the ship fixture's types plus projectile types
// made to measure, a circle shape, and a ship that records every damage call
// it takes (and passes it on to the base, which lowers the armour).
#pragma once

#include "ships/ShipTestSupport.h"

#include "platform/Image.h"
#include "types/ArmorTypes.h"
#include "types/ColShapeTypes.h"
#include "types/ProjectileTypes.h"
#include "types/WarheadTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// One damage call as the hit object saw it.
struct DamageCall {
    float Amount;
    int32_t Warhead;
    GameObject* Source;
    float OffsetX, OffsetY, Angle;
    CustomSound* Sound;
    float Volume;
};

template <class Base> class DamageRecorder : public Base {
  public:
    std::vector<DamageCall> Calls;
    uint8_t Damage(float amount, int32_t warhead, const std::shared_ptr<GameObject>& source, float ox,
                   float oy, float angle, const std::shared_ptr<CustomSound>& sound, float volume) override {
        Calls.push_back({amount, warhead, source.get(), ox, oy, angle, sound.get(), volume});
        return Base::Damage(amount, warhead, source, ox, oy, angle, sound, volume);
    }
};

// A ship of a type, placed, typed and active (in the ship grid at its place);
// a test's own kind of hit ship is made the same way through S.
class HitShip : public DamageRecorder<Ship> {
  public:
    template <class S = HitShip>
    static std::shared_ptr<S> Make(int32_t type, float x, float y, int32_t fraction = 0) {
        auto ship = std::make_shared<S>();
        Setup(ship, type, x, y);
        ship->SetType(type);
        ship->Fraction = fraction;
        ship->SetActive(1);
        Ship::UpdateListAggregates();
        return ship;
    }
    // The shots' tests look at the push a shot gives, not at how a ship turns
    // it into motion by its mass and lever: the plain object push (a tenth of
    // the force) shows the force as given.
    uint8_t Push(float atX, float atY, float forceX, float forceY) override {
        return GameObject::Push(atX, atY, forceX, forceY);
    }
};

class WeaponFixture : public ShipFixture {
  protected:
    // Fractions: RED (0) attacks BLUE (2); GREEN (1) attacks nobody.
    static constexpr int32_t kRed = 0, kGreen = 1, kBlue = 2;

    void SetUp() override {
        ShipFixture::SetUp();
        Fraction::Types[kRed].Attacks[kBlue] = 1;
        // Ships take their own damage through their armour: one armour type,
        // and warheads 0..2 that pass everything through it unchanged.
        ArmorTypes::AddType("HULL");
        for (const char* id : {"PLAIN", "BOLT", "BLAST"})
            WarheadTypes::AddType(id);
        ResizeAllCrossTables();
        for (WarheadTypeRow& warhead : WarheadTypes::Types)
            warhead.ArmorDmgPercentList[0] = 1.0f;
        Shape = AddCircleShape(10);
        HullType = AddShipType(Shape + 1, 0);
        Ship::Types[static_cast<size_t>(HullType)].MaxArmor = 100;
        // Sizes come from images: a 24 x 24 hull.
        Ship::Types[static_cast<size_t>(HullType)].Image =
            TImage::FromPixmaps({TPixmap::Filled(24, 24, 255, 255, 255, 255)}, 0);
        Ship::Types[static_cast<size_t>(HullType)].DefaultStartArmorMin = 100;
        Ship::Types[static_cast<size_t>(HullType)].DefaultStartArmorMax = 100;
        ResizeAllCrossTables();
    }

    // An empty world with fresh grids, for tables of cases.
    static void FreshWorld() {
        ResetWorld();
        Ship::InitGrid(1000, 10);
        Projectile::SetUpdateGrid(1000, 10);
        Commodity::SetUpdateGrid(1000, 10);
    }

    // A projectile type with the shape, a lifetime of 1000 and the given
    // columns left for the test; answers its row.
    static int32_t AddShot(const std::string& id = "") {
        const int32_t row = ProjectileTypes::TypeCount();
        ProjectileTypes::AddType(id.empty() ? "SHOT" + std::to_string(row) : id);
        ProjectileRow& t = Shot(row);
        t.LifeTime = 1000;
        return row;
    }
    static ProjectileRow& Shot(int32_t row) { return ProjectileTypes::Types[static_cast<size_t>(row)]; }

    // A moving shot of the type at (x, y), as an emitter would leave it
    // before the launch.
    static std::shared_ptr<Projectile> Fire(int32_t type, float x, float y, float angle, float speed,
                                            int32_t fraction = kRed) {
        auto p = Projectile::Create(type, static_cast<int32_t>(x), static_cast<int32_t>(y));
        p->XPos = x;
        p->YPos = y;
        p->Angle = angle;
        const double rad = angle * 3.14159265358979323846 / 180.0;
        p->XSpeed = static_cast<float>(speed * std::sin(rad));
        p->YSpeed = static_cast<float>(-speed * std::cos(rad));
        p->Fraction = fraction;
        return p;
    }

    int32_t Shape = 0;
    int32_t HullType = 0;
};
