// The radar as drawn: the draw lists of a ship's, a station's and a turret's
// radar at 800 x 600, tints and texts, markers of every kind, the own mark,
// the flicker of each group of elements and the state left behind.
#include "RadarTestSupport.h"

#include "core/ColorHelpers.h"
#include "core/Language.h"
#include "core/Random.h"
#include "core/VirtualGraphics.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace {

using ::testing::ElementsAreArray;

// One opaque picture of a single colour. Only its size and identity matter, as the tests compare
// recorded calls and not pixels.
ImagePtr Picture(int w, int h) {
    return TImage::FromPixmaps({TPixmap::Filled(w, h, 40, 80, 120, 255)}, 0);
}

// Shade is the fallback, so a mode without a case of its own also reads "shade" in the lists.
const char* BlendName(BlendMode b) {
    switch (b) {
    case BlendMode::Mask:
        return "mask";
    case BlendMode::Solid:
        return "solid";
    case BlendMode::Alpha:
        return "alpha";
    case BlendMode::Light:
        return "light";
    default:
        return "shade";
    }
}

// White by default, the colour an untinted image is recorded with.
struct RadarRgb {
    int R = 255, G = 255, B = 255;
};

// Turns a radar drawing into lines of text and compares them with lines built by hand. Drawn
// records the calls and Describe words each one; Image, Rect, Line and Text word the wanted ones
// in the same formats. SetContacts fills the contact list without Radar::Update, which keeps
// ranges and jamming out of most drawing tests.
class RadarDrawTest : public RadarFixture {
  protected:
    void SetUp() override {
        RadarFixture::SetUp();
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
        // Bars are clipped to the viewport: the whole virtual screen.
        SetVirtualViewport(0, 0, 800, 600);
        // The on images of the bars differ in width because their places follow from it: with the
        // disc reaching from 300 to 500, the speed bar is centred at 300 - 10 / 2 - 5 = 290 and
        // the armour bar at 500 + 12 / 2 + 5 = 511.
        Style.HUDRadarBG = Named("bg", 200, 100);
        Style.HUDRealspeedbarImg = Named("speed", 10, 60);
        Style.HUDRealspeedbarOffImg = Named("speed-off", 10, 60);
        Style.HUDSpeedbarImg = Named("wanted", 8, 60);
        Style.HUDSpeedbarOffImg = Named("wanted-off", 8, 60);
        Style.HUDArmorbarImg = Named("armor", 12, 60);
        Style.HUDArmorbarOffImg = Named("armor-off", 12, 60);
        Style.HUDEnergybarImg = Named("energy", 6, 60);
        Style.HUDEnergybarOffImg = Named("energy-off", 6, 60);
        // The three channels differ in each colour, so swapped channels would show.
        Style.ClrFontDefault = {200, 210, 220, 255};
        Style.ClrHUDRadarSelfDefault = {90, 100, 110, 255};
        // Fixed words make the expected texts independent of the language table, which TearDown
        // sets up again.
        const std::vector<std::pair<size_t, const char*>> texts{
            {0, "Speed"}, {1, "Wanted"},  {2, "Armor"}, {3, "Energy"}, {4, "km/s"},  {5, "cr"},
            {38, "Type"}, {39, "Wealth"}, {40, "Pos"},  {41, "Free"},  {42, "cells"}};
        for (const auto& [slot, text] : texts)
            Language::Text[slot] = text;
        // The rows of text are spaced by the font's height, so expected places are worked out from
        // Th. At 0 the rows would coincide and a wrong row would pass.
        Th = TextHeight(" ");
        ASSERT_GT(Th, 0);

        Cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        Pilot = Player::Create(Cam);
        Own = MakeShip(1234.4f, -56.5f);
        // The velocity (3, 4) is a speed of 5, shown as 250 km/s, and the wanted 8 is shown as
        // 400. Armour 150 reads 75 and energy 10 reads 20. All lie between empty and full, so each
        // bar draws both of its images.
        Own->XSpeed = 3;
        Own->YSpeed = 4;
        Own->SollSpeed = 8;
        Own->Armor = 150;
        Own->Energy = 10;
        Pilot->SetControlObject(Own);
        Pilot->Wealth = 5000;
        // With a player at the controls, rank 1 gives the line "Captain"; the station further
        // down, which has no player, shows "Crewman".
        Pilot->Rank = 1;
        Own->Fraction = kCrew;
    }
    void TearDown() override {
        Language::Init();
        RadarFixture::TearDown();
    }

    // The table holds only the address and does not keep the picture alive. The caller has to
    // store the picture, or a later one could get the same address and the wrong name.
    ImagePtr Named(const std::string& name, int w, int h) {
        ImagePtr image = Picture(w, h);
        MidHandle(image);
        Names[image.get()] = name;
        return image;
    }

    // Two decimals even out the differences between float and double. Rectangles leave out their
    // rotation, and lines their alpha and blend, so a test that cares about those must look at the
    // DrawCall itself.
    std::string Describe(const DrawCall& c) {
        char buf[320];
        const char* blend = BlendName(c.Blend);
        switch (c.Op) {
        case DrawOp::Image:
            // count comes before the lookup because operator[] would add an empty name for an
            // unknown picture.
            std::snprintf(buf, sizeof buf, "image %s %.2f,%.2f rot %.1f scale %.2f rgb %d,%d,%d a %.2f %s",
                          Names.count(c.Image.get()) ? Names[c.Image.get()].c_str() : "?", c.X, c.Y,
                          c.Rotation, c.ScaleX, c.R, c.G, c.B, c.Alpha, blend);
            break;
        case DrawOp::Rect:
            std::snprintf(buf, sizeof buf, "rect %.2f,%.2f %gx%g rgb %d,%d,%d a %.2f %s", c.X, c.Y, c.Width,
                          c.Height, c.R, c.G, c.B, c.Alpha, blend);
            break;
        case DrawOp::Line:
            std::snprintf(buf, sizeof buf, "line %.2f,%.2f %.2f,%.2f rgb %d,%d,%d", c.X, c.Y, c.X2, c.Y2, c.R,
                          c.G, c.B);
            break;
        case DrawOp::Text:
            std::snprintf(buf, sizeof buf, "text '%s' %.2f,%.2f rgb %d,%d,%d a %.2f %s", c.Text.c_str(), c.X,
                          c.Y, c.R, c.G, c.B, c.Alpha, blend);
            break;
        default:
            std::snprintf(buf, sizeof buf, "op %d", static_cast<int>(c.Op));
        }
        return buf;
    }
    // The format must match the one in Describe character for character. Alpha is fixed at 1, so a
    // call with another alpha never matches.
    static std::string Image(const char* name, double x, double y, RadarRgb c = {}, const char* blend = "alpha",
                             double rot = 0, double scale = 1) {
        char buf[320];
        std::snprintf(buf, sizeof buf, "image %s %.2f,%.2f rot %.1f scale %.2f rgb %d,%d,%d a %.2f %s", name,
                      x, y, rot, scale, c.R, c.G, c.B, 1.0, blend);
        return buf;
    }
    // x and y are the top left corner, not the centre: a mark of side 4 centred on 420 starts at
    // 418.
    static std::string Rect(double x, double y, double side, RadarRgb c, const char* blend = "alpha") {
        char buf[320];
        std::snprintf(buf, sizeof buf, "rect %.2f,%.2f %gx%g rgb %d,%d,%d a %.2f %s", x, y, side, side, c.R,
                      c.G, c.B, 1.0, blend);
        return buf;
    }
    static std::string Line(double x1, double y1, double x2, double y2, RadarRgb c) {
        char buf[320];
        std::snprintf(buf, sizeof buf, "line %.2f,%.2f %.2f,%.2f rgb %d,%d,%d", x1, y1, x2, y2, c.R, c.G,
                      c.B);
        return buf;
    }
    static std::string Text(const std::string& text, double x, double y, RadarRgb c = {200, 210, 220},
                            const char* blend = "mask") {
        char buf[320];
        std::snprintf(buf, sizeof buf, "text '%s' %.2f,%.2f rgb %d,%d,%d a %.2f %s", text.c_str(), x, y, c.R,
                      c.G, c.B, 1.0, blend);
        return buf;
    }
    // A value text centred on x.
    static std::string Value(const std::string& text, double x, double y) {
        // Half the width is rounded before it is taken off: a text 40 pixels wide centred on 290
        // starts at 270.
        return Text(text, x - Round(TextWidth(text) / 2.0), y);
    }
    // A bar at 0 < percent < 100: its on and off images at the centre.
    static std::vector<std::string> Bar(const char* name, double x, double y, RadarRgb c = {}) {
        // The strings do not tell how much of each image the clipping leaves, so the level of a
        // bar is checked only through its value text.
        return {Image(name, x, y, c, "mask"), Image((std::string(name) + "-off").c_str(), x, y, c, "mask")};
    }

    // The draw list of one radar drawing centred on (400, 500).
    std::vector<std::string> Drawn(GameObject& obj, int32_t w = 0, int32_t h = 0) {
        // Only this one DrawRadar call is recorded. A width and height of 0 draw the 200 x 100
        // background at scale 1; 400 and 200 draw it at scale 2.
        DrawRecorder::Start();
        obj.DrawRadar(400, 500, w, h, *Cam->RadarPanel);
        DrawRecorder::Stop();
        std::vector<std::string> out;
        for (const DrawCall& c : DrawRecorder::Calls())
            out.push_back(Describe(c));
        return out;
    }
    // Only the calls of one kind.
    static std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& op) {
        // Searching backwards from position 0 matches only at the start, so a word inside a text
        // does not count.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(op, 0) == 0) out.push_back(c);
        return out;
    }
    using Listed = std::tuple<int32_t, float, float, std::shared_ptr<GameObject>>;
    // The four arrays belong together by index: each entry goes into all of them, a null object
    // included, and the count equals their length.
    static void SetContacts(GameObject& obj, const std::vector<Listed>& list) {
        obj.RadarContactCount = static_cast<int32_t>(list.size());
        obj.RadarContactX.clear();
        obj.RadarContactY.clear();
        obj.RadarContactCode.clear();
        obj.RadarContactObject.clear();
        for (const auto& [code, x, y, o] : list) {
            obj.RadarContactCode.push_back(code);
            obj.RadarContactX.push_back(x);
            obj.RadarContactY.push_back(y);
            obj.RadarContactObject.push_back(o);
        }
    }

    std::map<const TImage*, std::string> Names;
    int Th = 0;
    std::shared_ptr<Camera> Cam;
    std::shared_ptr<Player> Pilot;
    std::shared_ptr<TestShip> Own;
};

// The ship's whole radar: disc, the marks of a phantom, a station, the
// selected ship and a jammed commodity (a hidden contact and one whose object
// is gone left out), the retro mark, four bars with values and labels, five
// lines.
TEST_F(RadarDrawTest, AShipsRadarDrawsDiscMarksBarsAndLinesInOrder) {
    // Covers the ways a contact can go: code 1 draws a phantom without an object, -1 a clear
    // contact, -2 a jammed one and -3 nothing. The hidden entry names the selected ship, which
    // does not make it show.
    auto station = MakeStation(0, 0);
    station->Fraction = kRaiders;
    auto target = MakeShip(0, 0);
    Own->ScannerSelect = target;
    auto ore = MakeCommodity(0, 0);
    ore->Fraction = kRaiders;
    auto gone = MakeShip(0, 0);
    gone->Remove();
    SetContacts(*Own, {{1, 20, 10, nullptr},
                       {-1, -30, 5, station},
                       {-1, 10.7f, -3.2f, target},
                       {-2, 0, 40, ore},
                       {-3, 1, 1, target},
                       {-1, 5, 5, gone}});
    const RadarRgb self{90, 100, 110};
    const double th = Th;
    // The offset (20, 10) from the centre (400, 500) with side 4 starts at 420 - 2 = 418 and 510 -
    // 2 = 508. Half of side 1 counts as 0, so the commodity starts at (400, 540) itself.
    std::vector<std::string> want{
        Image("bg", 400, 500),
        Rect(418, 508, 4, {11, 21, 30}),     // the phantom station: its blink colour, side 4
        Rect(368, 503, 4, {11, 20, 31}),     // the station
        Rect(408.7, 494.8, 4, {10, 20, 30}), // the selected ship, one step larger
        Rect(400, 540, 1, {12, 21, 31}),     // the jammed commodity blinks
        Line(400, 496, 402.57, 503.28, self),
        Line(402.57, 503.28, 397.43, 503.28, self),
        Line(397.43, 503.28, 400, 496, self)};
    auto add = [&want](const std::vector<std::string>& calls) {
        want.insert(want.end(), calls.begin(), calls.end());
    };
    // Left: the speed bar, then the wanted speed outside it by the speed bar's width.
    add(Bar("speed", 290, TruncToInt(525 - th)));
    // The value is centred on the bar, while the label has to end at 265, 25 pixels further left;
    // its start therefore depends on its width.
    add({Value("250 km/s", 290, 550 - th), Text("Speed", 265 - TextWidth("Speed"), 550 - th)});
    add(Bar("wanted", 275, TruncToInt(525 - 2 * th)));
    add({Value("400 km/s", 271, 550 - 2 * th), Text("Wanted", 246 - TextWidth("Wanted"), 550 - 2 * th)});
    // Right: armour, then energy outside it by the energy bar's own width twice.
    add(Bar("armor", 511, TruncToInt(525 - th)));
    // On the right the label starts at a fixed place, so its width plays no part.
    add({Value("75", 509, 550 - th), Text("Armor", 526, 550 - th)});
    add(Bar("energy", 520, TruncToInt(525 - 2 * th)));
    add({Value("20", 519, 550 - 2 * th), Text("Energy", 539, 550 - 2 * th)});
    // Listed from the disc upwards: line k stands k + 1 text heights and 3 pixels above 450, the
    // upper edge of the disc. The position 1234.4, -56.5 is shown without its fraction.
    const std::vector<std::string> lines{"Pos 1234, -56", "Captain", "Free 6 cells", "Wealth 5000 cr",
                                         "Type Kestrel"};
    for (size_t k = 0; k < lines.size(); ++k)
        add({Text(lines[k], 400 - TextWidth(lines[k]) / 2,
                  450 - TextHeight(lines[k]) * static_cast<double>(k + 1) - 3)});
    EXPECT_THAT(Drawn(*Own), ElementsAreArray(want));
}

// Takes the route through the camera, SetupHUD and then Render, instead of calling DrawRadar. The
// centre at 550 puts the lower edge of the 100 pixel high disc at 600, the bottom of the view.
TEST_F(RadarDrawTest, TheCamerasRadarPanelDrawsItAtThePanelsCentre) {
    Style.HUDRadarY = 100;
    Cam->SetupHUD(Own);
    Radar::Update(*Own);
    DrawRecorder::Start();
    Cam->Render();
    DrawRecorder::Stop();
    std::vector<std::string> backgrounds;
    // Render may draw more than the radar, so the background is picked out by its picture.
    for (const DrawCall& c : DrawRecorder::Calls())
        if (c.Op == DrawOp::Image && c.Image == Style.HUDRadarBG) backgrounds.push_back(Describe(c));
    EXPECT_THAT(backgrounds, ElementsAreArray({Image("bg", 400, 550)})) << "bottom centre of the view";
}

// The wealth line is missing as well as the cargo line, so the type comes down to the third row.
TEST_F(RadarDrawTest, AStationShowsDiscMarkAndLinesButNoBarsAndNoCargoLine) {
    auto depot = MakeStation(10, 20);
    depot->Fraction = kCrew;
    const std::vector<std::string> calls = Drawn(*depot);
    EXPECT_EQ(Only(calls, "image").size(), 1u) << "the disc only";
    const std::vector<std::string> texts = Only(calls, "text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], Text("Pos 10, 20", 400 - TextWidth("Pos 10, 20") / 2, 450 - Th - 3.0));
    EXPECT_EQ(texts[1], Text("Crewman", 400 - TextWidth("Crewman") / 2, 450 - 2.0 * Th - 3))
        << "no player: what the fraction calls its members";
    EXPECT_EQ(texts[2], Text("Type Depot", 400 - TextWidth("Type Depot") / 2, 450 - 3.0 * Th - 3));
}

// The places count from the edges of the disc: 300 - 12 / 2 - 5 = 289 on the left and 500 + 6 / 2
// + 5 = 508 on the right. The armour is the ship's 150, shown as 75 %, the energy the turret's own
// 10 of 40, shown as 25.
TEST_F(RadarDrawTest, ATurretShowsItsShipsArmourOnTheLeftAndItsOwnEnergyOnTheRight) {
    auto turret = Turret::Create(0, Own, 0, 0);
    turret->Energy = 10; // of 40
    const double th = Th;
    std::vector<std::string> want = Bar("armor", 300 - 6 - 5, TruncToInt(525 - th));
    const std::string label = "rmor"; // "Armor" without its first character
    for (const std::string& t :
         {Value("75 %", 289, 550 - th), Text(label, 300 - 6 - 25 - TextWidth(label), 550 - th)})
        want.push_back(t);
    for (const std::string& t : Bar("energy", 500 + 3 + 5, TruncToInt(525 - th)))
        want.push_back(t);
    for (const std::string& t : {Value("25", 506, 550 - th), Text("Energy", 523, 550 - th)})
        want.push_back(t);
    std::vector<std::string> calls = Drawn(*turret);
    calls.erase(calls.begin(), calls.begin() + 4); // the disc and the mark
    // Cuts off the text lines that follow the bars. Had there been too few calls, resize would add
    // empty strings and the comparison would still fail.
    calls.resize(want.size());
    EXPECT_THAT(calls, ElementsAreArray(want));

    TurretTypes::Types[0].MaxEnergy = 0;
    const std::vector<std::string> images = Only(Drawn(*turret), "image");
    EXPECT_THAT(images, ElementsAreArray({Image("bg", 400, 500),
                                          Image("armor", 289, TruncToInt(525 - th), {}, "mask"),
                                          Image("armor-off", 289, TruncToInt(525 - th), {}, "mask")}))
        << "no energy bar without MaxEnergy";
}

// GUITintHUD 1 tints the disc, 2 the bars too; texts always take the shift.
TEST_F(RadarDrawTest, TheTintReachesTheDiscFromOneAndTheBarsFromTwoAndTextsAlways) {
    // A reddish colour, since a grey has no hue and turning it by 120 degrees would change
    // nothing.
    Style.ClrFontDefault = {200, 40, 40, 255};
    Hull(kHull).HUDHueAdd = 120;
    Hull(kHull).HUDBrightnessAdd = -0.1f;
    // Works the expected colour out through the drawing state, then sets that back to white so the
    // drawings below do not start with a leftover tint.
    const auto shifted = [] {
        SetColor(200, 40, 40);
        ShiftColorHSV(120, 0, -0.1f);
        RadarRgb c;
        GetColor(c.R, c.G, c.B);
        SetColor(255, 255, 255);
        return c;
    }();
    const auto colourOf = [](const std::string& call) { return call.substr(call.find("rgb ")); };
    const auto rgb = [](RadarRgb c) {
        // The blank at the end closes the last number; without it "rgb 1,2,3" would also match
        // "rgb 1,2,30".
        return "rgb " + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + " ";
    };
    for (uint8_t tint : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(tint));
        Style.GUITintHUD = tint;
        const std::vector<std::string> calls = Drawn(*Own);
        const std::vector<std::string> images = Only(calls, "image");
        // images[0] is the disc and images[1] the first bar: at 1 the disc is shifted while the
        // bar stays white, at 2 both are shifted.
        const RadarRgb disc = tint >= 1 ? shifted : RadarRgb{};
        const RadarRgb bar = tint >= 2 ? shifted : RadarRgb{};
        EXPECT_EQ(colourOf(images[0]).rfind(rgb(disc), 0), 0u) << images[0];
        EXPECT_EQ(colourOf(images[1]).rfind(rgb(bar), 0), 0u) << images[1];
        EXPECT_EQ(colourOf(Only(calls, "text")[0]).rfind(rgb(shifted), 0), 0u);
    }
}

// The lines are counted from the end because the texts of the bars come before them. Four remain,
// and the type stands in row 4 instead of 5, so no gap is left for the position.
TEST_F(RadarDrawTest, WithoutThePositionLineTheFractionLineStandsRightAboveTheDisc) {
    General.HUDShowPosition = 0;
    const std::vector<std::string> texts = Only(Drawn(*Own), "text");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts.back(), Text("Type Kestrel", 400 - TextWidth("Type Kestrel") / 2, 450 - 4.0 * Th - 3));
    EXPECT_EQ(texts[texts.size() - 4], Text("Captain", 400 - TextWidth("Captain") / 2, 450 - Th - 3.0));
}

TEST_F(RadarDrawTest, AFractionOutsideItsTableDrawsInNothingAndLeavesItsLineEmpty) {
    auto stranger = MakeShip(0, 0);
    stranger->Fraction = 7;
    Own->Fraction = -2;
    SetContacts(*Own, {{-1, 10, 10, stranger}});
    const std::vector<std::string> calls = Drawn(*Own);
    // Spelled out because Rect fixes the alpha at 1. An unselected ship has side 2, so the mark
    // starts at 410 - 1 = 409; it is drawn, but in black at alpha 0.
    EXPECT_EQ(calls[1], "rect 409.00,509.00 2x2 rgb 0,0,0 a 0.00 alpha");
    const std::vector<std::string> texts = Only(calls, "text");
    // The empty text is still drawn and keeps the second row; having no width, it starts right at
    // 400.
    EXPECT_EQ(texts[texts.size() - 4], Text("", 400, 450 - 2.0 * TextHeight("") - 3)) << "the fraction line";
}

// Image marks: at whole pixels unless fractional ones are allowed, the
// selected one at scale 1.5, each turned by its object's heading, and the
// rotation left for the rectangle after it.
TEST_F(RadarDrawTest, ImageMarksLandOnWholePixelsGrowWhenSelectedAndLeaveTheirRotation) {
    Style.HUDRadarRetro = 0;
    Hull(kHull).RadarImage = Named("ship-mark", 5, 5);
    auto target = MakeShip(0, 0);
    target->Angle = 30;
    auto other = MakeShip(0, 0);
    other->Angle = 60;
    auto ore = MakeCommodity(0, 0); // ore has no radar picture: a rectangle
    Own->ScannerSelect = target;
    // Both ships get the same offset, so only scale and heading can tell their marks apart.
    SetContacts(*Own, {{-1, 10.7f, -3.2f, target}, {-1, 10.7f, -3.2f, other}, {-1, 2, 2, ore}});
    for (uint8_t floats : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(floats));
        System.AllowFloatPixels = floats;
        // Whole pixels are cut off, not rounded: 410.7 becomes 410 and 496.8 becomes 496.
        const double x = floats ? 410.7 : 410, y = floats ? 496.8 : 496;
        const std::vector<std::string> calls = Drawn(*Own);
        EXPECT_EQ(calls[1], Image("ship-mark", x, y, {10, 20, 30}, "alpha", 30, 1.5));
        EXPECT_EQ(calls[2], Image("ship-mark", x, y, {10, 20, 30}, "alpha", 60, 1));
        EXPECT_EQ(calls[3], Rect(402, 502, 1, {12, 20, 30})) << "ore has no radar picture";
        // Describe does not print a rectangle's rotation, so it is read from the recorded call;
        // the recorder still holds the drawing just made.
        EXPECT_EQ(DrawRecorder::Calls()[3].Rotation, 60) << "the rectangle keeps the last image's rotation";
    }
}

TEST_F(RadarDrawTest, TheRetroMarkTurnsWithTheHeadingAndTheScale) {
    const RadarRgb self{90, 100, 110};
    Own->Angle = 90;
    // At heading 0 the tip is 4 pixels above the centre; at 90 it is 4 pixels to the right, so
    // headings run clockwise from the top.
    EXPECT_THAT(Only(Drawn(*Own), "line"), ElementsAreArray({Line(404, 500, 396.94, 502.29, self),
                                                             Line(396.94, 502.29, 396.94, 497.71, self),
                                                             Line(396.94, 497.71, 404, 500, self)}));
    // Twice the background's size doubles the mark and the contacts' offsets.
    Own->Angle = 0;
    SetContacts(*Own, {{-1, 10, -5, MakeStation(0, 0)}});
    const std::vector<std::string> calls = Drawn(*Own, 400, 200);
    EXPECT_EQ(calls[0], Image("bg", 400, 500, {}, "alpha", 0, 2));
    // The offset doubles but the side stays 4: 400 + 2 * 10 - 2 = 418 and 500 - 2 * 5 - 2 = 488.
    // The tip of the own mark moves from 4 to 8 pixels above the centre.
    EXPECT_EQ(calls[1], Rect(418, 488, 4, {11, 20, 30}));
    EXPECT_EQ(calls[2], Line(400, 492, 405.14, 506.55, self));
    // A turret's mark turns with its ship.
    auto turret = Turret::Create(0, Own, 0, 0);
    // The turret's own heading must have no effect: the tip stays at 496, where the ship's heading
    // of 0 puts it.
    turret->Angle = 180;
    EXPECT_EQ(Only(Drawn(*turret), "line")[0], Line(400, 496, 402.57, 503.28, self));
}

// Adds one picture at a time. The type's own picture alone draws no mark; with a ship default
// present it is the type's picture that shows, not the default; the self picture then takes the
// place of both.
TEST_F(RadarDrawTest, WithoutRetroTheOwnMarkIsTheSelfPictureOrTheTypesWhenItsKindHasADefault) {
    Style.HUDRadarRetro = 0;
    Own->Angle = 45;
    Hull(kHull).RadarImage = Named("kestrel-mark", 7, 7);
    const RadarRgb self{90, 100, 110};
    // The image after the disc: the mark, or the first bar without one.
    const auto mark = [&] { return Only(Drawn(*Own), "image").at(1); };
    EXPECT_EQ(mark().rfind("image speed ", 0), 0u) << "no picture without a ship default";
    Style.HUDRadarShipImgDefault = Named("ship-default", 3, 3);
    EXPECT_EQ(mark(), Image("kestrel-mark", 400, 500, self, "alpha", 45));
    Style.HUDRadarSelfImgDefault = Named("self", 9, 9);
    EXPECT_EQ(mark(), Image("self", 400, 500, self, "alpha", 45));
}

// A ship at 45 % armour without shake: the disc shows (45 is not below 40),
// while the speed, armour and energy groups and the lines each draw once.
TEST_F(RadarDrawTest, FlickerDrawsOncePerGroupInOrderAndLeavesTheGeneratorAsThoseDrawsAlone) {
    // 90 points are 45 %. An element shows when 45 times its draw passes a limit: the speed needs
    // a draw above 1 out of 2, the armour one above 30 / 45, about 0.67, out of 6, so the armour
    // drops out less often.
    Own->Armor = 90;
    for (int32_t seed : {1, 99, 12345, 777777}) {
        SCOPED_TRACE(seed);
        SeedRnd(seed);
        // The draws must be made in the order the groups are drawn: speed, armour, energy, lines.
        // Variables declared in one statement are initialised from left to right.
        const bool speed = 45.0 * Rnd(0.1f, 2.0f) > 45, armor = 45.0 * Rnd(0.1f, 6.0f) > 30;
        const bool energy = 45.0 * Rnd(0.1f, 2.0f) > 45, lines = 45.0 * Rnd(0.1f, 2.0f) > 45;
        const int32_t after = RndSeed();
        SeedRnd(seed);
        const std::vector<std::string> calls = Drawn(*Own);
        // An equal seed shows that the drawing used the generator just as these four draws did,
        // one for each group and none for the disc.
        EXPECT_EQ(RndSeed(), after);
        const auto has = [&calls](const std::string& what) {
            return std::any_of(calls.begin(), calls.end(),
                               [&what](const std::string& c) { return c.find(what) != std::string::npos; });
        };
        EXPECT_TRUE(has("image bg "));
        // The blank after the name keeps "speed-off" from counting as the bar's on image.
        EXPECT_EQ(has("image speed "), speed);
        EXPECT_EQ(has("image armor "), armor);
        EXPECT_EQ(has("image energy "), energy);
        EXPECT_EQ(has("'Type Kestrel'"), lines);
    }
}

TEST_F(RadarDrawTest, NothingFlickersWithoutFlickerOrWithoutAFollowingCameraAndADyingShipHidesAll) {
    // 10 points are 5 %. By the rule of the test above a draw could reach at most 5 * 2 = 10,
    // never 45, so a full list shows that no flicker was applied.
    Own->Armor = 10;
    Cam->ShakeAmount = 14;
    // Any draw would move the seed away from 5, so an unchanged seed means the flicker was skipped
    // and did not just happen to show everything.
    const auto drawsAll = [this](GameObject& obj) {
        SeedRnd(5);
        const size_t n = Drawn(obj).size();
        EXPECT_EQ(RndSeed(), 5) << "no flicker draws";
        return n;
    };
    General.HUDFlicker = 0;
    const size_t all = drawsAll(*Own);
    EXPECT_EQ(all, 1u + 3 + 4 * 4 + 5) << "disc, mark, four bars with two texts each, five lines";
    General.HUDFlicker = 1;
    Cam->FollowObject = nullptr;
    EXPECT_EQ(drawsAll(*Own), all);

    Cam->FollowObject = Own;
    Cam->ShakeAmount = 0;
    // With the death sequence running even the disc is gone, and no element is recorded.
    Own->CurrentDeathSequence = 1;
    SeedRnd(5);
    EXPECT_TRUE(Drawn(*Own).empty());
}

// Each part of the state is pushed off its default first: the selected mark turns by 77 and grows
// to 1.5, and AdditiveHUD is on. The radar leaves a fixed state, not the one it found: the
// rotation ends at 0 and not at the 12 set before.
TEST_F(RadarDrawTest, TheRadarLeavesWhiteFullAlphaNoRotationScaleOneAndMask) {
    Style.AdditiveHUD = 1;
    Style.HUDRadarRetro = 0;
    Hull(kHull).RadarImage = Named("ship-mark", 5, 5);
    auto target = MakeShip(0, 0);
    target->Angle = 77;
    SetContacts(*Own, {{-1, 1, 1, target}});
    Own->ScannerSelect = target;
    SetRotation(12);
    Drawn(*Own);
    int r = 0, g = 0, b = 0;
    GetColor(r, g, b);
    float sx = 0, sy = 0;
    GetScale(sx, sy);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 255, 255}));
    EXPECT_EQ(GetAlpha(), 1);
    EXPECT_EQ(GetRotation(), 0);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
}

} // namespace
