// Steering by command: the turn and speed commands (SteeringInput bits 1
// left, 2 right, 4 up, 8 down) and the wanted speed the AI gives to fly to a
// point, keep station by an object or fly for where it will be met.
#include "ships/ShipAITestSupport.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "world/WayPoint.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Gives a ship at a known place and speed a single steering call and checks the command bits, the
// wanted speed and the distance returned. Up is negative y here and an angle of 90 points right.
// FollowObject builds on FlyTo and replaces its speed bits by a wanted speed, and InterceptObject
// does the same for a predicted meeting point. The later tests turn to the waypoint list: what
// each lock value permits, and random points checked by repeating the same seeded draws.
constexpr int32_t kLeft = 1, kRight = 2, kUp = 4, kDown = 8;

class ShipSteeringTest : public ShipAIFixture {
  protected:
    void SetUp() override {
        ShipAIFixture::SetUp();
        // This is the full speed that shows up as a wanted speed of 20 in the tables below.
        Hull(hull).MaxSpeed = 20;
    }
    // A ship at the origin heading up at speed 5, stopping within 10 frames.
    std::shared_ptr<Ship> Flyer() {
        std::shared_ptr<Ship> ship = Make(kRed, 0, 0);
        ship->YSpeed = -5;
        // Losing 0.5 a frame takes the speed from 5 to 0 in 10 frames, the number on which the
        // braking cases rest.
        ship->SpeedAccel = 0.5f;
        ship->SteeringInput = 0;
        ship->SollSpeed = -7; // a mark: untouched
        ++FrameNumber;
        return ship;
    }
};

TEST_F(ShipSteeringTest, FlyToTurnsAndBrakesInTime) {
    struct Case {
        const char* name;
        int32_t x, y;
        float brake;
        int32_t radius;
        uint8_t control;
        int32_t bits;
        float soll;
    };
    // Stopping from speed 5 covers roughly 25, so a factor of 1 leaves ample room before a point
    // 500 away, while 100 stretches that to some 2500 and brakes at once. Control 2 answers with
    // the up and down bits and leaves the mark of -7; control 1 sets the wanted speed instead, and
    // only outside the radius.
    const std::vector<Case> cases = {
        {"1e-9 brakes as 0", 0, -500, 0.000000001f, 100, 2, kUp, -7},
        {"no brake factor", 0, -500, 0, 100, 2, kUp, -7},
        {"a stop needs 10 frames", 0, -500, 1, 100, 2, kUp, -7},
        {"a large factor brakes early", 0, -500, 100, 100, 2, kDown, -7},
        {"inside the radius", 0, -50, 0, 100, 2, kDown, -7},
        {"a point to the right", 500, 0, 0, 100, 2, kRight | kUp, -7},
        {"a point to the left", -500, 0, 0, 100, 2, kLeft | kUp, -7},
        {"turning inside the radius", 50, 0, 0, 100, 2, kRight | kDown, -7},
        {"thrust control", 500, -500, 100, 100, 1, kRight, 20},
        {"thrust control inside", 50, 0, 100, 100, 1, kRight, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        General.AlternativeControl = c.control;
        std::shared_ptr<Ship> ship = Flyer();
        EXPECT_EQ(ship->FlyTo(c.x, c.y, c.brake, c.radius), ApproxDistance(-c.x, -c.y));
        EXPECT_EQ(ship->SteeringInput, c.bits);
        EXPECT_FLOAT_EQ(ship->SollSpeed, c.soll);
    }
    General.AlternativeControl = 2;
    std::shared_ptr<Ship> still = Flyer();
    // Without acceleration the number of frames to a stop would be a division by zero. Even the
    // large factor that braked above must then leave the ship flying on.
    still->SpeedAccel = 0;
    still->FlyTo(0, -500, 100, 100);
    EXPECT_EQ(still->SteeringInput, kUp) << "no acceleration, no brake distance";
}

TEST_F(ShipSteeringTest, FollowObjectMatchesSpeedAndHoldsWhenAhead) {
    std::shared_ptr<Ship> lead = Make(kRed, 0, 0);
    lead->YSpeed = -5; // heading up at 5
    struct Case {
        const char* name;
        float x, y;
        int32_t radius, offsetX, offsetY;
        float leadAngle;
        int32_t angleStep;
        int32_t bits;
        bool ahead;
    };
    // Ahead: the lead's speed near the point down to a quarter of it at 20
    // radii; otherwise up to full speed there. k = min(dist / 10 / radius / 2, 1).
    const std::vector<Case> cases = {
        {"ahead: held", 0, -500, 10, 0, 0, 0, 0, 0, true},
        {"behind, far off", 0, 500, 10, 0, 0, 0, 0, kLeft, false},
        {"behind, near", 0, 50, 100, 0, 0, 0, 0, kLeft, false},
        {"ahead beyond 250 x its speed", 0, -2000, 10, 0, 0, 0, 0, kRight, false},
        {"the offset turns with the lead", 100, 40, 100, 0, -100, 90, 0, kLeft, false},
        {"on the angle step", 100, 40, 100, 0, -100, 80, 45, kLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lead->Angle = c.leadAngle;
        System.AngleStep = c.angleStep;
        std::shared_ptr<Ship> ship = Flyer();
        ship->XPos = c.x;
        ship->YPos = c.y;
        // Facing right makes the turn definite: a point above needs left and one below needs
        // right.
        ship->Angle = 90;
        const int32_t dist = ship->FollowObject(*lead, c.radius, c.offsetX, c.offsetY);
        // The offset (0, -100) turned by 90 degrees is (100, 0). At angle 80 a step of 45 rounds
        // the heading to 90, so both offset cases aim at the same point.
        const float px = c.leadAngle == 0 ? 0 : 100, py = 0;
        EXPECT_EQ(dist, ApproxDistance(TruncToInt(c.x - px), TruncToInt(c.y - py)));
        EXPECT_EQ(ship->SteeringInput & (kLeft | kRight), c.bits);
        EXPECT_EQ(ship->SteeringInput & (kUp | kDown), 0) << "FlyTo's speed command is cancelled";
        const float k = std::min(static_cast<float>(dist) / 10 / static_cast<float>(c.radius) / 2, 1.0f);
        EXPECT_NEAR(ship->SollSpeed, 5 * (1 - k) + (c.ahead ? 1.25f : 20.0f) * k, 1e-4);
    }
    // Both values were left over from the last case and would turn the point away from the lead
    // itself.
    System.AngleStep = 0;
    lead->Angle = 0;
    General.AlternativeControl = 1;
    std::shared_ptr<Ship> ship = Flyer();
    ship->XPos = 50;
    ship->FollowObject(*lead, 100, 0, 0);
    EXPECT_FLOAT_EQ(ship->SollSpeed, -7) << "thrust control sets no wanted speed inside the radius";
    ship->YPos = 500;
    ship->FollowObject(*lead, 100, 0, 0);
    EXPECT_FLOAT_EQ(ship->SollSpeed, 20) << "and full speed outside it";
}

TEST_F(ShipSteeringTest, InterceptObjectFliesForTheMeetingPoint) {
    std::shared_ptr<Ship> lead = Make(kBlue, 0, -1000);
    lead->XSpeed = 5; // heading right at 5
    std::shared_ptr<Ship> ship = Flyer();
    ship->YSpeed = -10;
    ++FrameNumber;
    float mx = 0, my = 0;
    // The expected point comes from the same geometry function. By plain geometry a ship at 10
    // catches a lead crossing 1000 above it at 5 about 577 to the right, hence the right turn.
    GetInterceptPoint(0, 0, 10, 0, -1000, 5, 90, mx, my, 1);
    EXPECT_EQ(ship->InterceptObject(*lead, 10, 0, 0), ApproxDistance(-TruncToInt(mx), -TruncToInt(my)));
    EXPECT_EQ(ship->SteeringInput, kRight);
    EXPECT_FLOAT_EQ(ship->SollSpeed, 20);
    // A lead coming its way: the ahead test measures to the lead itself
    // (against 250 x 5), not to the nearer meeting point.
    struct Case {
        float leadX;
        int32_t turn;
        float soll;
    };
    // Both leads fly towards the ship. At 1200 it is within 1250 and holds at 1.25; at 1400 it
    // turns and takes full speed. Closing at 15 in total, they would meet about 800 and 933 from
    // the ship, both under 1250, so a test against the meeting point would wrongly hold in both
    // cases.
    for (const Case& c : {Case{-1200, 0, 1.25f}, Case{-1400, kLeft, 20}}) {
        SCOPED_TRACE(c.leadX);
        lead->XPos = c.leadX;
        lead->YPos = 0;
        ship->SteeringInput = 0;
        ship->InterceptObject(*lead, 10, 0, 0);
        EXPECT_EQ(ship->SteeringInput & (kLeft | kRight), c.turn);
        EXPECT_FLOAT_EQ(ship->SollSpeed, c.soll);
    }
}

// A waypoint's point, whichever of its coordinate forms it has.
std::pair<int32_t, int32_t> PointOf(const std::shared_ptr<WayPoint>& p) {
    return {p->XPos, p->YPos};
}

TEST_F(ShipSteeringTest, WayPointLocksFindsAndClears) {
    std::shared_ptr<Ship> ship = Flyer();
    EXPECT_EQ(ship->FindWayPoint(0), -1);
    EXPECT_EQ(ship->HasLockedWayPoints(), 0);
    // Locks 0, 2, 1, 0, 2.
    for (int lock : {0, 2, 1, 0, 2})
        ship->AddWayPoint(lock, 0, nullptr, static_cast<uint8_t>(lock), 0);
    // The last argument 1 inserts at the front, giving the locks 3, 0, 2, 1, 0, 2, on which the
    // indexes below depend.
    ship->AddWayPoint(99, 0, nullptr, 3, 1);
    EXPECT_EQ(PointOf(ship->WayPoints[0]).first, 99) << "a waypoint inserted first is flown to first";
    // Asking for 0 answers the front point whatever its lock, here one with lock 3. Other values
    // look for that exact lock.
    EXPECT_EQ(ship->FindWayPoint(0), 0);
    EXPECT_EQ(ship->FindWayPoint(1), 3);
    EXPECT_EQ(ship->FindWayPoint(7), -1);
    EXPECT_EQ(ship->HasLockedWayPoints(), 1);
    EXPECT_EQ(ship->RemoveWayPoint(3, 0), 0) << "locked";
    // Six points end at index 5. The 1 overrides a lock but cannot help an index that is out of
    // range.
    EXPECT_EQ(ship->RemoveWayPoint(6, 1), 0) << "no such point";
    const auto locks = [&ship] {
        std::vector<int> out;
        for (const auto& p : ship->WayPoints)
            out.push_back(p->Locked);
        return out;
    };
    const auto refill = [&] {
        ship->WayPoints.clear();
        for (int lock : {3, 0, 2, 1, 0, 2})
            ship->AddWayPoint(0, 0, nullptr, static_cast<uint8_t>(lock), 0);
    };
    refill();
    // The argument selects what goes: -1 removes only unlocked points, a positive value only those
    // with that lock, and 0, further down, removes everything, lock 3 included.
    ship->ClearWayPoints(-1);
    EXPECT_EQ(locks(), (std::vector<int>{3, 2, 1, 2})) << "the locked ones stay in their order";
    ship->ClearWayPoints(2);
    EXPECT_EQ(locks(), (std::vector<int>{3, 1}));
    General.SectorsActive = 0;
    EXPECT_EQ(ship->ClearLockedWayPoints(), 0);
    EXPECT_EQ(locks(), (std::vector<int>{3, 1}));
    General.SectorsActive = 1;
    // Lock 1 is dropped only while SectorsActive is set; lock 3 stays either way. The return value
    // tells whether something was cleared.
    EXPECT_EQ(ship->ClearLockedWayPoints(), 1);
    EXPECT_EQ(locks(), (std::vector<int>{3}));
    ship->ClearWayPoints(0);
    EXPECT_TRUE(ship->WayPoints.empty());
    refill();
    // Unlocking keeps the points and sets their lock to 0, unlike clearing. Here only the two with
    // lock 2 change; the argument 0 below unlocks all six.
    ship->UnlockWayPoints(2);
    EXPECT_EQ(locks(), (std::vector<int>{3, 0, 0, 1, 0, 0}));
    ship->SetWayPointLock(1, 5);
    ship->UnlockWayPoint(0);
    // Indexes -1 and 6 lie just outside the six points and must be ignored, which the unchanged
    // rest of the list shows.
    ship->SetWayPointLock(-1, 5);
    ship->SetWayPointLock(6, 5);
    EXPECT_EQ(locks(), (std::vector<int>{0, 5, 0, 1, 0, 0}));
    ship->UnlockWayPoints(0);
    EXPECT_EQ(locks(), (std::vector<int>(6, 0)));
    EXPECT_EQ(ship->RemoveWayPoint(0, 0), 1);
    // HasAI holds one bit per behaviour, so the enumerator is a shift count and not a value to
    // store as it is.
    ship->HasAI = 1 << ShipAI::FollowWayPoints;
    EXPECT_EQ(ship->HasWayPointBehaviour(), 1);
    ship->HasAI = 1 << ShipAI::Attack;
    EXPECT_EQ(ship->HasWayPointBehaviour(), 0);
}

TEST_F(ShipSteeringTest, RandomWayPointsReplayTheirDraws) {
    // The draws a waypoint within r of (cx, cy) takes: x, then y, until one
    // lies within r; answers the point and how many were turned down.
    const auto replay = [](double cx, double cy, double r, int& rejected) {
        rejected = 0;
        for (;;) {
            const int32_t x = Rand(static_cast<int32_t>(cx - r), static_cast<int32_t>(cx + r));
            const int32_t y = Rand(static_cast<int32_t>(cy - r), static_cast<int32_t>(cy + r));
            if (GetDistance(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(x),
                            static_cast<float>(y)) <= r)
                return std::pair<int32_t, int32_t>(x, y);
            ++rejected;
        }
    };
    Hull(hull).WayPointRadius = 300;
    Hull(hull).HomeStationRadius = 800;
    Hull(hull).WayPointTargetDist = 100;
    const int32_t post = AddStationType();
    struct Case {
        const char* name;
        uint8_t mode;
        float shipX, shipY;
        bool home;
        double cx, cy, r;
    };
    // A friendly station at (5000, 0); home at (2000, 2000).
    const std::vector<Case> cases = {
        {"near the ship", 0, 4500, 0, false, 4500, 0, 300},
        {"back to the station", 0, 0, 0, false, 5000, 0, 800},
        {"relative to a far home", 1, 0, 0, true, 2000, 2000, 800},
        {"relative to a near home", 1, 2000, 1500, true, 2000, 1500, 300},
    };
    bool someRejected = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Station> station = MakeStation(post, 5000, 0);
        station->Fraction = kGreen;
        std::shared_ptr<Ship> home = Make(kRed, 2000, 2000);
        std::shared_ptr<Ship> ship = Make(kRed, c.shipX, c.shipY);
        for (int32_t seed : {3, 5, 8, 13, 17, 2026}) {
            SeedRnd(seed);
            int rejected = 0;
            const auto [x, y] = replay(c.cx, c.cy, c.r, rejected);
            someRejected |= rejected > 0;
            ship->WayPoints.clear();
            // Seeding again with the same value gives the ship the very draws that the replay has
            // just used up.
            SeedRnd(seed);
            EXPECT_EQ(ship->AddRandomWayPoint(c.mode, c.home ? home : nullptr, 4), 0);
            ASSERT_EQ(ship->WayPoints.size(), 1u);
            EXPECT_EQ(ship->WayPoints[0]->Locked, 4);
            if (c.home) {
                EXPECT_EQ(ship->WayPoints[0]->RelativeTo, home);
                // A point tied to a home is stored as an offset from it, with a further 66 taken
                // off y, so the drawn place has to be converted before comparing.
                EXPECT_EQ(PointOf(ship->WayPoints[0]), std::make_pair(x - 2000, y - 2000 - 66));
            } else {
                EXPECT_EQ(ship->WayPoints[0]->RelativeTo, nullptr);
                EXPECT_EQ(PointOf(ship->WayPoints[0]), std::make_pair(x, y));
            }
        }
        // Without the reset the next case would find the station and ships of this one still in
        // the world.
        ResetWorld();
    }
    // Corners of the square lie outside the circle, about a fifth of its area. If no seed hit one,
    // the redraw would go untested, so other radii or seeds must keep this true.
    EXPECT_TRUE(someRejected) << "the seeds should turn some corner draws down";

    std::shared_ptr<Ship> ship = Make(kRed, 0, 0);
    EXPECT_EQ(ship->AddRandomWayPoint(1, nullptr, 0), 0) << "no home";
    EXPECT_EQ(ship->AddRandomWayPoint(2, ship, 0), 0) << "no such mode";
    EXPECT_TRUE(ship->WayPoints.empty());
    // A negative radius draws within its size; a centre that is no number
    // gives up on drawing and takes the centre.
    Hull(hull).WayPointRadius = -300;
    Hull(hull).HomeStationRadius = 0;
    EXPECT_EQ(ship->AddRandomWayPoint(0, nullptr, 0), 0);
    const auto [x, y] = PointOf(ship->WayPoints[0]);
    EXPECT_LE(x * x + y * y, 300.0 * 300.0);
    // Comparisons with NaN are false, so no draw can ever count as within the radius. The search
    // therefore needs a limit, and the 1 returned tells this outcome from the usual 0.
    ship->XPos = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ship->AddRandomWayPoint(0, nullptr, 0), 1);
}

} // namespace
