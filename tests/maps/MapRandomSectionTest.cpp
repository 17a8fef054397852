// Random blocks of a MAP block, read through a real LoadMap: the keys and the
// type list with their warnings, the draws replayed by hand in their order,
// the placement of ships and stations, and the parameters each block leaves
// to the next one of the file.
#include "MapFolderTest.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "economy/Station.h"
#include "maps/MapInterpreter.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "world/BGObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Loads small maps with random blocks and checks the objects and log lines they give, mostly
// through the global object lists. The fixture adds two station types to those of the base fixture
// and fixes the default chances of the ship and station types it uses, so a test knows which types
// can be drawn. One group of tests repeats a block's random draws from the same seed and compares
// the objects, and another feeds lines straight into the parser to watch its state between blocks.
// Types must be set up before a map is loaded, and the world is cleared after each test.
class MapRandomSectionTest : public MapFolderTest {
  protected:
    void SetUp() override {
        MapFolderTest::SetUp();
        // An outpost with a rock 30 pixels right of its handle, and a depot.
        outpost_ = Station::TypeCount();
        // The index was read from TypeCount just before this call, which holds because a new type
        // goes to the end of the table. Swapping the two lines would leave the index one too high.
        Station::AddType("Outpost");
        depot_ = Station::TypeCount();
        Station::AddType("Depot");
        // Runs once both types exist, so the tables are sized for the final number of types.
        ResizeAllCrossTables();
        // The node has to exist before its fields are written through BGONodes[0] below.
        Station::SetBGONodeCount(outpost_, 1);
        // The reference is taken after the last AddType, so the type table does not grow while it
        // is held.
        StationRow& row = Station::Types[static_cast<size_t>(outpost_)];
        row.BGONodes[0].Type = BGObject::GetTypeIndex("Rock");
        row.BGONodes[0].XPos = 30;
        row.RandomDefault = 1;
        Station::Types[static_cast<size_t>(depot_)].RandomDefault = 3;
        hauler_ = Ship::GetTypeIndex("Hauler");
        drone_ = Ship::GetTypeIndex("Drone");
        // With a drone default of 0, a ship block without a list can only draw haulers unless a
        // test sets other defaults.
        ShipRandomDefaults(2, 0);
    }
    // Takes down in the reverse order of SetUp: the objects go first, then what the base fixture
    // built.
    void TearDown() override {
        ClearWorld();
        MapFolderTest::TearDown();
    }
    // Sets the chances that count when a block has no list, or when a list entry gives 0 or no
    // chance at all.
    void ShipRandomDefaults(int32_t hauler, int32_t drone) {
        Ship::Types[static_cast<size_t>(hauler_)].RandomDefault = hauler;
        Ship::Types[static_cast<size_t>(drone_)].RandomDefault = drone;
    }
    static Ship& ShipAt(int32_t i) { return *Ship::ShipList.Items[static_cast<size_t>(i)]; }
    // Like ShipAt, this does no range check of its own, so the tests assert ItemCount before they
    // index.
    static Station& StationAt(int32_t i) { return *Station::AllStationList.Items[static_cast<size_t>(i)]; }

    int32_t outpost_ = 0, depot_ = 0, hauler_ = 0, drone_ = 0;
};

// Each case gives a title, the map's lines, the log lines expected from them and a check of the
// world after loading.
TEST_F(MapRandomSectionTest, KeysListsAndTheirWarnings) {
    RunCases({
        {"a ship block: an unknown key and type, a chance of 0 and none taking the type's default",
         {"[MAP=case]", "Random=Ships", "Num=2", "XPos=100", "YPos=-50.7", "Bogus=1", "TypeList=New",
          "Hauler=0, Ghost=3, Drone", "TypeList=End", "Random=Stations", "Random=End", "[/MAP]"},
         {"    Generating Random Ships...",
          ".....WARNING: Can't understand Line 'Bogus=1'. Maybe it's broken?", "     Loading TypeList",
          "......WARNING: Can't set Random-Shiptype: 'Ghost'. Type not found"},
         [this] {
             // The drone's default is 0: only haulers, at the centre (radius 0).
             ASSERT_EQ(Ship::ShipList.ItemCount, 2);
             // Hauler=0 takes the default 2, Ghost is dropped and Drone takes its default 0, so
             // the total is 2 and both r = 1 and r = 2 give a hauler. The Random=Stations line
             // comes while the ship block is still open: no log line is expected for it, and the
             // block still makes its two ships.
             for (int32_t i = 0; i < 2; ++i) {
                 EXPECT_EQ(ShipAt(i).TypeIndex, hauler_);
                 EXPECT_FLOAT_EQ(ShipAt(i).XPos, 100);
                 // YPos=-50.7 loses its fraction towards zero; rounding down would give -51.
                 EXPECT_FLOAT_EQ(ShipAt(i).YPos, -50);
                 EXPECT_EQ(ShipAt(i).ID, "") << "generated objects have no ID";
             }
         }},
        {"a station block takes no Type or StationRadius; radius 0 puts every station at the centre",
         {"[MAP=case]", "Random=Stations", "Type=1", "StationRadius=5", "XPos=-7", "YPos=9", "Num=3",
          "TypeList=New", "Depot=4, Barracks", "Hauler", "TypeList=End", "Random=End", "[/MAP]"},
         {"    Generating Random Stations...",
          ".....WARNING: Can't understand Line 'Type=1'. Maybe it's broken?",
          ".....WARNING: Can't understand Line 'StationRadius=5'. Maybe it's broken?",
          "     Loading TypeList", "......WARNING: Can't set Random-Stationtype: 'Barracks'. Type not found",
          "......WARNING: Can't set Random-Stationtype: 'Hauler'. Type not found"},
         [this] {
             // Names in a station list are looked up among station types only, so the ship type
             // Hauler is as unknown here as Barracks. That leaves Depot=4 as the one entry, and
             // every draw must give a depot.
             ASSERT_EQ(Station::AllStationList.ItemCount, 3);
             for (int32_t i = 0; i < 3; ++i) {
                 EXPECT_EQ(StationAt(i).TypeIndex, depot_);
                 EXPECT_FLOAT_EQ(StationAt(i).XPos, -7);
                 EXPECT_FLOAT_EQ(StationAt(i).YPos, 9);
             }
         }},
        {"a negative radius leaves each station where it was made, warned once per station",
         {"[MAP=case]", "Random=Stations", "XPos=500", "Radius=-5", "Num=3", "Random=End", "[/MAP]"},
         {"    Generating Random Stations...", "......WARNING: Radius is below zero. Random-Block ignored.",
          "......WARNING: Radius is below zero. Random-Block ignored.",
          "......WARNING: Radius is below zero. Random-Block ignored."},
         [] {
             // The radius is checked when a station is placed, not before the block runs. All
             // three stations therefore exist, and they stay at (0, 0) instead of moving to
             // XPos=500.
             ASSERT_EQ(Station::AllStationList.ItemCount, 3);
             for (int32_t i = 0; i < 3; ++i)
                 EXPECT_EQ(std::make_pair(StationAt(i).XPos, StationAt(i).YPos), std::make_pair(0.0f, 0.0f));
         }},
        {"chances that are all 0 or below make nothing, also a 0 that takes a default of 0",
         {"[MAP=case]", "Random=Ships", "Num=4", "TypeList=New", "Hauler=-3, Drone=-1", "TypeList=End",
          "Random=End", "Random=Ships", "TypeList=New", "Drone=0", "TypeList=End", "Random=End", "[/MAP]"},
         {"    Generating Random Ships...", "     Loading TypeList",
          "......WARNING: Total RandomChance is zero. Randomblock aborted.", "    Generating Random Ships...",
          "     Loading TypeList", "......WARNING: Total RandomChance is zero. Randomblock aborted."},
         [] { EXPECT_EQ(Ship::ShipList.ItemCount, 0); }},
        {"the first block without Num makes nothing, a later one makes one from every type",
         {"[MAP=case]", "Random=Ships", "TypeList=New", "Drone=5", "TypeList=End", "Random=End",
          "Random=Ships", "Random=End", "[/MAP]"},
         {"    Generating Random Ships...", "     Loading TypeList", "    Generating Random Ships..."},
         [this] {
             // The number of objects starts at 0 and is 1 after a block has ended, so only the
             // second block makes a ship. A hauler also shows that the first block's list is gone,
             // since Drone=5 would have given a drone.
             ASSERT_EQ(Ship::ShipList.ItemCount, 1);
             EXPECT_EQ(ShipAt(0).TypeIndex, hauler_) << "no list: the defaults, 2 for haulers, 0 for drones";
         }},
        {"placing near or in a station of the ship's fraction fails without one; the ship stays",
         {"[MAP=case]", "Random=Ships", "Type=1", "XPos=40", "Radius=100", "Num=1", "Random=End",
          "Random=Ships", "Type=258", "Num=1", "Random=End", "[/MAP]"},
         {"    Generating Random Ships...",
          "......WARNING: Randomtype = 1 needs a station with the same fraction as 'Hauler' belongs to, to "
          "place "
          "the ship, but there isn't any valid station near enough. Check Radius.",
          "    Generating Random Ships...",
          "......WARNING: Randomtype = 2 needs a station with the same fraction as 'Hauler' belongs to, to "
          "land "
          "the ship on, but there isn't any valid station with free landingspace near enough. Check Radius "
          "and "
          "ShipCount."},
         [] {
             // Type=258 is cut to a byte, 258 - 256 = 2, which is why the second warning speaks of
             // type 2. A failed placement does not undo the creation: both ships remain at (0, 0),
             // the first one without moving to XPos=40.
             ASSERT_EQ(Ship::ShipList.ItemCount, 2);
             for (int32_t i = 0; i < 2; ++i)
                 EXPECT_EQ(std::make_pair(ShipAt(i).XPos, ShipAt(i).YPos), std::make_pair(0.0f, 0.0f));
         }},
        {"a list line reads its parts up to the first empty one; a list key other than New is unknown",
         {"[MAP=case]", "Random=Ships", "Num=1", "TypeList=Open", "TypeList=New", "Ghost, , Hauler",
          "TypeList=End", "Random=End", "[/MAP]"},
         {"    Generating Random Ships...",
          ".....WARNING: Can't understand Line 'TypeList=Open'. Maybe it's broken?", "     Loading TypeList",
          "......WARNING: Can't set Random-Shiptype: 'Ghost'. Type not found"},
         // The list stayed none, so every type draws.
         [] { EXPECT_EQ(Ship::ShipList.ItemCount, 1); }},
    });
}

// The draws of a block, replayed by hand: per object the type (r from 1 to
// the total, the entry whose run s <= r < s + chance holds r), the object's
// own creation, then a ship's angle and placement or a station's points of
// the square until one lies on the disc.
struct ReplayCase {
    const char* What;
    // Holds the lines between the MAP tags. The replay has its numbers written in, so a ship block
    // must use the centre (1000, -1000) and radius 50, a station block (300, 200) and radius 40,
    // and both must use Num=40.
    std::vector<std::string> Block;
    // Chooses which pair of types the defaults and drawn entries refer to, and which of the two
    // creation paths is replayed.
    bool Ships;
    // Hauler and drone defaults (ships) or outpost and depot defaults (stations).
    std::pair<int32_t, int32_t> Defaults;
    // The list the block draws from: the first or second type of the pair and its chance.
    std::vector<std::pair<int, int64_t>> Drawn;
};

// Adds the parameter to the fixture, so SetUp and TearDown run for each case and changed defaults
// do not reach the next one.
class MapRandomReplayTest : public MapRandomSectionTest, public ::testing::WithParamInterface<ReplayCase> {};

// Loads the block with a known seed, then sets the same seed again and makes the same draws by
// hand. One draw too many, too few or out of order shifts the numbers after it, so comparing 40
// objects in order tests the whole sequence and not just the range of the results.
TEST_P(MapRandomReplayTest, TheDrawsComeInTheirOrder) {
    const ReplayCase& c = GetParam();
    if (c.Ships)
        ShipRandomDefaults(c.Defaults.first, c.Defaults.second);
    else
        for (const auto& [type, chance] :
             {std::pair{outpost_, c.Defaults.first}, {depot_, c.Defaults.second}})
            Station::Types[static_cast<size_t>(type)].RandomDefault = chance;
    // Turns the 0 or 1 of a drawn entry into the real type index, which is only known once SetUp
    // has run.
    const int32_t types[2] = {c.Ships ? hauler_ : outpost_, c.Ships ? drone_ : depot_};
    std::vector<std::string> map{"[MAP=case]"};
    map.insert(map.end(), c.Block.begin(), c.Block.end());
    map.push_back("[/MAP]");
    WriteMap("case.ini", map);
    ASSERT_EQ(PreLoadMap("Maps/case.ini", 2, 0), 1);
    // Seeded after PreLoadMap, so that whatever it might draw stays out of the sequence being
    // compared.
    SeedRnd(4711);
    ASSERT_EQ(LoadMap("Maps/case.ini", 2, 0), 1);
    // The floats are compared exactly. That works because both sides get them from the same seed
    // and the same steps.
    struct Made {
        int32_t Type;
        float X, Y, Angle;
        bool operator==(const Made&) const = default;
    };
    std::vector<Made> made;
    // Keeps just the kind the block makes. The list's order matters as well, since the comparison
    // pairs the first object loaded with the first one replayed.
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        if (obj->GetObjectKind() == (c.Ships ? ObjectKind::Ship : ObjectKind::Station))
            made.push_back({obj->TypeIndex, obj->XPos, obj->YPos, obj->Angle});
    ASSERT_EQ(made.size(), 40u);

    ClearWorld();
    // The seed is set after the world is cleared, so that the replay starts from the same point as
    // the load whatever clearing does.
    SeedRnd(4711);
    int64_t total = 0;
    // A negative chance counts as 0 and does not reduce the total: -4, 1 and 2 add up to 3.
    for (const auto& entry : c.Drawn)
        total += std::max<int64_t>(entry.second, 0);
    std::vector<Made> replayed;
    std::vector<int> drawnTypes;
    for (int n = 0; n < 40; ++n) {
        const int32_t r = Rand(1, static_cast<int32_t>(total));
        int64_t s = 1;
        int which = -1;
        // Walks the entries as neighbouring runs starting at 1. With chances 1 and 3, r = 1 falls
        // in the first run; then s becomes 2 and the second run holds 2 to 4. A chance of -4 gives
        // an empty run and leaves s where it was.
        for (const auto& [type, chance] : c.Drawn) {
            if (r >= s && r < s + std::max<int64_t>(chance, 0)) {
                which = type;
                break;
            }
            s += std::max<int64_t>(chance, 0);
        }
        // Every r from 1 to the total must fall in a run; without this check a miss would read
        // types[-1].
        ASSERT_GE(which, 0);
        drawnTypes.push_back(which);
        const int32_t type = types[which];
        if (c.Ships) {
            // The scratch ship draws what creation and placement draw.
            const std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
            // The angle is drawn between creation and placement. It goes straight into the record,
            // as the scratch ship is never turned.
            const float angle = static_cast<float>(Rand(0, 359));
            ship->Spawn(0, 1000, -1000, 50, 0);
            replayed.push_back({type, ship->XPos, ship->YPos, angle});
            // The loaded ships stay in the world together, while each scratch ship goes at once.
            // The comparison thus relies on this placement not depending on ships made earlier.
            ship->Remove();
        } else {
            const std::shared_ptr<Station> station = Station::Create(type, 0, 0);
            int32_t x = 0, y = 0;
            do {
                // Two separate statements fix the order, x before y; as arguments of one call
                // their order would be open. The ranges include both ends, 260 to 340 and 160 to
                // 240. The corner (260, 160) is about 56 away from the centre, so it is rejected
                // and costs two more draws.
                x = Rand(300 - 40, 300 + 40);
                y = Rand(200 - 40, 200 + 40);
            } while (GetDistanceInt(x, y, 300, 200) > 40);
            replayed.push_back({type, static_cast<float>(x), static_cast<float>(y), station->Angle});
            station->Remove();
        }
    }
    EXPECT_EQ(made, replayed);
    // Both types were drawn, so the runs' edges were met.
    EXPECT_NE(std::count(drawnTypes.begin(), drawnTypes.end(), 0), 0);
    EXPECT_NE(std::count(drawnTypes.begin(), drawnTypes.end(), 1), 0);
}

// The last member of each case is the list as the loader should resolve it. In the third case the
// two list lines add up and the drone appears twice: its -4 is never drawn, the hauler's 0 becomes
// 1 and the bare drone becomes 2, so r = 1 is a hauler and 2 or 3 a drone. The tests are named by
// index because the titles contain characters that are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Replays, MapRandomReplayTest,
    ::testing::Values(
        ReplayCase{"chances 1 and 3: r = 1 the first type, 2 to 4 the second",
                   {"Random=Ships", "XPos=1000", "YPos=-1000", "Radius=50", "Num=40", "TypeList=New",
                    "Hauler=1, Drone=3", "TypeList=End", "Random=End"},
                   true,
                   {0, 0},
                   {{0, 1}, {1, 3}}},
        ReplayCase{"no list: every type in table order with its default",
                   {"Random=Ships", "XPos=1000", "YPos=-1000", "Radius=50", "Num=40", "Random=End"},
                   true,
                   {3, 1},
                   {{0, 3}, {1, 1}}},
        ReplayCase{"chances of 0 or none take the defaults; a chance below 0 is never drawn",
                   {"Random=Ships", "XPos=1000", "YPos=-1000", "Radius=50", "Num=40", "TypeList=New",
                    "Drone=-4, Hauler=0", "Drone", "TypeList=End", "Random=End"},
                   true,
                   {1, 2},
                   {{1, -4}, {0, 1}, {1, 2}}},
        ReplayCase{"stations: the type, the station's own draws, then points until one is on the disc",
                   {"Random=Stations", "XPos=300", "YPos=200", "Radius=40", "Num=40", "Random=End"},
                   false,
                   {1, 3},
                   {{0, 1}, {1, 3}}}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(MapRandomSectionTest, AStationsBackgroundObjectsMoveWithIt) {
    WriteMap("case.ini", {"[MAP=case]", "Random=Stations", "XPos=-400", "YPos=250", "Radius=60", "Num=5",
                          "TypeList=New", "Outpost=1", "TypeList=End", "Random=End", "[/MAP]"});
    LoadMapLines("case.ini", 2);
    ASSERT_EQ(Station::AllStationList.ItemCount, 5);
    for (int32_t i = 0; i < 5; ++i) {
        const Station& s = StationAt(i);
        // The points are drawn as whole numbers, so the truncation loses nothing and the distance
        // is the one the loader tested.
        EXPECT_LE(GetDistanceInt(TruncToInt(s.XPos), TruncToInt(s.YPos), -400, 250), 60);
        EXPECT_EQ(s.XPos, std::floor(s.XPos)) << "whole numbers";
        ASSERT_EQ(s.AttachedBGObjects.ItemCount, 1);
        const BGObject& rock = *s.AttachedBGObjects.Items[0];
        // The station is made first and moved to its drawn point afterwards, and its rock has to
        // follow. A station at (-410, 260) needs its rock at (-380, 260); a rock left behind would
        // still be near the origin.
        EXPECT_FLOAT_EQ(rock.XPos, s.XPos + 30);
        EXPECT_FLOAT_EQ(rock.YPos, s.YPos);
    }
}

// What each block leaves to the next one of the file, the linking between
// two MAP blocks included: a ship block resets everything, a station block
// all but the ship block's placement mode and station radius.
TEST_F(MapRandomSectionTest, EachBlockLeavesItsParametersToTheNext) {
    // The state is held by the test and the lines go directly to the parser, without a file or MAP
    // tags, so it can be inspected in the middle of a block.
    MapReadState st;
    const auto read = [&st](std::initializer_list<const char*> lines) {
        for (const char* line : lines)
            ParseMapLine(line, st, 2, 1);
    };
    // Describes the state after Random=End. Only the placement mode and station radius are
    // parameters, because they are the two values a station block leaves alone.
    const auto expectReset = [&st](uint8_t type, int32_t stationRadius) {
        EXPECT_EQ(st.Section, MapTopLevel);
        EXPECT_EQ(st.List, 0);
        EXPECT_EQ(st.RandomType, type);
        EXPECT_EQ(st.RandomStationRadius, stationRadius);
        EXPECT_EQ(st.RandomNum, 1);
        EXPECT_EQ(st.RandomRadius, 0);
        EXPECT_EQ(st.RandomXPos, 0);
        EXPECT_EQ(st.RandomYPos, 0);
        EXPECT_FALSE(st.RandomTypeList.has_value());
    };
    // A fresh state has 0 here, unlike the 1 that a finished block leaves.
    EXPECT_EQ(st.RandomNum, 0);
    read({"Random=Ships", "Type=7", "XPos=5", "YPos=6", "Radius=7", "StationRadius=8", "Num=0",
          "TypeList=New", "Hauler=2", "TypeList=End"});
    ASSERT_TRUE(st.RandomTypeList.has_value());
    EXPECT_EQ(st.RandomTypeList->size(), 1u);
    EXPECT_EQ(st.RandomType, 7);
    read({"Random=End"});
    expectReset(0, 0);

    // Set by hand, because a station block refuses the Type and StationRadius keys.
    st.RandomType = 2;
    st.RandomStationRadius = 90;
    read({"Random=Stations", "XPos=5", "Radius=7", "Num=0", "TypeList=New", "Depot", "TypeList=End",
          "Random=End"});
    expectReset(2, 90);
    // Also after the zero-total warning.
    Station::Types[static_cast<size_t>(outpost_)].RandomDefault = 0;
    Station::Types[static_cast<size_t>(depot_)].RandomDefault = 0;
    // The number is 1 from the reset before, so this block would make a station if the total were
    // not zero.
    read({"Random=Stations", "XPos=5", "Random=End"});
    expectReset(2, 90);
    EXPECT_EQ(Station::AllStationList.ItemCount, 0);

    // "TypeList=New" drops the list; an unknown entry adds nothing, so it
    // stays none and every type draws.
    read({"Random=Ships", "TypeList=New"});
    EXPECT_FALSE(st.RandomTypeList.has_value());
    read({"Ghost", "TypeList=End", "Random=End"});

    // The linking of a first MAP block keeps them for the next block.
    st.RandomNum = 3;
    st.RandomType = 1;
    LinkMapReferences(2, st);
    EXPECT_EQ(st.RandomNum, 3);
    EXPECT_EQ(st.RandomType, 1);
    EXPECT_EQ(st.Section, MapTopLevel);
}

// The extremes of every key under the sanitizers: no crash, no endless
// search, no overflow.
TEST_F(MapRandomSectionTest, ExtremeValuesEndAndStayInRange) {
    struct Extreme {
        // Holds the block without its Random=End, which the loop adds. At least two lines are
        // needed, as the trace text reads Block[1].
        std::vector<std::string> Block;
        int32_t MostObjects;
    };
    // Several rows leave the 32-bit range once values are combined: 2000000000 + 2147483647 for a
    // centre and its radius, or 4294967294 for the total of two largest chances. In the last row
    // the drone is negative and Ghost unknown, so both ships can only be haulers and the nan must
    // still leave them a chance above 0.
    const std::vector<Extreme> extremes{
        {{"Random=Ships", "Num=0"}, 0},
        {{"Random=Ships", "Num=-3"}, 0},
        {{"Random=Ships", "Num=3", "Type=7"}, 3},
        {{"Random=Ships", "Num=3", "Type=255", "StationRadius=-2147483648"}, 3},
        {{"Random=Ships", "Num=3", "Radius=2147483647", "XPos=2000000000", "YPos=-2000000000"}, 3},
        {{"Random=Ships", "Num=3", "Radius=-5", "XPos=-2000000000", "YPos=2000000000"}, 3},
        {{"Random=Ships", "Num=3", "Type=1", "Radius=2147483647", "StationRadius=2147483647"}, 3},
        {{"Random=Stations", "Num=3", "Radius=2147483647", "XPos=2000000000", "YPos=2000000000"}, 3},
        {{"Random=Stations", "Num=3", "Radius=2147483647", "XPos=-2000000000", "YPos=-2147483648"}, 3},
        {{"Random=Stations", "Num=3", "Radius=-5", "XPos=2147483647"}, 3},
        {{"Random=Ships", "Num=20", "TypeList=New", "Hauler=2147483647, Drone=2147483647", "TypeList=End"},
         20},
        {{"Random=Ships", "Num=2", "TypeList=New", "Hauler=nan, Drone=-2147483648, Ghost=1e40",
          "TypeList=End"},
         2},
    };
    for (const Extreme& e : extremes) {
        SCOPED_TRACE(e.Block[1] + " " + e.Block.back());
        // The counts below cover the whole world, so nothing of the previous case may remain.
        EmptyWorld();
        std::vector<std::string> map{"[MAP=case]"};
        map.insert(map.end(), e.Block.begin(), e.Block.end());
        map.insert(map.end(), {"Random=End", "[/MAP]"});
        WriteMap("case.ini", map);
        LoadMapLines("case.ini", 2);
        const int32_t made = Ship::ShipList.ItemCount + Station::AllStationList.ItemCount;
        EXPECT_LE(made, e.MostObjects);
        // Cases of up to 20 objects must make exactly that many; a larger one would only be held
        // to the upper limit.
        if (e.MostObjects <= 20) {
            EXPECT_EQ(made, e.MostObjects);
        }
        for (const auto& obj : GameObject::AllObjectList.ToArray())
            EXPECT_TRUE(std::isfinite(obj->XPos) && std::isfinite(obj->YPos));
    }
}

} // namespace
