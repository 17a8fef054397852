// Folding a live sector: what becomes of each kind of object, ships on
// deliveries, containers with ammunition, stations that change type or leave
// an abstract sector, the stations' clocks on unfolding, and the world-wide
// averages and the price and trade rules of a folded station.
#include "SectorTestSupport.h"

#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/CreationCaps.h"

namespace {

// These tests fold a sector with SetActive(0, ...), unfold it with SetActive(1, 0), and compare
// the sector's own figures with the objects that went in. The helpers build station types,
// stations and ships and list them in the sector directly, so a test can fold at once without
// running frames first. Folding moves goods and ships out of the objects into the sector's counts,
// so most checks look at both sides: the count must grow and the object must be emptied, removed
// or put to sleep. Type tables, the sector grid and the ship list are reached globally, and the
// tests set them up before creating objects that use them.
class SectorFoldTest : public SectorFixture {
  protected:
    // A station type that trades ore in the mode given and room for two ships
    // landed on its spot.
    int32_t Dockyard(uint8_t oreMode) {
        // Each call adds a new type, so stations meant to share rules must be given the same
        // returned index.
        const int32_t type = AddStationType();
        Info(type, kOre).TradeMode = oreMode;
        Dock(type).MaxLanded = 2;
        Dock(type).LandingZoneRadius = 50;
        return type;
    }
    // A station of the type in the sector, listed without arriving.
    std::shared_ptr<Station> StationIn(Sector& s, int32_t type, int32_t ore) {
        // The stock is set before the station enters the sector, and each station stands at 500,
        // 500 unless a test moves it afterwards.
        const std::shared_ptr<Station> station = MakeStation(type, 500, 500);
        station->SetCommodityCount(kOre, ore);
        s.AddObject(station, true);
        return station;
    }
    // One value serves as both coordinates: the default 300 keeps a ship clear of the stations at
    // 500, and passing 500 puts it on their spot.
    std::shared_ptr<Ship> ShipIn(Sector& s, int32_t hull, int32_t fraction, float x = 300) {
        const std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->SetFraction(fraction, 0);
        ship->XPos = ship->YPos = x;
        s.AddObject(ship, true);
        return ship;
    }
};

TEST_F(SectorFoldTest, EachKindFoldsAsItsTypeSays) {
    const std::shared_ptr<Sector> s = OneSector();
    struct Case {
        int32_t flags;
        bool counted, stays;
    };
    // No flags means the ship becomes a count and is removed. With 8 it is removed uncounted, with
    // 16 it stays as a sleeping object, and 24 sets both to show that staying wins.
    const std::vector<Case> cases = {
        {0, true, false}, {8, false, false}, {16, false, true}, {24, false, true}};
    std::vector<std::shared_ptr<Ship>> ships;
    for (const Case& c : cases) {
        // A hull type for each case lets GetShipCount, asked by type, tell the four green ships
        // apart.
        const int32_t hull = AddHull(2, 2, 0);
        Hull(hull).SignificanceFlags = c.flags;
        Hull(hull).PopulationCount = 4;
        ships.push_back(ShipIn(*s, hull, kGreen));
        ASSERT_EQ(ships.back()->AddCargo(kOre, 2, 0, nullptr, -1), 0);
    }
    // A ship landed on a station of the sector takes off first (and is seen
    // taking off), then folds like any other.
    const std::shared_ptr<Station> dock = StationIn(*s, Dockyard(3), 0);
    const int32_t lander = AddHull(1, 1, 0);
    // Placed at 500, the dock's own spot, so that it lies within the landing radius of 50 when
    // Land is called.
    const std::shared_ptr<Ship> landed = ShipIn(*s, lander, kRed, 500);
    ASSERT_TRUE(landed->Land(dock, 1));
    ProjectileTypes::AddType("BOLT");
    const std::shared_ptr<Projectile> shot =
        Projectile::Create(ProjectileTypes::GetTypeIndex("BOLT"), 10, 10);
    s->AddObject(shot, true);
    BGObjectTypes::AddType("WRECK");
    // The literal 1 is right only while exactly one BGObject type exists before WRECK is added;
    // the Create calls below rely on the same indexes.
    BGObjectTypes::Types[1].SignificanceFlags = 8;
    const std::shared_ptr<BGObject> rock = BGObject::Create(0, 20, 20, 0);
    const std::shared_ptr<BGObject> wreck = BGObject::Create(1, 20, 20, 0);
    s->AddObject(rock, true);
    s->AddObject(wreck, true);

    ASSERT_TRUE(s->SetActive(0, 0));
    // UpdateState must be 0 for the ships that stay as well as for the removed ones: a ship kept
    // in a folded sector no longer runs.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].flags);
        EXPECT_EQ(ships[i]->Removed, cases[i].stays ? 0 : 1);
        EXPECT_EQ(ships[i]->UpdateState, 0);
        EXPECT_EQ(s->GetShipCount(kGreen, ships[i]->TypeIndex), cases[i].counted ? 1 : 0);
    }
    // Four ships carry 2 ore each, but goods follow the count, so 2 of the 8 reach the stock.
    EXPECT_EQ(s->Count[kOre], 2) << "only the counted ship's goods";
    EXPECT_EQ(landed->Removed, 1);
    EXPECT_EQ(landed->LandedOn, nullptr);
    EXPECT_EQ(s->GetShipCount(kRed, lander), 1);
    EXPECT_NE(dock->FindLastEvent(2), nullptr) << "the station saw it take off";
    EXPECT_EQ(dock->UpdateState, 0);
    EXPECT_EQ(dock->Removed, 0);
    EXPECT_EQ(shot->Removed, 1);
    EXPECT_EQ(rock->Removed, 0);
    EXPECT_EQ(rock->UpdateState, 0);
    EXPECT_EQ(wreck->Removed, 1);
    // One green ship was counted and its hull holds 4, so the ships that were dropped or kept add
    // nothing here.
    EXPECT_EQ(s->GetPopulation(kGreen), 4);
    ExpectCountsAgree(*s);
}

TEST_F(SectorFoldTest, ShipsTheCreationCapsRefuseWaitAsTheSectorsCounts) {
    const std::shared_ptr<Sector> s = OneSector();
    const int32_t hull = AddHull(1, 1, 0);
    Hull(hull).PopulationCount = 2;
    // The budget is read from the caps, not written as a number, so the test still holds if the
    // cap is changed.
    const int32_t budget = CreationCaps::FrameCap(CreationKind::Ship);
    ASSERT_TRUE(s->SetActive(0, 0));
    // The counts go in while the sector is folded, 7 above the budget, so that unfolding must run
    // out of budget with ships still to make.
    ASSERT_TRUE(s->AddShipCount(kBlue, hull, budget + 7));
    // Unfolding in a frame: one frame makes no more ships than its budget.
    CreationCaps::StartFrame();
    ASSERT_TRUE(s->SetActive(1, 0));
    EXPECT_EQ(Ship::ShipList.ItemCount, budget);
    // The refused ships are not lost: they stay as counts in a live sector, and their population
    // of 7 times 2 gives the 14 below.
    EXPECT_EQ(s->GetShipCount(kBlue, hull), 7);
    EXPECT_EQ(s->GetPopulation(kBlue), 14);
    ExpectCountsAgree(*s);
    // Folded again, the ships that flew join the ones that waited.
    for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray())
        s->AddObject(ship, true);
    // No Update runs between the two switches, so the loop above lists the flown ships itself.
    // Folding must add them to the 7 still waiting, not replace them.
    ASSERT_TRUE(s->SetActive(0, 0));
    EXPECT_EQ(s->GetShipCount(kBlue, hull), budget + 7);
    EXPECT_EQ(s->GetPopulation(kBlue), 2 * (budget + 7));
    ExpectCountsAgree(*s);
}

TEST_F(SectorFoldTest, ContainersGiveTheirGoodsAndTheirAmmunitionPacked) {
    const std::shared_ptr<Sector> s = OneSector();
    // Crates are collected as ore; loose shells are packed into guns of ten.
    Com(kCrate).CollectType = kOre;
    Com(kShells).UnloadType = kGun;
    Com(kGun).StartAmmo[kShells] = 10;
    const std::shared_ptr<Commodity> box = Commodity::Create(kCrate, 50, 50);
    box->RealComCount = 3;
    // The map is indexed by commodity type, so it is sized to the type count before the shells are
    // written into it.
    box->AmmoMap.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    box->AmmoMap[kShells] = 25;
    s->AddObject(box, true);
    // This crate gets no ammunition map from the test, so folding is also tried on a container
    // with goods alone.
    const std::shared_ptr<Commodity> empty = Commodity::Create(kCrate, 50, 50);
    empty->RealComCount = 1;
    s->AddObject(empty, true);
    ASSERT_TRUE(s->SetActive(0, 0));
    // The crates' 3 and 1 are added up under the type they are collected as, which is why the
    // crate count itself stays at 0.
    EXPECT_EQ(s->Count[kOre], 4);
    // 25 shells at 10 to a gun make 2.5 guns; the sector's stock keeps the half instead of
    // rounding it.
    EXPECT_FLOAT_EQ(s->Count[kGun], 2.5f);
    EXPECT_EQ(s->Count[kCrate], 0);
    EXPECT_EQ(box->Removed, 1);
    EXPECT_EQ(empty->Removed, 1);
}

TEST_F(SectorFoldTest, ShipsOnADeliveryElsewhereAreInTransit) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 2, 1, 10000, 20));
    const std::shared_ptr<Sector> here = SectorGrid::GetSector(0, 0), there = SectorGrid::GetSector(1, 0);
    const int32_t hull = AddHull(1, 1, 0);
    const auto order = [](const std::shared_ptr<Sector>& target) {
        auto schedule = std::make_shared<SendComSchedule>();
        schedule->TargetSector = target;
        schedule->ComType = kOre;
        schedule->Amount = 1;
        return schedule;
    };
    // Hands back the order, not the ship, because the order is what must turn up in the sector's
    // list after folding.
    const auto loaded = [&](const std::shared_ptr<Sector>& target) {
        const std::shared_ptr<Ship> ship = ShipIn(*here, hull, kBlue);
        ship->IntersectorTarget = order(target);
        // EXPECT is needed here: ASSERT returns without a value, which a lambda that returns the
        // order cannot do.
        EXPECT_EQ(ship->AddCargo(kOre, 1, 0, nullptr, -1), 0);
        return ship->IntersectorTarget;
    };
    // The four ships cover each combination that matters: loaded for elsewhere, loaded for this
    // same sector, bound elsewhere but empty, and without an order.
    const std::shared_ptr<SendComSchedule> onItsWay = loaded(there);
    loaded(here);
    ShipIn(*here, hull, kBlue)->IntersectorTarget = order(there);
    ShipIn(*here, hull, kBlue);
    ASSERT_TRUE(here->SetActive(0, 0));
    // Ships in transit are part of the ordinary count as well, so the total is 4 and not 3.
    EXPECT_EQ(here->GetShipCount(kBlue, hull), 4);
    EXPECT_EQ(here->GetTransitShipCount(kBlue, hull), 1)
        << "only the ship bound for another sector with goods aboard";
    EXPECT_EQ(here->GetTransitShipCount(kRed, hull), 0);
    // Its plan goes on from here at the next run.
    ASSERT_EQ(here->SendComScheduleList.ItemCount, 1);
    // The comparison is by pointer: the sector takes over the ship's own schedule object, not a
    // copy with equal fields.
    EXPECT_EQ(here->SendComScheduleList.Items[0], onItsWay);
}

TEST_F(SectorFoldTest, StationsCatchUpWithTheTimeTheirSectorSpentAbstract) {
    const std::shared_ptr<Sector> s = OneSector();
    const std::shared_ptr<Station> station = StationIn(*s, Dockyard(3), 10);
    ASSERT_TRUE(s->SetActive(0, 0));
    for (int i = 0; i < 50; ++i)
        s->Update();
    // Taken before unfolding, so the checks do not depend on what the switch does to the sector's
    // timer.
    const float away = s->StateChangeTimer;
    EXPECT_GT(away, 700);
    // Both clocks are set after the folded frames, so that unfolding alone accounts for the
    // change. One counts up and the other down: an absence of 800 would turn 100 into 900 and 5000
    // into 4200.
    station->PriceHistoryTimer = 100;
    station->ShipTradeOfferTimer = 5000;
    ASSERT_TRUE(s->SetActive(1, 0));
    EXPECT_EQ(station->UpdateState, 1);
    EXPECT_EQ(station->PriceHistoryTimer, 100 + away);
    EXPECT_EQ(station->ShipTradeOfferTimer, 5000 - away);
    // The 10 ore went to the sector on folding, so this checks the way back, with no other station
    // to share it.
    EXPECT_EQ(station->Count[kOre], 10) << "the one trading station takes all";
}

TEST_F(SectorFoldTest, AFoldedStationThatChangesTypeKeepsTheStockAndShowsItsNewType) {
    const std::shared_ptr<Sector> s = OneSector();
    const int32_t rig = Dockyard(1);
    Info(rig, kOre).Production = 2;
    Info(rig, kOre).ProdDelay = 1000;
    Info(rig, kOre).ProdTarget = 50;
    // Equal bounds make the rolled starting stock exactly 10, which the later step from 45 to 55
    // depends on.
    Info(rig, kOre).StartMinAmount = Info(rig, kOre).StartMaxAmount = 10;
    const int32_t market = Dockyard(2);
    Info(market, kCrate).TradeMode = 3;
    const std::shared_ptr<Station> station = StationIn(*s, rig, 40);
    station->SetCommodityCount(kCrate, 7);
    StationIn(*s, market, 5);
    ASSERT_TRUE(s->SetActive(0, 0));
    const float rate = StationProductionRate(rig, kOre);
    EXPECT_EQ(s->Count[kOre], 45);
    EXPECT_EQ(s->Production[kOre], rate);
    // Goods a station's type does not trade stay with the station on folding, outside the sector's
    // stock.
    EXPECT_EQ(station->Count[kCrate], 7) << "the rig does not trade crates";

    // As a market it trades crates: its own join the stock; ore stays.
    ASSERT_EQ(station->ChangeStationType(market), 1);
    EXPECT_EQ(s->Count[kOre], 45);
    EXPECT_EQ(s->Count[kCrate], 7);
    // The station's own crates must drop to 0 as the sector's rise to 7, or the same goods would
    // exist twice.
    EXPECT_EQ(station->Count[kCrate], 0);
    EXPECT_EQ(s->Production[kOre], 0);
    EXPECT_EQ(s->TradeMode[kOre], 2);
    EXPECT_EQ(s->TradeMode[kCrate], 3);
    EXPECT_EQ(s->TradeStationNum[kOre], 2);
    EXPECT_EQ(s->TradeStationNum[kCrate], 2);
    // The target of 50 came from the rig type alone, so with two markets nothing asks for ore any
    // more.
    EXPECT_EQ(s->IdealCount[kOre], 0);
    EXPECT_EQ(s->Stations.Items[0], station) << "it keeps its place";

    // A rig again, with a stock rolled anew that joins the sector's.
    ASSERT_EQ(station->SetStationType(rig), 1);
    EXPECT_EQ(s->Count[kOre], 55);
    // Turning back into a rig does not take the crates out again: what has joined the sector's
    // stock stays there.
    EXPECT_EQ(s->Count[kCrate], 7);
    EXPECT_EQ(s->Production[kOre], rate);
    EXPECT_EQ(s->IdealCount[kOre], 50);
    EXPECT_EQ(s->IdealStationNum[kOre], 1);
    EXPECT_EQ(s->TradeMode[kCrate], 3) << "the market still trades crates";
    EXPECT_EQ(s->TradeStationNum[kCrate], 1);
    EXPECT_EQ(station->UpdateState, 0);

    // In a live sector the station simply arrives again.
    ASSERT_TRUE(s->SetActive(1, 0));
    station->ChangeStationType(market);
    EXPECT_EQ(s->NewArrivals.IndexOf(station), 0);
    EXPECT_EQ(s->Stations.ItemCount, 2);
}

TEST_F(SectorFoldTest, AStationLeavingAnAbstractSectorTakesTheFiguresAndTurnsTheOthersAround) {
    const std::shared_ptr<Sector> s = OneSector();
    const int32_t type = Dockyard(3);
    // The count covers the whole world, so the test compares against its starting value. Four
    // stations in one sector raise it by 1, not by 4.
    const int32_t populated = PopulatedSectorCount;
    std::vector<std::shared_ptr<Station>> stations;
    for (int32_t ore : {10, 20, 30, 40})
        stations.push_back(StationIn(*s, type, ore));
    ASSERT_TRUE(s->SetActive(0, 0));
    EXPECT_EQ(s->Count[kOre], 100);
    EXPECT_EQ(PopulatedSectorCount, populated + 1);
    stations[1]->Remove();
    s->Update();
    EXPECT_EQ(s->Count[kOre], 0) << "the stock the stations handed over is gone";
    EXPECT_EQ(s->TradeStationNum[kOre], 0);
    EXPECT_EQ(s->PriceMult[kOre], 1.0f);
    ASSERT_EQ(s->Stations.ItemCount, 3);
    // The stations went in as 0, 1, 2, 3; with 1 gone, the rest stand in reverse as 3, 2, 0. Code
    // that keeps an index into this list across a departure would point at another station.
    EXPECT_EQ(s->Stations.Items[0], stations[3]);
    EXPECT_EQ(s->Stations.Items[1], stations[2]);
    EXPECT_EQ(s->Stations.Items[2], stations[0]);
    EXPECT_EQ(s->NewArrivals.ItemCount, 0);
    EXPECT_EQ(s->AllObjects.ItemCount, 3);
    EXPECT_EQ(PopulatedSectorCount, populated + 1);
    // The remaining stations do not get their ore back: each handed its stock over on folding and
    // still holds 0.
    for (const auto& station : stations)
        EXPECT_EQ(station->Count[kOre], 0);
}

TEST_F(SectorFoldTest, FoldedStationsCountInTheAveragesAndTheirRulesReachTheSector) {
    Priced(kOre, 0, 100, 300);
    ASSERT_TRUE(SectorGrid::Init(0, 0, 3, 1, 10000, 20));
    const int32_t type = Dockyard(3);
    const std::shared_ptr<Sector> folded = SectorGrid::GetSector(0, 0), empty = SectorGrid::GetSector(1, 0);
    const std::shared_ptr<Station> a = StationIn(*folded, type, 60), b = StationIn(*folded, type, 40);
    a->XPos = b->XPos = 100;
    ASSERT_TRUE(folded->SetActive(0, 0));
    // The fraction shows that the sum is cut to a whole number before dividing: 110 over 3 is
    // about 36.67, where 110.7 would give 36.9.
    folded->Count[kOre] = 100.7f;
    // An abstract sector whose figures name no station stands for none.
    empty->SetActive(0, 1);
    empty->TradeMode[kOre] = 3;
    empty->Count[kOre] = 1000;
    // Made without being added to a sector, so it counts in the averages as a live station while
    // its rules have no sector to reach.
    const std::shared_ptr<Station> live = MakeStation(type, 20000, 100);
    live->SetCommodityCount(kOre, 10);
    // The averages are worked out by this call, so it has to come after the stocks are in place.
    Station::InitAverageCommodityStats();
    EXPECT_FLOAT_EQ(Station::GetAverageCommodityCount(kOre), 110.0f / 3) << "10 + trunc(10 + 100.7) over 3";
    EXPECT_FLOAT_EQ(Station::GetAverageCommodityPrice(kOre), 200);
    EXPECT_FLOAT_EQ(Station::GetAverageCommoditySellPrice(kOre), 100)
        << "the middle price at the sell factor";

    EXPECT_EQ(folded->PriceMult[kOre], 1.0f);
    a->SetPriceMult(kOre, 2);
    EXPECT_EQ(folded->PriceMult[kOre], 2.0f);
    b->SetPriceMult(kOre, 1.5f);
    // The sector's multiplier is the product of its stations' own, 2 times 1.5, not the last one
    // set.
    EXPECT_EQ(folded->PriceMult[kOre], 3.0f);
    a->SetTradeMode(kOre, 1);
    b->SetTradeMode(kOre, 0);
    // The sector's mode is drawn from both stations: b's 0 does not cancel the 1 that a still has.
    EXPECT_EQ(folded->TradeMode[kOre], 1);
    live->SetTradeMode(kOre, 0);
    EXPECT_EQ(folded->TradeMode[kOre], 1) << "a station in no sector changes no sector";
}

// A folded station's new ship joins its sector's counts at once, its goods
// in the stock; a live station's lands on its pad as ever.
TEST_F(SectorFoldTest, AFoldedStationsNewShipIsCountedAtOnce) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 2, 1, 10000, 20));
    const int32_t type = Dockyard(3), hull = AddHull(2, 2, 0);
    Hull(hull).PopulationCount = 3;
    Hull(hull).Fractions = {1, kGreen};
    const std::shared_ptr<Sector> folded = SectorGrid::GetSector(0, 0), live = SectorGrid::GetSector(1, 0);
    const std::shared_ptr<Station> sleeping = StationIn(*folded, type, 0), awake = StationIn(*live, type, 0);
    // StationIn puts it at 500, which lies in the first sector; the move brings its position in
    // line with the second sector that lists it.
    awake->XPos = 10500;
    ASSERT_TRUE(folded->SetActive(0, 0));
    const auto built = std::static_pointer_cast<Ship>(sleeping->CreateShip(hull, 1));
    ASSERT_TRUE(built);
    // The caller still gets a valid ship object, but one already marked as removed, since the
    // sector's count now stands for it.
    EXPECT_EQ(built->Removed, 1);
    EXPECT_FALSE(built->LandedOn);
    EXPECT_EQ(folded->GetShipCount(kGreen, hull), 1);
    EXPECT_EQ(folded->GetPopulation(-1), 3);
    ExpectCountsAgree(*folded);
    const auto landed = std::static_pointer_cast<Ship>(awake->CreateShip(hull, 1));
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->Removed, 0);
    EXPECT_EQ(landed->LandedOn, awake);
    // A ship that exists as an object in a live sector must not be counted too; -1 asks for all
    // fractions and all types.
    EXPECT_EQ(live->GetShipCount(-1, -1), 0);
}

// A folded sector whose stations eat ore nobody brings, run for a long
// while: its stock stops at 0, and the world's average stays between the
// live stations' stocks however long the shortage lasts.
TEST_F(SectorFoldTest, AFoldedShortageNeverDragsTheWorldsAverageBelowTheLiveStations) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 2, 1, 10000, 20));
    const int32_t eater = Dockyard(3);
    Info(eater, kOre).Production = -5;
    Info(eater, kOre).ProdDelay = 10;
    const std::shared_ptr<Sector> folded = SectorGrid::GetSector(0, 0);
    StationIn(*folded, eater, 30);
    StationIn(*folded, eater, 30);
    ASSERT_TRUE(folded->SetActive(0, 0));
    // Guards the premise: without a net loss of ore the long run below would pass without ever
    // testing a shortage.
    ASSERT_LT(folded->Production[kOre], 0);
    // A fresh type, because stations of the eater type would consume ore and this one has to keep
    // its 40.
    const std::shared_ptr<Station> live = MakeStation(Dockyard(3), 20000, 100);
    live->SetCommodityCount(kOre, 40);
    for (int frame = 0; frame < 20000; ++frame) {
        folded->Update();
        // Checked in each frame, so a dip below 0 that later recovers cannot slip through.
        ASSERT_GE(folded->Count[kOre], 0) << frame;
    }
    EXPECT_EQ(folded->Count[kOre], 0);
    Station::InitAverageCommodityStats();
    const float average = Station::GetAverageCommodityCount(kOre);
    EXPECT_GE(average, 0);
    EXPECT_LE(average, 40);
    // A stock allowed to run to -60 would give (40 - 60) / 3, a negative average; stopping at 0
    // keeps it at about 13.33.
    EXPECT_FLOAT_EQ(average, 40.0f / 3) << "the live 40 and the folded none over three stations";
}

} // namespace
