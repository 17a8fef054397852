/*
 * Turns layout numbers into bounded integers, sets colours and blending for the drawing calls, and
 * looks up texts and amounts without running out of their tables. The drawing helpers hand nothing
 * back: they change the shared drawing state, and the next draw call uses it. ShiftOf reads a
 * panel's shift once, and UseColour and FlickerStep take that copy. The flicker factor and the
 * time of its last roll live in Commodity, so the callers of FlickerStep share one rhythm.
 */
#include "ships/ShipScreenSupport.h"

#include "audio/AltSound.h"
#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Random.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Common.h"
#include "platform/Clock.h"
#include "ships/Ship.h"
#include "platform/Draw.h"

#include <limits>

namespace screens {

int64_t Nearest(double v) {
    return Round(v);
}

int64_t ToInt(double v) {
    return TruncToInt(v);
}

int32_t FloorIndex(double v) {
    // NaN passes through floor and clamp unchanged, and casting it to an integer is undefined, so
    // it leaves here as -1.
    if (std::isnan(v)) return -1;
    constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::floor(v), kLow, kHigh));
}

Shift ShiftOf(const GUI_Common* panel) {
    if (!panel) return {};
    return {panel->HueShift, panel->SaturationShift, panel->BrightnessShift, panel->AlphaShift};
}

void UseColour(const RGBAColour& colour, const Shift& shift) {
    SetShiftedColor(colour, shift.Hue, shift.Saturation, shift.Brightness, shift.Alpha);
}

const RGBAColour& Pick(const RGBAColour& normal, const RGBAColour& hl, const RGBAColour& hl2, bool usable,
                       bool highlight) {
    // Unusable outranks highlighted: a barred element keeps its hl2 colour even under the mouse.
    if (!usable) return hl2;
    return highlight ? hl : normal;
}

void UseTint(const GUI_Common& panel) {
    SetColor(panel.TintRed, panel.TintGreen, panel.TintBlue);
    ShiftColorHSV(panel.HueShift, panel.SaturationShift, panel.BrightnessShift);
}

void FlickerStep(const Shift& shift) {
    const int32_t now = Millisecs();
    // Widened to 64 bits because the difference of two 32-bit clock values could overflow.
    if (int64_t{now} - Commodity::HighlightFlickerTime > 10) {
        Commodity::HighlightFlickerTime = now;
        if (Rand(0, 4) == 0)
            Commodity::HighlightFlickerFactor = Rnd(Style.CargoImgHLFlicker[0], Style.CargoImgHLFlicker[1]);
    }
    const RGBAColour& c = Style.ClrCargoImgHilight;
    SetBlend(BlendMode::Light);
    SetAlpha(c[3] / 255.0f);
    ShiftAlpha(shift.Alpha);
    const double k = static_cast<double>(Commodity::HighlightFlickerFactor);
    SetColorByAlpha(TruncToInt(c[0] * k), TruncToInt(c[1] * k), TruncToInt(c[2] * k));
    ShiftColorHSV(shift.Hue, shift.Saturation, shift.Brightness);
}

void PlayEffect(const std::shared_ptr<CustomSound>& sound) {
    if (sound) AltSound::Create(sound, 0);
}

bool IsBlank(const std::string& text) {
    return Trim(text).empty();
}

const std::string& Text(int slot) {
    // Static, since the function returns a reference that must outlive the call.
    static const std::string none;
    return slot >= 0 && static_cast<size_t>(slot) < Language::Text.size() ? Language::Text[static_cast<size_t>(slot)]
                                                                          : none;
}

int32_t Amount(const std::vector<int32_t>& amounts, int32_t type) {
    return type >= 0 && static_cast<size_t>(type) < amounts.size() ? amounts[static_cast<size_t>(type)] : 0;
}

std::vector<int32_t> CategorySums(const std::vector<int32_t>& amounts) {
    const std::vector<int64_t> loads = Commodity::GetAmmoCategoryLoads(amounts);
    std::vector<int32_t> sums(loads.size());
    for (size_t g = 0; g < loads.size(); ++g)
        sums[g] = SaturateToInt(loads[g]);
    return sums;
}

Ship* AsShip(const std::shared_ptr<GameObject>& object) {
    return dynamic_cast<Ship*>(object.get());
}

} // namespace screens
