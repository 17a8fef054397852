// Stations in the world update: 1,000 active stations around one camera, each
// producing and consuming 30 commodities priced by stock, holding two ship
// offers and a few event tokens, sample their price histories together every
// PriceHistoryDelay. Reported: the average frame and the worst one (a history
// frame: every station prices every commodity) as a share of a 60 Hz frame
// (16.7 ms). The naive run sets the average delays to 0, so every price asks
// all active stations for the average stock again.
#include "bench/BenchScene.h"
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "types/CrossTables.h"
#include "types/ShipTradeOfferTypes.h"
#include "world/Camera.h"
#include "world/FxObject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kTradingStations = 1000;
constexpr int kStationGoods = 30;

class StationScene {
  public:
    explicit StationScene(bool naive) {
        ResetBenchScene(4321);
        General.PriceHistoryDelay = 3000;
        if (naive) {
            General.AverageCommodityCountDelay = 0;
            General.AverageCommodityPriceDelay = 0;
            General.AverageCommoditySellPriceDelay = 0;
        }
        Camera::Create(0, 0, 0, 0, 0, 0, 0);
        for (int c = 0; c < kStationGoods; ++c) {
            Commodity::AddType("GOOD" + std::to_string(c));
            CommodityRow& row = Commodity::Types[static_cast<size_t>(c)];
            row.DynamicPrice = 2;
            row.MinPrice = 10 + c;
            row.MaxPrice = 100 + 5 * c;
            row.PriceStep = 1;
            row.SellPriceMult = 0.8f;
        }
        ShipTradeOffer::AddType("SCOUT");
        ShipTradeOffer::AddType("HAULER");
        Station::AddType("DEPOT");
        ResizeAllCrossTables();
        StationRow& depot = Station::Types[0];
        depot.ShipTradeOffers = {100, 100};
        for (int c = 0; c < kStationGoods; ++c) {
            StationCommodityInfo& info = depot.CommodityInfo[static_cast<size_t>(c)];
            info = {20, 200, c % 2 == 0 ? 3 : -2, 400 + 37 * c, c % 3 == 0 ? -100 : 150, 3, 1.0f};
        }
        for (int i = 0; i < kTradingStations; ++i) {
            const std::shared_ptr<Station> s =
                Station::Create(0, static_cast<float>((i % 40) * 50), static_cast<float>((i / 40) * 50));
            for (int t = 0; t < 3; ++t)
                s->CreateEvent(4 + t, -1)->AddParam(t);
        }
        Station::InitAverageCommodityStats();
    }
    ~StationScene() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ResetData();
    }
    static void Frame() {
        ++FrameNumber;
        GameObject::UpdateAll();
        FxObject::UpdateAll();
    }
};

void RunStationFrames(benchmark::State& state, bool naive) {
    StationScene scene(naive);
    ReportFrameShares(state, TimeFrames(state, StationScene::Frame));
    state.counters["active"] = Station::ActiveStationList.ItemCount;
}

void BM_StationFrameCached(benchmark::State& state) {
    RunStationFrames(state, false);
}
void BM_StationFrameNaive(benchmark::State& state) {
    RunStationFrames(state, true);
}

// Enough frames for a few history samples (one every 208 frames).
BENCHMARK(BM_StationFrameCached)->Unit(benchmark::kMillisecond)->Iterations(700);
BENCHMARK(BM_StationFrameNaive)->Unit(benchmark::kMillisecond)->Iterations(700);

} // namespace
