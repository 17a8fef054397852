#include "loading/StyleBlock.h"

#include "core/ColorHelpers.h"
#include "core/CustomSound.h"
#include "core/FontCache.h"
#include "core/Gfx.h"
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

bool IsNone(const StyleEntry& entry) {
    if (entry.Form == StyleForm::Font) return *std::get<FontRef*>(entry.Target) == nullptr;
    return *std::get<ImageRef*>(entry.Target) == nullptr;
}

// "0" unsets the setting; any other value names a file found like a type's resources.
template <class Ref, class Load>
void ReadResource(Ref& setting, const std::string& value, ResourceKind kind, int32_t depth,
                  const Load& load) {
    if (value == "0") {
        setting.reset();
        return;
    }
    LoadTypeResource(kind, value, depth, 0, [&](const std::string& path) {
        setting = load(path);
        return setting != nullptr;
    });
}

void ReadImage(const StyleEntry& entry, const std::string& value, int32_t depth) {
    const bool unique = entry.Form == StyleForm::UniqueImage;
    ReadResource(*std::get<ImageRef*>(entry.Target), value, ResourceKind::Gfx, depth,
                 [&](const std::string& path) {
                     ImageRef image = LoadSettingsImage(path, unique);
                     if (image != nullptr && !unique) MidHandle(image);
                     return image;
                 });
}

void ReadFont(const StyleEntry& entry, const std::string& value, int32_t depth, KeySeenFlags& keySeen) {
    if (value != "0" && entry.Key == "DefaultFont") keySeen[0] = 1;
    const int32_t size = StrToInt(Trim(GetField(value, 2, ",")));
    ReadResource(*std::get<FontRef*>(entry.Target), value, ResourceKind::Font, depth,
                 [&](const std::string& path) { return LoadSettingsFont(path, size); });
}

void ReadSound(const StyleEntry& entry, const std::string& value, int32_t depth) {
    ReadResource(*std::get<SoundRef*>(entry.Target), value, ResourceKind::Sfx, depth,
                 [](const std::string& path) { return LoadSettingsSound(path); });
}

void CorrectStep(int32_t& step, std::string_view name, int32_t depth) {
    if (step != 0) return;
    step = 1;
    LogParserWarning(depth, 0, "WARNING: " + std::string(name) + " = 0. Corrected to 1.");
}

template <class T> void FallBack(T& setting, const T& main) {
    if (setting == nullptr) setting = main;
}
} // namespace

ImageRef LoadSettingsImage(const std::string& path, bool unique) {
    return Gfx::Load(path, unique);
}

FontRef LoadSettingsFont(const std::string& path, int32_t size) {
    return Font::Load(path, size);
}

SoundRef LoadSettingsSound(const std::string& path) {
    return CustomSound::Load(path, 0);
}

int32_t StyleKeySeenIndex(std::string_view key) {
    for (size_t i = 0; i < kKeySeenKeys.size(); ++i)
        if (EqualsNoCase(kKeySeenKeys[i], key)) return static_cast<int32_t>(i);
    return -1;
}

uint8_t ParseStyleLine(const std::string& line, int32_t depth, ParserVars& /*vars*/, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const StyleEntry* entry = FindStyleSetting(key);
    if (entry == nullptr) {
        if (!EqualsNoCase(key, "[/STYLE]")) WarnUnknownLine(line, depth, 0);
        return 1;
    }
    const std::string value = LineValue(line);
    switch (entry->Form) {
    case StyleForm::Image:
    case StyleForm::UniqueImage: {
        // The flag records that the block named the image, even as "0" or a file that failed.
        const int32_t seen = StyleKeySeenIndex(entry->Key);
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
    default:
        StoreStyleNumber(*entry, value);
        break;
    }
    return 1;
}

void StyleBlockEndCheck(int32_t /*row*/, int32_t depth, const KeySeenFlags& keySeen) {
    for (std::string_view key : kRequiredKeys) {
        const int32_t seen = StyleKeySeenIndex(key);
        if (keySeen[static_cast<size_t>(seen)] == 0 && IsNone(*FindStyleSetting(key)))
            LogParserWarning(depth, 0, "WARNING: " + std::string(key) + " not loaded!");
    }

    // The weapon panel borrows the energy bar when its own pair is incomplete.
    if (Style.HUDWeaponSelectEnergybarImg == nullptr || Style.HUDWeaponSelectEnergybarOffImg == nullptr) {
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
    CorrectStep(Style.HUDWeaponSelectEnergybarStep, "HUDWSEnergybarStep", depth);
    CorrectStep(Style.LoadingbarStep, "LoadingBarStep", depth);
    CorrectStep(Style.OptionsbarStep, "OptionsBarStep", depth);

    FallBack(Style.ButtonFont, Style.DefaultFont);
    if (Style.ButtonTextSpacing == 0) Style.ButtonTextSpacing = Style.DefaultTextSpacing;
    FallBack(Style.TextAreaFont, Style.DefaultFont);
    FallBack(Style.TextAreaFontBig, Style.DefaultFont);
    FallBack(Style.WindowCaptionFont, Style.DefaultFont);
    FallBack(Style.PriceHistoryFont, Style.DefaultFont);
    FallBack(Style.MouseOverSmallFont, Style.DefaultFont);
    if (Style.TextAreaTextSpacing == 0) Style.TextAreaTextSpacing = Style.DefaultTextSpacing;

    for (ImageRef* highlight : {&Style.EMEquipSlotBGHL, &Style.EMEquipSlotBGHL2}) {
        FallBack(*highlight, Style.EMEquipSlotBG);
        if (*highlight != nullptr) MidHandle(*highlight);
    }
}
