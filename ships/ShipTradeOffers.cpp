// The ship trade window of a landed ship: the station's offers paged
// through, what the trade leaves after selling the current ship, and the
// purchase, which replaces the player's ship by a new one landed at once.
#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/Station.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "ships/Ship.h"
#include "ships/ShipScreenSupport.h"
#include "ships/ShipTradeSupport.h"
#include "types/CommodityTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/CreationCaps.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using screens::IsBlank;
using screens::Text;

namespace {

constexpr int kTradeOffersUnitMoney = 5, kOpenShipTrade = 112, kMouseoverOpenShipTrade = 113, kBalance = 133,
              kOwnMoney = 134, kEquipRev = 135, kCargoRev = 136, kShipRev = 137, kRemains = 139,
              kShipCost = 140, kTooExpensive = 141, kTechData = 142, kMouseoverBuy = 143,
              kMouseoverNoBuy = 144, kOwnShip = 145;

// The ship trade window's pieces in the camera's array.
constexpr size_t kOfferClose = 1, kOfferTitle = 3, kOfferPrevious = 4, kOfferNext = 5, kOfferHeadline = 6, kOfferPrice = 7,
                 kOfferDescription = 8, kOfferTech = 9, kOfferBalanceText = 10, kOfferBuy = 11, kOfferCount = 12;

std::string Num(int64_t v) {
    return std::to_string(v);
}

template <class T = GUI_Button> std::shared_ptr<T> Widget(const Camera& camera, size_t i) {
    const std::vector<GUIObjectPtr>& w = camera.ShipTradeMenuWidgets;
    return i < w.size() ? std::dynamic_pointer_cast<T>(w[i]) : nullptr;
}

// What the station pays for a ship of its type with this much armour; a
// type without armour counts as undamaged.
int64_t HullValue(const Ship& ship) {
    const ShipRow& type = ShipTypes::RowOrEmpty(ship.TypeIndex);
    if (type.MaxArmor <= 0) return type.SellPrice;
    return Round(static_cast<double>(type.SellPrice) * ship.Armor / type.MaxArmor);
}

// The offer's type row and its ship type, when both are in their tables.
const ShipTradeOfferRow* OfferRow(const ShipTradeOffer& offer) {
    if (!ShipTradeOfferTypes::HasRow(offer.OfferType)) return nullptr;
    const ShipTradeOfferRow& row = ShipTradeOfferTypes::Types[static_cast<size_t>(offer.OfferType)];
    return ShipTypes::HasRow(row.ShipType) ? &row : nullptr;
}

void ResetMenuButton(Camera& camera) {
    if (auto button = std::dynamic_pointer_cast<GUI_Button>(camera.LandingMenuWidgets[4])) {
        button->Caption = Text(kOpenShipTrade);
        button->SetTooltip({Text(kMouseoverOpenShipTrade)}, 0);
    }
}

// A rule of 17 characters, shortened until it is no wider than the limit.
std::string Rule(char c, int64_t limit) {
    std::string rule(17, c);
    while (rule.size() > 1 && TextWidth(rule) > limit)
        rule.pop_back();
    return rule;
}

} // namespace

uint8_t Ship::ShipOfferPanel(int32_t index) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    const std::shared_ptr<Player> player = GetControllingPlayer();
    if (!camera || !player || !LandedOn || camera->ShipTradeMenuWidgets.size() < kOfferCount) return 0;
    const std::shared_ptr<ShipTradeOffer> offer = LandedOn->GetShipTradeOffer(index);
    if (!offer) return 0;
    camera->ShipTradeMenuState[0] = index;
    const ShipTradeOfferRow* known = OfferRow(*offer);
    const ShipTradeOfferRow& row = ShipTradeOfferTypes::RowOrEmpty(offer->OfferType);
    const ShipRow& sold = ShipTypes::RowOrEmpty(known ? row.ShipType : -1);
    const GUIWindowPtr& window = camera->ShipTradeMenuWindow;
    const double pw = window ? std::max(window->GetPixelWidth(), 1) : 1;
    const double ph = window ? std::max(window->GetPixelHeight(), 1) : 1;

    if (auto title = Widget<GUI_Common>(*camera, kOfferTitle)) {
        title->Image = row.TitleImage;
        title->Width = static_cast<float>((row.TitleImage ? row.TitleImage->Width() : 0) * 100.0 / pw);
        title->Height = static_cast<float>((row.TitleImage ? row.TitleImage->Height() : 0) * 100.0 / ph);
    }
    const auto setText = [&](size_t i, const std::string& text) {
        if (auto area = Widget<GUI_TextArea>(*camera, i)) area->SetText(text);
    };
    const std::string& className =
        ShipClass::HasRow(sold.Class) && known ? ShipClass::Types[static_cast<size_t>(sold.Class)].Name : "";
    setText(kOfferHeadline, "<BIG>" + row.Name + "<BR>" + className);
    setText(kOfferPrice, "<BIG>" + Num(offer->CurrentPrice) + " " + Text(kTradeOffersUnitMoney));

    const int64_t equip = GetEquipmentValue(), cargo = GetCargoValue(), hull = HullValue(*this);
    const int64_t balance = static_cast<int64_t>(player->Wealth) + equip + cargo + hull - offer->CurrentPrice;
    std::string note;
    if (auto buy = Widget(*camera, kOfferBuy)) {
        // An offer of a ship type that is gone can be looked at, not bought.
        if (balance < 0 || !known) {
            buy->Disabled = 1;
            buy->SetTooltip({Text(kMouseoverNoBuy)}, 0);
        } else {
            buy->Disabled = 0;
            buy->SetTooltip({Text(kMouseoverBuy)}, 0);
        }
    }
    if (balance < 0) note = Text(kTooExpensive);

    std::string underline = "_", doubleLine = "=";
    if (auto area = Widget<GUI_TextArea>(*camera, kOfferBalanceText)) {
        SetImageFont(Style.TextAreaFont);
        underline = Rule('_', static_cast<int64_t>(area->GetPixelWidth()) - 2 * int64_t{Style.TextAreaTextSpacing});
        doubleLine = Rule('=', TextWidth(underline));
        SetImageFont(Style.DefaultFont);
    }
    const std::string money = " " + Text(kTradeOffersUnitMoney);
    const std::string remains = balance < 0 ? "- " + Num(-balance) : Num(balance);
    setText(kOfferBalanceText, Text(kBalance) + Text(kOwnMoney) + " " + Num(player->Wealth) + money + "<BR>" + "+ " +
                              Num(equip) + money + " " + Text(kEquipRev) + "+ " + Num(cargo) + money + " " +
                              Text(kCargoRev) + "+ " + Num(hull) + money + " " + Text(kShipRev) + "- " +
                              Num(offer->CurrentPrice) + money + " " + Text(kShipCost) + underline + "<BR>" +
                              remains + money + " " + Text(kRemains) + "<BR>" + doubleLine + note);
    setText(kOfferDescription, row.Description);

    const std::string techLine = !sold.TechData.empty() && !IsBlank(sold.TechData[0]) ? sold.TechData[0] : "";
    if (auto tech = Widget<GUI_TextArea>(*camera, kOfferTech)) {
        tech->SetText(Text(kTechData) + techLine);
        const ShipRow& own = ShipTypes::RowOrEmpty(TypeIndex);
        if (!own.TechData.empty()) {
            std::vector<std::string> lines{Text(kOwnShip), ""};
            lines.insert(lines.end(), own.TechData.begin() + 1, own.TechData.end());
            tech->SetTooltip(lines, 500);
        } else {
            tech->SetTooltip({}, 500);
        }
    }
    return 1;
}

uint8_t Ship::ShipTradeWindow(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, GUI_Common* /*panel*/) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    if (!camera || !LandedOn || camera->ShipTradeMenuWidgets.size() < kOfferCount) return 1;
    std::array<int32_t, 2>& st = camera->ShipTradeMenuState;

    // 1. The offers changed under the window.
    if (!LandedOn->GetShipTradeOffer(st[0]) || LandedOn->LastShipTradeOfferIndex() != st[1]) {
        st[1] = LandedOn->LastShipTradeOfferIndex();
        if (st[1] == -1) {
            ResetMenuButton(*camera);
            return camera->CloseShipTradeMenu();
        }
        if (ShipOfferPanel(st[0]) == 0) ShipOfferPanel(st[1]);
    }
    // 2. The close button.
    if (auto close = Widget<GUIObject>(*camera, kOfferClose); close && close->IsDown(0) == 1) {
        ResetMenuButton(*camera);
        return camera->CloseShipTradeMenu();
    }
    // 3, 4. Paging, wrapping at both ends.
    if (auto previous = Widget(*camera, kOfferPrevious); previous && previous->Repeat(0, 250))
        if (ShipOfferPanel(st[0] - 1) == 0) ShipOfferPanel(st[1]);
    if (auto next = Widget(*camera, kOfferNext); next && next->Repeat(0, 250))
        if (ShipOfferPanel(st[0] + 1) == 0) ShipOfferPanel(0);
    // 5. The purchase closes this window and removes this ship: nothing of
    // either is touched after it.
    if (auto buy = Widget(*camera, kOfferBuy); buy && buy->Disabled == 0 && buy->GetClicks(0) == 1) {
        BuyOfferedShip(st[0]);
        return 1;
    }
    camera->ShowGUIOverlay();
    return 1;
}

std::shared_ptr<Ship> Ship::BuyOfferedShip(int32_t index) {
    // Locals: the take-off closes the window whose callback runs this, and
    // this ship leaves the world at the end.
    const std::shared_ptr<Ship> old = std::static_pointer_cast<Ship>(shared_from_this());
    const std::shared_ptr<Station> station = LandedOn;
    const std::shared_ptr<Player> player = GetControllingPlayer();
    if (!station || !player) return nullptr;
    const std::shared_ptr<ShipTradeOffer> offer = station->GetShipTradeOffer(index);
    if (!offer) return nullptr;
    const ShipTradeOfferRow* row = OfferRow(*offer);
    if (!row) return nullptr;
    const int32_t soldType = row->ShipType;
    // A ship the engine will not make now (its live or frame limit) is not
    // sold: asked before the money moves and the old ship leaves the pad, so
    // the pilot keeps both and the offer stays.
    if (!Ship::HasRow(soldType) || CreationCaps::Refuses(CreationKind::Ship, ShipList.ItemCount)) return nullptr;

    // 1. The money, loaded ammunition included.
    player->Wealth = SaturateToInt(static_cast<int64_t>(player->Wealth) + GetEquipmentValue() +
                                   GetAmmoValue() + GetCargoValue() + HullValue(*this) - offer->CurrentPrice);
    // 2. Out of the station, silently.
    TakeOff(station, 1);
    // 3. The new ship where the old one stands, empty.
    const std::shared_ptr<Ship> bought = Ship::Create(soldType, TruncToInt(XPos), TruncToInt(YPos));
    if (!bought) return nullptr;
    bought->ResizeCargoGrid(true);
    bought->ResizeEquipSlots(1);
    // 4.
    bought->HasAI = HasAI;
    bought->DeactivatedHasAI = DeactivatedHasAI;
    bought->AdditionalBehaviour = AdditionalBehaviour;
    bought->SmartTargetting = SmartTargetting;
    bought->Name = Name;
    // 5. The offer's equipment.
    for (int32_t slot = 0; slot < bought->SlotCount() && slot < row->ConfigurationCount(); ++slot) {
        const int32_t item = row->Configuration[static_cast<size_t>(slot)] - 1;
        if (!Commodity::HasRow(item)) continue;
        const std::vector<int32_t>* ammo = static_cast<size_t>(slot) < row->ConfigurationAmmo.size()
                                               ? &row->ConfigurationAmmo[static_cast<size_t>(slot)]
                                               : nullptr;
        bought->SetEquipSlotContent(slot, item, 0, ammo, -1);
    }
    // 6. Its cargo: one draw per commodity type, also for an empty range.
    for (int32_t c = 0; c < Commodity::TypeCount(); ++c) {
        const std::array<int32_t, 2> range =
            static_cast<size_t>(c) < row->CargoContent.size() ? row->CargoContent[static_cast<size_t>(c)]
                                                              : std::array<int32_t, 2>{0, 0};
        const int32_t n = Rand(range[0], range[1]);
        bought->AddCargo(c, n, 0, &Commodity::Types[static_cast<size_t>(c)].StartAmmo, -1);
    }
    // 7.
    bought->Armor *= row->ArmorMult;
    // 8.
    station->RemoveShipTradeOfferAt(station->IndexOfShipTradeOffer(offer.get()));
    // 9.
    if (const std::shared_ptr<Sector> sector = ParentSector.lock(); sector && bought->ParentSector.lock() != sector) {
        if (const std::shared_ptr<Sector> other = bought->ParentSector.lock()) other->RemoveObject(bought, -1, false);
        sector->AddObject(bought, true);
    }
    // 10.
    player->AddControlled(bought);
    if (player->HomeBase == old) player->HomeBase = bought;
    player->SetControlObject(bought);
    // 11. The station takes the old ship's goods, equipment and ammunition.
    for (int32_t k = 0; k < Commodity::TypeCount() && static_cast<size_t>(k) < station->Count.size(); ++k) {
        int32_t& stock = station->Count[static_cast<size_t>(k)];
        stock =
            SaturateToInt(static_cast<int64_t>(stock) + CountInCargo(k) + CountEquipped(k) + GetAmmoCount(k));
    }
    // 12. The new ship lands whatever speed it was made with.
    old->Remove();
    bought->RestoreLanding(station);
    return bought;
}

uint8_t Ship::ShipTradeWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                      const std::shared_ptr<GameObject>& object, GUI_Common& panel) {
    auto* ship = dynamic_cast<Ship*>(object.get());
    return ship ? ship->ShipTradeWindow(x, y, w, h, &panel) : 0;
}
