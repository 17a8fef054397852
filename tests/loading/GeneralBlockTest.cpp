/*
 * Checks how settings blocks turn ini lines into the global settings, first with single blocks and
 * then with whole mod activations. The block tests read a fixture file, or pass one line straight
 * to ParseGeneralLine, and compare the log lines and the stored values. The activation test loads
 * one mod twice with different menu data between the runs. Because the settings are globals and
 * some have no default, they outlive a reset, and tests set such values themselves before they
 * rely on them.
 */
#include "loading/BlockTestSupport.h"

#include "core/Gfx.h"
#include "core/Input.h"
#include "core/SettingsCatalogue.h"
#include "loading/GeneralBlock.h"
#include "loading/ScenInfo.h"
#include "types/CutsceneTypes.h"
#include "types/MusicTypes.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Prepares the names that a GENERAL block can refer to: key functions, a scenario and the types of
// GeneralTypes.ini. A name without such an entry leads to a warning instead of a value.
class GeneralBlockTest : public BlockFolderTest {
  protected:
    void SetUp() override {
        // Has to run first: the scenario below is added to CurrentMod, which must exist by then.
        BlockFolderTest::SetUp();
        InitKeyBindings();
        auto scenario = std::make_shared<ScenInfo>();
        scenario->ScenName = "First Steps";
        CurrentMod->ScenarioList.push_back(scenario);
        General.PriceStepDelay = 0.5f; // no default: keep the end check quiet about it
        ReadData("GeneralTypes.ini");
    }
};

// Sets two groups of values away from their defaults. GameSpeed and the Z values must come back to
// the default; the fraction, price and music settings have none and must survive
// SetDefaultSettings unchanged. The second round repeats this after a block was read, when the key
// list is filled and has to be emptied again.
TEST_F(GeneralBlockTest, DefaultsAndTheSettingsWithoutOne) {
    General.FractionDefault = 3;
    General.PriceMode = 1;
    General.MusicStartupDelay = 777;
    General.GameSpeed = 9.0f;
    General.StarParallaxLayerZValue = {1.0f};
    for (int activation = 0; activation < 2; ++activation) {
        SetDefaultSettings();
        // Set after the defaults, so that whatever they put here, the read at the end of the round
        // asks no questions.
        System.StrictIni = 0;
        EXPECT_EQ(General.GameSpeed, 0.07f);
        EXPECT_EQ(General.CamShakeYFactor, 0.33333334f);
        EXPECT_EQ(General.CamShakeDelay, 16.666666f);
        EXPECT_EQ(General.SaveGameFolder, "Savegames/");
        EXPECT_EQ(General.DefaultMusicFlags, -1);
        EXPECT_EQ(General.ComCollectSoundRange, -1);
        EXPECT_EQ(General.SectorMinX, -45000);
        EXPECT_TRUE(General.StarParallaxLayerZValue.empty());
        EXPECT_TRUE(General.DefaultKeyList.empty());
        EXPECT_EQ(General.FractionDefault, 3);
        EXPECT_EQ(General.PriceMode, 1);
        EXPECT_EQ(General.MusicStartupDelay, 777);
        EXPECT_EQ(General.PriceStepDelay, 0.5f);
        ReadData("GeneralLists.ini"); // an activation that reads data between the defaults
        EXPECT_EQ(General.FractionDefault, 1);
        // The read above stored 1, so the value is put back to 3 for the next round to show again
        // that the defaults leave it alone.
        General.FractionDefault = 3;
    }
}

// Every value form through a real block, with the log lines the block writes.
TEST_F(GeneralBlockTest, ValueFormsAndTheirLogLines) {
    // These four start with values that the block must visibly treat in different ways: GameIntro
    // is overwritten with 0, GameIntro2 keeps its 5 because the named cutscene is unknown,
    // FractionDefault falls back to 0 with a warning, and the loaded sound is dropped.
    General.GameIntro = 7;
    General.GameIntro2 = 5;
    General.FractionDefault = 1;
    General.ComCollectSound = CustomSound::Load("Sfx/beep.wav", 0);
    // The order is part of the check, since each line is written as its key is read. The last
    // warning follows from the counts tested further down: two parallax layers but one Z value.
    EXPECT_THAT(
        ReadData("GeneralForms.ini"),
        ElementsAre(
            "   Loading general settings", "....WARNING: ScannerRangeDefault invalid - lowered to 46340",
            "....WARNING: PriceHistoryLength below 2. Set to 2.", "    MenuIntro: intro",
            "....WARNING: GameIntro2 invalid. Cutscene does not exist.", "    KillBountyFTType: Bounty",
            "....WARNING: FractionDefault invalid - Indicated Fraction doesn't exist or wasn't "
            "recognized. Set to 0.",
            "....WARNING: Can't set StartScenario - 'Nowhere' does not exist.", "    Gfx loaded: icon.png",
            "    Gfx loaded: bar.png", "    Gfx loaded: icon.png", "----ERROR: Can't load Gfx: missing.png",
            "    Gfx loaded: bar.png", "    Sfx loaded: beep.wav",
            "....WARNING: Can't understand Line 'Nonsense = 1'. Maybe it's broken?",
            "....WARNING: GlobalMassMult = 0.0. Corrected to 0.000001.",
            "....WARNING: Not as many 'StarParallaxLayerZValues as 'StarParallaxLayers. May cause "
            "Errors!"));

    // Double holds the byte, integer and float settings of the table exactly, so one comparison
    // serves them all. Expected floats keep their "f" suffix, because 0.000001 as a double differs
    // from the float that is stored.
    struct Case {
        const char* key;
        double actual, expected;
    };
    // Byte settings wrap around instead of being clamped: 300 - 256 = 44, and -1 becomes 255.
    // Fractions are cut, so 47.5 gives 47. The music flags need more than 32 bits: 1095216660480
    // is 255 times 2^32. The radar range of -5 stays as it is, so the limit of 46340 works upwards
    // only.
    const Case numbers[] = {
        {"GameSpeed", General.GameSpeed, 0.5f},
        {"SlowMotion without a value", General.SlowMotion, 0},
        {"StarFieldType 300", static_cast<double>(General.StarFieldType), 44},
        {"HUDFlicker -1", static_cast<double>(General.HUDFlicker), 255},
        {"StarCount 47.5", static_cast<double>(General.StarCount), 47},
        {"DefaultMusicFlags", static_cast<double>(General.DefaultMusicFlags), 1095216660480.0},
        {"ComAttractGfxColor red", static_cast<double>(General.ComAttractGfxColor[0]), 44},
        {"ComAttractGfxColor green", static_cast<double>(General.ComAttractGfxColor[1]), 255},
        {"ComAttractGfxColor blue", static_cast<double>(General.ComAttractGfxColor[2]), 0},
        {"ScannerRangeDefault", static_cast<double>(General.ScannerRangeDefault), 46340},
        {"ShipRadarRangeDefault", static_cast<double>(General.ShipRadarRangeDefault), 46340},
        {"StationRadarRangeDefault", static_cast<double>(General.StationRadarRangeDefault), -5},
        {"PriceHistoryLength", static_cast<double>(General.PriceHistoryLength), 2},
        {"MenuIntro", static_cast<double>(General.MenuIntro), 1},
        {"GameIntro 0", static_cast<double>(General.GameIntro), 0},
        {"GameIntro2 unknown", static_cast<double>(General.GameIntro2), 5},
        {"KillBountyFTType", static_cast<double>(General.KillBountyFTType), 1},
        {"FractionDefault 0", static_cast<double>(General.FractionDefault), 0},
        {"GlobalMassMult", General.GlobalMassMult, 0.000001f},
        {"PriceStepDelay", General.PriceStepDelay, 0.5f},
    };
    for (const Case& c : numbers)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.key;

    EXPECT_EQ(General.SaveGameFolder, "Saves/");
    // An unknown scenario leaves the setting empty, and the unknown name is not stored.
    EXPECT_EQ(General.StartScenario, "");
    ASSERT_NE(General.CollisionSound, nullptr);
    EXPECT_EQ(General.ComCollectSound, nullptr);
    ASSERT_NE(General.IngameQuickHelpImage, nullptr);
    EXPECT_FLOAT_EQ(General.IngameQuickHelpImage->HandleX(), 3.0f);
    // The second line replaced the second layer only; layers load unique and keep their handle.
    ASSERT_EQ(General.StarParallaxLayer.size(), 2u);
    EXPECT_EQ(General.StarParallaxLayer[0]->Width(), 8);
    EXPECT_EQ(General.StarParallaxLayer[1]->Width(), 8);
    // Same width but two separate objects: a unique load does not share an image between layers.
    EXPECT_NE(General.StarParallaxLayer[0], General.StarParallaxLayer[1]);
    EXPECT_FLOAT_EQ(General.StarParallaxLayer[1]->HandleX(), 0.0f);
    EXPECT_EQ(Gfx::Find("Gfx/bar.png"), nullptr) << "unique images are never handed out again";
    EXPECT_THAT(General.StarParallaxLayerZValue, ElementsAre(0.5f));
}

// The sub-lists: rows of IDs and values, "New" keeping what was set, "Reset"
// only outside the list, and a list left open reading "[/GENERAL]" as a row.
TEST_F(GeneralBlockTest, SongAndKeySubLists) {
    // A value the list does not assign, so that the 1 expected below must come from the song's
    // place in the list, counted from 0.
    MusicTypes::Types[1].DefaultSongList = 9;
    EXPECT_THAT(ReadData("GeneralLists.ini"),
                ElementsAre("   Loading general settings", "     Loading DefaultKeyList",
                            "......WARNING: Can't set Key: 'Jump'. Functionname not found.",
                            "    Loading DefaultSongList",
                            ".....WARNING: Can't set Music 'Silence' to DefaultSongList. Music not found.",
                            "     Loading DefaultKeyList",
                            "......WARNING: Can't set Key: '[/GENERAL]'. Functionname not found.",
                            "   Loading general settings"));
    EXPECT_EQ(MusicTypes::Types[0].DefaultSongList, 0);
    EXPECT_EQ(MusicTypes::Types[1].DefaultSongList, 1);
    // The list is sized for all key functions at once, not row by row. Functions that no row named
    // stay at 0, as SpeedUp does.
    ASSERT_EQ(General.DefaultKeyList.size(), 14u);
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexTurnLeft)], 65);
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexTurnRight)], 39);
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexFireWeapon)], 32);
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexSpeedUp)], 0);
    EXPECT_EQ(General.FractionDefault, 1);
    EXPECT_EQ(General.StartScenario, "First Steps");
    EXPECT_EQ(General.SaveGameFolder, "Saves/");
}

// Feeds one line to the parser without a file. "reset" in lower case works as well, and afterwards
// the parser is still at the key lines: unlike "New", a reset does not open the list, so the next
// line is read as a normal key.
TEST_F(GeneralBlockTest, SongListResetMarksEverySongUnused) {
    for (MusicRow& song : MusicTypes::Types)
        song.DefaultSongList = 4;
    ParserVars vars;
    KeySeenFlags seen{};
    ParseGeneralLine("DefaultSongList = reset", 2, vars, seen);
    for (const MusicRow& song : MusicTypes::Types)
        EXPECT_EQ(song.DefaultSongList, -1);
    EXPECT_EQ(vars.SubState, GeneralKeyLines);
}

// A key row met while the list was never sized stores nothing past its end
// and asks nothing; the row's other entries still apply.
TEST_F(GeneralBlockTest, KeyRowBeyondAnUnsizedListIsSkipped) {
    // Makes TurnLeft the last valid index, so that in one row TurnLeft can be stored while
    // ShowHelp lies past the end.
    General.DefaultKeyList.assign(static_cast<size_t>(KeyIndexTurnLeft) + 1, 0);
    // Drops the lines that SetUp's read of GeneralTypes.ini wrote, or the exact match below would
    // see them.
    TakeLogLines();
    ParserVars vars;
    // Puts the parser inside the key list directly, without the line that opens it.
    vars.SubState = GeneralKeyList;
    KeySeenFlags seen{};
    ScriptMessageBoxAnswers({});
    // Names and values pair up by position, 72 for ShowHelp and 37 for TurnLeft. Skipping the
    // first name must also skip its value, or TurnLeft would get 72.
    ParseGeneralLine("ShowHelp, TurnLeft = 72, 37", 2, vars, seen);
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("......WARNING: Can't set Key: 'ShowHelp'. DefaultKeyList is not open."));
    EXPECT_EQ(General.DefaultKeyList.size(), static_cast<size_t>(KeyIndexTurnLeft) + 1);
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexTurnLeft)], 37);
}

// Savegames are written into this folder: one outside the game folder is
// refused without a line of its own in the log (the platform says why on
// standard error) and without a question.
TEST_F(GeneralBlockTest, SaveGameFolderStaysInsideTheGameFolder) {
    // With 0 no question would be asked in any case, and the check for shown message boxes would
    // prove nothing.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    EXPECT_THAT(ReadData("GeneralUnsafe.ini"), ElementsAre("   Loading general settings"));
    EXPECT_EQ(General.SaveGameFolder, "/");
    EXPECT_TRUE(ShownMessageBoxTexts().empty());
}

} // namespace

#include "ActivationFolderTest.h"

#include "core/GameState.h"
#include "core/Language.h"
#include "loading/ModInfo.h"
#include "types/FractionTypes.h"
#include "types/ReputationTypes.h"

namespace {

// The settings blocks read by two real activations of one mod: what each block
// sets arrives, end checks see the settings as they stand when their block
// ends, and the settings without a default outlive the second activation.
class SettingsBlocksActivationTest : public ActivationFolderTest {
  protected:
    // The base makes the game folder that the copies go into, and the Gfx folder must exist before
    // copy_file can write there. Scan runs last, when the mod's files and system.ini are in place,
    // so that FindMod can find the mod. The font comes from the system, and copy_file throws if it
    // is not installed at that path.
    void SetUp() override {
        ActivationFolderTest::SetUp();
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "loading" / "fixtures" / "blocks-mod",
                              root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(std::filesystem::path(root_) / "MODS/m/Gfx");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   std::filesystem::path(root_) / "MODS/m/Gfx/font.ttf");
        Write("system.ini", kSystemIni);
        Scan();
    }
    void TearDown() override {
        // Puts the global settings back while the base fixture is still up. Those without a
        // default keep the values of this test for whatever runs later in the same process.
        SetDefaultSettings();
        ActivationFolderTest::TearDown();
    }
    void Activate() { ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("m"), 0, 0, 0, 0, 0), 1); }
};

TEST_F(SettingsBlocksActivationTest, BlocksArriveAndSettingsWithoutDefaultKeepTheirValue) {
    // Differs from the 3 that the mod's first menu data set, so the 3 found after the second
    // activation cannot be a leftover from before the test.
    Style.OptionsbarStep = 0;
    Activate();
    EXPECT_EQ(General.GameSpeed, 0.5f);
    EXPECT_EQ(General.FractionDefault, 1);
    ASSERT_NE(Style.DefaultFont, nullptr);
    EXPECT_EQ(Language::Text[148], " Go");
    ASSERT_EQ(Fraction::TypeCount(), 2);
    // A fraction takes over the style's radar colour when its own block ends. The first ended
    // before STYLE was read and got zeros; the second ended after it and got 1, 2, 3, 4. The order
    // of the blocks in the data therefore matters.
    EXPECT_EQ(Fraction::Types[0].ClrRadarShip, (RadarColour{0, 0, 0, 0})) << "ended before the STYLE block";
    EXPECT_EQ(Fraction::Types[1].ClrRadarShip, (RadarColour{1, 2, 3, 4}));
    EXPECT_EQ(Reputation::Types[0].MaxValue, 5);

    // Replaces the mod's menu data, so the second activation reads a file without the settings of
    // the first. What still has its old value afterwards was kept, not read again.
    std::filesystem::rename(std::filesystem::path(root_) / "MODS/m/Data/menudata2.ini",
                            std::filesystem::path(root_) / "MODS/m/Data/menudata.ini");
    Activate();
    // Back to the default, like the font, the language text and the fractions below: a new
    // activation clears these before it reads.
    EXPECT_EQ(General.GameSpeed, 0.07f);
    EXPECT_EQ(Style.DefaultFont, nullptr);
    EXPECT_EQ(Language::Text[148], "");
    EXPECT_EQ(Fraction::TypeCount(), 0);
    // No defaults: the values of the first activation stay.
    EXPECT_EQ(General.FractionDefault, 1);
    EXPECT_EQ(General.PriceMode, 1);
    EXPECT_EQ(General.PriceStepDelay, 2.0f);
    EXPECT_EQ(Style.OptionsbarStep, 3);
    EXPECT_EQ(Style.IngameMenuBGStretch, 1);
}

} // namespace
