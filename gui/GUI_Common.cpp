/*
 * Implements a panel that shows an optional image and hands the rest of its work to two callbacks.
 * Draw paints the image first and then calls the draw callback over it; Update runs the base
 * update and then the update callback. Both pass the panel's centre and size in pixels, and hold
 * the panel and copies of the callback and object for the length of the call, since the callback
 * may change or remove them.
 */
#include "gui/GUI_Common.h"

#include "core/ColorHelpers.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"

void GUI_Common::Join() {
    GUIObject::Join();
    GUICommonCount += 1;
}

std::shared_ptr<GUI_Common> GUI_Common::Create(float x, float y, float width, float height,
                                               const std::shared_ptr<TImage>& image, const CameraPtr& owner) {
    auto panel = Make<GUI_Common>();
    panel->X = x;
    panel->Y = y;
    panel->Width = width;
    panel->Height = height;
    panel->Image = image;
    panel->Owner = owner;
    return panel;
}

// Counts the panel out once, however often it is called after removal.
bool GUI_Common::Remove() {
    if (Removed == 0) GUICommonCount -= 1;
    return GUIObject::Remove();
}

bool GUI_Common::SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) {
    return GUIObject::SetParent(window, shiftDown, shrink);
}

bool GUI_Common::Draw(const CameraPtr& camera) {
    if (!OwnedBy(camera)) return false;
    if (Hidden == 1) return true;
    const int64_t L = GetScreenX(), T = GetScreenY(), W = GetPixelWidth(), H = GetPixelHeight();
    const float cx = static_cast<float>(L + W / 2), cy = static_cast<float>(T + H / 2);
    if (Image) {
        SetBlend(BlendMode::Alpha);
        if (Tinted == 1) {
            SetColor(TintRed, TintGreen, TintBlue);
            ShiftColorHSV(HueShift, SaturationShift, BrightnessShift);
        }
        // Other panels stretch the image to their rectangle: a 100 pixel wide image in a 200 pixel
        // panel gets a horizontal scale of 2. A screen-sized one is drawn without setting a scale.
        if (ScreenSized == 0) {
            // Guards the divisions against an image without extent.
            if (Image->Width() > 0 && Image->Height() > 0)
                SetScale(static_cast<float>(W) / static_cast<float>(Image->Width()),
                         static_cast<float>(H) / static_cast<float>(Image->Height()));
            DrawImage(Image, cx, cy, 0);
            SetScale(1, 1);
        } else {
            DrawImage(Image, cx, cy, 0);
        }
        SetColor(255, 255, 255);
        SetBlend(BlendMode::Mask);
    }
    if (DrawCallback) {
        // The callback may remove the panel (a take-off closes its window).
        auto self = shared_from_this();
        // Done before the object is copied, so the callback gets null instead of an object that
        // has left the world.
        FreeIfObjectRemoved(DrawCallbackObject);
        // Copies: the callback may replace its own panel's callback or object.
        GUICommonCallback callback = DrawCallback;
        std::shared_ptr<GameObject> object = DrawCallbackObject;
        callback(SaturateToInt(L + W / 2), SaturateToInt(T + H / 2), ScreenSized == 1 ? 0 : SaturateToInt(W),
                 ScreenSized == 1 ? 0 : SaturateToInt(H), object, DrawCallbackData, *this);
    }
    // Set again because the callback may leave any font, blend, colour or alpha behind.
    SetImageFont(Style.DefaultFont);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    return true;
}

bool GUI_Common::Update() {
    GUIObject::Update();
    if (UpdateCallback) {
        // Keeps the panel alive until the callback returns, even if it drops the last other
        // reference.
        auto self = shared_from_this();
        // Read after the base update, so the callback sees the rectangle as it stands now.
        const int64_t L = GetScreenX(), T = GetScreenY(), W = GetPixelWidth(), H = GetPixelHeight();
        FreeIfObjectRemoved(UpdateCallbackObject);
        GUICommonCallback callback = UpdateCallback;
        std::shared_ptr<GameObject> object = UpdateCallbackObject;
        callback(SaturateToInt(L + W / 2), SaturateToInt(T + H / 2), ScreenSized == 1 ? 0 : SaturateToInt(W),
                 ScreenSized == 1 ? 0 : SaturateToInt(H), object, UpdateCallbackData, *this);
    }
    return true;
}
