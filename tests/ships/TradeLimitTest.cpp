// The trade window's money limit: the largest purchase the wealth pays for,
// found by walking the runs of equal unit prices, is the amount counting unit
// by unit finds, over stock-priced and fixed goods, within and beyond the
// stock, at the edges of the wealth.
#include "../economy/StationTestSupport.h"

#include "ships/ShipTradeSupport.h"

#include <cstdint>
#include <limits>
#include <ostream>

namespace {

struct LimitCase {
    const char* Name;
    uint8_t DynamicPrice;
    int32_t MinPrice, MaxPrice;
    int32_t Stock, Pending;
    int64_t Wealth;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.Name;
}

class TradeLimitTest : public StationFixture, public ::testing::WithParamInterface<LimitCase> {
  protected:
    void TearDown() override {
        trade::CountAffordableFromOne = false;
        StationFixture::TearDown();
    }
};

TEST_P(TradeLimitTest, TheRunsOfPricesGiveTheAmountCountingUnitByUnitGives) {
    const LimitCase& c = GetParam();
    const int32_t type = AddStationType();
    Priced(0, c.DynamicPrice, c.MinPrice, c.MaxPrice);
    const std::shared_ptr<Station> dock = MakeStation(type);
    ASSERT_TRUE(dock);
    dock->Count[0] = c.Stock;
    dock->TradeMode[0] = 3;
    // A second, fuller station makes the average stock differ from this one's,
    // so the price climbs as this one's stock runs out.
    const std::shared_ptr<Station> other = MakeStation(type, 5000, 0);
    other->Count[0] = 4 * c.Stock + 100;
    other->TradeMode[0] = 3;
    Station::InitAverageCommodityStats();

    const int32_t walked = trade::AffordableAmount(*dock, 0, c.Pending, c.Wealth);
    trade::CountAffordableFromOne = true;
    const int32_t counted = trade::AffordableAmount(*dock, 0, c.Pending, c.Wealth);
    EXPECT_EQ(walked, counted);
    ASSERT_GE(walked, 0);
    ASSERT_LE(walked, c.Pending);
    // The amount is paid for, and one more unit is not.
    if (walked > 0) {
        EXPECT_LE(dock->GetTradeTotal(0, walked, 0, 0), c.Wealth);
    }
    if (walked < c.Pending) {
        EXPECT_GT(dock->GetTradeTotal(0, walked + 1, 0, 0), c.Wealth);
    }
}

constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, TradeLimitTest,
    ::testing::Values(LimitCase{"PricedByStockWithinIt", 2, 10, 60, 1000, 900, 20000},
                      LimitCase{"PricedByStockPastIt", 2, 10, 60, 50, 5000, 150000},
                      LimitCase{"AllOfItPaid", 2, 10, 60, 300, 300, 100000000},
                      LimitCase{"NoMoney", 2, 10, 60, 300, 300, 0},
                      LimitCase{"Debts", 2, 10, 60, 300, 300, -500},
                      LimitCase{"WealthAtTheLargestInt", 2, 10, 60, 300, 300, kMaxInt},
                      LimitCase{"FreeUnitsFirst", 2, 0, 40, 200, 400, 700},
                      LimitCase{"AnEmptyStation", 2, 10, 60, 0, 40, 1000},
                      LimitCase{"AStockBelowZero", 2, 10, 60, -5, 40, 1000},
                      LimitCase{"OneFixedPrice", 0, 30, 40, 500, 500, 1000},
                      LimitCase{"HugeUnitsPastTheStock", 2, 1000000, 2000000, 10, 20000, 5000000000}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

} // namespace
