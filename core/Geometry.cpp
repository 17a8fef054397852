#include "core/Geometry.h"

#include "core/Text.h"
#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

double SinDeg(double a) {
    return std::sin(a * kDegToRad);
}
double CosDeg(double a) {
    return std::cos(a * kDegToRad);
}

uint32_t BitMask(int32_t bit) {
    return 1u << (static_cast<uint32_t>(bit) & 31u);
}

// Integer results wrap in 32 bits like the data's integers.
int32_t Wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Fallback aim of the lead computation: straight ahead of the target by the
// distance it covers while a projectile would fly the current distance.
void AimAhead(double targetX, double targetY, double targetSpeed, double heading, double travel, float& aimX,
              float& aimY) {
    aimX = static_cast<float>(targetX + SinDeg(heading) * targetSpeed * travel);
    aimY = static_cast<float>(targetY - CosDeg(heading) * targetSpeed * travel);
}

// The remainder of x by a full turn. Within one turn either way the remainder
// is x itself, exactly, so the library call (the dearest part of an angle
// sum the AI makes for every gun and target) is needed only beyond it, or for
// NaN and infinities.
double TurnRemainder(double x) {
    return x > -360.0 && x < 360.0 ? x : std::fmod(x, 360.0);
}

} // namespace

void SetBit(int32_t& flags, int32_t bit) {
    flags = static_cast<int32_t>(static_cast<uint32_t>(flags) | BitMask(bit));
}
void ClearBit(int32_t& flags, int32_t bit) {
    flags = static_cast<int32_t>(static_cast<uint32_t>(flags) & ~BitMask(bit));
}
void ToggleBit(int32_t& flags, int32_t bit) {
    flags = static_cast<int32_t>(static_cast<uint32_t>(flags) ^ BitMask(bit));
}

float GetDistanceSq(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return static_cast<float>(dx * dx + dy * dy);
}

int32_t GetDistanceInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return TruncToInt(std::sqrt(dx * dx + dy * dy));
}

int32_t ApproxDistance(int32_t dx, int32_t dy) {
    // Magnitudes as unsigned, so that the most negative integer has one too.
    const uint32_t a = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
    const uint32_t b = dy < 0 ? 0u - static_cast<uint32_t>(dy) : static_cast<uint32_t>(dy);
    // 246/256 and 102/256 keep the estimate within 4 % of the true length. The
    // sum is taken in 64 bits so that far-apart points never wrap into a near
    // one; an estimate beyond the integer range saturates.
    const uint64_t estimate = (uint64_t{std::max(a, b)} * 246u + uint64_t{std::min(a, b)} * 102u) >> 8;
    return static_cast<int32_t>(std::min<uint64_t>(estimate, INT32_MAX));
}

float GetAngleInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double a = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1) * kRadToDeg;
    return static_cast<float>((static_cast<int32_t>(a) + 450) % 360);
}

int32_t GetRotatedWidth(int32_t width, int32_t height, float angle) {
    return Round(height * std::fabs(SinDeg(angle)) + width * std::fabs(CosDeg(angle)));
}

int32_t GetRotatedHeight(int32_t width, int32_t height, float angle) {
    return Round(height * std::fabs(CosDeg(angle)) + width * std::fabs(SinDeg(angle)));
}

int32_t GetRotatedWidth(const TImage* image, float angle) {
    return image ? GetRotatedWidth(image->Width(), image->Height(), angle) : 0;
}

int32_t GetRotatedHeight(const TImage* image, float angle) {
    return image ? GetRotatedHeight(image->Width(), image->Height(), angle) : 0;
}

bool RotatePointAround(float& x, float& y, float deltaAngle, float cx, float cy, float distMult) {
    float heading = 0, dist = 0;
    PolarAround(x, y, cx, cy, distMult, heading, dist);
    PlaceAround(x, y, heading, deltaAngle, dist, cx, cy);
    return true;
}

void PolarAround(float x, float y, float cx, float cy, float distMult, float& heading, float& dist) {
    heading = GetAngle(cx, cy, x, y);
    dist = GetDistance(x, y, cx, cy) * distMult;
}

void PlaceAround(float& x, float& y, float heading, float deltaAngle, float dist, float cx, float cy) {
    const float turned = heading + deltaAngle;
    x = static_cast<float>(cx + SinDeg(turned) * dist);
    y = static_cast<float>(cy - CosDeg(turned) * dist);
}

bool RotatePointAroundInt(int32_t& x, int32_t& y, int32_t deltaAngle, int32_t cx, int32_t cy,
                          float distMult) {
    const int32_t heading = TruncToInt(static_cast<double>(GetAngleInt(cx, cy, x, y)) + deltaAngle);
    const int32_t dist = TruncToInt(static_cast<double>(GetDistanceInt(x, y, cx, cy)) * distMult);
    x = TruncToInt(cx + SinDeg(heading) * dist);
    y = TruncToInt(cy - CosDeg(heading) * dist);
    return true;
}

float SnapAngle(float angle, int32_t step) {
    if (step == 0) return angle;
    return static_cast<float>(static_cast<double>(Round(static_cast<double>(angle) / step)) * step);
}

double Radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180.0;
}

float ClampUnit(double value) {
    if (!(value > 0)) return 0.0f;
    return value >= 1 ? 1.0f : static_cast<float>(value);
}

float GeometryCall::GetDistance(float x1, float y1, float x2, float y2) {
    return GeometryBody::Distance(x1, y1, x2, y2);
}

float GeometryCall::TurnCourse(float course, float heading, float step) {
    return GeometryBody::TurnCourse(course, heading, step);
}

bool GeometryCall::NormalizeAngle(float& angle) {
    if (!std::isfinite(angle) || (angle >= 0.0f && angle < 360.0f)) return false;
    if (angle >= 360.0f) {
        // Below two turns the difference is exact (the operands are within
        // a factor of two), so it is the remainder itself.
        angle = angle < 720.0f ? angle - 360.0f : std::fmod(angle, 360.0f);
    } else {
        const float r = angle > -360.0f ? angle : std::fmod(angle, 360.0f);
        angle = r == 0.0f ? 0.0f : 360.0f + r;
        // A tiny negative remainder gives 360 in float, which is not an angle.
        if (angle >= 360.0f) angle = 0.0f;
    }
    return true;
}

bool NormalizeAngleInt(int32_t& angle) {
    if (angle >= 0 && angle < 360) return false;
    if (angle >= 360) {
        angle %= 360;
    } else {
        const int32_t r = angle % 360;
        angle = r == 0 ? 0 : 360 + r;
    }
    return true;
}

bool GetInterceptPoint(float shooterX, float shooterY, float projectileSpeed, float targetX, float targetY,
                       float targetSpeed, float targetHeading, float& aimX, float& aimY, int32_t fallback) {
    if (targetSpeed < 0.0001f) {
        aimX = targetX;
        aimY = targetY;
        return true;
    }
    const double tx = targetX, ty = targetY, speed = targetSpeed, heading = targetHeading;
    const double dist = std::hypot(static_cast<double>(shooterX) - tx, static_cast<double>(shooterY) - ty);
    const double toShooter = GetAngle(targetX, targetY, shooterX, shooterY);
    // The angle at the target between the way to the shooter and its heading.
    double c = std::fabs(TurnRemainder(toShooter - heading));
    if (c > 180.0) c = 360.0 - c;

    bool solved = false;
    if (projectileSpeed <= 0.0f) {
        // Nothing can be fired at this target: aim at where it is now.
        if (fallback == 1) {
            aimX = targetX;
            aimY = targetY;
        } else {
            aimX = aimY = 0.0f;
        }
    } else {
        const double sinE = speed * SinDeg(c) / projectileSpeed;
        const double e = sinE <= 1.0 ? std::fabs(std::asin(sinE)) * kRadToDeg : 180.0;
        if (c + e >= 180.0) {
            // No triangle: the projectile cannot catch the target.
            if (fallback == 1)
                AimAhead(tx, ty, speed, heading, dist * speed / projectileSpeed, aimX, aimY);
            else
                aimX = aimY = 0.0f;
        } else {
            const double travel = dist * std::fabs(SinDeg(e) / SinDeg(180.0 - c - e));
            AimAhead(tx, ty, 1.0, heading, travel, aimX, aimY);
            solved = true;
        }
    }
    // Whatever came in, the aim must stay a real point: a NaN here would
    // spread into every ship that follows it.
    if (!std::isfinite(aimX) || !std::isfinite(aimY)) {
        const bool targetFinite = std::isfinite(targetX) && std::isfinite(targetY);
        aimX = targetFinite ? targetX : 0.0f;
        aimY = targetFinite ? targetY : 0.0f;
        return false;
    }
    return solved;
}

bool IntersectRects(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                    int32_t h2, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    const int64_t dx = static_cast<int64_t>(x1) - x2, dy = static_cast<int64_t>(y1) - y2;
    x = std::max(x1, x2);
    y = std::max(y1, y2);
    w = Wrap32(std::min<int64_t>(w1, std::min<int64_t>(w2, dx + w1) - std::max<int64_t>(0, dx)));
    h = Wrap32(std::min<int64_t>(h1, std::min<int64_t>(h2, dy + h1) - std::max<int64_t>(0, dy)));
    return true;
}

bool RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                  int32_t h2) {
    const int64_t ax = x1, ay = y1, bx = x2, by = y2;
    return !(ax > bx + w2 || ax + w1 < bx || ay > by + h2 || ay + h1 < by);
}

bool GetClosestPointOnSegment(float px, float py, float ax, float ay, float bx, float by, float& x,
                              float& y) {
    if (ax == bx && ay == by) return false;
    const double abx = static_cast<double>(bx) - ax, aby = static_cast<double>(by) - ay;
    double t = ((static_cast<double>(px) - ax) * abx + (static_cast<double>(py) - ay) * aby) /
               (abx * abx + aby * aby);
    t = std::clamp(t, 0.0, 1.0);
    x = static_cast<float>(ax * (1.0 - t) + bx * t);
    y = static_cast<float>(ay * (1.0 - t) + by * t);
    return true;
}

float GetPointSegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    float x = ax, y = ay;
    GetClosestPointOnSegment(px, py, ax, ay, bx, by, x, y);
    return GetDistance(px, py, x, y);
}

namespace {
// The crossing parameters of two segments; false when they are (nearly)
// parallel or do not cross strictly inside both.
bool CrossSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                   double& ua) {
    const double den = (static_cast<double>(x2) - x1) * (static_cast<double>(y4) - y3) -
                       (static_cast<double>(y2) - y1) * (static_cast<double>(x4) - x3);
    if (!(std::fabs(den) >= 0.0001)) return false;
    ua = ((static_cast<double>(y1) - y3) * (static_cast<double>(x4) - x3) -
          (static_cast<double>(x1) - x3) * (static_cast<double>(y4) - y3)) /
         den;
    const double ub = ((static_cast<double>(y1) - y3) * (static_cast<double>(x2) - x1) -
                       (static_cast<double>(x1) - x3) * (static_cast<double>(y2) - y1)) /
                      den;
    return ua > 0.0 && ua < 1.0 && ub > 0.0 && ub < 1.0;
}
} // namespace

bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    double ua = 0.0;
    return CrossSegments(x1, y1, x2, y2, x3, y3, x4, y4, ua);
}

bool GetSegmentIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                            float& x, float& y) {
    double ua = 0.0;
    if (!CrossSegments(x1, y1, x2, y2, x3, y3, x4, y4, ua)) return false;
    x = static_cast<float>(x1 + (static_cast<double>(x2) - x1) * ua);
    y = static_cast<float>(y1 + (static_cast<double>(y2) - y1) * ua);
    return true;
}

float GetTimeOfClosestApproach(float x1, float y1, float vx1, float vy1, float x2, float y2, float vx2,
                               float vy2) {
    const double dvx = static_cast<double>(vx1) - vx2, dvy = static_cast<double>(vy1) - vy2;
    const double speedSq = dvx * dvx + dvy * dvy;
    // Moving alike, they keep their distance: now is as near as they get.
    if (speedSq == 0.0) return 0.0f;
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return static_cast<float>(-(dx * dvx + dy * dvy) / speedSq);
}

float GetClosestApproachDistanceSq(float x1, float y1, float vx1, float vy1, float x2, float y2, float vx2,
                                   float vy2) {
    const double t = GetTimeOfClosestApproach(x1, y1, vx1, vy1, x2, y2, vx2, vy2);
    if (t < 0.0) return -1.0f;
    const double dx = (x1 + vx1 * t) - (x2 + vx2 * t), dy = (y1 + vy1 * t) - (y2 + vy2 * t);
    return static_cast<float>(dx * dx + dy * dy);
}

float GetClosestApproachDistance(float x1, float y1, float vx1, float vy1, float x2, float y2, float vx2,
                                 float vy2) {
    const float sq = GetClosestApproachDistanceSq(x1, y1, vx1, vy1, x2, y2, vx2, vy2);
    return sq < 0.0f ? -1.0f : std::sqrt(sq);
}

void HeadingMean::Add(float heading) {
    if (N == 0) First = heading;
    double d = TurnRemainder(static_cast<double>(heading) - First);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    Sum += First + d;
    ++N;
}

float HeadingMean::Mean() const {
    if (N == 0) return 0;
    auto mean = static_cast<float>(Sum / N);
    NormalizeAngle(mean);
    return mean;
}
