#include "world/FxObject.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "world/Camera.h"

#include <cmath>

TListArray<FxObject> FxObject::AllFxList(100);
int32_t FxObject::AllFxCount = 0;
TListArray<FxObject> FxObject::ActiveFxList(100);
int32_t FxObject::ActiveFxCount = 0;
std::shared_ptr<FxObject> FxObject::FxResumeObject;

FxObject::FxObject() {
    AllFxCount += 1;
}

uint8_t FxObject::Remove() {
    if (Dead == 0) {
        // The lists may hold the last reference to this object.
        const std::shared_ptr<FxObject> keep = weak_from_this().lock();
        if (Active == 1) {
            ActiveFxList.Remove(this, false, 0);
            ActiveFxCount = ActiveFxList.ItemCount;
            Active = 0;
        }
        if (Listed == 1) {
            AllFxList.Remove(this, false, 0);
            Listed = 0;
        }
        AllFxCount -= 1;
    }
    Dead = 1;
    return 1;
}

uint8_t FxObject::AddToLists() {
    if (Dead == 0 && Listed == 0) {
        AllFxList.AddLast(shared_from_this());
        Listed = 1;
    }
    return 1;
}

uint8_t FxObject::RemoveFromLists() {
    if (Listed == 1) {
        const std::shared_ptr<FxObject> keep = weak_from_this().lock();
        AllFxList.Remove(this, false, 0);
        Listed = 0;
    }
    return 1;
}

uint8_t FxObject::CopyTo(FxObject& other) {
    other.TypeIndex = TypeIndex;
    other.XPos = XPos;
    other.YPos = YPos;
    other.Angle = Angle;
    other.XSpeed = XSpeed;
    other.YSpeed = YSpeed;
    other.TurnSpeed = TurnSpeed;
    other.Motion = Motion;
    other.Layer = Layer;
    // Setting the mark alone would leave the copy in lists that no removal
    // could take it out of again: it leaves them properly.
    if (Dead == 1 && other.Dead == 0) other.Remove();
    return 1;
}

uint8_t FxObject::Draw(const std::shared_ptr<Camera>& /*camera*/) {
    return 1;
}

float FxObject::GetSpeed() {
    return Motion.SpeedOf(XSpeed, YSpeed);
}

float FxObject::GetMoveAngle() {
    return Motion.MoveAngleOf(XSpeed, YSpeed);
}

uint8_t FxObject::SetActive(uint8_t flag) {
    if (flag == 1 && Active == 0) {
        if (Dead == 1) return 0;
        ActiveFxList.AddLast(shared_from_this());
        ActiveFxCount = ActiveFxList.ItemCount;
        Active = 1;
        return 1;
    }
    if (flag != 1 && Active == 1) {
        const std::shared_ptr<FxObject> keep = weak_from_this().lock();
        ActiveFxList.Remove(this, false, 0);
        ActiveFxCount = ActiveFxList.ItemCount;
        Active = 0;
        return 1;
    }
    return 0;
}

float FxObject::SlowDownFactor(float mult) {
    return FrameSlowDown(mult, fTimeMult);
}

float FxObject::CourseStep(float correction) {
    return correction * 0.25f * fTimeMult;
}

void FxObject::Turn(float& x, float& y, float angle) {
    // The origin (an emitter on its carrier's centre, a velocity of 0) turns
    // into +0 on both axes for every finite angle: the sine and cosine are
    // multiplied by a distance of 0 and added to 0. Most emitters ride their
    // carrier that way, and the two turns were most of their frame.
    if (x == 0 && y == 0 && std::isfinite(angle)) {
        x = 0;
        y = 0;
        return;
    }
    RotatePointAround(x, y, angle, 0, 0, 1.0f);
}

void FxObject::PlaceRelative(float ox, float oy, float rvx, float rvy, float relativeAngle, float q,
                             float baseX, float baseY) {
    Turn(ox, oy, q);
    Turn(rvx, rvy, q);
    XPos = ox + baseX;
    YPos = oy + baseY;
    XSpeed = rvx;
    YSpeed = rvy;
    Angle = relativeAngle + q;
    NormalizeAngle(Angle);
}

void FxObject::MoveRelative(float& ox, float& oy, float& rvx, float& rvy, float& relativeAngle,
                            float slowDownMult, float flyDirCorrection, bool courseOfWorldVelocity,
                            float carrierAngle, float baseX, float baseY) {
    const float dt = fTimeMult;
    if (slowDownMult != 1) {
        const float factor = SlowDownFactor(slowDownMult);
        rvx *= factor;
        rvy *= factor;
    }
    const float q = SnapAngle(carrierAngle, System.AngleStep);
    relativeAngle += TurnSpeed * dt;
    NormalizeAngle(relativeAngle);
    if (flyDirCorrection != 0) {
        const float course = courseOfWorldVelocity ? GetMoveAngle() : GetAngle(0, 0, rvx, rvy);
        const double a = Radians(TurnCourse(course, relativeAngle, CourseStep(flyDirCorrection)));
        const float v = GetDistance(rvx, rvy, 0, 0);
        rvx = static_cast<float>(v * std::sin(a));
        rvy = static_cast<float>(-v * std::cos(a));
    }
    ox += rvx * dt;
    oy += rvy * dt;
    PlaceRelative(ox, oy, rvx, rvy, relativeAngle, q, baseX, baseY);
}

uint8_t FxObject::Move() {
    Angle += TurnSpeed * fTimeMult;
    XPos += XSpeed * fTimeMult;
    YPos += YSpeed * fTimeMult;
    NormalizeAngle(Angle);
    return 1;
}

namespace {
// Whether some camera is within FxRadius of the point on both axes (a square).
bool NearSomeCamera(const FxObject& fx) {
    return Camera::AnyWithin(fx.XPos, fx.YPos, General.FxRadius);
}
} // namespace

void FxObject::ActivationPass() {
    // The pass goes on after the object it stopped at. A marker that left the
    // list without dying is dropped: the pass then starts from the first
    // entry instead of waiting for the marker's death.
    int32_t i = 0;
    if (FxResumeObject) {
        i = AllFxList.IndexOf(FxResumeObject) + 1;
        FxResumeObject.reset();
    }
    int32_t examined = 0;
    for (; i < AllFxList.ItemCount; ++i) {
        std::shared_ptr<FxObject> fx = AllFxList.Items[static_cast<size_t>(i)];
        if (!fx) continue;
        if (NearSomeCamera(*fx)) {
            fx->SetActive(1);
        } else {
            fx->SetActive(0);
            ReleaseIfDead(fx);
        }
        examined += 1;
        if (examined >= General.FxRadiusUpdatePerFrame && fx) {
            FxResumeObject = fx;
            return;
        }
    }
}

uint8_t FxObject::UpdateAll() {
    for (int32_t i = ActiveFxList.ItemCount - 1; i >= 0; --i) {
        // An update takes only its own object out of the list, which moves
        // none of the entries still to come; the check is for safety alone.
        if (i >= ActiveFxList.ItemCount) continue;
        const std::shared_ptr<FxObject> fx = ActiveFxList.Items[static_cast<size_t>(i)];
        if (fx) fx->Move();
    }
    ReleaseIfDead(FxResumeObject);
    ActivationPass();
    return 1;
}

uint8_t FxObject::DrawAll(const std::shared_ptr<Camera>& camera, uint8_t layer) {
    for (int32_t i = 0; i < ActiveFxList.ItemCount; ++i) {
        const std::shared_ptr<FxObject> fx = ActiveFxList.Items[static_cast<size_t>(i)];
        if (fx && fx->Layer == layer) fx->Draw(camera);
    }
    return 1;
}
