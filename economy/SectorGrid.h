// The galaxy's grid of sectors. It exists only while the sector simulation is
// on (GENERAL "SectorsActive") and a scenario has set it up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class GameObject;
class Sector;

class SectorGrid {
  public:
    // Creates the grid with one sector per cell; 0 without effect when the
    // simulation is off, the grid exists, or a size is below 1.
    static uint8_t Init(int32_t minX, int32_t minY, int32_t columns, int32_t rows, int32_t sectorSize,
                        int32_t defaultObjectNum);
    static bool IsInitialized();
    // Destroys every sector and the grid; 0 when there is none.
    static uint8_t Clear();
    // The sector of a cell; none outside the grid or without one.
    static std::shared_ptr<Sector> GetSector(int32_t column, int32_t row);

    // The cell under a world point: column and row by floor division (values
    // outside the grid come back as they are); false, with the grid's corner
    // as the answer, while no grid size was ever set.
    static bool WorldToSector(int32_t x, int32_t y, int32_t& column, int32_t& row);
    // WorldToSector of the object's position, truncated.
    static bool GetObjectSector(const GameObject& obj, int32_t& column, int32_t& row);
    // Gives the object to the sector under it, as a new arrival there; false
    // for a removed object, a static background layer, or a position over no
    // sector.
    static bool AssignObject(const std::shared_ptr<GameObject>& obj);
    // The grid's step of each frame; false without a grid.
    static bool Update();

  private:
    static std::vector<std::shared_ptr<Sector>> Cells;
    static bool Exists;
};

// World x and y of the corner of sector (0, 0); columns and rows; edge length;
// the grow step of every sector's object lists. Kept after Clear.
extern int32_t SectorGridMinX, SectorGridMinY, SectorGridXNum, SectorGridYNum, SectorGridSize,
    SectorGridDefaultObjectNum;
