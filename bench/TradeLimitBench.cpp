// The trade window's money limit: a right click on More asks for more than
// the player can pay, and the largest affordable amount is looked for in the
// same frame. A good priced by stock (5,000 distinct prices over a stock of
// 1,000,000), 15,000,000 money, 1,000,000 units asked for. The window walks
// the runs of equal unit prices until the money ends; beside it the count
// from one unit up until a unit is too dear. Each reports the pending amount
// it found (the same) and its share of a 60 Hz frame; the walk also prints
// how many times faster it is.
#include "bench/FrameTiming.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "ships/ShipTradeSupport.h"
#include "types/CrossTables.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kStock = 1'000'000;
constexpr int64_t kWealth = 15'000'000;

class TradeScene {
  public:
    TradeScene() {
        SetDefaultSettings();
        ResetData();
        ClearWorld();
        Commodity::AddType("ORE");
        CommodityRow& ore = Commodity::Types[0];
        ore.DynamicPrice = 2;
        ore.MinPrice = 1000;
        ore.MaxPrice = 6000;
        ore.PriceStep = 1;
        ore.SellPriceMult = 0.5f;
        Station::AddType("EXCHANGE");
        ResizeAllCrossTables();
        Exchange = Station::Create(0, 0, 0);
        Exchange->Count[0] = kStock;
        Exchange->TradeMode[0] = 3;
        Station::InitAverageCommodityStats();
    }
    ~TradeScene() {
        Exchange.reset();
        ClearWorld();
        ResetData();
        trade::CountAffordableFromOne = false;
    }
    std::shared_ptr<Station> Exchange;
};

double PriceRuns(benchmark::State& state, int32_t pending) {
    TradeScene scene;
    int32_t found = 0;
    const FrameTimes times =
        TimeFrames(state, [&] { found = trade::AffordableAmount(*scene.Exchange, 0, pending, kWealth); });
    ReportFrameShares(state, times);
    state.counters["pending"] = found;
    return times.AverageMs();
}

double Counting(benchmark::State& state, int32_t pending) {
    TradeScene scene;
    trade::CountAffordableFromOne = true;
    int32_t found = 0;
    const FrameTimes times =
        TimeFrames(state, [&] { found = trade::AffordableAmount(*scene.Exchange, 0, pending, kWealth); });
    ReportFrameShares(state, times);
    state.counters["pending"] = found;
    return times.AverageMs();
}

double countingMs = 0;
void BM_TradeLimitCounting(benchmark::State& state) {
    countingMs = Counting(state, kStock);
}
BENCHMARK(BM_TradeLimitCounting)->Unit(benchmark::kMillisecond);

void BM_TradeLimitPriceRuns(benchmark::State& state) {
    const double ms = PriceRuns(state, kStock);
    if (countingMs > 0 && ms > 0) state.counters["times faster than counting"] = countingMs / ms;
}
BENCHMARK(BM_TradeLimitPriceRuns)->Unit(benchmark::kMicrosecond);

} // namespace
