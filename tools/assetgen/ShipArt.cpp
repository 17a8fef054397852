#include "ShipArt.h"

#include "Canvas.h"
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// The fighter: a dart with swept wings, a canopy and two gun ports, painted
// at (ox, oy); 40 x 32 at scale 1, standing on its centre (20, 16); stored
// nose up, 32 x 40 with the centre at (16, 20).
void PaintFighter(Canvas& c, float ox, float oy, float scale) {
    const auto x = [=](float v) { return ox + v * scale; };
    const auto y = [=](float v) { return oy + v * scale; };
    c.Triangle(x(4), y(2), x(24), y(14), x(10), y(14), Rgb8(90, 100, 120));  // upper wing
    c.Triangle(x(4), y(30), x(24), y(18), x(10), y(18), Rgb8(90, 100, 120)); // lower wing
    c.Triangle(x(2), y(10), x(38), y(16), x(2), y(22), Rgb8(150, 160, 178)); // hull
    c.Disc(x(24), y(16), 3.2f * scale, Rgb8(90, 200, 255, 230));             // canopy
    c.Line(x(14), y(8), x(22), y(8), 2 * scale, Rgb8(60, 60, 70));           // gun ports
    c.Line(x(14), y(24), x(22), y(24), 2 * scale, Rgb8(60, 60, 70));
    c.Disc(x(3), y(16), 2.5f * scale, Rgb8(255, 170, 80, 200)); // engine
}

Canvas Fighter(float scale) {
    Canvas c(static_cast<int>(40 * scale), static_cast<int>(32 * scale));
    PaintFighter(c, 0, 0, scale);
    return c;
}

// The freighter: a long cargo spine with four container pods and a bridge at
// the nose; the turret mount sits on top of the spine. 96 x 48, centre (48, 24);
// stored nose up, 48 x 96 with the centre at (24, 48).
Canvas Freighter(float scale) {
    const auto s = [scale](float v) { return v * scale; };
    const auto i = [scale](float v) { return static_cast<int>(v * scale); };
    Canvas c(i(96), i(48));
    c.RoundedRect(i(6), i(18), i(80), i(12), s(3), Rgb8(110, 115, 125), Rgb8(70, 75, 85), s(1));
    for (int pod = 0; pod < 4; ++pod) {
        const float x = 16.0f + static_cast<float>(pod) * 16.0f;
        const Rgba colour = pod % 2 == 0 ? Rgb8(200, 150, 60) : Rgb8(70, 130, 170);
        c.RoundedRect(i(x), i(6), i(12), i(12), s(1.5f), colour, Rgb8(40, 40, 45), s(1));
        c.RoundedRect(i(x), i(30), i(12), i(12), s(1.5f), colour, Rgb8(40, 40, 45), s(1));
    }
    c.RoundedRect(i(80), i(14), i(14), i(20), s(5), Rgb8(170, 175, 185), Rgb8(90, 95, 105), s(1));
    c.Disc(s(88), s(24), s(3), Rgb8(120, 220, 255, 230)); // bridge windows
    c.Disc(s(48), s(24), s(5), Rgb8(60, 66, 80));         // turret mount
    c.Disc(s(4), s(20), s(3), Rgb8(255, 170, 80, 200));   // engines
    c.Disc(s(4), s(28), s(3), Rgb8(255, 170, 80, 200));
    return c;
}

// The ore rock: a boulder of overlapping lobes lit from the upper left, its
// craters dark, veins of rusty ore glinting in it; 64 x 64 at scale 1, centre
// (32, 32).
Canvas OreRock(float scale) {
    const auto s = [scale](float v) { return v * scale; };
    Canvas c(static_cast<int>(64 * scale), static_cast<int>(64 * scale));
    struct Lobe {
        float X, Y, R;
    };
    const Lobe lobes[] = {{32, 32, 22}, {22, 26, 13}, {42, 24, 12}, {40, 42, 13}, {24, 42, 11}, {31, 17, 9}};
    // Shadow side first, then each lobe's lit cap nudged towards the light.
    for (const Lobe& l : lobes)
        c.Disc(s(l.X), s(l.Y), s(l.R), Rgb8(58, 48, 42));
    for (const Lobe& l : lobes)
        c.Disc(s(l.X - l.R * 0.2f), s(l.Y - l.R * 0.2f), s(l.R * 0.78f), Rgb8(104, 88, 74));
    for (const Lobe& l : lobes)
        c.Disc(s(l.X - l.R * 0.35f), s(l.Y - l.R * 0.35f), s(l.R * 0.4f), Rgb8(132, 114, 96, 170));
    for (const auto& [x, y, r] : {Lobe{26, 30, 4.5f}, Lobe{40, 38, 3.5f}, Lobe{33, 20, 2.5f}}) {
        c.Disc(s(x), s(y), s(r), Rgb8(36, 30, 26, 210));
        c.Ring(s(x + 0.6f), s(y + 0.6f), s(r), s(0.8f), Rgb8(150, 130, 110, 140));
    }
    // The ore: streaks of rust with bright flecks where the metal shows.
    c.Line(s(16), s(36), s(30), s(44), s(1.6f), Rgb8(170, 90, 40, 220));
    c.Line(s(36), s(14), s(48), s(30), s(1.4f), Rgb8(170, 90, 40, 220));
    for (const auto& [x, y, r] : {Lobe{22, 39, 1.4f}, Lobe{42, 26, 1.3f}, Lobe{30, 42, 1.1f}}) {
        c.Disc(s(x), s(y), s(r), Rgb8(255, 190, 110));
        c.Glow(s(x), s(y), s(r * 3), Rgb8(255, 160, 80), 0.35f);
    }
    return c;
}

// A radar mark: white, so the fraction colour tints it.
Canvas Blip(bool large) {
    const int n = large ? 9 : 7;
    Canvas c(n, n);
    c.Triangle(0.5f, 0.5f, static_cast<float>(n) - 0.5f, static_cast<float>(n) / 2, 0.5f,
               static_cast<float>(n) - 0.5f, Rgb8(255, 255, 255));
    return c;
}

// The rock's radar mark: a round dot, white for the fraction colour.
Canvas RockBlip() {
    Canvas c(7, 7);
    c.Disc(3.5f, 3.5f, 3.0f, Rgb8(255, 255, 255));
    return c;
}

// The offer's title picture: the ship on a dark card.
Canvas OfferCard() {
    Canvas c(120, 80);
    c.VerticalGradient(Rgb8(20, 30, 50), Rgb8(5, 10, 20));
    c.Stars(53, 30);
    PaintFighter(c, 20, 8, 2.0f);
    return c;
}

int16_t Sample(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// The engine hum: whole periods of every partial in the one-second loop, so it repeats without a click.
SampledSound EngineHum() {
    SampledSound s;
    s.Samples.resize(static_cast<size_t>(s.Rate));
    for (size_t n = 0; n < s.Samples.size(); ++n) {
        const double t = static_cast<double>(n) / s.Rate;
        s.Samples[n] = Sample(0.25 * std::sin(kTau * 55 * t) + 0.12 * std::sin(kTau * 110 * t) +
                              0.05 * std::sin(kTau * 165 * t) * (0.6 + 0.4 * std::sin(kTau * 4 * t)));
    }
    return s;
}

} // namespace

std::vector<std::pair<std::string, std::string>> ShipAssets() {
    return {
        // Painted nose along +x, stored nose up as the game turns them.
        {"Gfx/ship-fighter.png", EncodePNG(Fighter(1.0f).TurnedLeft().Pixmap())},
        {"Gfx/scanner-fighter.png", EncodePNG(Fighter(2.0f).TurnedLeft().Pixmap())},
        {"Gfx/radar-fighter.png", EncodePNG(Blip(false).TurnedLeft().Pixmap())},
        {"Gfx/ship-freighter.png", EncodePNG(Freighter(1.0f).TurnedLeft().Pixmap())},
        {"Gfx/scanner-freighter.png", EncodePNG(Freighter(1.25f).TurnedLeft().Pixmap())},
        {"Gfx/radar-freighter.png", EncodePNG(Blip(true).TurnedLeft().Pixmap())},
        {"Gfx/offer-fighter.png", EncodePNG(OfferCard().Pixmap())},
        {"Gfx/ship-rock.png", EncodePNG(OreRock(1.0f).Pixmap())},
        {"Gfx/scanner-rock.png", EncodePNG(OreRock(1.5f).Pixmap())},
        {"Gfx/radar-rock.png", EncodePNG(RockBlip().Pixmap())},
        {"Sfx/engine-hum.wav", EncodeWav(EngineHum())},
        // Two hulls meeting: a dull knock with a scrape.
        {"Sfx/hull-bump.wav", EncodeWav(MakeBlip(0.35, 150, 55, 11, 0.8, 0.45))},
    };
}
