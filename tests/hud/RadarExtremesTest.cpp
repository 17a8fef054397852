// The radar under data at its extremes and broken data: each case rebuilds
// and draws a jammed radar under the sanitizers; lists stay bounded and
// finite and play goes on without a log line.
#include "RadarTestSupport.h"

#include <functional>
#include <limits>

namespace {

// Runs a table of cases through one loop: the world and the global settings are reset, two ships
// are made, and the case's Apply bends settings, ships or clock before the station is added. The
// radar then rebuilds its contact list, which must meet bounds common to the whole table and the
// case's own Check if it has one. Last the radar is drawn into a recorder, whose calls must carry
// finite coordinates. The log is looked at once, after the loop.
class RadarExtremesTest : public RadarFixture {};

struct ExtremeCase {
    const char* Name;
    // The clock comes in by reference because the lambdas do not capture the fixture, and Now,
    // unlike Jam and Hull, is not static.
    std::function<void(Ship& own, GameObject& other, int32_t& now)> Apply;
    // Checks the rebuilt list; nothing to check when empty.
    std::function<void(const Ship& own)> Check;
};

TEST_F(RadarExtremesTest, GuardsAndBadDataKeepTheRadarFiniteAndQuiet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto phantoms = [](const Ship& own) {
        int32_t n = 0;
        // A phantom has no object behind it, so its weak pointer counts as expired. A real contact
        // whose object had died would be counted too; the loop therefore holds both ships until
        // Check is done.
        for (int32_t i = 0; i < own.RadarContactCount; ++i)
            if (own.RadarContactObject[static_cast<size_t>(i)].expired()) ++n;
        return n;
    };
    const std::vector<ExtremeCase> cases{
        {"no phantom attempt without ScannerPhantomNum",
         [](Ship& own, GameObject&, int32_t&) {
             // The factor is the same 0.5 as in the next case, which does expect phantoms, so the
             // 0 here is what must stop them.
             General.ScannerPhantomNum = 0;
             Jam(own, 0.5f);
         },
         [&](const Ship& own) { EXPECT_EQ(phantoms(own), 0); }},
        {"a thousand attempts at most",
         [](Ship& own, GameObject&, int32_t&) {
             General.ScannerPhantomNum = INT32_MAX;
             Jam(own, 0.5f);
         },
         [&](const Ship& own) { EXPECT_EQ(phantoms(own), Radar::kMaxPhantomAttempts); }},
        {"a factor of -1e6: everything in range, phantoms hidden",
         [](Ship& own, GameObject&, int32_t&) { Jam(own, -1e6f); },
         [&](const Ship& own) {
             // ScannerPhantomNum keeps its default here, yet the count is still expected at the
             // cap.
             EXPECT_EQ(phantoms(own), Radar::kMaxPhantomAttempts);
             EXPECT_EQ(own.RadarContactCode.back(), -1);
         }},
        {"a NaN factor: nothing", [nan](Ship& own, GameObject&, int32_t&) { Jam(own, nan); },
         [](const Ship& own) { EXPECT_EQ(own.RadarContactCount, 0); }},
        {"ranges 0",
         [](Ship& own, GameObject&, int32_t&) {
             General.ShipRadarRangeDefault = General.StationRadarRangeDefault = 0;
             General.CommodityRadarRangeDefault = General.ProjectileRadarRangeDefault = 0;
             Jam(own, 0.5f);
         },
         [&](const Ship& own) {
             // No real object may be listed, while phantoms may stay; with no phantoms either, 0
             // equals 0 and the check still holds.
             EXPECT_EQ(own.RadarContactCount, phantoms(own));
             for (int32_t code : Codes(own))
                 EXPECT_EQ(code, -3);
         }},
        {"ranges -50000",
         [](Ship& own, GameObject&, int32_t&) {
             // A range compared by its square would lose its sign: -50000 would act as 50000 and
             // list the other ship, only about 361 away.
             General.ShipRadarRangeDefault = General.StationRadarRangeDefault = -50000;
             General.CommodityRadarRangeDefault = General.ProjectileRadarRangeDefault = -50000;
             Jam(own, 0.5f);
         },
         [&](const Ship& own) { EXPECT_EQ(own.RadarContactCount, phantoms(own)); }},
        {"HUDRadarRadiusInRange 0 with a contact at distance 0",
         [](Ship&, GameObject& other, int32_t&) {
             // With the ship on top of the own one, dividing the offset by the distance would be
             // 0/0, a NaN; the check wants exactly 0.
             Style.HUDRadarRadiusInRange = 0;
             other.XPos = other.YPos = 0;
         },
         [](const Ship& own) {
             // back() on an empty list is undefined, hence ASSERT. It leaves only this lambda, so
             // the loop goes on.
             ASSERT_GE(own.RadarContactCount, 1);
             EXPECT_EQ(own.RadarContactX.back(), 0);
             EXPECT_EQ(own.RadarContactY.back(), 0);
         }},
        {"MaxSpeed 0", [](Ship&, GameObject&, int32_t&) { Hull(kHull).MaxSpeed = 0; }, nullptr},
        {"a fraction out of range",
         [](Ship& own, GameObject& other, int32_t&) {
             // The fixture has fraction rows 0 and 1 only, so both values would index outside the
             // table, one on each side.
             own.Fraction = 99;
             other.Fraction = -5;
             Jam(own, 0.5f);
         },
         nullptr},
        {"missing images",
         [](Ship& own, GameObject&, int32_t&) {
             // This also drops the font the loop has just set. HUDRadarRetro has to follow, or the
             // assignment would overwrite it.
             Style = StyleSettings{};
             Style.HUDRadarRetro = 0;
             Jam(own, 0.5f);
         },
         nullptr},
        {"a clock near 2^31",
         [](Ship& own, GameObject&, int32_t& now) {
             // Adding more than 3 to this time overflows int32_t.
             now = INT32_MAX - 3;
             Jam(own, 0.5f);
         },
         nullptr},
        {"a clock past 2^31",
         [](Ship& own, GameObject&, int32_t& now) {
             // Seven ticks after the previous case's time once the clock has wrapped; here
             // subtracting more than 3 overflows.
             now = INT32_MIN + 3;
             Jam(own, 0.5f);
         },
         nullptr},
        // Last: the station types do not come back.
        {"no station types",
         [](Ship& own, GameObject&, int32_t&) {
             Station::SetTypeCount(0, 1);
             Jam(own, 0);
         },
         nullptr},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetWorld();
        SetDefaultSettings();
        System.StrictIni = 0;
        Style.DefaultFont = MonoFont(12);
        // A clock case leaves its own time in Now, so each round sets it again.
        Now = 123456;
        auto cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        auto own = MakeShip(0, 0);
        cam->SetFollowObject(own);
        auto other = MakeShip(300, 200);
        c.Apply(*own, *other, Now);
        // Made after Apply, since the last case removes the station types and type 0 would then
        // not exist.
        if (Station::TypeCount() > 0) MakeStation(-400, 100);
        EXPECT_EQ(Radar::Update(*own), 1);
        // The 3 stands for the two ships and the station, the only objects the loop places besides
        // the camera.
        EXPECT_LE(own->RadarContactCount, Radar::kMaxPhantomAttempts + 3);
        for (int32_t i = 0; i < own->RadarContactCount; ++i) {
            const auto at = static_cast<size_t>(i);
            EXPECT_TRUE(std::isfinite(own->RadarContactX[at]) && std::isfinite(own->RadarContactY[at])) << i;
            EXPECT_GE(own->RadarContactCode[at], -3);
            EXPECT_LE(own->RadarContactCode[at], 3);
        }
        // A nullptr in the table makes an empty std::function, and calling that would throw.
        if (c.Check) c.Check(*own);
        DrawRecorder::Start();
        EXPECT_EQ(Radar::Draw(*own, 400, 500, 0, 0), 1);
        DrawRecorder::Stop();
        for (const DrawCall& call : DrawRecorder::Calls())
            EXPECT_TRUE(std::isfinite(call.X) && std::isfinite(call.Y));
    }
    EXPECT_TRUE(TakeLogLines().empty());
}

} // namespace
