#include "WeaponArt.h"

#include "Canvas.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Shots are painted along +x and stored nose up (WeaponAssets), the heading
// of angle 0 from which the game turns them.
Canvas Bolt() {
    Canvas c(18, 8);
    // A soft sheath around a hot core, brightest at the head.
    for (int i = 0; i < 8; ++i) {
        const float x = 3.0f + static_cast<float>(i) * 1.5f;
        c.Disc(x, 4, 1.2f + static_cast<float>(i) * 0.35f, Rgb8(60, 255, 170, 40 + i * 12));
    }
    c.Line(3, 4, 14, 4, 2.2f, Rgb8(150, 255, 210));
    c.Disc(14, 4, 2.2f, Rgb8(230, 255, 240));
    return c;
}

Canvas Missile() {
    Canvas c(22, 10);
    c.Triangle(3, 1, 7, 5, 3, 9, Rgb8(150, 60, 50));                                  // fins
    c.RoundedRect(4, 3, 13, 4, 1.5f, Rgb8(200, 205, 215), Rgb8(110, 120, 135), 0.8f); // body
    c.Triangle(16, 3, 21, 5, 16, 7, Rgb8(230, 90, 60));                               // nose
    c.FillRect(9, 3, 1, 4, Rgb8(60, 70, 90));                                         // seam
    c.Disc(2.5f, 5, 1.6f, Rgb8(255, 200, 90, 220));                                   // exhaust
    return c;
}

Canvas Fragment() {
    Canvas c(5, 5);
    c.Disc(2.5f, 2.5f, 2.2f, Rgb8(255, 170, 80, 160));
    c.Disc(2.5f, 2.5f, 1.0f, Rgb8(255, 240, 200));
    return c;
}

// A piece of the mining beam, along y: the game stretches it to the beam's
// length. An amber core in a soft sheath, the same all along, so stretching
// never shows.
Canvas MiningBeam() {
    Canvas c(7, 16);
    c.FillRect(0, 0, 7, 16, Rgb8(255, 140, 40, 50));
    c.FillRect(1, 0, 5, 16, Rgb8(255, 170, 70, 110));
    c.FillRect(2, 0, 3, 16, Rgb8(255, 220, 150, 220));
    c.FillRect(3, 0, 1, 16, Rgb8(255, 250, 230));
    return c;
}

// The missile's radar mark: white, so the shooter's fraction colour tints it.
Canvas MissileBlip() {
    Canvas c(5, 5);
    c.Triangle(0.5f, 0.5f, 4.5f, 2.5f, 0.5f, 4.5f, Rgb8(255, 255, 255));
    return c;
}

// Seen from above: a round base, a housing and twin barrels, painted along +x
// with the pivot at the base's centre (12, 12); stored barrels up, which puts
// the pivot at (12, 18).
Canvas PointDefenceTurret() {
    Canvas c(30, 24);
    c.Disc(12, 12, 10, Rgb8(60, 70, 86));
    c.Ring(12, 12, 10, 1.2f, Rgb8(120, 140, 165));
    c.RoundedRect(6, 7, 12, 10, 2, Rgb8(95, 110, 130), Rgb8(150, 170, 195), 1.0f);
    c.FillRect(16, 8, 13, 2, Rgb8(170, 185, 200));
    c.FillRect(16, 14, 13, 2, Rgb8(170, 185, 200));
    c.Disc(12, 12, 2.5f, Rgb8(90, 220, 255));
    return c;
}

// The weapon panel's picture of a group: a framed icon of what it fires.
Canvas GroupPicture(bool missiles) {
    Canvas c(32, 32);
    c.RoundedRect(0, 0, 32, 32, 5, Rgb8(8, 22, 48, 235), Rgb8(70, 190, 235), 1.5f);
    if (missiles) {
        for (const float y : {11.0f, 21.0f}) {
            c.RoundedRect(7, static_cast<int>(y) - 2, 16, 4, 1.5f, Rgb8(200, 205, 215), Rgb8(110, 120, 135),
                          0.8f);
            c.Triangle(22, y - 2, 27, y, 22, y + 2, Rgb8(230, 90, 60));
            c.Triangle(5, y - 3, 9, y, 5, y + 3, Rgb8(150, 60, 50));
        }
    } else {
        for (const float y : {10.0f, 16.0f, 22.0f})
            c.Line(6, y, 26, y, 2.0f, Rgb8(120, 255, 200));
        c.Disc(26, 16, 3, Rgb8(230, 255, 240));
    }
    return c;
}

int16_t Sample(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// A sound of `seconds` whose samples are wave(t); loops fade nothing, one-shots get a short attack.
template <class Wave> SampledSound Synthesise(double seconds, const Wave& wave) {
    SampledSound s;
    const int frames = static_cast<int>(seconds * s.Rate);
    s.Samples.resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s.Samples[static_cast<size_t>(i)] = Sample(wave(static_cast<double>(i) / s.Rate));
    return s;
}

// The bolt's hum: whole periods of every partial in the loop, so it repeats without a click.
SampledSound BoltHum() {
    return Synthesise(0.5, [](double t) {
        return 0.22 * std::sin(kTau * 220 * t) + 0.1 * std::sin(kTau * 440 * t) +
               0.06 * std::sin(kTau * 662 * t) * (0.5 + 0.5 * std::sin(kTau * 8 * t));
    });
}

// A sharp crackle with a falling zap.
SampledSound BoltHit() {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    return Synthesise(0.25, [&](double t) {
        const double zap = std::sin(kTau * (900 - 2400 * t) * t);
        return (0.5 * white(rng) * std::exp(-t * 30) + 0.45 * zap * std::exp(-t * 14)) *
               std::min(1.0, t / 0.002);
    });
}

// A rocket's roar: noise smoothed to a rumble, its level breathing at a whole
// number of cycles per loop. The noise runs on past the loop's end and that
// tail is faded into the start, so the loop has no seam.
SampledSound MissileRoar() {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double low = 0;
    const double loop = 1.0, overlap = 0.1;
    SampledSound s = Synthesise(loop + overlap, [&](double t) {
        low += (white(rng) - low) * 0.08;
        return low * 2.2 * (0.8 + 0.2 * std::sin(kTau * 6 * t));
    });
    const size_t frames = static_cast<size_t>(loop * s.Rate), fade = s.Samples.size() - frames;
    for (size_t i = 0; i < fade; ++i) {
        const double in = static_cast<double>(i) / static_cast<double>(fade);
        s.Samples[i] = Sample((s.Samples[i] * in + s.Samples[frames + i] * (1 - in)) / 32767.0);
    }
    s.Samples.resize(frames);
    return s;
}

// The blast: a low boom under a burst of noise that dies away.
SampledSound Explosion() {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double low = 0;
    return Synthesise(1.2, [&](double t) {
        low += (white(rng) - low) * 0.05;
        const double boom = std::sin(kTau * (70 - 30 * t) * t) * std::exp(-t * 4);
        return (0.45 * boom + 1.5 * low * std::exp(-t * 3.5) + 0.2 * white(rng) * std::exp(-t * 20)) *
               std::min(1.0, t / 0.003);
    });
}

// A servo's whirr while the turret turns.
SampledSound ServoWhirr() {
    return Synthesise(0.4, [](double t) {
        const double envelope = std::min(1.0, t / 0.03) * std::min(1.0, (0.4 - t) / 0.06);
        return envelope * (0.18 * std::sin(kTau * 180 * t + 2 * std::sin(kTau * 30 * t)) +
                           0.07 * std::sin(kTau * 540 * t));
    });
}

} // namespace

std::vector<std::pair<std::string, std::string>> WeaponAssets() {
    return {
        {"Gfx/bolt.png", EncodePNG(Bolt().TurnedLeft().Pixmap())},
        {"Gfx/missile.png", EncodePNG(Missile().TurnedLeft().Pixmap())},
        {"Gfx/fragment.png", EncodePNG(Fragment().Pixmap())},
        {"Gfx/beam-mining.png", EncodePNG(MiningBeam().Pixmap())},
        {"Gfx/radar-missile.png", EncodePNG(MissileBlip().TurnedLeft().Pixmap())},
        {"Gfx/turret-pd.png", EncodePNG(PointDefenceTurret().TurnedLeft().Pixmap())},
        {"Gfx/group-guns.png", EncodePNG(GroupPicture(false).Pixmap())},
        {"Gfx/group-missiles.png", EncodePNG(GroupPicture(true).Pixmap())},
        {"Sfx/bolt-hum.wav", EncodeWav(BoltHum())},
        {"Sfx/bolt-hit.wav", EncodeWav(BoltHit())},
        {"Sfx/missile-roar.wav", EncodeWav(MissileRoar())},
        {"Sfx/explosion.wav", EncodeWav(Explosion())},
        {"Sfx/servo.wav", EncodeWav(ServoWhirr())},
    };
}
