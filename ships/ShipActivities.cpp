// The AI's service activities: following the route, flying to a station to
// refit or sell, collecting floating goods, mining, and a launched ship's
// return into the ship that launched it.
#include "ships/Ship.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "types/StationTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
// Each AI handler here does one step of its activity per call and returns 1, even when it gives up
// through ClearActivity. ActivityTarget carries the chosen goal from one call to the next: a
// handler checks that it is of the right kind, searches for another if not, then steers. Refitting
// and selling differ in how they choose a station and share the approach and landing. The return
// flight steers at the launch slot until DockIntoSpawnParent can hand over the goods, give back
// launch costs and remove the ship, in that order.
bool ActivitiesBit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

// The kind a handler works with; anything else a map named is dropped.
template <ObjectKind K> bool Holds(std::shared_ptr<GameObject>& target) {
    // The reset acts on the caller's own pointer, so a false result leaves it null and ready for a
    // new search. A true result is what makes the later static casts valid.
    if (target && target->GetObjectKind() != K) target.reset();
    return static_cast<bool>(target);
}

// The launching step's record; none outside the tables.
const ActionStepRecord* LaunchStep(int32_t item, int32_t mode, int32_t step) {
    if (!CommodityTypes::HasRow(item)) return nullptr;
    const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(item)];
    if (mode < 0 || mode >= row.UseModeCount()) return nullptr;
    const UseModeRecord& m = row.UseModes[static_cast<size_t>(mode)];
    if (step < 0 || static_cast<size_t>(step) >= m.ActionSteps.size()) return nullptr;
    return &m.ActionSteps[static_cast<size_t>(step)];
}

// A deduction delay of 0 or less counts as 1, as the slots count it.
double Delay(int32_t value) {
    // The double result keeps the callers' divisions fractional: 5 over a delay of 2 gives 2.5,
    // not 2.
    return value > 0 ? value : 1;
}
} // namespace

uint8_t Ship::AIFollowWayPoints() {
    // A null first point ends the activity just as an empty route does; points behind it are not
    // looked at.
    if (WayPoints.empty() || !WayPoints.front()) {
        ClearActivity();
        return 1;
    }
    const ShipRow& type = RowOrEmpty(TypeIndex);
    // This reference must not be read once RemoveWayPoint has taken the point out.
    const WayPoint& point = *WayPoints.front();
    // With RelativeTo set, the point's coordinates are offsets from that object; otherwise they
    // are a place on the map.
    const int32_t d = point.RelativeTo
                          ? InterceptObject(*point.RelativeTo, type.WayPointTargetDist, point.XPos, point.YPos)
                          : FlyTo(point.XPos, point.YPos, type.BrakeDistMult, type.WayPointTargetDist);
    if (d < type.WayPointTargetDist) {
        // A reached point goes, locked or not.
        UnlockWayPoint(0);
        RemoveWayPoint(0, 0);
    }
    // Tested again after the removal, so reaching the last point ends the activity in this call
    // and not the next.
    if (WayPoints.empty()) ClearActivity();
    return 1;
}

void Ship::ApproachAndLand(const std::shared_ptr<Station>& station) {
    const ShipRow& type = ShipTypes::RowOrEmpty(TypeIndex);
    const int32_t radius = StationTypes::RowOrEmpty(station->TypeIndex).LandingZoneRadius;
    // The goal is the landing zone, not the station's middle. The station must not be null, which
    // both callers make sure of.
    const int32_t d = FlyTo(TruncToInt(static_cast<double>(station->XPos) + station->LandingZoneOffsetX),
                            TruncToInt(static_cast<double>(station->YPos) + station->LandingZoneOffsetY),
                            type.BrakeDistMult, radius);
    if (d < radius) Land(station, 0);
}

uint8_t Ship::AIReEquip() {
    if (!Holds<ObjectKind::Station>(ActivityTarget)) {
        ActivityTarget = GetNearestFriendlyStation(1, -1);
        if (!ActivityTarget) {
            ClearActivity();
            return 1;
        }
    }
    ApproachAndLand(std::static_pointer_cast<Station>(ActivityTarget));
    return 1;
}

uint8_t Ship::AISell(const std::vector<uint8_t>& exclusionMask) {
    if (!Holds<ObjectKind::Station>(ActivityTarget)) {
        // The bulkiest cargo is looked up only when a station is chosen; while the target stays a
        // station, a change of cargo does not redirect the ship.
        ActivityTarget = GetNearestFriendlyStation(0, GetBulkiestCargo(exclusionMask));
        if (!ActivityTarget) {
            ClearActivity();
            return 1;
        }
    }
    ApproachAndLand(std::static_pointer_cast<Station>(ActivityTarget));
    return 1;
}

uint8_t Ship::AICollect() {
    ClearIfRemoved(ActivityTarget);
    // Called only for its reset; the null target is dealt with below.
    Holds<ObjectKind::Commodity>(ActivityTarget);
    AICCSCTimer += FrameTimerStep();
    // A target held too long is dropped and the nearest goods are looked for at once, so the ship
    // does not chase one piece forever while another is nearer.
    if (ActivityTarget && AICCSCTimer > General.AICCSCDelay) {
        AICCSCTimer = 0;
        ActivityTarget.reset();
    }
    if (!ActivityTarget) {
        ActivityTarget = FindNearestCommodity();
        if (!ActivityTarget) ClearActivity();
        // Steering towards newly found goods starts with the next call.
        return 1;
    }
    const ShipRow& type = RowOrEmpty(TypeIndex);
    GameObject& c = *ActivityTarget;
    const float speed = c.GetSpeed();
    if (type.AICollectBehaviour == 0) {
        if (speed < 0.1f)
            FlyTo(TruncToInt(c.XPos), TruncToInt(c.YPos), type.BrakeDistMult, 0);
        else
            FollowObject(c, 50, 0, 0);
        if (General.ComCollectionMode == 1 && GetDistance(XPos, YPos, c.XPos, c.YPos) <= General.ComAttractRadius)
            StartCommodityAttract();
        return 1;
    }
    // Behaviours other than 0 and 1 keep their target but give no steering order.
    if (type.AICollectBehaviour != 1) return 1;
    const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - c.XPos),
                                     TruncToInt(static_cast<double>(YPos) - c.YPos));
    const int32_t range = type.AICommodityCollectRange2;
    const float own = GetSpeed();
    // With a range of 200 and a MaxSpeed of 6, the ship circles at any speed up to 100 away, but
    // between 100 and 200 only at speed 2 or less; a faster one keeps closing in.
    if (d <= range / 2 || (own <= type.MaxSpeed / 3 && d < range)) {
        // Slowing down in a circle; even and odd ships circle apart.
        if (own <= 0.4f)
            NoTurn();
        else if (iCreateNum % 2 == 0)
            TurnLeft();
        else
            TurnRight();
        // Runs in all three cases above: at 0.4 or slower the ship stops turning but still brakes.
        SpeedDown();
    } else if (speed < 0.1f) {
        // The angle runs from the goods to the ship, so the goal lies half the range out on the
        // ship's own side. At 90 degrees and range 200 it is 100 further along x, with y
        // unchanged.
        const double a = Radians(TruncToInt(GetAngleInt(c.GetX(), c.GetY(), GetX(), GetY())));
        FlyTo(TruncToInt(c.XPos + std::sin(a) * range * 0.5), TruncToInt(c.YPos - std::cos(a) * range * 0.5),
              type.BrakeDistMult, type.WayPointTargetDist);
    } else {
        // Following at two fifths of the range, 80 for 200, lies inside the half range where
        // circling starts. The 64-bit product cannot overflow.
        FollowObject(c, SaturateToInt((2 * int64_t{range}) / 5), 0, 0);
    }
    return 1;
}

uint8_t Ship::AIMine() {
    Holds<ObjectKind::Ship>(ActivityTarget);
    if (!ActivityTarget) {
        ActivityTarget = FindNearestMineable();
        if (!ActivityTarget) {
            ClearActivity();
            return 1;
        }
    }
    // A dead rock ends the activity here instead of starting another search.
    if (ActivityTarget->IsDeadOrRemoved() == 1) {
        ClearActivity();
        return 1;
    }
    const ShipRow& type = RowOrEmpty(TypeIndex);
    // This copy keeps the rock alive to the end of the call, even if steering or firing clears
    // ActivityTarget.
    const std::shared_ptr<GameObject> keep = ActivityTarget;
    Ship& rock = static_cast<Ship&>(*keep);
    // Half the sum of both sizes, so 60 and 40 give a distance of 50.
    const int32_t r = static_cast<int32_t>((int64_t{rock.GetSize()} + GetSize()) / 2);
    if (rock.GetSpeed() <= 0.01f)
        FlyTo(TruncToInt(rock.XPos), TruncToInt(rock.YPos), type.BrakeDistMult, r);
    else
        FollowObject(rock, r, 0, 0);
    SelectBestWeaponGroup(rock, 0, 1);
    if (WeaponSelect != 0) {
        // Handing the error on spares GetAimOnTarget a second aim. An error of exactly 0 counts
        // there as not given and is worked out again.
        const float error = GetAngleDifference(Angle, GetAimAngle(rock, WeaponSelect, 0));
        if (GetAimOnTarget(rock, -1, 0, error) != 0) {
            AITarget = keep;
            if (HasWeaponInRange(rock, -1, 0) == 1) FireSelectedGroup(FireKeyTrigger());
        }
    } else {
        // No mining group: the tools are worked directly, without the pauses
        // of the item pass.
        const float speed = GetSpeed();
        for (const int32_t item : CommodityTypes::ItemTypes()) {
            if (!CommodityTypes::HasRow(item)) continue;
            const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(item)];
            if (row.UseModeCount() == 0 || CountEquipped(item) <= 0) continue;
            bool found = false;
            int32_t chosen = 0;
            // The loop does not stop at a match, so the last fitting mode wins: if 0 and 2 fit, 2
            // is chosen.
            for (int32_t j = 0; j < row.UseModeCount(); ++j) {
                const UseModeRecord& mode = row.UseModes[static_cast<size_t>(j)];
                if (mode.ActivateType == 0) continue;
                // A limit of 0 means no limit on speed.
                if (mode.AIUsageMaxSpeed != 0 && speed > mode.AIUsageMaxSpeed) continue;
                if (ActivitiesBit(mode.AIItemUsage, 5) && ListEntryOrDefault(mode.AIUsageWeaponAgainst, rock.TypeIndex) == 1 &&
                    GetAimOnTarget(rock, item, 1, 0) != 0 && HasWeaponInRange(rock, item, 1) == 1) {
                    found = true;
                    chosen = j;
                }
            }
            // Also called with found false, so WorkItem hears of equipped tools that have no
            // fitting mode now.
            WorkItem(item, found, chosen, false);
        }
    }
    ClearIfRemoved(ActivityTarget);
    return 1;
}

uint8_t Ship::AIReturnToSpawnParent() {
    if (!SpawnParent) {
        ClearActivity();
        return 1;
    }
    const std::shared_ptr<Ship> parent = SpawnParent;
    // An unknown type gives an empty row, so the slot count can be read in the test below.
    const ShipRow& type = RowOrEmpty(parent->TypeIndex);
    if (!HasRow(parent->TypeIndex) || SpawnEquipSlotNum < 0 || SpawnEquipSlotNum >= type.EquipmentSlotCount()) {
        // Without its launch slot the ship has nowhere to go back to.
        SpawnParent.reset();
        ClearActivity();
        return 1;
    }
    const EquipmentSlotRecord& slot = type.EquipmentSlots[static_cast<size_t>(SpawnEquipSlotNum)];
    // Half the ship's size, rounded up: 25 gives 13, and the ship docks at 13 or nearer.
    const int32_t r = TruncToInt(std::ceil(GetSize() / 2.0));
    // Slot positions are turned into offsets from the parent's handle: a slot at 40 with a handle
    // at 30 gives 10.
    const int32_t d = InterceptObject(*parent, r, TruncToInt(static_cast<double>(slot.XPos) - type.XHandle),
                                      TruncToInt(static_cast<double>(slot.YPos) - type.YHandle));
    if (d <= r) DockIntoSpawnParent();
    return 1;
}

uint8_t Ship::DockIntoSpawnParent() {
    if (!SpawnParent) return 0;
    const std::shared_ptr<Ship> parent = SpawnParent;
    const ProjectileRow* shot = ProjectileTypes::RowOrNull(SpawnProjType);
    // Without a projectile row the settings are 0, so neither goods nor costs go back, but the
    // ship is still removed.
    const int32_t settings = shot ? shot->ShipSettings : 0;
    if (ActivitiesBit(settings, 3)) {
        // From 36 items on, the parent's cargo is recounted once after the whole transfer.
        const uint8_t bulk = CountInCargo(-1) + int64_t{CountEquipped(-1)} > 35 ? 1 : 0;
        // An item that finds no room in the parent is lost.
        for (int32_t s = 0; s < SlotCount(); ++s) {
            const auto i = static_cast<size_t>(s);
            if (EquipSlotContent[i] <= 0) continue;
            // Slots and cells store the item type plus 1, with 0 for empty, hence the subtraction.
            parent->AddCargoItem(EquipSlotContent[i] - 1, 0, &SlotAmmo[i], UseMode[i], bulk);
        }
        for (int32_t x = 0; x < CargoWidth(); ++x)
            for (int32_t y = 0; y < CargoHeight(); ++y) {
                const size_t cell = Cell(x, y);
                if (cell >= CargoContent.size() || CargoContent[cell] <= 0) continue;
                parent->AddCargoItem(CargoContent[cell] - 1, 0, &CargoAmmo[cell], CargoUseMode[cell], bulk);
            }
        if (bulk == 1) parent->RecountCargo();
    }
    const int32_t slot = SpawnEquipSlotNum;
    // The parent's slot must still hold the launching item, or the refund would go to something
    // else.
    if (ActivitiesBit(settings, 4) && SpawnComType != -1 && slot >= 0 && slot < parent->SlotCount() &&
        parent->EquipSlotContent[static_cast<size_t>(slot)] - 1 == SpawnComType) {
        if (const ActionStepRecord* step = LaunchStep(SpawnComType, SpawnComUseMode, SpawnComActionStep)) {
            double fa = 1.0, fe = 1.0;
            if (step->ActionDelayType <= 2) {
                // Estimates how often the step deducted its cost: a delay of 60 with a deduction
                // every 20 gives a factor of 3.
                const int32_t delay = step->ActionDelay[step->ActionDelayType == 0 ? 0 : 2];
                fa = delay / Delay(step->AmmoDecDelay);
                fe = delay / Delay(step->EnergyDecDelay);
            }
            const double fn = (static_cast<double>(step->EmitProjectileNumMin) + step->EmitProjectileNumMax) / 2;
            // Ships launched by none: nothing to share the cost between.
            if (fn > 0) {
                std::vector<int32_t> all;
                std::vector<int32_t> back =
                    Commodity::GetAmmoDec(SpawnComType, SpawnComUseMode, SpawnComActionStep, all);
                bool any = false;
                for (int32_t& entry : back) {
                    // One ship's share of the cost: an entry of 4, a factor of 3 and 2 ships
                    // launched on average give 6. It is negated below, so that consuming it adds
                    // ammo.
                    const int32_t used = Round(entry * fa / fn);
                    entry = SaturateToInt(-int64_t{used});
                    any = any || entry != 0;
                }
                if (any) parent->ConsumeSlotAmmo(slot, &back);
                const double energy =
                    Commodity::GetEnergyDec(SpawnComType, SpawnComUseMode, SpawnComActionStep) * fe / fn;
                if (std::isfinite(energy)) parent->ConsumeSlotEnergy(slot, static_cast<float>(-energy));
            }
        }
    }
    if (shot && shot->SpawnReturnSound) {
        AltSound::CreateFollowing(shot->SpawnReturnSound, shared_from_this());
    }
    Remove();
    return 1;
}
