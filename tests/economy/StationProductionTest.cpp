// A station's frame: production toward targets, ship building with its
// choice, pace and tokens, the counts around it and its landed ships.
#include "StationTestSupport.h"

#include "core/Log.h"
#include "core/Random.h"
#include "world/Camera.h"

#include <climits>
#include <cmath>

namespace {

class StationProductionTest : public StationFixture {
  protected:
    void SetUp() override {
        StationFixture::SetUp();
        Kind = AddStationType();
        FrameNumber = 1;
    }
    void TearDown() override {
        fTimeMult = 1;
        FrameNumber = 0;
        StationFixture::TearDown();
    }
    // A station producing ore as given, from a stock of `stock`.
    std::shared_ptr<Station> Producer(int32_t production, int32_t delay, int32_t target, int32_t stock) {
        StationCommodityInfo& info = Info(Kind, kOre);
        info = {stock, stock, production, delay, target};
        return MakeStation(Kind);
    }
    int32_t Kind = 0;
};

TEST_F(StationProductionTest, ProductionWorksTowardItsTarget) {
    struct Case {
        const char* What;
        int32_t Production, Delay, Target, Stock;
        float TimeStep;
        std::vector<int32_t> Stocks;
    };
    const std::vector<Case> cases{
        {"up to 12 and held", 5, 1000, 12, 10, 1001, {15, 15, 15}},
        {"held at 12 from both sides", 5, 1000, -12, 20, 1001, {15, 10, 15, 10}},
        {"consumed down to 0", -3, 1000, 0, 7, 1001, {4, 1, 0, 0}},
        {"consumed down to 12 and held", -3, 1000, 12, 17, 1001, {14, 11, 11}},
        {"consumption held at 12 from below", -3, 1000, -12, 5, 1001, {8, 11, 14, 11}},
        {"not due yet", 5, 1000, 0, 0, 999, {0, 5}},
        {"a delay of 5: three steps a frame", 1, 5, 0, 0, kTimerStep, {3, 6}},
        {"a delay of 0 counts as 1", 1, 0, 0, 0, kTimerStep, {14, 28}},
        {"no production", 0, 1000, 0, 9, 1001, {9}},
        {"saturates", INT_MAX, 1, 0, INT_MAX, 1001, {INT_MAX}},
        {"a negative delay is overdue at once", -5, -100, 0, 6, kTimerStep, {1, 0}},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<Station> s = Producer(c.Production, c.Delay, c.Target, c.Stock);
        fTimeMult = c.TimeStep / kTimerStep;
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.Stocks.size(); ++i) {
            s->Update();
            seen.push_back(s->Count[kOre]);
        }
        EXPECT_EQ(seen, c.Stocks) << c.What;
        ClearWorld();
    }
}

// Two stations in whole world frames (a camera keeps them active) for
// 3,000 frames of 14.428572 time units, checked against a table worked out
// by hand. The works' ore (5 per 1,000 up to 12), rations (4 per 500 held at
// 50), cells (7 per 5: a delay shorter than a frame) and shells (2 per 10: a
// frame and a half per frame); the depot only holds 46 ore. Stock ranges are
// single values, so the seed only fixes the draws nobody reads.
//
// Steps: a timer of d is due in the frame where n x 14.428572 >= d first:
//   d = 1000: 69 x 14.43 = 995.6, 70 x 14.43 = 1010.0 -> every 70th frame;
//   d = 500: 34 x 14.43 = 490.6, 35 x 14.43 = 505.0 -> every 35th frame;
//   d = 5 and d = 10: due every frame. k = 14.428572 / 5 = 2.886: 2 steps, and
//   as Round (1 / 0.886) = 1 a third on every frame: 21 cells a frame.
//   k = 1.443 for d = 10: 1 step, and Round (1 / 0.443) = 2: a second one on
//   even frame numbers: frame n has n + n div 2 steps of 2 shells.
// Ore: 10 until frame 70, then 15 (a step of 5 past 12 is not cut; 15 holds).
// Rations: 80 down by 4 a step to 48 after 8 steps (frame 280); then below
//   |-50| consumption turns to production: odd steps from the 9th give 52,
//   even ones 48. Frame 1000: 28 steps -> 48; 2080: 59 -> 52; 3000: 85 -> 52.
// Prices (ore by stock, 100..300, rational curve, u = 0 so n = the stock,
// avg the mean of both stations' ore, recounted every frame here):
//   works 10, depot 46, avg 28: works n <= avg: f = 100 - 200 x (10 / (10 - 84))^2
//     = 96.348 -> Ceil (100 + 192.695) = 293; depot n > avg: f = 50 x (28 / 46)^2
//     = 18.526 -> Ceil (137.051) = 138.
//   works 15, depot 46, avg 30.5: f = 100 - 200 x (15 / (15 - 91.5))^2 = 92.311
//     -> Ceil (284.621) = 285; depot f = 50 x (30.5 / 46)^2 = 21.981 -> Ceil
//     (143.963) = 144.
//   Rations have a fixed price: (20 + 40) / 2 = 30, multiplied by 1.5 above
//   the minimum: 20 + 10 x 1.5 = 35.
// History: a sample each 30,000 units, due at frame 2080 (2079 x 14.43 =
//   29997.0, 2080 x 14.43 = 30011.4); until then the newest entry is the
//   first price, 293, then 285 with 293 before it. The rations' first
//   history is their stored price, 30, without the multiplier; the first
//   sample is the asked price, 35.
TEST_F(StationProductionTest, ThreeThousandFramesOfTwoStationsMatchTheHandWorkedTable) {
    constexpr int32_t kRations = kCrate, kCells = kPod;
    General.AverageCommodityCountDelay = 0;
    General.PriceHistoryDelay = 30000;
    Priced(kOre, 2, 100, 300);
    Priced(kRations, 0, 20, 40);
    Info(Kind, kOre) = {10, 10, 5, 1000, 12, 3, 1.0f};
    Info(Kind, kRations) = {80, 80, -4, 500, -50, 3, 1.5f};
    Info(Kind, kCells) = {0, 0, 7, 5, 0, 0, 1.0f};
    Info(Kind, kShells) = {0, 0, 2, 10, 0, 0, 1.0f};
    const int32_t depotKind = AddStationType();
    Info(depotKind, kOre) = {46, 46, 0, 0, 0, 3, 1.0f};
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    SeedRnd(3000);
    const std::shared_ptr<Station> works = MakeStation(Kind, 0, 0);
    const std::shared_ptr<Station> depot = MakeStation(depotKind, 300, 0);
    Station::InitAverageCommodityStats();

    struct Row {
        int32_t Frame;
        int32_t Ore, Rations, Cells, Shells, DepotOre;
        int32_t OrePrice, DepotOrePrice, RationsPrice, NewestOreSample, OreSampleBefore, NewestRationsSample;
    };
    // OreSampleBefore 0: not checked (a random walk drawn by InitPrices).
    const std::vector<Row> table{
        {0, 10, 80, 0, 0, 46, 293, 138, 35, 293, 0, 30},
        {34, 10, 80, 714, 102, 46, 293, 138, 35, 293, 0, 30},
        {35, 10, 76, 735, 104, 46, 293, 138, 35, 293, 0, 30},
        {69, 10, 76, 1449, 206, 46, 293, 138, 35, 293, 0, 30},
        {70, 15, 72, 1470, 210, 46, 285, 144, 35, 293, 0, 30},
        {280, 15, 48, 5880, 840, 46, 285, 144, 35, 293, 0, 30},
        {315, 15, 52, 6615, 944, 46, 285, 144, 35, 293, 0, 30},
        {1000, 15, 48, 21000, 3000, 46, 285, 144, 35, 293, 0, 30},
        {2079, 15, 52, 43659, 6236, 46, 285, 144, 35, 293, 0, 30},
        {2080, 15, 52, 43680, 6240, 46, 285, 144, 35, 285, 293, 35},
        {3000, 15, 52, 63000, 9000, 46, 285, 144, 35, 285, 293, 35},
    };
    size_t next = 0;
    for (int32_t frame = 0; frame <= 3000 && next < table.size(); ++frame) {
        if (frame > 0) {
            FrameNumber = frame;
            GameObject::UpdateAll();
        }
        if (table[next].Frame != frame) continue;
        const Row& want = table[next++];
        SCOPED_TRACE(frame);
        ASSERT_EQ(works->UpdateState, 1);
        EXPECT_EQ(works->Count[kOre], want.Ore);
        EXPECT_EQ(works->Count[kRations], want.Rations);
        EXPECT_EQ(works->Count[kCells], want.Cells);
        EXPECT_EQ(works->Count[kShells], want.Shells);
        EXPECT_EQ(depot->Count[kOre], want.DepotOre);
        EXPECT_EQ(works->GetPrice(kOre, 0, 0, 0, 0), want.OrePrice);
        EXPECT_EQ(depot->GetPrice(kOre, 0, 0, 0, 0), want.DepotOrePrice);
        EXPECT_EQ(works->GetPrice(kRations, 0, 0, 0, 0), want.RationsPrice);
        const std::vector<int32_t>& history = works->PriceHistory[kOre];
        ASSERT_EQ(history.size(), 30u);
        EXPECT_EQ(history.back(), want.NewestOreSample);
        if (want.OreSampleBefore != 0) {
            EXPECT_EQ(history[history.size() - 2], want.OreSampleBefore);
        }
        EXPECT_EQ(works->PriceHistory[kRations].back(), want.NewestRationsSample);
    }
    EXPECT_EQ(next, table.size());
}

TEST_F(StationProductionTest, ShipTypesAreChosenByWeight) {
    for (int i = 0; i < 3; ++i)
        AddHull(1, 1, 0);
    Hull(1).RandomDefault = 1;
    struct Case {
        std::vector<int32_t> Weights;
        std::vector<int32_t> TypeOfDraw; // by r from 1
    };
    for (const Case& c : {Case{{0, 3, 1}, {1, 1, 1, 2}}, Case{{-7, -1, 1}, {1, 2}}, Case{{0, 0, 0}, {}},
                          Case{{INT_MAX, INT_MAX, 0}, {}}}) {
        Kind = AddStationType();
        Dock(Kind).ShipCreationList = c.Weights;
        const std::shared_ptr<Station> s = MakeStation(Kind);
        if (c.TypeOfDraw.empty()) {
            if (c.Weights[0] == 0) {
                EXPECT_EQ(s->ChooseShipToProduce(), -1);
                EXPECT_EQ(s->StartShipProduction(-1, -1), 0);
            } else {
                EXPECT_EQ(s->ChooseShipToProduce(), 0) << "the sum is capped for the draw";
            }
            continue;
        }
        for (int32_t seed = 1; seed < 40; ++seed) {
            SeedRnd(seed);
            const int32_t r = Rand(1, static_cast<int32_t>(c.TypeOfDraw.size()));
            SeedRnd(seed);
            EXPECT_EQ(s->ChooseShipToProduce(), c.TypeOfDraw[static_cast<size_t>(r - 1)]) << r;
        }
        EXPECT_TRUE(s->CanProduceShipType(1));
        EXPECT_FALSE(s->CanProduceShipType(c.Weights[0] == 0 ? 0 : 5));
    }
}

TEST_F(StationProductionTest, TheFractionsShareSetsTheBuildingPace) {
    Fraction::Types[1].IdealPopulation = 50;
    Fraction::Types[1].PopulationBalanceActivity = 1;
    General.IdealTotalPop = 80;
    General.PopulationCountDelay = 1e9f;
    const std::shared_ptr<Station> s = MakeStation(Kind);
    s->Fraction = 1;
    struct Case {
        int32_t Total, Own;
        float Activity;
        float Factor;
    };
    for (const Case c : {Case{80, 20, 1, 0.75f}, Case{80, 60, 1, 1 / 0.75f}, Case{80, 40, 1, 1},
                         Case{160, 80, 1, 2}, Case{0, 0, 1, 1}, Case{80, 20, 0, 1}, Case{80, 20, NAN, 1},
                         Case{80, 80, 100, 8388608.0f}, Case{8, 0, 1, 0}}) {
        Ship::PopulationTimer = Ship::FractionPopulationTimer = 0;
        Ship::PopulationTotal = c.Total;
        Ship::FractionPopulationTable = {0, c.Own, 0};
        Fraction::Types[1].PopulationBalanceActivity = c.Activity;
        s->ResetPopulationTimer();
        EXPECT_NEAR(s->GetProductionSpeed(), c.Factor, c.Factor * 1e-5) << c.Total << " " << c.Own;
    }
    // The countdown runs at 1 / factor of the normal rate.
    const int32_t hull = AddHull(1, 1, 0);
    Dock(Kind).ShipCreationList[static_cast<size_t>(hull)] = 1;
    Dock(Kind).ShipCreationDelayMin = Dock(Kind).ShipCreationDelayMax = 1000;
    s->ProductionFactor = 0.5f;
    s->ProductionFactorTimer = 0;
    s->ShipCreationTimer = 1000;
    s->UpdateShipProduction();
    EXPECT_FLOAT_EQ(s->ShipCreationTimer, 1000 - 2 * kTimerStep);
}

TEST_F(StationProductionTest, AFinishedShipWaitsAtTheLandingZoneAndRaisesItsToken) {
    const int32_t hull = AddHull(1, 1, 0);
    Dock(Kind).ShipCreationList[static_cast<size_t>(hull)] = 1;
    Dock(Kind).ShipCreationDelayMin = Dock(Kind).ShipCreationDelayMax = 100;
    Dock(Kind).SESysEventTime = 500;
    Dock(Kind).MaxLanded = 3;
    Dock(Kind).LandingZoneX = 40;
    const std::shared_ptr<Station> s = MakeStation(Kind, 1000, 2000);
    s->ProductionFactor = 1;
    s->ProductionFactorTimer = 0;
    s->ShipCreationTimer = 1;
    s->UpdateShipProduction();
    // The new ship stood still in the landing zone: it landed, at the station's own position.
    EXPECT_EQ(Ship::ShipList.ItemCount, 0);
    ASSERT_EQ(s->LandedShips->ItemCount, 1);
    const auto& ship = static_cast<const Ship&>(*s->LandedShips->Items[0]);
    EXPECT_EQ(ship.XPos, 1000);
    EXPECT_EQ(ship.YPos, 2000);
    EXPECT_EQ(ship.LandedOn, s);
    ASSERT_EQ(s->SEEvent.ItemCount, 2) << "ShipLanded, then ShipProdFinished";
    EXPECT_EQ(s->SEEvent.Items[0]->GetParam(0), 1);
    EXPECT_EQ(s->SEEvent.Items[1]->ParamList, (std::vector<int32_t>{3, hull, ship.Fraction}));
    EXPECT_EQ(s->SEEvent.Items[1]->LifeTime, 500);
    EXPECT_EQ(s->NextShip2Create, hull);
    EXPECT_EQ(s->ShipCreationTimer, 100);

    // A ship type outside the table makes nothing, raises nothing and starts anew.
    s->NextShip2Create = 77;
    s->ShipCreationTimer = 0;
    s->UpdateShipProduction();
    EXPECT_EQ(s->LandedShips->ItemCount + Ship::ShipList.ItemCount, 1);
    EXPECT_EQ(s->SEEvent.ItemCount, 2);
    EXPECT_EQ(s->NextShip2Create, hull);
    EXPECT_EQ(s->CreateShip(-1, 1), nullptr);
}

TEST_F(StationProductionTest, CountsAroundTheStationAndLandedShips) {
    const int32_t small = AddHull(1, 1, 0), big = AddHull(1, 1, 0);
    Hull(small).PopulationCount = 3;
    Hull(big).PopulationCount = 5;
    Dock(Kind).MaxLanded = 2;
    const std::shared_ptr<Station> s = MakeStation(Kind, 100, 100);
    const auto ship = [](int32_t type, float x, int32_t fraction) {
        const std::shared_ptr<Ship> sh = Ship::Create(type, 0, 0);
        sh->XPos = x;
        sh->YPos = 100;
        sh->Fraction = fraction;
        return sh;
    };
    ship(small, 150, 2);
    ship(big, 199, 0);
    ship(big, 201, 0);
    const std::shared_ptr<Ship> landed = ship(small, 5000, 1);
    s->Land(landed, 0, 1);
    EXPECT_EQ(s->CountShipsInRadius(100, 0), (std::vector<int32_t>{2, 1, 1}));
    EXPECT_EQ(s->CountShipsInRadius(100, 1), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(s->CountPopulationInRadius(100, 0), (std::vector<int32_t>{8, 5, 0, 3}));
    EXPECT_EQ(s->CountPopulationInRadius(100, 1), (std::vector<int32_t>{11, 5, 3, 3}));
    EXPECT_EQ(s->CountShipsInRadius(INT_MAX, 0)[0], 4) << "the listed ship is still in space";
    EXPECT_EQ(s->CountShipsInRadius(-5, 0)[0], 0);

    // A removed landed ship leaves the list without disturbing the walk.
    const std::shared_ptr<Ship> second = ship(small, 5000, 1);
    s->Land(second, 0, 1);
    landed->Remove();
    s->Update();
    ASSERT_EQ(s->LandedShips->ItemCount, 1);
    EXPECT_EQ(s->LandedShips->Items[0], second);
}

} // namespace
