/*
 * Loads small hand-written MAP blocks and compares both the log and the resulting world with what
 * the block should give. Most tests hand a table to RunCases, which empties the world, loads each
 * map, matches the complete log and then runs the case's check. The tests that need something in
 * place before the load, another loader or another verdict write the map themselves and call
 * LoadMapLines or the game data functions directly. Those must take care of emptying the world and
 * of restoring any shared counter they change. World objects, cameras, players and emitters sit in
 * static lists, so the checks look there for results.
 */
#include "MapFolderTest.h"

#include "loading/GamedataReader.h"
#include "types/FractionTypes.h"
#include "world/BGObject.h"
#include "world/CreationCaps.h"
#include "world/PEDummy.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/SpecialArea.h"

namespace {

using MapInterpreterTest = MapFolderTest;

// A plain world object, so a reset has something to clear.
std::shared_ptr<GameObject> PlainObject() {
    auto obj = std::make_shared<GameObject>();
    // AllObjectList holds shared pointers, so the reset test can ignore the returned pointer and
    // look at the list instead.
    GameObject::Join(obj);
    return obj;
}

TEST_F(MapInterpreterTest, TopLevelCommandsResetAndEveryOtherWordIsWarnedAbout) {
    // The leading characters tell at which level a line was read. At depth 2 the header has three
    // spaces, top-level lines four spaces or dots, lines inside a section five, and lines inside a
    // list of that section six. A warning with the wrong number of dots therefore means that a
    // section was opened or closed at the wrong place.
    RunCases({
        {"resets in any letter case, with or without a value",
         {"[MAP=case]", "resetgame=whatever", "ResetSystem", "RESETGUI", "[/MAP]"},
         {"    Resetting Game...", "    Resetting System...", "    Resetting GUI..."},
         [] {
             // The values after the reset words play no part: "resetgame=whatever" works like the
             // bare word.
             EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
             EXPECT_EQ(Camera::CameraList.ItemCount, 0);
         }},
        {"unknown words of LoadOnly and Random, an unknown key",
         {"[MAP=case]", "LoadOnly=Sometimes", "Random=Planets", "Random=End", "LoadOnly=End",
          "SectorGrid=Clear", "SectorGrid=Maybe,1,2", "Bogus = 1", "[/MAP]"},
         {"....WARNING: LoadOnly-Type 'Sometimes' not found. LoadOnly ignored.",
          "....WARNING: Random-Type 'Planets' not found. Random ignored.",
          "....WARNING: Can't understand Line 'Bogus = 1'. Maybe it's broken?"},
         {}},
    });
}

// The object and the camera must exist before the load, which rules out RunCases: it would empty
// the world first and leave nothing for the reset to act on.
TEST_F(MapInterpreterTest, ResetGameClearsTheWorldButKeepsTheViews) {
    PlainObject();
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    WriteMap("case.ini", {"[MAP=case]", "RESETGAME", "[/MAP]"});
    // The full log is compared, so the reset may write its one line and nothing else.
    EXPECT_EQ(LoadMapLines("case.ini", 2),
              (std::vector<std::string>{"   Loading map: case", "    Resetting Game..."}));
    EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
    // The game reset keeps the views; the system reset takes them.
    EXPECT_EQ(Camera::CameraList.ItemCount, 1);
}

// The ID is the second part of the opener. A missing or empty one is "undefined" and "0" is
// refused, and in both cases no section opens. Inside an open section, a further "Camera=" line
// whose value is not End is passed over silently, while the opener of another kind is warned about
// as an unknown line.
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
             // "Camera=Other" inside the section neither made a second camera nor closed the
             // first; "Camera=end" closed it, in lower case.
             ASSERT_EQ(Camera::CameraList.ItemCount, 1);
             const Camera& c = CameraAt(0);
             EXPECT_FLOAT_EQ(c.XPos, 100.5f);
             // A key with nothing after the "=" reads as 0 and does not warn.
             EXPECT_FLOAT_EQ(c.YPos, 0);
             EXPECT_EQ(c.RenderWidth, 400);
             // The rectangle is not clamped on loading, so code that uses a camera's size has to
             // cope with negative values.
             EXPECT_EQ(c.RenderHeight, -5);
             EXPECT_EQ(c.RenderX, 10);
             // RenderY is a whole number, and 20.9 loses its fraction instead of being rounded to
             // 21.
             EXPECT_EQ(c.RenderY, 20);
         }},
        {"[/MAP] inside a section is one of its unknown lines",
         {"[MAP=case]", "Camera=c,cam", "[/MAP]"},
         {"    Loading Camera: cam", ".....WARNING: Can't understand Line '[/MAP]'. Maybe it's broken?"},
         {}},
        {"sections do not nest",
         {"[MAP=case]", "Camera=c,one", "Camera=c,two", "Player=p,pl", "Camera=End", "[/MAP]"},
         {"    Loading Camera: one", ".....WARNING: Can't understand Line 'Player=p,pl'. Maybe it's broken?"},
         [] { EXPECT_EQ(Camera::CameraList.ItemCount, 1); }},
    });
}

TEST_F(MapInterpreterTest, PlayerSections) {
    // The indexes are looked up before the table is built, and the check captures them by
    // reference. This holds because RunCases runs each check before it returns, while these locals
    // are still alive.
    const int32_t turnLeft = GetKeyBindingIndex("TurnLeft");
    const int32_t fire = GetKeyBindingIndex("FireWeapon");
    const int32_t speedUp = GetKeyBindingIndex("SpeedUp");
    // The lists inside a player section are read by their own rules: each ends only at its own key
    // with End. In the last case "Player=End" inside the key list is therefore an entry with an
    // unknown function name, and a second "Player=End" is needed to close the section.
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
             // The section sets Wealth twice, first to 1500. The unreadable second value does not
             // leave the first in place but overwrites it, and no warning is logged.
             EXPECT_EQ(p.Wealth, 0); // "oops" reads as 0
             // "vanta" was accepted in lower case. The unknown 'Pirates' after it only warned,
             // leaving the fraction set before.
             EXPECT_EQ(p.Fraction, FractionTypes::GetTypeIndex("Vanta"));
             // The three entries below are read by plain indexing, so the list must reach beyond
             // the highest of the three indexes.
             ASSERT_GT(p.KeyList.size(), static_cast<size_t>(std::max({turnLeft, fire, speedUp})));
             EXPECT_EQ(p.KeyList[static_cast<size_t>(turnLeft)], 65);
             // The entry is written "firewEAPON = 32", so case and the blanks around name and
             // value do not matter.
             EXPECT_EQ(p.KeyList[static_cast<size_t>(fire)], 32);
             // A leading $ marks a hexadecimal number: $26 is 38.
             EXPECT_EQ(p.KeyList[static_cast<size_t>(speedUp)], 0x26);
             ASSERT_GE(p.Reputation.size(), 2u);
             // Standing and Infamy come from two separate lines of one list and land in slots 0
             // and 1. The unknown 'Fame' between them warns and uses up no slot.
             EXPECT_EQ(p.Reputation[0], 300);
             EXPECT_EQ(p.Reputation[1], -2);
             // The section names no camera, so there is nothing to link and the pointer stays
             // null.
             EXPECT_EQ(p.PlayerCamera, nullptr);
         }},
        {"a list's end line is its own key with End; the section's end line inside it is an entry",
         {"[MAP=case]", "Player=x,p", "KeyList=New", "Player=End", "KeyList=End", "Player=End", "[/MAP]"},
         {"    Loading Player: p", "     Loading KeyList",
          "......WARNING: Can't set Key: 'Player'. Functionname not found."},
         {}},
    });
}

TEST_F(MapInterpreterTest, LoadOnlyBlocksAreReadOnlyInThePrimaryLoad) {
    // "Bogus" is placed inside the block on purpose. It warns when the block is read and must stay
    // silent when the block is skipped, so the log shows which of the two happened.
    const std::vector<std::string> map{"[MAP=case]", "LoadOnly=PrimaryLoad", "Camera=c,inside", "Camera=End",
                                       "Bogus",      "LoadOnly=End",         "Camera=c,after",  "Camera=End",
                                       "[/MAP]"};
    WriteMap("case.ini", map);
    // In the primary load the LoadOnly lines themselves log nothing; the block's content reads as
    // if it stood at the top level.
    EXPECT_EQ(LoadMapLines("case.ini", 2),
              (std::vector<std::string>{"   Loading map: case", "    Loading Camera: inside",
                                        "....WARNING: Can't understand Line 'Bogus'. Maybe it's broken?",
                                        "    Loading Camera: after"}));
    EXPECT_EQ(Camera::CameraList.ItemCount, 2);

    // The same block in data read without the primary flag skips the block
    // without a word.
    EmptyWorld();
    // The preload pass comes first here too, as in LoadMapLines. Its lines are kept out of the
    // comparison by counting the log only after it.
    ASSERT_EQ(PreLoadGameData("Maps/case.ini", 2, 0), 1);
    const size_t before = AllLogLines().size();
    ASSERT_EQ(LoadGameData("Maps/case.ini", 2, 0, 0), 1);
    std::vector<std::string> lines = AllLogLines();
    // AllLogLines rereads the whole file, so the lines that were there before the load have to be
    // cut off the front.
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    // The skipped block leaves one notice in place of its content. Neither 'Bogus' nor the block's
    // end line is reported, and reading resumes with the camera after it.
    EXPECT_THAT(lines, ::testing::ElementsAre("   Loading map: case",
                                              "    Invalid LoadOnly found. Ignoring block...",
                                              "    Loading Camera: after"));
    ASSERT_EQ(Camera::CameraList.ItemCount, 1);
}

// The objects of the block by kind, in list order.
template <class T> std::vector<std::shared_ptr<T>> AllOf() {
    // The cast gives null for objects of another kind, which are left out; types derived from T
    // would be kept. The returned shared pointers keep the objects alive while the vector exists.
    // Callers use fixed positions in the result, so they depend on the list keeping the order in
    // which the sections were opened.
    std::vector<std::shared_ptr<T>> found;
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        if (auto t = std::dynamic_pointer_cast<T>(obj)) found.push_back(t);
    return found;
}

TEST_F(MapInterpreterTest, OpenersCheckTypeNewAndID) {
    // A refused opener leaves the reader at the top level, so the keys that were meant for the
    // section are judged there, with four dots. The end line then has no section to close. For a
    // typed kind it becomes an opener of the type 'End' and warns, whereas "PEDummy=End" is passed
    // over because its first part is not New.
    RunCases({
        {"an unknown type: the keys are read at the top level and the end line opens a type End",
         {"[MAP=case]", "BGObject=Nosuch,b1", "XPos=5", "BGObject=End", "ParticleEmitter=smoke,e",
          "SpecialArea=Nowhere,a", "[/MAP]"},
         {"....WARNING: Can't load BGObject 'Nosuch'. Type not found.",
          "....WARNING: Can't understand Line 'XPos=5'. Maybe it's broken?",
          "....WARNING: Can't load BGObject 'End'. Type not found.",
          "....WARNING: Can't load ParticleEmitter 'smoke'. Type not found.",
          "....WARNING: Can't load SpecialArea 'Nowhere'. Type not found."},
         [] { EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0); }},
        {"IDs of typed openers",
         {"[MAP=case]", "BGObject=rock", "bgobject=Rock,0", "ParticleEmitter=PUFF", "SpecialArea=RadarJam,0",
          "[/MAP]"},
         {"....WARNING: Can't load BGObject 'rock'. ID undefined.",
          "....WARNING: Can't load BGObject 'Rock'. ID = 0.",
          "....WARNING: Can't load ParticleEmitter 'PUFF'. ID undefined.",
          "....WARNING: Can't load SpecialArea 'RadarJam'. ID = 0."},
         [] { EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0); }},
        {"a carrier opens only with New as written",
         {"[MAP=case]", "PEDummy=new,d1", "Size=3", "PEDummy=End", "PEDummy=New", "PEDummy=New,0",
          "PEDummy=New,D2", "Size=7", "Parallax=-2", "Scale=0.5", "XPos=10", "Name=x", "PEDummy=End",
          "[/MAP]"},
         {"....WARNING: Can't understand Line 'Size=3'. Maybe it's broken?",
          "....WARNING: Can't load PEDummy. ID undefined.", "....WARNING: Can't load PEDummy. ID = 0.",
          "    Loading PEDummy: D2", ".....WARNING: Can't understand Line 'Name=x'. Maybe it's broken?"},
         [] {
             const auto dummies = AllOf<PEDummy>();
             // Of the four openers only "PEDummy=New,D2" is complete: "new" fails on its case, the
             // next has no ID and the third has ID 0. The Size=3 of the first attempt is therefore
             // not applied to anything.
             ASSERT_EQ(dummies.size(), 1u);
             EXPECT_EQ(dummies[0]->Size, 7);
             EXPECT_FLOAT_EQ(dummies[0]->Parallax, -2); // stored as read
             EXPECT_FLOAT_EQ(dummies[0]->Scale, 0.5f);
             EXPECT_FLOAT_EQ(dummies[0]->XPos, 10);
         }},
    });
}

TEST_F(MapInterpreterTest, BackgroundObjectSections) {
    // 'Armor=5' warns while the section is read, with five dots. The two parent references warn
    // only after the section has closed, with four dots and the ID in lower case, because IDs are
    // resolved once the whole block has been read and the parent may be opened further down.
    RunCases({{"every key, a name with a second =, references waiting for the linking",
               {"[MAP=case]",
                "BGObject=ROCK,R1",
                "Name=Big=Rock",
                "XPos=",
                "YPos=-20",
                "ZOrder=-3",
                "Angle=90",
                "XSpeed=1.5",
                "YSpeed=-1",
                "TurnSpeed=0.25",
                "Fraction=Vanta",
                "IniNum=4",
                "Parallax=0",
                "ZSpeed=0.01",
                "Scale=2",
                "LifeTime=-1",
                "Alpha=0.5",
                "AlphaFade=0.1",
                "ParentSector=5,7",
                "ParentStation=dock",
                "KillParticleEmitters",
                "UpdateState=0",
                "Armor=5",
                "BGObject=End",
                "[/MAP]"},
               {"    Loading BGObject: ROCK, R1",
                ".....WARNING: Can't understand Line 'Armor=5'. Maybe it's broken?",
                "....WARNING: Can't set ParentSector: '5,7' of GameObject 'r1'. Sector does not exist.",
                "....WARNING: Can't set ParentStation: 'dock' of BGObject 'r1'. ID not found."},
               [] {
                   const auto rocks = AllOf<BGObject>();
                   ASSERT_EQ(rocks.size(), 1u);
                   const BGObject& r = *rocks[0];
                   // The value ends at the second "=", so the rest of "Big=Rock" is lost without a
                   // warning.
                   EXPECT_EQ(r.Name, "Big");
                   EXPECT_FLOAT_EQ(r.XPos, 0);
                   EXPECT_FLOAT_EQ(r.YPos, -20);
                   EXPECT_EQ(r.ZOrder, -3);
                   EXPECT_FLOAT_EQ(r.Angle, 90);
                   EXPECT_FLOAT_EQ(r.XSpeed, 1.5f);
                   EXPECT_FLOAT_EQ(r.YSpeed, -1);
                   EXPECT_FLOAT_EQ(r.TurnSpeed, 0.25f);
                   EXPECT_EQ(r.Fraction, FractionTypes::GetTypeIndex("Vanta"));
                   EXPECT_EQ(r.IniNum, 4);
                   // Zero is kept as given and not replaced by a default.
                   EXPECT_FLOAT_EQ(r.Parallax, 0);
                   EXPECT_FLOAT_EQ(r.ZSpeed, 0.01f);
                   EXPECT_FLOAT_EQ(r.Scale, 2);
                   EXPECT_FLOAT_EQ(r.LifeTime, -1);
                   EXPECT_FLOAT_EQ(r.Alpha, 0.5f);
                   EXPECT_FLOAT_EQ(r.AlphaFade, 0.1f);
                   EXPECT_EQ(r.UpdateState, 0);
                   // The sector named by "5,7" does not exist, so the link stays empty and the
                   // object itself is kept.
                   EXPECT_TRUE(r.ParentSector.expired());
                   // The type's emitter is gone.
                   for (const auto& layer : r.EmitterLayers)
                       for (const auto& e : layer.ToArray())
                           EXPECT_EQ(e->Dead, 1);
               }}});
}

TEST_F(MapInterpreterTest, SpecialAreaSections) {
    // The same five entries go to each kind of area, because the kind decides which type table
    // they are looked up in. The background generator knows Rock and warns about the other three
    // names, the ship and commodity generators warn about all five entries, and the RadarJam area
    // reads the list without checking a name.
    const std::vector<std::string> lists{"TypeList=New", "Rock=3, Moon, rock", "Fighter=2,ore",
                                         "TypeList=End"};
    // Two rocks are made but only R1 is put in an object list later, so an area that gathered
    // unlisted objects would be noticed.
    std::vector<std::string> map{"[MAP=case]", "BGObject=Rock,r1", "BGObject=End", "BGObject=Rock,r2",
                                 "BGObject=End"};
    // The kind doubles as the area's ID, which keeps the four IDs different. "shipgenerator" is in
    // lower case to show that the type is found anyway while the log repeats the spelling of the
    // map.
    for (const char* kind : {"BGObjectGenerator", "shipgenerator", "CommodityGenerator", "RadarJam"}) {
        map.push_back(std::string("SpecialArea=") + kind + "," + kind);
        map.insert(map.end(), lists.begin(), lists.end());
        map.push_back("SpecialArea=End");
    }
    // Adds the fifth and sixth area, "Gen" with every setting and "Off" with UpdateState=0. The
    // checks address them as areas[4] and areas[5], so an area inserted before them would shift
    // those numbers.
    map.insert(map.end(), {"SpecialArea=BGObjectGenerator,Gen",
                           "XPos=-50",
                           "YPos=60",
                           "Name=Belt",
                           "Fraction=Independent",
                           "CreationSizeAdd=16",
                           "Width=2000",
                           "Height=1000",
                           "DefaultCount=12",
                           "CameraLocal=2",
                           "CameraLocalRange=300",
                           "ObjectListCheckDelay=40",
                           "ObjectListCheckTimer=2.5",
                           "ObjectList=New",
                           "R1",
                           "ObjectList=End",
                           "ObjectList=new",
                           "lost, 0",
                           "ObjectList=End",
                           "ZOrder=1",
                           "SpecialArea=End",
                           "SpecialArea=RadarJam,Off",
                           "UpdateState=0",
                           "SpecialArea=End",
                           "[/MAP]"});
    // The warning about 'lost' is expected last, even after the section of "Off", since object
    // lists are linked by ID only after all sections are read.
    RunCases(
        {{"kinds, keys and lists",
          map,
          {"    Loading BGObject: Rock, r1",
           "    Loading BGObject: Rock, r2",
           "    Loading SpecialArea: BGObjectGenerator, BGObjectGenerator",
           "     Loading TypeList",
           "......WARNING: Can't load TypeList-Entry 'Moon'. BGObject-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'Fighter'. BGObject-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'ore'. BGObject-Type does not exist.",
           "    Loading SpecialArea: shipgenerator, shipgenerator",
           "     Loading TypeList",
           "......WARNING: Can't load TypeList-Entry 'Rock'. Ship-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'Moon'. Ship-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'rock'. Ship-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'Fighter'. Ship-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'ore'. Ship-Type does not exist.",
           "    Loading SpecialArea: CommodityGenerator, CommodityGenerator",
           "     Loading TypeList",
           "......WARNING: Can't load TypeList-Entry 'Rock'. Commodity-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'Moon'. Commodity-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'rock'. Commodity-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'Fighter'. Commodity-Type does not exist.",
           "......WARNING: Can't load TypeList-Entry 'ore'. Commodity-Type does not exist.",
           "    Loading SpecialArea: RadarJam, RadarJam",
           "     Loading TypeList",
           "    Loading SpecialArea: BGObjectGenerator, Gen",
           "     Loading ObjectList",
           "     Loading ObjectList",
           ".....WARNING: Can't understand Line 'ZOrder=1'. Maybe it's broken?",
           "    Loading SpecialArea: RadarJam, Off",
           "....WARNING: Can't set SpecialArea-Object-Link to 'lost' from SpecialArea 'gen'. ID not found."},
          [] {
              const auto areas = AllOf<SpecialArea>();
              // Four areas from the loop plus "Gen" and "Off".
              ASSERT_EQ(areas.size(), 6u);
              // Type lists are indexed by the type's number, which depends on the loaded mod, so
              // it is looked up and not written as a constant.
              const int32_t rock = BGObject::GetTypeIndex("Rock");
              // A missing count counts 1; the later entry wins.
              EXPECT_EQ(areas[0]->TypeList.at(static_cast<size_t>(rock)), 1);
              // The reference stays valid because the vector of shared pointers lives until the
              // end of the check.
              const SpecialArea& gen = *areas[4];
              EXPECT_EQ(gen.TypeIndex, SpecialArea::BGObjectGenerator);
              EXPECT_FLOAT_EQ(gen.XPos, -50);
              EXPECT_FLOAT_EQ(gen.YPos, 60);
              EXPECT_EQ(gen.Name, "Belt");
              EXPECT_EQ(gen.Fraction, FractionTypes::GetTypeIndex("Independent"));
              EXPECT_EQ(gen.CreationSizeAdd, 16);
              EXPECT_EQ(gen.Width, 2000);
              EXPECT_EQ(gen.Height, 1000);
              EXPECT_EQ(gen.DefaultCount, 12);
              EXPECT_EQ(gen.CameraLocal, 2);
              EXPECT_EQ(gen.CameraLocalRange, 300);
              EXPECT_EQ(gen.ObjectListCheckDelay, 40);
              EXPECT_FLOAT_EQ(gen.ObjectListCheckTimer, 2.5f);
              // The reopened list added to the first; "0" dropped.
              ASSERT_EQ(gen.ObjectList.ItemCount, 1);
              // "R1" in the list finds the object that was opened as "r1". It is the first
              // background object of the block, hence position 0.
              EXPECT_EQ(gen.ObjectList.Items[0], AllOf<BGObject>()[0]);
              // Marked areas are active after the block, the others not.
              EXPECT_EQ(gen.UpdateState, 1);
              // IndexOf is negative for an area that is not in the list, so this and the last
              // check test both sides of membership.
              EXPECT_GE(ActiveAreaList.IndexOf(areas[4].get()), 0);
              EXPECT_EQ(areas[5]->UpdateState, 0);
              EXPECT_LT(ActiveAreaList.IndexOf(areas[5].get()), 0);
          }}});
}

TEST_F(MapInterpreterTest, ParticleEmitterSections) {
    // Emit types and steps are counted from 1 in the map and from 0 in memory. An emit type out of
    // range opens no subsection, so the lines after it belong to the emitter again: after
    // "EmitType=0", EmitParticleTimer is unknown there, XPos=7 moves the emitter, and
    // "EmitType=End" is read as number 0 and warned about once more. An unknown particle type
    // likewise opens nothing, so "Particle=DOT" can follow it directly.
    RunCases(
        {{"steps, emit types out of range, particles restored",
          {"[MAP=case]",
           "ParticleEmitter=Puff,E1",
           "ZOrder=1",
           "XPos=30",
           "YPos=40",
           "Angle=45",
           "XSpeed=1",
           "YSpeed=2",
           "TurnSpeed=3",
           "LifeTime=99",
           "EmitStepTimer=12",
           "IniNum=0",
           "Deactivated=1",
           "CurrentEmitStep=0",
           "CurrentEmitStep=3",
           "CurrentEmitStep=2",
           "EmitType=0",
           "EmitParticleTimer=5",
           "XPos=7",
           "EmitType=End",
           "EmitType=3",
           "EmitType=2",
           "EmitParticleTimer=12.5",
           "OnceSwitch=1",
           "Particle=nosuch",
           "Particle=DOT",
           "XPos=1",
           "YPos=2",
           "LastXPos=3",
           "LastYPos=4",
           "Angle=5",
           "XSpeed=6",
           "YSpeed=7",
           "TurnSpeed=8",
           "LifeTime=50",
           "DurRelSpeed=0.5",
           "Bogus=1",
           "Particle=End",
           "Particle=dot",
           "Particle=End",
           "EmitType=End",
           "ParentObject=0",
           "ParticleEmitter=End",
           "[/MAP]"},
          {"    Loading ParticleEmitter: Puff, E1",
           ".....WARNING: CurrentEmitStep invalid. EmitStep Nr. 0 does not exist. Set to 1.",
           ".....WARNING: CurrentEmitStep invalid. EmitStep Nr. 3 does not exist. Set to 1.",
           ".....WARNING: EmitType Nr. 0 does not exist in ParticleEmitter-Type 'puff'.",
           ".....WARNING: Can't understand Line 'EmitParticleTimer=5'. Maybe it's broken?",
           ".....WARNING: EmitType Nr. 0 does not exist in ParticleEmitter-Type 'puff'.",
           ".....WARNING: EmitType Nr. 3 does not exist in ParticleEmitter-Type 'puff'.",
           "     Loading EmitType Nr. 2",
           "......WARNING: Can't create Particle. Particle-Type 'nosuch' does not exist.",
           "      Loading Particle", ".......WARNING: Can't understand Line 'Bogus=1'. Maybe it's broken?",
           "      Loading Particle"},
          [] {
              // The check uses Items[0] next, so exactly one emitter must have been made.
              ASSERT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1);
              const ParticleEmitter& e = *ParticleEmitter::AllEmitterList.Items[0];
              EXPECT_EQ(e.ID, "e1"); // emitters keep their IDs
              // The emitter's ZOrder key sets its Layer.
              EXPECT_EQ(e.Layer, 1);
              // First set to 30, then to 7 by the line after the refused emit type. The XPos=1
              // further down lies inside a particle and does not reach the emitter.
              EXPECT_FLOAT_EQ(e.XPos, 7);
              EXPECT_FLOAT_EQ(e.YPos, 40);
              EXPECT_FLOAT_EQ(e.LifeTime, 99);
              EXPECT_FLOAT_EQ(e.EmitStepTimer, 12);
              EXPECT_EQ(e.Deactivated, 1);
              // Steps 0 and 3 were refused and reset to the first step. The last line asks for
              // step 2, which is stored as 1.
              EXPECT_EQ(e.CurrentEmitStep, 1);
              // "EmitType=2" fills slot 1 of each per-type list.
              EXPECT_FLOAT_EQ(e.EmitParticleTimer.at(1), 12.5f);
              EXPECT_EQ(e.OnceSwitch.at(1), 1);
              EXPECT_EQ(e.ParticleLists.at(0).ItemCount, 0);
              // "DOT" and "dot" both name the same known type and give one particle each; 'nosuch'
              // gives none.
              ASSERT_EQ(e.ParticleLists.at(1).ItemCount, 2);
              const Particle& p = e.ParticleLists[1].Items[0];
              // A restored particle must point back to the emitter that holds it, although the map
              // says nothing about this link.
              EXPECT_EQ(p.Emitter, &e);
              EXPECT_FLOAT_EQ(p.LastYPos, 4);
              EXPECT_FLOAT_EQ(p.TurnSpeed, 8);
              EXPECT_FLOAT_EQ(p.LifeTime, 50);
              EXPECT_FLOAT_EQ(p.DurRelSpeed, 0.5f);
          }}});
}

// At the engine's live cap a restored particle is refused: its lines are
// read and dropped without a word, and the next record is read as ever.
TEST_F(MapInterpreterTest, AParticleTheLiveCapRefusesLeavesItsLinesUnread) {
    // OnceSwitch=1 follows the refused particle to prove that reading picks up in the emit type
    // section: were the end of the particle missed, the expected log would not match.
    WriteMap("case.ini",
             {"[MAP=case]", "ParticleEmitter=Puff,E1", "EmitType=2", "Particle=dot", "XPos=1", "LifeTime=50",
              "Particle=End", "OnceSwitch=1", "EmitType=End", "ParticleEmitter=End", "[/MAP]"});
    // Raises the counter itself to the cap instead of making that many particles. The next
    // creation then finds no room.
    Particle::LiveParticleCount = CreationCaps::LiveCap(CreationKind::Particle);
    const std::vector<std::string> log = LoadMapLines("case.ini", 2);
    // The counter is read before it is set back, as the last check needs the value the load left
    // behind. It is static and shared, so leaving it at the cap would make later tests refuse
    // their particles.
    const int32_t live = Particle::LiveParticleCount;
    Particle::LiveParticleCount = 0;
    // Built from the same cap functions the engine offers, so the expected text follows a change
    // of the limits.
    const std::string limit =
        "Limit reached: no more than " + std::to_string(CreationCaps::LiveCap(CreationKind::Particle)) +
        " particles at once, nor " + std::to_string(CreationCaps::FrameCap(CreationKind::Particle)) +
        " made in one frame; more are not made.";
    // The limit line stands before "Loading Particle", so the creation is tried before the opener
    // is logged. The opener's line appears even though no particle came of it.
    EXPECT_THAT(log, ::testing::ElementsAre("   Loading map: case", "    Loading ParticleEmitter: Puff, E1",
                                            "     Loading EmitType Nr. 2", limit, "      Loading Particle"));
    // A particle made in spite of the cap would have pushed the counter one above it.
    EXPECT_EQ(live, CreationCaps::LiveCap(CreationKind::Particle)) << "none was made";
}

// Every number a section reads, at its extremes, loads and then lives a few
// frames of the world, its effects, views and players without a fault.
TEST_F(MapInterpreterTest, ExtremeNumbersLoadAndLive) {
    // Covers zero, a negative, both ends of the signed 32-bit range, NaN, infinity, a number too
    // large for a float and a hexadecimal one with all 32 bits set. Each goes into floating-point
    // keys such as XPos as well as whole-number keys such as RenderWidth.
    for (const char* v : {"0", "-1", "2147483647", "-2147483648", "NaN", "-inf", "1e40", "$FFFFFFFF"}) {
        SCOPED_TRACE(v);
        // Without this the cameras and players of the previous value would pile up and the counts
        // of 1 below would fail.
        EmptyWorld();
        const std::string n = v;
        // The player refers to the camera by its ID "cam", so the extreme position and size are
        // also in play when players and views are updated.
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
        // The returned lines are not compared, since what matters here is the behaviour and not
        // the log. LoadMapLines still checks that both passes report success.
        LoadMapLines("case.ini", 2);
        ASSERT_EQ(Camera::CameraList.ItemCount, 1);
        ASSERT_EQ(Player::PlayerList.ItemCount, 1);
        // Runs more than one frame because each update starts from the state the previous one
        // left, so a bad number may do its harm only later. Nothing is compared afterwards: the
        // test passes when every update returns.
        for (int frame = 0; frame < 3; ++frame) {
            GameObject::UpdateAll();
            FxObject::UpdateAll();
            Player::UpdateAll();
            Camera::UpdateAll();
        }
    }
}

} // namespace
