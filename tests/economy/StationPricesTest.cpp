// Station prices: both curves of dynamic prices, the finishing step, trade
// totals, the relaxing price mode, the first prices and histories, the
// tradeability rules, the averages and the cargo value that reads them.
#include "StationTestSupport.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "economy/StationPriceList.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Shared ground for the tests: one station type that may buy and sell every good, and one station
// of it holding 50 ore priced from 100 to 300. The middle of that range, 200, is the price of ore
// at the average stock, so most expected numbers below start from it.
class StationPricesTest : public StationFixture {
  protected:
    void SetUp() override {
        StationFixture::SetUp();
        Dock = AddStationType();
        // Mode 3 lets a station both sell and buy. Mode 1 is selling only, 2 buying only and 0 no
        // trade at all, and tests that need one of these set it on the station itself.
        for (int32_t c = 0; c < Commodity::TypeCount(); ++c)
            Info(Dock, c).TradeMode = 3;
        // The second argument picks how the price comes about: 2 follows the stock along a curve,
        // 0 stays at the middle of the range, and 1 draws a first price at random within it.
        Priced(kOre, 2, 100, 300);
        General.PriceMode = 0;
        General.PriceMethod = 0;
        // The average stock of ore is this station's 50.
        S = MakeStation(Dock);
        S->Count[kOre] = 50;
    }
    // Kept so that a test can make further stations of the same type, which then enter the same
    // averages as S.
    int32_t Dock = 0;
    std::shared_ptr<Station> S;
};

TEST_F(StationPricesTest, BothCurvesAroundAnAverageStockOf50) {
    struct Case {
        uint8_t Method;
        int32_t Stock;
        int32_t Price;
    };
    // Both curves give the middle price 200 at the average stock and the highest at no stock, but
    // they fall differently. Method 1 reaches the lowest price at three times the average (150
    // against 50) and stays there, while method 0 is still at 107 with four times the average. A
    // method that is neither 0 nor 1 gives 0.
    for (const Case c : {Case{0, 50, 200}, Case{0, 100, 125}, Case{0, 25, 284}, Case{0, 0, 300},
                         Case{0, 200, 107}, Case{1, 50, 200}, Case{1, 100, 129}, Case{1, 25, 271},
                         Case{1, 150, 100}, Case{1, 900, 100}, Case{1, 0, 300}, Case{2, 50, 0}}) {
        General.PriceMethod = c.Method;
        EXPECT_EQ(Station::CalcDynamicPrice(kOre, c.Stock, 0, 1, 0, 1.0f), c.Price)
            << "method " << int{c.Method} << " stock " << c.Stock;
    }
    General.PriceMethod = 0;
    // The sell factor here is a half, so the middle price 200 becomes 100.
    EXPECT_EQ(S->GetPrice(kOre, 0, 0, 1, 0), 100) << "the station buying the first unit pays half";
    // Unit 20 of a stock of 10 would leave the stock at -10. It is priced as if one unit were
    // left, not as if none were, which matters because a stock of 0 can have a price of its own.
    EXPECT_EQ(Station::CalcDynamicPrice(kOre, 10, 20, 1, 0, 1.0f),
              Station::CalcDynamicPrice(kOre, 1, 0, 1, 0, 1.0f))
        << "a unit beyond the stock is priced as the last one";
}

TEST_F(StationPricesTest, NoStockAnywhereGivesTheMiddleOrTheTop) {
    // The stock must go before the first price is asked: that query caches the average, and an
    // average of 50 would hide the case of no stock anywhere.
    S->Count[kOre] = 0;
    // This way out skips the finishing step, so the multiplier of 2 leaves the 200 as it is.
    EXPECT_EQ(Station::CalcDynamicPrice(kOre, 0, 0, 1, 0, 2.0f), 200) << "unfinished: no multiplier";
    General.PriceMethod = 1;
    // Method 1 goes to the top when the average is 0, even for a station that is given a stock of
    // 7, and the multiplier cannot lift it beyond 300.
    EXPECT_EQ(Station::CalcDynamicPrice(kOre, 7, 0, 1, 0, 2.0f), 300);
}

TEST_F(StationPricesTest, TheFinishingStep) {
    struct Case {
        int32_t Min, Max, Step;
        float Mult;
        int32_t Price;
    };
    // The multiplier moves the middle price 200 within the range: 1.5 gives 250, not 300. The
    // result is then brought to the nearest multiple of the step, so 1.84 gives 284 and then 275,
    // and 1.9 gives 290 and then 300. A step of 0 rounds to whole numbers, NaN falls to the lowest
    // price, and swapped bounds still have their middle at 200. Rounding comes last and may leave
    // the range: with a step of INT_MAX the nearest multiple of 200 is 0.
    for (const Case c :
         {Case{100, 300, 1, 1.5f, 250}, Case{100, 300, 25, 1.84f, 275}, Case{100, 300, 25, 1.9f, 300},
          Case{100, 300, 0, 1.01f, 201}, Case{300, 100, 1, 1.0f, 200}, Case{100, 300, 1, NAN, 100},
          Case{INT_MIN, INT_MAX, 7, 1, 0}, Case{100, 300, INT_MAX, 1, 0}}) {
        Priced(kGun, 0, c.Min, c.Max);
        Com(kGun).PriceStep = c.Step;
        S->PriceMult[kGun] = c.Mult;
        // Unit 0 with both flags at 0 takes no sell factor, so these are full prices. The factor
        // comes in for a negative unit, or when the fourth argument is 1.
        EXPECT_EQ(S->GetPrice(kGun, 0, 0, 0, 0), c.Price) << c.Min << ".." << c.Max << " step " << c.Step;
    }
}

TEST_F(StationPricesTest, TradeTotalsSumTheUnitsAndApplyTheSellFactorOnce) {
    // Prices one unit at a given stock with a multiplier of 1. The average stays cached at 50, so
    // only the stock argument moves the result.
    const auto at = [](int32_t stock) { return Station::CalcDynamicPrice(kOre, stock, 0, 1, 0, 1.0f); };
    // Unit u of a sale is priced at the stock less u, so three units from 50 are priced at 50, 49
    // and 48.
    EXPECT_EQ(S->GetTradeTotal(kOre, 3, 1, 0), at(50) + at(49) + at(48));
    // A negative amount is a purchase by the station: the stock counts upward, the total is
    // negative, and the factor is applied to the whole sum and cut toward zero. Halving and
    // rounding each unit instead could drift from this by a unit of money or more.
    EXPECT_EQ(S->GetTradeTotal(kOre, -3, 0, 0), std::trunc(-(at(50) + at(51) + at(52)) * 0.5));
    EXPECT_EQ(S->GetTradeTotal(kOre, 0, 0, 0), 0);
    EXPECT_EQ(S->GetTradeTotal(kOre, INT_MAX, 1, 0), INT_MAX) << "saturates, in a few calls";
    // INT_MIN has no positive counterpart in 32 bits, so the amount cannot simply be negated on
    // the way to the total.
    EXPECT_EQ(S->GetTradeTotal(kOre, INT_MIN, 1, 0), INT_MIN);
    Priced(kGun, 0, 10, 30);
    // Four units at the middle price 20 make 80, and half of that is paid out.
    EXPECT_EQ(S->GetTradeTotal(kGun, -4, 0, 0), -40);
    int64_t sum = 0;
    // The stock is 50, so unit 50 is priced at a stock of 0 and units 51 to 199 as at a stock of
    // 1.
    for (int32_t u = 0; u < 200; ++u)
        sum += S->GetPrice(kOre, u, 1, 0, 0);
    EXPECT_EQ(S->GetTradeTotal(kOre, 200, 1, 0), sum) << "beyond the stock as unit by unit";
}

// A trade's total is the sum of its units' prices, also where the prices
// are not steady: with no stock anywhere when the average was taken, the
// unit that empties the station costs the middle price between cheap ones.
TEST_F(StationPricesTest, TradeTotalsMatchTheUnitByUnitSumOverCurvesStocksAndAmounts) {
    // AverageStock is what the station holds while the average is taken, and Stock is what it
    // holds when the trade is priced. Keeping them apart allows an average of 0 with goods still
    // on the shelf.
    struct Case {
        uint8_t Method;
        int32_t AverageStock, Stock, Amount;
    };
    for (const Case c : {Case{0, 0, 5, 20}, Case{0, 0, 5, 6}, Case{0, 0, 5, 5}, Case{0, 0, 5, -20},
                         Case{0, 0, 0, 7}, Case{0, 50, 50, 200}, Case{0, 50, 50, -30}, Case{0, 10, 3, 9},
                         Case{1, 0, 5, 20}, Case{1, 50, 30, 100}, Case{1, 50, 50, -200}, Case{1, 20, 1, 4}}) {
        General.PriceMethod = c.Method;
        S->Count[kOre] = c.AverageStock;
        // Drops the average of the case before, which would otherwise stay cached.
        Station::InitAverageCommodityStats();
        // Asked only to fill the cache while the station still holds AverageStock. Without this
        // query the average would be taken later, from Stock.
        Station::GetAverageCommodityCount(kOre);
        S->Count[kOre] = c.Stock;
        int64_t sum = 0;
        // The units are asked without the sell factor, as the total is, because unit 0 has no sign
        // and could not show that it belongs to a purchase.
        for (int32_t i = 0; i < std::abs(c.Amount); ++i)
            sum += S->GetPrice(kOre, c.Amount > 0 ? i : -i, 1, 0, 0);
        EXPECT_EQ(S->GetTradeTotal(kOre, c.Amount, 1, 0), c.Amount > 0 ? sum : -sum)
            << "method " << int{c.Method} << ", average of " << c.AverageStock << ", stock " << c.Stock
            << ", " << c.Amount << " units";
    }
    General.PriceMethod = 0;
    S->Count[kOre] = 0;
    Station::InitAverageCommodityStats();
    Station::GetAverageCommodityCount(kOre);
    S->Count[kOre] = 5;
    // Unit 5 finds a stock of 0 against an average of 0 and costs the middle 200, while the 19
    // others cost the lowest price 100. The amounts 5 and 6 in the table end just before this unit
    // and just on it.
    EXPECT_EQ(S->GetTradeTotal(kOre, 20, 1, 0), 19 * 100 + 200);
}

// A total asked again with nothing changed may be the one worked out before,
// but after any number it reads changes it is the unit-by-unit sum anew:
// each change below moves some total, and every total must follow.
TEST_F(StationPricesTest, ATradeTotalAskedAgainFollowsEveryNumberItReads) {
    const std::shared_ptr<Station> other = MakeStation(Dock, 500, 0);
    other->Count[kOre] = 50;
    const std::shared_ptr<Station> bare = MakeStation(Dock, 900, 0);
    // With both lists empty, any lookup of ore in this station would run past their end. The
    // totals of many stations must notice that and give 0 for it.
    bare->Count.clear();
    bare->TradeMode.clear();
    Station::ExpireAverages();
    // Works out the expected total from single prices. It asks each unit without the sell factor
    // and applies that once to the negative sum, the same rounding as in GetTradeTotal. A positive
    // amount never takes the factor.
    const auto fresh = [&](int32_t amount, uint8_t noSellMult, uint8_t exact) {
        int64_t sum = 0;
        for (int32_t i = 0; i < std::abs(amount); ++i)
            sum += S->GetPrice(kOre, amount > 0 ? i : -i, 1, 0, exact);
        if (amount > 0) return static_cast<int32_t>(sum);
        if (noSellMult == 0) return TruncToInt(static_cast<double>(-sum) * Com(kOre).SellPriceMult);
        return static_cast<int32_t>(-sum);
    };
    // Every total asked, each against its fresh sum; the totals in order.
    const auto askAll = [&](const std::string& when) {
        std::vector<int32_t> totals;
        for (const int32_t amount : {1, 12, 60, 300, -1, -12, -60})
            for (const uint8_t noSellMult : {0, 1})
                for (const uint8_t exact : {0, 1}) {
                    totals.push_back(S->GetTradeTotal(kOre, amount, noSellMult, exact));
                    EXPECT_EQ(totals.back(), fresh(amount, noSellMult, exact))
                        << when << ": " << amount << " units, sell factor " << (noSellMult == 0)
                        << ", exact " << int{exact};
                }
        // The traders' unit prices of many stations at once.
        for (const uint8_t exact : {0, 1}) {
            std::vector<int32_t> prices;
            UnitPricesOf(kOre, exact, {S, other}, prices);
            EXPECT_EQ(prices, (std::vector<int32_t>{S->GetPrice(kOre, 0, 1, 0, exact),
                                                    other->GetPrice(kOre, 0, 1, 0, exact)}))
                << when << ", exact " << int{exact};
            totals.insert(totals.end(), prices.begin(), prices.end());
            // And their totals of a trade either way, a station without the
            // good among them.
            for (const int32_t amount : {1, 12, -60}) {
                std::vector<int64_t> many;
                // This call has no choice of sell factor, so its totals are held against those of
                // single stations asked without it.
                TradeTotalsOf(kOre, amount, exact, {S, other, bare}, many);
                EXPECT_EQ(many, (std::vector<int64_t>{S->GetTradeTotal(kOre, amount, 1, exact),
                                                      other->GetTradeTotal(kOre, amount, 1, exact), 0}))
                    << when << ", " << amount << " units, exact " << int{exact};
            }
        }
        return totals;
    };
    // Each change keeps the prices within their range where it can, so that
    // it shows in the totals.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the stock", [&] { S->Count[kOre] = 60; }},
        {"the multiplier", [&] { S->PriceMult[kOre] = 1.1f; }},
        {"the average stock", [&] { other->Count[kOre] = 70; Station::ExpireAverages(); }},
        {"the lowest price", [&] { Com(kOre).MinPrice = 40; }},
        {"the highest price", [&] { Com(kOre).MaxPrice = 500; }},
        {"the price step", [&] { Com(kOre).PriceStep = 7; }},
        {"the sell factor", [&] { Com(kOre).SellPriceMult = 0.8f; }},
        {"the curve", [&] { General.PriceMethod = 1; }},
        {"the amount factor", [&] { General.CommodityAmountFactor = 5; }},
        {"a price mode of no known kind", [&] { General.PriceMode = 2; }},
        {"immediate prices again", [&] { General.PriceMode = 0; }},
        {"a multiplier of NaN", [&] { S->PriceMult[kOre] = NAN; }},
        {"an endless multiplier", [&] { S->PriceMult[kOre] = INFINITY; }},
        {"no stock at all", [&] { S->Count[kOre] = 0; other->Count[kOre] = 0; Station::ExpireAverages(); }},
        {"a stock of INT_MAX", [&] { S->Count[kOre] = INT_MAX; Station::ExpireAverages(); }},
    };
    std::vector<int32_t> before = askAll("at first");
    // The changes pile up, each working on what the earlier ones left, so their order counts.
    // Price mode 2, for one, makes the inexact ore prices 0, and the next entry has to set the
    // mode back before later changes can show.
    for (const auto& [name, change] : changes) {
        change();
        const std::vector<int32_t> after = askAll(std::string("after ") + name);
        EXPECT_NE(after, before) << name << " moved no total: the case proves nothing";
        before = after;
    }
}

TEST_F(StationPricesTest, UnderPriceMode1TheStoredPriceRelaxesWhenAsked) {
    General.PriceMode = 1;
    General.PriceStepDelay = 1000;
    S->Price[kOre] = 100;
    S->PriceModeClock[kOre] = 1000;
    // The clock stands at one full delay, which covers half of the way from 100 to 200. The stored
    // price serves all units alike, so asking for unit 3 changes nothing.
    EXPECT_EQ(S->GetPrice(kOre, 3, 1, 0, 0), 150) << "half-way to the base price 200";
    // The first query stored 150 and used up the time on the clock, so asking twice does not move
    // the price twice.
    EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 0), 150) << "no time passed";
    EXPECT_EQ(S->GetPrice(kOre, -2, 0, 0, 0), 75) << "a bought unit takes the sell factor";
    // Exact prices pass by the stored price and come straight from the curve.
    EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 1), 200) << "exact: per unit";
    EXPECT_EQ(S->GetTradeTotal(kOre, 2, 1, 0), 300);
    // A delay that is zero, negative or NaN cannot be divided by sensibly, so the price goes
    // straight to its base. Price and clock are set anew in each round because the query changes
    // both.
    for (const float delay : {-5.0f, 0.0f, NAN}) {
        General.PriceStepDelay = delay;
        S->Price[kOre] = 100;
        S->PriceModeClock[kOre] = 1;
        EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 0), 200) << delay << ": at once";
    }
    General.PriceMode = 2;
    Priced(kGun, 0, 10, 30);
    // In an unknown mode the base is 0. The gun's price still goes through the finishing step and
    // is lifted to its lowest price 10, but ore, priced by the curve, comes back as a bare 0
    // unless the exact price is asked.
    EXPECT_EQ(S->GetPrice(kGun, 0, 1, 0, 0), 10) << "from a base of 0";
    EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 0), 0);
    EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 1), 200);
}

// Under PriceMode 1 the station's frames wind the clock that relaxes the
// stored price: a thousand time units (ten frames of 100) halve the way to
// the base price 200 from 100, another thousand halve the rest.
TEST_F(StationPricesTest, UnderPriceMode1TheStationsFramesRelaxThePriceHalfwayPerDelay) {
    General.PriceMode = 1;
    General.PriceStepDelay = 1000;
    S->Price[kOre] = 100;
    S->PriceModeClock[kOre] = 0;
    // Makes one frame worth 100 time units, so ten frames add up to the delay of 1000.
    fTimeMult = 100 / kTimerStep;
    // The stored price keeps its fraction: the third value is 187.5 and is rounded to 188 only in
    // the answer.
    for (const int32_t expected : {150, 175, 188}) {
        for (int frame = 0; frame < 10; ++frame)
            S->Update();
        EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 0), expected);
    }
    // The query just before has used up the clock, so the next ten frames are again one full
    // delay: half-way from 260 to 200 is 230.
    S->Price[kOre] = 260;
    for (int frame = 0; frame < 10; ++frame)
        S->Update();
    EXPECT_EQ(S->GetPrice(kOre, 0, 1, 0, 0), 230) << "from above it falls";
}

// The world update ages the averages' caches: a cached average stands until
// the frames have added up to its delay (100 units: 7 frames of 14.43),
// then the next query counts the stations again.
TEST_F(StationPricesTest, TheWorldsFramesExpireTheAveragesAtTheirDelay) {
    General.AverageCommodityCountDelay = 100;
    General.AverageCommodityPriceDelay = 100;
    const std::shared_ptr<Camera> camera = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    const std::shared_ptr<Station> other = MakeStation(Dock);
    other->Count[kOre] = 50;
    Station::InitAverageCommodityStats();
    EXPECT_EQ(Station::GetAverageCommodityCount(kOre), 50);
    EXPECT_EQ(Station::GetAverageCommodityPrice(kOre), 200) << "both at the average";
    S->Count[kOre] = 150;
    // Six frames add up to about 86.6 and leave the old average of 50. The seventh passes 100, and
    // the recount gives (150 + 50) / 2 = 100. Asking in every frame also shows that a query
    // answered from the cache does not put off the expiry.
    for (int frame = 1; frame <= 7; ++frame) {
        ++FrameNumber;
        GameObject::UpdateAll();
        const float expected = frame < 7 ? 50 : 100;
        EXPECT_EQ(Station::GetAverageCommodityCount(kOre), expected) << "frame " << frame;
    }
    // 150 against 100 costs 145, 50 against 100 costs 284.
    EXPECT_EQ(Station::GetAverageCommodityPrice(kOre), (145 + 284) / 2.0f);
}

TEST_F(StationPricesTest, FirstPricesAndHistoriesReplayTheirDraws) {
    General.PriceHistoryLength = 4;
    Priced(kGun, 1, 10, 30);
    Priced(kPod, 0, 10, 31);
    const std::shared_ptr<Station> s = MakeStation(Dock);
    s->Count[kOre] = 50;
    // Seeded only after the station is made, so that nothing drawn while making it shifts the
    // sequence replayed below.
    SeedRnd(9);
    s->InitPrices();
    SeedRnd(9);
    // The gun's first price is the first draw, and the draws for the ore's history follow it
    // directly. A new draw in between, or another order of goods, breaks the replay.
    const float gun = Rnd(10, 30);
    EXPECT_EQ(s->Price[kGun], gun);
    // The middle of 10 and 31 is 20.5, rounded up to 21. A good that does not follow the stock
    // gets a flat history of its first price.
    EXPECT_EQ(s->Price[kPod], 21);
    EXPECT_EQ(s->PriceHistory[kPod], (std::vector<int32_t>(4, 21)));
    EXPECT_EQ(s->PriceHistory[kGun], (std::vector<int32_t>(4, Round(gun))));
    std::vector<int32_t> ore(4);
    // The newest entry is last and is the current price. Older ones are worked out backward from
    // it, each from its newer neighbour.
    ore[3] = 200;
    for (int j = 2; j >= 0; --j) {
        // The three draws stand in statements of their own because C++ does not fix the order in
        // which the operands of one product are evaluated.
        const float a = Rnd(50, -50);
        const float b = Rnd(0.25f, 1.0f);
        const float c = Rnd(0.75f, 1.0f);
        ore[static_cast<size_t>(j)] =
            std::clamp(ore[static_cast<size_t>(j) + 1] + Round(static_cast<double>(a) * b * c), 100, 300);
    }
    EXPECT_EQ(s->PriceHistory[kOre], ore);
    s->Count[kOre] = 0;
    s->UpdatePriceHistory(kOre);
    // An update drops the oldest entry and appends the current price, which is the top 300 for an
    // empty station. The length stays at 4.
    EXPECT_EQ(s->PriceHistory[kOre], (std::vector<int32_t>{ore[1], ore[2], 200, 300}));
}

TEST_F(StationPricesTest, TheSevenTradeabilityRules) {
    const int32_t hull = AddHull(2, 2, 1);
    Hull(hull).EquipmentSlots[0].SupportList.assign(3, 0);
    // The only slot takes item category 2 and nothing else, which decides the fitting cases below.
    Hull(hull).EquipmentSlots[0].SupportList[2] = 1;
    const std::shared_ptr<Ship> ai = Ship::Create(hull, 0, 0);
    const std::shared_ptr<Ship> flown = Ship::Create(hull, 0, 0);
    const std::shared_ptr<Player> player = Player::Create(nullptr);
    // A ship with a controlling player and one without: a good the station does not sell is hidden
    // from a player who carries none, but not from the AI pilot.
    flown->ControllingPlayer = player;
    struct Case {
        const char* What;
        std::function<void()> Set;
        int32_t Category, ShipType;
        const Ship* ShipGiven;
        bool Tradeable;
    };
    // A category or ship type of -1 asks for no such check. In the equip limits 0 sets no limit
    // and 1 refuses the item.
    const std::vector<Case> cases{
        {"hidden always", [] { Com(kGun).IncompatibilityHideMode = 3; }, -1, -1, nullptr, false},
        {"plain", [] {}, -1, -1, nullptr, true},
        {"not sold, hidden",
         [&] {
             Com(kGun).DynamicHide = 1;
             S->TradeMode[kGun] = 2;
         },
         -1, -1, nullptr, false},
        {"not sold, a player with none",
         [&] {
             Com(kGun).DynamicHide = 1;
             S->TradeMode[kGun] = 2;
         },
         -1, -1, flown.get(), false},
        {"not sold, an AI pilot",
         [&] {
             Com(kGun).DynamicHide = 1;
             S->TradeMode[kGun] = 2;
         },
         -1, -1, ai.get(), true},
        {"sold out under hide mode 2",
         [&] {
             Com(kGun).DynamicHide = 2;
             S->Count[kGun] = 0;
         },
         -1, -1, nullptr, false},
        {"no trade mode", [&] { S->TradeMode[kGun] = 0; }, -1, -1, nullptr, false},
        {"another category", [] { Com(kGun).TradeCategory = 1; }, 2, -1, nullptr, false},
        {"the category", [] { Com(kGun).TradeCategory = 1; }, 1, -1, nullptr, true},
        {"no slot takes it", [] { Com(kGun).ItemCategory = 1; }, -1, hull, nullptr, false},
        {"a slot takes it", [] { Com(kGun).ItemCategory = 2; }, -1, hull, nullptr, true},
        {"the type allows none",
         [&] {
             Com(kGun).ItemCategory = 2;
             Hull(hull).MaxEquipList[kGun] = 1;
         },
         -1, hull, nullptr, false},
        {"the item allows none",
         [] {
             Com(kGun).ItemCategory = 2;
             Com(kGun).MaxEquipped = 1;
         },
         -1, hull, nullptr, false},
        {"hide mode 1 asks no fit",
         [] {
             Com(kGun).IncompatibilityHideMode = 1;
             Com(kGun).ItemCategory = 1;
         },
         -1, hull, nullptr, true},
        {"hide mode 2 takes the ship's type",
         [] {
             Com(kGun).IncompatibilityHideMode = 2;
             Com(kGun).ItemCategory = 1;
         },
         -1, -1, ai.get(), false},
        {"a ship type outside the table", [] {}, -1, hull + 5, nullptr, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a plain row that is tradeable, so a refusal comes from its own
        // change and not from one left behind.
        Com(kGun) = CommodityRow{};
        Com(kGun).TypeID = "GUN";
        Hull(hull).MaxEquipList.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
        S->TradeMode[kGun] = 3;
        S->Count[kGun] = 5;
        c.Set();
        EXPECT_EQ(S->IsCommodityTradeable(kGun, c.Category, c.ShipType, c.ShipGiven), c.Tradeable) << c.What;
    }
    // Ammunition suits a ship whose item takes it.
    Com(kShells).IsAmmo = 1;
    Com(kShells).AmmoList.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Com(kShells).AmmoList[kShells] = 5;
    Com(kGun).AmmoList.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Com(kGun).AmmoList[kShells] = 10;
    Commodity::AddSysType(kGun, Commodity::SysItem);
    // The ship carries no gun yet, so nothing aboard takes the shells. The same query passes once
    // one is in the cargo.
    EXPECT_FALSE(S->IsCommodityTradeable(kShells, -1, hull, ai.get()));
    ai->AddCargo(kGun, 1, 0, nullptr, 0);
    EXPECT_TRUE(S->IsCommodityTradeable(kShells, -1, hull, ai.get()));
}

TEST_F(StationPricesTest, StepsThroughTradeableCommoditiesAndMenus) {
    for (int32_t c = 0; c < Commodity::TypeCount(); ++c)
        S->TradeMode[static_cast<size_t>(c)] = 0;
    // With nothing tradeable, a step still returns an index, two places on: among five types 4 + 2
    // wraps to 1, and 0 - 2 to 3. The index alone therefore does not prove that the good can be
    // traded.
    EXPECT_EQ(S->NextTradeableCommodity(4, -1, -1, nullptr), 1) << "com + 2, wrapped";
    EXPECT_EQ(S->PrevTradeableCommodity(0, -1, -1, nullptr), 3);
    EXPECT_EQ(S->FirstTradeMenu(), 0);
    EXPECT_EQ(S->TradeMenuCount(), 0);
    EXPECT_FALSE(S->CanBuy(kOre, nullptr));
    S->TradeMode[kPod] = 1;
    S->TradeMode[kCrate] = 2;
    Com(kCrate).TradeCategory = 2;
    EXPECT_EQ(S->NextTradeableCommodity(kPod, -1, -1, nullptr), kCrate);
    // Stepping on from the last tradeable good wraps round to the first.
    EXPECT_EQ(S->NextTradeableCommodity(kCrate, -1, -1, nullptr), kPod);
    EXPECT_EQ(S->PrevTradeableCommodity(kPod, -1, -1, nullptr), kCrate);
    EXPECT_EQ(S->FirstTradeableCommodity(-1, -1, nullptr), kPod);
    EXPECT_EQ(S->FirstTradeMenu(), 0);
    EXPECT_EQ(S->TradeMenuCount(), 2);
    EXPECT_TRUE(S->CanSell(kPod, nullptr));
    EXPECT_FALSE(S->CanBuy(kPod, nullptr));
    EXPECT_TRUE(S->CanBuy(kCrate, nullptr));
}

TEST_F(StationPricesTest, AveragesAreCachedUntilTheirDelayAndValueTheCargo) {
    const std::shared_ptr<Station> other = MakeStation(Dock);
    other->Count[kOre] = 150;
    other->TradeMode[kOre] = 1; // sells only
    Station::InitAverageCommodityStats();
    EXPECT_EQ(Station::GetAverageCommodityCount(kOre), 100);
    // The average sell price takes in only stations that buy. The other one only sells, so the
    // average is the exact price of S alone, with the sell factor in it.
    EXPECT_EQ(Station::GetAverageCommoditySellPrice(kOre), S->GetPrice(kOre, 0, 0, 1, 1));
    other->Count[kOre] = 0;
    EXPECT_EQ(Station::GetAverageCommodityCount(kOre), 100) << "cached";
    // A timer equal to the delay is already enough for a recount. The empty station still counts
    // as one of the two: (50 + 0) / 2 = 25.
    Station::AverageCommodityCountTimer[kOre] = General.AverageCommodityCountDelay;
    EXPECT_EQ(Station::GetAverageCommodityCount(kOre), 25);
    EXPECT_EQ(Station::GetAverageCommodityCount(99), 0);
    EXPECT_EQ(Station::StationTypesPresent, 1);

    const int32_t hull = AddHull(4, 4, 0);
    const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
    ship->AddCargo(kOre, 3, 0, nullptr, 0);
    const float each = Station::GetAverageCommoditySellPrice(kOre);
    // Guards the next check, which would hold trivially if both sides were 0.
    EXPECT_GT(each, 0);
    // The fraction is cut once, after multiplying by the three units, not for each unit.
    EXPECT_EQ(ship->GetCargoValue(), static_cast<int32_t>(3 * each));
}

} // namespace
