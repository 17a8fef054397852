// The station's service windows of a landed ship, driven through their real
// callbacks with a scripted mouse and clock: repair, trade and ship trade.
#include "LandedViewFixture.h"

#include "core/Input.h"
#include "core/Language.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/DrawRecorder.h"
#include "platform/Input.h"
#include "ships/DragState.h"
#include "ships/ShipTradeSupport.h"
#include "types/ItemCategoryTypes.h"
#include "types/ReputationTypes.h"
#include "world/Camera.h"
#include "world/CreationCaps.h"
#include "world/Player.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Common ground for the repair, trade and ship trade tests. It swaps the clock for a counter,
// gives the windows fixed places and sizes, and registers one ship type and a dock. A test then
// lands a ship, opens a window and moves it on with Frame or Press, so held buttons and repeat
// intervals run without real waiting.
class StationWindowsTest : public LandedViewFixture {
  protected:
    void SetUp() override {
        LandedViewFixture::SetUp();
        // The lambda reads the member now through this, so it must not outlive the fixture;
        // TearDown takes it out again.
        SetClockSource([this] { return now; });
        for (int32_t* size : {&Style.RMWidth, &Style.LMWidth, &Style.STMWidth})
            *size = 800;
        for (int32_t* size : {&Style.RMHeight, &Style.LMHeight, &Style.STMHeight})
            *size = 600;
        // With the windows starting at 50, the point (1, 1) lies outside them. Tests park the
        // mouse there so that no widget is hovered by accident.
        Style.RMX = Style.RMY = Style.LMX = Style.LMY = Style.STMX = Style.STMY = 50;
        Style.CargoCellSize = 30;
        // Refilled with blanks for each test, so texts set by one test cannot show up in the next.
        // Tests fill in the entries they check; indices up to 199 are valid.
        Language::Text.assign(200, "");
        Language::Text[5] = "cr";
        Language::Text[124] = "Armour";
        Language::Text[125] = "pts";
        Language::Text[128] = "too dear";
        Language::Text[129] = "nothing to mend";

        // The hold is 3 cells wide and 2 high, so it takes six units of one-cell ore. Several
        // tests count on that six.
        hull = AddHull(3, 2, 1);
        Hull(hull).MaxArmor = 100;
        Hull(hull).ArmorPrice = 2.5f;
        AddDock();
        FrameNumber = 1;
    }
    // The clock source goes first, while the object its lambda points to is still whole.
    void TearDown() override {
        SetClockSource(nullptr);
        LandedViewFixture::TearDown();
    }

    // One frame of the landed view; the clock moves on by ms first.
    void Frame(int32_t ms = 16) {
        now += ms;
        // Injected input is turned into hits before the widgets update, so they see this frame's
        // mouse and keys and not the last frame's.
        UpdateMouseHits();
        UpdateKeyHits();
        GUIObject::UpdateAll(camera);
        ++FrameNumber;
    }
    // The mouse over a widget, a button (1 left, 2 right) held or let go.
    static void MouseOn(GUIObject& widget) {
        // Aims at the middle of the widget, from its current screen position and size; the window
        // must therefore be open and laid out before this is called.
        InjectMouseMove(widget.GetScreenX() + widget.GetPixelWidth() / 2,
                        widget.GetScreenY() + widget.GetPixelHeight() / 2);
    }
    // Does nothing when the button is already down, so a test can call it repeatedly without
    // injecting a second press.
    static void Hold(int button) {
        if (!MouseDown(button)) InjectMouseDown(button);
    }
    static void Release(int button) {
        if (MouseDown(button)) InjectMouseUp(button);
    }

    // A press and release of a mouse button over a widget: the window's
    // logic reads its buttons before they update, so it sees the press in
    // the frame after it.
    void Press(GUIObject& widget, int button = 1) {
        MouseOn(widget);
        Hold(button);
        // Two frames make one step: the button goes down in the first, and the window acts on it
        // in the second, when it is already up again. Each frame moves the clock by 300 ms, more
        // than the 250 ms repeat of a held repair button. Three calls on More thus give a pending
        // amount of 3.
        Frame(300);
        Release(button);
        Frame(300);
    }
    // The cast is unchecked: the index must be that of a button, just as TradeText needs the index
    // of a text area.
    GUI_Button& TradeButton(size_t i) const { return static_cast<GUI_Button&>(*camera->TradeMenuWidgets[i]); }
    std::string TradeText(size_t i) const {
        return static_cast<GUI_TextArea&>(*camera->TradeMenuWidgets[i]).SourceText;
    }
    // The signed amount of the open deal: above zero the player buys, below zero he sells, and 0
    // means there is nothing to sign.
    int32_t Pending() const { return camera->TradeMenuState[1]; }
    // Cells of the hold in a hilight state holding the commodity, as (x, y).
    std::vector<std::pair<int32_t, int32_t>> Marked(const Ship& ship, int32_t com, uint8_t hilight) const {
        std::vector<std::pair<int32_t, int32_t>> cells;
        // The hold is stored column by column, so the index divided by the height is x and the
        // remainder is y. With 2 rows, index 5 is cell (2, 1). Content is the commodity number
        // plus one, which leaves 0 for an empty cell. A crate of several cells is counted once, as
        // the test with three crates shows.
        const int32_t rows = ship.CargoHeight();
        for (size_t c = 0; c < ship.CargoContent.size(); ++c)
            if (ship.CargoContent[c] == com + 1 && ship.CargoHilight[c] == hilight)
                cells.emplace_back(static_cast<int32_t>(c) / rows, static_cast<int32_t>(c) % rows);
        return cells;
    }
    // A landed ship at a station trading ore at a steady 30 and crates; the
    // trade window open on ore.
    std::shared_ptr<Ship> AtTheExchange(int32_t wealth, int32_t oreAboard = 0) {
        Priced(kOre, 0, 30, 30);
        Priced(kCrate, 0, 10, 10);
        Com(kOre).TypeName = "Ore";
        Com(kCrate).TypeName = "Crate";
        const std::shared_ptr<Ship> ship = Landed();
        for (int32_t c : {kOre, kCrate}) {
            // Mode 3 lets the player both buy and sell. The text test later switches ore to 2,
            // under which the station no longer sells it.
            station->TradeMode[static_cast<size_t>(c)] = 3;
            station->Count[static_cast<size_t>(c)] = 100;
        }
        station->InitPrices();
        player->Wealth = wealth;
        ship->AddCargo(kOre, oreAboard, 0, nullptr, -1);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot
        // stand in a function that returns a ship.
        EXPECT_EQ(camera->OpenTradeMenu(ship), 1);
        EXPECT_EQ(camera->TradeMenuState[0], kOre);
        // Moves the mouse off the widgets, and the frame after it lets the window settle before
        // the caller presses anything.
        InjectMouseMove(1, 1);
        Frame();
        return ship;
    }

    // The three buy buttons follow one another from widget 8, in the order 5, 50 and 500 points.
    GUI_Button& RepairButton(size_t i) const {
        return static_cast<GUI_Button&>(*camera->RepairMenuWidgets[8 + i]);
    }
    std::string RepairText(size_t i) const {
        return static_cast<GUI_TextArea&>(*camera->RepairMenuWidgets[i]).SourceText;
    }

    // Scripted time in milliseconds. Frame alone moves it, so a test controls exactly when a held
    // button repeats.
    int32_t now = 5000000;
};

// ---- Repair ----

TEST_F(StationWindowsTest, RepairButtonsShowWhatEachStepMendsAndCostsOrWhyNot) {
    // Captions, Disabled and Tooltips each have three entries, one for each button in the order 5,
    // 50, 500.
    struct Case {
        const char* Name;
        int32_t MaxArmor;
        float Armor, Price;
        int32_t Wealth;
        Lines Captions;
        std::vector<uint8_t> Disabled;
        std::vector<Lines> Tooltips;
    };
    // Armour counts in whole points, with the fraction dropped: 97.6 counts as 97, so 3 of 100 are
    // missing and cost 3 * 2.5 = 7.5, shown as 8. A button offers the smaller of its step and what
    // is missing. Once a smaller button covers all of that, the larger ones are disabled and have
    // no tooltip. With 40 missing, 5 and 50 work and 500 does not. A ship that is whole shows the
    // plain steps, all disabled.
    const Case cases[] = {
        {"whole points only: 97.6 of 100 misses 3", 100, 97.6f, 2.5f, 1000,
         {"3 pts", "3 pts", "3 pts"}, {0, 1, 1}, {{"8 cr"}, {}, {}}},
        {"a half rounds up", 100, 99.0f, 2.5f, 1000, {"1 pts", "1 pts", "1 pts"}, {0, 1, 1}, {{"3 cr"}, {}, {}}},
        {"50 covers the rest, 500 not needed", 1000, 960.0f, 1.0f, 1000,
         {"5 pts", "40 pts", "40 pts"}, {0, 0, 1}, {{"5 cr"}, {"40 cr"}, {}}},
        {"too dear", 1000, 0.0f, 1.0f, 60,
         {"5 pts", "50 pts", "500 pts"}, {0, 0, 1}, {{"5 cr"}, {"50 cr"}, {"500 cr", "too dear"}}},
        {"nothing missing", 100, 100.0f, 2.5f, 1000,
         {"5 pts", "50 pts", "500 pts"}, {1, 1, 1}, {{"nothing to mend"}, {"nothing to mend"}, {"nothing to mend"}}},
        {"a type without armour is whole", 0, 0.0f, 2.5f, 1000,
         {"5 pts", "50 pts", "500 pts"}, {1, 1, 1}, {{"nothing to mend"}, {"nothing to mend"}, {"nothing to mend"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Hull(hull).MaxArmor = c.MaxArmor;
        Hull(hull).ArmorPrice = c.Price;
        const std::shared_ptr<Ship> ship = Landed();
        ship->Armor = c.Armor;
        player->Wealth = c.Wealth;
        ASSERT_EQ(camera->OpenRepairMenu(ship), 1);
        // The mouse stays away from the buttons, so the check on the player's money below proves
        // that showing a price buys nothing.
        InjectMouseMove(1, 1);
        Frame();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(RepairButton(i).Caption, c.Captions[i]) << i;
            EXPECT_EQ(RepairButton(i).Disabled, c.Disabled[i]) << i;
            EXPECT_EQ(RepairButton(i).TooltipLines, c.Tooltips[i]) << i;
        }
        EXPECT_EQ(player->Wealth, c.Wealth) << "nothing bought without a press";
        // The window goes before the ship and station it shows, so the next case can open a new
        // one for a newly landed ship.
        GUIObject::ResetGUI();
        ship->Remove();
        station->Remove();
    }
}

// Checks the repeat of a held button by its effect on armour and money, then the cap at full
// armour. The fraction of the armour must survive the buying, although the texts drop it.
TEST_F(StationWindowsTest, HoldingABuyButtonRepairsEveryQuarterSecondUntilWholeAndWritesTheTexts) {
    Hull(hull).MaxArmor = 1000;
    Hull(hull).ArmorPrice = 2.5f;
    const std::shared_ptr<Ship> ship = Landed();
    ship->Armor = 900.4f;
    player->Wealth = 1000;
    ASSERT_EQ(camera->OpenRepairMenu(ship), 1);
    EXPECT_EQ(RepairText(5), "Armour 900 / 1000") << "written as the window opens";
    EXPECT_EQ(RepairText(7), "1000 cr");

    // Held for a second, frames of 5 ms: bought as the press shows and then
    // every 250 ms, each step 5 points for Round(12.5) = 13.
    MouseOn(RepairButton(0));
    // A frame with the mouse already over the button, before it goes down, so the press starts on
    // a hovered button.
    Frame();
    Hold(1);
    // 210 frames of 5 ms make 1050 ms. The first buy comes within the first frames and four more
    // follow at 250 ms, the last a little after 1000 ms. A sixth would be due at about 1250 ms,
    // after the release, which gives the five steps expected below.
    for (int32_t t = 5; t <= 1050; t += 5)
        Frame(5);
    Release(1);
    Frame();
    // 900.4 plus 5 * 5 points. The .4 is still there, so steps are added to the exact armour and
    // not to the whole number shown.
    EXPECT_FLOAT_EQ(ship->Armor, 925.4f);
    EXPECT_EQ(player->Wealth, 1000 - 5 * 13);
    EXPECT_EQ(RepairText(5), "Armour 925 / 1000");
    EXPECT_EQ(RepairText(7), std::to_string(1000 - 5 * 13) + " cr");

    // The 50 button near the top: 50 points added, capped, for what was missing.
    ship->Armor = 960.0f;
    MouseOn(RepairButton(1));
    Frame();
    Hold(1);
    Frame();
    Release(1);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(ship->Armor, 1000.0f);
    // From 960 the step of 50 would reach 1010. Armour stops at 1000 and the 40 points really
    // added are paid for: 40 * 2.5 = 100.
    EXPECT_EQ(player->Wealth, 1000 - 5 * 13 - 100);
    // The ship is whole now, so even the smallest step is refused. The extra frame after the
    // release lets the buttons take this up.
    EXPECT_EQ(RepairButton(0).Disabled, 1);
}

// Opens and closes the window through the landing menu's button and the window's own close button,
// and follows the caption: text 122 while the window is open, text 120 once it is closed.
TEST_F(StationWindowsTest, RepairBarDrawsThePercentageCentredBelowAndTheCloseButtonResetsTheMenu) {
    Language::Text[120] = "Repair";
    Language::Text[122] = "Close repair";
    const std::shared_ptr<Ship> ship = Landed();
    ship->Armor = 100;
    auto& menuButton = static_cast<GUI_Button&>(*camera->LandingMenuWidgets[5]);
    // ForcedState drives a button without the mouse. It is set for one frame and cleared for the
    // next, after which the window must be open.
    menuButton.ForcedState = 3;
    Frame();
    menuButton.ForcedState = 0;
    Frame();
    // The test stops here if the window did not open, since the code below reads its close button
    // through this pointer.
    ASSERT_NE(camera->RepairMenuWindow, nullptr);
    EXPECT_EQ(menuButton.Caption, "Close repair");

    DrawRecorder::Start();
    ship->DrawRepairArmorBar(100, 200, 20, 0, nullptr);
    DrawRecorder::Stop();
    bool label = false;
    // Whatever text the bar draws must be the percentage; armour of 100 out of 100 gives "100%".
    // The flag catches the case in which no text was drawn and the loop would check nothing.
    for (const DrawCall& call : DrawRecorder::Calls())
        if (call.Op == DrawOp::Text) {
            label = true;
            EXPECT_EQ(call.Text, "100%");
        }
    // Cleared after the loop, since the loop reads the recorded calls themselves.
    DrawRecorder::Clear();
    EXPECT_TRUE(label) << "the percentage is written even without a bar image";

    camera->RepairMenuWindow->CloseButton->ForcedState = 4;
    Frame();
    Frame();
    EXPECT_EQ(camera->RepairMenuWindow, nullptr);
    EXPECT_EQ(menuButton.Caption, "Repair");
}

// Presses the 5 point button under extreme prices and balances. The player's money must stay
// within its 32 bits and must not be spoilt by a price that is not a number.
TEST_F(StationWindowsTest, RepairWithBadPricesAndMoneyAtTheLimits) {
    struct Case {
        const char* Name;
        float Price;
        int32_t Wealth;
        int32_t WealthAfter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Five points at -1 pay the player 5, so 10 becomes 15. At 2147483647 the same gain has no
    // room and the balance stays put. A price that is not a number costs nothing, and a price of
    // 1e30 leaves a balance near the lower limit as it was.
    const Case cases[] = {
        {"free", 0.0f, 10, 10},
        {"a negative price pays the player", -1.0f, 10, 15},
        {"no price at all", nan, 10, 10},
        {"money at the top stays there", -1.0f, 2147483647, 2147483647},
        {"debts below the bottom", 1e30f, -2147483647, -2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Hull(hull).MaxArmor = 100;
        Hull(hull).ArmorPrice = c.Price;
        const std::shared_ptr<Ship> ship = Landed();
        ship->Armor = 50;
        player->Wealth = c.Wealth;
        camera->OpenRepairMenu(ship);
        RepairButton(0).ForcedState = 4;
        Frame();
        Frame();
        EXPECT_EQ(player->Wealth, c.WealthAfter);
        DrawRecorder::Start();
        // The bars are drawn with zero, huge and negative numbers, and what they record is thrown
        // away unread. The calls just have to come back without a crash.
        ship->DrawRepairArmorBar(10, 10, 0, 5, nullptr);
        ship->DrawRepairArmorBar(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                 std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), nullptr);
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        GUIObject::ResetGUI();
        ship->Remove();
        station->Remove();
    }
}

// ---- Trade ----

constexpr size_t kMore = 9, kLess = 10, kDeal = 11, kTotal = 7, kAmount = 5, kLabel = 8;

// The left button moves the pending amount by one, the right by ten. A step that would cross zero
// stops there, so a purchase cannot turn into a sale in one click. Steps are also cut to what the
// money and the hold allow.
TEST_F(StationWindowsTest, MoreAndLessStepNeverCrossZeroWithTheRightButtonAndStayWithinMoneyAndRoom) {
    Language::Text[21] = "No:";
    Language::Text[23] = "money";
    {
        SCOPED_TRACE("3 bought, right-Less gives 0 and the marked items go");
        // Each block lands its own ship and closes its window at the end, so amounts and marks do
        // not carry over.
        const std::shared_ptr<Ship> ship = AtTheExchange(1000);
        for (int i = 0; i < 3; ++i)
            Press(TradeButton(kMore));
        EXPECT_EQ(Pending(), 3);
        EXPECT_EQ(Marked(*ship, kOre, 2).size(), 3u);
        // Ten less than 3 would be -7; the step ends at 0. The deal button is then disabled, as
        // there is nothing to sign.
        Press(TradeButton(kLess), 2);
        EXPECT_EQ(Pending(), 0);
        EXPECT_TRUE(Marked(*ship, kOre, 2).empty());
        EXPECT_EQ(TradeButton(kDeal).Disabled, 1);
        GUIObject::ResetGUI();
    }
    {
        SCOPED_TRACE("4 for sale, right-More gives 0 and the marks go");
        const std::shared_ptr<Ship> ship = AtTheExchange(1000, 5);
        for (int i = 0; i < 4; ++i)
            Press(TradeButton(kLess));
        EXPECT_EQ(Pending(), -4);
        EXPECT_EQ(Marked(*ship, kOre, 3).size(), 4u);
        // The same from the other side: -4 plus ten would be 6, and it stops at 0. The ore marked
        // for sale loses its marks.
        Press(TradeButton(kMore), 2);
        EXPECT_EQ(Pending(), 0);
        EXPECT_TRUE(Marked(*ship, kOre, 3).empty());
        GUIObject::ResetGUI();
    }
    {
        SCOPED_TRACE("100 money at 30 a unit: ten asked, three given");
        const std::shared_ptr<Ship> ship = AtTheExchange(100);
        Press(TradeButton(kMore), 2);
        // Ten units would cost 300. 100 / 30 leaves three whole units for 90, and with 10 left a
        // fourth is out of reach, so More goes disabled and names money as the reason.
        EXPECT_EQ(Pending(), 3);
        EXPECT_EQ(TradeButton(kMore).Disabled, 1);
        EXPECT_EQ(TradeButton(kMore).TooltipLines, (Lines{"No:", "money"}));
        EXPECT_EQ(TradeButton(kDeal).Disabled, 0);
        GUIObject::ResetGUI();
    }
    {
        SCOPED_TRACE("5 crates of 2 x 2 in a hold with room for 3");
        // Set before the ship lands, because AtTheExchange creates the ship from this type. A hold
        // of 6 x 2 has 12 cells, and three crates of 4 cells fill it.
        Hull(hull).TypeCargoWidth = 6;
        Hull(hull).TypeCargoHeight = 2;
        const std::shared_ptr<Ship> ship = AtTheExchange(1000);
        ship->TradeItemPanel(kCrate);
        Frame();
        for (int i = 0; i < 5; ++i)
            Press(TradeButton(kMore));
        // The last two of the five presses change nothing: the amount stops at what fits, and the
        // marks in the hold agree with it.
        EXPECT_EQ(Pending(), 3);
        EXPECT_EQ(Marked(*ship, kCrate, 2).size(), 3u);
    }
}

// Six ore fill the 3 x 2 hold. Sales are marked starting at the last cell, (2, 1) and then (1, 1).
// Taking one back starts at the other end and frees (1, 1), so (2, 1) stays marked. Marked lists
// cells in storage order, which is why (1, 1) comes first.
TEST_F(StationWindowsTest, SalesMarkFromTheBottomRightAndUnmarkFromTheTopLeft) {
    const std::shared_ptr<Ship> ship = AtTheExchange(1000, 6);
    Press(TradeButton(kLess));
    Press(TradeButton(kLess));
    using Cells = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Marked(*ship, kOre, 3), (Cells{{1, 1}, {2, 1}}));
    Press(TradeButton(kMore));
    EXPECT_EQ(Marked(*ship, kOre, 3), (Cells{{2, 1}}));
    EXPECT_EQ(Pending(), -1);

    // Another commodity made current takes every mark back.
    ship->TradeItemPanel(kCrate);
    EXPECT_TRUE(Marked(*ship, kOre, 3).empty());
    // A pending amount belongs to the commodity shown, so switching to crates drops the ore sale
    // together with its marks.
    EXPECT_EQ(Pending(), 0);
}

// Follows one hold through four deals, each starting from the state the last one left. Money,
// stock, cargo and standing must change by the amount really moved, even when that is less than
// the amount asked.
TEST_F(StationWindowsTest, TheDealMovesGoodsMoneyStockAndStandingByWhatMoved) {
    Reputation::AddType("STANDING");
    // Adding a type needs the cross tables resized before a commodity indexes them; BuyIncrease
    // and SellIncrease below are such tables.
    ResizeAllCrossTables();
    Reputation::Types[0].MinValue = -100;
    Reputation::Types[0].MaxValue = 100;
    Reputation::Types[0].BuyIncrease[kOre] = 0.5f;
    Reputation::Types[0].SellIncrease[kOre] = 0.5f;
    const std::shared_ptr<Ship> ship = AtTheExchange(1000);
    // With a factor of 1 the station buys at the price it sells for, so selling all three units
    // brings the money back to exactly 1000. Left as it is, two ore sell for 30 in all, as the
    // text test shows.
    Com(kOre).SellPriceMult = 1;
    for (int i = 0; i < 3; ++i)
        Press(TradeButton(kMore));
    Press(TradeButton(kDeal));
    EXPECT_EQ(player->Wealth, 910);
    EXPECT_EQ(station->Count[kOre], 97);
    EXPECT_EQ(ship->CountInCargo(kOre), 3);
    EXPECT_TRUE(Marked(*ship, kOre, 2).empty());
    // 3 units * 0.5 give 1.5, cut to 1. The sale below gives -1.5, cut towards zero to -1, so the
    // standing returns to 0. Rounding down would have made it -2.
    EXPECT_EQ(player->Reputation[0], 1) << "trunc(1.5)";
    EXPECT_EQ(Pending(), 0);

    for (int i = 0; i < 3; ++i)
        Press(TradeButton(kLess));
    Press(TradeButton(kDeal));
    EXPECT_EQ(player->Wealth, 1000);
    EXPECT_EQ(station->Count[kOre], 100);
    EXPECT_EQ(ship->CountInCargo(kOre), 0);
    EXPECT_EQ(player->Reputation[0], 0) << "trunc(-1.5)";

    // The stock runs low between frames: the deal takes what is left.
    for (int i = 0; i < 3; ++i)
        Press(TradeButton(kMore));
    // Changed behind the window's back, while three units are pending. The deal has to check the
    // stock again: two units move, 60 is paid, and the count ends at 0 and not at -1.
    station->Count[kOre] = 2;
    Press(TradeButton(kDeal));
    EXPECT_EQ(ship->CountInCargo(kOre), 2);
    EXPECT_EQ(station->Count[kOre], 0);
    EXPECT_EQ(player->Wealth, 940);
    EXPECT_GE(station->Count[kOre], 0);

    // A hold rearranged so that only 2 of 3 marked units fit: 2 are paid.
    station->Count[kOre] = 100;
    // The last argument picks the cells by their hilight state. State 0 takes out the two units
    // owned from the deal before and leaves the hold empty.
    ship->RemoveCargo(kOre, 2, 0);
    for (int i = 0; i < 3; ++i)
        Press(TradeButton(kMore));
    // Removes the three units marked as bought (state 2) while the pending amount stays at 3. The
    // four guns then take four of the six cells, so two ore fit when the deal is signed: 940 - 60.
    ship->RemoveCargo(kOre, 3, 2);
    ship->AddCargo(kGun, 4, 0, nullptr, -1);
    Press(TradeButton(kDeal));
    EXPECT_EQ(ship->CountInCargo(kOre), 2);
    EXPECT_EQ(player->Wealth, 940 - 60);
    EXPECT_EQ(station->Count[kOre], 98);
}

// Reads the window's texts through a purchase, a sale, a good that is not sold, and a good whose
// price moves with the stock.
TEST_F(StationWindowsTest, TradeTextsShowTheAmountTotalsAndReasons) {
    Language::Text[10] = "Total";
    Language::Text[11] = "Average";
    Language::Text[15] = "Amount";
    Language::Text[16] = "Buying";
    Language::Text[17] = "Selling";
    // One text for two tooltip lines: it is split at the comma.
    Language::Text[18] = "Click for one,Right-click for ten";
    Language::Text[21] = "No:";
    Language::Text[22] = "stock";
    Language::Text[23] = "money";
    Language::Text[24] = "room";
    Language::Text[25] = "not sold here";
    Language::Text[42] = "u";
    const std::shared_ptr<Ship> ship = AtTheExchange(1000, 2);
    EXPECT_EQ(TradeButton(kMore).TooltipLines, (Lines{"Click for one", "Right-click for ten"}));
    Press(TradeButton(kMore));
    Press(TradeButton(kMore));
    EXPECT_EQ(TradeText(kAmount), "Amount 2 u");
    EXPECT_EQ(TradeText(kTotal), "Total 60 cr");
    EXPECT_EQ(TradeText(kLabel), "<BIG>Buying");

    // A sale: what the player receives, without a minus sign.
    Press(TradeButton(kLess), 2);
    EXPECT_EQ(Pending(), 0);
    Press(TradeButton(kLess));
    Press(TradeButton(kLess));
    EXPECT_EQ(TradeText(kTotal), "Total 30 cr");
    EXPECT_EQ(TradeText(kLabel), "<BIG>Selling");

    // Not sold here: that reason alone, whatever else is short.
    station->TradeMode[kOre] = 2;
    player->Wealth = 0;
    // Choosing the commodity again makes the window work from the new mode and the empty purse.
    // Money is short as well now, yet the tooltip must name just the one reason.
    ship->TradeItemPanel(kOre);
    Frame();
    Frame();
    EXPECT_EQ(TradeButton(kMore).TooltipLines, (Lines{"No:", "not sold here"}));
    EXPECT_EQ(TradeButton(kMore).Disabled, 1);

    // A good priced by stock shows the average on a second line.
    Priced(kCrate, 2, 10, 50);
    station->TradeMode[kCrate] = 3;
    // Plenty of money, so the purchase is not cut short by the price.
    player->Wealth = 100000;
    ship->TradeItemPanel(kCrate);
    Frame();
    Press(TradeButton(kMore));
    // Looks for the second line alone and leaves its figure open, since that depends on how stock
    // sets the price.
    EXPECT_NE(TradeText(kTotal).find("<BR>Average "), std::string::npos) << TradeText(kTotal);
}

TEST_F(StationWindowsTest, SoldItemsAmmunitionBeyondANewItemsIsPaidPerRound) {
    // The pod holds shells; a new pod none. Shells come in packs of 10 that
    // the station pays 50 for, so a round is worth 5.
    Com(kPod).AmmoList[kShells] = 20;
    // One cell each, so two pods fit into the 3 x 2 hold.
    Com(kPod).CargoWidth = Com(kPod).CargoHeight = 1;
    Com(kShells).IsAmmo = 1;
    Com(kShells).StartAmmo[kShells] = 10;
    Priced(kShells, 0, 50, 50);
    Com(kShells).SellPriceMult = 1;
    Priced(kPod, 0, 100, 100);
    const std::shared_ptr<Ship> ship = AtTheExchange(1000);
    station->TradeMode[kPod] = 3;
    station->TradeMode[kShells] = 3;
    // Prices are set up again because pods and shells were opened for trade after AtTheExchange
    // had done so.
    station->InitPrices();
    // One entry for each commodity: four shells in each pod that is added.
    std::vector<int32_t> four(static_cast<size_t>(Commodity::TypeCount()), 0);
    four[kShells] = 4;
    ship->AddCargo(kPod, 2, 0, &four, -1);
    ship->TradeItemPanel(kPod);
    Frame();
    Press(TradeButton(kLess));
    Press(TradeButton(kLess));
    EXPECT_EQ(Pending(), -2);
    // Two pods with 4 rounds each hold 8 rounds, and 8 * 5 = 40. The value is negative because the
    // money goes to the player, the same sign a sale has in Pending.
    EXPECT_EQ(ship->GetSoldContentsValue(), -40);
}

// Limits are stored as one more than they mean, so 0 is free for "no limit" and 1 means none
// allowed. The amount reads fitted / allowed, where allowed is the lowest of the slots that take
// the item, the ship's limit and the item's own.
TEST_F(StationWindowsTest, EquipmentCountsTheSlotsThatTakeItAndWritesTheLimitLinesThatHaveTexts) {
    for (size_t i = 69; i <= 80; ++i)
        Language::Text[i] = "E" + std::to_string(i);
    Language::Text[15] = "Amount";
    Language::Text[42] = "u";
    ItemCategory::AddType("GUNS");
    ItemCategory::AddType("PODS");
    ResizeAllCrossTables();
    ItemCategory::Types[0].Name = "Guns";
    ItemCategory::Types[1].Name = "Pods";
    Com(kGun).TypeName = "Gun";
    Com(kGun).TradeCategory = 1;
    // The slots must exist before the loop below writes their support lists.
    Ship::SetEquipmentSlotCount(hull, 3);
    struct Case {
        const char* Name;
        int32_t Category, ShipLimit, ItemLimit;
        std::vector<std::pair<size_t, const char*>> Texts; // the limit lines' texts changed
        Lines Tooltip;
        std::string Text;
    };
    const Lines two{"E69", "E70 Guns: 2", "E71 1"};
    // Takes its first list by value, so the common lines in two stay unchanged for the other
    // cases.
    const auto with = [](Lines lines, const Lines& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    // In the third case the ship's 3 means 2 and the item's 5 means 4, so the text says 1 / 2. In
    // the fifth all four limit texts are empty, and the blank line before them goes too. A single
    // space is enough to keep both.
    const Case cases[] = {
        {"no limit: two gun slots, one filled", 0, 0, 0, {}, two, "1000 cr<BR>Amount 1 / 2 u"},
        {"the item's limit of 1 (stored 2) caps the slots", 0, 0, 2, {}, with(two, {"", "E74", "E75", "E76 1 Gun", "E77"}),
         "1000 cr<BR>Amount 1 / 1 u"},
        {"the lower of the ship's 2 and the item's 4", 0, 3, 5, {}, with(two, {"", "E74", "E75", "E76 2 Gun", "E77"}),
         "1000 cr<BR>Amount 1 / 2 u"},
        {"a limit of 0 (stored 1)", 0, 1, 0, {}, with(two, {"", "E78", "E79", "Gun E80"}),
         "1000 cr<BR>Amount 1 / 0 u"},
        {"limit lines without texts leave no blank line", 0, 0, 2, {{74, ""}, {75, ""}, {76, ""}, {77, ""}}, two,
         "1000 cr<BR>Amount 1 / 1 u"},
        {"a blank text is still a text", 0, 0, 2, {{74, ""}, {75, " "}, {76, ""}, {77, ""}}, with(two, {"", " "}),
         "1000 cr<BR>Amount 1 / 1 u"},
        {"no slot takes pods", 1, 0, 0, {}, {"E72", "E73 Pods!"}, "1000 cr<BR>Amount 0 / 0 u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Com(kGun).ItemCategory = c.Category;
        Com(kGun).MaxEquipped = c.ItemLimit;
        Hull(hull).MaxEquipList.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
        Hull(hull).MaxEquipList[kGun] = c.ShipLimit;
        // Slots 0 and 1 take guns, slot 2 nothing.
        for (size_t s = 0; s < 3; ++s)
            Hull(hull).EquipmentSlots[s].SupportList = {static_cast<uint8_t>(s < 2 ? 1 : 0), 0};
        // Puts back texts that an earlier case blanked, before this case applies its own changes.
        for (size_t i = 74; i <= 77; ++i)
            Language::Text[i] = "E" + std::to_string(i);
        for (const auto& [i, text] : c.Texts)
            Language::Text[i] = text;
        const std::shared_ptr<Ship> ship = AtTheExchange(1000);
        ship->EquipSlotContent.assign(3, 0);
        // Slot content is the commodity number plus one, 0 being empty. The gun sits in a slot
        // that takes guns. The pod in slot 2, which takes nothing, must not add to the count.
        ship->EquipSlotContent[1] = kGun + 1;
        ship->EquipSlotContent[2] = kPod + 1;
        ship->TradeItemPanel(kGun);
        // Stops the test when the equipment view did not come up, before widget 18 is read as its
        // text area.
        ASSERT_EQ(camera->TradeMenuState[4], 1);
        const auto& info = static_cast<GUI_TextArea&>(*camera->TradeMenuWidgets[18]);
        EXPECT_EQ(info.TooltipLines, c.Tooltip);
        EXPECT_EQ(info.SourceText, c.Text);
        GUIObject::ResetGUI();
        ship->Remove();
        station->Remove();
    }
}

// Calls the tooltip function directly with a made-up hovered item, so the lines can be checked
// without placing the mouse over a cell.
TEST_F(StationWindowsTest, AHoveredItemsTooltipListsItsAmmunitionTechLinesAndWhetherItTrades) {
    Language::Text[43] = "Right-click to trade";
    Language::Text[44] = "Not traded here";
    Language::Text[88] = "Drop it on an item";
    Language::Text[92] = "size";
    ItemCategory::AddType("GEAR");
    ItemCategory::AddType("ROUNDS");
    ResizeAllCrossTables();
    ItemCategory::Types[1].Name = "Rounds";
    Com(kGun).TypeName = "Gun";
    Com(kPod).TypeName = "Slug";
    Com(kShells).TypeName = "Shells";
    Com(kOre).TypeName = "Ore";
    Com(kPod).ItemCategory = Com(kShells).ItemCategory = 1;
    Com(kPod).AmmoSize = 2;
    Com(kOre).AmmoSize = 1;
    // Ten rounds of either kind (stored 11), shells up to 10, slugs up to 6; ore
    // loads outside any category.
    Com(kGun).AmmoCategoryList = {0, 11};
    Com(kGun).AmmoList.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Com(kGun).AmmoList[kShells] = 10;
    Com(kGun).AmmoList[kPod] = 6;
    Com(kGun).AmmoList[kOre] = 3;
    Com(kGun).TechData = {"Fires rounds", "Range 400", "Rate 2/s"};
    const std::shared_ptr<Ship> ship = AtTheExchange(1000);
    trade::TradeWindowView view = trade::TradeView(*ship);
    ASSERT_TRUE(view);
    // The hovered item's contents, by commodity. Against the gun's category limit they count by
    // size: 4 shells plus 1 slug of size 2 make the 6 of "6/10". Ore is in no category the gun
    // lists, so it gets a line of its own against its limit of 3.
    HoverItemContents.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    HoverItemContents[kShells] = 4;
    HoverItemContents[kPod] = 1;
    HoverItemContents[kOre] = 2;
    // The commodity number plus one again; 0 means that nothing is hovered.
    HoverItem = kGun + 1;
    HoverIsAmmo = 0;
    // The gun shares ore's category (the current commodity), so its further
    // tech lines show; the station does not trade guns.
    EXPECT_EQ(trade::TradeCargoTooltip(*ship, view),
              (Lines{"Gun", "Rounds: 6/10", "- Slug: 1/6  (size: 2)", "- Shells: 4", "Ore: 2/3", "", "Range 400",
                     "Rate 2/s", "", "Not traded here"}));

    // Traded, of another category than the current commodity, and itself a
    // container of ammunition: no tech lines, the ammo hint, then the select line.
    station->TradeMode[kGun] = 3;
    // Ore keeps its category while the gun moves to another, so the tech lines disappear. Being
    // ammunition itself now, the gun gains the hint from text 88.
    Com(kGun).ItemCategory = 1;
    Com(kGun).IsAmmo = 1;
    EXPECT_EQ(trade::TradeCargoTooltip(*ship, view),
              (Lines{"Gun", "Rounds: 6/10", "- Slug: 1/6  (size: 2)", "- Shells: 4", "Ore: 2/3", "Drop it on an item",
                     "", "Right-click to trade"}));

    // An ammunition bar: its count with a trailing blank, the select line right under it.
    HoverItem = kShells + 1;
    // The same hovered numbers read as a bar of loaded ammunition: the count comes from the
    // contents set above, and shells were never opened for trade.
    HoverIsAmmo = 1;
    EXPECT_EQ(trade::TradeCargoTooltip(*ship, view), (Lines{"Shells: 4 ", "Not traded here"}));
    // Resets the hover state, so that later code does not find an item under the mouse.
    HoverItem = 0;
    HoverIsAmmo = 0;
    HoverItemContents.clear();
}

// ---- Bad data ----

TEST_F(StationWindowsTest, TradeWithCommoditiesOutsideTheTableAndMoneyAndStockAtTheLimits) {
    const std::shared_ptr<Ship> ship = AtTheExchange(2147483647);
    station->Count[kOre] = 2147483647;
    Press(TradeButton(kMore), 2);
    Press(TradeButton(kDeal));
    // Ten were asked for, and with money and stock at their limits the six cells of the hold
    // decide.
    EXPECT_EQ(ship->CountInCargo(kOre), 6);
    // No commodity at all, and further down one far beyond the table. The buttons must be disabled
    // or do nothing, and the value of sold contents must come out as 0.
    ship->TradeItemPanel(-1);
    Frame();
    EXPECT_EQ(TradeButton(kMore).Disabled, 1);
    EXPECT_EQ(TradeButton(kDeal).Disabled, 1);
    Press(TradeButton(kMore));
    ship->TradeItemPanel(9999);
    Frame();
    Press(TradeButton(kLess));
    EXPECT_EQ(ship->GetSoldContentsValue(), 0);
    // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    // At the lowest balance nothing can be bought, and working out what is affordable must not
    // wrap round.
    player->Wealth = -2147483647 - 1;
    ship->TradeItemPanel(kOre);
    Frame();
    Press(TradeButton(kMore));
    EXPECT_EQ(Pending(), 0);
}

// ---- Ship trade ----

class ShipTradeTest : public StationWindowsTest {
  protected:
    void SetUp() override {
        // The base part goes first: it creates hull and the texts that are changed below.
        StationWindowsTest::SetUp();
        Hull(hull).SellPrice = 1000;
        Hull(hull).MaxArmor = 200;
        // The ship for sale leaves the yard at speed 3.
        sold = AddHull(4, 2, 2);
        // Equal bounds leave nothing to chance, so the new ship starts from 100 armour and the
        // tests can expect exact numbers.
        Hull(sold).MaxArmor = Hull(sold).DefaultStartArmorMin = Hull(sold).DefaultStartArmorMax = 100;
        Hull(sold).DefaultSpeedMin = Hull(sold).DefaultSpeedMax = 3;
        for (const char* id : {"FIRST", "SECOND", "THIRD"}) {
            // Read before AddType, the count is the index of the row about to be added.
            const int32_t row = ShipTradeOfferTypes::TypeCount();
            ShipTradeOfferTypes::AddType(id);
            ShipTradeOfferTypes::Types[static_cast<size_t>(row)].ShipType = sold;
            ShipTradeOfferTypes::Types[static_cast<size_t>(row)].Name = id;
        }
        ResizeAllCrossTables();
        ShipTradeOfferTypes::SetConfigurationCount(0, 2);
        ShipTradeOfferTypes::Types[0].Configuration[0] = kGun + 1;
        // Lower and upper bound of what comes in the hold: exactly two ore here. The crates on the
        // next line have their bounds in reverse, which must not upset the draw.
        ShipTradeOfferTypes::Types[0].CargoContent[kOre] = {2, 2};
        ShipTradeOfferTypes::Types[0].CargoContent[kCrate] = {1, 0};
        // The first offer is delivered with half of its 100 armour, hence the 50 checked after
        // buying.
        ShipTradeOfferTypes::Types[0].ArmorMult = 0.5f;
        Language::Text[133] = "B:";
        // The balance texts carry their own line breaks, so the expected strings below contain
        // them where the text has them.
        Language::Text[134] = "Own";
        Language::Text[135] = "eq<BR>";
        Language::Text[136] = "cargo<BR>";
        Language::Text[137] = "ship<BR>";
        Language::Text[140] = "cost<BR>";
        Language::Text[139] = "left";
        Language::Text[141] = "<BR>Too dear";
        Language::Text[112] = "Ships";
    }
    // The window open at a station with the three offers, priced as given.
    std::shared_ptr<Ship> AtTheYard(int32_t price0, int32_t price1 = 10, int32_t price2 = 20) {
        const std::shared_ptr<Ship> ship = Landed();
        for (int32_t o = 0; o < 3; ++o)
            station->AddShipTradeOffer(o, 0);
        // Prices are overwritten after the offers are added, so the balances do not depend on the
        // price an offer starts with.
        station->GetShipTradeOffer(0)->CurrentPrice = price0;
        station->GetShipTradeOffer(1)->CurrentPrice = price1;
        station->GetShipTradeOffer(2)->CurrentPrice = price2;
        EXPECT_EQ(camera->OpenShipTradeMenu(ship), 1);
        InjectMouseMove(1, 1);
        Frame();
        return ship;
    }
    // Widgets 4 and 5 step to the previous and next offer, 6 shows the offer's name, 10 the
    // balance, and 11 signs the deal.
    GUIObject& ShipTradeWidget(size_t i) const { return *camera->ShipTradeMenuWidgets[i]; }
    std::string ShipTradeText(size_t i) const {
        return static_cast<GUI_TextArea&>(ShipTradeWidget(i)).SourceText;
    }
    int32_t sold = 0;
};

// The shown offer is an index into a list the station may shorten at any time, so the window has
// to correct it when an offer goes, and close when none is left.
TEST_F(ShipTradeTest, OffersWrapAtBothEndsAndTheWindowFollowsTheStationsOffers) {
    const std::shared_ptr<Ship> ship = AtTheYard(100);
    EXPECT_EQ(camera->ShipTradeMenuState[0], 0);
    Press(ShipTradeWidget(4));
    EXPECT_EQ(camera->ShipTradeMenuState[0], 2) << "previous of the first is the last";
    EXPECT_EQ(ShipTradeText(6), "<BIG>THIRD<BR>");
    Press(ShipTradeWidget(5));
    EXPECT_EQ(camera->ShipTradeMenuState[0], 0) << "next of the last is the first";
    Press(ShipTradeWidget(4));

    // The shown offer goes: the last one left is shown.
    station->RemoveShipTradeOfferAt(2);
    Frame();
    EXPECT_EQ(camera->ShipTradeMenuState, (std::array<int32_t, 2>{1, 1}));
    EXPECT_EQ(ShipTradeText(6), "<BIG>SECOND<BR>");
    // No offers left: the window closes and its menu button offers it again.
    auto& menuButton = static_cast<GUI_Button&>(*camera->LandingMenuWidgets[4]);
    // A caption set by hand, so that its change back to "Ships" proves the closing window wrote
    // it.
    menuButton.Caption = "Close";
    station->RemoveShipTradeOffers(-1, -1);
    // Called directly, without a frame, to check its return value as well as the closing.
    EXPECT_EQ(ship->ShipTradeWindow(0, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(camera->ShipTradeMenuWindow, nullptr);
    EXPECT_EQ(menuButton.Caption, "Ships");
}

// The old ship counts for its price times its share of armour: 1000 * 50 / 200 = 250. Against 550
// that leaves -300, written "- 300 cr", with a warning and Sign disabled. A result of exactly 0
// has no minus and can be signed.
TEST_F(ShipTradeTest, TheBalanceSellsTheShipAtItsArmourAndShowsADebtWithASpacedMinus) {
    struct Case {
        const char* Name;
        int32_t Price;
        uint8_t Disabled;
        std::string Balance;
    };
    const Case cases[] = {
        {"250 short of 550... 300 in debt", 550, 1,
         "B:Own 0 cr<BR>+ 0 cr eq<BR>+ 0 cr cargo<BR>+ 250 cr ship<BR>- 550 cr cost<BR>_________________<BR>"
         "- 300 cr left<BR>=================<BR>Too dear"},
        {"exactly enough", 250, 0,
         "B:Own 0 cr<BR>+ 0 cr eq<BR>+ 0 cr cargo<BR>+ 250 cr ship<BR>- 250 cr cost<BR>_________________<BR>"
         "0 cr left<BR>================="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::shared_ptr<Ship> ship = AtTheYard(c.Price);
        ship->Armor = 50;
        player->Wealth = 0;
        // Armour and money changed after the window opened, so the panel is built again from the
        // new values.
        ship->ShipOfferPanel(0);
        EXPECT_EQ(ShipTradeText(10), c.Balance);
        EXPECT_EQ(static_cast<GUI_Button&>(ShipTradeWidget(11)).Disabled, c.Disabled);
        GUIObject::ResetGUI();
        ship->Remove();
        station->Remove();
    }
}

TEST_F(ShipTradeTest, BuyingReplacesTheShipByANewOneLandedWithTheOffersGoodsAndTheOldOnesInStock) {
    const std::shared_ptr<Ship> old = AtTheYard(500);
    old->Name = "Wren";
    old->Armor = 200;
    old->AddCargo(kOre, 3, 0, nullptr, -1);
    player->Wealth = 100;
    player->HomeBase = old;
    // Worked out beforehand, since the sale removes the old ship. Its armour is full at 200 of
    // 200, so the whole 1000 counts, less the price of 500.
    const int64_t expected = 100 + old->GetEquipmentValue() + old->GetAmmoValue() + old->GetCargoValue() + 1000 - 500;
    const int32_t oreStock = station->Count[kOre];
    old->ShipOfferPanel(0);
    Press(ShipTradeWidget(11));

    EXPECT_EQ(old->Removed, 1);
    const std::shared_ptr<Ship> bought = std::dynamic_pointer_cast<Ship>(player->ControlObject);
    ASSERT_NE(bought, nullptr);
    ASSERT_NE(bought, old);
    EXPECT_EQ(bought->TypeIndex, sold);
    EXPECT_EQ(bought->LandedOn, station) << "landed whatever its speed";
    // The type starts its ships at speed 3, which must not carry the new one away from the
    // station.
    EXPECT_EQ(bought->XSpeed, 0);
    EXPECT_EQ(bought->Name, "Wren");
    EXPECT_EQ(player->HomeBase, bought);
    EXPECT_EQ(player->Wealth, expected);
    EXPECT_FLOAT_EQ(bought->Armor, 50.0f);
    EXPECT_EQ(bought->EquipSlotContent[0], kGun + 1);
    EXPECT_EQ(bought->EquipSlotContent[1], 0);
    EXPECT_EQ(bought->CountInCargo(kOre), 2);
    EXPECT_LE(bought->CountInCargo(kCrate), 1) << "a range of 1 to 0 draws 0 or 1 crate";
    EXPECT_EQ(station->Count[kOre], oreStock + 3);
    // Three offers ended at index 2; the bought one has gone, so the last is 1.
    EXPECT_EQ(station->LastShipTradeOfferIndex(), 1);
    EXPECT_EQ(camera->LandingMenuWidgets[0] != nullptr, true);
    // The landing menu must call the new ship from now on, as the one it was opened for has been
    // removed.
    EXPECT_EQ(static_cast<GUI_Common&>(*camera->LandingMenuWidgets[0]).UpdateCallbackObject, bought);
    EXPECT_EQ(camera->ShipTradeMenuWindow, nullptr);
}

// The engine's limits refuse the new ship (the live cap, and this frame's
// budget): Sign changes nothing, neither the money nor the landed ship nor
// the offer; the ship is sold once the engine makes ships again.
TEST_F(ShipTradeTest, AShipTheEngineWillNotMakeIsNotSoldAndNothingChanges) {
    for (const bool inFrame : {false, true}) {
        SCOPED_TRACE(inFrame ? "this frame's budget spent" : "the live ships at their cap");
        // Clears what the pass before used up, so each pass meets the one limit it is about.
        CreationCaps::Reset();
        const std::shared_ptr<Ship> old = AtTheYard(500);
        player->Wealth = 10000;
        old->ShipOfferPanel(0);
        // Opens a frame's budget for the ships created below to use up. The fixture's Frame does
        // not call StartFrame, so the budget is still spent while Press runs its two frames.
        if (inFrame) CreationCaps::StartFrame();
        std::vector<std::shared_ptr<Ship>> filler;
        while (!CreationCaps::Refuses(CreationKind::Ship, Ship::ShipList.ItemCount))
            filler.push_back(Ship::Create(hull, 5000, 5000));
        // Taken after the filler ships, so the comparison below shows whether the refused purchase
        // left an extra ship behind.
        const int32_t ships = Ship::ShipList.ItemCount;
        Press(ShipTradeWidget(11));
        EXPECT_EQ(player->Wealth, 10000);
        EXPECT_EQ(player->ControlObject, old);
        EXPECT_EQ(old->Removed, 0);
        EXPECT_EQ(old->LandedOn, station) << "still in the hangar";
        EXPECT_EQ(station->LastShipTradeOfferIndex(), 2) << "the offer stays";
        EXPECT_EQ(Ship::ShipList.ItemCount, ships);
        ASSERT_NE(camera->ShipTradeMenuWindow, nullptr) << "the window stays open";
        // Room again: the same Sign buys it.
        for (const std::shared_ptr<Ship>& ship : filler)
            ship->Remove();
        // Removing the filler ships makes room under the live cap, and this gives back the frame's
        // budget. The second press then differs from the first in nothing but the limits.
        CreationCaps::Reset();
        Press(ShipTradeWidget(11));
        EXPECT_EQ(old->Removed, 1);
        EXPECT_EQ(station->LastShipTradeOfferIndex(), 1);
        GUIObject::ResetGUI();
        station->Remove();
    }
}

TEST_F(ShipTradeTest, AnOfferWhoseShipTypeIsGoneCanBeSeenButNotBought) {
    // A type number outside the table. The offer costs nothing and the player has the most money
    // possible, so the missing type alone can keep the button disabled.
    ShipTradeOfferTypes::Types[0].ShipType = 99;
    const std::shared_ptr<Ship> ship = AtTheYard(0);
    player->Wealth = 2147483647;
    ship->ShipOfferPanel(0);
    EXPECT_EQ(static_cast<GUI_Button&>(ShipTradeWidget(11)).Disabled, 1);
    // Goes past the disabled button: the purchase itself must refuse too, and leave the ship
    // landed and the money alone.
    EXPECT_EQ(ship->BuyOfferedShip(0), nullptr);
    EXPECT_EQ(ship->LandedOn, station);
    EXPECT_EQ(player->Wealth, 2147483647);
    ShipTradeOfferTypes::Types[1].ShipType = sold;
    // The lowest possible price. Taking it from a full purse would overflow 32 bits, so the sum
    // has to stop at 2147483647.
    station->GetShipTradeOffer(1)->CurrentPrice = -2147483647 - 1;
    ship->ShipOfferPanel(1);
    ASSERT_NE(ship->BuyOfferedShip(1), nullptr);
    EXPECT_EQ(player->Wealth, 2147483647);
}

} // namespace
