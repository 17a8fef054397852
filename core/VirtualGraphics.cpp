/*
 * Converts between display pixels and the virtual units the game draws in. SetVirtualResolution
 * sets the two global scales, one for each axis, and the mouse and viewport functions read them on
 * each call, so a change of resolution takes effect at once. SavedViewport bypasses the scales and
 * works in pixels.
 */
#include "core/VirtualGraphics.h"

#include "core/Text.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Input.h"

double VirtualScaleX = 1.0;
double VirtualScaleY = 1.0;

namespace {
int32_t ToVirtual(int32_t pixels, double scale) {
    return TruncToInt(pixels * scale);
}
int32_t ToPixels(int32_t units, double scale) {
    return TruncToInt(units / scale);
}
} // namespace

bool TVirtualGraphics::SetVirtualResolution(int32_t width, int32_t height) {
    int32_t displayWidth = DisplayPixelWidth(), displayHeight = DisplayPixelHeight();
    // The size checks also keep the divisions below from dividing by zero when no display is open.
    if ((width == displayWidth && height == displayHeight) || width <= 0 || height <= 0 ||
        displayWidth <= 0 || displayHeight <= 0) {
        VirtualScaleX = 1.0;
        VirtualScaleY = 1.0;
        return true;
    }
    // 1024 units on a display 2048 pixels wide give 0.5, so mouse pixel 1000 reads as unit 500.
    VirtualScaleX = static_cast<double>(width) / displayWidth;
    VirtualScaleY = static_cast<double>(height) / displayHeight;
    SetProjection(width, height);
    return true;
}

int32_t TVirtualGraphics::MouseX() {
    // The leading :: picks the platform's function; without it the method would call itself.
    return ToVirtual(::MouseX(), VirtualScaleX);
}
int32_t TVirtualGraphics::MouseY() {
    return ToVirtual(::MouseY(), VirtualScaleY);
}

int32_t VirtualMouseX() {
    return TVirtualGraphics::MouseX();
}
int32_t VirtualMouseY() {
    return TVirtualGraphics::MouseY();
}

void SetVirtualViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    // At a scale of 0.75 a width of 100 units becomes 133 pixels, which GetVirtualViewport reads
    // back as 99.
    SetViewport(ToPixels(x, VirtualScaleX), ToPixels(y, VirtualScaleY), ToPixels(width, VirtualScaleX),
                ToPixels(height, VirtualScaleY));
}

void GetVirtualViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    int px = 0, py = 0, pw = 0, ph = 0;
    GetViewport(px, py, pw, ph);
    x = ToVirtual(px, VirtualScaleX);
    y = ToVirtual(py, VirtualScaleY);
    width = ToVirtual(pw, VirtualScaleX);
    height = ToVirtual(ph, VirtualScaleY);
}

SavedViewport::SavedViewport() { GetViewport(x_, y_, width_, height_); }

SavedViewport::~SavedViewport() { SetViewport(x_, y_, width_, height_); }
