// A world with a small set of types for ship tests: commodity types (goods,
// items, ammunition), fractions, a particle emitter and a turret type, and
// ship types made to measure.
#pragma once

#include "world/WorldTestSupport.h"

#include "core/Random.h"
#include "economy/Commodity.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/TurretTypes.h"

#include <string>
#include <vector>

class ShipFixture : public WorldFixture {
  protected:
    // Commodity types by index.
    static constexpr int32_t kOre = 0, kGun = 1, kPod = 2, kShells = 3, kCrate = 4;

    void SetUp() override {
        WorldFixture::SetUp();
        for (const char* id : {"ORE", "GUN", "POD", "SHELLS", "CRATE"})
            Commodity::AddType(id);
        for (const char* id : {"RED", "GREEN", "BLUE"})
            Fraction::AddType(id);
        Commodity::AddSysType(kGun, Commodity::SysItem);
        Commodity::AddSysType(kPod, Commodity::SysItem);
        Commodity::AddSysType(kShells, Commodity::SysAmmo);
        ParticleEmitterTypes::AddType("GLOW");
        TurretTypes::AddType("MOUNT");
        ResizeAllCrossTables();
        Com(kCrate).CargoWidth = 2;
        Com(kCrate).CargoHeight = 2;
        Com(kShells).AmmoSize = 1;
        Com(kShells).UnloadType = kShells;
        for (int32_t t : {kOre, kGun, kPod, kShells}) {
            Com(t).CargoWidth = 1;
            Com(t).CargoHeight = 1;
        }
    }

    static CommodityRow& Com(int32_t type) { return Commodity::Types[static_cast<size_t>(type)]; }
    static ShipRow& Hull(int32_t type) { return Ship::Types[static_cast<size_t>(type)]; }

    // A ship type with a cargo grid of w x h and n empty equipment slots.
    static int32_t AddHull(int32_t w, int32_t h, int32_t slots) {
        const int32_t row = AddShipType(0, 0);
        ResizeAllCrossTables();
        Hull(row).TypeCargoWidth = w;
        Hull(row).TypeCargoHeight = h;
        Hull(row).Mass = 10;
        Ship::SetEquipmentSlotCount(row, slots);
        return row;
    }
    // One use mode with one step for an item; answers the step.
    static ActionStepRecord& OneStepMode(int32_t item, uint8_t activateType) {
        Commodity::SetUseModeCount(item, 1);
        Commodity::SetActionStepCount(item, 0, 1);
        Com(item).UseModes[0].ActivateType = activateType;
        Com(item).DefaultUseMode = 1;
        ActionStepRecord& step = Com(item).UseModes[0].ActionSteps[0];
        step.AmmoDec = Commodity::EmptyAmmo();
        return step;
    }
};
