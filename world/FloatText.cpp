/*
 * Drifts, ages and paints short texts. Update moves a text and marks it expired; Draw works out
 * its place, its fade and one of three styles from the type row, which is looked up afresh on each
 * call. Measuring and drawing share one global drawing font, so the order of font changes matters:
 * a measurement ends with the default font selected.
 */
#include "world/FloatText.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "world/Camera.h"

#include <algorithm>

namespace {

// Measures text in the font (the default font for none) and leaves the
// default font as the drawing font.
int32_t Measure(const FontRef& font, const std::string& text, bool width) {
    SetImageFont(font ? font : Style.DefaultFont);
    const int32_t size = width ? TextWidth(text) : TextHeight(text);
    SetImageFont(Style.DefaultFont);
    return size;
}

// A colour component scaled by a factor in [0, 1], truncated.
int Scaled(uint8_t component, double factor) {
    return static_cast<int>(static_cast<double>(component) * factor);
}

} // namespace

const FloatTextRow* FloatText::Row() const {
    return RowOrNull(TypeIndex);
}

uint8_t FloatText::Update() {
    X += XSpeed * fTimeMult;
    Y += YSpeed * fTimeMult;
    Age += FrameTimerStep();
    const FloatTextRow* type = Row();
    // A text whose type has no row expires at its first update, since it has no lifetime to reach.
    if (type == nullptr || Age >= static_cast<float>(type->LifeTime)) Remove();
    return 1;
}

uint8_t FloatText::Remove() {
    Removed = 1;
    return 1;
}

int32_t FloatText::GetWidth() {
    const FloatTextRow* type = Row();
    return Measure(type ? type->Font : nullptr, Text, true);
}

int32_t FloatText::GetHeight() {
    const FloatTextRow* type = Row();
    return Measure(type ? type->Font : nullptr, Text, false);
}

int32_t FloatText::GetSize() {
    return std::max(GetWidth(), GetHeight());
}

uint8_t FloatText::Draw(const std::shared_ptr<Camera>& camera) {
    if (Text.empty()) return 0;
    const FloatTextRow* type = Row();
    if (type == nullptr) return 1;
    const double size = GetSize();
    double sx = X, sy = Y;
    if (Group == 0) {
        sx += Camera::CameraOffsetX;
        sy += Camera::CameraOffsetY;
    }
    if (!Camera::SquareInView(camera, sx, sy, size)) return 1;
    // GetSize has put the default font back, so the type's font is selected again before w and h
    // are taken; otherwise the text would be centred by the wrong font's size.
    if (type->Font) SetImageFont(type->Font);

    double a = 1;
    // With LifeTime 100, FadeOutTime 20 and Age 90 this gives 0.5.
    if (type->FadeOutTime > 0)
        a = std::min(1.0, (static_cast<double>(type->LifeTime) - Age) / type->FadeOutTime);
    // The smaller fade wins, so a text whose fades overlap never reaches full strength.
    if (type->FadeInTime > 0) a = std::min(a, static_cast<double>(Age) / type->FadeInTime);
    // Drawn only while alive, so a stays in [0, 1]; kept there so that a
    // scaled colour never wraps.
    if (!(a > 0)) a = 0;

    const int32_t w = TextWidth(Text), h = TextHeight(Text);
    double px = 0, py = 0;
    if (System.AllowFloatPixels == 1) {
        px = sx - w / 2.0;
        py = sy - h / 2.0;
    } else {
        // Whole pixels only: sx 100.7 and w 30 give 85, where the branch above gives 85.7.
        px = static_cast<double>(TruncToInt(sx)) - Round(w / 2.0);
        py = static_cast<double>(TruncToInt(sy)) - Round(h / 2.0);
    }
    const RGBAColour& first = type->FirstColor;
    const RGBAColour& second = type->SecondColor;
    // A fade of 0.5 and a colour alpha of 51 give a share of 0.1.
    const double firstShare = a * first[3] / 255.0, secondShare = a * second[3] / 255.0;
    const auto at = [](double v) { return static_cast<float>(v); };
    switch (type->TextStyle) {
    case 0:
        SetBlend(BlendMode::Alpha);
        SetColor(first[0], first[1], first[2]);
        SetAlpha(at(firstShare));
        DrawText(Text, at(px), at(py));
        break;
    case 1:
        // The shadow goes first so that the text covers it.
        SetBlend(BlendMode::Alpha);
        SetColor(second[0], second[1], second[2]);
        SetAlpha(at(secondShare));
        DrawText(Text, at(px + 1), at(py + 1));
        SetColor(first[0], first[1], first[2]);
        SetAlpha(at(firstShare));
        DrawText(Text, at(px), at(py));
        break;
    case 2:
        SetBlend(BlendMode::Light);
        // This style fades by darkening the colour, not through alpha: 200 at a share of 0.25
        // becomes 50.
        SetColor(Scaled(first[0], firstShare), Scaled(first[1], firstShare), Scaled(first[2], firstShare));
        DrawText(Text, at(px), at(py));
        // The glow is the text one pixel larger on every side; a text
        // without width or height has nothing to enlarge.
        if (w > 0 && h > 0) {
            // A width of 40 is scaled by 1.05 to 42; starting one pixel up and left spreads the
            // growth evenly.
            SetScale(static_cast<float>(w + 2) / static_cast<float>(w),
                     static_cast<float>(h + 2) / static_cast<float>(h));
            SetColor(Scaled(second[0], secondShare), Scaled(second[1], secondShare),
                     Scaled(second[2], secondShare));
            DrawText(Text, at(px - 1), at(py - 1));
            SetScale(1, 1);
        }
        break;
    default:
        break;
    }
    // An unknown style draws nothing but still comes here, as the font may have changed.
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendMode::Mask);
    SetImageFont(Style.DefaultFont);
    return 1;
}
