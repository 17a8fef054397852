// The equipment window of a landed ship: slot boxes and panels drawn into the
// draw recorder, scripted mouse frames through the real window (pick-up, drop,
// loading, the return of a refused drop), tooltips, the landing menu's
// buttons and Escape, and a drag that outlives its window or its ship.
#include "LandedViewFixture.h"

#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "platform/DrawRecorder.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "ships/DragState.h"
#include "types/ItemCategoryTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

ImagePtr Img(int w, int h, uint8_t shade) {
    ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(w, h, shade, shade, shade)}, 0);
    image->SetHandle(static_cast<float>(w / 2), static_cast<float>(h / 2));
    return image;
}

struct Point {
    int32_t X = 0, Y = 0;
};

class ShipScreensTest : public LandedViewFixture {
  protected:
    void SetUp() override {
        LandedViewFixture::SetUp();
        Style.EMWidth = 800;
        Style.EMHeight = 600;
        Style.EMX = Style.EMY = 50;
        Style.CargoCellSize = 30;
        Style.EMEquipSlotBG = slotBG = Img(40, 30, 100);
        Style.EMEquipSlotBGHL = slotBGHL = Img(40, 30, 150);
        Style.EMEquipSlotBGHL2 = slotBGHL2 = Img(40, 30, 200);
        ItemCategory::AddType("WEAPONS");
        ItemCategory::AddType("MUNITION");
        ItemCategory::Types[0].Name = "Weapons";
        ItemCategory::Types[1].Name = "Munition";
        ResizeAllCrossTables();

        hull = AddHull(3, 2, 3);
        Hull(hull).EquipImage = Img(60, 50, 80);
        Hull(hull).Image = Img(120, 100, 80);
        for (EquipmentSlotRecord& slot : Hull(hull).EquipmentSlots)
            slot.SupportList = {1, 0};
        Hull(hull).EquipmentSlots[0].XPos = 20;
        Hull(hull).EquipmentSlots[0].YPos = 10;
        Hull(hull).EquipmentSlots[0].Seperate = 6;
        Hull(hull).EquipmentSlots[2].Passive = 1;

        // The gun loads shells (its own ammunition stacks) and ore.
        Com(kGun).ItemCategory = 0;
        Com(kGun).EquipImage = Img(20, 20, 60);
        Com(kGun).CargoImage = Img(30, 30, 60);
        Com(kShells).ItemCategory = 1;
        Com(kShells).IsAmmo = 1;
        Com(kShells).AmmoSize = 1;
        Com(kShells).UnloadType = kShells;
        Com(kShells).AmmoList[kShells] = 50;
        Com(kOre).ItemCategory = 1;
        Com(kOre).AmmoSize = 1;
        Com(kGun).AmmoList[kShells] = 10;
        Com(kGun).AmmoList[kOre] = 8;
        Commodity::SetUseModeCount(kGun, 2);
        for (int32_t m = 0; m < 2; ++m) {
            Commodity::SetActionStepCount(kGun, m, 1);
            Com(kGun).UseModes[static_cast<size_t>(m)].ActionSteps[0].AmmoDec[kShells] = 1;
        }
        Com(kGun).UseModes[0].ActionSteps[0].AmmoDec[kOre] = 1;

        AddDock();
        FrameNumber = 1;
    }
    void TearDown() override {
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        LandedViewFixture::TearDown();
    }

    // One frame of the landed view with the mouse at p, the left button as given.
    void Frame(Point p, bool down) {
        InjectMouseMove(p.X, p.Y);
        if (down && !MouseDown(1)) InjectMouseDown(1);
        if (!down) InjectMouseUp(1);
        UpdateMouseHits();
        UpdateKeyHits();
        GUIObject::UpdateAll(camera);
        ++FrameNumber;
    }

    // The centres of the slot boxes as the window draws them, in drawing
    // order (slot list first, then the passive row).
    std::vector<Point> SlotCentres() {
        DrawRecorder::Start();
        GUIObject::DrawAll(camera);
        DrawRecorder::Stop();
        std::vector<Point> centres;
        for (const DrawCall& call : DrawRecorder::Calls())
            if (call.Op == DrawOp::Image &&
                (call.Image == slotBG || call.Image == slotBGHL || call.Image == slotBGHL2))
                centres.push_back({static_cast<int32_t>(call.X), static_cast<int32_t>(call.Y)});
        DrawRecorder::Clear();
        return centres;
    }
    // The centre of cargo cell (x, y) in the equipment window's hold.
    Point Cell(int32_t x, int32_t y) const {
        GUIObject& hold = *camera->EquipMenuWidgets[2];
        const double cw = static_cast<double>(hold.GetPixelWidth()) / 3;
        const double ch = static_cast<double>(hold.GetPixelHeight()) / 2;
        const int64_t left = hold.GetScreenX(), top = hold.GetScreenY();
        return {static_cast<int32_t>(left + static_cast<int64_t>((x + 0.5) * cw)),
                static_cast<int32_t>(top + static_cast<int64_t>((y + 0.5) * ch))};
    }

    static std::vector<DrawCall> Calls(DrawOp op) {
        std::vector<DrawCall> out;
        for (const DrawCall& call : DrawRecorder::Calls())
            if (call.Op == op) out.push_back(call);
        return out;
    }
    std::vector<int32_t> Shells(int32_t n) const {
        std::vector<int32_t> c(static_cast<size_t>(Commodity::TypeCount()), 0);
        c[kShells] = n;
        return c;
    }

    ImagePtr slotBG, slotBGHL, slotBGHL2;
};

// ---- Pictures ----

TEST_F(ShipScreensTest, TheSlotListDrawsTheHullItsMarkersLinesAndBoxes) {
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    ship->SetEquipSlotContent(1, kGun, 0, nullptr, -1);
    // Natural size 130 x 68 (60 + 40 + 30 wide; boxes of 31 with a gap of 6
    // after the first) around (200, 100): the corner is (135, 66).
    DrawRecorder::Start();
    ship->DrawSlotPanel(200, 100, 0, 0, nullptr);
    DrawRecorder::Stop();
    const std::vector<DrawCall> images = Calls(DrawOp::Image);
    ASSERT_GE(images.size(), 3u);
    EXPECT_EQ(images[0].Image, Hull(hull).EquipImage);
    EXPECT_FLOAT_EQ(images[0].X, 165);
    EXPECT_FLOAT_EQ(images[0].Y, 100);
    EXPECT_FLOAT_EQ(images[0].ScaleY, 1);
    std::vector<std::pair<float, float>> boxes;
    for (const DrawCall& c : images)
        if (c.Image == slotBG) boxes.emplace_back(c.X, c.Y);
    const std::vector<std::pair<float, float>> expectedBoxes{{245, 81}, {245, 118}};
    EXPECT_EQ(boxes, expectedBoxes) << "the passive slot is not in the list";

    // The empty slot's marker at (145, 80): its line to the box's left edge,
    // a background square and an outline; the filled one's square is filled.
    const std::vector<DrawCall> lines = Calls(DrawOp::Line);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_FLOAT_EQ(lines[0].X, 145);
    EXPECT_FLOAT_EQ(lines[0].Y, 80);
    EXPECT_FLOAT_EQ(lines[0].X2, 225);
    EXPECT_FLOAT_EQ(lines[0].Y2, 81);
    int markerRects = 0;
    for (const DrawCall& c : Calls(DrawOp::Rect))
        if (c.Width == 5 && c.Height == 5) ++markerRects;
    EXPECT_EQ(markerRects, 3) << "one background square each, one filled marker";

    // A panel shorter than the hull's picture stretches it upright; the
    // markers follow.
    DrawRecorder::Start();
    ship->DrawSlotPanel(200, 100, 130, 25, nullptr);
    DrawRecorder::Stop();
    const std::vector<DrawCall> stretched = Calls(DrawOp::Image);
    ASSERT_FALSE(stretched.empty());
    EXPECT_FLOAT_EQ(stretched[0].ScaleY, 2);
    const std::vector<DrawCall> stretchedLines = Calls(DrawOp::Line);
    ASSERT_FALSE(stretchedLines.empty());
    // y = 88, middle 100: 100 - 50 + 10.
    EXPECT_FLOAT_EQ(stretchedLines[0].Y, 60);
}

// The passive row: boxes side by side from the panel's left edge, the gap of
// "Seperate" after the first, stretched upright to the panel's height (60
// of 30: scale 2), moved left by the row's scroll; a box wholly left of the
// panel is not drawn, and the row draws no hull, marker or line.
TEST_F(ShipScreensTest, ThePassiveRowDrawsItsBoxesSideBySideScaledAndScrolled) {
    Hull(hull).EquipmentSlots[1].Passive = 1;
    Hull(hull).EquipmentSlots[1].Seperate = 4;
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    struct Case {
        float Scroll;
        std::vector<float> BoxX;
    };
    // Corner (270, 170); centres 270 + 20 + cum (0, then 30 + 1 + 4).
    const Case cases[] = {{0, {290, 325}}, {10, {280, 315}}, {50, {275}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Scroll);
        ship->PassiveSlotPanelScroll = c.Scroll;
        DrawRecorder::Start();
        ship->DrawPassiveSlotPanel(300, 200, 60, 60, nullptr);
        DrawRecorder::Stop();
        std::vector<float> xs;
        for (const DrawCall& call : Calls(DrawOp::Image)) {
            EXPECT_NE(call.Image, Hull(hull).EquipImage) << "no hull in the row";
            if (call.Image != slotBG) continue;
            xs.push_back(call.X);
            EXPECT_FLOAT_EQ(call.Y, 200);
            EXPECT_FLOAT_EQ(call.ScaleY, 2);
            EXPECT_FLOAT_EQ(call.ScaleX, 1);
        }
        EXPECT_EQ(xs, c.BoxX);
        EXPECT_TRUE(Calls(DrawOp::Line).empty()) << "no lines to markers";
        DrawRecorder::Clear();
    }
}

TEST_F(ShipScreensTest, ASlotBoxDrawsItsBarsBlockedPartsAndACrossAtBothScales) {
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    Com(kGun).AmmoCategoryList[1] = 13; // 12 units of munition in all
    std::vector<int32_t> load(static_cast<size_t>(Commodity::TypeCount()), 0);
    load[kShells] = 6;
    load[kOre] = 3;
    ship->SetEquipSlotContent(0, kGun, 0, &load, 1); // the first mode: no picture, a cross
    struct Case {
        float SX;
        float ShellsX, OreX, CrossX;
    };
    const Case cases[] = {{1.0f, 113, 106, 82}, {1.5f, 120, 110, 73}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SX);
        DrawRecorder::Start();
        ship->DrawEquipSlot(0, 100, 100, c.SX, 1.0f, 1, 0, nullptr);
        DrawRecorder::Stop();
        // Shells (the higher type) at the right: blocked 3 of 26 hanging from
        // the top, filled 16 upward; ore: blocked 7, filled 10.
        struct R {
            float X, Y, W, H;
            bool operator==(const R&) const = default;
        };
        std::vector<R> rects;
        for (const DrawCall& r : Calls(DrawOp::Rect))
            rects.push_back({r.X, r.Y, r.Width, r.Height});
        const std::vector<R> expected{{c.ShellsX, 87, 5, 3}, {c.ShellsX, 113, 5, -16}, {c.OreX, 87, 5, 7},
                                      {c.OreX, 113, 5, -10}};
        EXPECT_EQ(rects, expected);
        const std::vector<DrawCall> lines = Calls(DrawOp::Line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_FLOAT_EQ(lines[0].X, c.CrossX);
        EXPECT_FLOAT_EQ(lines[0].Y, 103);
        EXPECT_FLOAT_EQ(lines[0].X2, c.CrossX + 9);
        EXPECT_FLOAT_EQ(lines[0].Y2, 112);
        EXPECT_FLOAT_EQ(lines[1].X, c.CrossX + 9);
        EXPECT_FLOAT_EQ(lines[1].X2, c.CrossX);
    }
}

TEST_F(ShipScreensTest, TheHoldLeavesOutLinesInsideAnItemAndClipsTheHeldFootprint) {
    const std::shared_ptr<Ship> ship = Landed();
    camera->OpenEquipMenu(ship);
    ship->SetCargo(0, 0, kCrate, 0, nullptr, -1, 0); // 2 x 2 of the 3 x 2 grid
    GUIObject& hold = *camera->EquipMenuWidgets[2];
    const int64_t L = hold.GetScreenX(), T = hold.GetScreenY();
    DrawRecorder::Start();
    GUIObject::DrawAll(camera);
    DrawRecorder::Stop();
    // Vertical line 1 runs between the crate's own cells: left out. Lines 0,
    // 2 and 3 are whole, so every vertical segment starts at the top.
    int innerVertical = 0, borderVertical = 0;
    for (const DrawCall& c : Calls(DrawOp::Line)) {
        if (c.X != c.X2) continue;
        if (c.X == static_cast<float>(L + 30)) ++innerVertical;
        if (c.X == static_cast<float>(L) && c.Y == static_cast<float>(T) && c.Y2 == static_cast<float>(T + 60))
            ++borderVertical;
    }
    EXPECT_EQ(innerVertical, 0);
    EXPECT_EQ(borderVertical, 1);

    // The crate held by its lower right cell: the outline shows where it
    // would land, cut at the grid's edges.
    Style.ClrCargoHilight = {1, 2, 3, 255};
    Frame(Cell(1, 1), true);
    ASSERT_EQ(DragItem, kCrate + 1);
    struct Case {
        int32_t MouseX, MouseY;
        int64_t Left, Right, Bottom; // the outline's edges (its top stays at the grid's)
    };
    const Case cases[] = {{2, 1, 30, 90, 60}, {2, 0, 30, 90, 30}, {0, 0, 0, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.MouseX << "," << c.MouseY);
        Frame(Cell(c.MouseX, c.MouseY), true);
        DrawRecorder::Start();
        GUIObject::DrawAll(camera);
        DrawRecorder::Stop();
        std::vector<float> verticals;
        for (const DrawCall& line : Calls(DrawOp::Line))
            if (line.R == 1 && line.G == 2 && line.B == 3 && line.X == line.X2) {
                verticals.push_back(line.X);
                EXPECT_FLOAT_EQ(std::min(line.Y, line.Y2), static_cast<float>(T));
                EXPECT_FLOAT_EQ(std::max(line.Y, line.Y2), static_cast<float>(T + c.Bottom));
            }
        const std::vector<float> expected{static_cast<float>(L + c.Left), static_cast<float>(L + c.Right)};
        EXPECT_EQ(verticals, expected);
    }
}

// ---- Scripted mouse frames through the real window ----

TEST_F(ShipScreensTest, AnItemPickedUpFromTheHoldIsEquippedOrComesBackTwoFramesAfterARefusedRelease) {
    const std::shared_ptr<Ship> ship = Landed();
    camera->OpenEquipMenu(ship);
    ship->SetCargo(1, 0, kGun, 0, nullptr, -1, 0);
    const std::vector<Point> boxes = SlotCentres();
    ASSERT_EQ(boxes.size(), 3u);

    // Pressed on the gun: held in the frame of the press.
    Frame(Cell(1, 0), true);
    EXPECT_EQ(DragItem, kGun + 1);
    EXPECT_EQ(ship->CargoContent[1 * 2 + 0], 0);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 1);
    // Released over nothing that takes it: held in that frame and the next.
    const Point nowhere{400, 300};
    Frame(nowhere, true);
    Frame(nowhere, false);
    EXPECT_EQ(DragItem, kGun + 1);
    Frame(nowhere, false);
    EXPECT_EQ(DragItem, kGun + 1);
    Frame(nowhere, false);
    EXPECT_EQ(DragItem, 0);
    EXPECT_EQ(ship->CargoContent[1 * 2 + 0], kGun + 1);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0);

    // Again, dropped on the first slot.
    Frame(Cell(1, 0), true);
    Frame(boxes[0], true);
    Frame(boxes[0], false);
    EXPECT_EQ(DragItem, 0);
    EXPECT_EQ(ship->EquipSlotContent[0], kGun + 1);
    EXPECT_EQ(ship->CountInCargo(kGun), 0);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0);
}

TEST_F(ShipScreensTest, AThirdCopyOverTheTypesLimitOfTwoGoesBack) {
    const std::shared_ptr<Ship> ship = Landed();
    Hull(hull).MaxEquipList[kGun] = 3; // at most 2
    camera->OpenEquipMenu(ship);
    ship->SetEquipSlotContent(0, kGun, 0, nullptr, -1);
    ship->SetEquipSlotContent(1, kGun, 0, nullptr, -1);
    ship->SetCargo(0, 0, kGun, 0, nullptr, -1, 0);
    const std::vector<Point> boxes = SlotCentres();
    ASSERT_EQ(boxes.size(), 3u);
    Frame(Cell(0, 0), true);
    ASSERT_EQ(DragItem, kGun + 1);
    Frame(boxes[2], true);
    for (int i = 0; i < 3; ++i)
        Frame(boxes[2], false);
    EXPECT_EQ(ship->EquipSlotContent[2], 0);
    EXPECT_EQ(ship->CargoContent[0], kGun + 1);
    EXPECT_EQ(DragItem, 0);
}

TEST_F(ShipScreensTest, AmmunitionTakenOutLoadsPartlyAndAnEmptiedStackVanishes) {
    const std::shared_ptr<Ship> ship = Landed();
    camera->OpenEquipMenu(ship);
    // The slot's gun holds 4 shells (of 10); a stack of 9 lies in the hold.
    std::vector<int32_t> four = Shells(4);
    ship->SetEquipSlotContent(0, kGun, 0, &four, 0);
    std::vector<int32_t> nine = Shells(9);
    ship->SetCargo(2, 1, kShells, 0, &nine, -1, 0);
    const std::vector<Point> boxes = SlotCentres();
    ASSERT_EQ(boxes.size(), 3u);

    // The stack dropped on the gun: 6 go in, 3 stay on the mouse.
    Frame(Cell(2, 1), true);
    ASSERT_EQ(DragItem, kShells + 1);
    Frame(boxes[0], true);
    Frame(boxes[0], false);
    EXPECT_EQ(ship->SlotAmmo[0][kShells], 10);
    EXPECT_EQ(DragItem, kShells + 1);
    EXPECT_EQ(DragItemContents[kShells], 3);
    // Back in the hold two frames on, as a stack of 3.
    Frame(boxes[0], false);
    Frame(boxes[0], false);
    EXPECT_EQ(DragItem, 0);
    EXPECT_EQ(ship->CargoContent[2 * 2 + 1], kShells + 1);
    EXPECT_EQ(ship->CargoAmmo[2 * 2 + 1][kShells], 3);

    // Shells taken out of the gun's bar (the rightmost, 4 pixels from the
    // box's right edge at scale 1) become a stack of their unload type.
    const Point bar{boxes[0].X + 20 - 2 - 5 + 2, boxes[0].Y};
    Frame(bar, true);
    EXPECT_EQ(DragItem, kShells + 1);
    EXPECT_EQ(DragSource, DragFrom::SlotAmmo);
    EXPECT_EQ(DragItemContents[kShells], 10);
    EXPECT_EQ(ship->SlotAmmo[0][kShells], 0);
    EXPECT_EQ(ship->EquipSlotContent[0], kGun + 1);
    // Dropped on the stack of 3 in the hold: all of it goes in; an emptied
    // stack whose IsAmmo is 1 leaves the mouse.
    Frame(Cell(2, 1), true);
    Frame(Cell(2, 1), false);
    EXPECT_EQ(ship->CargoAmmo[2 * 2 + 1][kShells], 13);
    EXPECT_EQ(DragItem, 0);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0);
}

// A gun in the hold marked for buying (2) or selling (3) takes no shells
// dropped on it: they come back to their cell whole. Unmarked (0) it loads.
TEST_F(ShipScreensTest, ShellsDroppedOnAnItemMarkedForTradeComeBack) {
    const std::shared_ptr<Ship> ship = Landed();
    camera->OpenEquipMenu(ship);
    for (const uint8_t state : {uint8_t{2}, uint8_t{3}, uint8_t{0}}) {
        SCOPED_TRACE(static_cast<int>(state));
        std::vector<int32_t> four = Shells(4), nine = Shells(9);
        ship->SetCargo(0, 0, kGun, 0, &four, -1, 0);
        ship->SetCargo(2, 1, kShells, 0, &nine, -1, 0);
        ship->CargoHilight[0] = state;
        Frame(Cell(2, 1), true);
        ASSERT_EQ(DragItem, kShells + 1);
        Frame(Cell(0, 0), true);
        Frame(Cell(0, 0), false);
        Frame(Cell(0, 0), false);
        Frame(Cell(0, 0), false);
        EXPECT_EQ(DragItem, 0);
        EXPECT_EQ(ship->CargoContent[0], kGun + 1);
        const int32_t loaded = state == 0 ? 10 : 4;
        EXPECT_EQ(ship->CargoAmmo[0][kShells], loaded);
        EXPECT_EQ(ship->CargoContent[2 * 2 + 1], kShells + 1);
        EXPECT_EQ(ship->CargoAmmo[2 * 2 + 1][kShells], 13 - loaded) << "the rest of the stack back in its cell";
        ship->SetCargo(0, 0, -1, 0, nullptr, -1, 0);
        ship->SetCargo(2, 1, -1, 0, nullptr, -1, 0);
        ship->CargoHilight[0] = 0;
    }
}

TEST_F(ShipScreensTest, ALockedSlotKeepsItsItemButGivesItsAmmunition) {
    const std::shared_ptr<Ship> ship = Landed();
    camera->OpenEquipMenu(ship);
    std::vector<int32_t> five = Shells(5);
    ship->SetEquipSlotContent(0, kGun, 0, &five, 0);
    const std::vector<Point> boxes = SlotCentres();
    ASSERT_EQ(boxes.size(), 3u);
    ship->ShrinkLock[0] = 2;
    Frame(boxes[0], true);
    EXPECT_EQ(DragItem, 0);
    EXPECT_EQ(ship->EquipSlotContent[0], kGun + 1);
    Frame(boxes[0], false);
    Frame({boxes[0].X + 20 - 2 - 5 + 2, boxes[0].Y}, true);
    EXPECT_EQ(DragItem, kShells + 1);
    EXPECT_EQ(DragItemContents[kShells], 5);
}

TEST_F(ShipScreensTest, TheUseModeIconCyclesOncePerClickHeldDown) {
    const std::shared_ptr<Ship> ship = Landed();
    camera->OpenEquipMenu(ship);
    ship->SetEquipSlotContent(0, kGun, 0, nullptr, 1);
    const std::vector<Point> boxes = SlotCentres();
    ASSERT_EQ(boxes.size(), 3u);
    // The 10 x 10 icon at the lower left: from (cx - 18, cy + 3).
    const Point icon{boxes[0].X - 18 + 4, boxes[0].Y + 3 + 4};
    const int32_t before = ship->UseMode[0];
    Frame(icon, true);
    const int32_t after = ship->UseMode[0];
    EXPECT_NE(after, before);
    for (int i = 0; i < 3; ++i)
        Frame(icon, true);
    EXPECT_EQ(ship->UseMode[0], after);
    EXPECT_EQ(DragItem, 0) << "the icon is not the body";
}

TEST_F(ShipScreensTest, TheListScrollsFromTenPixelsOffTheCentreLine) {
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    fTimeMult = 1;
    Style.EquipSlotScrollSpeed = 0.5f;
    // A panel 40 high around y 100 (centre line 100), the box column at
    // x 225..265 as in the natural layout of a 130-wide panel at x 200.
    struct Case {
        int32_t MouseY;
        float Start, Expected;
    };
    const Case cases[] = {
        {109, 0, 0},    {110, 0, 0},    {120, 0, 5},  {120, 26, 28}, // range 68 - 40 = 28: snaps
        {91, 10, 10},   {90, 10, 10},   {80, 10, 5},  {80, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.MouseY);
        ship->SlotPanelScroll = c.Start;
        InjectMouseMove(240, c.MouseY);
        ship->SlotPanelInput(200, 100, 130, 40, nullptr);
        EXPECT_FLOAT_EQ(ship->SlotPanelScroll, c.Expected);
    }
}

// ---- Tooltips ----

TEST_F(ShipScreensTest, TooltipsLineByLine) {
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    Language::Text.assign(200, "");
    Language::Text[64] = "equipped";
    Language::Text[65] = "none allowed";
    Language::Text[92] = "size";
    Language::Text[93] = "click to change";
    Language::Text[94] = "Mode";
    Language::Text[95] = "auto";
    Language::Text[100] = "picks the first";
    Language::Text[101] = "   ";
    Com(kGun).TypeName = "Gun";
    Com(kShells).TypeName = "Shells";
    Com(kOre).TypeName = "Ore";
    Com(kOre).AmmoSize = 2;
    Com(kGun).UseModes[0].Name = "Burst";
    Com(kGun).UseModes[0].Description = {"fires twice"};
    Com(kGun).AmmoCategoryList[1] = 13;
    Hull(hull).MaxEquipList[kGun] = 3;
    std::vector<int32_t> load(static_cast<size_t>(Commodity::TypeCount()), 0);
    load[kShells] = 6;
    load[kOre] = 1;
    ship->SetEquipSlotContent(0, kGun, 0, &load, 0);

    using Lines = std::vector<std::string>;
    EXPECT_EQ(ship->ItemTooltip(kGun, load, 0),
              (Lines{"Gun", "Weapons", "1/2 equipped", "", "Munition: 8/12", "- Ore: 1/8  (size: 2)",
                     "- Shells: 6/10"}));
    Com(kGun).MaxEquipped = 1;
    EXPECT_EQ(ship->ItemTooltip(kGun, load, 0)[2], "none allowed");
    EXPECT_EQ(Ship::AmmoTooltip(kShells, 6), (Lines{"Shells: 6 "}));
    EXPECT_EQ(ship->UseModeTooltip(0), (Lines{"Mode auto", "picks the first", "", "click to change"}));
    ship->UseMode[0] = 1;
    EXPECT_EQ(ship->UseModeTooltip(0), (Lines{"Mode Burst", "fires twice", "", "click to change"}));
    Com(kGun).UseModes[0].Description = {" "};
    EXPECT_EQ(ship->UseModeTooltip(0), (Lines{"Mode Burst", "click to change"}));
}

// ---- The landing menu ----

TEST_F(ShipScreensTest, TheMenuButtonsOpenOneWindowAtATimeAndEscapeClosesThemInItsOrder) {
    Language::Text.assign(200, "");
    Language::Text[46] = "Equip";
    Language::Text[47] = "Close equip";
    Language::Text[120] = "Repair";
    Language::Text[122] = "Close repair";
    Language::Text[117] = "No ships";
    const std::shared_ptr<Ship> ship = Landed();
    auto button = [&](size_t i) { return std::static_pointer_cast<GUI_Button>(camera->LandingMenuWidgets[i]); };
    const Point away{5, 5};

    // No ship offers: the ship trade button is disabled.
    Frame(away, false);
    EXPECT_EQ(button(4)->Disabled, 1);
    EXPECT_EQ(button(4)->Caption, "No ships");

    // The menu reads its buttons before they are updated: a click shows in
    // the frame after it.
    const auto click = [&](size_t i) {
        button(i)->ForcedState = 3;
        Frame(away, false);
        button(i)->ForcedState = 0;
        Frame(away, false);
    };
    click(5);
    EXPECT_NE(camera->RepairMenuWindow, nullptr);
    EXPECT_EQ(button(5)->Caption, "Close repair");
    click(3);
    EXPECT_NE(camera->EquipMenuWindow, nullptr);
    EXPECT_EQ(camera->RepairMenuWindow, nullptr) << "opening one closes the others";
    EXPECT_EQ(button(5)->Caption, "Repair");
    EXPECT_EQ(button(3)->Caption, "Close equip");
    // The window's own close button: the menu lets go of it and offers it again.
    const std::shared_ptr<GUI_Button> close = camera->EquipMenuWindow->CloseButton;
    close->ForcedState = 3;
    Frame(away, false);
    Frame(away, false);
    EXPECT_EQ(camera->EquipMenuWindow, nullptr);
    EXPECT_EQ(button(3)->Caption, "Equip");
    click(3);
    ASSERT_NE(camera->EquipMenuWindow, nullptr);

    // Both open (the camera alone can do that): Escape closes one per hit,
    // equipment first, then the ship takes off. The game frame takes Escape
    // first, so the menu's rule is driven through its callback here.
    camera->OpenRepairMenu(ship);
    auto& background = static_cast<GUI_Common&>(*camera->LandingMenuWidgets[0]);
    const auto escape = [&] {
        InjectKeyDown(27);
        UpdateKeyHits();
        InjectKeyUp(27);
        return ship->LandingMenu(0, 0, 0, 0, background);
    };
    escape();
    EXPECT_EQ(camera->EquipMenuWindow, nullptr);
    EXPECT_NE(camera->RepairMenuWindow, nullptr);
    EXPECT_EQ(button(3)->Caption, "Equip");
    escape();
    EXPECT_EQ(camera->RepairMenuWindow, nullptr);
    EXPECT_EQ(ship->LandedOn, station);
    escape();
    EXPECT_EQ(ship->LandedOn, nullptr);
}

// ---- A drag that outlives its window or its ship ----

TEST_F(ShipScreensTest, ClosingTheWindowOrLosingTheShipEndsTheDrag) {
    struct Case {
        const char* Name;
        int How; // 0 the window closes, 1 the station goes (with the landed ship)
    };
    for (const Case& c : {Case{"window", 0}, Case{"station", 1}}) {
        SCOPED_TRACE(c.Name);
        const std::shared_ptr<Ship> ship = Landed();
        camera->OpenEquipMenu(ship);
        ship->SetCargo(0, 1, kGun, 0, nullptr, -1, 0);
        Frame(Cell(0, 1), true);
        ASSERT_EQ(DragItem, kGun + 1);
        ASSERT_EQ(GUIObject::GUIMouseDragging, 1);
        if (c.How == 0) {
            camera->CloseEquipMenu();
            EXPECT_EQ(ship->CargoContent[0 * 2 + 1], kGun + 1) << "back in its cell";
        } else {
            station->Remove();
            EXPECT_EQ(ship->Removed, 1);
        }
        EXPECT_EQ(DragItem, 0);
        EXPECT_EQ(DragShip, nullptr);
        EXPECT_EQ(GUIObject::GUIMouseDragging, 0) << "widgets take clicks again";
        ResetInput();
        GUIObject::ResetGUI();
    }
}

TEST_F(ShipScreensTest, BadDataDrawsAndHandlesWithoutFaults) {
    struct Case {
        const char* Name;
        int32_t CellSize, Spacing, BarSize, Seperate;
        bool NoHullImage, NoSlotImage;
    };
    const Case cases[] = {
        {"plain", 30, 30, 5, 0, false, false},
        {"zero", 0, 0, 0, 0, true, true},
        {"negative", -30, -30, -5, -40, false, false},
        {"huge", INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, false},
        {"lowest", INT_MIN, INT_MIN, INT_MIN, INT_MIN, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::shared_ptr<Ship> ship = Landed();
        Style.CargoCellSize = c.CellSize;
        Style.EquipSpacing = c.Spacing;
        Style.EquipAmmoBarSize = Style.CargoAmmoBarSize = c.BarSize;
        Style.EquipAmmoBarSpacing = Style.CargoAmmoBarSpacing = c.Spacing;
        Hull(hull).EquipmentSlots[0].Seperate = c.Seperate;
        if (c.NoHullImage) Hull(hull).Image.reset();
        Style.EMEquipSlotBG = c.NoSlotImage ? nullptr : slotBG;
        std::vector<int32_t> load = Shells(INT_MAX);
        ship->SetEquipSlotContent(0, kGun, 0, &load, 0);
        ship->SetCargo(0, 0, kGun, 0, &load, -1, 0);
        camera->OpenEquipMenu(ship);
        for (const Point p : {Point{100, 100}, Point{400, 300}, Cell(0, 0)}) {
            Frame(p, true);
            GUIObject::DrawAll(camera);
            Frame(p, false);
            GUIObject::DrawAll(camera);
        }
        ship->DrawSlotPanel(0, 0, 0, 0, nullptr);
        ship->DrawPassiveSlotPanel(0, 0, 0, 0, nullptr);
        ship->DrawCargoHold(0, 0, 0, 0, nullptr);
        EndDrag();
        GUIObject::ResetGUI();
        Style.EMEquipSlotBG = slotBG;
        Hull(hull).EquipmentSlots[0].Seperate = 6;
    }
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0);
}

} // namespace
