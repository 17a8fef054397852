#include "world/BGObject.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/Camera.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

TListArray<GameObject> AllBGObjectList(50);
TListArray<GameObject> BGObjectDrawList(50);

namespace {

// Beyond this parallax (a level of 3) an object has flown past the camera;
// below the smallest one (a level of about -16.6) depth stops.
constexpr float kMaxParallax = 8.0f;
constexpr float kMinParallax = 0.00001f;
// -log2 of kMinParallax: the depth of the farthest object.
constexpr double kDeepestLevel = 16.60964;
// The largest integer, as a lifetime bound that stands for "endless".
constexpr float kEndless = 2147483647.0f;

// The type's row, or for an object without a type (a static layer) one that
// asks nothing of its motion.
const BGObjectRow& RowOf(int32_t type) {
    static const BGObjectRow kNoType{};
    return BGObjectTypes::HasRow(type) ? BGObjectTypes::Types[static_cast<size_t>(type)] : kNoType;
}

// A speed that settles toward its target: the difference shrinks by
// 2^(-time x rate). Spin and depth speed keep their sign; from a standstill
// they take the target's size, turning the positive way.
float Settle(float value, float target, float rate, bool keepSign) {
    const float settled =
        static_cast<float>(target + (static_cast<double>(value) - target) * std::exp2(-fTimeMult * rate));
    if (!keepSign) return settled;
    if (value == 0) return std::fabs(target);
    return value < 0 ? -std::fabs(settled) : std::fabs(settled);
}

// A station that was set and is gone or removed.
bool StationLost(const std::weak_ptr<GameObject>& link, bool& wasSet) {
    // An empty link shares no owner with anything; a lost one still names its
    // station's owner.
    const std::weak_ptr<GameObject> none;
    wasSet = link.owner_before(none) || none.owner_before(link);
    if (!wasSet) return false;
    const std::shared_ptr<GameObject> station = link.lock();
    return !station || station->Removed == 1;
}

} // namespace

void BGObject::Setup(const std::shared_ptr<BGObject>& obj) {
    GameObject::Join(obj);
    obj->LifeTime = 0;
    obj->ZSpeed = 0;
    obj->AlphaFade = 0;
    obj->ParentStation.reset();
    obj->IniNum = 0;
    obj->ParentStationID.clear();
    AllBGObjectList.AddLast(obj);
    obj->SetActive(1);
    obj->Scale = 1;
    obj->Parallax = 1;
    obj->Alpha = 1;
}

std::shared_ptr<BGObject> BGObject::Create(int32_t type, int32_t x, int32_t y, float angleOffset) {
    if (!HasRow(type)) return nullptr;
    const BGObjectRow& row = Types[static_cast<size_t>(type)];
    auto b = std::make_shared<BGObject>();
    Setup(b);
    b->TypeIndex = type;
    b->XPos = static_cast<float>(x);
    b->YPos = static_cast<float>(y);
    b->Armor = 1;
    const float speed = Rnd(row.DefaultSpeedMin, row.DefaultSpeedMax);
    b->Angle = angleOffset + Rnd(row.DefaultAngleMin, row.DefaultAngleMax);
    b->XSpeed = static_cast<float>(speed * std::sin(Radians(b->Angle)));
    b->YSpeed = static_cast<float>(-speed * std::cos(Radians(b->Angle)));
    b->TurnSpeed = Rnd(row.DefaultTurnSpeedMin, row.DefaultTurnSpeedMax);
    b->ZSpeed = Rnd(row.DefaultZSpeedMin, row.DefaultZSpeedMax);
    const float lifeMin = row.DefaultLifeTimeMin, lifeMax = row.DefaultLifeTimeMax;
    if (lifeMin == -1 && lifeMax == -1)
        b->LifeTime = -1;
    else if (lifeMin == -1)
        b->LifeTime = Rnd(kEndless, lifeMax);
    else if (lifeMax == -1)
        b->LifeTime = Rnd(lifeMin, kEndless);
    else
        b->LifeTime = Rnd(lifeMin, lifeMax);
    ParticleEmitter::AttachFromNodes(b, row.PENode, row.XHandle, row.YHandle);
    b->SetScale(Rnd(row.DefaultScaleMin, row.DefaultScaleMax));
    // The type gives levels, not factors; a level above 8 is capped there
    // (and such an object leaves in its first update all the same).
    b->SetParallaxLevel(std::min(Rnd(row.DefaultParallaxMin, row.DefaultParallaxMax), 8.0f));
    return b;
}

uint8_t BGObject::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        BGObjectDrawList.Remove(this, false, 0);
        AllBGObjectList.Remove(this, false, 0);
        if (FromParticleType >= 0) Particle::ReleaseBGObject(FromParticleType);
    }
    return GameObject::Remove();
}

uint8_t BGObject::SetZOrder(int32_t z) {
    ZOrder = z;
    BGObjectListSortPending = 1;
    return 1;
}

uint8_t BGObject::Damage(float /*amount*/, int32_t /*warheadType*/,
                         const std::shared_ptr<GameObject>& /*source*/, float /*hitOffsetX*/,
                         float /*hitOffsetY*/, float /*hitAngle*/,
                         const std::shared_ptr<CustomSound>& /*hitSound*/, float /*hitSoundVolume*/) {
    return 1;
}

std::shared_ptr<TImage> BGObject::GetImage() {
    return RowOf(TypeIndex).Image;
}

int32_t BGObject::GetWidth() {
    const std::shared_ptr<TImage> image = GetImage();
    if (!image) return 1;
    return Round(static_cast<double>(image->Width()) * Scale * Parallax);
}

int32_t BGObject::GetHeight() {
    const std::shared_ptr<TImage> image = GetImage();
    if (!image) return 1;
    return Round(static_cast<double>(image->Height()) * Scale * Parallax);
}

uint8_t BGObject::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    if (flag == 1) {
        BGObjectDrawList.AddLast(shared_from_this());
        BGObjectListSortPending = 1;
    } else {
        const std::shared_ptr<GameObject> keep = shared_from_this();
        BGObjectDrawList.Remove(this, false, 0);
    }
    return 1;
}

uint8_t BGObject::CopyBGTo(BGObject& other) {
    CopyTo(other);
    other.Scale = Scale;
    other.LifeTime = LifeTime;
    other.Parallax = Parallax;
    other.ZSpeed = ZSpeed;
    other.Alpha = Alpha;
    other.AlphaFade = AlphaFade;
    return 1;
}

uint8_t BGObject::Kill(int32_t /*sequence*/) {
    const std::shared_ptr<GameObject> keep = shared_from_this();
    Armor = 0;
    if (CurrentDeathSequence == 0) {
        CurrentDeathSequence = 1;
        const int32_t deathPE = RowOf(TypeIndex).DeathPE;
        if (deathPE > 0) {
            if (const std::shared_ptr<ParticleEmitter> e = ParticleEmitter::Create(deathPE - 1, 0)) {
                e->AttachAt(keep, 0, 0, 0, 0, 0);
                e->Update();
            }
        }
    }
    // The removal hands the death effect to a carrier at this place.
    Remove();
    return 1;
}

uint8_t BGObject::Update() {
    const std::shared_ptr<GameObject> keep = shared_from_this();
    const BGObjectRow& row = RowOf(TypeIndex);
    const float dt = fTimeMult;
    if (row.FlyDirCorrection != 0 || (row.HasSpeedTarget & 1) != 0) {
        float d = GetMoveAngle();
        if (row.FlyDirCorrection != 0) {
            d = TurnCourse(d, Angle, row.FlyDirCorrection * 0.25f * dt);
        }
        float v = GetSpeed();
        if ((row.HasSpeedTarget & 1) != 0) v = Settle(v, row.SpeedTarget, row.SpeedTargetAcc, false);
        XSpeed = static_cast<float>(v * std::sin(Radians(d)));
        YSpeed = static_cast<float>(-v * std::cos(Radians(d)));
    }
    if ((row.HasSpeedTarget & 2) != 0)
        TurnSpeed = Settle(TurnSpeed, row.TurnSpeedTarget, row.TurnSpeedTargetAcc, true);
    if ((row.HasSpeedTarget & 4) != 0) ZSpeed = Settle(ZSpeed, row.ZSpeedTarget, row.ZSpeedTargetAcc, true);
    Angle += TurnSpeed * dt;
    NormalizeAngle(Angle);
    XPos += XSpeed * dt;
    YPos += YSpeed * dt;
    if (ZSpeed != 0) {
        SetParallaxLevel(GetParallaxLevel() + ZSpeed * dt);
        if (Parallax < kMinParallax) ZSpeed = 0;
    }
    if (Parallax > kMaxParallax) {
        Remove(); // flown past the camera
        return 1;
    }
    if (Parallax < kMinParallax) Parallax = kMinParallax;
    if (AlphaFade != 0) {
        Alpha += AlphaFade * dt;
        if (Alpha > 1) {
            Alpha = 1;
            AlphaFade = 0;
        } else if (Alpha < 0) {
            // Faded out: gone without its death effect.
            Alpha = 0;
            AlphaFade = 0;
            Remove();
            return 1;
        }
    }
    UpdateEmitters();
    if (LifeTime >= 0) {
        LifeTime -= kTimerStep * dt;
        if (LifeTime <= 0) Kill(0);
    }
    if (Removed == 1) return 1;
    bool hadStation = false;
    if (StationLost(ParentStation, hadStation)) {
        ParentStation.reset();
        Kill(0);
    } else if (CurrentDeathSequence != 0 || Armor <= 0) {
        Kill(0);
    }
    return 1;
}

void BGObject::Project(const std::shared_ptr<Camera>& camera, double& sx, double& sy) const {
    // Without a camera depth scales about the screen's origin, as for the
    // emitters.
    const double cx = camera ? camera->GetViewCentreX() : 0, cy = camera ? camera->GetViewCentreY() : 0;
    sx = cx + (static_cast<double>(XPos) + Camera::CameraOffsetX - cx) * Parallax;
    sy = cy + (static_cast<double>(YPos) + Camera::CameraOffsetY - cy) * Parallax;
}

uint8_t BGObject::Draw(const std::shared_ptr<Camera>& camera) {
    const std::shared_ptr<TImage> image = GetImage();
    if (!image) return 0;
    const BGObjectRow& row = RowOf(TypeIndex);
    double sx = 0, sy = 0;
    Project(camera, sx, sy);
    const double size = GetSize();
    DrawEmitters(0, camera);
    if (Camera::SquareInView(camera, sx, sy, size)) {
        double brightness = 1, opacity = 1;
        if (row.ParallaxBrightnessFactor != 0 || row.ParallaxAlphaFactor != 0) {
            const double level = GetParallaxLevel();
            const double depth = std::fabs(level) / kDeepestLevel;
            if (row.ParallaxBrightnessFactor != 0 && level != 0)
                brightness = 1 - depth * row.ParallaxBrightnessFactor * 3;
            if (row.ParallaxAlphaFactor != 0 && level != 0) opacity = 1 - depth * row.ParallaxAlphaFactor * 3;
        }
        if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
        SetRotation(SnapAngle(Angle, System.AngleStep));
        ::SetScale(Scale * Parallax, Scale * Parallax);
        const int c = static_cast<int>(255 * ClampUnit(brightness));
        SetColor(c, c, c);
        ::SetAlpha(ClampUnit(opacity * Alpha));
        if (System.AllowFloatPixels == 1)
            DrawImage(image, static_cast<float>(sx), static_cast<float>(sy));
        else
            DrawImage(image, static_cast<float>(TruncToInt(sx)), static_cast<float>(TruncToInt(sy)));
        SetColor(255, 255, 255);
        ::SetScale(1, 1);
        ::SetAlpha(1);
        SetRotation(0);
        SetBlend(BlendMode::Mask);
        if (System.DebugText == 1) {
            // The position without depth.
            SetColor(255, 0, 0);
            DrawOval(XPos + Camera::CameraOffsetX, YPos + Camera::CameraOffsetY, 3, 3);
            SetColor(255, 255, 255);
        }
    }
    DrawEmitters(1, camera);
    return 1;
}
