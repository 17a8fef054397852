// Leaving the landed screens: each window of a landed ship closes, and the
// menu with them. The screens open with the ships (ships/CameraLandingMenu.cpp),
// which know the ship and the station they show; closing needs neither, so
// a station that ends a landing may close them too. The pending trades of the
// trade window are the ships' to undo, through the step they register.
#include "world/Camera.h"

#include "audio/AltSound.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Window.h"
#include "world/HeldThing.h"

namespace {

Camera::TradeClose TradeCloseStep = nullptr;

uint8_t CloseWindow(GUIWindowPtr& window, std::vector<GUIObjectPtr>& widgets) {
    RemoveEachWidget(widgets);
    widgets.clear();
    if (window) window->Remove();
    window.reset();
    return 1;
}

} // namespace

void Camera::SetTradeCloseStep(TradeClose step) {
    TradeCloseStep = step;
}

uint8_t Camera::CloseTradeMenu() {
    // A thing held over the hold goes back before the window goes.
    EndHeldThing();
    // The pending trades belong to the ship the window was opened for, even
    // when the player has passed control on since.
    if (TradeCloseStep) TradeCloseStep(*this);
    TradeMenuState.clear();
    TradeMenuShip.reset();
    return CloseWindow(TradeMenuWindow, TradeMenuWidgets);
}

uint8_t Camera::CloseEquipMenu() {
    EndHeldThing();
    return CloseWindow(EquipMenuWindow, EquipMenuWidgets);
}
uint8_t Camera::CloseRepairMenu() {
    return CloseWindow(RepairMenuWindow, RepairMenuWidgets);
}
uint8_t Camera::CloseShipTradeMenu() {
    return CloseWindow(ShipTradeMenuWindow, ShipTradeMenuWidgets);
}

uint8_t Camera::CloseLandingMenu() {
    if (TradeMenuWindow) CloseTradeMenu();
    if (EquipMenuWindow) CloseEquipMenu();
    if (ShipTradeMenuWindow) CloseShipTradeMenu();
    if (RepairMenuWindow) CloseRepairMenu();
    RemoveEachWidget(LandingMenuWidgets);
    OverlayValues = {0, 0, 0, 0};
    return 1;
}

void Camera::LeaveLandedView() {
    CloseLandingMenu();
    ViewMode = 0;
    if (LandingAmbientChannel) LandingAmbientChannel->Kill();
    LandingAmbientChannel.reset();
}
