#include "economy/Station.h"

#include "economy/Commodity.h"
#include "loading/Settings.h"

TListArray<Station> Station::AllStationList(20);
TListArray<Station> Station::ActiveStationList(20);
std::vector<float> Station::AverageCommodityCountCache;
std::vector<float> Station::AverageCommodityPriceCache;
std::vector<float> Station::AverageCommoditySellPriceCache;
std::vector<float> Station::AverageCommodityCountTimer;
std::vector<float> Station::AverageCommodityPriceTimer;
std::vector<float> Station::AverageCommoditySellPriceTimer;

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
        if (UpdateState == 1) ActiveStationList.Remove(this, false, 0);
        AllStationList.Remove(this, false, 0);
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
    AverageCommodityCountCache.assign(n, 0.0f);
    AverageCommodityPriceCache.assign(n, 0.0f);
    AverageCommoditySellPriceCache.assign(n, 0.0f);
    AverageCommodityCountTimer.assign(n, General.AverageCommodityCountDelay + 1);
    AverageCommodityPriceTimer.assign(n, General.AverageCommodityPriceDelay + 1);
    AverageCommoditySellPriceTimer.assign(n, General.AverageCommoditySellPriceDelay + 1);
}
