/*
 * Draws a percentage as a picture bar made of two images, one for the filled part and one for the
 * rest. DrawImageBar places both whole at the same centre and narrows the viewport so that each
 * shows only its share. The widget's Draw supplies centre, size and value, and can print the
 * number on top. For sideways bars the screen size and the image size have swapped axes, which the
 * size getters and Draw both have to respect.
 */
#include "gui/GUI_Statusbar.h"

#include "core/Geometry.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "platform/Draw.h"
#include "platform/Image.h"

#include <string>

// The point (x, y) is the bar's centre. Width and height describe the image before rotation, with
// 0 meaning the image's own size, and step is the height of one segment in pixels. Unusable input
// draws nothing and still returns true.
bool DrawImageBar(int32_t x, int32_t y, int32_t width, int32_t height, float percent, int32_t step,
                  const std::shared_ptr<TImage>& image, const std::shared_ptr<TImage>& offImage,
                  uint8_t orientation) {
    if (!image || step <= 0 || image->Width() <= 0 || image->Height() <= 0) return true;
    const double iw = image->Width(), ih = image->Height();
    const double w = width == 0 ? iw : width, h = height == 0 ? ih : height;
    if (h <= 0 || w <= 0) return true;
    const BlendMode blend = GetBlend();
    if ((blend == BlendMode::Mask || blend == BlendMode::Solid) && System.AllowAlphaChannel == 1)
        SetBlend(BlendMode::Alpha);
    // Remembered before any clipping, since both images must be cut against the full view and not
    // against each other's clip.
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    GetVirtualViewport(vx, vy, vw, vh);
    const SavedViewport savedViewport;

    const double sx = w / iw, sy = h / ih;
    // The value snaps to whole segments. With h 50 and step 5 a segment is 10 percent, so 47
    // becomes Round(4.7) = 5 segments and f is 0.5.
    const double segment = 100.0 / (h / step);
    const double f = Round(percent / segment) * segment / 100.0;
    auto Int = [](double v) { return TruncToInt(v); };

    struct Rect {
        int32_t x, y, w, h;
    };
    Rect on{}, off{};
    float rotation = 0;
    switch (orientation) {
    // Fills from the bottom. With a height of 100, y 100 and f 0.25, top is 50 and e is 75: the
    // rest covers 75 pixels from 50, and the filled part starts at 125 with 26, one pixel spare.
    case 0: {
        const int32_t left = Int(x - iw * sx / 2), top = Int(y - ih * sy / 2);
        const int32_t e = Int(ih * sy * (1 - f));
        on = {left, SaturateToInt(int64_t{top} + e), Int(iw * sx), Int(ih * sy - e + 1)};
        off = {left, top, Int(iw * sx), Int(ih * sy * (1 - f))};
        break;
    }
    // Fills from the left; turned by 90 degrees, the image's height runs along the screen's x
    // axis. The second rectangle reaches past the bar's end, which shows nothing extra because the
    // image stops there.
    case 1: {
        rotation = 90;
        const int32_t left = Int(x - h / 2), top = Int(y - w / 2);
        const int32_t p = Int(h * f);
        on = {left, top, p, Int(w)};
        off = {SaturateToInt(int64_t{left} + p), top, Int(h), Int(w)};
        break;
    }
    // Fills from the top, so the filled rectangle comes first and the rest follows below it.
    case 2: {
        rotation = 180;
        const int32_t left = Int(x - iw * sx / 2), top = Int(y - ih * sy / 2);
        const int32_t p = Int(ih * sy * f);
        on = {left, top, Int(iw * sx), p};
        off = {left, SaturateToInt(int64_t{top} + p), Int(iw * sx), Int(ih * sy)};
        break;
    }
    // Fills from the right. With h 100, x 100 and f 0.25, e is 75: the filled part starts at 125
    // and the rest covers 75 pixels from 50.
    case 3: {
        rotation = 270;
        const int32_t e = Int(h * (1 - f));
        const int32_t left = Int(x - h / 2 + e), top = Int(y - w / 2);
        on = {left, top, Int(h), Int(w)};
        off = {SaturateToInt(int64_t{left} - e), top, e, Int(w)};
        break;
    }
    default:
        SetBlend(BlendMode::Mask);
        return true;
    }

    SetScale(static_cast<float>(sx), static_cast<float>(sy));
    SetRotation(rotation);
    // Moves only the clip, not the picture, so the images stay aligned at any value.
    auto drawClipped = [&](const std::shared_ptr<TImage>& picture, const Rect& r) {
        int32_t cx = 0, cy = 0, cw = 0, ch = 0;
        IntersectRects(r.x, r.y, r.w, r.h, vx, vy, vw, vh, cx, cy, cw, ch);
        // An empty clip shows nothing of the image; it is not drawn at all.
        if (cw <= 0 || ch <= 0) return;
        SetVirtualViewport(cx, cy, cw, ch);
        DrawImage(picture, static_cast<float>(x), static_cast<float>(y), 0);
    };
    drawClipped(image, on);
    if (offImage) drawClipped(offImage, off);

    // The blend ends as Mask whatever the caller had set.
    SetBlend(BlendMode::Mask);
    SetScale(1, 1);
    SetRotation(0);
    return true;
}

std::shared_ptr<GUI_Statusbar> GUI_Statusbar::Create(float x, float y, float width, float height,
                                                     const std::shared_ptr<TImage>& image,
                                                     const std::shared_ptr<TImage>& offImage,
                                                     const CameraPtr& owner) {
    auto bar = Make<GUI_Statusbar>();
    bar->X = x;
    bar->Y = y;
    bar->Width = width;
    bar->Height = height;
    bar->Image = image;
    bar->OffImage = offImage;
    bar->Owner = owner;
    bar->Step = 1;
    return bar;
}

// A width of 0 means the size of the off image, and in orientations 1 and 3 that is the image's
// height, because it lies on its side. Without an off image the size is 0.
int32_t GUI_Statusbar::GetPixelWidth() {
    if (Width == 0) {
        if (!OffImage) return 0;
        return (Orientation == 1 || Orientation == 3) ? OffImage->Height() : OffImage->Width();
    }
    return GUIObject::GetPixelWidth();
}

int32_t GUI_Statusbar::GetPixelHeight() {
    if (Height == 0) {
        if (!OffImage) return 0;
        return (Orientation == 1 || Orientation == 3) ? OffImage->Width() : OffImage->Height();
    }
    return GUIObject::GetPixelHeight();
}

bool GUI_Statusbar::Remove() {
    return GUIObject::Remove();
}

bool GUI_Statusbar::SetParent(const GUIWindowPtr& window, uint8_t shiftDown, uint8_t shrink) {
    return GUIObject::SetParent(window, shiftDown, shrink);
}

bool GUI_Statusbar::Draw(const CameraPtr& camera) {
    if (!OwnedBy(camera)) return false;
    if (Hidden == 1) return true;
    const int64_t L = GetScreenX(), T = GetScreenY(), W = GetPixelWidth(), H = GetPixelHeight();
    const int32_t cx = SaturateToInt(L + W / 2), cy = SaturateToInt(T + H / 2);
    const std::string label = std::to_string(Round(Value)) + " %";
    if (Image && OffImage) {
        // The getters give the size on screen, while DrawImageBar wants it before rotation. A bar
        // 200 wide and 20 high on screen is passed as width 20 and height 200.
        if (Orientation == 1 || Orientation == 3)
            DrawImageBar(cx, cy, SaturateToInt(H), SaturateToInt(W), Value, Step, Image, OffImage,
                         Orientation);
        else
            DrawImageBar(cx, cy, SaturateToInt(W), SaturateToInt(H), Value, Step, Image, OffImage,
                         Orientation);
        if (ShowPercent == 1) {
            const int64_t tw = TextWidth(label), th = TextHeight(label);
            SetBlend(BlendMode::Alpha);
            UseColor(Style.ClrStatusbarTextBG);
            // The backing box is one pixel larger than the text on each side.
            DrawRect(static_cast<float>(cx - tw / 2 - 1), static_cast<float>(cy - th / 2 - 1),
                     static_cast<float>(tw + 2), static_cast<float>(th + 2));
            UseColor(Style.ClrStatusbarText);
            DrawText(label, static_cast<float>(cx - tw / 2), static_cast<float>(cy - th / 2));
        }
    } else {
        // Both images are needed for a bar; if either is absent, a faint notice and the plain
        // percentage are printed at the top left corner instead.
        SetBlend(BlendMode::Alpha);
        SetAlpha(0.25f);
        DrawText("MISSING IMAGE", static_cast<float>(L), static_cast<float>(T));
        SetAlpha(1);
        DrawText(label, static_cast<float>(L), static_cast<float>(T));
    }
    SetImageFont(Style.DefaultFont);
    SetBlend(BlendMode::Mask);
    SetColor(255, 255, 255);
    SetAlpha(1);
    return true;
}

bool GUI_Statusbar::Update() {
    return GUIObject::Update();
}
