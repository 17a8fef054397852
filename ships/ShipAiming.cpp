// A ship aims by turning itself: the heading at which its selected weapons
// hit a target (straight, led, or per slot for guns that sit off the nose or
// fire sideways), whether its heading is close enough to open fire, and
// whether the target is within a weapon's range.
#include "ships/Ship.h"

#include "core/Geometry.h"
#include "core/LeadAim.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/Projectile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// -1 stands for the selected group, or for commodity type 0.
int32_t ResolveSelector(int32_t selector, uint8_t itemFlag, int32_t weaponSelect) {
    if (selector != -1) return selector;
    return itemFlag == 0 ? weaponSelect : 0;
}

bool Bit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

// The tolerance of a group whose items have no use modes: not 0, which
// would make the next ask work it out again.
constexpr float kNoTolerance = 0.000000001f;
} // namespace

bool Ship::IsEmittingSlot(int32_t slot) {
    return EmittingStep(slot) != nullptr;
}

bool Ship::SlotInSelection(int32_t slot, int32_t selector, uint8_t itemFlag, bool listedSlotType) {
    if (slot < 0 || slot >= SlotCount()) return false;
    if (itemFlag == 0) {
        const std::vector<uint8_t>*com = nullptr, *es = nullptr;
        return GroupLists(selector, com, es) && SlotInGroupLists(slot, *com, *es) == 1;
    }
    const int32_t content = EquipSlotContent[static_cast<size_t>(slot)];
    if (selector < 0 || content - 1 != selector) return false;
    if (!listedSlotType) return true;
    if (!HasRow(TypeIndex) || slot >= Row().EquipmentSlotCount()) return false;
    // A filter of this one item over every slot type some group lists: asked
    // for every slot in every aim, so it is answered without building the
    // item list. An item beyond the commodity table is on no list.
    if (selector >= CommodityTypes::TypeCount()) return false;
    return ListEntryOrDefault(SelectionGroup::GetAllEsTypes(),
                              Row().EquipmentSlots[static_cast<size_t>(slot)].Type) == 1;
}

void Ship::GatherLeadShots(int32_t selector, uint8_t itemFlag, std::vector<int32_t>& shots) {
    shots.clear();
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (!SlotInSelection(slot, selector, itemFlag, true)) continue;
        const ActionStepRecord* step = EmittingStep(slot);
        if (step && step->HUDHasPrediction == 1) shots.push_back(step->EmitProjectile - 1);
    }
}

float Ship::LeadFromShots(const std::vector<int32_t>& shots, GameObject& target, float offsetX, float offsetY) {
    if (shots.empty()) return GetAngle(XPos, YPos, target.XPos, target.YPos);
    const float ox = XPos + offsetX, oy = YPos + offsetY;
    HeadingMean mean;
    // Every slot is led from the same point, so slots firing one shot type
    // share a heading: it is worked out once for a run of them.
    int32_t lastShot = 0;
    float lastHeading = 0;
    bool haveLast = false;
    for (const int32_t shot : shots) {
        if (!haveLast || shot != lastShot) {
            // A ray is there at once: it is aimed at the target itself.
            lastHeading = ProjectileTypes::RowOrEmpty(shot).IsRay == 0
                              ? GetLeadHeading(ox, oy, Projectile::GetStartSpeed(shot, GetSpeed()), target.XPos,
                                               target.YPos, target.GetSpeed(), target.GetMoveAngle())
                              : GetAngle(ox, oy, target.XPos, target.YPos);
            lastShot = shot;
            haveLast = true;
        }
        mean.Add(lastHeading);
    }
    return mean.Mean();
}

float Ship::GetLeadAimAngle(int32_t selector, GameObject& target, uint8_t itemFlag, float offsetX,
                            float offsetY) {
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector < 1) return GetAngle(XPos, YPos, target.XPos, target.YPos);
    static thread_local std::vector<int32_t> shots;
    GatherLeadShots(selector, itemFlag, shots);
    return LeadFromShots(shots, target, offsetX, offsetY);
}

void Ship::BuildAimSlots(GameObject& target, int32_t selector, uint8_t itemFlag, float baseHeading) {
    if (itemFlag == 0) AimCacheSelector = selector;
    AimSlotCount = 0;
    AimSlotOffsets.clear();
    AimSlotTolerances.clear();
    const bool lead = Bit(SmartTargetting, ShipTargetting::LeadAiming);
    // Each slot is led by the slots of its own item: they are looked for once
    // per item, not once per slot.
    struct ItemShots {
        int32_t Item = 0;
        std::vector<int32_t> Shots;
    };
    static thread_local std::vector<ItemShots> leads;
    size_t leadCount = 0;
    auto shotsOf = [&](int32_t item) -> const std::vector<int32_t>& {
        for (size_t i = 0; i < leadCount; ++i)
            if (leads[i].Item == item) return leads[i].Shots;
        if (leadCount == leads.size()) leads.emplace_back();
        ItemShots& entry = leads[leadCount++];
        entry.Item = item;
        GatherLeadShots(item, 1, entry.Shots);
        return entry.Shots;
    };
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (!SlotInSelection(slot, selector, itemFlag, false)) continue;
        const UseModeRecord* mode = nullptr;
        const ActionStepRecord* step = EmittingStep(slot, &mode);
        if (!step) continue;
        float px = XPos, py = YPos;
        SlotPosition(slot, px, py);
        const float s = lead ? LeadFromShots(shotsOf(EquipSlotContent[static_cast<size_t>(slot)] - 1), target,
                                             px - XPos, py - YPos)
                             : GetAngle(px, py, target.XPos, target.YPos);
        const double turn =
            static_cast<double>(GetAngleDifference(s, baseHeading)) * GetTurnDirection(s, baseHeading);
        const int32_t slotAngle = HasRow(TypeIndex) && slot < Row().EquipmentSlotCount()
                                      ? Row().EquipmentSlots[static_cast<size_t>(slot)].Angle
                                      : 0;
        auto offset = static_cast<float>(turn + slotAngle + step->EmitProjectileAngle +
                                         ProjectileTypes::RowOrEmpty(step->EmitProjectile - 1).StartAngle);
        NormalizeAngle(offset);
        AimSlotOffsets.push_back(offset);
        AimSlotTolerances.push_back(mode->AIWeaponAngleDif);
        ++AimSlotCount;
    }
}

float Ship::GetAimAngle(GameObject& target, int32_t selector, uint8_t itemFlag) {
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector == 0) return Angle;
    const float base = Bit(SmartTargetting, ShipTargetting::LeadAiming)
                           ? GetLeadAimAngle(selector, target, itemFlag, 0, 0)
                           : GetAngle(XPos, YPos, target.XPos, target.YPos);
    if (!Bit(SmartTargetting, ShipTargetting::PerSlotAngles)) return base;
    // The arrays of a group are kept until another group is aimed with; an
    // item's are made on every ask.
    if (itemFlag != 0 || selector != AimCacheSelector) BuildAimSlots(target, selector, itemFlag, base);
    // Without a shooting slot the ship aims straight and keeps its tolerance.
    if (AimSlotCount == 0) return base;
    int32_t best = 0, bestDiff = INT32_MAX;
    for (int32_t k = 0; k < AimSlotCount; ++k) {
        const int32_t d = TruncToInt(GetAngleDifference(base, AimSlotOffsets[static_cast<size_t>(k)]));
        if (d < bestDiff) {
            bestDiff = d;
            best = k;
        }
    }
    AimTolerance = AimSlotTolerances[static_cast<size_t>(best)];
    float heading = base - AimSlotOffsets[static_cast<size_t>(best)];
    NormalizeAngle(heading);
    return heading;
}

float Ship::GetAimOnTarget(GameObject& target, int32_t selector, uint8_t itemFlag, float presetDiff) {
    if (&target == this) return 0;
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector == 0) return 0;
    if (selector != AimCacheSelector) AimTolerance = 0;
    float aim = 0, diff = presetDiff;
    if (presetDiff == 0) {
        aim = GetAimAngle(target, selector, itemFlag);
        diff = GetAngleDifference(Angle, aim);
    }
    if (!Bit(SmartTargetting, ShipTargetting::PerSlotAngles) && AimTolerance == 0) {
        AimCacheSelector = selector;
        double sum = 0;
        int32_t count = 0;
        for (int32_t slot = 0; slot < SlotCount(); ++slot) {
            if (!SlotInSelection(slot, selector, itemFlag, false) || !SlotHasModes(slot)) continue;
            if (const UseModeRecord* mode = CurrentModeRecord(slot)) {
                sum += mode->AIWeaponAngleDif;
                ++count;
            }
        }
        const double mean = count > 0 ? sum / count : 0;
        AimTolerance = mean == 0 ? kNoTolerance : static_cast<float>(mean);
        AimTolerance += General.AIGlobalFAToleranceAdd;
    }
    double allowance = 0;
    if (Bit(SmartTargetting, ShipTargetting::TargetSizeTolerance)) {
        // A long target seen from the side is easier to hit than end-on.
        if (aim == 0) aim = GetAimAngle(target, selector, itemFlag);
        const double r = Radians(static_cast<double>(target.Angle) + aim);
        const double h =
            std::fabs(std::sin(r)) * target.GetHeight() + std::fabs(std::cos(r)) * target.GetWidth();
        const double across = Radians(static_cast<double>(aim) + 90);
        const double dx = h * std::sin(across), dy = -h * std::cos(across);
        const int32_t sx = TruncToInt(XPos), sy = TruncToInt(YPos);
        const float left = GetAngleInt(sx, sy, TruncToInt(target.XPos + dx), TruncToInt(target.YPos + dy));
        const float right = GetAngleInt(sx, sy, TruncToInt(target.XPos - dx), TruncToInt(target.YPos - dy));
        allowance = GetAngleDifference(left, right) / 2.0;
    }
    double factor = 1.0;
    if (HasAI == 0 && GetControllingPlayer()) {
        // A player aims by hand: narrow weapons forgive more.
        if (AimTolerance <= 45)
            factor = 2.0;
        else if (AimTolerance <= 90)
            factor = 1.5;
        else if (AimTolerance <= 180)
            factor = 1.25;
    }
    if (AimTolerance * factor + allowance <= diff) return 0;
    return std::max(1.0f, diff);
}

uint8_t Ship::HasWeaponInRange(GameObject& target, int32_t selector, uint8_t itemFlag) {
    if (&target == this) return 0;
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector < 1) return 0;
    const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - target.XPos),
                                     TruncToInt(static_cast<double>(YPos) - target.YPos));
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        const UseModeRecord* mode = nullptr;
        if (!SlotInSelection(slot, selector, itemFlag, true) || !EmittingStep(slot, &mode)) continue;
        if (mode->AIWeaponMinRange <= d && d <= mode->AIWeaponMaxRange) return 1;
    }
    return 0;
}

int32_t Ship::GetMaxWeaponRange() {
    bool found = false;
    int32_t range = 0;
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        const UseModeRecord* mode = nullptr;
        if (!EmittingStep(slot, &mode)) continue;
        const int32_t r = mode->AIWeaponMaxRange;
        range = found ? std::max(range, r) : r;
        found = true;
    }
    return range;
}
