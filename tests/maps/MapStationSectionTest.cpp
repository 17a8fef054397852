// The Station section of a MAP block, read through a real LoadMap: the
// station's keys and its move at the end line, commodity records with their
// price histories, offers, special-event data, tokens, the warnings of each,
// and a background object that takes the place of its type's node object.
#include "MapFolderTest.h"

#include "economy/Commodity.h"
#include "economy/Station.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "world/BGObject.h"

#include <climits>

namespace {

// Adds a station type and a ship type of its own to the world of MapFolderTest, so the tests know
// exactly how many events, triggers and background nodes a Depot has. Several expected warnings
// follow directly from those counts.
class MapStationSectionTest : public MapFolderTest {
  protected:
    void SetUp() override {
        // The base goes first because the Rock and Crate types used below are looked up by name
        // and are not created in this class.
        MapFolderTest::SetUp();
        // A depot with one event of one trigger, a rock on its first node and
        // its landing zone 20 pixels right of its handle.
        const int32_t depot = Station::TypeCount();
        // The count taken just before is the index the new type gets, since types are added at the
        // end.
        Station::AddType("Depot");
        ShipTradeOffer::AddType("Scout");
        // Comes after both new types, so that the tables that span several type lists have room
        // for them, and before row is taken, because adding types may move the rows in memory.
        ResizeAllCrossTables();
        StationRow& row = Station::Types[static_cast<size_t>(depot)];
        row.LandingZoneX = 20;
        Station::SetSpecialEventCount(depot, 1);
        // Needs the event count from the line above, as it addresses event 0 of the depot and
        // gives it one trigger and no actions.
        Station::SetTriggerActionCount(depot, 0, 1, 0);
        // The node must exist before BGONodes[0] is written in the next line.
        Station::SetBGONodeCount(depot, 1);
        row.BGONodes[0].Type = BGObject::GetTypeIndex("Rock");
        // The price history tests count on ten entries: their lists, the reversed expectations and
        // the limit warnings all change if this length does.
        General.PriceHistoryLength = 10;
    }
    void TearDown() override {
        // Stations go before the base takes down its own setup, in reverse order of SetUp, so that
        // no object outlives the types it is built on.
        ClearWorld();
        MapFolderTest::TearDown();
    }
    // No range check: the station must have been loaded, otherwise this reads past the end of the
    // list.
    static Station& StationAt(int32_t i) { return *Station::AllStationList.Items[static_cast<size_t>(i)]; }
    // Looked up on each call and not kept in a constant, because the commodity types exist only
    // once SetUp has run.
    static int32_t Crate() { return Commodity::GetTypeIndex("Crate"); }
};

// Position and angle take effect at the Station=End line, where the station moves with everything
// attached to it. The first case checks that move, the second the filling of the history, and the
// third how unknown names and misplaced end lines are treated.
TEST_F(MapStationSectionTest, AStationTakesItsKeysAndMovesAtItsEndLine) {
    RunCases({
        {"every key of the station and of its records",
         {"[MAP=case]",
          "Station=Depot,Dock1",
          "Name=Tessaly",
          "XPos=500",
          "YPos=-200",
          "Angle=90",
          "Fraction=Vanta",
          "ZOrder=-3",
          "TypeChangeTimer=12.5",
          "NextShip2Create=-1",
          "ShipCreationTimer=40",
          "PriceHistoryTimer=7",
          "ShipTradeOfferTimer=9",
          "CommodityInfo=crate",
          "Count=12",
          "Price=3.5",
          "PriceMult=2",
          "ProductionTimer=5",
          "TradeMode=3",
          "PriceHistory=New",
          "1,2,3,4,5,6,7,8,9,10",
          "11,12,13,14,15",
          "PriceHistory=End",
          "CommodityInfo=End",
          "ShipTradeOffer=scout",
          "CurrentPrice=1250",
          "ShipTradeOffer=End",
          "Station=End",
          "[/MAP]"},
         {"    Loading Station: Depot, Dock1", "     Loading CommodityInfo: Crate",
          "      Loading PriceHistory", ".......WARNING: Can't set any more entries. Limit already reached.",
          "     Loading ShipTradeOffer"},
         [] {
             ASSERT_EQ(Station::AllStationList.ItemCount, 1);
             const Station& s = StationAt(0);
             EXPECT_EQ(s.Name, "Tessaly");
             EXPECT_EQ(s.XPos, 500);
             EXPECT_EQ(s.YPos, -200);
             EXPECT_EQ(s.Angle, 90);
             // The type's zone lies at (20, 0). Turned by 90 degrees, x becomes 20 * cos 90 = 0
             // and y becomes 20 * sin 90 = 20.
             EXPECT_EQ(s.LandingZoneOffsetX, 0) << "the zone turned with the station";
             EXPECT_EQ(s.LandingZoneOffsetY, 20);
             EXPECT_EQ(s.Fraction, FractionTypes::GetTypeIndex("Vanta"));
             EXPECT_EQ(s.ZOrder, -3);
             EXPECT_EQ(s.TypeChangeTimer, 12.5f);
             EXPECT_EQ(s.NextShip2Create, -1);
             EXPECT_EQ(s.ShipCreationTimer, 40);
             EXPECT_EQ(s.PriceHistoryTimer, 7);
             EXPECT_EQ(s.ShipTradeOfferTimer, 9);
             // The map writes "crate" in lower case and still finds the type. Stock, prices and
             // timers are arrays of the station indexed by commodity, so a CommodityInfo block
             // fills one column across them and not an object of its own.
             const auto c = static_cast<size_t>(Crate());
             EXPECT_EQ(s.Count[c], 12);
             EXPECT_EQ(s.Price[c], 3.5f);
             EXPECT_EQ(s.PriceMult[c], 2);
             EXPECT_EQ(s.ProductionTimer[c], 5);
             EXPECT_EQ(s.TradeMode[c], 3);
             // The list is written from the highest index down, so 1 ends up at index 9 and 10 at
             // index 0. The next line, 11 to 15, starts when the history is already full: its five
             // values are dropped with a single warning for the line.
             EXPECT_EQ(s.PriceHistory[c], (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
             ASSERT_EQ(s.ShipTradeOfferList.ItemCount, 1);
             EXPECT_EQ(s.ShipTradeOfferList.Items[0]->CurrentPrice, 1250);
             ASSERT_EQ(s.AttachedBGObjects.ItemCount, 1);
             // The depot's node made this rock when the station was created, before its keys were
             // read. It has no offset, so after the move it lies exactly on the station.
             EXPECT_EQ(s.AttachedBGObjects.Items[0]->XPos, 500) << "carried along from the origin";
             EXPECT_EQ(s.AttachedBGObjects.Items[0]->YPos, -200);
         }},
        {"two lines of five fill a history of ten; separators in a row count as one",
         {"[MAP=case]", "Station=Depot,d", "CommodityInfo=Crate", "PriceHistory=New", "1,2,3,4,5",
          "6,7,,8,9,10,11", "PriceHistory=End", "CommodityInfo=End", "Station=End", "[/MAP]"},
         {"    Loading Station: Depot, d", "     Loading CommodityInfo: Crate", "      Loading PriceHistory"},
         [] {
             // The first line fills indices 9 to 5. In the second, the empty place between the two
             // commas takes no entry, so 6 to 10 fill indices 4 to 0. The 11 goes without a
             // warning, because its line began while there was still room.
             EXPECT_EQ(StationAt(0).PriceHistory[static_cast<size_t>(Crate())],
                       (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}))
                 << "the second line's values at 4 down to 0, the eleventh dropped";
         }},
        {"unknown types and keys",
         {"[MAP=case]", "Station=Nope,x", "Station=Depot,d", "CommodityInfo=Nope", "Bogus=1",
          "ShipTradeOffer=Nope", "CurrentPrice=5", "ShipTradeOffer=End", "CommodityInfo=Crate", "Station=End",
          "Count=-5", "Count=x", "CommodityInfo=End", "SEEvent=Old", "Station=Other", "Station=End",
          "[/MAP]"},
         {"....WARNING: Can't load Station 'Nope'. Type not found.", "    Loading Station: Depot, d",
          ".....WARNING: Can't load CommodityInfo 'Nope'. Type not found.",
          ".....WARNING: Can't understand Line 'Bogus=1'. Maybe it's broken?",
          ".....WARNING: Can't load ShipTradeOffer 'Nope'. Type not found.",
          ".....WARNING: Can't understand Line 'CurrentPrice=5'. Maybe it's broken?",
          ".....WARNING: Can't load ShipTradeOffer 'End'. Type not found.",
          "     Loading CommodityInfo: Crate",
          "......WARNING: Can't understand Line 'Station=End'. Maybe it's broken?",
          ".....WARNING: Can't understand Line 'SEEvent=Old'. Maybe it's broken?"},
         [] {
             // An unknown record opens no block, so Bogus=1 and CurrentPrice=5 are judged as
             // station keys and ShipTradeOffer=End is taken for an offer of a type called End.
             // Inside the Crate record, Station=End is just a line that is not understood and does
             // not close the station.
             ASSERT_EQ(Station::AllStationList.ItemCount, 1);
             // Two lines lead here: -5 is raised to 0, and the unreadable x that follows leaves 0
             // as well.
             EXPECT_EQ(StationAt(0).Count[static_cast<size_t>(Crate())], 0) << "negative stock is 0";
             EXPECT_EQ(StationAt(0).ShipTradeOfferList.ItemCount, 0);
         }},
    });
}

// The depot has one event with one trigger, so the second trigger number and the second CheckTime
// entry are both one too many. Keys are compared without regard to case, which is why the warnings
// quote them in lower case.
TEST_F(MapStationSectionTest, EventDataAndTokens) {
    RunCases({
        {"an entry per event, the trigger times by number, tokens with their parameters",
         {"[MAP=case]", "Station=Depot,d", "SpecialEventData=New",
          "CheckTime=100|LastActivation=50|LastTrigger_2=5|LASTTRIGGER_1=7|Bogus=1", "CheckTime=1",
          "SpecialEventData=End", "SEEvent=New", "LifeTime=-1", "ParamList=New", "11,3", "4,,9",
          "ParamList=End", "SEEvent=End", "SEEvent=New", "LifeTime=2000", "Colour=red", "SEEvent=End",
          "Station=End", "[/MAP]"},
         {"    Loading Station: Depot, d", "     Loading SpecialEventData",
          "......WARNING: Can't set SpecialEventData: 'lasttrigger_2'. The current Specialevent does not "
          "contain "
          "Trigger #2",
          "......WARNING: Can't set SpecialEventData: 'bogus'. Unknown Data.",
          "......WARNING: Can't set SpecialEventData: 'CheckTime=1'. Specialevents already fully defined.",
          "     Loading SEEvent", "      Loading ParamList", "     Loading SEEvent",
          "......WARNING: Can't understand Line 'Colour=red'. Maybe it's broken?"},
         [] {
             const Station& s = StationAt(0);
             // The surplus entry CheckTime=1 is dropped and does not overwrite the 100 of the
             // event already read.
             EXPECT_EQ(s.CheckTime, (std::vector<float>{100}));
             // Has one element more than there are events: index 0 is the time since any event
             // fired, and the events follow from index 1. With a single event at 50, both are 50.
             EXPECT_EQ(s.LastActivation, (std::vector<float>{50, 50})) << "-1 stands for never";
             // Triggers count from 1 in the map, so LASTTRIGGER_1 is element 0 of event 0.
             EXPECT_EQ(s.LastTrigger[0], (std::vector<float>{7}));
             ASSERT_EQ(s.SEEvent.ItemCount, 2);
             // The lines of a ParamList are joined: "11,3" and "4,,9" give four values, and the
             // gap between two commas adds none.
             EXPECT_EQ(s.SEEvent.Items[0]->ParamList, (std::vector<int32_t>{11, 3, 4, 9}));
             EXPECT_EQ(s.SEEvent.Items[0]->LifeTime, -1);
             EXPECT_EQ(s.SEEvent.Items[1]->ParamList, (std::vector<int32_t>{}));
             // The Colour line is reported, but the token keeps what was read before it and is
             // still added.
             EXPECT_EQ(s.SEEvent.Items[1]->LifeTime, 2000);
         }},
    });
}

// The time since any event fired is the shortest time of the events that
// have fired; a "never" (-1) of one event must not hide the others' times.
TEST_F(MapStationSectionTest, TheTimeSinceAnyEventFiredIsTheShortestOfTheSetOnes) {
    // Uses a type of its own because the depot has one event, and a shortest time needs several to
    // choose from.
    const int32_t yard = Station::TypeCount();
    Station::AddType("Yard");
    // Repeated here for the same reason as in SetUp: the tables must cover the new type before its
    // events are set.
    ResizeAllCrossTables();
    Station::SetSpecialEventCount(yard, 3);
    struct Case {
        // Kept as text because the times go straight into the map's lines and the trace message.
        std::vector<std::string> Times;
        float Any;
    };
    // A plain minimum would fail the middle cases: for -1, 70, 30 it gives -1 where 30 is
    // expected. With -1 set aside, 0 still counts as a real time, so 0, 70, -1 gives 0. Only when
    // all three are -1 is the result -1.
    for (const Case& c : {Case{{"-1", "-1", "-1"}, -1}, Case{{"50", "-1", "-1"}, 50},
                          Case{{"-1", "70", "30"}, 30}, Case{{"0", "70", "-1"}, 0}}) {
        SCOPED_TRACE(c.Times[0] + " " + c.Times[1] + " " + c.Times[2]);
        // Empties the world before each round, since the count of exactly one station below would
        // not hold with the previous round's yard still there.
        ClearWorld();
        std::vector<std::string> map{"[MAP=case]", "Station=Yard,y", "SpecialEventData=New"};
        // One line per event, in order, so the first time belongs to event 1 of the yard.
        for (const std::string& t : c.Times)
            map.push_back("CheckTime=1|LastActivation=" + t);
        for (const char* line : {"SpecialEventData=End", "Station=End", "[/MAP]"})
            map.emplace_back(line);
        WriteMap("case.ini", map);
        LoadMapLines("case.ini", 2);
        ASSERT_EQ(Station::AllStationList.ItemCount, 1);
        // Index 0 is not written in the map: the load works it out from the three event times.
        EXPECT_EQ(StationAt(0).LastActivation[0], c.Any);
    }
}

// A list that cannot take more: the first few entries keep their own
// warning, one line counts the rest when the list ends.
TEST_F(MapStationSectionTest, SurplusListLinesAreCountedInOneLine) {
    // The last of these lines fills the ten entries completely, so every history line added after
    // it is surplus.
    std::vector<std::string> history{"[MAP=case]", "Station=Depot,d", "CommodityInfo=Crate",
                                     "PriceHistory=New", "1,2,3,4,5,6,7,8,9,10"};
    // Six surplus lines: the first three get their own warning and 6 - 3 = 3 are summed up. The
    // history is counted by lines, not by the twelve values they contain.
    for (int i = 0; i < 6; ++i)
        history.push_back("11,12");
    // Event data is counted by entries. After CheckTime=1 has used the only event, 2, 3, 4, 5 and
    // 6 are five surplus entries on four lines: three are named and two are summed up.
    for (const char* line : {"PriceHistory=End", "Count=3", "CommodityInfo=End", "SpecialEventData=New",
                             "CheckTime=1", "CheckTime=2", "CheckTime=3, CheckTime=4", "CheckTime=5",
                             "CheckTime=6", "SpecialEventData=End", "Station=End", "[/MAP]"})
        history.emplace_back(line);
    const std::string full = ".......WARNING: Can't set any more entries. Limit already reached.";
    const auto eventFull = [](const std::string& entry) {
        return "......WARNING: Can't set SpecialEventData: '" + entry +
               "'. Specialevents already fully defined.";
    };
    RunCases({
        {"six lines past a full history, five entries past the events",
         history,
         {"    Loading Station: Depot, d", "     Loading CommodityInfo: Crate", "      Loading PriceHistory",
          full, full, full, ".......WARNING: 3 more lines of this list passed over.",
          "     Loading SpecialEventData", eventFull("CheckTime=2"), eventFull("CheckTime=3"),
          eventFull("CheckTime=4"), "......WARNING: 2 more entries of this list passed over."},
         [] {
             // Count=3 comes after the overfull list, so this shows that PriceHistory=End is still
             // recognised while lines are being passed over.
             EXPECT_EQ(StationAt(0).Count[static_cast<size_t>(Crate())], 3) << "the record read on";
             EXPECT_EQ(StationAt(0).CheckTime, (std::vector<float>{1}));
         }},
    });
}

// Tokens a savegame holds beyond what events may make are dropped, with one
// warning for all of them.
TEST_F(MapStationSectionTest, ASavegameHoldsNoMoreTokensThanEventsMayMake) {
    // Must stay in step with the 3 in the expected warning below.
    const int32_t over = 3;
    std::vector<std::string> map{"[MAP=case]", "Station=Depot,d"};
    std::vector<std::string> log{"    Loading Station: Depot, d"};
    for (int32_t i = 0; i < Station::kMaxEventTokens + over; ++i) {
        // Every token carries its own number as first parameter, which later tells which tokens
        // were kept.
        for (const std::string& line :
             {std::string("SEEvent=New"), std::string("LifeTime=-1"), std::string("ParamList=New"),
              std::to_string(i) + ",7", std::string("ParamList=End"), std::string("SEEvent=End")})
            map.push_back(line);
        // A dropped token logs neither of its two loading lines, so the expected log stops growing
        // at the cap although the map goes on.
        if (i < Station::kMaxEventTokens) {
            log.emplace_back("     Loading SEEvent");
            log.emplace_back("      Loading ParamList");
        }
    }
    map.emplace_back("Station=End");
    map.emplace_back("[/MAP]");
    // The 3 and the 10000 are written out in the text, so this line has to change together with
    // over and Station::kMaxEventTokens.
    log.emplace_back(".....WARNING: Can't load 3 more SEEvents. No more than 10000 per station.");
    RunCases({{"the cap and three more", map, log, [] {
                   const Station& s = StationAt(0);
                   ASSERT_EQ(s.SEEvent.ItemCount, Station::kMaxEventTokens);
                   // The last token kept has number kMaxEventTokens - 1. Had the oldest been
                   // pushed out to make room, it would be kMaxEventTokens + 2.
                   EXPECT_EQ(s.SEEvent.Items[static_cast<size_t>(s.SEEvent.ItemCount) - 1]->ParamList,
                             (std::vector<int32_t>{Station::kMaxEventTokens - 1, 7}))
                       << "the first ones are kept";
               }}});
}

// The depot brings a rock of its own for its single node. IniNum counts nodes from 1, so r1 with
// IniNum=1 replaces that rock, while r2, which has no IniNum, is added beside it. ParentStation
// finds Dock1 in either spelling.
TEST_F(MapStationSectionTest, ALoadedBackgroundObjectReplacesTheNodesObject) {
    RunCases({
        {"IniNum 1 takes the node's place; IniNum 0 only joins",
         {"[MAP=case]", "Station=Depot,Dock1", "XPos=100", "Station=End", "BGObject=Rock,r1",
          "ParentStation=DOCK1", "IniNum=1", "BGObject=End", "BGObject=Rock,r2", "ParentStation=dock1",
          "BGObject=End", "[/MAP]"},
         {"    Loading Station: Depot, Dock1", "    Loading BGObject: Rock, r1",
          "    Loading BGObject: Rock, r2"},
         [] {
             const Station& s = StationAt(0);
             // Two and not three: the node's own rock is gone.
             ASSERT_EQ(s.AttachedBGObjects.ItemCount, 2);
             EXPECT_EQ(s.AttachedBGObjects.Items[0]->IniNum, 0) << "linked from the last object to the first";
             EXPECT_EQ(s.AttachedBGObjects.Items[1]->IniNum, 1);
             // The node's rock would have moved along to the station's x of 100, while r1 has no
             // XPos and stays at 0, so this value tells the two apart.
             EXPECT_EQ(s.AttachedBGObjects.Items[1]->XPos, 0) << "the loaded one, not the node's";
         }},
    });
}

// Every new key at its extremes, then a few frames and every query of the
// station: nothing overflows or reads out of range.
TEST_F(MapStationSectionTest, ExtremeValuesPlayOn) {
    Commodity::Types[static_cast<size_t>(Crate())].DynamicPrice = 2;
    // The lower limit lies above the upper one, and the step is 0, so price code that clamps to
    // the range or divides by the step is put to the test. The type data is set once and holds for
    // every value of the loop.
    Commodity::Types[static_cast<size_t>(Crate())].MinPrice = INT_MAX;
    Commodity::Types[static_cast<size_t>(Crate())].MaxPrice = INT_MIN;
    Commodity::Types[static_cast<size_t>(Crate())].PriceStep = 0;
    StationCommodityInfo& info = Station::Types[0].CommodityInfo[static_cast<size_t>(Crate())];
    // The values are assigned by position and must follow the order of the struct's fields.
    info = {INT_MIN, INT_MAX, INT_MAX, 0, INT_MIN, 255, NAN};
    // Each value goes into nearly every key at once. 99999999999 does not fit into 32 bits, 1e39
    // is beyond the largest float of about 3.4e38, and nan makes every ordered comparison false,
    // so a simple range check can let it through.
    for (const char* value :
         {"0", "-1", "2147483647", "-2147483648", "99999999999", "nan", "1e39", "-1e39"}) {
        SCOPED_TRACE(value);
        // Needed in each round, as the check after loading expects a single station.
        ClearWorld();
        const std::string v = value;
        std::vector<std::string> map{"[MAP=case]", "Station=Depot,d", "XPos=" + v, "YPos=" + v, "Angle=" + v};
        for (const char* key : {"TypeChangeTimer", "NextShip2Create", "ShipCreationTimer",
                                "PriceHistoryTimer", "ShipTradeOfferTimer"})
            map.push_back(std::string(key) + "=" + v);
        // The value also serves as a trigger number in LastTrigger_, so a number outside the
        // depot's one trigger must be refused and not used as an index.
        for (const std::string& line : std::vector<std::string>{"CommodityInfo=Crate",
                                                                "Count=" + v,
                                                                "Price=" + v,
                                                                "PriceMult=" + v,
                                                                "ProductionTimer=" + v,
                                                                "TradeMode=" + v,
                                                                "PriceHistory=New",
                                                                v + "," + v,
                                                                "PriceHistory=End",
                                                                "CommodityInfo=End",
                                                                "ShipTradeOffer=Scout",
                                                                "CurrentPrice=" + v,
                                                                "ShipTradeOffer=End",
                                                                "SpecialEventData=New",
                                                                "CheckTime=" + v + "|LastActivation=" + v +
                                                                    "|LastTrigger_" + v + "=" + v,
                                                                "SpecialEventData=End",
                                                                "SEEvent=New",
                                                                "LifeTime=" + v,
                                                                "ParamList=New",
                                                                v,
                                                                "ParamList=End",
                                                                "SEEvent=End",
                                                                "Station=End",
                                                                "[/MAP]"})
            map.push_back(line);
        WriteMap("case.ini", map);
        LoadMapLines("case.ini", 2);
        ASSERT_EQ(Station::AllStationList.ItemCount, 1);
        Station& s = StationAt(0);
        // The updates run before the queries, so the queries also meet whatever the timers and
        // prices have become after three frames.
        for (int i = 0; i < 3; ++i)
            s.Update();
        // The results are not compared. The amounts cover both ends of the int range and the
        // values around zero, where multiplying by a price or negating would overflow.
        for (int32_t u : {INT_MIN, -1, 0, 1, INT_MAX}) {
            s.GetPrice(Crate(), u, 0, 1, 1);
            s.GetTradeTotal(Crate(), u, 0, 1);
        }
        s.InitPrices();
        s.UpdatePriceHistory(-1);
        s.GetProductionSpeed();
        s.CountShipsInRadius(INT_MAX, 1);
        s.SetRotation(s.Angle);
        // Takes the next ship as it stands after the updates, which may come from any of the
        // extreme values read.
        s.CreateShip(s.NextShip2Create, 1);
        // The one rule that holds for every value: stock is not negative, even when the map asks
        // for -2147483648.
        EXPECT_GE(s.Count[static_cast<size_t>(Crate())], 0);
    }
}

} // namespace
