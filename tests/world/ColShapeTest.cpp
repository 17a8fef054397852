// Collision shapes: placing and turning the circles, the three precisions of
// the touch test, swept paths, contacts and the extent.
#include "world/ColShape.h"

#include "platform/DrawRecorder.h"
#include "world/Camera.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

class ColShapeTest : public ::testing::Test {
  protected:
    void SetUp() override { ColShape::SetTypeCount(0, 1); }
    void TearDown() override { ColShape::SetTypeCount(0, 1); }

    // A new shape type with these circles; answers its row.
    static int32_t AddType(const std::vector<ColShapeCircle>& circles) {
        const int32_t row = ColShape::TypeCount();
        ColShape::AddType("SHAPE" + std::to_string(row));
        ColShape::Types[static_cast<size_t>(row)].Circle = circles;
        return row;
    }
    static std::shared_ptr<ColShape> Placed(int32_t type, float x, float y, float angle = 0, float px = 0,
                                            float py = 0) {
        std::shared_ptr<ColShape> s = ColShape::Create(type);
        s->Update(x, y, angle, px, py);
        return s;
    }
};

TEST_F(ColShapeTest, CirclesTouchOnlyWhenCloserThanTheirRadii) {
    const int32_t r10 = AddType({{0, 0, 10}});
    struct Case {
        float bx, by;
        uint8_t mode;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {19.9f, 0, 0, 1},       // closer than 10 + 10
        {20, 0, 0, 0},          // touching at one point is no collision
        {20, 0, 1, 0},          // the squares' test is strict too before the squares are compared
        {17.68f, 17.68f, 0, 0}, // 25 apart on the diagonal
        {17.68f, 17.68f, 1, 1}, // ... but the bounding squares overlap
        {17.68f, 17.68f, 2, 1}, // ... and so do the whole shapes' squares
        {19.9f, 0, 3, 0},       // an unknown mode finds nothing
        {500, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by << " mode " << int{c.mode});
        auto a = Placed(r10, 0, 0);
        auto b = Placed(r10, c.bx, c.by);
        EXPECT_EQ(a->Collides(*b, c.mode), c.expected);
        EXPECT_EQ(b->Collides(*a, c.mode), c.expected);
    }
}

TEST_F(ColShapeTest, OffsetsTurnWithTheOwnerOnlyWhenTheAngleChanges) {
    const int32_t t = AddType({{10, 0, 3}, {0, 0, 5}});
    std::shared_ptr<ColShape> s = ColShape::Create(t);
    ASSERT_EQ(s->OffsetX.size(), 2u);
    EXPECT_EQ(s->Turned, 0);
    s->Update(100, 50, 90, 0, 0);
    EXPECT_NEAR(s->OffsetX[0], 0, 1e-4);
    EXPECT_NEAR(s->OffsetY[0], 10, 1e-4);
    EXPECT_EQ(s->OffsetX[1], 0);
    EXPECT_EQ(s->Turned, 1);
    // Same angle: the offsets are not computed again, so a scribbled value stays.
    s->OffsetX[0] = 77;
    s->Update(0, 0, 90, 0, 0);
    EXPECT_EQ(s->OffsetX[0], 77);
    s->Update(0, 0, 180, 0, 0);
    EXPECT_NEAR(s->OffsetX[0], -10, 1e-4) << "turned from the type's circle, not from the last offset";
    EXPECT_NEAR(s->OffsetY[0], 0, 1e-4);
}

TEST_F(ColShapeTest, AShotPassingThroughIsFoundOnlyWithItsPath) {
    const int32_t ship = AddType({{0, 0, 20}});
    const int32_t shot = AddType({{0, 0, 2}});
    auto target = Placed(ship, 1000, 1000);
    struct Case {
        float prevX, prevY;
        uint8_t expected;
    };
    // The shot is now at (1100, 1000); one step earlier it was on the other side.
    const std::vector<Case> cases = {
        {900, 1000, 1}, // swept through the ship
        {0, 0, 0},      // no path
        {0, 1000, 0},   // a path starting on x = 0 is not swept
        {900, 0, 0},    // nor one on y = 0
        {1100, 1300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prevX << "," << c.prevY);
        auto s = Placed(shot, 1100, 1000, 0, c.prevX, c.prevY);
        EXPECT_EQ(s->HasPath, c.expected == 1 || c.prevX == 1100 ? 1 : 0);
        for (uint8_t mode : {0, 1})
            EXPECT_EQ(s->Collides(*target, mode), c.expected);
        EXPECT_EQ(target->Collides(*s, 0), c.expected) << "the same from the ship's side";
    }
    // A ray sweeps its whole beam: a ship anywhere along it is hit.
    auto ray = Placed(shot, 1, 1000, 0, 5000, 1000);
    EXPECT_EQ(ray->Collides(*target, 0), 1);
    EXPECT_EQ(ray->Collides(*target, 2), 1);
}

TEST_F(ColShapeTest, TwoPathsCollideWhenTheyCrossOrTheirEndsAreNear) {
    const int32_t tiny = AddType({}); // extent 2
    struct Case {
        float ax, ay, apx, apy, bx, by, bpx, bpy;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {100, 100, 200, 200, 100, 200, 200, 100, 1}, // crossing interiors
        {100, 100, 200, 100, 100, 103, 200, 103, 1}, // parallel, 3 apart: ends within 2 + 2
        {100, 100, 200, 100, 100, 104, 200, 104, 0}, // 4 apart: not less than 4
        {100, 100, 200, 100, 203, 100, 300, 100, 1}, // end to end, 3 apart
        {100, 100, 200, 100, 200, 100, 200, 300, 1}, // touching at an end point: distance 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by);
        auto a = Placed(tiny, c.ax, c.ay, 0, c.apx, c.apy);
        auto b = Placed(tiny, c.bx, c.by, 0, c.bpx, c.bpy);
        for (uint8_t mode : {0, 1, 2, 9})
            EXPECT_EQ(a->Collides(*b, mode), c.expected) << "the mode plays no part";
    }
}

TEST_F(ColShapeTest, ContactsSumTheOverlapsAndCoincidentCentresPartStraightUp) {
    const int32_t pair = AddType({{-10, 0, 10}, {10, 0, 10}});
    const int32_t one = AddType({{0, 0, 10}});
    auto a = Placed(pair, 0, 0);
    auto b = Placed(one, 0, 15); // 18.03 from each circle of a: both overlap by 1.97
    std::vector<float> cx{99}, cy;
    float dx = 5, dy = 5;
    ASSERT_EQ(a->CollidesWithContacts(*b, cx, cy, dx, dy), 1);
    ASSERT_EQ(cx.size(), 2u);
    ASSERT_EQ(cy.size(), 2u);
    const double d = std::sqrt(10.0 * 10 + 15 * 15), depth = 20 - d;
    EXPECT_NEAR(dx, 0, 1e-4) << "the two sideways pushes cancel";
    EXPECT_NEAR(dy, -2 * (15 / d) * depth, 1e-4) << "a is pushed up, away from b";
    EXPECT_NEAR(cx[0], -10 + (10 / d) * (10 - depth / 2), 1e-4);
    EXPECT_NEAR(cy[0], (15 / d) * (10 - depth / 2), 1e-4);

    auto far = Placed(one, 0, 100);
    EXPECT_EQ(a->CollidesWithContacts(*far, cx, cy, dx, dy), 0);
    EXPECT_TRUE(cx.empty());
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    // Same centre: no direction between them, yet a finite push and contact.
    auto c = Placed(one, 0, 0);
    auto e = Placed(one, 0, 0);
    ASSERT_EQ(c->CollidesWithContacts(*e, cx, cy, dx, dy), 1);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -20);
    EXPECT_EQ(cx[0], 0);
    EXPECT_EQ(cy[0], 0);
}

TEST_F(ColShapeTest, ABeamMeetsACircleWhereItFirstReachesIt) {
    const int32_t one = AddType({{0, 0, 10}});
    auto ship = Placed(one, 10, -100);
    std::vector<float> cx, cy;
    float dx = 0, dy = 0;
    // A beam from (10, 0) up to (10, -500): its circle first reaches the
    // ship's 20 before the centre; the contact lies on the ship's edge.
    auto beam = Placed(one, 10, 0, 0, 10, -500);
    ASSERT_EQ(ship->CollidesWithContacts(*beam, cx, cy, dx, dy), 1);
    ASSERT_EQ(cx.size(), 1u);
    EXPECT_NEAR(cx[0], 0, 1e-4);
    EXPECT_NEAR(cy[0], 10, 1e-4);
    // Already overlapping at its start: the plain overlap.
    auto inside = Placed(one, 10, -95, 0, 10, -500);
    ASSERT_EQ(ship->CollidesWithContacts(*inside, cx, cy, dx, dy), 1);
    EXPECT_NEAR(cy[0], 10 - 15.0 / 2, 1e-4);
    // A beam that passes beside, or ends before, meets nothing.
    EXPECT_EQ(ship->CollidesWithContacts(*Placed(one, 40, 0, 0, 40, -500), cx, cy, dx, dy), 0);
    EXPECT_EQ(ship->CollidesWithContacts(*Placed(one, 10, 0, 0, 10, -50), cx, cy, dx, dy), 0);
}

TEST_F(ColShapeTest, ExtentCoversTheCirclesAndTheOrigin) {
    struct Case {
        std::vector<ColShapeCircle> circles;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {{}, 2},
        {{{0, 0, 10}}, 22},
        {{{30, 0, 5}}, 37}, // from the origin to 35
        {{{-10, 0, 10}, {10, 0, 10}}, 42},
        {{{0, 0, -10}}, 22}, // a negative radius spans the same box
        {{{INT_MAX, 0, INT_MAX}}, INT_MAX},
        {{{INT_MIN, INT_MIN, INT_MAX}}, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColShape::GetExtent(AddType(c.circles)), c.expected);
    EXPECT_EQ(ColShape::GetExtent(-1), 2);
    EXPECT_EQ(ColShape::GetExtent(ColShape::TypeCount()), 2);
}

TEST_F(ColShapeTest, BadShapesCollideWithNothingAndNeverReadPastTheirCircles) {
    EXPECT_EQ(ColShape::Create(-1), nullptr);
    EXPECT_EQ(ColShape::Create(0), nullptr) << "an empty table";
    const int32_t none = AddType({});
    const int32_t big = AddType({{0, 0, INT_MAX}});
    const int32_t nan = AddType({{0, 0, 10}});
    auto empty = Placed(none, 0, 0);
    auto huge = Placed(big, 0, 0);
    for (uint8_t mode : {0, 1})
        EXPECT_EQ(empty->Collides(*huge, mode), 0);
    EXPECT_EQ(huge->Collides(*Placed(big, 1e9f, -1e9f), 1), 1);
    EXPECT_EQ(huge->Collides(*Placed(big, 1e9f, -1e9f), 0), 1);
    auto lost = Placed(nan, NAN, 0, NAN, NAN, 5);
    EXPECT_EQ(lost->Collides(*Placed(nan, 0, 0), 0), 0);
    lost->Collides(*Placed(nan, 0, 0), 2); // no undefined conversion, whatever it answers

    // The type loses its circles while a shape of it lives: nothing is read.
    auto s = Placed(nan, 0, 0);
    ColShape::SetCircleCount(nan, 0);
    EXPECT_EQ(s->Collides(*Placed(big, 0, 0), 0), 0);
    std::vector<float> cx, cy;
    float dx = 0, dy = 0;
    EXPECT_EQ(s->CollidesWithContacts(*huge, cx, cy, dx, dy), 0);
    ColShape::SetTypeCount(0, 1);
    EXPECT_EQ(s->Collides(*huge, 0), 0);
    EXPECT_EQ(ColShape::SetCircleCount(5, 3), 1) << "a row outside the table changes nothing";
}

TEST_F(ColShapeTest, SetCircleCountKeepsTheCirclesThatRemain) {
    const int32_t t = AddType({{1, 2, 3}, {4, 5, 6}});
    ColShape::SetCircleCount(t, 3);
    const auto& circles = ColShape::Types[static_cast<size_t>(t)].Circle;
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_EQ(circles[1].Radius, 6);
    EXPECT_EQ(circles[2].XPos, 0);
    EXPECT_EQ(circles[2].Radius, 0);
    ColShape::SetCircleCount(t, -4);
    EXPECT_TRUE(ColShape::Types[static_cast<size_t>(t)].Circle.empty());
}

TEST_F(ColShapeTest, DebugDrawingShowsEachCircleInTheCameraBeingRendered) {
    const int32_t t = AddType({{10, 0, 5}, {0, 0, 2}});
    auto s = Placed(t, 100, 200);
    Camera::CameraOffsetX = 30;
    Camera::CameraOffsetY = -40;
    DrawRecorder::Start();
    EXPECT_EQ(s->DrawDebug(), 1);
    DrawRecorder::Stop();
    std::vector<DrawCall> ovals;
    for (const DrawCall& call : DrawRecorder::Calls())
        if (call.Op == DrawOp::Oval) ovals.push_back(call);
    ASSERT_EQ(ovals.size(), 2u);
    EXPECT_FLOAT_EQ(ovals[0].X, 100 + 10 - 5 + 30);
    EXPECT_FLOAT_EQ(ovals[0].Y, 200 - 5 - 40);
    EXPECT_FLOAT_EQ(ovals[0].Width, 10);
    EXPECT_EQ(ovals[0].R, 255);
    EXPECT_EQ(ovals[0].G, 0);
    EXPECT_FLOAT_EQ(ovals[0].Alpha, 0.3f);
    EXPECT_EQ(ovals[0].Blend, BlendMode::Alpha);
    EXPECT_FLOAT_EQ(ovals[1].Width, 4);
    DrawRecorder::Clear();
    Camera::CameraOffsetX = 0;
    Camera::CameraOffsetY = 0;
}

} // namespace
