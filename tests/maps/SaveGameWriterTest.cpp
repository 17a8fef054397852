// The savegame writer on the maps fixture mod: the object numbering, small
// sections line for line, and a world of every kind the mod has saved,
// loaded with no warning and saved again to the same bytes.
#include "MapFolderTest.h"

#include "economy/Commodity.h"
#include "economy/Station.h"
#include "loading/SaveGame.h"
#include "maps/MapInterpreter.h"
#include "maps/SaveGameWriter.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/TurretTypes.h"
#include "weapons/Turret.h"
#include "world/ParticleEmitter.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

class SaveGameWriterTest : public MapFolderTest {
  protected:
    void SetUp() override {
        MapFolderTest::SetUp();
        SetWallClockSource([] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mday = 1;
            return t;
        });
        ScenInfo::ForgetCurrent();
        CurrentMapFile.clear();
    }
    void TearDown() override {
        SetWallClockSource(nullptr);
        SetMapLinkingLinearSearch(false);
        SetSaveGameWriterLinearSearch(false);
        MapFolderTest::TearDown();
    }
    static std::vector<std::string> Sections() {
        NumberSaveGameObjects();
        std::string text;
        WriteSaveGameSections(text);
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
            if (end == std::string::npos) break;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    static std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                            const std::string& last) {
        const auto from = std::find(lines.begin(), lines.end(), first);
        const auto to = std::find(from, lines.end(), last);
        EXPECT_NE(to, lines.end()) << first;
        return to == lines.end() ? std::vector<std::string>() : std::vector<std::string>(from, to + 1);
    }
    std::string ReadSave(int slot) {
        std::string bytes;
        EXPECT_TRUE(ReadFileBytes("MODS/maps/Data/Savegames/savegame" + std::to_string(slot) + ".ini", bytes));
        return bytes;
    }
    // Loads the slot as the in-game menu does: no warning line.
    void LoadSlot(int slot) {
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

TEST_F(SaveGameWriterTest, AWorldOfEveryKindLoadsWithoutAWarningAndSavesAgainToTheSameBytes) {
    WriteMap("world.ini", kWorld);
    EXPECT_EQ(PreLoadMap("Maps/world.ini", 0, 0), 1);
    EXPECT_EQ(LoadMap("Maps/world.ini", 0, 0), 1);
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    ASSERT_NO_FATAL_FAILURE(LoadSlot(1));
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    const std::string second = ReadSave(2);
    ASSERT_NO_FATAL_FAILURE(LoadSlot(2));
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    EXPECT_EQ(ReadSave(2), second);
    // The same text when every reference's ID is looked for by a walk.
    SetSaveGameWriterLinearSearch(true);
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    EXPECT_EQ(ReadSave(2), second);

    // The pilot came back steering the drone, with the hauler to go back to.
    ASSERT_EQ(Player::PlayerList.ItemCount, 1);
    const Player& pilot = PlayerAt(0);
    ASSERT_TRUE(pilot.ControlObject);
    ASSERT_TRUE(pilot.HomeBase);
    EXPECT_EQ(pilot.HomeBase->Name, "Hauler One");
    EXPECT_EQ(std::dynamic_pointer_cast<Ship>(pilot.ControlObject)->SpawnParent, pilot.HomeBase);
}

// The relative state of every emitter riding on a ship or turret, bit for bit.
std::vector<std::array<uint32_t, 5>> RidingEmitters() {
    std::vector<std::array<uint32_t, 5>> out;
    const auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    const auto take = [&](const GameObject& carrier) {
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
    nodes[1].WeaponType = -1;
    UseModeRecord toggle;
    toggle.ActivateType = 1;
    toggle.ActionSteps.resize(1);
    CommodityTypes::Types[static_cast<size_t>(gun)].UseModes = {toggle, toggle, toggle};
    ShipRow& hull = Ship::Types[static_cast<size_t>(gunship)];
    hull.XHandle = 32;
    hull.YHandle = 16;
    hull.MaxArmor = 100;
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
    SetMapSaveGameLoad(true);
    EXPECT_EQ(LoadMap("Maps/turrets.ini", 0, 0), 1);
    SetMapSaveGameLoad(false);
    const auto loadedTurret = [] {
        EXPECT_EQ(Ship::ShipList.ItemCount, 1);
        const Ship& ship = *Ship::ShipList.Items[0];
        EXPECT_EQ(ship.TurretList.ItemCount, 2) << "the type's turret 1 and the loaded turret 2";
        return ship.TurretList.Items[static_cast<size_t>(ship.TurretList.ItemCount - 1)];
    };
    const std::shared_ptr<Turret> before = loadedTurret();
    ASSERT_TRUE(before);
    const auto riding = RidingEmitters();
    ASSERT_EQ(riding.size(), 2u);
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    const std::string first = ReadSave(1);
    EXPECT_THAT(first, ::testing::HasSubstr("\r\n  Angle=123.250000\r\n"));
    EXPECT_THAT(first, ::testing::HasSubstr("\r\n  XPos=47\r\n  YPos=9\r\n"));
    EXPECT_THAT(first, ::testing::HasSubstr("\r\n  WeaponNodeData=New\r\n  UseMode=0|Active=1|ASTimer=30|ActionTimer=7.50000000"
                                            "\r\n  0\r\n  UseMode=3|Active=0|ASTimer=12|ActionTimer=2.25000000\r\n"));
    ASSERT_NO_FATAL_FAILURE(LoadSlot(1));
    const std::shared_ptr<Turret> after = loadedTurret();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->IniNum, 2);
    EXPECT_EQ(std::make_pair(after->OffsetX, after->OffsetY), std::make_pair(before->OffsetX, before->OffsetY));
    EXPECT_EQ(after->RelativeAngle, before->RelativeAngle);
    // Placed on its ship by the load before anything rides on it.
    const std::array<float, 3> placed{after->XPos, after->YPos, after->Angle};
    after->PlaceOnShip();
    EXPECT_EQ(placed, (std::array<float, 3>{after->XPos, after->YPos, after->Angle}));
    EXPECT_NE(placed[0], 0.0f);
    EXPECT_EQ(std::make_pair(after->MinAngle, after->MaxAngle), std::make_pair(300, 60));
    EXPECT_EQ(after->CurrentAIMode, 1);
    EXPECT_EQ(after->UseMode, before->UseMode);
    EXPECT_EQ(after->Active, before->Active);
    EXPECT_EQ(after->ActionStep, before->ActionStep);
    EXPECT_EQ(after->ASTimer, before->ASTimer);
    EXPECT_EQ(after->ActionTimer, before->ActionTimer);
    EXPECT_EQ(after->EnergyDecTimer, before->EnergyDecTimer);
    EXPECT_EQ(RidingEmitters(), riding) << "offsets, headings and speeds to the last bit";
    ASSERT_EQ(SaveGame("savegame2.ini", ""), 1);
    const auto fromReset = [](const std::string& text) { return text.substr(text.find("RESETGAME")); };
    EXPECT_EQ(fromReset(ReadSave(2)), fromReset(first));
    ClearWorld();
}

TEST_F(SaveGameWriterTest, ObjectsAreNumberedStationsWithTheirLandedShipsAndShipsWithTheirTurrets) {
    const int32_t depot = Station::TypeCount();
    Station::AddType("Depot");
    const int32_t pod = TurretTypes::TypeCount();
    TurretTypes::AddType("Pod");
    ResizeAllCrossTables();
    Station::Types[static_cast<size_t>(depot)].LandingZoneRadius = 10;
    Station::Types[static_cast<size_t>(depot)].MaxLanded = 2;
    const std::shared_ptr<Station> station = Station::Create(depot, 0, 0);
    const int32_t hauler = Ship::GetTypeIndex("Hauler");
    const std::shared_ptr<Ship> landed = Ship::Create(hauler, 0, 0);
    ASSERT_TRUE(Turret::Create(pod, landed, 0, 0));
    ASSERT_TRUE(landed->Land(station, 1));
    const std::shared_ptr<Ship> flying = Ship::Create(hauler, 500, 0);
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
    for (const std::string& line : lines)
        if (line.find('=') != std::string::npos && line[0] != ' ' && line.find("=End") == std::string::npos &&
            line.rfind("ParticleEmitter", 0) != 0)
            openers.push_back(line);
    EXPECT_THAT(openers, ::testing::ElementsAre("Ship=Hauler,obj3", "Ship=Hauler,obj1", "Station=Depot,obj0",
                                                "Camera=New,obj6", "Player=New,obj7"));
    const std::vector<std::string> landedShip = Between(lines, "Ship=Hauler,obj1", "Ship=End");
    EXPECT_THAT(landedShip, ::testing::Contains(" LandedOn=obj0"));
    EXPECT_THAT(landedShip, ::testing::Contains(" Turret=Pod,obj2"));
    const std::vector<std::string> flyingShip = Between(lines, "Ship=Hauler,obj3", "Ship=End");
    EXPECT_THAT(flyingShip, ::testing::Contains(" LandedOn=0"));
    for (const std::string& line : flyingShip) {
        EXPECT_EQ(line.find("SchedLandingTimer"), std::string::npos);
        EXPECT_EQ(line.find("Spawn"), std::string::npos);
    }
    // Two bays, both empty; a 2 x 2 hold.
    EXPECT_THAT(Between(flyingShip, " EquipSlotContent=New", " EquipSlotContent=End"),
                ::testing::ElementsAre(" EquipSlotContent=New", "  0", "  0", " EquipSlotContent=End"));
    EXPECT_THAT(Between(flyingShip, " CargoContent=New", " CargoContent=End"),
                ::testing::ElementsAre(" CargoContent=New", "  0,0", "  0,0", " CargoContent=End"));
    ClearWorld();
}

TEST_F(SaveGameWriterTest, NonFiniteAndExtremeValuesAreWrittenAndReadBackWithoutACrash) {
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
        EmptyWorld();
        WriteMap("world.ini", kWorld);
        EXPECT_EQ(PreLoadMap("Maps/world.ini", 0, 0), 1);
        EXPECT_EQ(LoadMap("Maps/world.ini", 0, 0), 1);
        for (const std::shared_ptr<GameObject>& obj : GameObject::AllObjectList.ToArray()) {
            obj->XPos = obj->YPos = obj->Angle = obj->XSpeed = obj->Armor = c.Real;
            obj->ZOrder = c.Int;
            if (auto* ship = dynamic_cast<Ship*>(obj.get())) {
                ship->SchedLandingTimer = ship->LifeTime = ship->SollSpeed = c.Real;
                ship->WeaponSelect = ship->HasAI = c.Int;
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
        ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
        EXPECT_EQ(LoadGame("savegame1.ini", 0), 1);
        EXPECT_EQ(Player::PlayerList.ItemCount, 1);
        EXPECT_EQ(SaveGame("savegame2.ini", ""), 1);
    }
}

} // namespace
