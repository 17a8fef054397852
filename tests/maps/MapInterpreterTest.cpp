#include "MapFolderTest.h"

#include "loading/GamedataReader.h"
#include "types/FractionTypes.h"

namespace {

using MapInterpreterTest = MapFolderTest;

// A plain world object, so a reset has something to clear.
std::shared_ptr<GameObject> PlainObject() {
    auto obj = std::make_shared<GameObject>();
    GameObject::Join(obj);
    return obj;
}

TEST_F(MapInterpreterTest, TopLevelCommandsResetAndEveryOtherWordIsWarnedAbout) {
    RunCases({
        {"resets in any letter case, with or without a value",
         {"[MAP=case]", "resetgame=whatever", "ResetSystem", "RESETGUI", "[/MAP]"},
         {"    Resetting Game...", "    Resetting System...", "    Resetting GUI..."},
         [] {
             EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
             EXPECT_EQ(Camera::CameraList.ItemCount, 0);
         }},
        {"unknown words of LoadOnly and Random, an unknown key",
         {"[MAP=case]", "LoadOnly=Sometimes", "Random=Planets", "Random=End", "LoadOnly=End",
          "SectorGrid=Clear", "SectorGrid=Maybe,1,2", "Bogus = 1", "[/MAP]"},
         {"....WARNING: LoadOnly-Type 'Sometimes' not found. LoadOnly ignored.",
          "....WARNING: Random-Type 'Planets' not found. Random ignored.",
          "....WARNING: Can't understand Line 'Bogus = 1'. Maybe it's broken?"}},
        {"sections of kinds still to come are passed over to their end lines without a word",
         {"[MAP=case]",
          "Ship=Fighter,s1",
          "XPos=5",
          "Turret=Gun,t1",
          "Turret=End",
          "Ship=End",
          "Station=x,st",
          "Station=End",
          "Commodity=ore,c",
          "Commodity=End",
          "Projectile=bolt,p",
          "Projectile=End",
          "Random=Ships",
          "Num=3",
          "Random=End",
          "SectorGrid=New,0,0,2,2,1000,5",
          "Sector=New,0,0",
          "Sector=End",
          "SectorGrid=End",
          "Ship=End",
          "[/MAP]"},
         {}},
    });
}

TEST_F(MapInterpreterTest, ResetGameClearsTheWorldButKeepsTheViews) {
    PlainObject();
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    WriteMap("case.ini", {"[MAP=case]", "RESETGAME", "[/MAP]"});
    EXPECT_EQ(LoadMapLines("case.ini", 2),
              (std::vector<std::string>{"   Loading map: case", "    Resetting Game..."}));
    EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
    // The game reset keeps the views; the system reset takes them.
    EXPECT_EQ(Camera::CameraList.ItemCount, 1);
}

TEST_F(MapInterpreterTest, CameraSections) {
    RunCases({
        {"openers without an ID create nothing",
         {"[MAP=case]", "Camera=x", "Camera=x,0", "Camera=,", "[/MAP]"},
         {"....WARNING: Can't load Camera. ID undefined.", "....WARNING: Can't load Camera. ID = 0.",
          "....WARNING: Can't load Camera. ID undefined."},
         [] { EXPECT_EQ(Camera::CameraList.ItemCount, 0); }},
        {"a camera whatever its first part says, with its rectangle as read",
         {"[MAP=case]", "Camera=Anything,MainCam", "xpos=100.5", "YPos=", "RenderWidth=400",
          "RenderHeight=-5", "RenderX=10", "RenderY=20.9", "Name=x", "Camera=Other", "Camera=end", "[/MAP]"},
         {"    Loading Camera: MainCam", ".....WARNING: Can't understand Line 'Name=x'. Maybe it's broken?"},
         [] {
             ASSERT_EQ(Camera::CameraList.ItemCount, 1);
             const Camera& c = CameraAt(0);
             EXPECT_FLOAT_EQ(c.XPos, 100.5f);
             EXPECT_FLOAT_EQ(c.YPos, 0);
             EXPECT_EQ(c.RenderWidth, 400);
             EXPECT_EQ(c.RenderHeight, -5);
             EXPECT_EQ(c.RenderX, 10);
             EXPECT_EQ(c.RenderY, 20);
         }},
        {"[/MAP] inside a section is one of its unknown lines",
         {"[MAP=case]", "Camera=c,cam", "[/MAP]"},
         {"    Loading Camera: cam", ".....WARNING: Can't understand Line '[/MAP]'. Maybe it's broken?"}},
        {"sections do not nest",
         {"[MAP=case]", "Camera=c,one", "Camera=c,two", "Player=p,pl", "Camera=End", "[/MAP]"},
         {"    Loading Camera: one", ".....WARNING: Can't understand Line 'Player=p,pl'. Maybe it's broken?"},
         [] { EXPECT_EQ(Camera::CameraList.ItemCount, 1); }},
    });
}

TEST_F(MapInterpreterTest, PlayerSections) {
    const int32_t turnLeft = GetKeyBindingIndex("TurnLeft");
    const int32_t fire = GetKeyBindingIndex("FireWeapon");
    const int32_t speedUp = GetKeyBindingIndex("SpeedUp");
    RunCases({
        {"openers without an ID create nothing",
         {"[MAP=case]", "Player=x", "Player=x,0", "[/MAP]"},
         {"....WARNING: Can't load Player. ID undefined.", "....WARNING: Can't load Player. ID = 0."},
         [] { EXPECT_EQ(Player::PlayerList.ItemCount, 0); }},
        {"keys, money, fraction, reputation and a controlled list read again",
         {"[MAP=case]",
          "Player=x,P1",
          "Wealth=1500",
          "Fraction=vanta",
          "Fraction=Pirates",
          "KeyList=New",
          "TurnLeft=65, firewEAPON = 32,Jump=9",
          "SpeedUp=$26",
          "KeyList=End",
          "Reputation=new",
          "Standing=300,Fame=5",
          "Infamy=-2",
          "Reputation=End",
          "ControlledList=New",
          "a, b",
          "ControlledList=End",
          "ControlledList=NEW",
          "c",
          "ControlledList=End",
          "Wealth=oops",
          "Player=End",
          "[/MAP]"},
         {"    Loading Player: P1", ".....WARNING: Can't set Fraction to 'Pirates'. Fraction not found.",
          "     Loading KeyList", "......WARNING: Can't set Key: 'Jump'. Functionname not found.",
          "     Loading Reputation",
          "......WARNING: Can't set Reputation-Value for 'Fame'. Reputation not found.",
          "     Loading ControlledList", "     Loading ControlledList",
          // Only the second list is linked.
          "....WARNING: Can't set ControlledObject: 'c' of Player 'p1'. ID not found."},
         [&] {
             ASSERT_EQ(Player::PlayerList.ItemCount, 1);
             const Player& p = PlayerAt(0);
             EXPECT_EQ(p.Wealth, 0); // "oops" reads as 0
             EXPECT_EQ(p.Fraction, FractionTypes::GetTypeIndex("Vanta"));
             ASSERT_GT(p.KeyList.size(), static_cast<size_t>(std::max({turnLeft, fire, speedUp})));
             EXPECT_EQ(p.KeyList[static_cast<size_t>(turnLeft)], 65);
             EXPECT_EQ(p.KeyList[static_cast<size_t>(fire)], 32);
             EXPECT_EQ(p.KeyList[static_cast<size_t>(speedUp)], 0x26);
             ASSERT_GE(p.Reputation.size(), 2u);
             EXPECT_EQ(p.Reputation[0], 300);
             EXPECT_EQ(p.Reputation[1], -2);
             EXPECT_EQ(p.PlayerCamera, nullptr);
         }},
        {"a list's end line is its own key with End; the section's end line inside it is an entry",
         {"[MAP=case]", "Player=x,p", "KeyList=New", "Player=End", "KeyList=End", "Player=End", "[/MAP]"},
         {"    Loading Player: p", "     Loading KeyList",
          "......WARNING: Can't set Key: 'Player'. Functionname not found."}},
    });
}

TEST_F(MapInterpreterTest, LoadOnlyBlocksAreReadOnlyInThePrimaryLoad) {
    const std::vector<std::string> map{"[MAP=case]", "LoadOnly=PrimaryLoad", "Camera=c,inside", "Camera=End",
                                       "Bogus",      "LoadOnly=End",         "Camera=c,after",  "Camera=End",
                                       "[/MAP]"};
    WriteMap("case.ini", map);
    EXPECT_EQ(LoadMapLines("case.ini", 2),
              (std::vector<std::string>{"   Loading map: case", "    Loading Camera: inside",
                                        "....WARNING: Can't understand Line 'Bogus'. Maybe it's broken?",
                                        "    Loading Camera: after"}));
    EXPECT_EQ(Camera::CameraList.ItemCount, 2);

    // The same block in data read without the primary flag skips the block
    // without a word.
    EmptyWorld();
    ASSERT_EQ(PreLoadGameData("Maps/case.ini", 2, 0), 1);
    const size_t before = AllLogLines().size();
    ASSERT_EQ(LoadGameData("Maps/case.ini", 2, 0, 0), 1);
    std::vector<std::string> lines = AllLogLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    EXPECT_THAT(lines, ::testing::ElementsAre("   Loading map: case",
                                              "    Invalid LoadOnly found. Ignoring block...",
                                              "    Loading Camera: after"));
    ASSERT_EQ(Camera::CameraList.ItemCount, 1);
}

// Every number a section reads, at its extremes, loads and then lives a frame
// of the views and players without a fault.
TEST_F(MapInterpreterTest, ExtremeNumbersLoadAndLive) {
    for (const char* v : {"0", "-1", "2147483647", "-2147483648", "NaN", "-inf", "1e40", "$FFFFFFFF"}) {
        SCOPED_TRACE(v);
        EmptyWorld();
        const std::string n = v;
        WriteMap("case.ini", {"[MAP=case]",
                              "Camera=c,cam",
                              "XPos=" + n,
                              "YPos=" + n,
                              "RenderWidth=" + n,
                              "RenderHeight=" + n,
                              "RenderX=" + n,
                              "RenderY=" + n,
                              "Camera=End",
                              "Player=p,pl",
                              "Camera=cam",
                              "Wealth=" + n,
                              "KeyList=New",
                              "TurnLeft=" + n,
                              "KeyList=End",
                              "Reputation=New",
                              "Standing=" + n + ",Infamy=" + n,
                              "Reputation=End",
                              "Player=End",
                              "[/MAP]"});
        LoadMapLines("case.ini", 2);
        ASSERT_EQ(Camera::CameraList.ItemCount, 1);
        ASSERT_EQ(Player::PlayerList.ItemCount, 1);
        Player::UpdateAll();
        Camera::UpdateAll();
    }
}

} // namespace
