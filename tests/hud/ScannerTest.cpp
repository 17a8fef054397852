// The target scanner as drawn: the target's picture, the scan lines in their
// viewport and colours, the texts; whose target a ship, a turret, a shot and
// a station show; and the scan lines' motion.
#include "ScannerTestSupport.h"

namespace {

using ::testing::ElementsAreArray;

// The whole scanner of a ship's target, 50 units off, at 5 units a frame,
// three quarters of its hull left; the armour line only while the type has
// an armour to measure against.
TEST_F(ScannerTest, AShipsTargetShowsItsPictureScanLinesAndTexts) {
    for (const int32_t maxArmor : {200, 0}) {
        SCOPED_TRACE(maxArmor);
        Hull(kHull).MaxArmor = maxArmor;
        const int th = TextHeight(" ");
        // The scanner from (20, 20) to (180, 140); its lines at their start
        // positions, in percent of its height from its top edge.
        std::vector<std::string> want{Image("bg", {255, 255, 255}), Image("pic", {200, 210, 220})};
        const Rgb colours[7] = {{220, 230, 240}, {160, 180, 170}, {140, 170, 120}, {140, 170, 120},
                                {120, 160, 110}, {160, 190, 150}, {140, 170, 120}};
        const double starts[7] = {-121, 0, -30, 193, 121, 121, -60};
        for (size_t i = 0; i < 7; ++i)
            want.push_back(Line(20 + starts[i] / 100 * 120, colours[i]));
        want.push_back(Text("Target", 100 - TextWidth("Target") * 0.5, 22));
        want.push_back(Text("Kestrel", 100 - TextWidth("Kestrel") / 2, 138 - 3 * th));
        want.push_back(Text("Fighter", 100 - TextWidth("Fighter") / 2, 138 - 2 * th));
        want.push_back(Text("Raider", 100 - TextWidth("Raider") / 2, 138 - th));
        if (maxArmor != 0) want.push_back(Text("Hull 75 %", 22, 142));
        want.push_back(Text("Speed 250 kt", 22, 142 + th));
        want.push_back(Text("Dist 50 m", 22, 142 + 2 * th));
        EXPECT_THAT(Drawn(*Own), ElementsAreArray(want));
        int32_t x = 0, y = 0, w = 0, h = 0;
        GetVirtualViewport(x, y, w, h);
        EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({0, 0, 800, 600}))
            << "the viewport is given back";
    }
}

// Whose target shows: a turret's own selection; a guided shot's target once
// it has flown its type's target delay; nothing of a station, of a target
// that is no ship, or of a ship type without a scanner picture.
TEST_F(ScannerTest, TheScannedTargetIsTheObjectsOwnAndOnlyAShipWithAPictureShows) {
    const auto shows = [&](GameObject& obj) {
        const std::vector<std::string> calls = Drawn(obj);
        return !calls.empty() && calls[0] == Image("bg", {255, 255, 255});
    };
    EXPECT_TRUE(shows(*Own));

    auto turret = Turret::Create(0, Own, 0, 0);
    ASSERT_TRUE(turret);
    EXPECT_FALSE(shows(*turret)) << "nothing selected yet";
    turret->ScannerSelect = Target;
    EXPECT_TRUE(shows(*turret));
    EXPECT_EQ(Scanner::SightOf(*turret).Own, Own);

    ProjectileTypes::Types[kSeenShot].TargetDelay = 100;
    auto shot = MakeShot(1000, 1000);
    shot->TargetObject = Target;
    shot->ParentObject = Own;
    shot->InitLifeTime = 1000;
    shot->LifeTimeTimer = 950;
    EXPECT_FALSE(shows(*shot)) << "50 flown of a delay of 100";
    shot->LifeTimeTimer = 900;
    EXPECT_TRUE(shows(*shot));
    EXPECT_EQ(Scanner::SightOf(*shot).Own, nullptr);

    auto station = MakeStation(0, 0);
    EXPECT_TRUE(Drawn(*station).empty());
    Own->ScannerSelect = station;
    EXPECT_TRUE(Drawn(*Own).empty()) << "a station as the target";
    Own->ScannerSelect = MakeShip(0, 0, kGhost);
    EXPECT_TRUE(Drawn(*Own).empty()) << "a hull without a scanner picture";
}

// The lines move by fTimeMult a frame: line 0 enters the top edge after a
// summed fTimeMult of about 417, leaves the bottom and starts again at -120;
// line 1 turns after the step that took it past the bottom; line 3 rises
// into view; with the lines switched off nothing moves.
TEST_F(ScannerTest, TheScanLinesRunWrapAndBounce) {
    fTimeMult = 1;
    for (int n = 0; n < 417; ++n)
        Scanner::Update();
    EXPECT_LT(ScannerLineValues[0], 0);
    Scanner::Update();
    EXPECT_GE(ScannerLineValues[0], 0);
    EXPECT_LT(ScannerLineValues[3], 100) << "line 3 rose above the bottom edge";
    EXPECT_EQ(ScanLineDir[1], 1) << "line 1 went past the bottom at step 323 and turns";
    const float one = ScannerLineValues[1];
    Scanner::Update();
    EXPECT_LT(ScannerLineValues[1], one);

    ScannerLineValues[0] = 99.9f;
    Scanner::Update();
    EXPECT_FLOAT_EQ(ScannerLineValues[0], -120);

    Style.HUDScannerLines = 0;
    const auto before = ScannerLineValues;
    Scanner::Update();
    EXPECT_EQ(ScannerLineValues, before);
}

} // namespace
