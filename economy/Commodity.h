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

    ObjectKind GetObjectKind() const override { return ObjectKind::Commodity; }

    // Floating cargo of that type at (x, y): in the world lists, active, with
    // the type's collision shape.
    static std::shared_ptr<Commodity> Create(int32_t typeIndex, float x, float y);
    // Once: leaves AllCommodityList, and when active ActiveCommodityList and
    // the grid; then the world. Always 1.
    uint8_t Remove() override;
    // Joins or leaves ActiveCommodityList and the grid with the world's
    // active list.
    uint8_t SetActive(uint8_t flag) override;

    // Replaces the update grid of floating commodities by a new empty one.
    // Always 1.
    static uint8_t SetUpdateGrid(int32_t cellSize, int32_t listStep);
    // Drops the ammunition-use tables that hold nothing. Always 1.
    static uint8_t CompactAmmoDecTables();
    // Writes the members of every commodity system type to the log. Always 1.
    static uint8_t LogSysTypes();

    static TListArray<Commodity> AllCommodityList;
    static TListArray<Commodity> ActiveCommodityList;
    // The active floating commodities by position.
    static std::shared_ptr<UpdateGrid> CommodityUpdateGrid;
    // The largest collision-shape extent of any floating commodity created
    // since the world was last cleared.
    static int32_t CommodityMaxColRadius;
    // The decay clock: in a frame in which it reaches ComArmorDecDelay / 10,
    // every floating commodity ages one step, and it starts again at 0.
    static float CommodityArmorDecTimer;

  protected:
    // Registers new floating cargo: world lists, type, position, active, the
    // type's collision shape.
    static void Setup(const std::shared_ptr<Commodity>& com, int32_t typeIndex, float x, float y);
};
