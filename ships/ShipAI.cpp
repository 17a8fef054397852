// The AI frame: the sense of danger, the choice of an activity by a fixed
// priority, the predicates that allow each one, automatic fire and the use of
// equipped items. The activities themselves are in ShipActivities.cpp and
// ShipFight.cpp.
#include "ships/Ship.h"
#include "ships/ShipSlotAnswers.h"

#include "core/Geometry.h"
#include "core/Input.h"
#include "core/LentList.h"
#include "core/ProfileTimes.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Log.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/Station.h"
#include "platform/Clock.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {
// Flags are named by bit position, not by mask: Bit(rules, 3) tests the flag worth 8.
bool Bit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

// CurrentActivity is kept as a plain byte, so each activity goes through this before it is stored
// or compared.
constexpr uint8_t Code(AIActivity a) {
    return static_cast<uint8_t>(a);
}

// The step a trigger fires next: its stored step + 1, kept in range.
int32_t StepAfter(int32_t current) {
    // Adding one to the largest value would be signed overflow, which is undefined, so that value
    // stays as it is.
    return current == INT32_MAX ? INT32_MAX : current + 1;
}

// The elapsed time is added to the section's total, not stored over it, so calls for several ships
// sum up.
template <class Work> void Timed(int section, Work&& work) {
    const int32_t start = Millisecs();
    work();
    ProfileTimes[static_cast<size_t>(section)] += Millisecs() - start;
}

// The row of a use mode of an item; none outside the tables.
const UseModeRecord* ModeOf(int32_t item, int32_t mode) {
    // The result points into the shared type table: the caller does not own it. The item row is
    // checked first because the mode count is read from it.
    if (!CommodityTypes::HasRow(item)) return nullptr;
    const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(item)];
    if (mode < 0 || mode >= row.UseModeCount()) return nullptr;
    return &row.UseModes[static_cast<size_t>(mode)];
}

// Any nonzero entry passes here, while the fight and mining branches of IsUseModeWanted ask for
// exactly 1.
bool MayHitType(const UseModeRecord& mode, const Ship& ship) {
    return ListEntryOrDefault(mode.AIUsageWeaponAgainst, ship.TypeIndex) != 0;
}
} // namespace

// Runs one frame of the ship's AI and returns 0 only when no AI flag is set. The order matters:
// the danger level feeds the choice, the choice decides which activity runs, and the guns and
// items then work with the target that activity left.
uint8_t Ship::ProcessAI() {
    if (HasAI == 0) return 0;
    Timed(kProfileAIMain, [this] {
        // Both are valid for one frame only. AutoFire sets AITarget again when it gets an aim on
        // the activity's target.
        AITarget.reset();
        HitScore = 0;
        // Both are asked: each keeps its own cached answer fresh.
        const uint8_t byShip = IsAttackedByShip();
        const uint8_t byWeapon = IsAttackedByWeapon();
        if (byShip == 1 || byWeapon == 1)
            DangerLevel += General.AIDangerAdd * fTimeMult;
        else
            DangerLevel -= General.AIDangerLoss * fTimeMult;
        // NaN (from a NaN setting) falls to 0 with the lower bound.
        if (!(DangerLevel >= 0)) DangerLevel = 0;
        // The level stays between 0 and 250. Other rules compare it with 10 (MayFight) and 100
        // (IsUseModeWanted). With a gain of 2 a frame, a ship under attack from 0 reaches 100
        // after 50 frames; the cap limits how long it takes to calm down afterwards.
        if (DangerLevel > 250) DangerLevel = 250;
        // Must follow the danger update, since MayFight and MayReturnToParent read DangerLevel.
        ChooseActivity();
    });
    // A fight aims at its target and then fires at whatever is in reach with
    // each group: the slots' answers of the one serve the other.
    std::optional<SlotAnswersHeld> fightHold;
    // Built after the choice, so a fight that starts in this frame already has it. The optional
    // lets it end before the items are worked, earlier than the end of the function.
    if (CurrentActivity == Code(AIActivity::Fight)) fightHold.emplace(*this);
    switch (static_cast<AIActivity>(CurrentActivity)) {
    case AIActivity::FollowWayPoints: AIFollowWayPoints(); break;
    case AIActivity::Fight: Timed(kProfileAIFight, [this] { AIFight(); }); break;
    case AIActivity::ReEquip: Timed(kProfileAIReEquip, [this] { AIReEquip(); }); break;
    case AIActivity::Sell: AISell({}); break;
    case AIActivity::Collect: AICollect(); break;
    case AIActivity::ReturnToParent: AIReturnToSpawnParent(); break;
    case AIActivity::EvadeCollision: AIEvadeCollision(); break;
    case AIActivity::Mine: AIMine(); break;
    case AIActivity::Trade: Timed(kProfileAITrade, [this] { AITrade(); }); break;
    case AIActivity::IntersectorDelivery: AIIntersectorDelivery(); break;
    default: break;
    }
    // A ship its activity landed has left space: its guns and items wait
    // for the take-off (landing put its weapons away).
    if (Removed == 1 || LandedOn) return 1;
    AutoFire();
    // Items are switched and worked one by one: nothing is kept for them.
    fightHold.reset();
    UseItems();
    return 1;
}

// Returns 0 while the check timer has not reached its delay, and the activity then stays as it
// was. When due, the first predicate that says yes wins and the later ones are not asked, so
// moving a branch changes the priority. A fighting ship that meets a collision threat switches to
// evading, and its fight target is dropped on the way.
uint8_t Ship::ChooseActivity() {
    if (!(ActivityCheckTimer >= General.ActivityCheckDelay)) return 0;
    ActivityCheckTimer = 0;
    AIActivity code = AIActivity::None;
    bool escort = false, roam = false;
    if (MayEvadeCollision() == 1)
        code = AIActivity::EvadeCollision;
    else if (MayReturnToParent() == 1)
        code = AIActivity::ReturnToParent;
    else if (MayFight() == 1)
        code = AIActivity::Fight;
    else if (MayEscortParent() == 1) {
        // Escorting and roaming share the waypoint activity with an ordinary route. The two flags
        // remember which reason won, so that the right point can be added once the old activity is
        // cleared.
        code = AIActivity::FollowWayPoints;
        escort = true;
    } else if (MayReEquip() == 1)
        code = AIActivity::ReEquip;
    else if (MaySell() == 1)
        code = AIActivity::Sell;
    else if (MayCollect() == 1)
        code = AIActivity::Collect;
    else if (MayDeliver() == 1)
        code = AIActivity::IntersectorDelivery;
    else if (MayMine() == 1)
        code = AIActivity::Mine;
    else if (MayFollowWayPoints(1) == 1)
        code = AIActivity::FollowWayPoints;
    else if (MayTrade() == 1)
        code = AIActivity::Trade;
    else if (MayFollowWayPoints(0) == 1) {
        code = AIActivity::FollowWayPoints;
        roam = true;
    } else if (MayReturnWhenIdle() == 1)
        code = AIActivity::ReturnToParent;
    if (code == AIActivity::None) {
        ClearActivity();
        return 1;
    }
    // The running activity keeps its target, phase and route.
    if (Code(code) == CurrentActivity) return 1;
    // ClearActivity zeroes CurrentActivity and clears waypoints, so the new code and the escort or
    // roam point have to come after it.
    ClearActivity();
    CurrentActivity = Code(code);
    // SpawnParent is set here: MayEscortParent says yes only with a parent.
    if (escort) AddRandomWayPoint(1, SpawnParent, 1);
    if (roam && WayPoints.empty()) AddRandomWayPoint(0, nullptr, 0);
    return 1;
}

// Target, code and phase are reset together. MayFight, MayCollect and MayMine trust ActivityTarget
// when the code matches their own activity, so a target left over from another one would be taken
// for theirs.
uint8_t Ship::ClearActivity() {
    ClearWayPoints(-1);
    ActivityTarget.reset();
    CurrentActivity = 0;
    ActivityPhase = 0;
    return 1;
}

uint8_t Ship::MayEvadeCollision() {
    if (!Bit(HasAI, ShipAI::EvadeCollisions)) return 0;
    const std::shared_ptr<TListArray<Ship>> threats = GetCollisionThreats();
    // A missing list counts the same as an empty one: no threat.
    return threats && threats->ItemCount > 0 ? 1 : 0;
}

uint8_t Ship::IsSpawnReturnDue() const {
    // The age must be above 1000; exactly 1000 is not yet due. A yes also guarantees that
    // SpawnParent is set, which MayReturnToParent relies on.
    return LifeTime > 1000.0f && SpawnParent ? 1 : 0;
}

// The projectile type that spawned the ship says which reasons send it home. Each bit of
// SpawnReturnRules is a reason of its own, and one that holds is enough. The search for hostiles
// under bit 5 comes last and is reached only when no other reason held.
uint8_t Ship::MayReturnToParent() {
    if (!Bit(HasAI, ShipAI::ReturnToParent) || IsSpawnReturnDue() == 0) return 0;
    if (!ProjectileTypes::HasRow(SpawnProjType)) return 0;
    const ProjectileRow& shot = ProjectileTypes::Types[static_cast<size_t>(SpawnProjType)];
    const int32_t rules = shot.SpawnReturnRules;
    if (Bit(rules, 0) && ArmorBelowBuyLevel()) return 1;
    if (Bit(rules, 1) && NeedsAmmo()) return 1;
    if (Bit(rules, 2) && !HasMinimumEquipment()) return 1;
    if (Bit(rules, 3) && CargoAboveSellLevel()) return 1;
    if (Bit(rules, 4) && LifeTime >= static_cast<float>(shot.LifeTime)) return 1;
    if (!Bit(rules, 5)) return 0;
    if (DangerLevel > 0 || SpawnParent->DangerLevel > 0) return 1;
    const double sensors = GetSensorFactor();
    const int32_t own = TruncToInt(RowOrEmpty(TypeIndex).DefendTargetGetRadius * sensors);
    if (CountHostilesInRadius(own, 1, 0) == 1) return 1;
    // The search runs around the parent with the parent type's radius, scaled by this ship's
    // sensor factor: a radius of 400 and a factor of 1.5 give 600.
    const int32_t parents = TruncToInt(RowOrEmpty(SpawnParent->TypeIndex).DefendTargetGetRadius * sensors);
    return SpawnParent->CountHostilesInRadius(parents, 1, 0) == 1 ? 1 : 0;
}

// Says yes when the ship is allowed, fit and armed to fight and has a target. It is asked again at
// every check, so a running fight ends once one of these conditions fails.
uint8_t Ship::MayFight() {
    if (!Bit(HasAI, ShipAI::Attack) && !Bit(HasAI, ShipAI::FightGivenTarget)) return 0;
    const ShipRow& type = RowOrEmpty(TypeIndex);
    if (type.AIFightBehaviour == 1) return 0;
    const float armor = GetArmorPercent();
    // A level of 0 turns the rule off. With a level of 30, a ship at 30 percent armor or less
    // gives up even a running fight.
    if (type.AINoFightArmorPercent != 0 && armor <= static_cast<float>(type.AINoFightArmorPercent)) return 0;
    const bool fighting = CurrentActivity == Code(AIActivity::Fight);
    // This level only stops a ship from starting a fight while it is hardly in danger. With a
    // level of 60 and armor at 50, danger 5 means no new fight, but at danger 11, or with a fight
    // already running, the ship goes on.
    if (DangerLevel <= 10 && type.AINoAttackArmorPercent != 0 && !fighting &&
        armor <= static_cast<float>(type.AINoAttackArmorPercent))
        return 0;
    // A running fight keeps its target without a new search; otherwise a target has to be found.
    if (!(fighting && ActivityTarget) && !GetNewAttackTarget(0, 0)) return 0;
    if (type.AIFightWithoutWeapon == 0 && HasUsableWeaponGroup() == 0) return 0;
    return 1;
}

uint8_t Ship::MayEscortParent() const {
    return Bit(HasAI, ShipAI::EscortParent) && SpawnParent ? 1 : 0;
}

uint8_t Ship::MayReEquip() {
    // Missing equipment and ammunition fall under one flag and low armor under another, so a ship
    // may be allowed to see to one and not the other. The station search runs only when there is a
    // need.
    const bool need = (Bit(HasAI, ShipAI::ReEquip) && (!HasMinimumEquipment() || NeedsAmmo())) ||
                      (Bit(HasAI, ShipAI::BuyArmor) && ArmorBelowBuyLevel());
    return need && GetNearestFriendlyStation(1, -1) ? 1 : 0;
}

uint8_t Ship::MaySell() {
    if (!Bit(HasAI, ShipAI::Sell) || !CargoAboveSellLevel()) return 0;
    // The station is looked up for the cargo that takes the most room, so the sale is planned
    // around that one commodity.
    return GetNearestFriendlyStation(0, GetBulkiestCargo({})) ? 1 : 0;
}

uint8_t Ship::MayCollect() {
    if (!Bit(HasAI, ShipAI::Collect)) return 0;
    // Collecting ranks above mining in ChooseActivity. Without this line, goods nearby would pull
    // a miner off its target at the next check.
    if (CurrentActivity == Code(AIActivity::Mine) && ActivityTarget) return 0;
    if (CurrentActivity == Code(AIActivity::Collect) && ActivityTarget) return 1;
    return FindNearestCommodity() ? 1 : 0;
}

uint8_t Ship::CanTradeIntersector() const {
    return General.SectorsActive != 0 && Bit(HasAI, ShipAI::Trade) &&
                   Bit(AdditionalBehaviour, ShipBehaviour::IntersectorDelivery)
               ? 1
               : 0;
}

uint8_t Ship::MayDeliver() const {
    return IntersectorTarget && CanTradeIntersector() == 1 ? 1 : 0;
}

uint8_t Ship::MayMine() {
    // The mining item is asked for even while mining runs, so a ship that loses it stops at the
    // next check.
    if (!Bit(HasAI, ShipAI::Mine) || HasMiningItemFor(-1) == 0) return 0;
    if (CurrentActivity == Code(AIActivity::Mine) && ActivityTarget) return 1;
    return FindNearestMineable() ? 1 : 0;
}

// ChooseActivity asks twice: with 1 above trading, for a ship that has a route, and with 0 below
// it, where a ship without one may still roam.
uint8_t Ship::MayFollowWayPoints(uint8_t needWayPoints) const {
    if (!Bit(HasAI, ShipAI::FollowWayPoints)) return 0;
    return needWayPoints == 1 && WayPoints.empty() ? 0 : 1;
}

uint8_t Ship::MayTrade() const {
    if (!Bit(HasAI, ShipAI::Trade)) return 0;
    // A ship in a live sector looks only at that sector's stations; without one, the list of all
    // active stations decides.
    if (const std::shared_ptr<Sector> sector = ParentSector.lock()) return sector->Stations.ItemCount > 0 ? 1 : 0;
    return Station::ActiveStationList.ItemCount > 0 ? 1 : 0;
}

uint8_t Ship::MayReturnWhenIdle() const {
    return Bit(HasAI, ShipAI::ReturnWhenIdle) && IsSpawnReturnDue() == 1 ? 1 : 0;
}

void Ship::FireSelectedGroup(int32_t trigger) {
    if (trigger < 0 || static_cast<size_t>(trigger) >= CurrentWeaponSequence.size()) return;
    // AdvanceFireSequence runs first, so the step read below is the one it leaves. A stored step
    // of 2 fires the group's step 3.
    AdvanceFireSequence(nullptr, trigger);
    ActivateGroupSequence(WeaponSelect, StepAfter(CurrentWeaponSequence[static_cast<size_t>(trigger)]));
}

// Goes once round the weapon groups and fires each at the ships it can aim at and reach. It works
// for a fight with the auto-fire flag, and for types with fight behaviour 1, which MayFight turns
// away and which therefore shoot without a fight activity.
void Ship::AutoFire() {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    const bool fighting = CurrentActivity == Code(AIActivity::Fight) && Bit(SmartTargetting, ShipTargetting::AutoFire);
    if (!fighting && type.AIFightBehaviour != 1) return;
    if (WeaponSelect == 0 && HasUsableWeaponGroup() == 0) return;
    const int32_t groups = SelectionGroup::TypeCount();
    // The number after the last group is a selection of its own, not a single group, and the round
    // below skips it.
    const int32_t all = groups + 1;
    if (WeaponSelect == 0 || WeaponSelect == all) SelectNextWeaponGroup();
    const int32_t start = WeaponSelect;
    // Every ship around is aimed at with each group: the slots' answers are
    // kept between shots.
    const SlotAnswersHeld held(*this);
    const double reach = std::max(type.AttackTargetGetRadius, type.DefendTargetGetRadius) * static_cast<double>(GetSensorFactor());
    // The shorter of weapon range and sensor reach limits the search. Weapons reaching 1000 with
    // type radii of 500 and 600 and a sensor factor of 1.5 give min(1000, 900) = 900.
    const int32_t r = TruncToInt(std::min<double>(GetMaxWeaponRange(), reach));
    LentList<std::shared_ptr<GameObject>> around;
    ObjectsAround(1, XPos, YPos, std::max(r, 0), *around);
    // Whether each ship around is fair game is asked once for all groups
    // (0 not asked yet, 1 no, 2 yes), again after a shot: a shot may end it.
    LentList<uint8_t> verdictList;
    std::vector<uint8_t>& verdicts = *verdictList;
    verdicts.assign(around->size(), 0);
    // A start group that became unusable never comes round again: one full
    // round of the groups ends the cycle anyway.
    for (int32_t step = 0; step < groups + 2; ++step) {
        // The step comes before the work, so the start group is served last and a full round
        // leaves the selection where it began. With 3 groups the loop makes at most 5 steps.
        SelectNextWeaponGroup();
        if (WeaponSelect != all) {
            // The steps of the weapon groups lie behind those of the key actions: with 40 key
            // actions, group 2 uses index 41.
            const int32_t trigger = std::max(KeyActionCount, 0) + WeaponSelect - 1;
            for (size_t i = 0; i < around->size(); ++i) {
                const std::shared_ptr<GameObject>& object = (*around)[i];
                if (!object || object.get() == this || object->GetObjectKind() != ObjectKind::Ship) continue;
                Ship& c = static_cast<Ship&>(*object);
                if (verdicts[i] == 0) verdicts[i] = MayAttack(c, 0, 0) == 0 && MayDefendAgainst(c, 0) == 0 ? 1 : 2;
                if (verdicts[i] == 1) continue;
                // A failed aim skips the ship for this group only; the next group tries it again.
                if (GetAimOnTarget(c, -1, 0, 0) == 0) continue;
                if (object == ActivityTarget) AITarget = object;
                if (HasWeaponInRange(c, -1, 0) == 1 && WeaponSelect > 0) {
                    // A shot changes the slots: nothing kept holds through it.
                    std::fill(verdicts.begin(), verdicts.end(), uint8_t{0});
                    const SlotAnswersPaused firing;
                    FireSelectedGroup(trigger);
                }
            }
        }
        if (WeaponSelect == start) break;
    }
}

// Each bit of AIItemUsage is a separate reason to use the mode, and the first that holds ends the
// search. The tests that need only the ship's own state come before those that search or aim.
bool Ship::IsUseModeWanted(int32_t item, int32_t modeIndex) {
    const UseModeRecord* mode = ModeOf(item, modeIndex);
    if (!mode) return false;
    const int32_t bits = mode->AIItemUsage;
    const ShipRow& type = RowOrEmpty(TypeIndex);
    if (Bit(bits, 0)) return true;
    if (Bit(bits, 2) && GetArmorPercent() <= mode->AIUsageLowArmor) return true;
    if (Bit(bits, 3) && DangerLevel >= 100) return true;
    if (Bit(bits, 1)) {
        if (type.AIFightBehaviour == 1) {
            const double sensors = GetSensorFactor();
            // A range of -1 means the mode sets no limit and the attack radius alone counts. With
            // radii of 200 and 250 and a sensor factor of 2, -1 gives 400, while a mode range of
            // 300 gives min(300, 500) = 300.
            const int32_t radius =
                mode->AIWeaponMaxRange == -1
                    ? TruncToInt(type.AttackTargetGetRadius * sensors)
                    : TruncToInt(std::min<double>(mode->AIWeaponMaxRange,
                                                  std::max(type.AttackTargetGetRadius, type.DefendTargetGetRadius) *
                                                      sensors));
            if (const std::shared_ptr<TListArray<GameObject>> around =
                    ObjectsAround(1, XPos, YPos, std::max(radius, 0)))
                for (int32_t i = 0; i < around->ItemCount; ++i) {
                    const std::shared_ptr<GameObject>& object = around->Items[static_cast<size_t>(i)];
                    if (!object || object.get() == this || object->GetObjectKind() != ObjectKind::Ship) continue;
                    Ship& s = static_cast<Ship&>(*object);
                    // The table lookup comes first, so the costlier questions about attack, aim
                    // and range are asked only for types the mode may be used against.
                    if (!MayHitType(*mode, s)) continue;
                    if (MayAttack(s, 0, 0) == 0 && MayDefendAgainst(s, 0) == 0) continue;
                    if (GetAimOnTarget(s, item, 1, 0) == 0 || HasWeaponInRange(s, item, 1) == 0) continue;
                    // Only while the pass runs: the scanner gets its own back after it.
                    ScannerSelect = object;
                    return true;
                }
        } else if (CurrentActivity == Code(AIActivity::Fight) && ActivityTarget &&
                   ActivityTarget->GetObjectKind() == ObjectKind::Ship) {
            Ship& t = static_cast<Ship&>(*ActivityTarget);
            if (ListEntryOrDefault(mode->AIUsageWeaponAgainst, t.TypeIndex) == 1 &&
                GetAimOnTarget(t, item, 1, 0) != 0 && HasWeaponInRange(t, item, 1) == 1)
                return true;
        }
    }
    if (Bit(bits, 4)) {
        // A collecting ship measures to the goods it is already after, and others to the nearest.
        // Without goods this reason does not apply.
        std::shared_ptr<GameObject> goods;
        if (CurrentActivity == Code(AIActivity::Collect))
            goods = ActivityTarget;
        else
            goods = FindNearestCommodity();
        if (goods) {
            const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - goods->XPos),
                                             TruncToInt(static_cast<double>(YPos) - goods->YPos));
            // The goods must be within the type's collecting range and within the mode's own band.
            // With a collecting range of 500 and a band of 50 to 200, a distance of 120 passes,
            // while 30 and 250 do not.
            if (d <= type.AICommodityCollectRange2 && mode->AIWeaponMinRange <= d && d <= mode->AIWeaponMaxRange)
                return true;
        }
    }
    if (Bit(bits, 6) && CurrentActivity == Code(AIActivity::Mine) && ActivityTarget &&
        ActivityTarget->GetObjectKind() == ObjectKind::Ship) {
        Ship& t = static_cast<Ship&>(*ActivityTarget);
        if (ListEntryOrDefault(mode->AIUsageWeaponAgainst, t.TypeIndex) == 1 && GetAimOnTarget(t, item, 1, 0) != 0 &&
            HasWeaponInRange(t, item, 1) == 1)
            return true;
    }
    return false;
}

// Carries out the decision of UseItems for one item type in all slots that hold it. Unwanted items
// are switched off. Wanted ones are switched on (activate type 1) or fired in sequence (type 2).
void Ship::WorkItem(int32_t item, bool found, int32_t chosen, bool withPause) {
    if (!CommodityTypes::HasRow(item)) return;
    const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(item)];
    // Slots store the item type plus one, so item 4 is held as 5 and a slot with 0 matches no
    // item.
    const auto holds = [&](int32_t slot) { return EquipSlotContent[static_cast<size_t>(slot)] - 1 == item; };
    if (!found) {
        // ActivateSlot serves as a toggle here: it is called on active slots to switch them off,
        // and further down on inactive ones to switch them on.
        if (row.UseModeCount() > 0 && row.UseModes[0].ActivateType == 1)
            for (int32_t slot = 0; slot < SlotCount(); ++slot)
                if (holds(slot) && IsSlotActive(slot) == 1) ActivateSlot(slot, 0);
        return;
    }
    const UseModeRecord* mode = ModeOf(item, chosen);
    if (!mode || (mode->ActivateType != 1 && mode->ActivateType != 2)) return;
    const auto timer = static_cast<size_t>(item);
    int32_t sequence = -1;
    if (mode->ActivateType == 2) {
        const int32_t trigger = row.HotKeyActivate;
        if (trigger >= 0 && static_cast<size_t>(trigger) < CurrentWeaponSequence.size()) {
            // The mask limits the advance to slots of this item type. Without a valid hot key,
            // sequence stays at -1 and all slots of the item fire together. The advance comes
            // before the pause test, so it happens on resting passes too.
            std::vector<uint8_t> only(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
            only[timer] = 1;
            AdvanceFireSequence(&only, trigger);
            sequence = CurrentWeaponSequence[static_cast<size_t>(trigger)];
        }
    }
    if (withPause) {
        if (timer >= ItemUseTimers.size()) return;
        // UseItems runs its pass once per ItemUsageDelay, so each pass takes off that much. With a
        // delay of 10, a timer of 25 goes to 15, 5 and -5, and the item works on the third pass.
        ItemUseTimers[timer] -= General.ItemUsageDelay;
        // A NaN delay leaves NaN, which never reaches 0: the item rests.
        if (!(ItemUseTimers[timer] <= 0)) return;
    }
    // All slots get the mode before the first one is activated, so none works in its old mode.
    for (int32_t slot = 0; slot < SlotCount(); ++slot)
        if (holds(slot)) SetSlotUseMode(slot, chosen);
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (!holds(slot)) continue;
        if (mode->ActivateType == 2) {
            const int32_t n = SlotSequenceNum(slot);
            // Slots numbered 0 fire at every step, the others only at their own: after a stored
            // step of 2, slots 3 and 0 fire.
            if (sequence == -1 || n == 0 || n == StepAfter(sequence)) ActivateSlot(slot, 0);
        } else if (IsSlotActive(slot) == 0) {
            ActivateSlot(slot, 0);
        }
    }
    // The next rest is drawn at random from the mode's range. It is set only after a use, since a
    // resting item returned earlier.
    if (withPause) ItemUseTimers[timer] = static_cast<float>(Rand(mode->AIUsageFrequencyMin, mode->AIUsageFrequencyMax));
}

void Ship::UseItems() {
    const std::shared_ptr<GameObject> scanner = ScannerSelect;
    ItemUsageTimer += FrameTimerStep();
    // The pass runs once the delay has built up, not every frame. The timer restarts at 0, so any
    // excess is dropped.
    if (ItemUsageTimer >= General.ItemUsageDelay) {
        ItemUsageTimer = 0;
        const float speed = GetSpeed();
        for (const int32_t item : CommodityTypes::ItemTypes()) {
            if (!CommodityTypes::HasRow(item)) continue;
            const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(item)];
            if (row.UseModeCount() == 0) continue;
            bool found = false;
            int32_t chosen = 0;
            if (CountEquipped(item) > 0)
                for (int32_t j = 0; j < row.UseModeCount(); ++j) {
                    const UseModeRecord& mode = row.UseModes[static_cast<size_t>(j)];
                    if (mode.ActivateType == 0) continue;
                    // A limit of 0 means no limit. With 50, a ship at speed 50 may still use the
                    // mode, but not at 51.
                    if (mode.AIUsageMaxSpeed != 0 && speed > mode.AIUsageMaxSpeed) continue;
                    if (IsUseModeWanted(item, j)) {
                        // The loop does not stop at the first hit, so the last wanted mode wins:
                        // if modes 0 and 2 are wanted, 2 is used.
                        found = true;
                        chosen = j;
                    }
                }
            // Called for unwanted items as well, because that is how one still running gets
            // switched off.
            WorkItem(item, found, chosen, true);
        }
    }
    ScannerSelect = scanner;
}
