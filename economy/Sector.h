// One cell of the galaxy: the objects in it, the fractions that hold it, and
// the music flags a mod can give it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TListArray.h"

class GameObject;

class Sector : public std::enable_shared_from_this<Sector> {
  public:
    int32_t Column = 0, Row = 0;
    // Shown when a camera enters the sector.
    std::string Name;
    // Float-text types (index + 1, 0 = none) of the name shown on entry; the
    // second wins over the first, and both over the dominating fraction's.
    int32_t SectorEnterFTTypeOverride = 0;
    int32_t SectorEnterFTTypeOverride2 = 0;
    TListArray<GameObject> AllObjects{20};
    TListArray<GameObject> ControlledObjects{5};
    TListArray<GameObject> Stations{5};
    TListArray<GameObject> Areas{5};
    TListArray<GameObject> NewArrivals{10};
    // All bits set means "not given": the music manager then ignores them.
    uint64_t CustomMusicFlags = ~0ULL;
    uint64_t CustomMusicFlags2 = ~0ULL;
    uint8_t Destroyed = 0;

    // A sector at that place of the grid, named with the interface text
    // "Sector:DefaultName".
    static std::shared_ptr<Sector> Create(int32_t column, int32_t row);
    // False for none; otherwise true, and the reference is cleared when its
    // sector was destroyed.
    static bool ReleaseIfDestroyed(std::shared_ptr<Sector>& ref);

    // 0 when the object is removed or already here; otherwise the object now
    // belongs to this sector (and, with flag 0, counts as a new arrival).
    uint8_t AddObject(const std::shared_ptr<GameObject>& obj, uint8_t flag);
    // Keeps ControlledObjects in step with whether a player controls obj: in
    // the list exactly once while controlled. Always 1.
    uint8_t UpdateControlledMembership(const std::shared_ptr<GameObject>& obj);
    // Takes every object out of the sector (they stay in the world), drops the
    // lists and marks the sector destroyed; once. Always 1.
    uint8_t Destroy();
    // The fraction that dominates the sector; -1 when none does.
    int32_t GetDominatingFraction() const;
    // The abstract ship population of one fraction (-1: all of them). The
    // sector keeps none until its abstract economy is built: 0.
    int32_t GetPopulation(int32_t /*fraction*/) const { return 0; }
};

// Every sector of the grid, row by row; the order of every pass over all
// sectors.
extern TListArray<Sector> AllSectorList;
