#include "platform/Draw.h"

#include "platform/Display.h"
#include "platform/DrawRecorder.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
    // Whether the matrix was made from the rotation and scale as they are:
    // setting them again to the same bits then changes nothing (every
    // particle puts the scale and rotation back after drawing).
    bool transformCurrent = false;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

DrawState& S() {
    static DrawState state;
    return state;
}

// The counters, and what the last primitive went out with: the renderer
// draws a run of primitives that share all three in one call.
struct CallKey {
    SDL_Texture* Texture = nullptr;
    SDL_BlendMode Mode = SDL_BLENDMODE_INVALID;
    bool Open = false; // false: the next primitive starts a new call
};
DrawCounters TheCounters;
CallKey LastCall;
bool PlainDrawing = false;
// Whether nothing was drawn on the frame since Cls filled it, and with what colour.
bool FrameCleared = false;
uint8_t ClearedR = 0, ClearedG = 0, ClearedB = 0;

// The viewport's far edges within the display, summed in 64 bits: a data
// file may give a viewport that reaches past the integers.
int64_t ViewRight(const DrawState& s) {
    return std::min<int64_t>(int64_t{s.viewX} + s.viewWidth, DisplayPixelWidth());
}
int64_t ViewBottom(const DrawState& s) {
    return std::min<int64_t>(int64_t{s.viewY} + s.viewHeight, DisplayPixelHeight());
}

// Counts one primitive of triangles (each three indices, or three vertices
// in a row without indices): a call when it cannot join the last one, and
// the pixels its triangles cover within the viewport (each triangle's area
// times the share of its bounding box that lies inside).
void CountPrimitive(SDL_Texture* texture, SDL_BlendMode mode, const std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices) {
    FrameCleared = false;
    ++TheCounters.Primitives;
    if (!LastCall.Open || LastCall.Texture != texture || LastCall.Mode != mode) ++TheCounters.Calls;
    LastCall = {texture, mode, true};
    const DrawState& s = S();
    const double left = std::max(s.viewX, 0), top = std::max(s.viewY, 0);
    const auto right = static_cast<double>(ViewRight(s)), bottom = static_cast<double>(ViewBottom(s));
    const size_t corners = indices.empty() ? vertices.size() : indices.size();
    TheCounters.Triangles += static_cast<int64_t>(corners / 3);
    double pixels = 0;
    for (size_t i = 0; i + 2 < corners; i += 3) {
        const SDL_FPoint& a = vertices[static_cast<size_t>(indices.empty() ? i : indices[i])].position;
        const SDL_FPoint& b =
            vertices[static_cast<size_t>(indices.empty() ? i + 1 : indices[i + 1])].position;
        const SDL_FPoint& c =
            vertices[static_cast<size_t>(indices.empty() ? i + 2 : indices[i + 2])].position;
        const double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        const double x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
        const double y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
        const double box = (x1 - x0) * (y1 - y0);
        const double inside = std::max(0.0, std::min(x1, right) - std::max(x0, left)) *
                              std::max(0.0, std::min(y1, bottom) - std::max(y0, top));
        if (box > 0 && std::isfinite(area)) pixels += area * inside / box;
    }
    TheCounters.Pixels += pixels;
    if (mode != SDL_BLENDMODE_NONE) TheCounters.BlendedPixels += pixels;
}

void UpdateTransform() {
    DrawState& s = S();
    // Most changes are of the scale alone, or a rotation set for one image
    // and put back to 0: no rotation needs no sine. Other angles are mostly
    // a few snapped headings met again and again (thousands of turned
    // particles a frame), so the sine and cosine of the last angles seen are
    // kept, each in a slot chosen by its bits (by the bits, so -0 and NaN are
    // worked out as ever).
    struct Kept {
        uint32_t Bits = 0;
        float Sine = 0, Cosine = 1;
    };
    static std::array<Kept, 512> kept{};
    uint32_t bits = 0;
    std::memcpy(&bits, &s.rotation, sizeof bits);
    Kept& slot = kept[((bits * 0x9E3779B1u) >> 23) & (kept.size() - 1)];
    if (bits != 0 && bits != slot.Bits) {
        double radians = s.rotation * M_PI / 180.0;
        slot.Sine = static_cast<float>(std::sin(radians));
        slot.Cosine = static_cast<float>(std::cos(radians));
        slot.Bits = bits;
    }
    const float sine = bits == 0 ? 0.0f : slot.Sine;
    const float cosine = bits == 0 ? 1.0f : slot.Cosine;
    s.ix = cosine * s.scaleX;
    s.iy = -sine * s.scaleY;
    s.jx = sine * s.scaleX;
    s.jy = cosine * s.scaleY;
    s.transformCurrent = true;
}

// The display pixel of the point (u, v) about the drawing position (x, y).
SDL_FPoint ToPixel(float u, float v, float x, float y) {
    const DrawState& s = S();
    return SDL_FPoint{static_cast<float>((u * s.ix + v * s.iy + x + s.originX) * s.unitX),
                      static_cast<float>((u * s.jx + v * s.jy + y + s.originY) * s.unitY)};
}

// Built only while recording: a call carries an image reference and
// strings, and most frames record nothing.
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

// A shape given by its corner and size, as the recorder keeps it.
void RecordBox(DrawOp op, float x, float y, float width, float height) {
    if (!DrawRecorder::IsRecording()) return;
    DrawCall call = MakeCall(op);
    call.X = x;
    call.Y = y;
    call.Width = width;
    call.Height = height;
    DrawRecorder::Add(std::move(call));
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

// True when the points lie wholly beside the viewport, so that no pixel of
// theirs can be drawn: the renderer is spared the primitive (a big image
// far off screen, a particle behind the HUD's edge).
bool OutsideViewport(const std::vector<SDL_Vertex>& vertices) {
    if (PlainDrawing) return false;
    const DrawState& s = S();
    const float left = static_cast<float>(std::max(s.viewX, 0));
    const float top = static_cast<float>(std::max(s.viewY, 0));
    const auto right = static_cast<float>(ViewRight(s)), bottom = static_cast<float>(ViewBottom(s));
    bool allLeft = true, allAbove = true, allRight = true, allBelow = true;
    for (const SDL_Vertex& v : vertices) {
        // A point that is not a number decides nothing: the primitive goes to the renderer.
        allLeft = allLeft && v.position.x <= left;
        allRight = allRight && v.position.x >= right;
        allAbove = allAbove && v.position.y <= top;
        allBelow = allBelow && v.position.y >= bottom;
    }
    return allLeft || allRight || allAbove || allBelow;
}

// Untextured triangles in the current blend mode.
void SubmitShape(std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    SDL_Renderer* renderer = Target();
    if (renderer == nullptr || vertices.empty() || OutsideViewport(vertices)) return;
    uint8_t alpha = AlphaByte();
    SDL_BlendMode mode = SdlBlendMode(S().blend);
    if (S().blend == BlendMode::Mask) {
        // The mask test passes a shape whole or not at all.
        if (DrawAlpha() < 0.5f) return;
        mode = SDL_BLENDMODE_NONE;
        alpha = 255;
    }
    // An opaque shape of the colour the frame was just cleared to changes no
    // pixel (a view's background over the cleared screen): a whole screen of
    // filling spared.
    const DrawState& s = S();
    if (FrameCleared && !PlainDrawing && mode == SDL_BLENDMODE_NONE && alpha == 255 && s.r == ClearedR &&
        s.g == ClearedG && s.b == ClearedB)
        return;
    SetVertexAlpha(vertices, alpha);
    CountPrimitive(nullptr, mode, vertices, indices);
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

// Textured triangles of an image frame in the current blend mode.
void SubmitTextured(TImage& image, int frame, std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices) {
    SDL_Renderer* renderer = Target();
    if (renderer == nullptr || vertices.empty() || OutsideViewport(vertices)) return;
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
    CountPrimitive(texture, mode, vertices, indices);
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

// The quads of tiles tileW x tileH from (startX, startY) until they pass right and bottom.
void AddTiles(Batch& batch, double tileW, double tileH, double startX, double startY, double right,
              double bottom) {
    for (double ty = startY; ty < bottom; ty += tileH)
        for (double tx = startX; tx < right; tx += tileW) {
            float x0 = static_cast<float>(tx), y0 = static_cast<float>(ty);
            float x1 = static_cast<float>(tx + tileW), y1 = static_cast<float>(ty + tileH);
            AddQuad(batch.vertices, batch.indices, Vertex({x0, y0}, 0, 0), Vertex({x1, y0}, 1, 0),
                    Vertex({x1, y1}, 1, 1), Vertex({x0, y1}, 0, 1));
        }
}

// A far layer of small tiles costs a software rasteriser dearly: every tile
// is a quad of its own with its texture shrunk into a few pixels. Above this
// many tiles in the viewport they are drawn once into a sheet, a whole number
// of tiles that spans a whole number of pixels, and the sheet is laid over
// the viewport instead: the same tiles at the same places, a few quads.
constexpr double kSheetAboveTiles = 256;
constexpr int kSheetMaxTiles = 64;
constexpr double kSheetMinPixels = 64;
constexpr double kSheetMaxPixels = 512;

// The sheets made lately; a sheet is kept while its image, tile size, the
// tiles' place within a pixel and the drawing colour and blending stay.
struct TileSheet {
    ImagePtr Image;
    int Frame = 0;
    double TileW = 0, TileH = 0, PhaseX = 0, PhaseY = 0;
    SDL_Color Colour{};
    BlendMode Blend = BlendMode::Alpha;
    uint32_t Generation = 0;
    SDL_Texture* Texture = nullptr;
    int Width = 0, Height = 0;
    uint64_t LastUse = 0;
};
constexpr size_t kKeptSheets = 4;
std::vector<TileSheet> Sheets;
uint64_t SheetUses = 0;

// How many tiles of this size end on a whole pixel (to a millionth) within
// the sheet sizes; 0 when no count up to the most does.
int SheetTileCount(double tile) {
    for (int count = 1; count <= kSheetMaxTiles; ++count) {
        const double span = count * tile;
        if (span > kSheetMaxPixels) return 0;
        if (span >= kSheetMinPixels && std::abs(span - std::round(span)) < 1e-6) return count;
    }
    return 0;
}

// A sheet's tiles were blended onto nothing, which leaves their colour
// multiplied by their opacity: laid on the frame the colour is added as it
// stands. The result differs from blending each tile on the frame by the
// rounding of that one product, at most one step of a colour channel.
SDL_BlendMode SheetBlendMode(BlendMode blend) {
    switch (blend) {
    case BlendMode::Alpha:
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    case BlendMode::Light:
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    case BlendMode::Solid:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Mask:
    case BlendMode::Shade:
        break;
    }
    return SDL_BLENDMODE_INVALID;
}

// The sheet for these tiles, made now when none is kept; nullptr when this
// renderer cannot make one.
TileSheet* FindSheet(const ImagePtr& image, int frame, double tileW, double tileH, double phaseX,
                     double phaseY, int countX, int countY) {
    const DrawState& s = S();
    const SDL_Color colour{s.r, s.g, s.b, AlphaByte()};
    const uint32_t generation = DisplayGeneration();
    TileSheet* oldest = nullptr;
    for (TileSheet& sheet : Sheets) {
        if (sheet.Generation != generation) {
            sheet.Texture = nullptr; // went with the renderer that made it
            sheet.Image.reset();
        }
        if (sheet.Image == image && sheet.Frame == frame && sheet.TileW == tileW && sheet.TileH == tileH &&
            sheet.PhaseX == phaseX && sheet.PhaseY == phaseY && sheet.Blend == s.blend &&
            std::memcmp(&sheet.Colour, &colour, sizeof colour) == 0 && sheet.Texture != nullptr) {
            sheet.LastUse = ++SheetUses;
            return &sheet;
        }
        if (oldest == nullptr || sheet.LastUse < oldest->LastUse) oldest = &sheet;
    }
    SDL_Renderer* renderer = DisplayRenderer();
    SDL_Texture* tiles = image->FrameTexture(frame, 0);
    if (renderer == nullptr || tiles == nullptr) return nullptr;
    const int width = static_cast<int>(std::lround(countX * tileW));
    const int height = static_cast<int>(std::lround(countY * tileH));
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) return nullptr;
    if (SDL_SetTextureBlendMode(texture, SheetBlendMode(s.blend)) != 0 ||
        SDL_SetRenderTarget(renderer, texture) != 0) {
        SDL_DestroyTexture(texture);
        BindDisplayFrame();
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // The tiles at their place within a pixel, one more before the first
    // whole one so the sheet's edge is covered as the viewport's would be.
    Batch& batch = NewBatch();
    AddTiles(batch, tileW, tileH, phaseX - tileW, phaseY - tileH, width, height);
    for (SDL_Vertex& v : batch.vertices)
        v.color = colour;
    SDL_SetTextureBlendMode(tiles, SdlBlendMode(s.blend));
    ++TheCounters.Calls;
    TheCounters.Triangles += static_cast<int64_t>(batch.indices.size() / 3);
    SDL_RenderGeometry(renderer, tiles, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                       batch.indices.data(), static_cast<int>(batch.indices.size()));
    BindDisplayFrame();
    LastCall.Open = false;

    if (Sheets.size() < kKeptSheets) {
        Sheets.emplace_back();
        oldest = &Sheets.back();
    } else if (oldest->Texture != nullptr) {
        SDL_DestroyTexture(oldest->Texture);
    }
    *oldest = TileSheet{image,   frame,      tileW,   tileH, phaseX, phaseY,     colour,
                        s.blend, generation, texture, width, height, ++SheetUses};
    return oldest;
}

// Tiles from (startX, startY) over the viewport through a sheet; false when
// they cannot go that way (their blending, their size, the renderer) and are
// left to be drawn one by one.
bool DrawTiledSheets(const ImagePtr& image, int frame, double tileW, double tileH, double startX,
                     double startY, int right, int bottom) {
    if (SheetBlendMode(S().blend) == SDL_BLENDMODE_INVALID || AlphaByte() == 0) return false;
    const int countX = SheetTileCount(tileW), countY = SheetTileCount(tileH);
    if (countX == 0 || countY == 0) return false;
    const double baseX = std::floor(startX), baseY = std::floor(startY);
    TileSheet* sheet = FindSheet(image, frame, tileW, tileH, startX - baseX, startY - baseY, countX, countY);
    if (sheet == nullptr) return false;
    // The sheet holds the tiles' colour already: it goes on untinted.
    Batch& batch = NewBatch();
    AddTiles(batch, sheet->Width, sheet->Height, baseX, baseY, right, bottom);
    for (SDL_Vertex& v : batch.vertices)
        v.color = SDL_Color{255, 255, 255, 255};
    SDL_Renderer* renderer = DisplayRenderer();
    CountPrimitive(sheet->Texture, SheetBlendMode(S().blend), batch.vertices, batch.indices);
    SDL_RenderGeometry(renderer, sheet->Texture, batch.vertices.data(),
                       static_cast<int>(batch.vertices.size()), batch.indices.data(),
                       static_cast<int>(batch.indices.size()));
    return true;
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
    DrawState& s = S();
    if (s.transformCurrent && SameBits(s.rotation, degrees)) return;
    s.rotation = degrees;
    UpdateTransform();
}

float GetRotation() {
    return S().rotation;
}

void SetScale(float x, float y) {
    DrawState& s = S();
    if (s.transformCurrent && SameBits(s.scaleX, x) && SameBits(s.scaleY, y)) return;
    s.scaleX = x;
    s.scaleY = y;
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
    FrameCleared = false;
    ResetProjection();
    SetViewport(0, 0, DisplayPixelWidth(), DisplayPixelHeight());
}

void SetPlainDrawing(bool plain) {
    PlainDrawing = plain;
}

const DrawCounters& GetDrawCounters() {
    return TheCounters;
}

void ResetDrawCounters() {
    TheCounters = {};
    LastCall.Open = false;
}

void ApplyDrawClip() {
    LastCall.Open = false;
    SDL_Renderer* renderer = DisplayRenderer();
    if (renderer == nullptr) return;
    const DrawState& s = S();
    // An empty viewport draws nothing (Target() refuses); SDL would take it as "no clipping".
    if (s.viewWidth <= 0 || s.viewHeight <= 0) return;
    // Cut at the display's edge: SDL adds the size to the corner in int.
    const int64_t width = ViewRight(s) - s.viewX, height = ViewBottom(s) - s.viewY;
    SDL_Rect clip{s.viewX, s.viewY, width > 0 ? static_cast<int>(width) : s.viewWidth,
                  height > 0 ? static_cast<int>(height) : s.viewHeight};
    SDL_RenderSetClipRect(renderer, &clip);
}

void Cls() {
    if (DrawRecorder::IsRecording()) DrawRecorder::Add(MakeCall(DrawOp::Cls));
    SDL_Renderer* renderer = DisplayRenderer();
    if (renderer == nullptr) return;
    SDL_SetRenderDrawColor(renderer, S().clsR, S().clsG, S().clsB, 255);
    SDL_RenderClear(renderer);
    LastCall.Open = false;
    FrameCleared = true;
    ClearedR = S().clsR;
    ClearedG = S().clsG;
    ClearedB = S().clsB;
}

void DrawLine(float x1, float y1, float x2, float y2, bool drawLastPixel) {
    if (DrawRecorder::IsRecording()) {
        DrawCall call = MakeCall(DrawOp::Line);
        call.X = x1;
        call.Y = y1;
        call.X2 = x2;
        call.Y2 = y2;
        call.LastPixel = drawLastPixel;
        DrawRecorder::Add(std::move(call));
    }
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
    RecordBox(DrawOp::Rect, x, y, width, height);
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
    RecordBox(DrawOp::Oval, x, y, width, height);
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
    if (DrawRecorder::IsRecording()) {
        DrawCall call = MakeCall(DrawOp::Poly);
        call.Points = xy;
        DrawRecorder::Add(std::move(call));
    }
    if (Target() == nullptr || xy.size() < 6) return;
    const DrawState& s = S();
    Batch& batch = NewBatch();
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        batch.vertices.push_back(Vertex(ToPixel(xy[i] - s.handleX, xy[i + 1] - s.handleY, 0, 0)));
    SubmitFan(batch);
}

void DrawImage(const ImagePtr& image, float x, float y, int frame) {
    if (image == nullptr) return;
    if (DrawRecorder::IsRecording()) {
        DrawCall call = MakeCall(DrawOp::Image);
        call.X = x;
        call.Y = y;
        call.Image = image;
        call.Frame = frame;
        DrawRecorder::Add(std::move(call));
    }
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
    if (DrawRecorder::IsRecording()) {
        DrawCall call = MakeCall(DrawOp::Tile);
        call.X = x;
        call.Y = y;
        call.Image = image;
        call.Frame = frame;
        DrawRecorder::Add(std::move(call));
    }
    if (Target() == nullptr || frame < 0 || frame >= image->Frames()) return;
    const DrawState& s = S();
    double tileW = std::abs(image->Width() * s.scaleX * s.unitX);
    double tileH = std::abs(image->Height() * s.scaleY * s.unitY);
    if (tileW < 0.01 || tileH < 0.01) return;
    int left = std::max(s.viewX, 0), top = std::max(s.viewY, 0);
    // A viewport from data may reach past INT_MAX; its edge is clipped to the display.
    int right = static_cast<int>(ViewRight(s));
    int bottom = static_cast<int>(ViewBottom(s));
    if (right <= left || bottom <= top) return;
    // A tiny tile over a large viewport would be millions of quads; such a layer is a data mistake.
    const double tiles = (right - left) / tileW * ((bottom - top) / tileH);
    if (tiles > 250000) return;
    double anchorX = (x + s.originX - image->HandleX() * s.scaleX) * s.unitX;
    double anchorY = (y + s.originY - image->HandleY() * s.scaleY) * s.unitY;
    double startX = anchorX - std::ceil((anchorX - left) / tileW) * tileW;
    double startY = anchorY - std::ceil((anchorY - top) / tileH) * tileH;
    if (!PlainDrawing && tiles > kSheetAboveTiles &&
        DrawTiledSheets(image, frame, tileW, tileH, startX, startY, right, bottom))
        return;
    Batch& batch = NewBatch();
    AddTiles(batch, tileW, tileH, startX, startY, right, bottom);
    SubmitTextured(*image, frame, batch.vertices, batch.indices);
}

void DrawText(std::string_view text, float x, float y) {
    if (DrawRecorder::IsRecording()) {
        DrawCall call = MakeCall(DrawOp::Text);
        call.X = x;
        call.Y = y;
        call.Text = std::string(text);
        call.Font = S().font;
        DrawRecorder::Add(std::move(call));
    }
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
