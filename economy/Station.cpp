#include "economy/Station.h"

#include "economy/Commodity.h"
#include "core/Settings.h"

TListArray<Station> Station::AllStationList(20);
TListArray<Station> Station::ActiveStationList(20);
std::vector<float> Station::AverageCommodityCountCache;
std::vector<float> Station::AverageCommodityPriceCache;
std::vector<float> Station::AverageCommoditySellPriceCache;
std::vector<float> Station::AverageCommodityCountTimer;
std::vector<float> Station::AverageCommodityPriceTimer;
std::vector<float> Station::AverageCommoditySellPriceTimer;

void Station::Setup(const std::shared_ptr<Station>& station, int32_t typeIndex, float x, float y) {
    GameObject::Join(station);
    station->TypeIndex = typeIndex;
    station->XPos = x;
    station->YPos = y;
    AllStationList.AddLast(station);
}

std::shared_ptr<Station> Station::Create(int32_t typeIndex, float x, float y) {
    auto station = std::make_shared<Station>();
    Setup(station, typeIndex, x, y);
    return station;
}

uint8_t Station::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        if (UpdateState == 1) ActiveStationList.Remove(this, false, 0);
        AllStationList.Remove(this, false, 0);
    }
    return GameObject::Remove();
}

uint8_t Station::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveStationList, nullptr, flag);
    return 1;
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
