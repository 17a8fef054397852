// A space station: stock, prices, production, landing. The station type table
// is StationTypes; every station is in AllStationList, the active ones also in
// ActiveStationList.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TListArray.h"
#include "types/StationTypes.h"
#include "world/GameObject.h"

class Station : public GameObject, public StationTypes {
  public:
    // The station's own background objects.
    TListArray<GameObject> BGObjects{5};

    ObjectKind GetObjectKind() const override { return ObjectKind::Station; }

    // A station of that type at (x, y), in the world lists and AllStationList.
    static std::shared_ptr<Station> Create(int32_t typeIndex, float x, float y);
    uint8_t Remove() override;
    uint8_t SetActive(uint8_t flag) override;

    // Sizes the per-commodity-type average caches and their timers to the
    // current commodity types; each timer starts past its delay, so the first
    // query computes.
    static void InitAverageCommodityStats();

    static TListArray<Station> AllStationList;
    static TListArray<Station> ActiveStationList;
    // Per commodity type: the last computed average stock, price and selling
    // price, and the time since each was computed (advanced by the world
    // update).
    static std::vector<float> AverageCommodityCountCache;
    static std::vector<float> AverageCommodityPriceCache;
    static std::vector<float> AverageCommoditySellPriceCache;
    static std::vector<float> AverageCommodityCountTimer;
    static std::vector<float> AverageCommodityPriceTimer;
    static std::vector<float> AverageCommoditySellPriceTimer;

  protected:
    // Registers a new station: world lists, type, position, AllStationList.
    static void Setup(const std::shared_ptr<Station>& station, int32_t typeIndex, float x, float y);
};
