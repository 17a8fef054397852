// The virtual screen: the game draws in GfxVirtualWidth x GfxVirtualHeight
// units whatever the display's real size, and converts the two places where
// the platform speaks pixels, the mouse position and the viewport.
#pragma once

#include <cstdint>

// Virtual units per display pixel; 1.0 until a virtual resolution is set.
extern double VirtualScaleX;
extern double VirtualScaleY;

class TVirtualGraphics {
  public:
    // Makes width x height units fill the open display. At the display's own
    // size the scales become 1.0 and the projection is left as the display
    // opened it (one unit per pixel). Without a display, or with a size of 0
    // or less, the scales become 1.0 too. Always true.
    static bool SetVirtualResolution(int32_t width, int32_t height);
    // The mouse position in virtual units (display pixels times the scale, truncated).
    static int32_t MouseX();
    static int32_t MouseY();
};

// The mouse position in virtual units; every reader of the mouse position uses these.
int32_t VirtualMouseX();
int32_t VirtualMouseY();

// Sets the drawing viewport from virtual units: each value divided by the scale, truncated.
void SetVirtualViewport(int32_t x, int32_t y, int32_t width, int32_t height);
// The drawing viewport in virtual units: each pixel value times the scale,
// truncated, so a viewport set in virtual units can read back smaller.
void GetVirtualViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height);

// Keeps the drawing viewport as it stands, in display pixels, and puts it back
// exactly when it goes out of scope. Widgets clip through the virtual viewport,
// whose read-back truncates; restoring through it would shrink the viewport of
// every widget drawn after a clipped one at scales other than 1.
class SavedViewport {
  public:
    SavedViewport();
    ~SavedViewport();
    SavedViewport(const SavedViewport&) = delete;
    SavedViewport& operator=(const SavedViewport&) = delete;

  private:
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};
