// Ships (and stations) for the pilot's questions: three fractions (RED and BLUE at war,
// GREEN at peace with both), a hull with four slots, a gun that shoots
// bolts, a mining laser and a shield that shoots nothing, and two weapon
// groups (guns; lasers).
#pragma once

#include "../economy/StationTestSupport.h"

#include "core/Settings.h"
#include "types/EquipSlotTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "world/Player.h"

#include <memory>
#include <vector>

class ShipAIFixture : public StationFixture {
  protected:
    static constexpr int32_t kRed = 0, kGreen = 1, kBlue = 2;
    // kGun shoots bolts, kLaser mines, kPod (a shield) shoots nothing.
    static constexpr int32_t kLaser = 5;
    static constexpr int32_t kGuns = 1, kLasers = 2, kAllGroups = 3;

    void SetUp() override {
        StationFixture::SetUp();
        Commodity::AddType("LASER");
        Commodity::AddSysType(kLaser, Commodity::SysItem);
        Com(kLaser).CargoWidth = 1;
        Com(kLaser).CargoHeight = 1;
        EquipSlotType::AddType("MOUNT");
        SelectionGroup::AddType("GUNS");
        SelectionGroup::AddType("LASERS");
        bolt = Projectile::TypeCount();
        Projectile::AddType("BOLT");
        ray = Projectile::TypeCount();
        Projectile::AddType("BEAM");
        hull = AddHull(1, 1, 4);
        ResizeAllCrossTables();
        Projectile::Types[static_cast<size_t>(bolt)].StartSpeedMin = 20;
        Projectile::Types[static_cast<size_t>(bolt)].StartSpeedMax = 20;
        Projectile::Types[static_cast<size_t>(ray)].IsRay = 1;
        Group(0).ComTypeList[kGun] = 1;
        Group(0).EsTypeList[0] = 1;
        Group(1).ComTypeList[kLaser] = 1;
        Group(1).EsTypeList[0] = 1;
        Group(1).AIUseForMining = 1;
        Hull(hull).MaxArmor = 100;
        Hull(hull).Mass = 10;
        Hull(hull).AgilityValue = 100;
        Hull(hull).AttackTargetGetRadius = 3000;
        Hull(hull).DefendTargetGetRadius = 3000;
        Hull(hull).AICommodityCollectRange = 1000;
        ActionStepRecord& gun = OneStepMode(kGun, 2);
        gun.EmitProjectile = bolt + 1;
        Mode(kGun).AIWeaponAngleDif = 10;
        Mode(kGun).AIWeaponMaxRange = 1000;
        ActionStepRecord& laser = OneStepMode(kLaser, 2);
        laser.EmitProjectile = ray + 1;
        Mode(kLaser).AIWeaponAngleDif = 30;
        Mode(kLaser).AIWeaponMaxRange = 500;
        OneStepMode(kPod, 1);
        Mode(kPod).AIWeaponMaxRange = 100000;
        Attack(kRed, kBlue);
        Attack(kBlue, kRed);
    }

    static SelectionGroupRow& Group(int32_t g) { return SelectionGroup::Types[static_cast<size_t>(g)]; }
    static UseModeRecord& Mode(int32_t item) { return Com(item).UseModes[0]; }
    static void Attack(int32_t a, int32_t b) {
        Fraction::Types[static_cast<size_t>(a)].Attacks[static_cast<size_t>(b)] = 1;
    }
    // A fresh hull type like the fixture's, for type-table cases.
    int32_t CopyHull() {
        const int32_t row = AddHull(1, 1, 4);
        ShipRow copy = Hull(hull);
        copy.TypeID = Hull(row).TypeID;
        Hull(row) = copy;
        return row;
    }

    // A ship of the fraction at (x, y), heading up, standing still, with
    // the AI bits and the items in its slots.
    std::shared_ptr<Ship> Make(int32_t fraction, float x, float y, int32_t ai = 1 << ShipAI::Attack,
                               const std::vector<int32_t>& items = {}, int32_t type = -1) {
        std::shared_ptr<Ship> ship = Ship::Create(type < 0 ? hull : type, 0, 0);
        ship->SetFraction(fraction, 0);
        ship->XPos = x;
        ship->YPos = y;
        ship->XSpeed = ship->YSpeed = ship->TurnSpeed = 0;
        ship->Angle = 0;
        ship->Armor = 100;
        ship->CurrentMass = 10;
        ship->HasAI = ai;
        ship->SmartTargetting = 0;
        for (size_t s = 0; s < items.size(); ++s)
            ship->SetEquipSlotContent(static_cast<int32_t>(s), items[s], 0, nullptr, -1);
        // Every cached answer is due.
        Due(*ship);
        ++FrameNumber;
        return ship;
    }
    static void Due(Ship& ship) {
        for (float* timer : {&ship.GNATTimer, &ship.GNFSTimer, &ship.GNCCTimer, &ship.GNCCMineTimer,
                             &ship.HMIETimer, &ship.EnemyNearTimer, &ship.EvadeShipColTimer,
                             &ship.AttackedByShipTimer, &ship.AttackedByWeaponTimer})
            *timer = 1e9f;
    }
    // A player at the controls of the ship (kept alive by the fixture).
    void Fly(const std::shared_ptr<Ship>& ship) {
        pilot = Player::Create(nullptr);
        ship->SetControllingPlayer(pilot);
        ship->HasAI = 0;
    }

    int32_t hull = 0, bolt = 0, ray = 0;
    std::shared_ptr<Player> pilot;
};
