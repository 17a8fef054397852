// A space station: stock, prices, production, landing. The station type table
// is StationTypes; every station is in AllStationList.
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

    // A station of that type at (x, y), in the world lists and AllStationList.
    static std::shared_ptr<Station> Create(int32_t typeIndex, float x, float y);
    uint8_t Remove() override;
    uint8_t SetActive(uint8_t flag) override;

    // Sizes the per-commodity-type caches of average counts and prices (and
    // their refresh timers) to the current commodity types.
    static void InitAverageCommodityStats();
    // Forgets every station (the world reset).
    static void ClearLists();

    static TListArray<Station> AllStationList;
    static TListArray<Station> ActiveStationList;
    static std::vector<float> AverageCommodityCount;
    static std::vector<float> AverageCommodityPrice;
    static std::vector<float> AverageCommodityTimer;
};
