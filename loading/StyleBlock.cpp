/*
 * Turns STYLE lines into look-and-feel settings and fills the gaps when a block closes.
 * ParseStyleLine finds the key in the style catalogue and writes through the entry's target:
 * images, fonts and sounds by their own readers, the remaining forms as numbers. On the way it
 * marks some keys in keySeen, and StyleBlockEndCheck reads those marks together with the stored
 * references to choose its warnings. Both functions find a mark through StyleKeySeenIndex, so the
 * order of kKeySeenKeys fixes what each mark means.
 */
#include "loading/StyleBlock.h"

#include "core/ColorHelpers.h"
#include "core/StyleCatalogue.h"
#include "core/Text.h"

#include <array>
#include <string_view>

namespace {
// One flag per key, in the order the reader keeps them.
constexpr std::array<std::string_view, 29> kKeySeenKeys{"DefaultFont",
                                                        "LMCommodityBG",
                                                        "LMTraderBG",
                                                        "TextAreaScrollUp",
                                                        "TextAreaScrollDown",
                                                        "WindowClose",
                                                        "HUDRadarBG",
                                                        "HUDRadarShipImgDefault",
                                                        "HUDRadarStatImgDefault",
                                                        "HUDRadarComImgDefault",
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
                                                        "EMEquipSlotBG",
                                                        "HUDWeaponSelectBG",
                                                        "HUDScannerBG",
                                                        "STMShipBG",
                                                        "HUDRadarProjImgDefault"};

// The images (and the default font) without which the interface shows holes,
// in the order their warnings are logged. STMShipBG has a flag but may be left out.
constexpr std::array<std::string_view, 28> kRequiredKeys{"DefaultFont",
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

// The form is tested first because std::get throws when the target holds another pointer type.
// Only font and image entries may come here, which holds for the keys in kRequiredKeys.
bool IsNone(const StyleEntry& entry) {
    if (entry.Form == StyleForm::Font) return *std::get<FontRef*>(entry.Target) == nullptr;
    return *std::get<ImageRef*>(entry.Target) == nullptr;
}

// Images, fonts and sounds follow the resource rule of the type blocks. A
// shared image is centred; an image of its own keeps its handle at the corner.
void ReadImage(const StyleEntry& entry, const std::string& value, int32_t depth) {
    const bool unique = entry.Form == StyleForm::UniqueImage;
    // The last two arguments are opposites: an Image entry passes false and true, a UniqueImage
    // entry true and false.
    ReadImageKey(*std::get<ImageRef*>(entry.Target), value, depth, 0, unique, !unique);
}

void ReadFont(const StyleEntry& entry, const std::string& value, int32_t depth, KeySeenFlags& keySeen) {
    // Index 0 is the place of DefaultFont in kKeySeenKeys, so that key has to stay first there.
    // Unlike an image, a font given as "0" does not count as seen, and the end check can still
    // warn of it. The flag is set before loading, so a font file that fails counts as named.
    if (value != "0" && entry.Key == "DefaultFont") keySeen[0] = 1;
    ReadFontKey(*std::get<FontRef*>(entry.Target), value, depth, 0);
}

void ReadSound(const StyleEntry& entry, const std::string& value, int32_t depth) {
    ReadSoundKey(*std::get<SoundRef*>(entry.Target), value, depth, 0, 0);
}

// Only 0 is replaced; other values stay as read. The name is passed in because the logged key can
// differ from the field, as "HUDWSEnergybarStep" does for HUDWeaponSelectEnergybarStep.
void CorrectStep(int32_t& step, std::string_view name, int32_t depth) {
    if (step != 0) return;
    step = 1;
    LogParserWarning(depth, 0, "WARNING: " + std::string(name) + " = 0. Corrected to 1.");
}

// Leaves a setting that has a value alone. When main is none too, the setting stays none, so
// callers that go on to use it must test it.
template <class T> void FallBack(T& setting, const T& main) {
    if (setting == nullptr) setting = main;
}
} // namespace

// The result is the position in kKeySeenKeys, found in any letter case: "defaultfont" gives 0,
// "LMCommodityBG" 1 and "HUDRadarProjImgDefault" 28.
int32_t StyleKeySeenIndex(std::string_view key) {
    for (size_t i = 0; i < kKeySeenKeys.size(); ++i)
        if (EqualsNoCase(kKeySeenKeys[i], key)) return static_cast<int32_t>(i);
    return -1;
}

uint8_t ParseStyleLine(const std::string& line, int32_t depth, ParserVars& /*vars*/, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const StyleEntry* entry = FindStyleSetting(key);
    if (entry == nullptr) {
        // The closing line has no catalogue entry and so ends up here, where it passes silently.
        // Any other unknown key is warned of, and the result is still 1, so one bad line does not
        // end the block.
        if (!EqualsNoCase(key, "[/STYLE]")) WarnUnknownLine(line, depth, 0);
        return 1;
    }
    const std::string value = LineValue(line);
    switch (entry->Form) {
    case StyleForm::Image:
    case StyleForm::UniqueImage: {
        // The flag records that the block named the image, even as "0" or a file that failed.
        const int32_t seen = StyleKeySeenIndex(entry->Key);
        // Images without a flag give -1, which the cast would turn into a huge index, hence the
        // test.
        if (seen >= 0) keySeen[static_cast<size_t>(seen)] = 1;
        ReadImage(*entry, value, depth);
        break;
    }
    case StyleForm::Font:
        ReadFont(*entry, value, depth, keySeen);
        break;
    case StyleForm::Sound:
        ReadSound(*entry, value, depth);
        break;
    // Every form without a case above is stored as a number, so a new form that is not numeric
    // needs its own case.
    default:
        StoreStyleNumber(*entry, value);
        break;
    }
    return 1;
}

void StyleBlockEndCheck(int32_t /*row*/, int32_t depth, const KeySeenFlags& keySeen) {
    for (std::string_view key : kRequiredKeys) {
        // Used without a test for -1, and the catalogue entry below is dereferenced unchecked:
        // each key in kRequiredKeys must therefore also stand in kKeySeenKeys and in the style
        // catalogue.
        const int32_t seen = StyleKeySeenIndex(key);
        // Both conditions are needed. A key whose file failed to load has its flag set and is not
        // reported again here, while an image left by an earlier block is no longer none and needs
        // no warning even if this block omits it.
        if (keySeen[static_cast<size_t>(seen)] == 0 && IsNone(*FindStyleSetting(key)))
            LogParserWarning(depth, 0, "WARNING: " + std::string(key) + " not loaded!");
    }

    // The weapon panel borrows the energy bar when its own pair is incomplete.
    if (Style.HUDWeaponSelectEnergybarImg == nullptr || Style.HUDWeaponSelectEnergybarOffImg == nullptr) {
        // All three move together so that the step fits the borrowed pictures; if only one weapon
        // image was given, it is replaced as well.
        Style.HUDWeaponSelectEnergybarImg = Style.HUDEnergybarImg;
        Style.HUDWeaponSelectEnergybarOffImg = Style.HUDEnergybarOffImg;
        Style.HUDWeaponSelectEnergybarStep = Style.HUDEnergybarStep;
    }

    // A bar divides by its step.
    CorrectStep(Style.HUDSpeedbarStep, "HUDSpeedbarStep", depth);
    CorrectStep(Style.HUDRealspeedbarStep, "HUDRealspeedbarStep", depth);
    CorrectStep(Style.HUDEnergybarStep, "HUDEnergybarStep", depth);
    CorrectStep(Style.HUDArmorbarStep, "HUDArmorbarStep", depth);
    CorrectStep(Style.RMArmorbarStep, "RMArmorbarStep", depth);
    // Comes after the borrowing above, so a borrowed 0 is caught too: with HUDEnergybarStep = 0
    // both steps become 1 and two warnings are logged.
    CorrectStep(Style.HUDWeaponSelectEnergybarStep, "HUDWSEnergybarStep", depth);
    CorrectStep(Style.LoadingbarStep, "LoadingBarStep", depth);
    CorrectStep(Style.OptionsbarStep, "OptionsBarStep", depth);

    // A font filled in here is no longer none, so a DefaultFont from a later block does not
    // replace it.
    FallBack(Style.ButtonFont, Style.DefaultFont);
    // 0 stands for not set, so a spacing of 0 holds only while DefaultTextSpacing is 0 as well.
    if (Style.ButtonTextSpacing == 0) Style.ButtonTextSpacing = Style.DefaultTextSpacing;
    FallBack(Style.TextAreaFont, Style.DefaultFont);
    FallBack(Style.TextAreaFontBig, Style.DefaultFont);
    FallBack(Style.WindowCaptionFont, Style.DefaultFont);
    FallBack(Style.PriceHistoryFont, Style.DefaultFont);
    FallBack(Style.MouseOverSmallFont, Style.DefaultFont);
    if (Style.TextAreaTextSpacing == 0) Style.TextAreaTextSpacing = Style.DefaultTextSpacing;

    for (ImageRef* highlight : {&Style.EMEquipSlotBGHL, &Style.EMEquipSlotBGHL2}) {
        FallBack(*highlight, Style.EMEquipSlotBG);
        // Runs after the fallback, so a borrowed slot image has its handle centred just like a
        // highlight image of its own. It is skipped when EMEquipSlotBG is none too.
        if (*highlight != nullptr) MidHandle(*highlight);
    }
}
