/*
 * Converts colours between bytes and hue, saturation and brightness, and changes the drawing
 * layer's current colour and alpha through that conversion. A shift reads the current colour,
 * turns it into HSV, changes and limits the three values, and writes the bytes back, so the layer
 * itself holds the only state. The rest stands alone: jagged lightning lines, centred image
 * handles, a short date text and a comparison of number lists.
 */
#include "core/ColorHelpers.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Text.h"
#include "platform/Clock.h"
#include "platform/Draw.h"

#include <algorithm>
#include <cmath>

void HSVToRGB(float h, float s, float v, uint8_t& r, uint8_t& g, uint8_t& b) {
    // Without saturation the colour is grey and the hue is not read at all.
    if (s == 0) {
        uint8_t grey = static_cast<uint8_t>(std::clamp(Round(v * 255.0f), 0, 255));
        r = g = b = grey;
        return;
    }
    // The hue circle has six sectors of 60 degrees, and f is the way through the current one. For
    // h = 90, s = 0.8, v = 1 the sector is 1 and f is 0.5, so p = 0.2 and q = 0.6, and case 1
    // gives the bytes (153, 255, 51).
    float sector = h / 60.0f;
    float i = std::floor(sector);
    float f = sector - i;
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    float red = v, green = p, blue = q; // any sector outside 0..4 (h outside 0..360) reads as the sixth
    // Limited before the cast, because converting a float that does not fit an int is undefined.
    // NaN and infinity become -1 and take the default branch.
    switch (std::isfinite(i) ? static_cast<int>(std::clamp(i, -1.0f, 6.0f)) : -1) {
    case 0:
        red = v, green = t, blue = p;
        break;
    case 1:
        red = q, green = v, blue = p;
        break;
    case 2:
        red = p, green = v, blue = t;
        break;
    case 3:
        red = p, green = q, blue = v;
        break;
    case 4:
        red = t, green = p, blue = v;
        break;
    default:
        break;
    }
    auto channel = [](float value) {
        return static_cast<uint8_t>(Round(std::clamp(value * 255.0f, 0.0f, 255.0f)));
    };
    r = channel(red);
    g = channel(green);
    b = channel(blue);
}

// The largest component picks a base of 0, 2 or 4 and the other two give the offset, in units of
// 60 degrees. (255, 51, 153) has delta 204, so h = -102 / 204 = -0.5, which is -30 degrees and
// wraps to 330; s is 0.8 and v is 1.
void RGBToHSV(int r, int g, int b, float& h, float& s, float& v) {
    float red = static_cast<float>(r), green = static_cast<float>(g), blue = static_cast<float>(b);
    float max = std::max({red, green, blue});
    float min = std::min({red, green, blue});
    // Black has neither hue nor saturation, and the division by max below would fail.
    if (max == 0) {
        h = s = v = 0;
        return;
    }
    float delta = max - min;
    s = delta / max;
    v = max / 255.0f;
    if (delta == 0) {
        h = 0;
        return;
    }
    if (red == max)
        h = (green - blue) / delta;
    else if (green == max)
        h = 2 + (blue - red) / delta;
    else
        h = 4 + (red - green) / delta;
    h *= 60;
    if (h < 0) h += 360;
}

void GetColorBytes(uint8_t& r, uint8_t& g, uint8_t& b) {
    int red = 0, green = 0, blue = 0;
    GetColor(red, green, blue);
    r = static_cast<uint8_t>(red);
    g = static_cast<uint8_t>(green);
    b = static_cast<uint8_t>(blue);
}

void ShiftColorHSV(float dh, float ds, float dv) {
    // Returning early also spares the colour the trip through HSV and back, which may round its
    // bytes.
    if (dh == 0 && ds == 0 && dv == 0) return;
    uint8_t r = 0, g = 0, b = 0;
    GetColorBytes(r, g, b);
    float h = 0, s = 0, v = 0;
    RGBToHSV(r, g, b, h, s, v);
    // fmod keeps the sign of its input, so a negative hue still needs the full turn added: 10 - 30
    // = -20 becomes 340.
    h = std::fmod(h + dh, 360.0f);
    if (h < 0) h += 360;
    if (!(h < 360)) h = 0; // a tiny negative hue wraps onto 360 itself
    s = std::clamp(s + ds, 0.0f, 1.0f);
    v = std::clamp(v + dv, 0.0f, 1.0f);
    HSVToRGB(h, s, v, r, g, b);
    SetColor(r, g, b);
}

void ShiftAlpha(float d) {
    if (d == 0) return;
    SetAlpha(std::clamp(GetAlpha() + d, 0.0f, 1.0f));
}

void SetColorByAlpha(int r, int g, int b) {
    float alpha = GetAlpha();
    SetColor(TruncToInt(r * alpha), TruncToInt(g * alpha), TruncToInt(b * alpha));
}

void DrawLightning(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t segments) {
    // A count from the settings could keep a frame drawing for ever; a bolt
    // of more pieces than this shows no more.
    segments = std::min(segments, kMaxLightningSegments);
    const int32_t length = GetDistanceInt(x1, y1, x2, y2);
    constexpr double kDegToRad = M_PI / 180.0;
    // Each pass draws one whole bolt and takes its pieces off the budget. With 20 segments left
    // and a length of 200, count lies between 3 and 200 / 25 = 8. The inner max keeps the bounds
    // in order for short bolts; as a bolt has at least 3 pieces, the last one can go up to two
    // over the budget.
    while (segments > 0) {
        const int32_t count = Rand(3, std::max(3, std::min(segments, length / 25)));
        segments -= count;
        int32_t x = x1, y = y1;
        const int32_t step = length / count;
        for (int32_t i = 1; i <= count; ++i) {
            // The last piece runs straight to the end point, so the bolt arrives there however far
            // it strayed.
            int32_t nextX = x2, nextY = y2;
            if (i < count) {
                // The joint before the end varies less in step length, which keeps the closing
                // piece from becoming very long or very short.
                const bool penultimate = i == count - 1;
                const float low = penultimate ? 0.5f : 0.25f;
                const float high = penultimate ? 1.25f : 1.75f;
                // The aim is taken afresh from the current point, so earlier swerves are
                // corrected. Angle 0 points up and 90 right, hence the sine for x and the
                // subtracted cosine for y; each axis has its own swerve and step factor.
                const float angleX = GetAngleInt(x, y, x2, y2) + static_cast<float>(Rand(-15, 15));
                const float factorX = Rnd(low, high);
                const float angleY = GetAngleInt(x, y, x2, y2) + static_cast<float>(Rand(-15, 15));
                const float factorY = Rnd(low, high);
                nextX = TruncToInt(x + std::sin(angleX * kDegToRad) * step * factorX);
                nextY = TruncToInt(y - std::cos(angleY * kDegToRad) * step * factorY);
            }
            DrawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(nextX),
                     static_cast<float>(nextY), false);
            x = nextX;
            y = nextY;
        }
    }
}

void MidHandle(const ImagePtr& image) {
    if (image == nullptr) return;
    image->SetHandle(static_cast<float>(image->Width() / 2), static_cast<float>(image->Height() / 2));
}

std::string GetDateString() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string date = CurrentDate();
    std::replace(date.begin(), date.end(), ' ', '.');
    for (int m = 0; m < 12; ++m) {
        size_t at = date.find(kMonths[m]);
        if (at == std::string::npos) continue;
        // Two digits with a leading zero: Mar at index 2 gives 03, Oct at index 9 gives 10.
        char number[3] = {static_cast<char>('0' + (m + 1) / 10), static_cast<char>('0' + (m + 1) % 10), '\0'};
        date.replace(at, 3, number);
    }
    // The year keeps its last two digits.
    if (date.size() >= 4) date.erase(date.size() - 4, 2);
    return date;
}

// A missing entry reads as 0, so {1, 2} equals {1, 2, 0} but {1} differs from {1, 3}; two empty
// lists are equal.
bool IntArraysEqual(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int32_t left = i < a.size() ? a[i] : 0;
        int32_t right = i < b.size() ? b[i] : 0;
        if (left != right) return false;
    }
    return true;
}
