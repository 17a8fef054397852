// A movable window with a caption band, a title, a close button and child
// widgets. The front window under the mouse takes the mouse for the frame; a
// click brings a window to the front, a press in the caption band drags it.
#pragma once

#include "gui/GUIObject.h"

#include <functional>

class GUI_Button;

class GUI_Window : public GUIObject {
  public:
    // The child widgets in the order they were added; null until the first.
    std::shared_ptr<GUIList<GUIObject>> Children;
    std::string Title;
    // Made by Create; also one of the children.
    std::shared_ptr<GUI_Button> CloseButton;

    // A window in front of all others, with its close button in the top right corner.
    static GUIWindowPtr Create(float x, float y, float width, float height, const std::string& title,
                               const CameraPtr& owner);
    // Takes the window, its close button and every child out of every list.
    bool Remove() override;
    // Windows are never nested: does nothing, false.
    bool SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) override;
    bool Draw(const CameraPtr& camera) override;
    bool Update() override;
    // Drawn last and updated first from now on. True.
    bool BringToFront();

    // Moves the system mouse pointer to display pixels when a dragged window
    // is held inside its rectangle; tests listen here instead.
    static std::function<void(int32_t, int32_t)> WarpPointer;

  protected:
    friend class GUIObject;
    GUI_Window() = default;
    void Join() override;
};
