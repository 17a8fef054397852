// A player's hand on the station's windows, for the sample stories that land
// at a station and use its services: it points at a button's centre, presses
// and lets go, with one frame of the story's own after each (the window
// logic reads its buttons before they update, so a press shows in the frame
// after it). The frame is the story's: the GUI's update alone, or whole game
// frames.
#pragma once

#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "platform/Input.h"
#include "ships/ShipTradeSupport.h"
#include "world/Camera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class StationVisitHand {
  public:
    StationVisitHand(std::shared_ptr<Camera> view, std::function<void()> frame)
        : view_(std::move(view)), frame_(std::move(frame)) {}

    void Click(const GUIObjectPtr& widget) const {
        ASSERT_NE(widget, nullptr);
        // Widgets lie in screen pixels, the mouse moves in window pixels.
        InjectMouseMove(
            static_cast<int32_t>((widget->GetScreenX() + widget->GetPixelWidth() / 2.0) / VirtualScaleX),
            static_cast<int32_t>((widget->GetScreenY() + widget->GetPixelHeight() / 2.0) / VirtualScaleY));
        frame_();
        InjectMouseDown(1);
        frame_();
        InjectMouseUp(1);
        frame_();
    }

    // The landing menu's buttons.
    void Exchange() const { Click(view_->LandingMenuWidgets[1]); }
    void TakeOff() const { Click(view_->LandingMenuWidgets[2]); }
    void Shipyard() const { Click(view_->LandingMenuWidgets[4]); }
    void DryDock() const { Click(view_->LandingMenuWidgets[5]); }

    // The exchange: the amount up or down, n clicks, and the deal.
    void More(int n) const { Clicks(TradeWidget(trade::kMore), n); }
    void Less(int n) const { Clicks(TradeWidget(trade::kLess), n); }
    void Deal() const { Click(TradeWidget(trade::kTrade)); }

    // The dry dock's button for 5 points of hull.
    void RepairFive() const { Click(At(view_->RepairMenuWidgets, 8)); }
    // The shipyard's button that signs for the shown offer.
    void Sign() const { Click(At(view_->ShipTradeMenuWidgets, 11)); }

  private:
    GUIObjectPtr TradeWidget(size_t index) const { return At(view_->TradeMenuWidgets, index); }
    static GUIObjectPtr At(const std::vector<GUIObjectPtr>& widgets, size_t index) {
        return index < widgets.size() ? widgets[index] : nullptr;
    }
    void Clicks(const GUIObjectPtr& widget, int n) const {
        for (int i = 0; i < n; ++i)
            Click(widget);
    }

    std::shared_ptr<Camera> view_;
    std::function<void()> frame_;
};
