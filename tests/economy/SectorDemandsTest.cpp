// Trade between sectors: demands worked out from the stock and the
// population, transfers planned to the sector that weighs most, and their
// steps on the grid's clocks, between abstract sectors and into live ones.
#include "SectorTestSupport.h"

#include "core/Geometry.h"
#include "core/Random.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Ships as a sector's schedules rank them.
std::vector<std::shared_ptr<Vessel>> Vessels(const std::vector<std::shared_ptr<Ship>>& ships) {
    return {ships.begin(), ships.end()};
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class SectorDemandsTest : public SectorFixture {
  protected:
    void SetUp() override {
        SectorFixture::SetUp();
        Sector::RecomputeCachesAtEveryAsk = true;
        General.SectorFightSimDelay = INT_MAX;
        General.SectorISTSpeedValue = 10;
        // No ship wanders to a neighbour unless a test asks.
        General.IdealShipNumPerSector = 100000;
    }
    void TearDown() override {
        Sector::RecomputeCachesAtEveryAsk = false;
        SectorFixture::TearDown();
    }

    // A grid of columns x rows 10,000-wide abstract sectors from the origin,
    // their own clocks held back so only the test runs demands.
    static void Grid(int32_t columns, int32_t rows, int32_t minX = 0, int32_t minY = 0, int32_t size = 10000) {
        ASSERT_TRUE(SectorGrid::Init(minX, minY, columns, rows, size, 20));
        for (const auto& s : AllSectorList.ToArray()) {
            s->SetActive(0, 1);
            s->ISTTimer = s->SDTimer = -1e30f;
        }
    }
    static Sector& At(int32_t c, int32_t r) { return *SectorGrid::GetSector(c, r); }

    template <class T> static void Put(std::vector<T>& values, int32_t com, T value) {
        if (values.size() <= static_cast<size_t>(com)) values.resize(static_cast<size_t>(com) + 1, T{});
        values[static_cast<size_t>(com)] = value;
    }
    // The folded figures of ore in an abstract sector.
    static void Ore(Sector& s, uint8_t mode, int32_t stations, float stock, float production = 0) {
        Put(s.TradeMode, kOre, mode);
        Put(s.TradeStationNum, kOre, stations);
        Put(s.Count, kOre, stock);
        Put(s.Production, kOre, production);
    }
    static float Stock(const Sector& s, int32_t com = kOre) { return ListEntryOrDefault(s.Count, com); }

    // A carrier type for fraction f: trades and delivers there, a hold of
    // w x h for the abstract economy and a real one of the same size.
    static int32_t Carrier(int32_t f, float w, float h, float speed = 0) {
        const int32_t t = AddHull(std::max(TruncToInt(w), 1), std::max(TruncToInt(h), 1), 0);
        Hull(t).DefaultAI.resize(3, 0);
        Hull(t).DefaultAdditionalBehaviour.resize(3, 0);
        Hull(t).DefaultAI[static_cast<size_t>(f)] = 2;
        Hull(t).DefaultAdditionalBehaviour[static_cast<size_t>(f)] = 1;
        Hull(t).SectorSimCargoWidth = w;
        Hull(t).SectorSimCargoHeight = h;
        Hull(t).MaxSpeed = speed;
        Hull(t).PopulationCount = 1;
        return t;
    }
    // A ship type sent where ships are asked for.
    static int32_t Settler() {
        const int32_t t = AddHull(2, 2, 0);
        Hull(t).PopulationCount = 1;
        Hull(t).SectorSDSendFlags = 1 | 8;
        return t;
    }
    static void Hostile(int32_t a, int32_t b) {
        Fraction::Types[static_cast<size_t>(a)].Attacks[static_cast<size_t>(b)] = 1;
    }
    // A station of a type that trades ore in that mode, given to the sector
    // under (x, y).
    static std::shared_ptr<Station> Dock(float x, float y, uint8_t mode = 1, int32_t ore = 0) {
        const int32_t type = AddStationType();
        Info(type, kOre).TradeMode = mode;
        const std::shared_ptr<Station> s = MakeStation(type, x, y);
        Put(s->TradeMode, kOre, mode);
        Put(s->Count, kOre, ore);
        SectorGrid::AssignObject(s);
        return s;
    }
    static int32_t ComSchedules(const Sector& s) { return s.SendComScheduleList.ItemCount; }
    static std::shared_ptr<SendComSchedule> ComSchedule(const Sector& s, int32_t i = 0) {
        return s.SendComScheduleList.Items[static_cast<size_t>(i)];
    }
    static void RunComSchedules() {
        ExecuteISTTimer = static_cast<float>(General.SectorISTSimDelay);
        ExecuteSDTimer = 0;
        SectorGrid::Update();
    }
    static void RunShipSchedules() {
        ExecuteSDTimer = static_cast<float>(General.SectorSDSimDelay);
        ExecuteISTTimer = 0;
        SectorGrid::Update();
    }
    // A red ore carrier in the middle of sector (x, 0) with `aboard` ore and
    // nothing else, on its way with a plan of 8 ore from (0, 0) to (2, 0) of
    // which `carried` left; it stands in the grid.
    struct OnItsWay {
        std::shared_ptr<Ship> ship;
        std::shared_ptr<SendComSchedule> plan;
    };
    static OnItsWay CarrierOnItsWay(int32_t x, int32_t aboard, int32_t carried) {
        const int32_t carrier = Carrier(kRed, 10, 1);
        Hull(carrier).Fractions = {kRed};
        OnItsWay way{Ship::Create(carrier, 10000.0f * static_cast<float>(x) + 5000, 5000),
                     std::make_shared<SendComSchedule>()};
        EXPECT_TRUE(way.ship);
        if (!way.ship) return way;
        Ship& ship = *way.ship;
        ship.SetFraction(kRed, 0);
        for (int32_t k = 0; k < CommodityTypes::TypeCount(); ++k)
            ship.RemoveCargo(k, ship.CountInCargo(k), 0);
        if (aboard > 0) {
            EXPECT_EQ(ship.AddCargo(kOre, aboard, 0, nullptr, -1), 0);
        }
        SendComSchedule& plan = *way.plan;
        plan.TargetSector = SectorGrid::GetSector(2, 0);
        plan.SourceSector = SectorGrid::GetSector(0, 0);
        plan.ComType = kOre;
        plan.Amount = 8;
        plan.ShipType = carrier;
        plan.Fraction = kRed;
        plan.Carried = carried;
        EXPECT_EQ(ship.SetIntersectorTarget(way.plan), 1);
        EXPECT_TRUE(SectorGrid::AssignObject(way.ship));
        return way;
    }
};

// A row of five: the tested sector at (0, 0), demanders at (1, 0) and
// (2, 0), the reference stock at (4, 0) setting the stations' average to 100.
TEST_F(SectorDemandsTest, StockAgainstTheAverageGivesTheDemandLevelOrAnExport) {
    struct Case {
        const char* what;
        uint8_t mode;
        float stock, production;
        int32_t level; // -1 none
        bool exports;
        float elsewhere = kNaN; // the reference stock; NaN: 200 less this sector's
    };
    const Case cases[] = {
        {"r 0.2", 2, 20, 0, 3, false},           {"r 0.3", 2, 30, 0, 2, false},
        {"r 0.5", 2, 50, 0, 1, false},           {"r 0.8", 2, 80, 0, 0, false},
        {"r 0.81", 2, 81, 0, -1, false},         {"a producer never asks", 2, 20, 0.5f, -1, false},
        {"nobody here buys", 1, 20, 0, -1, false}, {"r 1.0", 3, 100, 0, -1, false},
        {"r 1.2 sells", 1, 120, 0, -1, true},    {"r 1.19", 1, 119, 0, -1, false},
        // An average of 0 everywhere stands level; stock here against a debt
        // elsewhere (loads are not clamped) is a surplus.
        {"no stock anywhere", 2, 0, 0, -1, false, 0}, {"stock here, a debt elsewhere", 1, 20, 0, -1, true, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        Grid(5, 1);
        Sector& here = At(0, 0);
        Ore(here, c.mode, 1, c.stock, c.production);
        Ore(At(4, 0), 1, 1, std::isnan(c.elsewhere) ? 200 - c.stock : c.elsewhere);
        const int32_t carrier = Carrier(kRed, 10, 1);
        here.AddShipCount(kRed, carrier, 1);
        CommodityDemand::Set(kOre, SectorGrid::GetSector(1, 0), 0);
        CommodityDemand::Set(kOre, SectorGrid::GetSector(2, 0), 3);
        // Last period's carrier request goes first.
        ShipDemand::Add(-1, 1, SectorGrid::GetSector(0, 0));
        CommodityDemand::Set(kOre, SectorGrid::GetSector(0, 0), 2);

        EXPECT_TRUE(here.UpdateCommodityDemand(255));
        const std::shared_ptr<CommodityDemand> demand = CommodityDemand::Get(kOre, &here);
        EXPECT_EQ(demand ? demand->DemandUrge : -1, c.level);
        EXPECT_FALSE(ShipDemand::Has(-1, &here));
        ASSERT_EQ(ComSchedules(here), c.exports ? 1 : 0);
        if (!c.exports) continue;
        // Urge 3 half the way off outweighs urge 0 a quarter of it off
        // (keys -20 and -25); the surplus half of 20 goes.
        EXPECT_EQ(ComSchedule(here)->TargetSector.lock(), SectorGrid::GetSector(2, 0));
        EXPECT_EQ(ComSchedule(here)->Amount, 10);
        EXPECT_EQ(ComSchedule(here)->ShipType, carrier);
        EXPECT_EQ(ComSchedule(here)->Fraction, kRed);
    }
}

// Three sectors beside the exporter ask for ore equally urgently: the one
// asking first in the grid's list gets the plan, whatever came and went
// before; a destroyed one is passed over; a new grid forgets the old grid's
// demands.
TEST_F(SectorDemandsTest, EqualDemandsGoByTheListAndADestroyedSectorIsPassedOver) {
    Grid(5, 3);
    const int32_t carrier = Carrier(kRed, 10, 1);
    const auto exportsTo = [&]() -> std::shared_ptr<Sector> {
        Sector& here = At(2, 1);
        here.SendComScheduleList.Clear();
        Ore(here, 1, 1, 120);
        Ore(At(4, 2), 1, 1, 80);
        here.SetShipCount(kRed, carrier, 10);
        EXPECT_TRUE(here.UpdateCommodityDemand(255));
        return ComSchedules(here) == 1 ? ComSchedule(here)->TargetSector.lock() : nullptr;
    };
    const std::shared_ptr<Sector> east = SectorGrid::GetSector(3, 1), west = SectorGrid::GetSector(1, 1),
                                  north = SectorGrid::GetSector(2, 0);
    for (const std::shared_ptr<Sector>& s : {east, west, north})
        CommodityDemand::Set(kOre, s, 2);
    EXPECT_EQ(exportsTo(), east);
    // Asked again, the east comes last; the others keep their order.
    ASSERT_TRUE(CommodityDemand::Remove(kOre, east.get()));
    CommodityDemand::Set(kOre, east, 2);
    EXPECT_EQ(exportsTo(), west);
    // A more urgent ask wins from anywhere in the list.
    CommodityDemand::Set(kOre, east, 3);
    EXPECT_EQ(exportsTo(), east);
    CommodityDemand::Set(kOre, east, 2);
    west->Destroy();
    EXPECT_EQ(exportsTo(), north);

    ASSERT_TRUE(SectorGrid::Clear());
    Grid(5, 3);
    EXPECT_EQ(exportsTo(), nullptr) << "nobody asks in the new grid";
}

TEST_F(SectorDemandsTest, CarrierScoresFitTheHoldToTheAmount) {
    General.SectorISTSpeedValue = 10;
    struct Case {
        int32_t cap, enmity;
        float speed;
        int32_t score;
    };
    const Case cases[] = {
        {15, 0, 0, 125}, {5, 0, 0, 100},  {10, 0, 0, 150},  {10, 1, 0, 200},
        {10, -1, 0, 100}, {15, 0, 2.5f, 150}, {0, 0, 0, 50}, {10, 0, kNaN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sector::CarrierScore(c.cap, 10, c.enmity, c.speed), c.score)
            << c.cap << " " << c.enmity << " " << c.speed;

    const float inf = std::numeric_limits<float>::infinity();
    struct Hold {
        float w, h;
        int32_t footprint, cap;
    };
    const Hold holds[] = {{10, 6, 1, 60}, {10.9f, 6.5f, 1, 60}, {10, 6, 2, 15}, {10, 6, 0, 60}, {10, 6, -3, 60},
                          {0, 6, 1, 0},   {-10, -6, 1, 0},      {kNaN, 6, 1, 0}, {inf, 6, 1, INT_MAX}, {inf, 0, 1, 0}};
    for (const Hold& h : holds) {
        Com(kOre).CargoWidth = Com(kOre).CargoHeight = h.footprint;
        EXPECT_EQ(Sector::HoldCapacity(h.w, h.h, kOre), h.cap) << h.w << " x " << h.h << " over " << h.footprint;
    }
}

// The best carrier among the fractions present: the fitting hold, the
// fraction the target's masters do not attack; a fraction both ends attack
// is passed over, and with no carrier the sector asks for one.
TEST_F(SectorDemandsTest, TheBestCarrierTakesThePlanOrTheSectorAsksForOne) {
    struct Case {
        const char* what;
        bool greenHostileToTarget, greenHostileHere;
        int32_t expectedFraction; // -1: the carrier request
    };
    const Case cases[] = {
        {"the fitting green hold wins", false, false, kGreen},
        {"the target's masters attack green", true, false, kRed},
        {"green is attacked at both ends, red stays", true, true, kRed},
        {"only green, attacked at both ends", true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        Grid(3, 1);
        Sector& here = At(0, 0);
        Sector& target = At(2, 0);
        Ore(here, 1, 1, 120);
        Ore(At(1, 0), 1, 1, 80);
        // Blue rules the target, red here.
        const int32_t settler = Settler();
        target.AddShipCount(kBlue, settler, 5);
        here.AddShipCount(kRed, settler, 5);
        const int32_t red = Carrier(kRed, 15, 1), green = Carrier(kGreen, 10, 1);
        here.AddShipCount(kRed, red, c.expectedFraction == -1 ? 0 : 1);
        here.AddShipCount(kGreen, green, 1);
        if (c.greenHostileToTarget) Hostile(kBlue, kGreen);
        if (c.greenHostileHere) Hostile(kRed, kGreen);
        const std::shared_ptr<SendComSchedule> s =
            here.CreateSendComSchedule(kOre, SectorGrid::GetSector(2, 0), 255);
        if (c.expectedFraction == -1) {
            EXPECT_EQ(s, nullptr);
            ASSERT_TRUE(ShipDemand::Has(-1, &here));
            EXPECT_EQ(ShipDemand::Get(-1, &here)->Purpose, 2);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Fraction, c.expectedFraction);
        EXPECT_EQ(s->Amount, 10);
        EXPECT_FALSE(ShipDemand::Has(-1, &here));
    }
}

// Two sectors with a station each: r = 2 x here / (here + there).
TEST_F(SectorDemandsTest, ShipDemandFollowsThePopulationAndStationlessSectorsDraw) {
    const int32_t settler = Settler();
    struct Case {
        const char* what;
        int32_t here, there;
        bool demands;
    };
    for (const Case& c : {Case{"r 0.7", 7, 13, true}, Case{"r 0.71", 71, 129, false},
                          Case{"no population anywhere", 0, 0, false}}) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        Grid(2, 1);
        Dock(100, 100);
        Dock(10100, 100);
        ASSERT_EQ(PopulatedSectorCount, 2);
        At(0, 0).AddShipCount(kRed, settler, c.here);
        At(1, 0).AddShipCount(kRed, settler, c.there);
        ShipDemand::Add(-1, 1, SectorGrid::GetSector(0, 0));
        Ship::ResetPopulationTimers();
        EXPECT_FLOAT_EQ(At(0, 0).UpdateShipDemand(255), 0);
        EXPECT_EQ(ShipDemand::Has(-1, &At(0, 0)), true) << "the carrier request stays";
        EXPECT_EQ(ShipDemand::Get(-1, &At(0, 0))->Purpose, c.demands ? 3 : 2);
    }

    // Without stations: a draw of 0 stands at the average, any other draw
    // crowded, so the sector serves the other's demand.
    for (int32_t draw : {0, 3}) {
        SCOPED_TRACE(draw);
        ResetWorld();
        Grid(2, 1);
        int32_t seed = 1;
        for (;; ++seed) {
            SeedRnd(seed);
            if (Rand(0, 3) == draw) break;
        }
        At(0, 0).AddShipCount(kGreen, settler, 4);
        ShipDemand::Add(-1, 0, SectorGrid::GetSector(1, 0));
        SeedRnd(seed);
        EXPECT_FLOAT_EQ(At(0, 0).UpdateShipDemand(255), 0);
        ASSERT_EQ(At(0, 0).SendShipScheduleList.ItemCount, draw == 0 ? 0 : 1);
        if (draw == 0) continue;
        const auto& s = At(0, 0).SendShipScheduleList.Items[0];
        EXPECT_EQ(s->TargetSector.lock(), SectorGrid::GetSector(1, 0));
        EXPECT_EQ(s->ShipType, settler);
        EXPECT_EQ(s->Fraction, kGreen);
    }
}

TEST_F(SectorDemandsTest, HeadStartGrowsWithTheCrowd) {
    General.SectorSDSimDelayDec = 0.8f;
    struct Case {
        double r;
        float start;
    };
    for (const Case& c : {Case{0.5, 0}, Case{1.2, 0}, Case{2.2, 0.398f}, Case{4.36, 1}, Case{50, 1}})
        EXPECT_NEAR(Sector::ShipDemandHeadStart(c.r), c.start, 0.001) << c.r;
}

// The candidate keys: 10 and a draw of -2 to 2 per kind served, 3 less for a
// fraction the target's masters attack (not for kind 2), and for any
// fraction one less per fraction and two more for each friendly one but the
// last.
TEST_F(SectorDemandsTest, ShipCandidatesAreKeyedAsTheirKindsAndFractionsServe) {
    Grid(2, 1);
    Sector& here = At(0, 0);
    const int32_t a = Settler(), b = Settler();
    Hull(b).SectorSDSendFlags = 1 | 4 | 8;
    here.AddShipCount(kRed, a, 2);
    here.AddShipCount(kGreen, a, 1);
    here.AddShipCount(kGreen, b, 1);
    At(1, 0).AddShipCount(kBlue, a, 9);
    Hostile(kBlue, kGreen);
    const auto& counts = here.GetShipTypeCounts();
    struct Case {
        const char* what;
        int32_t purpose, kind, row;
        std::vector<int32_t> keys;
        std::vector<std::vector<int32_t>> fractions;
    };
    // The draws in the order the types are met.
    const Case cases[] = {
        {"red, more ships", 1, 0, kRed + 1, {10}, {{kRed}}},
        {"green, attacked there: the welcome fails", 1, 0, kGreen + 1, {}, {}},
        {"green to spread: 3 less", 8, 3, kGreen + 1, {7, 7}, {{kGreen}, {kGreen}}},
        {"green, kind 2 keeps its key", 4, 2, kGreen + 1, {10}, {{kGreen}}},
        {"any fraction to spread", 8, 3, 0, {10 - 2 + 2, 10 - 1}, {{kRed, kGreen}, {kGreen}}},
        {"the purpose lacks the kind", 2, 3, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sector::ShipCandidate> list;
        SeedRnd(77);
        std::vector<int32_t> draws;
        for (size_t i = 0; i < c.keys.size(); ++i)
            draws.push_back(Rand(-2, 2));
        SeedRnd(77);
        EXPECT_EQ(here.AddShipCandidates(c.purpose, counts, c.kind, c.row, list, At(1, 0)),
                  (c.purpose >> c.kind & 1) != 0);
        ASSERT_EQ(list.size(), c.keys.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Key, c.keys[i] + draws[i]) << i;
            EXPECT_EQ(list[i].Fractions, c.fractions[i]) << i;
        }
    }
}

// From the Part's grid: corner -45,000, sectors 30,000 wide.
TEST_F(SectorDemandsTest, ACarrierAppearsTenUnitsInsideTheLiveSectorAlongTheBorder) {
    struct Case {
        int32_t fromC, fromR, toC, toR;
        int32_t x, y; // INT_MIN: drawn along the border
    };
    const Case cases[] = {
        {0, 0, 1, 0, -14990, INT_MIN}, {1, 0, 0, 0, -15010, INT_MIN},
        {0, 0, 0, 1, INT_MIN, -14990}, {0, 1, 0, 0, INT_MIN, -15010},
        {0, 0, 1, 1, -14990, -14990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromC << "," << c.fromR << " to " << c.toC << "," << c.toR);
        ResetWorld();
        Grid(3, 3, -45000, -45000, 30000);
        Sector& from = At(c.fromC, c.fromR);
        Sector& into = At(c.toC, c.toR);
        into.SetActive(1, 1);
        const int32_t carrier = Carrier(kRed, 3, 2, 4);
        Put(Hull(carrier).SectorSimTotalEquip, kGun, 2.0f);
        from.AddShipCount(kRed, carrier, 1);
        Put(from.Count, kOre, 50.0f);
        Put(from.Count, kGun, 5.0f);
        const auto schedule = std::make_shared<SendComSchedule>();
        schedule->TargetSector = SectorGrid::GetSector(c.toC, c.toR);
        schedule->ComType = kOre;
        schedule->Amount = 10;
        schedule->ShipType = carrier;
        schedule->Fraction = kRed;
        SeedRnd(5);
        const int32_t along = Rand(-14990, 14990);
        SeedRnd(5);
        ASSERT_TRUE(from.ExecuteSendComSchedule(schedule));
        ASSERT_EQ(Ship::ShipList.ItemCount, 1);
        const Ship& ship = *Ship::ShipList.Items[0];
        const int32_t centreX = -45000 + 30000 * c.toC + 15000, centreY = -45000 + 30000 * c.toR + 15000;
        const int32_t fromCentreX = -45000 + 30000 * c.fromC + 15000, fromCentreY = -45000 + 30000 * c.fromR + 15000;
        EXPECT_EQ(ship.XPos, static_cast<float>(c.x != INT_MIN ? c.x : fromCentreX + along));
        EXPECT_EQ(ship.YPos, static_cast<float>(c.y != INT_MIN ? c.y : fromCentreY + along));
        EXPECT_EQ(ship.Fraction, kRed);
        // Heading for the target's centre, give or take ten degrees.
        const float bearing = GetAngle(ship.XPos, ship.YPos, static_cast<float>(centreX), static_cast<float>(centreY));
        EXPECT_LE(std::abs(GetAngleDifference(ship.Angle, bearing)), 10.0f);
        EXPECT_FLOAT_EQ(ship.SollSpeed, 4);
        EXPECT_FLOAT_EQ(ship.SpeedTemp, 4);
        EXPECT_NEAR(ship.XSpeed, std::sin(Radians(ship.Angle)) * 4, 1e-4);
        EXPECT_NEAR(ship.YSpeed, -std::cos(Radians(ship.Angle)) * 4, 1e-4);
        // Six units fit the 3 x 2 hold; the order shrinks to them and the
        // stock pays them and the carrier's gear.
        EXPECT_EQ(ship.CountInCargo(kOre), 6);
        EXPECT_EQ(schedule->Amount, 6);
        EXPECT_FLOAT_EQ(Stock(from), 44);
        EXPECT_FLOAT_EQ(Stock(from, kGun), 3);
        EXPECT_EQ(from.GetShipCount(kRed, carrier), 0);
        EXPECT_EQ(ship.GetIntersectorTarget(), schedule) << "the carrier takes its order";
    }
}

// A live sector ranks its idle carriers of the type and fraction by how well
// their free holds fit, and the best one takes the order.
TEST_F(SectorDemandsTest, ALiveSectorRanksItsCarriersAndTheBestTakesTheOrder) {
    Grid(2, 1);
    Sector& here = At(0, 0);
    here.SetActive(1, 1);
    const int32_t fifteen = Carrier(kRed, 5, 3), five = Carrier(kRed, 5, 1), ten = Carrier(kRed, 5, 2);
    const int32_t green = Carrier(kGreen, 5, 2);
    struct Made {
        int32_t type, fraction;
        bool trades;
    };
    std::vector<std::shared_ptr<Ship>> ships;
    for (const Made& m : {Made{fifteen, kRed, true}, Made{five, kRed, true}, Made{ten, kRed, true},
                          Made{ten, kRed, false}, Made{green, kGreen, true}, Made{ten, kRed, true}}) {
        const std::shared_ptr<Ship> ship = Ship::Create(m.type, 100, 100);
        ship->SetFraction(m.fraction, 1);
        if (!m.trades) ship->HasAI = 0;
        SectorGrid::AssignObject(ship);
        ships.push_back(ship);
    }
    // The last already carries an order.
    ships[5]->IntersectorTarget = std::make_shared<SendComSchedule>();
    here.Update();
    SendComSchedule s;
    s.TargetSector = SectorGrid::GetSector(1, 0);
    s.ComType = kOre;
    s.Amount = 10;
    struct Case {
        int32_t type;
        std::vector<std::pair<int32_t, size_t>> ranked;
    };
    for (const Case& c : {Case{fifteen, {{125, 0}}}, Case{ten, {{150, 2}}}}) {
        s.ShipType = c.type;
        s.Fraction = kRed;
        const Sector::RankedShips ranked = Sector::GetShipsForComSchedule(s, Vessels(ships));
        ASSERT_EQ(ranked.size(), c.ranked.size());
        for (size_t i = 0; i < ranked.size(); ++i) {
            EXPECT_EQ(ranked[i].first, c.ranked[i].first);
            EXPECT_EQ(ranked[i].second, ships[c.ranked[i].second]);
        }
    }
    // Several of one type: the best fitting free hold first.
    std::vector<std::shared_ptr<Ship>> same;
    for (int32_t i = 0; i < 3; ++i) {
        same.push_back(Ship::Create(fifteen, 200, 200));
        same.back()->SetFraction(kRed, 1);
        same.back()->HasAI = 2;
        same.back()->AdditionalBehaviour = 1;
    }
    ASSERT_EQ(same[1]->AddCargo(kCrate, 2, 0, nullptr, -1), 0); // 7 of 15 cells free
    ASSERT_EQ(same[2]->AddCargo(kGun, 5, 0, nullptr, -1), 0);   // 10 free
    s.ShipType = fifteen;
    const Sector::RankedShips ranked = Sector::GetShipsForComSchedule(s, Vessels(same));
    ASSERT_EQ(ranked.size(), 3u);
    EXPECT_EQ(ranked[0].second, same[2]);
    EXPECT_EQ(ranked[0].first, 150);
    EXPECT_EQ(ranked[1].second, same[0]);
    EXPECT_EQ(ranked[1].first, 125);
    EXPECT_EQ(ranked[2].second, same[1]);
    EXPECT_EQ(ranked[2].first, 120);

    auto schedule = std::make_shared<SendComSchedule>(s);
    here.SendComScheduleList.AddLast(schedule);
    EXPECT_TRUE(here.ExecuteSendComSchedules());
    EXPECT_EQ(here.SendComScheduleList.ItemCount, 0) << "a schedule runs once";
    EXPECT_EQ(ships[0]->GetIntersectorTarget(), schedule);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(ships[i]->GetIntersectorTarget(), nullptr) << i;
    // Refused by all (no delivery bit among the candidates): nobody has it,
    // and it is gone all the same.
    auto refused = std::make_shared<SendComSchedule>(s);
    refused->ShipType = ten;
    ships[2]->AdditionalBehaviour = 0;
    here.SendComScheduleList.AddLast(refused);
    EXPECT_TRUE(here.ExecuteSendComSchedules());
    EXPECT_EQ(here.SendComScheduleList.ItemCount, 0);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(ships[i]->GetIntersectorTarget(), nullptr) << i;

    // The ship schedules take the idle waypoint followers of the type and
    // fraction, in order.
    ships[2]->HasAI = 1;
    ships[3]->HasAI = 1;
    SendShipSchedule send;
    send.ShipType = ten;
    send.Fraction = kRed;
    const Sector::RankedShips followers = Sector::GetShipsForShipSchedule(send, Vessels(ships));
    ASSERT_EQ(followers.size(), 2u);
    EXPECT_EQ(followers[0].second, ships[2]);
    EXPECT_EQ(followers[1].second, ships[3]);
}

// Unfolding hands a pending transfer to the new ships: a carrier takes it
// with goods from the stock, and what does not fit goes back to the stock,
// which the unfolding then hands to the other trader; when every new ship
// refuses (no delivery bit), it stays pending.
TEST_F(SectorDemandsTest, UnfoldingHandsAPendingTransferToANewCarrier) {
    struct Case {
        int32_t delivers, stock, amount;
        int32_t pending, carried, aboard;
    };
    for (const Case& c : {Case{1, 5, 5, 0, 5, 5}, Case{1, 14, 14, 0, 10, 14}, Case{0, 5, 5, 1, 0, 5}}) {
        SCOPED_TRACE(testing::Message() << c.delivers << " " << c.amount);
        ResetWorld();
        Grid(2, 1);
        Sector& here = At(0, 0);
        const int32_t carrier = Carrier(kRed, 10, 1);
        Hull(carrier).Fractions = {kRed};
        Hull(carrier).DefaultAdditionalBehaviour[kRed] = c.delivers;
        here.AddShipCount(kRed, carrier, 2);
        Put(here.Count, kOre, static_cast<float>(c.stock));
        auto schedule = std::make_shared<SendComSchedule>();
        schedule->TargetSector = SectorGrid::GetSector(1, 0);
        schedule->ComType = kOre;
        schedule->Amount = c.amount;
        schedule->ShipType = carrier;
        schedule->Fraction = kRed;
        here.SendComScheduleList.AddLast(schedule);
        ASSERT_TRUE(here.SetActive(1, 0));
        EXPECT_EQ(here.SendComScheduleList.ItemCount, c.pending);
        int32_t aboard = 0, carried = 0, orders = 0;
        for (const auto& ship : Ship::ShipList.ToArray()) {
            aboard += ship->CountInCargo(kOre);
            if (ship->GetIntersectorTarget() != schedule) continue;
            ++orders;
            carried = ship->CountInCargo(kOre);
        }
        EXPECT_EQ(orders, 1 - c.pending);
        EXPECT_EQ(carried, c.carried);
        EXPECT_EQ(aboard, c.aboard);
    }
}

// A row of four: ore nobody trades at (0, 0), a buyer at (3, 0) with none, a
// station elsewhere holding 90; (0, 0) has the only carrier. One commodity
// run carries the plan's ore and the carrier's gear the whole way through
// the folded sectors; when (2, 0) is live the carrier is made at its border
// with the ore aboard. Nothing stays in the sectors between, nobody is left
// in transit, and the plan tells what left and what arrived.
TEST_F(SectorDemandsTest, APlanCarriesItsGoodsThroughFoldedSectorsInOneRun) {
    for (const bool liveOnTheWay : {false, true}) {
        SCOPED_TRACE(liveOnTheWay ? "(2, 0) live" : "all folded");
        ResetWorld();
        Grid(4, 1);
        General.SectorISTSimDelay = 1000;
        General.SectorSDSimDelay = INT_MAX;
        Sector& a = At(0, 0);
        Sector& d = At(3, 0);
        if (liveOnTheWay) At(2, 0).SetActive(1, 1);
        Dock(-500, -500, 1, 90);
        const int32_t carrier = Carrier(kRed, 10, 1);
        Put(Hull(carrier).SectorSimTotalEquip, kGun, 1.0f);
        Ore(a, 0, 0, 10);
        Put(a.Count, kGun, 3.0f);
        Ore(d, 2, 1, 0, 0);
        a.AddShipCount(kRed, carrier, 1);

        d.UpdateCommodityDemand(255);
        ASSERT_TRUE(CommodityDemand::Has(kOre, &d));
        a.UpdateCommodityDemand(255);
        ASSERT_EQ(ComSchedules(a), 1);
        const std::shared_ptr<SendComSchedule> plan = ComSchedule(a);
        EXPECT_EQ(plan->Amount, 10);
        EXPECT_EQ(plan->SourceSector.lock().get(), &a);
        EXPECT_EQ(plan->Carried, -1);

        RunComSchedules();
        EXPECT_EQ(ComSchedules(a), 0);
        EXPECT_FLOAT_EQ(Stock(a), 0);
        EXPECT_FLOAT_EQ(Stock(a, kGun), 2);
        EXPECT_EQ(a.GetShipCount(kRed, carrier), 0);
        EXPECT_EQ(plan->Carried, 10);
        for (int32_t c = 1; c <= 2; ++c) {
            EXPECT_FLOAT_EQ(Stock(At(c, 0)), 0) << c;
            EXPECT_EQ(At(c, 0).GetShipCount(-1, -1), 0) << c;
            EXPECT_EQ(At(c, 0).GetTransitShipCount(kRed, carrier), 0) << c;
        }
        if (liveOnTheWay) {
            ASSERT_EQ(Ship::ShipList.ItemCount, 1);
            const Ship& ship = *Ship::ShipList.Items[0];
            EXPECT_FLOAT_EQ(ship.XPos, 20010) << "10 units inside (2, 0)";
            EXPECT_EQ(ship.CountInCargo(kOre), 10);
            EXPECT_EQ(ship.GetIntersectorTarget(), plan);
            EXPECT_EQ(plan->Delivered, -1) << "on its way";
            continue;
        }
        EXPECT_FLOAT_EQ(Stock(d), 10);
        EXPECT_FLOAT_EQ(Stock(d, kGun), 1);
        EXPECT_EQ(d.GetShipCount(kRed, carrier), 1);
        EXPECT_EQ(d.GetTransitShipCount(kRed, carrier), 0);
        EXPECT_EQ(plan->Delivered, 10);
        for (int32_t c = 0; c < 4; ++c)
            ExpectCountsAgree(At(c, 0));

        // A ship schedule still moves one sector a run, ship and gear, no transit.
        const int32_t settler = Settler();
        Put(Hull(settler).SectorSimTotalEquip, kGun, 1.0f);
        a.AddShipCount(kGreen, settler, 1);
        ASSERT_NE(a.SendShipToSector2(settler, kGreen, SectorGrid::GetSector(2, 0)), nullptr);
        RunShipSchedules();
        EXPECT_EQ(a.SendShipScheduleList.ItemCount, 0);
        EXPECT_EQ(a.GetShipCount(kGreen, settler), 0);
        EXPECT_EQ(At(1, 0).GetShipCount(kGreen, settler), 1);
        EXPECT_EQ(At(1, 0).GetTransitShipCount(kGreen, settler), 0);
        EXPECT_FLOAT_EQ(Stock(a, kGun), 1);
        EXPECT_FLOAT_EQ(Stock(At(1, 0), kGun), 1);
    }
}

// A carrier that folds on its way, goods aboard, is counted in transit there
// and is not offered for the sector's own plans; the sector carries its plan
// on at the next run, and the transit count falls as it leaves. Folded in its
// target, it has delivered. With nothing aboard it is a ship like any other.
TEST_F(SectorDemandsTest, ACarrierFoldedOnItsWayGoesOnAtTheNextRun) {
    struct Case {
        int32_t foldAt, aboard;
        int32_t transit, plans;
        float stockThere, stockAtTarget;
        int32_t delivered;
    };
    for (const Case& c : {Case{1, 6, 1, 1, 6, 6, 6}, Case{2, 6, 0, 0, 6, 6, 6}, Case{1, 0, 0, 0, 0, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << "folded at " << c.foldAt << " with " << c.aboard);
        ResetWorld();
        Grid(3, 1);
        General.SectorISTSimDelay = 1000;
        General.SectorSDSimDelay = INT_MAX;
        Sector& there = At(c.foldAt, 0);
        const auto [ship, plan] = CarrierOnItsWay(c.foldAt, c.aboard, c.aboard);
        ASSERT_FALSE(HasFailure());
        const int32_t carrier = plan->ShipType;
        there.Update();
        EXPECT_EQ(ship->Removed, 1) << "folded";
        EXPECT_EQ(there.GetShipCount(kRed, carrier), 1);
        EXPECT_EQ(there.GetTransitShipCount(kRed, carrier), c.transit);
        EXPECT_EQ(there.GetShipTypeCounts()[kRed + 1][carrier + 1], 1 - c.transit);
        EXPECT_EQ(ComSchedules(there), c.plans);
        EXPECT_FLOAT_EQ(Stock(there), c.stockThere);
        if (c.plans == 1) {
            EXPECT_EQ(ComSchedule(there), plan);
        }

        RunComSchedules();
        EXPECT_EQ(there.GetTransitShipCount(kRed, carrier), 0);
        EXPECT_FLOAT_EQ(Stock(At(2, 0)), c.stockAtTarget);
        EXPECT_EQ(At(2, 0).GetShipCount(kRed, carrier), c.delivered >= 0 ? 1 : 0);
        EXPECT_EQ(plan->Delivered, c.delivered);
        for (int32_t k = 0; k < 3; ++k)
            ExpectCountsAgree(At(k, 0));
    }
}

// A carrier flying into the live sector its plan targets has brought the
// goods aboard, whatever it does there next (a full hold sells at the nearest
// dock before its delivery run ends the order); flying into another live
// sector it has not. What comes in is what is aboard, at most the plan's.
TEST_F(SectorDemandsTest, ACarrierEnteringItsLiveTargetHasDelivered) {
    struct Case {
        int32_t enters, aboard, delivered;
    };
    for (const Case& c : {Case{2, 6, 6}, Case{2, 10, 8}, Case{2, 0, 0}, Case{1, 6, -1}}) {
        SCOPED_TRACE(testing::Message() << "enters " << c.enters << " with " << c.aboard);
        ResetWorld();
        Grid(3, 1);
        At(1, 0).SetActive(1, 1);
        At(2, 0).SetActive(1, 1);
        const auto [ship, plan] = CarrierOnItsWay(c.enters, c.aboard, 8);
        ASSERT_FALSE(HasFailure());
        At(c.enters, 0).Update();
        EXPECT_EQ(ship->Removed, 0);
        EXPECT_EQ(plan->Delivered, c.delivered);
        EXPECT_EQ(ship->GetIntersectorTarget(), plan) << "its own delivery run ends the order";
    }
}

// Bad data runs without a crash, a hang or a read outside a table.
TEST_F(SectorDemandsTest, BadDataRunsThroughEveryStep) {
    struct Case {
        const char* what;
        float w, h;
        int32_t footprint, columns, rows, ideal;
    };
    const Case cases[] = {
        {"holds of size 0", 0, 0, 1, 3, 3, 30},      {"negative holds", -5, -5, 1, 3, 3, 30},
        {"holds that are not numbers", kNaN, kNaN, 1, 3, 3, 30}, {"footprint 0", 4, 4, 0, 3, 3, 30},
        {"one row, no ideal number", 4, 4, 1, 4, 1, -5},       {"a negative ideal number", 4, 4, 1, 3, 3, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetWorld();
        Grid(c.columns, c.rows);
        General.IdealShipNumPerSector = c.ideal;
        Com(kOre).CargoWidth = Com(kOre).CargoHeight = c.footprint;
        const int32_t carrier = Carrier(kRed, c.w, c.h, kNaN), settler = Settler();
        Hull(carrier).SectorSDSendFlags = 15;
        Hull(carrier).PopulationCount = 1;
        for (const auto& s : AllSectorList.ToArray()) {
            Ore(*s, 0, 0, 40);
            s->AddShipCount(kRed, carrier, 3);
            s->AddShipCount(kGreen, settler, 60);
        }
        Ore(At(1, 0), 2, 1, 0, -1);
        // Records a map left in a sector without stations, one of a fraction
        // outside the table.
        ShipDemand::Add(-1, 2, SectorGrid::GetSector(0, 0));
        ShipDemand::Add(7, 1, SectorGrid::GetSector(1, 0));
        CommodityDemand::Set(kOre, SectorGrid::GetSector(0, 0), 9);
        for (int32_t round = 0; round < 3; ++round) {
            for (const auto& s : AllSectorList.ToArray()) {
                s->UpdateCommodityDemand(255);
                s->UpdateShipDemand(255);
            }
            RunComSchedules();
            RunShipSchedules();
        }
        for (const auto& s : AllSectorList.ToArray())
            ExpectCountsAgree(*s);
    }
}

} // namespace
