// PROJTYPE blocks: every column, the emitter and shrapnel records, the
// references to other kinds, and the corrections at the block's end.
#include "types/WeaponFolderTest.h"

#include "core/Gfx.h"
#include "types/ProjectileTypes.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Reads PROJTYPE blocks and checks the rows, the two record lists (PENodes and ShrapnelTypes) and
// the log. The first test goes through a full data file, the next ones through short texts for
// single rules, then for extreme numbers. The last test in the file works on the table directly,
// without this class.
class ProjectileTypesTest : public WeaponFolderTest {
  protected:
    static const ProjectileRow& Row(const char* id) { return RowOf<ProjectileTypes>(id); }
};

// Bolt is the type where everything is given correctly, Splinter the one where nearly each
// reference is wrong. Comparing the two shows that a bad line costs a warning but leaves its
// column alone.
TEST_F(ProjectileTypesTest, BlocksFillEveryColumnAndRecordWithTheExactLogLines) {
    // Must be set before the data is read: a block that names no radar image takes this default
    // when it ends.
    Style.HUDRadarProjImgDefault = Gfx::Load("Gfx/icon.png");
    ASSERT_NE(Style.HUDRadarProjImgDefault, nullptr);
    // ReadDataAsking reports through this variable how many boxes were shown during the read.
    size_t boxes = 0;
    const std::vector<std::string> lines = ReadDataAsking("Projectiles.ini", boxes);
    EXPECT_THAT(
        lines,
        ElementsAre(
            "   Loading Projectiletype: Bolt", "    Gfx loaded: bar.png", "    Gfx loaded: icon.png",
            "    Sfx loaded: beep.wav", "    Sfx loaded: beep.wav", "    Loading new PENode: Nr. 1",
            "    Loading new PENode: Nr. 2", "    Loading new ShrapnelType: Nr. 1",
            "   Loading Projectiletype: Splinter", "----ERROR: Can't load Gfx: missing.png",
            "....WARNING: Can't set IsShip to 'cruiser'. Shiptype does not exist.",
            "....WARNING: Unrecognized WarheadType found: Laser",
            "....WARNING: Unrecognized WarheadType found: 0",
            "....WARNING: Unrecognized ParticleEmitter found: Fire",
            "....WARNING: Unrecognized ColShape found: Blob", "----ERROR: Can't load Sfx: nothing.wav",
            "....WARNING: Can't understand Line 'Speed = 5'. Maybe it's broken?",
            "    Loading new PENode: Nr. 1",
            ".....WARNING: Can't set Type for PENode Nr. 1. ParticleEmitterType 'Fire' not found.",
            ".....WARNING: Can't understand Line 'Radius = 3'. Maybe it's broken?",
            "    Overloading PENode Nr. 1",
            "....WARNING: Overloading of PENode Nr. 3 failed. PENode doest not exist.",
            "....WARNING: Can't understand Line 'XPos = 9'. Maybe it's broken?",
            "    Loading new ShrapnelType: Nr. 1",
            ".....WARNING: Can't set Type for ShrapnelType Nr. 1. ProjectileType 'Shrapnel' not found.",
            "....WARNING: Overloading of ShrapnelType Nr. 2 failed. ShrapnelType doest not exist.",
            "....WARNING: Can't understand Line 'Num = 4'. Maybe it's broken?",
            "    'ShrapnelType=ResetAll' --> All ShrapnelTypes cleared."));
    // AskingLines derives the expected number from the log itself, so the check stays right when
    // warnings are added to the data file.
    EXPECT_EQ(boxes, AskingLines(lines)) << "one box per warning or error, the failed Edits included";

    const ProjectileRow& b = Row("Bolt");
    EXPECT_EQ(b.Name, "Plasma bolt");
    ASSERT_NE(b.Image, nullptr);
    // Looking the path up again gives the same object, so the type uses the common image and not a
    // copy.
    EXPECT_EQ(b.Image, Gfx::Find(ResourcePath(ResourceKind::Gfx, "bar.png"))) << "shared";
    EXPECT_FLOAT_EQ(b.Image->HandleX(), 4.0f);
    EXPECT_FLOAT_EQ(b.Image->HandleY(), 2.0f);
    ASSERT_NE(b.RadarImage, nullptr);
    // A separate object also has a handle of its own, so setting one handle does not move the
    // other.
    EXPECT_NE(b.RadarImage, Style.HUDRadarProjImgDefault) << "an image of its own";
    EXPECT_FLOAT_EQ(b.RadarImage->HandleX(), 3.0f);
    EXPECT_NE(b.HitSound, nullptr);
    EXPECT_NE(b.TravelSound, nullptr);
    EXPECT_EQ(b.SpawnReturnSound, nullptr);

    // Two numberings meet in this table. IsShip, ColShape and the particle emitter columns hold
    // index plus 1, with 0 for none. Warhead and DamageRadiusWarhead hold the plain index, so
    // Warhead 0 is Kinetic and not "no warhead".
    const Column columns[] = {
        {"ImageGlow", b.ImageGlow, 1},
        {"IgnoreAngleStep", b.IgnoreAngleStep, 1},
        {"RadarVisible", b.RadarVisible, 1},
        {"StartAngle", b.StartAngle, 1.5},
        {"StartAngleDelta", b.StartAngleDelta, -2},
        {"StartAngleRandom", b.StartAngleRandom, -3},
        {"StartSpeed min", b.StartSpeedMin, 12},
        {"StartSpeed max (one value)", b.StartSpeedMax, 12},
        {"StartSpin min", b.StartSpinMin, -1},
        {"StartSpin max", b.StartSpinMax, 4},
        {"ShootThroughArmor (first field)", b.ShootThroughArmor, 25},
        {"IsRay", b.IsRay, 3},
        {"IsShip (Fighter + 1)", b.IsShip, 1},
        {"PlayerControlMode", b.PlayerControlMode, 2},
        {"SpawnReturnRules", b.SpawnReturnRules, 63},
        {"ShipSettings", b.ShipSettings, 33},
        {"NoSpawnParentColTime", b.NoSpawnParentColTime, 500},
        {"HasOwnEngine", b.HasOwnEngine, 1},
        {"OwnEngineSpeed", b.OwnEngineSpeed, 9},
        {"OwnEngineTurnSpeed", b.OwnEngineTurnSpeed, 4.5},
        {"OwnEngineSpeedAcc", b.OwnEngineSpeedAcc, 0.25},
        {"OwnEngineSpeedAcc2", b.OwnEngineSpeedAcc2, 0.5},
        {"OwnEngineTurnAcc", b.OwnEngineTurnAcc, 0.75},
        {"Follows", b.Follows, 11},
        {"TargetRange", b.TargetRange, 800},
        {"TargetDelay", b.TargetDelay, 150},
        {"RelativeSpeedMult", b.RelativeSpeedMult, 0.5},
        {"LifeTime", b.LifeTime, 1200},
        {"LifeTimeRandom", b.LifeTimeRandom, 100},
        {"Explodes", b.Explodes, 3},
        {"HitForce", b.HitForce, 2.5},
        {"Damage", b.Damage, 14},
        {"DamageRadiusType", b.DamageRadiusType, 1},
        {"DamageRadiusDamage", b.DamageRadiusDamage, 30},
        {"DamageRadius", b.DamageRadius, -60},
        {"DamageRadiusWarhead (Plasma)", b.DamageRadiusWarhead, 1},
        {"Warhead (Kinetic)", b.Warhead, 0},
        {"HitSoundVol 0 ends as 1", b.HitSoundVol, 1},
        {"TravelSoundVol 0 ends as 1", b.TravelSoundVol, 1},
        {"TravelSoundRange 0 ends as -1", b.TravelSoundRange, -1},
        {"HitParticleEmitter (Sparks + 1)", b.HitParticleEmitter, 1},
        {"OwnHitParticleEmitter", b.OwnHitParticleEmitter, 0},
        {"ExplodeParticleEmitter (Smoke + 1)", b.ExplodeParticleEmitter, 2},
        {"ColShape (Dot + 1)", b.ColShape, 1},
    };
    // Comparing as doubles works because the fractions used are halves and quarters, which a float
    // holds exactly. An expected 0.1 would fail for a float column, whose nearest value is about
    // 0.1000000015.
    for (const Column& c : columns)
        EXPECT_DOUBLE_EQ(c.Actual, c.Expected) << c.Key;

    // Stops the test here if a record is missing, since the lines below index into the list.
    ASSERT_EQ(b.PENodeCount(), 2);
    // A node's Type is a plain index: 1 means Smoke, which the ExplodeParticleEmitter column above
    // stores as 2.
    EXPECT_EQ(b.PENodes[0].Type, 1);
    EXPECT_EQ(b.PENodes[0].XPos, -4);
    EXPECT_EQ(b.PENodes[0].YPos, 2);
    EXPECT_EQ(b.PENodes[0].Angle, 180);
    EXPECT_EQ(b.PENodes[1].Type, 0) << "a record without Type uses the first emitter type";
    ASSERT_EQ(b.ShrapnelTypeCount(), 1);
    const ShrapnelTypeRecord& shrapnel = b.ShrapnelTypes[0];
    // Splinter's block comes after Bolt's, so the reference is resolved although its target has
    // not been read yet.
    EXPECT_EQ(shrapnel.Type, ProjectileTypes::GetTypeIndex("Splinter"));
    EXPECT_EQ(shrapnel.NumMin, 3);
    EXPECT_EQ(shrapnel.NumMax, 5);
    EXPECT_EQ(shrapnel.TakeOverParent, 1);
    EXPECT_EQ(shrapnel.TakeOverTarget, 1);
    EXPECT_EQ(shrapnel.ZOrderDelta, -1);

    // The ways the second type went wrong left its columns as they were.
    const ProjectileRow& s = Row("Splinter");
    // missing.png could not be loaded, which leaves the pointer null.
    EXPECT_EQ(s.Image, nullptr);
    EXPECT_EQ(s.RadarImage, Style.HUDRadarProjImgDefault) << "the STYLE default when the block names none";
    EXPECT_FLOAT_EQ(s.RadarImage->HandleX(), 3.0f);
    EXPECT_FLOAT_EQ(s.RadarImage->HandleY(), 3.0f);
    EXPECT_EQ(s.IsShip, 0);
    // The data tries "Laser" and "0", and both are logged as unrecognized. Unlike IsShip, this key
    // does not accept 0 as a way to clear it.
    EXPECT_EQ(s.Warhead, 0);
    EXPECT_EQ(s.HitParticleEmitter, 0);
    EXPECT_EQ(s.ColShape, 0);
    EXPECT_EQ(s.TravelSound, nullptr);
    // The sound itself failed to load, but its volume and range are kept. The end correction
    // touches only zeros, as it did for Bolt.
    EXPECT_FLOAT_EQ(s.TravelSoundVol, 0.5f);
    EXPECT_EQ(s.TravelSoundRange, 300);
    EXPECT_FLOAT_EQ(s.HitSoundVol, 2.0f);
    ASSERT_EQ(s.PENodeCount(), 1);
    EXPECT_EQ(s.PENodes[0].Type, 0) << "an unknown and an empty Type change nothing";
    // The later "XPos = 9" followed a failed Edit, when no record was open, so it was reported as
    // an unknown line and the 7 stayed.
    EXPECT_EQ(s.PENodes[0].XPos, 7);
    // One shrapnel record was made, and ResetAll at the end removed it.
    EXPECT_THAT(s.ShrapnelTypes, IsEmpty());
}

// "IsShip" finds the ship type in any case and reports a wrong one lower-cased.
TEST_F(ProjectileTypesTest, IsShipFindsAnyCaseAndZeroClears) {
    WriteGameFile("Gamedata/Ship.ini", "[PROJTYPE=Drone]\nIsShip = bOmBeR\n[/PROJTYPE]\n"
                                       "[PROJTYPE=Pod]\nIsShip = Fighter\nIsShip = NoSuchHull\n[/PROJTYPE]\n"
                                       "[PROJTYPE=Dud]\nIsShip = Fighter\nIsShip = 0\n[/PROJTYPE]\n");
    // Only Pod's second line is reported. Drone's mixed-case name is found, and the 0 in Dud's
    // block is a valid value, not an unknown ship.
    EXPECT_THAT(ReadData("Ship.ini"),
                ElementsAre("   Loading Projectiletype: Drone", "   Loading Projectiletype: Pod",
                            "....WARNING: Can't set IsShip to 'nosuchhull'. Shiptype does not exist.",
                            "   Loading Projectiletype: Dud"));
    // Bomber is the second ship type, index 1, stored as 2.
    EXPECT_EQ(Row("Drone").IsShip, 2);
    EXPECT_EQ(Row("Pod").IsShip, 1) << "a wrong name leaves the column as it was";
    EXPECT_EQ(Row("Dud").IsShip, 0);
}

// Records accumulate over blocks of one ID; a record left open by one type's
// block never stores into another type that lacks it.
TEST_F(ProjectileTypesTest, RecordsAccumulateAndAnOpenRecordNeverStoresElsewhere) {
    // The second "PENode = New" in a row is met while a record is open, so it starts no third one.
    // That record also takes the end tag as an unknown line and stays open into Other's block.
    WriteGameFile("Gamedata/Open.ini", "[PROJTYPE=Bolt]\nPENode = New\nPENode = End\n[/PROJTYPE]\n"
                                       "[PROJTYPE=Bolt]\nPENode = New\nPENode = New\nXPos = 3\n[/PROJTYPE]\n"
                                       "[PROJTYPE=Other]\nYPos = 4\nType = Sparks\nPENode = End\n"
                                       "Damage = 2\n[/PROJTYPE]\n");
    EXPECT_THAT(ReadData("Open.ini"),
                ElementsAre("   Loading Projectiletype: Bolt", "    Loading new PENode: Nr. 1",
                            "   Loading Projectiletype: Bolt", "    Loading new PENode: Nr. 2",
                            ".....WARNING: Can't understand Line '[/PROJTYPE]'. Maybe it's broken?",
                            "   Loading Projectiletype: Other",
                            "     Ignoring Line 'YPos = 4': PENode Nr. 2 does not exist in this type.",
                            "     Ignoring Line 'Type = Sparks': PENode Nr. 2 does not exist in this type."));
    ASSERT_EQ(Row("Bolt").PENodeCount(), 2);
    // The 3 went into the record that the second Bolt block opened, which shows that the repeated
    // New had not replaced or closed it.
    EXPECT_EQ(Row("Bolt").PENodes[1].XPos, 3);
    EXPECT_THAT(Row("Other").PENodes, IsEmpty());
    // "PENode = End" in Other's block closes the record left open by Bolt, so Damage is again a
    // line of the block and is stored.
    EXPECT_FLOAT_EQ(Row("Other").Damage, 2.0f);
}

// Every number may be 0, negative, beyond 32 bits, NaN or huge: nothing
// overflows or indexes out of range, and the block still ends.
TEST_F(ProjectileTypesTest, ExtremeValuesStoreWithoutOverflow) {
    // PENode and ShrapnelType are here for the Edit values. None of the values is New, so the
    // loops below open no record through them.
    const char* keys[] = {
        "ImageGlow", "IsRay",          "StartSpeed",     "StartSpin",         "StartAngleRandom",
        "LifeTime",  "LifeTimeRandom", "TargetRange",    "ShootThroughArmor", "DamageRadius",
        "Follows",   "HitSoundVol",    "TravelSoundVol", "TravelSoundRange",  "IsShip",
        "Warhead",   "ColShape",       "PENode",         "ShrapnelType"};
    // Each key gets these in order, and a later line overwrites an earlier one. The last entry
    // therefore decides what the checks at the end see: first field INT_MAX, second INT_MIN.
    // Moving it changes the expected results.
    const char* values[] = {"0",
                            "-1",
                            "2147483647",
                            "-2147483648",
                            "99999999999",
                            "$FFFFFFFF",
                            "nan",
                            "1e60",
                            "-inf",
                            "",
                            "Edit,2147483647",
                            "Edit,-2147483648",
                            "2147483647, -2147483648"};
    std::string data = "[PROJTYPE=Edge]\n";
    // 19 keys with 13 values each make 247 lines in one block.
    for (const char* key : keys)
        for (const char* value : values)
            data += std::string(key) + " = " + value + "\n";
    // One record is opened after the loops so that the Num, ZOrderDelta and Type lines have
    // somewhere to go.
    data += "ShrapnelType = New\n";
    for (const char* value : values)
        data += std::string("Num = ") + value + "\nZOrderDelta = " + value + "\nType = " + value + "\n";
    data += "ShrapnelType = End\n[/PROJTYPE]\n";
    WriteGameFile("Gamedata/Edge.ini", data);
    // The log is not compared here: reaching the checks below already shows that the block was
    // read to its end.
    ReadData("Edge.ini");

    const ProjectileRow& e = Row("Edge");
    EXPECT_EQ(e.LifeTime, INT_MAX) << "the last value's first field";
    EXPECT_EQ(e.TravelSoundRange, INT_MAX);
    // The column keeps the low byte: 2147483647 is $7FFFFFFF, which ends in $FF, or 255.
    EXPECT_EQ(e.ImageGlow, 255);
    // A float has 24 significant bits and cannot hold 2147483647; the literal rounds to 2147483648
    // just as the stored value does, so the two still agree.
    EXPECT_FLOAT_EQ(e.StartSpeedMin, 2147483647.0f);
    EXPECT_FLOAT_EQ(e.StartSpeedMax, -2147483648.0f);
    ASSERT_EQ(e.ShrapnelTypeCount(), 1);
    EXPECT_EQ(e.ShrapnelTypes[0].NumMin, INT_MAX);
    // Minimum and maximum are stored as given, even though the minimum is the larger one here;
    // nothing swaps them.
    EXPECT_EQ(e.ShrapnelTypes[0].NumMax, INT_MIN);
    // Editing record 2147483647 or -2147483648 of an empty list must neither create records nor
    // resize the list.
    EXPECT_EQ(e.PENodeCount(), 0);
}

// Uses no fixture because nothing is read from files. The table is shared static state, so the
// test builds its own two rows at the start and removes them at the end.
TEST(ProjectileTypesTable, RecordCountsResizeOneRowAndIgnoreRowsOutsideTheTable) {
    ProjectileTypes::SetTypeCount(2, 1);
    EXPECT_EQ(ProjectileTypes::SetPENodeCount(1, 3), 1);
    EXPECT_EQ(ProjectileTypes::SetShrapnelTypeCount(0, 2), 1);
    // Leaves a mark in the first record, which the last check uses to tell a fresh record from an
    // old one.
    ProjectileTypes::Types[1].PENodes[0].XPos = 5;
    ProjectileTypes::SetPENodeCount(1, 1);
    // A negative count empties the list, just as 0 would.
    ProjectileTypes::SetPENodeCount(1, -4);
    // The table has rows 0 and 1, so this call and the next, with 7 and -1, must change nothing.
    ProjectileTypes::SetPENodeCount(7, 2);
    ProjectileTypes::SetShrapnelTypeCount(-1, 2);
    EXPECT_EQ(ProjectileTypes::Types[1].PENodeCount(), 0);
    EXPECT_EQ(ProjectileTypes::Types[0].ShrapnelTypeCount(), 2);
    // Row 0 was given shrapnel records only, so this shows that resizing row 1's nodes left its
    // neighbour alone.
    EXPECT_EQ(ProjectileTypes::Types[0].PENodeCount(), 0);
    ProjectileTypes::SetPENodeCount(1, 1);
    // The first record held 5 before the list was emptied. Reading 0 now means that shrinking
    // really discards the contents and does not merely hide them.
    EXPECT_EQ(ProjectileTypes::Types[1].PENodes[0].XPos, 0) << "a record made again is empty";
    // Empties the table again, so that tests running later in the same process do not find these
    // rows.
    ProjectileTypes::SetTypeCount(0, 0);
}

} // namespace
