#include "IntroAssets.h"

#include "Canvas.h"
#include "Synth.h"

#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <random>

namespace {

// Stars on a transparent tile, each also painted a tile's width or height
// away, so copies laid side by side meet without a seam.
Canvas StarTile(int size, uint32_t seed, int count) {
    Canvas c(size, size);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float s = static_cast<float>(size);
    for (int i = 0; i < count; ++i) {
        const float x = unit(rng) * s, y = unit(rng) * s;
        const float brightness = std::pow(unit(rng), 2.5f);
        const Rgba colour = unit(rng) < 0.3f ? Rgb8(170, 205, 255) : Rgb8(240, 248, 255);
        for (float dy : {-s, 0.0f, s})
            for (float dx : {-s, 0.0f, s}) {
                if (brightness > 0.6f)
                    c.Disc(x + dx, y + dy, 2.2f + brightness * 2.0f,
                           Rgba{colour.R, colour.G, colour.B, 0.18f * brightness});
                c.Disc(x + dx, y + dy, 0.6f + brightness * 0.9f,
                       Rgba{colour.R, colour.G, colour.B, 0.45f + 0.55f * brightness});
            }
    }
    return c;
}

// The game's name with a soft glow, a rule under it and the name of the reach.
Canvas TitleCard(const TImageFont& title, const TImageFont& subtitle) {
    Canvas c(460, 130);
    const Rgba ice = Rgb8(205, 242, 255), cyan = Rgb8(90, 220, 255);
    c.GlowText(title, "KELVARINE", c.Width() / 2, 4, ice, Rgb8(40, 190, 255, 210));
    const float ruleY = static_cast<float>(title.Height()) + 14;
    c.Line(60, ruleY, static_cast<float>(c.Width()) - 60, ruleY, 1.5f, Rgba{cyan.R, cyan.G, cyan.B, 0.8f});
    c.Disc(static_cast<float>(c.Width()) / 2, ruleY, 3.5f, ice);
    const std::string reach = "T H E   T E S S A L Y   R E A C H";
    c.Text(subtitle, reach, (c.Width() - subtitle.TextWidth(reach)) / 2, static_cast<int>(ruleY) + 10, cyan);
    return c;
}

// A bell-like chime: notes (start in seconds, frequency) each with the
// inharmonic partials of a struck bar, ringing out over the given length.
SampledSound Chime(std::initializer_list<std::pair<double, double>> notes, double seconds) {
    SampledSound s;
    const int frames = static_cast<int>(seconds * s.Rate);
    s.Samples.resize(static_cast<size_t>(frames));
    const double partials[3][3] = {
        {1.0, 1.0, 2.2}, {2.76, 0.45, 4.5}, {5.40, 0.2, 8.0}}; // ratio, level, decay
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.Rate;
        double v = 0;
        for (const auto& [start, frequency] : notes) {
            const double u = t - start;
            if (u < 0) continue;
            const double attack = std::min(1.0, u / 0.003);
            for (const auto& p : partials)
                v += std::sin(2 * std::numbers::pi * frequency * p[0] * u) * p[1] * attack * std::exp(-u * p[2]);
        }
        s.Samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(std::clamp(v * 0.22, -1.0, 1.0) * 32767.0));
    }
    return s;
}

// The exchange's greeting: a hangar-lit panel with the station's emblem (the
// habitat ring, its hub and the docking arm), a welcome line, the station's
// name with a glow, a rule and the line of who runs it.
Canvas WelcomeCard(const TImageFont& heading, const TImageFont& small) {
    Canvas c(600, 230);
    const Rgba ice = Rgb8(205, 242, 255), cyan = Rgb8(90, 220, 255), amber = Rgb8(255, 196, 92);
    c.RoundedRect(0, 0, c.Width(), c.Height(), 18, Rgb8(8, 22, 44, 235), cyan, 3);
    c.Glow(92, 115, 80, Rgb8(40, 160, 255), 0.5f);
    c.Ring(92, 108, 46, 7, cyan);
    c.Disc(92, 108, 17, ice);
    for (int spoke = 0; spoke < 4; ++spoke) {
        const double a = spoke * std::numbers::pi / 2 + std::numbers::pi / 4;
        c.Line(92 + 17 * static_cast<float>(std::cos(a)), 108 + 17 * static_cast<float>(std::sin(a)),
               92 + 42 * static_cast<float>(std::cos(a)), 108 + 42 * static_cast<float>(std::sin(a)), 3, cyan);
    }
    c.Line(92, 154, 92, 196, 5, ice);
    c.Disc(92, 198, 6, amber);
    const int textCentre = 372;
    const std::string welcome = "W E L C O M E   T O   T H E";
    c.Text(small, welcome, textCentre - small.TextWidth(welcome) / 2, 34, amber);
    c.GlowText(heading, "TESSALY", textCentre, 58, ice, Rgb8(40, 190, 255, 210));
    c.GlowText(heading, "EXCHANGE", textCentre, 58 + heading.Height(), ice, Rgb8(40, 190, 255, 210));
    const float ruleY = 66 + 2.0f * static_cast<float>(heading.Height());
    c.Line(200, ruleY, 544, ruleY, 1.5f, Rgba{cyan.R, cyan.G, cyan.B, 0.8f});
    const std::string line = "Concord trading post  -  trade, refit, repair";
    c.Text(small, line, textCentre - small.TextWidth(line) / 2, static_cast<int>(ruleY) + 10, cyan);
    return c;
}

} // namespace

std::vector<std::pair<std::string, std::string>> IntroAssets(const TImageFont& titleFont,
                                                             const TImageFont& subtitleFont) {
    return {
        {"Gfx/intro-stars.png", EncodePNG(StarTile(128, 412, 26).Pixmap())},
        {"Gfx/intro-title.png", EncodePNG(TitleCard(titleFont, subtitleFont).Pixmap())},
        {"Sfx/intro-chime.wav", EncodeWav(Chime({{0.0, 659.25}, {0.18, 987.77}}, 1.6))},
    };
}

std::vector<std::pair<std::string, std::string>> WelcomeAssets(const TImageFont& headingFont,
                                                               const TImageFont& smallFont) {
    return {
        {"Gfx/welcome-card.png", EncodePNG(WelcomeCard(headingFont, smallFont).Pixmap())},
        // The station's public-address chime: three notes rising to the fifth.
        {"Sfx/welcome-chime.wav", EncodeWav(Chime({{0.0, 523.25}, {0.24, 659.25}, {0.48, 783.99}}, 2.0))},
    };
}
