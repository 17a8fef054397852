#include "economy/Station.h"

#include "economy/Commodity.h"

TListArray<Station> Station::AllStationList(20);
TListArray<Station> Station::ActiveStationList(20);
std::vector<float> Station::AverageCommodityCount;
std::vector<float> Station::AverageCommodityPrice;
std::vector<float> Station::AverageCommodityTimer;

std::shared_ptr<Station> Station::Create(int32_t typeIndex, float x, float y) {
    auto station = std::make_shared<Station>();
    GameObject::Join(station);
    station->TypeIndex = typeIndex;
    station->XPos = x;
    station->YPos = y;
    AllStationList.AddLast(station);
    return station;
}

uint8_t Station::Remove() {
    if (Removed == 0) {
        std::shared_ptr<Station> self = std::static_pointer_cast<Station>(shared_from_this());
        ActiveStationList.Remove(self, false, 0);
        AllStationList.Remove(self, false, 0);
    }
    return GameObject::Remove();
}

uint8_t Station::SetActive(uint8_t flag) {
    const uint8_t changed = GameObject::SetActive(flag);
    if (changed == 1) {
        std::shared_ptr<Station> self = std::static_pointer_cast<Station>(shared_from_this());
        if (flag == 1)
            ActiveStationList.AddLast(self);
        else
            ActiveStationList.Remove(self, false, 0);
    }
    return changed;
}

void Station::InitAverageCommodityStats() {
    const auto n = static_cast<size_t>(Commodity::TypeCount());
    AverageCommodityCount.assign(n, 0.0f);
    AverageCommodityPrice.assign(n, 0.0f);
    AverageCommodityTimer.assign(n, 0.0f);
}

void Station::ClearLists() {
    AllStationList.Clear();
    ActiveStationList.Clear();
}
