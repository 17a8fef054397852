// AI traders: the stations' price ratings, the choice of the next station,
// selling and buying at a station, and the trade leg of a landed ship.
#include "economy/StationTestSupport.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/SectorGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace {

class ShipAITradeTest : public StationFixture {
  protected:
    static constexpr int32_t kRed = 0, kBlue = 2;

    void SetUp() override {
        StationFixture::SetUp();
        hull = AddHull(4, 2, 0);
        dock = AddStationType();
        Dock(dock).MaxLanded = 4;
        Dock(dock).LandingZoneRadius = 10;
        // Ore, guns and pods are traded goods at fixed prices that count as
        // moving ones (set per station).
        for (int32_t c : {kOre, kGun, kPod}) {
            Commodity::AddSysType(c, Commodity::SysCommodity);
            Priced(c, 1, 0, 100);
        }
        General.PriceMode = 0;
        Station::StationTypesPresent = 1;
    }

    // A station at (x, y) trading ore, guns and pods in mode (bit 0 sells,
    // bit 1 buys) at the price, with the stock.
    std::shared_ptr<Station> Market(float x, int32_t price, uint8_t mode = 3, int32_t stock = 10) const {
        const std::shared_ptr<Station> s = MakeStation(dock, x, 0);
        for (int32_t c : {kOre, kGun, kPod}) {
            const auto i = static_cast<size_t>(c);
            s->TradeMode[i] = mode;
            s->Price[i] = static_cast<float>(price);
            s->PriceMult[i] = 1;
            s->Count[i] = stock;
        }
        Station::ExpireAverages();
        return s;
    }
    std::shared_ptr<Ship> Trader(float x = 0) const {
        const std::shared_ptr<Ship> ship = Ship::Create(hull, x, 0);
        ship->HasAI = 1 << ShipAI::Trade;
        return ship;
    }
    static int32_t Row(const Station& s, size_t row, int32_t com = 0) {
        return s.AITradeTable[row][static_cast<size_t>(com)];
    }

    int32_t hull = 0, dock = 0;
};

// Ratings over real stations worked out by hand: how many stations a price
// beats, scaled to 100.
TEST_F(ShipAITradeTest, PricesAreRatedAgainstTheOtherStations) {
    const std::shared_ptr<Ship> ship = Trader();
    EXPECT_FALSE(ship->RateStationPrices()) << "no station";

    // One station: the best buy of every type, and the best sale of what it
    // buys; its buy average over what it sells with stock.
    const std::shared_ptr<Station> one = Market(100, 40, 3);
    one->TradeMode[kGun] = 1; // sells guns only
    one->Count[kPod] = 0;     // no pods to sell
    ASSERT_TRUE(ship->RateStationPrices());
    EXPECT_EQ(Row(*one, 12, kOre), 40);
    for (int32_t c : {kOre, kGun, kPod})
        EXPECT_EQ(Row(*one, 3, c), 100) << c;
    EXPECT_EQ(Row(*one, 1, kOre), 100);
    EXPECT_EQ(Row(*one, 1, kGun), 0) << "it does not buy guns";
    EXPECT_EQ(Row(*one, 1, kPod), 100);
    EXPECT_EQ(Row(*one, 4), 100) << "ore and guns on sale";
    EXPECT_EQ(Row(*one, 0), 0);
    ClearWorld();

    // Three stations at 10, 20, 30: 33, 66, 99 either way round.
    const std::shared_ptr<Station> cheap = Market(100, 10), mid = Market(200, 20), dear = Market(300, 30);
    ASSERT_TRUE(ship->RateStationPrices());
    const std::shared_ptr<Station> three[] = {cheap, mid, dear};
    const int32_t sells[] = {33, 66, 99}, buys[] = {99, 66, 33};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(*three[i], 1, kOre), sells[i]) << i;
        EXPECT_EQ(Row(*three[i], 3, kOre), buys[i]) << i;
        EXPECT_EQ(Row(*three[i], 4), buys[i]) << i;
    }

    // A price that cannot move sits in the middle, and every station rates
    // it alike.
    Com(kOre).MinPrice = Com(kOre).MaxPrice = 20;
    ASSERT_TRUE(ship->RateStationPrices());
    for (const auto& s : three) {
        EXPECT_EQ(Row(*s, 12, kOre), 50);
        EXPECT_EQ(Row(*s, 1, kOre), 99);
        EXPECT_EQ(Row(*s, 3, kOre), 99);
    }
}

// The best station by the score is taken when one station type is present:
// a hostile one is no candidate at factor 0 (or NaN, or below 0) and only
// loses the friendly 100 at factor 2; a full hold looks for buyers.
TEST_F(ShipAITradeTest, TheNextStationIsTheBestScoredOne) {
    Fraction::Types[kBlue].Attacks[static_cast<size_t>(kRed)] = 1;
    const std::shared_ptr<Ship> ship = Trader();
    ship->Fraction = kRed;
    // Empty hold: near and dear (rows 4 50, row 7 100) against far and cheap
    // (100, 50) but hostile: 100 + 300 + 100 against 0 + 600 + 50.
    const std::shared_ptr<Station> dear = Market(1000, 30), cheap = Market(2000, 10);
    cheap->Fraction = kBlue;
    struct Case {
        const char* what;
        float factor;
        const Station* chosen;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{"factor 2", 2, cheap.get()}, Case{"factor 0", 0, dear.get()},
                          Case{"factor -1", -1, dear.get()}, Case{"factor NaN", nan, dear.get()},
                          Case{"factor 1e-30", 1e-30f, dear.get()}}) {
        SCOPED_TRACE(c.what);
        Hull(hull).AITradeWithEnemyFactor = c.factor;
        ASSERT_TRUE(ship->RateStationPrices());
        EXPECT_EQ(ship->ChooseTradeStation(nullptr).get(), c.chosen);
        EXPECT_EQ(Row(*cheap, 10), 100) << "row 10 keeps row 4";
    }
    Hull(hull).AITradeWithEnemyFactor = 2;
    EXPECT_EQ(ship->ChooseTradeStation(cheap), dear) << "excluded";

    // Full of ore: only a station that buys it is a candidate, however near
    // the other one is.
    ASSERT_EQ(ship->AddCargo(kOre, 8, 0, nullptr, -1), 0);
    ASSERT_EQ(ship->GetFreeCargoCells(), 0);
    cheap->Fraction = kRed;
    dear->TradeMode[kOre] = 1;
    ASSERT_TRUE(ship->RateStationPrices());
    EXPECT_EQ(ship->ChooseTradeStation(nullptr), cheap);
    EXPECT_EQ(Row(*dear, 6), 0);
    EXPECT_EQ(Row(*cheap, 6), 100);
    // Nobody buys it: every sell score is 50, and the nearer station wins.
    cheap->TradeMode[kOre] = 1;
    ASSERT_TRUE(ship->RateStationPrices());
    EXPECT_EQ(ship->ChooseTradeStation(nullptr), dear);
    EXPECT_EQ(Row(*cheap, 6), 50);
}

// Among n = 3 candidates the pick reaches down to index min (types - 1, 1):
// with no type or one type present always the best, with three the first two.
TEST_F(ShipAITradeTest, ThePickReachesDownAsManyPlacesAsStationTypesAllow) {
    const std::shared_ptr<Ship> ship = Trader();
    const std::shared_ptr<Station> best = Market(100, 10), second = Market(200, 20), third = Market(300, 30);
    struct Case {
        int32_t types;
        std::set<const Station*> picks;
    };
    for (const Case& c : {Case{0, {best.get()}}, Case{1, {best.get()}}, Case{3, {best.get(), second.get()}}}) {
        SCOPED_TRACE(c.types);
        Station::StationTypesPresent = c.types;
        std::set<const Station*> picks;
        SeedRnd(20261216);
        for (int32_t pick = 0; pick < 60; ++pick) {
            ASSERT_TRUE(ship->RateStationPrices());
            picks.insert(ship->ChooseTradeStation(nullptr).get());
        }
        EXPECT_EQ(picks, c.picks);
    }
}

// Goods too cheap here stay aboard and the trader grows less demanding visit
// by visit; a sale resets it. The reference is the average of 50 and 100.
TEST_F(ShipAITradeTest, SellingWaitsForAPriceAndGivesWayVisitByVisit) {
    const std::shared_ptr<Station> here = Market(100, 50), there = Market(200, 100);
    const std::shared_ptr<Ship> ship = Trader();
    ASSERT_EQ(ship->AddCargo(kOre, 6, 0, nullptr, -1), 0);
    here->AITradeTable[1][kOre] = 100;
    // Wanted Round (75 / (1 + 0.1 k)): 75, 68, 63, 58, 54 refuse 50; 50 takes it.
    for (int32_t visit = 1; visit <= 5; ++visit) {
        ASSERT_TRUE(ship->TradeWithStation(here));
        EXPECT_EQ(ship->CountInCargo(kOre), 6) << visit;
        EXPECT_EQ(ship->SellPriority[kOre], visit);
    }
    ASSERT_TRUE(ship->TradeWithStation(here));
    EXPECT_EQ(ship->CountInCargo(kOre), 0);
    EXPECT_EQ(here->Count[kOre], 16);
    EXPECT_EQ(ship->SellPriority[kOre], 0);

    // The rating a station needs falls by 10 a visit; map data below 0 counts
    // as 0, and a huge streak sells at any price.
    struct Case {
        int32_t rating, priority, price;
        bool sold;
        int32_t priorityAfter;
    };
    const Case cases[] = {
        {51, 0, 100, true, 0},  {50, 0, 100, false, 0},     {1, 5, 100, true, 0},
        {0, 5, 100, false, 5},  {51, -20, 100, true, 0},    {50, -20, 100, false, -20},
        {1, INT_MAX, 1, true, 0}, {100, 0, 50, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rating << " " << c.priority << " " << c.price);
        ship->RemoveCargo(kOre, ship->CountInCargo(kOre), 0);
        ASSERT_EQ(ship->AddCargo(kOre, 4, 0, nullptr, -1), 0);
        here->Price[kOre] = static_cast<float>(c.price);
        Station::ExpireAverages();
        here->AITradeTable[1][kOre] = c.rating;
        ship->SellPriority[kOre] = c.priority;
        ASSERT_TRUE(ship->TradeWithStation(here));
        EXPECT_EQ(ship->CountInCargo(kOre), c.sold ? 0 : 4);
        EXPECT_EQ(ship->SellPriority[kOre], c.priorityAfter);
    }
    EXPECT_FALSE(ship->TradeWithStation(nullptr));
}

// Ratings 60, 70, 90 take 1, 2, 3 units a round until stock, price or room
// stops each type; the stock falls by what went aboard.
TEST_F(ShipAITradeTest, BuyingTakesUnitsByRatingUntilStockPriceOrRoomStops) {
    struct Case {
        const char* what;
        int32_t podPrice;
        int32_t ore, guns, pods;
    };
    for (const Case& c : {Case{"room stops the pods, then the guns", 50, 2, 3, 3},
                          Case{"pods no cheaper than the reference", 100, 2, 6, 0}}) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<Station> here = Market(100, 50), there = Market(200, 100);
        here->Count[kOre] = 2;
        here->Price[kPod] = static_cast<float>(c.podPrice);
        Station::ExpireAverages();
        here->AITradeTable[3][kOre] = 60;
        here->AITradeTable[3][kGun] = 70;
        here->AITradeTable[3][kPod] = 90;
        const std::shared_ptr<Ship> ship = Trader();
        ASSERT_TRUE(ship->TradeWithStation(here));
        EXPECT_EQ(ship->CountInCargo(kOre), c.ore);
        EXPECT_EQ(ship->CountInCargo(kGun), c.guns);
        EXPECT_EQ(ship->CountInCargo(kPod), c.pods);
        EXPECT_EQ(here->Count[kOre], 0);
        EXPECT_EQ(here->Count[kGun], 10 - c.guns);
        EXPECT_EQ(here->Count[kPod], 10 - c.pods);
        ClearWorld();
    }
}

// In a sector of a 100 x 100 grid the reference price weighs the sector's
// average by the grid's size: with prices in the hundred thousands its sums
// pass 32 bits long before the price does. The trader in the sector of a
// station selling ore at 400,000 (another sells at 600,000) still finds it
// below the weighted reference and buys.
TEST_F(ShipAITradeTest, TheReferencePriceOfALargeGridIsWorkedOutInSixtyFourBits) {
    General.SectorsActive = 1;
    ASSERT_TRUE(SectorGrid::Init(0, 0, 100, 100, 1000, 20));
    for (int32_t c : {kOre, kGun, kPod}) {
        Priced(c, 1, 0, 1'000'000);
        Info(dock, c).TradeMode = 3;
    }
    const std::shared_ptr<Station> here = Market(100, 400'000), there = Market(5000, 600'000);
    const std::shared_ptr<Ship> ship = Trader(150);
    for (const std::shared_ptr<GameObject>& obj :
         {std::static_pointer_cast<GameObject>(here), std::static_pointer_cast<GameObject>(there),
          std::static_pointer_cast<GameObject>(ship)})
        ASSERT_TRUE(SectorGrid::AssignObject(obj));
    ASSERT_EQ(ship->ParentSector.lock(), here->ParentSector.lock());
    Station::ExpireAverages();
    here->AITradeTable[3][kOre] = 60;
    ASSERT_TRUE(ship->TradeWithStation(here));
    EXPECT_GT(ship->CountInCargo(kOre), 0) << "(10,000 x 400,000 + 2 x 500,000) / 10,002 is above 400,000";
    EXPECT_EQ(ship->CountInCargo(kGun), 0);
}

// Under price mode 0 a price that moved with the trade gets a new history
// sample; the others keep theirs.
TEST_F(ShipAITradeTest, OnlyMovedPricesGetAHistorySample) {
    Priced(kOre, 2, 10, 100);
    const std::shared_ptr<Station> here = Market(100, 50), there = Market(200, 100);
    here->Count[kOre] = 5;
    here->AITradeTable[3][kOre] = 90;
    there->Count[kOre] = 0;
    Station::ExpireAverages();
    const int32_t before = here->GetPrice(kOre, 0, 1, 0, 0);
    const std::vector<int32_t> ore = here->PriceHistory[kOre], guns = here->PriceHistory[kGun];
    ASSERT_FALSE(ore.empty());
    const std::shared_ptr<Ship> ship = Trader();
    ASSERT_TRUE(ship->TradeWithStation(here));
    ASSERT_GT(ship->CountInCargo(kOre), 0);
    ASSERT_NE(here->GetPrice(kOre, 0, 1, 0, 0), before);
    EXPECT_NE(here->PriceHistory[kOre], ore);
    EXPECT_EQ(here->PriceHistory[kOre].back(), here->GetPrice(kOre, 0, 0, 0, 0));
    EXPECT_EQ(here->PriceHistory[kGun], guns);
}

// Landed on its target a trader trades and heads for another station; landed
// elsewhere it takes its other services only.
TEST_F(ShipAITradeTest, ALandedTraderTradesOnlyAtItsTarget) {
    const std::shared_ptr<Station> here = Market(100, 50), there = Market(200, 100);
    for (const bool onTarget : {true, false}) {
        SCOPED_TRACE(onTarget);
        here->Count[kOre] = 10;
        const std::shared_ptr<Ship> ship = Trader(100);
        ship->CurrentActivity = static_cast<uint8_t>(AIActivity::Trade);
        ship->ActivityTarget = onTarget ? here : there;
        ++FrameNumber;
        ASSERT_TRUE(ship->Land(here, 1));
        ship->SchedLandingTimer = 0;
        ASSERT_TRUE(ship->UpdateLanded());
        EXPECT_EQ(ship->LandedOn, nullptr) << "took off";
        EXPECT_EQ(ship->CountInCargo(kOre) > 0, onTarget);
        EXPECT_EQ(here->Count[kOre] + ship->CountInCargo(kOre), 10);
        EXPECT_EQ(ship->ActivityTarget, there);
    }
}

// The counts behind the ratings and scores are those of every pair of
// stations, at any number of stations: a few, many, prices within a short
// range, distances far apart, stations sharing a place.
TEST_F(ShipAITradeTest, RatingsAndScoresCountEveryPairOfStations) {
    // Every positive count times the integer quotient 100 / the largest.
    const auto scaled = [](std::vector<int32_t> v) {
        const int32_t top = *std::max_element(v.begin(), v.end());
        for (int32_t& x : v)
            if (x > 0) x *= 100 / top;
        return v;
    };
    SeedRnd(7);
    for (const size_t n : {2, 16, 17, 60}) {
        SCOPED_TRACE(n);
        std::vector<std::shared_ptr<Station>> list;
        for (size_t i = 0; i < n; ++i) {
            const float x = i % 3 == 2 ? list.back()->XPos : static_cast<float>(Rand(0, 100000));
            list.push_back(Market(x, Rand(0, 100), static_cast<uint8_t>(Rand(0, 3)), Rand(0, 2)));
            list.back()->Price[kGun] = static_cast<float>(Rand(0, 100));
        }
        const std::shared_ptr<Ship> ship = Trader(-500);
        ship->AddCargo(kOre, 2, 0, nullptr, -1);
        ship->AddCargo(kGun, 1, 0, nullptr, -1);
        ASSERT_TRUE(ship->RateStationPrices());
        ship->ChooseTradeStation(nullptr);
        for (const int32_t g : {kOre, kGun, kPod}) {
            std::vector<int32_t> sell(n, 0), buy(n, 0);
            for (size_t a = 0; a < n; ++a)
                for (size_t b = 0; b < n; ++b) {
                    const bool buys = list[a]->CanBuy(g, ship.get());
                    if (buys && Row(*list[b], 12, g) <= Row(*list[a], 12, g)) ++sell[a];
                    if (Row(*list[a], 12, g) <= Row(*list[b], 12, g)) ++buy[a];
                }
            sell = scaled(sell);
            buy = scaled(buy);
            for (size_t a = 0; a < n; ++a) {
                EXPECT_EQ(Row(*list[a], 1, g), sell[a]) << "good " << g << ", station " << a;
                EXPECT_EQ(Row(*list[a], 3, g), buy[a]) << "good " << g << ", station " << a;
            }
        }
        std::vector<int32_t> sellScore(n, 0), near(n, 0);
        const auto distance = [&](size_t a) {
            return ApproxDistance(TruncToInt(-500.0 - list[a]->XPos), TruncToInt(0.0 - list[a]->YPos));
        };
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b) {
                if (Row(*list[b], 5) > 0 && Row(*list[b], 5) <= Row(*list[a], 13)) ++sellScore[a];
                if (distance(b) <= distance(a)) ++near[a];
            }
        // No station buying any of the cargo: every score is 50.
        if (*std::max_element(sellScore.begin(), sellScore.end()) < 1)
            sellScore.assign(n, 50);
        else
            sellScore = scaled(sellScore);
        for (size_t a = 0; a < n; ++a) {
            EXPECT_EQ(Row(*list[a], 6), sellScore[a]) << a;
            EXPECT_EQ(Row(*list[a], 7), 100 - (near[a] - 1) * 100 / static_cast<int32_t>(n)) << a;
        }
        ClearWorld();
    }
}

// Data at its extremes: nothing crashes or reads outside a table, and the
// ratings stay within 0 and 100.
TEST_F(ShipAITradeTest, ExtremeDataRunsWithoutHarm) {
    struct Case {
        const char* what;
        int32_t minPrice, maxPrice, price, footprint, priority, width;
    };
    const Case cases[] = {
        {"prices equal", 50, 50, 50, 1, 0, 4},
        {"prices reversed", 100, 0, 50, 1, 0, 4},
        {"INT_MAX", 0, INT_MAX, INT_MAX, 1, INT_MAX, 4},
        {"footprint 0", 0, 100, 50, 0, 0, 4},
        {"footprint -1", 0, 100, 50, -1, -20, 4},
        {"no cargo cells", 0, 100, 50, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t com : {kOre, kGun, kPod}) {
            Com(com).MinPrice = c.minPrice;
            Com(com).MaxPrice = c.maxPrice;
            Com(com).CargoWidth = Com(com).CargoHeight = c.footprint;
        }
        Hull(hull).TypeCargoWidth = c.width;
        const std::shared_ptr<Station> here = Market(100, c.price), there = Market(200, 1);
        const std::shared_ptr<Ship> ship = Trader();
        ship->SellPriority.assign(static_cast<size_t>(Commodity::TypeCount()), c.priority);
        ship->AddCargo(kOre, 3, 0, nullptr, -1);
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(ship->RateStationPrices());
            ASSERT_TRUE(ship->TradeWithStation(here));
            ship->ChooseTradeStation(here);
            for (const auto& s : {here, there})
                for (size_t row : {1, 3})
                    for (int32_t com : {kOre, kGun, kPod}) {
                        EXPECT_GE(Row(*s, row, com), 0);
                        EXPECT_LE(Row(*s, row, com), 100);
                    }
        }
        ClearWorld();
    }
}

} // namespace
