// Steering by command: flying to a point, keeping station by a moving object
// or flying for where it will be met. The AI gives the same turn and speed
// commands as a player's keys, or the wanted speed; the flight step does
// the rest.
#include "ships/Ship.h"

#include "core/Geometry.h"
#include "core/Settings.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdint>

namespace {
// BrakeDistMult is stored as at least this; a type that gives 0 means it.
constexpr float kNoBrake = 0.000000001f;
} // namespace

int32_t Ship::FlyTo(int32_t x, int32_t y, float brakeFactor, int32_t radius) {
    const float heading = GetAngleInt(TruncToInt(XPos), TruncToInt(YPos), x, y);
    // A ship that has arrived keeps turning toward the point.
    auto turn = [this, heading] {
        const int32_t d = GetTurnDirection(Angle, heading);
        if (d < 0) TurnLeft();
        if (d > 0) TurnRight();
    };
    const int32_t dist =
        ApproxDistance(TruncToInt(static_cast<double>(XPos) - x), TruncToInt(static_cast<double>(YPos) - y));
    if (brakeFactor == kNoBrake) brakeFactor = 0;
    if (General.AlternativeControl == 1) {
        if (dist > radius) FullSpeed();
        turn();
        return dist;
    }
    // The frames it needs to stop, times the factor. Without acceleration
    // (or in a frame of no time) it cannot brake either.
    int32_t brake = 0;
    if (brakeFactor != 0 && SpeedAccel > 0)
        brake = Round(static_cast<double>(GetSpeed()) / SpeedAccel * brakeFactor);
    turn();
    if (dist > brake && dist > radius)
        SpeedUp();
    else
        SpeedDown();
    return dist;
}

int32_t Ship::SteerAlong(GameObject& object, int32_t radius, int32_t offsetX, int32_t offsetY,
                         bool intercept) {
    float px = object.XPos, py = object.YPos;
    if (offsetX != 0 || offsetY != 0) {
        float dx = static_cast<float>(offsetX), dy = static_cast<float>(offsetY);
        RotatePointAround(dx, dy, SnapAngle(object.Angle, System.AngleStep), 0, 0, 1.0f);
        px += dx;
        py += dy;
    }
    const float v = object.GetSpeed();
    float tx = px, ty = py;
    if (intercept) GetInterceptPoint(XPos, YPos, GetSpeed(), px, py, v, object.GetMoveAngle(), tx, ty, 1);
    const int32_t dist = FlyTo(TruncToInt(tx), TruncToInt(ty), 0, radius);
    // Only the turn of FlyTo stays; the speed is matched below.
    NoAccel();
    if (General.AlternativeControl == 1) {
        if (dist > radius) FullSpeed();
        return dist;
    }
    const float a = GetAngleInt(TruncToInt(px), TruncToInt(py), TruncToInt(XPos), TruncToInt(YPos));
    const int32_t gap = intercept ? ApproxDistance(TruncToInt(static_cast<double>(XPos) - object.XPos),
                                                   TruncToInt(static_cast<double>(YPos) - object.YPos))
                                  : dist;
    const bool ahead =
        GetAngleDifference(object.GetMoveAngle(), a) < 45 && static_cast<double>(gap) < 250.0 * v;
    const float k = std::min(
        static_cast<float>(dist) / 10.0f / std::max(static_cast<float>(radius), 0.001f) / 2.0f, 1.0f);
    const float maxSpeed = RowOrEmpty(TypeIndex).MaxSpeed;
    if (ahead) {
        // Ahead of the object: hold the heading and let the point catch up.
        NoTurn();
        SollSpeed = std::min(v * (1 - k) + v * 0.25f * k, maxSpeed);
    } else {
        SollSpeed = std::min(v * (1 - k) + maxSpeed * k, maxSpeed);
    }
    return dist;
}

int32_t Ship::FollowObject(GameObject& object, int32_t radius, int32_t offsetX, int32_t offsetY) {
    return SteerAlong(object, radius, offsetX, offsetY, false);
}

int32_t Ship::InterceptObject(GameObject& object, int32_t radius, int32_t offsetX, int32_t offsetY) {
    return SteerAlong(object, radius, offsetX, offsetY, true);
}
