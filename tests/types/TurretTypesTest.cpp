// TURRETTYPE blocks: the columns, the weapon nodes with their per-weapon
// counts, the two ship type lists, and the image handle and accuracy set at
// the block's end.
#include "types/WeaponFolderTest.h"

#include "core/Gfx.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Fixture that ties the generic row lookup of the base class to the turret table.
class TurretTypesTest : public WeaponFolderTest {
  protected:
    static const TurretRow& Row(const char* id) { return RowOf<TurretTypes>(id); }
};

// Guard exercises the nodes and lists of a block, Plain the failed loads and the defaults. The log
// is compared line by line and in order.
TEST_F(TurretTypesTest, BlocksFillColumnsNodesAndListsWithTheExactLogLines) {
    // Filled by the read with the number of message boxes shown, and compared below with the
    // number of log lines that ask.
    size_t boxes = 0;
    const std::vector<std::string> lines = ReadDataAsking("Turrets.ini", boxes);
    EXPECT_THAT(
        lines,
        ElementsAre("   Loading Turret-Type: Guard", "    Gfx loaded: bar.png", "    Sound loaded: beep.wav",
                    "    Loading new WeaponNode: Nr. 1. WeaponType: 'Laser'",
                    "    Loading new WeaponNode: Nr. 2. WeaponType: 'laser'",
                    ".....WARNING: SequenceNum below 0. Re-set to 0.",
                    ".....WARNING: Can't understand Line 'Range = 5'. Maybe it's broken?",
                    "....WARNING: Can't load WeaponNode: Nr. 3. 'Torpedo' is not a valid CommodityType",
                    "....WARNING: Can't understand Line 'XPos = 1'. Maybe it's broken?",
                    "....WARNING: Can't load WeaponNode: Nr. 3. '' is not a valid EquipSlotType",
                    "    Overloading WeaponNode Nr. 1",
                    "....WARNING: Overloading of WeaponNode Nr. 5 failed. WeaponNode doest not exist.",
                    "    Loading invalid Targets",
                    "......WARNING: Can't set invalid Target: 'Cruiser'. Shiptype not found",
                    "    Loading AINoTargetOverrides",
                    "......WARNING: Can't set AINoTargetOverride: 'Ghost'. Shiptype not found",
                    "   Loading Turret-Type: Plain", "----ERROR: Can't load Sound: gone.wav",
                    "----ERROR: Can't load Gfx: lost.png",
                    "....WARNING: Can't understand Line 'Colour = 5'. Maybe it's broken?"));
    EXPECT_EQ(boxes, AskingLines(lines));

    const TurretRow& g = Row("Guard");
    EXPECT_EQ(g.Name, "Guard turret");
    // The handle is read through this pointer, so a missing image must end the test here.
    ASSERT_NE(g.Image, nullptr);
    // The handle is stored in the image. A turret that shared the cached bar.png would move the
    // handle for its other users too.
    EXPECT_NE(g.Image, Gfx::Find(ResourcePath(ResourceKind::Gfx, "bar.png"))) << "an image of its own";
    EXPECT_FLOAT_EQ(g.Image->HandleX(), 2.0f) << "the handle comes from the final XHandle";
    EXPECT_FLOAT_EQ(g.Image->HandleY(), 3.0f) << "and YHandle, given before the image";
    EXPECT_NE(g.TurnSound, nullptr);
    // The expected numbers, such as 2.5 and -1.5, are exact in binary, so float and integer
    // columns can be compared as double without rounding differences.
    const Column columns[] = {
        {"TurnSpeed", g.TurnSpeed, 2.5},
        {"TurnSoundRange", g.TurnSoundRange, 400},
        {"MaxEnergy", g.MaxEnergy, 100},
        {"EnergyInc", g.EnergyInc, 0.5},
        {"TargetRadius", g.TargetRadius, 900},
        {"SpecialColTargetting", g.SpecialColTargetting, 1},
        {"SmartTargetting (low byte)", g.SmartTargetting, 31},
        {"TargettingAccuracy (negative kept)", g.TargettingAccuracy, -1.5},
        {"PlayerControllable", g.PlayerControllable, 1},
    };
    for (const Column& c : columns)
        EXPECT_DOUBLE_EQ(c.Actual, c.Expected) << c.Key;

    const int32_t laser = CommodityTypes::GetTypeIndex("Laser");
    // The log speaks of Nr. 3 twice, but both attempts failed on an unknown type. A refused node
    // uses up no number and adds no record.
    ASSERT_EQ(g.WeaponNodeCount(), 2);
    const WeaponNodeRecord& first = g.WeaponNodes[0];
    EXPECT_EQ(first.WeaponType, laser);
    // Nodes store type indices, so the expected values are looked up by name and do not depend on
    // the order of the files.
    EXPECT_EQ(first.EquipSlotType, EquipSlotTypes::GetTypeIndex("Gun Mount"));
    EXPECT_EQ(first.XPos, 4);
    // The overload of Nr. 1 reopened the existing node: YPos was changed, and the other values
    // stayed.
    EXPECT_EQ(first.YPos, 6) << "edited";
    EXPECT_EQ(first.Angle, 10);
    EXPECT_EQ(first.AngleDelta, -5);
    EXPECT_EQ(first.SequenceNum, 2);
    EXPECT_EQ(g.WeaponNodes[1].EquipSlotType, EquipSlotTypes::GetTypeIndex("Rack"));
    // The file gave a number below 0, which was reported and stored as 0.
    EXPECT_EQ(g.WeaponNodes[1].SequenceNum, 0);
    // Commodity types: Ore, Laser, Launcher. The node written inside an open node added nothing.
    EXPECT_THAT(g.WeaponTypeCount, ElementsAre(0, 2, 0));
    // Ship types: Fighter, Bomber. "=0" cleared Bomber again; the override line stopped at its empty entry.
    EXPECT_THAT(g.InvalidTargets, ElementsAre(1, 0));
    EXPECT_THAT(g.AINoTargetOverrides, ElementsAre(0, 2));

    // Both loads of this block failed, so image and sound stay null. The block is still read to
    // its end.
    const TurretRow& p = Row("Plain");
    EXPECT_EQ(p.Image, nullptr);
    EXPECT_EQ(p.TurnSound, nullptr);
    // Not set by the block, so this is the value that a new row starts with.
    EXPECT_EQ(p.TurnSoundRange, -1);
    EXPECT_FLOAT_EQ(p.TargettingAccuracy, 2.0f) << "the GENERAL default";
    EXPECT_THAT(p.WeaponNodes, IsEmpty());
}

// The default accuracy is the GENERAL value in force when the block ends; a
// GENERAL block after it changes nothing.
TEST_F(TurretTypesTest, AccuracyTakesTheGeneralDefaultInForceAtTheBlocksEnd) {
    // Early gives no accuracy, Late gives 0 and Own gives 0.5, with the general default changing
    // from 4 to 9 after Early.
    WriteGameFile("Gamedata/Accuracy.ini", "[GENERAL]\nDefaultTargettingAccuracy = 4\n[/GENERAL]\n"
                                           "[TURRETTYPE=Early]\n[/TURRETTYPE]\n"
                                           "[GENERAL]\nDefaultTargettingAccuracy = 9\n[/GENERAL]\n"
                                           "[TURRETTYPE=Late]\nTargettingAccuracy = 0\n[/TURRETTYPE]\n"
                                           "[TURRETTYPE=Own]\nTargettingAccuracy = 0.5\n[/TURRETTYPE]\n");
    EXPECT_THAT(ReadData("Accuracy.ini"),
                ElementsAre("   Loading general settings", "   Loading Turret-Type: Early",
                            "   Loading general settings", "   Loading Turret-Type: Late",
                            "   Loading Turret-Type: Own"));
    // Early took 4 when its block ended and does not follow the later change to 9.
    EXPECT_FLOAT_EQ(Row("Early").TargettingAccuracy, 4.0f);
    // An accuracy of 0 means "not set", so Late takes the default of 9. Only a value other than 0,
    // like the 0.5 of Own, is kept.
    EXPECT_FLOAT_EQ(Row("Late").TargettingAccuracy, 9.0f);
    EXPECT_FLOAT_EQ(Row("Own").TargettingAccuracy, 0.5f);
}

// A later block with the same ID sets the handle again from what it changed,
// and "ResetAll" also empties the per-weapon node counts.
TEST_F(TurretTypesTest, LaterBlocksSetTheHandleAgainAndResetAllZeroesTheWeaponCounts) {
    // YHandle comes after the image on purpose: the handle can only be right if it is set at the
    // block end and not when the image is loaded.
    WriteGameFile("Gamedata/Swivel.ini", "[TURRETTYPE=Swivel]\nXHandle = 1\nImage = bar.png\nYHandle = 2\n"
                                         "WeaponNode = New,Laser,Rack\nWeaponNode = End\n"
                                         "WeaponNode = New,Launcher,Rack\nWeaponNode = End\n[/TURRETTYPE]\n");
    ReadData("Swivel.ini");
    EXPECT_FLOAT_EQ(Row("Swivel").Image->HandleX(), 1.0f);
    // The counts stand in the order Ore, Laser, Launcher, so one node each for the last two gives
    // 0, 1, 1.
    EXPECT_THAT(Row("Swivel").WeaponTypeCount, ElementsAre(0, 1, 1));

    // The second block names neither YHandle nor an image, so both must come from the first one.
    WriteGameFile("Gamedata/Again.ini",
                  "[TURRETTYPE=Swivel]\nXHandle = 5\nWeaponNode = ResetAll\n"
                  "WeaponNode = New,Launcher,Gun Mount\nWeaponNode = End\n[/TURRETTYPE]\n");
    EXPECT_THAT(ReadData("Again.ini"),
                ElementsAre("   Loading Turret-Type: Swivel",
                            "    'WeaponNode=ResetAll' --> All WeaponNodes cleared.",
                            "    Loading new WeaponNode: Nr. 1. WeaponType: 'Launcher'"));
    const TurretRow& s = Row("Swivel");
    // The image loaded by the first block gets its new handle although it is not loaded again: 5
    // from this block, 2 from the old YHandle.
    EXPECT_FLOAT_EQ(s.Image->HandleX(), 5.0f);
    EXPECT_FLOAT_EQ(s.Image->HandleY(), 2.0f);
    // ResetAll emptied the list, so the new node is Nr. 1 again and not Nr. 3.
    ASSERT_EQ(s.WeaponNodeCount(), 1);
    EXPECT_EQ(s.WeaponNodes[0].SequenceNum, 1) << "a new node starts at 1";
    EXPECT_EQ(s.WeaponNodes[0].XPos, 0);
    // Had the reset cleared the nodes but not the counts, this would read 0, 1, 2.
    EXPECT_THAT(s.WeaponTypeCount, ElementsAre(0, 0, 1));
}

// A node left open by one type's block never takes another type's lines.
TEST_F(TurretTypesTest, AnOpenNodeNeverStoresIntoAnotherType) {
    // The end line of Guard falls into the open node and is reported there, so the node is still
    // open when the block of Plain begins.
    WriteGameFile("Gamedata/Open.ini", "[TURRETTYPE=Guard]\nWeaponNode = New,Laser,Rack\n[/TURRETTYPE]\n"
                                       "[TURRETTYPE=Plain]\nSequenceNum = 4\nXPos = 2\nWeaponNode = End\n"
                                       "MaxEnergy = 3\n[/TURRETTYPE]\n");
    // Plain has no node Nr. 1, so the two node lines are ignored with a message. 'WeaponNode =
    // End' then closes the node without one.
    EXPECT_THAT(
        ReadData("Open.ini"),
        ElementsAre("   Loading Turret-Type: Guard", "    Loading new WeaponNode: Nr. 1. WeaponType: 'Laser'",
                    ".....WARNING: Can't understand Line '[/TURRETTYPE]'. Maybe it's broken?",
                    "   Loading Turret-Type: Plain",
                    "     Ignoring Line 'SequenceNum = 4': WeaponNode Nr. 1 does not exist in this type.",
                    "     Ignoring Line 'XPos = 2': WeaponNode Nr. 1 does not exist in this type."));
    EXPECT_THAT(Row("Plain").WeaponNodes, IsEmpty());
    // Once the node is closed, lines belong to the type again.
    EXPECT_EQ(Row("Plain").MaxEnergy, 3);
}

// First runs many odd values through the keys in one block, where the last value wins, then stores
// a few of them singly to check the results.
TEST_F(TurretTypesTest, ExtremeValuesStoreWithoutOverflow) {
    const char* keys[] = {"XHandle",   "YHandle",      "TurnSpeed",       "TurnSoundRange",     "MaxEnergy",
                          "EnergyInc", "TargetRadius", "SmartTargetting", "TargettingAccuracy", "WeaponNode"};
    // "nan" stands last on purpose, because each key keeps what its final line gave. The checks
    // after the read rely on that.
    const char* values[] = {"0",    "-1",   "2147483647", "-2147483648",     "99999999999",      "$FFFFFFFF",
                            "-inf", "1e60", "",           "Edit,2147483647", "Edit,-2147483648", "nan"};
    std::string data = "[TURRETTYPE=Edge]\nImage = bar.png\n";
    // Ten keys with twelve values give 120 lines. WeaponNode is among the keys, so the Edit values
    // also try node numbers that do not exist.
    for (const char* key : keys)
        for (const char* value : values)
            data += std::string(key) + " = " + value + "\n";
    data += "WeaponNode = New,Laser,Rack\n";
    // These lines stand inside the node opened just before, so they reach its fields and not those
    // of the type.
    for (const char* value : values)
        data += std::string("XPos = ") + value + "\nSequenceNum = " + value + "\n";
    data += "WeaponNode = End\nInvalidTargets = New\n";
    for (const char* value : values)
        data += std::string("Fighter = ") + value + ", Bomber = " + value + "\n";
    data += "InvalidTargets = End\n[/TURRETTYPE]\n";
    WriteGameFile("Gamedata/Edge.ini", data);
    ReadData("Edge.ini");

    // The reference is used to the end of the test. That is valid because the later files name the
    // same ID and so change this row without adding one.
    const TurretRow& e = Row("Edge");
    // The block end replaces an accuracy only when it equals 0, and NaN compares unequal to it.
    EXPECT_TRUE(std::isnan(e.TargettingAccuracy)) << "NaN is not 0, so it stays";
    EXPECT_TRUE(std::isnan(e.TurnSpeed));
    EXPECT_EQ(e.SmartTargetting, 0);
    EXPECT_EQ(e.XHandle, 0) << "NaN reads as 0";
    // Only the explicit New line made a node. The other values given to WeaponNode added none.
    ASSERT_EQ(e.WeaponNodeCount(), 1);
    EXPECT_EQ(e.WeaponNodes[0].SequenceNum, 0);
    EXPECT_THAT(e.InvalidTargets, ElementsAre(0, 0));

    // The extremes one by one, where they are stored.
    struct Case {
        // Value is written to a handle, a sequence number and a target flag, and the other fields
        // are what each of them must then hold.
        const char* Value;
        int32_t Handle, Sequence;
        uint8_t Flag;
    };
    // 99999999999 less 23 times 4294967296 leaves 1215752191. The flag keeps the low byte, so -1
    // gives 255 and -2147483648 gives 0, while negative sequence numbers become 0.
    const Case cases[] = {{"2147483647", INT_MAX, INT_MAX, 255},
                          {"-2147483648", INT_MIN, 0, 0},
                          {"99999999999", 1215752191, 1215752191, 255}, // wraps in 32 bits
                          {"-1", -1, 0, 255},
                          {"", 0, 0, 0}};
    for (const Case& c : cases) {
        const std::string v = c.Value;
        // Edits node 1 of the existing row instead of adding another, so the same record is
        // checked on each pass.
        WriteGameFile("Gamedata/One.ini", "[TURRETTYPE=Edge]\nXHandle = " + v +
                                              "\nWeaponNode = Edit,1\nSequenceNum = " + v +
                                              "\nWeaponNode = End\nInvalidTargets = New\nFighter = " + v +
                                              "\nInvalidTargets = End\n[/TURRETTYPE]\n");
        ReadData("One.ini");
        EXPECT_EQ(e.XHandle, c.Handle) << v;
        EXPECT_EQ(e.WeaponNodes[0].SequenceNum, c.Sequence) << v;
        EXPECT_EQ(e.InvalidTargets[0], c.Flag) << v;
        // The block end sets the handle again on the image loaded earlier. The cast rounds the
        // expected value as float does, so INT_MAX is compared as 2147483648.
        EXPECT_FLOAT_EQ(e.Image->HandleX(), static_cast<float>(c.Handle)) << v;
    }
}

// Works on the global tables without a fixture or files, so it empties them itself at the start
// and at the end.
TEST(TurretTypesTable, NewRowsNodesAndCrossColumnsStartAsTheTypeSays) {
    // With no ship or commodity types, the new turret row starts with empty cross lists, and their
    // growth below begins from nothing.
    ShipTypes::SetTypeCount(0, 0);
    CommodityTypes::SetTypeCount(0, 0);
    TurretTypes::SetTypeCount(1, 1);
    EXPECT_EQ(TurretTypes::Types[0].TurnSoundRange, -1);
    EXPECT_THAT(TurretTypes::Types[0].WeaponNodes, IsEmpty());
    TurretTypes::SetWeaponNodeCount(0, 2);
    // Row 0 is the only one, so the indices 3 and -1 lie outside the table and the calls must
    // leave it alone.
    TurretTypes::SetWeaponNodeCount(3, 2);
    TurretTypes::SetWeaponNodeCount(-1, 2);
    // New nodes start with the sequence number 1, as those read from a file do, and with their
    // other numbers at 0.
    EXPECT_EQ(TurretTypes::Types[0].WeaponNodes[1].SequenceNum, 1);
    EXPECT_EQ(TurretTypes::Types[0].WeaponNodes[1].AngleDelta, 0);

    ShipTypes::SetTypeCount(2, 0);
    CommodityTypes::SetTypeCount(3, 0);
    // The turret lists are brought to the new counts by this call, which has to come before a
    // column of a new type is used.
    TurretTypes::ResizeCrossTables();
    // Marks the second of two ship types, so that the growth to three can be seen to keep it.
    TurretTypes::Types[0].InvalidTargets[1] = 1;
    ShipTypes::SetTypeCount(3, 0);
    TurretTypes::ResizeCrossTables();
    // The mark stays at index 1, and the added column starts at 0.
    EXPECT_THAT(TurretTypes::Types[0].InvalidTargets, ElementsAre(0, 1, 0));
    EXPECT_THAT(TurretTypes::Types[0].AINoTargetOverrides, ElementsAre(0, 0, 0));
    EXPECT_THAT(TurretTypes::Types[0].WeaponTypeCount, ElementsAre(0, 0, 0));

    // The tables are static and would carry these rows into the next test.
    TurretTypes::SetTypeCount(0, 0);
    ShipTypes::SetTypeCount(0, 0);
    CommodityTypes::SetTypeCount(0, 0);
}

} // namespace
