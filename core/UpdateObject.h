// Base of everything a spatial update grid holds: all a grid needs of an
// object is its integer position. GameObject derives from it.
#pragma once

#include <cstdint>

class UpdateObject {
  public:
    virtual ~UpdateObject() = default;

    // The object's position as integers; 0 in the base class.
    virtual int32_t GetX() const { return 0; }
    virtual int32_t GetY() const { return 0; }
    // Both at once, GetX's and GetY's: a grid walk asks it of every object
    // in its cells, one call each.
    virtual void GetPosition(int32_t& x, int32_t& y) const {
        x = GetX();
        y = GetY();
    }

  protected:
    UpdateObject() = default;
    UpdateObject(const UpdateObject&) = default;
    UpdateObject& operator=(const UpdateObject&) = default;
};
