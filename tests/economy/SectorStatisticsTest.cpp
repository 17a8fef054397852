// What a sector answers the rest of the game: its averages, its population
// and ship count tables with their caches, the fraction that dominates it and
// a fraction's weight around one of its stations.
#include "SectorTestSupport.h"

#include "core/Geometry.h"
#include "world/Player.h"

#include <functional>

namespace {

class SectorStatisticsTest : public SectorFixture {
  protected:
    // Grows the table with zero values just far enough: writing index 3 into an empty vector gives
    // it size 4. com must not be negative, since the cast would turn it into a huge size.
    template <class T> static void Put(std::vector<T>& values, int32_t com, T value) {
        if (values.size() <= static_cast<size_t>(com)) values.resize(static_cast<size_t>(com) + 1, T{});
        values[static_cast<size_t>(com)] = value;
    }
    // Registers a new ship type on each call. The tests keep using the returned index after
    // ResetWorld, so they rely on types outlasting a reset.
    static int32_t People(int32_t population) {
        const int32_t t = AddHull(2, 2, 0);
        Hull(t).PopulationCount = population;
        return t;
    }
    // The station gets its fraction (-1 for none) but joins no sector's list; the caller adds it.
    // The last test also asks about one before it is listed.
    static std::shared_ptr<Station> StationOf(int32_t type, int32_t fraction, float x = 0, float y = 0) {
        std::shared_ptr<Station> s = MakeStation(type, x, y);
        s->Fraction = fraction;
        return s;
    }
};

TEST_F(SectorStatisticsTest, AveragesCountTheTradingStationsOrTheStockAsTheFoldedOnesWouldHoldIt) {
    General.AverageCommodityCountDelay = General.AverageCommodityPriceDelay =
        General.AverageCommoditySellPriceDelay = 1000;
    // The price of ore is expected to move with the stock, that of crates to stay at 20, halfway
    // between 10 and 30.
    Priced(kOre, 2, 10, 90);
    Priced(kCrate, 0, 10, 30);
    const int32_t trader = AddStationType(), idle = AddStationType();
    Info(trader, kOre).TradeMode = 1;
    Info(trader, kCrate).TradeMode = 2;

    // Live: the stations whose type trades the good, the idle one not.
    const std::shared_ptr<Sector> s = OneSector();
    // Kept here as well as in the sector, because the expected prices come from the same station
    // objects. Counting the idle station would make the average stock (10 + 30 + 500) / 3 = 180
    // instead of 20.
    std::vector<std::shared_ptr<Station>> stations;
    for (const auto& [type, stock] :
         std::vector<std::pair<int32_t, int32_t>>{{trader, 10}, {trader, 30}, {idle, 500}}) {
        stations.push_back(MakeStation(type));
        Put(stations.back()->Count, kOre, stock);
        s->Stations.AddLast(stations.back());
    }
    EXPECT_FLOAT_EQ(s->GetAverageCommodityCount(kOre), 20);
    // This is the mean of the stations' own prices, not the price at the mean stock. The two price
    // queries differ only in GetPrice's third and fourth arguments, which change places.
    EXPECT_FLOAT_EQ(s->GetAverageCommodityPrice(kOre),
                    (stations[0]->GetPrice(kOre, 0, 1, 0, 1) + stations[1]->GetPrice(kOre, 0, 1, 0, 1)) /
                        2.0f);
    EXPECT_FLOAT_EQ(s->GetAverageCommoditySellPrice(kOre),
                    (stations[0]->GetPrice(kOre, 0, 0, 1, 1) + stations[1]->GetPrice(kOre, 0, 0, 1, 1)) /
                        2.0f);
    EXPECT_NE(s->GetAverageCommodityPrice(kOre), s->GetAverageCommoditySellPrice(kOre));
    EXPECT_EQ(s->GetAverageCommodityCount(kGun), 0) << "nobody trades guns";

    // Each cache answers the old average until its timer reaches the delay.
    using Query = float (Sector::*)(int32_t) const;
    struct Cache {
        Query query;
        std::vector<int32_t>& timers;
    };
    for (const Cache& c : {Cache{&Sector::GetAverageCommodityCount, s->AvgCountTimer},
                           Cache{&Sector::GetAverageCommodityPrice, s->AvgPriceTimer},
                           Cache{&Sector::GetAverageCommoditySellPrice, s->AvgSellPriceTimer}}) {
        const float old = (*s.*c.query)(kOre);
        // On the first pass the stock goes from 10 to 15 and the true average from 20 to 22.5, yet
        // the cache must go on answering 20 until its timer is due.
        stations[0]->Count[kOre] += 5;
        c.timers[kOre] = 999;
        EXPECT_EQ((*s.*c.query)(kOre), old);
        // Reaching the delay is enough here, while the ship tables of the next test have to go
        // past their limits.
        c.timers[kOre] = 1000;
        EXPECT_NE((*s.*c.query)(kOre), old);
        EXPECT_EQ(c.timers[kOre], 0);
    }

    // Abstract: the stock shared among the sector's trading stations.
    struct Case {
        const char* what;
        int32_t com;
        uint8_t mode;
        int32_t tradeStations;
        float stock, count, price, sellPrice;
    };
    // The stock becomes a whole number before it is shared: 7.6 at one station reads 8, while 31
    // over two stations stays 15.5. The price is then taken at a whole share, 15. With no station
    // the answer is 0 and nothing may be divided.
    const Case cases[] = {
        {"dynamic price of a share", kOre, 1, 2, 31, 15.5f,
         static_cast<float>(Station::CalcDynamicPrice(kOre, 15, 0, 1, 0, 1.0f)),
         static_cast<float>(Station::CalcDynamicPrice(kOre, 15, 0, 0, 1, 1.0f))},
        {"fixed price: the middle of the range", kCrate, 2, 3, 7, 7 / 3.0f, 20, 10},
        {"one station: the whole stock", kCrate, 3, 1, 7.6f, 8, 20, 10},
        {"traded by no station of the sector", kOre, 1, 0, 31, 0, 0, 0},
        {"no trade mode", kOre, 0, 2, 31, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        const std::shared_ptr<Sector> a = OneSector();
        a->SetActive(0, 1);
        Put(a->TradeMode, c.com, c.mode);
        Put(a->TradeStationNum, c.com, c.tradeStations);
        Put(a->Count, c.com, c.stock);
        EXPECT_FLOAT_EQ(a->GetAverageCommodityCount(c.com), c.count);
        EXPECT_FLOAT_EQ(a->GetAverageCommodityPrice(c.com), c.price);
        EXPECT_FLOAT_EQ(a->GetAverageCommoditySellPrice(c.com), c.sellPrice);
    }
}

TEST_F(SectorStatisticsTest, ShipTablesCountTheRightShipsAndRefreshOnlyPastTheirLimits) {
    General.SCGDelay = 1000;
    const int32_t hull = People(3), ghost = People(3);
    Hull(ghost).SignificanceFlags = 8;
    // Row and column 0 of the tables hold the totals, so a fraction or type sits one place after
    // its own index.
    const size_t red = kRed + 1, green = kGreen + 1, t = static_cast<size_t>(hull) + 1;

    // Live: a player's ship and a type that folding lets vanish do not count;
    // a ship on a delivery counts but in the type counts.
    const std::shared_ptr<Sector> s = OneSector();
    const auto add = [&](int32_t type, int32_t fraction) {
        std::shared_ptr<Ship> ship = Ship::Create(type, 100, 100);
        ship->SetFraction(fraction, 0);
        s->AddObject(ship, true);
        return ship;
    };
    add(hull, kRed);
    add(hull, kRed);
    Player::Create(nullptr)->SetControlObject(add(hull, kRed));
    add(ghost, kGreen);
    add(hull, kGreen)->IntersectorTarget = std::make_shared<SendComSchedule>();
    // Three of the five ships count, with three people each: two red ones make 6, the green one on
    // a delivery makes 3, together 9.
    EXPECT_EQ(s->GetPopulationTable(), (std::vector<int32_t>{9, 6, 3, 0}));
    const auto& counts = s->GetFractionShipCounts();
    EXPECT_EQ(counts[0][0], 3);
    EXPECT_EQ(counts[red][0], 2);
    EXPECT_EQ(counts[green][t], 1);
    EXPECT_EQ(counts[0][t], 3);
    const auto& types = s->GetShipTypeCounts();
    // Two, not three: the green ship has an IntersectorTarget and is left out here, although the
    // fraction counts above include it.
    EXPECT_EQ(types[0][0], 2);
    EXPECT_EQ(types[green][0], 0);

    struct Limit {
        const char* query;
        std::function<int32_t()> figure;
        float& timer;
        float limit, abstractLimit;
    };
    // The functions in the list refer to the sector passed in, so the list must not outlive it.
    // The folded limits are the lower ones, so a folded sector refreshes sooner.
    const auto limits = [](Sector& sector) {
        return std::vector<Limit>{
            {"population", [&] { return sector.GetPopulationTable()[0]; }, sector.PopulationTableTimer, 1000,
             100},
            {"fraction counts", [&] { return sector.GetFractionShipCounts()[0][0]; },
             sector.FractionShipCountsTimer, 1000, 200},
            {"type counts", [&] { return sector.GetShipTypeCounts()[0][0]; }, sector.ShipTypeCountsTimer, 500,
             100},
        };
    };
    for (const Limit& l : limits(*s)) {
        SCOPED_TRACE(l.query);
        const int32_t old = l.figure();
        add(hull, kGreen);
        l.timer = l.limit;
        EXPECT_EQ(l.figure(), old) << "at the limit the old table answers";
        l.timer = l.limit + 0.5f;
        EXPECT_GT(l.figure(), old);
        EXPECT_EQ(l.timer, 0);
    }

    // Abstract: the counts, the type counts without the ships in transit.
    ResetWorld();
    const std::shared_ptr<Sector> a = OneSector();
    a->SetActive(0, 1);
    a->AddShipCount(kRed, hull, 4);
    a->AddShipCount(kGreen, hull, 1);
    a->TransitShipCount.assign(static_cast<size_t>(Fraction::TypeCount()),
                               std::vector<int32_t>(static_cast<size_t>(Ship::TypeCount()), 0));
    // One of the four red ships is under way. The fraction counts still say 4, the type counts 3,
    // and the type total is 5 - 1 = 4.
    a->TransitShipCount[kRed][static_cast<size_t>(hull)] = 1;
    EXPECT_EQ(a->GetPopulationTable(), (std::vector<int32_t>{15, 12, 3, 0}));
    EXPECT_EQ(a->GetFractionShipCounts()[red][t], 4);
    EXPECT_EQ(a->GetShipTypeCounts()[red][t], 3);
    EXPECT_EQ(a->GetShipTypeCounts()[red][0], 3);
    EXPECT_EQ(a->GetShipTypeCounts()[0][t], 4);
    EXPECT_EQ(a->GetShipTypeCounts()[0][0], 4);
    for (const Limit& l : limits(*a)) {
        SCOPED_TRACE(l.query);
        const int32_t old = l.figure();
        a->AddShipCount(kBlue, hull, 1);
        l.timer = l.abstractLimit;
        EXPECT_EQ(l.figure(), old);
        l.timer = l.abstractLimit + 0.5f;
        EXPECT_GT(l.figure(), old);
    }
    // A timer far past the limit forces a fresh table. By now there are 4 red, 1 green and 3 blue
    // ships with three people each, so both sides come to {24, 12, 3, 9}.
    a->PopulationTableTimer = 1e9f;
    EXPECT_EQ(Sector::AddPopulationWeights(a->ShipCount), a->GetPopulationTable());
}

TEST_F(SectorStatisticsTest, TheDominatingFractionHasMostPeoplePlusStationsTheLowerIndexAmongEquals) {
    const int32_t one = People(1), type = AddStationType();
    struct Case {
        const char* what;
        int32_t red, green, blue, redStations, greenStations, stationsOfNobody;
        int32_t expected;
    };
    // A fraction's score is its people plus its stations. In the fourth row Red has 3 + 0 and
    // Green 1 + 3, so Green wins in spite of fewer people. Stations of fraction -1 score for
    // nobody.
    const Case cases[] = {
        {"an empty sector", 0, 0, 0, 0, 0, 0, -1},
        {"stations of no fraction", 0, 0, 0, 0, 0, 3, -1},
        {"a tie goes to the lower index", 0, 2, 2, 0, 0, 0, kGreen},
        {"people and stations add", 3, 1, 0, 0, 3, 0, kGreen},
        {"ships alone", 0, 0, 1, 0, 0, 1, kBlue},
        {"stations alone, tied", 0, 0, 0, 2, 2, 0, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        const std::shared_ptr<Sector> s = OneSector();
        s->SetActive(0, 1);
        s->AddShipCount(kRed, one, c.red);
        s->AddShipCount(kGreen, one, c.green);
        s->AddShipCount(kBlue, one, c.blue);
        for (const auto& [fraction, n] : {std::pair{kRed, c.redStations}, std::pair{kGreen, c.greenStations},
                                          std::pair{-1, c.stationsOfNobody}})
            for (int32_t i = 0; i < n; ++i)
                s->Stations.AddLast(StationOf(type, fraction));
        EXPECT_EQ(s->GetDominatingFraction(), c.expected);
    }
}

TEST_F(SectorStatisticsTest, AFractionsLocalWeightComesFromNearStationsAndTheNeighboursItDominates) {
    // Sectors 10,000 wide, weights by the setting's 30,000: w = 30,000 / d.
    General.SectorSize = 30000;
    // This base is added to a fraction's share before the result is cut to 1, so a fraction with
    // nothing nearby still gets 0.1.
    General.SectorDefaultLocalFractionMult = 0.1f;
    const int32_t one = People(1), type = AddStationType();
    // The values are indices into the sides array further down, so both must keep the same order.
    // None matches no index and leaves every neighbour to Blue.
    enum Side { None = -1, Right, Left, Below, Above };
    struct Case {
        const char* what;
        int32_t column, row;
        float x, y;
        int32_t fraction;
        // More Red stations, 5,000 to the right. For the station's own fraction the share goes by
        // number, not distance: 1/3 + 0.1 with two more, and 1 + 0.1 cut to 1 when it is alone.
        int32_t moreRed;
        Side green; // the neighbour Green dominates; Blue the others
        bool neighbours;
        // Another fraction gets its weight over the sum of all weights: for the right side 3.75 /
        // (3.75 + 15 + 6 + 6), plus 0.1. In the corner only right and below remain, so the sum is
        // 9.75.
        float expected;
    };
    // From (12,000, 15,000) the edges are 8,000 right, 2,000 left and 5,000
    // below and above: weights 3.75, 15, 6, 6.
    const Case cases[] = {
        {"own fraction, the only one", 1, 1, 12000, 15000, kRed, 0, None, true, 1},
        {"own fraction, three stations", 1, 1, 12000, 15000, kRed, 2, None, true, 1 / 3.0f + 0.1f},
        {"right", 1, 1, 12000, 15000, kGreen, 0, Right, true, 0.1f + 3.75f / 30.75f},
        {"left", 1, 1, 12000, 15000, kGreen, 0, Left, true, 0.1f + 15 / 30.75f},
        {"below", 1, 1, 12000, 15000, kGreen, 0, Below, true, 0.1f + 6 / 30.75f},
        {"above", 1, 1, 12000, 15000, kGreen, 0, Above, true, 0.1f + 6 / 30.75f},
        {"nobody around", 1, 1, 12000, 15000, kGreen, 0, None, false, 0.1f},
        // Left and above lie outside the grid.
        {"in the corner", 0, 0, 2000, 5000, kGreen, 0, Right, true, 0.1f + 3.75f / 9.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        ASSERT_TRUE(SectorGrid::Init(0, 0, 3, 3, 10000, 20));
        const std::shared_ptr<Sector> s = SectorGrid::GetSector(c.column, c.row);
        const std::shared_ptr<Station> station = StationOf(type, kRed, c.x, c.y);
        s->Stations.AddLast(station);
        for (int32_t i = 0; i < c.moreRed; ++i)
            s->Stations.AddLast(StationOf(type, kRed, c.x + 5000, c.y));
        const std::pair<int32_t, int32_t> sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // With neighbours off, the sectors around exist but nobody dominates them, so they add no
        // weight. A place outside the grid gives null and is skipped.
        for (int32_t side = 0; side < 4 && c.neighbours; ++side)
            if (const std::shared_ptr<Sector> n =
                    SectorGrid::GetSector(c.column + sides[side].first, c.row + sides[side].second)) {
                n->SetActive(0, 1);
                n->AddShipCount(side == c.green ? kGreen : kBlue, one, 1);
            }
        EXPECT_NEAR(s->GetLocalFractionMult(*station, c.fraction), c.expected, 1e-6);
    }
    // A station of its own fraction that is not listed stands alone; near
    // stations weigh by their distance (50 counts as 300).
    ResetWorld();
    ASSERT_TRUE(SectorGrid::Init(0, 0, 1, 1, 10000, 20));
    const std::shared_ptr<Sector> s = SectorGrid::GetSector(0, 0);
    const std::shared_ptr<Station> station = StationOf(type, kRed, 5000, 5000);
    EXPECT_EQ(s->GetLocalFractionMult(*station, kRed), 1);
    s->Stations.AddLast(station);
    s->Stations.AddLast(StationOf(type, kBlue, 5050, 5000));
    s->Stations.AddLast(StationOf(type, kGreen, 5000, 8000));
    // Blue is 50 away, taken as 300, and weighs 30,000 / 300 = 100; Green is 3,000 away and weighs
    // 10. The asked station itself adds nothing to the 110.
    EXPECT_NEAR(s->GetLocalFractionMult(*station, kGreen), 0.1 + 10 / 110.0, 1e-6);
    // 100 / 110 + 0.1 would be about 1.009.
    EXPECT_EQ(s->GetLocalFractionMult(*station, kBlue), 1) << "at most 1";
}

} // namespace
