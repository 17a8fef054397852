// A ship in space, flown by a player or by its AI. The ship type table is
// ShipTypes; the ships in space are in ShipList and the ship update grid.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/ShipTypes.h"
#include "world/GameObject.h"

class Turret;

class Ship : public GameObject, public ShipTypes {
  public:
    // The ship's AI bit mask.
    int32_t HasAI = 0;
    // The ship's turrets (not in the world lists).
    TListArray<Turret> TurretList{5};

    // A ship of that type at (x, y), in the world lists and ShipList.
    static std::shared_ptr<Ship> Create(int32_t typeIndex, float x, float y);
    uint8_t Remove() override;
    uint8_t SetActive(uint8_t flag) override;

    // Replaces the ship update grid by a new empty one. Always 1.
    static uint8_t InitGrid(int32_t cellSize, int32_t listStep);
    // Forces a recount of the ship populations at their next query.
    static void ResetPopulationTimers();
    // Forgets every ship and the grid (the world reset).
    static void ClearLists();

    // Ships in space; landed ships are in neither list.
    static TListArray<Ship> ShipList;
    static TListArray<Ship> ActiveShipList;
    static std::shared_ptr<UpdateGrid> ShipGrid;
    // 1 when the populations must be counted again.
    static uint8_t PopulationRecountPending;
};
