/*
 * Paints into an RGBA byte pixmap in software, one pixel at a time. Shapes, gradients and text
 * work out a coverage from 0 to 1 per pixel and hand it to Blend, while glows, clouds and star
 * points go to AddLight. Those two do the bounds check, so shapes may hang over the edge of the
 * canvas. Paint lands in call order on the shared pixmap, and AddLight leaves alpha alone, so an
 * opaque background normally comes first. Random pictures depend only on their seed, their
 * arguments and the canvas size.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Rounds to the nearest byte rather than truncating, so 0.5 becomes 128. The clamp makes
// over-bright sums stop at 255 instead of wrapping.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// Smooth value noise on a lattice, the same for the same seed.
class ValueNoise {
  public:
    // values_ already has its full size here, because member initialisers run before the
    // constructor body.
    explicit ValueNoise(uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (float& v : values_)
            v = unit(rng);
    }
    float At(float x, float y) const {
        // floor, not a plain cast, keeps cells continuous below zero: -0.25 belongs to cell -1
        // with fraction 0.75, where a cast would give cell 0 and a negative fraction.
        const int xi = static_cast<int>(std::floor(x));
        const int yi = static_cast<int>(std::floor(y));
        const float fx = Smooth(x - static_cast<float>(xi));
        const float fy = Smooth(y - static_cast<float>(yi));
        const float a = Corner(xi, yi), b = Corner(xi + 1, yi);
        const float c = Corner(xi, yi + 1), d = Corner(xi + 1, yi + 1);
        // Blends the cell's four corners, first along x on both rows, then along y. The result
        // stays within the corners' range of 0 to 1.
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }
    // Several octaves, each half as strong and twice as fine.
    float Fractal(float x, float y) const {
        float sum = 0, weight = 0.5f, total = 0;
        for (int octave = 0; octave < 5; ++octave) {
            sum += At(x, y) * weight;
            total += weight;
            // A factor slightly off 2 keeps the lattice lines of successive octaves from falling
            // on top of each other away from the origin.
            x *= 2.03f;
            y *= 2.03f;
            weight *= 0.5f;
        }
        // The five weights add up to 0.96875, so dividing by their total brings the result back to
        // the full 0 to 1 range.
        return sum / total;
    }

  private:
    static constexpr int kSize = 256;
    // The slope is zero at t = 0 and t = 1, so neighbouring cells join without a visible crease.
    static float Smooth(float t) { return t * t * (3 - 2 * t); }
    float Corner(int x, int y) const {
        // The mask wraps coordinates to 0..255, negative ones included (-1 becomes 255), so the
        // noise repeats every 256 cells.
        const unsigned ux = static_cast<unsigned>(x) & (kSize - 1);
        const unsigned uy = static_cast<unsigned>(y) & (kSize - 1);
        // Scrambles the cell position into a table index; cell (1, 1) reads entry 131 + 977 + 7 =
        // 1115. Different cells may share an entry. The largest sum is 737715, so the unsigned
        // arithmetic cannot overflow.
        return values_[(ux * 131u + uy * 977u + ux * uy * 7u) % (kSize * kSize)];
    }
    std::vector<float> values_ = std::vector<float>(kSize * kSize);
};

} // namespace

Rgba Rgb8(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// t is not clamped, so values outside 0..1 extrapolate. Alpha is interpolated along with the
// colour.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixmap_(TPixmap::Filled(width, height, 0, 0, 0, 0)) {}

Canvas Canvas::TurnedLeft() const {
    Canvas turned(height_, width_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* from = &pixmap_.Pixels[(static_cast<size_t>(y) * width_ + x) * 4];
            // The turned canvas is height_ pixels wide, so height_ is its row stride. On a 4 by 3
            // canvas, pixel (3, 2) goes to column 2 of row 0, byte offset 8.
            uint8_t* to = &turned.pixmap_.Pixels[(static_cast<size_t>(width_ - 1 - x) * height_ + y) * 4];
            std::copy(from, from + 4, to);
        }
    return turned;
}

void Canvas::Blend(int x, int y, const Rgba& colour, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = Clamp01(colour.A * coverage);
    // Besides saving work, this guarantees that oa below is above zero, since the channels are
    // divided by it.
    if (sa <= 0) return;
    uint8_t* p = &pixmap_.Pixels[(static_cast<size_t>(y) * width_ + x) * 4];
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Straight-alpha "over": both colours are weighted by their alpha, then divided by the
    // resulting alpha. Half-covered white over opaque black gives 128; over a transparent pixel it
    // stays full white with alpha 128.
    auto channel = [&](float s, uint8_t d) { return (s * sa + d / 255.0f * da * (1 - sa)) / oa; };
    p[0] = ToByte(channel(colour.R, p[0]));
    p[1] = ToByte(channel(colour.G, p[1]));
    p[2] = ToByte(channel(colour.B, p[2]));
    p[3] = ToByte(oa);
}

// colour.A is ignored and channels saturate at 255. On a fully transparent pixel the light is
// stored but stays invisible, and a later Blend drops it because the old colour is weighted by its
// alpha of zero.
void Canvas::AddLight(int x, int y, const Rgba& colour, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) return;
    uint8_t* p = &pixmap_.Pixels[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(p[0] / 255.0f + colour.R * amount);
    p[1] = ToByte(p[1] / 255.0f + colour.G * amount);
    p[2] = ToByte(p[2] / 255.0f + colour.B * amount);
}

void Canvas::VerticalGradient(const Rgba& top, const Rgba& bottom) {
    for (int y = 0; y < height_; ++y) {
        // Dividing by height_ - 1 makes the last row exactly the bottom colour; a canvas one row
        // high takes the top colour instead of dividing by zero.
        Rgba c = Mix(top, bottom, height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0);
        c.A = 1;
        for (int x = 0; x < width_; ++x)
            Blend(x, y, c);
    }
}

void Canvas::HorizontalGradientRect(int x, int y, int w, int h, const Rgba& left, const Rgba& right) {
    for (int i = 0; i < w; ++i) {
        // Unlike VerticalGradient, the colours keep their alpha, so a translucent gradient lets
        // the background show through.
        const Rgba c = Mix(left, right, w > 1 ? static_cast<float>(i) / static_cast<float>(w - 1) : 0);
        for (int j = 0; j < h; ++j)
            Blend(x + i, y + j, c);
    }
}

void Canvas::FillRect(int x, int y, int w, int h, const Rgba& colour) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            Blend(x + i, y + j, colour);
}

void Canvas::RoundedRect(int x, int y, int w, int h, float r, const Rgba& fill, const Rgba& borderColour,
                         float border) {
    // Signed distance to the rounded box, sampled at pixel centres.
    const float hx = static_cast<float>(w) / 2, hy = static_cast<float>(h) / 2;
    const float cx = static_cast<float>(x) + hx, cy = static_cast<float>(y) + hy;
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            // qx and qy measure how far the pixel centre lies beyond the inner box left after
            // shrinking each side by r. Only where both are positive does the corner arc matter.
            const float qx = std::fabs(static_cast<float>(px) + 0.5f - cx) - (hx - r);
            const float qy = std::fabs(static_cast<float>(py) + 0.5f - cy) - (hy - r);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // Negative inside, zero on the outline, positive outside. For a 20 by 20 box at the
            // origin with r = 4, pixel (0, 10) has qx = 3.5 and d = -0.5.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
            const float inside = Clamp01(0.5f - d);
            if (inside <= 0) continue;
            // With border = 2, depths of 0.5 and 1.5 give rim 1 and a depth of 2.5 gives 0, so the
            // border is two pixels wide. Mixing first and blending once keeps the fill from
            // showing through at the outer edge.
            const float rim = border > 0 ? Clamp01(d + border + 0.5f) : 0.0f;
            Blend(px, py, Mix(fill, borderColour, rim), inside);
        }
}

void Canvas::Disc(float cx, float cy, float r, const Rgba& colour) {
    const int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    const int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage falls from 1 to 0 over one pixel centred on the radius: with r = 3,
            // distance 2.5 gives 1, 3 gives 0.5 and 3.5 gives 0.
            Blend(x, y, colour, Clamp01(r - d + 0.5f));
        }
}

void Canvas::Ring(float cx, float cy, float r, float thickness, const Rgba& colour) {
    const float outer = r + thickness / 2;
    const int x0 = static_cast<int>(std::floor(cx - outer - 1)),
              x1 = static_cast<int>(std::ceil(cx + outer + 1));
    const int y0 = static_cast<int>(std::floor(cy - outer - 1)),
              y1 = static_cast<int>(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // The band is centred on r: with r = 10 and thickness 4 it runs from 8 to 12, with
            // half coverage at both limits.
            Blend(x, y, colour, Clamp01(thickness / 2 - std::fabs(d - r) + 0.5f));
        }
}

void Canvas::Glow(float cx, float cy, float r, const Rgba& colour, float strength) {
    // Limits the loop to the canvas up front, so a large glow costs no more than the visible
    // pixels.
    const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(width_ - 1, static_cast<int>(cx + r));
    const int y0 = std::max(0, static_cast<int>(cy - r)),
              y1 = std::min(height_ - 1, static_cast<int>(cy + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float t = 1 - std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / r;
            if (t > 0) AddLight(x, y, colour, t * t * strength);
        }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, const Rgba& colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    // The floor avoids dividing by zero when both ends coincide; the line then becomes a dot of
    // diameter width.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    const int bx0 = static_cast<int>(std::floor(std::min(x0, x1) - width - 1));
    const int bx1 = static_cast<int>(std::ceil(std::max(x0, x1) + width + 1));
    const int by0 = static_cast<int>(std::floor(std::min(y0, y1) - width - 1));
    const int by1 = static_cast<int>(std::ceil(std::max(y0, y1) + width + 1));
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            // Position of the nearest point along the segment. Clamping to the ends gives the line
            // round caps.
            const float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            const float d = std::hypot(px - t * dx, py - t * dy);
            Blend(x, y, colour, Clamp01(width / 2 - d + 0.5f));
        }
}

void Canvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, const Rgba& colour) {
    // Twice the signed area; its sign tells the winding. Degenerate triangles are dropped, which
    // also keeps the edge lengths used as divisors from being zero.
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (std::fabs(area) < 1e-6f) return;
    const float sign = area > 0 ? 1.0f : -1.0f;
    auto edge = [&](float ax, float ay, float bx, float by, float px, float py) {
        const float len = std::hypot(bx - ax, by - ay);
        // Signed distance from the edge's line. Multiplying by sign makes the inside positive for
        // either vertex order.
        return sign * ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / len;
    };
    const int bx0 = static_cast<int>(std::floor(std::min({x0, x1, x2}))) - 1;
    const int bx1 = static_cast<int>(std::ceil(std::max({x0, x1, x2}))) + 1;
    const int by0 = static_cast<int>(std::floor(std::min({y0, y1, y2}))) - 1;
    const int by1 = static_cast<int>(std::ceil(std::max({y0, y1, y2}))) + 1;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The smallest of the three distances decides: a pixel is inside only if it is inside
            // all three edges.
            const float d = std::min(
                {edge(x0, y0, x1, y1, px, py), edge(x1, y1, x2, y2, px, py), edge(x2, y2, x0, y0, px, py)});
            Blend(x, y, colour, Clamp01(d + 0.5f));
        }
}

void Canvas::Nebula(uint32_t seed, float scale, const Rgba& colour, float strength) {
    const ValueNoise noise(seed);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // scale is the size of a noise cell in pixels, so larger values give broader clouds;
            // it must not be zero.
            const float n = noise.Fractal(static_cast<float>(x) / scale, static_cast<float>(y) / scale);
            // Only the denser part of the noise glows, so clouds have edges and gaps.
            const float density = Clamp01((n - 0.45f) * 2.2f);
            // Squaring softens the cloud edges: noise of 0.7 gives density 0.55 and about 0.3 of
            // the strength.
            AddLight(x, y, colour, density * density * strength);
        }
}

void Canvas::Stars(uint32_t seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Each star takes four draws in a fixed order: x, y, brightness, tint. Adding, removing or
    // reordering draws changes every later star, while raising count only appends new ones.
    for (int i = 0; i < count; ++i) {
        const float x = unit(rng) * static_cast<float>(width_);
        const float y = unit(rng) * static_cast<float>(height_);
        // Most stars are faint; a few are bright enough to carry a halo.
        const float brightness = std::pow(unit(rng), 3.0f);
        const float tint = unit(rng);
        const Rgba colour = tint < 0.3f   ? Rgb8(170, 200, 255)
                            : tint < 0.9f ? Rgb8(235, 245, 255)
                                          : Rgb8(255, 230, 190);
        AddLight(static_cast<int>(x), static_cast<int>(y), colour, 0.25f + brightness * 0.75f);
        // Because of the cube, roughly 18% of stars pass this limit and 5% pass the 0.85 one that
        // adds a cross.
        if (brightness > 0.55f) {
            Glow(x, y, 2.0f + brightness * 5.0f, colour, brightness * 0.6f);
            if (brightness > 0.85f) {
                Line(x - 7, y, x + 7, y, 0.8f, Rgba{colour.R, colour.G, colour.B, 0.35f});
                Line(x, y - 7, x, y + 7, 0.8f, Rgba{colour.R, colour.G, colour.B, 0.35f});
            }
        }
    }
}

void Canvas::Text(const TImageFont& font, std::string_view text, int x, int y, const Rgba& colour) {
    const TPixmap& sheet = font.Sheet()->FramePixmap(0);
    int pen = x;
    // Unsigned, so bytes above 127 do not become negative glyph codes. Each byte is looked up on
    // its own, and no byte starts a new line.
    for (unsigned char c : text) {
        const TImageFont::Glyph& g = font.GetGlyph(c);
        for (int j = 0; j < g.H; ++j)
            for (int i = 0; i < g.W; ++i) {
                // The low byte of the sheet's packed pixel is the glyph's coverage; the sheet's
                // other channels are not used.
                const float coverage = static_cast<float>(sheet.Pixel(g.X + i, g.Y + j) & 0xFF) / 255.0f;
                Blend(pen + g.OffsetX + i, y + j, colour, coverage);
            }
        pen += g.Advance;
    }
}

void Canvas::GlowText(const TImageFont& font, std::string_view text, int centreX, int y, const Rgba& colour,
                      const Rgba& glow) {
    const int x = centreX - font.TextWidth(text) / 2;
    // The glow is the text's own shape, blurred: paint it alone, then box-blur its coverage.
    Canvas shape(width_, height_);
    // Opaque white on an empty canvas leaves the glyph coverage in the alpha channel, whatever the
    // final colours are.
    shape.Text(font, text, x, y, Rgba{1, 1, 1, 1});
    std::vector<float> cover(static_cast<size_t>(width_) * height_), blurred(cover.size());
    for (size_t i = 0; i < cover.size(); ++i)
        cover[i] = shape.pixmap_.Pixels[i * 4 + 3] / 255.0f;
    const int radius = std::max(2, font.Size() / 8);
    // The first pass blurs along rows and the second along columns, which equals a square blur at
    // far less cost. Results go to a second buffer so that sums never read already blurred values;
    // after each swap, cover holds the latest result.
    for (int pass = 0; pass < 2; ++pass) {
        for (int py = 0; py < height_; ++py)
            for (int px = 0; px < width_; ++px) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int qx = pass == 0 ? px + k : px, qy = pass == 0 ? py : py + k;
                    if (qx >= 0 && qy >= 0 && qx < width_ && qy < height_)
                        sum += cover[static_cast<size_t>(qy) * width_ + qx];
                }
                // The divisor stays fixed even when samples fall off the canvas, so those count as
                // empty and the glow fades near the edge.
                blurred[static_cast<size_t>(py) * width_ + px] = sum / static_cast<float>(2 * radius + 1);
            }
        cover.swap(blurred);
    }
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_; ++px)
            Blend(px, py, glow, std::min(1.0f, cover[static_cast<size_t>(py) * width_ + px] * 1.6f));
    // The sharp text goes on last, or the glow would tint it.
    Text(font, text, x, y, colour);
}
