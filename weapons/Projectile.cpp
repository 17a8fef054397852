/*
 * Carries a shot from its creation to its end. Create takes memory from a pool, places the shot
 * and activates it, which enters it in the shared active list and the update grid. In Update,
 * guidance or a player leaves turn requests in SteeringInput, and the same call turns them into
 * turn speed, heading, course and motion, in that order. A shot ends through Kill or Remove, and
 * Remove takes it off the list and lets go of the objects it refers to. Type data is looked up by
 * index when needed, and an unknown index is tolerated throughout.
 */
#include "weapons/Projectile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "audio/AltSound.h"
#include "core/BlockPool.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "types/FractionTypes.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

TListArray<Projectile> Projectile::ActiveProjectiles(100);
// Empty until SetUpdateGrid has run; SetActive and Remove pass it on as a plain pointer.
std::shared_ptr<UpdateGrid> Projectile::ProjectileGrid;
int32_t Projectile::MaxProjectileColRadius = 0;

namespace {

// The key bound to a key action of the player, 0 when there is none.
uint8_t ActionKey(const Player& player, int32_t action) {
    // The negative case is tested first, since the cast would turn it into a huge index. Of the
    // entry just the low byte is the key: 0x141 would give 0x41.
    if (action < 0 || static_cast<size_t>(action) >= player.KeyList.size()) return 0;
    return static_cast<uint8_t>(player.KeyList[static_cast<size_t>(action)] & 0xFF);
}

// value moved towards goal by step, never past it.
float Approach(float value, float goal, float step) {
    // step must not be negative. Update passes a share of the remaining gap, so the change slows
    // down near the goal, and the limit matters when a long frame makes that share larger than the
    // gap.
    if (value < goal) return std::min(value + step, goal);
    if (value > goal) return std::max(value - step, goal);
    return value;
}

} // namespace

// Null for a type index without a row, so callers test the result before using it.
const ProjectileRow* Projectile::Row() const {
    return RowOrNull(TypeIndex);
}

// Works on a finished shared object, because a constructor has no owning pointer yet that could be
// given to GameObject::Join. An unknown type still becomes active but gets no shape.
void Projectile::Setup(const std::shared_ptr<Projectile>& p, int32_t typeIndex, int32_t x, int32_t y) {
    GameObject::Join(p);
    p->TypeIndex = typeIndex;
    // Placed before it joins the grid, so it is filed under its own cell.
    p->XPos = static_cast<float>(x);
    p->YPos = static_cast<float>(y);
    p->Fraction = General.FractionDefault;
    p->SetActive(1);
    if (HasRow(typeIndex))
        p->Shape =
            ColShape::CreateOfColumn(Types[static_cast<size_t>(typeIndex)].ColShape, MaxProjectileColRadius);
}

void Projectile::AttachNodeEmitters(const std::shared_ptr<Projectile>& p) {
    if (!HasRow(p->TypeIndex)) return;
    const ProjectileRow& type = Types[static_cast<size_t>(p->TypeIndex)];
    for (size_t i = 0; i < type.PENodes.size(); ++i) {
        const ProjectilePENode& node = type.PENodes[i];
        std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(node.Type, 0);
        if (!emitter) continue;
        emitter->AttachAt(p, static_cast<float>(node.XPos), static_cast<float>(node.YPos),
                          static_cast<float>(node.Angle), 0, 0);
        // Numbered from 1 by the node's place in the type row. If the second emitter cannot be
        // made, the third still gets 3.
        emitter->IniNum = static_cast<int32_t>(i) + 1;
    }
}

std::shared_ptr<Projectile> Projectile::Create(int32_t typeIndex, int32_t x, int32_t y) {
    // At the creation cap there is no shot at all, so callers must be ready for null.
    if (!CreationCaps::Allow(CreationKind::Shot, ActiveProjectiles.ItemCount)) return nullptr;
    auto p = std::allocate_shared<Projectile>(PoolAllocator<Projectile>());
    Setup(p, typeIndex, x, y);
    if (HasRow(typeIndex)) {
        p->LifeTimeTimer = static_cast<float>(DrawLifeTime(Types[static_cast<size_t>(typeIndex)]));
        // LifeTimeTimer counts down from here while InitLifeTime keeps the rounded start, and
        // UpdateHoming takes the shot's age from their difference.
        p->InitLifeTime = Round(p->LifeTimeTimer);
    }
    AttachNodeEmitters(p);
    return p;
}

// Applies to types with bit 4 in Follows. Squares are compared to save the root: with a range of
// 300, a target 200 across and 250 down gives 102500 against 90000 and is dropped. A target
// exactly at the range is kept.
void Projectile::DropFarTarget(const ProjectileRow* type) {
    if (!TargetObject || !type || (type->Follows & 4) == 0) return;
    const double dx = static_cast<double>(TargetObject->XPos) - XPos;
    const double dy = static_cast<double>(TargetObject->YPos) - YPos;
    const double range = type->TargetRange;
    if (dx * dx + dy * dy > range * range) TargetObject.reset();
}

uint8_t Projectile::Update() {
    // The lists may hold the last reference: the shot may end in this update.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    const ProjectileRow* type = Row();
    // 1, 2: targets that landed or flew out of range are given up.
    if (TargetObject && TargetObject->IsLandedOnStation()) TargetObject.reset();
    DropFarTarget(type);
    // 3, 4: guidance, then the steering it (or a player) asked for.
    UpdateHoming();
    const float engineTurn = type ? type->OwnEngineTurnSpeed : 0.0f;
    float wanted = 0;
    // A request is used up when read, so a turn lasts one update and has to be asked for again.
    // With no request wanted stays 0, and an engine brings the turn speed back towards rest.
    if ((SteeringInput & 1) != 0) {
        SteeringInput &= ~1;
        wanted = -engineTurn;
    }
    if ((SteeringInput & 2) != 0) {
        SteeringInput &= ~2;
        wanted = engineTurn;
    }
    // True only with a type row present, which is why the engine blocks below use type without
    // testing it.
    const bool engine = type && type->HasOwnEngine == 1;
    // 5, 6: the turn speed approaches the wanted one, and the shot turns.
    if (engine)
        TurnSpeed = Approach(TurnSpeed, wanted,
                             std::abs(wanted - TurnSpeed) * type->OwnEngineTurnAcc * 0.25f * fTimeMult);
    // This also runs without an engine: such a shot spins at its present turn speed while its
    // course stays unchanged.
    Angle += TurnSpeed * fTimeMult;
    NormalizeAngle(Angle);
    // 7: the engine pulls the course towards the heading and the speed
    // towards its own.
    if (engine) {
        const float course = TurnCourse(GetMoveAngle(), Angle, type->OwnEngineSpeedAcc2 * 0.25f * fTimeMult);
        // The speed closes a share of its gap: 8 short of the engine's speed, with
        // OwnEngineSpeedAcc 0.4 and fTimeMult 1, it gains 8 * 0.4 * 0.125 = 0.4.
        float speed = GetSpeed();
        speed =
            Approach(speed, type->OwnEngineSpeed,
                     std::abs(type->OwnEngineSpeed - speed) * type->OwnEngineSpeedAcc * 0.125f * fTimeMult);
        // Angle 0 points up and y grows downwards, hence the minus: at 0 degrees all speed goes
        // into negative YSpeed, at 90 into positive XSpeed.
        const double rad = Radians(course);
        XSpeed = static_cast<float>(speed * std::sin(rad));
        YSpeed = static_cast<float>(-speed * std::cos(rad));
    }
    // 8, 9: motion and emitters.
    XPos += XSpeed * fTimeMult;
    YPos += YSpeed * fTimeMult;
    // Comes after the motion, so the emitters work from the shot's new position.
    UpdateEmitters();
    // 10: the lifetime; a death sequence read from a savegame ends the shot
    // at once.
    if (CurrentDeathSequence == 0) {
        LifeTimeTimer -= FrameTimerStep();
        if (LifeTimeTimer <= 0) {
            // Bit 1 of Explodes decides how an expired shot ends: through Kill, or by plain
            // removal.
            if (type && (type->Explodes & 1) != 0)
                Kill(0);
            else
                Remove();
        }
    } else {
        Kill(0);
    }
    // 11, 12: a shot that has just ended starts no sound and follows no one.
    if (Removed == 0) {
        AltSound::FreeIfStopped(TravelSoundInstance);
        if (type && type->TravelSound && !TravelSoundInstance) {
            TravelSoundInstance = AltSound::CreateFollowing(type->TravelSound, shared_from_this());
            // If no sound could be created the instance stays empty, and the next update tries
            // again.
            if (TravelSoundInstance) {
                TravelSoundInstance->Volume = type->TravelSoundVol;
                TravelSoundInstance->SetRange(type->TravelSoundRange);
            }
        }
        // A shot enters itself with a target once. ListedAsFollowing is set only after the target
        // has accepted, so a refusal is tried again in the next update, and a change of target
        // leads to a new entry.
        if (const std::shared_ptr<GameObject> target = GetHomingTarget();
            target && ListedAsFollowing.lock() != target &&
            target->ListFollowingShot(shared_from_this()) == 1)
            ListedAsFollowing = target;
    }
    // 13.
    ClearIfRemoved(ParentObject);
    // Lets go of objects removed in the meantime, which this reference would otherwise keep in
    // memory.
    ClearIfRemoved(TargetObject);
    return 1;
}

// Chooses a target and asks for a turn, but moves nothing itself; Update carries the request out
// right afterwards.
uint8_t Projectile::UpdateHoming() {
    const ProjectileRow* type = Row();
    if (!type || AIDeactivated == 1) return 1;
    // The age must reach TargetDelay first. With InitLifeTime 81 and a delay of 20, guidance
    // begins once the timer is down to 61.
    if (static_cast<float>(InitLifeTime) - LifeTimeTimer < static_cast<float>(type->TargetDelay)) return 1;
    if ((type->Follows & 2) != 0) {
        SearchTimer += FrameTimerStep();
        if (SearchTimer >= 100) {
            // Held in 64 bits so that doubling it cannot overflow before SaturateToInt limits the
            // result. The search area is a square, so a ship 290 off on both axes is found with a
            // range of 300 although it is 410 away.
            const int64_t range = type->TargetRange;
            const std::shared_ptr<TListArray<GameObject>> found =
                GetObjectsInRect(1, TruncToInt(XPos - static_cast<double>(range)),
                                 TruncToInt(YPos - static_cast<double>(range)), SaturateToInt(2 * range),
                                 SaturateToInt(2 * range));
            std::shared_ptr<GameObject> best;
            double bestSq = 0;
            for (int32_t i = 0; i < found->ItemCount; ++i) {
                const std::shared_ptr<GameObject>& ship = found->Items[static_cast<size_t>(i)];
                if (!ship || FractionTypes::AttacksFraction(Fraction, ship->Fraction) != 1) continue;
                const double dx = static_cast<double>(ship->XPos) - XPos;
                const double dy = static_cast<double>(ship->YPos) - YPos;
                const double sq = dx * dx + dy * dy;
                // bestSq means nothing until best is set, so the first hostile ship is taken
                // whatever its distance.
                if (!best || sq < bestSq) {
                    best = ship;
                    bestSq = sq;
                }
            }
            // An empty search leaves the present target alone, while a find replaces it.
            if (best) TargetObject = best;
        }
    }
    if ((type->Follows & 1) != 0 && TargetObject) {
        float aimX = TargetObject->XPos, aimY = TargetObject->YPos;
        // With bit 8 the shot steers for the computed meeting point; otherwise the aim stays on
        // the target's present position.
        if ((type->Follows & 8) != 0)
            GetInterceptPoint(XPos, YPos, GetSpeed(), TargetObject->XPos, TargetObject->YPos,
                              TargetObject->GetSpeed(), TargetObject->GetMoveAngle(), aimX, aimY, 1);
        const int32_t dir = GetTurnDirection(Angle, GetAngle(XPos, YPos, aimX, aimY));
        if (dir < 0)
            TurnLeft();
        else if (dir > 0)
            TurnRight();
    }
    return 1;
}

// With both turn keys down right wins, because TurnRight clears the left request. Homing can still
// overwrite the request in Update unless DeactivateAI was called.
uint8_t Projectile::HandleInput(Player& player) {
    if (KeyDown(ActionKey(player, KeyIndexTurnLeft))) TurnLeft();
    if (KeyDown(ActionKey(player, KeyIndexTurnRight))) TurnRight();
    // Firing ends the shot, and the else keeps the same frame from also switching control.
    if (KeyDown(ActionKey(player, KeyIndexFireWeapon)))
        Kill(0);
    else if (GetKeyHit(ActionKey(player, KeyIndexSwitchControl)) > 0)
        player.SwitchControl();
    return 1;
}

uint8_t Projectile::Draw(const std::shared_ptr<Camera>& camera) {
    const ProjectileRow* type = Row();
    const std::shared_ptr<TImage> image = GetImage();
    // Without a type or image nothing is drawn, the emitters included.
    if (!type || !image) return 0;
    const double size = GetSize();
    // The emitters are drawn in two passes, below and above the image, and outside the view test,
    // since particles may be visible when the shot itself is not.
    DrawEmitters(0, camera);
    const double sx = static_cast<double>(XPos) + Camera::CameraOffsetX;
    const double sy = static_cast<double>(YPos) + Camera::CameraOffsetY;
    if (Camera::SquareInView(camera, sx, sy, size)) {
        if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
        // Set second, so a glowing image gets the light blend even where alpha is allowed.
        if (type->ImageGlow == 1) SetBlend(BlendMode::Light);
        SetRotation(type->IgnoreAngleStep == 1 ? Angle : SnapAngle(Angle, System.AngleStep));
        const bool exact = System.AllowFloatPixels == 1;
        DrawImage(image, exact ? static_cast<float>(sx) : static_cast<float>(TruncToInt(sx)),
                  exact ? static_cast<float>(sy) : static_cast<float>(TruncToInt(sy)), 0);
        SetRotation(0);
        SetBlend(BlendMode::Mask);
    }
    DrawEmitters(1, camera);
    return 1;
}

uint8_t Projectile::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        // Listed makes sure the shot is taken off the list and grid once, however often Remove is
        // called.
        if (Listed == 1) {
            Listed = 0;
            FollowActiveState(ActiveProjectiles, ProjectileGrid.get(), 0);
        }
        XSpeed = 0;
        YSpeed = 0;
        TurnSpeed = 0;
        // The sound plays on by its own rules; only the shot's hold on it ends.
        TravelSoundInstance.reset();
    }
    // Follows the block above, which must run while Removed is still 0.
    GameObject::Remove();
    // A removed shot needs neither: letting go breaks the cycles with ships
    // that list their followers and with shots that name each other.
    ParentObject.reset();
    TargetObject.reset();
    return 1;
}

uint8_t Projectile::SetActive(uint8_t flag) {
    // A result of 0 from the base class ends the call before the list or grid is touched.
    if (GameObject::SetActive(flag) == 0) return 0;
    if (flag == 1) {
        Listed = 1;
        FollowActiveState(ActiveProjectiles, ProjectileGrid.get(), 1);
    } else {
        // A shot that leaves every camera's range is gone, not asleep.
        Remove();
    }
    return 1;
}

// The base part is copied to any object, the shot's own fields only if the target is a projectile
// too. Both shots then share the same parent and target objects.
uint8_t Projectile::CopyTo(GameObject& target) {
    GameObject::CopyTo(target);
    if (auto* other = dynamic_cast<Projectile*>(&target)) {
        other->ParentObject = ParentObject;
        other->TargetObject = TargetObject;
        other->LifeTimeTimer = LifeTimeTimer;
        other->SteeringInput = SteeringInput;
        other->SearchTimer = SearchTimer;
    }
    return 1;
}

std::shared_ptr<TImage> Projectile::GetImage() {
    const ProjectileRow* type = Row();
    return type ? type->Image : nullptr;
}

int32_t Projectile::GetWidth() {
    const ProjectileRow* type = Row();
    // Falls back to 1 instead of 0 when there is no image, as GetHeight does.
    return type && type->Image ? type->Image->Width() : 1;
}

int32_t Projectile::GetHeight() {
    const ProjectileRow* type = Row();
    return type && type->Image ? type->Image->Height() : 1;
}

uint8_t Projectile::NoTurn() {
    // Bit 1 asks for left and bit 2 for right, so ~3 clears both.
    SteeringInput &= ~3;
    return 1;
}

uint8_t Projectile::TurnLeft() {
    // Setting one direction clears the other, so the latest request wins and Update finds at most
    // one.
    SteeringInput = (SteeringInput | 1) & ~2;
    return 1;
}

uint8_t Projectile::TurnRight() {
    SteeringInput = (SteeringInput | 2) & ~1;
    return 1;
}

// Stops target search and homing but keeps the present target, and direct turn requests still
// work. Returns 0 if guidance was already off.
uint8_t Projectile::DeactivateAI() {
    if (AIDeactivated == 1) return 0;
    AIDeactivated = 1;
    return 1;
}

uint8_t Projectile::ActivateAI() {
    if (AIDeactivated == 0) return 0;
    AIDeactivated = 0;
    return 1;
}

std::shared_ptr<GameObject> Projectile::GetHomingTarget() {
    const ProjectileRow* type = Row();
    // Rays and types without bit 1 in Follows report no target even when TargetObject is set, so
    // they are not listed as followers.
    if (!type || (type->Follows & 1) == 0 || (type->IsRay & 1) != 0) return nullptr;
    return TargetObject;
}

float Projectile::DistanceFrom(float x, float y) {
    return GetDistance(x, y, XPos, YPos);
}

LeadHeadingMean::ShotKind Projectile::LeadKind(int32_t typeIndex, float baseSpeed) {
    if ((ProjectileTypes::RowOrEmpty(typeIndex).IsRay & 1) != 0) return {true, 0};
    return {false, GetStartSpeed(typeIndex, baseSpeed)};
}

float Projectile::GetStartSpeed(int32_t typeIndex, float baseSpeed) {
    if (!HasRow(typeIndex)) return 0;
    const ProjectileRow& type = Types[static_cast<size_t>(typeIndex)];
    // An engine's own speed counts from the start, otherwise the middle of the start range. With 8
    // to 12, a baseSpeed of 4 and a multiplier of 0.5, the result is 10 + 2 = 12.
    const double own = type.HasOwnEngine == 1
                           ? static_cast<double>(type.OwnEngineSpeed)
                           : (static_cast<double>(type.StartSpeedMin) + type.StartSpeedMax) / 2;
    return static_cast<float>(own + static_cast<double>(baseSpeed) * type.RelativeSpeedMult);
}

std::shared_ptr<Projectile> Projectile::GetNearest(int32_t x, int32_t y, int32_t& dist,
                                                   const GameObject* exclude) {
    const int32_t count = ActiveProjectiles.ItemCount;
    // dist is not written here, so callers should test the returned pointer before reading it.
    if (count == 0) return nullptr;
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (count == 1) {
        const std::shared_ptr<Projectile>& only = ActiveProjectiles.Items[0];
        dist = TruncToInt(only->DistanceFrom(fx, fy));
        return only;
    }
    std::shared_ptr<Projectile> best;
    float bestDist = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::shared_ptr<Projectile>& p = ActiveProjectiles.Items[static_cast<size_t>(i)];
        if (!p || p.get() == exclude) continue;
        // Compared as floats and truncated only at the end, so 10.2 beats 10.9 although both are
        // reported as 10. On a tie the earlier entry stays.
        const float d = p->DistanceFrom(fx, fy);
        if (!best || d < bestDist) {
            best = p;
            bestDist = d;
        }
    }
    dist = best ? TruncToInt(bestDist) : -1;
    return best;
}

// Belongs before the first shot, since nothing here moves shots already filed in an earlier grid
// to the new one.
uint8_t Projectile::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    ProjectileGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}
