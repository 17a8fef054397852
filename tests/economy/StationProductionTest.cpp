// A station's frame: production toward targets, ship building with its
// choice, pace and tokens, the counts around it and its landed ships.
#include "StationTestSupport.h"

#include "core/Log.h"
#include "core/Random.h"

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
    const Ship& ship = *s->LandedShips->Items[0];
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
