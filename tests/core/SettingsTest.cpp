/*
 * Checks how settings are found by key, reset to their defaults and stored from text. Catalogue
 * entries point straight at fields of global objects such as General, so storing through an entry
 * changes the setting itself. No fixture resets these globals between tests, so a test first
 * assigns the values it depends on, and what SetDefaultSettings does not touch stays changed for
 * the tests that follow.
 */
#include "core/Language.h"
#include "core/Log.h"
#include "core/SettingsCatalogue.h"
#include "core/Text.h"
#include "loading/SystemIni.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Keys are lowered before they go into the set, so two that differ only in case count as
// duplicates, in line with the lookup. The sizes are exact: adding or removing a setting means
// changing the number here too.
TEST(SettingsCatalogueTest, GeneralHoldsEveryKeyOnce) {
    const auto& general = GeneralCatalogue();
    EXPECT_EQ(general.size(), 171u);
    std::set<std::string> keys;
    for (const auto& e : general)
        EXPECT_TRUE(keys.insert(ToLower(e.Key)).second) << e.Key;
    EXPECT_EQ(SystemCatalogue().size(), 24u);
}

TEST(SettingsCatalogueTest, KeysAreFoundWithoutRegardToCase) {
    const SettingEntry* e = FindSetting(GeneralCatalogue(), "3dsoundfulldist");
    // Stops the test on a missing key, because the next line dereferences the entry.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::get<int32_t*>(e->Target), &General.SoundFullDist3D);
    EXPECT_EQ(FindSetting(GeneralCatalogue(), "NoSuchKey"), nullptr);
    // GameSpeed is a key of the general catalogue, so this lookup must fail: a search stays inside
    // the catalogue it is given.
    EXPECT_EQ(FindSetting(SystemCatalogue(), "GAMESPEED"), nullptr);
}

// The values assigned first differ from the defaults checked below; otherwise a field that
// SetDefaultSettings skipped could pass unnoticed. A new default needs both its scramble and its
// check.
TEST(SettingsDefaultsTest, EveryDefaultComesBack) {
    // Scramble what the defaults must restore.
    General.GameSpeed = 9.0f;
    General.CamShakeYFactor = 9.0f;
    General.SaveGameFolder = "Elsewhere/";
    General.StartScenario = "Old";
    General.DefaultMusicFlags = 5;
    General.ComCollectSoundRange = 7;
    General.SectorMinX = 1;
    General.DefaultKeyList = {1, 2};
    General.StarParallaxLayerZValue = {0.5f};
    General.ComAttractGfxColor = {1, 2, 3};
    General.SoundFullDist3D = 1;
    System.GfxDepth = 16;
    System.GlobalFlipMode = 1;
    System.StrictIni = 0;
    System.AudioDriver = "FMod";
    System.ShipSectDefObjNum = 1;
    Style.ClrImageMask = {255, 0, 255};
    LanguageUnits.SpeedUnitMult = 1.0f;
    TotalVolumeMult = SoundVolumeMult = MusicVolumeMult = 0.25f;
    ScannerLineValues.fill(0.0f);
    ScanLineDir.fill(1);
    fTimeMult = 3.0f;
    Language::Text.assign(Language::TextCount, "x");

    EXPECT_EQ(SetDefaultSettings(), 1);

    EXPECT_FLOAT_EQ(General.GameSpeed, 0.07f);
    // The float nearest to one third.
    EXPECT_FLOAT_EQ(General.CamShakeYFactor, 0.33333334f);
    EXPECT_EQ(General.SaveGameFolder, "Savegames/");
    EXPECT_EQ(General.StartScenario, "");
    EXPECT_EQ(General.DefaultMusicFlags, -1);
    EXPECT_EQ(General.ComCollectSoundRange, -1);
    EXPECT_EQ(General.SectorMinX, -45000);
    EXPECT_TRUE(General.DefaultKeyList.empty());
    EXPECT_TRUE(General.StarParallaxLayerZValue.empty());
    EXPECT_EQ(General.ComAttractGfxColor, (RGBColour{0, 0, 0}));
    EXPECT_EQ(General.SoundFullDist3D, 100);
    EXPECT_EQ(System.GfxDepth, 32);
    EXPECT_EQ(System.GlobalFlipMode, -1);
    EXPECT_EQ(System.StrictIni, 2);
    EXPECT_EQ(System.AudioDriver, "Sonomix");
    EXPECT_EQ(System.ShipSectDefObjNum, 15);
    EXPECT_EQ(Style.ClrImageMask, (RGBColour{0, 0, 0}));
    EXPECT_FLOAT_EQ(LanguageUnits.SpeedUnitMult, 50.0f);
    EXPECT_FLOAT_EQ(TotalVolumeMult, 1.0f);
    EXPECT_FLOAT_EQ(MusicVolumeMult, 1.0f);
    EXPECT_EQ(ScannerLineValues, (std::array<float, 7>{-121, 0, -30, 193, 121, 121, -60}));
    EXPECT_EQ(ScanLineDir, (std::array<uint8_t, 7>{}));
    EXPECT_FLOAT_EQ(fTimeMult, 1.0f);
    // The size is asserted before the first text is read, since indexing an empty list would be
    // undefined.
    ASSERT_EQ(Language::Text.size(), static_cast<size_t>(Language::TextCount));
    EXPECT_EQ(Language::Text[0], "");
}

// The counterpart of the test above: these fields must survive SetDefaultSettings, so giving one
// of them a default breaks this test. The values remain set after the test ends.
TEST(SettingsDefaultsTest, SettingsWithoutDefaultKeepTheirLastValue) {
    System.GfxWidth = 1024;
    System.GfxHeight = 768;
    System.AllowAlphaChannel = 1;
    System.AngleStep = 5;
    System.AudioDriverParams = {1, 2};
    General.PriceMode = 1;
    General.PriceStepDelay = 3.5f;
    General.FractionDefault = 4;
    General.MusicStartupDelay = 700;

    SetDefaultSettings();

    EXPECT_EQ(System.GfxWidth, 1024);
    EXPECT_EQ(System.GfxHeight, 768);
    EXPECT_EQ(System.AllowAlphaChannel, 1);
    EXPECT_EQ(System.AngleStep, 5);
    EXPECT_EQ(System.AudioDriverParams, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(General.PriceMode, 1);
    EXPECT_FLOAT_EQ(General.PriceStepDelay, 3.5f);
    EXPECT_EQ(General.FractionDefault, 4);
    EXPECT_EQ(General.MusicStartupDelay, 700);
}

TEST(SettingsCatalogueTest, NumberFormsFollowTheDataRules) {
    // The four keys must exist in the general catalogue, because the entries are dereferenced
    // below.
    const SettingEntry* byte = FindSetting(GeneralCatalogue(), "AlternativeControl");
    const SettingEntry* real = FindSetting(GeneralCatalogue(), "GameSpeed");
    const SettingEntry* mask = FindSetting(GeneralCatalogue(), "DefaultMusicFlags");
    const SettingEntry* image = FindSetting(GeneralCatalogue(), "IngameQuickHelpImage");
    // 257 is 256 + 1, so storing it in a byte keeps 1, and the call still reports success instead
    // of refusing the value.
    EXPECT_TRUE(StoreNumberValue(*byte, "257"));
    EXPECT_EQ(General.AlternativeControl, 1); // low 8 bits
    EXPECT_TRUE(StoreNumberValue(*real, "0.5"));
    EXPECT_FLOAT_EQ(General.GameSpeed, 0.5f);
    // 4294967296 is 2^32, which needs a 64-bit target; cut to 32 bits it would read back as 0.
    EXPECT_TRUE(StoreNumberValue(*mask, "4294967296"));
    EXPECT_EQ(General.DefaultMusicFlags, 4294967296LL);
    EXPECT_FALSE(StoreNumberValue(*image, "x.png"));
    // Puts GameSpeed and DefaultMusicFlags back, so the numbers stored here do not leak into later
    // tests.
    SetDefaultSettings();
}

} // namespace
