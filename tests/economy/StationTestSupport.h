// A world for station tests: the ship fixture's commodity types, fractions
// and emitter type, a background object type, and station and ship types
// made to measure. Every test ends on a cleared world.
#pragma once

#include "../ships/ShipTestSupport.h"

#include "economy/Station.h"
#include "types/BGObjectTypes.h"
#include "types/ShipTradeOfferTypes.h"

class StationFixture : public ShipFixture {
  protected:
    void SetUp() override {
        ShipFixture::SetUp();
        BGObjectTypes::AddType("ROCK");
        BGObjectTypes::Types[0].DefaultLifeTimeMin = -1;
        BGObjectTypes::Types[0].DefaultLifeTimeMax = -1;
        General.SCMDelay = 30000;
        Station::InitAverageCommodityStats();
    }

    static StationRow& Dock(int32_t type) { return Station::Types[static_cast<size_t>(type)]; }
    static StationCommodityInfo& Info(int32_t type, int32_t com) {
        return Dock(type).CommodityInfo[static_cast<size_t>(com)];
    }

    // An empty station type; answers its row.
    static int32_t AddStationType() {
        const int32_t row = Station::TypeCount();
        Station::AddType("DOCK" + std::to_string(row));
        ResizeAllCrossTables();
        return row;
    }

    // A station of the type at (x, y), active.
    static std::shared_ptr<Station> MakeStation(int32_t type, float x = 0, float y = 0) {
        std::shared_ptr<Station> s = Station::Create(type, x, y);
        EXPECT_NE(s, nullptr);
        return s;
    }

    // A commodity with a price range, priced by stock (kind 2) or fixed.
    static void Priced(int32_t com, uint8_t kind, int32_t minPrice, int32_t maxPrice) {
        Com(com).DynamicPrice = kind;
        Com(com).MinPrice = minPrice;
        Com(com).MaxPrice = maxPrice;
        Com(com).PriceStep = 1;
        Com(com).SellPriceMult = 0.5f;
    }
};
