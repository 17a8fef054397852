// Push buttons (menus, landed-ship screens, close buttons, scroll arrows): a
// framed caption, image or both, coloured by state, with optional sounds for
// mouse-over, click, hold and auto-repeat. Creators poll GetClicks or Repeat.
#pragma once

#include "gui/GUIObject.h"

#include <functional>

class AltSound;
class CustomSound;
class TImage;

using AltSoundPtr = std::shared_ptr<AltSound>;

// How buttons reach the sound system: start a sound as an effect, stop a
// playing one, and drop a reference to one that has stopped (false for none).
struct ButtonSoundCalls {
    std::function<AltSoundPtr(const std::shared_ptr<CustomSound>&)> Play;
    std::function<void(const AltSoundPtr&)> Kill;
    std::function<bool(AltSoundPtr&)> FreeIfStopped;
};
// The calls every button uses; tests replace them to hear what is played.
ButtonSoundCalls& ButtonSounds();

class GUI_Button : public GUIObject {
  public:
    std::string Caption;
    std::shared_ptr<TImage> Image;
    // With caption and image: the image 0 above, 1 left of, 2 below, 3 right of the caption.
    uint8_t ImageLayout = 0;
    // 1: either mouse button presses the button; 0: only the left one.
    uint8_t AnyButton = 0;
    // 1: disabled colours and no mouse state at all.
    uint8_t Disabled = 0;
    // 1: shown pressed; hover kept, clicks and presses cleared, no mouse-over sound.
    uint8_t Selected = 0;
    std::shared_ptr<CustomSound> MouseOverSound, ClickSound, HoldSound, RepeatSound;
    // The button code the repeat sound asks Repeat for.
    int32_t RepeatSoundButton = 0;
    uint8_t MouseOverPlayed = 0;
    AltSoundPtr HoldSoundInstance;

    static std::shared_ptr<GUI_Button> Create(float x, float y, float width, float height,
                                              const std::string& caption,
                                              const std::shared_ptr<TImage>& image, const CameraPtr& owner);
    bool Remove() override;
    bool SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) override;
    bool Draw(const CameraPtr& camera) override;
    bool Update() override;

  protected:
    friend class GUIObject;
    GUI_Button() = default;
    void Join() override;
};
