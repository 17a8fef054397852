// Helpers the landed ship's screens share: rounding as the screens' layout
// rounds, colours with a panel's shift, the flickering highlight and the
// drag sounds. Layout works in doubles and 64-bit integers, since sizes,
// offsets and spacings come from data and may be any integer.
#pragma once

#include "core/Settings.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GUI_Common;
class GameObject;
class Ship;
class CustomSound;

namespace screens {

// Halves rounding up; NaN gives 0; saturates at the 32-bit range.
int64_t Nearest(double v);
// Toward zero; NaN gives 0; saturates at the 32-bit range.
int64_t ToInt(double v);
inline double Floor(double v) {
    return std::floor(v);
}
inline double Ceil(double v) {
    return std::ceil(v);
}
// Floor of a quotient as a cell index: NaN and infinities stay in range.
int32_t FloorIndex(double v);

// The panel's hue, saturation, brightness and alpha shift (0 without a panel).
struct Shift {
    float Hue = 0, Saturation = 0, Brightness = 0, Alpha = 0;
};
Shift ShiftOf(const GUI_Common* panel);
// The colour with its own alpha, then the panel's shift.
void UseColour(const RGBAColour& colour, const Shift& shift);
// The normal, "HL" or "HL2" colour of a triple.
const RGBAColour& Pick(const RGBAColour& normal, const RGBAColour& hl, const RGBAColour& hl2, bool usable,
                       bool highlight);
// Sets the tint colour and the colour shift of a tinted panel.
void UseTint(const GUI_Common& panel);

// Re-rolls the flicker factor shared with the cargo icons (at most every
// 10 ms, one time in five), then sets the additive highlight colour.
void FlickerStep(const Shift& shift);

void PlayEffect(const std::shared_ptr<CustomSound>& sound);

// A text counts as blank when it is empty after trimming.
bool IsBlank(const std::string& text);
// The interface text of a slot; empty outside the table.
const std::string& Text(int slot);

// The amount of one type in a per-type amount list; 0 outside it.
int32_t Amount(const std::vector<int32_t>& amounts, int32_t type);
// Per item category the room the amounts take (amount x AmmoSize summed), as
// the bar queries take it.
std::vector<int32_t> CategorySums(const std::vector<int32_t>& amounts);

// The ship a panel callback was given, or none when the object is another kind.
Ship* AsShip(const std::shared_ptr<GameObject>& object);

} // namespace screens
