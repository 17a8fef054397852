#include "EffectAssets.h"

#include "Canvas.h"

#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A soft round sprite: its alpha falls from the centre to nothing at radius r;
// a higher power keeps the light closer to the centre.
void SoftDot(Canvas& c, float cx, float cy, float r, const Rgba& colour, float power) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / r;
            if (d < 1) c.Blend(x, y, colour, std::pow(1 - d, power));
        }
}

// Sprites are white or grey: the particle types tint them with their colours.
Canvas Spark() {
    Canvas c(16, 16);
    SoftDot(c, 8, 8, 7.5f, Rgb8(255, 255, 255), 2.5f);
    c.Line(2, 8, 14, 8, 1.0f, Rgb8(255, 255, 255, 150));
    c.Line(8, 3, 8, 13, 0.8f, Rgb8(255, 255, 255, 90));
    c.Disc(8, 8, 1.6f, Rgb8(255, 255, 255));
    return c;
}

// A puff of smoke: overlapping soft blobs, denser in the middle.
Canvas Smoke() {
    Canvas c(32, 32);
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> offset(-5.0f, 5.0f), size(5.0f, 9.0f), shade(170.0f, 230.0f);
    for (int i = 0; i < 9; ++i) {
        const int grey = static_cast<int>(shade(rng));
        SoftDot(c, 16 + offset(rng), 16 + offset(rng), size(rng), Rgb8(grey, grey, grey, 110), 1.3f);
    }
    return c;
}

Canvas Glow() {
    Canvas c(64, 64);
    SoftDot(c, 32, 32, 31.5f, Rgb8(255, 255, 255), 2.2f);
    SoftDot(c, 32, 32, 9.0f, Rgb8(255, 255, 255), 1.0f);
    return c;
}

// A lumpy rock lit from the upper left, with a few craters.
Canvas Rock() {
    Canvas c(48, 48);
    const float cx = 24, cy = 24;
    const auto radius = [](float angle) {
        return 18.0f + 2.4f * std::sin(3 * angle + 1.0f) + 1.3f * std::sin(7 * angle + 2.0f) +
               0.7f * std::sin(13 * angle + 0.5f);
    };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::hypot(dx, dy);
            const float cover = std::clamp(radius(std::atan2(dy, dx)) - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const float lit = std::clamp(0.55f - (dx + dy) / 40.0f, 0.15f, 1.0f);
            const float grain = 0.92f + 0.08f * std::sin(static_cast<float>(x * 7 + y * 13));
            const float v = lit * grain;
            c.Blend(x, y, Rgba{0.55f * v, 0.48f * v, 0.40f * v, 1}, cover);
        }
    const float craters[][3] = {{18, 20, 4.0f}, {30, 28, 3.0f}, {26, 14, 2.2f}, {15, 31, 2.5f}};
    for (const auto& [x, y, r] : craters) {
        c.Disc(x, y, r, Rgba{0.12f, 0.10f, 0.08f, 0.45f});
        c.Ring(x - 0.6f, y - 0.6f, r, 0.8f, Rgba{0.85f, 0.78f, 0.66f, 0.35f});
    }
    return c;
}

} // namespace

std::vector<std::pair<std::string, std::string>> EffectAssets() {
    return {
        {"Gfx/spark.png", EncodePNG(Spark().Pixmap())},
        {"Gfx/smoke.png", EncodePNG(Smoke().Pixmap())},
        {"Gfx/glow.png", EncodePNG(Glow().Pixmap())},
        {"Gfx/rock.png", EncodePNG(Rock().Pixmap())},
    };
}
