// Colour and drawing helpers on top of the drawing layer: HSV conversion and
// shifts of the current colour (the GUI and HUD tint with them), alpha helpers
// for additive drawing, lightning bolts, image sizes and centred handles, the date text
// of savegame titles and the comparison of parameter lists.
#pragma once

#include "platform/Image.h"

#include <cstdint>
#include <string>
#include <vector>

// h in degrees [0, 360), s and v in 0..1 to red, green, blue bytes.
void HSVToRGB(float h, float s, float v, uint8_t& r, uint8_t& g, uint8_t& b);
// Bytes to h in degrees [0, 360), s and v in 0..1; red wins a tie for the largest, then green.
void RGBToHSV(int r, int g, int b, float& h, float& s, float& v);
// The drawing layer's current colour.
void GetColorBytes(uint8_t& r, uint8_t& g, uint8_t& b);
// Turns the current colour's hue by dh (wrapping into 0..360) and adds ds and
// dv to saturation and brightness (each kept in 0..1); all zero changes nothing.
void ShiftColorHSV(float dh, float ds, float dv);
// Adds d to the current alpha, kept in 0..1; 0 changes nothing.
void ShiftAlpha(float d);
// Sets the current colour to each component times the current alpha, truncated
// (for additive drawing, where alpha does not dim a colour).
void SetColorByAlpha(int r, int g, int b);
// Jagged bolts from point 1 to point 2 in the current colour, alpha and blend,
// `segments` line pieces in all (at most kMaxLightningSegments), each bolt 3
// or more pieces long.
constexpr int32_t kMaxLightningSegments = 1024;
void DrawLightning(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t segments);
// An image's size in pixels; a missing image takes no room.
inline int ImageWidthOrZero(const ImagePtr& image) {
    return image ? image->Width() : 0;
}
inline int ImageHeightOrZero(const ImagePtr& image) {
    return image ? image->Height() : 0;
}
// Puts the image's handle at (floor(width / 2), floor(height / 2)), so it draws centred; null is ignored.
void MidHandle(const ImagePtr& image);
// Today as "DD.MM.YY".
std::string GetDateString();
// True when both lists are equal once the shorter is padded with zeros.
bool IntArraysEqual(const std::vector<int32_t>& a, const std::vector<int32_t>& b);
