#include "EffectAssets.h"

#include "Canvas.h"

#include "platform/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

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

// A banded gas giant lit from the left, with a thin terminator glow.
Canvas Planet() {
    Canvas c(128, 128);
    const float cx = 64, cy = 64, r = 60;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::hypot(dx, dy);
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const float band = 0.5f + 0.5f * std::sin(dy / 6.0f + 0.8f * std::sin(dx / 23.0f));
            const float lit = std::clamp(0.85f - (dx * 0.9f + dy * 0.3f) / r, 0.08f, 1.0f);
            const Rgba base = Mix(Rgb8(150, 110, 80), Rgb8(215, 180, 130), band);
            c.Blend(x, y, Rgba{base.R * lit, base.G * lit, base.B * lit, 1}, cover);
        }
    c.Ring(cx, cy, r - 0.5f, 1.5f, Rgb8(255, 220, 170, 90));
    return c;
}

// A grey pitted moon, lit like its planet.
Canvas Moon() {
    Canvas c(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 20, dy = static_cast<float>(y) + 0.5f - 20;
            const float cover = std::clamp(18.0f - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const float lit = std::clamp(0.8f - (dx * 0.9f + dy * 0.3f) / 18.0f, 0.1f, 1.0f);
            c.Blend(x, y, Rgba{0.62f * lit, 0.63f * lit, 0.66f * lit, 1}, cover);
        }
    for (const auto& [x, y, r] :
         std::vector<std::array<float, 3>>{{14, 15, 3}, {24, 25, 2.2f}, {12, 26, 1.6f}})
        c.Disc(x, y, r, Rgba{0.1f, 0.1f, 0.12f, 0.4f});
    return c;
}

// A cloud of violet and teal gas, thinning to nothing at its rim.
Canvas NebulaCloud() {
    Canvas c(256, 256);
    c.Nebula(7, 60.0f, Rgb8(150, 80, 200), 0.9f);
    c.Nebula(11, 35.0f, Rgb8(60, 170, 190), 0.5f);
    Canvas out(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) - 127.5f, static_cast<float>(y) - 127.5f) / 128.0f;
            const uint32_t px = c.Pixmap().Pixel(x, y);
            const float fall = std::clamp(1.0f - d, 0.0f, 1.0f);
            out.Blend(x, y,
                      Rgb8(static_cast<int>(px >> 24), static_cast<int>((px >> 16) & 255),
                           static_cast<int>((px >> 8) & 255), static_cast<int>(px & 255)),
                      fall * fall);
        }
    return out;
}

// Near dust: a loose grey clump that flies between the camera and the play.
Canvas Dust() {
    Canvas c(32, 32);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> offset(-7.0f, 7.0f), size(2.0f, 5.0f);
    for (int i = 0; i < 12; ++i)
        SoftDot(c, 16 + offset(rng), 16 + offset(rng), size(rng), Rgb8(170, 160, 150, 150), 1.0f);
    return c;
}

// The beacon: a small hull with a blinking lamp, nose up.
Canvas Beacon() {
    Canvas c(24, 24);
    c.Triangle(12, 2, 20, 20, 4, 20, Rgb8(90, 110, 140));
    c.Triangle(12, 6, 17, 18, 7, 18, Rgb8(140, 170, 210));
    c.Disc(12, 12, 2.5f, Rgb8(255, 80, 60));
    SoftDot(c, 12, 12, 6, Rgb8(255, 120, 90, 180), 2.0f);
    return c;
}

// A tile of faint gas that repeats seamlessly: waves of whole periods across
// the tile, so that each edge meets the opposite one.
Canvas NebulaTile() {
    constexpr int kSide = 256;
    Canvas c(kSide, kSide);
    constexpr float kTau = 6.2831853f;
    const float waves[][4] = {
        {1, 2, 0.3f, 1.0f}, {3, 1, 1.7f, 0.6f}, {2, 5, 2.9f, 0.35f}, {7, 4, 0.9f, 0.2f}};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            float v = 0;
            for (const auto& [fx, fy, phase, weight] : waves)
                v += weight *
                     std::sin(kTau * (fx * static_cast<float>(x) + fy * static_cast<float>(y)) / kSide +
                              phase);
            const float t = std::clamp((v + 1.2f) / 4.3f, 0.0f, 1.0f);
            c.Blend(x, y, Mix(Rgb8(20, 30, 70), Rgb8(90, 50, 120), t), 0.25f + 0.35f * t * t);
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
        {"Gfx/planet.png", EncodePNG(Planet().Pixmap())},
        {"Gfx/moon.png", EncodePNG(Moon().Pixmap())},
        {"Gfx/nebula.png", EncodePNG(NebulaCloud().Pixmap())},
        {"Gfx/dust.png", EncodePNG(Dust().Pixmap())},
        {"Gfx/beacon.png", EncodePNG(Beacon().Pixmap())},
        {"Gfx/nebulatile.png", EncodePNG(NebulaTile().Pixmap())},
    };
}
