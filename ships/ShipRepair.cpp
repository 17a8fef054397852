// The repair window of a landed ship: armour bought for money in steps of 5,
// 50 and 500 points, the armour bar and the two text lines.
#include "core/Geometry.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_Statusbar.h"
#include "gui/GUI_TextArea.h"
#include "platform/Draw.h"
#include "ships/Ship.h"
#include "ships/ShipScreenSupport.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

using screens::Text;

namespace {

constexpr int kUnitMoney = 5;             // "Unit:Money"
constexpr int kOpenRepair = 120;          // "LM:OpenRepair"
constexpr int kMouseoverOpenRepair = 121; // "LM:MouseoverOpenRepair"
constexpr int kArmor = 124;               // "RM:Armor"
constexpr int kBuy = 125;                 // "RM:Buy"
constexpr int kNoBuy = 128;               // "RM:NoBuy"
constexpr int kNoBuy2 = 129;              // "RM:NoBuy2"

// Where the repair window keeps its pieces in the camera's array.
constexpr size_t kCloseButton = 1;
constexpr size_t kArmorText = 5;
constexpr size_t kMoneyText = 7;
constexpr size_t kFirstBuyButton = 8;
constexpr std::array<int32_t, 3> kSteps{5, 50, 500};

// What n armour points cost, rounded from a single-precision product.
int32_t ArmorCost(float price, int32_t n) {
    // The product is taken in float and widened only for Round, and both the shown price and the
    // charged one come from here, so they agree. At a price of 1.5, 5 points give 7.5, which Round
    // takes up to 8.
    return Round(static_cast<double>(price * static_cast<float>(n)));
}

// Gives the button for kSteps[i], or null when the list is too short, the entry is empty or the
// widget is another kind; both loops in RepairWindow test for that.
std::shared_ptr<GUI_Button> RepairButton(const Camera& camera, size_t i) {
    const std::vector<GUIObjectPtr>& w = camera.RepairMenuWidgets;
    return kFirstBuyButton + i < w.size() ? std::dynamic_pointer_cast<GUI_Button>(w[kFirstBuyButton + i]) : nullptr;
}

} // namespace

// Runs one frame of the window: the close button, then state and price of the three buttons, then
// at most one purchase, then the texts, which so show the new armour and money at once. The
// purchase loop relies on the Disabled flags the first loop has just set, so the two must stay in
// this order. Without a camera or a player it does nothing and still returns 1.
uint8_t Ship::RepairWindow(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, GUI_Common* /*panel*/) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    const std::shared_ptr<Player> player = GetControllingPlayer();
    if (!camera || !player) return 1;
    const std::vector<GUIObjectPtr>& widgets = camera->RepairMenuWidgets;
    // Closing ends the frame here, so a buy button held down at the same moment is not looked at.
    // The landing menu's button gets its opening caption and tooltip back first.
    if (widgets.size() > kCloseButton && widgets[kCloseButton] && widgets[kCloseButton]->IsDown(0) == 1) {
        if (auto button = std::dynamic_pointer_cast<GUI_Button>(camera->LandingMenuWidgets[5])) {
            button->Caption = Text(kOpenRepair);
            button->SetTooltip({Text(kMouseoverOpenRepair)}, 0);
        }
        return camera->CloseRepairMenu();
    }

    const ShipRow& type = ShipTypes::RowOrEmpty(TypeIndex);
    // Whole points only: a ship at 97.6 of 100 misses 3.
    const double floorArmor = std::isfinite(Armor) ? std::floor(static_cast<double>(Armor)) : 0.0;
    // Computed in double and clamped before the cast, as converting a double outside the int32_t
    // range is undefined. Armour above the maximum gives 0 instead of a negative count; armour
    // that is not finite counts as 0, so the whole MaxArmor is missing.
    const auto missing = static_cast<int32_t>(
        std::clamp(std::max(static_cast<double>(type.MaxArmor) - floorArmor, 0.0), 0.0, 2147483647.0));

    for (size_t i = 0; i < kSteps.size(); ++i) {
        const std::shared_ptr<GUI_Button> button = RepairButton(*camera, i);
        if (!button) continue;
        const int32_t step = kSteps[i];
        if (missing < 1) {
            button->Disabled = 1;
            button->SetTooltip({Text(kNoBuy2)}, 0);
            button->Caption = std::to_string(step) + " " + Text(kBuy);
            continue;
        }
        // The last useful step shrinks to what is missing. With 60 points missing the buttons
        // offer 5, 50 and 60; with 3 missing the first offers 3 and the other two are disabled,
        // since 3 <= 5 and 3 <= 50.
        const int32_t n = std::min(step, missing);
        const int32_t cost = ArmorCost(type.ArmorPrice, n);
        button->Caption = std::to_string(n) + " " + Text(kBuy);
        const std::string costLine = std::to_string(cost) + " " + Text(kUnitMoney);
        if (i > 0 && missing <= kSteps[i - 1]) {
            // The smaller step covers the whole repair.
            button->Disabled = 1;
        } else if (player->Wealth < cost) {
            button->Disabled = 1;
            button->SetTooltip({costLine, Text(kNoBuy)}, 0);
        } else {
            button->Disabled = 0;
            button->SetTooltip({costLine}, 0);
        }
    }

    // One purchase a frame at most; a button disabled above never buys, even
    // when it was down before it was disabled.
    for (size_t i = 0; i < kSteps.size(); ++i) {
        const std::shared_ptr<GUI_Button> button = RepairButton(*camera, i);
        if (!button || button->Disabled != 0 || !button->Repeat(0, 250)) continue;
        const int32_t step = kSteps[i];
        // The charge covers the points that are missing, as on the caption: with 3 missing, the
        // step of 5 is paid as 3. The difference is formed in 64 bits and saturated, so it cannot
        // wrap.
        player->Wealth = SaturateToInt(static_cast<int64_t>(player->Wealth) -
                                       ArmorCost(type.ArmorPrice, std::min(step, missing)));
        AddArmor(static_cast<float>(step));
        // missing and the Disabled flags date from before this purchase; a second one in the same
        // frame would be priced and permitted on stale values.
        break;
    }

    UpdateRepairTexts();
    camera->ShowGUIOverlay();
    return 1;
}

uint8_t Ship::DrawRepairArmorBar(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel) {
    const ShipRow& type = ShipTypes::RowOrEmpty(TypeIndex);
    SetImageFont(Style.DefaultFont);
    // A type without armour counts as whole.
    const double percent = type.MaxArmor > 0 ? static_cast<double>(Armor) * 100.0 / type.MaxArmor : 100.0;
    const int64_t textH = static_cast<int64_t>(TextHeight("100%")) + 1;
    const ImageRef& image = Style.RMArmorbarImg;
    const int64_t imageW = image ? image->Width() : 0, imageH = image ? image->Height() : 0;
    const int64_t barW = w != 0 ? w : imageW;
    // A given height is shared with the label: one text line is taken off, and the bar does not
    // grow beyond its picture. With h 40, textH 13 and a picture 20 high, min(27, 20) gives 20.
    const int64_t barH = h != 0 ? std::min<int64_t>(static_cast<int64_t>(h) - textH, imageH) : imageH;

    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(System.AllowAlphaChannel == 1 ? BlendMode::Alpha : BlendMode::Mask);
    if (panel && panel->Tinted == 1) screens::UseTint(*panel);
    DrawImageBar(x, SaturateToInt(static_cast<int64_t>(y) - Round(static_cast<double>(textH) / 2)),
                 SaturateToInt(barW), SaturateToInt(barH), static_cast<float>(percent), Style.RMArmorbarStep,
                 image, Style.RMArmorbarOffImg, 0);

    const std::string label = std::to_string(Round(percent)) + "%";
    screens::UseColour(Style.ClrFontDefault, screens::ShiftOf(panel));
    SetBlend(Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
    const int64_t textX = static_cast<int64_t>(x) - TextWidth(label) / 2;
    const int64_t textY = static_cast<int64_t>(y) + barH / 2 + 3 - textH / 2;
    DrawText(label, static_cast<float>(textX), static_cast<float>(textY));

    // Blending, colour and alpha are shared drawing state; they are put back so that what is drawn
    // next does not inherit the label's.
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    return 1;
}

// Rewrites both text lines from the current armour and money. Armour is rounded here while
// RepairWindow floors it: a ship at 97.6 of 100 reads 98 and can still buy 3 points.
uint8_t Ship::UpdateRepairTexts() {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    const std::shared_ptr<Player> player = GetControllingPlayer();
    if (!camera || !player) return 1;
    const std::vector<GUIObjectPtr>& w = camera->RepairMenuWidgets;
    const ShipRow& type = ShipTypes::RowOrEmpty(TypeIndex);
    if (w.size() > kArmorText) {
        if (auto area = std::dynamic_pointer_cast<GUI_TextArea>(w[kArmorText]))
            area->SetText(Text(kArmor) + " " + std::to_string(Round(static_cast<double>(Armor))) + " / " +
                          std::to_string(type.MaxArmor));
    }
    if (w.size() > kMoneyText) {
        if (auto area = std::dynamic_pointer_cast<GUI_TextArea>(w[kMoneyText]))
            area->SetText(std::to_string(player->Wealth) + " " + Text(kUnitMoney));
    }
    return 1;
}

uint8_t Ship::RepairWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                   const std::shared_ptr<GameObject>& object, GUI_Common& panel) {
    auto* ship = dynamic_cast<Ship*>(object.get());
    return ship ? ship->RepairWindow(x, y, w, h, &panel) : 0;
}

void Ship::RepairArmorBarCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                  const std::shared_ptr<GameObject>& object, int32_t /*data*/, GUI_Common& panel) {
    if (auto* ship = dynamic_cast<Ship*>(object.get())) ship->DrawRepairArmorBar(x, y, w, h, &panel);
}
