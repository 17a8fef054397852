#include "economy/Commodity.h"

#include "core/Log.h"
#include "world/ColShape.h"

#include <algorithm>

TListArray<Commodity> Commodity::AllCommodityList(50);
TListArray<Commodity> Commodity::ActiveCommodityList(50);
std::shared_ptr<UpdateGrid> Commodity::CommodityUpdateGrid;
int32_t Commodity::CommodityMaxColRadius = 0;
float Commodity::CommodityArmorDecTimer = 0;

std::shared_ptr<Commodity> Commodity::Create(int32_t typeIndex, float x, float y) {
    auto com = std::make_shared<Commodity>();
    GameObject::Join(com);
    com->TypeIndex = typeIndex;
    // Placed before it joins the grid, so it is filed under its own cell.
    com->XPos = x;
    com->YPos = y;
    AllCommodityList.AddLast(com);
    com->SetActive(1);
    com->AmmoMap.assign(static_cast<size_t>(TypeCount()), 0);
    if (HasRow(typeIndex)) {
        const int32_t shape = Types[static_cast<size_t>(typeIndex)].ColShape;
        if (shape > 0) {
            com->Shape = ColShape::Create(shape - 1);
            if (com->Shape)
                CommodityMaxColRadius = std::max(CommodityMaxColRadius, ColShape::GetExtent(shape - 1));
        }
    }
    return com;
}

uint8_t Commodity::Remove() {
    if (Removed == 0) {
        if (UpdateState == 1 && ActiveCommodityList.Remove(this, false, 0) && CommodityUpdateGrid)
            CommodityUpdateGrid->RemoveObject(shared_from_this());
        AllCommodityList.Remove(this, false, 0);
    }
    return GameObject::Remove();
}

uint8_t Commodity::SetActive(uint8_t flag) {
    const uint8_t changed = GameObject::SetActive(flag);
    if (changed == 0) return 0;
    std::shared_ptr<Commodity> self = std::static_pointer_cast<Commodity>(shared_from_this());
    if (flag == 1) {
        ActiveCommodityList.AddLast(self);
        if (CommodityUpdateGrid) CommodityUpdateGrid->AddObject(self);
    } else {
        ActiveCommodityList.Remove(self, false, 0);
        if (CommodityUpdateGrid) CommodityUpdateGrid->RemoveObject(self);
    }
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
