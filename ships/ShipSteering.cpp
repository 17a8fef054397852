// Steering by command: flying to a point, keeping station by a moving object
// or flying for where it will be met. The AI gives the same turn and speed
// commands as a player's keys, or the wanted speed; the flight step does
// the rest.
#include "ships/Ship.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Station.h"

#include <algorithm>
#include <cmath>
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

namespace {
// A point drawn at random within r of (cx, cy): x then y, until one lies
// within r. A negative r counts as its size; a point that never comes (a
// centre that is not a number) gives way to the centre.
void DrawPointWithin(double cx, double cy, double r, int32_t& x, int32_t& y) {
    r = std::fabs(r);
    for (int32_t draw = 0; draw < 1000; ++draw) {
        x = Rand(TruncToInt(cx - r), TruncToInt(cx + r));
        y = Rand(TruncToInt(cy - r), TruncToInt(cy + r));
        if (GetDistance(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(x),
                        static_cast<float>(y)) <= r)
            return;
    }
    x = TruncToInt(cx);
    y = TruncToInt(cy);
}
} // namespace

int32_t Ship::AddRandomWayPoint(uint8_t mode, const std::shared_ptr<GameObject>& home, uint8_t lock) {
    const ShipRow& type = RowOrEmpty(TypeIndex);
    int32_t x = 0, y = 0;
    if (mode == 0) {
        double cx = XPos, cy = YPos, r = type.WayPointRadius;
        if (type.HomeStationRadius > 0) {
            // A ship that strayed from its nearest friendly station heads back.
            if (const std::shared_ptr<Station> station = GetNearestFriendlyStation(0, -1);
                station && ApproxDistance(TruncToInt(static_cast<double>(XPos) - station->XPos),
                                          TruncToInt(static_cast<double>(YPos) - station->YPos)) >
                               type.HomeStationRadius) {
                cx = station->XPos;
                cy = station->YPos;
                r = type.HomeStationRadius;
            }
        }
        DrawPointWithin(cx, cy, r, x, y);
        return AddWayPoint(x, y, nullptr, lock, 0);
    }
    if (mode != 1 || !home) return 0;
    if (GetDistance(XPos, YPos, home->XPos, home->YPos) > static_cast<float>(type.HomeStationRadius))
        DrawPointWithin(home->XPos, home->YPos, type.HomeStationRadius, x, y);
    else
        DrawPointWithin(XPos, YPos, type.WayPointRadius, x, y);
    // Two thirds of the arrival distance toward home's heading.
    const int64_t ahead = 2 * int64_t{type.WayPointTargetDist} / 3;
    return AddWayPoint(TruncToInt(x - static_cast<double>(home->XPos)),
                       TruncToInt(y - static_cast<double>(home->YPos) - static_cast<double>(ahead)), home,
                       lock, 0);
}

uint8_t Ship::SetWayPointLock(int32_t index, uint8_t lock) {
    if (index >= 0 && static_cast<size_t>(index) < WayPoints.size() && WayPoints[static_cast<size_t>(index)])
        WayPoints[static_cast<size_t>(index)]->Locked = lock;
    return 1;
}

uint8_t Ship::UnlockWayPoint(int32_t index) {
    return SetWayPointLock(index, 0);
}

uint8_t Ship::UnlockWayPoints(uint8_t lock) {
    for (const auto& point : WayPoints)
        if (point && (lock == 0 || point->Locked == lock)) point->Locked = 0;
    return 0;
}

int32_t Ship::FindWayPoint(uint8_t lock) {
    for (size_t i = 0; i < WayPoints.size(); ++i)
        if (WayPoints[i] && (lock == 0 || WayPoints[i]->Locked == lock)) return static_cast<int32_t>(i);
    return -1;
}

uint8_t Ship::RemoveWayPoint(int32_t index, uint8_t force) {
    if (index < 0 || static_cast<size_t>(index) >= WayPoints.size()) return 0;
    const auto at = WayPoints.begin() + index;
    if (*at && (*at)->Locked != 0 && force == 0) return 0;
    WayPoints.erase(at);
    return 1;
}

uint8_t Ship::ClearWayPoints(int32_t mode) {
    for (size_t i = WayPoints.size(); i-- > 0;) {
        const uint8_t locked = WayPoints[i] ? WayPoints[i]->Locked : 0;
        if (mode == 0 || (mode == -1 && locked == 0) || (mode != -1 && locked == mode))
            RemoveWayPoint(static_cast<int32_t>(i), 1);
    }
    return 1;
}

uint8_t Ship::HasLockedWayPoints() {
    return FindWayPoint(1) >= 0 ? 1 : 0;
}

uint8_t Ship::HasWayPointBehaviour() const {
    return GetBit(HasAI, ShipAI::FollowWayPoints) == 1 ? 1 : 0;
}

uint8_t Ship::ClearLockedWayPoints() {
    if (General.SectorsActive == 0) return 0;
    ClearWayPoints(1);
    return 1;
}
