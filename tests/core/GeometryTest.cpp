/*
 * Checks the free geometry functions: rounding, bits, distances, headings, rectangles, segments,
 * closest approach and aiming ahead of a moving target. Headings are degrees with 0 up, growing
 * clockwise, in coordinates whose y grows downwards. Most tests compare against tables worked out
 * by hand. Where a function takes a short cut round a library call, the test holds a plain
 * reference version built on that call and compares results exactly, for angles down to the bit
 * pattern. The tests share no state and can run in any order.
 */
#include "core/Geometry.h"
#include "core/LeadAim.h"

#include "platform/Image.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

TEST(GeometryTest, RoundHalvesUp) {
    // Halves go towards plus infinity, not away from zero, so -1.5 gives -1 and -2.5 gives -2.
    // Values beyond 32 bits stop at the nearest limit, and NaN gives 0.
    const struct {
        double x;
        int32_t expected;
    } cases[] = {{1.5, 2},
                 {1.49, 1},
                 {-1.5, -1},
                 {-1.51, -2},
                 {2.5, 3},
                 {-2.5, -2},
                 {0.0, 0},
                 {-0.4999, 0},
                 {1e12, INT32_MAX},
                 {-1e12, INT32_MIN},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.x), c.expected) << c.x;
}

TEST(GeometryTest, RoundAgreesWithFloorAndCeilEverywhere) {
    // What Round is defined as, through the library's floor and ceil.
    const auto byLibrary = [](double x) {
        // NaN has to go first: it fails every comparison below and would reach the cast, where
        // converting it to an integer is undefined.
        if (std::isnan(x)) return 0;
        const double f = std::floor(x);
        // For -1.5 the floor is -2 and the gap exactly 0.5, so the ceiling -1 is taken. For -1.51
        // the gap is 0.49 and -2 stays.
        const double r = x - f < 0.5 ? f : std::ceil(x);
        // The limits are applied while the value is still a double, because casting one outside
        // the int32_t range is undefined.
        if (r >= 2147483647.0) return INT32_MAX;
        if (r <= -2147483648.0) return INT32_MIN;
        return static_cast<int32_t>(r);
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The value just below 0.5 catches rounding by floor(x + 0.5), since that sum already rounds
    // up to 1.0 in a double. The entries near 2147483647 and -2147483648 sit on both sides of the
    // point where the result starts to be clamped.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  std::nextafter(0.5, 0.0),
                                  std::nextafter(-0.5, 0.0),
                                  std::nextafter(0.5, 1.0),
                                  4.9406564584124654e-324,
                                  -4.9406564584124654e-324,
                                  2147483646.5,
                                  2147483646.4999998,
                                  std::nextafter(2147483647.0, 0.0),
                                  2147483647.0,
                                  2147483647.5,
                                  -2147483647.5,
                                  std::nextafter(-2147483648.0, 0.0),
                                  -2147483648.0,
                                  -2147483648.5,
                                  -2147483649.0,
                                  4503599627370495.5,
                                  9007199254740993.0,
                                  1e300,
                                  -1e300,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN()};
    // Every half between -100 and 100 and its neighbours, and random reals
    // of every size.
    for (int h = -200; h <= 200; ++h) {
        // Each half comes with the closest double on either side, where the choice between floor
        // and ceiling flips.
        const double x = h / 2.0;
        values.insert(values.end(), {x, std::nextafter(x, -inf), std::nextafter(x, inf)});
    }
    // A fixed start value makes the shift-and-xor sequence the same on every run, so a failure can
    // be repeated. It must not be zero, which the three steps would leave at zero for ever.
    uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 200000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        // Exponents around the 32-bit range, where the fast path ends.
        const double x = std::ldexp(static_cast<double>(bits >> 11) / 9007199254740992.0, static_cast<int>(bits % 70) - 30);
        // The exponent bits % 70 - 30 runs from -30 to 39, so sizes range from tiny fractions to
        // just under 2^39, far past the 32-bit limit. The lowest bit picks the sign.
        values.push_back((bits & 1u) != 0 ? -x : x);
    }
    for (const double x : values)
        EXPECT_EQ(Round(x), byLibrary(x)) << std::hexfloat << x;
}

TEST(GeometryTest, Bits) {
    EXPECT_EQ(GetBit(5, 2), 1);
    EXPECT_EQ(GetBit(5, 34), 1); // bit numbers wrap at 32
    EXPECT_EQ(GetBit(5, 1), 0);
    int32_t flags = 0;
    // Bit 31 is the sign bit, so setting it alone in a zero word gives INT32_MIN.
    SetBit(flags, 31);
    EXPECT_EQ(flags, INT32_MIN);
    SetBit(flags, 0);
    ClearBit(flags, 31);
    EXPECT_EQ(flags, 1);
    // From 1, toggling bit 0 gives 0; bit 33 then wraps to bit 1 and gives 2.
    ToggleBit(flags, 0);
    ToggleBit(flags, 33);
    EXPECT_EQ(flags, 2);
}

TEST(GeometryTest, Distances) {
    EXPECT_FLOAT_EQ(GetDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(GetDistanceSq(1, 1, 4, 5), 25.0f);
    // The true distance is 2.83: the fraction is cut off, not rounded to 3.
    EXPECT_EQ(GetDistanceInt(0, 0, 2, 2), 2);
    EXPECT_EQ(GetDistanceInt(INT32_MIN, 0, INT32_MAX, 0), INT32_MAX); // no wrap into a negative sum
    EXPECT_EQ(GetDistanceSqInt(-3, 0, 0, 4), 25);
    EXPECT_EQ(GetDistanceSqInt(0, 0, 65536, 0), 0); // 2^32 wraps like the data's integers
    // Along one axis the approximation comes to about 0.961 of the true length, cut to a whole
    // number: 20000000 gives 19218750, 1000 gives 960, and 1 gives 0. The last row has no positive
    // counterpart of INT32_MIN in 32 bits and must end at the upper limit instead of wrapping.
    const struct {
        int32_t dx, dy, expected;
    } approx[] = {{3, 4, 5},
                  {-10, 0, 9},
                  {1, 0, 0},
                  {0, -1000, 960},
                  {20000000, 0, 19218750},
                  {INT32_MIN, INT32_MIN, INT32_MAX}};
    for (const auto& c : approx)
        EXPECT_EQ(ApproxDistance(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

TEST(GeometryTest, AnglesPointUpAndGrowClockwise) {
    // A negative y points up on the screen, hence (0, -1) is heading 0 and (0, 1) is 180.
    const struct {
        float x, y, angle;
    } cases[] = {{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, 270}, {1, -1, 45}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GetAngle(0, 0, c.x, c.y), c.angle);
        EXPECT_FLOAT_EQ(GetAngleInt(0, 0, static_cast<int32_t>(c.x), static_cast<int32_t>(c.y)), c.angle);
    }
    // The integer form truncates atan2 before turning it: -89.4 degrees -> -89 -> 1.
    EXPECT_FLOAT_EQ(GetAngleInt(0, 0, 1000, -97000), 1.0f);
    // A heading just left of up never comes out as 360.
    const float a = GetAngle(0, 0, -1e-30f, -1.0f);
    // The range is half open: code that compares or subtracts headings may rely on 360 being
    // written as 0.
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
}

// The heading is the remainder of atan2's degrees plus 450 by 360; it is
// worked out without fmod where that gives the same bits. Every direction a
// float can point in round the circle, the signed zeros, the extremes and
// NaN give what fmod gives.
TEST(GeometryTest, AnglesMatchTheRemainderBitForBit) {
    // Adding 450 turns atan2's zero from right to up (90) and keeps the sum positive (360). Right
    // is 0 + 450 = 450, which leaves 90; up is -90 + 450 = 360, which leaves 0.
    const auto byRemainder = [](float x, float y) {
        const double a =
            std::atan2(static_cast<double>(y), static_cast<double>(x)) * (180.0 / std::numbers::pi);
        const float angle = static_cast<float>(std::fmod(a + 450.0, 360.0));
        // A double just under 360 can become 360.0f when narrowed to float, so the bound is tested
        // after the conversion.
        return angle >= 360.0f ? 0.0f : angle;
    };
    const float big = std::numeric_limits<float>::max(), tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<float, float>> points = {
        {0.0f, 0.0f},  {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {big, -big}, {-big, tiny},
        {tiny, -tiny}, {inf, inf},    {-inf, 0.0f},  {nan, 1.0f},    {1.0f, nan}, {-1e-30f, -1.0f}};
    // 3600 steps of pi / 1800 go once round the circle, a tenth of a degree at a time.
    for (int k = 0; k < 3600; ++k) {
        const double t = k * std::numbers::pi / 1800;
        points.emplace_back(static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)));
    }
    for (const auto& [x, y] : points) {
        const float want = byRemainder(x, y), got = GetAngle(0, 0, x, y);
        // The payload bits of a NaN are not fixed, so only its being NaN is compared. Elsewhere
        // the bit patterns tell 0.0 from -0.0, which == would treat as equal.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << x << "," << y;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << x << "," << y;
    }
}

TEST(GeometryTest, TurnDirectionAndDifference) {
    // The direction is 1 for clockwise, -1 for counter-clockwise and 0 for equal headings, always
    // the shorter way: 350 to 10 is 20 clockwise. At exactly 180 both ways are equally long and
    // the sign of to - from decides, so 0 to 180 gives 1 and 180 to 0 gives -1.
    const struct {
        float from, to;
        int32_t dir;
        float diff;
    } cases[] = {{350, 10, 1, 20},  {10, 350, -1, 20}, {0, 180, 1, 180},
                 {180, 0, -1, 180}, {45, 45, 0, 0},    {90, 100, 1, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetTurnDirection(c.from, c.to), c.dir) << c.from << "->" << c.to;
        EXPECT_FLOAT_EQ(GetAngleDifference(c.from, c.to), c.diff) << c.from << "->" << c.to;
    }
}

TEST(GeometryTest, NormalizeAngle) {
    // The return value tells whether the angle had to be changed. For -1e-7f, adding 360 rounds to
    // 360.0f in a float, which is outside the range and has to become 0.
    const struct {
        float in, out;
        bool changed;
    } cases[] = {{370, 10, true}, {-10, 350, true}, {-360, 0, true},  {359.5f, 359.5f, false},
                 {720, 0, true},  {0, 0, false},    {-1e-7f, 0, true}};
    for (const auto& c : cases) {
        float a = c.in;
        EXPECT_EQ(NormalizeAngle(a), c.changed) << c.in;
        EXPECT_FLOAT_EQ(a, c.out) << c.in;
    }
    // INT32_MIN is 128 below a multiple of 360, so its remainder is -128 and the result 360 - 128
    // = 232. It cannot be reached by negating the input first, as that overflows.
    const struct {
        int32_t in, out;
        bool changed;
    } ints[] = {
        {370, 10, true}, {-10, 350, true}, {-720, 0, true}, {359, 359, false}, {INT32_MIN, 232, true}};
    for (const auto& c : ints) {
        int32_t a = c.in;
        EXPECT_EQ(NormalizeAngleInt(a), c.changed) << c.in;
        EXPECT_EQ(a, c.out) << c.in;
    }
}

// The short cuts around the library remainder must give its very bits: the
// AI's aim (and so every seeded game) rests on these angles.
TEST(GeometryTest, AngleRemaindersMatchTheLibraryRemainderBitForBit) {
    // Reference for NormalizeAngle: infinities, NaN and angles already in range come back
    // untouched.
    const auto normalized = [](float a) {
        if (!std::isfinite(a) || (a >= 0.0f && a < 360.0f)) return a;
        if (a >= 360.0f) return std::fmod(a, 360.0f);
        const float r = std::fmod(a, 360.0f);
        // The remainder of -720 is -0.0, which compares equal to zero and is replaced by a plain
        // 0.0. Without this test 360 + r would give 360.
        a = r == 0.0f ? 0.0f : 360.0f + r;
        return a >= 360.0f ? 0.0f : a;
    };
    // Reference for HeadingMean with two headings: the second is rewritten as the first plus the
    // shorter turn, so the plain average cannot land on the opposite side. For 350 and 10 the turn
    // is 20, the sum 350 + 370 = 720, and half of it, 360, becomes 0.
    const auto mean = [](float first, float second) {
        // This is the first heading's own share, with a turn of zero. Adding 0.0 also clears the
        // sign of a negative zero.
        double sum = first + 0.0;
        double d = std::fmod(static_cast<double>(second) - first, 360.0);
        if (d > 180) d -= 360;
        // The turn ends up above -180 and at most 180, so a half turn always counts as clockwise:
        // 180 followed by 0 averages 180 and 360 to 270.
        if (d <= -180) d += 360;
        sum += first + d;
        auto m = static_cast<float>(sum / 2);
        // The halved sum can lie outside 0 to 360, so it is brought back by the same steps as in
        // normalized; NaN and infinity pass through.
        if (std::isfinite(m) && !(m >= 0.0f && m < 360.0f)) {
            const float r = std::fmod(m, 360.0f);
            m = m >= 360.0f ? r : (r == 0.0f ? 0.0f : (360.0f + r >= 360.0f ? 0.0f : 360.0f + r));
        }
        return m;
    };
    std::vector<float> angles = {-1e30f, -1080.5f, -720.0f, -360.0f, -1e-7f,
                                 0.0f,   359.5f,   360.0f,  720.0f,  1e30f};
    // Multiples of 360 are where a short cut switches branch, so the four nearest floats on each
    // side of them are tried as well.
    for (const float edge : {-720.0f, -360.0f, 0.0f, 360.0f, 720.0f}) {
        float below = edge, above = edge;
        for (int i = 0; i < 4; ++i) {
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
            angles.push_back(below);
            angles.push_back(above);
        }
    }
    for (int i = -2000; i <= 2000; ++i)
        angles.push_back(static_cast<float>(i) * 0.731f);
    for (const float a : angles) {
        float n = a;
        NormalizeAngle(n);
        EXPECT_EQ(std::bit_cast<uint32_t>(n), std::bit_cast<uint32_t>(normalized(a))) << a;
    }
    // Every seventh neighbouring pair is enough here. Both headings are normalized first, so the
    // mean is tested on headings in the 0 to 360 range.
    for (size_t i = 0; i + 1 < angles.size(); i += 7) {
        const float first = normalized(angles[i]), second = normalized(angles[i + 1]);
        HeadingMean m;
        m.Add(first);
        m.Add(second);
        EXPECT_EQ(std::bit_cast<uint32_t>(m.Mean()), std::bit_cast<uint32_t>(mean(first, second)))
            << first << " " << second;
    }
}

TEST(GeometryTest, RotatedImageSizeAndRotation) {
    EXPECT_EQ(GetRotatedWidth(100, 50, 0), 100);
    EXPECT_EQ(GetRotatedHeight(100, 50, 0), 50);
    EXPECT_EQ(GetRotatedWidth(100, 50, 90), 50);
    // A quarter turn swaps the sides. At 45 degrees a square of 100 spans 141.4, returned as 141.
    EXPECT_EQ(GetRotatedWidth(100, 100, 45), 141);
    const ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(100, 50, 0, 0, 0)});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetRotatedWidth(image, 90), 50);
    EXPECT_EQ(GetRotatedHeight(image, 90), 100);
    // A null image counts as having no size instead of being an error.
    EXPECT_EQ(GetRotatedWidth(nullptr, 30), 0);
    EXPECT_EQ(GetRotatedHeight(ImagePtr{}, 30), 0);

    float x = 10, y = 0; // at heading 90 from the centre, 10 away
    // The arguments are the turn, the centre and a factor for the distance. Heading 90 turned by
    // 90 is 180, straight down, and 10 * 2 = 20 away, so the point lands on (0, 20).
    EXPECT_TRUE(RotatePointAround(x, y, 90, 0, 0, 2));
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, 20, 1e-4);
    // The integer form starts straight up at 10, turns to heading 90 and ends 10 * 1.5 = 15 to the
    // right.
    int32_t ix = 0, iy = -10;
    EXPECT_TRUE(RotatePointAroundInt(ix, iy, 90, 0, 0, 1.5f));
    EXPECT_EQ(ix, 15);
    EXPECT_EQ(iy, 0);
}

TEST(GeometryTest, Rectangles) {
    int32_t x, y, w, h;
    IntersectRects(0, 0, 100, 100, 50, 50, 100, 100, x, y, w, h);
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{50, 50, 50, 50}));
    // Swapping the two rectangles must give the same intersection.
    IntersectRects(50, 50, 100, 100, 0, 0, 100, 100, x, y, w, h);
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{50, 50, 50, 50}));
    IntersectRects(0, 0, 10, 10, 20, 0, 10, 10, x, y, w, h); // apart: not clamped
    // The left edge is the larger one, 20, and the right edge the smaller one, 10, so the width is
    // 10 - 20 = -10. A caller has to test the sign before using the result as an area.
    EXPECT_EQ(w, -10);

    EXPECT_TRUE(RectsOverlap(0, 0, 10, 10, 10, 0, 5, 5)); // a shared edge counts
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 11, 0, 5, 5));
    EXPECT_FALSE(RectsOverlap(0, 0, 10, 10, 0, -20, 5, 5));
}

TEST(GeometryTest, Segments) {
    EXPECT_FLOAT_EQ(GetPointSegmentDistance(5, 5, 0, 0, 0, 10), 5.0f);
    EXPECT_FLOAT_EQ(GetPointSegmentDistance(3, 4, 0, 0, 0, 0), 5.0f); // coinciding ends: to a
    // The foot of the perpendicular would be at y = 13, beyond the segment, so the distance is
    // taken to the end point (0, 10).
    EXPECT_FLOAT_EQ(GetPointSegmentDistance(0, 13, 0, 0, 0, 10), 3.0f);
    float x = -1, y = -1;
    EXPECT_FALSE(GetClosestPointOnSegment(1, 1, 2, 2, 2, 2, x, y));
    EXPECT_EQ(x, -1); // nothing written

    EXPECT_TRUE(SegmentsIntersect(0, 0, 10, 0, 5, -5, 5, 5));
    EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 0, 10, -5, 10, 5)); // touches the end point
    EXPECT_FALSE(SegmentsIntersect(0, 0, 10, 0, 0, 1, 10, 1));   // parallel
    EXPECT_TRUE(GetSegmentIntersection(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 5);
}

TEST(GeometryTest, ClosestApproach) {
    // Head-on at a closing speed of 2 from 10 apart.
    EXPECT_FLOAT_EQ(GetTimeOfClosestApproach(0, 0, 1, 0, 10, 0, -1, 0), 5);
    // Each mover is given as a position followed by its velocity. The gap of 10 closes at 2, so
    // they meet after 5 and the distance there is 0.
    EXPECT_FLOAT_EQ(GetClosestApproachDistance(0, 0, 1, 0, 10, 0, -1, 0), 0);
    // The shared vertical speed of 3 cancels out, as only the relative velocity counts.
    EXPECT_FLOAT_EQ(GetClosestApproachDistance(0, 0, 1, 3, 10, 0, -1, 3), 0);
    // After passing each other the nearest moment lies in the past.
    EXPECT_FLOAT_EQ(GetClosestApproachDistance(20, 0, 1, 0, 0, 0, -1, 0), -1);
    // The squared form marks a past approach with -1 too. A real squared distance cannot be
    // negative, so a caller can tell the two apart.
    EXPECT_FLOAT_EQ(GetClosestApproachDistanceSq(20, 0, 1, 0, 0, 0, -1, 0), -1);
    // Passing 4 apart.
    EXPECT_FLOAT_EQ(GetClosestApproachDistanceSq(0, 0, 1, 0, 10, 4, -1, 0), 16);
    // Equal velocities keep the current distance.
    EXPECT_FLOAT_EQ(GetTimeOfClosestApproach(0, 0, 2, 2, 3, 4, 2, 2), 0);
    // With no relative velocity there is nothing to divide by, so the time is 0 and the distance
    // the present one, 5 for an offset of 3 and 4.
    EXPECT_FLOAT_EQ(GetClosestApproachDistance(0, 0, 2, 2, 3, 4, 2, 2), 5);
}

// The arguments are the shooter, the projectile speed, the target's position, speed and heading,
// the two outputs and a flag. The result tells whether a meeting point was found. If none was,
// flag 1 writes a guess ahead of the target and flag 0 writes (0, 0), so the outputs are
// overwritten either way.
TEST(GeometryTest, InterceptPoint) {
    float ax = -1, ay = -1;
    // A target standing still is aimed at directly.
    EXPECT_TRUE(GetInterceptPoint(0, 0, 10, 50, 60, 0, 90, ax, ay, 0));
    EXPECT_EQ(ax, 50);
    EXPECT_EQ(ay, 60);

    // Target 100 above the shooter flying right at 5, projectile at 10: the
    // target travels t*5 and the projectile sqrt(100^2 + (5t)^2) = 10t.
    EXPECT_TRUE(GetInterceptPoint(0, 0, 10, 0, -100, 5, 90, ax, ay, 0));
    // From 100^2 + 25t^2 = 100t^2 follows t = 100 / sqrt(75), about 11.55, and the target covers
    // 5t = 57.7, which is 100 / sqrt(3).
    const float travel = 100.0f / std::sqrt(3.0f);
    EXPECT_NEAR(ax, travel, 1e-3);
    EXPECT_NEAR(ay, -100, 1e-3);

    // Flying straight away (C = 180): never solved, whatever the speeds.
    EXPECT_FALSE(GetInterceptPoint(0, 0, 100, 0, -100, 5, 0, ax, ay, 1));
    EXPECT_NEAR(ax, 0, 1e-3);
    // The guess multiplies distance by target speed and divides by projectile speed, 100 * 5 / 100
    // = 5, then moves the target on by 5 * 5 = 25, to y = -125.
    EXPECT_NEAR(ay, -100 - 5 * (100 * 5 / 100.0f), 1e-3); // ahead of the target
    EXPECT_FALSE(GetInterceptPoint(0, 0, 100, 0, -100, 5, 0, ax, ay, 0));
    EXPECT_EQ(ax, 0);
    EXPECT_EQ(ay, 0);

    // Too fast to catch sideways (asin argument above 1): the no-triangle case.
    EXPECT_FALSE(GetInterceptPoint(0, 0, 1, 0, -100, 5, 90, ax, ay, 1));
    // Here the same guess gives 100 * 5 / 1 = 500, and 5 * 500 = 2500 to the right.
    EXPECT_NEAR(ax, 5 * (100 * 5 / 1.0f), 1e-2);
    EXPECT_NEAR(ay, -100, 1e-2);

    // No projectile speed: the target's position with the fall-back, else (0, 0).
    const float speeds[] = {0.0f, -3.0f};
    // Zero and negative speeds share one path, because the guess above would divide by them.
    for (float s : speeds) {
        EXPECT_FALSE(GetInterceptPoint(0, 0, s, 7, 8, 5, 90, ax, ay, 1));
        EXPECT_EQ(ax, 7);
        EXPECT_EQ(ay, 8);
        EXPECT_FALSE(GetInterceptPoint(0, 0, s, 7, 8, 5, 90, ax, ay, 0));
        EXPECT_EQ(ax, 0);
        EXPECT_EQ(ay, 0);
    }

    // Outputs stay finite for extreme or broken input.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the first row 100 * 1e30 / 1e-30 is far beyond a float, and in the last two NaN would
    // spread through the trigonometry. Only the outputs are checked, not the return value.
    const float inputs[][3] = {{1e-30f, 1e30f, 90}, {10, 1e38f, 0}, {nan, 5, 90}, {10, 5, nan}};
    for (const auto& in : inputs) {
        GetInterceptPoint(0, 0, in[0], 0, -100, in[1], in[2], ax, ay, 1);
        EXPECT_TRUE(std::isfinite(ax) && std::isfinite(ay));
    }
}

TEST(GeometryTest, HeadingMeanTakesTheShortWayRound) {
    struct Case {
        std::vector<float> headings;
        float mean;
    };
    // For 340, 350 and 30 the last counts as 390, so the mean is 1080 / 3 = 360, which becomes 0;
    // the plain average would be 240. With no headings the mean is 0.
    const std::vector<Case> cases = {
        {{}, 0},
        {{90}, 90},
        {{10, 30}, 20},
        {{350, 10}, 0},
        {{10, 350}, 0},
        {{170, 190}, 180},
        {{340, 350, 30}, 0},
        {{0, 180}, 90},
        {{359.5f, 0.5f, 1.5f}, 0.5f},
    };
    for (const Case& c : cases) {
        HeadingMean mean;
        for (float h : c.headings)
            mean.Add(h);
        EXPECT_EQ(mean.Count(), static_cast<int32_t>(c.headings.size()));
        // The comparison does not wrap, so a mean of 359.9999 where 0 is expected fails.
        EXPECT_NEAR(mean.Mean(), c.mean, 1e-3) << testing::PrintToString(c.headings);
    }
}

TEST(GeometryTest, ALeadMeanIsTheMeanOfEveryShotsOwnHeading) {
    // Shot types: two moving shots of different speeds and a ray. Runs of
    // one type share a heading; the mean must come out bit for bit as the
    // plain mean of every shot's own heading, whatever the mix.
    const float speeds[] = {20, 7, 0};
    // Type 2 is the ray, which has no travel time; the other types take their speed from the
    // table.
    auto kind = [&](int32_t type) {
        return type == 2 ? LeadHeadingMean::ShotKind{true, 0}
                         : LeadHeadingMean::ShotKind{false, speeds[type]};
    };
    struct Target {
        float x, y, speed, heading;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Target> targets = {
        {0, -1000, 5, 90}, {0, -1000, 0, 0}, {700, 300, 9, 200}, {-5, 0.25f, 3, 359}, {nan, 100, 5, 90}};
    // The mixes hold single shots, runs of one type, and a type that returns after another (0, 1,
    // 0), where a heading kept from the run before would be wrong.
    const std::vector<std::vector<int32_t>> mixes = {{0},       {0, 0, 0}, {2},      {2, 2},
                                                     {0, 0, 1}, {0, 1, 0}, {1, 2, 2}};
    for (const Target& t : targets) {
        for (const std::vector<int32_t>& shots : mixes) {
            SCOPED_TRACE(testing::Message() << t.x << "," << t.y << " " << testing::PrintToString(shots));
            LeadHeadingMean lead(0, 0, t.x, t.y, t.speed, t.heading);
            HeadingMean plain;
            for (const int32_t type : shots) {
                lead.Add(type, [&] { return kind(type); });
                // A ray hits at once and is aimed at where the target is now; a moving shot is
                // aimed at where the target will be.
                plain.Add(type == 2 ? GetAngle(0, 0, t.x, t.y)
                                    : GetLeadHeading(0, 0, speeds[type], t.x, t.y, t.speed, t.heading));
            }
            EXPECT_EQ(lead.Count(), plain.Count());
            if (std::isnan(plain.Mean()))
                EXPECT_TRUE(std::isnan(lead.Heading()));
            else
                EXPECT_EQ(std::bit_cast<uint32_t>(lead.Heading()), std::bit_cast<uint32_t>(plain.Mean()));
        }
    }
    // An empty mean must give 0 and not the NaN of dividing zero by zero.
    EXPECT_EQ(LeadHeadingMean(0, 0, 1, 1, 0, 0).Heading(), 0) << "no shot";
}
