#include "platform/Draw.h"

#include "platform/Display.h"
#include "platform/DrawRecorder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

struct DrawState {
    uint8_t r = 255, g = 255, b = 255;
    float alpha = 1;
    BlendMode blend = BlendMode::Mask;
    float rotation = 0, scaleX = 1, scaleY = 1;
    float originX = 0, originY = 0, handleX = 0, handleY = 0;
    int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float lineWidth = 1;
    FontPtr font;
    uint8_t clsR = 0, clsG = 0, clsB = 0;
    double unitX = 1, unitY = 1; // display pixels per drawing unit
    // The rotation and scale as a matrix: a point (u, v) about the drawing
    // position lands at (u * ix + v * iy, u * jx + v * jy).
    float ix = 1, iy = 0, jx = 0, jy = 1;
};

DrawState& S() {
    static DrawState state;
    return state;
}

void UpdateTransform() {
    DrawState& s = S();
    double radians = s.rotation * M_PI / 180.0;
    float sine = static_cast<float>(std::sin(radians));
    float cosine = static_cast<float>(std::cos(radians));
    s.ix = cosine * s.scaleX;
    s.iy = -sine * s.scaleY;
    s.jx = sine * s.scaleX;
    s.jy = cosine * s.scaleY;
}

// The display pixel of the point (u, v) about the drawing position (x, y).
SDL_FPoint ToPixel(float u, float v, float x, float y) {
    const DrawState& s = S();
    return SDL_FPoint{static_cast<float>((u * s.ix + v * s.iy + x + s.originX) * s.unitX),
                      static_cast<float>((u * s.jx + v * s.jy + y + s.originY) * s.unitY)};
}

DrawCall MakeCall(DrawOp op) {
    const DrawState& s = S();
    DrawCall call;
    call.Op = op;
    call.R = s.r;
    call.G = s.g;
    call.B = s.b;
    call.Alpha = s.alpha;
    call.Blend = s.blend;
    call.Rotation = s.rotation;
    call.ScaleX = s.scaleX;
    call.ScaleY = s.scaleY;
    call.OriginX = s.originX;
    call.OriginY = s.originY;
    call.HandleX = s.handleX;
    call.HandleY = s.handleY;
    call.ViewX = s.viewX;
    call.ViewY = s.viewY;
    call.ViewWidth = s.viewWidth;
    call.ViewHeight = s.viewHeight;
    return call;
}

// The renderer when something can be drawn: a display is open and the viewport is not empty.
SDL_Renderer* Target() {
    const DrawState& s = S();
    if (s.viewWidth <= 0 || s.viewHeight <= 0) return nullptr;
    return DisplayRenderer();
}

// The drawing alpha within 0..1 (a NaN from a broken calculation draws as 0).
float DrawAlpha() {
    return S().alpha >= 0 ? std::min(S().alpha, 1.0f) : 0.0f;
}

uint8_t AlphaByte() {
    float alpha = DrawAlpha();
    return static_cast<uint8_t>(std::lround(alpha * 255.0f));
}

SDL_Vertex Vertex(SDL_FPoint p, float tu = 0, float tv = 0) {
    const DrawState& s = S();
    return SDL_Vertex{p, SDL_Color{s.r, s.g, s.b, 255}, SDL_FPoint{tu, tv}};
}

void SetVertexAlpha(std::vector<SDL_Vertex>& vertices, uint8_t alpha) {
    for (SDL_Vertex& v : vertices)
        v.color.a = alpha;
}

// The vertices and triangles of one primitive; kept between primitives so
// drawing does not allocate once the buffers have grown.
struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

Batch& NewBatch() {
    static Batch batch;
    batch.vertices.clear();
    batch.indices.clear();
    return batch;
}

// How a blend mode combines with what is already drawn. The mask is settled
// by each submit path: shapes copy, textures blend over a cut alpha.
SDL_BlendMode SdlBlendMode(BlendMode blend) {
    switch (blend) {
    case BlendMode::Solid:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Light:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Shade:
        return SDL_BLENDMODE_MOD;
    case BlendMode::Mask:
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Untextured triangles in the current blend mode.
void SubmitShape(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    SDL_Renderer* renderer = Target();
    if (renderer == nullptr || vertices.empty()) return;
    uint8_t alpha = AlphaByte();
    SDL_BlendMode mode = SdlBlendMode(S().blend);
    if (S().blend == BlendMode::Mask) {
        // The mask test passes a shape whole or not at all.
        if (DrawAlpha() < 0.5f) return;
        mode = SDL_BLENDMODE_NONE;
        alpha = 255;
    }
    SetVertexAlpha(vertices, alpha);
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

// Textured triangles of an image frame in the current blend mode.
void SubmitTextured(TImage& image, int frame, std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices) {
    SDL_Renderer* renderer = Target();
    if (renderer == nullptr || vertices.empty()) return;
    uint8_t alpha = AlphaByte();
    uint8_t threshold = 0;
    if (S().blend == BlendMode::Mask) {
        // A pixel passes when its opacity times the drawing alpha reaches one half;
        // a copy of the texture with that cut made in its alpha gives the same.
        float drawAlpha = DrawAlpha();
        if (drawAlpha <= 0) return;
        double cut = std::ceil(127.5 / drawAlpha);
        if (cut > 255) return;
        threshold = static_cast<uint8_t>(std::max(1.0, cut));
        alpha = 255;
    }
    SDL_BlendMode mode = SdlBlendMode(S().blend);
    SDL_Texture* texture = image.FrameTexture(frame, threshold);
    if (texture == nullptr) return;
    SetVertexAlpha(vertices, alpha);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

// Two triangles over the quad a b c d (in drawing order around it).
void AddQuad(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, SDL_Vertex a, SDL_Vertex b,
             SDL_Vertex c, SDL_Vertex d) {
    int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// The rectangle (u0, v0)-(u1, v1) about the drawing position, textured with (t0, s0)-(t1, s1).
void AddTransformedQuad(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, float x, float y,
                        float u0, float v0, float u1, float v1, float t0 = 0, float s0 = 0, float t1 = 1,
                        float s1 = 1) {
    AddQuad(vertices, indices, Vertex(ToPixel(u0, v0, x, y), t0, s0), Vertex(ToPixel(u1, v0, x, y), t1, s0),
            Vertex(ToPixel(u1, v1, x, y), t1, s1), Vertex(ToPixel(u0, v1, x, y), t0, s1));
}

// A convex outline filled as a fan around its first point.
void SubmitFan(Batch& batch) {
    for (int i = 1; i + 1 < static_cast<int>(batch.vertices.size()); ++i)
        batch.indices.insert(batch.indices.end(), {0, i, i + 1});
    SubmitShape(batch.vertices, batch.indices);
}

} // namespace

void SetColor(int r, int g, int b) {
    S().r = static_cast<uint8_t>(r);
    S().g = static_cast<uint8_t>(g);
    S().b = static_cast<uint8_t>(b);
}

void GetColor(int& r, int& g, int& b) {
    r = S().r;
    g = S().g;
    b = S().b;
}

void SetAlpha(float alpha) {
    S().alpha = alpha;
}
float GetAlpha() {
    return S().alpha;
}

void SetBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Mask:
    case BlendMode::Solid:
    case BlendMode::Alpha:
    case BlendMode::Light:
    case BlendMode::Shade:
        S().blend = mode;
        break;
    }
}

BlendMode GetBlend() {
    return S().blend;
}

void SetRotation(float degrees) {
    S().rotation = degrees;
    UpdateTransform();
}

float GetRotation() {
    return S().rotation;
}

void SetScale(float x, float y) {
    S().scaleX = x;
    S().scaleY = y;
    UpdateTransform();
}

void GetScale(float& x, float& y) {
    x = S().scaleX;
    y = S().scaleY;
}

void SetOrigin(float x, float y) {
    S().originX = x;
    S().originY = y;
}

void GetOrigin(float& x, float& y) {
    x = S().originX;
    y = S().originY;
}

void SetHandle(float x, float y) {
    S().handleX = x;
    S().handleY = y;
}

void GetHandle(float& x, float& y) {
    x = S().handleX;
    y = S().handleY;
}

void SetViewport(int x, int y, int width, int height) {
    DrawState& s = S();
    s.viewX = x;
    s.viewY = y;
    s.viewWidth = width;
    s.viewHeight = height;
    ApplyDrawClip();
}

void GetViewport(int& x, int& y, int& width, int& height) {
    x = S().viewX;
    y = S().viewY;
    width = S().viewWidth;
    height = S().viewHeight;
}

void SetLineWidth(float width) {
    S().lineWidth = width;
}
float GetLineWidth() {
    return S().lineWidth;
}
void SetImageFont(FontPtr font) {
    S().font = std::move(font);
}
const FontPtr& GetImageFont() {
    return S().font;
}

void SetClsColor(int r, int g, int b) {
    S().clsR = static_cast<uint8_t>(r);
    S().clsG = static_cast<uint8_t>(g);
    S().clsB = static_cast<uint8_t>(b);
}

void GetClsColor(int& r, int& g, int& b) {
    r = S().clsR;
    g = S().clsG;
    b = S().clsB;
}

void ResetDrawState() {
    double unitX = S().unitX, unitY = S().unitY;
    S() = DrawState{};
    S().unitX = unitX;
    S().unitY = unitY;
    SetViewport(0, 0, DisplayPixelWidth(), DisplayPixelHeight());
}

void SetProjection(double width, double height) {
    if (!(width > 0) || !(height > 0) || DisplayPixelWidth() <= 0) return;
    S().unitX = DisplayPixelWidth() / width;
    S().unitY = DisplayPixelHeight() / height;
}

void ResetProjection() {
    S().unitX = 1;
    S().unitY = 1;
}

void OnDisplayOpened() {
    ResetProjection();
    SetViewport(0, 0, DisplayPixelWidth(), DisplayPixelHeight());
}

void ApplyDrawClip() {
    SDL_Renderer* renderer = DisplayRenderer();
    if (renderer == nullptr) return;
    const DrawState& s = S();
    // An empty viewport draws nothing (Target() refuses); SDL would take it as "no clipping".
    if (s.viewWidth <= 0 || s.viewHeight <= 0) return;
    SDL_Rect clip{s.viewX, s.viewY, s.viewWidth, s.viewHeight};
    SDL_RenderSetClipRect(renderer, &clip);
}

void Cls() {
    DrawRecorder::Add(MakeCall(DrawOp::Cls));
    SDL_Renderer* renderer = DisplayRenderer();
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, S().clsR, S().clsG, S().clsB, 255);
    SDL_RenderClear(renderer);
}

void DrawLine(float x1, float y1, float x2, float y2, bool drawLastPixel) {
    DrawCall call = MakeCall(DrawOp::Line);
    call.X = x1;
    call.Y = y1;
    call.X2 = x2;
    call.Y2 = y2;
    call.LastPixel = drawLastPixel;
    DrawRecorder::Add(std::move(call));
    if (Target() == nullptr) return;

    const DrawState& s = S();
    SDL_FPoint a = ToPixel(-s.handleX, -s.handleY, x1, y1);
    SDL_FPoint b = ToPixel(x2 - x1 - s.handleX, y2 - y1 - s.handleY, x1, y1);
    float dx = b.x - a.x, dy = b.y - a.y;
    float length = std::sqrt(dx * dx + dy * dy);
    float half = std::max(s.lineWidth, 1.0f) * 0.5f;
    // The line runs through pixel centres: from half a pixel before the first
    // point to half a pixel past the last (or short of it without the last pixel).
    float ux = 1, uy = 0;
    if (length > 1e-4f) {
        ux = dx / length;
        uy = dy / length;
    } else if (!drawLastPixel) {
        return;
    }
    float endExtra = drawLastPixel ? 0.5f : -0.5f;
    if (length <= 1e-4f) endExtra = 0.5f;
    SDL_FPoint start{a.x + 0.5f - ux * 0.5f, a.y + 0.5f - uy * 0.5f};
    SDL_FPoint end{b.x + 0.5f + ux * endExtra, b.y + 0.5f + uy * endExtra};
    float px = -uy * half, py = ux * half;
    Batch& batch = NewBatch();
    std::vector<SDL_Vertex>& vertices = batch.vertices;
    std::vector<int>& indices = batch.indices;
    AddQuad(vertices, indices, Vertex({start.x + px, start.y + py}), Vertex({end.x + px, end.y + py}),
            Vertex({end.x - px, end.y - py}), Vertex({start.x - px, start.y - py}));
    SubmitShape(vertices, indices);
}

void DrawRect(float x, float y, float width, float height) {
    DrawCall call = MakeCall(DrawOp::Rect);
    call.X = x;
    call.Y = y;
    call.Width = width;
    call.Height = height;
    DrawRecorder::Add(std::move(call));
    if (Target() == nullptr) return;
    const DrawState& s = S();
    Batch& batch = NewBatch();
    std::vector<SDL_Vertex>& vertices = batch.vertices;
    std::vector<int>& indices = batch.indices;
    AddTransformedQuad(vertices, indices, x, y, -s.handleX, -s.handleY, width - s.handleX,
                       height - s.handleY);
    SubmitShape(vertices, indices);
}

void DrawOval(float x, float y, float width, float height) {
    DrawCall call = MakeCall(DrawOp::Oval);
    call.X = x;
    call.Y = y;
    call.Width = width;
    call.Height = height;
    DrawRecorder::Add(std::move(call));
    if (Target() == nullptr) return;
    const DrawState& s = S();
    float rx = width * 0.5f, ry = height * 0.5f;
    float cx = rx - s.handleX, cy = ry - s.handleY;
    // Enough segments that no edge of the outline is longer than about a pixel's worth.
    double pixels = std::abs(rx * s.scaleX * s.unitX) + std::abs(ry * s.scaleY * s.unitY);
    // A size that is not a number (a broken value) draws the fewest.
    int segments = static_cast<int>(std::isnan(pixels) ? 12.0 : std::clamp(pixels, 12.0, 1024.0)) & ~3;
    Batch& batch = NewBatch();
    for (int i = 0; i < segments; ++i) {
        double t = 2.0 * M_PI * i / segments;
        batch.vertices.push_back(Vertex(ToPixel(cx + static_cast<float>(std::cos(t)) * rx,
                                                cy + static_cast<float>(std::sin(t)) * ry, x, y)));
    }
    SubmitFan(batch);
}

void DrawPoly(const std::vector<float>& xy) {
    DrawCall call = MakeCall(DrawOp::Poly);
    call.Points = xy;
    DrawRecorder::Add(std::move(call));
    if (Target() == nullptr || xy.size() < 6) return;
    const DrawState& s = S();
    Batch& batch = NewBatch();
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        batch.vertices.push_back(Vertex(ToPixel(xy[i] - s.handleX, xy[i + 1] - s.handleY, 0, 0)));
    SubmitFan(batch);
}

void DrawImage(const ImagePtr& image, float x, float y, int frame) {
    if (image == nullptr) return;
    DrawCall call = MakeCall(DrawOp::Image);
    call.X = x;
    call.Y = y;
    call.Image = image;
    call.Frame = frame;
    DrawRecorder::Add(std::move(call));
    if (Target() == nullptr || frame < 0 || frame >= image->Frames()) return;
    float u0 = -image->HandleX(), v0 = -image->HandleY();
    Batch& batch = NewBatch();
    std::vector<SDL_Vertex>& vertices = batch.vertices;
    std::vector<int>& indices = batch.indices;
    AddTransformedQuad(vertices, indices, x, y, u0, v0, u0 + image->Width(), v0 + image->Height());
    SubmitTextured(*image, frame, vertices, indices);
}

void TileImage(const ImagePtr& image, float x, float y, int frame) {
    if (image == nullptr) return;
    DrawCall call = MakeCall(DrawOp::Tile);
    call.X = x;
    call.Y = y;
    call.Image = image;
    call.Frame = frame;
    DrawRecorder::Add(std::move(call));
    if (Target() == nullptr || frame < 0 || frame >= image->Frames()) return;
    const DrawState& s = S();
    double tileW = std::abs(image->Width() * s.scaleX * s.unitX);
    double tileH = std::abs(image->Height() * s.scaleY * s.unitY);
    if (tileW < 0.01 || tileH < 0.01) return;
    int left = std::max(s.viewX, 0), top = std::max(s.viewY, 0);
    // A viewport from data may reach past INT_MAX; its edge is clipped to the display.
    int right = static_cast<int>(std::min<int64_t>(int64_t{s.viewX} + s.viewWidth, DisplayPixelWidth()));
    int bottom = static_cast<int>(std::min<int64_t>(int64_t{s.viewY} + s.viewHeight, DisplayPixelHeight()));
    if (right <= left || bottom <= top) return;
    // A tiny tile over a large viewport would be millions of quads; such a layer is a data mistake.
    if ((right - left) / tileW * ((bottom - top) / tileH) > 250000) return;
    double anchorX = (x + s.originX - image->HandleX() * s.scaleX) * s.unitX;
    double anchorY = (y + s.originY - image->HandleY() * s.scaleY) * s.unitY;
    double startX = anchorX - std::ceil((anchorX - left) / tileW) * tileW;
    double startY = anchorY - std::ceil((anchorY - top) / tileH) * tileH;
    Batch& batch = NewBatch();
    std::vector<SDL_Vertex>& vertices = batch.vertices;
    std::vector<int>& indices = batch.indices;
    for (double ty = startY; ty < bottom; ty += tileH)
        for (double tx = startX; tx < right; tx += tileW) {
            float x0 = static_cast<float>(tx), y0 = static_cast<float>(ty);
            float x1 = static_cast<float>(tx + tileW), y1 = static_cast<float>(ty + tileH);
            AddQuad(vertices, indices, Vertex({x0, y0}, 0, 0), Vertex({x1, y0}, 1, 0), Vertex({x1, y1}, 1, 1),
                    Vertex({x0, y1}, 0, 1));
        }
    SubmitTextured(*image, frame, vertices, indices);
}

void DrawText(std::string_view text, float x, float y) {
    DrawCall call = MakeCall(DrawOp::Text);
    call.X = x;
    call.Y = y;
    call.Text = std::string(text);
    call.Font = S().font;
    DrawRecorder::Add(std::move(call));
    const FontPtr& font = S().font;
    if (Target() == nullptr || font == nullptr || font->Sheet() == nullptr) return;
    const DrawState& s = S();
    const TImage& sheet = *font->Sheet();
    float sheetW = static_cast<float>(sheet.Width()), sheetH = static_cast<float>(sheet.Height());
    Batch& batch = NewBatch();
    std::vector<SDL_Vertex>& vertices = batch.vertices;
    std::vector<int>& indices = batch.indices;
    float pen = 0;
    for (char c : text) {
        const TImageFont::Glyph& glyph = font->GetGlyph(static_cast<unsigned char>(c));
        if (glyph.W > 0 && glyph.H > 0) {
            float u0 = pen + glyph.OffsetX - s.handleX, v0 = -s.handleY;
            AddTransformedQuad(vertices, indices, x, y, u0, v0, u0 + glyph.W, v0 + glyph.H, glyph.X / sheetW,
                               glyph.Y / sheetH, (glyph.X + glyph.W) / sheetW, (glyph.Y + glyph.H) / sheetH);
        }
        pen += static_cast<float>(glyph.Advance);
    }
    SubmitTextured(*font->Sheet(), 0, vertices, indices);
}

int TextWidth(std::string_view text) {
    return S().font ? S().font->TextWidth(text) : 0;
}

int TextHeight(std::string_view) {
    return S().font ? S().font->Height() : 0;
}

TPixmap GrabDisplay() {
    TPixmap pixmap;
    SDL_Renderer* renderer = DisplayRenderer();
    if (renderer == nullptr) return pixmap;
    int width = DisplayPixelWidth(), height = DisplayPixelHeight();
    pixmap = TPixmap::Filled(width, height, 0, 0, 0, 255);
    SDL_Rect all{0, 0, width, height};
    if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, pixmap.Pixels.data(), width * 4) != 0)
        return TPixmap{};
    // The frame's own alpha is a by-product of blending, not part of the picture.
    for (size_t i = 3; i < pixmap.Pixels.size(); i += 4)
        pixmap.Pixels[i] = 255;
    return pixmap;
}

bool SaveScreenshot(std::string_view gamePath) {
    TPixmap pixmap = GrabDisplay();
    return pixmap.Width > 0 && SavePixmapPNG(pixmap, gamePath);
}
