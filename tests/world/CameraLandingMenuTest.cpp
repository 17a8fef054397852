// The station screens of a landed ship: which widgets the landing menu and
// the four windows have, where they sit (by their fields and by what a
// render draws), what closing them undoes, and data without pictures.
#include "CameraTestSupport.h"
#include "ships/ShipTestSupport.h"

#include "core/ColorHelpers.h"
#include "core/CustomSound.h"
#include "core/VirtualGraphics.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/PictureTest.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

ImagePtr Picture(int w, int h, uint8_t r = 90, uint8_t g = 140, uint8_t b = 200) {
    return TImage::FromPixmaps({TPixmap::Filled(w, h, r, g, b, 255)}, 0);
}

// A widget's percent rectangle within float rounding of the expected one.
testing::Matcher<std::vector<float>> NearAll(const std::vector<float>& expected) {
    return testing::Pointwise(testing::FloatNear(1e-4f), expected);
}

template <class T> std::shared_ptr<T> As(const GUIObjectPtr& w) {
    return std::dynamic_pointer_cast<T>(w);
}

class LandingMenuTest : public ShipFixture {
  protected:
    void SetUp() override {
        ShipFixture::SetUp();
        GUIObject::ResetGUI();
        ResetDrawState();
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
        Style.DefaultFont = Style.ButtonFont = MonoFont(12);
        Style.TextAreaFont = MonoFont(12);
        Style.TextAreaFontBig = MonoFont(16);
        // The headlines and the texts the menu and the tabs show, by their slots.
        for (const auto& [slot, text] :
             std::vector<std::pair<size_t, std::string>>{{6, "Market"},
                                                         {45, "Outfitter"},
                                                         {119, "Dry dock"},
                                                         {116, "Shipyard"},
                                                         {29, "Trade"},
                                                         {31, "Buy and sell goods"},
                                                         {33, "Launch"},
                                                         {35, "Leave the station"},
                                                         {112, "Ships"},
                                                         {58, "Goods"},
                                                         {59, "Gear"},
                                                         {60, "Rounds"}})
            Language::Text[slot] = text;

        StationType = Station::TypeCount();
        Station::AddType("POST");
        ResizeAllCrossTables();
        Dock().DockType = 5;
        Dock().GUIHueAdd = 30;
        Dock().GUIBrightnessAdd = -0.25f;
        Dock().LandingBGImage = Picture(64, 48);
        Post = Station::Create(StationType, 0, 0);
        Post->Name = "Ridgeway";
        Hull = AddHull(4, 3, 2);
        ShipFixture::Hull(Hull).TypeName = "Courier";
        Craft = Ship::Create(Hull, 0, 0);
        Craft->Name = "Wren";
        Craft->LandedOn = Post;
        View = Camera::Create(0, 0, 0, 0, 0, 800, 600);
        View->ViewMode = 1;
        Pilot = Player::Create(View);
        Pilot->AddControlled(Craft);
    }
    void TearDown() override {
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        View.reset();
        Pilot.reset();
        Craft.reset();
        Post.reset();
        GUIObject::ResetGUI();
        ShipFixture::TearDown();
    }
    StationRow& Dock() { return Station::Types[static_cast<size_t>(StationType)]; }

    // A widget's rectangle in virtual pixels: left, top, width, height.
    static std::vector<int32_t> Pixels(const GUIObjectPtr& w) {
        return {w->GetScreenX(), w->GetScreenY(), w->GetPixelWidth(), w->GetPixelHeight()};
    }
    static std::vector<float> Percent(const GUIObjectPtr& w) { return {w->X, w->Y, w->Width, w->Height}; }

    // The filled rectangles and images of one render.
    std::vector<DrawCall> Render(DrawOp op) {
        DrawRecorder::Start();
        View->Render();
        DrawRecorder::Stop();
        std::vector<DrawCall> out;
        for (const DrawCall& c : DrawRecorder::Calls())
            if (c.Op == op) out.push_back(c);
        return out;
    }

    int32_t StationType = 0, Hull = 0;
    std::shared_ptr<Station> Post;
    std::shared_ptr<Ship> Craft;
    std::shared_ptr<Camera> View;
    std::shared_ptr<Player> Pilot;
};

TEST_F(LandingMenuTest, ServiceButtonsPackFromTheLeftInTheirOwnOrderAndTakeOffKeepsTheCorner) {
    // index of each service button: bit 0 trade [1], 1 equipment [3], 3 repair [5], 2 ship trade [4].
    struct Case {
        uint8_t DockType;
        std::vector<std::pair<size_t, float>> Placed;
    };
    const Case cases[] = {
        {0, {}},
        {5, {{1, 9.5f}, {4, 26.5f}}},
        {8, {{5, 9.5f}}},
        {15, {{1, 9.5f}, {3, 26.5f}, {5, 43.5f}, {4, 60.5f}}},
        {255, {{1, 9.5f}, {3, 26.5f}, {5, 43.5f}, {4, 60.5f}}},
    };
    for (const Case& c : cases) {
        Dock().DockType = c.DockType;
        ASSERT_EQ(View->OpenLandingMenu(Craft), 1);
        for (size_t i : {1u, 3u, 4u, 5u}) {
            const auto placed =
                std::find_if(c.Placed.begin(), c.Placed.end(), [&](auto& p) { return p.first == i; });
            if (placed == c.Placed.end()) {
                EXPECT_EQ(View->LandingMenuWidgets[i], nullptr) << int(c.DockType) << " [" << i << "]";
                continue;
            }
            ASSERT_NE(View->LandingMenuWidgets[i], nullptr) << int(c.DockType) << " [" << i << "]";
            EXPECT_EQ(Percent(View->LandingMenuWidgets[i]),
                      (std::vector<float>{placed->second, 95.5f, 15, 5}))
                << int(c.DockType) << " [" << i << "]";
        }
        ASSERT_NE(View->LandingMenuWidgets[2], nullptr);
        EXPECT_EQ(Percent(View->LandingMenuWidgets[2]), (std::vector<float>{90.5f, 95.5f, 15, 5}));
        View->CloseLandingMenu();
    }
}

TEST_F(LandingMenuTest, TheMenuAtDockTypeFiveByWhatARenderDraws) {
    Style.LMMenuClickSound = std::make_shared<CustomSound>();
    Style.LMTakeOffClickSound = std::make_shared<CustomSound>();
    ASSERT_EQ(View->OpenLandingMenu(Craft), 1);
    const auto& w = View->LandingMenuWidgets;
    EXPECT_EQ(View->OverlayValues, (std::array<float, 4>{30, 0, -0.25f, 0}));

    const auto background = As<GUI_Common>(w[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Image, Dock().LandingBGImage);
    EXPECT_EQ(background->ScreenSized, 1);
    EXPECT_EQ(background->UpdateCallbackObject, Craft);
    EXPECT_TRUE(static_cast<bool>(background->UpdateCallback));
    const auto trade = As<GUI_Button>(w[1]), shipTrade = As<GUI_Button>(w[4]), takeOff = As<GUI_Button>(w[2]);
    ASSERT_TRUE(trade && shipTrade && takeOff);
    EXPECT_EQ(trade->Caption, "Trade");
    EXPECT_EQ(trade->TooltipLines, (std::vector<std::string>{"Buy and sell goods"}));
    EXPECT_EQ(trade->TooltipDelay, 0);
    EXPECT_EQ(trade->ClickSound, Style.LMMenuClickSound);
    EXPECT_EQ(shipTrade->Caption, "Ships");
    EXPECT_EQ(takeOff->Caption, "Launch");
    EXPECT_EQ(takeOff->ClickSound, Style.LMTakeOffClickSound);
    for (size_t i : {0u, 1u, 2u, 4u}) {
        EXPECT_FLOAT_EQ(w[i]->HueShift, 30) << i;
        EXPECT_FLOAT_EQ(w[i]->BrightnessShift, -0.25f) << i;
    }
    // The station's shift stays with the menu: what is made afterwards is plain.
    EXPECT_FLOAT_EQ(GUI_Common::Create(0, 0, 1, 1, nullptr, View)->HueShift, 0);

    // The background at its own size in the middle; the buttons' fills inside
    // their frames, bottom edges at 98 percent (588 pixels).
    const std::vector<DrawCall> images = Render(DrawOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Image, Dock().LandingBGImage);
    EXPECT_FLOAT_EQ(images[0].X, 400);
    EXPECT_FLOAT_EQ(images[0].Y, 300);
    EXPECT_FLOAT_EQ(images[0].ScaleX, 1);
    std::vector<std::vector<float>> fills;
    for (const DrawCall& c : Render(DrawOp::Rect))
        if (c.Width < 800) fills.push_back({c.X, c.Y, c.Width, c.Height}); // not the view's own cover
    EXPECT_THAT(fills, testing::ElementsAre(std::vector<float>{17, 559, 119, 29},
                                            std::vector<float>{153, 559, 119, 29},
                                            std::vector<float>{665, 559, 119, 29}));

    View->CloseLandingMenu();
    for (const auto& widget : w)
        EXPECT_EQ(widget, nullptr);
    EXPECT_EQ(trade->Removed, 1);
    EXPECT_EQ(background->Removed, 1);
    EXPECT_EQ(View->OverlayValues, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Render(DrawOp::Rect).size(), 1u) << "the view's cover alone";
}

TEST_F(LandingMenuTest, TheEquipmentWindowSizesItsPanelsByTheHoldAndTheSlots) {
    Style.EMWidth = 400;
    Style.EMHeight = 300;
    Style.EMX = Style.EMY = 50;
    Style.CargoCellSize = 30;
    Style.EquipSpacing = 30;
    Style.EMEquipSlotBG = Picture(50, 20);
    Style.GUITintLM = 1;
    Style.ClrEquipImageTint = {10, 20, 30};
    ShipFixture::Hull(Hull).EquipImage = Picture(40, 60);
    ShipFixture::Hull(Hull).EquipmentSlots[1].Passive = 1;
    Language::Text[45] = "Outfitter";
    ASSERT_EQ(View->OpenEquipMenu(Craft), 1);
    ASSERT_NE(View->EquipMenuWindow, nullptr);
    EXPECT_EQ(View->EquipMenuWindow->Title, "Outfitter Ridgeway");
    EXPECT_EQ(Pixels(View->EquipMenuWindow), (std::vector<int32_t>{200, 150, 400, 300}));
    const auto& w = View->EquipMenuWidgets;
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[1], View->EquipMenuWindow->CloseButton);
    // The window is 400 x 300 pixels: a pixel is 0.25 by a third percent; the
    // layout moves a pixel down, below the caption band.
    const float down = 100.0f / 300;
    EXPECT_FLOAT_EQ(w[0]->Height, 100 - 2 * down) << "the background leaves the caption band";
    EXPECT_THAT(Percent(w[2]), NearAll({22.5f, 42.5f + down, 30, 30}));
    // 40 + 50 + 30 pixels wide; the larger of 60 and 2 slots x 21 high.
    EXPECT_THAT(Percent(w[3]), NearAll({82.5f, 42.5f + down, 30, 20}));
    // One passive slot: 51 x 20 pixels.
    EXPECT_THAT(Percent(w[4]), NearAll({50, 88.75f + down, 12.75f, 20 * down}));
    for (size_t i : {2u, 3u, 4u}) {
        const auto panel = As<GUI_Common>(w[i]);
        EXPECT_EQ(panel->Tinted, 1);
        EXPECT_EQ(panel->TintBlue, 30);
        EXPECT_EQ(panel->DrawCallbackObject, Craft);
        EXPECT_EQ(panel->Parent, View->EquipMenuWindow);
    }

    // Opening again replaces the window; wider than the screen is the whole screen.
    const GUIWindowPtr old = View->EquipMenuWindow;
    Style.EMWidth = 1200;
    View->OpenEquipMenu(Craft);
    EXPECT_EQ(old->Removed, 1);
    EXPECT_EQ(w[2]->Removed, 0);
    EXPECT_FLOAT_EQ(View->EquipMenuWindow->Width, 100);
    View->CloseEquipMenu();
    EXPECT_EQ(View->EquipMenuWindow, nullptr);
    EXPECT_TRUE(View->EquipMenuWidgets.empty());
    EXPECT_EQ(GUIObject::GUIObjectCount, 0);
}

TEST_F(LandingMenuTest, TheRepairWindowLinesItsBarAndButtonsUpBesideThePortrait) {
    Style.RMWidth = 400;
    Style.RMHeight = 200;
    Style.LMTraderBG = Picture(80, 120);
    Style.RMArmorbarImg = Picture(20, 100);
    Style.RMRepairSound = std::make_shared<CustomSound>();
    ShipFixture::Hull(Hull).ScannerImage = Picture(200, 50);
    ShipClass::AddType("COURIERS");
    ShipClass::Types[0].Name = "light";
    ShipFixture::Hull(Hull).Class = 0;
    ASSERT_EQ(View->OpenRepairMenu(Craft), 1);
    const auto& w = View->RepairMenuWidgets;
    ASSERT_EQ(w.size(), 11u);
    // 400 x 200 pixels: a pixel is 0.25 by 0.5 percent.
    const float down = 0.5f;
    EXPECT_THAT(Percent(w[2]), NearAll({15, 50 + down, 20, 60}));
    EXPECT_THAT(Percent(w[3]), NearAll({15, 50 + down, 20, 25}))
        << "the ship's picture no wider than the portrait";
    EXPECT_EQ(As<GUI_TextArea>(w[4])->SourceText, "Wren<BR>Courier<BR>light");
    // The bar 2.5 right of the portrait, the texts and buttons from 5 right of
    // the bar to 95.
    EXPECT_THAT(Percent(w[6]), NearAll({30, 50 + down, 5, 60}));
    EXPECT_THAT(Percent(w[7]), NearAll({(37.5f + 95) / 2, 20 + down, 57.5f, 10}));
    for (size_t i = 0; i < 3; ++i) {
        const auto button = As<GUI_Button>(w[8 + i]);
        EXPECT_THAT(Percent(button), NearAll({66.25f, 40 + 17.5f * i + down, 47.5f, 12.5f}));
        EXPECT_EQ(button->HoldSound, Style.RMRepairSound);
    }
    View->CloseRepairMenu();
    EXPECT_EQ(GUIObject::GUIObjectCount, 0);
}

TEST_F(LandingMenuTest, TheShipTradeWindowNeedsAnOfferAndFramesIt) {
    EXPECT_EQ(View->OpenShipTradeMenu(Craft), 0);
    EXPECT_EQ(View->ShipTradeMenuWindow, nullptr);
    EXPECT_TRUE(View->ShipTradeMenuWidgets.empty());
    EXPECT_EQ(GUIObject::GUIWindowCount, 0);

    ShipTradeOffer::AddType("COURIER");
    ShipTradeOffer::Types[0].ShipType = Hull;
    ResizeAllCrossTables();
    ASSERT_NE(Post->AddShipTradeOffer(0, 0), nullptr);
    ASSERT_NE(Post->AddShipTradeOffer(0, 0), nullptr);
    Style.STMWidth = 400;
    Style.STMHeight = 200;
    Style.STMShipBG = Picture(240, 60);
    ASSERT_EQ(View->OpenShipTradeMenu(Craft), 1);
    EXPECT_EQ(View->ShipTradeMenuState, (std::array<int32_t, 2>{0, 1}));
    const auto& w = View->ShipTradeMenuWidgets;
    ASSERT_EQ(w.size(), 12u);
    const float down = 0.5f;
    // The frame 60 x 30 percent at the top; the arrows beside it, their
    // bottoms a pixel above its bottom; three columns below it to 85.5.
    EXPECT_THAT(Percent(w[2]), NearAll({50, 20 + down, 60, 30}));
    EXPECT_THAT(Percent(w[4]), NearAll({16, 31.5f + down, 6, 6}));
    EXPECT_THAT(Percent(w[5]), NearAll({84, 31.5f + down, 6, 6}));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_THAT(Percent(w[8 + i]), NearAll({17.5f + 32.5f * i, 61.5f + down, 30, 48}));
    EXPECT_THAT(Percent(w[11]), NearAll({50, 91.5f + down, 13, 7}));
    View->CloseShipTradeMenu();
    EXPECT_EQ(View->ShipTradeMenuState, (std::array<int32_t, 2>{0, 1})) << "kept for the next opening";
}

class TradeMenuTest : public LandingMenuTest {
  protected:
    void SetUp() override {
        LandingMenuTest::SetUp();
        // 600 x 500 pixels: a pixel is a sixth by a fifth percent.
        Style.LMWidth = 600;
        Style.LMHeight = 500;
        Style.LMCommodityBG = Picture(120, 100);
        Style.LMTraderBG = Picture(60, 150);
        Style.CargoCellSize = 30;
        // Ore and the gun are goods, the shells gear; the station trades all three.
        Com(kOre).TradeCategory = 0;
        Com(kGun).TradeCategory = 0;
        Com(kShells).TradeCategory = 1;
        Com(kPod).TradeCategory = 2;
        for (int32_t c : {kOre, kGun, kShells})
            Post->TradeMode[static_cast<size_t>(c)] = 3;
    }
    // Widgets in pixels relative to the window.
    std::vector<int32_t> InWindow(const GUIObjectPtr& w) const {
        return {w->GetScreenX() - View->TradeMenuWindow->GetScreenX(),
                w->GetScreenY() - View->TradeMenuWindow->GetScreenY(), w->GetPixelWidth(),
                w->GetPixelHeight()};
    }
};

TEST_F(TradeMenuTest, ThirtyOneWidgetsAroundTheAmountField) {
    ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
    EXPECT_EQ(View->TradeMenuState, (std::vector<int32_t>{kOre, 0, -1, 0, 0, 0, -1, -1, 0}));
    const auto& w = View->TradeMenuWidgets;
    ASSERT_EQ(w.size(), 31u);
    for (size_t i = 0; i < w.size(); ++i)
        if (i != 27) {
            EXPECT_NE(w[i], nullptr) << i;
        }
    EXPECT_EQ(w[27], nullptr) << "no goods of the third category here";
    EXPECT_EQ(w[21], View->TradeMenuWindow->CloseButton);
    EXPECT_EQ(As<GUI_Common>(w[22])->ScreenSized, 1);
    EXPECT_EQ(As<GUI_Button>(w[25])->Selected, 1) << "the category shown";
    EXPECT_EQ(As<GUI_Button>(w[26])->Selected, 0);

    // The commodity frame 20 x 20 percent a pixel below the top, centred at
    // 28.75; the cargo hold 4 x 3 cells of 30 pixels on the right.
    const float down = 0.2f;
    EXPECT_THAT(Percent(w[1]), NearAll({28.75f, 15.2f + down, 20, 20}));
    EXPECT_THAT(Percent(w[0]), NearAll({77.5f, 50 + down, 20, 18}));
    // Pixel relations inside the window: the arrows under the frame, the
    // next arrow's right edge a pixel left of the frame's; the portraits
    // level with the amount field, half a percent (3 pixels) beside it and
    // one pixel more on the right.
    const auto frame = InWindow(w[1]), next = InWindow(w[3]), prev = InWindow(w[4]), amount = InWindow(w[5]);
    const auto own = InWindow(w[6]), station = InWindow(w[13]);
    EXPECT_EQ(prev[0], frame[0]);
    EXPECT_NEAR(next[0] + next[2], frame[0] + frame[2] - 1, 1);
    EXPECT_EQ(next[1], frame[1] + frame[3] + 5) << "1 percent of 500 pixels below";
    EXPECT_EQ(own[1], amount[1]);
    EXPECT_EQ(station[1], amount[1]);
    EXPECT_EQ(own[0], amount[0] + amount[2] + 3 + 1);
    EXPECT_EQ(station[0] + station[2], amount[0] - 3);
    EXPECT_EQ(As<GUI_TextArea>(w[17])->SourceText, "Wren<BR>Courier<BR>");
    EXPECT_EQ(As<GUI_TextArea>(w[19])->SourceText, "Ridgeway<BR>");
    // The Trade button centred under the amount field, More right of it, Less left.
    const auto tradeButton = InWindow(w[11]), more = InWindow(w[9]), less = InWindow(w[10]);
    EXPECT_NEAR(tradeButton[0] + tradeButton[2] / 2.0, amount[0] + amount[2] / 2.0, 1);
    EXPECT_LT(tradeButton[0] + tradeButton[2], more[0]);
    EXPECT_GT(tradeButton[0], less[0] + less[2]);
    EXPECT_EQ(As<GUI_Button>(w[9])->AnyButton, 1);
    // The price graph hangs under the station's portrait, the lower text
    // under the ship's, both 1.5 below them as moved.
    EXPECT_FLOAT_EQ(w[23]->Y - w[23]->Height / 2, w[13]->Y + w[13]->Height / 2 + 1.5f + down);
    EXPECT_FLOAT_EQ(w[24]->Y - w[24]->Height / 2, w[6]->Y + w[6]->Height / 2 + 1.5f + down);
    EXPECT_FLOAT_EQ(w[23]->X - w[23]->Width / 2, w[13]->X - w[13]->Width / 2);
    EXPECT_FLOAT_EQ(w[24]->X + w[24]->Width / 2, w[6]->X + w[6]->Width / 2);
    EXPECT_EQ(As<GUI_Common>(w[23])->DrawCallbackObject, Post);
    EXPECT_EQ(Percent(w[28]), Percent(w[23]));

    // What a render draws: the frame and both portraits at their places.
    std::vector<std::vector<float>> images;
    for (const DrawCall& c : Render(DrawOp::Image))
        if (c.Image == Style.LMCommodityBG || c.Image == Style.LMTraderBG)
            images.push_back({c.X, c.Y, c.ScaleX * c.Image->Width(), c.ScaleY * c.Image->Height()});
    const auto drawn = [&](const GUIObjectPtr& widget) {
        const auto px = Pixels(widget);
        return std::vector<float>{static_cast<float>(px[0] + px[2] / 2),
                                  static_cast<float>(px[1] + px[3] / 2), static_cast<float>(px[2]),
                                  static_cast<float>(px[3])};
    };
    EXPECT_THAT(images, testing::UnorderedElementsAre(drawn(w[1]), drawn(w[6]), drawn(w[13])));
}

TEST_F(TradeMenuTest, TabsOnlyWithMoreThanOneCategoryAndTheFilterOutsideTheFirst) {
    // Goods only: no tabs, the filter off.
    Post->TradeMode[static_cast<size_t>(kShells)] = 0;
    ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
    for (size_t i : {25u, 26u, 27u})
        EXPECT_EQ(View->TradeMenuWidgets[i], nullptr) << i;
    EXPECT_EQ(View->TradeMenuState[6], -1);
    View->CloseTradeMenu();

    // Gear only: the first category is gear, and what this ship can use is shown.
    Post->TradeMode[static_cast<size_t>(kOre)] = 0;
    Post->TradeMode[static_cast<size_t>(kGun)] = 0;
    Post->TradeMode[static_cast<size_t>(kShells)] = 3;
    ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
    EXPECT_EQ(View->TradeMenuState[4], 1);
    EXPECT_EQ(View->TradeMenuState[6], Hull);
    EXPECT_EQ(As<GUI_Button>(View->TradeMenuWidgets[29])->Selected, 0);
    EXPECT_EQ(As<GUI_Button>(View->TradeMenuWidgets[30])->Selected, 1);
}

TEST_F(TradeMenuTest, LongTabCaptionsPushTheFrameRight) {
    Language::Text[60] = "Rounds and spare parts";
    Post->TradeMode[static_cast<size_t>(kPod)] = 3;
    ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
    SetImageFont(Style.ButtonFont);
    const double tabW = (TextWidth("Rounds and spare parts") + 2 * Style.ButtonTextSpacing) / 6.0;
    const auto& w = View->TradeMenuWidgets;
    EXPECT_NEAR(w[1]->X, 10 + 2 + tabW, 1e-4);
    // The tabs stack down the frame's left, a percent apart.
    for (size_t i : {25u, 26u, 27u})
        ASSERT_NE(w[i], nullptr) << i;
    EXPECT_NEAR(w[26]->Y - w[25]->Y, w[25]->Height + 1, 1e-4);
    EXPECT_NEAR(w[27]->Y - w[26]->Y, w[25]->Height + 1, 1e-4);
    EXPECT_NEAR(w[25]->Width, tabW, 1e-4);
}

// The portrait's height in pixels of the 500-pixel window against where the
// price graph and the lower text end.
TEST_F(TradeMenuTest, ATallPortraitShortensThePanelsBelowItToEndBy965) {
    for (int32_t pixels : {100, 200, 250, 400}) {
        SCOPED_TRACE(pixels);
        Style.LMTraderBG = Picture(60, pixels);
        ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
        const auto& w = View->TradeMenuWidgets;
        // The limit holds before the move below the caption band (a pixel, 0.2).
        for (size_t i : {23u, 24u, 28u}) {
            EXPECT_GE(w[i]->Height, 0) << i;
            if (w[i]->Height > 0) {
                EXPECT_LE(w[i]->Y + w[i]->Height / 2, 96.7f + 1e-4f) << i;
            }
        }
        if (pixels == 100) {
            EXPECT_FLOAT_EQ(w[23]->Height, 20) << "room enough: as tall as the portrait";
        }
        if (pixels == 250) {
            EXPECT_NEAR(w[23]->Y + w[23]->Height / 2, 96.7, 1e-4) << "cut at the limit";
        }
        if (pixels == 400) {
            EXPECT_EQ(w[23]->Height, 0) << "no room at all below the portrait";
        }
        View->CloseTradeMenu();
    }
}

// Pending trades: three bought ore units in hilight 2, three marked for sale in hilight 3.
TEST_F(TradeMenuTest, ClosingUndoesPendingTradesOnTheShipItWasOpenedFor) {
    const auto cells = [](const Ship& s, uint8_t hilight) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t x = 0; x < s.CargoWidth(); ++x)
            for (int32_t y = 0; y < s.CargoHeight(); ++y) {
                const size_t c = static_cast<size_t>(x * s.CargoHeight() + y);
                if (s.CargoContent[c] == kOre + 1 && s.CargoHilight[c] == hilight) out.emplace_back(x, y);
            }
        return out;
    };
    struct Case {
        const char* Name;
        int32_t Pending;
        bool PassControlOn;
        size_t BoughtLeft;
        std::vector<std::pair<int32_t, int32_t>> StillMarked;
    };
    const Case cases[] = {
        {"three bought", 3, false, 0, {{0, 1}, {1, 2}, {2, 0}}},
        {"two of three sold", -2, false, 3, {{1, 2}}},
        {"two sold, control passed on", -2, true, 3, {{1, 2}}},
        {"more bought than there are", INT_MAX, false, 0, {{0, 1}, {1, 2}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Opening the window shows ore with nothing pending, so the pending
        // trades are laid out after it.
        Craft->ResizeCargoGrid(true);
        ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
        for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{1, 2}})
            ASSERT_TRUE(Craft->SetCargo(x, y, kOre, 3, nullptr, -1, 0));
        ASSERT_EQ(Craft->AddCargo(kOre, 3, 2, nullptr, -1), 0);
        View->TradeMenuState[1] = c.Pending;
        std::shared_ptr<Ship> other;
        if (c.PassControlOn) {
            other = Ship::Create(Hull, 100, 0);
            other->ResizeCargoGrid(true);
            ASSERT_TRUE(other->SetCargo(0, 0, kOre, 3, nullptr, -1, 0));
            Pilot->AddControlled(other);
            Pilot->SetControlObject(other);
        }
        View->CloseTradeMenu();
        EXPECT_EQ(cells(*Craft, 2).size(), c.BoughtLeft);
        EXPECT_EQ(cells(*Craft, 3), c.StillMarked);
        if (other) {
            EXPECT_EQ(cells(*other, 3).size(), 1u) << "another ship's cargo is not touched";
        }
        EXPECT_EQ(View->TradeMenuWindow, nullptr);
        EXPECT_TRUE(View->TradeMenuState.empty());
        EXPECT_TRUE(View->TradeMenuWidgets.empty());
        if (other) {
            Pilot->SetControlObject(Craft);
            other->Remove();
        }
    }
    // The ship gone meanwhile: the window still closes.
    View->OpenTradeMenu(Craft);
    View->TradeMenuState[1] = 2;
    Craft->Remove();
    Craft.reset();
    Pilot->SetControlObject(nullptr);
    EXPECT_EQ(View->CloseTradeMenu(), 1);
    EXPECT_EQ(View->TradeMenuWindow, nullptr);
}

TEST_F(LandingMenuTest, CloseLandingMenuClosesEveryOpenWindowFirst) {
    View->OpenLandingMenu(Craft);
    View->OpenTradeMenu(Craft);
    View->OpenEquipMenu(Craft);
    View->OpenRepairMenu(Craft);
    EXPECT_EQ(GUIObject::GUIWindowCount, 3);
    View->CloseLandingMenu();
    EXPECT_EQ(GUIObject::GUIWindowCount, 0);
    EXPECT_EQ(GUIObject::GUIObjectCount, 0);
    EXPECT_EQ(View->TradeMenuWindow, nullptr);
    EXPECT_EQ(View->EquipMenuWindow, nullptr);
    EXPECT_EQ(View->RepairMenuWindow, nullptr);
}

// Windows without a single picture, window sizes from nothing to the largest
// integer and places from nowhere to far away: everything is built and
// drawn, nothing divides by zero.
TEST_F(LandingMenuTest, WindowsWithoutPicturesAndExtremeSizesAreBuiltAndDrawn) {
    ShipTradeOffer::AddType("COURIER");
    ShipTradeOffer::Types[0].ShipType = Hull;
    ResizeAllCrossTables();
    Post->AddShipTradeOffer(0, 0);
    Dock().DockType = 15;
    Dock().LandingBGImage = nullptr;
    Style.LMTraderBG = Style.LMCommodityBG = Style.STMShipBG = Style.EMEquipSlotBG = Style.RMArmorbarImg =
        nullptr;
    Style.ButtonFont = Style.TextAreaFontBig = nullptr;
    const std::pair<int32_t, float> cases[] = {
        {0, NAN}, {-5, -1e30f}, {1, 0}, {INT_MAX, 1e30f}, {INT_MIN, INFINITY}};
    for (const auto& [size, place] : cases) {
        SCOPED_TRACE(size);
        Style.LMX = Style.LMY = Style.EMX = Style.EMY = Style.RMX = Style.RMY = Style.STMX = Style.STMY =
            place;
        Style.GUITintLM = static_cast<uint8_t>(size);
        Style.LMWidth = Style.LMHeight = Style.EMWidth = Style.EMHeight = size;
        Style.RMWidth = Style.RMHeight = Style.STMWidth = Style.STMHeight = size;
        Style.CargoCellSize = size;
        Style.EquipSpacing = size;
        Style.ButtonTextSpacing = size;
        Style.TextAreaTextSpacing = size;
        EXPECT_EQ(View->OpenLandingMenu(Craft), 1);
        EXPECT_EQ(View->OpenTradeMenu(Craft), 1);
        EXPECT_EQ(View->OpenEquipMenu(Craft), 1);
        EXPECT_EQ(View->OpenRepairMenu(Craft), 1);
        EXPECT_EQ(View->OpenShipTradeMenu(Craft), 1);
        for (const auto* widgets : {&View->TradeMenuWidgets, &View->EquipMenuWidgets,
                                    &View->RepairMenuWidgets, &View->ShipTradeMenuWidgets})
            for (const GUIObjectPtr& w : *widgets)
                if (w) {
                    EXPECT_TRUE(std::isfinite(w->X) && std::isfinite(w->Y));
                    EXPECT_GE(w->Width, 0);
                    EXPECT_GE(w->Height, 0);
                }
        Camera::UpdateAll();
        View->CloseLandingMenu();
        EXPECT_EQ(GUIObject::GUIObjectCount, 0);
    }
    // A ship that is not landed gets no screens.
    Craft->LandedOn.reset();
    EXPECT_EQ(View->OpenTradeMenu(Craft), 0);
    EXPECT_EQ(View->OpenLandingMenu(nullptr), 0);
    EXPECT_EQ(GUIObject::GUIObjectCount, 0);
}

} // namespace

namespace {

const std::string kReference = std::string(KV_TESTS_DIR) + "/world/reference/landing_menu.png";

// A picture with a light rim and a diagonal band, its handle in the middle as
// the data blocks load pictures.
ImagePtr Framed(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    TPixmap p = TPixmap::Filled(w, h, r, g, b, 255);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || std::abs(x - y) < 3)
                p.SetPixel(x, y, 230, 230, 240);
    ImagePtr image = TImage::FromPixmaps({p}, 0);
    MidHandle(image);
    return image;
}

// The menu of a station whose dock trades and sells ships (DockType 5), with
// the trade window open, drawn by the real renderer through the camera's own
// render. Compared with a reviewed picture kept beside the tests;
// KV_WRITE_REFERENCE=1 writes the picture drawn instead (review it before
// committing it).
TEST_F(TradeMenuTest, PictureOfTheMenuAtDockTypeFiveWithTheTradeWindow) {
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    System.GfxVirtualWidth = 320;
    System.GfxVirtualHeight = 240;
    VirtualScaleX = VirtualScaleY = 1.0;
    View->RenderWidth = 320;
    View->RenderHeight = 240;
    Style.DefaultFont = Style.ButtonFont = Style.TextAreaFont = MonoFont(9);
    Style.TextAreaFontBig = MonoFont(11);
    Style.ClrButtonBorder = {200, 210, 230, 255};
    Style.ClrButtonBackground = {40, 60, 90, 255};
    Style.ClrButtonText = {240, 240, 255, 255};
    Style.ClrWindowBackground = {20, 30, 45, 230};
    Style.ClrWindowBorder = {160, 180, 210, 255};
    Style.ClrWindowText = {255, 255, 255, 255};
    Style.ClrTextAreaBackground = {10, 15, 25, 255};
    Style.ClrTextAreaBorder = {120, 140, 170, 255};
    Style.WindowCaptionSpacing = 14;
    Style.LMWidth = 240;
    Style.LMHeight = 180;
    Style.LMX = 50;
    Style.LMY = 45;
    Style.LMCommodityBG = Framed(40, 30, 70, 110, 60);
    Style.LMTraderBG = Framed(30, 40, 110, 70, 60);
    Style.CargoCellSize = 12;
    Style.GUITintLM = 0;
    Dock().LandingBGImage = Framed(320, 240, 30, 40, 70);
    Dock().GUIHueAdd = 40;
    Dock().DockType = 5;
    Style.WindowCaptionFont = MonoFont(11);
    Style.ClrTradeImageTint = {255, 230, 210};
    for (auto [slot, text] :
         {std::pair{8, ">"}, {9, "<"}, {12, "+"}, {13, "-"}, {14, "Deal"}, {81, "All"}, {82, "Mine"}})
        Language::Text[static_cast<size_t>(slot)] = text;

    ASSERT_EQ(View->OpenLandingMenu(Craft), 1);
    ASSERT_EQ(View->OpenTradeMenu(Craft), 1);
    SetClsColor(0, 0, 0);
    Cls();
    View->Render();
    const TPixmap picture = GrabDisplay();
    ASSERT_EQ(picture.Width, 320);
    // The take-off button's border at the bottom right, the background's rim
    // at the top left, the window's border left of its middle.
    const auto& takeOff = View->LandingMenuWidgets[2];
    EXPECT_NE(Rgb(picture, takeOff->GetScreenX() + 10, takeOff->GetScreenY()), 0u);
    EXPECT_NE(Rgb(picture, 0, 0), 0u);
    ExpectMatchesReference(picture, kReference, "landing_menu");
}

} // namespace
