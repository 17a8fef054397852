#include "core/StyleCatalogue.h"

#include "core/Text.h"
#include "core/ValueForms.h"

namespace {
using F = StyleForm;
} // namespace

const std::vector<StyleEntry>& StyleCatalogue() {
    // The eleven settings without a default belong to the menus, which keep
    // their look while the player switches between mods that do not set it.
    static const std::vector<StyleEntry> table{
        {"ClrCursor", F::RGB, &Style.ClrCursor, "0,0,0"},
        {"ClrImageMask", F::RGB, &Style.ClrImageMask, "0,0,0"},
        {"ClrEquipImageTint", F::RGB, &Style.ClrEquipImageTint, "0,0,0"},
        {"ClrRepairImageTint", F::RGB, &Style.ClrRepairImageTint, "0,0,0"},
        {"ClrShipImageTint", F::RGB, &Style.ClrShipImageTint, "0,0,0"},
        {"ClrTradeImageTint", F::RGB, &Style.ClrTradeImageTint, "0,0,0"},
        {"ClrStarLayerColor", F::RGBA, &Style.ClrStarLayerColor, "0,0,0,0"},
        {"ClrTextAreaBorder", F::RGBA, &Style.ClrTextAreaBorder, "0,0,0,0"},
        {"ClrTextAreaBackground", F::RGBA, &Style.ClrTextAreaBackground, "0,0,0,0"},
        {"ClrTextAreaText", F::RGBA, &Style.ClrTextAreaText, "0,0,0,0"},
        {"ClrWindowBorder", F::RGBA, &Style.ClrWindowBorder, "0,0,0,0"},
        {"ClrWindowBackground", F::RGBA, &Style.ClrWindowBackground, "0,0,0,0"},
        {"ClrWindowText", F::RGBA, &Style.ClrWindowText, "0,0,0,0"},
        {"ClrButtonText", F::RGBA, &Style.ClrButtonText, "0,0,0,0"},
        {"ClrButtonTextHilight", F::RGBA, &Style.ClrButtonTextHilight, "0,0,0,0"},
        {"ClrButtonTextHilight2", F::RGBA, &Style.ClrButtonTextHilight2, "0,0,0,0"},
        {"ClrButtonTextHilight3", F::RGBA, &Style.ClrButtonTextHilight3, "0,0,0,0"},
        {"ClrButtonBackground", F::RGBA, &Style.ClrButtonBackground, "0,0,0,0"},
        {"ClrButtonBackgroundHilight", F::RGBA, &Style.ClrButtonBackgroundHilight, "0,0,0,0"},
        {"ClrButtonBackgroundHilight2", F::RGBA, &Style.ClrButtonBackgroundHilight2, "0,0,0,0"},
        {"ClrButtonBackgroundHilight3", F::RGBA, &Style.ClrButtonBackgroundHilight3, "0,0,0,0"},
        {"ClrButtonBorder", F::RGBA, &Style.ClrButtonBorder, "0,0,0,0"},
        {"ClrButtonBorderHilight", F::RGBA, &Style.ClrButtonBorderHilight, "0,0,0,0"},
        {"ClrButtonBorderHilight2", F::RGBA, &Style.ClrButtonBorderHilight2, "0,0,0,0"},
        {"ClrButtonBorderHilight3", F::RGBA, &Style.ClrButtonBorderHilight3, "0,0,0,0"},
        {"ClrStatusbarText", F::RGBA, &Style.ClrStatusbarText, "0,0,0,0"},
        {"ClrStatusbarTextBG", F::RGBA, &Style.ClrStatusbarTextBG, "0,0,0,0"},
        {"ClrMouseOverText", F::RGBA, &Style.ClrMouseOverText, "0,0,0,0"},
        {"ClrMouseOverBorder", F::RGBA, &Style.ClrMouseOverBorder, "0,0,0,0"},
        {"ClrMouseOverBackground", F::RGBA, &Style.ClrMouseOverBackground, "0,0,0,0"},
        {"ClrFontDefault", F::RGBA, &Style.ClrFontDefault, "0,0,0,0"},
        {"ClrCargoDefault", F::RGBA, &Style.ClrCargoDefault, "0,0,0,0"},
        {"ClrCargoHilight", F::RGBA, &Style.ClrCargoHilight, "0,0,0,0"},
        {"ClrCargoImgHilight", F::RGBA, &Style.ClrCargoImgHilight, "0,0,0,0"},
        {"ClrCargoImgBuy", F::RGBA, &Style.ClrCargoImgBuy, "0,0,0,0"},
        {"ClrCargoImgSell", F::RGBA, &Style.ClrCargoImgSell, "0,0,0,0"},
        {"ClrHUDRadarShipDefault", F::RGBA, &Style.ClrHUDRadarShipDefault, "0,0,0,0"},
        {"ClrHUDRadarStatDefault", F::RGBA, &Style.ClrHUDRadarStatDefault, "0,0,0,0"},
        {"ClrHUDRadarComDefault", F::RGBA, &Style.ClrHUDRadarComDefault, "0,0,0,0"},
        {"ClrHUDRadarProjDefault", F::RGBA, &Style.ClrHUDRadarProjDefault, "0,0,0,0"},
        {"ClrHUDRadarSelfDefault", F::RGBA, &Style.ClrHUDRadarSelfDefault, "0,0,0,0"},
        {"ClrPriceHistoryLine", F::RGBA, &Style.ClrPriceHistoryLine, "0,0,0,0"},
        {"ClrPriceHistoryBG", F::RGBA, &Style.ClrPriceHistoryBG, "0,0,0,0"},
        {"ClrPriceHistoryBorder", F::RGBA, &Style.ClrPriceHistoryBorder, "0,0,0,0"},
        {"ClrPriceHistoryText", F::RGBA, &Style.ClrPriceHistoryText, "0,0,0,0"},
        {"ClrFreeEquipSlot", F::RGBA, &Style.ClrFreeEquipSlot, "0,0,0,0"},
        {"ClrFullEquipSlot", F::RGBA, &Style.ClrFullEquipSlot, "0,0,0,0"},
        {"ClrEquipSlotBG", F::RGBA, &Style.ClrEquipSlotBG, "0,0,0,0"},
        {"ClrFreeEquipSlotHL", F::RGBA, &Style.ClrFreeEquipSlotHL, "0,0,0,0"},
        {"ClrFullEquipSlotHL", F::RGBA, &Style.ClrFullEquipSlotHL, "0,0,0,0"},
        {"ClrEquipSlotBGHL", F::RGBA, &Style.ClrEquipSlotBGHL, "0,0,0,0"},
        {"ClrFreeEquipSlotHL2", F::RGBA, &Style.ClrFreeEquipSlotHL2, "0,0,0,0"},
        {"ClrFullEquipSlotHL2", F::RGBA, &Style.ClrFullEquipSlotHL2, "0,0,0,0"},
        {"ClrEquipSlotBGHL2", F::RGBA, &Style.ClrEquipSlotBGHL2, "0,0,0,0"},
        {"ClrEquipment", F::RGBA, &Style.ClrEquipment, "0,0,0,0"},
        {"ClrEquipmentHL", F::RGBA, &Style.ClrEquipmentHL, "0,0,0,0"},
        {"ClrEquipmentHL2", F::RGBA, &Style.ClrEquipmentHL2, "0,0,0,0"},
        {"ClrFullAmmo", F::RGBA, &Style.ClrFullAmmo, "0,0,0,0"},
        {"ClrWeaponSelectionFront", F::RGBA, &Style.ClrWeaponSelectionFront, "0,0,0,0"},
        {"ClrWeaponSelectionBack", F::RGBA, &Style.ClrWeaponSelectionBack, "0,0,0,0"},
        {"ClrWeaponSelectionBack2", F::RGBA, &Style.ClrWeaponSelectionBack2, "0,0,0,0"},
        {"ClrWeaponSelectionBack3", F::RGBA, &Style.ClrWeaponSelectionBack3, "0,0,0,0"},
        {"ClrWeaponSelectionBack4", F::RGBA, &Style.ClrWeaponSelectionBack4, "0,0,0,0"},
        {"ClrWeaponSelectionBorder", F::RGBA, &Style.ClrWeaponSelectionBorder, "0,0,0,0"},
        {"ClrWeaponSelectionFront2", F::RGBA, &Style.ClrWeaponSelectionFront2, "0,0,0,0"},
        {"ClrScannerTargetPointer", F::RGBA, &Style.ClrScannerTargetPointer, "0,0,0,0"},
        {"ClrScannerTargetPointer2", F::RGBA, &Style.ClrScannerTargetPointer2, "0,0,0,0"},
        {"ClrScannerPredictionPointer", F::RGBA, &Style.ClrScannerPredictionPointer, "0,0,0,0"},
        {"ClrScannerAttackerPointer", F::RGBA, &Style.ClrScannerAttackerPointer, "0,0,0,0"},
        {"ClrScannerFollowerPointer", F::RGBA, &Style.ClrScannerFollowerPointer, "0,0,0,0"},
        {"ClrWindowShadow", F::RGBA, &Style.ClrWindowShadow, "0,0,0,0"},
        {"GUITintLM", F::Byte, &Style.GUITintLM, "0"},
        {"GUITintHUD", F::Byte, &Style.GUITintHUD, "0"},
        {"AdditiveHUD", F::Byte, &Style.AdditiveHUD, "0"},
        {"WindowShadow", F::Byte, &Style.WindowShadow, "0"},
        {"AllowFontAlpha", F::Byte, &Style.AllowFontAlpha, "0"},
        {"HUDScannerPredictionPointerRetro", F::Byte, &Style.HUDScannerPredictionPointerRetro, "1"},
        {"HUDScannerLines", F::Byte, &Style.HUDScannerLines, "1"},
        {"HUDScannerShowAttackers", F::Byte, &Style.HUDScannerShowAttackers, "1"},
        {"HUDScannerShowFollowers", F::Byte, &Style.HUDScannerShowFollowers, "1"},
        {"HUDRadarRetro", F::Byte, &Style.HUDRadarRetro, "1"},
        {"MainMenuBGStretch", F::Byte, &Style.MainMenuBGStretch, "0"},
        {"IngameMenuBGStretch", F::Byte, &Style.IngameMenuBGStretch, std::nullopt},
        {"WeaponSelectBulletSize", F::Integer, &Style.WeaponSelectBulletSize, "2"},
        {"MouseoverTextXOffset", F::Integer, &Style.MouseoverTextXOffset, "5"},
        {"MouseoverTextYOffset", F::Integer, &Style.MouseoverTextYOffset, "5"},
        {"CargoAmmoBarSize", F::Integer, &Style.CargoAmmoBarSize, "3"},
        {"CargoAmmoBarSpacing", F::Integer, &Style.CargoAmmoBarSpacing, "1"},
        {"CargoAmmoImageXOffset", F::Integer, &Style.CargoAmmoImageXOffset, "0"},
        {"CargoAmmoImageYOffset", F::Integer, &Style.CargoAmmoImageYOffset, "0"},
        {"EquipAmmoBarSize", F::Integer, &Style.EquipAmmoBarSize, "5"},
        {"EquipAmmoBarSpacing", F::Integer, &Style.EquipAmmoBarSpacing, "2"},
        {"EquipAmmoImageXOffset", F::Integer, &Style.EquipAmmoImageXOffset, "0"},
        {"EquipAmmoImageYOffset", F::Integer, &Style.EquipAmmoImageYOffset, "0"},
        {"WindowShadowDist", F::Integer, &Style.WindowShadowDist, "3"},
        {"WindowCaptionSpacing", F::Integer, &Style.WindowCaptionSpacing, "2"},
        {"WindowCloseWidth", F::Integer, &Style.WindowCloseWidth, "12"},
        {"WindowCloseHeight", F::Integer, &Style.WindowCloseHeight, "12"},
        {"CargoCellSize", F::Integer, &Style.CargoCellSize, "30"},
        {"DefaultTextSpacing", F::Integer, &Style.DefaultTextSpacing, "4"},
        {"ButtonTextSpacing", F::Integer, &Style.ButtonTextSpacing, "3"},
        {"HUDScannerTargetPointerInnerRadius", F::Integer, &Style.HUDScannerTargetPointerInnerRadius, "94"},
        {"HUDScannerTargetPointerOuterRadius", F::Integer, &Style.HUDScannerTargetPointerOuterRadius, "100"},
        {"HUDScannerPredictionPointerInnerRadius", F::Integer, &Style.HUDScannerPredictionPointerInnerRadius,
         std::nullopt},
        {"HUDScannerPredictionPointerOuterRadius", F::Integer, &Style.HUDScannerPredictionPointerOuterRadius,
         std::nullopt},
        {"HUDScannerTargetArrowBorderDist", F::Integer, &Style.HUDScannerTargetArrowBorderDist, "30"},
        {"HUDScannerAttackerPointerInnerRadius", F::Integer, &Style.HUDScannerAttackerPointerInnerRadius,
         "94"},
        {"HUDScannerAttackerPointerOuterRadius", F::Integer, &Style.HUDScannerAttackerPointerOuterRadius,
         "100"},
        {"HUDScannerFollowerPointerInnerRadius", F::Integer, &Style.HUDScannerFollowerPointerInnerRadius,
         "94"},
        {"HUDScannerFollowerPointerOuterRadius", F::Integer, &Style.HUDScannerFollowerPointerOuterRadius,
         "100"},
        {"FollowerAlarmSoundDelay", F::Integer, &Style.FollowerAlarmSoundDelay, "1000"},
        {"FollowerAlarmSoundDelay2", F::Integer, &Style.FollowerAlarmSoundDelay2, "1000"},
        {"LoadingbarStep", F::Integer, &Style.LoadingbarStep, "1"},
        {"OptionsbarStep", F::Integer, &Style.OptionsbarStep, std::nullopt},
        {"HUDWeaponSelectEnergybarStep", F::Integer, &Style.HUDWeaponSelectEnergybarStep, "1"},
        {"HUDSpeedbarStep", F::Integer, &Style.HUDSpeedbarStep, "1"},
        {"HUDRealspeedbarStep", F::Integer, &Style.HUDRealspeedbarStep, "1"},
        {"HUDEnergybarStep", F::Integer, &Style.HUDEnergybarStep, "1"},
        {"HUDArmorbarStep", F::Integer, &Style.HUDArmorbarStep, "1"},
        {"RMArmorbarStep", F::Integer, &Style.RMArmorbarStep, "1"},
        {"TextAreaTextSpacing", F::Integer, &Style.TextAreaTextSpacing, "3"},
        {"TextAreaScrollWidth", F::Integer, &Style.TextAreaScrollWidth, "12"},
        {"TextAreaScrollHeight", F::Integer, &Style.TextAreaScrollHeight, "12"},
        {"TextAreaScrollDelay", F::Integer, &Style.TextAreaScrollDelay, "15"},
        {"TextAreaYOffset", F::Integer, &Style.TextAreaYOffset, "0"},
        {"HUDRadarRadius", F::Integer, &Style.HUDRadarRadius, "98"},
        {"HUDRadarRadiusInRange", F::Integer, &Style.HUDRadarRadiusInRange, "5000"},
        {"LMWidth", F::Integer, &Style.LMWidth, "600"},
        {"LMHeight", F::Integer, &Style.LMHeight, "540"},
        {"STMWidth", F::Integer, &Style.STMWidth, "450"},
        {"STMHeight", F::Integer, &Style.STMHeight, "350"},
        {"RMWidth", F::Integer, &Style.RMWidth, "280"},
        {"RMHeight", F::Integer, &Style.RMHeight, "180"},
        {"EMWidth", F::Integer, &Style.EMWidth, "510"},
        {"EMHeight", F::Integer, &Style.EMHeight, "440"},
        {"EquipSpacing", F::Integer, &Style.EquipSpacing, "30"},
        {"CargoImgHLFlicker", F::RealPair, &Style.CargoImgHLFlicker, "1,1"},
        {"PriceHistoryFont", F::Font, &Style.PriceHistoryFont, ""},
        {"WindowCaptionFont", F::Font, &Style.WindowCaptionFont, ""},
        {"MouseOverSmallFont", F::Font, &Style.MouseOverSmallFont, ""},
        {"DefaultFont", F::Font, &Style.DefaultFont, ""},
        {"ButtonFont", F::Font, &Style.ButtonFont, ""},
        {"TextAreaFont", F::Font, &Style.TextAreaFont, ""},
        {"TextAreaFontBig", F::Font, &Style.TextAreaFontBig, ""},
        {"EquipSlotScrollSpeed", F::Real, &Style.EquipSlotScrollSpeed, "0.06"},
        {"HUDRadarX", F::Real, &Style.HUDRadarX, "50"},
        {"HUDRadarY", F::Real, &Style.HUDRadarY, "99.6"},
        {"HUDWeaponSelectX", F::Real, &Style.HUDWeaponSelectX, "98.1"},
        {"HUDWeaponSelectY", F::Real, &Style.HUDWeaponSelectY, "2.4"},
        {"HUDScannerX", F::Real, &Style.HUDScannerX, "1.4"},
        {"HUDScannerY", F::Real, &Style.HUDScannerY, "1.6"},
        {"FollowerAlarmSound", F::Sound, &Style.FollowerAlarmSound, ""},
        {"CargoDragSound", F::Sound, &Style.CargoDragSound, ""},
        {"CargoDropSound", F::Sound, &Style.CargoDropSound, ""},
        {"LMTakeOffClickSound", F::Sound, &Style.LMTakeOffClickSound, ""},
        {"LMMenuClickSound", F::Sound, &Style.LMMenuClickSound, ""},
        {"RMRepairSound", F::Sound, &Style.RMRepairSound, ""},
        {"LMTradeClickSound", F::Sound, &Style.LMTradeClickSound, ""},
        {"LMDefaultMouseoverSound", F::Sound, &Style.LMDefaultMouseoverSound, ""},
        {"MainMenuDefaultMouseoverSound", F::Sound, &Style.MainMenuDefaultMouseoverSound, std::nullopt},
        {"MainMenuDefaultClickSound", F::Sound, &Style.MainMenuDefaultClickSound, std::nullopt},
        {"IngameMenuDefaultMouseoverSound", F::Sound, &Style.IngameMenuDefaultMouseoverSound, std::nullopt},
        {"IngameMenuDefaultClickSound", F::Sound, &Style.IngameMenuDefaultClickSound, std::nullopt},
        {"LMX", F::WholeReal, &Style.LMX, "50"},
        {"LMY", F::WholeReal, &Style.LMY, "47.5"},
        {"STMX", F::WholeReal, &Style.STMX, "50"},
        {"STMY", F::WholeReal, &Style.STMY, "47.5"},
        {"RMX", F::WholeReal, &Style.RMX, "50"},
        {"RMY", F::WholeReal, &Style.RMY, "47.5"},
        {"EMX", F::WholeReal, &Style.EMX, "50"},
        {"EMY", F::WholeReal, &Style.EMY, "47.5"},
        {"AutoUseModeImage", F::UniqueImage, &Style.AutoUseModeImage, ""},
        {"EquipInactiveImage", F::UniqueImage, &Style.EquipInactiveImage, ""},
        {"EquipActiveImage", F::UniqueImage, &Style.EquipActiveImage, ""},
        {"EMEquipSlotBG", F::Image, &Style.EMEquipSlotBG, ""},
        {"STMShipBG", F::Image, &Style.STMShipBG, ""},
        {"EMEquipSlotBGHL", F::Image, &Style.EMEquipSlotBGHL, ""},
        {"EMEquipSlotBGHL2", F::Image, &Style.EMEquipSlotBGHL2, ""},
        {"LMCommodityBG", F::Image, &Style.LMCommodityBG, ""},
        {"LMTraderBG", F::Image, &Style.LMTraderBG, ""},
        {"TextAreaScrollUp", F::Image, &Style.TextAreaScrollUp, ""},
        {"TextAreaScrollDown", F::Image, &Style.TextAreaScrollDown, ""},
        {"WindowClose", F::Image, &Style.WindowClose, ""},
        {"HUDScannerBG", F::Image, &Style.HUDScannerBG, ""},
        {"HUDDirectionArrow", F::Image, &Style.HUDDirectionArrow, ""},
        {"HUDWeaponSelectBG", F::Image, &Style.HUDWeaponSelectBG, ""},
        {"HUDWeaponSelectAll", F::Image, &Style.HUDWeaponSelectAll, ""},
        {"HUDRadarBG", F::Image, &Style.HUDRadarBG, ""},
        {"HUDRadarShipImgDefault", F::Image, &Style.HUDRadarShipImgDefault, ""},
        {"HUDRadarStatImgDefault", F::Image, &Style.HUDRadarStatImgDefault, ""},
        {"HUDRadarComImgDefault", F::Image, &Style.HUDRadarComImgDefault, ""},
        {"HUDRadarProjImgDefault", F::Image, &Style.HUDRadarProjImgDefault, ""},
        {"HUDRadarSelfImgDefault", F::Image, &Style.HUDRadarSelfImgDefault, ""},
        {"HUDSpeedbarImg", F::Image, &Style.HUDSpeedbarImg, ""},
        {"HUDRealspeedbarImg", F::Image, &Style.HUDRealspeedbarImg, ""},
        {"HUDEnergybarImg", F::Image, &Style.HUDEnergybarImg, ""},
        {"HUDWeaponSelectEnergybarImg", F::Image, &Style.HUDWeaponSelectEnergybarImg, ""},
        {"HUDArmorbarImg", F::Image, &Style.HUDArmorbarImg, ""},
        {"RMArmorbarImg", F::Image, &Style.RMArmorbarImg, ""},
        {"LoadingBG", F::Image, &Style.LoadingBG, ""},
        {"LoadingbarImg", F::Image, &Style.LoadingbarImg, ""},
        {"LoadingbarOffImg", F::Image, &Style.LoadingbarOffImg, ""},
        {"OptionsbarImg", F::Image, &Style.OptionsbarImg, std::nullopt},
        {"OptionsbarOffImg", F::Image, &Style.OptionsbarOffImg, std::nullopt},
        {"MainMenuBG", F::Image, &Style.MainMenuBG, ""},
        {"IngameMenuBG", F::Image, &Style.IngameMenuBG, std::nullopt},
        {"HUDSpeedbarOffImg", F::Image, &Style.HUDSpeedbarOffImg, ""},
        {"HUDRealspeedbarOffImg", F::Image, &Style.HUDRealspeedbarOffImg, ""},
        {"HUDEnergybarOffImg", F::Image, &Style.HUDEnergybarOffImg, ""},
        {"HUDWeaponSelectEnergybarOffImg", F::Image, &Style.HUDWeaponSelectEnergybarOffImg, ""},
        {"HUDArmorbarOffImg", F::Image, &Style.HUDArmorbarOffImg, ""},
        {"RMArmorbarOffImg", F::Image, &Style.RMArmorbarOffImg, ""},
    };
    return table;
}

const StyleEntry* FindStyleSetting(std::string_view key) {
    for (const StyleEntry& entry : StyleCatalogue())
        if (EqualsNoCase(entry.Key, key)) return &entry;
    return nullptr;
}

bool StoreStyleNumber(const StyleEntry& entry, std::string_view value) {
    switch (entry.Form) {
    case F::RGB:
        *std::get<RGBColour*>(entry.Target) = ValueToBytes<3>(value);
        return true;
    case F::RGBA:
        *std::get<RGBAColour*>(entry.Target) = ValueToBytes<4>(value);
        return true;
    case F::Byte:
        *std::get<uint8_t*>(entry.Target) = ValueToByte(value);
        return true;
    case F::Integer:
        *std::get<int32_t*>(entry.Target) = StrToInt(value);
        return true;
    case F::RealPair:
        *std::get<RealPair*>(entry.Target) = {static_cast<float>(StrToReal(Trim(GetField(value, 1, ",")))),
                                              static_cast<float>(StrToReal(Trim(GetField(value, 2, ","))))};
        return true;
    case F::Real:
        *std::get<float*>(entry.Target) = ValueToReal(value);
        return true;
    case F::WholeReal:
        *std::get<float*>(entry.Target) = static_cast<float>(StrToInt(value));
        return true;
    default:
        return false;
    }
}

void SetStyleDefaults() {
    for (const StyleEntry& entry : StyleCatalogue()) {
        if (!entry.Default) continue;
        switch (entry.Form) {
        case F::Font:
            std::get<FontRef*>(entry.Target)->reset();
            break;
        case F::Sound:
            std::get<SoundRef*>(entry.Target)->reset();
            break;
        case F::Image:
        case F::UniqueImage:
            std::get<ImageRef*>(entry.Target)->reset();
            break;
        case F::WholeReal:
            // 47.5 is a default the block itself cannot write: it reads whole numbers.
            *std::get<float*>(entry.Target) = static_cast<float>(StrToReal(*entry.Default));
            break;
        default:
            StoreStyleNumber(entry, *entry.Default);
            break;
        }
    }
}
