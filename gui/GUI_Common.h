// A plain panel: an image, optionally tinted, and callbacks that draw and
// update whatever the panel stands for (HUD instruments, landed-ship screens,
// menu backgrounds) in the panel's pixel rectangle.
#pragma once

#include "gui/GUIObject.h"

#include <functional>

class GameObject;
class TImage;
class GUI_Common;

// (centre x, centre y, width, height, object, data, panel); width and height
// are 0 for a screen-sized panel. The object is null once it left the world.
using GUICommonCallback = std::function<void(int32_t, int32_t, int32_t, int32_t,
                                             const std::shared_ptr<GameObject>&, int32_t, GUI_Common&)>;

class GUI_Common : public GUIObject {
  public:
    std::shared_ptr<TImage> Image;
    // 1: the image is drawn in the tint colour with the widget's HSV shift.
    uint8_t Tinted = 0;
    uint8_t TintRed = 0, TintGreen = 0, TintBlue = 0;
    GUICommonCallback DrawCallback;
    std::shared_ptr<GameObject> DrawCallbackObject;
    int32_t DrawCallbackData = 0;
    GUICommonCallback UpdateCallback;
    std::shared_ptr<GameObject> UpdateCallbackObject;
    int32_t UpdateCallbackData = 0;

    static std::shared_ptr<GUI_Common> Create(float x, float y, float width, float height,
                                              const std::shared_ptr<TImage>& image, const CameraPtr& owner);
    bool Remove() override;
    bool SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) override;
    bool Draw(const CameraPtr& camera) override;
    bool Update() override;

  protected:
    friend class GUIObject;
    GUI_Common() = default;
    void Join() override;
};
