// Ships that shots turn into: the ship made from the shot, the spawn-parent
// chain and the equipment taken from the shooter.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"
#include "world/SpecialArea.h"

// Turns a shot into a ship that carries on its place, motion and name, and ties it to the shooter.
// SpawnFromShot copies the shot's state first, then applies the bits of ShipSettings: fraction,
// forced fight, spawn link and equipment. The last two need a shooter that is itself a ship;
// otherwise the new ship is returned without them. EquipFromCargoOf moves items and creates none,
// so what the new ship gains leaves the shooter's hold. GetRootSpawnParent walks the SpawnParent
// links set here. The result is null when Create makes no ship.
std::shared_ptr<Ship> Ship::SpawnFromShot(Projectile& shot, const ProjectileRow& type, int32_t equipSlotNum) {
    const std::shared_ptr<Ship> ship = Create(type.IsShip - 1, 0, 0);
    if (!ship) return nullptr;
    ship->SetZOrder(shot.ZOrder);
    ship->XPos = shot.XPos;
    ship->YPos = shot.YPos;
    ship->Angle = shot.Angle;
    ship->XSpeed = shot.XSpeed;
    ship->YSpeed = shot.YSpeed;
    const float speed = shot.GetSpeed();
    ship->SpeedTemp = speed;
    // A shot with its own engine aims for OwnEngineSpeed, others hold the speed they had. A wanted
    // speed of 5 with a MaxSpeed of 20 gives engine level 0.25 below; anything above MaxSpeed
    // gives 1.
    ship->SollSpeed = type.HasOwnEngine == 1 ? type.OwnEngineSpeed : speed;
    const float maxSpeed = Types[static_cast<size_t>(ship->TypeIndex)].MaxSpeed;
    // A hull without top speed runs its engine fully as soon as it moves.
    ship->EngineLevel = maxSpeed > 0 ? std::min(1.0f, std::fabs(ship->SollSpeed) / maxSpeed)
                                     : (ship->SollSpeed != 0 ? 1.0f : 0.0f);
    ship->TurnSpeed = shot.TurnSpeed;
    ship->Name = shot.Name;
    const std::shared_ptr<GameObject>& shooter = shot.ParentObject;
    if (shooter)
        for (int32_t i = 0; i < shooter->AreaLinks.ItemCount; ++i) {
            const std::shared_ptr<SpecialArea>& area = shooter->AreaLinks.Items[static_cast<size_t>(i)];
            if (!area || area->TypeIndex < SpecialArea::BGObjectGenerator ||
                area->TypeIndex > SpecialArea::CommodityGenerator)
                continue;
            area->AddObject(ship);
            break;
        }
    if ((type.ShipSettings & 1) != 0) ship->SetFraction(shot.Fraction, 0);
    // A forced fight: it lasts while the pilot may fight, with no search for a target.
    if ((type.ShipSettings & 2) != 0 && (ship->HasAI & (1 << ShipAI::Attack)) != 0 && shot.TargetObject) {
        ship->ClearActivity();
        ship->CurrentActivity = static_cast<uint8_t>(AIActivity::Fight);
        ship->ActivityTarget = shot.TargetObject;
        ship->ChooseActivity();
    }
    auto* parent = dynamic_cast<Ship*>(shooter.get());
    if (!parent) return ship;
    const int32_t parentSlots = HasRow(parent->TypeIndex)
                                    ? Types[static_cast<size_t>(parent->TypeIndex)].EquipmentSlotCount()
                                    : 0;
    // The slot must exist both in the parent's type and on the parent itself. With 4 slots in the
    // type but 3 on the ship, slot 3 becomes -1 and the spawn link below is skipped.
    if (equipSlotNum < 0 || equipSlotNum >= parentSlots || equipSlotNum >= parent->SlotCount())
        equipSlotNum = -1;
    if ((type.ShipSettings & 4) != 0 && equipSlotNum >= 0) {
        const auto slot = static_cast<size_t>(equipSlotNum);
        ship->SpawnParent = std::static_pointer_cast<Ship>(parent->shared_from_this());
        ship->SpawnProjType = shot.TypeIndex;
        ship->SpawnEquipSlotNum = equipSlotNum;
        // Slots store the type plus one and 0 for empty: 8 gives type 7, an empty slot gives -1.
        ship->SpawnComType = parent->EquipSlotContent[slot] - 1;
        ship->SpawnComUseMode = parent->GetSlotUseMode(equipSlotNum, 1);
        ship->SpawnComActionStep = parent->ActionStep[slot];
        // The minimum-equipment check runs at once.
        ship->HMETimer = General.HMEDelay;
    }
    if ((type.ShipSettings & 8) != 0) ship->EquipFromCargoOf(*parent);
    return ship;
}

// Follows SpawnParent until a ship has none; a ship without a parent returns itself. In a circle
// the walk ends at the first ship met twice: A to B to C to B returns B.
std::shared_ptr<Ship> Ship::GetRootSpawnParent() {
    std::shared_ptr<Ship> ship = std::static_pointer_cast<Ship>(shared_from_this());
    // A map may link spawn parents in a circle.
    std::unordered_set<const Ship*> met{ship.get()};
    while (ship->SpawnParent) {
        ship = ship->SpawnParent;
        if (!met.insert(ship.get()).second) break;
    }
    return ship;
}

// Fills slots from weighted defaults, then the cargo, then slots still empty from one default
// configuration. Each stage finds only what the earlier ones left in the shooter's hold, so their
// order decides where scarce items go. The return value is 1 in every case.
uint8_t Ship::EquipFromCargoOf(Ship& shooter) {
    ResizeEquipSlots(1);
    ResetCargoGrowth(false);
    ResizeCargoGrid(true);
    if (!HasRow(TypeIndex)) return 1;
    const ShipRow& row = Row();
    const int32_t comTypes = CommodityTypes::TypeCount();
    // Moves the shooter's first item of type c into slot j.
    const auto equip = [this, &shooter](int32_t j, int32_t c) {
        int32_t x = 0, y = 0;
        if (shooter.CountInCargo(c) <= 0 || !shooter.FindCargoItem(c, x, y)) return;
        const size_t cell = shooter.Cell(x, y);
        // The ammunition list is copied because the shooter's cell is emptied below, after the
        // slot has received the item.
        const std::vector<int32_t> contents = shooter.CargoAmmo[cell];
        SetEquipSlotContent(j, c, 0, &contents, shooter.CargoUseMode[cell]);
        shooter.SetCargo(x, y, -1, 0, nullptr, 0, 0);
    };
    for (int32_t j = 0; j < SlotCount() && j < row.EquipmentSlotCount(); ++j) {
        const std::vector<int32_t>& weights = row.EquipmentSlots[static_cast<size_t>(j)].DefaultContent;
        const size_t count = std::min(weights.size(), static_cast<size_t>(std::max(comTypes, 0)) + 1);
        // Weight 0 stands for an empty slot and weight c + 1 for type c: drawing 4 equips type 3,
        // drawing 0 gives -1 and equips nothing.
        const int32_t pick = count == 0 ? -1 : PickWeighted(weights, 0, count) - 1;
        if (pick >= 0) equip(j, pick);
    }
    for (int32_t c = 0; c < comTypes && c < static_cast<int32_t>(row.DefaultCargoContent.size()); ++c) {
        const std::array<int32_t, 2>& range = row.DefaultCargoContent[static_cast<size_t>(c)];
        const int32_t n = Rand(range[0], range[1]);
        for (int32_t k = 0; k < n && shooter.CountInCargo(c) > 0; ++k) {
            int32_t x = 0, y = 0;
            if (!shooter.FindCargoItem(c, x, y)) break;
            const size_t cell = shooter.Cell(x, y);
            const std::vector<int32_t> contents = shooter.CargoAmmo[cell];
            // An item that finds no room stays with the shooter.
            if (!AddCargoItem(c, 0, &contents, shooter.CargoUseMode[cell], 0)) break;
            shooter.SetCargo(x, y, -1, 0, nullptr, 0, 0);
        }
    }
    if (row.DefaultConfigurations.empty()) return 1;
    std::vector<int32_t> weights;
    for (const DefaultConfigurationRecord& config : row.DefaultConfigurations) {
        std::vector<int32_t> tally(static_cast<size_t>(std::max(comTypes, 0)), 0);
        int32_t filled = 0, fillable = 0;
        for (const int32_t entry : config.Items) {
            const int32_t c = entry - 1;
            if (c < 0 || c >= comTypes) continue;
            ++filled;
            // The tally makes a type listed twice count twice only if the shooter holds two. A
            // record with Chance 60 and 3 of its 4 items in stock weighs 60 * 3 / 4 = 45.
            if (tally[static_cast<size_t>(c)] < shooter.CountInCargo(c)) {
                ++tally[static_cast<size_t>(c)];
                ++fillable;
            }
        }
        // A record without items can fill nothing: it weighs nothing.
        weights.push_back(filled == 0 ? 0 : Round(static_cast<double>(config.Chance) * fillable / filled));
    }
    const int32_t picked = PickWeighted(weights, 0, weights.size());
    if (picked < 0) return 1;
    const DefaultConfigurationRecord& config = row.DefaultConfigurations[static_cast<size_t>(picked)];
    // Item j of the record belongs to slot j. A record can be picked with items missing; equip
    // then leaves those slots empty.
    for (int32_t j = 0; j < SlotCount() && j < static_cast<int32_t>(config.Items.size()); ++j) {
        const int32_t c = config.Items[static_cast<size_t>(j)] - 1;
        // A slot that the first step filled keeps its item: replacing it
        // would lose the item.
        if (c >= 0 && c < comTypes && EquipSlotContent[static_cast<size_t>(j)] == 0) equip(j, c);
    }
    return 1;
}
