// Small helpers that the main menu and the in-game menu share: texts by their
// LANGUAGE slot, click and Escape tests, and making and dropping widgets.
#pragma once

#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Window.h"
#include "platform/MessageBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

constexpr uint8_t kKeyEscape = 27;

// The interface text of a LANGUAGE slot; "" for a slot the table does not have.
inline const std::string& MenuText(int slot) {
    static const std::string kNone;
    if (slot < 0 || static_cast<size_t>(slot) >= Language::Text.size()) return kNone;
    return Language::Text[static_cast<size_t>(slot)];
}

// The button was clicked with the left mouse button in this frame.
inline bool Clicked(const std::shared_ptr<GUI_Button>& button) {
    return button && button->GetClicks(0) > 0;
}

// A window the player shut with its own close button has given that button up.
inline bool ClosedByItself(const std::shared_ptr<GUI_Window>& window) {
    return window && (!window->CloseButton || window->Removed != 0);
}

// Escape was hit in this iteration and no one has consumed it yet.
inline bool EscapeHit() {
    return GetKeyHit(kKeyEscape) != 0;
}
// Later tests of this iteration see no Escape.
inline void ConsumeEscape() {
    SetKeyHit(kKeyEscape, 0);
}

// A save or a load that failed shows the player the log's line for it in
// the platform's OK box (without the line's indent dots), so a refusal
// never passes for a success; the menu stays.
inline void ShowFailureFromLog() {
    const std::string& line = LastLogLine();
    const size_t start = line.find_first_not_of(". ");
    ShowNotify(start == std::string::npos ? line : line.substr(start));
}

// Removes the widget (when it is not gone already) and drops the reference.
template <class T> void RemoveWidget(std::shared_ptr<T>& widget) {
    if (widget && widget->Removed == 0) widget->Remove();
    widget.reset();
}

// A captioned button placed in percent of the window and attached to it.
inline std::shared_ptr<GUI_Button> MakeChild(const std::shared_ptr<GUI_Window>& window, float x, float y,
                                             float w, float h, const std::string& caption, uint8_t shiftDown,
                                             uint8_t shrink) {
    std::shared_ptr<GUI_Button> button = GUI_Button::Create(x, y, w, h, caption, nullptr, nullptr);
    button->SetParent(window, shiftDown, shrink);
    return button;
}

// The six main buttons of a menu, all enabled (0) or all disabled (1).
inline void SetMenuButtonsDisabled(const std::array<std::shared_ptr<GUI_Button>, 6>& buttons,
                                   uint8_t disabled) {
    for (const auto& button : buttons)
        if (button) button->Disabled = disabled;
}

// The end of every menu frame: widgets update and draw, music and sounds
// update, the pointer overlay draws, and the frame is presented.
void FinishMenuFrame();
