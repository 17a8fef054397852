// SectorGrid::SectorDistance from one sector to many: its corner and the
// grid's diagonal are worked out once (a demand ranking asks for the sector
// of every demand on the grid).
#pragma once

#include <cstdint>

class SectorDistanceFrom {
  public:
    SectorDistanceFrom(int32_t column, int32_t row);
    // Equal to SectorGrid::SectorDistance (column, row of the constructor,
    // column, row).
    float To(int32_t column, int32_t row) const;

  private:
    float x_ = 0, y_ = 0, diagonal_ = 0;
};
