/*
 * Checks how a style block fills the global Style settings, from the defaults through the single
 * value forms to the end check. The block tests set some Style fields beforehand, run a data file
 * through ReadData and compare the returned log as well as the fields. The order of the log
 * matters: loads and errors come first, then the "not loaded" warnings, then the corrected steps.
 * StyleCatalogue lists the settings with their key and form, and StyleKeySeenIndex tells which
 * keys are tracked as seen.
 */
#include "loading/BlockTestSupport.h"

#include "core/FontCache.h"
#include "core/Gfx.h"
#include "core/StyleCatalogue.h"
#include "loading/StyleBlock.h"

#include <gmock/gmock.h>

#include <set>

using ::testing::ElementsAreArray;

namespace {

class StyleBlockTest : public BlockFolderTest {};

// The "not loaded" warnings of the end check for every required key but the skipped ones.
std::vector<std::string> NotLoadedWarnings(const std::vector<std::string>& skipped) {
    // In the order in which the end check logs them. The log is compared element by element, so a
    // key moved here without moving in the check fails the tests.
    static const char* const kRequired[] = {"DefaultFont",
                                            "EMEquipSlotBG",
                                            "LMCommodityBG",
                                            "LMTraderBG",
                                            "TextAreaScrollUp",
                                            "TextAreaScrollDown",
                                            "WindowClose",
                                            "HUDRadarBG",
                                            "HUDRadarShipImgDefault",
                                            "HUDRadarStatImgDefault",
                                            "HUDRadarComImgDefault",
                                            "HUDRadarProjImgDefault",
                                            "HUDRadarSelfImgDefault",
                                            "HUDSpeedbarImg",
                                            "HUDSpeedbarOffImg",
                                            "HUDRealspeedbarImg",
                                            "HUDRealspeedbarOffImg",
                                            "HUDEnergybarImg",
                                            "HUDEnergybarOffImg",
                                            "HUDArmorbarImg",
                                            "HUDArmorbarOffImg",
                                            "RMArmorbarImg",
                                            "RMArmorbarOffImg",
                                            "AutoUseModeImage",
                                            "EquipInactiveImage",
                                            "EquipActiveImage",
                                            "HUDWeaponSelectBG",
                                            "HUDScannerBG"};
    std::vector<std::string> lines;
    for (const char* key : kRequired)
        if (std::find(skipped.begin(), skipped.end(), key) == skipped.end())
            lines.push_back("....WARNING: " + std::string(key) + " not loaded!");
    return lines;
}

// Takes its first list by value and returns it extended, so calls can be nested to build a log
// from several parts.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fields are first given values that differ from their defaults, so that a reset can be told from
// a field left alone. MainMenuBG and IngameMenuBG form a pair: both get an image, and only the
// second may keep it.
TEST_F(StyleBlockTest, DefaultsFollowTheCatalogueAndElevenSettingsKeepTheirValue) {
    // A setting added to or taken from the catalogue has to change this number too.
    ASSERT_EQ(StyleCatalogue().size(), 212u);
    Style.ClrWindowText = {9, 9, 9, 9};
    Style.HUDRadarBG = Gfx::Load("Gfx/bar.png");
    Style.OptionsbarStep = 4;
    Style.IngameMenuBGStretch = 1;
    Style.HUDScannerPredictionPointerInnerRadius = 33;
    Style.MainMenuBG = Gfx::Load("Gfx/bar.png");
    Style.IngameMenuBG = Gfx::Load("Gfx/icon.png");
    SetDefaultSettings();

    EXPECT_EQ(Style.ClrWindowText, (RGBAColour{0, 0, 0, 0}));
    EXPECT_EQ(Style.HUDRadarBG, nullptr);
    EXPECT_EQ(Style.MainMenuBG, nullptr);
    EXPECT_EQ(Style.CargoImgHLFlicker, (RealPair{1.0f, 1.0f}));
    EXPECT_EQ(Style.HUDRadarRetro, 1);
    EXPECT_EQ(Style.MainMenuBGStretch, 0);
    EXPECT_EQ(Style.HUDRadarRadiusInRange, 5000);
    EXPECT_EQ(Style.LMWidth, 600);
    EXPECT_EQ(Style.EMHeight, 440);
    EXPECT_EQ(Style.LoadingbarStep, 1);
    EXPECT_FLOAT_EQ(Style.HUDRadarY, 99.6f);
    EXPECT_FLOAT_EQ(Style.EquipSlotScrollSpeed, 0.06f);
    EXPECT_FLOAT_EQ(Style.LMY, 47.5f);
    EXPECT_FLOAT_EQ(Style.EMX, 50.0f);
    // The menus keep their look from one mod to the next.
    EXPECT_EQ(Style.OptionsbarStep, 4);
    EXPECT_EQ(Style.IngameMenuBGStretch, 1);
    EXPECT_EQ(Style.HUDScannerPredictionPointerInnerRadius, 33);
    EXPECT_NE(Style.IngameMenuBG, nullptr);
}

// Each value form through a real block: bytes cut to 8 bits, colours with
// missing entries, reals, whole numbers stored as reals, fonts, images with
// "0" for none, failed loads, and lines the block does not know.
TEST_F(StyleBlockTest, ValueFormsAndTheirLogLines) {
    // SetDefaultSettings leaves this field alone, so the test sets the 0 that calls up the
    // correction at the end of the log.
    Style.OptionsbarStep = 0;
    // These fields are filled beforehand so that a null afterwards shows that the block emptied
    // them.
    Style.LoadingBG = Gfx::Load("Gfx/icon.png");
    Style.HUDRadarBG = Gfx::Load("Gfx/icon.png");
    Style.LMMenuClickSound = CustomSound::Load("Sfx/beep.wav", 0);
    // "0" empties the default font without counting as given: it still warns.
    Style.DefaultFont = Font::Load("Gfx/font.ttf", 9);
    const std::vector<std::string> log = ReadData("StyleForms.ini");

    // DefaultFont is among the expected warnings, while the three keys passed to NotLoadedWarnings
    // were given in the block and must not warn.
    EXPECT_THAT(
        log, ElementsAreArray(Join(
                 Join({"   Loading style settings", "    Font loaded: font.ttf, 12",
                       "    Gfx loaded: bar.png", "    Gfx loaded: bar.png",
                       "----ERROR: Can't load Gfx: missing.png", "----ERROR: Can't load Font: nofont.ttf,10",
                       "    Sfx loaded: beep.wav", "----ERROR: Can't load Sfx: nothing.wav",
                       "....WARNING: Can't understand Line 'Unknown = 3'. Maybe it's broken?"},
                      NotLoadedWarnings({"HUDRadarBG", "HUDSpeedbarImg", "AutoUseModeImage"})),
                 {"....WARNING: HUDSpeedbarStep = 0. Corrected to 1.",
                  "....WARNING: OptionsBarStep = 0. Corrected to 1."})));

    // ClrCursor has only three entries, so it is padded with a 0 on both sides to fit the same
    // table.
    struct ColourCase {
        const char* key;
        RGBAColour actual, expected;
    };
    // Cutting to 8 bits keeps the remainder of 256, so that for example 300 becomes 44 and -1
    // becomes 255.
    const ColourCase colours[] = {
        {"ClrWindowText", Style.ClrWindowText, {255, 255, 0, 0}},
        {"ClrButtonText", Style.ClrButtonText, {44, 255, 0, 255}},
        {"ClrCursor", {Style.ClrCursor[0], Style.ClrCursor[1], Style.ClrCursor[2], 0}, {1, 2, 3, 0}},
    };
    for (const ColourCase& c : colours)
        EXPECT_EQ(c.actual, c.expected) << c.key;

    // Whole and real settings share one table by way of double. The exact comparison works for the
    // real ones because 47, 12.25, 0.5 and 2.5 have no rounding error as floats.
    struct NumberCase {
        const char* key;
        double actual, expected;
    };
    // HUDSpeedbarStep holds the 1 from the correction logged above, not the 0 that was read.
    const NumberCase numbers[] = {
        {"GUITintLM", static_cast<double>(Style.GUITintLM), 0},
        {"HUDRadarRetro", static_cast<double>(Style.HUDRadarRetro), 255},
        {"LoadingbarStep", static_cast<double>(Style.LoadingbarStep), 7},
        {"HUDSpeedbarStep", static_cast<double>(Style.HUDSpeedbarStep), 1},
        {"TextAreaYOffset", static_cast<double>(Style.TextAreaYOffset), 0},
        {"LMY", Style.LMY, 47},
        {"HUDRadarX", Style.HUDRadarX, 12.25},
        {"CargoImgHLFlicker 1", Style.CargoImgHLFlicker[0], 0.5},
        {"CargoImgHLFlicker 2", Style.CargoImgHLFlicker[1], 2.5},
    };
    for (const NumberCase& c : numbers)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.key;

    // Fatal, since the next line reads through the pointer. The same goes for the other ASSERT_NE
    // lines below.
    ASSERT_NE(Style.CargoDragSound, nullptr);
    EXPECT_EQ(Style.CargoDragSound->FileName, "Sfx/beep.wav");
    EXPECT_EQ(Style.CargoDropSound, nullptr);
    EXPECT_EQ(Style.LMMenuClickSound, nullptr);
    ASSERT_NE(Style.ButtonFont, nullptr);
    EXPECT_EQ(Style.ButtonFont->Size(), 12);
    EXPECT_EQ(Style.WindowCaptionFont, nullptr)
        << "a failed font drops the old one; no default font to fall back on";
    // Null, and yet the log has no "not loaded" warning for it. For this image the end check goes
    // by whether the key was given, not by whether an image is there.
    EXPECT_EQ(Style.HUDRadarBG, nullptr);
    EXPECT_EQ(Style.LoadingBG, nullptr);
    // Shared images get their handle in the middle, the three unique ones keep
    // theirs and are entries of their own.
    ASSERT_NE(Style.HUDSpeedbarImg, nullptr);
    ASSERT_NE(Style.AutoUseModeImage, nullptr);
    // Both come from bar.png, which is why the log names that file twice: once for the shared
    // entry and once for the unique one.
    EXPECT_NE(Style.HUDSpeedbarImg, Style.AutoUseModeImage);
    EXPECT_FLOAT_EQ(Style.HUDSpeedbarImg->HandleX(), 4.0f);
    EXPECT_FLOAT_EQ(Style.AutoUseModeImage->HandleX(), 0.0f);
    // The search ignores case and has to return the shared entry, although a unique one from the
    // same file exists.
    EXPECT_EQ(Gfx::Find("Gfx/BAR.png"), Style.HUDSpeedbarImg);
}

TEST(StyleCatalogueTest, EveryKeyOnceAndEveryFlaggedKeyAnImageOrTheDefaultFont) {
    std::set<std::string> keys;
    // insert reports false in second when the key is already in the set. Keys are lowered first,
    // so two that differ only in case count as duplicates.
    for (const StyleEntry& entry : StyleCatalogue())
        EXPECT_TRUE(keys.insert(ToLower(entry.Key)).second) << entry.Key;
    int flagged = 0;
    for (const StyleEntry& entry : StyleCatalogue()) {
        // A negative index means that the key is not tracked, so there is nothing to check about
        // its form.
        const int32_t seen = StyleKeySeenIndex(entry.Key);
        if (seen < 0) continue;
        ++flagged;
        EXPECT_TRUE(entry.Form == StyleForm::Image || entry.Form == StyleForm::UniqueImage ||
                    entry.Key == "DefaultFont")
            << entry.Key;
    }
    // One more than the 28 names in kRequired, so a tracked key does not by itself lead to a
    // warning when it is left out.
    EXPECT_EQ(flagged, 29);
}

// With nothing given, the whole required list has to appear. HUDSpeedbarStep draws no correction
// here because it is not 0, whereas OptionsbarStep was set to 0 by hand and is raised to 1.
TEST_F(StyleBlockTest, AnEmptyBlockAfterTheDefaultsWarnsOfEveryRequiredSetting) {
    Style.OptionsbarStep = 0;
    EXPECT_THAT(ReadData("StyleEmpty.ini"),
                ElementsAreArray(Join(Join({"   Loading style settings"}, NotLoadedWarnings({})),
                                      {"....WARNING: OptionsBarStep = 0. Corrected to 1."})));
    EXPECT_EQ(Style.OptionsbarStep, 1);
}

// A block that names everything says nothing at its end, and the secondary
// settings fall back on the main ones.
TEST_F(StyleBlockTest, ACompleteBlockEndsSilentlyAndFillsTheFallbacks) {
    // The block itself brings this to 2 before the end check, so no correction is logged.
    Style.OptionsbarStep = 0;
    const std::vector<std::string> log = ReadData("StyleComplete.ini");
    // The whole log is matched, so a required key left out of the block would add its warning and
    // fail the test.
    EXPECT_THAT(log, ElementsAreArray({"   Loading style settings", "    Font loaded: font.ttf,14",
                                       "    Gfx loaded: icon.png", "    Gfx loaded: icon.png",
                                       "    Gfx loaded: bar.png", "    Gfx loaded: icon.png"}));
    ASSERT_NE(Style.DefaultFont, nullptr);
    EXPECT_EQ(Style.DefaultFont->Size(), 14);
    // These fonts must be the default font itself. A second font of the same file and size would
    // not do.
    for (const FontRef& font : {Style.ButtonFont, Style.TextAreaFont, Style.TextAreaFontBig,
                                Style.WindowCaptionFont, Style.PriceHistoryFont, Style.MouseOverSmallFont})
        EXPECT_EQ(font, Style.DefaultFont);
    EXPECT_EQ(Style.ButtonTextSpacing, 6);
    EXPECT_EQ(Style.TextAreaTextSpacing, 3);
    EXPECT_EQ(Style.HUDWeaponSelectEnergybarImg, Style.HUDEnergybarImg);
    EXPECT_EQ(Style.HUDWeaponSelectEnergybarOffImg, Style.HUDEnergybarOffImg);
    // The step falls back along with the two energy bar images, so that the images and their step
    // stay together.
    EXPECT_EQ(Style.HUDWeaponSelectEnergybarStep, 5);
    EXPECT_EQ(Style.EMEquipSlotBGHL, Style.EMEquipSlotBG);
    EXPECT_EQ(Style.EMEquipSlotBGHL2, Style.EMEquipSlotBG);
    EXPECT_EQ(Style.OptionsbarStep, 2);
}

} // namespace
