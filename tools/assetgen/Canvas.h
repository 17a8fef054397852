// A picture being painted by the asset generator: straight-alpha RGBA pixels
// with the few operations the game's procedural art needs (gradients, glows,
// stars, rounded panels, text from a font sheet).
#pragma once

#include "platform/Font.h"
#include "platform/Image.h"

#include <cstdint>
#include <string_view>

struct Rgba {
    float R = 0, G = 0, B = 0, A = 1; // 0..1 each
};

// A colour from 0..255 components.
Rgba Rgb8(int r, int g, int b, int a = 255);
// a + (b - a) * t, component-wise.
Rgba Mix(const Rgba& a, const Rgba& b, float t);

class Canvas {
  public:
    // A fully transparent canvas.
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Paints colour over the pixel with its alpha scaled by coverage (0..1); outside the canvas nothing
    // happens.
    void Blend(int x, int y, const Rgba& colour, float coverage = 1.0f);
    // Adds light: brightens the pixel towards colour without touching its alpha.
    void AddLight(int x, int y, const Rgba& colour, float amount);

    // Every pixel from top to bottom colour, opaque.
    void VerticalGradient(const Rgba& top, const Rgba& bottom);
    // Every pixel of a rectangle from left to right colour.
    void HorizontalGradientRect(int x, int y, int w, int h, const Rgba& left, const Rgba& right);
    void FillRect(int x, int y, int w, int h, const Rgba& colour);
    // A rectangle with rounded corners of radius r, filled and with a border of `border` pixels.
    void RoundedRect(int x, int y, int w, int h, float r, const Rgba& fill, const Rgba& borderColour,
                     float border);
    // An anti-aliased filled disc.
    void Disc(float cx, float cy, float r, const Rgba& colour);
    // An anti-aliased ring of the given thickness.
    void Ring(float cx, float cy, float r, float thickness, const Rgba& colour);
    // Light that falls off from the centre to radius r (quadratically).
    void Glow(float cx, float cy, float r, const Rgba& colour, float strength);
    // An anti-aliased line of the given width.
    void Line(float x0, float y0, float x1, float y1, float width, const Rgba& colour);
    // A filled triangle (anti-aliased edges).
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const Rgba& colour);
    // Soft clouds of light from smooth value noise; the same seed paints the same clouds.
    void Nebula(uint32_t seed, float scale, const Rgba& colour, float strength);
    // Scattered stars of varied brightness, a few with a soft halo.
    void Stars(uint32_t seed, int count);

    // Text in the font, its top-left corner at (x, y).
    void Text(const TImageFont& font, std::string_view text, int x, int y, const Rgba& colour);
    // Text centred on x with its top at y, with a soft coloured glow behind it.
    void GlowText(const TImageFont& font, std::string_view text, int centreX, int y, const Rgba& colour,
                  const Rgba& glow);

    // The picture turned a quarter to the left: what faced +x faces up, the
    // heading of angle 0 in the game. Pixel (x, y) lands on (y, Width - 1 - x).
    Canvas TurnedLeft() const;

    const TPixmap& Pixmap() const { return pixmap_; }

  private:
    int width_;
    int height_;
    TPixmap pixmap_;
};
