#include "GUITestFixture.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "economy/Commodity.h"
#include "gui/GUIOverlay.h"
#include "gui/GUI_Common.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "platform/Draw.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "support/TempFolder.h"
#include "types/CrossTables.h"
#include "types/ItemCategoryTypes.h"
#include "world/Camera.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class GUIOverlayTest : public GUIFontTest {
  protected:
    void SetUp() override {
        GUIFontTest::SetUp();
        SetViewport(0, 0, 800, 600);
        OverlayLastMouseX = OverlayLastMouseY = OverlayHoverStart = 0;
        savedTables = GUIHeldItemTables();
        savedTimeMult = fTimeMult;
    }
    void TearDown() override {
        GUIHeldItemTables() = savedTables;
        DragItem = 0;
        DragItemContents.clear();
        DragShip.reset();
        DragPixelOffsetX = DragPixelOffsetY = 0;
        fTimeMult = savedTimeMult;
        GUIFontTest::TearDown();
    }
    std::vector<DrawCall> Overlay(float hue = 0) {
        DrawRecorder::Start();
        DrawGUIOverlay(hue, 0, 0, 0);
        DrawRecorder::Stop();
        return DrawRecorder::Calls();
    }
    HeldItemTables savedTables;
    float savedTimeMult = 0;
};

TEST_F(GUIOverlayTest, SmallMovesTakeBackRestTimeAndBigOnesRestartIt) {
    fTimeMult = 2;
    Mouse(100, 100);
    Overlay();
    EXPECT_EQ(GUIObject::GUIHoverTime, 0);
    struct Step {
        int32_t Move;  // pixels to the right this frame
        int32_t Later; // ms since the last frame
        int32_t HoverTime;
    };
    const std::vector<Step> steps = {
        {0, 1000, 1000},                                        // resting
        {1, 1000, 2000},                                        // one pixel counts as resting
        {3, 100, 1600},                                         // takes back 250 x fTimeMult
        {5, 100, 1200},  {2, 100, 800}, {2, 0, 300}, {2, 0, 0}, // never more than the whole rest
        {6, 500, 0},
    };
    int32_t x = 100;
    for (const Step& s : steps) {
        x += s.Move;
        now += s.Later;
        Mouse(x, 100);
        Overlay();
        EXPECT_EQ(GUIObject::GUIHoverTime, s.HoverTime) << s.Move << " after " << s.Later;
    }
}

TEST_F(GUIOverlayTest, ThePointerIsACrossInTheCursorColour) {
    Style.ClrCursor = {255, 0, 0};
    Mouse(50, 60);
    const auto calls = Overlay(120); // a third of the way round the colour wheel: green
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ((std::vector<float>{calls[0].X, calls[0].Y, calls[0].X2, calls[0].Y2}),
              (std::vector<float>{47, 60, 53, 60}));
    EXPECT_EQ((std::vector<float>{calls[1].X, calls[1].Y, calls[1].X2, calls[1].Y2}),
              (std::vector<float>{50, 57, 50, 63}));
    EXPECT_EQ(calls[0].Blend, BlendMode::Light);
    EXPECT_EQ((std::vector<int>{calls[0].R, calls[0].G, calls[0].B}), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
}

TEST_F(GUIOverlayTest, TooltipBoxFlipsAtTheViewportEdges) {
    GUIObject::GUITooltipLines = {"Titanium", "Price: 12"};
    const int lh = TextHeight(" ");
    const int w = TextWidth("Price: 12");
    struct FlipCase {
        int32_t Mx, My, Left, Top;
    };
    const std::vector<FlipCase> cases = {
        {100, 100, 105, 105},
        {790, 100, 790 - w, 105},
        {100, 595, 105, 595 - 2 * lh},
    };
    for (const FlipCase& c : cases) {
        Mouse(c.Mx, c.My);
        const auto calls = Overlay();
        std::vector<const DrawCall*> texts, rects;
        for (const DrawCall& call : calls) {
            if (call.Op == DrawOp::Text) texts.push_back(&call);
            if (call.Op == DrawOp::Rect) rects.push_back(&call);
        }
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ((std::vector<float>{rects[0]->X, rects[0]->Y, rects[0]->Width, rects[0]->Height}),
                  (std::vector<float>{float(c.Left), float(c.Top), float(w), float(2 * lh)}))
            << c.Mx << "," << c.My;
        EXPECT_EQ(texts[1]->Y, c.Top + lh);
        EXPECT_EQ(texts[0]->Font, Style.DefaultFont);
    }
    EXPECT_EQ(GetImageFont(), Style.DefaultFont);
}

TEST_F(GUIOverlayTest, TallTooltipsUseTheSmallFont) {
    GUIObject::GUITooltipLines.assign(20, "line");
    Mouse(10, 10);
    for (const DrawCall& call : Overlay())
        if (call.Op == DrawOp::Text) {
            EXPECT_EQ(call.Font, Style.MouseOverSmallFont);
        }
    EXPECT_EQ(GetImageFont(), Style.DefaultFont);
}

TEST_F(GUIOverlayTest, ACameraDrawsARequestedOverlayOnlyWithTheMouseInside) {
    auto camera = Camera::Create(0, 0, 0, 100, 100, 200, 100);
    auto panel = GUI_Common::Create(50, 50, 10, 10, nullptr, camera); // 20 x 10 around (200, 150)
    // What the render draws beyond the camera's frame (four lines) and its fill.
    auto lines = [&] {
        DrawRecorder::Start();
        camera->Render();
        DrawRecorder::Stop();
        return DrawRecorder::Calls().size() - 5;
    };
    camera->ShowGUIOverlay();
    Mouse(50, 50);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(camera->GUIOverlayRequested, 1);
    camera->ViewMode = 2;
    Mouse(300, 200); // the bottom right corner counts as inside
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(camera->GUIOverlayRequested, 1);
    camera->ViewMode = 0;
    EXPECT_EQ(lines(), 2u); // the pointer cross
    EXPECT_EQ(camera->GUIOverlayRequested, 0);

    Mouse(200, 150);
    UpdateMouseHits();
    camera->Update();
    EXPECT_EQ(panel->IsHovered(), 1);
    camera->Remove();
}

// The held item drawn from real tables: "fixtures/HeldItem.ini" read through
// both passes of the reader, the commodity columns and the ship type's
// capacities registered as at start-up. A launcher (type 0), two rocket kinds
// of one category (types 1, 2) and a mine (3), held in a carrier's hold.
class HeldItemTest : public GUIOverlayTest {
  protected:
    void SetUp() override {
        GUIOverlayTest::SetUp();
        folder.emplace("kv-helditem-");
        ASSERT_TRUE(folder->Made());
        const std::filesystem::path& root = folder->Root();
        std::filesystem::create_directories(root / "Gamedata");
        std::filesystem::copy_file(std::filesystem::path(KV_TESTS_DIR) / "gui" / "fixtures" / "HeldItem.ini",
                                   root / "Gamedata" / "HeldItem.ini");
        ASSERT_TRUE(OpenLog());
        auto mod = std::make_shared<ModInfo>();
        mod->GamedataPath = "Gamedata/";
        CurrentMod = mod;
        System.StrictIni = 0; // the fixture's commodity types have no pictures; no questions
        EmptyTables();
        SetGamedataLineHook([] {});
        ASSERT_EQ(PreLoadGameData("HeldItem.ini", 2, 0), 1);
        ASSERT_EQ(LoadGameData("HeldItem.ini", 2, 1, 0), 1);
        Commodity::RegisterHeldItemColumns();
        Ship::RegisterTypeServices();

        Style.CargoCellSize = 30;
        Style.CargoAmmoBarSize = 3;
        Style.CargoAmmoBarSpacing = 1;
        Style.ClrCargoDefault = {0, 200, 0, 255};
        Style.ClrFullAmmo = {200, 0, 0, 255};
        // The fixture's items have no pictures: where the icon goes is recorded instead.
        GUIHeldItemTables().DrawIcon = [this](int32_t item, int32_t x, int32_t y) {
            icons.push_back({item, x, y});
        };
        DragShip = Ship::Create(ShipTypes::GetTypeIndex("Carrier"), 0, 0);
        DragItem = 1;
        DragItemContents = {0, 4, 0, 0};
        DragPixelOffsetX = -10, DragPixelOffsetY = -20;
        Mouse(200, 200);
    }
    void TearDown() override {
        if (DragShip) DragShip->Remove();
        SetGamedataLineHook(nullptr);
        CurrentMod.reset();
        EmptyTables();
        CloseLog();
        folder.reset();
        GUIOverlayTest::TearDown();
    }
    std::vector<DrawCall> Bars() {
        std::vector<DrawCall> rects;
        for (const DrawCall& call : Overlay())
            if (call.Op == DrawOp::Rect) rects.push_back(call);
        return rects;
    }
    // The kinds the fixture fills, emptied as the data reset does, leaving the
    // suite's fonts alone.
    static void EmptyTables() {
        ShipTypes::SetTypeCount(0, 0);
        CommodityTypes::SetTypeCount(0, 0);
        ItemCategoryTypes::SetTypeCount(0, 0);
        ResizeAllCrossTables();
    }
    static void SetHideAmmoBar(int32_t hide) { Commodity::Types[0].HideAmmoBar = hide; }
    std::optional<TempGameFolder> folder;
    std::vector<std::vector<int32_t>> icons;
};

TEST_F(HeldItemTest, BarsStandInsideTheRightEdgeHighestTypeFirst) {
    // The launcher's own room and the carrier's additions, in the tables' plus-1 form for the category.
    ASSERT_EQ(Ship::GetAmmoTypeCapacity(DragShip->TypeIndex, 0, 1), 10);
    ASSERT_EQ(Ship::GetAmmoTypeCapacity(DragShip->TypeIndex, 0, 2), 10);
    ASSERT_EQ(Ship::GetAmmoCategoryCapacity(DragShip->TypeIndex, 0, 0), 10);
    const auto rects = Bars();
    ASSERT_EQ(icons, (std::vector<std::vector<int32_t>>{{0, 190, 180}}));
    // Per ammunition type, right to left: the blocked part (red) then the loaded part (green).
    // The item is 60 x 90 at (190, 180); bars are 89 - 1 high and end at y 269 (no ammo image).
    ASSERT_EQ(rects.size(), 4u);
    const int barH = 89, bottom = 180 + barH;
    // Type 2 (size 2): used 4 of the category, 0 loaded; blocked = min(4 - 0 - (9 - 10) + 0, 10) = 5.
    EXPECT_EQ(
        (std::vector<float>{rects[0].X, rects[0].Y, rects[0].Width, rects[0].Height}),
        (std::vector<float>{190 + 60 - 1 - 3, float(bottom - barH + 2), 3, float(Round(87 * 5 / 10.0))}));
    EXPECT_EQ(rects[0].R, 200);
    EXPECT_EQ(rects[1].Height, 0);
    // Type 1: 4 loaded; blocked = min(4 - 4 + 1 + 0, 6) = 1.
    EXPECT_EQ(rects[2].X, 190 + 60 - 1 - 7);
    EXPECT_EQ(rects[2].Height, Round(87 * 1 / 10.0));
    EXPECT_EQ((std::vector<float>{rects[3].Y, rects[3].Height}),
              (std::vector<float>{float(bottom - Round(87 * 4 / 10.0)), float(Round(87 * 4 / 10.0))}));
    EXPECT_EQ(rects[3].G, 200);
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
}

TEST_F(HeldItemTest, HideAmmoBarChoosesTheBarsShown) {
    struct HideCase {
        int32_t Hide;
        size_t Bars; // ammunition types with a bar
    };
    for (const HideCase& c : std::vector<HideCase>{{0, 2}, {1, 0}, {2, 1}, {3, 2}}) {
        SetHideAmmoBar(c.Hide);
        EXPECT_EQ(Bars().size(), 2 * c.Bars) << c.Hide;
    }
    DragItemContents = {0, 9, 0, 0}; // the category is full: 9 of 10 room, nothing fits beside
    SetHideAmmoBar(3);
    EXPECT_EQ(Bars().size(), 0u);
    DragItem = 9; // not a commodity type: nothing drawn but the pointer
    EXPECT_EQ(Bars().size(), 0u);
}

} // namespace
