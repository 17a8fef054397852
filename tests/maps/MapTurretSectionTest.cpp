// Turret sections inside a Ship section, read through a real LoadMap: the
// turret's keys and lists with their warnings, a loaded turret replacing the
// one its ship got from its type, and the turret references of the linking.
#include "MapFolderTest.h"

#include "core/Input.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/EquipSlotTypes.h"
#include "types/TurretTypes.h"
#include "world/ParticleEmitter.h"

namespace {

// A gunship (handle 32, 16) with two turret nodes of the "Pod" type, whose
// two weapon nodes hold the gun.
class MapTurretSectionTest : public MapFolderTest {
  protected:
    // A type's index is the type count taken just before AddType, because new types go to the end
    // of the list. Both types are added before the cross tables are resized, so one resize covers
    // the two of them, and the node, hull and slot settings follow once both rows exist.
    void SetUp() override {
        MapFolderTest::SetUp();
        const int32_t pod = TurretTypes::TypeCount();
        TurretTypes::AddType("Pod");
        const int32_t gunship = Ship::TypeCount();
        Ship::AddType("Gunship");
        ResizeAllCrossTables();
        TurretTypes::SetWeaponNodeCount(pod, 2);
        // The loop takes the nodes by reference, so the two that SetWeaponNodeCount made are
        // changed in place. Both hold the same gun, which lets a test tell them apart by the
        // values its WeaponNodeData lines set and by nothing else.
        for (WeaponNodeRecord& node : TurretTypes::Types[static_cast<size_t>(pod)].WeaponNodes) {
            node.WeaponType = CommodityTypes::GetTypeIndex("Gun");
            node.EquipSlotType = EquipSlotType::GetTypeIndex("Bay");
        }
        ShipRow& hull = Ship::Types[static_cast<size_t>(gunship)];
        hull.XHandle = 32;
        hull.YHandle = 16;
        hull.MaxArmor = 100;
        // Maps address these nodes from 1 through a turret's IniNum: 1 is the node at 32, 2 the
        // node at 40. A fresh gunship therefore starts with two turrets, and the counts in the
        // tests below build on that two.
        hull.TurretNodes = {TurretNodeRecord{pod, 32, 16, -1, -1}, TurretNodeRecord{pod, 40, 16, -1, -1}};
        // One slot is enough for the single line the EquipSlotContent lists below hold, and it
        // gives a ship's TurretID list its one entry.
        Ship::SetEquipmentSlotCount(gunship, 1);
    }
    void TearDown() override {
        ClearWorld();
        MapFolderTest::TearDown();
    }
    // Ships are indexed in the order their sections stand in the map. The index is not checked
    // here, so a check that needs several ships asserts ShipList.ItemCount first.
    static Ship& ShipAt(int32_t i) { return *Ship::ShipList.Items[static_cast<size_t>(i)]; }
    // Copies the ship's turret list in list order as plain pointers. The ship's list keeps the
    // ownership, so the pointers are for use inside one check and must not outlive the loaded
    // world. The tests rely on the order: turrets that came with the type stand before the loaded
    // ones.
    static std::vector<Turret*> Turrets(const Ship& ship) {
        std::vector<Turret*> out;
        for (int32_t i = 0; i < ship.TurretList.ItemCount; ++i)
            out.push_back(ship.TurretList.Items[static_cast<size_t>(i)].get());
        return out;
    }
};

// Each case gives a title, the lines of a map, the log lines its loading has to produce, and a
// check on the world that results. The sections are nested, and the log's indentation grows with
// the depth: five blanks for a turret, six for a list inside it.
TEST_F(MapTurretSectionTest, ALoadedTurretTakesItsKeysAndReplacesTheTypesTurretOfItsNode) {
    RunCases({
        {"keys, lists and the node replaced, a later one replacing it again",
         {"[MAP=case]",
          "Ship=Gunship,g",
          "Turret=Pod,first",
          "IniNum=2",
          "Turret=End",
          "Turret=pod,gun1",
          "XPos=10",
          "YPos=20",
          "Angle=370",
          "IniNum=2",
          "MinAngle=300",
          "MaxAngle=60",
          "WeaponSelect=1",
          "CurrentAIMode=1",
          "DeactivatedAIMode=0",
          "KillParticleEmitters=1",
          "CurrentWeaponSequence=New",
          "FireWeapon=3",
          "CurrentWeaponSequence=End",
          "SequenceCheckTimer=New",
          "TTA_Guns=4.5",
          "SequenceCheckTimer=End",
          "WeaponNodeData=New",
          "UseMode=1|ActionStep=2|ASTimer=30|Active=1|ActionTimer=7.5|AutoReactivation=1, UseMode=9",
          "Wings=1|ActionStep=2",
          "Active=1",
          "WeaponNodeData=End",
          "Turret=End",
          "Ship=End",
          "[/MAP]"},
         {"    Loading Ship: Gunship, g", "     Loading Turret", "     Loading Turret",
          "      Loading CurrentWeaponSequence", "      Loading SequenceCheckTimer", "      Loading WeaponNodeData",
          ".......WARNING: Can't set WeaponNodeData. WeaponNodes already fully defined."},
         [] {
             // Both loaded turrets ask for node 2. The one named first takes the place of the
             // type's turret there and gun1 then takes the place of first, so the count stays at
             // two instead of growing to four.
             ASSERT_EQ(Ship::ShipList.ItemCount, 1);
             const std::vector<Turret*> turrets = Turrets(ShipAt(0));
             ASSERT_EQ(turrets.size(), 2u) << "the type's turret 1 and the last loaded turret 2";
             EXPECT_EQ(turrets[0]->IniNum, 1);
             Turret& t = *turrets[1];
             EXPECT_EQ(t.IniNum, 2);
             EXPECT_EQ(t.OffsetX, -22) << "10 less the ship type's XHandle 32";
             // The vertical counterpart: the map's YPos 20 less the YHandle 16.
             EXPECT_EQ(t.OffsetY, 4);
             // The map's 370 is brought back into one full turn, 370 - 360 = 10.
             EXPECT_FLOAT_EQ(t.RelativeAngle, 10);
             // The limits are kept in the order written although the minimum is the larger one.
             // Sorting them would change which arc they describe.
             EXPECT_EQ(std::make_pair(t.MinAngle, t.MaxAngle), std::make_pair(300, 60));
             EXPECT_EQ(t.WeaponSelect, 1);
             EXPECT_EQ(t.CurrentAIMode, 1);
             EXPECT_EQ(t.DeactivatedAIMode, 0);
             // Sequence positions count from 1 in the map and from 0 in memory, so FireWeapon=3 is
             // stored as 2.
             EXPECT_EQ(t.CurrentWeaponSequence[static_cast<size_t>(KeyIndexFireWeapon)], 2);
             // The trigger entries share the array with the key actions and start right behind
             // them, so TTA_Guns, the first of them, is found at index KeyActionCount.
             EXPECT_FLOAT_EQ(t.SequenceCheckTimer[static_cast<size_t>(KeyActionCount)], 4.5f);
             EXPECT_EQ(t.UseMode[0], 1) << "one node per line: the second part is not read";
             // Action steps are shifted in the same way as sequence positions, so 2 becomes 1. The
             // UseMode beside it is not shifted: the 1 in the map stays 1.
             EXPECT_EQ(t.ActionStep[0], 1);
             EXPECT_EQ(t.ASTimer[0], 30);
             EXPECT_EQ(t.AutoReactivation[0], 1);
             EXPECT_FLOAT_EQ(t.ActionTimer[0], 7.5f);
             // The second node's line starts with the unknown part Wings=1, and the ActionStep=2
             // behind it is still read and stored as 1. The third line, Active=1, finds no node
             // left and causes the warning about fully defined nodes.
             EXPECT_EQ(t.ActionStep[1], 1) << "an unknown part passes silently and ends nothing";
             // The section named this turret gun1. IDs serve the linking of references during a
             // load and are empty again by the time the check runs.
             EXPECT_TRUE(t.ID.empty());
         }},
        {"an unknown type leaves the section to its end, and the turret's warnings",
         {"[MAP=case]", "Ship=Gunship,g", "Turret=Nosuch,x", "XPos=500", "Angle=90", "WeaponSelect=3",
          "Turret=End", "Turret=Pod,y", "Wings=2", "CurrentWeaponSequence=New", "Bogus=1",
          "CurrentWeaponSequence=End", "Turret=End", "Ship=End", "[/MAP]"},
         {"    Loading Ship: Gunship, g", ".....WARNING: Can't load Turret 'Nosuch'. Turrettype not found.",
          "     Loading Turret", "......WARNING: Can't understand Line 'Wings=2'. Maybe it's broken?",
          "      Loading CurrentWeaponSequence",
          ".......WARNING: Can't set CurrentWeaponSequence: 'Bogus'. Not a valid Keyname."},
         [] {
             // XPos, Angle and WeaponSelect are keys a ship understands as well. If the reader
             // dropped just the opening line of the unknown turret, the lines after it would land
             // on the ship as 500, 90 and 3.
             const Ship& s = ShipAt(0);
             EXPECT_EQ(s.XPos, 0) << "the unknown turret's lines reach nothing";
             EXPECT_EQ(s.Angle, 0);
             EXPECT_EQ(s.WeaponSelect, 0);
             // Turret y gives no IniNum, so it replaces nothing: two from the type and one loaded
             // make three. Nosuch adds none.
             EXPECT_EQ(Turrets(s).size(), 3u) << "an IniNum 0 turret joins the type's two";
         }},
        {"an IniNum beyond the type's nodes is kept like 0: two of the same both stay",
         {"[MAP=case]", "Ship=Gunship,g", "Turret=Pod,a", "IniNum=3", "XPos=1", "Turret=End", "Turret=Pod,b",
          "IniNum=3", "XPos=2", "Turret=End", "Ship=End", "[/MAP]"},
         {"    Loading Ship: Gunship, g", "     Loading Turret", "     Loading Turret"},
         [] {
             // IniNum 3 names no node of a hull that has two, so neither loaded turret replaces
             // anything, not even the other one with the same number. The distinct XPos values
             // show that both were kept and in which order: -31 for the first and -30 for the
             // second.
             const std::vector<Turret*> turrets = Turrets(ShipAt(0));
             ASSERT_EQ(turrets.size(), 4u) << "the type's two and both loaded ones";
             EXPECT_EQ(turrets[2]->OffsetX, 1 - 32);
             EXPECT_EQ(turrets[3]->OffsetX, 2 - 32);
             EXPECT_EQ(turrets[2]->IniNum, 3);
             EXPECT_EQ(turrets[3]->IniNum, 3);
         }},
    });
}

// Node lines past the turret's nodes: a few warn each, one line counts the
// rest of that turret's list, and the next turret's list warns afresh.
TEST_F(MapTurretSectionTest, SurplusNodeLinesAreCountedInOneLine) {
    // The first turret's list gets eight lines for two nodes, which leaves six over: three are
    // warned about one by one and the other three are summed up in the closing count. The second
    // turret's three lines leave one over, so it gets one warning and no count.
    std::vector<std::string> map{"[MAP=case]", "Ship=Gunship,g", "Turret=Pod,a", "WeaponNodeData=New"};
    for (int i = 0; i < 8; ++i)
        map.emplace_back("Active=1");
    for (const char* line :
         {"WeaponNodeData=End", "Turret=End", "Turret=Pod,b", "WeaponNodeData=New", "Active=1", "Active=1",
          "Active=1", "WeaponNodeData=End", "Turret=End", "Ship=End", "[/MAP]"})
        map.emplace_back(line);
    const std::string full = ".......WARNING: Can't set WeaponNodeData. WeaponNodes already fully defined.";
    // The second turret's single warning shows that the limit is counted per list. A count carried
    // on from the first turret would already be used up and would swallow it.
    RunCases({{"eight lines for two nodes, then three",
               map,
               {"    Loading Ship: Gunship, g", "     Loading Turret", "      Loading WeaponNodeData", full,
                full, full, ".......WARNING: 3 more lines of this list passed over.", "     Loading Turret",
                "      Loading WeaponNodeData", full},
               [] { EXPECT_EQ(Turrets(ShipAt(0)).size(), 4u) << "both join the type's two"; }}});
}

// References are resolved after the sections are read, so a slot may name a turret that stands
// further down in the file. The warnings for those that fail come in the reverse of the file's
// order: ship k before ship h, then Gun2 before gun1.
TEST_F(MapTurretSectionTest, TurretReferencesLinkByTheirIDAsWritten) {
    RunCases({
        {"scanner target, node emitter, and a slot's turret of the same ship only",
         {"[MAP=case]",
          "ParticleEmitter=puff,fx",
          "ParticleEmitter=End",
          "Ship=Gunship,other",
          "Turret=Pod,stranger",
          "Turret=End",
          "Ship=End",
          "Ship=Gunship,g",
          "EquipSlotContent=New",
          "Gun|TurretID=GUN1",
          "EquipSlotContent=End",
          "Turret=Pod,gun1",
          "ScannerSelect=OTHER",
          "WeaponNodeData=New",
          "ActiveParEm=fx",
          "ActiveParEm=nofx",
          "WeaponNodeData=End",
          "Turret=End",
          "Turret=Pod,Gun2",
          "ScannerSelect=nobody",
          "Turret=End",
          "Ship=End",
          "Ship=Gunship,h",
          "EquipSlotContent=New",
          "Gun|TurretID=stranger",
          "EquipSlotContent=End",
          "Ship=End",
          "Ship=Gunship,k",
          "EquipSlotContent=New",
          "Gun|TurretID=gun2",
          "EquipSlotContent=End",
          "Ship=End",
          "[/MAP]"},
         {"    Loading ParticleEmitter: puff, fx", "    Loading Ship: Gunship, other", "     Loading Turret",
          "    Loading Ship: Gunship, g", "     Loading EquipSlotContent", "     Loading Turret",
          "      Loading WeaponNodeData", "     Loading Turret", "    Loading Ship: Gunship, h",
          "     Loading EquipSlotContent", "    Loading Ship: Gunship, k", "     Loading EquipSlotContent",
          "....WARNING: Can't set Turret 'gun2' of Ship 'k', EquipSlotNr. 1. ID Not found.",
          "....WARNING: Can't set Turret 'stranger' of Ship 'h', EquipSlotNr. 1. ID Not found.",
          "....WARNING: Can't set ScannerSelect 'nobody' of Turret 'Gun2'. ID not found.",
          "....WARNING: Can't set ActiveParEm 'nofx' of Turret 'gun1', WeaponNodeNr. 2. ID Not found."},
         [] {
             // The ships keep the file's order: other, g, h, k. The indexes 0 to 3 used below
             // depend on it.
             ASSERT_EQ(Ship::ShipList.ItemCount, 4);
             Ship& other = ShipAt(0);
             Ship& g = ShipAt(1);
             const std::vector<Turret*> turrets = Turrets(g);
             ASSERT_EQ(turrets.size(), 4u);
             // Index 2 is gun1, since the type's two turrets come first; Gun2 follows at 3.
             // Neither section gives an IniNum, so no turret of the type was replaced.
             Turret& gun1 = *turrets[2];
             ASSERT_EQ(g.TurretID.size(), 1u);
             EXPECT_EQ(g.TurretID[0].get(), &gun1) << "found by GUN1";
             // The map wrote OTHER for a ship whose ID is other. Capitals in the reference do no
             // harm, just as with GUN1 above.
             EXPECT_EQ(gun1.ScannerSelect.get(), &other);
             // The ActiveParEm lines are taken one per weapon node, so fx belongs to the first
             // node and nofx to the second. This one is an assertion because the next line
             // dereferences the pointer.
             ASSERT_TRUE(gun1.ActiveParEm[0]);
             EXPECT_EQ(ParticleEmitter::TypeID(gun1.ActiveParEm[0]->TypeIndex), "puff");
             EXPECT_FALSE(gun1.ActiveParEm[1]);
             EXPECT_FALSE(ShipAt(2).TurretID[0]) << "another ship's turret";
             EXPECT_FALSE(ShipAt(3).TurretID[0]) << "a capitalised ID is never found";
             for (int32_t i = 0; i < GameObject::AllObjectList.ItemCount; ++i)
                 EXPECT_NE(GameObject::AllObjectList.Items[static_cast<size_t>(i)]->GetObjectKind(),
                           ObjectKind::Turret)
                     << "turrets leave the object list after the linking";
         }},
    });
}

// A slot whose item mounts a turret has that turret from the loading; a
// "TurretID" naming another turret of the ship puts that one in the slot and
// takes the mounted one away.
TEST_F(MapTurretSectionTest, ASlotsTurretIDReplacesTheTurretItsItemMounted) {
    // Gives the gun one use mode that carries a turret, so placing the gun in a slot mounts a Pod
    // there. The mode has to exist before its IsTurret can be set, and that field holds the turret
    // type's index plus one.
    const int32_t gun = CommodityTypes::GetTypeIndex("Gun");
    CommodityTypes::SetUseModeCount(gun, 1);
    CommodityTypes::Types[static_cast<size_t>(gun)].UseModes[0].IsTurret = TurretTypes::GetTypeIndex("Pod") + 1;
    RunCases({
        {"without a TurretID the slot keeps the turret its item mounted",
         {"[MAP=case]", "Ship=Gunship,g", "EquipSlotContent=New", "Gun", "EquipSlotContent=End", "Ship=End",
          "[/MAP]"},
         {"    Loading Ship: Gunship, g", "     Loading EquipSlotContent"},
         [] {
             ASSERT_EQ(Ship::ShipList.ItemCount, 1);
             Ship& g = ShipAt(0);
             const std::vector<Turret*> turrets = Turrets(g);
             // The mounted turret is appended behind the type's two, so it is found at index 2 and
             // the slot has to point at exactly that object.
             ASSERT_EQ(turrets.size(), 3u) << "the type's two and the mounted one";
             ASSERT_EQ(g.TurretID.size(), 1u);
             EXPECT_EQ(g.TurretID[0].get(), turrets[2]);
         }},
        {"the mounted turret removed for the named one",
         {"[MAP=case]", "Ship=Gunship,g", "EquipSlotContent=New", "Gun|TurretID=top", "EquipSlotContent=End",
          "Turret=Pod,top", "Turret=End", "Ship=End", "[/MAP]"},
         {"    Loading Ship: Gunship, g", "     Loading EquipSlotContent", "     Loading Turret"},
         [] {
             ASSERT_EQ(Ship::ShipList.ItemCount, 1);
             Ship& g = ShipAt(0);
             const std::vector<Turret*> turrets = Turrets(g);
             // The slot line comes before the Turret section it names, so the gun first mounts its
             // own turret and the linking then swaps it for top. Without the removal there would
             // be four turrets here.
             ASSERT_EQ(turrets.size(), 3u) << "the type's two and the loaded one; the mounted one is gone";
             ASSERT_EQ(g.TurretID.size(), 1u);
             EXPECT_EQ(g.TurretID[0].get(), turrets[2]);
             EXPECT_EQ(turrets[2]->IniNum, 0);
         }},
    });
}

} // namespace
