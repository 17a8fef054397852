#include "GoodsArt.h"

#include "Canvas.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Where a picture is painted: a box in canvas pixels.
struct Box {
    float X, Y, W, H;
    float Cx() const { return X + W / 2; }
    float Cy() const { return Y + H / 2; }
    // A point given in fractions of the box.
    float Px(float f) const { return X + W * f; }
    float Py(float f) const { return Y + H * f; }
};

using Painter = void (*)(Canvas& c, const Box& b);

// A lump of rock with glints of metal in it.
void Ore(Canvas& c, const Box& b) {
    const float r = std::min(b.W, b.H);
    const Rgba rock = Rgb8(96, 78, 64), light = Rgb8(150, 126, 102);
    c.Disc(b.Px(0.42f), b.Py(0.55f), r * 0.34f, rock);
    c.Disc(b.Px(0.62f), b.Py(0.45f), r * 0.28f, Mix(rock, light, 0.3f));
    c.Disc(b.Px(0.5f), b.Py(0.35f), r * 0.22f, Mix(rock, light, 0.6f));
    for (const auto& [fx, fy] : {std::pair{0.35f, 0.5f}, {0.58f, 0.4f}, {0.5f, 0.68f}, {0.7f, 0.55f}})
        c.Disc(b.Px(fx), b.Py(fy), std::max(0.8f, r * 0.05f), Rgb8(230, 200, 120));
}

// A pale crystal of water ice.
void Ice(Canvas& c, const Box& b) {
    const float r = std::min(b.W, b.H) * 0.42f;
    const Rgba body = Rgb8(170, 220, 245, 235), edge = Rgb8(235, 250, 255);
    for (int i = 0; i < 6; ++i) {
        const float a0 = static_cast<float>(i) * std::numbers::pi_v<float> / 3;
        const float a1 = a0 + std::numbers::pi_v<float> / 3;
        c.Triangle(b.Cx(), b.Cy(), b.Cx() + r * std::cos(a0), b.Cy() + r * std::sin(a0),
                   b.Cx() + r * std::cos(a1), b.Cy() + r * std::sin(a1),
                   Mix(body, edge, static_cast<float>(i % 3) * 0.2f));
    }
    c.Line(b.Cx() - r * 0.5f, b.Cy() - r * 0.3f, b.Cx(), b.Cy() - r * 0.8f, std::max(1.0f, r * 0.1f), edge);
}

// A ration box: a sealed case with a green band and a white cross.
void Rations(Canvas& c, const Box& b) {
    const int x = static_cast<int>(b.Px(0.15f)), y = static_cast<int>(b.Py(0.2f));
    const int w = static_cast<int>(b.W * 0.7f), h = static_cast<int>(b.H * 0.6f);
    c.RoundedRect(x, y, w, h, std::max(1.0f, b.W * 0.06f), Rgb8(205, 185, 140), Rgb8(120, 100, 70), 1.0f);
    c.FillRect(x, y + h / 3, w, std::max(1, h / 3), Rgb8(70, 150, 90));
    const float s = std::min(b.W, b.H) * 0.12f;
    c.Line(b.Cx() - s, b.Cy(), b.Cx() + s, b.Cy(), std::max(1.0f, s * 0.6f), Rgb8(245, 245, 240));
    c.Line(b.Cx(), b.Cy() - s, b.Cx(), b.Cy() + s, std::max(1.0f, s * 0.6f), Rgb8(245, 245, 240));
}

// A gear wheel.
void Parts(Canvas& c, const Box& b) {
    const float r = std::min(b.W, b.H) * 0.3f;
    const Rgba steel = Rgb8(150, 165, 180), dark = Rgb8(40, 50, 64);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 4;
        c.Line(b.Cx(), b.Cy(), b.Cx() + r * 1.35f * std::cos(a), b.Cy() + r * 1.35f * std::sin(a),
               std::max(1.5f, r * 0.45f), steel);
    }
    c.Disc(b.Cx(), b.Cy(), r, steel);
    c.Disc(b.Cx(), b.Cy(), r * 0.4f, dark);
}

// An energy gun: a housing, a long barrel and the glow of its emitter.
void PulseCannon(Canvas& c, const Box& b) {
    c.RoundedRect(static_cast<int>(b.Px(0.08f)), static_cast<int>(b.Py(0.3f)), static_cast<int>(b.W * 0.45f),
                  static_cast<int>(b.H * 0.45f), std::max(1.0f, b.H * 0.08f), Rgb8(60, 80, 105),
                  Rgb8(130, 170, 200), 1.0f);
    c.Line(b.Px(0.5f), b.Py(0.5f), b.Px(0.9f), b.Py(0.5f), std::max(1.5f, b.H * 0.14f), Rgb8(150, 170, 190));
    c.Glow(b.Px(0.9f), b.Py(0.5f), std::max(2.0f, b.H * 0.3f), Rgb8(90, 220, 255), 0.9f);
}

// A missile pod: a case with three launch tubes.
void Launcher(Canvas& c, const Box& b) {
    c.RoundedRect(static_cast<int>(b.Px(0.06f)), static_cast<int>(b.Py(0.2f)), static_cast<int>(b.W * 0.88f),
                  static_cast<int>(b.H * 0.6f), std::max(1.0f, b.H * 0.1f), Rgb8(70, 84, 70),
                  Rgb8(150, 170, 140), 1.0f);
    for (float f : {0.3f, 0.5f, 0.7f})
        c.Disc(b.Px(f), b.Cy(), std::max(1.0f, b.H * 0.16f), Rgb8(20, 24, 20));
}

// A seeker missile, nose to the right.
void Missile(Canvas& c, const Box& b) {
    const float t = std::max(1.5f, std::min(b.W, b.H) * 0.16f);
    c.Triangle(b.Px(0.15f), b.Cy(), b.Px(0.05f), b.Cy() - t * 1.4f, b.Px(0.3f), b.Cy(), Rgb8(170, 60, 50));
    c.Triangle(b.Px(0.15f), b.Cy(), b.Px(0.05f), b.Cy() + t * 1.4f, b.Px(0.3f), b.Cy(), Rgb8(170, 60, 50));
    c.Line(b.Px(0.1f), b.Cy(), b.Px(0.78f), b.Cy(), t, Rgb8(215, 215, 205));
    c.Triangle(b.Px(0.78f), b.Cy() - t / 2, b.Px(0.95f), b.Cy(), b.Px(0.78f), b.Cy() + t / 2,
               Rgb8(220, 70, 60));
}

// A crate of missiles: an olive box with warning stripes and a missile on its lid.
void MissileCrate(Canvas& c, const Box& b) {
    const int x = static_cast<int>(b.Px(0.05f)), y = static_cast<int>(b.Py(0.12f));
    const int w = static_cast<int>(b.W * 0.9f), h = static_cast<int>(b.H * 0.76f);
    c.RoundedRect(x, y, w, h, std::max(1.0f, b.H * 0.06f), Rgb8(88, 96, 60), Rgb8(160, 170, 110), 1.0f);
    for (int sx = x + 2; sx < x + w / 5; sx += std::max(2, w / 16))
        c.Line(static_cast<float>(sx), static_cast<float>(y + h - 2), static_cast<float>(sx + h / 3),
               static_cast<float>(y + 2), 1.0f, Rgb8(230, 200, 60));
    Missile(c, Box{b.Px(0.25f), b.Py(0.25f), b.W * 0.65f, b.H * 0.5f});
}

// A shield module: a hexagonal plate in a ring of light.
void Shield(Canvas& c, const Box& b) {
    const float r = std::min(b.W, b.H) * 0.36f;
    c.Glow(b.Cx(), b.Cy(), r * 1.35f, Rgb8(90, 180, 255), 0.8f);
    for (int i = 0; i < 6; ++i) {
        const float a0 =
            static_cast<float>(i) * std::numbers::pi_v<float> / 3 + std::numbers::pi_v<float> / 6;
        const float a1 = a0 + std::numbers::pi_v<float> / 3;
        c.Triangle(b.Cx(), b.Cy(), b.Cx() + r * std::cos(a0), b.Cy() + r * std::sin(a0),
                   b.Cx() + r * std::cos(a1), b.Cy() + r * std::sin(a1), Rgb8(40, 70, 120));
    }
    c.Ring(b.Cx(), b.Cy(), r * 0.9f, std::max(1.0f, r * 0.12f), Rgb8(150, 220, 255));
    c.Disc(b.Cx(), b.Cy(), r * 0.25f, Rgb8(200, 240, 255));
}

// A cargo pod: a ribbed container with clamps at its corners and a hatch.
void CargoPod(Canvas& c, const Box& b) {
    const int x = static_cast<int>(b.Px(0.1f)), y = static_cast<int>(b.Py(0.14f));
    const int w = static_cast<int>(b.W * 0.8f), h = static_cast<int>(b.H * 0.72f);
    c.RoundedRect(x, y, w, h, std::max(1.0f, b.W * 0.06f), Rgb8(150, 110, 50), Rgb8(215, 175, 95), 1.0f);
    for (float f : {0.3f, 0.5f, 0.7f})
        c.Line(b.Px(f), b.Py(0.18f), b.Px(f), b.Py(0.82f), std::max(1.0f, b.W * 0.03f), Rgb8(110, 80, 35));
    const float clamp = std::max(1.0f, std::min(b.W, b.H) * 0.07f);
    for (const auto& [fx, fy] : {std::pair{0.12f, 0.16f}, {0.88f, 0.16f}, {0.12f, 0.84f}, {0.88f, 0.84f}})
        c.Disc(b.Px(fx), b.Py(fy), clamp, Rgb8(70, 75, 85));
    c.RoundedRect(static_cast<int>(b.Px(0.38f)), static_cast<int>(b.Py(0.38f)), static_cast<int>(b.W * 0.24f),
                  static_cast<int>(b.H * 0.24f), 1.0f, Rgb8(60, 64, 72), Rgb8(180, 185, 190), 1.0f);
}

// A repair kit: a grey case with a red cross and a welding torch across it.
void RepairKit(Canvas& c, const Box& b) {
    const int x = static_cast<int>(b.Px(0.12f)), y = static_cast<int>(b.Py(0.22f));
    const int w = static_cast<int>(b.W * 0.76f), h = static_cast<int>(b.H * 0.6f);
    c.RoundedRect(x, y, w, h, std::max(1.0f, b.W * 0.06f), Rgb8(150, 155, 165), Rgb8(80, 85, 95), 1.0f);
    const float s = std::min(b.W, b.H) * 0.16f;
    c.Line(b.Cx() - s, b.Cy(), b.Cx() + s, b.Cy(), std::max(1.0f, s * 0.7f), Rgb8(200, 50, 45));
    c.Line(b.Cx(), b.Cy() - s, b.Cx(), b.Cy() + s, std::max(1.0f, s * 0.7f), Rgb8(200, 50, 45));
    c.Line(b.Px(0.2f), b.Py(0.85f), b.Px(0.78f), b.Py(0.12f), std::max(1.0f, b.W * 0.06f), Rgb8(60, 60, 66));
    c.Glow(b.Px(0.78f), b.Py(0.12f), std::max(1.5f, b.W * 0.12f), Rgb8(255, 190, 90), 0.9f);
}

// A mining laser: a squat housing with cooling fins and a lens glowing amber.
void MiningLaser(Canvas& c, const Box& b) {
    c.RoundedRect(static_cast<int>(b.Px(0.06f)), static_cast<int>(b.Py(0.22f)), static_cast<int>(b.W * 0.55f),
                  static_cast<int>(b.H * 0.56f), std::max(1.0f, b.H * 0.08f), Rgb8(120, 95, 60),
                  Rgb8(200, 170, 110), 1.0f);
    for (float f : {0.14f, 0.24f, 0.34f, 0.44f})
        c.Line(b.Px(f), b.Py(0.12f), b.Px(f), b.Py(0.88f), std::max(1.0f, b.W * 0.02f), Rgb8(90, 75, 55));
    c.Line(b.Px(0.6f), b.Py(0.5f), b.Px(0.82f), b.Py(0.5f), std::max(2.0f, b.H * 0.28f), Rgb8(140, 140, 150));
    c.Glow(b.Px(0.88f), b.Py(0.5f), std::max(2.0f, b.H * 0.3f), Rgb8(255, 170, 60), 0.9f);
}

struct Good {
    const char* Name; // the files are com-<Name>-cargo.png, -title.png and -float.png
    Painter Paint;
    int CellsWide, CellsHigh; // its footprint in cargo cells
    bool Equipment = false;   // a row of the weapon panel: com-<Name>-thumb.png too
};

const Good kGoods[] = {
    {"ore", &Ore, 1, 1},
    {"ice", &Ice, 1, 1},
    {"rations", &Rations, 1, 1},
    {"parts", &Parts, 1, 1},
    {"pulse-cannon", &PulseCannon, 2, 1, true},
    {"launcher", &Launcher, 2, 1, true},
    {"missiles", &Missile, 1, 1},
    {"missile-crate", &MissileCrate, 2, 1},
    {"shield", &Shield, 2, 2, true},
    {"cargo-pod", &CargoPod, 2, 2},
    {"repair-kit", &RepairKit, 1, 1, true},
    {"mining-laser", &MiningLaser, 2, 1, true},
};

// One cargo cell is 30 pixels (the STYLE's CargoCellSize).
constexpr int kCell = 30;

std::string Png(const Canvas& c) {
    return EncodePNG(c.Pixmap());
}

std::string CargoIcon(const Good& g) {
    Canvas c(g.CellsWide * kCell, g.CellsHigh * kCell);
    c.RoundedRect(1, 1, c.Width() - 2, c.Height() - 2, 3, Rgb8(10, 24, 44, 160), Rgb8(70, 190, 235, 120),
                  1.0f);
    g.Paint(c, Box{2, 2, static_cast<float>(c.Width() - 4), static_cast<float>(c.Height() - 4)});
    return Png(c);
}

// The trade panel's picture: the good large on a dark plate.
std::string TitlePicture(const Good& g) {
    Canvas c(80, 80);
    c.RoundedRect(0, 0, 80, 80, 6, Rgb8(6, 16, 34, 235), Rgb8(70, 190, 235), 1.5f);
    c.Glow(40, 40, 36, Rgb8(40, 120, 190), 0.35f);
    const float w = g.CellsWide > g.CellsHigh ? 70.0f : 60.0f;
    const float h = g.CellsWide > g.CellsHigh ? 35.0f : 60.0f;
    g.Paint(c, Box{40 - w / 2, 40 - h / 2, w, h});
    return Png(c);
}

// Drifting in space: small, with a faint halo so it can be seen against the dark.
std::string FloatingPicture(const Good& g) {
    const int w = g.CellsWide > g.CellsHigh ? 28 : 20;
    const int h = g.CellsWide > g.CellsHigh ? 14 : 20;
    Canvas c(w, h);
    c.Glow(static_cast<float>(w) / 2, static_cast<float>(h) / 2, static_cast<float>(std::max(w, h)) / 2,
           Rgb8(120, 200, 255), 0.25f);
    g.Paint(c, Box{0, 0, static_cast<float>(w), static_cast<float>(h)});
    return Png(c);
}

// The weapon panel's row: the item small on a strip of dark glass, 16
// pixels high like the panel's text.
std::string ThumbPicture(const Good& g) {
    const int w = g.CellsWide > g.CellsHigh ? 32 : 16;
    Canvas c(w, 16);
    c.RoundedRect(0, 0, w, 16, 2, Rgb8(8, 22, 48, 200), Rgb8(70, 190, 235, 140), 1.0f);
    g.Paint(c, Box{1, 1, static_cast<float>(w - 2), 14});
    return Png(c);
}

// Sounds follow each other with a pause of `gap` seconds.
SampledSound Join(const SampledSound& a, double gap, const SampledSound& b) {
    SampledSound s = a;
    s.Samples.resize(s.Samples.size() + static_cast<size_t>(gap * s.Rate), 0);
    s.Samples.insert(s.Samples.end(), b.Samples.begin(), b.Samples.end());
    return s;
}

// A use mode changes: two rising ticks, like a selector snapping into place.
SampledSound SwitchSound() {
    return Join(MakeBlip(0.04, 900, 850, 90, 0.45, 0.3), 0.03, MakeBlip(0.05, 1350, 1300, 80, 0.45, 0.3));
}

// Ammunition loaded: a heavy low clunk, then the latch.
SampledSound ReloadSound() {
    return Join(MakeBlip(0.14, 220, 110, 28, 0.7, 0.9), 0.06, MakeBlip(0.05, 2100, 1900, 85, 0.35, 0.6));
}

} // namespace

std::vector<std::pair<std::string, std::string>> GoodsAssets() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const Good& g : kGoods) {
        const std::string stem = std::string("Gfx/com-") + g.Name;
        files.emplace_back(stem + "-cargo.png", CargoIcon(g));
        files.emplace_back(stem + "-title.png", TitlePicture(g));
        files.emplace_back(stem + "-float.png", FloatingPicture(g));
        if (g.Equipment) files.emplace_back(stem + "-thumb.png", ThumbPicture(g));
    }
    files.emplace_back("Sfx/switch.wav", EncodeWav(SwitchSound()));
    files.emplace_back("Sfx/reload.wav", EncodeWav(ReloadSound()));
    return files;
}
