// A sector's two states: switching with and without converting, its ship
// counts, the draws of a new sector, and an unfolding replayed draw by draw.
#include "SectorTestSupport.h"

#include "core/Geometry.h"
#include "core/Language.h"

#include <climits>
#include <cmath>
#include <sstream>

namespace {

class SectorTest : public SectorFixture {};

TEST_F(SectorTest, OnlyModeZeroFoldsAndUnfoldsTheContents) {
    const int32_t hull = AddHull(2, 2, 0);
    struct Case {
        uint8_t mode;
        bool converts;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ResetWorld();
        const std::shared_ptr<Sector> s = OneSector();
        const std::shared_ptr<Ship> ship = Ship::Create(hull, 100, 100);
        ship->SetFraction(kBlue, 0);
        s->AddObject(ship, true);
        // A value other than 0 shows whether a call touched the clock: the refused switch must
        // leave 50, the real one below sets 0.
        s->StateChangeTimer = 50;
        EXPECT_FALSE(s->SetActive(1, c.mode)) << "already live";
        EXPECT_EQ(s->StateChangeTimer, 50) << "an unchanged state keeps its clock";

        ASSERT_TRUE(s->SetActive(0, c.mode));
        EXPECT_EQ(s->UpdateState, 0);
        EXPECT_EQ(s->StateChangeTimer, 0);
        EXPECT_EQ(ship->Removed, c.converts ? 1 : 0);
        EXPECT_EQ(ship->UpdateState, c.converts ? 0 : 1) << "without folding the ship stays live in the list";
        EXPECT_EQ(s->GetShipCount(kBlue, hull), c.converts ? 1 : 0);
        ExpectCountsAgree(*s);

        ASSERT_TRUE(s->SetActive(1, c.mode));
        EXPECT_EQ(s->GetShipCount(-1, -1), 0) << "an unfolded sector keeps no counts";
        // After mode 0 this is a new ship made from the count, since the old object was removed.
        // In the other modes it is the same object as before.
        EXPECT_EQ((LiveShips()[{kBlue, hull}]), 1) << "the ship is back, as itself or as a new one";
    }
}

TEST_F(SectorTest, ShipCountsKeepTheirSumsAndPopulation) {
    const int32_t small = AddHull(1, 1, 0), big = AddHull(1, 1, 0);
    Hull(small).PopulationCount = 2;
    Hull(big).PopulationCount = 5;
    const std::shared_ptr<Sector> s = OneSector();
    s->AddShipCount(kRed, small, 3);
    s->AddShipCount(kRed, big, 2);
    s->AddShipCount(kGreen, big, 4);
    ExpectCountsAgree(*s);
    // Red has 3 * 2 + 2 * 5 = 16 people and Green 4 * 5 = 20, so 36 from 9 ships. The checks below
    // start from these sums.
    EXPECT_EQ(s->GetPopulation(-1), 3 * 2 + 2 * 5 + 4 * 5);

    // -n and then +n leave every table as it was.
    for (int32_t n : {1, 7, 100000}) {
        // The cell holds 0, so it passes through a negative count here. Stopping at 0 on the way
        // down would leave n ships behind after the second call.
        s->AddShipCount(kGreen, small, -n);
        s->AddShipCount(kGreen, small, n);
        EXPECT_EQ(s->GetShipCount(kGreen, small), 0) << n;
        EXPECT_EQ(s->GetShipCount(-1, -1), 9) << n;
        EXPECT_EQ(s->GetPopulation(-1), 36) << n;
    }
    // SetShipCount (f, t, 0) takes exactly that cell's ships and people out.
    EXPECT_TRUE(s->SetShipCount(kRed, big, 0));
    EXPECT_EQ(s->GetShipCount(kRed, -1), 3);
    EXPECT_EQ(s->GetShipCount(-1, big), 4);
    EXPECT_EQ(s->GetShipCount(-1, -1), 7);
    EXPECT_EQ(s->GetPopulation(kRed), 6);
    EXPECT_EQ(s->GetPopulation(-1), 26);
    ExpectCountsAgree(*s);
    EXPECT_TRUE(s->SetShipCount(kRed, big, 2));

    // Indices that name nothing change nothing; a later type reads 0.
    for (const auto& [f, t] : std::vector<std::pair<int32_t, int32_t>>{{-1, small},
                                                                       {kRed, -1},
                                                                       {Fraction::TypeCount(), small},
                                                                       {kRed, Ship::TypeCount()},
                                                                       {INT_MAX, INT_MAX}})
        EXPECT_FALSE(s->AddShipCount(f, t, 1)) << f << "," << t;
    // -1 asks for a total when reading but names no cell to write to, so the first two calls above
    // are refused like those past the end.
    EXPECT_EQ(s->GetShipCount(-1, -1), 9);
    EXPECT_EQ(s->GetShipCount(INT_MAX - 1, INT_MAX - 1), 0);
    EXPECT_EQ(s->GetPopulation(INT_MIN), 0);

    // Counts and population saturate rather than wrap.
    Hull(big).PopulationCount = INT_MAX;
    // INT_MAX ships with INT_MAX people each, and the sum with the 9 ships already there, would
    // both overflow 32 bits.
    s->SetShipCount(kBlue, big, INT_MAX);
    EXPECT_EQ(s->GetShipCount(-1, -1), INT_MAX);
    EXPECT_EQ(s->GetPopulation(kBlue), INT_MAX);
    s->SetShipCount(kBlue, big, 0);
    EXPECT_EQ(s->GetShipCount(kBlue, big), 0);

    EXPECT_TRUE(s->ResetShipCounts());
    EXPECT_EQ(s->GetShipCount(-1, -1) + s->GetPopulation(-1), 0);
}

TEST_F(SectorTest, ANewSectorDrawsItsThreeClocksInOrderAndHasEveryAverageDue) {
    General.SectorFightSimDelay = 60000;
    General.SectorISTSimDelay = 30000;
    General.SectorSDSimDelay = 1000;
    General.AverageCommodityCountDelay = 10000.7f;
    General.AverageCommodityPriceDelay = 20;
    General.AverageCommoditySellPriceDelay = 3;
    Language::Text[191] = "Uncharted";
    SeedRnd(41);
    const std::shared_ptr<Sector> s = Sector::Create(2, 3);
    // Must be read before the second SeedRnd; it is the state in which the replay has to end.
    const int32_t afterCreate = RndSeed();
    SeedRnd(41);
    // The variables of one declaration are initialised from left to right, so the draws come in a
    // fixed order: fight, commodities, ships. In another order the same seed would give each clock
    // a different number.
    const float fight = Rnd(0, 60000), commodities = Rnd(0, 30000), ships = Rnd(0, 1000);
    EXPECT_EQ(s->ShipFightTimer, fight);
    EXPECT_EQ(s->ISTTimer, commodities);
    EXPECT_EQ(s->SDTimer, ships);
    EXPECT_EQ(RndSeed(), afterCreate) << "three draws, no more";
    EXPECT_EQ(s->Column, 2);
    EXPECT_EQ(s->Row, 3);
    EXPECT_EQ(s->Name, "Uncharted");
    EXPECT_EQ(s->CustomMusicFlags, ~0ULL);
    EXPECT_EQ(s->CustomMusicFlags2, ~0ULL);
    EXPECT_EQ(s->UpdateState, 1);
    EXPECT_EQ(s->LocalFightDelayMult, 1.0f);
    ASSERT_EQ(s->AvgCountTimer.size(), static_cast<size_t>(Commodity::TypeCount()));
    // The clock takes the whole part of its delay, 10000 of 10000.7. Starting at the delay instead
    // of 0 is what makes the first query work out an average.
    EXPECT_EQ(s->AvgCountTimer[0], 10000);
    EXPECT_EQ(s->AvgPriceTimer[0], 20);
    EXPECT_EQ(s->AvgSellPriceTimer[4], 3);
    EXPECT_EQ(s->PriceMult[kOre], 1.0f) << "a sector good";
    EXPECT_EQ(s->PriceMult[kShells], 0.0f) << "not a sector good";
}

// The world an unfolding is replayed on: a RED post that trades ore and a
// GREEN rig that sells the ore it makes, folded with 30 and 70 units; two
// RED traders (whose AI trades) and a GREEN fighter (carrying a gun, with no
// AI) as counts; guns and crates as stock.
class SectorUnfoldTest : public SectorTest {
  protected:
    struct World {
        std::shared_ptr<Sector> s;
        std::shared_ptr<Station> post, rig;
        int32_t trader = 0, fighter = 0;
    };

    // Each call builds the same world, but under new type indices. The order counts: the post
    // joins the sector before the rig and so is served first when the ore is shared out. Ships,
    // guns and crates are entered after the folding, straight into the sector's tables.
    World Build() {
        ResetWorld();
        World w;
        w.trader = AddHull(4, 4, 0);
        w.fighter = AddHull(4, 4, 0);
        Hull(w.trader).HomeStationRadius = 500;
        Hull(w.trader).PopulationCount = 2;
        Hull(w.fighter).PopulationCount = 3;
        std::fill(Hull(w.trader).DefaultAI.begin(), Hull(w.trader).DefaultAI.end(), 1 << ShipAI::Trade);
        Hull(w.fighter).DefaultCargoContent[kGun] = {1, 1};
        Com(kGun).FloatingRealComCountMin = Com(kGun).FloatingRealComCountMax = 1;
        Com(kCrate).FloatingRealComCountMin = 2;
        Com(kCrate).FloatingRealComCountMax = 3;
        Com(kCrate).ExitSpeedMin = 1;
        Com(kCrate).ExitSpeedMax = 2;
        Com(kCrate).ExitTurnSpeedMin = 0.5f;
        Com(kCrate).ExitTurnSpeedMax = 1;
        const int32_t postType = AddStationType(), rigType = AddStationType();
        Info(postType, kOre).TradeMode = 3;
        Info(rigType, kOre).TradeMode = 1;
        Info(rigType, kOre).Production = 2;
        Info(rigType, kOre).ProdDelay = 1000;
        Info(rigType, kOre).ProdTarget = 100;
        Dock(postType).Fractions = {1, kRed};
        Dock(rigType).Fractions = {1, kGreen};
        w.s = OneSector();
        w.post = MakeStation(postType, 4000, 4000);
        w.rig = MakeStation(rigType, 6000, 6000);
        w.post->SetCommodityCount(kOre, 30);
        w.rig->SetCommodityCount(kOre, 70);
        w.s->AddObject(w.post, true);
        w.s->AddObject(w.rig, true);
        // This cannot be an ASSERT: a fatal check returns without a value, which does not compile
        // in a function that returns a World.
        EXPECT_TRUE(w.s->SetActive(0, 0));
        EXPECT_EQ(w.s->Count[kOre], 100);
        EXPECT_EQ(w.s->TradeStationNum[kOre], 2);
        w.s->AddShipCount(kRed, w.trader, 2);
        w.s->AddShipCount(kGreen, w.fighter, 1);
        w.s->Count[kGun] = 3;
        w.s->Count[kCrate] = 20;
        return w;
    }

    // What an unfolding leaves: ships, the stations' ore, floating crates.
    static std::string Trace(const World& w) {
        // Ships are named by role because their type indices change from one Build to the next.
        // The stream prints six significant digits by default, so that is how closely two traces
        // are compared.
        std::ostringstream out;
        for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray())
            out << "ship " << ship->Fraction << " " << (ship->TypeIndex == w.trader ? "trader" : "fighter")
                << " at " << ship->XPos << "," << ship->YPos << " guns " << ship->CountInCargo(kGun)
                << " crates " << ship->CountInCargo(kCrate) << "\n";
        out << "post " << w.post->Count[kOre] << " rig " << w.rig->Count[kOre] << "\n";
        for (const std::shared_ptr<Commodity>& box : Commodity::AllCommodityList.ToArray())
            out << "box " << box->TypeIndex << " x" << box->RealComCount << " at " << box->XPos << ","
                << box->YPos << " angle " << box->Angle << " speed " << box->XSpeed << "," << box->YSpeed
                << " turn " << box->TurnSpeed << " z " << box->ZOrder << "\n";
        // The generator's state closes the trace, so a draw too many or too few shows even when
        // all the objects agree.
        out << "seed " << RndSeed() << "\n";
        return out.str();
    }
};

// Unfolds one world, then makes the same draws by hand on a second one built alike, and compares
// the traces. Each step of the replay must keep its place, since one draw moved or left out shifts
// the numbers of all that follow.
TEST_F(SectorUnfoldTest, AnUnfoldingDrawsInTheOrderOfShipsStockCargoAndContainers) {
    World w = Build();
    SeedRnd(11);
    ASSERT_TRUE(w.s->SetActive(1, 0));
    // Must be taken before the next Build, which resets the world whose lists Trace reads.
    const std::string unfolded = Trace(w);
    EXPECT_EQ(w.s->GetShipCount(-1, -1), 0);
    EXPECT_EQ(w.s->Count[kCrate], 0) << "what was not handed out is cleared";
    EXPECT_EQ(w.post->UpdateState, 1);

    // The same by hand.
    w = Build();
    SeedRnd(11);
    std::vector<std::shared_ptr<Ship>> ships;
    float guns = 3, crates = 20;
    for (const auto& [f, t] : {std::pair{kRed, w.trader}, {kRed, w.trader}, {kGreen, w.fighter}}) {
        const std::shared_ptr<Ship> ship = Ship::Create(t, 0, 0);
        ship->SetFraction(f, 0);
        const int32_t radius = Hull(t).HomeStationRadius;
        // The draw is made for the fighter too, though its radius of 0 leaves nothing to spread.
        // For a trader the result lies between 50 and 500; a draw of 0.25 gives 125.
        const int32_t spread = TruncToInt(Rnd(0.1f, 1.0f) * static_cast<double>(radius));
        // Both fractions have a station here; only the trader has a home radius.
        ship->Spawn(radius != 0 ? 1 : 0, 5000, 5000, -5000, spread);
        // What a ship brings in its hold is taken from the sector's stock: one gun for the
        // fighter, so 3 becomes 2.
        guns -= static_cast<float>(ship->CountInCargo(kGun));
        ships.push_back(ship);
    }
    EXPECT_EQ(guns, 2) << "the fighter's gun came out of the stock";
    // The post trades both ways: a share between 0.75 and 1.34 of half the ore;
    // the rig, the last, gets the rest.
    const int32_t toPost = Round(Rnd(0.75f, 1.34f) * 100.0 / 2);
    // With a draw of 0.9 the post takes 45 and 55 remain. A range from 1 to 1 leaves no choice,
    // but the call stays so that the replay makes the same calls as the unfolding.
    const int32_t toRig = Round(Rnd(1, 1) * static_cast<double>(100 - toPost));
    // Two guns for three ships: one at a time to a ship drawn at random.
    while (guns > 0) {
        ASSERT_TRUE(
            ships[static_cast<size_t>(Rand(0, 2))]->AddCargoItem(kGun, 0, &Com(kGun).StartAmmo, -1, 0));
        guns -= 1;
    }
    // Crates are goods of the trade: only the two traders take them, the
    // first about half, the second the rest as far as its hold allows.
    const int32_t first = Round(Rnd(0.8f, 1.2f) * 20.0 / 2);
    // AddCargo returns what found no room, so first minus that was loaded. If 11 are offered and 3
    // come back, 8 leave the stock and 12 remain.
    crates -= static_cast<float>(first - ships[0]->AddCargo(kCrate, first, 0, &Com(kCrate).StartAmmo, -1));
    const int32_t second = Round(Rnd(1, 1) * static_cast<double>(crates));
    crates -= static_cast<float>(second - ships[1]->AddCargo(kCrate, second, 0, &Com(kCrate).StartAmmo, -1));
    while (Round(crates) > 0) {
        const std::shared_ptr<Commodity> box = Commodity::Create(kCrate, 0, 0);
        box->Angle = Rnd(0, 360);
        // The draws are kept in separate variables because C++ does not fix which call in a
        // product such as Rnd(0.5f, 1) * Rnd(0, 1) runs first. The replay needs one known order.
        float a = Rnd(0.5f, 1), b = Rnd(0, 1);
        const float speed = a * b * Rnd(1, 2);
        box->XSpeed = static_cast<float>(std::sin(Radians(box->Angle)) * speed);
        box->YSpeed = static_cast<float>(std::cos(Radians(box->Angle)) * speed);
        a = Rnd(0.5f, 1);
        b = Rnd(0, 1);
        box->TurnSpeed = a * b * Rnd(0.5f, 1);
        box->SetZOrder(std::max(Ship::GetZOrderBase(1), Ship::ShipZOrderNext) - 1);
        // The draw is made even when little is left: with one crate remaining, a draw of 3 still
        // gives a box of 1, and the loop ends at 0.
        box->RealComCount = std::min(Rand(2, 3), TruncToInt(crates));
        box->SetRandomPosition(0, 5000, 5000, -3333);
        crates -= static_cast<float>(box->RealComCount);
    }
    // The second sector is never unfolded. Giving the stations their shares directly is enough, as
    // Trace reads the objects and not the sector's tables.
    w.post->SetCommodityCount(kOre, toPost);
    w.rig->SetCommodityCount(kOre, toRig);
    EXPECT_EQ(unfolded, Trace(w));
    // Makes sure the container loop has run, since two traces without any box could agree just as
    // well.
    EXPECT_NE(unfolded.find("box 4"), std::string::npos) << "some crates found no hold";
}

TEST_F(SectorUnfoldTest, WithoutShipsTheStockGoesToTheStationsAndIntoContainers) {
    // Within one unit per good, whatever the stock; a stock that is not a
    // number, or none, makes nothing.
    for (const float stock : {0.4f, 1.0f, 2.5f, 99.5f, 1000.0f, -5.0f, NAN}) {
        SCOPED_TRACE(stock);
        World w = Build();
        Com(kOre).FloatingRealComCountMin = 1;
        Com(kOre).FloatingRealComCountMax = 4;
        Com(kCrate).FloatingRealComCountMin = 1;
        // With no ships to take guns or crates aboard, all of them must turn up in containers.
        w.s->ResetShipCounts();
        w.s->Count[kOre] = stock;
        w.s->Count[kGun] = stock;
        w.s->Count[kCrate] = stock;
        ASSERT_TRUE(w.s->SetActive(1, 0));
        EXPECT_TRUE(Ship::ShipList.ItemCount == 0);
        std::map<int32_t, int64_t> handed;
        handed[kOre] = int64_t{w.post->Count[kOre]} + w.rig->Count[kOre];
        for (const std::shared_ptr<Commodity>& box : Commodity::AllCommodityList.ToArray()) {
            EXPECT_GE(box->RealComCount, 1);
            handed[box->TypeIndex] += box->RealComCount;
        }
        // The comparison is false for NAN as it is for -5, so both expect nothing. The tolerance
        // of 1 below leaves room for rounding: 99.5 may come out as 99 or 100.
        const double expected = stock > 0 ? stock : 0;
        for (int32_t c : {kOre, kGun, kCrate})
            EXPECT_NEAR(static_cast<double>(handed[c]), expected, 1.0) << "good " << c;
    }
}

TEST_F(SectorUnfoldTest, AStationThatOnlyBuysTakesAtLeastItsShareAndTargetsBoundWhatTheTypesMake) {
    // Three stations for ore, each drawing its share of 120: a buyer takes
    // at least 40 (Rnd (1, hi)), a seller at most 40 (Rnd (lo, 1)). A
    // producer that does not sell takes at most its target; a consumer that
    // does not buy at least its target.
    struct Case {
        // 1 sells, 2 buys and 3 does both.
        uint8_t mode;
        // A positive production makes the good, a negative one uses it up.
        int32_t production, target;
        int32_t least, most;
    };
    // The share is 120 / 3 = 40. The first row draws up to 1.34 * 40 = 53.6, rounded to 54, the
    // second from 0.75 * 40 = 30. In the last two the target decides: a share of at least 40 is
    // cut to 7, one of at most 40 is raised to 70.
    for (const Case c :
         {Case{2, 0, 0, 40, 54}, Case{1, 0, 0, 30, 40}, Case{2, 5, 7, 7, 7}, Case{1, -5, 70, 70, 70}}) {
        // Puts both numbers into one label: 2005 for the third row, 995 for the last.
        SCOPED_TRACE(static_cast<int>(c.mode) * 1000 + c.production);
        const int32_t type = AddStationType(), other = AddStationType();
        Info(type, kOre).TradeMode = c.mode;
        Info(type, kOre).Production = c.production;
        Info(type, kOre).ProdDelay = 100;
        Info(type, kOre).ProdTarget = c.target;
        Info(other, kOre).TradeMode = 3;
        for (int32_t seed = 1; seed <= 20; ++seed) {
            ResetWorld();
            const std::shared_ptr<Sector> s = OneSector();
            // The station under test must join first. The last one in line gets what the others
            // have left, which need not lie within these bounds.
            const std::shared_ptr<Station> first = MakeStation(type, 10, 10);
            s->AddObject(first, true);
            for (int i = 0; i < 2; ++i)
                s->AddObject(MakeStation(other, 20, 20), true);
            s->SetActive(0, 0);
            // Set after the folding, because that fills Count from the stations' own stock.
            s->Count[kOre] = 120;
            SeedRnd(seed);
            s->SetActive(1, 0);
            EXPECT_GE(first->Count[kOre], c.least) << seed;
            EXPECT_LE(first->Count[kOre], c.most) << seed;
        }
    }
}

} // namespace

namespace {

// Demand records: one per sector and commodity (or fraction), in the
// sector's list and the grid's; taking one out moves the sector's last record
// into its place and keeps the grid's order.
TEST_F(SectorTest, DemandRecordsLeaveTheirSectorByTheLastTakingTheirPlace) {
    ASSERT_TRUE(SectorGrid::Init(0, 0, 2, 1, 1000, 20));
    const std::shared_ptr<Sector> a = SectorGrid::GetSector(0, 0), b = SectorGrid::GetSector(1, 0);
    for (int32_t c : {kOre, kGun, kPod})
        CommodityDemand::Set(c, a, 1);
    CommodityDemand::Set(kOre, b, 2);
    EXPECT_EQ(CommodityDemand::Set(kOre, a, 3), a->CommodityDemandList.Items[0]) << "updated, not added";
    EXPECT_EQ(CommodityDemand::Get(kOre, a.get())->DemandUrge, 3);
    EXPECT_EQ(CommodityDemand::Set(kOre, nullptr, 1), nullptr);
    ASSERT_EQ(AllCommodityDemandList.ItemCount, 4);
    // A copy from before the removal. Afterwards the first record, ore in a, is gone and the other
    // three must stand in the same order.
    const auto global = AllCommodityDemandList.ToArray();
    EXPECT_TRUE(CommodityDemand::Remove(kOre, a.get()));
    EXPECT_FALSE(CommodityDemand::Remove(kOre, a.get()));
    EXPECT_EQ(CommodityDemand::IndexOf(kPod, a.get()), 0) << "the last took the first's place";
    EXPECT_EQ(CommodityDemand::IndexOf(kGun, a.get()), 1);
    EXPECT_EQ(AllCommodityDemandList.ToArray(), (std::vector{global[1], global[2], global[3]}));

    const std::shared_ptr<ShipDemand> any = ShipDemand::Add(-1, 0, a);
    ShipDemand::Add(kRed, 1, a);
    EXPECT_EQ(ShipDemand::Add(-1, 2, a), any);
    // The second argument is a bit number: bits 0 and 2 make 1 + 4 = 5 in a single record. Taking
    // bit 0 out below leaves 4, and only taking out bit 2 as well removes the record.
    EXPECT_EQ(any->Purpose, 5);
    EXPECT_EQ(any->GetIndex(), 0);
    EXPECT_TRUE(ShipDemand::Remove(-1, 0, a.get()));
    EXPECT_TRUE(ShipDemand::Has(-1, a.get())) << "a bit is left";
    EXPECT_TRUE(ShipDemand::Remove(-1, 2, a.get()));
    EXPECT_FALSE(ShipDemand::Has(-1, a.get())) << "no bit left: gone";
    // Red's record was second and has moved to index 0, which leaves index 1 naming nothing.
    EXPECT_EQ(ShipDemand::GetByIndex(0, a.get())->Fraction, kRed);
    EXPECT_FALSE(ShipDemand::IsValidIndex(1, a.get()));
    EXPECT_EQ(ShipDemand::GetByIndex(-1, a.get()), nullptr);
    ShipDemand::Add(kBlue, 0, b);
    EXPECT_TRUE(ShipDemand::ClearAll(a.get()));
    EXPECT_EQ(a->ShipDemandList.ItemCount, 0);
    ASSERT_EQ(AllShipDemandList.ItemCount, 1);
    EXPECT_EQ(AllShipDemandList.Items[0]->Fraction, kBlue);
    // Clearing the grid must also take out what is left in the lists: gun and pod of a, ore of b
    // and Blue's ship demand.
    EXPECT_TRUE(SectorGrid::Clear());
    EXPECT_EQ(AllCommodityDemandList.ItemCount + AllShipDemandList.ItemCount, 0);
}

} // namespace
