// The 2D drawing layer: one current drawing state that callers set and read
// back, and primitives that draw with it onto the open display. Coordinates
// are in drawing units, which the projection maps onto display pixels (one
// unit per pixel until a virtual resolution is set); the viewport, a clipping
// rectangle, is in display pixels. Every primitive is also recorded while a
// DrawRecorder runs, display or not.
#pragma once

#include "platform/Font.h"
#include "platform/Image.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Blend modes, numbered as the data numbers them.
enum class BlendMode : uint8_t {
    Mask = 1,  // drawn fully or not at all: pixels less than half opaque are left out
    Solid = 2, // copied, transparency ignored
    Alpha = 3, // blended by alpha
    Light = 4, // added to what is there (additive)
    Shade = 5, // multiplies what is there
};

// Colour of the next primitives; each component is cut to its low 8 bits.
void SetColor(int r, int g, int b);
void GetColor(int& r, int& g, int& b);
// Opacity of the next primitives, 0..1 (values outside draw as the nearest end).
void SetAlpha(float alpha);
float GetAlpha();
void SetBlend(BlendMode mode);
BlendMode GetBlend();
// Rotation in degrees, clockwise on screen, about the drawing position.
void SetRotation(float degrees);
float GetRotation();
void SetScale(float x, float y);
void GetScale(float& x, float& y);
// An offset added to every drawing position.
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
// The point of rectangles, ovals, lines, polygons and text that lands on the
// drawing position (images use their own handle).
void SetHandle(float x, float y);
void GetHandle(float& x, float& y);
// The clipping rectangle in display pixels; the whole display when a display opens.
void SetViewport(int x, int y, int width, int height);
void GetViewport(int& x, int& y, int& width, int& height);
// Line thickness in display pixels.
void SetLineWidth(float width);
float GetLineWidth();
// The font DrawText uses; nullptr draws no text.
void SetImageFont(FontPtr font);
const FontPtr& GetImageFont();
// The colour Cls fills the display with.
void SetClsColor(int r, int g, int b);
void GetClsColor(int& r, int& g, int& b);
// Sets colour white, alpha 1, mask blending, no rotation, scale 1, origin and
// handle 0, line width 1, no font, black clear colour and the whole display as viewport.
void ResetDrawState();

// Maps drawing units onto the display so that width x height units fill it.
void SetProjection(double width, double height);
// Back to one unit per display pixel.
void ResetProjection();

// Fills the whole display with the clear colour.
void Cls();
// A line; without drawLastPixel the end point's own pixel is left out (a zero-length line then draws
// nothing).
void DrawLine(float x1, float y1, float x2, float y2, bool drawLastPixel = true);
// A filled rectangle with its corner (less the handle) at (x, y).
void DrawRect(float x, float y, float width, float height);
// A filled ellipse inside the rectangle (x, y, width, height).
void DrawOval(float x, float y, float width, float height);
// A filled convex polygon of the points x0, y0, x1, y1 ...; fewer than three points draw nothing.
void DrawPoly(const std::vector<float>& xy);
// A frame of an image with its handle at (x, y), rotated and scaled about it.
void DrawImage(const ImagePtr& image, float x, float y, int frame = 0);
// Covers the whole viewport with copies of the image lined up on (x, y); the
// copies follow the scale but not the rotation.
void TileImage(const ImagePtr& image, float x = 0, float y = 0, int frame = 0);
// Text of the current font with its top-left corner (less the handle) at (x, y).
void DrawText(std::string_view text, float x, float y);
// The width and height of text in the current font, in drawing units before scaling (0 without font).
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// The whole display at its real size, as last drawn (the presented frame until
// the next drawing); an empty pixmap without a display.
TPixmap GrabDisplay();
// GrabDisplay written as an uncompressed PNG to a game path; false when
// there is no display or the file cannot be written.
bool SaveScreenshot(std::string_view gamePath);

// What the drawing layer handed to the renderer since the last reset: the
// primitives drawn, the renderer's draw calls they went out in (one per run of
// primitives that share a texture, a blend mode and the clipping), the
// triangles of those calls, and the display pixels they cover within the viewport, all of them and those
// blended with what was there (alpha, additive or multiplied).
struct DrawCounters {
    int64_t Primitives = 0;
    int64_t Calls = 0;
    int64_t Triangles = 0;
    double Pixels = 0;
    double BlendedPixels = 0;
};
const DrawCounters& GetDrawCounters();
void ResetDrawCounters();

// Plain drawing puts every primitive to the renderer as it comes, without the
// shortcuts that give the same picture cheaper (small tiles drawn through a
// sheet, primitives wholly beside the viewport left out); for comparing
// pictures. Off at start.
void SetPlainDrawing(bool plain);

// platform/ only: the display calls these when it opens and after it changed the render target.
void OnDisplayOpened();
void ApplyDrawClip();
