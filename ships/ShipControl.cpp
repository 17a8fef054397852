// The player's keys turned into steering, scanner targets, weapon groups, fire
// sequences, item hot keys and the switch of control.
#include "ships/Ship.h"

#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Station.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/SelectionGroupTypes.h"
#include "world/Player.h"

#include <cstdint>
#include <vector>

namespace {
// The key code the player binds to a key action; 0 (no key) outside the list.
uint8_t KeyOf(const Player& player, int32_t action) {
    if (action < 0 || static_cast<size_t>(action) >= player.KeyList.size()) return 0;
    return static_cast<uint8_t>(player.KeyList[static_cast<size_t>(action)] & 0xFF);
}

// Bit 1 of SignificanceFlags: ships of the type are not selectable in the scanner.
bool Unselectable(const GameObject& obj) {
    if (obj.GetObjectKind() != ObjectKind::Ship || !ShipTypes::HasRow(obj.TypeIndex)) return false;
    return (ShipTypes::Types[static_cast<size_t>(obj.TypeIndex)].SignificanceFlags & 2) != 0;
}
// The step that fires: the stored step + 1, kept in range for loaded values.
int32_t NextSequenceStep(int32_t current) {
    return current == INT32_MAX ? INT32_MAX : current + 1;
}
} // namespace

void Ship::ScanForTarget(bool hostile) {
    const int32_t range = TruncToInt(static_cast<double>(General.ScannerRangeDefault) * GetSensorFactor());
    for (;;) {
        ScannerSelect = FindByKind(1, GetX(), GetY(), range, ScannerSelect.get());
        if (!ScannerSelect) return;
        const bool attacks = FractionTypes::AttacksFraction(Fraction, ScannerSelect->Fraction) == 1;
        if (attacks == hostile && ScannerSelect.get() != this && !Unselectable(*ScannerSelect)) return;
    }
}

uint8_t Ship::HandleInput(Player& player) {
    // A landed ship is in the hangar: its screens take the keys. Steering,
    // weapons or a switch of control would reach a ship out of space.
    if (LandedOn) return 1;
    // Scanner selection upkeep.
    if (ScannerSelect && Unselectable(*ScannerSelect)) ScannerSelect.reset();
    if (ScannerSelect && ScannerSelect->GetObjectKind() == ObjectKind::Ship &&
        static_cast<const Ship&>(*ScannerSelect).LandedOn)
        ScannerSelect.reset();
    if (ScannerSelect) {
        const double f = (static_cast<double>(GetSensorFactor()) + 1) / 2;
        const double range = static_cast<double>(General.ScannerRangeDefault);
        const double dx = static_cast<double>(ScannerSelect->XPos) - XPos;
        const double dy = static_cast<double>(ScannerSelect->YPos) - YPos;
        if (dx * dx + dy * dy > range * range * f * f) ScannerSelect.reset();
    }

    // Both turn keys held: the right turn wins, each clears the other's bit.
    if (KeyDown(KeyOf(player, KeyIndexTurnLeft))) TurnLeft();
    if (KeyDown(KeyOf(player, KeyIndexTurnRight))) TurnRight();

    const uint8_t up = KeyOf(player, KeyIndexSpeedUp), down = KeyOf(player, KeyIndexSpeedDown);
    if (General.AlternativeControl == 1) {
        // Thrust control: the flight step clears the wish every frame.
        if (KeyDown(up)) FullSpeed();
        if (KeyDown(down)) SollSpeed = 0;
    } else {
        if (KeyDown(up)) SpeedUp();
        if (KeyDown(down)) SpeedDown();
        if (KeyHitDelayed(up) >= 2) FullSpeed();
        if (KeyHitDelayed(down) >= 2) SollSpeed = 0;
    }

    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchScanTargetEnemy))) {
        HitScore = 0;
        ScanForTarget(true);
    }
    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchScanTargetBestEnemy))) {
        HitScore = 0;
        ScannerSelect = GetNewAttackTarget(
            1, TruncToInt(static_cast<double>(General.ScannerRangeDefault) * GetSensorFactor()));
    }
    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchScanTargetFriend))) {
        HitScore = 0;
        ScanForTarget(false);
    }
    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchWeapon))) SelectNextWeaponGroup();
    if (WeaponSelect != 0 && GetKeyHit(KeyOf(player, KeyIndexSwitchUseMode)) == 1)
        CycleGroupUseModes(WeaponSelect);

    if (WeaponSelect != 0) {
        const int32_t a = KeyIndexFireWeapon;
        const uint8_t fire = KeyOf(player, a);
        const int32_t groups = SelectionGroup::TypeCount();
        int32_t keyMode = -1;
        if (WeaponSelect == groups + 1)
            keyMode = 0;
        else if (WeaponSelect >= 1 && WeaponSelect <= groups)
            keyMode = SelectionGroup::Types[static_cast<size_t>(WeaponSelect - 1)].ActivateKeyMode;
        if (KeyActs(fire, keyMode) && a >= 0 && static_cast<size_t>(a) < CurrentWeaponSequence.size()) {
            AdvanceFireSequence(nullptr, a);
            ActivateGroupSequence(WeaponSelect,
                                  NextSequenceStep(CurrentWeaponSequence[static_cast<size_t>(a)]));
        }
    }

    const int32_t items = CommodityTypes::GetSysTypeCount(CommodityTypes::SysItem);
    for (int32_t i = 0; i < items; ++i) {
        const int32_t c = CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i);
        if (!CommodityTypes::HasRow(c)) continue;
        const CommodityRow& item = CommodityTypes::Types[static_cast<size_t>(c)];
        const int32_t a = item.HotKeyActivate;
        if (a == 0 || a < 0 || static_cast<size_t>(a) >= CurrentWeaponSequence.size()) continue;
        const uint8_t key = KeyOf(player, a);
        if (!KeyActs(key, item.HotKeyActivateMode)) continue;
        std::vector<uint8_t> filter(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
        filter[static_cast<size_t>(c)] = 1;
        AdvanceFireSequence(&filter, a);
        ActivateSequenceSlots(c, NextSequenceStep(CurrentWeaponSequence[static_cast<size_t>(a)]));
    }
    for (int32_t i = 0; i < items; ++i) {
        const int32_t c = CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i);
        if (!CommodityTypes::HasRow(c)) continue;
        const int32_t u = CommodityTypes::Types[static_cast<size_t>(c)].HotKeyUseMode;
        if (u != 0 && GetKeyHit(KeyOf(player, u)) == 1) CycleUseModeOfItem(c);
    }
    if (GetKeyHit(KeyOf(player, KeyIndexLandOn)) >= 1 && !LandedOn) {
        // The landing itself refuses a station too far, a ship too fast.
        int32_t distance = 0;
        if (const std::shared_ptr<Station> station = Station::GetNearest(GetX(), GetY(), distance, nullptr))
            Land(station, 0);
    }
    if (General.ComCollectionMode == 1 && KeyDown(KeyOf(player, KeyIndexCollectFloatingCommodity)))
        StartCommodityAttract();
    if (GetKeyHit(KeyOf(player, KeyIndexSwitchControl)) == 1) player.SwitchControl();
    return 1;
}
