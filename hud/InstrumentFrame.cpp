/*
 * Gives the cockpit instruments their common sizing, tinting, blending and flicker. ColourShiftOf
 * finds the shift for an object, and DrawBackground, BeginText, DrawBar and SetElementColour apply
 * it to the current drawing state. That state is shared by all drawing, so the order of calls
 * matters: a hue shift works on the colour set just before it, and whatever is set stays until
 * something replaces it. EndState brings the state back to neutral.
 */
#include "hud/InstrumentFrame.h"

#include "core/ColorHelpers.h"
#include "core/Settings.h"
#include "economy/Station.h"
#include "gui/GUI_Statusbar.h"
#include "platform/Draw.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"

InstrumentFrame::Size InstrumentFrame::SizeOf(const std::shared_ptr<TImage>& background, int32_t width,
                                              int32_t height) {
    Size size;
    const int imageWidth = background ? background->Width() : 0;
    const int imageHeight = background ? background->Height() : 0;
    size.Width = width == 0 ? imageWidth : width;
    size.Height = height == 0 ? imageHeight : height;
    // A background 200 wide drawn at width 300 gets scale 1.5. An image without width is left at
    // scale 1, which also avoids dividing by zero.
    if (width != 0 && imageWidth > 0) size.ScaleX = static_cast<double>(width) / imageWidth;
    if (height != 0 && imageHeight > 0) size.ScaleY = static_cast<double>(height) / imageHeight;
    return size;
}

HUDColourShift InstrumentFrame::ColourShiftOf(const GameObject& obj) {
    const auto shipShift = [](const Ship& ship) {
        const ShipRow& type = Ship::RowOrEmpty(ship.TypeIndex);
        return HUDColourShift{type.HUDHueAdd, type.HUDSaturationAdd, type.HUDBrightnessAdd, type.HUDAlphaAdd};
    };
    switch (obj.GetObjectKind()) {
    case ObjectKind::Ship:
        return shipShift(static_cast<const Ship&>(obj));
    case ObjectKind::Turret:
        // The turret does not own its ship, so the lock keeps the ship alive while its row is read
        // and fails once the ship is gone.
        if (const std::shared_ptr<Ship> ship = static_cast<const Turret&>(obj).OwnerShip.lock())
            return shipShift(*ship);
        return {};
    case ObjectKind::Projectile: {
        // A shot wears its shooter's colours: the ship that fired it, or the
        // ship carrying the turret that did.
        const GameObject* parent = static_cast<const Projectile&>(obj).ParentObject.get();
        // Only one step up is followed: a parent that is neither ship nor turret gives no shift.
        if (parent && parent->GetObjectKind() == ObjectKind::Ship) return shipShift(static_cast<const Ship&>(*parent));
        if (parent && parent->GetObjectKind() == ObjectKind::Turret)
            if (const std::shared_ptr<Ship> ship = static_cast<const Turret&>(*parent).OwnerShip.lock())
                return shipShift(*ship);
        return {};
    }
    case ObjectKind::Station: {
        const StationRow& type = Station::RowOrEmpty(obj.TypeIndex);
        return {type.GUIHueAdd, type.GUISaturationAdd, type.GUIBrightnessAdd, type.GUIAlphaAdd};
    }
    default:
        return {};
    }
}

void InstrumentFrame::DrawBackground(const std::shared_ptr<TImage>& background, double x, double y,
                                     const Size& size, const HUDColourShift& shift) {
    SetBlend(Style.AdditiveHUD == 1 ? BlendMode::Light : BlendMode::Alpha);
    SetScale(static_cast<float>(size.ScaleX), static_cast<float>(size.ScaleY));
    // Without a tint the colour set earlier stays in force for the image. Alpha is not set here in
    // either case, and shift.Alpha is not used.
    if (Style.GUITintHUD != 0) {
        const RGBAColour& c = Style.ClrFontDefault;
        SetColor(c[0], c[1], c[2]);
        ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
    }
    if (background) DrawImage(background, static_cast<float>(x), static_cast<float>(y));
    SetColor(255, 255, 255);
    SetScale(1, 1);
}

void InstrumentFrame::BeginText(const HUDColourShift& shift) {
    SetImageFont(Style.DefaultFont);
    const bool additive = Style.AdditiveHUD == 1;
    // Additive drawing wins over the font's alpha setting, which only decides between the other
    // two modes.
    SetBlend(additive ? BlendMode::Light : Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
    SetElementColour(Style.ClrFontDefault, shift);
}

void InstrumentFrame::DrawBar(int32_t x, int32_t y, float percent, int32_t step,
                              const std::shared_ptr<TImage>& image, const std::shared_ptr<TImage>& offImage,
                              const HUDColourShift& shift) {
    if (!image) return;
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(Style.AdditiveHUD == 1          ? BlendMode::Light
             : System.AllowAlphaChannel == 1 ? BlendMode::Alpha
                                             : BlendMode::Mask);
    // Bars need a tint level of 2, while backgrounds are tinted at any value but 0. The tint stays
    // set after the bar, and shift.Alpha is not applied, so bars keep alpha 1.
    if (Style.GUITintHUD >= 2) {
        const RGBAColour& c = Style.ClrFontDefault;
        SetColor(c[0], c[1], c[2]);
        ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
    }
    DrawImageBar(x, y, image->Width(), image->Height(), percent, step, image, offImage, 0);
}

// Alpha comes first because the additive branch scales the colour by the current alpha. With no
// alpha shift, an alpha byte of 51 gives 0.2, so a red of 200 is set as 40 when additive and as
// 200 otherwise. The hue shift comes last, since setting the colour afterwards would discard it.
void InstrumentFrame::SetElementColour(const std::array<uint8_t, 4>& colour, const HUDColourShift& shift) {
    SetAlpha(colour[3] / 255.0f);
    ShiftAlpha(shift.Alpha);
    if (Style.AdditiveHUD == 1)
        SetColorByAlpha(colour[0], colour[1], colour[2]);
    else
        SetColor(colour[0], colour[1], colour[2]);
    ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
}

bool InstrumentFrame::Visible(Camera* camera, const FlickerTest& test) {
    if (!camera) return true;
    // A failed shake test returns before the damage test runs, so that test draws no random
    // numbers in this frame.
    if (camera->ShakeFlickerVisible(test.ShakeThreshold, 0.1f, test.ShakeHigh, test.ShakeLimit) == 0)
        return false;
    return camera->DamageFlickerVisible(test.DamageThreshold, 0.1f, test.DamageHigh, test.DamageLimit) == 1;
}

std::pair<std::vector<uint8_t>, std::vector<uint8_t>> InstrumentFrame::SelectedGroupLists(int32_t weaponSelect) {
    // One zero per type means nothing is selected. This must stay distinct from the empty lists
    // returned at the end, which stand for every group.
    if (weaponSelect < 1)
        return {std::vector<uint8_t>(static_cast<size_t>(CommodityTypes::TypeCount()), 0),
                std::vector<uint8_t>(static_cast<size_t>(EquipSlotTypes::TypeCount()), 0)};
    if (weaponSelect <= SelectionGroup::TypeCount()) {
        // Selections count from 1, so 1 reads Types[0]. The lists are returned as copies.
        const SelectionGroupRow& group = SelectionGroup::Types[static_cast<size_t>(weaponSelect - 1)];
        return {group.ComTypeList, group.EsTypeList};
    }
    return {};
}

// Resets colour, alpha, rotation, scale and blending so that later drawing does not inherit them.
// The font chosen by BeginText stays set.
void InstrumentFrame::EndState() {
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetRotation(0);
    SetScale(1, 1);
    SetBlend(BlendMode::Mask);
}
