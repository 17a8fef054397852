// The SectorGrid section of a MAP block, read through a real LoadMap: the
// grid, a sector's keys and its commodity, fraction and ship-demand records,
// every warning at its level, a refused grid whose lines fall to the top
// level, and objects that name their sector.
#include "MapFolderTest.h"

#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "world/CreationCaps.h"
#include "world/FxObject.h"

#include <climits>

namespace {

// Loads maps with a SectorGrid section and checks the sectors, their records and the log lines
// that come out. The fixture turns sectors on and adds the float text and station types the maps
// name, while ships, commodities and fractions come from the base fixture. Most tests pass a map,
// its expected log and a check to RunCases, and the check then reads the global grid. The last
// test goes further: it loads extreme values, moves a camera over the grid for many frames and
// follows how ships leave a sector's counts and enter the world.
class MapSectorGridSectionTest : public MapFolderTest {
  protected:
    void SetUp() override {
        MapFolderTest::SetUp();
        // Set after the base SetUp, so that nothing done there to General can undo it.
        General.SectorsActive = 1;
        FloatTextTypes::AddType("Banner");
        Station::AddType("Depot");
        // Needed after AddType, so that the tables between types have room for the new station
        // type.
        ResizeAllCrossTables();
    }
    // The objects and sectors go before the base fixture takes down its own part.
    void TearDown() override {
        ClearWorld();
        MapFolderTest::TearDown();
    }
    // This and the next three look the index up by name on each call, so the tests do not depend
    // on the order of the type tables.
    static int32_t Vanta() { return FractionTypes::GetTypeIndex("Vanta"); }
    static int32_t Hauler() { return Ship::GetTypeIndex("Hauler"); }
    static int32_t Drone() { return Ship::GetTypeIndex("Drone"); }
    static int32_t Crate() { return Commodity::GetTypeIndex("Crate"); }
};

TEST_F(MapSectorGridSectionTest, ASectorTakesEveryKeyOfItsRecords) {
    // Type names are found whatever their case. The log then shows the table's spelling for a
    // record, Crate for crate, but the file's own spelling for the float text override, banner.
    RunCases(
        {{"the grid's clocks, a sector's keys, its records",
          {"[MAP=case]",
           "SectorGrid=New,-1000,-1000,3,2,1000,10",
           "ExecuteISTTimer=12.5",
           "ExecuteSDTimer=7",
           "Sector=New,1,0",
           "UpdateState=0",
           "Name=The Narrows",
           "SectorEnterFTTypeOverride=banner",
           "SectorEnterFTTypeOverride2=0",
           "CustomMusicFlags=5",
           "CustomMusicFlags2=$FFFFFFFFFF",
           "LocalFightDelayMult=2.5",
           "StateChangeTimer=100",
           "ShipFightTimer=200",
           "ISTTimer=300",
           "SDTimer=400",
           "ComTypeTradeCount=2.9",
           "CommodityInfo=crate",
           "Count=12.5",
           "PriceMult=1.5",
           "Production=0.25",
           "TradeMode=259",
           "IdealCount=40",
           "IdealStationNum=1",
           "TradeStationNum=2",
           "DemandUrge=2",
           "CommodityInfo=End",
           "FractionInfo=vanta",
           "ShipCount=New",
           "Hauler=3, Drone=2",
           "ShipCount=End",
           "FractionInfo=End",
           "ShipDemand=New",
           "Purpose=5",
           "Fraction=ANY",
           "ShipDemand=End",
           "Sector=End",
           "SectorGrid=End",
           "[/MAP]"},
          {"    SectorGrid initialized - loading SectorData", "     Loading Sector (1,0)",
           "      SectorEnterFTTypeOverride: banner", "      Loading CommodityInfo: Crate",
           "      Loading FractionInfo: Vanta", "       Loading ShipCount", "      Loading new ShipDemand"},
          [] {
              ASSERT_TRUE(SectorGrid::IsInitialized());
              // The parameters after New are the least x and y, the columns, the rows, the sector
              // size and the default object number. Here that makes 3 columns and 2 rows of size
              // 1000, starting at (-1000, -1000).
              EXPECT_EQ(SectorGridMinX, -1000);
              EXPECT_EQ(SectorGridXNum, 3);
              EXPECT_EQ(SectorGridYNum, 2);
              EXPECT_EQ(SectorGridDefaultObjectNum, 10);
              EXPECT_EQ(ExecuteISTTimer, 12.5f);
              EXPECT_EQ(ExecuteSDTimer, 7);
              const Sector& s = *SectorGrid::GetSector(1, 0);
              EXPECT_EQ(s.UpdateState, 0);
              EXPECT_EQ(s.Name, "The Narrows");
              // Stored as the type index plus one, which leaves 0 free to mean no override, as the
              // second key shows.
              EXPECT_EQ(s.SectorEnterFTTypeOverride, FloatTextTypes::GetTypeIndex("Banner") + 1);
              EXPECT_EQ(s.SectorEnterFTTypeOverride2, 0);
              EXPECT_EQ(s.CustomMusicFlags, 5u);
              // A leading $ marks a hexadecimal number. Ten F digits are 40 bits, so a value cut
              // to 32 bits would fail here.
              EXPECT_EQ(s.CustomMusicFlags2, 0xFFFFFFFFFFull);
              EXPECT_EQ(s.LocalFightDelayMult, 2.5f);
              EXPECT_EQ(s.StateChangeTimer, 100);
              EXPECT_EQ(s.ShipFightTimer, 200);
              EXPECT_EQ(s.ISTTimer, 300);
              EXPECT_EQ(s.SDTimer, 400);
              // 2.9 is cut to 2, not rounded to 3.
              EXPECT_EQ(s.ComTypeTradeCount, 2);
              // The per-commodity values are arrays in the sector, indexed by commodity type.
              const auto c = static_cast<size_t>(Crate());
              EXPECT_EQ(s.Count[c], 12.5f);
              EXPECT_EQ(s.PriceMult[c], 1.5f);
              EXPECT_EQ(s.Production[c], 0.25f);
              // 259 keeps only its low byte: 259 - 256 = 3.
              EXPECT_EQ(s.TradeMode[c], 3);
              EXPECT_EQ(s.IdealCount[c], 40);
              EXPECT_EQ(s.IdealStationNum[c], 1);
              EXPECT_EQ(s.TradeStationNum[c], 2);
              // The urge is not one of the sector's arrays but a demand record of its own, so it
              // has to exist before its value is read.
              ASSERT_NE(CommodityDemand::Get(Crate(), &s), nullptr);
              EXPECT_EQ(CommodityDemand::Get(Crate(), &s)->DemandUrge, 2);
              EXPECT_EQ(s.GetShipCount(Vanta(), Hauler()), 3);
              EXPECT_EQ(s.GetShipCount(Vanta(), Drone()), 2);
              // -1 stands for any fraction and any ship type, so this is the sum 3 + 2.
              EXPECT_EQ(s.GetShipCount(-1, -1), 5);
              ASSERT_EQ(s.ShipDemandList.ItemCount, 1);
              EXPECT_EQ(s.ShipDemandList.Items[0]->Purpose, 5);
              // ANY is stored as -1.
              EXPECT_EQ(s.ShipDemandList.Items[0]->Fraction, -1);
              // A demand is listed twice, in its sector and in the global list, and must appear
              // once in each.
              EXPECT_EQ(AllShipDemandList.ItemCount, 1);
              EXPECT_EQ(SectorGrid::GetSector(0, 0)->UpdateState, 1) << "the others untouched";
          }}});
}

// Opens the same things more than once, to show which lines replace earlier data, which remove it
// and which leave it alone.
TEST_F(MapSectorGridSectionTest, RecordsChangeOnlyWhatTheyName) {
    RunCases({{"urges removed and kept at 0, two ship-count lists of one fraction, a demand edited",
               {"[MAP=case]",
                "SectorGrid=New,0,0,2,2,1000,10",
                "Sector=New,0,1",
                "CommodityInfo=Crate",
                "DemandUrge=3",
                "DemandUrge=-1",
                "CommodityInfo=End",
                "CommodityInfo=Cells",
                "DemandUrge=0",
                "CommodityInfo=End",
                "FractionInfo=Independent",
                "ShipCount=New",
                "Hauler=1",
                "ShipCount=End",
                "FractionInfo=End",
                "FractionInfo=Vanta",
                "ShipCount=New",
                "Hauler=3, Drone=2",
                "ShipCount=End",
                "ShipCount=New",
                "Drone=4,,Hauler=-7",
                "ShipCount=End",
                "FractionInfo=End",
                "ShipDemand=New",
                "ShipDemand=End",
                "ShipDemand=Edit,2",
                "ShipDemand=Edit,1",
                "Fraction=Vanta",
                "Purpose=2",
                "ShipDemand=End",
                "Sector=End",
                "Sector=New,0,1",
                "Name=Again",
                "Sector=End",
                "SectorGrid=End",
                "[/MAP]"},
               {"    SectorGrid initialized - loading SectorData", "     Loading Sector (0,1)",
                "      Loading CommodityInfo: Crate", "      Loading CommodityInfo: Cells",
                "      Loading FractionInfo: Independent", "       Loading ShipCount",
                "      Loading FractionInfo: Vanta", "       Loading ShipCount", "       Loading ShipCount",
                "      Loading new ShipDemand",
                "......WARNING: Can't edit ShipDemand #2 - ShipDemand does not exist.",
                "     Loading Sector (0,1)"},
               [] {
                   const Sector& s = *SectorGrid::GetSector(0, 1);
                   // DemandUrge=3 made a record for the crates and DemandUrge=-1 took it away
                   // again.
                   EXPECT_FALSE(CommodityDemand::Has(Crate(), &s));
                   ASSERT_TRUE(CommodityDemand::Has(Commodity::GetTypeIndex("Cells"), &s));
                   // 0 is a valid urge and keeps the record; only the negative one removed it.
                   EXPECT_EQ(CommodityDemand::Get(Commodity::GetTypeIndex("Cells"), &s)->DemandUrge, 0);
                   // The global list agrees: the crates' record is gone from there too, and only
                   // the one for Cells is left.
                   EXPECT_EQ(AllCommodityDemandList.ItemCount, 1);
                   // The second list is the fraction's whole count; the
                   // other fraction keeps its own.
                   EXPECT_EQ(s.GetShipCount(Vanta(), Hauler()), 0) << "a count below 0 is none";
                   EXPECT_EQ(s.GetShipCount(Vanta(), Drone()), 4);
                   EXPECT_EQ(s.GetShipCount(FractionTypes::GetTypeIndex("Independent"), Hauler()), 1);
                   // 4 drones of one fraction and 1 hauler of the other. The first list's 3
                   // haulers and 2 drones must not be in the sum.
                   EXPECT_EQ(s.GetShipCount(-1, -1), 5);
                   // Demands are numbered from 1 in the file, so Edit,2 finds nothing when there
                   // is one demand, and Edit,1 opens Items[0]. The failed edit adds no demand and
                   // leaves the sector open for the next line.
                   ASSERT_EQ(s.ShipDemandList.ItemCount, 1);
                   EXPECT_EQ(s.ShipDemandList.Items[0]->Fraction, Vanta());
                   EXPECT_EQ(s.ShipDemandList.Items[0]->Purpose, 2);
                   // Sector=New on a sector that already has data opens it again without emptying
                   // it. The name changes, while the counts and demands checked above, all set in
                   // the first visit, are still there.
                   EXPECT_EQ(s.Name, "Again");
               }}});
}

TEST_F(MapSectorGridSectionTest, EveryWarningAtItsLevel) {
    // The leading dots show how deep a line was read: 4 at the top level, 5 in the section, 6 in a
    // sector, 7 in one of its records and 8 in a ship-count list. A record that can't be opened
    // leaves the reader where it was, so Bogus=2 is reported with the sector's 6 dots. An open
    // record takes Sector=End as an unknown line, and the sector stays open until its own end
    // comes later.
    RunCases(
        {{"the section, a sector, its records and its ship-count list",
          {"[MAP=case]",
           "SectorGrid=New,0,0,2,1,1000,10",
           "Bogus=1",
           "Sector=New,5,0",
           "Name=Lost",
           "Sector=End",
           "Sector=New,1,0",
           "SectorEnterFTTypeOverride=Nope",
           "SectorEnterFTTypeOverride2=Nope",
           "CommodityInfo=Nope",
           "FractionInfo=Nope",
           "Bogus=2",
           "CommodityInfo=Crate",
           "Bogus=3",
           "Sector=End",
           "CommodityInfo=End",
           "FractionInfo=Vanta",
           "ShipCount=New",
           "Hauler=1, Ghost=2",
           "ShipCount=End",
           "Bogus=4",
           "FractionInfo=End",
           "ShipDemand=New",
           "Fraction=Nope",
           "ShipDemand=End",
           "Sector=End",
           "SectorGrid=Clear",
           "SectorGrid=End",
           "[/MAP]"},
          {"    SectorGrid initialized - loading SectorData",
           ".....WARNING: Can't understand Line 'Bogus=1'. Maybe it's broken?",
           ".....Can't load Sector (5,0) - Position does not exist.",
           ".....WARNING: Can't understand Line 'Name=Lost'. Maybe it's broken?",
           "     Loading Sector (1,0)",
           "......WARNING: SectorEnterFTTypeOverride invalid. FloatText-Type does not exist.",
           "......WARNING: SectorEnterFTTypeOverride2 invalid. FloatText-Type does not exist.",
           "......WARNING: Can't load CommodityInfo 'Nope' - Commoditytype does not exist.",
           "......WARNING: Can't load FractionInfo 'Nope' - Fraction does not exist.",
           "......WARNING: Can't understand Line 'Bogus=2'. Maybe it's broken?",
           "      Loading CommodityInfo: Crate",
           ".......WARNING: Can't understand Line 'Bogus=3'. Maybe it's broken?",
           ".......WARNING: Can't understand Line 'Sector=End'. Maybe it's broken?",
           "      Loading FractionInfo: Vanta",
           "       Loading ShipCount",
           "........WARNING: Can't set ShipCount of 'Ghost'. Shiptype not found",
           ".......WARNING: Can't understand Line 'Bogus=4'. Maybe it's broken?",
           "      Loading new ShipDemand",
           ".......WARNING: Can't set Fraction 'Nope' - Fraction does not exist.",
           ".....WARNING: Can't understand Line 'SectorGrid=Clear'. Maybe it's broken?"},
          [] {
              // The grid is still there because SectorGrid=Clear is not understood inside the
              // section; it works only at the top level, as the last case shows.
              const Sector& s = *SectorGrid::GetSector(1, 0);
              // The unknown Ghost costs only its own entry; the hauler on the same line is still
              // counted.
              EXPECT_EQ(s.GetShipCount(FractionTypes::GetTypeIndex("Vanta"), Hauler()), 1);
              // An unknown type name leaves the override at 0, which means none.
              EXPECT_EQ(s.SectorEnterFTTypeOverride, 0);
              // The demand is still made, and its fraction keeps the value for any, -1.
              EXPECT_EQ(s.ShipDemandList.Items[0]->Fraction, -1);
          },
          2,
          1},
         {"a refused grid: its lines are read at the top level",
          {"[MAP=case]", "SectorGrid=New,0,0,0,3,1000,10", "Sector=New,0,0", "UpdateState=0", "Sector=End",
           "SectorGrid=End", "[/MAP]"},
          {"....WARNING: Can't initialize SectorGrid with Parameters 'New,0,0,0,3,1000,10'",
           "....WARNING: Can't understand Line 'Sector=New,0,0'. Maybe it's broken?",
           "....WARNING: Can't understand Line 'UpdateState=0'. Maybe it's broken?",
           "....WARNING: Can't understand Line 'Sector=End'. Maybe it's broken?"},
          [] { EXPECT_FALSE(SectorGrid::IsInitialized()); }},
         {"a second grid is refused until the first is cleared",
          {"[MAP=case]", "SectorGrid=New,0,0,1,1,1000,10", "SectorGrid=End", "sectorgrid=NEW,0,0,2,2,500,10",
           "SectorGrid=clear", "SectorGrid=New,0,0,2,2,500,10", "SectorGrid=End", "[/MAP]"},
          {"    SectorGrid initialized - loading SectorData",
           "....WARNING: Can't initialize SectorGrid with Parameters 'NEW,0,0,2,2,500,10'",
           "    SectorGrid initialized - loading SectorData"},
          [] { EXPECT_EQ(AllSectorList.ItemCount, 4); }}});
}

// Objects that name a sector with ParentSector are put into its lists while the map is read. This
// is kept apart from flying in later, which would show up in NewArrivals.
TEST_F(MapSectorGridSectionTest, ObjectsJoinTheSectorTheyNameWithoutArriving) {
    RunCases(
        {{"a station and a ship in an abstract sector stay as the file has them",
          {"[MAP=case]", "SectorGrid=New,0,0,2,1,1000,10", "Sector=New,1,0", "UpdateState=0", "Sector=End",
           "SectorGrid=End", "Station=Depot,port", "XPos=1500", "ParentSector=1,0", "Station=End",
           "Ship=Hauler,h1", "XPos=1600", "ParentSector=1,0", "Ship=End", "Ship=Hauler,h2",
           "ParentSector=4,0", "Ship=End", "[/MAP]"},
          {"    SectorGrid initialized - loading SectorData", "     Loading Sector (1,0)",
           "    Loading Station: Depot, port", "    Loading Ship: Hauler, h1", "    Loading Ship: Hauler, h2",
           "....WARNING: Can't set ParentSector: '4,0' of GameObject 'h2'. Sector does not exist."},
          [] {
              const Sector& s = *SectorGrid::GetSector(1, 0);
              // The station and h1. The ship h2 named a column that a grid two columns wide does
              // not have, so it is loaded but belongs to no list here.
              EXPECT_EQ(s.AllObjects.ItemCount, 2);
              EXPECT_EQ(s.Stations.ItemCount, 1);
              EXPECT_EQ(s.NewArrivals.ItemCount, 0);
              // The sector's UpdateState is 0, yet its ship remains a real object and is not
              // turned into a count.
              EXPECT_EQ(s.GetShipCount(-1, -1), 0) << "nothing is folded";
              for (const auto& obj : s.AllObjects.ToArray())
                  EXPECT_EQ(obj->UpdateState, 1);
          }}});
}

// "column,row,commodity,amount": an order into that sector with the ship's
// type and fraction. An unknown commodity still gives one, of type 0; no
// sector gives two lines and none.
TEST_F(MapSectorGridSectionTest, AShipsDeliveryOrderNamesItsSectorAndGoods) {
    // Puts one order into the smallest useful map: a grid of two columns and one row, so that only
    // 1,0 and 0,0 name a sector, and a single ship to carry it.
    const auto map = [](const char* order) {
        return std::vector<std::string>{"[MAP=case]", "SectorGrid=New,0,0,2,1,1000,10", "SectorGrid=End",
                                        "Ship=Hauler,h1", std::string("IntersectorTarget=") + order, "Ship=End",
                                        "[/MAP]"};
    };
    const std::vector<std::string> head{"    SectorGrid initialized - loading SectorData",
                                        "    Loading Ship: Hauler, h1"};
    // Builds the expected log from the two lines common to every case and the warnings, whose
    // shared beginning is added here.
    const auto log = [&](std::vector<std::string> tail) {
        std::vector<std::string> lines = head;
        for (std::string& line : tail)
            lines.push_back("....WARNING: Can't set IntersectorTarget '" + line);
        return lines;
    };
    // Returns the check for an order that was made. It captures by value because the check runs
    // after this call has ended, when its parameters no longer exist.
    const auto order = [](int32_t column, int32_t com, int32_t amount) {
        return [=] {
            ASSERT_EQ(Ship::ShipList.ItemCount, 1);
            const Ship& s = *Ship::ShipList.Items[0];
            ASSERT_TRUE(s.IntersectorTarget);
            // The order holds its sector by a weak pointer, so it has to be locked before it can
            // be compared.
            EXPECT_EQ(s.IntersectorTarget->TargetSector.lock(), SectorGrid::GetSector(column, 0));
            EXPECT_EQ(s.IntersectorTarget->ComType, com);
            EXPECT_EQ(s.IntersectorTarget->Amount, amount);
            // Type and fraction are not in the map's line; they are taken from the ship that
            // carries the order.
            EXPECT_EQ(s.IntersectorTarget->ShipType, Hauler());
            EXPECT_EQ(s.IntersectorTarget->Fraction, s.Fraction);
        };
    };
    // A refused order does not cost the ship, which must still be loaded.
    const auto none = [] {
        ASSERT_EQ(Ship::ShipList.ItemCount, 1);
        EXPECT_FALSE(Ship::ShipList.Items[0]->IntersectorTarget);
    };
    // Both texts begin with the quote that closes the ship's name, so they are joined directly
    // after h1.
    const std::string noSector = "'. There is no Sector at [";
    const std::string noDemand = "'. There is no matching CommodityDemand in the specified Sector.";
    // Without a sector there are two warnings, one for the sector and one for the demand, and an
    // unknown commodity puts a third before them. Text that is no number reads as 0, so x,y,crate,
    // is a proper order to sector (0, 0) with amount 0, while a lone 0 means no order and gives no
    // warning. A negative amount is kept as it is.
    RunCases({{"an order", map("1,0,crate,20"), head, order(1, Crate(), 20)},
              {"an unknown commodity", map("1,0,ore,-3"),
               log({"1,0,ore,-3' of Ship 'h1'. Commoditytype 'ore' does not exist."}), order(1, 0, -3)},
              {"no sector there", map("3,4,Crate,5"),
               log({"3,4,Crate,5' of Ship 'h1" + noSector + "3,4].", "3,4,Crate,5' of Ship 'h1" + noDemand}),
               none},
              {"both", map("3,4,ore,5"),
               log({"3,4,ore,5' of Ship 'h1'. Commoditytype 'ore' does not exist.",
                    "3,4,ore,5' of Ship 'h1" + noSector + "3,4].", "3,4,ore,5' of Ship 'h1" + noDemand}),
               none},
              {"numbers that are none: sector (0, 0), amount 0", map("x,y,crate,"), head, order(0, Crate(), 0)},
              {"0: none", map("0"), head, none}});
}

} // namespace

namespace {

// Bad data through a real LoadMap, then 1,000 frames with a camera crossing
// the grid and back: sectors fold and unfold with absurd counts and stock, a
// ship type whose population is at either end of the integers, objects at
// the ends of the plane. No crash, no hang, nothing for the sanitizers.
TEST_F(MapSectorGridSectionTest, ExtremesLoadAndAThousandFramesWithACameraCrossingRunClean) {
    // These type settings are made once and serve all the cases below; only the hauler's
    // population changes from case to case.
    Commodity::AddSysType(Crate(), Commodity::SysSectorSim);
    Commodity::AddSysType(Crate(), Commodity::SysCommodity);
    Commodity::Types[static_cast<size_t>(Crate())].FloatingRealComCountMin = 1;
    Commodity::Types[static_cast<size_t>(Crate())].FloatingRealComCountMax = INT_MAX;
    Station::Types[0].CommodityInfo[static_cast<size_t>(Crate())].TradeMode = 3;
    Station::Types[0].CommodityInfo[static_cast<size_t>(Crate())].Production = INT_MAX;
    // Mixes usable lines with unreadable numbers, unknown names and values at the limits. The two
    // unknown records need no End line, as they are never opened. If the grid is refused, the same
    // lines are read at the top level instead.
    const std::vector<std::string> sector = {"Sector=New,0,0",
                                             "UpdateState=0",
                                             "SectorEnterFTTypeOverride=Nope",
                                             "CommodityInfo=Crate",
                                             "Count=2147483647",
                                             "PriceMult=nan",
                                             "Production=-1",
                                             "TradeMode=3",
                                             "TradeStationNum=-1",
                                             "IdealCount=-2147483648",
                                             "CommodityInfo=End",
                                             "CommodityInfo=Cells",
                                             "Count=nan",
                                             "CommodityInfo=End",
                                             "CommodityInfo=Nothing",
                                             "FractionInfo=Nobody",
                                             "FractionInfo=Vanta",
                                             "ShipCount=New",
                                             "Hauler=2147483647, Drone=-1, Ghost=5",
                                             "ShipCount=End",
                                             "TransitShipCount=New",
                                             "Hauler=nan, Drone=2147483647, Ghost=5",
                                             "Hauler=0, Drone=-1",
                                             "TransitShipCount=End",
                                             "FractionInfo=End",
                                             "Sector=End"};
    // Exactly two ships are among these, and the later checks count on it. The station at x = -10
    // lies inside the first case's sector, which reaches from -1000 to 1000.
    const std::vector<std::string> objects = {
        "Station=Depot,d1", "XPos=-10",           "Station=End",      "Ship=Hauler,far1", "XPos=2147483647",
        "YPos=-2147483648", "Ship=End",           "Ship=Hauler,far2", "XPos=-2147483648", "YPos=2147483647",
        "Ship=End",         "Commodity=Crate,c1", "XPos=nan",         "RealComCount=-1",  "Commodity=End"};
    struct Case {
        const char* what;
        std::string grid;
        int32_t population;
    };
    // The widest grid covers nearly the whole plane: two columns of 2147483647 from -2147483648
    // end at 2147483646. In the last case the number of sectors, 2 times 2147483647, no longer
    // fits 32 bits.
    for (const Case& c : {Case{"one sector", "SectorGrid=New,-1000,-1000,1,1,2000,10", INT_MAX},
                          Case{"a negative population", "SectorGrid=New,-1000,-1000,2,1,1000,1", -1},
                          Case{"sectors of the widest size",
                               "SectorGrid=New,-2147483648,-2147483648,2,2,2147483647,2147483647", 0},
                          Case{"a size of 0", "SectorGrid=New,0,0,3,3,0,10", 1},
                          Case{"a size of -1", "SectorGrid=New,0,0,3,3,-1,10", 1},
                          Case{"too many sectors", "SectorGrid=New,0,0,2147483647,2,1000,10", 1}}) {
        SCOPED_TRACE(c.what);
        // Needed in each pass, because the ship counts below are those of the whole world.
        EmptyWorld();
        Ship::Types[static_cast<size_t>(Hauler())].PopulationCount = c.population;
        std::vector<std::string> map{"[MAP=case]", c.grid};
        map.insert(map.end(), sector.begin(), sector.end());
        map.push_back("SectorGrid=End");
        map.insert(map.end(), objects.begin(), objects.end());
        map.push_back("[/MAP]");
        WriteMap("case.ini", map);
        LoadMapLines("case.ini", 2);
        // The camera starts at -3000, well outside the first case's sector. With an update radius
        // of 100 the sector starts as counts and unfolds only when the camera comes near.
        const std::shared_ptr<Camera> cam = Camera::Create(-3000, 0, 0, 0, 0, 100, 100);
        General.UpdateRadius = 100;
        // The map's two ships fly from the start; the rest come from the counts.
        const int32_t mapShips = Ship::ShipList.ItemCount;
        // Stays null when the grid was refused. The frames still run then, but the checks about
        // unfolding are left out.
        const std::shared_ptr<Sector> counted =
            SectorGrid::IsInitialized() ? SectorGrid::GetSector(0, 0) : nullptr;
        // Read before the first frame, while the sector's ships are all still counts, to have a
        // number to compare with once some of them have become objects.
        const int32_t waiting = counted ? counted->GetShipCount(Vanta(), Hauler()) : 0;
        bool unfolded = false;
        int32_t most = 0;
        int32_t before = mapShips;
        for (int frame = 0; frame < 1000; ++frame) {
            // Moves 12 units a frame: -3000 at frame 0, 0 at frame 250, 3000 at frame 500, and
            // back over 0 at frame 750. The grid is crossed twice, so sectors can unfold, fold and
            // unfold again. The camera is placed before the updates, so that each frame works with
            // its new position.
            cam->XPos = -3000.0f + 6000.0f * static_cast<float>(frame < 500 ? frame : 1000 - frame) / 500.0f;
            GameObject::UpdateAll();
            FxObject::UpdateAll();
            cam->Update();
            // Made in this frame: a ship of an earlier unfolding may still fly
            // in a neighbour when its sector unfolds again.
            most = std::max(most, Ship::ShipList.ItemCount - before);
            // Must follow the line above, which needs the number of the previous frame. The
            // difference is a net one: ships that leave during a frame lower it.
            before = Ship::ShipList.ItemCount;
            // The first frame with more ships than the map itself placed is taken as the first
            // unfolding, and the check below is made only then.
            if (counted && !unfolded && Ship::ShipList.ItemCount > mapShips) {
                // The ships the engine's caps refused wait on as counts.
                unfolded = true;
                // No ship may be lost or made twice: those still counted and those now flying must
                // add up to the number that was waiting. Comparing haulers is enough because the
                // list's Drone=-1 adds none.
                EXPECT_EQ(counted->GetShipCount(Vanta(), Hauler()) + Ship::ShipList.ItemCount - mapShips,
                          waiting);
            }
        }
        // The counted ships came and went again, no more than one unfolding
        // may make in a frame.
        const int32_t oneUnfolding =
            std::min(Sector::kMaxUnfoldShips, CreationCaps::FrameCap(CreationKind::Ship));
        // Both ships of the map must have loaded, also in the cases where a refused grid sent all
        // the sector's lines to the top level before them.
        EXPECT_EQ(mapShips, 2);
        // Holds in every case; without a grid nothing unfolds and the limit is simply not reached.
        EXPECT_LE(most, oneUnfolding);
        if (counted) {
            // With a grid, the crossing must really have unfolded the sector, or the check of the
            // counts above would never have run. So many haulers are waiting that one unfolding
            // has to reach the limit exactly, not just stay below it.
            EXPECT_TRUE(unfolded);
            EXPECT_EQ(most, oneUnfolding);
        }
        // Clears the world at the end of each pass, so that neither the camera nor the ships are
        // still in it when the next case sets its population.
        ClearWorld();
    }
}

} // namespace
