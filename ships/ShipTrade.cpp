// The trade window of a landed ship: which commodity is shown, the amount to
// trade set with More and Less and held within stock, hold and money, the
// goods reserved in the hold while the amount changes, and the trade itself.
// Units being bought lie in the hold as items marked 2, units being sold are
// the ship's own items marked 3.
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Saturating.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "ships/ShipScreenSupport.h"
#include "ships/ShipTradeSupport.h"
#include "types/CommodityTypes.h"
#include "types/ReputationTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace trade;

namespace {

constexpr int kOpenTrade = 29;          // "LM:OpenTrade"
constexpr int kMouseoverOpenTrade = 31; // "LM:MouseoverOpenTrade"

// Origin cells of the commodity in a hilight state, as cell indices.
int32_t CountMarked(const Ship& ship, int32_t com, uint8_t hilight) {
    int32_t n = 0;
    for (size_t c = 0; c < ship.CargoContent.size() && c < ship.CargoHilight.size(); ++c)
        if (ship.CargoContent[c] != 0 && ship.CargoContent[c] - 1 == com && ship.CargoHilight[c] == hilight) ++n;
    return n;
}

// Marks (to 3) or unmarks (to 0) origin cells of the commodity until `marked`
// reaches `wanted`: marking from the last row and column, unmarking from the first.
void MarkForSale(Ship& ship, int32_t com, int32_t marked, int32_t wanted) {
    const int32_t cols = ship.CargoWidth(), rows = ship.CargoHeight();
    const auto cell = [rows](int32_t x, int32_t y) {
        return static_cast<size_t>(x) * static_cast<size_t>(rows) + static_cast<size_t>(y);
    };
    const auto flip = [&](int32_t x, int32_t y, uint8_t from, uint8_t to) {
        const size_t c = cell(x, y);
        if (c >= ship.CargoContent.size() || c >= ship.CargoHilight.size()) return false;
        if (ship.CargoContent[c] == 0 || ship.CargoContent[c] - 1 != com || ship.CargoHilight[c] != from)
            return false;
        ship.CargoHilight[c] = to;
        return true;
    };
    if (marked < wanted) {
        for (int32_t y = rows - 1; y >= 0 && marked < wanted; --y)
            for (int32_t x = cols - 1; x >= 0 && marked < wanted; --x)
                if (flip(x, y, 0, 3)) ++marked;
    } else {
        for (int32_t y = 0; y < rows && marked > wanted; ++y)
            for (int32_t x = 0; x < cols && marked > wanted; ++x)
                if (flip(x, y, 3, 0)) --marked;
    }
}

// Every reservation of the commodity undone: bought items leave, marks go.
void UndoReservation(Ship& ship, int32_t com) {
    if (!Commodity::HasRow(com)) return;
    while (ship.RemoveCargoItem(com, 2, 0)) {
    }
    MarkForSale(ship, com, CountMarked(ship, com, 3), 0);
}

} // namespace

int32_t Ship::GetSoldContentsValue() {
    const TradeWindowView v = TradeView(*this);
    if (!v || v.Pending() >= 0) return 0;
    const int32_t cur = v.Current();
    if (!Commodity::HasRow(cur)) return 0;
    const int32_t types = Commodity::TypeCount();
    std::vector<int64_t> sum(static_cast<size_t>(types), 0);
    for (size_t c = 0; c < CargoContent.size() && c < CargoHilight.size() && c < CargoAmmo.size(); ++c) {
        if (CargoContent[c] == 0 || CargoContent[c] - 1 != cur || CargoHilight[c] != 3) continue;
        for (int32_t t = 0; t < types; ++t)
            sum[static_cast<size_t>(t)] += screens::Amount(CargoAmmo[c], t);
    }
    const std::vector<int32_t>& startAmmo = Commodity::Types[static_cast<size_t>(cur)].StartAmmo;
    const int64_t units = -static_cast<int64_t>(v.Pending());
    int64_t value = 0;
    for (int32_t t = 0; t < types; ++t) {
        if (GetAmmoTypeCapacity(TypeIndex, cur, t) <= 0) continue;
        const int64_t extra = sum[static_cast<size_t>(t)] - screens::Amount(startAmmo, t) * units;
        int64_t price = v.Dock->GetPrice(t, -1, 0, 0, 0);
        const CommodityRow& ammo = Commodity::Types[static_cast<size_t>(t)];
        const int32_t pack = screens::Amount(ammo.StartAmmo, t);
        if (ammo.IsAmmo != 0 && pack > 0) price /= pack;
        value = SaturatingAdd(value, SaturatingMul(extra, -price));
    }
    return SaturateToInt(value);
}

namespace trade {

bool CountAffordableFromOne = false;

int32_t AffordableAmount(Station& station, int32_t com, int32_t pending, int64_t wealth) {
    if (pending <= 0) return pending;
    const auto affordable = [&](int32_t n) { return station.GetTradeTotal(com, n, 0, 0) <= wealth; };
    const CommodityRow* row = Commodity::RowOrNull(com);
    if (!CountAffordableFromOne && row && std::min(row->MinPrice, row->MaxPrice) >= 0) {
        // A purchase's total is the sum of its units' prices, which stay the
        // same over long runs of units (beyond the stock, for good): walking
        // the runs once until the money ends costs what pricing one total
        // does, where halving priced twenty of them.
        // A total reads at most the largest int, so such wealth pays any.
        if (wealth >= std::numeric_limits<int32_t>::max()) return pending;
        const auto price = [&](int64_t u) {
            return int64_t{station.GetPrice(com, static_cast<int32_t>(u), 1, 0, 0)};
        };
        int64_t paid = 0;
        for (int64_t i = 0; i < pending;) {
            const int64_t p = price(i);
            // The run's last unit: strides doubling while the price holds,
            // then halving back to where it changes.
            int64_t last = i, changed = pending;
            for (int64_t step = 1; last + step < pending; step *= 2) {
                if (price(last + step) != p) {
                    changed = last + step;
                    break;
                }
                last += step;
            }
            while (changed - last > 1) {
                const int64_t mid = last + (changed - last) / 2;
                if (price(mid) == p)
                    last = mid;
                else
                    changed = mid;
            }
            const int64_t units = last - i + 1;
            if (paid + p * units > wealth) {
                const int64_t more = p > 0 ? std::max<int64_t>(0, (wealth - paid) / p) : 0;
                return static_cast<int32_t>(i + more);
            }
            paid += p * units;
            i = last + 1;
        }
        return pending;
    }
    int32_t n = 0;
    while (n < pending && affordable(n + 1))
        ++n;
    return n;
}

} // namespace trade

int32_t Ship::ApplyTradeLimits(int32_t pending) {
    const TradeWindowView v = TradeView(*this);
    if (!v) return pending;
    const int32_t cur = v.Current();
    // A sale is limited by the hold only; a negative stock sells nothing.
    const int32_t stock = v.Stock();
    if (pending > 0 && pending > stock) pending = std::max(stock, 0);
    const int32_t held = CountInCargo(cur);
    if (pending < -held) pending = -held;
    // A purchase sells no contents, so its total is the goods' alone.
    if (pending > 0 && v.Dock->GetTradeTotal(cur, pending, 0, 0) > v.Owner->Wealth)
        pending = AffordableAmount(*v.Dock, cur, pending, v.Owner->Wealth);
    return pending;
}

uint8_t Ship::TradeItemPanel(int32_t commodity) {
    TradeWindowView v = TradeView(*this);
    if (!v) return 1;
    std::vector<int32_t>& st = v.State;
    UndoReservation(*this, st[0]);
    st[0] = commodity;
    if (Commodity::HasRow(commodity)) {
        const int32_t category = Commodity::Types[static_cast<size_t>(commodity)].TradeCategory;
        if (category >= 0 && category <= 2) {
            if (auto old = v.Button(kTab0 + static_cast<size_t>(std::clamp(st[4], 0, 2)))) old->Selected = 0;
            if (auto tab = v.Button(kTab0 + static_cast<size_t>(category))) tab->Selected = 1;
            st[4] = category;
        }
    }
    const std::shared_ptr<GUI_Button> showAll = v.Button(kFilterShowAll), equip = v.Button(kFilterEquip);
    if (st[4] == 0) {
        if (showAll) showAll->Hidden = 1;
        if (equip) equip->Hidden = 1;
        st[6] = -1;
    } else {
        if (showAll) showAll->Hidden = 0;
        if (equip) equip->Hidden = 0;
        if (v.Dock->AnyTradeable(st[4], TypeIndex, this)) {
            if (equip) equip->Disabled = 0;
        } else {
            st[6] = -1;
            if (equip) equip->Disabled = 1;
        }
        if (showAll) showAll->Selected = st[6] == -1 ? 1 : 0;
        if (equip) equip->Selected = st[6] == -1 ? 0 : 1;
    }
    st[1] = 0;
    WriteCommodityTexts(*this, v);
    return 1;
}

void Ship::DoTrade() {
    TradeWindowView v = TradeView(*this);
    if (!v) return;
    std::vector<int32_t>& st = v.State;
    const int32_t cur = st[0];
    if (!Commodity::HasRow(cur)) return;
    // The stock may have moved since the amount was set (an AI trader needs
    // no price change to empty it): the limits hold at the deal.
    st[1] = ApplyTradeLimits(st[1]);
    const int32_t pending = st[1];
    if (pending != 0) {
        const int64_t contents = GetSoldContentsValue();
        // The goods first: what moved is what is paid for, since the player
        // may have rearranged the hold so that fewer items fit than were marked.
        int32_t moved = 0;
        if (pending > 0) {
            RemoveCargo(cur, pending, 2);
            const std::vector<int32_t>& startAmmo = Commodity::Types[static_cast<size_t>(cur)].StartAmmo;
            moved = pending - AddCargo(cur, pending, 0, &startAmmo, -1);
        } else {
            moved = -(-pending - RemoveCargo(cur, -pending, 3));
        }
        if (moved != 0) {
            const int64_t total = static_cast<int64_t>(v.Dock->GetTradeTotal(cur, moved, 0, 0)) +
                                  (moved == pending ? contents : 0);
            v.Owner->Wealth = SaturateToInt(static_cast<int64_t>(v.Owner->Wealth) - total);
            for (int32_t r = 0; r < Reputation::TypeCount(); ++r) {
                const ReputationRow& rep = Reputation::Types[static_cast<size_t>(r)];
                const std::vector<float>& factor = moved > 0 ? rep.BuyIncrease : rep.SellIncrease;
                if (static_cast<size_t>(cur) >= factor.size()) continue;
                const double delta = std::trunc(static_cast<double>(moved) * factor[static_cast<size_t>(cur)]);
                v.Owner->AddReputation(r,
                                       std::isfinite(delta) ? SaturateToInt(static_cast<int64_t>(
                                                                  std::clamp(delta, -9.2e18, 9.2e18)))
                                                            : 0,
                                       0);
            }
            int32_t& stock = v.Dock->Count[static_cast<size_t>(cur)];
            stock = SaturateToInt(static_cast<int64_t>(stock) - moved);
        }
    }
    st[1] = 0;
    TradeItemPanel(cur);
    if (General.PriceMode == 0) v.Dock->UpdatePriceHistory(cur);
}

uint8_t Ship::TradeWindow(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/, GUI_Common* /*panel*/) {
    const std::shared_ptr<Camera> camera = GetPlayerCamera();
    if (!camera) return 1;
    TradeWindowView v = TradeView(*this);
    if (v) {
        std::vector<int32_t>& st = v.State;
        int32_t step = 0;

        // 1. The filter buttons.
        const std::shared_ptr<GUI_Button> showAll = v.Button(kFilterShowAll), equip = v.Button(kFilterEquip);
        bool filtered = false;
        if (showAll && showAll->GetClicks(0) > 0) {
            st[6] = -1;
            showAll->Selected = 1;
            if (equip) equip->Selected = 0;
            filtered = true;
        }
        if (equip && equip->GetClicks(0) > 0) {
            st[6] = TypeIndex;
            equip->Selected = 1;
            if (showAll) showAll->Selected = 0;
            filtered = true;
        }
        if (filtered)
            TradeItemPanel(v.Dock->PrevTradeableCommodity(v.Dock->NextTradeableCommodity(st[0], st[4], st[6], this),
                                                          st[4], st[6], this));
        // 2. The category tabs.
        for (int32_t i = 0; i < 3; ++i) {
            const std::shared_ptr<GUI_Button> tab = v.Button(kTab0 + static_cast<size_t>(i));
            if (!tab || tab->GetClicks(0) <= 0) continue;
            if (auto old = v.Button(kTab0 + static_cast<size_t>(std::clamp(st[4], 0, 2)))) old->Selected = 0;
            tab->Selected = 1;
            st[4] = i;
            st[6] = i == 0 ? -1 : TypeIndex;
            TradeItemPanel(v.Dock->FirstTradeableCommodity(st[4], st[6], this));
        }
        // 3. Next and previous.
        if (auto next = v.Button(kNext); next && next->Repeat(0, 250))
            TradeItemPanel(v.Dock->NextTradeableCommodity(st[0], st[4], st[6], this));
        if (auto prev = v.Button(kPrev); prev && prev->Repeat(0, 250))
            TradeItemPanel(v.Dock->PrevTradeableCommodity(st[0], st[4], st[6], this));
        // 4. The hovered cargo: its tooltip, and the right button makes it current.
        if (HoverItem > 0 && DragItem == 0) {
            GUIObject::ShowTooltip(TradeCargoTooltip(*this, v));
            const int32_t type = HoverItem - 1;
            if (v.Dock->IsCommodityTradeable(type, -1, -1, this) && MouseDown(kMouseRight) && type != st[0])
                TradeItemPanel(type);
        }
        // 5. The deal.
        if (auto deal = v.Button(kTrade); deal && deal->GetClicks(0) > 0) DoTrade();
        // 6. More and Less; the right button's step of 10 never crosses 0.
        const bool tradeable = Commodity::HasRow(st[0]);
        const std::shared_ptr<GUI_Button> more = v.Button(kMore), less = v.Button(kLess);
        if (tradeable && more && more->Repeat(0, 250)) {
            st[1] = SaturateToInt(static_cast<int64_t>(st[1]) + 1);
            step = 1;
        }
        if (tradeable && less && less->Repeat(0, 250)) {
            st[1] = SaturateToInt(static_cast<int64_t>(st[1]) - 1);
            step = -1;
        }
        if (tradeable && more && more->Repeat(1, 250)) {
            st[1] = st[1] < 0 ? std::min(st[1] + 10, 0) : SaturateToInt(static_cast<int64_t>(st[1]) + 10);
            step = 10;
        }
        if (tradeable && less && less->Repeat(1, 250)) {
            st[1] = st[1] > 0 ? std::max(st[1] - 10, 0) : SaturateToInt(static_cast<int64_t>(st[1]) - 10);
            step = -10;
        }
        // 7. Limits and the reservation, on a change only.
        const int32_t price = tradeable ? v.Dock->GetPrice(st[0], 0, 0, 0, 0) : 0;
        if (st[1] != st[2] || price != st[8] || DragItem != st[5]) {
            if (tradeable) {
                st[1] = ApplyTradeLimits(st[1]);
                if (step != 0) ReserveTrade(step);
            }
            WritePriceTexts(*this, v);
        }
        // 8. Texts and buttons.
        const int32_t stock = v.Stock();
        if (stock != st[3] || st[1] != st[2] || DragItem != st[5] || st[0] != st[7]) {
            WritePriceTexts(*this, v);
            WriteTradeButtons(*this, v);
        }
        // 9. The stock.
        if (stock != st[3]) WriteStockText(v);
        // 10.
        st[2] = st[1];
        st[3] = stock;
        st[5] = DragItem;
        st[7] = st[0];
        st[8] = price;
    }
    // 11. The close button.
    const std::vector<GUIObjectPtr>& widgets = camera->TradeMenuWidgets;
    if (widgets.size() > kClose && widgets[kClose] && widgets[kClose]->IsDown(0) == 1) {
        if (auto button = std::dynamic_pointer_cast<GUI_Button>(camera->LandingMenuWidgets[1])) {
            button->Caption = screens::Text(kOpenTrade);
            button->SetTooltip({screens::Text(kMouseoverOpenTrade)}, 0);
        }
        return camera->CloseTradeMenu();
    }
    camera->ShowGUIOverlay();
    return 1;
}

void Ship::ReserveTrade(int32_t step) {
    TradeWindowView v = TradeView(*this);
    if (!v) return;
    std::vector<int32_t>& st = v.State;
    const int32_t cur = st[0];
    const int32_t last = st[2];
    if ((st[1] >= 0 && last >= 0 && step > 0) || (last > 0 && step < 0)) {
        const int32_t n = CountMarked(*this, cur, 2);
        if (n < st[1]) {
            const std::vector<int32_t>& startAmmo = Commodity::Types[static_cast<size_t>(cur)].StartAmmo;
            st[1] -= AddCargo(cur, st[1] - n, 2, &startAmmo, -1);
        } else if (n > st[1]) {
            st[1] += RemoveCargo(cur, n - st[1], 2);
        }
    }
    if ((st[1] <= 0 && last <= 0 && step < 0) || (last < 0 && step > 0)) {
        const int32_t wanted = st[1] < 0 ? -st[1] : 0;
        MarkForSale(*this, cur, CountMarked(*this, cur, 3), wanted);
    }
}

uint8_t Ship::TradeWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                  const std::shared_ptr<GameObject>& object, GUI_Common& panel) {
    auto* ship = dynamic_cast<Ship*>(object.get());
    return ship ? ship->TradeWindow(x, y, w, h, &panel) : 0;
}

void Ship::UndoPendingTrade(Camera& camera) {
    const std::shared_ptr<Ship> ship = camera.TradeMenuShip.lock();
    if (ship && ship->Removed == 0 && camera.TradeMenuState.size() >= 2) {
        const int32_t c = camera.TradeMenuState[0];
        int32_t p = camera.TradeMenuState[1];
        // Units bought but not paid for leave the cargo.
        while (p > 0 && ship->RemoveCargoItem(c, 2, 0))
            --p;
        // Units marked for sale stay, unmarked, row by row from the top.
        const int32_t cols = ship->CargoWidth(), rows = ship->CargoHeight();
        for (int32_t y = 0; y < rows && p < 0; ++y)
            for (int32_t x = 0; x < cols && p < 0; ++x) {
                const size_t cell =
                    static_cast<size_t>(x) * static_cast<size_t>(rows) + static_cast<size_t>(y);
                if (cell >= ship->CargoContent.size() || cell >= ship->CargoHilight.size()) continue;
                if (ship->CargoContent[cell] - 1 == c && ship->CargoContent[cell] != 0 &&
                    ship->CargoHilight[cell] == 3) {
                    ship->CargoHilight[cell] = 0;
                    ++p;
                }
            }
    }
}
