// Geometry, angle, bit and rounding helpers that every subsystem calls.
// Angles are degrees in [0, 360), 0 pointing up and growing clockwise: a
// heading a moves along (sin a, -cos a). Reals are floats unless noted;
// "var" arguments are references that the function writes.
#pragma once

#include "core/Text.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

class TImage;

// Bits: the bit number is taken modulo 32.
// Inline: the AI pilots ask it many times in every frame.
inline int32_t GetBit(int32_t flags, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(flags) >> (static_cast<uint32_t>(bit) & 31u) & 1u);
}
void SetBit(int32_t& flags, int32_t bit);
void ClearBit(int32_t& flags, int32_t bit);
void ToggleBit(int32_t& flags, int32_t bit);

// Some helpers below are inline: every moving object asks them each frame,
// and a call cost more than their arithmetic. Their arguments with a NaN go
// to the one out-of-line copy instead: which of two NaNs a sum or product
// keeps depends on the operand order the compiler picks, which may differ at
// every inlined call, and the out-of-line copy keeps the one it always had.
namespace GeometryBody {
inline float Distance(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x1) - x2, dy = static_cast<double>(y1) - y2;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
} // namespace GeometryBody
namespace GeometryCall {
float GetDistance(float x1, float y1, float x2, float y2);
float TurnCourse(float course, float heading, float step);
bool NormalizeAngle(float& angle);
} // namespace GeometryCall

// Distances.
inline float GetDistance(float x1, float y1, float x2, float y2) {
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2))
        return GeometryCall::GetDistance(x1, y1, x2, y2);
    return GeometryBody::Distance(x1, y1, x2, y2);
}
float GetDistanceSq(float x1, float y1, float x2, float y2);
// The square root of the integer sum of squares, truncated toward zero. The
// sum is taken in 64 bits, so far-apart points still give a real distance.
int32_t GetDistanceInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The squared distance in 32-bit arithmetic (wraps like the data's integers).
// Inline: a radar rebuild asks it for every object around the ship.
inline int32_t GetDistanceSqInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const uint32_t dx = static_cast<uint32_t>(x1) - static_cast<uint32_t>(x2);
    const uint32_t dy = static_cast<uint32_t>(y1) - static_cast<uint32_t>(y2);
    return static_cast<int32_t>(dx * dx + dy * dy);
}
// A fast estimate of the length of (dx, dy) within about 4 %, without a square
// root; saturates at the largest integer.
int32_t ApproxDistance(int32_t dx, int32_t dy);

// The heading from point 1 to point 2, in [0, 360).
inline float GetAngle(float x1, float y1, float x2, float y2) {
    const double a =
        std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1) * (180.0 / std::numbers::pi);
    // a + 450 lies in [270, 630]: below 720 the remainder is that value or
    // it less 360, and that subtraction is exact, so fmod is needed only for
    // a NaN.
    const double turned = a + 450.0;
    const double wrapped = turned >= 0.0 && turned < 360.0     ? turned
                           : turned >= 360.0 && turned < 720.0 ? turned - 360.0
                                                               : std::fmod(turned, 360.0);
    const float angle = static_cast<float>(wrapped);
    // Just below 360 in double can round up to 360 as a float.
    return angle >= 360.0f ? 0.0f : angle;
}
// The same heading in whole degrees (atan2 truncated before it is turned).
float GetAngleInt(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The size of the bounding box of a width x height image drawn at angle.
int32_t GetRotatedWidth(int32_t width, int32_t height, float angle);
int32_t GetRotatedHeight(int32_t width, int32_t height, float angle);
// The same for an image; 0 when there is no image.
int32_t GetRotatedWidth(const TImage* image, float angle);
int32_t GetRotatedHeight(const TImage* image, float angle);
inline int32_t GetRotatedWidth(const std::shared_ptr<TImage>& image, float angle) {
    return GetRotatedWidth(image.get(), angle);
}
inline int32_t GetRotatedHeight(const std::shared_ptr<TImage>& image, float angle) {
    return GetRotatedHeight(image.get(), angle);
}

// Turns (x, y) about (cx, cy) by deltaAngle and scales its distance by distMult.
bool RotatePointAround(float& x, float& y, float deltaAngle, float cx, float cy, float distMult);
// RotatePointAround in its two halves, for a point that keeps its place
// about the centre while the turn changes: the point's heading and scaled
// distance from (cx, cy), then the point at that heading turned by
// deltaAngle. Together they give RotatePointAround's result to the bit.
void PolarAround(float x, float y, float cx, float cy, float distMult, float& heading, float& dist);
void PlaceAround(float& x, float& y, float heading, float deltaAngle, float dist, float cx, float cy);
bool RotatePointAroundInt(int32_t& x, int32_t& y, int32_t deltaAngle, int32_t cx, int32_t cy, float distMult);

// +1 when turning clockwise is the shorter way from `from` to `to`, -1 when
// counter-clockwise is, 0 when the angles are equal.
inline int32_t GetTurnDirection(float from, float to) {
    if (from == to) return 0;
    const int32_t shortWay = from < to ? 1 : -1;
    return std::fabs(from - to) <= 180.0f ? shortWay : -shortWay;
}
// The unsigned difference of two angles, in [0, 180].
inline float GetAngleDifference(float a, float b) {
    float d = b - a;
    if (d >= 180.0f)
        d -= 360.0f;
    else if (d <= -180.0f)
        d += 360.0f;
    return std::fabs(d);
}
// The angle snapped to the nearest multiple of step (Round(angle / step) x
// step); the angle itself for step 0. Drawing snaps headings to AngleStep.
float SnapAngle(float angle, int32_t step);
// Degrees to radians.
double Radians(double degrees);
// A per-frame factor that moves a value toward a target grows with the
// frame's length; capped at 1 it reaches the target in a long frame and
// never passes it (NaN stays NaN).
inline float BlendFactor(float factor) {
    return factor > 1.0f ? 1.0f : factor;
}
// The share of a speed or spin kept in a frame under a slow-down multiplier
// from data: 1 + (mult - 1) x 0.25 x frame. A brake (mult below 1) takes at
// most the whole speed, so a long frame stops the object but never turns it
// round; a multiplier above 1 speeds it up.
inline float FrameSlowDown(float mult, float frame) {
    return 1 - BlendFactor((1 - mult) * 0.25f * frame);
}
// A course swung toward a heading by one step of a correction: it moves by
// the angle between them times step (at most 1) the shorter way round, and
// takes the heading once within step of it.
namespace GeometryBody {
inline float TurnCourse(float course, float heading, float step) {
    const float d = GetAngleDifference(course, heading);
    const int32_t t = GetTurnDirection(course, heading);
    if (t == 1) return d <= step ? heading : course + d * BlendFactor(step);
    if (t == -1) return d <= step ? heading : course - d * BlendFactor(step);
    return course;
}
} // namespace GeometryBody
inline float TurnCourse(float course, float heading, float step) {
    if (std::isnan(course) || std::isnan(step)) return GeometryCall::TurnCourse(course, heading, step);
    return GeometryBody::TurnCourse(course, heading, step);
}
// value clamped to 0..1; NaN is 0.
float ClampUnit(double value);
// Brings an angle into [0, 360); answers whether it changed.
inline bool NormalizeAngle(float& angle) {
    // Most angles are in range already: only the others pay for a call.
    if (angle >= 0.0f && angle < 360.0f) return false;
    return GeometryCall::NormalizeAngle(angle);
}
bool NormalizeAngleInt(int32_t& angle);

// The mean of several headings, each taken the short way round from the
// first: 350 and 10 average to 0, not 180. Headings that do not straddle
// north give their plain mean.
class HeadingMean {
  public:
    void Add(float heading);
    int32_t Count() const { return N; }
    // In [0, 360); 0 before the first heading.
    float Mean() const;

  private:
    double First = 0, Sum = 0;
    int32_t N = 0;
};

// Where to aim so that a projectile fired now at projectileSpeed meets a
// target moving straight on at targetSpeed along targetHeading. False when no
// meeting point exists; then the aim is a point ahead of the target when
// fallback is 1, (0, 0) otherwise. The aim is always a finite point.
bool GetInterceptPoint(float shooterX, float shooterY, float projectileSpeed, float targetX, float targetY,
                       float targetSpeed, float targetHeading, float& aimX, float& aimY, int32_t fallback);

// Nearest integer, halves rounding up (2.5 -> 3, -2.5 -> -2). NaN gives 0 and
// values beyond the 32-bit range saturate.
inline int32_t Round(double x) {
    // Inside the 32-bit range the truncating conversion is exact, and floor
    // and ceil follow from it by a comparison: no library calls for what
    // hot loops round every frame (a radar rebuild, per contact).
    if (x > -2147483648.0 && x < 2147483647.0) {
        const auto t = static_cast<int32_t>(x);
        const double td = t;
        const int32_t f = td > x ? t - 1 : t;
        const int32_t c = td < x ? t + 1 : t;
        return x - f < 0.5 ? f : c;
    }
    if (std::isnan(x)) return 0;
    const double f = std::floor(x);
    return TruncToInt(x - f < 0.5 ? f : std::ceil(x));
}

// The overlap of two rectangles (x, y, width, height; y grows downward). The
// width or height comes out zero or negative when they do not overlap.
bool IntersectRects(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                    int32_t h2, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
// Whether two rectangles overlap; rectangles that only touch at an edge do.
bool RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                  int32_t h2);

// The point of segment a-b nearest to p; false (and nothing written) when the
// segment's ends coincide.
bool GetClosestPointOnSegment(float px, float py, float ax, float ay, float bx, float by, float& x, float& y);
// The distance from p to segment a-b (to a when the ends coincide).
float GetPointSegmentDistance(float px, float py, float ax, float ay, float bx, float by);
// Whether segments P1-P2 and P3-P4 cross strictly inside both; parallel or
// degenerate segments and touching end points do not count.
bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
// The same test; on success (x, y) is the crossing point.
bool GetSegmentIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                            float& x, float& y);

// For two points moving at constant velocities: the moment they are nearest
// (negative when they are moving apart; 0 when they move alike, so the
// distances below are the current distance).
float GetTimeOfClosestApproach(float x1, float y1, float vx1, float vy1, float x2, float y2, float vx2,
                               float vy2);
// Their distance (squared) at that moment, or -1 when it lies in the past.
float GetClosestApproachDistance(float x1, float y1, float vx1, float vy1, float x2, float y2, float vx2,
                                 float vy2);
float GetClosestApproachDistanceSq(float x1, float y1, float vx1, float vy1, float x2, float y2, float vx2,
                                   float vy2);
