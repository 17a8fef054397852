// The galaxy's grid of sectors. It exists only while the sector simulation is
// on (GENERAL "SectorsActive") and a scenario or map has set it up. Each
// frame a few sectors are checked for a camera near them (and fold or unfold
// when that changes), every sector is updated, the objects that left a
// sector are handed to the sector under them, and the two schedule clocks
// run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TListArray.h"

class Camera;
class CommodityDemand;
class GameObject;
class Sector;
class ShipDemand;

class SectorGrid {
  public:
    static bool IsInitialized();
    // Creates the grid with one sector per cell, row by row; false without
    // effect when the simulation is off, the grid exists, a size is below 1
    // or the grid would have more than a million cells.
    static bool Init(int32_t minX, int32_t minY, int32_t columns, int32_t rows, int32_t sectorSize,
                     int32_t defaultObjectNum);
    // The sector of a cell; none outside the grid or without one.
    static std::shared_ptr<Sector> GetSector(int32_t column, int32_t row);
    // World position of a sector's corner (the halves of Round going up).
    static bool SectorToWorld(int32_t column, int32_t row, int32_t& x, int32_t& y);
    static int32_t SectorToWorldX(int32_t column);
    static int32_t SectorToWorldY(int32_t row);
    // WorldToSector of the object's position, each truncated toward zero first.
    static bool GetObjectSector(const GameObject& obj, int32_t& column, int32_t& row);
    // The cell under a world point: column and row by floor division (values
    // outside the grid come back as they are); false, with the grid's corner
    // as the answer, while no grid size was ever set.
    static bool WorldToSector(int32_t x, int32_t y, int32_t& column, int32_t& row);
    // Distance between two sectors' corners over the grid's diagonal: 0 for
    // the same sector, 1 for opposite corners; 0 on a grid of one sector.
    static float SectorDistance(int32_t columnA, int32_t rowA, int32_t columnB, int32_t rowB);
    // The sectors a straight line crosses from the sector under (x1, y1) to
    // the one under (x2, y2), both included; cells outside the grid are
    // passed over. maxCount -1 means no limit.
    static std::shared_ptr<TListArray<Sector>> SectorPath(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                                          int32_t maxCount);
    // Entry index of that path (0 the first), or null when it is shorter:
    // what SectorPath (x1, y1, x2, y2, index + 1) holds there, without the
    // list (every transfer between folded sectors asks for its next step).
    static std::shared_ptr<Sector> SectorPathEntry(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t index);
    // Gives the object to the sector under it, as a new arrival there; false
    // for a removed object, a static background layer, or a position over no
    // sector.
    static bool AssignObject(const std::shared_ptr<GameObject>& obj);
    // The grid's step of each frame; false without a grid.
    static bool Update();
    // Every sector's own overlay in the camera's view, then the grid as a map
    // of squares shaded by population, with the first player's position.
    // False without a grid.
    static bool DrawDebugMap(const std::shared_ptr<Camera>& camera);
    // Lets the cameras draw the map (they stand below the sectors).
    static bool RegisterDebugMap();
    // Destroys every sector and the grid; false when there is none. The
    // geometry, the resume point and the clocks stay.
    static bool Clear();

  private:
    static std::vector<std::shared_ptr<Sector>> Cells;
    static bool Exists;
};

// World x and y of the corner of sector (0, 0); columns and rows; edge length;
// the grow step of every sector's object lists. Kept after Clear.
extern int32_t SectorGridMinX, SectorGridMinY, SectorGridXNum, SectorGridYNum, SectorGridSize,
    SectorGridDefaultObjectNum;
// Every sector of the grid, row by row; the order of every pass over all
// sectors.
extern TListArray<Sector> AllSectorList;
// Every demand record of every sector.
extern TListArray<CommodityDemand> AllCommodityDemandList;
extern TListArray<ShipDemand> AllShipDemandList;
// Sectors with at least one station.
extern int32_t PopulatedSectorCount;
// Where the last activation pass stopped; the next one goes on after it.
extern std::weak_ptr<Sector> SectorUpdateResume;
// The grid's clocks of the commodity and the ship transfers.
extern float ExecuteISTTimer, ExecuteSDTimer;
