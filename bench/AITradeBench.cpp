// AI traders.
//
// BM_TraderLandingStep/N: what a trader does when its landed time runs out
// (rate the prices of N stations, trade with the one it is on, choose the
// next one), 30 traded goods, ten of them aboard, as a share of a 60 Hz frame
// (goal: at most 1 % among 20 stations, at most 5 % among 200). Stock and
// cargo are put back between calls, outside the clock.
//
// BM_TraderRowsPairwise/N and BM_TraderRateAndChoose/N: the rows the rating
// and the choice count (who pays more, who asks less, who buys the cargo,
// who is nearer) counted pair by pair, station against station, as the
// plain way does it, beside the game's rating and choice that count them
// from sorted lists. The pairwise rows must equal the game's; the second
// prints how many times faster it is.
//
// BM_TraderAIFrame: 500 ships of the sample game's types among 20 stations,
// 200 of them freighters that only trade; the pilots' frame with the world
// update outside the clock (goal: mean at most 10 %, worst at most 25 %), the
// traders' own share, the "Ms Trade" the debug overlay shows, and one frame
// in which all 200 traders choose their next station at once.
#include "bench/FrameTiming.h"
#include "bench/SampleTypes.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/ProfileTimes.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTradeGoods = 30;
constexpr int32_t kAboard = 10;
constexpr int32_t kTradeSide = 20000;

// Thirty goods at prices fixed per station (they count as moving ones), N
// stations of one type trading all of them at random prices and stock, and
// a trader with a 10 x 10 hold landed on the first station.
class MarketScene {
  public:
    explicit MarketScene(int32_t stations) {
        SetDefaultSettings();
        ResetData();
        ClearWorld();
        General.PriceMode = 0;
        Fraction::AddType("TRADERS");
        for (int32_t g = 0; g < kTradeGoods; ++g) {
            Commodity::AddType("GOOD" + std::to_string(g));
            Commodity::AddSysType(g, Commodity::SysCommodity);
            CommodityRow& row = Commodity::Types[static_cast<size_t>(g)];
            row.CargoWidth = row.CargoHeight = 1;
            row.DynamicPrice = 1;
            row.MinPrice = 10;
            row.MaxPrice = 1000;
            row.PriceStep = 1;
            row.SellPriceMult = 0.5f;
        }
        Station::AddType("MARKET");
        Ship::AddType("HAULER");
        ResizeAllCrossTables();
        ShipRow& hull = Ship::Types[0];
        hull.TypeCargoWidth = hull.TypeCargoHeight = 10;
        hull.Mass = 10;
        hull.AITradeWithEnemyFactor = 1;
        Ship::SetEquipmentSlotCount(0, 0);
        Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
        SeedRnd(48);
        for (int32_t i = 0; i < stations; ++i) {
            const std::shared_ptr<Station> s =
                Station::Create(0, static_cast<float>(Rand(0, kTradeSide)), static_cast<float>(Rand(0, kTradeSide)));
            if (!s) break;
            for (int32_t g = 0; g < kTradeGoods; ++g) {
                const auto gi = static_cast<size_t>(g);
                s->TradeMode[gi] = 3;
                s->Price[gi] = static_cast<float>(Rand(10, 1000));
                s->PriceMult[gi] = 1;
                s->Count[gi] = Rand(0, 40);
            }
            List.push_back(s);
            Stock.push_back(s->Count);
        }
        Station::InitAverageCommodityStats();
        Trader = Ship::Create(0, 0, 0);
        Trader->Fraction = 0;
        Trader->HasAI = 1 << ShipAI::Trade;
        Landed = List.empty() ? nullptr : List.front();
        Restore();
    }
    ~MarketScene() {
        Trader.reset();
        Landed.reset();
        List.clear();
        ClearWorld();
        ResetData();
    }
    MarketScene(const MarketScene&) = delete;
    MarketScene& operator=(const MarketScene&) = delete;

    // The stations' stock and the trader's hold as they were made: ten goods
    // aboard, five units each, at the first station.
    void Restore() {
        for (size_t i = 0; i < List.size(); ++i)
            List[i]->Count = Stock[i];
        for (int32_t g = 0; g < kTradeGoods; ++g) {
            const int32_t held = Trader->CountInCargo(g);
            if (held > 0) Trader->RemoveCargo(g, held, 0);
        }
        for (int32_t g = 0; g < kAboard; ++g)
            Trader->AddCargo(g * 3, 5, 0, &Commodity::Types[static_cast<size_t>(g * 3)].StartAmmo, -1);
        std::fill(Trader->SellPriority.begin(), Trader->SellPriority.end(), 0);
        if (Landed) {
            Trader->XPos = Landed->XPos;
            Trader->YPos = Landed->YPos;
        }
    }

    std::vector<std::shared_ptr<Station>> List;
    std::vector<std::vector<int32_t>> Stock;
    std::shared_ptr<Ship> Trader;
    std::shared_ptr<Station> Landed;
};

void BM_TraderLandingStep(benchmark::State& state) {
    MarketScene scene(static_cast<int32_t>(state.range(0)));
    if (!scene.Landed) {
        state.SkipWithError("no station was made");
        return;
    }
    Ship& trader = *scene.Trader;
    const FrameTimes times = TimeFrames(
        state,
        [&] {
            trader.RateStationPrices();
            trader.TradeWithStation(scene.Landed);
            benchmark::DoNotOptimize(trader.ChooseTradeStation(scene.Landed));
        },
        [&] { scene.Restore(); });
    ReportFrameShares(state, times);
    state.counters["goal %"] = state.range(0) <= 20 ? 1 : 5;
}
BENCHMARK(BM_TraderLandingStep)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// Rows 1 and 3 per good, 6 and 7 per station, counted pair by pair.
struct PairwiseRows {
    std::vector<std::vector<int32_t>> Sell, Buy;
    std::vector<int32_t> SellScore, Distance;
};

// Every positive value times the integer quotient 100 / the largest.
void Scale(std::vector<int32_t>& values) {
    const int32_t top = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    if (top <= 0) return;
    for (int32_t& v : values)
        if (v > 0) v *= 100 / top;
}

PairwiseRows CountPairwise(const Ship& ship, const std::vector<std::shared_ptr<Station>>& list) {
    const size_t n = list.size();
    PairwiseRows rows;
    rows.Sell.assign(kTradeGoods, std::vector<int32_t>(n, 0));
    rows.Buy.assign(kTradeGoods, std::vector<int32_t>(n, 0));
    std::vector<int32_t> normalised(n);
    for (int32_t g = 0; g < kTradeGoods; ++g) {
        const CommodityRow& row = Commodity::Types[static_cast<size_t>(g)];
        for (size_t i = 0; i < n; ++i)
            normalised[i] = Round((static_cast<double>(list[i]->GetPrice(g, 0, 1, 0, 1)) - row.MinPrice) * 100.0 /
                                  (static_cast<double>(row.MaxPrice) - row.MinPrice));
        std::vector<int32_t>& sell = rows.Sell[static_cast<size_t>(g)];
        std::vector<int32_t>& buy = rows.Buy[static_cast<size_t>(g)];
        for (size_t s = 0; s < n; ++s) {
            const bool buys = list[s]->CanBuy(g, &ship) && row.DynamicPrice != 0;
            for (size_t t = 0; t < n; ++t) {
                if (buys && normalised[t] <= normalised[s]) ++sell[s];
                if (normalised[s] <= normalised[t]) ++buy[s];
            }
        }
        Scale(sell);
        Scale(buy);
    }
    std::vector<int64_t> all(n, 0), bought(n, 0), distance(n, 0);
    for (size_t s = 0; s < n; ++s) {
        for (int32_t g = 0; g < kTradeGoods; ++g) {
            const int32_t held = ship.CountInCargo(g);
            if (held <= 0) continue;
            const int64_t v = std::llabs(int64_t{list[s]->GetTradeTotal(g, -held, 1, 0)});
            all[s] += v;
            if (list[s]->CanBuy(g, &ship) && Commodity::Types[static_cast<size_t>(g)].DynamicPrice != 0)
                bought[s] += v;
        }
        distance[s] = ApproxDistance(TruncToInt(static_cast<double>(ship.XPos) - list[s]->XPos),
                                     TruncToInt(static_cast<double>(ship.YPos) - list[s]->YPos));
    }
    rows.SellScore.assign(n, 0);
    rows.Distance.assign(n, 0);
    for (size_t s = 0; s < n; ++s)
        for (size_t t = 0; t < n; ++t) {
            if (all[t] > 0 && all[t] <= bought[s]) ++rows.SellScore[s];
            if (distance[t] <= distance[s]) ++rows.Distance[s];
        }
    if (*std::max_element(rows.SellScore.begin(), rows.SellScore.end()) < 1)
        std::fill(rows.SellScore.begin(), rows.SellScore.end(), 50);
    else
        Scale(rows.SellScore);
    for (int32_t& d : rows.Distance)
        d = static_cast<int32_t>(100 - ((int64_t{d} - 1) * 100) / static_cast<int64_t>(n));
    return rows;
}

bool SameRows(const PairwiseRows& rows, const std::vector<std::shared_ptr<Station>>& list) {
    for (size_t s = 0; s < list.size(); ++s) {
        const auto& table = list[s]->AITradeTable;
        for (size_t g = 0; g < static_cast<size_t>(kTradeGoods); ++g)
            if (table[1][g] != rows.Sell[g][s] || table[3][g] != rows.Buy[g][s]) return false;
        if (table[6][0] != rows.SellScore[s] || table[7][0] != rows.Distance[s]) return false;
    }
    return true;
}

std::map<int64_t, double> pairwiseMs;

void BM_TraderRowsPairwise(benchmark::State& state) {
    MarketScene scene(static_cast<int32_t>(state.range(0)));
    Ship& trader = *scene.Trader;
    // Away from every station, so that the distances differ.
    trader.XPos = trader.YPos = -1000;
    PairwiseRows rows;
    const FrameTimes times = TimeFrames(state, [&] { rows = CountPairwise(trader, scene.List); });
    trader.RateStationPrices();
    trader.ChooseTradeStation(nullptr);
    if (!SameRows(rows, scene.List)) {
        state.SkipWithError("the pairwise rows differ from the game's");
        return;
    }
    ReportFrameShares(state, times);
    pairwiseMs[state.range(0)] = times.AverageMs();
}
BENCHMARK(BM_TraderRowsPairwise)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_TraderRateAndChoose(benchmark::State& state) {
    MarketScene scene(static_cast<int32_t>(state.range(0)));
    Ship& trader = *scene.Trader;
    trader.XPos = trader.YPos = -1000;
    const FrameTimes times = TimeFrames(state, [&] {
        trader.RateStationPrices();
        benchmark::DoNotOptimize(trader.ChooseTradeStation(nullptr));
    });
    ReportFrameShares(state, times);
    const auto pairwise = pairwiseMs.find(state.range(0));
    if (pairwise != pairwiseMs.end() && times.AverageMs() > 0)
        state.counters["times faster than pairwise"] = pairwise->second / times.AverageMs();
}
BENCHMARK(BM_TraderRateAndChoose)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// The sample's types: 20 trading posts and mining rigs, 200 Concord
// freighters that only trade, 300 independent fighters flying their own AI,
// and a camera over the middle.
std::vector<std::shared_ptr<Ship>> MakeTradeScene() {
    ClearWorld();
    RemoveAllPlayersAndCameras();
    fTimeMult = 1;
    Camera::Create(kTradeSide / 2, kTradeSide / 2, 0, 0, 0, 0, 0);
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Commodity::SetUpdateGrid(System.CommodityGridSize, System.CommoditySectDefObjNum);
    SeedRnd(48);
    const int32_t stationTypes[] = {Station::GetTypeIndex("TradePost"), Station::GetTypeIndex("MiningRig")};
    for (int i = 0; i < 20; ++i)
        Station::Create(stationTypes[i % 2], static_cast<float>(Rand(0, kTradeSide)), static_cast<float>(Rand(0, kTradeSide)));
    Station::InitAverageCommodityStats();
    const int32_t freighter = Ship::GetTypeIndex("freighter"), fighter = Ship::GetTypeIndex("fighter");
    const int32_t concord = Fraction::GetTypeIndex("Concord"), independent = Fraction::GetTypeIndex("Independent");
    std::vector<std::shared_ptr<Ship>> traders;
    for (int i = 0; i < 500; ++i) {
        const bool trades = i < 200;
        const std::shared_ptr<Ship> ship = Ship::Create(trades ? freighter : fighter, Rand(0, kTradeSide), Rand(0, kTradeSide));
        if (!ship) break;
        ship->Fraction = -1;
        ship->SetFraction(trades ? concord : independent, 1);
        if (trades) {
            ship->HasAI = 1 << ShipAI::Trade;
            traders.push_back(ship);
        }
    }
    Ship::ShipGrid->Update();
    return traders;
}

void BM_TraderAIFrame(benchmark::State& state) {
    if (!LoadSampleTypes()) {
        state.SkipWithError("the sample game folder is not built (target kv_game_folder)");
        return;
    }
    const std::vector<std::shared_ptr<Ship>> traders = MakeTradeScene();
    if (traders.size() != 200) {
        state.SkipWithError("the scene has fewer than 200 traders");
        return;
    }
    std::vector<int32_t> parked;
    double tradersMs = 0;
    const auto pilots = [&] {
        for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i) {
            Ship& ship = *Ship::ActiveShipList.Items[static_cast<size_t>(i)];
            if (ship.Removed != 0) continue;
            if (ship.HasAI == 1 << ShipAI::Trade) {
                const auto start = std::chrono::steady_clock::now();
                ship.ProcessAI();
                tradersMs += MsSince(start);
            } else {
                ship.ProcessAI();
            }
        }
    };
    // The world update with every pilot parked, outside the clock.
    const auto world = [&] {
        parked.clear();
        const std::vector<std::shared_ptr<Ship>> ships = Ship::ActiveShipList.ToArray();
        for (const std::shared_ptr<Ship>& ship : ships) {
            parked.push_back(ship->HasAI);
            ship->HasAI = 0;
        }
        GameObject::UpdateAll();
        for (size_t i = 0; i < ships.size() && i < parked.size(); ++i)
            ships[i]->HasAI = parked[i];
        ++FrameNumber;
    };
    const int32_t tradeBefore = ProfileTimes[kProfileAITrade];
    const FrameTimes times = TimeFrames(state, pilots, world);
    ReportFrameShares(state, times);
    state.counters["traders ms"] = times.Frames > 0 ? tradersMs / times.Frames : 0;
    state.counters["Ms Trade"] =
        times.Frames > 0 ? (ProfileTimes[kProfileAITrade] - tradeBefore) / times.Frames : 0;
    // Every trader without a station: all of them rate and choose in one frame.
    world();
    int32_t choosing = 0;
    for (const std::shared_ptr<Ship>& ship : traders)
        if (ship->Removed == 0 && !ship->LandedOn) {
            ship->ActivityTarget.reset();
            ship->CurrentActivity = static_cast<uint8_t>(AIActivity::Trade);
            ++choosing;
        }
    const auto start = std::chrono::steady_clock::now();
    pilots();
    state.counters["all choosing % of 16.7 ms"] = 100 * MsSince(start) / kBenchFrameMs;
    state.counters["choosing"] = choosing;
    ClearWorld();
    RemoveAllPlayersAndCameras();
    ResetData();
    CurrentMod.reset();
}
BENCHMARK(BM_TraderAIFrame)->Unit(benchmark::kMillisecond);

} // namespace
