// A turret's own AI (targets, weapon choice, aim with lead and per-node
// offsets, arcs, the idle check, item use) and a player's control of it.
#include "ships/Turret.h"

#include "core/Geometry.h"
#include "core/LeadAim.h"
#include "core/Input.h"
#include "core/LentList.h"
#include "core/Log.h"
#include "core/MountAim.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/Projectile.h"
#include "world/Player.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
bool Bit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

const ShipRow& ShipRowOf(const GameObject& obj) {
    return ShipTypes::RowOrEmpty(obj.TypeIndex);
}

// An index outside the list reads as 0, so a per-type list shorter than the type table means "not
// listed" for the types past its end.
template <class T> int32_t Entry(const std::vector<T>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? static_cast<int32_t>(list[static_cast<size_t>(i)]) : 0;
}

// The tolerance of a group whose items have no use modes: not 0, which
// would make the next ask work it out again.
constexpr float kNoTolerance = 0.000000001f;

// The key code the player binds to a key action; 0 (no key) outside the list.
uint8_t KeyOf(const Player& player, int32_t action) {
    if (action < 0 || static_cast<size_t>(action) >= player.KeyList.size()) return 0;
    // The low byte of the stored binding is the key code; anything kept above it is masked off.
    return static_cast<uint8_t>(player.KeyList[static_cast<size_t>(action)] & 0xFF);
}

// Key is the sort key, and its meaning changes on the way: first the distance in whole units,
// sorted ascending, then in GetNewAttackTarget a score, sorted descending.
struct Candidate {
    int64_t Key;
    std::shared_ptr<GameObject> Object;
};

// Both arc limits and an angle brought into [0, 360) as whole degrees.
int32_t WrapInt(int64_t a) {
    // The remainder keeps the sign of a, so a negative one is lifted by a turn: -90 gives 270, and
    // 360 gives 0. The 64-bit parameter lets CanTurn pass a difference of two limits without
    // overflow.
    a %= 360;
    return static_cast<int32_t>(a < 0 ? a + 360 : a);
}
} // namespace

// The smaller of the turret type's own TargetRadius and the larger of the ship type's two radii
// scaled by the sensor factor. With radii 600 and 800, a factor of 0.5 and a TargetRadius of 500,
// the answer is min(500, 400) = 400.
float Turret::EngageRadius() {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner || !HasRow(TypeIndex)) return 0;
    const ShipRow& type = ShipRowOf(*owner);
    const double r = std::max(type.AttackTargetGetRadius, type.DefendTargetGetRadius) *
                     static_cast<double>(owner->GetSensorFactor());
    return static_cast<float>(std::min(static_cast<double>(Row().TargetRadius), r));
}

// Runs the tests in turn and answers 1 when none refuses. A non-zero ignoreRelation skips the
// fraction test and is also handed on to the owner's MayAttack.
uint8_t Turret::IsValidTarget(GameObject& object, uint8_t ignoreRelation) {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner || &object == owner.get() || !HasRow(TypeIndex)) return 0;
    // Only ships are taken as targets.
    if (object.GetObjectKind() != ObjectKind::Ship) return 0;
    auto& ship = static_cast<Ship&>(object);
    // A ship of a fraction this one does not attack is still accepted while its auto-fire target
    // is the turret's own ship.
    if (ignoreRelation == 0 && FractionTypes::AttacksFraction(Fraction, ship.Fraction) == 0 &&
        ship.GetAutoFireTarget().get() != owner.get())
        return 0;
    if (ship.IsDeadOrRemoved() == 1) return 0;
    const TurretRow& type = Row();
    if (Entry(type.InvalidTargets, ship.TypeIndex) == 1) return 0;
    if (ship.LandedOn) return 0;
    // Handed to MayAttack below. It becomes 1 for a ship accepted by a special rule: by the type's
    // override list, which skips the flag test altogether, or by passing the tests for flagged
    // ship types.
    uint8_t f = 0;
    if (Entry(type.AINoTargetOverrides, ship.TypeIndex) == 1) {
        f = 1;
    } else if (Bit(ShipRowOf(ship).SignificanceFlags, 2)) {
        // A ship type with bit 2 set needs a turret type with SpecialColTargetting, and then an
        // owner that can mine the ship or has it among its collision threats.
        if (type.SpecialColTargetting == 0) return 0;
        if (owner->CanMine(ship) == 0) {
            const std::shared_ptr<TListArray<Ship>> threats = owner->GetCollisionThreats();
            if (!threats || threats->IndexOf(&ship) < 0) return 0;
        }
        f = 1;
    }
    // Where the ship type sets ControlledTurretAttack, the turret follows its ship's judgement:
    // one of the two, attack or defence, has to allow the target.
    if (ShipRowOf(*owner).ControlledTurretAttack == 1 && owner->MayAttack(ship, ignoreRelation, f) == 0 &&
        owner->MayDefendAgainst(ship, 0) == 0)
        return 0;
    return 1;
}

std::shared_ptr<Ship> Turret::GetNewAttackTarget(uint8_t forced, int32_t radius) {
    // Between searches the last result is returned whatever the arguments, because forced and
    // unforced callers share one timer and one cache. That result may be empty and is not tested
    // again here.
    if (!(TargetSearchTimer > General.GNATDelay)) return AttackTargetCache;
    TargetSearchTimer = 0;
    if (forced == 0 && CurrentAIMode == kAIOff) {
        AttackTargetCache.reset();
        return nullptr;
    }
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner) return nullptr;
    // A forced search, as HandleInput makes for the player's key, uses the caller's radius; the
    // AI's own search uses EngageRadius and ignores the parameter.
    const double g = forced == 1 ? static_cast<double>(radius) : static_cast<double>(EngageRadius());
    // Every gunner searches every few frames: its lists are lent.
    LentList<std::shared_ptr<GameObject>> near;
    Ship::ObjectsAround(1, XPos, YPos, g, *near);
    LentList<Candidate> candidateList;
    std::vector<Candidate>& candidates = *candidateList;
    for (const std::shared_ptr<GameObject>& obj : *near) {
        if (!obj || obj->GetObjectKind() != ObjectKind::Ship) continue;
        // A forced search leaves ship types with bit 1 out. The AI's search keeps them, and the
        // scoring below takes 100 points off them instead.
        if (forced == 1 && Bit(ShipRowOf(*obj).SignificanceFlags, 1)) continue;
        if (IsValidTarget(*obj, 0) != 1) continue;
        candidates.push_back({TruncToInt(GetDistance(XPos, YPos, obj->XPos, obj->YPos)), obj});
    }
    if (candidates.empty()) {
        AttackTargetCache.reset();
        return nullptr;
    }
    // The nearest comes first. Equal whole-unit distances keep the order in which the search found
    // them, and without the scoring below this order decides the target.
    SortStableInPlace(candidates, [](const Candidate& a, const Candidate& b) { return a.Key < b.Key; });
    if (forced == 1 || Bit(Row().SmartTargetting, 4)) {
        const auto n = static_cast<int32_t>(candidates.size());
        // The floor of 1 on dmin keeps the two divisions by it defined when a target sits on the
        // turret.
        const double dmin = std::max(static_cast<double>(candidates.front().Key), 1.0);
        const double dmax = static_cast<double>(candidates.back().Key);
        // The weight of nearness, at most the spread of the distances. With the nearest at 200,
        // the farthest at 1000 and an owner size of 100, it is min(5, max(4.5, 1)) = 4.5.
        const double j = std::min(dmax / dmin, std::max(5 - owner->GetSize() / dmin, 1.0));
        // SelectBestWeaponGroup leaves its choice in WeaponSelect, so the selection is saved here
        // and put back after the loop; scoring targets must not switch the turret's weapon.
        const int32_t selected = WeaponSelect;
        for (int32_t i = 0; i < n; ++i) {
            Candidate& c = candidates[static_cast<size_t>(i)];
            auto& s = static_cast<Ship&>(*c.Object);
            // Nearness points fall evenly with the rank: for three candidates and j = 4.5 they are
            // 90, 45 and 0. A single candidate gets 0, as n - 1 would divide by zero.
            double score = n < 2 ? 0 : Round((n - 1.0 - i) * 20 * j / (n - 1.0));
            score += SelectBestWeaponGroup(s, 0);
            // A damaged ship is worth more; no armour to speak of is full armour.
            const int32_t maxArmor = ShipRowOf(s).MaxArmor;
            // Adds 0 points at full armour, 25 at half and 50 at none.
            if (maxArmor > 0) score += 50 - Round(static_cast<double>(s.Armor) * 50 / maxArmor);
            // Clamped first, because converting a double outside the int64 range is undefined
            // behaviour.
            int64_t key = static_cast<int64_t>(std::trunc(std::clamp(score, -9.0e18, 9.0e18)));
            // The adjustments exclude one another and the first that fits counts: a ship with the
            // owner as both auto-fire and current target gets 50, not 50 + 30.
            const std::shared_ptr<GameObject> fire = s.GetAutoFireTarget();
            if (Bit(ShipRowOf(s).SignificanceFlags, 1))
                key -= 100;
            else if (fire.get() == owner.get() && s.GetCurrentTarget().get() == owner.get())
                key += 50;
            else if (fire.get() == owner.get())
                key += 30;
            else if (Bit(Row().SmartTargetting, 6) && s.HasTurrets() == 1 && owner->IsTurretAimOf(s) == 1)
                key += 25;
            c.Key = key;
        }
        WeaponSelect = selected;
        SortStableInPlace(candidates, [](const Candidate& a, const Candidate& b) { return a.Key > b.Key; });
    }
    // The static cast holds because the loop over the nearby objects let nothing but ships into
    // the list.
    AttackTargetCache = std::static_pointer_cast<Ship>(candidates.front().Object);
    return AttackTargetCache;
}

// Walks the usable groups with SelectNextWeaponGroup, scores each against the ship and leaves the
// best one selected. WeaponSelect is 0 and the answer 0 when no group scores above 0. A caller
// that wants to keep its selection has to save it.
int32_t Turret::SelectBestWeaponGroup(Ship& ship, uint8_t strict) {
    WeaponSelect = 0;
    int64_t best = 0;
    int32_t choice = 0;
    const int32_t groups = SelectionGroup::TypeCount();
    // The walk comes back to 0 within groups + 2 steps.
    for (int32_t step = 0; step <= groups + 1; ++step) {
        SelectNextWeaponGroup();
        const int32_t g = WeaponSelect;
        if (g == 0) break;
        // The selection groups + 1 has no row of its own in the type list, so it is scored by the
        // average of the lists.
        int64_t score = g <= groups ? Entry(SelectionGroup::Types[static_cast<size_t>(g - 1)].UseAgainstList,
                                            ship.TypeIndex)
                                    : Entry(SelectionGroup::GetAverageUseAgainst(), ship.TypeIndex);
        std::optional<float> aim;
        // Group -1 stands for WeaponSelect, which the walk has just set to g. A group rated 40
        // that is aimed and in range scores 90; one in range but neither aimed nor in the arc
        // scores 40 + 25 - 150 = -85 and cannot be chosen.
        const bool aimed = AimOnTarget(ship, -1, 0, 0, aim) != 0;
        const bool inRange = HasWeaponInRange(ship, -1, 0) == 1;
        score += (aimed ? 25 : 0) + (inRange ? 25 : 0);
        // The arc is tested with the aim just worked out: nothing it depends
        // on has changed since, so asking it again would give the same.
        if (!aimed) {
            const uint8_t inArc = aim ? IsAimInArc(*aim) : IsTargetInArc(ship, g, 0);
            if (inArc == 0) score -= 150;
        }
        if (strict == 1 && !aimed && !inRange) score = 0;
        // The strict comparison gives a tie to the group met first.
        if (score > best) {
            best = score;
            choice = g;
        }
    }
    WeaponSelect = choice;
    return TruncToInt(static_cast<double>(best));
}

bool Turret::NodeInSelection(int32_t node, int32_t group, uint8_t byItem) {
    return NodeSelection(*this, group, byItem).Has(node);
}

// EmitProjectile counts projectile types from 1, with 0 for a step that shoots nothing; this is
// why the users of the number subtract 1. The answer follows the node's current step, so it can
// change while a sequence runs.
bool Turret::IsEmittingNode(int32_t node) {
    const ActionStepRecord* step = NodeStep(node);
    return step && step->EmitProjectile > 0;
}

// Takes the mean lead heading over the selected nodes whose current step shoots a projectile and
// has HUDHasPrediction set. dx and dy move the shooting point away from the turret's centre, which
// lets BuildNodeAimList ask for one node's emission point. With no such node the answer is the
// straight heading to the target.
float Turret::GetLeadAimAngle(int32_t groupOrItem, GameObject& target, uint8_t byItem, float dx, float dy) {
    if (groupOrItem == -1) groupOrItem = byItem == 0 ? WeaponSelect : 0;
    if (byItem == 0 && groupOrItem < 1) return GetAngle(XPos, YPos, target.XPos, target.YPos);
    LeadHeadingMean lead(XPos + dx, YPos + dy, target.XPos, target.YPos, target.GetSpeed(),
                         target.GetMoveAngle());
    const NodeSelection selection(*this, groupOrItem, byItem);
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!selection.Has(node)) continue;
        const ActionStepRecord* step = NodeStep(node);
        if (!step || step->EmitProjectile <= 0 || step->HUDHasPrediction != 1) continue;
        const int32_t shot = step->EmitProjectile - 1;
        lead.Add(shot, [&] { return Projectile::LeadKind(shot, GetSpeed()); });
    }
    return lead.Count() > 0 ? lead.Heading() : GetAngle(XPos, YPos, target.XPos, target.YPos);
}

// Fills two parallel lists with one entry per shooting node of the selection: how far that node's
// shot points away from the turret's heading, and the angle error its use mode allows. GetAimAngle
// then looks for the turret heading that brings a node to bear.
void Turret::BuildNodeAimList(GameObject& target, int32_t group, uint8_t byItem, float base) {
    if (byItem == 0) AimGroup = group;
    NodeAimCount = 0;
    NodeAimOffsets.clear();
    NodeAimTolerances.clear();
    const NodeSelection selection(*this, group, byItem);
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!selection.Has(node)) continue;
        const ActionStepRecord* emitting = NodeStep(node);
        if (!emitting || emitting->EmitProjectile <= 0) continue;
        float px = XPos, py = YPos;
        NodePosition(node, px, py);
        // With bit 0 set the node's heading leads the target, worked out for the node's item from
        // the node's own emission point; otherwise it is the straight line from that point.
        const float a = Bit(Row().SmartTargetting, 0)
                            ? GetLeadAimAngle(NodeItem(node), target, 1, px - XPos, py - YPos)
                            : GetAngle(px, py, target.XPos, target.YPos);
        const ActionStepRecord& step = *emitting;
        // Signed turn from the node's heading to the common one. With a = 85, base = 90 and a node
        // mounted at 30 degrees, the other angles being 0, the offset is 5 + 30 = 35. A turret at
        // 90 - 35 = 55 then points that node at 85, its own heading to the target.
        const double turn = static_cast<double>(GetAngleDifference(a, base)) * GetTurnDirection(a, base);
        auto offset = static_cast<float>(turn + Row().WeaponNodes[static_cast<size_t>(node)].Angle +
                                         step.EmitProjectileAngle +
                                         ProjectileTypes::RowOrEmpty(step.EmitProjectile - 1).StartAngle);
        NormalizeAngle(offset);
        NodeAimOffsets.push_back(offset);
        // The mode is read without a test because the step found above was looked up through it.
        NodeAimTolerances.push_back(NodeMode(node)->AIWeaponAngleDif);
        ++NodeAimCount;
    }
}

// Works in stages set by SmartTargetting: the straight heading, with bit 0 the lead heading, and
// with bit 1 that heading corrected for where the nodes point.
float Turret::GetAimAngle(GameObject& target, int32_t group, uint8_t byItem) {
    if (group == -1) group = byItem == 0 ? WeaponSelect : 0;
    // With nothing selected the answer is the present heading, so a caller comparing it with Angle
    // finds no turn to make.
    if (byItem == 0 && group == 0) return Angle;
    if (!HasRow(TypeIndex)) return Angle;
    const float base = Bit(Row().SmartTargetting, 0) ? GetLeadAimAngle(group, target, byItem, 0, 0)
                                                     : GetAngle(XPos, YPos, target.XPos, target.YPos);
    if (!Bit(Row().SmartTargetting, 1)) return base;
    // The node list is kept while the same group is asked for. Its offsets are relative to base,
    // which is worked out afresh on each call, and an item request rebuilds the list.
    if (byItem != 0 || group != AimGroup) BuildNodeAimList(target, group, byItem, base);
    // Without a shooting node the turret aims straight and keeps its tolerance.
    if (NodeAimCount == 0) return base;
    return HeadingForNearestMount(base, NodeAimOffsets, NodeAimTolerances, NodeAimCount, AimTolerance);
}

float Turret::GetAimOnTarget(GameObject& target, int32_t group, uint8_t byItem, float angleDiff) {
    std::optional<float> aimed;
    return AimOnTarget(target, group, byItem, angleDiff, aimed);
}

// Answers 0 when the aim is off, else the heading error raised to at least 1, so that a perfect
// aim is not mistaken for a miss. A non-zero angleDiff is an error the caller has already worked
// out and saves the aiming; 0 asks for it to be worked out here.
float Turret::AimOnTarget(GameObject& target, int32_t group, uint8_t byItem, float angleDiff,
                          std::optional<float>& aimed) {
    const std::shared_ptr<Ship> owner = Owner();
    if (&target == owner.get() || !HasRow(TypeIndex)) return 0;
    if (group == -1) group = byItem == 0 ? WeaponSelect : 0;
    if (byItem == 0 && group == 0) return 0;
    // A tolerance belongs to the group or item it was made for, so a change of group clears it and
    // the block below makes a new one.
    if (group != AimGroup) AimTolerance = 0;
    float aim = 0, diff = angleDiff;
    if (angleDiff == 0) {
        aim = GetAimAngle(target, group, byItem);
        aimed = aim;
        diff = GetAngleDifference(Angle, aim);
    }
    // The plain mean of the selected nodes' allowed errors, kept until the group changes. Modes
    // allowing 10 and 20 degrees with a global addition of 2 give 15 + 2 = 17. With bit 1 set this
    // is skipped, as the tolerance then goes with the node aim list.
    if (!Bit(Row().SmartTargetting, 1) && AimTolerance == 0) {
        AimGroup = group;
        double sum = 0;
        int32_t count = 0;
        const NodeSelection selection(*this, group, byItem);
        for (int32_t node = 0; node < NodeCount(); ++node) {
            if (!selection.Has(node)) continue;
            if (const UseModeRecord* mode = NodeMode(node)) {
                sum += mode->AIWeaponAngleDif;
                ++count;
            }
        }
        const double mean = count > 0 ? sum / count : 0;
        AimTolerance = mean == 0 ? kNoTolerance : static_cast<float>(mean);
        AimTolerance += General.AIGlobalFAToleranceAdd;
    }
    double w = 0;
    if (Bit(Row().SmartTargetting, 3)) {
        // A long target seen from the side is easier to hit than end-on.
        if (aim == 0) {
            aim = GetAimAngle(target, group, byItem);
            aimed = aim;
        }
        // h is the target's extent across the line of fire: its width when the angles add up to 0,
        // its height when they add up to 90, and a blend between.
        const double r = Radians(static_cast<double>(target.Angle) + aim);
        const double h = std::fabs(std::sin(r)) * target.GetHeight() + std::fabs(std::cos(r)) * target.GetWidth();
        // A heading H runs along (sin H, -cos H), y growing downwards, so aim + 90 runs across the
        // line of fire. The two points lie h to either side of the target's centre, and w is half
        // the angle between them. For a target straight up at distance 1000 with h = 100, w is
        // about 5.7 degrees.
        const double across = Radians(static_cast<double>(aim) + 90);
        const double dx = h * std::sin(across), dy = -h * std::cos(across);
        const int32_t sx = TruncToInt(XPos), sy = TruncToInt(YPos);
        const float left = GetAngleInt(sx, sy, TruncToInt(target.XPos - dx), TruncToInt(target.YPos - dy));
        const float right = GetAngleInt(sx, sy, TruncToInt(target.XPos + dx), TruncToInt(target.YPos + dy));
        w = GetAngleDifference(left, right) / 2.0;
    }
    // With a player at the controls a tolerance of 20 is doubled to 40 and one of 100 becomes 125.
    // Above 180 it stays as it is.
    double m = 1.0;
    if (CurrentAIMode == kAIOff && GetControllingPlayer()) {
        // A player aims by hand: narrow weapons forgive more.
        if (AimTolerance <= 45)
            m = 2.0;
        else if (AimTolerance <= 90)
            m = 1.5;
        else if (AimTolerance <= 180)
            m = 1.25;
    }
    // The edge itself counts as a miss. A tolerance of 17, a factor of 1 and w = 5.7 accept errors
    // below 22.7 degrees.
    if (static_cast<double>(diff) >= AimTolerance * m + w) return 0;
    return std::max(1.0f, diff);
}

// One shooting node whose mode covers the distance is enough, both range ends included. The
// distance is an approximation from the turret's centre, and neither the heading nor the arc is
// looked at; callers test those apart.
uint8_t Turret::HasWeaponInRange(GameObject& target, int32_t group, uint8_t byItem) {
    if (&target == Owner().get()) return 0;
    if (group == -1) group = byItem == 0 ? WeaponSelect : 0;
    if (byItem == 0 && group == 0) return 0;
    const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - target.XPos),
                                     TruncToInt(static_cast<double>(YPos) - target.YPos));
    const NodeSelection selection(*this, group, byItem);
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!selection.Has(node)) continue;
        // IsEmittingNode, its mode looked up once for both questions.
        const UseModeRecord* mode = NodeMode(node);
        const ActionStepRecord* step = StepIn(node, mode);
        if (!step || step->EmitProjectile <= 0) continue;
        if (mode->AIWeaponMinRange <= d && d <= mode->AIWeaponMaxRange) return 1;
    }
    return 0;
}

// Looks at all nodes, not just the selected group. Nodes whose current step shoots nothing are
// left out, so the answer can change as the sequences run; it is 0 when no node is shooting.
int32_t Turret::GetMaxWeaponRange() {
    int32_t range = 0;
    bool found = false;
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!IsEmittingNode(node)) continue;
        const int32_t r = NodeMode(node)->AIWeaponMaxRange;
        range = found ? std::max(range, r) : r;
        found = true;
    }
    return range;
}

// A limit of -1 on either side lifts the whole arc here, whereas CanTurn still respects the other
// limit.
uint8_t Turret::IsAngleInArc(float angle) {
    if (MinAngle == -1 || MaxAngle == -1) return 1;
    const double lo = WrapInt(MinAngle);
    double a = std::fmod(static_cast<double>(angle), 360.0);
    if (a < 0) a += 360;
    // An arc over 0 has its end below its start and is tested as two pieces: with limits 300 and
    // 60, 350 passes the first test, 30 the second, and 180 neither. MaxAngle is compared
    // unwrapped, so the limits 0 and 360 take in all headings.
    if (MaxAngle < lo) return lo <= a || a <= MaxAngle ? 1 : 0;
    return lo <= a && a <= MaxAngle ? 1 : 0;
}

uint8_t Turret::IsTargetInArc(GameObject& target, int32_t group, uint8_t byItem) {
    return IsAimInArc(GetAimAngle(target, group, byItem));
}

uint8_t Turret::IsAimInArc(float aim) {
    const std::shared_ptr<Ship> owner = Owner();
    // The limits are relative to the ship, so its heading is taken off first. Without an owner the
    // heading is tested as it stands.
    float rel = aim - (owner ? owner->Angle : 0.0f);
    NormalizeAngle(rel);
    return IsAngleInArc(rel);
}

// Tells whether one step of TurnStep in the direction, 0 for anticlockwise and otherwise
// clockwise, ends inside the arc. Nothing is turned here.
uint8_t Turret::CanTurn(uint8_t direction) {
    // Equal limits leave no room to turn, except that two limits of -1 leave the turret free.
    if (MinAngle == MaxAngle) return MinAngle == -1 ? 1 : 0;
    const int32_t lo = WrapInt(MinAngle), hi = WrapInt(MaxAngle);
    if (MinAngle != -1 && MaxAngle != -1) {
        // The arc runs clockwise from lo to lo + span. The turn is taken from
        // the angle as seen from the arc's middle, never wrapped, so a step
        // over 0 or 360 leaves the arc instead of landing on its far side: a
        // side turret stops at its limit rather than sweeping its blind sector
        // and firing across its own hull.
        const int32_t span = WrapInt(int64_t{hi} - lo);
        // Limits a whole turn apart (0 and 360) bound nothing.
        if (span == 0) return 1;
        // For limits 300 and 60 the span is 120 and the middle 360. A turret at 58 has from = 58;
        // a clockwise step of 5 gives 423, past the end at 420, and is refused, while the step
        // back gives 413 and is allowed.
        const double middle = lo + span / 2.0;
        double from = std::fmod(static_cast<double>(RelativeAngle) - middle, 360.0);
        if (from < -180) from += 360;
        if (from >= 180) from -= 360;
        const double step = direction == 0 ? -static_cast<double>(TurnStep) : static_cast<double>(TurnStep);
        const int32_t a = Round(middle + from + step);
        return lo <= a && a <= lo + span ? 1 : 0;
    }
    if (direction == 0) {
        // One limit is -1 from here on, and the other stops just the turn towards it. With
        // MinAngle 90 and MaxAngle -1, a step of 5 anticlockwise from 92 ends at 87 and is
        // refused, while clockwise steps are free.
        if (MinAngle == -1) return 1;
        const int32_t a = WrapInt(Round(static_cast<double>(RelativeAngle) - TurnStep));
        return lo <= a || (hi < lo && a <= hi) ? 1 : 0;
    }
    if (MaxAngle == -1) return 1;
    const int32_t a = WrapInt(Round(static_cast<double>(RelativeAngle) + TurnStep));
    return a <= hi || (hi < lo && lo <= a) ? 1 : 0;
}

// Decides whether an idle turret wakes, at most once per TurretIdleDelay; the timer restarts even
// when the answer is no. The owner's own state is asked first, the count of hostiles last.
uint8_t Turret::ShouldEngage() {
    if (!(IdleTimer > static_cast<float>(General.TurretIdleDelay))) return 0;
    IdleTimer = 0;
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner || !HasRow(TypeIndex)) return 0;
    if (owner->DangerLevel > 0) return 1;
    if (owner->CurrentActivity == static_cast<uint8_t>(AIActivity::Fight) && owner->ActivityTarget) return 1;
    // Twice the targeting radius, so hostiles wake the turret before they come within it: a
    // TargetRadius of 400 looks out to 800. Doubling in 64 bits cannot overflow.
    const int64_t radius = 2 * int64_t{Row().TargetRadius};
    return owner->IsEnemyNear() == 1 &&
                   owner->CountHostilesInRadius(TruncToInt(static_cast<double>(radius)), 1, 1) > 0
               ? 1
               : 0;
}

// In mode 1 it keeps or finds a target, picks a weapon, turns and fires; in mode 0 it asks
// ShouldEngage whether to wake. Any other mode passes by both and goes on to the item use, which
// has its own timer. FireTarget is cleared on each call that has an owner and a type, so it holds
// for one frame.
uint8_t Turret::UpdateAI() {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner || !HasRow(TypeIndex)) return 1;
    FireTarget.reset();
    int32_t r = 0;
    const float d = FrameTimerStep();
    if (CurrentAIMode == 1) {
        r = TruncToInt(EngageRadius());
        // The held target is dropped when it leaves a square of half-width r around the turret or
        // stops being valid. The distance is tested per axis, so a corner of the square lies
        // further out than r.
        if (ScannerSelect &&
            (std::fabs(static_cast<double>(ScannerSelect->XPos) - XPos) > r ||
             std::fabs(static_cast<double>(ScannerSelect->YPos) - YPos) > r || IsValidTarget(*ScannerSelect, 0) == 0))
            ScannerSelect.reset();
        // A search result replaces the held target; an empty one leaves a target that passed the
        // test above in place.
        if (std::shared_ptr<Ship> found = GetNewAttackTarget(0, 0)) ScannerSelect = found;
        if (!ScannerSelect) {
            CurrentAIMode = 0;
        } else {
            WeaponSwitchTimer += d;
            if (WeaponSwitchTimer > static_cast<float>(General.AISwitchWeaponTimer)) {
                WeaponSwitchTimer = 0;
                if (ScannerSelect->GetObjectKind() == ObjectKind::Ship)
                    SelectBestWeaponGroup(static_cast<Ship&>(*ScannerSelect), 0);
            }
            // With no weapon selected and none usable the turret goes idle, though the turning
            // below still runs for this frame.
            if (WeaponSelect == 0 && HasUsableWeaponGroup() == 0) CurrentAIMode = 0;
        }
        // The copy keeps the object alive to the end of the block, whatever happens to
        // ScannerSelect meanwhile.
        if (const std::shared_ptr<GameObject> target = ScannerSelect) {
            const float aim = GetAimAngle(*target, WeaponSelect, 0);
            const float diff = GetAngleDifference(Angle, aim);
            const int32_t dir = GetTurnDirection(Angle, aim);
            const double v = static_cast<double>(Row().TargettingAccuracy) * General.AIGlobalTargettingAccMult;
            if (v > 0) {
                // The turn is made when the error beats a random threshold between 0 and 10 / v,
                // which makes a less accurate turret settle more loosely. With v = 2 the threshold
                // reaches 5: an error of 6 is corrected at once, one of 1 just on some frames.
                if (static_cast<double>(diff) > Rnd(0, static_cast<float>(10 / v))) {
                    if (dir == -1) TurnLeft();
                    if (dir == 1) TurnRight();
                }
                if (dir == 0) NoTurn();
            }
            // Turrets without bit 2 fire the selected group alone. The error just worked out is
            // passed on to save aiming again. FireTarget is set before the range test, so it can
            // name a target that is aimed at but too far away.
            if (!Bit(Row().SmartTargetting, 2) && WeaponSelect != 0 && GetAimOnTarget(*target, -1, 0, diff) != 0) {
                FireTarget = target;
                if (HasWeaponInRange(*target, -1, 0) == 1) {
                    const int32_t t = FireWeaponTrigger();
                    // The sequence has to be advanced before it is read. The stored position
                    // counts from 0 and the steps from 1, hence the + 1, which is done in double
                    // because it could overflow an int32.
                    AdvanceFireSequence(nullptr, t);
                    if (t >= 0 && static_cast<size_t>(t) < CurrentWeaponSequence.size())
                        ActivateGroupSequence(WeaponSelect,
                                              TruncToInt(static_cast<double>(CurrentWeaponSequence[static_cast<size_t>(t)]) + 1));
                }
            }
        }
    } else if (CurrentAIMode == 0 && ShouldEngage() == 1) {
        CurrentAIMode = 1;
    }
    // With bit 2 the groups fire independently, each at any nearby target it is aimed at. This
    // also runs on the frame that switched the mode to 1.
    if (CurrentAIMode == 1 && Bit(Row().SmartTargetting, 2) && (WeaponSelect != 0 || HasUsableWeaponGroup() == 1)) {
        const int32_t n = SelectionGroup::TypeCount();
        if (WeaponSelect == 0 || WeaponSelect == n + 1) SelectNextWeaponGroup();
        const int32_t start = WeaponSelect;
        // Nothing beyond the engage radius is considered, however far the weapons reach. On the
        // frame the turret wakes, r is still 0 and so the search radius is not above 0.
        const double D = std::min(GetMaxWeaponRange(), r);
        LentList<std::shared_ptr<GameObject>> near;
        Ship::ObjectsAround(1, XPos, YPos, D, *near);
        // Every group comes round within n + 2 steps, even when the one it
        // started from is no longer usable.
        for (int32_t step = 0; step <= n + 1; ++step) {
            // Selecting the group is what makes the -1 in the aim and range tests below mean g.
            // The walk ends when it is back at start, which leaves the player-visible selection as
            // it was.
            SelectNextWeaponGroup();
            const int32_t g = WeaponSelect;
            if (g != n + 1 && g != 0) {
                for (const std::shared_ptr<GameObject>& s : *near) {
                    if (!s || IsValidTarget(*s, 0) != 1 || GetAimOnTarget(*s, -1, 0, 0) == 0) continue;
                    if (s == ScannerSelect) FireTarget = s;
                    if (HasWeaponInRange(*s, -1, 0) == 1) {
                        // Each group has its own trigger, so the groups keep separate places in
                        // their sequences. With several targets in reach the sequence still moves
                        // on at most once a frame.
                        const int32_t t = GroupTrigger(g);
                        AdvanceFireSequence(nullptr, t);
                        if (t >= 0 && static_cast<size_t>(t) < CurrentWeaponSequence.size())
                            ActivateGroupSequence(g, TruncToInt(static_cast<double>(CurrentWeaponSequence[static_cast<size_t>(t)]) + 1));
                    }
                }
            }
            if (WeaponSelect == start) break;
        }
    }
    ItemUsageTimer += d;
    if (ItemUsageTimer >= General.ItemUsageDelay) {
        ItemUsageTimer = 0;
        UseItems(owner);
    }
    return 1;
}

// Goes through the item types mounted on this turret, finds a use mode whose conditions hold and
// activates the item's nodes in it, spaced by a timer per item. UpdateAI calls it once per
// ItemUsageDelay, and the countdowns below rely on that.
void Turret::UseItems(const std::shared_ptr<Ship>& owner) {
    const int32_t items = CommodityTypes::GetSysTypeCount(CommodityTypes::SysItem);
    for (int32_t i = 0; i < items; ++i) {
        const int32_t c = CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i);
        if (!CommodityTypes::HasRow(c)) continue;
        const CommodityRow& item = CommodityTypes::Types[static_cast<size_t>(c)];
        if (item.UseModeCount() == 0 || CountItemNodes(c) <= 0) continue;
        int32_t u = 0;
        bool use = false;
        const std::shared_ptr<GameObject> target = ScannerSelect;
        Ship* targetShip = target && target->GetObjectKind() == ObjectKind::Ship ? static_cast<Ship*>(target.get()) : nullptr;
        for (int32_t m = 0; m < item.UseModeCount(); ++m) {
            const UseModeRecord& mode = item.UseModes[static_cast<size_t>(m)];
            if (mode.ActivateType == 0) continue;
            if (mode.AIUsageMaxSpeed != 0 && GetSpeed() > mode.AIUsageMaxSpeed) continue;
            const int32_t k = mode.AIItemUsage;
            if (k == 0) continue;
            // Reads targetShip without a test, so it may be called only after targetShip has been
            // checked, as both conditions below do.
            const auto aimedAndInRange = [&] {
                return GetAimOnTarget(*targetShip, c, 1, 0) != 0 && HasWeaponInRange(*targetShip, c, 1) == 1;
            };
            // The bits of AIItemUsage are alternatives, and one that holds is enough. A value of
            // 12 sets bits 2 and 3: the mode is used when the owner's armour is low or its danger
            // level is at least 100. Bit 0 needs no condition.
            bool q = Bit(k, 0);
            if (!q && Bit(k, 1) && targetShip && Entry(mode.AIUsageWeaponAgainst, targetShip->TypeIndex) == 1 &&
                aimedAndInRange())
                q = true;
            if (!q && Bit(k, 2) && owner->GetArmorPercent() <= mode.AIUsageLowArmor) q = true;
            if (!q && Bit(k, 3) && owner->DangerLevel >= 100) q = true;
            if (!q && Bit(k, 4)) {
                std::shared_ptr<GameObject> com;
                if (owner->CurrentActivity == static_cast<uint8_t>(AIActivity::Collect))
                    com = owner->ActivityTarget;
                else
                    com = owner->FindNearestCommodity();
                if (com) {
                    // Measured from the ship, not from the turret, as it is the ship that
                    // collects. The distance has to fit both the ship type's collecting range and
                    // the mode's own range.
                    const int32_t dist = ApproxDistance(TruncToInt(static_cast<double>(com->XPos) - owner->XPos),
                                                        TruncToInt(static_cast<double>(com->YPos) - owner->YPos));
                    if (dist <= ShipRowOf(*owner).AICommodityCollectRange2 && mode.AIWeaponMinRange <= dist &&
                        dist <= mode.AIWeaponMaxRange)
                        q = true;
                }
            }
            if (!q && Bit(k, 6) && targetShip && ShipRowOf(*targetShip).AIMineable == 1 &&
                Entry(mode.AIUsageWeaponAgainst, targetShip->TypeIndex) == 1 && aimedAndInRange())
                q = true;
            if (q) {
                // The loop goes on, so a later mode that also fits replaces this one and the last
                // match is used.
                u = m;
                use = true;
            }
        }
        const auto t = static_cast<size_t>(c);
        if (t >= ItemUsageTimers.size()) continue;
        const UseModeRecord& chosen = item.UseModes[static_cast<size_t>(u)];
        if (use && chosen.ActivateType == 2) {
            std::vector<uint8_t> mask(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
            // A mask with just this commodity set limits the sequence to the nodes of the item.
            mask[t] = 1;
            const int32_t trigger = item.HotKeyActivate;
            AdvanceFireSequence(&mask, trigger);
            // One call stands for one ItemUsageDelay, so that is what comes off. With a delay of
            // 0.5, a timer drawn as 2 runs out on the fourth call.
            ItemUsageTimers[t] -= General.ItemUsageDelay;
            if (ItemUsageTimers[t] <= 0) {
                // The mode is set on all of the item's nodes before any is activated, so that the
                // activation works in mode u.
                for (int32_t node = 0; node < NodeCount(); ++node)
                    if (NodeItem(node) == c) SetNodeUseMode(node, u);
                const int32_t seq = trigger >= 0 && static_cast<size_t>(trigger) < CurrentWeaponSequence.size()
                                        ? CurrentWeaponSequence[static_cast<size_t>(trigger)]
                                        : 0;
                for (int32_t node = 0; node < NodeCount(); ++node) {
                    if (NodeItem(node) != c) continue;
                    const int32_t s = Row().WeaponNodes[static_cast<size_t>(node)].SequenceNum;
                    // A node with SequenceNum 0 joins in at each step, and a position of -1
                    // activates all of the item's nodes. At position 1, the nodes numbered 2 and 0
                    // are activated.
                    if (seq == -1 || int64_t{s} == int64_t{seq} + 1 || s == 0) ActivateNode(node);
                }
                ItemUsageTimers[t] = static_cast<float>(Rand(chosen.AIUsageFrequencyMin, chosen.AIUsageFrequencyMax));
            }
        } else if (use && chosen.ActivateType == 1) {
            ItemUsageTimers[t] -= General.ItemUsageDelay;
            if (ItemUsageTimers[t] <= 0) {
                for (int32_t node = 0; node < NodeCount(); ++node)
                    if (NodeItem(node) == c) SetNodeUseMode(node, u);
                // ActivateNode on an active node switches it off, as the last branch uses it, so
                // nodes already running are left alone here.
                for (int32_t node = 0; node < NodeCount(); ++node)
                    if (NodeItem(node) == c && IsNodeActive(node) == 0) ActivateNode(node);
                ItemUsageTimers[t] = static_cast<float>(Rand(chosen.AIUsageFrequencyMin, chosen.AIUsageFrequencyMax));
            }
        } else if (!use && item.UseModes[0].ActivateType == 1) {
            // Kept as the game has it: every active node goes off, whatever it holds.
            for (int32_t node = 0; node < NodeCount(); ++node)
                if (IsNodeActive(node) == 1) ActivateNode(node);
        }
    }
}

// While the AI runs this is what it fired at this frame. For a player it weighs the objects in the
// turret's aim by nearness and by heading error.
std::shared_ptr<GameObject> Turret::GetPlayerAimTarget() {
    if (WeaponSelect == 0) return nullptr;
    if (CurrentAIMode != kAIOff) return FireTarget;
    if (!GetControllingPlayer()) return nullptr;
    std::vector<Candidate> candidates;
    std::vector<float> aims;
    for (const std::shared_ptr<GameObject>& obj : ActiveObjectList.ToArray()) {
        if (!obj || obj.get() == this) continue;
        // An object of a fraction this one does not attack counts if the player has it selected in
        // the scanner.
        if (FractionTypes::AttacksFraction(Fraction, obj->Fraction) == 0 && obj != ScannerSelect) continue;
        const float a = GetAimOnTarget(*obj, -1, 0, 0);
        if (a == 0) continue;
        candidates.push_back({TruncToInt(GetDistance(XPos, YPos, obj->XPos, obj->YPos)), obj});
        aims.push_back(a);
    }
    if (candidates.empty()) return nullptr;
    // Returning a single candidate here also keeps the n - 1 below from being zero.
    if (candidates.size() == 1) return candidates.front().Object;
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return candidates[a].Key < candidates[b].Key; });
    const auto n = static_cast<int64_t>(order.size());
    std::vector<int64_t> key(order.size());
    // Rank points run from 100 for the nearest to 0 for the farthest, less the aim error in
    // degrees. Of three candidates, the nearest with an error of 60 gets 40 and the second with an
    // error of 5 gets 45, so the second wins.
    for (int64_t i = 0; i < n; ++i)
        key[static_cast<size_t>(i)] =
            Round(static_cast<double>(n - 1 - i) * 100 / static_cast<double>(n - 1)) -
            Round(aims[order[static_cast<size_t>(i)]]);
    std::vector<size_t> rank(order.size());
    for (size_t i = 0; i < rank.size(); ++i)
        rank[i] = i;
    std::stable_sort(rank.begin(), rank.end(), [&](size_t a, size_t b) { return key[a] > key[b]; });
    // rank holds places in order, and order holds places in candidates, so the winner is reached
    // through both.
    return candidates[order[rank.front()]].Object;
}

std::shared_ptr<GameObject> Turret::GetFireTarget() {
    if (WeaponSelect == 0) return nullptr;
    if (CurrentAIMode == kAIOff) return GetPlayerAimTarget();
    // Under the AI this is the selected target even while the turret is still turning towards it;
    // FireTarget is the one set after the aim test.
    return ScannerSelect;
}

uint8_t Turret::HandleInput(Player& player) {
    const std::shared_ptr<Ship> owner = Owner();
    if (!owner) return 1;
    const double sensor = owner->GetSensorFactor();
    if (ScannerSelect) {
        const bool ship = ScannerSelect->GetObjectKind() == ObjectKind::Ship;
        // Sensor changes count half for a target already held. With a factor of 0.5 and a default
        // range of 1000 it is held out to 750, while a new scan reaches 500.
        const double s = (sensor + 1.0) / 2.0;
        const double range = General.ScannerRangeDefault;
        const double dx = static_cast<double>(ScannerSelect->XPos) - XPos;
        const double dy = static_cast<double>(ScannerSelect->YPos) - YPos;
        if ((ship && (Bit(ShipRowOf(*ScannerSelect).SignificanceFlags, 1) ||
                      static_cast<const Ship&>(*ScannerSelect).LandedOn)) ||
            dx * dx + dy * dy > range * range * s * s)
            ScannerSelect.reset();
    }
    if (KeyDown(KeyOf(player, KeyIndexTurnLeft))) TurnLeft();
    if (KeyDown(KeyOf(player, KeyIndexTurnRight))) TurnRight();
    const int32_t scanRange = TruncToInt(General.ScannerRangeDefault * sensor);
    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchScanTargetEnemy))) {
        // Each pass hands the last hit back to FindByKind to go on from. It ends at an attackable
        // ship that is not the owner and lacks flag bit 1, or with no selection when nothing more
        // is found.
        for (;;) {
            ScannerSelect = FindByKind(1, GetX(), GetY(), scanRange, ScannerSelect.get());
            if (!ScannerSelect) break;
            if (FractionTypes::AttacksFraction(Fraction, ScannerSelect->Fraction) == 1 &&
                ScannerSelect != owner && !Bit(ShipRowOf(*ScannerSelect).SignificanceFlags, 1))
                break;
        }
    }
    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchScanTargetBestEnemy)))
        ScannerSelect = GetNewAttackTarget(1, scanRange);
    if (KeyDownRepeat(KeyOf(player, KeyIndexSwitchWeapon))) SelectNextWeaponGroup();
    if (WeaponSelect != 0 && GetKeyHit(KeyOf(player, KeyIndexSwitchUseMode)) == 1) CycleGroupUseModes(WeaponSelect);
    if (WeaponSelect != 0) {
        const int32_t g = WeaponSelect;
        const int32_t groups = SelectionGroup::TypeCount();
        // Stays -1 for a selection outside the groups. The selection groups + 1 has no row to read
        // a key mode from and uses 0.
        int32_t keyMode = -1;
        if (g == groups + 1)
            keyMode = 0;
        else if (g >= 1 && g <= groups)
            keyMode = SelectionGroup::Types[static_cast<size_t>(g - 1)].ActivateKeyMode;
        const uint8_t fire = KeyOf(player, KeyIndexFireWeapon);
        const int32_t t = FireWeaponTrigger();
        if (KeyActs(fire, keyMode) && t >= 0 && static_cast<size_t>(t) < CurrentWeaponSequence.size()) {
            AdvanceFireSequence(nullptr, t);
            ActivateGroupSequence(g, TruncToInt(static_cast<double>(CurrentWeaponSequence[static_cast<size_t>(t)]) + 1));
        }
    }
    const int32_t items = CommodityTypes::GetSysTypeCount(CommodityTypes::SysItem);
    for (int32_t i = 0; i < items; ++i) {
        const int32_t c = CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i);
        if (!CommodityTypes::HasRow(c)) continue;
        const CommodityRow& item = CommodityTypes::Types[static_cast<size_t>(c)];
        const int32_t k = item.HotKeyActivate;
        // The key action's number is also its trigger's index, so this bound covers the read of
        // CurrentWeaponSequence below. A value of 0 or less means the item has no activation key.
        if (k <= 0 || static_cast<size_t>(k) >= CurrentWeaponSequence.size()) continue;
        const uint8_t key = KeyOf(player, k);
        if (!KeyActs(key, item.HotKeyActivateMode)) continue;
        std::vector<uint8_t> mask(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
        mask[static_cast<size_t>(c)] = 1;
        AdvanceFireSequence(&mask, k);
        ActivateSequenceNodes(c, TruncToInt(static_cast<double>(CurrentWeaponSequence[static_cast<size_t>(k)]) + 1));
    }
    for (int32_t i = 0; i < items; ++i) {
        const int32_t c = CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i);
        if (!CommodityTypes::HasRow(c)) continue;
        const int32_t u = CommodityTypes::Types[static_cast<size_t>(c)].HotKeyUseMode;
        if (u != 0 && GetKeyHit(KeyOf(player, u)) == 1) CycleUseModeOfItem(c);
    }
    if (GetKeyHit(KeyOf(player, KeyIndexSwitchControl)) == 1) player.SwitchControl();
    return 1;
}
