#include "world/ColShape.h"

#include "core/Geometry.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "world/Camera.h"

#include <algorithm>
#include <cmath>

namespace {
// 2 x r for a rectangle side; radii come from data and may be near the limit.
int32_t Doubled(int32_t r) {
    return static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t{r}, INT32_MIN, INT32_MAX));
}
} // namespace

std::shared_ptr<ColShape> ColShape::Create(int32_t shapeType) {
    if (!HasRow(shapeType)) return nullptr;
    auto shape = std::make_shared<ColShape>();
    shape->ShapeType = shapeType;
    const size_t n = Types[static_cast<size_t>(shapeType)].Circle.size();
    shape->OffsetX.assign(n, 0.0f);
    shape->OffsetY.assign(n, 0.0f);
    return shape;
}

std::shared_ptr<ColShape> ColShape::CreateOfColumn(int32_t colShape, int32_t& largestExtent) {
    if (colShape <= 0) return nullptr;
    std::shared_ptr<ColShape> shape = Create(colShape - 1);
    if (shape) largestExtent = std::max(largestExtent, GetExtent(colShape - 1));
    return shape;
}

int32_t ColShape::GetExtent(int32_t shapeType) {
    if (!HasRow(shapeType)) return 2;
    // The box starts as the origin itself, so a shape off to one side still
    // covers its owner's position.
    int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const ColShapeCircle& c : Types[static_cast<size_t>(shapeType)].Circle) {
        const int64_t x = c.XPos, y = c.YPos, r = c.Radius;
        minX = std::min({minX, x - r, x + r});
        maxX = std::max({maxX, x - r, x + r});
        minY = std::min({minY, y - r, y + r});
        maxY = std::max({maxY, y - r, y + r});
    }
    return static_cast<int32_t>(std::min<int64_t>(std::max(maxX - minX, maxY - minY) + 2, INT32_MAX));
}

const std::vector<ColShapeCircle>& ColShape::Circles() const {
    static const std::vector<ColShapeCircle> kNone;
    if (!HasRow(ShapeType)) return kNone;
    return Types[static_cast<size_t>(ShapeType)].Circle;
}

size_t ColShape::UsableCircles() const {
    return std::min({Circles().size(), OffsetX.size(), OffsetY.size()});
}

uint8_t ColShape::Update(float x, float y, float angle, float prevX, float prevY) {
    if (angle != Angle || Turned == 0) {
        const std::vector<ColShapeCircle>& circles = Circles();
        OffsetX.resize(circles.size());
        OffsetY.resize(circles.size());
        for (size_t i = 0; i < circles.size(); ++i) {
            float ox = static_cast<float>(circles[i].XPos);
            float oy = static_cast<float>(circles[i].YPos);
            if (ox != 0 || oy != 0) RotatePointAround(ox, oy, angle, 0, 0, 1.0f);
            OffsetX[i] = ox;
            OffsetY[i] = oy;
        }
        Angle = angle;
        Turned = 1;
    }
    X = x;
    Y = y;
    if (prevX != 0 && prevY != 0) {
        HasPath = 1;
        PrevX = prevX;
        PrevY = prevY;
    } else {
        HasPath = 0;
        PrevX = 0;
        PrevY = 0;
    }
    return 1;
}

uint8_t ColShape::Collides(const ColShape& other, uint8_t mode) const {
    const ColShape& a = *this;
    const ColShape& b = other;
    if (a.HasPath == 1 && b.HasPath == 1) {
        if (SegmentsIntersect(a.X, a.Y, a.PrevX, a.PrevY, b.X, b.Y, b.PrevX, b.PrevY)) return 1;
        // The nearest pair of path ends, by the cheap estimate; a later pair
        // wins only when strictly nearer.
        const float ends[4][4] = {{a.X, a.Y, b.X, b.Y},
                                  {a.PrevX, a.PrevY, b.PrevX, b.PrevY},
                                  {a.X, a.Y, b.PrevX, b.PrevY},
                                  {a.PrevX, a.PrevY, b.X, b.Y}};
        int best = 0;
        int32_t bestDist = 0;
        for (int k = 0; k < 4; ++k) {
            const int32_t d =
                ApproxDistance(TruncToInt(ends[k][0] - ends[k][2]), TruncToInt(ends[k][1] - ends[k][3]));
            if (k == 0 || d < bestDist) {
                best = k;
                bestDist = d;
            }
        }
        const double reach = static_cast<double>(GetExtent(a.ShapeType)) + GetExtent(b.ShapeType);
        return GetDistanceSq(ends[best][0], ends[best][1], ends[best][2], ends[best][3]) < reach * reach ? 1
                                                                                                         : 0;
    }
    float ax = a.X, ay = a.Y, bx = b.X, by = b.Y;
    if (mode == 2) {
        if (a.HasPath == 1)
            GetClosestPointOnSegment(bx, by, a.X, a.Y, a.PrevX, a.PrevY, ax, ay);
        else if (b.HasPath == 1)
            GetClosestPointOnSegment(ax, ay, b.X, b.Y, b.PrevX, b.PrevY, bx, by);
        const int32_t hA = GetExtent(a.ShapeType) / 2, hB = GetExtent(b.ShapeType) / 2;
        return RectsOverlap(TruncToInt(ax - hA), TruncToInt(ay - hA), 2 * hA, 2 * hA, TruncToInt(bx - hB),
                            TruncToInt(by - hB), 2 * hB, 2 * hB)
                   ? 1
                   : 0;
    }
    if (mode > 1) return 0;
    const std::vector<ColShapeCircle>& ca = a.Circles();
    const std::vector<ColShapeCircle>& cb = b.Circles();
    const size_t na = a.UsableCircles(), nb = b.UsableCircles();
    for (size_t i = 0; i < na; ++i) {
        const int32_t rA = ca[i].Radius;
        for (size_t j = 0; j < nb; ++j) {
            const int32_t rB = cb[j].Radius;
            const double r = static_cast<double>(rA) + rB;
            // The moving reference point goes to the place on its path nearest
            // the other circle; the circle keeps its offset from it.
            if (a.HasPath == 1)
                GetClosestPointOnSegment(b.X + b.OffsetX[j], b.Y + b.OffsetY[j], a.X, a.Y, a.PrevX, a.PrevY,
                                         ax, ay);
            else if (b.HasPath == 1)
                GetClosestPointOnSegment(a.X + a.OffsetX[i], a.Y + a.OffsetY[i], b.X, b.Y, b.PrevX, b.PrevY,
                                         bx, by);
            const float cax = ax + a.OffsetX[i], cay = ay + a.OffsetY[i];
            const float cbx = bx + b.OffsetX[j], cby = by + b.OffsetY[j];
            if (!(std::fabs(static_cast<double>(cax) - cbx) < r &&
                  std::fabs(static_cast<double>(cay) - cby) < r))
                continue;
            if (mode == 0) {
                if (GetDistanceSq(cax, cay, cbx, cby) < r * r) return 1;
            } else if (RectsOverlap(TruncToInt(cax - rA), TruncToInt(cay - rA), Doubled(rA), Doubled(rA),
                                    TruncToInt(cbx - rB), TruncToInt(cby - rB), Doubled(rB), Doubled(rB))) {
                return 1;
            }
        }
    }
    return 0;
}

namespace {

// Where circle i of the moving shape, walked from the shape's position along
// its path, first comes within r of (cx, cy): the shape's reference point
// then, in (x, y). True only when the circles first meet on the path beyond
// its start (they then just touch); at the start (x, y) stays the position.
bool FirstTouch(const ColShape& moving, size_t i, double cx, double cy, double r, double& x, double& y) {
    const double sx = moving.X + static_cast<double>(moving.OffsetX[i]) - cx;
    const double sy = moving.Y + static_cast<double>(moving.OffsetY[i]) - cy;
    const double vx = static_cast<double>(moving.PrevX) - moving.X,
                 vy = static_cast<double>(moving.PrevY) - moving.Y;
    const double c = sx * sx + sy * sy - r * r;
    if (c < 0) return false;
    const double a = vx * vx + vy * vy, b = sx * vx + sy * vy;
    const double disc = b * b - a * c;
    if (!(a > 0) || !(disc >= 0)) return false;
    const double t = (-b - std::sqrt(disc)) / a;
    if (!(t >= 0 && t <= 1)) return false;
    x = moving.X + t * vx;
    y = moving.Y + t * vy;
    return true;
}

} // namespace

uint8_t ColShape::CollidesWithContacts(const ColShape& other, std::vector<float>& contactsX,
                                       std::vector<float>& contactsY, float& dirX, float& dirY) const {
    dirX = 0;
    dirY = 0;
    contactsX.clear();
    contactsY.clear();
    uint8_t result = 0;
    const std::vector<ColShapeCircle>& ca = Circles();
    const std::vector<ColShapeCircle>& cb = other.Circles();
    const size_t na = UsableCircles(), nb = other.UsableCircles();
    for (size_t i = 0; i < na; ++i) {
        const double rA = ca[i].Radius;
        for (size_t j = 0; j < nb; ++j) {
            const double r = rA + cb[j].Radius;
            // A shape with a path (a beam) is met where its circle, walked
            // along the path from the shape's own position, first reaches the
            // other circle: the contact a beam's start sees first.
            double ax = X, ay = Y, bx = other.X, by = other.Y;
            bool touching = false;
            if (HasPath == 1 && other.HasPath == 0)
                touching =
                    FirstTouch(*this, i, other.X + other.OffsetX[j], other.Y + other.OffsetY[j], r, ax, ay);
            else if (other.HasPath == 1 && HasPath == 0)
                touching = FirstTouch(other, j, X + OffsetX[i], Y + OffsetY[i], r, bx, by);
            const double dx = (bx + other.OffsetX[j]) - (ax + OffsetX[i]);
            const double dy = (by + other.OffsetY[j]) - (ay + OffsetY[i]);
            if (!(std::fabs(dx) < r && std::fabs(dy) < r) && !touching) continue;
            const double d2 = dx * dx + dy * dy;
            if (!(d2 < r * r) && !touching) continue;
            const double d = std::sqrt(d2);
            const double depth = std::max(r - d, 0.0);
            // Circles on one centre have no direction between them: the other
            // counts as straight below, so this one is pushed up by the whole
            // overlap.
            const double ux = d > 0 ? dx / d : 0.0;
            const double uy = d > 0 ? dy / d : 1.0;
            dirX = static_cast<float>(dirX - ux * depth);
            dirY = static_cast<float>(dirY - uy * depth);
            contactsX.push_back(static_cast<float>(ax - X + OffsetX[i] + ux * (rA - depth / 2)));
            contactsY.push_back(static_cast<float>(ay - Y + OffsetY[i] + uy * (rA - depth / 2)));
            result = 1;
        }
    }
    return result;
}

uint8_t ColShape::DrawDebug() const {
    SetBlend(BlendMode::Alpha);
    SetAlpha(0.3f);
    SetColor(255, 0, 0);
    const std::vector<ColShapeCircle>& circles = Circles();
    const size_t n = UsableCircles();
    for (size_t i = 0; i < n; ++i) {
        const float r = static_cast<float>(circles[i].Radius);
        DrawOval(X + OffsetX[i] - r + Camera::CameraOffsetX, Y + OffsetY[i] - r + Camera::CameraOffsetY,
                 2 * r, 2 * r);
    }
    SetAlpha(1.0f);
    SetColor(255, 255, 255);
    SetBlend(BlendMode::Mask);
    return 1;
}
