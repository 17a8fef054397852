#include "StationArt.h"

#include "Canvas.h"
#include "Synth.h"

#include "platform/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const Rgba kHull = Rgb8(120, 140, 160);
const Rgba kHullDark = Rgb8(52, 62, 78);
const Rgba kWindowLight = Rgb8(255, 220, 140);
const Rgba kBeaconCyan = Rgb8(90, 220, 255);
const Rgba kBeaconAmber = Rgb8(255, 170, 60);
const Rgba kRock = Rgb8(112, 92, 76);
const Rgba kRockDark = Rgb8(46, 38, 34);

std::string Png(const Canvas& c) {
    return EncodePNG(c.Pixmap());
}

// A small fixed hash of a pixel, 0..1: the grain of rock and worn plating.
float Grain(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// The trading post seen from above, centred on (cx, cy), scale 1 fits 160
// pixels: a habitat ring on four spokes around a lit hub, a docking arm
// reaching down to the landing pad, and an antenna mast.
void TradingPost(Canvas& c, float cx, float cy, float s) {
    // Docking arm and pad first, so the ring passes over the arm's root.
    c.FillRect(static_cast<int>(cx - 6 * s), static_cast<int>(cy + 18 * s), static_cast<int>(12 * s),
               static_cast<int>(50 * s), kHullDark);
    c.Line(cx - 6 * s, cy + 18 * s, cx - 6 * s, cy + 68 * s, 1.2f * s, kHull);
    c.Line(cx + 6 * s, cy + 18 * s, cx + 6 * s, cy + 68 * s, 1.2f * s, kHull);
    c.RoundedRect(static_cast<int>(cx - 20 * s), static_cast<int>(cy + 62 * s), static_cast<int>(40 * s),
                  static_cast<int>(14 * s), 4 * s, kHullDark, kHull, 1.5f * s);
    for (float bx : {-14.0f, 14.0f}) {
        c.Disc(cx + bx * s, cy + 69 * s, 2.0f * s, kBeaconCyan);
        c.Glow(cx + bx * s, cy + 69 * s, 7 * s, kBeaconCyan, 0.6f);
    }
    // Antenna mast with its red warning light.
    c.Line(cx, cy - 20 * s, cx, cy - 74 * s, 2.0f * s, kHull);
    c.Line(cx - 8 * s, cy - 62 * s, cx + 8 * s, cy - 62 * s, 1.5f * s, kHull);
    c.Disc(cx, cy - 75 * s, 2.5f * s, Rgb8(255, 80, 70));
    c.Glow(cx, cy - 75 * s, 8 * s, Rgb8(255, 80, 70), 0.7f);
    // Spokes.
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 4 + static_cast<float>(k) * kPi / 2;
        c.Line(cx + std::cos(a) * 20 * s, cy + std::sin(a) * 20 * s, cx + std::cos(a) * 52 * s,
               cy + std::sin(a) * 52 * s, 5 * s, kHull);
    }
    // The habitat ring: dark plating, a lit rim, and rows of windows.
    c.Ring(cx, cy, 58 * s, 13 * s, kHullDark);
    c.Ring(cx, cy, 58 * s, 9 * s, kHull);
    c.Ring(cx, cy, 52 * s, 1.2f * s, Rgb8(200, 220, 235));
    for (int k = 0; k < 36; ++k) {
        const float a = static_cast<float>(k) * 2 * kPi / 36;
        if (k % 9 == 4) continue; // the spokes' joints
        c.Disc(cx + std::cos(a) * 58 * s, cy + std::sin(a) * 58 * s, 1.3f * s, kWindowLight);
    }
    // The hub.
    c.Disc(cx, cy, 22 * s, kHullDark);
    c.Ring(cx, cy, 21 * s, 2 * s, kHull);
    c.Ring(cx, cy, 13 * s, 1 * s, Rgb8(90, 110, 130));
    c.Disc(cx, cy, 7 * s, kBeaconCyan);
    c.Glow(cx, cy, 18 * s, kBeaconCyan, 0.8f);
}

// The mining rig: a pitted asteroid with a drill tower, a crane and a landing
// pad cut into its lower face; centred on (cx, cy), scale 1 fits 144 pixels.
void MiningRig(Canvas& c, float cx, float cy, float s) {
    const int x0 = static_cast<int>(cx - 64 * s), x1 = static_cast<int>(cx + 64 * s);
    const int y0 = static_cast<int>(cy - 64 * s), y1 = static_cast<int>(cy + 64 * s);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / s,
                        dy = (static_cast<float>(y) + 0.5f - cy) / s;
            const float a = std::atan2(dy, dx);
            const float edge =
                48 + 5 * std::sin(3 * a) + 3.5f * std::sin(7 * a + 1) + 2 * std::sin(13 * a + 2);
            const float d = std::hypot(dx, dy);
            const float cover = std::clamp((edge - d) * s + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // Lit from the upper right, with grain.
            const float lit = std::clamp(0.55f + (dx - dy) / (2.2f * edge), 0.0f, 1.0f);
            Rgba colour = Mix(kRockDark, kRock, lit);
            const float g = 0.85f + 0.3f * Grain(static_cast<int>(dx), static_cast<int>(dy), 5);
            colour = {colour.R * g, colour.G * g, colour.B * g, 1};
            c.Blend(x, y, colour, cover);
        }
    // Craters: a dark floor with a lit lower rim.
    for (const auto& [ex, ey, er] :
         {std::array<float, 3>{-22, -14, 9}, {18, 16, 7}, {-10, 24, 5}, {26, -20, 5}}) {
        c.Disc(cx + ex * s, cy + ey * s, er * s, Rgb8(40, 32, 28, 200));
        c.Ring(cx + ex * s, cy + (ey + 1) * s, er * s, 1.2f * s, Rgb8(150, 126, 104, 150));
    }
    // The rig: a plated deck, the drill tower with its work light, the crane.
    c.RoundedRect(static_cast<int>(cx - 20 * s), static_cast<int>(cy - 40 * s), static_cast<int>(40 * s),
                  static_cast<int>(24 * s), 3 * s, kHullDark, kHull, 1.5f * s);
    for (int k = 0; k < 4; ++k)
        c.Disc(cx - 13 * s + static_cast<float>(k) * 9 * s, cy - 28 * s, 1.5f * s, kWindowLight);
    c.Line(cx, cy - 40 * s, cx, cy - 66 * s, 4 * s, kHull);
    c.Line(cx - 5 * s, cy - 46 * s, cx + 5 * s, cy - 56 * s, 1 * s, kHullDark);
    c.Line(cx + 5 * s, cy - 46 * s, cx - 5 * s, cy - 56 * s, 1 * s, kHullDark);
    c.Disc(cx, cy - 66 * s, 2.5f * s, kBeaconAmber);
    c.Glow(cx, cy - 66 * s, 10 * s, kBeaconAmber, 0.8f);
    c.Line(cx + 20 * s, cy - 30 * s, cx + 54 * s, cy - 50 * s, 3 * s, kHull);
    c.Line(cx + 54 * s, cy - 50 * s, cx + 54 * s, cy - 36 * s, 1 * s, Rgb8(200, 200, 200));
    // The conveyor down to the pad, and the pad with its amber beacons.
    c.Line(cx, cy - 16 * s, cx, cy + 40 * s, 3 * s, Rgb8(90, 90, 96));
    c.RoundedRect(static_cast<int>(cx - 22 * s), static_cast<int>(cy + 40 * s), static_cast<int>(44 * s),
                  static_cast<int>(14 * s), 3 * s, kHullDark, kBeaconAmber, 1.2f * s);
    for (float bx : {-16.0f, 16.0f}) {
        c.Disc(cx + bx * s, cy + 47 * s, 2 * s, kBeaconAmber);
        c.Glow(cx + bx * s, cy + 47 * s, 7 * s, kBeaconAmber, 0.6f);
    }
}

// The trade window's picture: the station small on a dark screen with a grid.
template <class Paint> Canvas ScannerPicture(Paint paint, const Rgba& accent) {
    Canvas c(96, 96);
    c.RoundedRect(0, 0, 96, 96, 6, Rgb8(4, 12, 26, 240), accent, 1.5f);
    for (int k = 12; k < 96; k += 12) {
        c.FillRect(k, 3, 1, 90, Rgba{accent.R, accent.G, accent.B, 0.10f});
        c.FillRect(3, k, 90, 1, Rgba{accent.R, accent.G, accent.B, 0.10f});
    }
    paint(c, 48.0f, 48.0f, 0.52f);
    return c;
}

// A hangar seen from the landed ship: walls and ceiling lights, a window onto
// space, a floor grid running to the far wall, and a dark strip at the bottom
// where the landing menu's buttons sit.
Canvas Hangar(const Rgba& wallTop, const Rgba& wallBottom, const Rgba& light, const Rgba& floorLine,
              uint32_t seed, bool rock) {
    Canvas c(800, 600);
    c.VerticalGradient(wallTop, wallBottom);
    if (rock) {
        c.Nebula(seed, 60.0f, Rgb8(120, 90, 60), 0.35f);
        for (int y = 0; y < 600; y += 2)
            for (int x = 0; x < 800; x += 2)
                c.AddLight(x, y, Rgb8(90, 70, 50), Grain(x, y, seed) * 0.06f);
    } else {
        // Wall ribs.
        for (int x = 40; x < 800; x += 80)
            c.FillRect(x, 0, 6, 300, Rgb8(10, 16, 26, 160));
    }
    // The window onto space.
    c.RoundedRect(220, 60, 360, 150, 18, Rgb8(2, 5, 18), Rgb8(150, 170, 190), 4.0f);
    Canvas space(352, 142);
    space.VerticalGradient(Rgb8(2, 5, 18), Rgb8(8, 26, 56));
    space.Stars(seed + 1, 120);
    for (int y = 0; y < 142; ++y)
        for (int x = 0; x < 352; ++x) {
            const uint8_t* p =
                &space.Pixmap().Pixels[(static_cast<size_t>(y) * 352 + static_cast<size_t>(x)) * 4];
            c.Blend(224 + x, 64 + y, Rgb8(p[0], p[1], p[2]), 0.95f);
        }
    c.Line(400, 60, 400, 210, 4.0f, Rgb8(150, 170, 190));
    // The floor: lines running toward the far wall, and cross lines closer together far away.
    const float vx = 400;
    c.FillRect(0, 300, 800, 300, Rgba{0, 0, 0, 0.35f});
    for (int k = -8; k <= 8; ++k)
        c.Line(vx + static_cast<float>(k) * 40, 300, vx + static_cast<float>(k) * 160, 600, 1.5f, floorLine);
    for (float t = 0.05f; t < 1.0f; t *= 1.6f) {
        const float y = 300 + 300 * t;
        c.Line(0, y, 800, y, 1.2f, floorLine);
    }
    // Ceiling lights and the pools they throw.
    for (int k = 0; k < 4; ++k) {
        const float x = 130 + static_cast<float>(k) * 180;
        c.RoundedRect(static_cast<int>(x) - 30, 16, 60, 8, 3, light, light, 0);
        c.Glow(x, 24, 90, light, 0.35f);
        c.Glow(x, 420, 140, light, 0.12f);
    }
    c.FillRect(0, 556, 800, 44, Rgba{0, 0, 0, 0.45f});
    return c;
}

// A bulkhead panel: the background every landed-ship window of the stations draws.
Canvas Bulkhead(int w, int h) {
    Canvas c(w, h);
    c.RoundedRect(0, 0, w, h, 10, Rgb8(12, 22, 38, 240), Rgb8(110, 140, 170), 2.0f);
    // Plates: a faint seam every 64 pixels, rivets at the seams' ends.
    for (int x = 64; x < w - 8; x += 64) {
        c.FillRect(x, 6, 1, h - 12, Rgb8(0, 0, 0, 90));
        c.FillRect(x + 1, 6, 1, h - 12, Rgb8(140, 170, 200, 30));
        for (int y : {10, h - 11})
            c.Disc(static_cast<float>(x) + 0.5f, static_cast<float>(y), 1.6f, Rgb8(150, 170, 190, 160));
    }
    // Worn grain, and a hazard band at the top.
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            c.AddLight(x, y, Rgb8(120, 150, 180), Grain(x, y, 11) * 0.03f);
    for (int x = 8; x < w - 16; x += 16)
        c.Triangle(static_cast<float>(x), 6, static_cast<float>(x) + 8, 6, static_cast<float>(x) + 4, 12,
                   Rgb8(255, 190, 60, 70));
    return c;
}

// An ambient loop: a drone of three harmonics that breathes twice per loop,
// air moving through ducts, and (for the mine) the thump of the drill; the
// loop's end fades into its start.
SampledSound Ambience(double base, double thumpEvery, uint32_t seed) {
    SampledSound s;
    s.Rate = 22050;
    const double seconds = 8.0, fade = 0.5;
    const int frames = static_cast<int>(seconds * s.Rate);
    const int tail = static_cast<int>(fade * s.Rate);
    std::vector<double> v(static_cast<size_t>(frames + tail));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double air = 0;
    const double tau = 2 * std::numbers::pi;
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = static_cast<double>(i) / s.Rate;
        const double breath = 0.8 + 0.2 * std::sin(tau * t * 2 / seconds);
        const double drone = std::sin(tau * base * t) * 0.5 + std::sin(tau * base * 2 * t + 0.7) * 0.25 +
                             std::sin(tau * base * 3.01 * t + 1.3) * 0.12;
        air += (white(rng) - air) * 0.04; // a soft low-pass
        double thump = 0;
        if (thumpEvery > 0) {
            const double since = std::fmod(t, thumpEvery);
            thump = std::sin(tau * 52 * since) * std::exp(-since * 9) * 0.6;
        }
        v[i] = drone * breath * 0.35 + air * 0.9 + thump;
    }
    // Cross-fade the overhang into the start, so the loop has no seam.
    for (int i = 0; i < tail; ++i) {
        const double k = static_cast<double>(i) / tail;
        v[static_cast<size_t>(i)] =
            v[static_cast<size_t>(i)] * k + v[static_cast<size_t>(frames + i)] * (1 - k);
    }
    s.Samples.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s.Samples[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(std::clamp(std::tanh(v[static_cast<size_t>(i)]) * 0.7, -1.0, 1.0) * 32767));
    return s;
}

} // namespace

std::vector<AssetFile> StationAssets() {
    std::vector<AssetFile> files;
    Canvas post(160, 160);
    TradingPost(post, 80, 80, 1.0f);
    files.push_back({"Gfx/station-tradepost.png", Png(post)});
    Canvas rig(144, 144);
    MiningRig(rig, 72, 72, 1.0f);
    files.push_back({"Gfx/station-mine.png", Png(rig)});
    files.push_back({"Gfx/scanner-tradepost.png", Png(ScannerPicture(TradingPost, kBeaconCyan))});
    files.push_back({"Gfx/scanner-mine.png", Png(ScannerPicture(MiningRig, kBeaconAmber))});
    files.push_back(
        {"Gfx/hangar-tradepost.png", Png(Hangar(Rgb8(34, 44, 58), Rgb8(14, 20, 30), Rgb8(200, 230, 255),
                                                Rgb8(90, 200, 240, 90), 71, false))});
    files.push_back(
        {"Gfx/hangar-mine.png", Png(Hangar(Rgb8(52, 40, 32), Rgb8(20, 16, 14), Rgb8(255, 200, 130),
                                           Rgb8(255, 170, 60, 80), 83, true))});
    // The windows' own sizes at 800 x 600 (the STYLE window keys' defaults).
    files.push_back({"Gfx/bulkhead-trade.png", Png(Bulkhead(600, 540))});
    files.push_back({"Gfx/bulkhead-equip.png", Png(Bulkhead(510, 460))});
    files.push_back({"Gfx/bulkhead-repair.png", Png(Bulkhead(360, 260))});
    files.push_back({"Gfx/bulkhead-shiptrade.png", Png(Bulkhead(450, 490))});
    files.push_back({"Sfx/hangar-hum.ogg", EncodeOggVorbis(Ambience(55.0, 0.0, 91), 0.3f)});
    files.push_back({"Sfx/mine-rumble.ogg", EncodeOggVorbis(Ambience(41.2, 2.0, 97), 0.3f)});
    return files;
}
