// The trade window's texts and tooltips: what the commodity is, what the
// amount costs or brings, why More or Less refuses, the stock, and what a
// hovered cargo item holds.
#include "core/Geometry.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Image.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "ships/ShipScreenSupport.h"
#include "ships/ShipTradeSupport.h"
#include "types/CommodityTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipTypes.h"

#include <cstdlib>

using screens::IsBlank;
using screens::Text;

namespace trade {

namespace {

// Slots of the texts read through Text. Several are the first of a run read by offset, such as
// kNoBuy0 (22 to 25), kNoSell0 (27, 28), kEquipAmount1 (69 to 71) and kMouseoverEquipAmount1 (74
// to 77), so moving one moves its whole run.
constexpr int kUnitMoney = 5, kSinglePriceText = 7, kTotalPrice = 10, kAveragePrice = 11, kAmountText = 15,
              kBuy = 16, kSell = 17, kMouseoverMore = 18, kMouseoverLess = 19, kNoBuy = 21, kNoBuy0 = 22,
              kNoSell = 26, kNoSell0 = 27, kUnitCargo = 42, kCargoSelect = 43, kNoCargoSelect = 44,
              kTechDataText = 66, kTechHint = 67, kMaxCargo = 68, kEquipAmount1 = 69, kEquipAmount2 = 72,
              kMouseoverEquipAmount1 = 74, kMouseoverEquipAmount2 = 78, kMouseoverFilterShowAll = 83,
              kMouseoverFilterEquip = 84, kMouseoverNoFilterEquip = 86, kMouseoverAmmo = 88,
              kMouseoverPriceEquip = 89, kMouseoverPriceAmmoLoad = 90, kMouseoverPriceAmmoUsed = 91,
              kAmmoSize = 92;

std::string Num(int64_t v) {
    return std::to_string(v);
}
// Takes 64 bits so that even the lowest 32-bit amount can be negated without overflow.
int64_t Abs(int64_t v) {
    return v < 0 ? -v : v;
}

// Does nothing when the piece is absent or is not a text area, so callers need no test of their
// own.
void SetText(const TradeWindowView& v, size_t i, const std::string& text) {
    if (auto area = v.Widget<GUI_TextArea>(i)) area->SetText(text);
}

// Returns a reference, so the empty name for a category outside the table must be a static that
// outlives the call.
const std::string& CategoryName(int32_t category) {
    static const std::string none;
    return ItemCategory::HasRow(category) ? ItemCategory::Types[static_cast<size_t>(category)].Name : none;
}

// The first TechData line when it is not blank.
const std::string* TechLine(const CommodityRow& row) {
    // The pointer leads into the row itself and is valid as long as the row is. A non-null result
    // also proves that TechData has a first line, which TradeCargoTooltip relies on.
    return !row.TechData.empty() && !IsBlank(row.TechData[0]) ? &row.TechData[0] : nullptr;
}

// The two comma-separated parts of a mouse-over text.
std::vector<std::string> TwoFields(int slot) {
    return {GetField(Text(slot), 1, ","), GetField(Text(slot), 2, ",")};
}

// Equipment: the hold line counts the slots that take the item.
void WriteEquipmentInfo(Ship& ship, const TradeWindowView& v, const CommodityRow& row, int32_t cur) {
    // The tooltip explains the slots and the per-ship limit, the text gives filled against usable
    // slots. Both replace the cargo cell figures that WriteCommodityTexts writes when State[4] is
    // 0.
    const ShipRow& type = ShipTypes::RowOrEmpty(ship.TypeIndex);
    const int32_t category = row.ItemCategory;
    int64_t slots = 0, filled = 0;
    for (size_t i = 0; i < type.EquipmentSlots.size(); ++i) {
        const std::vector<uint8_t>& support = type.EquipmentSlots[i].SupportList;
        // A support list may be shorter than the category table; a category beyond its end counts
        // as not supported.
        if (category < 0 || static_cast<size_t>(category) >= support.size() ||
            support[static_cast<size_t>(category)] == 0)
            continue;
        ++slots;
        // Whatever sits in a supporting slot counts as filled, not just the current commodity.
        if (i < ship.EquipSlotContent.size() && ship.EquipSlotContent[i] != 0) ++filled;
    }
    // Both limits are stored plus one, with 0 for no limit. With l = 3 and m = 0 the limit is 2;
    // with l = 3 and m = 5 it is the smaller of 2 and 4; with both 0 it stays -1, which means
    // unlimited. A stored 1 gives 0: none may be fitted.
    const int64_t l = screens::Amount(type.MaxEquipList, cur), m = row.MaxEquipped;
    int64_t limit = -1;
    if (l != 0 && m == 0)
        limit = l - 1;
    else if (m != 0 && l == 0)
        limit = m - 1;
    else
        limit = std::min(l - 1, m - 1);

    std::vector<std::string> lines;
    // These lines are composed before the limit lowers slots, so the tooltip names the full number
    // of supporting slots. With 4 slots and a limit of 2 it says 4, while the text written at the
    // end says 2.
    if (slots > 0) {
        lines = {Text(kEquipAmount1), Text(kEquipAmount1 + 1) + " " + CategoryName(category) + ": " + Num(slots),
                 Text(kEquipAmount1 + 2) + " " + Num(filled)};
    } else {
        lines = {Text(kEquipAmount2), Text(kEquipAmount2 + 1) + " " + CategoryName(category) + "!"};
    }
    if (limit > -1) {
        slots = std::min(slots, limit);
        lines.emplace_back();
        // The size including the separator just added. If none of the limit texts is set, the size
        // is unchanged at the end and the separator is taken off again.
        const size_t blank = lines.size();
        // Tests the bare text of the slot, because the composed line is never empty once a number
        // or type name has been appended.
        const auto add = [&](int slot, const std::string& line) {
            if (!Text(slot).empty()) lines.push_back(line);
        };
        // Here limit can only be 0, as -1 was excluded above.
        if (limit < 1) {
            add(kMouseoverEquipAmount2, Text(kMouseoverEquipAmount2));
            add(kMouseoverEquipAmount2 + 1, Text(kMouseoverEquipAmount2 + 1));
            add(kMouseoverEquipAmount2 + 2, row.TypeName + " " + Text(kMouseoverEquipAmount2 + 2));
        } else {
            add(kMouseoverEquipAmount1, Text(kMouseoverEquipAmount1));
            add(kMouseoverEquipAmount1 + 1, Text(kMouseoverEquipAmount1 + 1));
            add(kMouseoverEquipAmount1 + 2, Text(kMouseoverEquipAmount1 + 2) + " " + Num(limit) + " " + row.TypeName);
            add(kMouseoverEquipAmount1 + 3, Text(kMouseoverEquipAmount1 + 3));
        }
        if (lines.size() == blank) lines.pop_back();
    }
    if (auto info = v.Widget<GUI_TextArea>(kCargoInfo)) {
        info->SetTooltip(lines, 0);
        info->SetText(Num(v.Owner->Wealth) + " " + Text(kUnitMoney) + "<BR>" + Text(kAmountText) + " " +
                      Num(filled) + " / " + Num(slots) + " " + Text(kUnitCargo));
    }
}

// The suffix of an ammunition line that takes more or less than one unit of room.
std::string AmmoSizeSuffix(const CommodityRow& ammo) {
    // A size of exactly 1 is the normal case and gets no suffix.
    return ammo.AmmoSize != 1 ? "  (" + Text(kAmmoSize) + ": " + Num(ammo.AmmoSize) + ")" : std::string();
}

} // namespace

// Expects a view that tested true: the camera, owner, station and State[4] are used unchecked.
// State[4] chooses between the plain cargo view (0) and the equipment view with its two filter
// buttons.
void WriteCommodityTexts(Ship& ship, const TradeWindowView& v) {
    const int32_t cur = v.Current();
    const std::vector<int32_t>& st = v.State;
    if (st[4] != 0) {
        if (auto showAll = v.Button(kFilterShowAll)) showAll->SetTooltip({Text(kMouseoverFilterShowAll)}, 0);
        if (auto equip = v.Button(kFilterEquip)) {
            std::vector<std::string> lines{Text(kMouseoverFilterEquip), Text(kMouseoverFilterEquip + 1)};
            // The button's Disabled flag is read here, not set, so it must be up to date before
            // this call or the tooltip will lack or wrongly carry the refusal lines.
            if (equip->Disabled == 1) {
                lines.emplace_back();
                for (int slot : {kMouseoverNoFilterEquip, kMouseoverNoFilterEquip + 1})
                    if (!IsBlank(Text(slot))) lines.push_back(Text(slot));
                // Two fixed lines plus the separator make 3: no refusal text followed, so the
                // separator goes.
                if (lines.size() == 3) lines.pop_back();
            }
            equip->SetTooltip(lines, 0);
        }
    }
    const bool known = Commodity::HasRow(cur);
    const CommodityRow& row = Commodity::RowOrEmpty(cur);

    if (auto title = v.Widget<GUI_Common>(kTitleImage)) {
        title->Image = known ? row.TitleImage : nullptr;
        const GUIWindowPtr& window = v.Cam->TradeMenuWindow;
        // At least 1 pixel, so the percentages below never divide by zero.
        const double pw = window ? std::max(window->GetPixelWidth(), 1) : 1;
        const double ph = window ? std::max(window->GetPixelHeight(), 1) : 1;
        const double iw = title->Image ? title->Image->Width() : 0, ih = title->Image ? title->Image->Height() : 0;
        // Sizes are percentages of the window, capped at 40 on each axis separately. A 300 pixel
        // wide image in a 600 pixel wide window would be 50 and becomes 40.
        title->Width = static_cast<float>(std::min(iw * 100 / pw, 40.0));
        title->Height = static_cast<float>(std::min(ih * 100 / ph, 40.0));
    }
    // Handed over before the test for a known commodity, so the graph's draw callback data also
    // follows an index that has no row.
    if (auto graph = v.Widget<GUI_Common>(kDescriptionImage)) graph->DrawCallbackData = cur;
    if (!known) {
        for (size_t i : {kHeadline, kSinglePrice, kCargoInfo, kDescription, kTechText})
            SetText(v, i, "");
        return;
    }
    // The price at amount 0. WritePriceTexts writes the same piece for the pending amount, so
    // whichever of the two runs last decides what is shown.
    SetText(v, kSinglePrice,
            Text(kSinglePriceText) + " " + Num(Abs(v.Dock->GetPrice(cur, 0, 0, 0, 0))) + " " + Text(kUnitMoney));
    SetText(v, kHeadline, "<BIG>" + row.TypeName + "<BR>" + CategoryName(row.ItemCategory));
    if (st[4] == 0) {
        // In this view the hold is measured in cargo cells, set against the units of this
        // commodity on board.
        const int32_t held = ship.CountInCargo(cur), cells = ship.GetCargoCellCount();
        if (auto info = v.Widget<GUI_TextArea>(kCargoInfo)) {
            info->SetTooltip({Text(kMaxCargo) + " " + Num(cells) + " " + Text(kUnitCargo),
                              row.TypeName + " " + Text(kAmountText) + " " + Num(held)},
                             0);
            info->SetText(Num(v.Owner->Wealth) + " " + Text(kUnitMoney) + "<BR>" + Text(kAmountText) + " " +
                          Num(held) + " / " + Num(cells) + " " + Text(kUnitCargo));
        }
    } else {
        WriteEquipmentInfo(ship, v, row, cur);
    }
    SetText(v, kDescription, row.Description);
    const std::string* tech = TechLine(row);
    // Without a tech line the old text stays in the piece, which is harmless because the piece is
    // hidden below. Description and graph take its place, so the two groups are never shown
    // together.
    if (tech) SetText(v, kTechText, Text(kTechDataText) + *tech + Text(kTechHint));
    for (size_t i : {kDescriptionImage, kDescription})
        if (auto w = v.Widget<GUIObject>(i)) w->Hidden = tech ? 1 : 0;
    if (auto w = v.Widget<GUIObject>(kTechText)) w->Hidden = tech ? 0 : 1;
}

// Reads the signed pending amount, above 0 for a purchase and below 0 for a sale, and shows
// magnitudes for amount, total and unit price.
void WritePriceTexts(Ship& ship, const TradeWindowView& v) {
    const int32_t cur = v.Current(), pending = v.Pending();
    if (!Commodity::HasRow(cur)) {
        for (size_t i : {kAmount, kTotal, kSinglePrice})
            SetText(v, i, "");
        return;
    }
    const CommodityRow& row = Commodity::Types[static_cast<size_t>(cur)];
    // Goods and the value of sold contents are added with their signs before the magnitude is
    // taken. With goods -1000 and contents -200 for a pending amount of -4, the total shown is
    // 1200 and the average is -1200 / -4 = 300.
    const int64_t goods = v.Dock->GetTradeTotal(cur, pending, 0, 0);
    const int64_t contents = ship.GetSoldContentsValue();
    const int64_t total = goods + contents;
    SetText(v, kAmount, Text(kAmountText) + " " + Num(Abs(pending)) + " " + Text(kUnitCargo));
    std::string totalText = Text(kTotalPrice) + " " + Num(Abs(total)) + " " + Text(kUnitMoney);
    if (row.DynamicPrice == 2) {
        // A pending amount of 0 shows an average of 0 instead of dividing by it.
        const int64_t average = pending != 0 ? Round(static_cast<double>(total) / pending) : 0;
        totalText += "<BR>" + Text(kAveragePrice) + " " + Num(average) + " " + Text(kUnitMoney);
    }
    if (auto area = v.Widget<GUI_TextArea>(kTotal)) {
        area->SetText(totalText);
        // The empty tooltip is written on purpose: otherwise the split of an earlier amount would
        // stay on the piece.
        if (contents == 0) {
            area->SetTooltip({}, 0);
        } else {
            // The goods are shown without sign, the contents negated: -200 appears as 200 under
            // the load text, 200 as -200 under the used text.
            area->SetTooltip({Text(kMouseoverPriceEquip) + " " + Num(Abs(goods)) + " " + Text(kUnitMoney),
                              Text(contents < 0 ? kMouseoverPriceAmmoLoad : kMouseoverPriceAmmoUsed) + " " +
                                  Num(-contents) + " " + Text(kUnitMoney)},
                             0);
        }
    }
    SetText(v, kSinglePrice,
            Text(kSinglePriceText) + " " + Num(Abs(v.Dock->GetPrice(cur, pending, 0, 0, 0))) + " " +
                Text(kUnitMoney));
}

// More and Less each collect their refusals behind a heading line. A list longer than the heading
// both disables the button and becomes its tooltip, so the state and its explanation cannot
// disagree.
void WriteTradeButtons(Ship& ship, const TradeWindowView& v) {
    const int32_t cur = v.Current(), pending = v.Pending();
    const std::shared_ptr<GUI_Button> more = v.Button(kMore), less = v.Button(kLess), deal = v.Button(kTrade);
    SetText(v, kLabel, pending > 0 ? "<BIG>" + Text(kBuy) : pending < 0 ? "<BIG>" + Text(kSell) : "");
    if (!Commodity::HasRow(cur)) {
        for (const auto& b : {more, less, deal})
            if (b) b->Disabled = 1;
        return;
    }
    const CommodityRow& row = Commodity::Types[static_cast<size_t>(cur)];
    // Bit 1 lets a purchase grow and bit 2 lets a sale grow. A commodity beyond the end of
    // TradeMode gets 0, hence neither.
    const uint8_t mode =
        static_cast<size_t>(cur) < v.Dock->TradeMode.size() ? v.Dock->TradeMode[static_cast<size_t>(cur)] : 0;
    if (more) {
        std::vector<std::string> lines{Text(kNoBuy)};
        // Widened before adding, so the largest pending amount does not overflow. While a sale is
        // pending next is at most 0, and a stock of 0 does not refuse it.
        const int64_t next = static_cast<int64_t>(pending) + 1;
        if (v.Stock() < next) lines.push_back(Text(kNoBuy0));
        if (v.Owner->Wealth < v.Dock->GetTradeTotal(cur, SaturateToInt(next), 0, 0))
            lines.push_back(Text(kNoBuy0 + 1));
        // Room and buying mode matter only from 0 upwards; below that, More just takes back part
        // of a pending sale.
        if (pending >= 0 && !ship.HasCargoRoom(row.CargoWidth, row.CargoHeight)) lines.push_back(Text(kNoBuy0 + 2));
        // Replaces the reasons gathered so far: when the station does not sell this commodity,
        // stock, money and room are beside the point.
        if (pending >= 0 && (mode & 1) == 0) lines = {Text(kNoBuy), Text(kNoBuy0 + 3)};
        more->Disabled = lines.size() > 1 ? 1 : 0;
        more->SetTooltip(lines.size() > 1 ? lines : TwoFields(kMouseoverMore), 0);
    }
    if (less) {
        std::vector<std::string> lines{Text(kNoSell)};
        // The sale may reach what the hold contains, no further. With 3 on board, a pending amount
        // of -2 may go to -3, but -3 may not go to -4.
        if (static_cast<int64_t>(pending) - 1 < -static_cast<int64_t>(ship.CountInCargo(cur)))
            lines.push_back(Text(kNoSell0));
        // The mirror of the rule for More: from a pending purchase, Less only lowers that purchase
        // and needs no selling mode.
        if (pending <= 0 && (mode & 2) == 0) lines = {Text(kNoSell), Text(kNoSell0 + 1)};
        less->Disabled = lines.size() > 1 ? 1 : 0;
        less->SetTooltip(lines.size() > 1 ? lines : TwoFields(kMouseoverLess), 0);
    }
    if (deal) deal->Disabled = pending == 0 ? 1 : 0;
}

// A commodity without a row clears the text, while a known one that the station's Count does not
// reach shows 0.
void WriteStockText(const TradeWindowView& v) {
    SetText(v, kStock,
            Commodity::HasRow(v.Current())
                ? Text(kAmountText) + " " + Num(v.Stock()) + " " + Text(kUnitCargo)
                : std::string());
}

// Works from the shared hover state, not from the view's current commodity, which serves only to
// decide whether the tech data is added. The result is empty when nothing valid is hovered.
std::vector<std::string> TradeCargoTooltip(Ship& ship, const TradeWindowView& v) {
    std::vector<std::string> lines;
    // HoverItem holds the commodity index plus one, so 0 becomes -1 and fails the row test.
    const int32_t t = HoverItem - 1;
    if (!Commodity::HasRow(t)) return lines;
    const CommodityRow& item = Commodity::Types[static_cast<size_t>(t)];
    const std::vector<int32_t>& contents = HoverItemContents;
    const bool tradeable = v.Dock->IsCommodityTradeable(t, -1, -1, &ship);
    const std::string& select = Text(tradeable ? kCargoSelect : kNoCargoSelect);
    if (HoverIsAmmo == 1) {
        lines.push_back(item.TypeName + ": " + Num(screens::Amount(contents, t)) + " ");
        if (!IsBlank(select)) lines.push_back(select);
        return lines;
    }
    // Remembers whether a blank line is due before the next block.
    bool separate = false;
    lines.push_back(item.TypeName);
    const std::vector<int32_t> use = screens::CategorySums(contents);
    const int32_t types = Commodity::TypeCount();
    for (int32_t k = 0; k < ItemCategory::TypeCount(); ++k) {
        // The category capacity is stored plus one, with 0 or less for none; the type capacity is
        // used as it is. A category value of 21 is shown as 20.
        const int64_t catCap = Ship::GetAmmoCategoryCapacity(ship.TypeIndex, t, k);
        if (catCap <= 0) continue;
        lines.push_back(CategoryName(k) + ": " + Num(screens::Amount(use, k)) + "/" + Num(catCap - 1));
        for (int32_t c = 0; c < types; ++c) {
            const CommodityRow& ammo = Commodity::Types[static_cast<size_t>(c)];
            const int64_t typeCap = Ship::GetAmmoTypeCapacity(ship.TypeIndex, t, c);
            if (ammo.ItemCategory != k || typeCap <= 0) continue;
            std::string line = "- " + ammo.TypeName + ": " + Num(screens::Amount(contents, c));
            // A type's own capacity is shown only when it is tighter than its category's. Under a
            // category of 20, a type capacity of 5 adds "/5", while 20 adds nothing.
            if (typeCap < catCap - 1) line += "/" + Num(typeCap);
            lines.push_back(line + AmmoSizeSuffix(ammo));
            separate = true;
        }
    }
    for (int32_t c = 0; c < types; ++c) {
        const CommodityRow& ammo = Commodity::Types[static_cast<size_t>(c)];
        const int64_t typeCap = Ship::GetAmmoTypeCapacity(ship.TypeIndex, t, c);
        // Types whose category has a capacity are skipped here, since the loop above has already
        // listed them under it.
        if (typeCap <= 0 || Ship::GetAmmoCategoryCapacity(ship.TypeIndex, t, ammo.ItemCategory) > 0) continue;
        lines.push_back(ammo.TypeName + ": " + Num(screens::Amount(contents, c)) + "/" + Num(typeCap) +
                        AmmoSizeSuffix(ammo));
        separate = true;
    }
    if (item.IsAmmo != 0 && !IsBlank(Text(kMouseoverAmmo))) {
        lines.push_back(Text(kMouseoverAmmo));
        separate = true;
    }
    const int32_t cur = v.Current();
    if (Commodity::HasRow(cur) && item.ItemCategory == Commodity::Types[static_cast<size_t>(cur)].ItemCategory &&
        TechLine(item)) {
        if (separate) lines.emplace_back();
        // The tech data brings its own trailing blank line, so the selection hint must not add a
        // second one.
        separate = false;
        // Skips the first tech line; TechLine has just shown that it exists, so begin() + 1 stays
        // in range.
        lines.insert(lines.end(), item.TechData.begin() + 1, item.TechData.end());
        lines.emplace_back();
    }
    if (!IsBlank(select)) {
        if (separate) lines.emplace_back();
        lines.push_back(select);
    }
    return lines;
}

TradeWindowView TradeView(Ship& ship) {
    // State is a reference and must bind to something even for a refused view. This shared list is
    // cleared on each refusal, so its size stays below the 9 values a valid view needs.
    static std::vector<int32_t> none;
    std::shared_ptr<Camera> camera = ship.GetPlayerCamera();
    std::shared_ptr<Player> player = ship.GetControllingPlayer();
    // Only the ship the window was opened for trades through it.
    if (!camera || !player || !ship.LandedOn || camera->TradeMenuShip.lock().get() != &ship ||
        camera->TradeMenuState.size() < 9 || camera->TradeMenuWidgets.size() < kWidgetCount) {
        none.clear();
        return {nullptr, nullptr, nullptr, none};
    }
    // The view shares ownership of the camera, so its State reference stays usable while the view
    // lives, and writes through it change the camera's own values.
    return {camera, player, ship.LandedOn, camera->TradeMenuState};
}

} // namespace trade
