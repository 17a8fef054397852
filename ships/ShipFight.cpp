// The two activities in which an AI ship meets another face to face: the
// fight in its three styles and the evasion of a ship on a collision course.
#include "ships/Ship.h"
#include "ships/ShipSlotAnswers.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "world/ColShape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {
bool FightBit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

const ShipRow& TypeOf(const Ship& ship) {
    return ShipTypes::RowOrEmpty(ship.TypeIndex);
}

Ship* ShipOrNone(const std::shared_ptr<GameObject>& object) {
    return object && object->GetObjectKind() == ObjectKind::Ship ? static_cast<Ship*>(object.get()) : nullptr;
}

void Turn(Ship& ship, int32_t direction) {
    if (direction < 0)
        ship.TurnLeft();
    else if (direction > 0)
        ship.TurnRight();
    else
        ship.NoTurn();
}

// The opposite of Turn: away from where direction points.
void TurnAway(Ship& ship, int32_t direction) {
    Turn(ship, -direction);
}

// The place a style-2 ship keeps beside its target: drawn from a generator
// seeded by its creation number, so it is the same place every time.
int32_t PlaceSeed(int32_t createNum) {
    int64_t s = createNum % -713;
    s = (s * 1937) % 42703;
    s = (s * 15) / 17;
    s = s % -142035;
    s = s % 138063;
    return static_cast<int32_t>(s);
}

// The evasion score's low-armour penalty; a type without MaxArmor counts as
// whole, and a ship without armour left scores lowest of all.
int64_t ArmorPenalty(const Ship& ship) {
    const int32_t maxArmor = TypeOf(ship).MaxArmor;
    if (maxArmor <= 0) return 0;
    if (!(static_cast<double>(ship.Armor) / maxArmor < static_cast<double>(0.2f))) return 0;
    if (!(ship.Armor > 0)) return std::numeric_limits<int32_t>::min();
    return TruncToInt(-5.0 * maxArmor / ship.Armor);
}

int64_t WithAgility(int64_t score, int32_t own, int32_t other) {
    const double raised = static_cast<double>(score) + (static_cast<double>(own) - other) * General.AIShipColAgilityMult;
    return TruncToInt(raised);
}
} // namespace

uint8_t Ship::AIFight() {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    // A map may name any object as the target; only a ship is fought.
    if (ActivityTarget && !ShipOrNone(ActivityTarget)) ActivityTarget.reset();
    if (Ship* target = ShipOrNone(ActivityTarget)) {
        const double abort = type.AttackTargetAbortRadius * (static_cast<double>(GetSensorFactor()) + 1.0) / 2.0;
        const bool outside = std::fabs(static_cast<double>(XPos) - target->XPos) > abort ||
                             std::fabs(static_cast<double>(YPos) - target->YPos) > abort;
        if (outside || (MayAttack(*target, 0, 0) == 0 && MayDefendAgainst(*target, 0) == 0)) ActivityTarget.reset();
    }
    if (!ActivityTarget || type.AIFixedAttackTarget == 0)
        if (std::shared_ptr<Ship> best = GetNewAttackTarget(0, 0)) ActivityTarget = std::move(best);
    if (!ActivityTarget) {
        ClearActivity();
        ScannerSelect.reset();
        return 1;
    }
    Ship& target = static_cast<Ship&>(*ActivityTarget);
    SwitchWeaponTimer += FrameTimerStep();
    if (SwitchWeaponTimer > static_cast<float>(General.AISwitchWeaponTimer)) {
        SwitchWeaponTimer = 0;
        SelectBestWeaponGroup(target, 0, 0);
    }
    if (WeaponSelect == 0 && type.AIFightWithoutWeapon == 0 && HasUsableWeaponGroup() == 0) {
        ClearActivity();
        ScannerSelect.reset();
        return 1;
    }
    const std::shared_ptr<GameObject> keep = ActivityTarget;
    const float aim = GetAimAngle(target, WeaponSelect, 0);
    const float error = GetAngleDifference(Angle, aim);
    const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - target.XPos),
                                     TruncToInt(static_cast<double>(YPos) - target.YPos));
    if (type.AIFightBehaviour == 0) {
        int32_t t = GetTurnDirection(Angle, aim);
        if (ActivityPhase == 0) {
            const double g = static_cast<double>(type.TargettingAccuracy) * General.AIGlobalTargettingAccMult;
            if (g > 0) {
                double high = 10.0 / g;
                if (!(high <= FLT_MAX)) high = FLT_MAX;
                const float tolerance = Rnd(0, static_cast<float>(high));
                if (t == 0)
                    NoTurn();
                else if (error > tolerance)
                    Turn(*this, t);
            }
            if (d > 10.0 * target.GetSize() + 100) {
                FullSpeed();
            } else if (DangerLevel <= 100 && GetAngleDifference(Angle, target.GetMoveAngle()) < 45) {
                // Matching speed behind a carrier of turrets would sit in their fire.
                if (target.HasTurrets() == 0 ||
                    (FightBit(SmartTargetting, ShipTargetting::MatchTurretCarrierSpeed) && IsTurretTargetOf(target) == 0)) {
                    const float speed = target.GetSpeed();
                    if (SollSpeed > speed)
                        SpeedDown();
                    else if (SollSpeed < speed)
                        SpeedUp();
                    else
                        NoAccel();
                }
            } else {
                FullSpeed();
            }
            if (d <= type.AttackInnerDist && DangerLevel <= 100) ActivityPhase = 1;
        } else {
            if (FightBit(SmartTargetting, ShipTargetting::LeadAiming) || FightBit(SmartTargetting, ShipTargetting::PerSlotAngles))
                t = GetTurnDirection(Angle, GetAngle(XPos, YPos, target.XPos, target.YPos));
            TurnAway(*this, t);
            FullSpeed();
            if (d >= type.AttackOuterDist || DangerLevel > 100) ActivityPhase = 0;
        }
    } else if (type.AIFightBehaviour == 2) {
        const ShipRow& other = TypeOf(target);
        const bool waits = !target.GetControllingPlayer() && target.HasAI != 0 && other.AIFightBehaviour == 2 &&
                           target.GetAutoFireTarget().get() == this &&
                           (other.AttackInnerDist < type.AttackInnerDist ||
                            (other.AttackInnerDist == type.AttackInnerDist && iCreateNum < target.iCreateNum));
        if (waits) {
            SpeedDown();
            NoTurn();
        } else {
            const int32_t saved = RndSeed();
            SeedRnd(PlaceSeed(iCreateNum));
            SeedRnd(Rand(0, 293487));
            const int32_t sign = Round((Rand(0, 1) - 0.5) * 2);
            const int32_t offsetX = Round(static_cast<double>(type.AttackInnerDist) * sign * Rnd(0.75f, 1.5f));
            const int32_t h = GetHeight();
            const int32_t offsetY = TruncToInt(static_cast<double>(TruncToInt(static_cast<double>(h) * Rnd(-2, 2))) - h);
            SetRndState(saved);
            InterceptObject(target, TruncToInt(2.0 * h), offsetX, offsetY);
        }
    }
    if (!FightBit(SmartTargetting, ShipTargetting::AutoFire) && WeaponSelect != 0 &&
        GetAimOnTarget(target, -1, 0, error) != 0) {
        AITarget = keep;
        if (HasWeaponInRange(target, -1, 0) == 1) {
            // A shot changes the slots: nothing kept holds through it.
            const SlotAnswersPaused firing;
            FireSelectedGroup(FireKeyTrigger());
        }
    }
    ScannerSelect = ActivityTarget;
    return 1;
}

uint8_t Ship::AIEvadeCollision() {
    const std::shared_ptr<TListArray<Ship>> threats = GetCollisionThreats();
    if (!threats || threats->ItemCount == 0 || !threats->Items[0]) {
        ClearActivity();
        return 1;
    }
    const std::shared_ptr<Ship> otherShip = threats->Items[0];
    ActivityTarget = otherShip;
    Ship& o = *otherShip;
    // A rock or a ship that holds still does not clear the way itself: the
    // ship gives it up after evading it for the threats' horizon, and the
    // threat search leaves it out from then on.
    if (o.GetSpeed() < 0.1f) {
        if (EvadeStillShip.lock() != otherShip) {
            EvadeStillShip = otherShip;
            EvadeStillTimer = 0;
        }
        EvadeStillTimer += FrameTimerStep();
        if (EvadeStillTimer > static_cast<float>(General.EvadeShipColMaxTime)) {
            threats->Remove(otherShip);
            if (threats->ItemCount == 0) CollisionThreats.reset();
            ClearActivity();
            return 1;
        }
    } else {
        EvadeStillShip.reset();
        EvadeStillTimer = 0;
    }
    const ShipRow& own = RowOrEmpty(TypeIndex);
    const ShipRow& theirs = TypeOf(o);
    // A pilot braking onto its pad gives way to nobody (it takes no threats
    // there): the other ship goes round it, as round a ship without engine.
    bool evade = DangerLevel > 150 || !FightBit(o.HasAI, ShipAI::EvadeCollisions) || theirs.NoEngine != 0 ||
                 o.NoControl != 0 || o.IsDeadOrRemoved() == 1 || o.LandingApproach() != nullptr;
    if (!evade) {
        int64_t mine = ArmorPenalty(*this), their = ArmorPenalty(o);
        const int32_t agility = GetAgility(), otherAgility = o.GetAgility();
        if (agility > otherAgility)
            mine = WithAgility(mine, agility, otherAgility);
        else if (otherAgility > agility)
            their = WithAgility(their, otherAgility, agility);
        evade = mine > their || (mine == their && iCreateNum > o.iCreateNum);
    }
    if (!evade) {
        SpeedDown();
        NoTurn();
        return 1;
    }
    const float m = o.GetMoveAngle();
    float back = m + 180;
    NormalizeAngle(back);
    const float heading = GetAngleDifference(Angle, m) < GetAngleDifference(Angle, back) ? m : back;
    const double dist = 1.5 * ApproxDistance(TruncToInt(static_cast<double>(XPos) - o.XPos),
                                             TruncToInt(static_cast<double>(YPos) - o.YPos));
    const double rad = Radians(m);
    const float now = GetDistance(XPos, YPos, o.XPos, o.YPos);
    const float moved = GetDistance(XPos, YPos, static_cast<float>(o.XPos + std::sin(rad)),
                                    static_cast<float>(o.YPos - std::cos(rad)));
    const double extents = static_cast<double>(ColShape::GetExtent(own.ColShape)) + ColShape::GetExtent(theirs.ColShape);
    // Two ships without extent: the shapes give no measure, so full evasion speed.
    const auto escape = static_cast<float>(extents == 0 ? 1.0 : std::max(0.1, std::min(1.0, dist / (extents * 2) / 2)));
    // Matching the other ship's speed, the evader never drops below the speed
    // that takes it out of the other's way: behind a ship that drifts or holds
    // it would crawl beside it for ever.
    const float matched = std::max(std::min(o.GetSpeed(), own.MaxSpeed), std::min(escape, own.MaxSpeed));
    if (DangerLevel <= 150 && GetAngleDifference(m, GetMoveAngle()) >= 15 && moved >= now) {
        SollSpeed = matched;
        NoTurn();
        return 1;
    }
    if (DangerLevel <= 150 &&
        GetAngleDifference(m, GetAngleInt(o.GetX(), o.GetY(), GetX(), GetY())) <= 45) {
        SollSpeed = matched;
    } else {
        SollSpeed = escape;
        if (DangerLevel > 150) SollSpeed = (SollSpeed + own.MaxSpeed) / 2;
    }
    const double h = Radians(heading);
    const float ex = static_cast<float>(o.XPos - std::sin(h) * dist);
    const float ey = static_cast<float>(o.YPos + std::cos(h) * dist);
    const float apart = GetPointSegmentDistance(XPos, YPos, o.XPos, o.YPos, ex, ey);
    if (apart >= General.AIShipColWarningMult * extents)
        Turn(*this, GetTurnDirection(Angle, heading));
    else
        TurnAway(*this, GetTurnDirection(Angle, GetAngleInt(GetX(), GetY(), o.GetX(), o.GetY())));
    return 1;
}
