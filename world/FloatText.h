// A short message in one camera's view (a sector's name, a reward, a pick-up)
// that drifts, fades in and out and expires after its type's lifetime. The
// camera that owns it creates, updates, draws and drops it; its look comes
// from its float-text type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "types/FloatTextTypes.h"

class Camera;

class FloatText : public FloatTextTypes {
  public:
    // Row of the float-text type table.
    int32_t TypeIndex = 0;
    // The text's centre: world coordinates in group 0, virtual-screen
    // coordinates in every other group.
    float X = 0, Y = 0;
    // Drift per frame-time unit.
    float XSpeed = 0, YSpeed = 0;
    // Texts of one group never cover each other when they are made.
    uint8_t Group = 0;
    std::string Text;
    // Timer units since creation.
    float Age = 0;
    uint8_t Removed = 0;

    // Drifts and ages; expires (Remove) at its type's lifetime. Always 1.
    uint8_t Update();
    // Marks the text expired. Always 1.
    uint8_t Remove();
    // Width and height of the text in its type's font (the default font when
    // it has none); the drawing font is the default font afterwards.
    int32_t GetWidth();
    int32_t GetHeight();
    // Max(width, height).
    int32_t GetSize();
    // Draws the text in its camera (none: the whole virtual screen) by its
    // type's style, faded; the default font, white, alpha 1 and mask blending
    // afterwards. 0 for an empty text, else 1.
    uint8_t Draw(const std::shared_ptr<Camera>& camera);

    // The text's type row; none for a type outside the table.
    const FloatTextRow* Row() const;
};
