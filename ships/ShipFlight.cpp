// The ship's frame step: timers, energy, slots, hull emitters, the flight with
// its three control modes, the engine sound, pushes and the cleaning of stale
// references; and the drawing of a ship between its emitter layers.
#include "ships/Ship.h"
#include "ships/ShipRules.h"

#include "audio/AltSound.h"
#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/ProfileTimes.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
float SinDeg(double degrees) {
    return static_cast<float>(std::sin(Radians(degrees)));
}
float CosDeg(double degrees) {
    return static_cast<float>(std::cos(Radians(degrees)));
}

// Adds the run time of work to the section's total instead of overwriting it, so sections run by
// many ships add up. A return inside the passed lambda leaves just that lambda, and the time is
// still booked.
template <class Work> void TimedSection(int section, Work&& work) {
    const int32_t start = Millisecs();
    work();
    ProfileTimes[static_cast<size_t>(section)] += Millisecs() - start;
}

// A value pulled towards its target by a share of the way (at most all of
// it), or set to it once within `snap` of it: the flight's pulls.
void PullTowards(float& value, float target, float share, float snap) {
    // The snap is what ends the pull, since a share of the remaining way would only come ever
    // closer. With a blend factor of 0.5 and a snap of 0.5, a value of 0 pulled to 4 goes 2, 3,
    // 3.5 and then 4.
    if (std::fabs(target - value) > snap)
        value += (target - value) * BlendFactor(share);
    else
        value = target;
}
} // namespace

float Ship::GetArmorPercent() const {
    const int32_t maxArmor = RowOrEmpty(TypeIndex).MaxArmor;
    // A type without MaxArmor counts as whole; nothing divides by it.
    if (maxArmor <= 0) return 100.0f;
    // Not clamped: armour below 0 gives a negative percentage, and armour above MaxArmor gives
    // more than 100.
    return static_cast<float>(static_cast<double>(Armor) * 100.0 / maxArmor);
}

// One thirtieth of MaxArmor or less counts as critical: with 300 at most, that is 10 and below. A
// type without MaxArmor reports 100 percent and so is never critical.
uint8_t Ship::IsCriticallyDamaged() const {
    return GetArmorPercent() <= 3.3333333f ? 1 : 0;
}

// Decides by chance whether a damaged system works in this call. A setting of 0 switches the
// damage effect off and is tested first, so the answer is then 1 even for a dead ship. At
// minPercent or above no draw is made; below it, the percentage times a random factor must exceed
// the threshold. Each call draws anew, so two calls in one frame can disagree.
uint8_t Ship::SystemWorks(uint8_t setting, float minPercent, float rndLow, float rndHigh, float threshold) {
    if (setting == 0) return 1;
    if (IsDeadOrRemoved() == 1) return 0;
    const float p = GetArmorPercent();
    if (p < minPercent) {
        const float factor = Rnd(rndLow, rndHigh);
        if (p * factor <= threshold) return 0;
    }
    return 1;
}

uint8_t Ship::EngineWorks(float minPercent, float rndLow, float rndHigh, float threshold) {
    return SystemWorks(General.DamageEngineAffect, minPercent, rndLow, rndHigh, threshold);
}

uint8_t Ship::EnergyWorks(float minPercent, float rndLow, float rndHigh, float threshold) {
    return SystemWorks(General.DamageEnergyAffect, minPercent, rndLow, rndHigh, threshold);
}

uint8_t Ship::AdvanceTimers() {
    // Tested before the timers move on, so the camera distance stays as it was for about GNCDelay.
    // GNCTimer restarts at 0 here and still receives this frame's step in the loop below.
    if (GNCTimer >= General.GNCDelay) {
        NearestCameraDistance = Camera::NearestDistance(GetX(), GetY());
        GNCTimer = 0;
    }
    const float t = FrameTimerStep();
    GNATTimer += t;
    ClearIfRemoved(GNATCache);
    for (float* timer : {&GNFSTimer, &HMETimer, &ActivityCheckTimer, &GNCTimer, &AttackedByWeaponTimer,
                         &AttackedByShipTimer, &GNCCTimer})
        *timer += t;
    ClearIfRemoved(GNCCCache);
    GNCCMineTimer += t;
    ClearIfRemoved(GNCCMineCache);
    for (float* timer : {&HMIETimer, &EnemyNearTimer, &EvadeShipColTimer, &SensorTimer})
        *timer += t;
    // This timer counts down, unlike the others here.
    AttractTimer -= t;
    // The window counts as open in the frame that opened it, however long
    // that frame is; a frame of normal length leaves it above 0 anyway.
    if (AttractOpening == 1 && AttractTimer < 0) AttractTimer = 0;
    // The flag is used up in one frame, so the lift to 0 above helps just the frame that opened
    // the window; afterwards the timer may run below 0.
    AttractOpening = 0;
    LifeTime += t;
    return 1;
}

uint8_t Ship::UpdateEnergy() {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    const float p = GetArmorPercent();
    // With the damage setting at 1, the two branches meet at 5 percent armour: from there up the
    // ship may regain energy, below it the energy drains.
    if (General.DamageEnergyAffect == 0 || p >= 5) {
        // With these numbers the recharge cannot fail above 40 percent armour, because the
        // smallest factor of 0.5 still leaves more than 20. At 10 percent or less it fails every
        // time, as even the factor 2 gives no more than 20. In between it is chance.
        if (EnergyWorks(60, 0.5f, 2, 20) == 1)
            Energy = std::min(static_cast<float>(type.MaxEnergy), Energy + type.EnergyInc * fTimeMult);
    } else if (General.DamageEnergyAffect == 1 && p < 5) {
        // A wrecked ship loses its energy instead of regaining it.
        Energy = std::max(0.0f, Energy / (fTimeMult / 2 + 1));
        // Division alone would not bring the energy to 0. With fTimeMult at 1 each frame divides
        // by 1.5, so 90 becomes 60 and then 40; the last unit is cut off here.
        if (Energy <= 1) Energy = 0;
    }
    return 1;
}

// SteeringInput holds wishes as bits: 1 left, 2 right, 4 faster, 8 slower. Each setter clears the
// opposite bit, so a pair is not set together by them, and turning and acceleration stay
// independent. Nothing moves until Fly reads the bits, and Fly clears those it acts on, so a
// lasting turn needs a call each frame.
uint8_t Ship::NoTurn() {
    SteeringInput &= ~3;
    return 1;
}
uint8_t Ship::TurnLeft() {
    SteeringInput = (SteeringInput | 1) & ~2;
    return 1;
}
uint8_t Ship::TurnRight() {
    SteeringInput = (SteeringInput | 2) & ~1;
    return 1;
}
uint8_t Ship::NoAccel() {
    SteeringInput &= ~12;
    return 1;
}
uint8_t Ship::SpeedUp() {
    SteeringInput = (SteeringInput | 4) & ~8;
    return 1;
}
uint8_t Ship::SpeedDown() {
    SteeringInput = (SteeringInput | 8) & ~4;
    return 1;
}
// Writes the wished speed directly instead of going through the steering bits. It leaves the bits
// alone, so a slow-down bit already set still takes its step off in Fly.
uint8_t Ship::FullSpeed() {
    SollSpeed = RowOrEmpty(TypeIndex).MaxSpeed;
    return 1;
}

uint8_t Ship::Update() {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    AdvanceTimers();
    // The accelerations are worked out anew each frame because both mass and frame length can
    // change. Twice the mass halves them. They must be set before Fly and UpdateEngineSound, which
    // both read them.
    const float mass = MassOrOne(CurrentMass);
    TurnAccel = type.TurnAcc / mass * General.TurnAccMult * fTimeMult;
    SpeedAccel = type.SpeedAcc / mass * General.SpeedAccMult * fTimeMult;
    UpdateEnergy();
    TimedSection(kProfileEquipSlotUpdates, [this] { UpdateEquipSlots(); });
    TimedSection(kProfileProcessAI, [this] { ProcessAI(); });
    // Landed in its AI frame, the ship sits still at the station: the rest of
    // the frame moves and turns ships in space, and a landed ship saved with
    // that motion would come back different.
    if (Removed == 1 || LandedOn) return 1;
    // Asked once and handed on, because EngineWorks may draw a random number: emitters, flight and
    // sound must agree on whether the engine runs in this frame. With these limits it cannot fail
    // above 20 percent armour, and it fails every time at 20/6, about 3.3 percent, or less.
    const bool engineOn = EngineWorks(40, 1, 6, 20) == 1;
    // Must come before Fly, which clears the steering bits that the turn emitters are switched by.
    SwitchHullEmitters(engineOn);
    Fly(engineOn);
    Angle += TurnSpeed * fTimeMult;
    XPos += XSpeed * fTimeMult;
    YPos += YSpeed * fTimeMult;
    NormalizeAngle(Angle);
    if (type.EngineSound) UpdateEngineSound(engineOn);
    TimedSection(kProfileTurretsAndPE, [this] {
        // Last to first: a turret that dies leaves the list as it goes.
        for (int32_t i = TurretList.ItemCount - 1; i >= 0; --i) {
            // One turret's update may take more than one entry off the list, so the index is
            // checked again before it is used.
            if (i >= TurretList.ItemCount) continue;
            // A copy of the pointer, not a reference into the list: it keeps the turret alive
            // while its own update may remove it from there.
            const std::shared_ptr<Turret> turret = TurretList.Items[static_cast<size_t>(i)];
            if (turret) turret->Update();
        }
        UpdateEmitters();
    });
    // In this mode thrust lasts only while it is asked for, so the wish is dropped at the end of
    // the frame. Emitters, flight and sound have all read SollSpeed by now; clearing it earlier
    // would leave them without thrust.
    if (General.AlternativeControl == 1) SollSpeed = 0;
    // A running death sequence advances once a frame until it ends the ship.
    if (CurrentDeathSequence != 0 || Armor <= 0) Kill(0);
    if (CollisionEmitterTimer > 0)
        CollisionEmitterTimer -= FrameTimerStep();
    else if (CollisionEmitterTimer < 0)
        CollisionEmitterTimer = 0;
    // The held mark is good for one pass. A trigger not marked again since the last one has its
    // fire sequence reset here.
    for (size_t i = 0; i < TriggerHeld.size(); ++i) {
        if (TriggerHeld[i] == 0) ResetFireSequence(static_cast<int32_t>(i));
        TriggerHeld[i] = 0;
    }
    AttractCommodities();
    // The target learns who attacks it.
    if (const std::shared_ptr<GameObject> target = GetCurrentTarget();
        target && target->GetObjectKind() == ObjectKind::Ship) {
        TListArray<Ship>& attackers = static_cast<Ship&>(*target).Attackers;
        // The search keeps the ship from being entered twice, as this runs every frame in space.
        // Nothing is taken out here when the aim changes: the former target does that in its own
        // CleanupReferences.
        if (attackers.IndexOf(this) < 0)
            attackers.AddLast(std::static_pointer_cast<Ship>(shared_from_this()));
    }
    CleanupReferences();
    return 1;
}

void Ship::AttractCommodities() {
    AltSound::FreeIfStopped(AttractSoundInstance);
    auto silence = [this] {
        if (AttractSoundInstance) AttractSoundInstance->Kill();
    };
    if (CanAttractCommodities() == 0) return silence();
    const int32_t radius = General.ComAttractRadius;
    // Doubled in 64 bits, so a huge radius from the settings does not overflow before it is
    // saturated.
    const int64_t side = 2 * static_cast<int64_t>(radius);
    // Only the first places matter (and whether there is any at all).
    const std::shared_ptr<TListArray<GameObject>> near = GameObject::GetFirstObjectsInRect(
        3, TruncToInt(XPos - static_cast<double>(radius)), TruncToInt(YPos - static_cast<double>(radius)),
        SaturateToInt(side), SaturateToInt(side), std::max(General.ComAttractMaxNum, 1));
    // The search asks for at least one object even when ComAttractMaxNum is 0, so this test can
    // still tell whether anything is near.
    if (!near || near->ItemCount == 0) return silence();
    if (General.ComAttractSound && !AttractSoundInstance) {
        AttractSoundInstance = AltSound::CreateFollowing(General.ComAttractSound, shared_from_this());
        AttractSoundInstance->SetRange(-1);
    }
    // Commodities that cannot come still take up one of the places.
    const int32_t places = std::min(near->ItemCount, std::max(General.ComAttractMaxNum, 0));
    const int32_t sx = TruncToInt(XPos), sy = TruncToInt(YPos);
    const int64_t reach = static_cast<int64_t>(radius) * radius;
    for (int32_t i = 0; i < places; ++i) {
        auto* com = dynamic_cast<Commodity*>(near->Items[static_cast<size_t>(i)].get());
        if (!com || CanCollect(*com, 0) == 0) continue;
        const int32_t cx = TruncToInt(com->XPos), cy = TruncToInt(com->YPos);
        const int64_t dx = static_cast<int64_t>(sx) - cx, dy = static_cast<int64_t>(sy) - cy;
        // The search covered a square, the pull reaches a circle. With a radius of 100, an object
        // 80 off on both axes was found, but 12800 is more than 10000 and it stays put. Comparing
        // squares in 64 bits saves the root and avoids overflow.
        if (dx * dx + dy * dy > reach) continue;
        // The angle runs from the commodity to the ship. Angle 0 points to negative y, hence the
        // sine for x and the negated cosine for y in the push.
        const int32_t a = TruncToInt(GetAngleInt(cx, cy, sx, sy));
        const double force = static_cast<double>(General.ComAttractForce) * fTimeMult;
        com->Push(0, 0, static_cast<float>(std::sin(Radians(a)) * force),
                  static_cast<float>(-std::cos(Radians(a)) * force));
    }
}

// Sets every hull emitter anew each frame from armour, wished speed and steering. IniNum counts
// from 1 and picks the emitter's row in the type's PENodes; an emitter whose number fits no row is
// left as it is.
void Ship::SwitchHullEmitters(bool engineOn) {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    const int32_t armor = Round(Armor);
    const bool steering = NoControl == 0 && engineOn;
    for (TListArray<ParticleEmitter>& layer : EmitterLayers) {
        for (int32_t i = 0; i < layer.ItemCount; ++i) {
            ParticleEmitter* e = layer.Items[static_cast<size_t>(i)].get();
            if (!e || e->IniNum <= 0 || e->IniNum > static_cast<int32_t>(type.PENodes.size())) continue;
            const ShipPENodeRecord& node = type.PENodes[static_cast<size_t>(e->IniNum - 1)];
            // A node with a speed of 0 asks for no running engine, so it can also light on a
            // drifting ship. Any other value needs a ship that can steer.
            const bool speed =
                SollSpeed >= node.ActivateSollSpeed && (node.ActivateSollSpeed == 0 || steering);
            // 0 ignores steering, 1 needs the right-turn bit and -1 the left-turn bit.
            const bool turn = node.ActivateSollTurn == 0 ||
                              (node.ActivateSollTurn == 1 && (SteeringInput & 2) != 0 && steering) ||
                              (node.ActivateSollTurn == -1 && (SteeringInput & 1) != 0 && steering);
            // The armour value is an upper bound: a node with 50 lights once the rounded armour is
            // 50 or less. To light whatever the damage, it must be at least the ship's full
            // armour.
            if (e->Dead == 0 && armor <= node.ActivateArmor && speed && turn)
                e->Reactivate();
            else
                e->Deactivate();
        }
    }
}

// Turns the steering bits into turn speed and wished speed, then draws the velocity after the
// heading in the way the control mode sets. It changes speeds only; Update applies them to angle
// and position afterwards.
void Ship::Fly(bool engineOn) {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    if (NoControl != 0 || !engineOn || type.NoEngine != 0) {
        // A type with exactly 1 here keeps its drift and spin undamped. Other ships that cannot
        // steer lose a share of both each frame: a blend factor of 0.02 keeps 98 percent.
        if (type.NoEngine == 1) return;
        const float keep = 1 - BlendFactor(General.ShipNoControlSlowDown * fTimeMult);
        XSpeed *= keep;
        YSpeed *= keep;
        TurnSpeed *= keep;
        return;
    }
    const float maxTurn = type.MaxTurnSpeed;
    if ((SteeringInput & 1) != 0) {
        SteeringInput &= ~1;
        // Twice the acceleration, because the damping further down takes one TurnAccel back in the
        // same frame. With TurnAccel 0.5, a turn from rest goes to -1 and ends the frame at -0.5.
        // Under a limit of 3 a held turn settles at -2.5: it is set to -3 and damped each time.
        const float c = TurnSpeed - 2 * TurnAccel;
        // A turn speed already beyond the limit (after a push) is left alone.
        if (c > -maxTurn)
            TurnSpeed = c;
        else if (TurnSpeed > -maxTurn)
            TurnSpeed = -maxTurn;
    }
    if ((SteeringInput & 2) != 0) {
        SteeringInput &= ~2;
        const float c = TurnSpeed + 2 * TurnAccel;
        if (c < maxTurn)
            TurnSpeed = c;
        else if (TurnSpeed < maxTurn)
            TurnSpeed = maxTurn;
    }
    if ((SteeringInput & 4) != 0) {
        SteeringInput &= ~4;
        SollSpeed += General.CtrlAccPerFrame * fTimeMult;
        if (SollSpeed > type.MaxSpeed) SollSpeed = type.MaxSpeed;
    }
    if ((SteeringInput & 8) != 0) {
        SteeringInput &= ~8;
        SollSpeed -= General.CtrlAccPerFrame * fTimeMult;
        if (SollSpeed < 0) SollSpeed = 0;
    }
    // Damping towards rest, which stops at 0 once less than one step is left. Without that the
    // ship would swing from side to side around 0.
    if (TurnSpeed > 0)
        TurnSpeed = TurnSpeed < TurnAccel ? 0 : TurnSpeed - TurnAccel;
    else if (TurnSpeed < 0)
        TurnSpeed = -TurnSpeed < TurnAccel ? 0 : TurnSpeed + TurnAccel;

    const float s = SinDeg(Angle), c = CosDeg(Angle);
    switch (General.AlternativeControl) {
    case 0:
        // The whole velocity is drawn to the heading, so sideways drift fades along with any wrong
        // speed.
        TargetXSpeed = SollSpeed * s;
        TargetYSpeed = -SollSpeed * c;
        PullTowards(XSpeed, TargetXSpeed, SpeedAccel, SpeedAccel);
        PullTowards(YSpeed, TargetYSpeed, SpeedAccel, SpeedAccel);
        break;
    case 1:
        // Thrust only: a component changes only where the wish is larger.
        TargetXSpeed = SollSpeed * s;
        TargetYSpeed = -SollSpeed * c;
        // A ship moving at 5 along x keeps that speed when the wish is 3, but is pulled when it is
        // 6 or -6. Since Update sets the wish to 0 after each frame, a ship without thrust coasts
        // on instead of braking.
        if (std::fabs(TargetXSpeed) > std::fabs(XSpeed))
            PullTowards(XSpeed, TargetXSpeed, SpeedAccel, SpeedAccel);
        if (std::fabs(TargetYSpeed) > std::fabs(YSpeed))
            PullTowards(YSpeed, TargetYSpeed, SpeedAccel, SpeedAccel);
        break;
    case 2: {
        // Two stages: SpeedTemp ramps to the wished speed, and the velocity then follows that
        // speed along the heading. The second pull is weaker for a greater mass, so heavy ships
        // slide further through a turn.
        PullTowards(SpeedTemp, SollSpeed, SpeedAccel, SpeedAccel);
        TargetXSpeed = SpeedTemp * s;
        TargetYSpeed = -SpeedTemp * c;
        const float factor = General.AltCon2MassMult * fTimeMult / MassOrOne(CurrentMass);
        PullTowards(XSpeed, TargetXSpeed, factor, SpeedAccel);
        PullTowards(YSpeed, TargetYSpeed, factor, SpeedAccel);
        // A ship slowing down does not keep an outdated ramp value: the speed
        // just written, not this frame's earlier answer of GetSpeed.
        const float speed = GetDistance(XSpeed, YSpeed, 0, 0);
        // With a ramp at 8, a real speed of 5 and a wish of 2, the ramp drops to 5 at once.
        // Otherwise the ship would go on being drawn to a speed it no longer has or wants.
        if (SpeedTemp > speed && SollSpeed < speed) SpeedTemp = speed;
        break;
    }
    default:
        break;
    }
}

void Ship::UpdateEngineSound(bool engineOn) {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    // A critically damaged ship gets a timer value far beyond the delays drawn below, so the sound
    // cuts out in every frame. Otherwise the timer grows only in frames where the engine fails,
    // and it keeps its count in between.
    if (IsCriticallyDamaged() == 1)
        EngineStutterTimer = 2147483648.0f;
    else if (!engineOn)
        EngineStutterTimer += FrameTimerStep();
    if (SollSpeed > 0 && NoControl == 0 && EngineStutterTimer < static_cast<float>(EngineStutterDelay)) {
        if (General.AlternativeControl == 1) {
            EngineLevel = SollSpeed;
        } else {
            // The signed d on the right: a falling level always moves by the
            // fraction, a rising one snaps only when SpeedAccel x 2 >= 1.
            const float d = SollSpeed - EngineLevel;
            const float share = BlendFactor(SpeedAccel * 2);
            if (std::fabs(d) > d * share)
                EngineLevel += d * share;
            else
                EngineLevel = SollSpeed;
        }
        // The volume follows the smoothed level, not the wish: half of MaxSpeed gives half of
        // EngineVol. A type without MaxSpeed uses the full volume, which avoids dividing by 0.
        const float volume =
            type.MaxSpeed == 0 ? type.EngineVol : EngineLevel / type.MaxSpeed * type.EngineVol;
        AltSound::FreeIfStopped(EngineSoundInstance);
        if (!EngineSoundInstance) {
            int32_t dx = 0, dy = 0;
            // The engine's place is given in image coordinates, so the handle is subtracted to get
            // an offset from the ship's centre, which is then turned with the ship. An engine on
            // the handle itself needs neither.
            if (type.EngineXOffset != type.XHandle || type.EngineYOffset != type.YHandle) {
                dx = TruncToInt(static_cast<double>(type.EngineXOffset) - type.XHandle);
                dy = TruncToInt(static_cast<double>(type.EngineYOffset) - type.YHandle);
                RotatePointAroundInt(dx, dy, TruncToInt(Angle), 0, 0, 1.0f);
            }
            const auto self = shared_from_this();
            // The place is given from the ship: the check adds the ship's position.
            if (AltSound::IsAudible(dx, dy, type.EngineRange, volume, 0, self) == 1) {
                EngineSoundInstance = AltSound::CreateFollowing(type.EngineSound, self, dx, dy);
                EngineSoundInstance->SetRange(type.EngineRange);
                EngineSoundInstance->Pitch = type.EnginePitch;
            }
        }
        // Set every frame, as the sound instance is kept from frame to frame while the level
        // changes.
        if (EngineSoundInstance) EngineSoundInstance->Volume = volume;
    } else if (EngineStutterTimer >= static_cast<float>(EngineStutterDelay)) {
        // The engine cuts out for a moment; a wrecked one every frame.
        if (EngineSoundInstance) EngineSoundInstance->Kill();
        EngineStutterTimer = 0;
        // The next cut-out comes after a random stretch of failing frames, so the stutter has no
        // fixed beat.
        EngineStutterDelay = Rand(TruncToInt(FrameTimerStep()), 100);
    } else {
        // Reached when the ship wants no speed or has no control. The level goes back to 0 so that
        // the next start swells up from silence in the smoothed modes.
        EngineLevel = 0;
        if (EngineSoundInstance) EngineSoundInstance->Kill();
    }
}

// Applies a force at a point given relative to the ship's centre. The part along the line from
// centre to point moves the ship, the part across it turns the ship. At (0, 0) there is no such
// line: the whole force moves the ship and t stays 0.
uint8_t Ship::Push(float atX, float atY, float forceX, float forceY) {
    const float mass = MassOrOne(CurrentMass);
    float linX = forceX, linY = forceY;
    double t = 0, r = 1;
    if (atX != 0 || atY != 0) {
        const ShipRow& type = RowOrEmpty(TypeIndex);
        double lever = 1;
        if (const std::shared_ptr<TImage> image = GetImage()) {
            const double w = image->Width(), h = image->Height();
            // The lever is the larger distance from the handle to an edge, along the longer side
            // of the image: 100 wide with the handle at 30 gives 70.
            lever = w > h
                        ? std::max(std::fabs(w - type.XHandle), std::fabs(static_cast<double>(type.XHandle)))
                        : std::max(std::fabs(h - type.YHandle), std::fabs(static_cast<double>(type.YHandle)));
        }
        const double a = GetAngle(0, 0, atX, atY);
        r = std::sqrt(static_cast<double>(atX) * atX + static_cast<double>(atY) * atY);
        const double sa = std::sin(Radians(a)), ca = std::cos(Radians(a));
        // The force projected on the line from the centre. At the point (10, 0) the angle is 90,
        // so a force of (6, 4) gives p = 6 and moves the ship by x alone. The remaining 4 becomes
        // q and turns it clockwise, as a positive TurnSpeed does.
        const double p = forceX * sa - forceY * ca;
        linX = static_cast<float>(p * sa);
        linY = static_cast<float>(-p * ca);
        const double q = forceX * std::sin(Radians(a + 90)) - forceY * std::cos(Radians(a + 90));
        // As the sum below divides by r again, the turn is the same for any hit within the lever
        // and weaker outside it. With a lever of 50, r = 25 gives q/50 and r = 100 gives q/100.
        t = q * (lever > 0 ? std::min(1.0, r / lever) : 1.0);
    }
    XSpeed += linX / mass;
    YSpeed += linY / mass;
    // The factor 180 over pi brings the turn to degrees. r starts at 1 so that a push through the
    // centre does not divide by 0.
    TurnSpeed += static_cast<float>(t * 180 * General.PushRotationMult / (mass * r * std::numbers::pi));
    return 1;
}

// Drops references to objects that are gone or no longer concern this ship. The lists run from
// last to first, so a removal does not shift entries still to be visited.
uint8_t Ship::CleanupReferences() {
    for (int32_t i = Attackers.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<Ship>& attacker = Attackers.Items[static_cast<size_t>(i)];
        // The counterpart to the entry made in Update: an attacker that now aims elsewhere is
        // struck off here by its former target.
        if (!attacker || attacker->IsDeadOrRemoved() == 1 || attacker->GetCurrentTarget().get() != this)
            Attackers.RemoveAt(i, 0);
    }
    for (int32_t i = FollowingProjectiles.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<Projectile>& shot = FollowingProjectiles.Items[static_cast<size_t>(i)];
        if (!shot || shot->IsDeadOrRemoved() == 1 || shot->TargetObject.get() != this) {
            // Done before RemoveAt, because shot refers to the list entry itself. The back
            // reference is cleared only if it still names this ship; another ship may have listed
            // the projectile since.
            if (shot && shot->ListedAsFollowing.lock().get() == this) shot->ListedAsFollowing.reset();
            FollowingProjectiles.RemoveAt(i, 0);
        }
    }
    AltSound::FreeIfStopped(EngineSoundInstance);
    for (std::shared_ptr<AltSound>& sound : SlotSound)
        AltSound::FreeIfStopped(sound);
    // A ship launched by a launched ship falls back to the grandparent.
    if (SpawnParent && SpawnParent->Removed == 1) TakeOverSpawnParent();
    // A locked point outlives its object as a fixed point where the object
    // last held it, its offset turned as the ship flew to it: an escort whose
    // carrier is gone stays where the carrier was, not at the bare offset
    // from the world's origin.
    for (size_t i = WayPoints.size(); i-- > 0;) {
        const std::shared_ptr<WayPoint>& point = WayPoints[i];
        if (!point || !point->RelativeTo || point->RelativeTo->Removed != 1) continue;
        // An unlocked point has no meaning without its object and is dropped. The locked ones are
        // turned into fixed points below.
        if (point->Locked == 0) {
            WayPoints.erase(WayPoints.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const GameObject& object = *point->RelativeTo;
        float dx = static_cast<float>(point->XPos), dy = static_cast<float>(point->YPos);
        if (dx != 0 || dy != 0)
            RotatePointAround(dx, dy, SnapAngle(object.Angle, System.AngleStep), 0, 0, 1.0f);
        // Rounded: the turn goes by way of an angle and a distance, and an
        // unturned offset must come back whole.
        point->XPos = Round(static_cast<double>(object.XPos) + dx);
        point->YPos = Round(static_cast<double>(object.YPos) + dy);
        // Must come last: object is a reference reached through this pointer, which may be the
        // last one keeping the object alive.
        point->RelativeTo.reset();
    }
    if (CollisionThreats) {
        for (int32_t i = CollisionThreats->ItemCount - 1; i >= 0; --i) {
            const std::shared_ptr<Ship>& threat = CollisionThreats->Items[static_cast<size_t>(i)];
            if (!threat || threat->Removed == 1) CollisionThreats->RemoveAt(i, 0);
        }
        // An empty list is given up, so a set pointer means there are threats; AIEvadeCollision
        // does the same when it removes the last one.
        if (CollisionThreats->ItemCount == 0) CollisionThreats.reset();
    }
    ClearIfRemoved(ActivityTarget);
    ClearIfRemoved(ScannerSelect);
    ClearIfRemoved(AITarget);
    return 1;
}

// Draws from back to front: lower emitters, attraction bolts, hull, debug marks, turrets, upper
// emitters. Without an image nothing at all is drawn and the result is 0.
uint8_t Ship::Draw(const std::shared_ptr<Camera>& camera) {
    const std::shared_ptr<TImage> image = GetImage();
    if (!image) return 0;
    double left = 0, top = 0, width = 0, height = 0;
    Camera::GetViewRect(camera, left, top, width, height);
    const double right = left + width, bottom = top + height;
    const double s = GetSize();
    const double x = static_cast<double>(XPos) + Camera::CameraOffsetX;
    const double y = static_cast<double>(YPos) + Camera::CameraOffsetY;
    DrawEmitters(0, camera);
    // The view test covers the hull and its extras, with the full size as margin on each side.
    // Emitters and turrets are called regardless, since they can reach into view while the hull is
    // outside.
    if (left < x + s && top < y + s && x - s < right && y - s < bottom) {
        if (CanAttractCommodities() == 1) {
            const int32_t radius = General.ComAttractRadius;
            // Only the first ones are drawn (and whether there is any at all).
            const std::shared_ptr<TListArray<GameObject>> found = GetFirstObjectsInRect(
                3, TruncToInt(static_cast<double>(XPos) - radius), TruncToInt(static_cast<double>(YPos) - radius),
                TruncToInt(2.0 * radius), TruncToInt(2.0 * radius), std::max(General.ComAttractMaxNum, 1));
            if (found->ItemCount > 0) {
                SetBlend(BlendMode::Light);
                const int32_t n = std::min(found->ItemCount, General.ComAttractMaxNum);
                const RGBColour& a = General.ComAttractGfxColor;
                const RGBColour& b = General.ComAttractGfxColor2;
                // However many the settings ask for: more than this many
                // bolts per pulled commodity only cover each other.
                constexpr int32_t kMostBolts = 32;
                const int32_t bolts = std::min(General.ComAttractGfxClrNum, kMostBolts);
                // The segments are a total shared among the bolts: 20 segments for 4 bolts make 5
                // each. The test keeps a setting of 0 bolts from dividing by 0.
                const int32_t segments = bolts != 0 ? General.ComAttractGfxSegNum / bolts : 0;
                for (int32_t i = 0; i < n; ++i) {
                    // Only goods the attraction pulls: those this ship may collect.
                    auto* com = dynamic_cast<Commodity*>(found->Items[static_cast<size_t>(i)].get());
                    if (!com || CanCollect(*com, 0) == 0) continue;
                    const int64_t dx = int64_t{com->GetX()} - GetX(), dy = int64_t{com->GetY()} - GetY();
                    if (dx * dx + dy * dy > int64_t{radius} * radius) continue;
                    for (int32_t k = 0; k < bolts; ++k) {
                        // Each channel is drawn by itself between the two colours. Separate
                        // statements also fix the order of the draws, which C++ leaves open for
                        // function arguments.
                        const int blue = Rand(a[2], b[2]);
                        const int green = Rand(a[1], b[1]);
                        const int red = Rand(a[0], b[0]);
                        SetColor(red, green, blue);
                        DrawLightning(TruncToInt(x), TruncToInt(y),
                                      TruncToInt(static_cast<double>(com->XPos) + Camera::CameraOffsetX),
                                      TruncToInt(static_cast<double>(com->YPos) + Camera::CameraOffsetY),
                                      segments);
                    }
                }
                // Colour and blend mode are shared drawing state, so they are put back before the
                // hull is drawn; it would otherwise take on the tint of the last bolt.
                SetColor(255, 255, 255);
                SetBlend(BlendMode::Mask);
            }
        }
        DrawTurnedImage(image, x, y, 0);
        if (System.DebugText == 1) {
            if (Shape) Shape->DrawDebug();
            SetColor(0, 255, 150);
            const auto line = [&](double angle) {
                DrawLine(static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(x + 100 * std::sin(Radians(angle))),
                         static_cast<float>(y - 100 * std::cos(Radians(angle))));
            };
            // Without this bit one pair of lines shows the aim cone around the heading; with it
            // each slot has its own pair around its offset.
            if ((SmartTargetting & 2) == 0) {
                line(static_cast<double>(Angle) - AimTolerance);
                line(static_cast<double>(Angle) + AimTolerance);
            } else {
                // Bounded by both arrays and by the slot count, so a mismatch between them cannot
                // lead past an end.
                const size_t n = std::min(AimSlotOffsets.size(), AimSlotTolerances.size());
                for (size_t i = 0; i < std::min(n, static_cast<size_t>(std::max(AimSlotCount, 0))); ++i) {
                    line(static_cast<double>(Angle) + AimSlotOffsets[i] - AimSlotTolerances[i]);
                    line(static_cast<double>(Angle) + AimSlotOffsets[i] + AimSlotTolerances[i]);
                }
            }
            SetColor(0, 255, 0);
            const auto text = [&](int dy, const std::string& s) {
                DrawText(s, static_cast<float>(x), static_cast<float>(y + dy));
            };
            text(10, std::to_string(CurrentActivity));
            text(20, std::to_string(ActivityPhase));
            text(30, RealToStr(DangerLevel));
            if (IntersectorTarget) {
                const SendComSchedule& order = *IntersectorTarget;
                const std::shared_ptr<Sector> target = order.TargetSector.lock();
                // An order may name a type the tables do not hold; its row then stays blank
                // instead of being looked up.
                text(40, CommodityTypes::HasRow(order.ComType) ? CommodityTypes::TypeID(order.ComType) : "");
                text(50, std::to_string(order.Amount));
                text(60, target ? "[" + std::to_string(target->Column) + "," + std::to_string(target->Row) + "]"
                                : "[]");
                text(70, HasRow(order.ShipType) ? TypeID(order.ShipType) : "");
                text(80, FractionTypes::HasRow(order.Fraction) ? FractionTypes::TypeID(order.Fraction) : "");
            }
            SetColor(255, 255, 255);
        }
    }
    for (int32_t i = 0; i < TurretList.ItemCount; ++i)
        if (const std::shared_ptr<Turret>& turret = TurretList.Items[static_cast<size_t>(i)])
            turret->Draw(camera);
    DrawEmitters(1, camera);
    return 1;
}
