// What the trade window's logic and its texts share: where the camera keeps
// the window's pieces, a view of the window as the ship's player sees it,
// and the texts and tooltips the logic writes.
#pragma once

#include "economy/Station.h"
#include "gui/GUI_Button.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class Ship;

namespace trade {

// The trade window's pieces in the camera's array.
constexpr size_t kTitleImage = 2, kNext = 3, kPrev = 4, kAmount = 5, kTotal = 7, kLabel = 8, kMore = 9,
                 kLess = 10, kTrade = 11, kHeadline = 15, kSinglePrice = 16, kCargoInfo = 18, kStock = 20,
                 kClose = 21, kDescriptionImage = 23, kDescription = 24, kTab0 = 25, kTechText = 28,
                 kFilterShowAll = 29, kFilterEquip = 30, kWidgetCount = 31;

// The open trade window of a ship: its player, camera, station and the
// window's nine values. False when the ship has no such window.
struct TradeWindowView {
    std::shared_ptr<Camera> Cam;
    std::shared_ptr<Player> Owner;
    std::shared_ptr<Station> Dock;
    std::vector<int32_t>& State;

    explicit operator bool() const { return Cam && Owner && Dock && State.size() >= 9; }
    int32_t Current() const { return State[0]; }
    int32_t Pending() const { return State[1]; }
    // The station's stock of the current commodity; 0 for none.
    int32_t Stock() const {
        const int32_t c = State[0];
        return c >= 0 && static_cast<size_t>(c) < Dock->Count.size() ? Dock->Count[static_cast<size_t>(c)]
                                                                     : 0;
    }
    template <class T = GUI_Button> std::shared_ptr<T> Widget(size_t i) const {
        const std::vector<GUIObjectPtr>& w = Cam->TradeMenuWidgets;
        return i < w.size() ? std::dynamic_pointer_cast<T>(w[i]) : nullptr;
    }
    std::shared_ptr<GUI_Button> Button(size_t i) const { return Widget<GUI_Button>(i); }
};

TradeWindowView TradeView(Ship& ship);

// The largest amount up to pending (a purchase) whose total is within wealth,
// counting up from 1 and stopping at the first unit too dear; found by
// walking the runs of equal unit prices when no unit can cost below 0.
int32_t AffordableAmount(Station& station, int32_t com, int32_t pending, int64_t wealth);
// Set only by the trade benchmark: the amount is always counted unit by unit.
extern bool CountAffordableFromOne;

// The texts of a commodity made current.
void WriteCommodityTexts(Ship& ship, const TradeWindowView& v);
// Amount, total with its tooltip and the unit price.
void WritePriceTexts(Ship& ship, const TradeWindowView& v);
// The buy or sell label, More and Less with their refusals, Trade.
void WriteTradeButtons(Ship& ship, const TradeWindowView& v);
void WriteStockText(const TradeWindowView& v);
// The lines shown for the hovered cargo item or ammunition bar.
std::vector<std::string> TradeCargoTooltip(Ship& ship, const TradeWindowView& v);

} // namespace trade
