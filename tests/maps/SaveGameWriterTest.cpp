// The savegame writer on the maps fixture mod: the object numbering, small
// sections line for line, and a world of every kind the mod has saved,
// loaded with no warning and saved again to the same bytes.
#include "MapFolderTest.h"

#include "core/Input.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "loading/SaveGame.h"
#include "maps/MapInterpreter.h"
#include "maps/SaveGameWriter.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "types/TurretTypes.h"
#include "weapons/Projectile.h"
#include "world/ParticleEmitter.h"

#include "support/GameProcess.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

namespace {

// Keeps the state outside the world steady for the writer tests: the clock, the current scenario
// and the two search switches. It also holds the helpers that turn a savegame, its sections or the
// log into lines that can be compared.
class SaveGameWriterTest : public MapFolderTest {
  protected:
    // The clock is scripted to one date, so nothing taken from it can differ between two saves of
    // a test. The current scenario and map file are globals that outlive a test, hence they are
    // cleared before each one.
    void SetUp() override {
        MapFolderTest::SetUp();
        ScriptWallClock(2026, 1, 1);
        ScenInfo::ForgetCurrent();
        CurrentMapFile.clear();
    }
    // The switches are put back here and not in the test that sets them, because a failed
    // assertion leaves a test early and the linear search would then stay on for the tests that
    // follow.
    void TearDown() override {
        SetWallClockSource(nullptr);
        SetMapLinkingLinearSearch(false);
        SetSaveGameWriterLinearSearch(false);
        MapFolderTest::TearDown();
    }
    // Writes the present world's sections without a file and returns them as lines. The numbering
    // has to come first, since the sections name objects by the IDs it gives out. Those IDs are
    // left on the objects afterwards.
    static std::vector<std::string> Sections() {
        NumberSaveGameObjects();
        std::string text;
        WriteSaveGameSections(text);
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
            // The loop has to stop here: npos plus 2 wraps round to 1, so going on would start
            // again near the front of the text and never finish.
            if (end == std::string::npos) break;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // Returns the lines from the first match of first to the next match of last, both included.
    // The search for last starts at the opener, so an equal end line of an earlier section is
    // passed over. If either line is absent the result is empty and a failure naming the opener is
    // recorded.
    static std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                            const std::string& last) {
        const auto from = std::find(lines.begin(), lines.end(), first);
        const auto to = std::find(from, lines.end(), last);
        EXPECT_NE(to, lines.end()) << first;
        return to == lines.end() ? std::vector<std::string>() : std::vector<std::string>(from, to + 1);
    }
    // Reads a slot's file as raw bytes, line ends included. A failed read is reported without
    // ending the test, so the comparison that follows still runs.
    std::string ReadSave(int slot) {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes("MODS/maps/Data/Savegames/savegame" + std::to_string(slot) + ".ini", bytes));
        return bytes;
    }
    // The log's lines written since offset, which moves to the end; cheap
    // where a test loads hundreds of files.
    std::vector<std::string> LogSince(std::streamoff& offset) {
        // Opened in binary so that the offset counts bytes as they stand in the file and the CR LF
        // pairs remain to be split on.
        std::ifstream in(std::filesystem::path(root_) / "logfile.txt", std::ios::binary);
        in.seekg(offset);
        const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        offset += static_cast<std::streamoff>(rest.size());
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < rest.size()) {
            size_t end = rest.find("\r\n", start);
            // A last line that is not yet ended still counts as a line. Its end is the text's
            // size, so start moves past it and the loop finishes.
            if (end == std::string::npos) end = rest.size();
            lines.push_back(rest.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    // Loads the slot as the in-game menu does: no warning line.
    void LoadSlot(int slot) {
        // The log grows through the whole test, so the lines present before the load are counted
        // and the warning search starts behind them. The assertion on LoadGame leaves just this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const size_t before = AllLogLines().size();
        ASSERT_EQ(LoadGame("savegame" + std::to_string(slot) + ".ini", 0), 1);
        const std::vector<std::string> log = AllLogLines();
        for (size_t i = before; i < log.size(); ++i)
            EXPECT_EQ(log[i].find("WARNING"), std::string::npos) << log[i];
    }
};

// A world of every kind the fixture mod has: a hauler with cargo, ammunition,
// a waypoint and an attached emitter; a drone it launched; floating cargo with
// ammunition; a homing bolt; a rock; the four kinds of area; a carrier; a free
// emitter with a living particle; a camera; a pilot steering the drone from
// the hauler.
const std::vector<std::string> kWorld{
    "[MAP=world]",
    "Ship=Hauler,h1",
    "Name=Hauler One",
    "XPos=100.5",
    "YPos=-50.25",
    "Angle=90",
    "XSpeed=1.5",
    "Armor=77",
    "Fraction=Vanta",
    "EquipSlotContent=New",
    "Gun|Cells=3",
    "0",
    "EquipSlotContent=End",
    "CargoContent=New",
    "Gun|Cells=5,0",
    "0,Crate",
    "CargoContent=End",
    "SellPriority=New",
    "Crate=3",
    "SellPriority=End",
    "WayPoint=New",
    "XPos=10",
    "YPos=20",
    "RelativeTo=c1",
    "Locked=2",
    "WayPoint=End",
    "CurrentWeaponSequence=New",
    "TTA_Guns=2",
    "CurrentWeaponSequence=End",
    "Ship=End",
    "Ship=Drone,d1",
    "XPos=140",
    "SpawnParent=h1",
    "SpawnEquipSlotNum=1",
    "SpawnProjType=Launcher",
    "SpawnComType=Gun",
    "ActivityTarget=h1",
    "ScannerSelect=c1",
    "Ship=End",
    "Commodity=Crate,c1",
    "XPos=300",
    "RealComCount=4",
    "AmmoMap=New",
    "Cells=7",
    "AmmoMap=End",
    "Commodity=End",
    "Projectile=Bolt,p1",
    "XPos=20",
    "LifeTimeTimer=400",
    "ParentObj=h1",
    "TargetObj=d1",
    "Projectile=End",
    "BGObject=Rock,b1",
    "XPos=-30",
    "BGObject=End",
    "SpecialArea=BGObjectGenerator,a1",
    "Width=500",
    "Height=400",
    "ObjectList=New",
    "b1",
    "ObjectList=End",
    "TypeList=New",
    "Rock=2",
    "TypeList=End",
    "SpecialArea=End",
    "SpecialArea=ShipGenerator,a2",
    "TypeList=New",
    "Drone=1",
    "TypeList=End",
    "SpecialArea=End",
    "SpecialArea=CommodityGenerator,a3",
    "SpecialArea=End",
    "SpecialArea=RadarJam,a4",
    "DefaultCount=3",
    "SpecialArea=End",
    "PEDummy=New,dm1",
    "XPos=5",
    "Size=20",
    "PEDummy=End",
    "ParticleEmitter=puff,e1",
    "XPos=10",
    "ParentObject=0",
    "EmitType=1",
    "Particle=dot",
    "XPos=11",
    "LifeTime=500",
    "Particle=End",
    "EmitType=End",
    "ParticleEmitter=End",
    "Camera=New,cam",
    "RenderWidth=320",
    "RenderHeight=240",
    "FollowObject=d1",
    "Camera=End",
    "Player=New,pl",
    "Wealth=900",
    "Camera=cam",
    "ControlObject=d1",
    "HomeBase=h1",
    "ControlledList=New",
    "d1",
    "ControlledList=End",
    "Player=End",
    "[/MAP]",
};

// Saves, loads and saves again, with the second slot as the yardstick. A loss on the way through
// the file shows as a difference between the texts, and a reference that cannot be resolved shows
// as a warning in LoadSlot.
TEST_F(SaveGameWriterTest, AWorldOfEveryKindLoadsWithoutAWarningAndSavesAgainToTheSameBytes) {
    WriteMap("world.ini", kWorld);
    EXPECT_EQ(PreLoadMap("Maps/world.ini", 0, 0), 1);
    EXPECT_EQ(LoadMap("Maps/world.ini", 0, 0), 1);
    // The first save is not compared with the later ones. A savegame carries its own file name in
    // its MAP line, so equal bytes can be expected just between saves to the same slot.
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    ASSERT_NO_FATAL_FAILURE(LoadSlot(1));
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    const std::string second = ReadSave(2);
    // Loading slot 2 and saving over it gives two texts under one name, separated by a full load.
    // This is the pair that must be equal.
    ASSERT_NO_FATAL_FAILURE(LoadSlot(2));
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    EXPECT_EQ(ReadSave(2), second);
    // The same text when every reference's ID is looked for by a walk.
    SetSaveGameWriterLinearSearch(true);
    // The world has not changed since the last save, so a difference here could come from the
    // search alone.
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    EXPECT_EQ(ReadSave(2), second);

    // The pilot came back steering the drone, with the hauler to go back to.
    ASSERT_EQ(Player::PlayerList.ItemCount, 1);
    // These are assertions because the lines below go through both pointers.
    const Player& pilot = PlayerAt(0);
    ASSERT_TRUE(pilot.ControlObject);
    ASSERT_TRUE(pilot.HomeBase);
    EXPECT_EQ(pilot.HomeBase->Name, "Hauler One");
    // Compares the objects themselves and not their names: the drone's SpawnParent=h1 and the
    // pilot's HomeBase=h1 have to lead to the same ship after the load. The cast gives null if the
    // controlled object is not a ship.
    EXPECT_EQ(std::dynamic_pointer_cast<Ship>(pilot.ControlObject)->SpawnParent, pilot.HomeBase);
}

// The relative state of every emitter riding on a ship or turret, bit for bit.
std::vector<std::array<uint32_t, 5>> RidingEmitters() {
    // Collects five values per emitter from the ships and their turrets: offset x and y, heading,
    // and speed x and y. Values relative to the carrier are used because they are what has to
    // survive a load, while the world position is a rounded sum with the carrier's place.
    std::vector<std::array<uint32_t, 5>> out;
    // Comparing bit patterns is stricter than comparing floats: 0 and -0 count as different, and a
    // NaN equals itself. The copy through memcpy is the defined way to read a float's bits.
    const auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    const auto take = [&](const GameObject& carrier) {
        // An object holds its emitters in several layers, and a layer's array can have empty
        // entries, which are skipped.
        for (const TListArray<ParticleEmitter>& layer : carrier.EmitterLayers)
            for (const std::shared_ptr<ParticleEmitter>& e : layer.ToArray())
                if (e)
                    out.push_back({bits(e->OffsetX), bits(e->OffsetY), bits(e->RelativeAngle),
                                   bits(e->RelativeXSpeed), bits(e->RelativeYSpeed)});
    };
    for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray()) {
        take(*ship);
        for (const std::shared_ptr<Turret>& t : ship->TurretList.ToArray())
            take(*t);
    }
    // Sorted so that two worlds compare equal whatever order their lists are in. The order of the
    // bit patterns has no meaning as numbers: a negative float sorts behind the positive ones.
    std::sort(out.begin(), out.end());
    return out;
}

// A gunship turned near the world's origin, where the last digits of a place
// count, with a loaded turret over its type's: a three-mode gun on automatic
// and on an explicit mode, a node with no part between them; emitters riding
// on the turret and on the ship.
TEST_F(SaveGameWriterTest, ATurretAndTheEmittersRidingOnItComeBackExactly) {
    const int32_t pod = TurretTypes::TypeCount();
    TurretTypes::AddType("Pod");
    const int32_t gunship = Ship::TypeCount();
    Ship::AddType("Gunship");
    ResizeAllCrossTables();
    const int32_t gun = CommodityTypes::GetTypeIndex("Gun");
    TurretTypes::SetWeaponNodeCount(pod, 3);
    std::vector<WeaponNodeRecord>& nodes = TurretTypes::Types[static_cast<size_t>(pod)].WeaponNodes;
    nodes[0].WeaponType = nodes[2].WeaponType = gun;
    // The middle node stays without a weapon. It must still take a line of its own in the
    // savegame, or the values of the third node would be read into the second.
    nodes[1].WeaponType = -1;
    UseModeRecord toggle;
    // The modes decide which parts a node's line has. Three modes bring in UseMode, activation
    // type 1 brings in Active, and a single action step means the line expected below has no
    // ActionStep.
    toggle.ActivateType = 1;
    toggle.ActionSteps.resize(1);
    CommodityTypes::Types[static_cast<size_t>(gun)].UseModes = {toggle, toggle, toggle};
    ShipRow& hull = Ship::Types[static_cast<size_t>(gunship)];
    hull.XHandle = 32;
    hull.YHandle = 16;
    hull.MaxArmor = 100;
    // The loaded turret takes node 2, which leaves the type's turret at node 1. The world thus
    // holds one turret of each origin.
    hull.TurretNodes = {TurretNodeRecord{pod, 32, 16, -1, -1}, TurretNodeRecord{pod, 40, 16, -1, -1}};
    WriteMap("turrets.ini", {"[MAP=turrets]",
                             "Ship=Gunship,g",
                             "XPos=0.3",
                             "YPos=-1.7",
                             "Angle=37.4",
                             "Turret=Pod,t2",
                             "IniNum=2",
                             "XPos=47",
                             "YPos=9",
                             "Angle=123.25",
                             "MinAngle=300",
                             "MaxAngle=60",
                             "CurrentAIMode=1",
                             "WeaponNodeData=New",
                             "UseMode=0|Active=1|ASTimer=30|ActionTimer=7.5",
                             "0",
                             "UseMode=3|Active=0|ASTimer=12|ActionTimer=2.25",
                             "WeaponNodeData=End",
                             "Turret=End",
                             "Ship=End",
                             "ParticleEmitter=puff,e1",
                             "XPos=3.7",
                             "YPos=-2.9",
                             "Angle=77",
                             "XSpeed=0.3",
                             "YSpeed=-0.7",
                             "ParentObject=t2",
                             "ParticleEmitter=End",
                             "ParticleEmitter=puff,e2",
                             "XPos=-5.1",
                             "YPos=4.4",
                             "Angle=211.7",
                             "XSpeed=-1.1",
                             "ParentObject=g",
                             "ParticleEmitter=End",
                             "[/MAP]"});
    // Read as a savegame's content, as a load reads it.
    EXPECT_EQ(PreLoadMap("Maps/turrets.ini", 0, 0), 1);
    // The switch is global and stays on until it is turned off, so it encloses just this LoadMap.
    // The loads further down go through LoadGame.
    SetMapSaveGameLoad(true);
    EXPECT_EQ(LoadMap("Maps/turrets.ini", 0, 0), 1);
    SetMapSaveGameLoad(false);
    // Returns the last turret of the only ship, which is the loaded one behind the type's. The
    // shared pointer is handed out and not a reference, so the turret taken before the reload can
    // still be read after its world has been replaced.
    const auto loadedTurret = [] {
        EXPECT_EQ(Ship::ShipList.ItemCount, 1);
        const Ship& ship = *Ship::ShipList.Items[0];
        EXPECT_EQ(ship.TurretList.ItemCount, 2) << "the type's turret 1 and the loaded turret 2";
        return ship.TurretList.Items[static_cast<size_t>(ship.TurretList.ItemCount - 1)];
    };
    const std::shared_ptr<Turret> before = loadedTurret();
    ASSERT_TRUE(before);
    const auto riding = RidingEmitters();
    // One emitter was attached to turret t2 and one to the ship. Two in total also shows that the
    // added types bring no emitters of their own that would mix into the comparison.
    ASSERT_EQ(riding.size(), 2u);
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    const std::string first = ReadSave(1);
    // The turret's own heading is written, without the ship's 37.4 added to it. Adding and
    // subtracting the ship's angle could cost the last bits.
    EXPECT_THAT(first, ::testing::HasSubstr("\r\n  Angle=123.250000\r\n"));
    // The handle is added back on writing. In memory the offsets are 47 - 32 = 15 and 9 - 16 = -7,
    // and the file again has the map's 47 and 9.
    EXPECT_THAT(first, ::testing::HasSubstr("\r\n  XPos=47\r\n  YPos=9\r\n"));
    // Three nodes, three lines. The node without a weapon is the lone 0, and the timers around it
    // stay with the first and the third node.
    EXPECT_THAT(first, ::testing::HasSubstr("\r\n  WeaponNodeData=New\r\n  UseMode=0|Active=1|ASTimer=30|ActionTimer=7.50000000"
                                            "\r\n  0\r\n  UseMode=3|Active=0|ASTimer=12|ActionTimer=2.25000000\r\n"));
    ASSERT_NO_FATAL_FAILURE(LoadSlot(1));
    const std::shared_ptr<Turret> after = loadedTurret();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->IniNum, 2);
    EXPECT_EQ(std::make_pair(after->OffsetX, after->OffsetY), std::make_pair(before->OffsetX, before->OffsetY));
    // An exact comparison and not EXPECT_FLOAT_EQ, which would let a few last digits differ.
    EXPECT_EQ(after->RelativeAngle, before->RelativeAngle);
    // Placed on its ship by the load before anything rides on it.
    const std::array<float, 3> placed{after->XPos, after->YPos, after->Angle};
    // Computes the place again from the ship's position and the offsets. If nothing moves, the
    // load had already put the turret in place, which matters because emitters riding on it are
    // positioned from there.
    after->PlaceOnShip();
    EXPECT_EQ(placed, (std::array<float, 3>{after->XPos, after->YPos, after->Angle}));
    // Rules out that both placements agreed merely because the turret still stood at zero.
    EXPECT_NE(placed[0], 0.0f);
    EXPECT_EQ(std::make_pair(after->MinAngle, after->MaxAngle), std::make_pair(300, 60));
    EXPECT_EQ(after->CurrentAIMode, 1);
    // This and the comparisons below take the whole arrays, so the weaponless node in the middle
    // is covered too.
    EXPECT_EQ(after->UseMode, before->UseMode);
    EXPECT_EQ(after->Active, before->Active);
    EXPECT_EQ(after->ActionStep, before->ActionStep);
    EXPECT_EQ(after->ASTimer, before->ASTimer);
    EXPECT_EQ(after->ActionTimer, before->ActionTimer);
    EXPECT_EQ(after->EnergyDecTimer, before->EnergyDecTimer);
    EXPECT_EQ(RidingEmitters(), riding) << "offsets, headings and speeds to the last bit";
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    // The part before RESETGAME names the file, and the two saves have different names, so the
    // texts are compared from there on. A text without that line would make substr throw, which
    // also fails the test.
    const auto fromReset = [](const std::string& text) { return text.substr(text.find("RESETGAME")); };
    EXPECT_EQ(fromReset(ReadSave(2)), fromReset(first));
    ClearWorld();
}

// The order of numbering and the order of writing differ, and this test pins both. Numbers go to
// the station, the ship landed on it and that ship's turret, then to the flying ship and its
// turrets, then to camera and player.
TEST_F(SaveGameWriterTest, ObjectsAreNumberedStationsWithTheirLandedShipsAndShipsWithTheirTurrets) {
    const int32_t depot = Station::TypeCount();
    Station::AddType("Depot");
    const int32_t pod = TurretTypes::TypeCount();
    TurretTypes::AddType("Pod");
    ResizeAllCrossTables();
    // The new type needs a landing zone and room for a ship before the Land call below can
    // succeed.
    Station::Types[static_cast<size_t>(depot)].LandingZoneRadius = 10;
    Station::Types[static_cast<size_t>(depot)].MaxLanded = 2;
    const std::shared_ptr<Station> station = Station::Create(depot, 0, 0);
    const int32_t hauler = Ship::GetTypeIndex("Hauler");
    const std::shared_ptr<Ship> landed = Ship::Create(hauler, 0, 0);
    ASSERT_TRUE(Turret::Create(pod, landed, 0, 0));
    ASSERT_TRUE(landed->Land(station, 1));
    const std::shared_ptr<Ship> flying = Ship::Create(hauler, 500, 0);
    // Two turrets on one ship show that turrets are numbered in list order directly behind their
    // ship: obj4 and obj5 after obj3.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Turret::Create(pod, flying, 0, 0));
    // No emitters: the numbers are the objects'.
    for (GameObject* obj : {static_cast<GameObject*>(station.get()), static_cast<GameObject*>(landed.get()),
                            static_cast<GameObject*>(flying.get())})
        obj->EndEmitters();
    const std::shared_ptr<Camera> cam = Camera::Create(0, 0, 0, 0, 0, 10, 10);
    const std::shared_ptr<Player> pilot = Player::Create(nullptr);
    NumberSaveGameObjects();
    EXPECT_EQ(station->ID, "obj0");
    // The landed ship gets its number while its station is handled, so the ships' own turn has to
    // skip it. Otherwise it would be numbered twice and the flying ship would not be obj3.
    EXPECT_EQ(landed->ID, "obj1");
    EXPECT_EQ(landed->TurretList.Items[0]->ID, "obj2");
    EXPECT_EQ(flying->ID, "obj3");
    EXPECT_EQ(flying->TurretList.Items[0]->ID, "obj4");
    EXPECT_EQ(flying->TurretList.Items[1]->ID, "obj5");
    EXPECT_EQ(cam->ID, "obj6");
    EXPECT_EQ(pilot->ID, "obj7");

    // The ship in space first, then the landed one, then the station.
    const std::vector<std::string> lines = Sections();
    std::vector<std::string> openers;
    // Picks the lines that open a top-level section: they hold an equals sign, have no indentation
    // and are not an end line. Reading line[0] needs no length check, since a line in which an
    // equals sign was found is not empty.
    for (const std::string& line : lines)
        if (line.find('=') != std::string::npos && line[0] != ' ' && line.find("=End") == std::string::npos &&
            line.rfind("ParticleEmitter", 0) != 0)
            openers.push_back(line);
    // Ships are written before the station although the station has the lowest number. The landed
    // ship thus refers forward to obj0, which works because references are resolved after the
    // sections are read.
    EXPECT_THAT(openers, ::testing::ElementsAre("Ship=Hauler,obj3", "Ship=Hauler,obj1", "Station=Depot,obj0",
                                                "Camera=New,obj6", "Player=New,obj7"));
    const std::vector<std::string> landedShip = Between(lines, "Ship=Hauler,obj1", "Ship=End");
    EXPECT_THAT(landedShip, ::testing::Contains(" LandedOn=obj0"));
    EXPECT_THAT(landedShip, ::testing::Contains(" Turret=Pod,obj2"));
    const std::vector<std::string> flyingShip = Between(lines, "Ship=Hauler,obj3", "Ship=End");
    // A 0 in place of an ID stands for no object. The key is written all the same.
    EXPECT_THAT(flyingShip, ::testing::Contains(" LandedOn=0"));
    // A ship that is neither landed nor launched by another has no line for the landing timer and
    // none for its origin.
    for (const std::string& line : flyingShip) {
        EXPECT_EQ(line.find("SchedLandingTimer"), std::string::npos);
        EXPECT_EQ(line.find("Spawn"), std::string::npos);
    }
    // Two bays, both empty; a 2 x 2 hold.
    EXPECT_THAT(Between(flyingShip, " EquipSlotContent=New", " EquipSlotContent=End"),
                ::testing::ElementsAre(" EquipSlotContent=New", "  0", "  0", " EquipSlotContent=End"));
    // One line per row of the hold with a column for each cell: two rows of two empty cells. Empty
    // bays above are likewise written as 0, so the position of a line identifies its bay.
    EXPECT_THAT(Between(flyingShip, " CargoContent=New", " CargoContent=End"),
                ::testing::ElementsAre(" CargoContent=New", "  0,0", "  0,0", " CargoContent=End"));
    ClearWorld();
}

// The checks ask that saving and loading succeed and that the player survives. They do not compare
// values or search the log, because what a NaN or an infinity turns into on the way is left open
// here.
TEST_F(SaveGameWriterTest, NonFiniteAndExtremeValuesAreWrittenAndReadBackWithoutACrash) {
    // Real goes into the floating-point fields and Int into the whole-number ones, so one round
    // pushes both kinds to the same sort of extreme.
    struct Case {
        const char* What;
        float Real;
        int32_t Int;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases{
        {"zero", 0.0f, 0},
        {"negative", -1.5f, -1},
        {"largest", std::numeric_limits<float>::max(), INT_MAX},
        {"smallest", -std::numeric_limits<float>::max(), INT_MIN},
        {"infinite", inf, INT_MAX},
        {"minus infinite", -inf, INT_MIN},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The round before ended with its own loaded world. It is cleared so that each value
        // starts from the same map.
        EmptyWorld();
        WriteMap("world.ini", kWorld);
        EXPECT_EQ(PreLoadMap("Maps/world.ini", 0, 0), 1);
        EXPECT_EQ(LoadMap("Maps/world.ini", 0, 0), 1);
        // ToArray gives a separate array to walk. The fields set here belong to the base object;
        // the casts below add those of ships and of cargo and do nothing for the other kinds.
        for (const std::shared_ptr<GameObject>& obj : GameObject::AllObjectList.ToArray()) {
            obj->XPos = obj->YPos = obj->Angle = obj->XSpeed = obj->Armor = c.Real;
            obj->ZOrder = c.Int;
            if (auto* ship = dynamic_cast<Ship*>(obj.get())) {
                ship->SchedLandingTimer = ship->LifeTime = ship->SollSpeed = c.Real;
                ship->WeaponSelect = ship->HasAI = c.Int;
                // Ammunition is nested, a list of counts for each slot, so the innermost numbers
                // are reached by reference.
                for (auto& ammo : ship->SlotAmmo)
                    for (int32_t& n : ammo)
                        n = c.Int;
            }
            if (auto* com = dynamic_cast<Commodity*>(obj.get())) com->RealComCount = c.Int;
        }
        for (const std::shared_ptr<ParticleEmitter>& e : ParticleEmitter::AllEmitterList.ToArray())
            e->XPos = e->LifeTime = c.Real;
        PlayerAt(0).Wealth = c.Int;
        CameraAt(0).XPos = c.Real;
        CameraAt(0).RenderWidth = c.Int;
        // An assertion, since the load in the next line needs the file. The second save further
        // down writes what the load made of the extreme values.
        ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
        EXPECT_EQ(LoadGame("savegame1.ini", 0), 1);
        EXPECT_EQ(Player::PlayerList.ItemCount, 1);
        EXPECT_EQ(SaveGame("savegame2.ini", ""), 1);
    }
}

// The fixture world's savegame cut short at every line end, between CR and
// LF and inside lines. A cut that loses the map's end line is refused before
// anything of the running world is given up. With the end line put back the
// cut block loads with the reader's warnings only, and what it made saves and
// loads again without one.
TEST_F(SaveGameWriterTest, ASavegameCutAnywhereIsRefusedOrLoadsWhatItHolds) {
    WriteMap("world.ini", kWorld);
    EXPECT_EQ(PreLoadMap("Maps/world.ini", 0, 0), 1);
    EXPECT_EQ(LoadMap("Maps/world.ini", 0, 0), 1);
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    const std::string whole = ReadSave(1);
    ASSERT_GT(whole.size(), 2u);
    // The cutting loop relies on this. With a CR LF at the very end, each search for a line end
    // finds one, and end + 2 can never pass the size.
    ASSERT_EQ(whole.substr(whole.size() - 2), "\r\n");
    // Every line end; in every fourth line one place more, taken in turn:
    // between CR and LF, after the first character, at the "=", after it.
    std::vector<size_t> cuts;
    // Walks the lines by offset: at is a line's start and end its CR. Cutting at end + 2 keeps the
    // whole line, and the extra cuts fall before that, so the offsets never decrease.
    for (size_t at = 0, line = 0; at < whole.size(); ++line) {
        const size_t end = whole.find("\r\n", at);
        // The next equals sign may belong to a later line or be missing, in which case the find
        // gives a larger number. Taking the smaller of it and end keeps the cut inside this line.
        const size_t eq = std::min(whole.find('=', at), end);
        if (line % 4 == 0) {
            const size_t inside[] = {end + 1, std::min(at + 1, end), eq, std::min(eq + 1, end)};
            cuts.push_back(inside[line / 4 % 4]);
        }
        cuts.push_back(end + 2);
        at = end + 2;
    }
    // A cut at 0 stands for an empty file, which the loop does not produce.
    cuts.insert(cuts.begin(), 0);
    const size_t mapEnd = whole.rfind("[/MAP]");
    const size_t resetLine = whole.find("RESETGAME\r\n");
    ASSERT_NE(resetLine, std::string::npos);
    const std::string slot = "MODS/maps/Data/Savegames/savegame9.ini";
    // A refused load has to log exactly these two lines. Any further line would mean that the
    // loader had already begun to read sections.
    const std::vector<std::string> refusal{"LoadGame(" + slot + ")",
                                           "...WARNING: Can't load Savegame. File not found or incomplete."};
    // Warnings in the reader's form: dots for the indentation, then the word.
    const auto readersOwn = [](const std::string& line) {
        const size_t dots = line.find_first_not_of('.');
        return line.find("ERROR") == std::string::npos &&
               (line.find("WARNING") == std::string::npos ||
                (dots != std::string::npos && dots > 0 && line.compare(dots, 9, "WARNING: ") == 0));
    };
    std::streamoff log = 0;
    // Reads from the start to the present end and drops the result. This moves the offset past
    // what the setup logged.
    LogSince(log);
    size_t cutBlocksLoaded = 0, lineCuts = 0;
    for (const size_t cut : cuts) {
        const std::string text = whole.substr(0, cut);
        SCOPED_TRACE("cut after byte " + std::to_string(cut) + ": ..." +
                     text.substr(text.size() - std::min<size_t>(text.size(), 24)));
        Write(slot, text);
        // Holding the old player keeps the object alive, so finding the same pointer afterwards
        // means the same player and not a new one at a reused address.
        const std::shared_ptr<Player> pilot =
            Player::PlayerList.ItemCount > 0 ? Player::PlayerList.Items[0] : nullptr;
        const int32_t objects = GameObject::AllObjectList.ItemCount;
        const uint8_t loaded = LoadGame("savegame9.ini", 0);
        std::vector<std::string> lines = LogSince(log);
        // The 6 is the length of the end line without its CR LF. A cut right behind the bracket,
        // or between CR and LF, therefore still counts as a complete savegame.
        if (cut < mapEnd + 6) {
            EXPECT_EQ(loaded, 0);
            EXPECT_EQ(lines, refusal);
            // The running world is as it was.
            EXPECT_EQ(GameObject::AllObjectList.ItemCount, objects);
            EXPECT_EQ(Player::PlayerList.ItemCount > 0 ? Player::PlayerList.Items[0] : nullptr, pilot);
        } else {
            EXPECT_EQ(loaded, 1);
            for (const std::string& line : lines)
                EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
        }
        // The cut block with its end line put back.
        Write(slot, text + "\r\n[/MAP]\r\n");
        const uint8_t reloaded = LoadGame("savegame9.ini", 0);
        lines = LogSince(log);
        // Checked for both results: a refused load leaves the game running just as a completed one
        // does.
        EXPECT_EQ(CurrentGameState, GameState::Game);
        if (reloaded == 0) {
            // The MAP line stands directly before RESETGAME. If the cut takes that line or a part
            // of it, the end line put back closes nothing and the load is refused again.
            EXPECT_LT(cut, resetLine) << "only a cut before the MAP block's first line loses the block";
            EXPECT_EQ(lines, refusal);
            continue;
        }
        ++cutBlocksLoaded;
        for (const std::string& line : lines)
            EXPECT_TRUE(readersOwn(line)) << line;
        // What a cut after a whole line made saves and loads again without a
        // warning (every third such cut: the others differ by a line).
        if (cut < 2 || whole.compare(cut - 2, 2, "\r\n") != 0 || ++lineCuts % 3 != 0) continue;
        ASSERT_EQ(SaveGame("savegame8.ini", ""), 1);
        // Drops what the save logged, so that the search below sees the lines of the load alone.
        LogSince(log);
        EXPECT_EQ(LoadGame("savegame8.ini", 0), 1);
        for (const std::string& line : LogSince(log)) {
            EXPECT_EQ(line.find("WARNING"), std::string::npos) << "saved from the cut world: " << line;
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << "saved from the cut world: " << line;
        }
    }
    // Keeps the test from passing on refusals alone. With 200 cuts, more than 180 must have loaded
    // something.
    EXPECT_GT(cutBlocksLoaded, cuts.size() * 9 / 10) << "of " << cuts.size();
}

// Turrets keep their energy in no section. Three cases, each with its one
// difference between the world saved and the world loaded: a turret comes
// back empty; a switched-on node that needs energy finds none while loading
// and comes back off; a ready node that needs no trigger and no energy acts
// once while its line is read (its timers are then put back as saved).
TEST_F(SaveGameWriterTest, TurretEnergyIsNotSavedAndEachCaseShowsItsOneDifference) {
    // The setup is one ship with one turret with one node. Any difference between the two
    // savegames can then be traced to that node.
    const int32_t pod = TurretTypes::TypeCount();
    TurretTypes::AddType("Pod");
    const int32_t gunship = Ship::TypeCount();
    Ship::AddType("Gunship");
    ResizeAllCrossTables();
    const int32_t gun = CommodityTypes::GetTypeIndex("Gun");
    const int32_t bolt = ProjectileTypes::GetTypeIndex("Bolt");
    ASSERT_GE(bolt, 0);
    // A shot with no emitter of its own: its section is all it adds.
    ProjectileTypes::SetPENodeCount(bolt, 0);
    TurretTypes::SetWeaponNodeCount(pod, 1);
    TurretTypes::Types[static_cast<size_t>(pod)].WeaponNodes[0].WeaponType = gun;
    // Room for the 60 units each case gives the turret, so the energy is really there before
    // saving and its absence afterwards is due to the file.
    TurretTypes::Types[static_cast<size_t>(pod)].MaxEnergy = 100;
    ShipRow& hull = Ship::Types[static_cast<size_t>(gunship)];
    hull.MaxArmor = 100;
    hull.TurretNodes = {TurretNodeRecord{pod, 0, 0, -1, -1}};

    // Cuts off the part that names the file, since the two saves of a case go to different slots.
    const auto fromReset = [](const std::string& text) { return text.substr(text.find("RESETGAME")); };
    // ActivateType and EnergyDec shape the gun's single mode, Active and ActionTimer the state of
    // the node. Check gets the text of the first save, the text of the save made after loading,
    // and the loaded turret.
    struct Case {
        const char* What;
        uint8_t ActivateType;
        float EnergyDec;
        int32_t Active;
        float ActionTimer;
        std::function<void(const std::string& saved, const std::string& again, Turret& loaded)> Check;
    };
    const std::vector<Case> cases{
        {"a turret comes back without energy", 2, 0, 0, 0,
         [&](const std::string& saved, const std::string& again, Turret& loaded) {
             // The turret had 60 before the save. The texts are still equal because the energy has
             // no line in them, so the turret itself is the one place where the loss shows.
             EXPECT_EQ(loaded.Energy, 0.0f);
             EXPECT_EQ(fromReset(again), fromReset(saved));
         }},
        {"a switched-on node that needs energy comes back off", 1, 5, 1, 0,
         [&](const std::string& saved, const std::string& again, Turret& loaded) {
             // The step costs 5 and the loading turret has 0, so the node cannot stay on. The
             // expected text is the saved one with that single digit changed, which proves that
             // nothing else moved.
             EXPECT_EQ(loaded.Active[0], 0);
             std::string expected = fromReset(saved);
             // The node's line: one mode, so "Active" is its first part.
             const std::string nodeOn = "\r\n  WeaponNodeData=New\r\n  Active=1|";
             const size_t on = expected.find(nodeOn);
             // Without this check a changed line format would make replace work at npos and throw
             // instead of showing the text.
             ASSERT_NE(on, std::string::npos) << expected;
             expected.replace(on, nodeOn.size(), "\r\n  WeaponNodeData=New\r\n  Active=0|");
             EXPECT_EQ(fromReset(again), expected);
         }},
        {"a ready node without trigger or energy acts once while loading", 0, 0, 0, 500,
         [&](const std::string& saved, const std::string& again, Turret& loaded) {
             // The saved timer of 500 lies beyond the step's delay of 100. The action during
             // loading would have changed it, so finding 500 shows that the timer was set again
             // afterwards.
             EXPECT_EQ(loaded.ActionTimer[0], 500.0f) << "the timer as saved, ready to act again";
             ASSERT_EQ(Projectile::ActiveProjectiles.ItemCount, 1);
             // The save made before the load has no shot, so the one in the later text was fired
             // by the load.
             EXPECT_EQ(saved.find("\r\nProjectile="), std::string::npos);
             // The shot's section is the one addition.
             std::string rest = fromReset(again);
             // The match includes the CR LF in front of the section. Erasing from there to the end
             // of the closing line leaves the line end behind it, so the lines around the gap stay
             // apart.
             const size_t from = rest.find("\r\nProjectile=Bolt,");
             const size_t to = rest.find("\r\nProjectile=End", from);
             // Covers both searches: if the opener is missing, the second search starts at npos
             // and finds nothing either.
             ASSERT_NE(to, std::string::npos);
             rest.erase(from, to + std::strlen("\r\nProjectile=End") - from);
             EXPECT_EQ(rest, fromReset(saved));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The case before left a loaded world behind. It goes before the gun's modes are replaced,
        // so no ship is left with the state of the old mode.
        EmptyWorld();
        UseModeRecord mode;
        mode.ActivateType = c.ActivateType;
        mode.ActionSteps.resize(1);
        ActionStepRecord& step = mode.ActionSteps[0];
        step.EnergyDec = c.EnergyDec;
        step.ActionDelay[0] = 100;
        // The projectile type is stored as its index plus one. Minimum and maximum are both 1
        // below, so one action makes exactly one shot and the count in the third case is certain.
        step.EmitProjectile = bolt + 1;
        step.EmitProjectileNumMin = step.EmitProjectileNumMax = 1;
        CommodityTypes::Types[static_cast<size_t>(gun)].UseModes = {mode};
        const std::shared_ptr<Ship> ship = Ship::Create(gunship, 0, 0);
        ASSERT_TRUE(ship);
        ASSERT_EQ(ship->TurretList.ItemCount, 1);
        Turret& turret = *ship->TurretList.Items[0];
        turret.Energy = 60;
        turret.Active[0] = c.Active;
        turret.ActionTimer[0] = c.ActionTimer;
        // No shot may exist before the save, or the third case could not tell which one the load
        // has fired.
        ASSERT_EQ(Projectile::ActiveProjectiles.ItemCount, 0);
        ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
        const std::string saved = ReadSave(1);
        ASSERT_NO_FATAL_FAILURE(LoadSlot(1));
        ASSERT_EQ(Ship::ShipList.ItemCount, 1);
        ASSERT_EQ(Ship::ShipList.Items[0]->TurretList.ItemCount, 1);
        // Fetched anew from the ship list. The turret named above belongs to the world that was
        // saved, which the load has replaced.
        Turret& loaded = *Ship::ShipList.Items[0]->TurretList.Items[0];
        ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
        c.Check(saved, ReadSave(2), loaded);
    }
    EmptyWorld();
}

// The worked example: a world without a sector grid holding one station with
// one landed ship whose one bay holds a two-mode laser, a camera that follows
// nothing and one player. Every field is set to a value of its own, so a
// value under the wrong key shows; the whole file is written out by hand.
TEST_F(SaveGameWriterTest, TheWorkedExampleIsWrittenLineForLine) {
    // Takes the index of each new type before adding it, as in the tests above. The order of the
    // commodity types matters as well, because the station's sections are expected in type order.
    const int32_t outpost = Station::TypeCount();
    Station::AddType("Outpost");
    const int32_t courier = Ship::TypeCount();
    Ship::AddType("Courier");
    const int32_t laser = CommodityTypes::TypeCount();
    CommodityTypes::AddType("Laser");
    const int32_t human = FractionTypes::TypeCount();
    FractionTypes::AddType("Human");
    ResizeAllCrossTables();
    // The arrays below are filled for exactly four goods, and four CommodityInfo sections are
    // expected.
    ASSERT_EQ(CommodityTypes::TypeCount(), 4) << "Crate, Cells, Gun and Laser";
    Station::Types[static_cast<size_t>(outpost)].LandingZoneRadius = 10;
    Station::Types[static_cast<size_t>(outpost)].MaxLanded = 1;
    // A laser of two modes, each fired by a trigger, using neither energy nor ammunition.
    UseModeRecord mode;
    // With activation type 2 the expected slot line has no Active part. It does have UseMode,
    // because there are two modes to choose from.
    mode.ActivateType = 2;
    mode.ActionSteps.resize(1);
    CommodityTypes::Types[static_cast<size_t>(laser)].UseModes = {mode, mode};
    CommodityTypes::Types[static_cast<size_t>(laser)].SystemType = 2;
    ShipRow& hull = Ship::Types[static_cast<size_t>(courier)];
    hull.MaxArmor = 300;
    hull.TypeCargoWidth = 3;
    // Three columns by two rows: the hold is expected as two lines with three entries each.
    hull.TypeCargoHeight = 2;
    Ship::SetEquipmentSlotCount(courier, 1);
    hull.EquipmentSlots[0].SupportList.assign(64, 1);

    const std::shared_ptr<Station> station = Station::Create(outpost, 1500, -20);
    ASSERT_TRUE(station);
    station->Name = "Outpost";
    station->Fraction = human;
    station->ZOrder = -3;
    station->PriceHistoryTimer = 1;
    station->ShipTradeOfferTimer = 2;
    station->ShipCreationTimer = 3;
    station->NextShip2Create = -1;
    station->TypeChangeTimer = 4.5f;
    // The values are derived from the good's index, so a mix-up between goods shows. Crate gets
    // price 10.5 and count 0, Laser at index 3 gets 13.5 and 300.
    for (size_t c = 0; c < 4; ++c) {
        station->Price[c] = 10.5f + static_cast<float>(c);
        station->PriceMult[c] = 1.25f;
        station->Count[c] = 100 * static_cast<int32_t>(c);
        station->ProductionTimer[c] = 0.5f;
        station->TradeMode[c] = static_cast<uint8_t>(c);
        // 23 prices, the oldest first: a last line of three.
        station->PriceHistory[c].clear();
        for (int32_t k = 1; k <= 23; ++k)
            station->PriceHistory[c].push_back(static_cast<int32_t>(c) * 100 + k);
    }
    const std::shared_ptr<Ship> ship = Ship::Create(courier, 1500, -20);
    ASSERT_TRUE(ship);
    ship->XSpeed = ship->YSpeed = 0;
    ASSERT_TRUE(ship->Land(station, 1));
    // Set after landing and a little off the station's place, so the file shows that the ship's
    // own position is saved. Halves and quarters are exact in a float, so the expected decimals
    // are too.
    ship->XPos = 1500.5f;
    ship->YPos = -20.25f;
    ship->Name = "Courier";
    ship->ZOrder = 2;
    ship->Angle = 90;
    ship->XSpeed = ship->YSpeed = ship->TurnSpeed = 0;
    ship->Armor = 250;
    ship->Energy = 100;
    ship->Fraction = human;
    ship->SollSpeed = 0;
    ship->SchedLandingTimer = 12;
    ship->HasAI = 1;
    ship->AdditionalBehaviour = 2;
    ship->SmartTargetting = 3;
    ship->DeactivatedHasAI = 4;
    ship->CurrentActivity = 5;
    ship->ActivityPhase = 6;
    ship->SpeedTemp = 7.5f;
    ship->EngineLevel = 0.25f;
    ship->NoControl = 1;
    ship->DeathSequenceTimer = 8;
    ship->DeathSequenceCurrentLine = 9;
    ship->DangerLevel = 10;
    ship->WeaponSelect = 1;
    ship->LifeTime = 11;
    ASSERT_TRUE(ship->SetEquipSlotContent(0, laser, 0, nullptr, 1));
    // Puts the crate into the first cell, which is why the expected hold starts with Crate and has
    // 0 in the other five cells.
    ASSERT_TRUE(ship->SetCargo(0, 0, CommodityTypes::GetTypeIndex("Crate"), 0, nullptr, 0, 0));
    const std::shared_ptr<Camera> cam = Camera::Create(1500, -20, 0, 0, 0, 640, 480);
    cam->XPos = 1500.5f;
    cam->YPos = -20.25f;
    const std::shared_ptr<Player> pilot = Player::Create(cam);
    pilot->Wealth = 1000;
    pilot->Fraction = human;
    pilot->ControlObject = ship;
    pilot->ControlledList.AddLast(ship);
    // Gives each key its own code, from 200 for the first to 213 for the last, so two swapped keys
    // would show.
    for (size_t k = 0; k < pilot->KeyList.size(); ++k)
        pilot->KeyList[k] = 200 + static_cast<int32_t>(k);
    ASSERT_EQ(pilot->KeyList.size(), 14u);

    // The second argument goes into the opening line of the file. The other tests here pass an
    // empty one.
    ASSERT_EQ(SaveGame("savegame1.ini", "Tutorial - 13.12.26, 14:05"), 1);
    // Real numbers have nine significant digits in total, as in 1500.50000 and 0.250000000, which
    // is enough to bring a float back exactly. A blank of indentation marks each level. The ship
    // is obj1 although its section comes first, because the station was numbered before it.
    std::vector<std::string> expected{
        "[SAVEGAME=Tutorial - 13.12.26, 14:05]",
        " [INCLUDE=savegame.ini]",
        "[/SAVEGAME]",
        "",
        "",
        "[MAP=savegame1.ini]",
        "RESETGAME",
        "RESETGUI",
        "RESETSYSTEM",
        "Ship=Courier,obj1",
        " KillParticleEmitters",
        " UpdateState=0",
        " ZOrder=2",
        " XPos=1500.50000",
        " YPos=-20.2500000",
        " Name=Courier",
        " Angle=90.0000000",
        " XSpeed=0.00000000",
        " YSpeed=0.00000000",
        " TurnSpeed=0.00000000",
        " Armor=250.000000",
        " Energy=100.000000",
        " Fraction=Human",
        " SollSpeed=0.00000000",
        " LandedOn=obj0",
        " SchedLandingTimer=12.0000000",
        " HasAI=1",
        " AdditionalBehaviour=2",
        " SmartTargetting=3",
        " DeactivatedHasAI=4",
        " CurrentActivity=5",
        " ActivityPhase=6",
        " ActivityTarget=0",
        " IntersectorTarget=0",
        " ScannerSelect=0",
        " SpeedTemp=7.50000000",
        " EngineLevel=0.250000000",
        " CurrentDeathSequence=0",
        " NoControl=1",
        " DeathSequenceTimer=8.00000000",
        " DeathSequenceCurrentLine=9",
        " DangerLevel=10.0000000",
        " WeaponSelect=1",
        " LifeTime=11.0000000",
        " CurrentWeaponSequence=New",
        " CurrentWeaponSequence=End",
        " SequenceCheckTimer=New",
        " SequenceCheckTimer=End",
        " EquipSlotContent=New",
        "  Laser|UseMode=1|ASTimer=0|ActionTimer=0.00000000",
        " EquipSlotContent=End",
        " CargoContent=New",
        "  Crate,0,0",
        "  0,0,0",
        " CargoContent=End",
        " SellPriority=New",
        " SellPriority=End",
        "Ship=End",
        "Station=Outpost,obj0",
        " KillParticleEmitters",
        " UpdateState=1",
        " ZOrder=-3",
        " XPos=1500.00000",
        " YPos=-20.0000000",
        " Name=Outpost",
        " Angle=0.00000000",
        " Fraction=Human",
        " PriceHistoryTimer=1.00000000",
        " ShipTradeOfferTimer=2.00000000",
        " ShipCreationTimer=3.00000000",
        " NextShip2Create=-1",
        " TypeChangeTimer=4.50000000",
        " SpecialEventData=New",
        " SpecialEventData=End",
    };
    const char* const names[] = {"Crate", "Cells", "Gun", "Laser"};
    const char* const prices[] = {"10.5000000", "11.5000000", "12.5000000", "13.5000000"};
    // The histories are written newest first with ten to a line, the reverse of memory. For index
    // 1 the lines hold 123 to 114, then 113 to 104, then 103 to 101.
    for (int c = 0; c < 4; ++c) {
        const auto h = [c](int k) { return std::to_string(c * 100 + k); };
        expected.insert(expected.end(),
                        {std::string(" CommodityInfo=") + names[c], std::string("  Price=") + prices[c],
                         "  PriceMult=1.25000000", "  Count=" + std::to_string(100 * c),
                         "  ProductionTimer=0.500000000", "  TradeMode=" + std::to_string(c), "  PriceHistory=New",
                         "   " + h(23) + ", " + h(22) + ", " + h(21) + ", " + h(20) + ", " + h(19) + ", " + h(18) +
                             ", " + h(17) + ", " + h(16) + ", " + h(15) + ", " + h(14),
                         "   " + h(13) + ", " + h(12) + ", " + h(11) + ", " + h(10) + ", " + h(9) + ", " + h(8) +
                             ", " + h(7) + ", " + h(6) + ", " + h(5) + ", " + h(4),
                         "   " + h(3) + ", " + h(2) + ", " + h(1), "  PriceHistory=End", " CommodityInfo=End"});
    }
    // The camera follows nothing and the player has no home base, so both references are 0. The
    // fourteen key lines follow the order of KeyList, and the list of controlled objects holds
    // plain IDs.
    expected.insert(expected.end(), {"Station=End",
                                     "Camera=New,obj2",
                                     " XPos=1500.50000",
                                     " YPos=-20.2500000",
                                     " RenderWidth=640",
                                     " RenderHeight=480",
                                     " RenderX=0",
                                     " RenderY=0",
                                     " FollowObject=0",
                                     "Camera=End",
                                     "Player=New,obj3",
                                     " Wealth=1000",
                                     " Fraction=Human",
                                     " Reputation=New",
                                     "  Standing=0",
                                     "  Infamy=0",
                                     " Reputation=End",
                                     " ControlObject=obj1",
                                     " HomeBase=0",
                                     " Camera=obj2",
                                     " KeyList=New",
                                     "  SpeedUp=200",
                                     "  SpeedDown=201",
                                     "  TurnLeft=202",
                                     "  TurnRight=203",
                                     "  LandOn=204",
                                     "  SwitchWeapon=205",
                                     "  FireWeapon=206",
                                     "  SwitchUseMode=207",
                                     "  SwitchScanTargetEnemy=208",
                                     "  SwitchScanTargetFriend=209",
                                     "  SwitchScanTargetBestEnemy=210",
                                     "  CollectFloatingCommodity=211",
                                     "  SwitchControl=212",
                                     "  ShowHelp=213",
                                     " KeyList=End",
                                     " ControlledList=New",
                                     "  obj1",
                                     " ControlledList=End",
                                     "Player=End",
                                     "[/MAP]"});
    // The last line ends in CR LF like the others, and the empty strings in the list become blank
    // lines.
    std::string text;
    for (const std::string& line : expected)
        text += line + "\r\n";
    // The whole file is compared as one text, so order, indentation and line ends are checked
    // along with the values.
    const std::string written = ReadSave(1);
    EXPECT_EQ(written, text);
    // Read back as a savegame: the ship stays landed, the laser in its mode.
    ASSERT_NO_FATAL_FAILURE(LoadSlot(1));
    ASSERT_EQ(Station::AllStationList.ItemCount, 1);
    ASSERT_EQ(Player::PlayerList.ItemCount, 1);
    const auto loaded = std::dynamic_pointer_cast<Ship>(PlayerAt(0).ControlObject);
    ASSERT_TRUE(loaded);
    // Compares the pointer and not a name: the ship has to be landed on the very station that is
    // in the list.
    EXPECT_EQ(loaded->LandedOn, Station::AllStationList.Items[0]);
    EXPECT_EQ(loaded->UseMode[0], 1);
    // Slots hold the commodity type's index plus one. Laser has index 3, so 4 is expected.
    EXPECT_EQ(loaded->EquipSlotContent[0], laser + 1);
    const Station& outpostLoaded = *Station::AllStationList.Items[0];
    EXPECT_EQ(outpostLoaded.Count[3], 300);
    // The file lists the newest price first and memory keeps it last, so the reader has to turn
    // the order round. A missing reversal would give 101.
    EXPECT_EQ(outpostLoaded.PriceHistory[1].back(), 123) << "the newest price last";
}

// One small object of each kind, read from a map that sets each of its saved
// fields to a value of its own, and its section as written out by hand from
// the writer's rules (the emitters the types put on the objects are other
// sections).
TEST_F(SaveGameWriterTest, ASmallSectionOfEachKindIsWrittenLineForLine) {
    General.SectorsActive = 1;
    // Crate is the good for which the sector cases below list a CommodityInfo.
    CommodityTypes::AddSysType(CommodityTypes::GetTypeIndex("Crate"), CommodityTypes::SysSectorSim);
    // Map holds the lines between the MAP line and its end, which the loop adds. The first and
    // last entry of Section also serve as the bounds of the search, so a case may list just a part
    // of a section, as the last two do.
    struct Case {
        const char* What;
        std::vector<std::string> Map;
        std::vector<std::string> Section;
    };
    // The expected lines follow the writer's order and spelling, not the map's: vanta comes back
    // as Vanta and ANY as Any. Keys the map leaves out may still be written, such as the emitter's
    // untouched first EmitType with zeros. An AlphaFade of 0.01 becomes 0.00999999978, the nearest
    // float in nine digits. A sector's good with no demand has no DemandUrge line.
    const std::vector<Case> cases{
        {"floating cargo with ammunition",
         {"Commodity=Crate,c1", "UpdateState=1", "ZOrder=4", "XPos=300", "YPos=-7.5", "Name=Box", "Angle=45",
          "XSpeed=1", "YSpeed=-2", "TurnSpeed=0.5", "Fraction=Vanta", "RealComCount=4", "AmmoMap=New", "Cells=7",
          "AmmoMap=End", "Commodity=End"},
         {"Commodity=Crate,obj0", " KillParticleEmitters", " UpdateState=1", " ZOrder=4", " XPos=300.000000",
          " YPos=-7.50000000", " Name=Box", " Angle=45.0000000", " XSpeed=1.00000000", " YSpeed=-2.00000000",
          " TurnSpeed=0.500000000", " Fraction=Vanta", " RealComCount=4", " AmmoMap=New", "  Cells=7",
          " AmmoMap=End", "Commodity=End"}},
        {"a shot with neither shooter nor target",
         {"Projectile=Bolt,p1", "ZOrder=6", "XPos=20", "YPos=30", "Name=Zap", "Angle=180", "XSpeed=0", "YSpeed=9",
          "TurnSpeed=-1", "Fraction=Independent", "LifeTimeTimer=400", "InitLifeTime=900", "AIDeactivated=1",
          "Projectile=End"},
         {"Projectile=Bolt,obj0", " KillParticleEmitters", " ZOrder=6", " XPos=20.0000000", " YPos=30.0000000",
          " Name=Zap", " Angle=180.000000", " XSpeed=0.00000000", " YSpeed=9.00000000", " TurnSpeed=-1.00000000",
          " Fraction=Independent", " LifeTimeTimer=400.000000", " InitLifeTime=900", " AIDeactivated=1",
          "Projectile=End"}},
        {"a rock",
         {"BGObject=Rock,b1", "UpdateState=1", "IniNum=3", "ZOrder=-2", "XPos=-30", "YPos=40", "Name=Stone",
          "Angle=10", "XSpeed=0.25", "YSpeed=-0.25", "ZSpeed=0.125", "Fraction=Vanta", "TurnSpeed=2",
          "Parallax=0.75", "Scale=1.5", "Lifetime=5000", "Alpha=0.5", "AlphaFade=0.01", "BGObject=End"},
         {"BGObject=Rock,obj0", " KillParticleEmitters", " UpdateState=1", " IniNum=3", " ZOrder=-2",
          " XPos=-30.0000000", " YPos=40.0000000", " Name=Stone", " Angle=10.0000000", " XSpeed=0.250000000",
          " YSpeed=-0.250000000", " ZSpeed=0.125000000", " Fraction=Vanta", " TurnSpeed=2.00000000",
          " Parallax=0.750000000", " Scale=1.50000000", " Lifetime=5000.00000", " Alpha=0.500000000",
          " AlphaFade=0.00999999978", "BGObject=End"}},
        {"a ship generator: every ship type in its list, zero weights too",
         {"SpecialArea=ShipGenerator,a2", "UpdateState=1", "XPos=5", "YPos=6", "Width=500", "Height=400",
          "Name=Yard", "Fraction=Vanta", "DefaultCount=2", "CameraLocal=1", "CameraLocalRange=3000",
          "ObjectListCheckDelay=250", "ObjectListCheckTimer=12.5", "CreationSizeAdd=8", "TypeList=New", "Drone=1",
          "TypeList=End", "SpecialArea=End"},
         {"SpecialArea=ShipGenerator,obj0", " UpdateState=1", " XPos=5.00000000", " YPos=6.00000000",
          " Width=500", " Height=400", " Name=Yard", " Fraction=Vanta", " DefaultCount=2", " CameraLocal=1",
          " CameraLocalRange=3000", " ObjectListCheckDelay=250", " ObjectListCheckTimer=12.5000000",
          " CreationSizeAdd=8", " ObjectList=New", " ObjectList=End", " TypeList=New", "  Hauler=0", "  Drone=1",
          " TypeList=End", "SpecialArea=End"}},
        {"a radar jammer: its count alone, the (empty) object list every area has",
         {"SpecialArea=RadarJam,a4", "UpdateState=1", "XPos=-5", "YPos=-6", "Width=50", "Height=60", "Name=Fog",
          "Fraction=Independent", "DefaultCount=3", "SpecialArea=End"},
         {"SpecialArea=RadarJam,obj0", " UpdateState=1", " XPos=-5.00000000", " YPos=-6.00000000", " Width=50",
          " Height=60", " Name=Fog", " Fraction=Independent", " DefaultCount=3", " ObjectList=New",
          " ObjectList=End", "SpecialArea=End"}},
        {"a dummy carrier",
         {"PEDummy=New,dm1", "ZOrder=3", "XPos=5", "YPos=-5", "Angle=270", "Size=20", "Parallax=0.5", "Scale=2",
          "PEDummy=End"},
         {"PEDummy=New,obj0", " KillParticleEmitters", " ZOrder=3", " XPos=5.00000000", " YPos=-5.00000000",
          " Angle=270.000000", " Size=20", " Parallax=0.500000000", " Scale=2.00000000", "PEDummy=End"}},
        {"a free emitter with a particle in its second emit type",
         {"ParticleEmitter=puff,e1", "ZOrder=2", "XPos=10", "YPos=11", "Angle=12", "XSpeed=13", "YSpeed=14",
          "TurnSpeed=15", "LifeTime=16", "ParentObject=0", "CurrentEmitStep=2", "EmitStepTimer=17", "IniNum=4",
          "Deactivated=1", "EmitType=2", "OnceSwitch=1", "EmitParticleTimer=18", "Particle=dot", "XPos=19",
          "YPos=20", "LastXPos=21", "LastYPos=22", "Angle=23", "XSpeed=24", "YSpeed=25", "TurnSpeed=26",
          "LifeTime=27", "DurRelSpeed=28", "Particle=End", "EmitType=End", "ParticleEmitter=End"},
         {"ParticleEmitter=puff,obj0", " ZOrder=2", " XPos=10.0000000", " YPos=11.0000000", " Angle=12.0000000",
          " XSpeed=13.0000000", " YSpeed=14.0000000", " TurnSpeed=15.0000000", " LifeTime=16.0000000",
          " ParentObject=0", " CurrentEmitStep=2", " EmitStepTimer=17.0000000", " IniNum=4", " Deactivated=1",
          " EmitType=1", "  OnceSwitch=0", "  EmitParticleTimer=0.00000000", " EmitType=End", " EmitType=2",
          "  OnceSwitch=1", "  EmitParticleTimer=18.0000000", "  Particle=dot", "   XPos=19.0000000",
          "   YPos=20.0000000", "   LastXPos=21.0000000", "   LastYPos=22.0000000", "   Angle=23.0000000",
          "   XSpeed=24.0000000", "   YSpeed=25.0000000", "   TurnSpeed=26.0000000", "   LifeTime=27.0000000",
          "   DurRelSpeed=28.0000000", "  Particle=End", " EmitType=End", "ParticleEmitter=End"}},
        {"a grid of one folded sector",
         {"SectorGrid=New,0,0,1,1,1000,10", "ExecuteISTTimer=12.5", "ExecuteSDTimer=7", "Sector=New,0,0",
          "UpdateState=0", "Name=The Narrows", "CustomMusicFlags=5", "CustomMusicFlags2=6",
          "LocalFightDelayMult=2.5", "StateChangeTimer=100", "ShipFightTimer=200", "ISTTimer=300", "SDTimer=400",
          "ComTypeTradeCount=2", "CommodityInfo=crate", "Count=12.5", "PriceMult=1.5", "Production=0.25",
          "TradeMode=3", "IdealCount=40", "IdealStationNum=1", "TradeStationNum=2", "DemandUrge=2",
          "CommodityInfo=End", "FractionInfo=vanta", "ShipCount=New", "Hauler=3, Drone=2", "ShipCount=End",
          "FractionInfo=End", "ShipDemand=New", "Purpose=5", "Fraction=ANY", "ShipDemand=End", "Sector=End",
          "SectorGrid=End"},
         {"SectorGrid=New,0,0,1,1,1000,10", " ExecuteISTTimer=12.5000000", " ExecuteSDTimer=7.00000000",
          " Sector=New,0,0", "  Name=The Narrows", "  SectorEnterFTTypeOverride=0", "  CustomMusicFlags=5",
          "  SectorEnterFTTypeOverride2=0", "  CustomMusicFlags2=6", "  LocalFightDelayMult=2.50000000",
          "  UpdateState=0", "  StateChangeTimer=100.000000", "  ShipFightTimer=200.000000",
          "  ISTTimer=300.000000", "  SDTimer=400.000000", "  ComTypeTradeCount=2", "  CommodityInfo=Crate",
          "   Count=12.5000000", "   PriceMult=1.50000000", "   Production=0.250000000", "   TradeMode=3",
          "   IdealCount=40", "   IdealStationNum=1", "   TradeStationNum=2", "   DemandUrge=2",
          "  CommodityInfo=End", "  FractionInfo=Vanta", "   ShipCount=New", "    Hauler=3", "    Drone=2",
          "   ShipCount=End", "  FractionInfo=End", "  ShipDemand=New", "   Purpose=5", "   Fraction=Any",
          "  ShipDemand=End", " Sector=End", "SectorGrid=End"}},
        {"a live sector: its demand, the stock it was handed, the ships it has still to make, a carrier passing",
         {"SectorGrid=New,0,0,1,1,1000,10", "Sector=New,0,0", "UpdateState=1", "CommodityInfo=crate", "Count=4",
          "DemandUrge=1", "CommodityInfo=End", "FractionInfo=vanta", "ShipCount=New", "Hauler=3", "ShipCount=End",
          "TransitShipCount=New", "Hauler=1", "TransitShipCount=End", "FractionInfo=End", "Sector=End",
          "SectorGrid=End"},
         {"  CommodityInfo=Crate",
          "   Count=4.00000000", "   PriceMult=1.00000000", "   Production=0.00000000", "   TradeMode=0",
          "   IdealCount=0", "   IdealStationNum=0", "   TradeStationNum=0", "   DemandUrge=1",
          "  CommodityInfo=End", "  FractionInfo=Vanta", "   ShipCount=New", "    Hauler=3", "   ShipCount=End",
          "   TransitShipCount=New", "    Hauler=1", "   TransitShipCount=End", "  FractionInfo=End",
          " Sector=End"}},
        {"a folded sector's stock of a good no station of it trades",
         {"SectorGrid=New,0,0,1,1,1000,10", "Sector=New,0,0", "UpdateState=0", "CommodityInfo=crate", "Count=30",
          "CommodityInfo=End", "Sector=End", "SectorGrid=End"},
         {"  CommodityInfo=Crate", "   Count=30.0000000", "   PriceMult=1.00000000", "   Production=0.00000000",
          "   TradeMode=0", "   IdealCount=0", "   IdealStationNum=0", "   TradeStationNum=0",
          "  CommodityInfo=End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Without this the objects of the case before would still be there and take obj0.
        EmptyWorld();
        std::vector<std::string> map{"[MAP=small]"};
        map.insert(map.end(), c.Map.begin(), c.Map.end());
        map.push_back("[/MAP]");
        // The same file is overwritten for each case and then read like any other map, so the
        // expected section covers the reader's conversions as well as the writer.
        WriteMap("small.ini", map);
        EXPECT_EQ(PreLoadMap("Maps/small.ini", 0, 0), 1);
        EXPECT_EQ(LoadMap("Maps/small.ini", 0, 0), 1);
        // Numbers the objects anew, so the IDs from the map, such as c1 or b1, are replaced and
        // the object under test is obj0.
        const std::vector<std::string> lines = Sections();
        const std::string& opener = c.Section.front();
        const std::string& end = c.Section.back();
        // If a bound is missing, Between has already reported the opener and returns an empty
        // list, so this comparison fails too and prints the section that was expected.
        EXPECT_EQ(Between(lines, opener, end), c.Section);
    }
    EmptyWorld();
}

} // namespace
