#include "economy/Commodity.h"

#include "core/Log.h"
#include "world/ColShape.h"

TListArray<Commodity> Commodity::AllCommodityList(50);
TListArray<Commodity> Commodity::ActiveCommodityList(50);
std::shared_ptr<UpdateGrid> Commodity::CommodityUpdateGrid;
int32_t Commodity::CommodityMaxColRadius = 0;
float Commodity::CommodityArmorDecTimer = 0;

void Commodity::Setup(const std::shared_ptr<Commodity>& com, int32_t typeIndex, float x, float y) {
    GameObject::Join(com);
    com->TypeIndex = typeIndex;
    // Placed before it joins the grid, so it is filed under its own cell.
    com->XPos = x;
    com->YPos = y;
    AllCommodityList.AddLast(com);
    com->SetActive(1);
    com->AmmoMap.assign(static_cast<size_t>(TypeCount()), 0);
    if (HasRow(typeIndex))
        com->Shape =
            ColShape::CreateOfColumn(Types[static_cast<size_t>(typeIndex)].ColShape, CommodityMaxColRadius);
}

std::shared_ptr<Commodity> Commodity::Create(int32_t typeIndex, float x, float y) {
    auto com = std::make_shared<Commodity>();
    Setup(com, typeIndex, x, y);
    return com;
}

uint8_t Commodity::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        if (UpdateState == 1) FollowActiveState(ActiveCommodityList, CommodityUpdateGrid.get(), 0);
        AllCommodityList.Remove(this, false, 0);
    }
    return GameObject::Remove();
}

uint8_t Commodity::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveCommodityList, CommodityUpdateGrid.get(), flag);
    return 1;
}

uint8_t Commodity::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    CommodityUpdateGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

uint8_t Commodity::CompactAmmoDecTables() {
    // The ammunition-use tables arrive with the COMTYPE keys; nothing to compact
    // before.
    return 1;
}

uint8_t Commodity::LogSysTypes() {
    WriteLog("### COMMODITY-SYSTEMTYPES ###");
    // Members join these lists with the COMTYPE block's "SystemType" key.
    for (const char* name : {"NONE", "ITEM", "AMMO", "COMMODITY", "SECTORSIM"})
        WriteLog(name);
    WriteLog("#############################");
    return 1;
}
