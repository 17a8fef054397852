// Bars: DrawImageBar draws every bar of the game (loading, options, HUD,
// repair) from an "on" and an "off" image clipped at the fill, snapped to
// whole steps; GUI_Statusbar is the widget that shows one, with an optional
// percentage label.
#pragma once

#include "gui/GUIObject.h"

class TImage;

// The bar centred on (x, y): the images scaled to width x height (0 = the on
// image's own size) and rotated by orientation: 0 fills upward, 1 rightward, 2
// downward, 3 leftward. The fill is percent rounded to whole steps of `step`
// pixels of the bar's length. A bar without on image or without a positive
// step or size draws nothing. Always true.
bool DrawImageBar(int32_t x, int32_t y, int32_t width, int32_t height, float percent, int32_t step,
                  const std::shared_ptr<TImage>& image, const std::shared_ptr<TImage>& offImage,
                  uint8_t orientation);

class GUI_Statusbar : public GUIObject {
  public:
    std::shared_ptr<TImage> Image;
    std::shared_ptr<TImage> OffImage;
    // 0 fills upward, 1 rightward, 2 downward, 3 leftward.
    uint8_t Orientation = 0;
    // Fill granularity in pixels.
    int32_t Step = 1;
    // Fill in percent.
    float Value = 0;
    // 1: the rounded value and " %" are written on the bar.
    uint8_t ShowPercent = 0;

    static std::shared_ptr<GUI_Statusbar> Create(float x, float y, float width, float height,
                                                 const std::shared_ptr<TImage>& image,
                                                 const std::shared_ptr<TImage>& offImage,
                                                 const CameraPtr& owner);
    // A width or height of 0 takes the off image's size, turned with the bar.
    int32_t GetPixelWidth() override;
    int32_t GetPixelHeight() override;
    bool Remove() override;
    bool SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) override;
    bool Draw(const CameraPtr& camera) override;
    bool Update() override;

  protected:
    friend class GUIObject;
    GUI_Statusbar() = default;
};
