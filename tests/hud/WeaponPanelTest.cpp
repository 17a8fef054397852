// The weapon panel as drawn, call by call: the worked layout (title, energy
// block, a group row with thumbnail, reload bar and bullets, its frame, the
// permanent lists below), what shows with no group, all groups or an empty
// group, the bar colours of the three lists, a turret's nodes, the flicker
// order of the two instruments and extreme data.
#include "RadarTestSupport.h"

#include "core/ColorHelpers.h"
#include "core/Language.h"
#include "core/Random.h"
#include "core/VirtualGraphics.h"
#include "hud/WeaponPanel.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/SelectionGroupTypes.h"

#include <gmock/gmock.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr RGBAColour kFont{200, 210, 220, 255}, kBack{1, 1, 1, 255}, kBack2{2, 2, 2, 255}, kBack3{3, 3, 3, 255},
    kBack4{4, 4, 4, 255}, kFront{5, 5, 5, 255}, kFront2{6, 6, 6, 255}, kBorder{7, 7, 7, 255};

class WeaponPanelTest : public RadarFixture {
  protected:
    // Commodity rows: ore has no use modes; the cannon is the group's, the
    // kit a permanent trigger, the shield a permanent switch.
    int32_t Cannon = 0, Kit = 0, Shield = 0;

    void SetUp() override {
        RadarFixture::SetUp();
        System.GfxVirtualWidth = 1024;
        System.GfxVirtualHeight = 768;
        SetVirtualViewport(0, 0, 1024, 768);
        // The layout's font: a blank 12 pixels high.
        for (int size = 6; size <= 24; ++size) {
            SetImageFont(MonoFont(size));
            if (TextHeight(" ") != 12) continue;
            Style.DefaultFont = MonoFont(size);
            break;
        }
        SetImageFont(Style.DefaultFont);
        ASSERT_EQ(TextHeight(" "), 12) << "no font size with a 12-pixel blank";
        Style.HUDWeaponSelectBG = Named("bg", 200, 40, true);
        Style.HUDWeaponSelectEnergybarImg = Named("bar", 8, 100, true);
        Style.HUDWeaponSelectEnergybarOffImg = Named("off", 8, 100, true);
        Style.HUDWeaponSelectAll = Named("all", 30, 30, true);
        Style.ClrFontDefault = kFont;
        Style.ClrWeaponSelectionBack = kBack;
        Style.ClrWeaponSelectionBack2 = kBack2;
        Style.ClrWeaponSelectionBack3 = kBack3;
        Style.ClrWeaponSelectionBack4 = kBack4;
        Style.ClrWeaponSelectionFront = kFront;
        Style.ClrWeaponSelectionFront2 = kFront2;
        Style.ClrWeaponSelectionBorder = kBorder;
        Language::Text[104] = "All";
        Language::Text[105] = "Energy";

        EquipSlotTypes::AddType("MOUNT");
        Cannon = Commodity::TypeCount();
        for (const char* id : {"CANNON", "KIT", "SHIELD"})
            Commodity::AddType(id);
        Kit = Cannon + 1;
        Shield = Cannon + 2;
        for (const char* id : {"GUNS", "EMPTY"})
            SelectionGroup::AddType(id);
        ResizeAllCrossTables();
        Commodity::Types[static_cast<size_t>(Cannon)].TypeName = "Cannon";
        Commodity::Types[static_cast<size_t>(Kit)].TypeName = "Kit";
        Commodity::Types[static_cast<size_t>(Shield)].TypeName = "Shield";
        Mode(Cannon, 2, 5, 0).WeaponSelectionThumbImage = Named("thumb", 20, 20, false);
        Mode(Cannon, 2, 5, 0).ActionSteps[0].ActionDelay[0] = 100;
        Mode(Kit, 2, 10, 1).WeaponSelectionAmmoDisplayMode = -1;
        Mode(Shield, 1, 0, 1).WeaponSelectionAmmoDisplayMode = -1;
        SelectionGroupRow& guns = SelectionGroup::Types[0];
        guns.Name = "Guns";
        guns.WeaponSelectionImage = Named("guns", 30, 30, true);
        guns.ComTypeList[static_cast<size_t>(Cannon)] = 1;
        guns.EsTypeList[0] = 1;
        SelectionGroup::Types[1].Name = "Empty";

        Hull(kHull).MaxEnergy = 100;
        ASSERT_EQ(Ship::SetEquipmentSlotCount(kHull, 3), 1);
        Own = MakeShip(1000, 1000);
        Own->ResizeEquipSlots(1);
        Own->Energy = 37.5f;
        Own->WeaponSelect = 1;
        Equip({Cannon});
        Own->ActionTimer[0] = 50;
    }
    void TearDown() override {
        Language::Init();
        RadarFixture::TearDown();
    }

    // The only use mode of an item: its activation, one step using energy,
    // listed whatever group is selected when `always` is 1.
    UseModeRecord& Mode(int32_t item, uint8_t activate, float energy, uint8_t always) {
        std::vector<UseModeRecord>& modes = Commodity::Types[static_cast<size_t>(item)].UseModes;
        if (modes.empty()) {
            UseModeRecord mode;
            mode.ActivateType = activate;
            mode.WeaponSelectionAllTimeDisplay = always;
            ActionStepRecord step;
            step.EnergyDec = energy;
            mode.ActionSteps = {step};
            modes.push_back(mode);
        }
        return modes[0];
    }
    void Equip(const std::vector<int32_t>& items) {
        for (int32_t s = 0; s < 3; ++s)
            ASSERT_TRUE(Own->SetEquipSlotContent(s, s < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(s)] : -1,
                                                 0, nullptr, -1));
    }

    ImagePtr Named(const std::string& name, int w, int h, bool centred) {
        ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(w, h, 40, 80, 120, 255)}, 0);
        if (centred) MidHandle(image);
        Names[image.get()] = name;
        return image;
    }
    std::string Describe(const DrawCall& c) {
        char buf[320];
        const auto colour = [&c] {
            char tail[80];
            std::snprintf(tail, sizeof tail, " rgb %d,%d,%d a %.2f blend %d", c.R, c.G, c.B,
                          static_cast<double>(c.Alpha), static_cast<int>(c.Blend));
            return std::string(tail);
        };
        switch (c.Op) {
        case DrawOp::Image:
            std::snprintf(buf, sizeof buf, "image %s %.0f,%.0f", Names.count(c.Image.get()) ? Names[c.Image.get()].c_str() : "?",
                          static_cast<double>(c.X), static_cast<double>(c.Y));
            if (c.ViewWidth != 1024 || c.ViewHeight != 768)
                std::snprintf(buf + std::strlen(buf), sizeof buf - std::strlen(buf), " rot %.0f view %d,%d %dx%d",
                              static_cast<double>(c.Rotation), c.ViewX, c.ViewY, c.ViewWidth, c.ViewHeight);
            return buf + colour();
        case DrawOp::Rect:
            std::snprintf(buf, sizeof buf, "rect %.0f,%.0f %.0fx%.0f", static_cast<double>(c.X), static_cast<double>(c.Y),
                          static_cast<double>(c.Width), static_cast<double>(c.Height));
            return buf + colour();
        case DrawOp::Line:
            std::snprintf(buf, sizeof buf, "line %.0f,%.0f %.0f,%.0f%s", static_cast<double>(c.X),
                          static_cast<double>(c.Y), static_cast<double>(c.X2), static_cast<double>(c.Y2),
                          c.LastPixel ? "" : " open");
            return buf + colour();
        case DrawOp::Text:
            std::snprintf(buf, sizeof buf, "text '%s' %.0f,%.0f", c.Text.c_str(), static_cast<double>(c.X),
                          static_cast<double>(c.Y));
            return buf + colour();
        default:
            return "op " + std::to_string(static_cast<int>(c.Op));
        }
    }
    std::vector<std::string> Drawn(GameObject& obj) {
        DrawRecorder::Start();
        WeaponPanel::Draw(obj, 900, 60);
        DrawRecorder::Stop();
        std::vector<std::string> out;
        for (const DrawCall& c : DrawRecorder::Calls())
            out.push_back(Describe(c));
        return out;
    }

    static std::string Tail(const RGBAColour& c, BlendMode blend = BlendMode::Alpha) {
        char buf[80];
        std::snprintf(buf, sizeof buf, " rgb %d,%d,%d a %.2f blend %d", c[0], c[1], c[2], c[3] / 255.0,
                      static_cast<int>(blend));
        return buf;
    }
    // The bar keeps its mask blending (no alpha channel allowed).
    const std::string kBarTail = Tail({255, 255, 255, 255}, BlendMode::Mask);
    static std::string Rect(int x, int y, int w, int h, const RGBAColour& c) {
        return "rect " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
               std::to_string(h) + Tail(c);
    }
    static std::string Text(const std::string& text, int x, int y, const RGBAColour& c = kFont) {
        return "text '" + text + "' " + std::to_string(x) + "," + std::to_string(y) + Tail(c, BlendMode::Mask);
    }
    static std::string Image(const std::string& name, int x, int y) {
        return "image " + name + " " + std::to_string(x) + "," + std::to_string(y) + Tail({255, 255, 255, 255});
    }
    // A list's frame from its top to its end.
    static std::vector<std::string> Frame(int top, int end) {
        const auto line = [](int x1, int y1, int x2, int y2) {
            return "line " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                   std::to_string(y2) + " open" + Tail(kBorder);
        };
        return {line(800, top - 2, 800, end - 2), line(800, end - 2, 999, end - 2), line(999, end - 2, 999, top - 2),
                line(999, top - 2, 800, top - 2)};
    }
    // The lines of the draw record that start with the prefix.
    std::vector<std::string> Only(const std::string& prefix) {
        std::vector<std::string> out;
        for (std::string& call : Drawn(*Own))
            if (call.rfind(prefix, 0) == 0) out.push_back(std::move(call));
        return out;
    }

    std::map<const TImage*, std::string> Names;
    std::shared_ptr<TestShip> Own;
};

// The worked layout: panel centre (900, 60), background 200 x 40, bar 8 x
// 100, a 12-pixel blank; the cannon's row with its 20-pixel thumbnail, half
// reloaded, 7 shots of energy left (37.5 / 5); then the kit's trigger list
// from y 142 and the switched-off shield's toggle list.
TEST_F(WeaponPanelTest, TheWorkedLayoutDrawsCallByCall) {
    Equip({Cannon, Kit, Shield});
    Own->ActionTimer[0] = 50;
    const int bar = 800 + TextWidth("100") + 100 + 4;
    std::vector<std::string> want{Image("bg", 900, 60), Image("guns", 900, 60), Text("Guns", 803, 67),
                                  Text("Energy", 900 - TextWidth("Energy") / 2, 82)};
    char onBar[160], offBar[160];
    std::snprintf(onBar, sizeof onBar, "image bar 850,99 rot 90 view 800,95 38x8%s", kBarTail.c_str());
    std::snprintf(offBar, sizeof offBar, "image off 850,99 rot 90 view 838,95 100x8%s", kBarTail.c_str());
    for (const std::string& s : {std::string(onBar), std::string(offBar), Text("38", 904, 93), Text("%", bar, 93),
                                 Rect(801, 108, 198, 22, kBack), Rect(801, 108, 99, 22, kBack2),
                                 "image thumb 802,109" + Tail(kFront)})
        want.push_back(s);
    for (int k = 0; k < 7; ++k)
        want.push_back(Rect(802 + 2 * k, 127, 1, 2, kFront2));
    for (const std::string& s : Frame(109, 132))
        want.push_back(s);
    // Trigger list from 142: the kit's name row, always charged, 3 uses.
    const int th = TextHeight("Kit");
    for (const std::string& s : {Rect(801, 141, 198, th + 2, kBack), Rect(801, 141, 198, th + 2, kBack2),
                                 Text("Kit", 802, 142, kFront)})
        want.push_back(s);
    for (const std::string& s : Frame(142, 142 + th + 3))
        want.push_back(s);
    // Toggle list straight below: the shield is switched off.
    const int top = 142 + th + 3 + 10, sh = TextHeight("Shield");
    for (const std::string& s : {Rect(801, top - 1, 198, sh + 2, kBack), Rect(801, top - 1, 198, sh + 2, kBack4),
                                 Text("Shield", 802, top, kFront)})
        want.push_back(s);
    for (const std::string& s : Frame(top, top + sh + 3))
        want.push_back(s);
    EXPECT_THAT(Drawn(*Own), ElementsAreArray(want));
}

// What shows for each selection: nothing at all without a group or a
// permanent item; without a group only the permanent lists, the energy block
// 2 pixels below the panel's top when an item calls for it, no 10-pixel gap;
// all groups under their own title; an empty group keeps its gap; a number
// past all groups lists like all groups under an empty title.
TEST_F(WeaponPanelTest, EachSelectionShowsItsTitleAndItsLists) {
    Own->WeaponSelect = 0;
    EXPECT_THAT(Drawn(*Own), IsEmpty()) << "no group, nothing permanent";
    EXPECT_EQ(GetBlend(), BlendMode::Mask);

    Equip({Cannon, Kit});
    std::vector<std::string> want{Text("Energy", 900 - TextWidth("Energy") / 2, 42)};
    EXPECT_THAT(Only("text"), ElementsAreArray({want[0], Text("38", 904, 53),
                                                Text("%", 800 + TextWidth("100") + 104, 53), Text("Kit", 802, 69, kFront)}))
        << "energy from y 42, the trigger list 3 below the bar's end";
    EXPECT_THAT(Only("image bg"), IsEmpty());

    Own->WeaponSelect = 3;
    EXPECT_THAT(Only("image a"), ElementsAreArray({Image("all", 900, 60)}));
    EXPECT_EQ(Only("text")[0], Text("All", 803, 79 - TextHeight("All")));

    Own->WeaponSelect = 2;
    const std::vector<std::string> texts = Only("text");
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], Text("Empty", 803, 67));
    EXPECT_EQ(texts[4], Text("Kit", 802, 109 + 10, kFront)) << "no group row, still the gap";
    EXPECT_EQ(Only("line").size(), 4u) << "only the trigger list's frame";

    Own->WeaponSelect = 8;
    EXPECT_THAT(Only("image"),
                ElementsAreArray({Image("bg", 900, 60), "image bar 850,99 rot 90 view 800,95 38x8" + kBarTail,
                                  "image off 850,99 rot 90 view 838,95 100x8" + kBarTail,
                                  "image thumb 802,109" + Tail(kFront)}));
    EXPECT_EQ(Only("text")[0], Text("", 803, 79 - TextHeight(""))) << "an empty title";
}

// The reload bar's colour by list: group and trigger rows by uses left (a
// mode without steps is full-width in Back3, with no bullets); toggle rows by
// being switched on, and none at all without steps; ore without modes lists
// in its group by name, full-width Back3.
TEST_F(WeaponPanelTest, RowColoursFollowUsesAndSwitchesAndModesWithoutSteps) {
    SelectionGroup::Types[0].ComTypeList[0] = 1;
    Commodity::Types[0].TypeName = "ORE";
    Equip({0, Shield});
    Own->Active[1] = 1;
    const int oh = TextHeight("ORE");
    std::vector<std::string> rects = Only("rect");
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[1], Rect(801, 108, 198, oh + 2, kBack3)) << "ore: no modes, no uses";
    EXPECT_EQ(rects[3].substr(rects[3].find(" rgb")), Tail(kBack2)) << "a switched-on shield with uses";

    Own->Energy = 0;
    Mode(Shield, 1, 0, 1).ActionSteps[0].EnergyDec = 5;
    rects = Only("rect");
    EXPECT_EQ(rects[3].substr(rects[3].find(" rgb")), Tail(kBack3)) << "switched on, no energy left";

    Mode(Shield, 1, 0, 1).ActionSteps.clear();
    Mode(Cannon, 2, 5, 0).ActionSteps.clear();
    Equip({Cannon, Shield});
    rects = Only("rect");
    EXPECT_THAT(rects, ElementsAreArray({Rect(801, 108, 198, 22, kBack), Rect(801, 108, 198, 22, kBack3)}))
        << "cannon without steps: full Back3, no bullets; the shield's row has no bar";
}

// A turret lists its nodes under its own group with its own energy.
TEST_F(WeaponPanelTest, ATurretListsItsNodesWithItsEnergy) {
    TurretRow& mount = TurretTypes::Types[0];
    WeaponNodeRecord node;
    node.WeaponType = Cannon;
    mount.WeaponNodes = {node};
    mount.MaxEnergy = 40;
    ResizeAllCrossTables();
    auto turret = Turret::Create(0, Own, 0, 0);
    ASSERT_TRUE(turret);
    turret->Energy = 10;
    turret->WeaponSelect = 1;
    const std::vector<std::string> drawn = Drawn(*turret);
    EXPECT_THAT(drawn, ::testing::Contains(Text("Guns", 803, 67)));
    EXPECT_THAT(drawn, ::testing::Contains(Text("25", 904, 93)));
    EXPECT_THAT(drawn, ::testing::Contains("image thumb 802,109" + Tail(kFront)));
    turret->WeaponSelect = 0;
    EXPECT_THAT(Drawn(*turret), IsEmpty());
    EXPECT_THAT(Drawn(*MakeStation(0, 0)), IsEmpty()) << "a station: an empty panel";
}

// Followed by a shaken camera over a ship at 45 % armour, the scanner tests
// shake then damage, then the panel does the same with its own numbers; a
// hidden panel changes no drawing state.
TEST_F(WeaponPanelTest, TheTwoInstrumentsFlickerInOrderAndAHiddenPanelTouchesNothing) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 1024, 768);
    cam->FollowObject = Own;
    cam->ShakeAmount = 5;
    Hull(kHull).MaxArmor = 200;
    Own->Armor = 90;
    General.HUDFlicker = 1;
    Style.HUDScannerBG = Named("scan", 100, 100, true);
    ASSERT_EQ(cam->SetupHUD(Own), 1);
    int hidden = 0;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        SeedRnd(seed);
        bool scanner = 5 * Rnd(0.1f, 1.0f) < 3;
        if (scanner) scanner = !(45 * Rnd(0.1f, 3.0f) <= 50);
        bool panel = 5 * Rnd(0.1f, 1.0f) < 4;
        if (panel) panel = !(45 * Rnd(0.1f, 3.0f) <= 45);
        const int32_t after = RndSeed();
        SeedRnd(seed);
        Own->DrawScanner(100, 80, 0, 0, *cam->ScannerPanel);
        SetColor(1, 2, 3);
        SetBlend(BlendMode::Shade);
        const bool drawn = !Drawn(*Own).empty();
        EXPECT_EQ(RndSeed(), after);
        EXPECT_EQ(drawn, panel);
        if (!panel) {
            int r = 0, g = 0, b = 0;
            GetColor(r, g, b);
            EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({1, 2, 3}));
            EXPECT_EQ(GetBlend(), BlendMode::Shade);
            ++hidden;
        }
        (void)scanner;
    }
    EXPECT_GT(hidden, 0);
}

// Extreme data draws without undefined behaviour.
TEST_F(WeaponPanelTest, ExtremeDataDrawsWithoutFault) {
    Equip({Cannon, Kit, Shield});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* Name;
        std::function<void()> Set;
    };
    const std::vector<Case> cases{
        {"MaxEnergy 0", [] { Hull(kHull).MaxEnergy = 0; }},
        {"MaxEnergy negative", [] { Hull(kHull).MaxEnergy = -100; }},
        {"MaxEnergy INT_MAX", [] { Hull(kHull).MaxEnergy = INT_MAX; }},
        {"energy no number", [this, nan] { Own->Energy = nan; }},
        {"energy huge", [this] { Own->Energy = 3e38f; }},
        {"no group", [this] { Own->WeaponSelect = 0; }},
        {"all groups", [this] { Own->WeaponSelect = 3; }},
        {"WeaponSelect n + 5", [this] { Own->WeaponSelect = 7; }},
        {"WeaponSelect INT_MIN", [this] { Own->WeaponSelect = INT_MIN; }},
        {"zero-size pictures",
         [this] {
             Style.HUDWeaponSelectBG = Named("bg0", 0, 0, true);
             Style.HUDWeaponSelectEnergybarImg = Named("bar0", 0, 0, true);
             Mode(Cannon, 2, 5, 0).WeaponSelectionThumbImage = Named("thumb0", 0, 0, false);
         }},
        {"no pictures",
         [] {
             Style.HUDWeaponSelectBG = nullptr;
             Style.HUDWeaponSelectEnergybarImg = Style.HUDWeaponSelectEnergybarOffImg = nullptr;
         }},
        {"bullets INT_MAX high", [] { Style.WeaponSelectBulletSize = INT_MAX; }},
        {"bullets INT_MIN high", [] { Style.WeaponSelectBulletSize = INT_MIN; }},
        {"ammo display 200", [this] { Mode(Cannon, 2, 5, 0).WeaponSelectionAmmoDisplayMode = 200; }},
        {"bar step INT_MIN", [] { Style.HUDWeaponSelectEnergybarStep = INT_MIN; }},
        {"reload no number", [this, nan] { Own->ActionTimer[0] = nan; }},
    };
    // Each case adds to the ones before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Set();
        for (const uint8_t additive : {0, 1}) {
            Style.AdditiveHUD = additive;
            Drawn(*Own);
        }
        EXPECT_EQ(GetBlend(), BlendMode::Mask);
    }
}

} // namespace
