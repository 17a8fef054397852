/*
 * Tests how a language file becomes the numbered slots of Language::Text and the two factors in
 * LanguageUnits. The first test has ReadData read Language.ini and compares both the returned log
 * lines and the stored values. The second fills the same globals from the file, then resets them
 * with SetDefaultSettings. The last one calls the key lookup LanguageTextSlot by itself, without a
 * file.
 */
#include "loading/BlockTestSupport.h"

#include "core/Language.h"
#include "loading/LanguageBlock.h"

#include <gmock/gmock.h>

#include <set>

using ::testing::ElementsAre;

namespace {

class LanguageBlockTest : public BlockFolderTest {};

TEST_F(LanguageBlockTest, TextsKeepTheirBlanksAndFactorsReadAsReals) {
    // Slot 0 is filled beforehand, so the empty text expected for it below proves a replacement
    // and not just a slot nothing ever wrote to.
    Language::Text[0] = "old";
    EXPECT_THAT(ReadData("Language.ini"),
                ElementsAre("   Loading language settings",
                            "....WARNING: Can't understand Line 'Unknown:Key = x'. Maybe it's broken?"));
    struct Case {
        int slot;
        const char* text;
    };
    const Case texts[] = {
        {148, "  Start a new game"}, // key in any case, blanks after "=" kept
        {149, " Quit "},             // a second "=" ends the text
        {0, ""},                     // an empty text replaces the old one
        {4, " km/h"},
        {34, " stored"},     // accepted though no screen shows it
        {192, " Good luck"}, // the reader cut the comment and trimmed the line
        {126, ""},
        {150, ""}, // not given: stays empty
    };
    for (const Case& c : texts)
        EXPECT_EQ(Language::Text[static_cast<size_t>(c.slot)], c.text) << c.slot;
    // Neither value equals its default, 50 and 1 in the next test, so both must have come from the
    // file.
    EXPECT_FLOAT_EQ(LanguageUnits.SpeedUnitMult, 3.6f);
    EXPECT_FLOAT_EQ(LanguageUnits.DistUnitMult, 0.0f);
}

TEST_F(LanguageBlockTest, DefaultsEmptyTheTextsAndResetTheFactors) {
    ReadData("Language.ini");
    SetDefaultSettings();
    // Slots run from 0 to 192, hence 193 entries: the reset blanks the texts but keeps the length,
    // so indexing by slot stays valid.
    EXPECT_EQ(Language::Text.size(), 193u);
    EXPECT_EQ(Language::Text[148], "");
    EXPECT_FLOAT_EQ(LanguageUnits.SpeedUnitMult, 50.0f);
    EXPECT_FLOAT_EQ(LanguageUnits.DistUnitMult, 1.0f);
}

TEST_F(LanguageBlockTest, KeysCoverEverySlotButTwo) {
    // One key per slot, spot-checked at both ends of each prefix's range.
    const std::pair<const char*, int> keys[] = {{"HUD:Speedbar", 0},
                                                {"HUD:ScannerFollowerAlert", 111},
                                                {"Unit:Reputation", 147},
                                                {"LM:Headline", 6},
                                                {"LM:MouseoverCloseRepair", 123},
                                                {"EM:NoActivate_1", 103},
                                                {"RM:NoBuy2", 129},
                                                {"STM:OwnShip", 145},
                                                {"CC:FullCargo", 146},
                                                {"MM:LoadScenOk", 189},
                                                {"IM:ConfirmQuitNo3", 186},
                                                {"Sector:DefaultName", 191},
                                                {"message:start", 192},
                                                {"MM:Start", -1},
                                                {"SpeedUnitMult", -1}};
    // -1 means the key has no text slot, as with SpeedUnitMult, which sets a factor. Prefix ranges
    // can interleave: LM spans 6 to 123, yet EM:NoActivate_1 is 103.
    for (const auto& [key, slot] : keys)
        EXPECT_EQ(LanguageTextSlot(key), slot) << key;
}

} // namespace
