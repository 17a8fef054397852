// Commodities: the type table every part of the game asks about goods, items
// and ammunition (CommodityTypes), and floating cargo in space.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/CommodityTypes.h"
#include "world/GameObject.h"

class Commodity : public GameObject, public CommodityTypes {
  public:
    // The amount of the commodity this cargo holds.
    int32_t RealComCount = 0;
    // Ammunition carried, per commodity type.
    std::vector<int32_t> AmmoMap;

    // Floating cargo of that type at (x, y), in the world lists.
    static std::shared_ptr<Commodity> Create(int32_t typeIndex, float x, float y);
    uint8_t Remove() override;
    uint8_t SetActive(uint8_t flag) override;

    // Replaces the update grid of floating commodities by a new empty one.
    // Always 1.
    static uint8_t SetUpdateGrid(int32_t cellSize, int32_t listStep);
    // Drops the ammunition-use tables that hold nothing. Always 1.
    static uint8_t CompactAmmoDecTables();
    // Writes the members of every commodity system type to the log. Always 1.
    static uint8_t LogSysTypes();
    // Forgets every floating commodity and the grid (the world reset).
    static void ClearLists();

    static TListArray<Commodity> AllCommodityList;
    static TListArray<Commodity> ActiveCommodityList;
    static std::shared_ptr<UpdateGrid> CommodityGrid;
};
