// The collision shape of one object: the circles of a shape type, placed and
// turned with the object, and the touch tests of the collision passes. A shape
// keeps no link to its owner; the owner places it (Update) before each test.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "types/ColShapeTypes.h"

class ColShape : public ColShapeTypes {
  public:
    // Row of the shape table.
    int32_t ShapeType = 0;
    // The owner's position at the last Update.
    float X = 0, Y = 0;
    // The owner's angle the circle offsets were last turned for.
    float Angle = 0;
    // Start of the swept path (the owner one step earlier, or the far end of a
    // ray); 0, 0 when there is none.
    float PrevX = 0, PrevY = 0;
    // Circle centres relative to (X, Y), turned by Angle.
    std::vector<float> OffsetX, OffsetY;
    uint8_t Turned = 0;
    uint8_t HasPath = 0;

    // A shape of that type, not yet placed; none for a row outside the table
    // (its owner then collides with nothing).
    static std::shared_ptr<ColShape> Create(int32_t shapeType);
    // The shape a type's "ColShape" column names (shape index + 1; 0 or a
    // shape the table does not have: none); largestExtent grows to its extent.
    static std::shared_ptr<ColShape> CreateOfColumn(int32_t colShape, int32_t& largestExtent);
    // The side of the square around the origin that holds every circle of the
    // type, plus 2; 2 for a type without circles or outside the table.
    static int32_t GetExtent(int32_t shapeType);

    // Places the shape. The offsets are turned only when the angle changed. A
    // path is kept only when prevX and prevY are both non-zero, so a path that
    // starts on the line x = 0 or y = 0 is not swept. Always 1.
    uint8_t Update(float x, float y, float angle, float prevX, float prevY);
    // 1 when the shapes touch: mode 0 compares circles exactly, mode 1 their
    // bounding squares, mode 2 the squares of the whole shapes. Two shapes
    // with paths compare their paths whatever the mode; any other mode finds
    // nothing otherwise.
    uint8_t Collides(const ColShape& other, uint8_t mode) const;
    // The exact circle test that also reports each touching pair's contact
    // point (relative to this shape's position) and, in dirX and dirY, the
    // summed push that parts this shape from the other. When one of the two
    // carries a path (a beam), its circles are met where they first reach the
    // other's, walked along the path from that shape's position (a contact
    // just touching counts); two paths are not swept.
    uint8_t CollidesWithContacts(const ColShape& other, std::vector<float>& contactsX,
                                 std::vector<float>& contactsY, float& dirX, float& dirY) const;
    // Draws the circles translucent red in the camera being rendered. Always 1.
    uint8_t DrawDebug() const;

  private:
    // The circles of the type; none once the row has left the table.
    const std::vector<ColShapeCircle>& Circles() const;
    // Circles that have both a turned offset and a row entry.
    size_t UsableCircles() const;
};
