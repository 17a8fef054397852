#include "economy/Commodity.h"

#include "core/Log.h"

TListArray<Commodity> Commodity::AllCommodityList(50);
TListArray<Commodity> Commodity::ActiveCommodityList(50);
std::shared_ptr<UpdateGrid> Commodity::CommodityGrid;

std::shared_ptr<Commodity> Commodity::Create(int32_t typeIndex, float x, float y) {
    auto com = std::make_shared<Commodity>();
    GameObject::Join(com);
    com->TypeIndex = typeIndex;
    com->XPos = x;
    com->YPos = y;
    com->AmmoMap.assign(static_cast<size_t>(TypeCount()), 0);
    AllCommodityList.AddLast(com);
    return com;
}

uint8_t Commodity::Remove() {
    if (Removed == 0) {
        std::shared_ptr<Commodity> self = std::static_pointer_cast<Commodity>(shared_from_this());
        ActiveCommodityList.Remove(self, false, 0);
        AllCommodityList.Remove(self, false, 0);
    }
    return GameObject::Remove();
}

uint8_t Commodity::SetActive(uint8_t flag) {
    const uint8_t changed = GameObject::SetActive(flag);
    if (changed == 1) {
        std::shared_ptr<Commodity> self = std::static_pointer_cast<Commodity>(shared_from_this());
        if (flag == 1)
            ActiveCommodityList.AddLast(self);
        else
            ActiveCommodityList.Remove(self, false, 0);
    }
    return changed;
}

uint8_t Commodity::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    CommodityGrid = UpdateGrid::Create(cellSize, listStep);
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

void Commodity::ClearLists() {
    AllCommodityList.Clear();
    ActiveCommodityList.Clear();
    if (CommodityGrid)
        CommodityGrid = UpdateGrid::Create(CommodityGrid->CellSize, CommodityGrid->ListGrowStep);
}
