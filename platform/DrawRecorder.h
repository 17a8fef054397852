// A record of the drawing layer's primitives with the state they were drawn in,
// for tests where the exact place, colour or blending of a drawing matters.
// Recording works with or without an open display.
#pragma once

#include "platform/Draw.h"

#include <string>
#include <vector>

enum class DrawOp : uint8_t { Cls, Line, Rect, Oval, Poly, Image, Tile, Text };

struct DrawCall {
    DrawOp Op = DrawOp::Cls;
    float X = 0, Y = 0;          // the drawing position (a line's first point)
    float X2 = 0, Y2 = 0;        // a line's second point
    float Width = 0, Height = 0; // a rectangle's or oval's size
    bool LastPixel = true;       // a line drawn with its final pixel
    std::vector<float> Points;   // a polygon's points
    std::string Text;
    ImagePtr Image;
    int Frame = 0;
    FontPtr Font;
    int R = 255, G = 255, B = 255;
    float Alpha = 1;
    BlendMode Blend = BlendMode::Mask;
    float Rotation = 0, ScaleX = 1, ScaleY = 1;
    float OriginX = 0, OriginY = 0, HandleX = 0, HandleY = 0;
    int ViewX = 0, ViewY = 0, ViewWidth = 0, ViewHeight = 0; // the viewport in display pixels
};

class DrawRecorder {
  public:
    // Starts a new record (forgetting the last one).
    static void Start();
    // Stops recording; the record stays readable.
    static void Stop();
    static bool IsRecording();
    // Every primitive drawn since Start, in order.
    static const std::vector<DrawCall>& Calls();
    static void Clear();
    // The drawing layer adds a call (ignored while not recording).
    static void Add(DrawCall call);
};
