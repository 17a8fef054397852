// The camera's side of a landed ship's screens: the landing menu the camera
// shows instead of the world while the ship it follows is landed.
#include "world/Camera.h"

#include "audio/AltSound.h"
#include "core/Language.h"
#include "core/Settings.h"
#include "economy/Station.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "ships/Ship.h"

namespace {
constexpr int kTakeOffText = 33;        // "LM:TakeOff"
constexpr int kTakeOffTooltipText = 35; // "LM:MouseoverTakeOff"
constexpr size_t kLandingBackground = 0;
constexpr size_t kTakeOffButton = 2;
} // namespace

uint8_t Camera::OpenLandingMenu(const std::shared_ptr<Ship>& ship) {
    if (!ship || !ship->LandedOn) return 1;
    const Station& station = *ship->LandedOn;
    static const StationRow noType;
    const StationRow& type =
        Station::HasRow(station.TypeIndex) ? Station::Types[static_cast<size_t>(station.TypeIndex)] : noType;
    const std::shared_ptr<Camera> self = shared_from_this();
    OverlayValues = {type.GUIHueAdd, type.GUISaturationAdd, type.GUIBrightnessAdd, type.GUIAlphaAdd};
    GUIObject::SetDefaultColorShift(type.GUIHueAdd, type.GUISaturationAdd, type.GUIBrightnessAdd,
                                    type.GUIAlphaAdd);
    // Opening again replaces the old menu.
    for (std::shared_ptr<GUIObject>& widget : LandingMenuWidgets) {
        if (widget) widget->Remove();
        widget.reset();
    }
    const std::shared_ptr<GUI_Common> background =
        GUI_Common::Create(50, 50, 100, 100, type.LandingBGImage, self);
    background->ScreenSized = 1;
    background->UpdateCallback =
        [](int32_t x, int32_t y, int32_t w, int32_t h, const std::shared_ptr<GameObject>& object,
           int32_t /*data*/, GUI_Common& panel) { Ship::LandingMenuCallback(x, y, w, h, object, panel); };
    background->UpdateCallbackObject = ship;
    LandingMenuWidgets[kLandingBackground] = background;
    // The take-off button sits at the bottom right, its right edge at 98.
    const std::shared_ptr<GUI_Button> takeOff =
        GUI_Button::Create(90.5f, 95.5f, 15, 5, Language::Text[kTakeOffText], nullptr, self);
    takeOff->MouseOverSound = Style.LMDefaultMouseoverSound;
    takeOff->ClickSound = Style.LMTakeOffClickSound;
    takeOff->SetTooltip({Language::Text[kTakeOffTooltipText]}, 0);
    LandingMenuWidgets[kTakeOffButton] = takeOff;
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    return 1;
}

uint8_t Camera::CloseLandingMenu() {
    for (std::shared_ptr<GUIObject>& widget : LandingMenuWidgets) {
        if (widget) widget->Remove();
        widget.reset();
    }
    OverlayValues = {};
    return 1;
}
