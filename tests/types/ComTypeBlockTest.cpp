// COMTYPE blocks: every key form, the amount and text lists, PENode, use-mode
// and action-step records, the block's end check, and lists left open across
// blocks of other types.
#include "types/TypeFixturesFolderTest.h"

#include "core/Gfx.h"
#include "core/Input.h"
#include "types/CommodityTypes.h"
#include "types/ShipTypes.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Reads the reference data before each test, so that names such as the item category Guns are
// known when a test's own file is read. The commodity types start empty: the first one a test
// registers has index 0.
class ComTypeBlockTest : public TypeFixturesFolderTest {
  protected:
    void SetUp() override {
        TypeFixturesFolderTest::SetUp();
        // Kept as a member because the tests tell the default radar image from a type's own by
        // comparing the objects, not the pictures. It has to be in Style before a COMTYPE block
        // ends, since that is where a type without a radar image takes it.
        RadarDefault = Gfx::Load("Gfx/bar.png", 1);
        Style.HUDRadarComImgDefault = RadarDefault;
        ReadData("ComTypeRefs.ini");
    }
    static const CommodityRow& Com(const char* id) { return RowOf<CommodityTypes>(id); }
    // The zero-based index of a type. Some fields of a row hold this index and others index + 1,
    // so expectations add 1 where the field does.
    static int32_t Index(const char* id) { return CommodityTypes::GetTypeIndex(id); }

    ImageRef RadarDefault;
};

// The lines of "ComTypes.ini", written from the game's rules: information
// after blanks, warnings after dots, errors after dashes; one more of each
// inside a list, a PENode record or a use mode, two more inside an action step.
const char* const kComTypesLog[] = {
    "   Loading Commoditytype: Ore",
    "....WARNING: Commodity-Systype does not exist: gold",
    "....WARNING: Invalid or undefined Category: Nothing",
    "....WARNING: Can't set DestroyedVersion: 7 is not a valid Commoditytype.",
    "....WARNING: Unrecognized ColShape found: Boulder",
    "....WARNING: Can't set EndOfLifePE: Smoke is not a valid ParticleEmittertype.",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "----ERROR: Can't load Gfx: missing.png",
    "    Gfx loaded: bar.png",
    "    Loading Description",
    "    Loading new PENode: Nr. 1",
    ".....WARNING: Can't set Type for PENode Nr. 1. ParticleEmitterType 'Smoke' not found.",
    ".....WARNING: Can't understand Line 'Colour=1'. Maybe it's broken?",
    "....WARNING: Overloading of PENode Nr. 2 failed. PENode doest not exist.",
    "....WARNING: Can't understand Line 'XPos=1'. Maybe it's broken?",
    "    Loading TechData",
    "    No EquipImage loaded - Using CargoImage instead.",
    "   Loading Commoditytype: Cells",
    "    Gfx loaded: bar.png",
    "    Gfx loaded: icon.png",
    "   Loading Commoditytype: Blaster",
    "    Sfx loaded: beep.wav",
    "----ERROR: Can't load Sfx: quiet.wav",
    "    Loading AmmoList",
    ".....WARNING: Can't set Ammo 'Ghost'. Commodity not found.",
    "    Loading LowAmmo",
    "    Loading AmmoCategoryList",
    ".....WARNING: Can't set AmmoCategory 'Ghosts'. ItemCategory not found.",
    "    Loading StartAmmo",
    ".....WARNING: Can't set StartAmmo 'Nothing'. Commodity not found.",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: bar.png",
    "    Loading new UseMode: Nr. 1",
    "     Loading Description",
    "     Gfx loaded: icon.png",
    "    Gfx loaded: bar.png",
    "     Sfx loaded: beep.wav",
    "....WARNING: Can't set AIUsageWeaponAgainst: 'Drone' is not a valid ShipType.",
    ".....WARNING: MassMult is set to zero.",
    ".....WARNING: Unrecognized ArmorType found: Felt",
    "......WARNING: Can't understand Line 'Speed=9'. Maybe it's broken?",
    "     Loading new ActionStep: Nr. 1",
    "      Loading AmmoDec",
    "......WARNING: Can't set AmmoDec 'Ghost'. Commodity not found.",
    "      EmitProjectile: Bolt",
    "      ActiveParticleEmitter: Sparks",
    "      Sfx loaded: beep.wav",
    "      NextActionStep: Nr. 2",
    "......WARNING: Can't understand Line 'Bogus=1'. Maybe it's broken?",
    "     Loading new ActionStep: Nr. 2",
    "......WARNING: EmitProjectile invalid. Projectile-Type does not exist.",
    "      NextActionStep: Nr. 3",
    "......WARNING: NextActionStep (Nr. 4) invalid. ActionStep does not exist.",
    "......WARNING: LastActionStep (Nr. 0) invalid. ActionStep does not exist.",
    "      LastActionStep: Nr. 1",
    ".....WARNING: Overloading of ActionStep Nr. 3 failed. ActionStep doest not exist.",
    "    Loading new UseMode: Nr. 2",
    "....WARNING: Overloading of UseMode Nr. 3 failed. UseMode doest not exist.",
    "....WARNING: Can't understand Line 'Name=Lost'. Maybe it's broken?",
    "   Loading Commoditytype: Crate",
    "    Loading StartAmmo",
    "    Gfx loaded: icon.png",
    "    Gfx loaded: bar.png",
    "   Loading Commoditytype: Shield",
    "    Gfx loaded: icon.png",
    "    Loading new UseMode: Nr. 1",
    "     Loading new ActionStep: Nr. 1",
    "....WARNING: No TitleImage loaded!",
    "    No EquipImage loaded - Using CargoImage instead.",
    "   Loading Commoditytype: Slag",
    "....WARNING: No CargoImage loaded!",
    "....WARNING: No TitleImage loaded!",
    "....WARNING: No EquipImage loaded and no CargoImage loaded to use instead!",
};

TEST_F(ComTypeBlockTest, EveryFormWithTheExactLogLines) {
    // ReadData hands back the lines of this one read; those of ComTypeRefs.ini, read in SetUp, are
    // not among them. The match is exact in order and count, so one extra or missing line fails
    // it.
    EXPECT_THAT(ReadData("ComTypes.ini"), ElementsAreArray(kComTypesLog));
    // Registered in this order: Ore 0, Cells 1, Blaster 2, Crate 3, Shield 4, Slag 5.
    ASSERT_EQ(CommodityTypes::TypeCount(), 6);

    const CommodityRow& ore = Com("Ore");
    EXPECT_EQ(ore.TypeName, "Raw ore");
    EXPECT_EQ(ore.ItemCategory, 1);
    EXPECT_EQ(ore.DynamicPrice, 2);
    EXPECT_EQ(ore.MinPrice, 10);
    EXPECT_EQ(ore.MaxPrice, 30);
    EXPECT_EQ(ore.PriceStep, 5);
    EXPECT_FLOAT_EQ(ore.SellPriceMult, 0.75f);
    EXPECT_EQ(ore.TradeCategory, 1);
    EXPECT_EQ(ore.DynamicHide, 2);
    EXPECT_EQ(ore.IncompatibilityHideMode, 3);
    EXPECT_EQ(ore.CargoWidth, 1);
    EXPECT_EQ(ore.CargoHeight, 2);
    // Ranges: a single value is both bounds, a leading comma is skipped.
    EXPECT_EQ(ore.LifeTimeMultMin, 5);
    EXPECT_EQ(ore.LifeTimeMultMax, 5);
    EXPECT_FLOAT_EQ(ore.ExitSpeedMin, 2.0f);
    EXPECT_FLOAT_EQ(ore.ExitSpeedMax, 4.0f);
    EXPECT_FLOAT_EQ(ore.ExitTurnSpeedMin, 3.0f);
    EXPECT_FLOAT_EQ(ore.ExitTurnSpeedMax, 3.0f);
    EXPECT_EQ(ore.FloatingRealComCountMin, 1);
    EXPECT_EQ(ore.FloatingRealComCountMax, 9);
    EXPECT_FLOAT_EQ(ore.ExitAngleRand, 12.5f);
    EXPECT_EQ(ore.CargoExitChance, 80);
    // The chances are not held to 0 to 100: a negative one and both ends of the 32-bit range stay
    // in the row as they are.
    EXPECT_EQ(ore.EquipExitChance, -5);
    EXPECT_EQ(ore.DestCargoExitChance, INT_MAX);
    EXPECT_EQ(ore.DestEquipExitChance, INT_MIN);
    EXPECT_FLOAT_EQ(ore.SlowDownMult, 0.98f);
    EXPECT_FLOAT_EQ(ore.TurnSlowDownMult, 0.9f);
    EXPECT_FLOAT_EQ(ore.FlyDirCorrection, 0.1f);
    EXPECT_EQ(ore.Collectable, 1);
    // "0" points CollectType and UnloadType at the type itself; the refused
    // number leaves the destroyed version at Slag, defined further down.
    EXPECT_EQ(ore.CollectType, Index("Ore"));
    EXPECT_EQ(ore.UnloadType, Index("Ore"));
    // This field holds index + 1: Slag has index 5, so 6 is stored. CollectType and UnloadType
    // above hold the plain index, which is 0 for Ore.
    EXPECT_EQ(ore.DestroyedVersion, Index("Slag") + 1);
    EXPECT_EQ(ore.ColShape, 1);
    EXPECT_EQ(ore.CollectPE, 1);
    // Smoke is no known emitter type, so the line only warns and the field stays 0.
    EXPECT_EQ(ore.EndOfLifePE, 0);
    EXPECT_EQ(ore.Description, "A lump of rock with metal=in it ");
    ASSERT_EQ(ore.PENodeCount(), 1);
    EXPECT_EQ(ore.PENodes[0].XPos, -4);
    EXPECT_EQ(ore.PENodes[0].YPos, 3);
    EXPECT_EQ(ore.PENodes[0].Angle, 90);
    // The refused Type leaves the node at 0, the first emitter type; a node holds the plain index
    // and has no value here for "none".
    EXPECT_EQ(ore.PENodes[0].Type, 0);
    // Read after the PENode record, TechData still starts at entry 0.
    EXPECT_THAT(ore.TechData, ElementsAre("Hardness: 7<BR>Yield: high<BR>Origin: belt", "Hardness: 7",
                                          "Yield: high", "Origin: belt"));

    // Images: shared ones centred on loading, the radar and equipment images
    // at the block's end; a failed title image leaves none and no warning.
    ASSERT_NE(ore.CargoImage, nullptr);
    // Loading the same file twice gives the same shared object, so a change to the handle of one
    // of these images shows in the other.
    EXPECT_EQ(ore.CargoImage, ore.FloatingImage);
    EXPECT_FLOAT_EQ(ore.CargoImage->HandleX(), 3.0f);
    EXPECT_EQ(ore.TitleImage, nullptr);
    ASSERT_NE(ore.RadarImage, nullptr);
    // A type with a radar image of its own does not touch the STYLE default, which other types
    // share.
    EXPECT_NE(ore.RadarImage, RadarDefault);
    EXPECT_FLOAT_EQ(ore.RadarImage->HandleX(), 4.0f);
    EXPECT_FLOAT_EQ(ore.RadarImage->HandleY(), 2.0f);
    // Ore loads no equipment image, so the block's end puts the cargo image there, as the log
    // says: both fields hold one object, not a copy.
    EXPECT_EQ(ore.EquipImage, ore.CargoImage);

    // "CargoImage=0" spares the warning; without a radar image the STYLE default serves.
    const CommodityRow& cells = Com("Cells");
    EXPECT_EQ(cells.AmmoSize, 2);
    EXPECT_EQ(cells.HideAmmoBar, 2);
    EXPECT_EQ(cells.CargoImage, nullptr);
    // Cells gets none of the three image warnings that Slag gets, although both end without a
    // cargo and an equipment image.
    EXPECT_EQ(cells.EquipImage, nullptr);
    EXPECT_NE(cells.AmmoCargoImage, nullptr);
    EXPECT_NE(cells.AmmoEquipImage, nullptr);
    EXPECT_EQ(cells.RadarImage, RadarDefault);
    EXPECT_FLOAT_EQ(RadarDefault->HandleX(), 4.0f);

    const CommodityRow& blaster = Com("Blaster");
    EXPECT_EQ(blaster.ItemCategory, 0);
    // The field holds the number given + 1: "0" becomes 1 and "-1" becomes 0, which stands for no
    // limit. Code that compares it with a count has to take the 1 off again.
    EXPECT_EQ(blaster.MaxEquipped, 1); // "0": never equippable
    EXPECT_EQ(blaster.DefaultUseMode, 1);
    EXPECT_EQ(blaster.HasAutoUseMode, 1);
    EXPECT_EQ(blaster.HotKeyActivateMode, 1);
    EXPECT_NE(blaster.SwitchUseModeSound, nullptr);
    // A sound that cannot be loaded leaves its field null and one error line in the log; the rest
    // of the block is read as usual.
    EXPECT_EQ(blaster.ReloadSound, nullptr);
    // Per type: Ore, Cells, Blaster, Crate, Shield, Slag. A pair without "="
    // stores 0; LowAmmo and AmmoCategoryList store the value + 1.
    EXPECT_THAT(blaster.AmmoList, ElementsAre(3, 40, 0, 0, 0, 0));
    // The added 1 keeps a limit of 0 apart from no entry: Cells holds 1, a limit of 0, while the
    // types not named hold 0.
    EXPECT_THAT(blaster.LowAmmo, ElementsAre(0, 1, 0, 0, 0, 0));
    EXPECT_THAT(blaster.StartAmmo, ElementsAre(0, 20, 0, 0, 0, 0));
    // This list runs over the item categories, not the commodity types: Guns holds 0 + 1 and Ammo
    // 100 + 1.
    EXPECT_THAT(blaster.AmmoCategoryList, ElementsAre(1, 101)); // Guns, Ammo
    ASSERT_NE(blaster.EquipImage, nullptr);
    // A type with its own equipment image keeps it: the cargo image is only the fallback at the
    // block's end.
    EXPECT_NE(blaster.EquipImage, blaster.CargoImage);
    EXPECT_FLOAT_EQ(blaster.EquipImage->HandleX(), 4.0f);

    // Two modes were made. The later Edit of mode 3 failed without making one, so the Name line
    // after it belonged to no mode and was not understood.
    ASSERT_EQ(blaster.UseModeCount(), 2);
    const UseModeRecord& rapid = blaster.UseModes[0];
    EXPECT_EQ(rapid.Name, "Rapid");
    // Entry 0 is the whole text joined with <BR>, and the single lines follow from entry 1;
    // TechData is built the same way. Line n is therefore entry n, and two lines make three
    // entries.
    EXPECT_THAT(rapid.Description, ElementsAre("Fires fast<BR>Runs hot", "Fires fast", "Runs hot"));
    EXPECT_NE(rapid.Image, nullptr);
    EXPECT_NE(rapid.WeaponSelectionThumbImage, nullptr);
    EXPECT_NE(rapid.ActivationSound, nullptr);
    EXPECT_EQ(rapid.DeactivationSound, nullptr);
    EXPECT_EQ(rapid.ActivateType, 2);
    EXPECT_EQ(rapid.AIWeaponMaxRange, 600);
    EXPECT_FLOAT_EQ(rapid.AIWeaponAngleDif, 4.5f);
    EXPECT_EQ(rapid.AIUsageFrequencyMin, 100);
    EXPECT_EQ(rapid.AIUsageFrequencyMax, 300);
    // One entry for each ship type, 1 where the mode is meant for it. Two ship types are known at
    // this point; Drone is not one of them, so its name only warned and added no entry.
    EXPECT_THAT(rapid.AIUsageWeaponAgainst, ElementsAre(1, 1));
    // Zero draws a warning but is kept. It is not replaced by the 1 that a mode without the key
    // has, as Idle shows below.
    EXPECT_EQ(rapid.MassMult, 0.0f);
    EXPECT_EQ(rapid.ArmorTypeOverride, 1);
    // 'Felt' is not a known armor type, so the line leaves the field at 0.
    EXPECT_EQ(rapid.AdditionalArmorType, 0);
    EXPECT_EQ(rapid.IsTurret, 1);
    EXPECT_EQ(rapid.CollisionWarheadOverride, 1);
    ASSERT_EQ(rapid.ActionStepCount(), 2);
    const ActionStepRecord& first = rapid.ActionSteps[0];
    // Amounts by commodity index again: the step takes 2 Ore and 1 Cells. 'Ghost' only warned.
    EXPECT_THAT(first.AmmoDec, ElementsAre(2, 1, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(first.EnergyDec, 2.5f);
    // The first two entries are the bounds of the delay; the third is filled with 14 when the key
    // gives no third number. Without the key nothing is filled in, as the step of Shield shows.
    EXPECT_THAT(first.ActionDelay, ElementsAre(200, 200, 14));
    EXPECT_EQ(first.EmitProjectile, 1);
    EXPECT_EQ(first.EmitProjectileNumMin, 2);
    EXPECT_EQ(first.EmitProjectileNumMax, 2);
    EXPECT_EQ(first.ActiveParticleEmitter, 0); // "0" clears only the emitter
    EXPECT_NE(first.ActiveSound, nullptr);
    // Step numbers count from 1, so this names the second step. It was accepted while only the
    // first existed, because a step may name the one right after the last.
    EXPECT_EQ(first.NextActionStep, 2);
    const ActionStepRecord& second = rapid.ActionSteps[1];
    EXPECT_THAT(second.ActionDelay, ElementsAre(200, 200, 14));
    // The unknown projectile type leaves 0, which is also what a step without the key has.
    EXPECT_EQ(second.EmitProjectile, 0);
    // Only two steps exist, yet 3 is taken, being one past the count; 4 is refused and changes
    // nothing. Code that follows this number has to check it against ActionStepCount().
    EXPECT_EQ(second.NextActionStep, 3);
    EXPECT_EQ(second.LastActionStep, 1);
    EXPECT_THAT(second.HUDClrPrediction, ElementsAre(255, 128, 44, 0));
    const UseModeRecord& idle = blaster.UseModes[1];
    EXPECT_EQ(idle.Name, "Idle");
    EXPECT_EQ(idle.MassMult, 1.0f);
    // A mode without a Description still has entry 0, the empty whole text, so reading entry 0
    // works for any mode closed like this one.
    EXPECT_THAT(idle.Description, ElementsAre(""));
    EXPECT_THAT(idle.AIUsageWeaponAgainst, ElementsAre(0, 0));
    EXPECT_EQ(idle.ActionStepCount(), 0);

    // "EquipImage=0" still ends with the cargo image: the same object, centred.
    const CommodityRow& crate = Com("Crate");
    EXPECT_EQ(crate.IsAmmo, 1);
    EXPECT_THAT(crate.StartAmmo, ElementsAre(0, 30, 0, 0, 0, 0));
    ASSERT_NE(crate.CargoImage, nullptr);
    EXPECT_EQ(crate.EquipImage, crate.CargoImage);
    EXPECT_FLOAT_EQ(crate.EquipImage->HandleY(), 3.0f);

    // A step closed without a key has the closing defaults; its ActionDelay
    // is completed only when the key is given.
    const ActionStepRecord& shieldStep = Com("Shield").UseModes.at(0).ActionSteps.at(0);
    // The values from here to NeedsEnergy are filled in by ActionStep=End where the step left
    // zero. A step that is never closed does not get them.
    EXPECT_EQ(shieldStep.AmmoDecDelay, 1);
    EXPECT_EQ(shieldStep.EnergyDecDelay, 1);
    EXPECT_EQ(shieldStep.ActionStepDelay, 1);
    EXPECT_EQ(shieldStep.ActiveSoundRange, -1);
    EXPECT_EQ(shieldStep.ActiveSoundVol, 1.0f);
    EXPECT_EQ(shieldStep.ActiveSoundPitch, 1.0f);
    EXPECT_EQ(shieldStep.NeedsAmmo, 1);
    EXPECT_EQ(shieldStep.NeedsEnergy, 1);
    EXPECT_THAT(shieldStep.ActionDelay, ElementsAre(0, 0, 0));
    // The list has one zero for each registered type although the step never opened AmmoDec;
    // CompactAmmoDecTables is what empties such a list later.
    EXPECT_THAT(shieldStep.AmmoDec, ElementsAre(0, 0, 0, 0, 0, 0));

    // Member lists: NONE gave up each member by moving its last one into the gap.
    EXPECT_THAT(CommodityTypes::SysTypeMembers[CommodityTypes::SysNone], IsEmpty());
    // The lists hold plain indices. Blaster, Crate and Shield are 2, 3 and 4 here, in the order in
    // which their blocks were read.
    EXPECT_THAT(CommodityTypes::SysTypeMembers[CommodityTypes::SysItem],
                ElementsAre(Index("Blaster"), Index("Crate"), Index("Shield")));
    EXPECT_THAT(CommodityTypes::SysTypeMembers[CommodityTypes::SysAmmo], ElementsAre(Index("Cells")));
    EXPECT_THAT(CommodityTypes::SysTypeMembers[CommodityTypes::SysCommodity], ElementsAre(Index("Ore")));
    // Ore is in two lists at once: a type can have several system types, and each one set adds it
    // to another list.
    EXPECT_THAT(CommodityTypes::SysTypeMembers[CommodityTypes::SysSectorSim], ElementsAre(Index("Ore")));
    // Slag has no bit set and is in none of the lists checked above.
    EXPECT_EQ(Com("Slag").SystemType, 0);
    // Bits 3 and 4 give 8 + 16 = 24, one bit for each of the two lists that hold Ore. The unknown
    // 'gold' warned and set no bit.
    EXPECT_EQ(ore.SystemType, 1 << 3 | 1 << 4);
}

// Every line that asks (a warning or an error) asks once with StrictIni 2.
TEST_F(ComTypeBlockTest, OneBoxPerLineThatAsks) {
    // With this setting a message box goes with each warning and error line. The log itself stays
    // the same, so the list of the first test serves here too.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    const std::vector<std::string> lines = ReadData("ComTypes.ini");
    EXPECT_THAT(lines, ElementsAreArray(kComTypesLog));
    // Information lines start with a blank, so the first character is enough to tell the kinds
    // apart: Ore asks 10 times, Blaster 16, Shield once and Slag 3 times, which makes 30.
    const auto asks = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return !line.empty() && (line[0] == '.' || line[0] == '-');
    });
    EXPECT_EQ(asks, 30);
    // The literal 30 above guards the count itself; this compares it with the boxes really shown,
    // so a line that asks twice or not at all is caught.
    EXPECT_EQ(static_cast<long>(ShownMessageBoxTexts().size()), asks);
}

// Every line of HotKeyActivate and HotKeyUseMode registers a key action of its
// own after the fourteen built-in ones; the data reset forgets them.
TEST_F(ComTypeBlockTest, HotKeysRegisterKeyActionsUntilTheDataReset) {
    ReadData("ComTypes.ini");
    // The built-in actions have the numbers 0 to 13, so the first hot key line of the file gets
    // 14. Blaster's two lines come before Shield's, which gets 16.
    EXPECT_EQ(Com("Blaster").HotKeyActivate, 14);
    EXPECT_EQ(Com("Blaster").HotKeyUseMode, 15);
    EXPECT_EQ(Com("Shield").HotKeyActivate, 16);
    EXPECT_EQ(KeyActionNames.at(16), "Trigger");
    ResetData();
    // The count falls back from 17 to the built-in actions alone. Without that, each new load of
    // the data would add the same hot keys again under higher numbers.
    EXPECT_EQ(KeyActionCount, 14);
}

// A later file names, in a step an earlier file made, a type only it
// registers; after loading, a step that uses no ammunition holds the empty list.
TEST_F(ComTypeBlockTest, LaterTypesInEarlierRecordsAndTheCompaction) {
    ReadData("ComTypes.ini");
    // Blaster's block uses Plasma before Plasma's own block comes, and the line is accepted: the
    // type names of a file are known before its blocks are read. Edit,1 reopens records that
    // ComTypes.ini made, while Drill makes new ones.
    WriteGameFile("Gamedata/Later.ini", "[SHIPTYPE=Drone]\n[/SHIPTYPE]\n"
                                        "[COMTYPE=Blaster]\n"
                                        "UseMode=Edit,1\n"
                                        "AIUsageWeaponAgainst=Drone\n"
                                        "ActionStep=Edit,1\n"
                                        "AmmoDec=New\n"
                                        "Plasma=7\n"
                                        "AmmoDec=End\n"
                                        "ActionStep=End\n"
                                        "UseMode=End\n"
                                        "[/COMTYPE]\n"
                                        "[COMTYPE=Plasma]\n"
                                        "SystemType=AMMO\n"
                                        "CargoImage=0\n"
                                        "TitleImage=0\n"
                                        "[/COMTYPE]\n"
                                        "[COMTYPE=Drill]\n"
                                        "CargoImage=0\nTitleImage=0\nEquipImage=0\n"
                                        "UseMode=New\n"
                                        "ActionStep=New\n"
                                        "AmmoDec=New\n"
                                        "Ore=4\n"
                                        "AmmoDec=End\n"
                                        "ActionStep=End\n"
                                        "UseMode=End\n"
                                        "[/COMTYPE]\n");
    // Blaster's second block draws no image warning, because the images from the first file are
    // still there. Plasma gives no EquipImage line and is warned; Drill's "EquipImage=0" spares it
    // the same warning.
    EXPECT_THAT(
        ReadData("Later.ini"),
        ElementsAre("   Loading Shiptype: Drone", "....WARNING: No ScannerImage loaded!",
                    "....WARNING: No EquipImage loaded, but no ScannerImage available to use instead!",
                    "....WARNING: No Image loaded!", "....WARNING: Mass = 0. Corrected to 1.",
                    "   Loading Commoditytype: Blaster", "    Overloading UseMode Nr. 1",
                    "     Overloading ActionStep Nr. 1", "      Loading AmmoDec",
                    "   Loading Commoditytype: Plasma",
                    "....WARNING: No EquipImage loaded and no CargoImage loaded to use instead!",
                    "   Loading Commoditytype: Drill", "    Loading new UseMode: Nr. 1",
                    "     Loading new ActionStep: Nr. 1", "      Loading AmmoDec"));
    const UseModeRecord& rapid = Com("Blaster").UseModes[0];
    // A new AIUsageWeaponAgainst line replaces the earlier choice: the two ships that had 1 are
    // back at 0, and only Drone, the third ship type, is set.
    EXPECT_THAT(rapid.AIUsageWeaponAgainst, ElementsAre(0, 0, 1));
    // The list grew from six to eight entries with Plasma (6) and Drill (7). AmmoDec=New opened it
    // without clearing it, so the 2 and the 1 from the first file stand beside the new 7.
    EXPECT_THAT(rapid.ActionSteps[0].AmmoDec, ElementsAre(2, 1, 0, 0, 0, 0, 7, 0));
    EXPECT_THAT(Com("Drill").UseModes[0].ActionSteps[0].AmmoDec, ElementsAre(4, 0, 0, 0, 0, 0, 0, 0));

    // Run this after all files are loaded: before it, a list has a place for each type and can be
    // written by index; after it, a list may be empty, and a reader has to check for that first.
    CommodityTypes::CompactAmmoDecTables();
    // Cells and Plasma are ammunition, so the list stays whole, Ore's 2 included: entries are
    // found by commodity index, and dropping single ones would shift the rest.
    EXPECT_THAT(rapid.ActionSteps[0].AmmoDec, ElementsAre(2, 1, 0, 0, 0, 0, 7, 0));
    // This step never named any commodity, so its list of zeros is given up.
    EXPECT_THAT(rapid.ActionSteps[1].AmmoDec, IsEmpty());
    EXPECT_THAT(Com("Shield").UseModes[0].ActionSteps[0].AmmoDec, IsEmpty());
    // Ore is no ammunition: a step that names only it uses none.
    EXPECT_THAT(Com("Drill").UseModes[0].ActionSteps[0].AmmoDec, IsEmpty());
}

// A block that ends with a use mode, a step and its AmmoDec list open leaves
// them open for the next block of the file; a type without such records
// stores nothing through them, and its own keys work once they are closed.
TEST_F(ComTypeBlockTest, ListsLeftOpenNeverStoreIntoAnotherType) {
    // Gun ends with its second mode, that mode's first step and the step's AmmoDec list open. Rock
    // has no mode at all, so its lines reach each open level in turn: Gun=3 the list, Speed=2 the
    // step and Name=Pebble the mode, with an End line between them to close one level at a time.
    WriteGameFile("Gamedata/Open.ini", "[COMTYPE=Gun]\n"
                                       "CargoImage=0\nTitleImage=0\nEquipImage=0\n"
                                       "UseMode=New\nUseMode=End\n"
                                       "UseMode=New\nActionStep=New\nAmmoDec=New\n"
                                       "[/COMTYPE]\n"
                                       "[FRACTION=Rebels]\n[/FRACTION]\n"
                                       "[COMTYPE=Rock]\n"
                                       "Gun=3\n"
                                       "AmmoDec=End\n"
                                       "Speed=2\n"
                                       "ActionStep=End\n"
                                       "Name=Pebble\n"
                                       "UseMode=End\n"
                                       "TypeName=Rock\n"
                                       "CargoImage=0\nTitleImage=0\nEquipImage=0\n"
                                       "[/COMTYPE]\n");
    // Gun's closing line is taken for a commodity name, so the checks at a block's end are not
    // made for it. The FRACTION block in between is read normally and does not close the open
    // records. The End lines in Rock work without a log line of their own.
    EXPECT_THAT(ReadData("Open.ini"),
                ElementsAre("   Loading Commoditytype: Gun", "    Loading new UseMode: Nr. 1",
                            "    Loading new UseMode: Nr. 2", "     Loading new ActionStep: Nr. 1",
                            "      Loading AmmoDec",
                            "......WARNING: Can't set AmmoDec '[/COMTYPE]'. Commodity not found.",
                            "   Loading Fraction: Rebels", "   Loading Commoditytype: Rock",
                            "      Ignoring Line 'Gun=3': UseMode Nr. 2 does not exist in this type.",
                            "      Ignoring Line 'Speed=2': UseMode Nr. 2 does not exist in this type.",
                            "     Ignoring Line 'Name=Pebble': UseMode Nr. 2 does not exist in this type."));
    // TypeName comes after UseMode=End, when no record is open any more, so it reaches the type
    // itself.
    EXPECT_EQ(Com("Rock").TypeName, "Rock");
    // Neither the ignored lines nor the End lines made a mode in Rock.
    EXPECT_EQ(Com("Rock").UseModeCount(), 0);
    // The step of Gun was never closed: it keeps its zeros.
    EXPECT_EQ(Com("Gun").UseModes.at(1).ActionSteps.at(0).ActionStepDelay, 0);
}

// Each key's extremes, run once under the sanitizers: integers wrap in 32
// bits, bytes keep their low 8 bits, records named out of range are refused.
TEST_F(ComTypeBlockTest, ExtremeValuesStoreNothingOutOfRange) {
    WriteGameFile("Gamedata/Edge.ini", "[COMTYPE=Edge]\n[/COMTYPE]\n");
    ReadData("Edge.ini");
    // Edge is the only commodity type here, so its index is 0 and the lists by commodity have one
    // entry, which the cases read with at(0).
    const int32_t row = Index("Edge");
    // Lines are given to the block parser in order, Holds then judges the row, and What names the
    // case when it fails.
    struct Case {
        std::vector<const char*> Lines;
        std::function<bool(const CommodityRow&)> Holds;
        const char* What;
    };
    // Reads the first step of the first mode. That is the step a case just made only because its
    // lines begin with UseMode=ResetAll; at() throws if either record is missing.
    const auto step = [](const CommodityRow& r) -> const ActionStepRecord& {
        return r.UseModes.at(0).ActionSteps.at(0);
    };
    // ResetAll comes first because the cases share one row: without it a mode left by an earlier
    // case would stay number 1 and the new one would come after it.
    const std::vector<const char*> inStep = {"UseMode=ResetAll", "UseMode=New", "ActionStep=New"};
    const auto withStep = [&inStep](std::initializer_list<const char*> lines) {
        std::vector<const char*> all = inStep;
        all.insert(all.end(), lines);
        return all;
    };
    // MaxEquipped and LowAmmo add 1, so 2147483647 wraps to INT_MIN. $FFFFFFFF is read as
    // hexadecimal and gives -1, and a NaN text gives the integer 0. In the byte fields -1 becomes
    // 255 and 256 becomes 0. A real too large for a float becomes infinity. For the step numbers,
    // 2 is taken with one step present, while both extremes are refused and leave what was there.
    const Case cases[] = {
        {{"MaxEquipped=2147483647"}, [](auto& r) { return r.MaxEquipped == INT_MIN; }, "MaxEquipped wraps"},
        {{"MaxEquipped=-1"}, [](auto& r) { return r.MaxEquipped == 0; }, "MaxEquipped -1 is no limit"},
        {{"LowAmmo=New", "Edge=2147483647", "LowAmmo=End"},
         [](auto& r) { return r.LowAmmo.at(0) == INT_MIN; },
         "LowAmmo wraps"},
        {{"AmmoCategoryList=New", "Guns=-1", "AmmoCategoryList=End"},
         [](auto& r) { return r.AmmoCategoryList.at(0) == 0; },
         "AmmoCategoryList -1 + 1"},
        {{"PriceStep=nan", "MinPrice=$FFFFFFFF", "CargoWidth=99999999999"},
         [](auto& r) { return r.PriceStep == 0 && r.MinPrice == -1; },
         "integers from odd texts"},
        {{"SellPriceMult=1e99", "ExitSpeed=nan,-1e99"},
         [](auto& r) { return std::isinf(r.SellPriceMult) && std::isnan(r.ExitSpeedMin); },
         "huge reals"},
        {{"IsAmmo=-1", "HideAmmoBar=2147483647", "Collectable=256"},
         [](auto& r) { return r.IsAmmo == 255 && r.HideAmmoBar == 255 && r.Collectable == 0; },
         "bytes"},
        {{"PENode=Edit,2147483647", "PENode=Edit,-2147483648", "XPos=5"},
         [](auto& r) { return r.PENodeCount() == 0; },
         "PENode numbers out of range"},
        {{"UseMode=ResetAll", "UseMode=Edit,0", "Name=x"},
         [](auto& r) { return r.UseModeCount() == 0; },
         "UseMode 0"},
        {withStep({"NextActionStep=2147483647", "LastActionStep=-2147483648", "NextActionStep=2"}),
         [step](auto& r) { return step(r).NextActionStep == 2 && step(r).LastActionStep == 0; },
         "step numbers"},
        {withStep({"ActionDelay=nan,-5", "ActionStepDelay=-2147483648", "ActionStep=End"}),
         [step](auto& r) {
             // The bounds become 0 for the NaN and -5 as given, and 14 completes the third entry.
             // Closing the step replaces only a delay of exactly zero, so INT_MIN stays. The same
             // test for zero keeps a NaN volume, which equals nothing, but replaces a pitch of -0,
             // which equals 0, by 1.
             return step(r).ActionDelay == std::array<int32_t, 3>{0, -5, 14} &&
                    step(r).ActionStepDelay == INT_MIN;
         },
         "ActionDelay and a negative delay kept at closing"},
        {withStep({"ActiveSoundVol=nan", "ActiveSoundPitch=-0", "ActionStep=End"}),
         [step](auto& r) { return std::isnan(step(r).ActiveSoundVol) && step(r).ActiveSoundPitch == 1.0f; },
         "NaN volume kept, negative zero pitch completed"},
        {withStep({"AmmoDec=New", "Edge=-2147483648", "AmmoDec=End"}),
         [step](auto& r) { return step(r).AmmoDec.at(0) == INT_MIN; }, "AmmoDec amount"},
        {{"UseMode=ResetAll", "UseMode=New", "MassMult=nan", "AIUsageWeaponAgainst=,,", "UseMode=End"},
         [](auto& r) { return std::isnan(r.UseModes.at(0).MassMult); },
         "NaN mass factor"},
        {{"TechData=New", "TechData=New", "x=1", "TechData=End"},
         [](auto& r) {
             // The second New inside the open list is not stored as text. One line gives two
             // entries: the whole text and the line itself, both "x=1".
             return r.TechData == std::vector<std::string>{"x=1", "x=1"};
         },
         "TechData New inside"},
    };
    // The row keeps what earlier cases stored, so the order of the cases matters to any that does
    // not reset what it checks.
    for (const Case& c : cases) {
        // Fresh parser state for each case: several leave a step or a mode open, and with shared
        // state the next case's lines would go into that record.
        ParserVars vars;
        KeySeenFlags seen{};
        // The lines go straight to the block parser, without a file, a block header or an end
        // line, so the checks at a block's end play no part here.
        for (const char* line : c.Lines)
            ParseComTypeLine(line, row, 2, vars, seen);
        // The row is looked up by index after the lines are parsed, so the check sees what this
        // case stored.
        EXPECT_TRUE(c.Holds(CommodityTypes::Types[static_cast<size_t>(row)])) << c.What;
    }
}

} // namespace
