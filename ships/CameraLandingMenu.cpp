// The camera's side of the station screens of a landed ship: which widgets
// each screen has, where they sit, what they show and which of the ship's
// callbacks they hold. What the screens do (trading, repairing, buying
// ships, moving equipment) is the ship's logic in those callbacks. The
// screens open here, with the ships, because they show the ship and its
// station; they close with the camera (world/CameraLandedView.cpp), which
// anything that ends a landing may call.
//
// Window widgets are placed in percent of the window's pixel size at
// creation and are then moved below the caption band (SetParent with shift
// down). Widgets placed relative to another one use that widget's position
// before the move, so the whole layout moves down together; only the price
// graph and the lower text area of the trade window hang below the moved
// portraits.
#include "world/Camera.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Station.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "ships/Ship.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Interface texts by their slots.
constexpr int kTradeHeadline = 6;            // "LM:Headline"
constexpr int kNextCommodity = 8;            // "LM:NextCommodity"
constexpr int kPrevCommodity = 9;            // "LM:PrevCommodity"
constexpr int kMore = 12;                    // "LM:More"
constexpr int kLess = 13;                    // "LM:Less"
constexpr int kTrade = 14;                   // "LM:Trade"
constexpr int kMouseoverTrade = 20;          // "LM:MouseoverTrade"
constexpr int kOpenTrade = 29;               // "LM:OpenTrade"
constexpr int kMouseoverOpenTrade = 31;      // "LM:MouseoverOpenTrade"
constexpr int kTakeOff = 33;                 // "LM:TakeOff"
constexpr int kMouseoverTakeOff = 35;        // "LM:MouseoverTakeOff"
constexpr int kEquipHeadline = 45;           // "EM:Headline"
constexpr int kOpenEquip = 46;               // "LM:OpenEquip"
constexpr int kMouseoverOpenEquip = 48;      // "LM:MouseoverOpenEquip"
constexpr int kTradeCategory1 = 58;          // "LM:TradeCategory1", 2 and 3 follow
constexpr int kMouseoverCategory1 = 61;      // "LM:MouseoverTradeCategory1", 2 and 3 follow
constexpr int kFilterShowAll = 81;           // "LM:FilterShowAll"
constexpr int kFilterEquip = 82;             // "LM:FilterEquip"
constexpr int kOpenShipTrade = 112;          // "LM:OpenShipTrade"
constexpr int kMouseoverOpenShipTrade = 113; // "LM:MouseoverOpenShipTrade"
constexpr int kShipTradeHeadline = 116;      // "STM:Headline"
constexpr int kRepairHeadline = 119;         // "RM:Headline"
constexpr int kOpenRepair = 120;             // "LM:OpenRepair"
constexpr int kMouseoverOpenRepair = 121;    // "LM:MouseoverOpenRepair"
constexpr int kNextOffer = 130;              // "STM:NextOffer"
constexpr int kPreviousOffer = 131;          // "STM:PreviousOffer"
constexpr int kShipTradeBuy = 132;           // "STM:Buy"

const std::string& Text(int slot) {
    static const std::string none;
    return slot >= 0 && static_cast<size_t>(slot) < Language::Text.size()
               ? Language::Text[static_cast<size_t>(slot)]
               : none;
}

double ImageW(const ImagePtr& image) {
    return ImageWidthOrZero(image);
}
double ImageH(const ImagePtr& image) {
    return ImageHeightOrZero(image);
}

// A widget rectangle in percent: centre and size.
struct Box {
    double X = 0, Y = 0, W = 0, H = 0;
    double Left() const { return X - W / 2; }
    double Right() const { return X + W / 2; }
    double Top() const { return Y - H / 2; }
    double Bottom() const { return Y + H / 2; }
    // Built from edges rather than the centre.
    static Box FromLeftTop(double left, double top, double w, double h) {
        return {left + w / 2, top + h / 2, w, h};
    }
    static Box FromRightTop(double right, double top, double w, double h) {
        return {right - w / 2, top + h / 2, w, h};
    }
};

// "name<BR>type<BR>class" with the blank parts left out.
std::string ShipCaption(const Ship& ship) {
    const ShipRow& row = ShipTypes::RowOrEmpty(ship.TypeIndex);
    std::string text;
    if (!Trim(ship.Name).empty()) text += ship.Name + "<BR>";
    if (!Trim(row.TypeName).empty()) text += row.TypeName + "<BR>";
    if (ShipClass::HasRow(row.Class)) {
        const std::string& name = ShipClass::Types[static_cast<size_t>(row.Class)].Name;
        if (!name.empty()) text += name;
    }
    return text;
}

std::string StationCaption(const Station& station) {
    const StationRow& row = StationTypes::RowOrEmpty(station.TypeIndex);
    std::string text;
    if (!Trim(station.Name).empty()) text += station.Name + "<BR>";
    if (!row.TypeName.empty()) text += row.TypeName;
    return text;
}

// Builds the widgets of one screen: in a window (percent of its pixel size
// at creation, moved below the caption band) or, without one, straight in
// the camera's render rectangle.
class ScreenBuilder {
  public:
    ScreenBuilder(const CameraPtr& camera, const GUIWindowPtr& window) : camera_(camera), window_(window) {
        if (window_) {
            // A window too small to have pixels still counts one, so that
            // nothing divides by zero.
            pxW_ = 100.0 / std::max(window_->GetPixelWidth(), 1);
            pxH_ = 100.0 / std::max(window_->GetPixelHeight(), 1);
        }
    }

    // Percent per pixel of the window.
    double PxW() const { return pxW_; }
    double PxH() const { return pxH_; }
    double WP(const ImagePtr& image) const { return ImageW(image) * pxW_; }
    double HP(const ImagePtr& image) const { return ImageH(image) * pxH_; }
    // A button caption's height and width, its spacing included.
    double CaptionH(const std::string& caption) const { return CaptionPixels(caption, true) * pxH_; }
    double CaptionW(const std::string& caption) const { return CaptionPixels(caption, false) * pxW_; }

    std::shared_ptr<GUI_Common> Panel(const Box& b, const ImagePtr& image) {
        auto panel = GUI_Common::Create(F(b.X), F(b.Y), Size(b.W), Size(b.H), image, camera_);
        panel->ForcedState = 1; // takes no mouse input
        Attach(*panel, 0);
        return panel;
    }
    std::shared_ptr<GUI_Common> TintedPanel(const Box& b, const ImagePtr& image, uint8_t tinted,
                                            const RGBColour& tint) {
        auto panel = Panel(b, image);
        panel->Tinted = tinted;
        panel->TintRed = tint[0];
        panel->TintGreen = tint[1];
        panel->TintBlue = tint[2];
        return panel;
    }
    std::shared_ptr<GUI_Button> Button(const Box& b, const std::string& caption, const std::string& tooltip) {
        auto button = GUI_Button::Create(F(b.X), F(b.Y), Size(b.W), Size(b.H), caption, nullptr, camera_);
        button->MouseOverSound = Style.LMDefaultMouseoverSound;
        if (!tooltip.empty()) button->SetTooltip({tooltip}, 0);
        Attach(*button, 0);
        return button;
    }
    std::shared_ptr<GUI_TextArea> TextArea(const Box& b, const std::string& text, uint8_t align,
                                           uint8_t valign, uint8_t scrollable, uint8_t framed) {
        auto area = GUI_TextArea::Create(F(b.X), F(b.Y), Size(b.W), Size(b.H), text, align, scrollable,
                                         framed, camera_);
        area->VAlign = valign;
        Attach(*area, 0);
        return area;
    }
    // The screen's background: the image at its own size, centred, with the
    // screen's per-frame callback; in a window it keeps clear of the caption band.
    std::shared_ptr<GUI_Common> Background(const ImagePtr& image, GUICommonCallback callback,
                                           const std::shared_ptr<Ship>& ship) {
        auto panel = GUI_Common::Create(50, 50, 100, 100, image, camera_);
        panel->ScreenSized = 1;
        panel->ForcedState = 1;
        panel->UpdateCallback = std::move(callback);
        panel->UpdateCallbackObject = ship;
        Attach(*panel, 1);
        return panel;
    }

  private:
    static float F(double v) {
        constexpr double kMax = std::numeric_limits<float>::max();
        return std::isfinite(v) ? static_cast<float>(std::clamp(v, -kMax, kMax)) : 0.0f;
    }
    // A rule that comes out below zero (a picture wider than its room) gives nothing.
    static float Size(double v) { return std::max(F(v), 0.0f); }
    void Attach(GUIObject& widget, uint8_t shrink) const {
        if (window_) widget.SetParent(window_, 1, shrink);
    }
    static double CaptionPixels(const std::string& caption, bool height) {
        SetImageFont(Style.ButtonFont);
        const int64_t text = height ? TextHeight(caption) : TextWidth(caption);
        SetImageFont(Style.DefaultFont);
        return static_cast<double>(text) + 2.0 * Style.ButtonTextSpacing;
    }

    CameraPtr camera_;
    GUIWindowPtr window_;
    double pxW_ = 1, pxH_ = 1;
};

// A STYLE window size in virtual pixels as percent of the virtual screen, at
// most the whole of it and at least one pixel of the view it is shown in (the
// layout divides by the window's pixel size).
double WindowPercent(int32_t pixels, int32_t virtualSize, int32_t renderSize) {
    const double onePixel = 100.0 / std::max(renderSize, 1);
    return std::max(std::min(static_cast<double>(pixels) * 100.0 / std::max(virtualSize, 1), 100.0),
                    onePixel);
}
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Everything built from now on takes the station's colour shift.
void SetStationColorShift(const StationRow& row) {
    GUIObject::SetDefaultColorShift(row.GUIHueAdd, row.GUISaturationAdd, row.GUIBrightnessAdd,
                                    row.GUIAlphaAdd);
}

// A window kind: its widget count, STYLE size and centre, headline, the
// station's background picture and where the background and the close
// button go in its widget array.
struct WindowKind {
    size_t Count;
    int32_t Width, Height;
    float X, Y;
    int Headline;
    ImagePtr StationRow::*Background;
    size_t BackgroundIndex = 0, CloseIndex = 1;
};

// Steps shared by every window: the array sized, the station's colour shift
// for everything built now, the window (replacing the old one of its kind),
// its background with the ship and its close button. Answers the builder;
// the caller resets the colour shift when done.
ScreenBuilder OpenWindow(const CameraPtr& camera, const std::shared_ptr<Ship>& ship, GUIWindowPtr& window,
                         std::vector<GUIObjectPtr>& widgets, const WindowKind& kind) {
    const Station& station = *ship->LandedOn;
    const StationRow& row = StationTypes::RowOrEmpty(station.TypeIndex);
    widgets.resize(kind.Count);
    SetStationColorShift(row);
    if (window) window->Remove();
    window = GUI_Window::Create(
        Finite(kind.X, 50), Finite(kind.Y, 50),
        static_cast<float>(WindowPercent(kind.Width, System.GfxVirtualWidth, camera->RenderWidth)),
        static_cast<float>(WindowPercent(kind.Height, System.GfxVirtualHeight, camera->RenderHeight)),
        Text(kind.Headline) + " " + station.Name, camera);
    ScreenBuilder builder(camera, window);
    // Each window's opener hands its background the ship's logic.
    widgets[kind.BackgroundIndex] = builder.Background(row.*kind.Background, nullptr, ship);
    widgets[kind.CloseIndex] = window->CloseButton;
    return builder;
}

bool IsLanded(const std::shared_ptr<Ship>& ship) {
    return ship && ship->LandedOn;
}
} // namespace

uint8_t Camera::OpenLandingMenu(const std::shared_ptr<Ship>& ship) {
    if (!IsLanded(ship)) return 0;
    const CameraPtr self = shared_from_this();
    const StationRow& row = StationTypes::RowOrEmpty(ship->LandedOn->TypeIndex);
    // A second landing without a take-off replaces the menu instead of
    // leaving the old one on screen with nobody to remove it.
    RemoveEachWidget(LandingMenuWidgets);
    SetStationColorShift(row);
    OverlayValues = {row.GUIHueAdd, row.GUISaturationAdd, row.GUIBrightnessAdd, row.GUIAlphaAdd};
    ScreenBuilder b(self, nullptr);
    LandingMenuWidgets[0] = b.Background(
        row.LandingBGImage,
        [](int32_t x, int32_t y, int32_t w, int32_t h, const std::shared_ptr<GameObject>& object,
           int32_t /*data*/, GUI_Common& panel) { Ship::LandingMenuCallback(x, y, w, h, object, panel); },
        ship);

    // The offered services pack from the left; take-off keeps the right corner.
    struct MenuButton {
        size_t Index;
        int Bit, Caption, Tooltip;
    };
    static constexpr MenuButton kButtons[] = {
        {1, 0, kOpenTrade, kMouseoverOpenTrade},
        {3, 1, kOpenEquip, kMouseoverOpenEquip},
        {5, 3, kOpenRepair, kMouseoverOpenRepair},
        {4, 2, kOpenShipTrade, kMouseoverOpenShipTrade},
    };
    double x = -7.5;
    for (const MenuButton& m : kButtons) {
        if (((row.DockType >> m.Bit) & 1) == 0) continue;
        x += 17;
        auto button = b.Button({x, 95.5, 15, 5}, Text(m.Caption), Text(m.Tooltip));
        button->ClickSound = Style.LMMenuClickSound;
        LandingMenuWidgets[m.Index] = button;
    }
    auto takeOff = b.Button({90.5, 95.5, 15, 5}, Text(kTakeOff), Text(kMouseoverTakeOff));
    takeOff->ClickSound = Style.LMTakeOffClickSound;
    LandingMenuWidgets[2] = takeOff;
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    return 1;
}

uint8_t Camera::OpenEquipMenu(const std::shared_ptr<Ship>& ship) {
    if (!IsLanded(ship)) return 0;
    const ShipRow& type = ShipTypes::RowOrEmpty(ship->TypeIndex);
    ScreenBuilder b = OpenWindow(shared_from_this(), ship, EquipMenuWindow, EquipMenuWidgets,
                                 {5, Style.EMWidth, Style.EMHeight, Style.EMX, Style.EMY, kEquipHeadline,
                                  &StationRow::EquipMenuBGImage});
    std::vector<GUIObjectPtr>& w = EquipMenuWidgets;

    static_cast<GUI_Common&>(*w[0]).UpdateCallback = [](int32_t x, int32_t y, int32_t width, int32_t height,
                                                         const std::shared_ptr<GameObject>& object, int32_t,
                                                         GUI_Common& panel) {
        Ship::EquipWindowCallback(x, y, width, height, object, panel);
    };
    const auto hold = [&](const Box& box, GUICommonCallback draw, GUICommonCallback update) {
        auto panel = b.TintedPanel(box, nullptr, Style.GUITintLM, Style.ClrEquipImageTint);
        panel->DrawCallback = std::move(draw);
        panel->UpdateCallback = std::move(update);
        panel->DrawCallbackObject = ship;
        panel->UpdateCallbackObject = ship;
        return panel;
    };
    const double cellSize = Style.CargoCellSize;
    Box cargo{22.5, 42.5, std::min(ship->CargoWidth() * cellSize * b.PxW(), 40.0),
              std::min(ship->CargoHeight() * cellSize * b.PxH(), 75.0)};
    w[2] = hold(cargo, &Ship::DrawCargoHoldCallback, &Ship::CargoHoldInputCallback);

    const ImagePtr& slotBG = Style.EMEquipSlotBG;
    const double slots = static_cast<double>(type.EquipmentSlots.size());
    Box active;
    active.W =
        std::min((ImageW(type.EquipImage) + ImageW(slotBG) + Style.EquipSpacing) * b.PxW(), 90 - cargo.W);
    active.H = std::min(std::max(ImageH(type.EquipImage), (ImageH(slotBG) + 1) * slots) * b.PxH(), 75.0);
    active.X = 97.5 - active.W / 2;
    active.Y = 42.5;
    w[3] = hold(active, &Ship::DrawSlotPanelCallback, &Ship::SlotPanelInputCallback);

    const double passive =
        static_cast<double>(std::count_if(type.EquipmentSlots.begin(), type.EquipmentSlots.end(),
                                          [](const EquipmentSlotRecord& s) { return s.Passive == 1; }));
    w[4] = hold({50, 88.75, std::min((ImageW(slotBG) + 1) * passive * b.PxW(), 95.0),
                 std::min(ImageH(slotBG) * b.PxH(), 14.5)},
                &Ship::DrawPassiveSlotPanelCallback, &Ship::PassiveSlotPanelInputCallback);
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    return 1;
}

uint8_t Camera::OpenRepairMenu(const std::shared_ptr<Ship>& ship) {
    if (!IsLanded(ship)) return 0;
    const ShipRow& type = ShipTypes::RowOrEmpty(ship->TypeIndex);
    ScreenBuilder b = OpenWindow(shared_from_this(), ship, RepairMenuWindow, RepairMenuWidgets,
                                 {11, Style.RMWidth, Style.RMHeight, Style.RMX, Style.RMY, kRepairHeadline,
                                  &StationRow::RepairMenuBGImage});
    std::vector<GUIObjectPtr>& w = RepairMenuWidgets;

    const ImagePtr& trader = Style.LMTraderBG;
    const uint8_t tinted = Style.GUITintLM;
    const RGBColour& tint = Style.ClrRepairImageTint;
    Box p;
    p.W = std::min(b.WP(trader), 65.0);
    p.H = b.HP(trader);
    p.X = p.W / 2 + 5;
    p.Y = 50;
    w[2] = b.TintedPanel(p, trader, tinted, tint);
    w[3] = b.TintedPanel(
        {p.X, p.Y, std::min(b.WP(type.ScannerImage), p.W), std::min(b.HP(type.ScannerImage), p.H)},
        type.ScannerImage, tinted, tint);
    const Box caption{p.X, p.Y, b.WP(trader), b.HP(trader)};
    w[4] = b.TextArea(caption, ShipCaption(*ship), 2, 0, 0, 0);
    w[5] = b.TextArea(caption, "", 2, 1, 0, 0);

    Box bar;
    bar.W = std::min(b.WP(Style.RMArmorbarImg), 7.5);
    bar.H = b.HP(trader);
    bar.X = bar.W / 2 + p.W / 2 + p.X + 2.5;
    bar.Y = 50;
    auto armour = b.TintedPanel(bar, nullptr, tinted, tint);
    armour->DrawCallback = &Ship::RepairArmorBarCallback;
    armour->DrawCallbackObject = ship;
    w[6] = armour;

    const double left = bar.Right() + 5;
    const Box info{(left + 95) / 2, 20, 95 - left, 10};
    w[7] = b.TextArea(info, "", 2, 2, 0, 1);
    for (size_t i = 0; i < 3; ++i) {
        auto button = b.Button({info.X, 40 + 17.5 * static_cast<double>(i), info.W - 10, 12.5}, "", "");
        button->HoldSound = Style.RMRepairSound;
        w[8 + i] = button;
    }
    static_cast<GUI_Common&>(*w[0]).UpdateCallback = [](int32_t x, int32_t y, int32_t width, int32_t height,
                                                         const std::shared_ptr<GameObject>& object, int32_t,
                                                         GUI_Common& panel) {
        Ship::RepairWindowCallback(x, y, width, height, object, panel);
    };
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    ship->UpdateRepairTexts();
    return 1;
}

uint8_t Camera::OpenShipTradeMenu(const std::shared_ptr<Ship>& ship) {
    if (!IsLanded(ship)) return 0;
    Station& landedOn = *ship->LandedOn;
    if (!landedOn.GetShipTradeOffer(0)) return 0;
    ShipTradeMenuState = {0, landedOn.LastShipTradeOfferIndex()};
    ScreenBuilder b = OpenWindow(shared_from_this(), ship, ShipTradeMenuWindow, ShipTradeMenuWidgets,
                                 {12, Style.STMWidth, Style.STMHeight, Style.STMX, Style.STMY,
                                  kShipTradeHeadline, &StationRow::ShipTradeMenuBGImage});
    std::vector<GUIObjectPtr>& w = ShipTradeMenuWidgets;

    const ImagePtr& frame = Style.STMShipBG;
    const RGBColour& tint = Style.ClrShipImageTint;
    Box s;
    s.W = std::min(b.WP(frame), 85.0);
    s.H = std::min(b.HP(frame), 35.0);
    s.X = 50;
    s.Y = s.H / 2 + 5;
    w[2] = b.TintedPanel(s, frame, Style.GUITintLM, tint);
    w[3] = b.TintedPanel({s.X, s.Y, 1, 1}, nullptr, static_cast<uint8_t>(std::max(Style.GUITintLM - 1, 0)),
                         tint);
    const Box caption{s.X, s.Y, b.WP(frame), b.HP(frame)};
    w[6] = b.TextArea(caption, "", 2, 0, 0, 0);
    w[7] = b.TextArea(caption, "", 2, 1, 0, 0);
    // The arrows sit one percent beside the frame, their bottom one pixel
    // above its bottom.
    const double arrowY = 5 + s.H - 3 - b.PxH();
    w[4] = b.Button({s.Left() - 4, arrowY, 6, 6}, Text(kPreviousOffer), "");
    w[5] = b.Button({s.Right() + 4, arrowY, 6, 6}, Text(kNextOffer), "");
    const double top = s.Bottom() + 2.5, h = 78 - s.H;
    for (size_t i = 0; i < 3; ++i)
        w[8 + i] = b.TextArea(Box::FromLeftTop(17.5 + 32.5 * static_cast<double>(i) - 15, top, 30, h), "", 0,
                              0, 1, 1);
    auto buy = b.Button({50, 91.5, 13, 7}, Text(kShipTradeBuy), "");
    buy->ClickSound = Style.LMTradeClickSound;
    w[11] = buy;
    static_cast<GUI_Common&>(*w[0]).UpdateCallback = [](int32_t x, int32_t y, int32_t width, int32_t height,
                                                         const std::shared_ptr<GameObject>& object, int32_t,
                                                         GUI_Common& panel) {
        Ship::ShipTradeWindowCallback(x, y, width, height, object, panel);
    };
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    ship->ShipOfferPanel(0);
    return 1;
}

namespace {
// The trade window's boxes and widgets that later rows are laid out against.
struct TradeLayout {
    double TabW = 0;   // the widest category caption
    Box Frame;         // the commodity frame
    Box Amount;        // the amount field
    Box Own, Trader;   // the ship's and the station's portraits
    std::shared_ptr<GUI_Common> OwnPortrait, TraderPortrait;
    std::shared_ptr<GUI_Button> ShowAll, EquipFilter;
};

// The amount field's centre: midway between the commodity frame at the left
// and the cargo hold at the right, whatever the frame's width.
constexpr double kTradeAmountX = 28.75;

// A fresh window: the first tradeable commodity of the station's first menu.
void ResetTradeMenuState(std::vector<int32_t>& st, Station& station, const Ship& ship) {
    st.assign(9, 0);
    st[1] = 0;
    st[2] = -1;
    st[3] = 0;
    st[4] = station.FirstTradeMenu();
    st[5] = 0;
    st[6] = -1;
    st[7] = -1;
    st[8] = 0;
    st[0] = station.FirstTradeableCommodity(st[4], -1, &ship);
}

void BuildTradeHold(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, const std::shared_ptr<Ship>& ship) {
    const Box c{77.5, 50,
                std::min(ship->CargoWidth() * static_cast<double>(Style.CargoCellSize) * b.PxW(), 40.0),
                std::min(ship->CargoHeight() * static_cast<double>(Style.CargoCellSize) * b.PxH(), 90.0)};
    auto hold = b.Panel(c, nullptr);
    hold->DrawCallback = &Ship::DrawCargoHoldCallback;
    hold->UpdateCallback = &Ship::CargoHoldInputCallback;
    hold->DrawCallbackObject = ship;
    hold->UpdateCallbackObject = ship;
    w[0] = hold;
}

// The commodity frame with its picture and texts, and left of it a tab per
// category that has something to trade (only with more than one menu).
void BuildCommodityFrame(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, Station& station, int32_t category,
                         TradeLayout& l) {
    const ImagePtr& commodityBG = Style.LMCommodityBG;
    const RGBColour& tint = Style.ClrTradeImageTint;
    const uint8_t pictureTinted = static_cast<uint8_t>(std::max(Style.GUITintLM - 1, 0));
    for (int i = 0; i < 3; ++i)
        l.TabW = std::max(l.TabW, b.CaptionW(Text(kTradeCategory1 + i)));
    Box& f = l.Frame;
    f.W = std::min(b.WP(commodityBG), 35.0);
    f.H = b.HP(commodityBG);
    f.X = kTradeAmountX - f.W / 2 - 2 < l.TabW ? f.W / 2 + 2 + l.TabW : kTradeAmountX;
    f.Y = 5 + b.PxH() + f.H / 2;
    const uint8_t tinted = Style.GUITintLM;
    w[1] = b.TintedPanel(f, commodityBG, tinted, tint);
    w[2] = b.TintedPanel({f.X, f.Y, 1, 1}, nullptr, pictureTinted, tint);
    const Box commodityText{f.X, f.Y, b.WP(commodityBG), b.HP(commodityBG)};
    w[15] = b.TextArea(commodityText, "", 2, 0, 0, 0);
    w[16] = b.TextArea(commodityText, "", 2, 1, 0, 0);

    if (station.TradeMenuCount() <= 1) return;
    const double tabH = b.CaptionH(Text(kTradeCategory1)) + 1;
    double top = f.Top() + b.PxH();
    for (int i = 0; i < 3; ++i) {
        if (!station.AnyTradeableInCategory(i)) continue;
        auto tab = b.Button(Box::FromLeftTop((f.Left() + 0.5) / 2 - l.TabW / 2, top, l.TabW, tabH),
                            Text(kTradeCategory1 + i), Text(kMouseoverCategory1 + i));
        tab->Selected = category == i ? 1 : 0;
        w[25 + static_cast<size_t>(i)] = tab;
        top += tabH + 1;
    }
}

// "Show all" and "what this ship can use", right of the frame.
void BuildFilterButtons(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, TradeLayout& l) {
    const Box& f = l.Frame;
    const double filterW = std::min(l.TabW, 56.5 - f.Right());
    const double filterH = b.CaptionH(" ") + 1;
    const double filterX = (f.Right() + 57) / 2;
    l.ShowAll = b.Button(Box::FromLeftTop(filterX - filterW / 2, f.Top() + b.PxH(), filterW, filterH),
                         Text(kFilterShowAll), "");
    l.EquipFilter =
        b.Button(Box::FromLeftTop(filterX - filterW / 2, f.Top() + b.PxH() + filterH + 1, filterW, filterH),
                 Text(kFilterEquip), "");
    w[29] = l.ShowAll;
    w[30] = l.EquipFilter;
}

// The next and previous arrows under the frame, and the amount field below.
void BuildAmountField(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, TradeLayout& l) {
    const Box& f = l.Frame;
    const double arrowW = Round(f.W / 2) - 1;
    const Box next =
        Box::FromRightTop(f.Right() - b.PxW(), f.Bottom() + 1, arrowW, b.CaptionH(Text(kNextCommodity)));
    w[3] = b.Button(next, Text(kNextCommodity), "");
    w[4] = b.Button(Box::FromLeftTop(f.Left(), f.Bottom() + 1, arrowW, b.CaptionH(Text(kPrevCommodity))),
                    Text(kPrevCommodity), "");

    SetImageFont(Style.TextAreaFontBig);
    const double bigLine = (TextHeight(" ") + 2.0 * Style.TextAreaTextSpacing) * b.PxH();
    SetImageFont(Style.DefaultFont);
    l.Amount = Box::FromLeftTop(kTradeAmountX - 9, next.Bottom() + 4 + b.PxH(), 18,
                                std::min(bigLine, b.HP(Style.LMTraderBG) * 7 / 47));
    w[5] = b.TextArea(l.Amount, "", 2, 2, 0, 1);
}

// The ship's portrait right of the amount field and the station's left of
// it, each with its scanner picture, caption and info text.
void BuildPortraits(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, TradeLayout& l, const Ship& ship,
                    const Station& station) {
    const ImagePtr& trader = Style.LMTraderBG;
    const RGBColour& tint = Style.ClrTradeImageTint;
    const ImagePtr& shipPicture = ShipTypes::RowOrEmpty(ship.TypeIndex).ScannerImage;
    const ImagePtr& stationPicture = StationTypes::RowOrEmpty(station.TypeIndex).ScannerImage;
    const Box& a = l.Amount;
    const double portraitW = std::min(b.WP(trader), 55.0 / 3), portraitH = b.HP(trader);

    const Box& o = l.Own = Box::FromLeftTop(a.Right() + 0.5 + b.PxW(), a.Top(), portraitW, portraitH);
    l.OwnPortrait = b.TintedPanel(o, trader, 1, tint);
    w[6] = l.OwnPortrait;
    w[12] = b.TintedPanel({o.X, o.Y, std::min(b.WP(shipPicture), o.W), std::min(b.HP(shipPicture), o.H)},
                          shipPicture, 1, tint);
    const Box ownText{o.X, o.Y, b.WP(trader), b.HP(trader)};
    w[17] = b.TextArea(ownText, ShipCaption(ship), 2, 0, 0, 0);
    w[18] = b.TextArea(ownText, "", 2, 1, 0, 0);

    const Box& t = l.Trader = Box::FromRightTop(a.Left() - 0.5, a.Top(), portraitW, portraitH);
    l.TraderPortrait = b.TintedPanel(t, trader, 1, tint);
    w[13] = l.TraderPortrait;
    w[14] = b.TintedPanel(
        {t.X, t.Y, std::min(b.WP(stationPicture), t.W), std::min(b.HP(stationPicture), t.H)},
        stationPicture, 1, tint);
    const Box stationText{t.X, t.Y, b.WP(trader), b.HP(trader)};
    w[19] = b.TextArea(stationText, StationCaption(station), 2, 0, 0, 0);
    w[20] = b.TextArea(stationText, "", 2, 1, 0, 0);
}

// Total and single price under the amount, then Less, Trade and More.
void BuildTradeButtons(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, const TradeLayout& l) {
    const Box& a = l.Amount;
    const Box& o = l.Own;
    const Box& t = l.Trader;
    const Box total = Box::FromLeftTop(a.Left(), a.Bottom() + o.H * 13 / 235, a.W, t.H * 494 / 1175);
    w[7] = b.TextArea(total, "", 2, 2, 0, 1);
    const Box single = Box::FromLeftTop(a.Left(), total.Bottom() + o.H * 13 / 235, a.W, t.H * 156 / 1175);
    w[8] = b.TextArea(single, "", 2, 2, 0, 1);
    const double buttonTop = single.Bottom() + o.H * 9 / 235;
    const double tradeW = a.W * 2 / 5;
    auto trade = b.Button(Box::FromLeftTop(a.X - tradeW / 2, buttonTop, tradeW,
                                           std::min(b.CaptionH(Text(kTrade)), t.H * 7 / 47)),
                          Text(kTrade), Text(kMouseoverTrade));
    trade->ClickSound = Style.LMTradeClickSound;
    w[11] = trade;
    const double stepW = a.W * 4 / 15;
    auto more = b.Button(Box::FromLeftTop(a.X + tradeW / 2 + 0.5, buttonTop, stepW,
                                          std::min(b.CaptionH(Text(kMore)), t.H * 7 / 47)),
                         Text(kMore), "");
    more->AnyButton = 1;
    w[9] = more;
    auto less = b.Button(Box::FromRightTop(a.X - tradeW / 2 - 0.5, buttonTop, stepW,
                                           std::min(b.CaptionH(Text(kLess)), t.H * 7 / 47)),
                         Text(kLess), "");
    less->AnyButton = 1;
    w[10] = less;
}

// The price graph with its text under the station's portrait, the
// description under the ship's.
void BuildPriceGraph(ScreenBuilder& b, std::vector<GUIObjectPtr>& w, const TradeLayout& l,
                     const std::shared_ptr<Station>& station, int32_t commodity) {
    // They hang 1.5 below the portraits as moved below the caption band and
    // are shortened when they would reach past 96.5. That shortening alone
    // can still leave them past the limit when the portrait is very tall, so
    // they are cut at the limit as well.
    const auto below = [](const GUIObject& reference, double h) {
        const double top = reference.Height / 2.0 + reference.Y + 1.5;
        double y = top + h / 2;
        if (y + h / 2 > 96.5) {
            h = std::min(2 * std::fabs(96.5 - y), std::max(96.5 - top, 0.0));
            y = top + h / 2;
        }
        return std::pair<double, double>{y, h};
    };
    const Box& t = l.Trader;
    const double graphW = (l.Amount.W + l.Own.W + t.W) / 2;
    const auto [graphY, graphH] = below(*l.TraderPortrait, t.H);
    const Box graph{t.Left() + graphW / 2, graphY, graphW, graphH};
    auto prices = b.Panel(graph, nullptr);
    prices->DrawCallback = [](int32_t x, int32_t y, int32_t width, int32_t height,
                              const std::shared_ptr<GameObject>& obj, int32_t com, GUI_Common& panel) {
        Station::DrawPriceHistoryOf(x, y, width, height, obj, com, &panel);
    };
    prices->DrawCallbackObject = station;
    prices->DrawCallbackData = commodity;
    w[23] = prices;
    w[28] = b.TextArea(graph, "", 0, 0, 1, 1);
    const auto [lowerY, lowerH] = below(*l.OwnPortrait, l.Own.H);
    w[24] = b.TextArea({l.Own.Right() - graphW / 2, lowerY, graphW, lowerH}, "", 0, 0, 1, 1);
}
} // namespace

uint8_t Camera::OpenTradeMenu(const std::shared_ptr<Ship>& ship) {
    if (!IsLanded(ship)) return 0;
    const std::shared_ptr<Station> landedOn = ship->LandedOn;
    std::vector<int32_t>& st = TradeMenuState;
    ResetTradeMenuState(st, *landedOn, *ship);
    TradeMenuShip = ship;

    ScreenBuilder b = OpenWindow(shared_from_this(), ship, TradeMenuWindow, TradeMenuWidgets,
                                 {31, Style.LMWidth, Style.LMHeight, Style.LMX, Style.LMY, kTradeHeadline,
                                  &StationRow::TradeMenuBGImage, 22, 21});
    std::vector<GUIObjectPtr>& w = TradeMenuWidgets;
    TradeLayout l;
    BuildTradeHold(b, w, ship);
    BuildCommodityFrame(b, w, *landedOn, st[4], l);
    BuildFilterButtons(b, w, l);
    BuildAmountField(b, w, l);
    BuildPortraits(b, w, l, *ship, *landedOn);
    BuildTradeButtons(b, w, l);
    BuildPriceGraph(b, w, l, landedOn, st[0]);

    static_cast<GUI_Common&>(*w[22]).UpdateCallback = [](int32_t x, int32_t y, int32_t width, int32_t height,
                                                          const std::shared_ptr<GameObject>& object, int32_t,
                                                          GUI_Common& panel) {
        Ship::TradeWindowCallback(x, y, width, height, object, panel);
    };
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    ship->TradeItemPanel(st[0]);
    if (st[4] != 0) {
        // Outside the first category the filter for what this ship can use is on.
        st[6] = ship->TypeIndex;
        l.ShowAll->Selected = 0;
        l.EquipFilter->Selected = 1;
        st[0] = landedOn->NextTradeableCommodity(st[0], st[4], st[6], ship.get());
        st[0] = landedOn->PrevTradeableCommodity(st[0], st[4], st[6], ship.get());
        ship->TradeItemPanel(st[0]);
    }
    return 1;
}
