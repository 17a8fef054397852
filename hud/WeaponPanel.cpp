/*
 * Draws a player's weapon panel from the top down: title, energy bar, the rows of the selected
 * group, then the permanently shown items. Draw wraps the ship or turret in a short-lived Holder,
 * so the drawing code below never asks which of the two it has. A Layout carries the panel's
 * measures and colour shift, while a running ey is passed by reference and moved down by each part
 * drawn. Blend, colour and alpha are shared drawing state, so a helper that changes them either
 * restores them or leaves the blend for its caller to reset.
 */
#include "hud/WeaponPanel.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "gui/GUI_Statusbar.h"
#include "hud/InstrumentFrame.h"
#include "platform/Draw.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"
#include "world/Camera.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The panel's texts in the LANGUAGE table.
constexpr size_t kAllGroupsText = 104, kEnergyText = 105;

constexpr FlickerTest kPanelFlicker{5, 1.0f, 4, 55, 3.0f, 45};

// What the panel lists of a ship's slots or a turret's nodes, entry by entry.
class Holder {
  public:
    // Draw owns the holder through a pointer to this base, so the destructor has to be virtual.
    virtual ~Holder() = default;
    virtual int32_t Count() const = 0;
    // The commodity type the entry holds; -1 for none or one outside the table.
    virtual int32_t Item(int32_t i) const = 0;
    // An index into the item's use modes as the object reports it; ModeOf checks its range before
    // using it.
    virtual int32_t UseMode(int32_t i) = 0;
    virtual bool Active(int32_t i) = 0;
    // The filled share of the reload bar, with -1 for no reload to show. Row then fills the bar of
    // a group or trigger entry and leaves a toggle entry without one.
    virtual float Reload(int32_t i) = 0;
    // Row asks with mode 0 to choose the bar's colour, and with the use mode's own display mode to
    // count the bullets.
    virtual int32_t Uses(int32_t i, int32_t mode) = 0;
    virtual bool InGroup(int32_t i, const std::vector<uint8_t>& coms, const std::vector<uint8_t>& slots) const = 0;
    // Counts from 1: 0 selects nothing, 1 is the first selection group, and one more than the
    // number of groups stands for all of them.
    virtual int32_t WeaponSelect() const = 0;
    virtual float Energy() const = 0;
    virtual int32_t MaxEnergy() const = 0;
};

// Folds every index without a table row into -1, so callers need only test for a negative item
// before Row indexes the table directly.
int32_t KnownItem(int32_t item) {
    return CommodityTypes::RowOrNull(item) ? item : -1;
}

// Keeps references to the ship and its type row, so it must not outlive either; Draw makes one per
// call.
class ShipHolder : public Holder {
  public:
    explicit ShipHolder(Ship& ship) : ship_(ship), type_(Ship::RowOrEmpty(ship.TypeIndex)) {}
    // InGroup indexes the type's slots and the ship's contents with the same i, so the shorter
    // list sets the limit: 6 slots on a type with 4 lists 4.
    int32_t Count() const override { return std::min(ship_.SlotCount(), type_.EquipmentSlotCount()); }
    // Slot contents are stored one above the commodity index, so an empty slot's 0 becomes -1 here
    // and content 8 is commodity 7.
    int32_t Item(int32_t i) const override { return KnownItem(ship_.EquipSlotContent[static_cast<size_t>(i)] - 1); }
    int32_t UseMode(int32_t i) override { return ship_.GetSlotUseMode(i, 1); }
    bool Active(int32_t i) override { return ship_.IsSlotActive(i) == 1; }
    float Reload(int32_t i) override { return ship_.GetReloadFraction(i); }
    int32_t Uses(int32_t i, int32_t mode) override { return ship_.GetRemainingUses(i, static_cast<uint8_t>(mode)); }
    bool InGroup(int32_t i, const std::vector<uint8_t>& coms, const std::vector<uint8_t>& slots) const override {
        // The matcher gets the stored content as it is, still one above the commodity index,
        // unlike what Item returns.
        return SelectionGroup::ShipSlotMatches(type_.EquipmentSlots[static_cast<size_t>(i)].Type,
                                               ship_.EquipSlotContent[static_cast<size_t>(i)], coms, slots) == 1;
    }
    int32_t WeaponSelect() const override { return ship_.WeaponSelect; }
    float Energy() const override { return ship_.Energy; }
    int32_t MaxEnergy() const override { return type_.MaxEnergy; }

  private:
    Ship& ship_;
    const ShipRow& type_;
};

class TurretHolder : public Holder {
  public:
    // The type row comes in from outside because Draw looks it up first and makes no holder for a
    // turret without one.
    TurretHolder(Turret& turret, const TurretRow& type) : turret_(turret), type_(type) {}
    int32_t Count() const override { return std::min(turret_.NodeCount(), type_.WeaponNodeCount()); }
    // A turret's weapon comes from its type's node and is already a commodity index, so nothing is
    // subtracted as it is for a ship.
    int32_t Item(int32_t i) const override { return KnownItem(type_.WeaponNodes[static_cast<size_t>(i)].WeaponType); }
    int32_t UseMode(int32_t i) override { return turret_.GetNodeUseMode(i, 1); }
    bool Active(int32_t i) override { return turret_.IsNodeActive(i) == 1; }
    float Reload(int32_t i) override { return turret_.GetReloadFraction(i); }
    int32_t Uses(int32_t i, int32_t mode) override {
        return turret_.GetRemainingUses(i, static_cast<uint8_t>(mode));
    }
    bool InGroup(int32_t i, const std::vector<uint8_t>& coms, const std::vector<uint8_t>& slots) const override {
        return SelectionGroup::TurretNodeMatches(turret_.TypeIndex, i, coms, slots) == 1;
    }
    int32_t WeaponSelect() const override { return turret_.WeaponSelect; }
    float Energy() const override { return turret_.Energy; }
    int32_t MaxEnergy() const override { return type_.MaxEnergy; }

  private:
    Turret& turret_;
    const TurretRow& type_;
};

// The use mode an entry is in, none for an item without modes.
const UseModeRecord* ModeOf(Holder& holder, int32_t i) {
    // A non-null result also proves that the entry holds a known commodity, which Permanent and
    // DrawHolder rely on.
    const CommodityRow* item = CommodityTypes::RowOrNull(holder.Item(i));
    if (!item || item->UseModeCount() == 0) return nullptr;
    const int32_t u = holder.UseMode(i);
    if (u < 0 || u >= item->UseModeCount()) return nullptr;
    return &item->UseModes[static_cast<size_t>(u)];
}

// The blend that rectangles, lines and thumbnails expect to find set. Code that switches to
// another one has to come back to this before the next of them is drawn.
BlendMode PanelBlend() {
    return Style.AdditiveHUD == 1 ? BlendMode::Light : BlendMode::Alpha;
}

// Undoes tint and alpha after a coloured element, but leaves the blend alone.
void White() {
    SetColor(255, 255, 255);
    SetAlpha(1);
}

// Texts: additive, else alpha-blended with AllowFontAlpha, else masked.
void TextIn(const std::string& text, int32_t x, int32_t y, const RGBAColour& colour, const HUDColourShift& shift) {
    // This blend stays set on return, so a caller that goes on to draw rectangles or images must
    // set PanelBlend again.
    SetBlend(Style.AdditiveHUD == 1 ? BlendMode::Light : Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
    InstrumentFrame::SetElementColour(colour, shift);
    DrawText(text, static_cast<float>(x), static_cast<float>(y));
    White();
}

// Rectangles, lines and thumbnails keep the panel's blend.
void RectIn(int32_t x, int32_t y, int32_t w, int32_t h, const RGBAColour& colour, const HUDColourShift& shift) {
    InstrumentFrame::SetElementColour(colour, shift);
    DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    White();
}

struct Layout {
    // The panel's centre; X0 further down is its left edge.
    int32_t X, Y;
    int32_t W, Hw, Hh, X0;
    HUDColourShift Shift;
};

// Group holds the entries of the selected group. Trigger and Toggle hold the permanently shown
// ones, split by whether their use mode has ActivateType 2.
enum class List { Group, Trigger, Toggle };

// One row at (ex, ey): background and reload bar, thumbnail or name,
// bullets standing on the content's bottom; ey moves below it.
void Row(Holder& holder, int32_t i, List list, const Layout& l, int32_t ex, int32_t& ey) {
    // Needs an entry whose Item is not negative. The group loop tests this itself, and Permanent
    // ensures it through ModeOf.
    const CommodityRow& item = CommodityTypes::Types[static_cast<size_t>(holder.Item(i))];
    const UseModeRecord* mode = ModeOf(holder, i);
    const ImagePtr thumb = mode ? mode->WeaponSelectionThumbImage : nullptr;
    const int32_t rh = thumb ? thumb->Height() : TextHeight(item.TypeName);
    const int32_t rw = l.W - 2;
    const float r = holder.Reload(i);
    // With a row width of 98, a reload of 0.5 gives a bar of 49, and -1 gives the full 98.
    const auto barWidth = [&] { return r == -1.0f ? rw : Round(static_cast<double>(rw) * r); };
    if (list != List::Toggle) {
        RectIn(ex, ey - 1, rw, rh + 2, Style.ClrWeaponSelectionBack, l.Shift);
        RectIn(ex, ey - 1, barWidth(), rh + 2,
               holder.Uses(i, 0) > 0 ? Style.ClrWeaponSelectionBack2 : Style.ClrWeaponSelectionBack3, l.Shift);
    } else if (r != -1.0f) {
        RectIn(ex, ey - 1, rw, rh + 2, Style.ClrWeaponSelectionBack, l.Shift);
        // An inactive toggle entry takes its own colour whatever uses it has left; only an active
        // one shows whether any remain.
        const bool active = holder.Active(i);
        RectIn(ex, ey - 1, barWidth(), rh + 2,
               !active                        ? Style.ClrWeaponSelectionBack4
               : holder.Uses(i, 0) > 0        ? Style.ClrWeaponSelectionBack2
                                              : Style.ClrWeaponSelectionBack3,
               l.Shift);
    }
    if (thumb) {
        InstrumentFrame::SetElementColour(Style.ClrWeaponSelectionFront, l.Shift);
        DrawImage(thumb, static_cast<float>(ex + 1), static_cast<float>(ey));
        White();
    } else {
        TextIn(item.TypeName, ex + 1, ey, Style.ClrWeaponSelectionFront, l.Shift);
        SetBlend(PanelBlend());
    }
    // The background covers one pixel above and below the content, so this step leaves one free
    // pixel between rows. With ey 100 and height 20 it covers 99 to 120, and the next one starts
    // at 122.
    ey += rh + 3;
    if (mode && mode->WeaponSelectionAmmoDisplayMode != -1) {
        // A bullet takes two pixels, one drawn and one free, so the count is capped to what fits
        // the row: a panel 100 wide shows at most 48. A count of zero or less draws none.
        const int32_t count = std::min(holder.Uses(i, mode->WeaponSelectionAmmoDisplayMode), (l.W - 4) / 2);
        // ey has already moved to the next row, so the bullets' lower edge at ey - 3 is the bottom
        // of this row's content. The sum is made in 64 bits so that an extreme size saturates
        // instead of overflowing.
        const int32_t size = Style.WeaponSelectBulletSize;
        for (int32_t k = 0; k < count; ++k)
            RectIn(ex + 1 + 2 * k, SaturateToInt(int64_t{ey} - 3 - size), 1, size, Style.ClrWeaponSelectionFront2,
                   l.Shift);
    }
}

// The list's frame around its rows, touching their backgrounds.
void ListFrame(const Layout& l, int32_t top, int32_t ey) {
    InstrumentFrame::SetElementColour(Style.ClrWeaponSelectionBorder, l.Shift);
    // Rows start at X0 + 1 and are W - 2 wide, so both side lines fall on the pixels just outside
    // them.
    const auto left = static_cast<float>(l.X0), right = static_cast<float>(l.X0 + l.W - 1);
    // The first background starts at top - 1 and the last one ends at ey - 3, so these lines lie
    // directly above and below. ey must be the value Row left after the last row.
    const auto upper = static_cast<float>(top - 2), lower = static_cast<float>(ey - 2);
    DrawLine(left, upper, left, lower, false);
    DrawLine(left, lower, right, lower, false);
    DrawLine(right, lower, right, upper, false);
    DrawLine(right, upper, left, upper, false);
    White();
}

// A permanently shown entry of the trigger (ActivateType 2) or toggle list.
bool Permanent(Holder& holder, int32_t i, List list) {
    const UseModeRecord* mode = ModeOf(holder, i);
    if (!mode || mode->WeaponSelectionAllTimeDisplay != 1) return false;
    // Both sides are yes-or-no values, so a permanent entry belongs to exactly one of the two
    // lists.
    return (mode->ActivateType == 2) == (list == List::Trigger);
}

// s counts from 0. With 4 groups, 0 to 3 show that group's image and name, 4 shows the text for
// all groups, and anything higher draws the background without a title.
void Title(const Layout& l, int64_t s) {
    InstrumentFrame::DrawBackground(Style.HUDWeaponSelectBG, l.X, l.Y, {}, l.Shift);
    const int32_t n = SelectionGroup::TypeCount();
    ImagePtr image;
    std::string name;
    if (s < n) {
        const SelectionGroupRow& group = SelectionGroup::Types[static_cast<size_t>(s)];
        image = group.WeaponSelectionImage;
        name = group.Name;
    } else if (s == n) {
        image = Style.HUDWeaponSelectAll;
        name = Language::Text[kAllGroupsText];
    }
    if (image) {
        // Alpha-blended even on an additive HUD.
        SetBlend(BlendMode::Alpha);
        // The title image takes the font colour only from tint level 3 on, the energy bar already
        // from level 2.
        if (Style.GUITintHUD >= 3) {
            const RGBAColour& c = Style.ClrFontDefault;
            SetColor(c[0], c[1], c[2]);
            ShiftColorHSV(l.Shift.Hue, l.Shift.Saturation, l.Shift.Brightness);
        }
        DrawImage(image, static_cast<float>(l.X), static_cast<float>(l.Y));
        SetBlend(PanelBlend());
        SetColor(255, 255, 255);
    }
    // The name ends one pixel above the background's lower edge: with Y 50, Hh 20 and a text
    // height of 12 it starts at 57 and ends at 69.
    TextIn(name, l.X0 + 3, l.Y - 1 + l.Hh - TextHeight(name), Style.ClrFontDefault, l.Shift);
    SetBlend(PanelBlend());
}

// The caption, the bar lying on its side and the percentage; ey moves below.
void EnergyBlock(Holder& holder, const Layout& l, int32_t ex, int32_t& ey) {
    const std::string& caption = Language::Text[kEnergyText];
    TextIn(caption, l.X - TextWidth(caption) / 2, ey, Style.ClrFontDefault, l.Shift);
    ey += TextHeight(" ") + 1;
    const ImagePtr& bar = Style.HUDWeaponSelectEnergybarImg;
    // Because the bar is turned, its image height counts across the panel and its width downwards:
    // an image of 60 by 12 takes 12 across and 60 down. Without an image both are 0 and only the
    // texts remain.
    const int32_t we = bar ? bar->Width() : 0, he = bar ? bar->Height() : 0;
    // DrawHolder calls this only with a maximum other than 0, which this division depends on.
    const double percent = static_cast<double>(holder.Energy()) * 100 / holder.MaxEnergy();
    if (bar) {
        SetBlend(Style.AdditiveHUD == 1          ? BlendMode::Light
                 : System.AllowAlphaChannel == 1 ? BlendMode::Alpha
                                                 : BlendMode::Mask);
        if (Style.GUITintHUD >= 2) {
            const RGBAColour& c = Style.ClrFontDefault;
            SetColor(c[0], c[1], c[2]);
            ShiftColorHSV(l.Shift.Hue, l.Shift.Saturation, l.Shift.Brightness);
        }
        DrawImageBar(ex + he / 2, ey + we / 2, we, he, static_cast<float>(percent), Style.HUDWeaponSelectEnergybarStep,
                     bar, Style.HUDWeaponSelectEnergybarOffImg, 1);
        White();
    }
    const int32_t ty = ey + we / 2 - TextHeight(" ") / 2;
    TextIn(std::to_string(Round(percent)), ex + he + 4, ty, Style.ClrFontDefault, l.Shift);
    // Placed by the width of "100" rather than of the number itself, so the sign stays put while
    // the digits change.
    TextIn("%", ex + TextWidth("100") + he + 4, ty, Style.ClrFontDefault, l.Shift);
    ey += we + 3;
    SetBlend(PanelBlend());
}

void DrawHolder(Holder& holder, const Layout& l) {
    // Which permanent lists there are, and whether one of them needs energy.
    bool hasTriggered = false, hasToggled = false, needsEnergy = false;
    // The flags only ever turn true, so the search can stop once all three are set.
    for (int32_t i = 0; i < holder.Count() && !(hasTriggered && hasToggled && needsEnergy); ++i) {
        const UseModeRecord* mode = ModeOf(holder, i);
        if (!mode || mode->WeaponSelectionAllTimeDisplay != 1) continue;
        (mode->ActivateType == 2 ? hasTriggered : hasToggled) = true;
        // One permanent item that uses energy and does not hide the bar is enough to show the
        // energy block with no group selected.
        if (mode->WeaponSelectionHideEnergyBar == 0 &&
            Commodity::GetEnergyDec(holder.Item(i), holder.UseMode(i), -1) != 0)
            needsEnergy = true;
    }
    SetBlend(PanelBlend());
    SetScale(1, 1);
    // Widened before subtracting, so even the lowest 32-bit value cannot overflow.
    const int64_t s = int64_t{holder.WeaponSelect()} - 1;
    // With no selection and no permanent entries not even the background is drawn; Draw still ends
    // the drawing state afterwards.
    if (s < 0 && !hasTriggered && !hasToggled) return;
    if (s >= 0) Title(l, s);
    const bool block = s >= 0 || needsEnergy;
    // Without energy the lists begin where its block would have: below the
    // background, or at the panel's top.
    int32_t ex = l.X0, ey = s >= 0 ? l.Y + 2 + l.Hh : l.Y + 2 - l.Hh;
    // A holder without any maximum energy skips the block, though the small gap below is still
    // added.
    if (holder.MaxEnergy() != 0 && block) EnergyBlock(holder, l, ex, ey);
    ex += 1;
    if (block) ey += 3;

    const auto [coms, slots] = InstrumentFrame::SelectedGroupLists(holder.WeaponSelect());
    int32_t top = ey;
    bool rows = false;
    for (int32_t i = 0; i < holder.Count(); ++i) {
        // Empty slots and unknown items are dropped before Row, which would index the table with
        // them.
        if (holder.Item(i) < 0 || !holder.InGroup(i, coms, slots)) continue;
        Row(holder, i, List::Group, l, ex, ey);
        rows = true;
    }
    // A selected group may match nothing the holder carries, and then no empty frame is drawn.
    if (rows) ListFrame(l, top, ey);
    if (s >= 0) ey += 10;
    // An entry already listed under the selected group appears here again if it is permanent,
    // since neither loop excludes the other's rows.
    for (const List list : {List::Trigger, List::Toggle}) {
        const bool any = list == List::Trigger ? hasTriggered : hasToggled;
        top = ey;
        for (int32_t i = 0; i < holder.Count(); ++i)
            if (Permanent(holder, i, list)) Row(holder, i, list, l, ex, ey);
        // The flag was set by the same test Permanent makes, so at least one row stands inside
        // this frame.
        if (any) ListFrame(l, top, ey);
        if (list == List::Trigger && hasTriggered) ey += 10;
    }
}

} // namespace

// Picks the holder by object kind, checks visibility through the camera, then draws. Other objects
// and turrets of an unknown type get no holder, so only the drawing state is set and ended for
// them.
uint8_t WeaponPanel::Draw(GameObject& obj, int32_t x, int32_t y) {
    std::shared_ptr<Camera> camera;
    std::unique_ptr<Holder> holder;
    if (obj.GetObjectKind() == ObjectKind::Ship) {
        camera = obj.GetCamera();
        holder = std::make_unique<ShipHolder>(static_cast<Ship&>(obj));
    } else if (obj.GetObjectKind() == ObjectKind::Turret) {
        auto& turret = static_cast<Turret&>(obj);
        camera = turret.GetCamera();
        if (const TurretRow* type = TurretTypes::RowOrNull(turret.TypeIndex))
            holder = std::make_unique<TurretHolder>(turret, *type);
    } else {
        camera = obj.GetCamera();
    }
    if (!InstrumentFrame::Visible(camera.get(), kPanelFlicker)) return 1;
    // Set before anything is laid out, because text heights decide where rows and captions go.
    SetImageFont(Style.DefaultFont);
    const ImagePtr& bg = Style.HUDWeaponSelectBG;
    const int32_t w = bg ? bg->Width() : 0, h = bg ? bg->Height() : 0;
    // With x 400 and a background 101 wide, Hw is 50 and the left edge X0 is 350.
    const Layout layout{x, y, w, w / 2, h / 2, x - w / 2, holder ? InstrumentFrame::ColourShiftOf(obj) : HUDColourShift{}};
    if (holder)
        DrawHolder(*holder, layout);
    else
        SetBlend(PanelBlend());
    InstrumentFrame::EndState();
    return 1;
}

void WeaponPanel::Register() {
    // The instrument's size and GUI arguments are dropped, since the panel takes its size from the
    // background image.
    GameObject::Instruments.DrawWeaponStatus = [](GameObject& obj, int32_t x, int32_t y, int32_t, int32_t,
                                                  GUI_Common&) { return Draw(obj, x, y); };
}
