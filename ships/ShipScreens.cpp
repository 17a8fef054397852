// The equipment window of a landed ship: the slot boxes, the slot list with
// the ship's picture and the passive row, the input of a slot box (clicks,
// pick-up, drop, loading), its tooltips, and the return of a held thing
// that nobody took.
#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "ships/ShipScreenSupport.h"
#include "types/CommodityTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/StationTypes.h"
#include "types/TypeTable.h"
#include "world/Camera.h"

#include <algorithm>

using namespace screens;

namespace {

// Interface texts by their slots.
constexpr int kCategorySeparator = 57; // "EM:ItemCategorySeperator"
constexpr int kEquipped = 64;          // "EM:Equipped"
constexpr int kNoTypeEquip = 65;       // "EM:NoTypeEquip"
constexpr int kMouseoverAmmo = 88;     // "EM:MouseoverAmmo"
constexpr int kAmmoSize = 92;          // "EM:AmmoSize"
constexpr int kChangeUseMode = 93;     // "EM:ChangeUseMode"
constexpr int kUseMode = 94;           // "EM:UseMode"
constexpr int kAutoUseMode = 95;       // "EM:AutoUseMode"
constexpr int kActive = 96;            // "EM:Active"
constexpr int kInactive = 97;          // "EM:Inactive"
constexpr int kActivateDeactivate = 98; // "EM:Activate_Deactivate"
constexpr int kNoActivateAmmo = 99;     // "EM:NoActivate_0"
// First of three slots in a row: UseModeTooltip reads 100, 101 and 102 by adding 0 to 2, so these
// three texts must stay together.
constexpr int kAutoUseModeDesc = 100;   // "EM:AutoUseModeDesc_0" to _2
constexpr int kNoActivateEnergy = 103;  // "EM:NoActivate_1"
constexpr int kOpenEquip = 46;          // "LM:OpenEquip"
constexpr int kMouseoverOpenEquip = 48; // "LM:MouseoverOpenEquip"

int64_t ImgW(const ImageRef& image) {
    return ImageWidthOrZero(image);
}
int64_t ImgH(const ImageRef& image) {
    return ImageHeightOrZero(image);
}


// Keeps blank texts out of a tooltip. The empty lines that part its sections are therefore added
// directly with emplace_back, not through here.
void AddLine(std::vector<std::string>& lines, const std::string& text) {
    if (!IsBlank(text)) lines.push_back(text);
}

// Size 1 is the plain case, where count and room taken are the same number, so it gets no note.
std::string SizeNote(const CommodityRow& ammo) {
    if (ammo.AmmoSize == 1) return "";
    return "  (" + Text(kAmmoSize) + ": " + std::to_string(ammo.AmmoSize) + ")";
}

// Returns a reference, so the fallback for an unknown category is a static empty string. Callers
// take an empty name as "nothing to print".
const std::string& CategoryName(int32_t g) {
    static const std::string none;
    return ItemCategory::HasRow(g) ? ItemCategory::Types[static_cast<size_t>(g)].Name : none;
}

} // namespace

// ---- What a slot accepts ----

bool Ship::SlotModeUsesAmmo(int32_t slot, int32_t ammo) {
    // Slot contents are stored as type + 1 with 0 for empty, so 1 is taken off to get the type
    // index. The slot is not checked here; callers must pass one within SlotCount(). The list all
    // is declared before dec because dec is a reference and may refer to it.
    const int32_t item = EquipSlotContent[static_cast<size_t>(slot)] - 1;
    std::vector<int32_t> all;
    const std::vector<int32_t>& dec = Commodity::GetAmmoDec(item, GetSlotUseMode(slot, 1), -1, all);
    return Amount(dec, ammo) != 0;
}

// Tells whether the slot would accept the thing in play: the one being held, or else the one
// hovered. With neither, or with hovered ammunition, the answer is 1, so the slots keep their
// normal look. A slot outside the ship's range gives 0.
uint8_t Ship::CanDropOnSlot(int32_t slot) {
    if (slot < 0 || slot >= SlotCount()) return 0;
    int32_t thing = -1;
    const std::vector<int32_t>* contents = nullptr;
    if (DragItem > 0) {
        thing = DragItem - 1;
        contents = &DragItemContents;
    } else if (HoverItem > 0 && HoverIsAmmo == 0) {
        thing = HoverItem - 1;
        contents = &HoverItemContents;
    } else {
        return 1;
    }
    const CommodityRow* row = CommodityTypes::RowOrNull(thing);
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    // An ammunition thing over a filled slot is judged as a load. In the other cases, such as an
    // empty slot, a thing that is not ammunition or an item that cannot take it, the question
    // becomes whether the thing itself can be equipped there. The test of item must come first, as
    // it is -1 for an empty slot.
    if (item < 0 || !row || row->IsAmmo == 0 ||
        Commodity::CanTakeAmmo(TypeIndex, item, SlotAmmo[s], thing, *contents) == 0)
        return CanEquipItem(slot, thing);
    // A mode of -1 is automatic and accepts whatever the item can take. A chosen mode accepts a
    // load only when that mode uses the ammunition.
    if (GetSlotUseMode(slot, 0) != -1 && !SlotModeUsesAmmo(slot, thing)) return 0;
    return 1;
}

// ---- The slot box's geometry ----

Ship::SlotIcon Ship::SlotIconOf(int32_t slot, const CommodityRow& item, float sx, float sy) {
    // Chooses the picture and the size of the use-mode icon, for drawing and hit test alike. The
    // order is: the automatic picture, then the mode's own picture, then a cross as large as the
    // automatic picture, then a cross of 10 scaled pixels. With sx 1.5 that last width is 15.
    SlotIcon icon;
    // With 1 as second argument the call gives the mode in effect, used as an index into UseModes;
    // with 0 it can give -1, which stands for automatic. The range check covers a mode the item
    // does not have, leaving icon.Mode null.
    const int32_t mode = GetSlotUseMode(slot, 1);
    icon.Mode = mode >= 0 && mode < item.UseModeCount() ? &item.UseModes[static_cast<size_t>(mode)] : nullptr;
    icon.Auto = GetSlotUseMode(slot, 0) == -1;
    const ImageRef& autoImage = Style.AutoUseModeImage;
    const auto scaled = [&](const ImageRef& image) {
        icon.W = ToInt(static_cast<double>(ImgW(image)) * sx);
        icon.H = ToInt(static_cast<double>(ImgH(image)) * sy);
    };
    if (icon.Auto) {
        icon.Image = autoImage;
        scaled(autoImage);
    } else if (icon.Mode && icon.Mode->Image) {
        icon.Image = icon.Mode->Image;
        scaled(icon.Image);
    } else if (autoImage) {
        scaled(autoImage);
        icon.Cross = true;
    } else {
        icon.W = ToInt(10.0 * sx);
        icon.H = ToInt(10.0 * sy);
        icon.Cross = true;
    }
    return icon;
}

Ship::SlotPart Ship::SlotPartUnderMouse(int32_t slot, int32_t cx, int32_t cy, float sx, float sy,
                                        uint8_t hovered) {
    // Finds which element of a slot box the mouse is on: 1 an ammunition bar, 2 the use-mode icon,
    // 3 the activation mark. The untouched result stands for the body. The three tests run in that
    // order and each hit overwrites the one before, so the mark wins over the icon and the icon
    // over a bar. The geometry repeats that of DrawEquipSlot, so a change to one needs the same
    // change in the other.
    SlotPart part;
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    // An empty slot has no parts, and a box that is not hovered or a drag under way leaves the
    // body as the answer. The caller must pass a valid slot, since SlotAmmo and EquipSlotContent
    // are indexed unchecked.
    if (!row || hovered != 1 || GUIObject::GUIMouseDragging != 0) return part;
    const double mx = VirtualMouseX(), my = VirtualMouseY();
    const int64_t W = ImgW(Style.EMEquipSlotBG), H = ImgH(Style.EMEquipSlotBG);
    const int64_t bgW = ToInt(static_cast<double>(W) * sx), bgH = ToInt(static_cast<double>(H) * sy);
    const int32_t lock = GetSlotState(slot);
    const bool nothingHeld = DragItem == 0;

    // 1. The ammunition bars, from the highest type down; a later hit wins.
    const std::vector<int32_t> sums = CategorySums(SlotAmmo[s]);
    const int32_t types = CommodityTypes::TypeCount();
    // The highest type with a visible bar is the rightmost one, because the bars are laid out from
    // the right edge inward. It is found first since its hit area gets a wider right margin.
    // Without a visible bar last stays -1 and the next loop does not run.
    int32_t last = -1;
    for (int32_t k = types - 1; k >= 0 && last < 0; --k)
        if (IsAmmoBarShown(slot, k, sums) == 1) last = k;
    const double barSize = Style.EquipAmmoBarSize, spacing = Style.EquipAmmoBarSpacing;
    int64_t offset = Style.EquipAmmoBarSize;
    for (int32_t k = last; k >= 0; --k) {
        if (IsAmmoBarShown(slot, k, sums) != 1) continue;
        const ImageRef& image = CommodityTypes::Types[static_cast<size_t>(k)].AmmoEquipImage;
        const int64_t ih = image ? ToInt(static_cast<double>(ImgH(image)) * sy) : 0;
        // The bar and the picture below it form one column centred on cy. With H 60, a picture 10
        // high and scale 1, barH is 49 and bottom is cy + 19, so the column runs from cy - 30 to
        // cy + 29.
        int64_t barH = ToInt(static_cast<double>(H) * sy - static_cast<double>(ih) - 1.0 * sy);
        const int64_t barX =
            ToInt(static_cast<double>(cx) + static_cast<double>(bgW / 2) - Floor(2.0 * sx) - static_cast<double>(offset));
        int64_t bottom = cy + (barH - ih) / 2;
        if (!image) {
            bottom = ToInt(static_cast<double>(bottom) - Floor(sy));
            barH = ToInt(static_cast<double>(barH) - Floor(sy));
        }
        // The gap between two bars is split between them so that no dead strip is left. At scale 1
        // with a spacing of 3, a bar reaches 1 pixel to its left and 2 to its right, which closes
        // the gap of 3.
        const double left = k != 0 ? Floor(spacing / 2) : 0;
        const double right = k == last ? Floor(3.0 * sx) : Ceil(spacing / 2);
        if (nothingHeld && row->IsAmmo != 1 && static_cast<double>(barX) - left <= mx &&
            mx < static_cast<double>(barX) + barSize + right &&
            my > static_cast<double>(bottom - barH) + 1.0 * sy &&
            my <= static_cast<double>(bottom + ih) - Floor(2.0 * sy)) {
            part.Part = 1;
            part.Ammo = k;
        }
        // Moves on only for bars that are shown, so hidden types leave no hole. The two terms are
        // floored one by one, as in the drawing loop; flooring their sum could shift the later
        // bars by a pixel.
        offset = ToInt(static_cast<double>(offset) + Floor(barSize * sx) + Floor(spacing * sx));
    }

    // 2. The use-mode icon.
    const int32_t modes = row->UseModeCount();
    int64_t iconW = 0;
    if (modes > 1) {
        const SlotIcon icon = SlotIconOf(slot, *row, sx, sy);
        // Stored before the state is looked at, because the activation mark stands to the right of
        // the icon even when the icon itself cannot be hit.
        iconW = icon.W;
        if (lock != 2) {
            int64_t iw = icon.W;
            const int64_t ix = ToInt(static_cast<double>(cx - bgW / 2) + Floor(2.0 * sx));
            const int64_t iy = ToInt(static_cast<double>(cy + bgH / 2 - icon.H) - Floor(2.0 * sy));
            // Widens the icon's hit area up to the mark beside it. At scale 1 an icon 16 wide then
            // reaches to ix + 18, and the mark starts at ix + 16 + 3 - 1, which is the same pixel.
            if (icon.Mode && icon.Mode->ActivateType == 1) iw = ToInt(static_cast<double>(iw) + Floor(2.0 * sx));
            if (nothingHeld && ix <= mx && mx < static_cast<double>(ix + iw) && iy <= my &&
                my < static_cast<double>(iy + icon.H)) {
                part.Part = 2;
                part.Ammo = -1;
            }
        }
    }

    // 3. The activation mark of a switched item.
    const int32_t mode = GetSlotUseMode(slot, 1);
    const UseModeRecord* record = mode >= 0 && mode < modes ? &row->UseModes[static_cast<size_t>(mode)] : nullptr;
    // The mark can be hit only in slot state 0, whereas the icon is ruled out just by state 2.
    // Without a picture for the current on or off state there is nothing to hit either.
    if (record && record->ActivateType == 1 && lock == 0) {
        int64_t markX = ToInt(static_cast<double>(cx - bgW / 2) + Floor(2.0 * sx));
        if (modes > 1) {
            markX = ToInt(static_cast<double>(markX + iconW) + Floor(3.0 * sx));
            markX = ToInt(static_cast<double>(markX) - Floor(1.0 * sx));
        }
        const ImageRef& image = Active[s] == 1 ? Style.EquipActiveImage : Style.EquipInactiveImage;
        if (image) {
            const int64_t w = ToInt(static_cast<double>(image->Width()) * sx);
            const int64_t h = ToInt(static_cast<double>(image->Height()) * sy);
            const int64_t markY = cy + bgH / 2 - h - 2;
            if (nothingHeld && markX <= mx && mx < static_cast<double>(markX + w) && markY <= my &&
                my < static_cast<double>(markY + h)) {
                part.Part = 3;
                part.Ammo = -1;
            }
        }
    }
    return part;
}

// ---- Drawing a slot box ----

uint8_t Ship::DrawEquipSlot(int32_t slot, int32_t cx, int32_t cy, float sx, float sy, uint8_t canDrop,
                            uint8_t hovered, GUI_Common* panel) {
    // Draws one box from back to front: background, ghost, item, bars, icon, mark, highlight,
    // label. The slot must exist in the ship's own arrays and in its type's slot list, because
    // both are indexed below; otherwise nothing is drawn. cx and cy are the centre of the box.
    if (slot < 0 || slot >= SlotCount() || !HasRow(TypeIndex) || slot >= Row().EquipmentSlotCount()) return 1;
    const auto s = static_cast<size_t>(slot);
    const Shift shift = ShiftOf(panel);
    const SlotPart part = SlotPartUnderMouse(slot, cx, cy, sx, sy, hovered);
    const int32_t lock = GetSlotState(slot);
    const bool heldOrHovered = DragItem != 0 || HoverItem != 0;
    // While something is held or hovered, the slot's state no longer dims the box, so the answer
    // in canDrop alone decides how it looks.
    const bool unlocked = lock == 0 || heldOrHovered;
    const bool ok = canDrop == 1 && unlocked;
    const bool isHovered = hovered == 1;
    const bool onBody = isHovered && part.Part == 0;
    // "HL" for an element under the mouse, or for every element while the
    // mouse is on the body of an unlocked slot.
    const auto lit = [&](int elementPart, int32_t ammo) {
        return isHovered && ((part.Part == elementPart && part.Ammo == ammo) || (part.Part == 0 && unlocked));
    };
    const int64_t W = ImgW(Style.EMEquipSlotBG), H = ImgH(Style.EMEquipSlotBG);
    const int64_t bgW = ToInt(static_cast<double>(W) * sx), bgH = ToInt(static_cast<double>(H) * sy);
    const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);

    // 1. Blending, scale and the panel's tint.
    if ((sx == 1 && sy == 1) || System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
    SetScale(sx, sy);
    // A Tinted value of 1 is used up by DrawSlotPanel for the ship's picture; from 2 on the tint
    // goes to the slot background here.
    if (panel && panel->Tinted >= 2) UseTint(*panel);

    // 2. The background, or the station's own.
    const StationRow* station = LandedOn ? StationTypes::RowOrNull(LandedOn->TypeIndex) : nullptr;
    // Three looks are possible: normal, highlighted when the mouse is on the body of an accepting
    // slot, and HL2 when the slot does not accept. The station replaces just those looks it has a
    // picture for, and the others fall back to the style's.
    ImageRef background;
    if (ok && !onBody)
        background = station && station->CustomEquipSlotBG ? station->CustomEquipSlotBG : Style.EMEquipSlotBG;
    else if (ok)
        background = station && station->CustomEquipSlotBGHL ? station->CustomEquipSlotBGHL : Style.EMEquipSlotBGHL;
    else
        background = station && station->CustomEquipSlotBGHL2 ? station->CustomEquipSlotBGHL2 : Style.EMEquipSlotBGHL2;
    if (background) DrawImage(background, fx, fy, 0);
    SetColor(255, 255, 255);

    const int32_t item = EquipSlotContent[s] - 1;
    const CommodityRow* row = CommodityTypes::RowOrNull(item);

    // 3. The ghost of the item held from this slot.
    if (!row && DragItem > 0 && DragSource == DragFrom::SlotItem && DragStartX == slot && DragShip.get() == this) {
        // The slot was emptied at pick-up, so the item is drawn from the drag state until it lands
        // somewhere. The tests on slot and ship keep the ghost out of other empty slots and out of
        // the same slot number on another ship.
        if (const CommodityRow* held = CommodityTypes::RowOrNull(DragItem - 1); held && held->EquipImage) {
            FlickerStep(shift);
            SetScale(1.1f * sx, 1.1f * sy);
            DrawImage(held->EquipImage, fx, fy, 0);
        }
        // FlickerStep has changed blending and colour and the ghost was drawn 1.1 times as large,
        // so scale, colour and blending are set anew for the steps that follow.
        SetScale(sx, sy);
        SetColor(255, 255, 255);
        SetBlend(BlendMode::Mask);
    }

    // 4. A filled slot: the item, its bars, its use-mode icon and its mark.
    if (row) {
        const RGBAColour& tint = Pick(Style.ClrEquipment, Style.ClrEquipmentHL, Style.ClrEquipmentHL2, ok, lit(0, -1));
        SetColor(tint[0], tint[1], tint[2]);
        SetAlpha(tint[3] / 255.0f);
        if (row->EquipImage) DrawImage(row->EquipImage, fx, fy, 0);

        const std::vector<int32_t>& contents = SlotAmmo[s];
        const std::vector<int32_t> sums = CategorySums(contents);
        const double barSize = Style.EquipAmmoBarSize, spacing = Style.EquipAmmoBarSpacing;
        int64_t offset = ToInt(barSize * sx);
        for (int32_t k = CommodityTypes::TypeCount() - 1; k >= 0; --k) {
            if (IsAmmoBarShown(slot, k, sums) != 1) continue;
            const CommodityRow& ammo = CommodityTypes::Types[static_cast<size_t>(k)];
            const ImageRef& image = ammo.AmmoEquipImage;
            const int64_t iw = image ? ToInt(static_cast<double>(image->Width()) * sx) : 0;
            const int64_t ih = image ? ToInt(static_cast<double>(image->Height()) * sy) : 0;
            int64_t barH = ToInt(static_cast<double>(H) * sy - static_cast<double>(ih) - 1.0);
            const int64_t barX = ToInt(static_cast<double>(cx + bgW / 2) - Ceil(2.0 * sx) - static_cast<double>(offset));
            int64_t bottom = cy + (barH - ih) / 2;
            if (!image) {
                bottom = ToInt(static_cast<double>(bottom) - Floor(sy));
                barH = ToInt(static_cast<double>(barH) - Floor(sy));
            }
            const double inner = static_cast<double>(barH) - Floor(2.0 * sy);
            const double T = GetAmmoTypeCapacity(TypeIndex, item, k);
            const int64_t c = Amount(contents, k);
            const int64_t capPlusOne = GetAmmoCategoryCapacity(TypeIndex, item, ammo.ItemCategory);
            // The upper part of a bar shows room this type cannot use because other types of its
            // category fill it. Take category room C 100 with g 70 taken, type limit t 80 with c
            // 30 loaded, and size 1: n is 70 - 30 - (100 - 80) = 20. With inner 40 that is 10
            // pixels from the top, and the load takes 15 from the bottom.
            if (canDrop == 1 && capPlusOne > 0 && T > 0) {
                const int64_t C = capPlusOne - 1;
                const int64_t g = Amount(sums, ammo.ItemCategory);
                const int64_t t = static_cast<int64_t>(T);
                // The extra 1 is added when the room left in the category is smaller than one
                // piece of this ammunition. The upper limit t - c keeps the blocked part from
                // running into the loaded part, and 0 keeps it from turning negative when the
                // others leave enough room.
                const int64_t n = std::max<int64_t>(
                    0, std::min<int64_t>(g - c - (C - t) + (C - g < ammo.AmmoSize ? 1 : 0), t - c));
                UseColour(Style.ClrFullAmmo, shift);
                DrawRect(static_cast<float>(barX), static_cast<float>(static_cast<double>(bottom - barH) + Floor(2.0 * sy)),
                         static_cast<float>(Style.EquipAmmoBarSize),
                         static_cast<float>(Nearest(inner * static_cast<double>(n) / T)));
            }
            // The height passed below is negative, so the loaded part grows upward from bottom. T
            // above 0 is required there because the load is divided by it.
            UseColour(Pick(Style.ClrFullEquipSlot, Style.ClrFullEquipSlotHL, Style.ClrFullEquipSlotHL2, canDrop == 1,
                           lit(1, k)),
                      shift);
            if (T > 0)
                DrawRect(static_cast<float>(barX), static_cast<float>(bottom), static_cast<float>(Style.EquipAmmoBarSize),
                         static_cast<float>(-Nearest(inner * static_cast<double>(c) / T)));
            if (image)
                DrawImage(image,
                          static_cast<float>(barX + Style.EquipAmmoImageXOffset + Style.EquipAmmoBarSize / 2 - iw / 2),
                          static_cast<float>(bottom + Style.EquipAmmoImageYOffset), 0);
            // The same step as in SlotPartUnderMouse, taken after the picture too, so that the
            // following bar and its hit area stay together.
            offset = ToInt(static_cast<double>(offset) + Floor(barSize * sx) + Floor(spacing * sx));
        }

        const int32_t modes = row->UseModeCount();
        const int64_t anchorX = ToInt(static_cast<double>(cx - bgW / 2) + Floor(2.0 * sx));
        int64_t iconW = 0;
        if (modes > 1) {
            const SlotIcon icon = SlotIconOf(slot, *row, sx, sy);
            iconW = icon.W;
            // State 2 greys the icon out, matching the hit test, which does not report the icon in
            // that state. While something is held or hovered the state is ignored, as for the rest
            // of the box.
            UseColour(Pick(Style.ClrFullEquipSlot, Style.ClrFullEquipSlotHL, Style.ClrFullEquipSlotHL2,
                           canDrop == 1 && (lock != 2 || heldOrHovered), lit(2, -1)),
                      shift);
            const int64_t iy = ToInt(static_cast<double>(cy + bgH / 2 - icon.H) - Floor(2.0 * sy));
            if (icon.Image) {
                DrawImage(icon.Image, static_cast<float>(anchorX), static_cast<float>(iy), 0);
            } else if (icon.Cross) {
                // The cross is as large as the automatic mode's picture, or 10
                // pixels whatever the scale.
                const int64_t w = Style.AutoUseModeImage ? icon.W : 10, h = Style.AutoUseModeImage ? icon.H : 10;
                const int64_t y0 = ToInt(static_cast<double>(cy + bgH / 2 - h) - Floor(2.0 * sy));
                // The ends of the cross are already in final pixels, so the scale is set to 1 for
                // the two lines and then put back for the mark.
                SetScale(1, 1);
                DrawLine(static_cast<float>(anchorX), static_cast<float>(y0), static_cast<float>(anchorX + w - 1),
                         static_cast<float>(y0 + h - 1));
                DrawLine(static_cast<float>(anchorX + w - 1), static_cast<float>(y0), static_cast<float>(anchorX),
                         static_cast<float>(y0 + h - 1));
                SetScale(sx, sy);
            }
        }
        const int32_t mode = GetSlotUseMode(slot, 1);
        const UseModeRecord* record = mode >= 0 && mode < modes ? &row->UseModes[static_cast<size_t>(mode)] : nullptr;
        if (record && record->ActivateType == 1) {
            // The mark looks usable under the same ammunition and energy conditions that
            // EquipSlotInput demands before it calls ActivateSlot, so a greyed mark matches a
            // click that does nothing.
            const bool usable = ok && HasSlotAmmo(slot, nullptr, kCurrentMode) == 1 &&
                                HasSlotEnergy(slot, kOwnEnergy, kCurrentMode) == 1;
            UseColour(Pick(Style.ClrFullEquipSlot, Style.ClrFullEquipSlotHL, Style.ClrFullEquipSlotHL2, usable, lit(3, -1)),
                      shift);
            const int64_t x = modes > 1 ? ToInt(static_cast<double>(anchorX + iconW) + Floor(3.0 * sx)) : anchorX;
            const ImageRef& image = Active[s] == 1 ? Style.EquipActiveImage : Style.EquipInactiveImage;
            if (image) {
                const int64_t h = ToInt(static_cast<double>(image->Height()) * sy);
                DrawImage(image, static_cast<float>(x),
                          static_cast<float>(ToInt(static_cast<double>(cy + bgH / 2 - h) - Floor(2.0 * sy))), 0);
            }
        }
        SetAlpha(1);
        SetColor(255, 255, 255);
        // Lays the item's picture over itself once more, 1.1 times as large and in the flickering
        // additive colour. This comes after the bars, icon and mark, so the glow also covers them;
        // step 5 sets the blending again before the label.
        if (onBody && unlocked && row->EquipImage) {
            FlickerStep(shift);
            SetScale(1.1f * sx, 1.1f * sy);
            DrawImage(row->EquipImage, fx, fy, 0);
            SetScale(sx, sy);
            SetColor(255, 255, 255);
        }
    }

    // 5. The label's colour and blending.
    if (row)
        UseColour(Pick(Style.ClrFullEquipSlot, Style.ClrFullEquipSlotHL, Style.ClrFullEquipSlotHL2, ok, lit(0, -1)), shift);
    else
        UseColour(Pick(Style.ClrFreeEquipSlot, Style.ClrFreeEquipSlotHL, Style.ClrFreeEquipSlotHL2, canDrop == 1, onBody),
                  shift);
    // With plain masking the alpha is set back to 1, because the colour chosen just above may
    // carry an alpha of its own.
    if (Style.AllowFontAlpha == 1) {
        SetBlend(BlendMode::Alpha);
    } else {
        SetBlend(BlendMode::Mask);
        SetAlpha(1);
    }

    // 6. The label: the slot's name, then the categories it takes, wrapped
    // at the box's width; continuation lines align after the separator.
    SetScale(1, 1);
    // Builds the text lines before drawing them. The first category follows the slot's name and
    // the separator; further ones are joined with a comma while the measured text fits into the
    // box width, and otherwise begin a new line. Categories without a name are passed over.
    const EquipmentSlotRecord& record = Row().EquipmentSlots[s];
    const std::string& name = record.Name;
    const std::string separator = Text(kCategorySeparator) + " ";
    std::vector<std::string> lines;
    const double wrap = static_cast<double>(W) * sx;
    for (size_t g = 0; g < record.SupportList.size(); ++g) {
        if (record.SupportList[g] != 1) continue;
        const std::string& category = CategoryName(static_cast<int32_t>(g));
        if (category.empty()) continue;
        if (lines.empty()) {
            lines.push_back(name.empty() ? category : separator + category);
        } else if (TextWidth(name + lines.back() + category) <= wrap) {
            lines.back() += ", " + category;
        } else {
            lines.push_back(category);
        }
    }
    // The label starts one pixel inside the upper left corner, found by stepping back half a
    // scaled box from the centre. The text itself is drawn at scale 1, so it keeps its size in a
    // stretched panel.
    const int64_t x0 = int64_t{cx} + 1 - Nearest(static_cast<double>(W / 2) * sx);
    const int64_t y0 = int64_t{cy} + 1 - Nearest(static_cast<double>(H / 2) * sy);
    // A slot that names no category still needs one line, because lines[0] is read next to draw
    // the slot's name.
    if (lines.empty()) lines.emplace_back();
    DrawText(name + lines[0], static_cast<float>(x0), static_cast<float>(y0));
    const int64_t indent = name.empty() ? 0 : TextWidth(name + separator);
    const int64_t lineH = TextHeight(" ");
    for (size_t i = 1; i < lines.size(); ++i)
        DrawText(lines[i], static_cast<float>(x0 + indent), static_cast<float>(y0 + static_cast<int64_t>(i) * lineH));
    SetBlend(BlendMode::Mask);
    SetAlpha(1);
    SetColor(255, 255, 255);
    return 1;
}

// ---- The input of a slot box ----

uint8_t Ship::EquipSlotInput(int32_t slot, int32_t cx, int32_t cy, float sx, float sy, uint8_t hovered) {
    // Handles one box for one frame: clicks, then pick-up while the button is down or release
    // while it is up, then the tooltip. The drag state is shared by the boxes, so what one slot
    // picks up or takes is already seen by the next slot handled in the same frame.
    if (slot < 0 || slot >= SlotCount()) return 1;
    const auto s = static_cast<size_t>(slot);
    // 1. The part under the mouse.
    const SlotPart part = SlotPartUnderMouse(slot, cx, cy, sx, sy, hovered);
    // Both tests are functions, not stored values, because the clicks, the pick-up and the drop
    // below change the slot and the drag state, and later steps must see the new state.
    const auto filled = [&] { return EquipSlotContent[s] != 0; };
    const auto free = [&] { return hovered == 1 && DragItem == 0 && GUIObject::GUIMouseDragging == 0 && filled(); };

    // 2. Clicks on the use-mode icon and the activation mark.
    if (GetMouseHit(kMouseLeft) > 0 && free()) {
        // A press on the icon or the mark does not also lift the item: the pick-up below answers
        // to parts 0 and 1, while these clicks answer to parts 2 and 3.
        if (part.Part == 2) {
            CycleSlotUseMode(slot);
        } else if (part.Part == 3 && HasSlotAmmo(slot, nullptr, kCurrentMode) == 1 &&
                   HasSlotEnergy(slot, kOwnEnergy, kCurrentMode) == 1) {
            ActivateSlot(slot, 0);
        }
    }

    // The drag keeps a shared pointer to its ship. shared_from_this needs a ship that is already
    // owned by a shared pointer, so this must not run on one that is not.
    const auto self = std::static_pointer_cast<Ship>(shared_from_this());
    if (MouseDown(kMouseLeft)) {
        // 3. Pick-up, in the frame of the press.
        if (free()) {
            const int32_t item = EquipSlotContent[s] - 1;
            // Pressing the body lifts the whole item, with its ammunition and use mode, but only
            // from a slot in state 0. Pressing a bar lifts just that ammunition, and that does not
            // ask for the state.
            if (part.Part == 0 && GetSlotState(slot) == 0) {
                DragStartX = slot;
                DragStartY = 0;
                DragGrabX = DragGrabY = DragPixelOffsetX = DragPixelOffsetY = 0;
                // Item, mode and contents are copied out before SetEquipSlotContent empties the
                // slot below; afterwards they could no longer be read from it. DragItem keeps the
                // type + 1 form of the slot.
                DragItem = EquipSlotContent[s];
                DragUseMode = UseMode[s];
                DragItemContents = SlotAmmo[s];
                DragShip = self;
                DragReleaseFrame = 0;
                DragSource = DragFrom::SlotItem;
                // From here on free() fails for the slots still to be handled, so one press lifts
                // one thing.
                GUIObject::GUIMouseDragging = 1;
                SetEquipSlotContent(slot, -1, 0, nullptr, -1);
                PlayEffect(Style.CargoDragSound);
            } else if (part.Part == 1 && Amount(SlotAmmo[s], part.Ammo) > 0) {
                // Loose ammunition is carried inside an item of its own, named by UnloadType. If
                // that type does not exist, the press on the bar has no effect.
                const int32_t unload = CommodityTypes::Types[static_cast<size_t>(part.Ammo)].UnloadType;
                if (CommodityTypes::HasRow(unload)) {
                    // The transfer is tried out on copies, from a list that offers just this one
                    // type into an empty stack. What is no longer in offered has moved. With 30 in
                    // the slot and a stack that takes 20, offered keeps 10, so moved is 20 and the
                    // slot retains 10.
                    std::vector<int32_t> held(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
                    std::vector<int32_t> offered(held.size(), 0);
                    const auto a = static_cast<size_t>(part.Ammo);
                    offered[a] = SlotAmmo[s][a];
                    Commodity::TransferAmmo(TypeIndex, unload, held, offered);
                    const int32_t moved = SlotAmmo[s][a] - offered[a];
                    // A stack that takes none of it is no stack: nothing is picked up.
                    if (moved > 0) {
                        DragStartX = slot;
                        DragStartY = 0;
                        DragGrabX = DragGrabY = DragPixelOffsetX = DragPixelOffsetY = 0;
                        DragUseMode = 0;
                        DragItem = unload + 1;
                        DragItemContents = std::move(held);
                        // The slot is written back with the same item and use mode and with the
                        // reduced contents. moved cannot exceed what was offered, so the count
                        // does not drop below 0.
                        std::vector<int32_t> contents = SlotAmmo[s];
                        contents[a] -= moved;
                        DragShip = self;
                        DragReleaseFrame = 0;
                        DragSource = DragFrom::SlotAmmo;
                        GUIObject::GUIMouseDragging = 1;
                        SetEquipSlotContent(slot, item, 0, &contents, UseMode[s]);
                        PlayEffect(Style.CargoDragSound);
                    }
                }
            }
        }
    } else {
        // 4. The button is up: equip, load, or give the thing back.
        if (DragReleaseFrame == 0) DragReleaseFrame = FrameNumber;
        // The release frame is noted once and then kept, so the frames since the button came up
        // can be counted. Each box gets its chance here to equip the held thing, to load it, or in
        // the end to send it back.
        if (DragItem != 0) {
            const int32_t held = DragItem - 1;
            const CommodityRow* heldRow = CommodityTypes::RowOrNull(held);
            const int32_t item = EquipSlotContent[s] - 1;
            if (hovered == 1 && !filled() && CanEquipItem(slot, held) == 1) {
                // Contents and mode are copied before ClearDrag, which has to run first so that
                // the thing is no longer held when it enters the slot.
                const std::vector<int32_t> contents = DragItemContents;
                const int32_t useMode = DragUseMode;
                ClearDrag();
                SetEquipSlotContent(slot, held, 0, &contents, useMode);
                PlayEffect(Style.CargoDropSound);
            } else if (hovered == 1 && filled() && heldRow && heldRow->IsAmmo != 0 &&
                       Commodity::CanTakeAmmo(TypeIndex, item, SlotAmmo[s], held, DragItemContents) == 1 &&
                       (GetSlotUseMode(slot, 0) == -1 || SlotModeUsesAmmo(slot, held))) {
                // Moves what fits straight from the held stack into the slot. A stack that is not
                // empty afterwards stays held, so it can go to another taker or be returned. The
                // recount follows because the slot's amounts were changed directly.
                Commodity::TransferAmmo(TypeIndex, item, SlotAmmo[s], DragItemContents);
                RecountAmmo(-1);
                if (const CommodityRow* itemRow = CommodityTypes::RowOrNull(item)) PlayEffect(itemRow->ReloadSound);
                if (CommodityTypes::IsAmmoEmpty(DragItemContents) == 1) ClearDrag();
            } else if (int64_t{FrameNumber} - DragReleaseFrame > 1) {
                ReturnDrag();
            }
        }
    }

    // 5. The tooltip of the part under the mouse.
    if (hovered == 1 && DragItem == 0 && filled()) {
        const int32_t item = EquipSlotContent[s] - 1;
        const CommodityRow* row = CommodityTypes::RowOrNull(item);
        // Items without a use mode show no tooltip in their slot, not even for the body or a bar.
        if (row && row->UseModeCount() >= 1) {
            switch (part.Part) {
            case 0:
                GUIObject::ShowTooltip(ItemTooltip(item, SlotAmmo[s], slot));
                break;
            case 1:
                GUIObject::ShowTooltip(AmmoTooltip(part.Ammo, Amount(SlotAmmo[s], part.Ammo)));
                break;
            case 2:
                GUIObject::ShowTooltip(UseModeTooltip(slot));
                break;
            default:
                GUIObject::ShowTooltip(ActivationTooltip(slot));
                break;
            }
        }
    }
    return 1;
}

// Puts the held thing back where it came from, according to DragSource. It works on a copy of the
// contents and leaves the drag state itself untouched, so clearing that is up to the caller. A
// source that is not listed, or a type that does not exist, does nothing.
void Ship::ReturnDraggedThing() {
    const int32_t held = DragItem - 1;
    if (!CommodityTypes::HasRow(held)) return;
    std::vector<int32_t> contents = DragItemContents;
    switch (DragSource) {
    case DragFrom::CargoItem:
        SetCargo(DragStartX, DragStartY, held, 0, &contents, DragUseMode, 0);
        break;
    case DragFrom::SlotItem:
        if (DragStartX >= 0 && DragStartX < SlotCount()) SetEquipSlotContent(DragStartX, held, 0, &contents, DragUseMode);
        break;
    case DragFrom::CargoAmmo: {
        // The range is tested before Cell is asked for an index, and the index again before it is
        // used. An empty cell is refused as well, because ammunition needs the item it was taken
        // from.
        if (DragStartX < 0 || DragStartY < 0 || DragStartX >= CargoWidth() || DragStartY >= CargoHeight()) break;
        const size_t cell = Cell(DragStartX, DragStartY);
        if (cell >= CargoContent.size() || CargoContent[cell] == 0) break;
        Commodity::TransferAmmo(TypeIndex, CargoContent[cell] - 1, CargoAmmo[cell], contents);
        RecountAmmo(-1);
        break;
    }
    case DragFrom::SlotAmmo:
        // Ammunition goes back into whatever item the slot now holds. The range test comes first,
        // since it guards the index in the last test.
        if (DragStartX < 0 || DragStartX >= SlotCount() || EquipSlotContent[static_cast<size_t>(DragStartX)] == 0) break;
        Commodity::TransferAmmo(TypeIndex, EquipSlotContent[static_cast<size_t>(DragStartX)] - 1,
                                SlotAmmo[static_cast<size_t>(DragStartX)], contents);
        RecountAmmo(-1);
        break;
    default:
        break;
    }
}

// ---- Tooltips ----

std::vector<std::string> Ship::ItemTooltip(int32_t item, const std::vector<int32_t>& contents, int32_t slot) {
    // Builds the text from top to bottom: name and category, equip limit, ammunition by category,
    // ammunition without a category limit, technical data. A slot of -1 means the item is not in a
    // slot, as EquipWindow passes for a hovered thing; use modes are then left out of account. An
    // unknown item gives an empty list.
    std::vector<std::string> lines;
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    if (!row) return lines;
    AddLine(lines, row->TypeName);
    AddLine(lines, CategoryName(row->ItemCategory));

    const int32_t typeLimit = HasRow(TypeIndex) ? ListEntryOrDefault(Row().MaxEquipList, item) : 0;
    const int32_t itemLimit = row->MaxEquipped;
    // Both limits are stored as the allowed number + 1, and 0 means no limit, so 0 must not take
    // part in the minimum. Limits of 3 and 5 give 3, shown as "/2"; a limit of 1 means none may be
    // equipped and gets its own text.
    if (typeLimit != 0 || itemLimit != 0) {
        const int64_t limit = typeLimit != 0 && itemLimit != 0 ? std::min(typeLimit, itemLimit)
                              : typeLimit != 0                 ? typeLimit
                                                               : itemLimit;
        if (limit == 1)
            AddLine(lines, Text(kNoTypeEquip));
        else
            lines.push_back(std::to_string(CountEquipped(item)) + "/" + std::to_string(limit - 1) + " " +
                            Text(kEquipped));
    }

    // The ammunition the slot's mode uses; every type for a cargo item.
    const int32_t types = CommodityTypes::TypeCount();
    // Marks the types worth listing. They start out marked, which stands for an item outside a
    // slot and for automatic mode; a chosen mode replaces this with the types it uses.
    std::vector<uint8_t> used(static_cast<size_t>(std::max(types, 0)), 1);
    if (slot >= 0 && GetSlotUseMode(slot, 0) != -1)
        for (int32_t k = 0; k < types; ++k)
            used[static_cast<size_t>(k)] = SlotModeUsesAmmo(slot, k) ? 1 : 0;
    const std::vector<int32_t> sums = CategorySums(contents);
    const auto categoryOf = [](int32_t k) { return CommodityTypes::Types[static_cast<size_t>(k)].ItemCategory; };
    bool anyCategory = false;
    // Checked ahead so that the empty line before the section is not added when no category line
    // would follow it.
    for (int32_t k = 0; k < types && !anyCategory; ++k)
        anyCategory = used[static_cast<size_t>(k)] == 1 && GetAmmoCategoryCapacity(TypeIndex, item, categoryOf(k)) > 0;
    if (anyCategory) {
        lines.emplace_back();
        for (int32_t g = 0; g < ItemCategory::TypeCount(); ++g) {
            // Category capacity is given as room + 1, so 0 means the item has no such category
            // while 1 means it has one with no room. The printed figure is therefore one less.
            const int64_t capPlusOne = GetAmmoCategoryCapacity(TypeIndex, item, g);
            if (capPlusOne <= 0) continue;
            // In a slot, a category is listed only if the mode uses a type from it. For an item
            // outside a slot, having the capacity is enough.
            bool holdsUsed = slot < 0;
            for (int32_t k = 0; k < types && !holdsUsed; ++k)
                holdsUsed = used[static_cast<size_t>(k)] == 1 && categoryOf(k) == g;
            if (!holdsUsed) continue;
            const int64_t C = capPlusOne - 1;
            lines.push_back(CategoryName(g) + ": " + std::to_string(Amount(sums, g)) + "/" + std::to_string(C));
            for (int32_t k = 0; k < types; ++k) {
                if (used[static_cast<size_t>(k)] != 1 || categoryOf(k) != g) continue;
                const int64_t T = GetAmmoTypeCapacity(TypeIndex, item, k);
                if (T <= 0) continue;
                const CommodityRow& ammo = CommodityTypes::Types[static_cast<size_t>(k)];
                std::string line = "- " + ammo.TypeName + ": " + std::to_string(Amount(contents, k));
                // A type's own limit is printed only when it is tighter than the category's. With
                // C 100, a type limited to 80 reads "30/80", while one limited to 100 reads just
                // "30".
                if (T < C) line += "/" + std::to_string(T);
                lines.push_back(line + SizeNote(ammo));
            }
        }
    }
    if (row->IsAmmo == 0) {
        std::vector<std::string> loose;
        for (int32_t k = 0; k < types; ++k) {
            if (used[static_cast<size_t>(k)] != 1) continue;
            const int64_t T = GetAmmoTypeCapacity(TypeIndex, item, k);
            // Types whose category has a capacity were listed above; here come those bound by
            // their type limit alone. They are gathered first so that the parting line appears
            // only if there is something to part.
            if (T <= 0 || GetAmmoCategoryCapacity(TypeIndex, item, categoryOf(k)) > 0) continue;
            const CommodityRow& ammo = CommodityTypes::Types[static_cast<size_t>(k)];
            loose.push_back(ammo.TypeName + ": " + std::to_string(Amount(contents, k)) + "/" + std::to_string(T) +
                            SizeNote(ammo));
        }
        if (!loose.empty()) {
            lines.emplace_back();
            lines.insert(lines.end(), loose.begin(), loose.end());
        }
    } else {
        AddLine(lines, Text(kMouseoverAmmo));
    }
    // The first entry works as a switch: blank, it hides the whole section, and otherwise the
    // entries after it are printed. It is not printed itself, hence the loop from 1.
    if (!row->TechData.empty() && !IsBlank(row->TechData[0])) {
        lines.emplace_back();
        for (size_t i = 1; i < row->TechData.size(); ++i)
            lines.push_back(row->TechData[i]);
    }
    return lines;
}

std::vector<std::string> Ship::AmmoTooltip(int32_t ammo, int32_t amount) {
    const CommodityRow* row = CommodityTypes::RowOrNull(ammo);
    if (!row) return {};
    return {row->TypeName + ": " + std::to_string(amount) + " "};
}

std::vector<std::string> Ship::UseModeTooltip(int32_t slot) {
    // Shows the chosen mode, its description and the hint on changing it. The slot must be valid;
    // an empty one gives an empty list.
    std::vector<std::string> lines;
    const auto s = static_cast<size_t>(slot);
    const CommodityRow* row = CommodityTypes::RowOrNull(EquipSlotContent[s] - 1);
    if (!row) return lines;
    const int32_t stored = UseMode[s];
    // The stored mode counts from 1, so 1 names UseModes[0]. Zero and numbers beyond the item's
    // modes are shown as automatic instead of being used as an index.
    if (stored < 1 || stored > row->UseModeCount())
        lines.push_back(Text(kUseMode) + " " + Text(kAutoUseMode));
    else
        lines.push_back(Text(kUseMode) + " " + row->UseModes[static_cast<size_t>(stored - 1)].Name);
    bool described = false;
    if (GetSlotUseMode(slot, 0) == -1) {
        for (int i = 0; i < 3; ++i)
            if (!IsBlank(Text(kAutoUseModeDesc + i))) {
                lines.push_back(Text(kAutoUseModeDesc + i));
                described = true;
            }
    } else {
        const int32_t mode = GetSlotUseMode(slot, 1);
        if (mode >= 0 && mode < row->UseModeCount()) {
            const std::vector<std::string>& description = row->UseModes[static_cast<size_t>(mode)].Description;
            // The lines are joined just to learn whether the description holds any visible text.
            // If it does, they go in unchanged, blank lines included, so that its own spacing is
            // kept.
            std::string joined;
            for (const std::string& line : description)
                joined += line;
            if (!IsBlank(joined)) {
                lines.insert(lines.end(), description.begin(), description.end());
                described = true;
            }
        }
    }
    if (!IsBlank(Text(kChangeUseMode))) {
        // The empty line parts the hint from a description, so it is left out when there was none.
        if (described) lines.emplace_back();
        lines.push_back(Text(kChangeUseMode));
    }
    return lines;
}

std::vector<std::string> Ship::ActivationTooltip(int32_t slot) {
    std::vector<std::string> lines;
    AddLine(lines, Text(Active[static_cast<size_t>(slot)] == 1 ? kActive : kInactive));
    const bool ammo = HasSlotAmmo(slot, nullptr, kCurrentMode) == 1;
    const bool energy = HasSlotEnergy(slot, kOwnEnergy, kCurrentMode) == 1;
    // When something is lacking, the hint on switching is replaced by the reasons, and both
    // reasons can appear together.
    if (ammo && energy) {
        AddLine(lines, Text(kActivateDeactivate));
    } else {
        if (!ammo) AddLine(lines, Text(kNoActivateAmmo));
        if (!energy) AddLine(lines, Text(kNoActivateEnergy));
    }
    return lines;
}

// ---- The slot list and the passive row ----

Ship::SlotListLayout Ship::LayOutSlots(bool passive, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Works out the panel once for drawing and input alike, so that a box is hit where it is seen.
    // It also reads the mouse and the scroll position, so the result holds for the moment of the
    // call and should not be kept. x and y give the panel's centre.
    SlotListLayout l;
    l.W = ImgW(Style.EMEquipSlotBG);
    l.H = ImgH(Style.EMEquipSlotBG);
    const ShipRow& type = ShipTypes::RowOrEmpty(TypeIndex);
    l.EW = ImgW(type.EquipImage);
    l.EH = ImgH(type.EquipImage);
    // The ship's arrays and the type's slot list may differ in length; the smaller count keeps
    // each index valid in both.
    const int32_t slots = std::min(SlotCount(), type.EquipmentSlotCount());
    int64_t cum = 0;
    for (int32_t s = 0; s < slots; ++s) {
        const EquipmentSlotRecord& record = type.EquipmentSlots[static_cast<size_t>(s)];
        if (record.Hide == 1 || (record.Passive == 1) != passive) continue;
        l.Slots.push_back(s);
        l.Cum.push_back(cum);
        // Cum holds the start of each box along the panel. With H 60 and Seperate 10, the boxes
        // start at 0 and 71, and Total also includes the gap after the last one.
        cum += l.H + 1 + record.Seperate;
    }
    l.Total = cum;
    const int64_t natW = passive ? l.Total : l.EW + l.W + Style.EquipSpacing;
    const int64_t natH = passive ? l.H : std::max(l.EH, l.Total);
    // A size of 0 asks for the natural one: in the list the ship's picture beside the column, in
    // the passive row the boxes end to end.
    l.Width = w == 0 ? natW : w;
    l.Height = h == 0 ? natH : h;
    l.X = x - l.Width / 2;
    l.Y = y - l.Height / 2;
    // The row is stretched in height alone and the list in width alone, as the other direction
    // scrolls. A list with natural width 400 in a panel 300 wide gets SX 0.75. The fallback of 1
    // avoids a division by 0 when pictures are missing.
    if (passive) {
        l.SX = 1.0;
        l.SY = l.H > 0 ? static_cast<double>(l.Height) / static_cast<double>(l.H) : 1.0;
    } else {
        l.SX = natW > 0 ? static_cast<double>(l.Width) / static_cast<double>(natW) : 1.0;
        l.SY = 1.0;
    }
    const double mx = VirtualMouseX(), my = VirtualMouseY();
    const int64_t halfW = Nearest(static_cast<double>(l.W / 2) * l.SX);
    const int64_t halfH = Nearest(static_cast<double>(l.H / 2) * l.SY);
    l.RowX = ToInt(static_cast<double>(l.X + Nearest(static_cast<double>(l.EW) * l.SX)) + Style.EquipSpacing * l.SX);
    for (size_t i = 0; i < l.Slots.size(); ++i) {
        SlotBox box;
        const double c = static_cast<double>(l.Cum[i]);
        if (passive) {
            // Scrolling shifts the boxes against the panel, so a larger scroll value moves them
            // left here and up in the list. The hover test is cut off at the panel's far edge, so
            // the hidden part of a box does not react.
            const double left = static_cast<double>(l.X) - PassiveSlotPanelScroll;
            box.Left = ToInt(left + c * l.SX);
            box.CX = ToInt(left + static_cast<double>(halfW) + c * l.SX);
            box.CY = l.Y + Nearest(static_cast<double>(l.H / 2) * l.SY);
            box.Hovered = box.Left <= mx && mx <= static_cast<double>(std::min(l.X + l.Width, box.Left + l.W)) &&
                          static_cast<double>(l.Y) <= my && my <= static_cast<double>(l.Y + l.Height - 1);
        } else {
            box.Left = l.RowX;
            box.CY = ToInt(static_cast<double>(l.Y) - SlotPanelScroll + static_cast<double>(halfH) + c * l.SY);
            box.CX = l.RowX + halfW;
            box.Hovered = l.RowX <= mx && mx <= static_cast<double>(std::min(l.X + l.Width, l.RowX + l.W) - 1) &&
                          static_cast<double>(box.CY - halfH) <= my &&
                          my <= static_cast<double>(std::min(l.Y + l.Height, box.CY + halfH));
        }
        l.Boxes.push_back(box);
    }
    return l;
}

namespace {

// Scrolls toward range (> 0 direction) or 0 while the mouse rests 10 or more
// pixels from the panel's centre line; the step grows with the distance.
void ScrollPanel(float& scroll, double range, double mouse, double centre) {
    // The step follows the frame's time factor and the distance from the edge of the resting zone,
    // so it starts from 0 there and does not jump.
    const auto step = [&](double d) { return fTimeMult * Style.EquipSlotScrollSpeed * std::fabs(mouse - d); };
    if (mouse >= centre + 10) {
        // When the contents fit, range is 0 or less and a scroll of 0 is not below it, so nothing
        // moves. Near the end the value snaps: at 95 of 100 with a step of 8 it becomes exactly
        // 100 instead of overshooting.
        if (scroll < range) {
            const double st = step(centre + 10);
            scroll = std::fabs(scroll - range) <= st ? static_cast<float>(range) : static_cast<float>(scroll + st);
        }
    } else if (mouse <= centre - 10) {
        if (scroll > 0) {
            const double st = step(centre - 10);
            scroll = scroll <= st ? 0.0f : static_cast<float>(scroll - st);
        }
    }
}

int32_t I32(int64_t v) {
    return SaturateToInt(v);
}

// Narrows the drawing to the panel's rectangle within the current viewport
// (the caller's SavedViewport puts the old one back).
void ClipViewportTo(int64_t x, int64_t y, int64_t w, int64_t h) {
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    GetVirtualViewport(vx, vy, vw, vh);
    int32_t cx = 0, cy = 0, cw = 0, ch = 0;
    IntersectRects(vx, vy, vw, vh, I32(x), I32(y), I32(w), I32(h), cx, cy, cw, ch);
    // Rectangles that do not overlap could leave a negative size, which is raised to 0.
    SetVirtualViewport(cx, cy, std::max(cw, 0), std::max(ch, 0));
}

} // namespace

// Draws the ship's picture, then for each listed slot a marker on that picture, a line from marker
// to box, and the box itself through DrawEquipSlot. A slot that refuses the held thing does not
// count as hovered here, so it does not light up.
uint8_t Ship::DrawSlotPanel(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel) {
    const SlotListLayout l = LayOutSlots(false, x, y, w, h);
    const ShipRow& type = ShipTypes::RowOrEmpty(TypeIndex);
    const Shift shift = ShiftOf(panel);
    // Slot positions are given in pixels of the ship's normal picture and must be carried over to
    // the equipment picture. With widths of 200 and 100, kx is 0.5 and an XPos of 80 lands 40
    // pixels from the left at SX 1. Without a normal picture the factor is 0.
    const double kx = type.Image && type.Image->Width() > 0 ? static_cast<double>(l.EW) / type.Image->Width() : 0;
    const double ky = type.Image && type.Image->Height() > 0 ? static_cast<double>(l.EH) / type.Image->Height() : 0;
    const double imageScaleY =
        l.Height > 0 ? std::max(1.0, static_cast<double>(l.EH) / static_cast<double>(l.Height)) : 1.0;

    // Must stay a named local: it holds the old viewport until the method ends, so the clipping
    // lasts for the whole drawing.
    SavedViewport saved;
    ClipViewportTo(l.X, l.Y, l.Width, l.Height);

    if (panel && panel->Tinted == 1) UseTint(*panel);
    SetBlend(BlendMode::Alpha);
    SetScale(static_cast<float>(l.SX), static_cast<float>(imageScaleY));
    const int64_t middleY = l.Y + l.Height / 2;
    if (type.EquipImage)
        DrawImage(type.EquipImage, static_cast<float>(l.X + Nearest(static_cast<double>(l.EW / 2) * l.SX)),
                  static_cast<float>(middleY), 0);
    SetScale(1, 1);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);

    const int64_t halfH = Nearest(static_cast<double>(l.H / 2) * l.SY);
    for (size_t i = 0; i < l.Slots.size(); ++i) {
        const int32_t slot = l.Slots[i];
        const SlotBox& box = l.Boxes[i];
        const EquipmentSlotRecord& record = type.EquipmentSlots[static_cast<size_t>(slot)];
        SetBlend(BlendMode::Alpha);
        const uint8_t canDrop = CanDropOnSlot(slot);
        const bool hovered = canDrop == 1 && box.Hovered;
        const bool filled = EquipSlotContent[static_cast<size_t>(slot)] != 0;
        const int64_t px = l.X + Nearest(record.XPos * kx * l.SX);
        const int64_t py = middleY - Nearest(static_cast<double>(l.EH / 2) * imageScaleY) +
                           Nearest(record.YPos * ky * imageScaleY);
        const RGBAColour& colour =
            filled ? Pick(Style.ClrFullEquipSlot, Style.ClrFullEquipSlotHL, Style.ClrFullEquipSlotHL2, canDrop == 1, hovered)
                   : Pick(Style.ClrFreeEquipSlot, Style.ClrFreeEquipSlotHL, Style.ClrFreeEquipSlotHL2, canDrop == 1, hovered);
        // A line is drawn only while the box's centre is inside the panel; otherwise it would lead
        // to a box scrolled out of sight.
        if (box.CY - l.Y > 0 && box.CY - l.Y < l.Height) {
            UseColour(colour, shift);
            DrawLine(static_cast<float>(px), static_cast<float>(py), static_cast<float>(box.Left),
                     static_cast<float>(box.CY));
        }
        UseColour(Pick(Style.ClrEquipSlotBG, Style.ClrEquipSlotBGHL, Style.ClrEquipSlotBGHL2, canDrop == 1, hovered),
                  shift);
        // A square of 5 by 5 around the slot's point gives the marker a ground; it is then filled
        // over for an equipped slot or merely outlined for a free one.
        DrawRect(static_cast<float>(px - 2), static_cast<float>(py - 2), 5, 5);
        UseColour(colour, shift);
        if (filled) {
            DrawRect(static_cast<float>(px - 2), static_cast<float>(py - 2), 5, 5);
        } else {
            const float l0 = static_cast<float>(px - 2), r0 = static_cast<float>(px + 2);
            const float t0 = static_cast<float>(py - 2), b0 = static_cast<float>(py + 2);
            DrawLine(l0, t0, r0, t0);
            DrawLine(r0, t0, r0, b0);
            DrawLine(r0, b0, l0, b0);
            DrawLine(l0, b0, l0, t0);
        }
        // DrawEquipSlot builds on the current blending, colour and scale, so they are set just
        // before it, and set back after it for the next slot's marker and line.
        SetBlend(BlendMode::Alpha);
        SetColor(255, 255, 255);
        SetAlpha(1);
        SetScale(static_cast<float>(l.SX), static_cast<float>(l.SY));
        // Boxes that still overlap the panel are drawn, cut by the viewport; those wholly outside
        // are skipped.
        if (box.CY - l.Y - halfH <= l.Height && box.CY - l.Y + halfH >= 0)
            DrawEquipSlot(slot, I32(box.CX), I32(box.CY), static_cast<float>(l.SX), static_cast<float>(l.SY), canDrop,
                          hovered ? 1 : 0, panel);
        SetScale(1, 1);
        SetBlend(BlendMode::Mask);
        SetColor(255, 255, 255);
    }
    return 1;
}

uint8_t Ship::SlotPanelInput(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* /*panel*/) {
    const SlotListLayout l = LayOutSlots(false, x, y, w, h);
    const double mx = VirtualMouseX(), my = VirtualMouseY();
    // The list scrolls only while the mouse is over the column of boxes, not over the ship's
    // picture. The layout was taken before scrolling, so the boxes handled below still stand where
    // the mouse test found them, and the move shows from the next layout on.
    if (l.RowX <= mx && mx <= static_cast<double>(std::min(l.X + l.Width, l.RowX + l.W)) &&
        static_cast<double>(l.Y) <= my && my <= static_cast<double>(l.Y + l.Height))
        ScrollPanel(SlotPanelScroll, static_cast<double>(l.Total - l.Height), my,
                    static_cast<double>(l.Y + l.Height / 2));
    // Every listed slot, seen or scrolled away: a held thing must find its way back.
    for (size_t i = 0; i < l.Slots.size(); ++i)
        EquipSlotInput(l.Slots[i], I32(l.Boxes[i].CX), I32(l.Boxes[i].CY), static_cast<float>(l.SX), 1.0f,
                       l.Boxes[i].Hovered ? 1 : 0);
    return 1;
}

// The counterpart of DrawSlotPanel for passive slots: a horizontal row without the ship's picture,
// markers or lines. Here boxes are skipped by their horizontal position, as the row scrolls
// sideways.
uint8_t Ship::DrawPassiveSlotPanel(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel) {
    const SlotListLayout l = LayOutSlots(true, x, y, w, h);
    SavedViewport saved;
    ClipViewportTo(l.X, l.Y, l.Width, l.Height);
    SetScale(1, static_cast<float>(l.SY));
    const int64_t halfW = Nearest(static_cast<double>(l.W / 2) * l.SX);
    for (size_t i = 0; i < l.Slots.size(); ++i) {
        const int32_t slot = l.Slots[i];
        const SlotBox& box = l.Boxes[i];
        SetBlend(BlendMode::Alpha);
        const uint8_t canDrop = CanDropOnSlot(slot);
        const bool hovered = canDrop == 1 && box.Hovered;
        if (box.CX - l.X - halfW <= l.Width && box.CX - l.X + halfW >= 0)
            DrawEquipSlot(slot, I32(box.CX), I32(box.CY), static_cast<float>(l.SX), static_cast<float>(l.SY), canDrop,
                          hovered ? 1 : 0, panel);
        SetBlend(BlendMode::Mask);
        SetColor(255, 255, 255);
    }
    SetScale(1, 1);
    return 1;
}

uint8_t Ship::PassiveSlotPanelInput(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* /*panel*/) {
    const SlotListLayout l = LayOutSlots(true, x, y, w, h);
    const double mx = VirtualMouseX(), my = VirtualMouseY();
    // The row fills its panel, so the whole panel is the scrolling area, and the horizontal mouse
    // position drives it.
    if (static_cast<double>(l.X) <= mx && mx <= static_cast<double>(l.X + l.Width) && static_cast<double>(l.Y) <= my &&
        my <= static_cast<double>(l.Y + l.Height))
        ScrollPanel(PassiveSlotPanelScroll, static_cast<double>(l.Total - l.Width), mx,
                    static_cast<double>(l.X + l.Width / 2));
    // As in the list, boxes scrolled out of view are handled too, because the return of a held
    // thing runs through EquipSlotInput.
    for (size_t i = 0; i < l.Slots.size(); ++i)
        EquipSlotInput(l.Slots[i], I32(l.Boxes[i].CX), I32(l.Boxes[i].CY), 1.0f, static_cast<float>(l.SY),
                       l.Boxes[i].Hovered ? 1 : 0);
    return 1;
}

// ---- The window ----

uint8_t Ship::EquipWindow(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, GUI_Common* /*panel*/) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    // The tooltip of a hovered thing is dealt with before the camera is needed, and it is dropped
    // while something is held. HoverItem carries type + 1, hence the 1 taken off; -1 as slot tells
    // ItemTooltip that no slot is involved.
    if (DragItem == 0 && HoverItem > 0) {
        if (HoverIsAmmo == 0)
            GUIObject::ShowTooltip(ItemTooltip(HoverItem - 1, HoverItemContents, -1));
        else
            GUIObject::ShowTooltip(AmmoTooltip(HoverItem - 1, Amount(HoverItemContents, HoverItem - 1)));
    }
    if (!camera) return 1;
    const std::vector<std::shared_ptr<GUIObject>>& widgets = camera->EquipMenuWidgets;
    // Closing leaves the method at once, so the overlay is not shown for a window that is going
    // away. Before that, the landing menu's button gets back the caption and tooltip for opening
    // the window.
    if (widgets.size() > 1 && widgets[1] && widgets[1]->IsDown(0) == 1) {
        if (auto button = std::dynamic_pointer_cast<GUI_Button>(camera->LandingMenuWidgets[3])) {
            button->SetTooltip({Text(kMouseoverOpenEquip)}, 0);
            button->Caption = Text(kOpenEquip);
        }
        return camera->CloseEquipMenu();
    }
    camera->ShowGUIOverlay();
    return 1;
}

uint8_t Ship::EquipWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                  const std::shared_ptr<GameObject>& object, GUI_Common& panel) {
    // AsShip gives null for an empty object as well as for one of another kind, and both return 0.
    // A ship gets its own result passed on.
    Ship* ship = AsShip(object);
    return ship ? ship->EquipWindow(x, y, w, h, &panel) : 0;
}

void Ship::DrawSlotPanelCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::shared_ptr<GameObject>& object, int32_t /*data*/, GUI_Common& panel) {
    // The drawing and input callbacks share this form: they find the ship behind the object, pass
    // the rectangle on, and do nothing when there is no ship.
    if (Ship* ship = AsShip(object)) ship->DrawSlotPanel(x, y, w, h, &panel);
}
void Ship::SlotPanelInputCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                  const std::shared_ptr<GameObject>& object, int32_t /*data*/, GUI_Common& panel) {
    if (Ship* ship = AsShip(object)) ship->SlotPanelInput(x, y, w, h, &panel);
}
void Ship::DrawPassiveSlotPanelCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                        const std::shared_ptr<GameObject>& object, int32_t /*data*/,
                                        GUI_Common& panel) {
    if (Ship* ship = AsShip(object)) ship->DrawPassiveSlotPanel(x, y, w, h, &panel);
}
void Ship::PassiveSlotPanelInputCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                         const std::shared_ptr<GameObject>& object, int32_t /*data*/,
                                         GUI_Common& panel) {
    if (Ship* ship = AsShip(object)) ship->PassiveSlotPanelInput(x, y, w, h, &panel);
}
