// The target scanner as drawn: the target's picture, the scan lines in their
// viewport and colours, the texts; whose target a ship, a turret, a shot and
// a station show; and the scan lines' motion.
#include "RadarTestSupport.h"

#include "core/ColorHelpers.h"
#include "core/Language.h"
#include "core/VirtualGraphics.h"
#include "hud/Scanner.h"
#include "types/ShipClassTypes.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <map>

namespace {

using ::testing::ElementsAreArray;

struct Rgb {
    int R = 255, G = 255, B = 255;
};

class ScannerTest : public RadarFixture {
  protected:
    void SetUp() override {
        RadarFixture::SetUp();
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
        SetVirtualViewport(0, 0, 800, 600);
        Style.HUDScannerBG = Named("bg", 160, 120);
        Hull(kHull).ScannerImage = Named("pic", 60, 40);
        Style.ClrFontDefault = {200, 210, 220, 255};
        ShipClass::AddType("FIGHTER");
        ShipClass::Types[0].Name = "Fighter";
        const std::vector<std::pair<size_t, const char*>> texts{
            {106, "Target"}, {107, "Hull"}, {108, "Speed"}, {109, "Dist"}, {4, "kt"}, {110, "m"}};
        for (const auto& [slot, text] : texts)
            Language::Text[slot] = text;
        Cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        Own = MakeShip(1000, 1000);
        Cam->SetupHUD(Own);
        ASSERT_TRUE(Cam->ScannerPanel);
        Target = MakeShip(1030, 1040);
        Target->Fraction = kRaiders;
        Target->XSpeed = 3;
        Target->YSpeed = 4;
        Target->Armor = 150;
        Own->ScannerSelect = Target;
    }
    void TearDown() override {
        Language::Init();
        ScannerLineValues = {-121.0f, 0.0f, -30.0f, 193.0f, 121.0f, 121.0f, -60.0f};
        ScanLineDir.fill(0);
        RadarFixture::TearDown();
    }

    ImagePtr Named(const std::string& name, int w, int h) {
        ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(w, h, 40, 80, 120, 255)}, 0);
        MidHandle(image);
        Names[image.get()] = name;
        return image;
    }
    std::string Describe(const DrawCall& c) {
        char buf[320];
        switch (c.Op) {
        case DrawOp::Image:
            std::snprintf(buf, sizeof buf, "image %s %.2f,%.2f rgb %d,%d,%d a %.2f blend %d",
                          Names.count(c.Image.get()) ? Names[c.Image.get()].c_str() : "?", c.X, c.Y, c.R, c.G, c.B,
                          c.Alpha, static_cast<int>(c.Blend));
            break;
        case DrawOp::Line:
            std::snprintf(buf, sizeof buf, "line %.2f,%.2f %.2f,%.2f rgb %d,%d,%d view %d,%d %dx%d", c.X, c.Y, c.X2,
                          c.Y2, c.R, c.G, c.B, c.ViewX, c.ViewY, c.ViewWidth, c.ViewHeight);
            break;
        case DrawOp::Text:
            std::snprintf(buf, sizeof buf, "text '%s' %.2f,%.2f rgb %d,%d,%d a %.2f blend %d", c.Text.c_str(), c.X,
                          c.Y, c.R, c.G, c.B, c.Alpha, static_cast<int>(c.Blend));
            break;
        default:
            std::snprintf(buf, sizeof buf, "op %d", static_cast<int>(c.Op));
        }
        return buf;
    }
    std::vector<std::string> Drawn(GameObject& obj) {
        DrawRecorder::Start();
        obj.DrawScanner(100, 80, 0, 0, *Cam->ScannerPanel);
        DrawRecorder::Stop();
        std::vector<std::string> out;
        for (const DrawCall& c : DrawRecorder::Calls())
            out.push_back(Describe(c));
        return out;
    }
    static std::string Image(const char* name, Rgb c) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "image %s 100.00,80.00 rgb %d,%d,%d a 1.00 blend %d", name, c.R, c.G, c.B,
                      static_cast<int>(BlendMode::Alpha));
        return buf;
    }
    static std::string Line(double y, Rgb c) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "line 20.00,%.2f 180.00,%.2f rgb %d,%d,%d view 21,21 158x118", y, y, c.R, c.G,
                      c.B);
        return buf;
    }
    static std::string Text(const std::string& text, double x, double y) {
        char buf[200];
        std::snprintf(buf, sizeof buf, "text '%s' %.2f,%.2f rgb 200,210,220 a 1.00 blend %d", text.c_str(), x, y,
                      static_cast<int>(BlendMode::Alpha));
        return buf;
    }

    std::map<const TImage*, std::string> Names;
    std::shared_ptr<Camera> Cam;
    std::shared_ptr<TestShip> Own, Target;
};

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
