/*
 * Holds the look of the interface as one table of rows, each joining a key to its form, the Style
 * field that stores it and an optional default. A reader looks a key up and offers the row and its
 * text to the number converter; when that declines, the value is a font, sound or image that the
 * caller has to resolve. Restoring defaults walks the same table, emptying resource fields and
 * sending most numbers back through the converter. The shared state is Style, which is written
 * through the rows' pointers. Defaults belong before a block is read, since they overwrite what it
 * set.
 */
#include "core/StyleCatalogue.h"

#include "core/Text.h"
#include "core/ValueForms.h"

namespace {
using StyleF = StyleForm;
} // namespace

// Six colours, the cursor, the image mask and the four image tints, use the three-byte form; the
// other colours use four bytes. The form has to match the field's type, so giving a tint an alpha
// value means changing the field, the form and the default text together. The window positions LMX
// to EMY have a form of their own because their defaults may have a fraction while values from a
// block may not.
const std::vector<StyleEntry>& StyleCatalogue() {
    // The eleven settings without a default belong to the menus, which keep
    // their look while the player switches between mods that do not set it.
    static const std::vector<StyleEntry> table{
        {"ClrCursor", StyleF::RGB, &Style.ClrCursor, "0,0,0"},
        {"ClrImageMask", StyleF::RGB, &Style.ClrImageMask, "0,0,0"},
        {"ClrEquipImageTint", StyleF::RGB, &Style.ClrEquipImageTint, "0,0,0"},
        {"ClrRepairImageTint", StyleF::RGB, &Style.ClrRepairImageTint, "0,0,0"},
        {"ClrShipImageTint", StyleF::RGB, &Style.ClrShipImageTint, "0,0,0"},
        {"ClrTradeImageTint", StyleF::RGB, &Style.ClrTradeImageTint, "0,0,0"},
        {"ClrStarLayerColor", StyleF::RGBA, &Style.ClrStarLayerColor, "0,0,0,0"},
        {"ClrTextAreaBorder", StyleF::RGBA, &Style.ClrTextAreaBorder, "0,0,0,0"},
        {"ClrTextAreaBackground", StyleF::RGBA, &Style.ClrTextAreaBackground, "0,0,0,0"},
        {"ClrTextAreaText", StyleF::RGBA, &Style.ClrTextAreaText, "0,0,0,0"},
        {"ClrWindowBorder", StyleF::RGBA, &Style.ClrWindowBorder, "0,0,0,0"},
        {"ClrWindowBackground", StyleF::RGBA, &Style.ClrWindowBackground, "0,0,0,0"},
        {"ClrWindowText", StyleF::RGBA, &Style.ClrWindowText, "0,0,0,0"},
        {"ClrButtonText", StyleF::RGBA, &Style.ClrButtonText, "0,0,0,0"},
        {"ClrButtonTextHilight", StyleF::RGBA, &Style.ClrButtonTextHilight, "0,0,0,0"},
        {"ClrButtonTextHilight2", StyleF::RGBA, &Style.ClrButtonTextHilight2, "0,0,0,0"},
        {"ClrButtonTextHilight3", StyleF::RGBA, &Style.ClrButtonTextHilight3, "0,0,0,0"},
        {"ClrButtonBackground", StyleF::RGBA, &Style.ClrButtonBackground, "0,0,0,0"},
        {"ClrButtonBackgroundHilight", StyleF::RGBA, &Style.ClrButtonBackgroundHilight, "0,0,0,0"},
        {"ClrButtonBackgroundHilight2", StyleF::RGBA, &Style.ClrButtonBackgroundHilight2, "0,0,0,0"},
        {"ClrButtonBackgroundHilight3", StyleF::RGBA, &Style.ClrButtonBackgroundHilight3, "0,0,0,0"},
        {"ClrButtonBorder", StyleF::RGBA, &Style.ClrButtonBorder, "0,0,0,0"},
        {"ClrButtonBorderHilight", StyleF::RGBA, &Style.ClrButtonBorderHilight, "0,0,0,0"},
        {"ClrButtonBorderHilight2", StyleF::RGBA, &Style.ClrButtonBorderHilight2, "0,0,0,0"},
        {"ClrButtonBorderHilight3", StyleF::RGBA, &Style.ClrButtonBorderHilight3, "0,0,0,0"},
        {"ClrStatusbarText", StyleF::RGBA, &Style.ClrStatusbarText, "0,0,0,0"},
        {"ClrStatusbarTextBG", StyleF::RGBA, &Style.ClrStatusbarTextBG, "0,0,0,0"},
        {"ClrMouseOverText", StyleF::RGBA, &Style.ClrMouseOverText, "0,0,0,0"},
        {"ClrMouseOverBorder", StyleF::RGBA, &Style.ClrMouseOverBorder, "0,0,0,0"},
        {"ClrMouseOverBackground", StyleF::RGBA, &Style.ClrMouseOverBackground, "0,0,0,0"},
        {"ClrFontDefault", StyleF::RGBA, &Style.ClrFontDefault, "0,0,0,0"},
        {"ClrCargoDefault", StyleF::RGBA, &Style.ClrCargoDefault, "0,0,0,0"},
        {"ClrCargoHilight", StyleF::RGBA, &Style.ClrCargoHilight, "0,0,0,0"},
        {"ClrCargoImgHilight", StyleF::RGBA, &Style.ClrCargoImgHilight, "0,0,0,0"},
        {"ClrCargoImgBuy", StyleF::RGBA, &Style.ClrCargoImgBuy, "0,0,0,0"},
        {"ClrCargoImgSell", StyleF::RGBA, &Style.ClrCargoImgSell, "0,0,0,0"},
        {"ClrHUDRadarShipDefault", StyleF::RGBA, &Style.ClrHUDRadarShipDefault, "0,0,0,0"},
        {"ClrHUDRadarStatDefault", StyleF::RGBA, &Style.ClrHUDRadarStatDefault, "0,0,0,0"},
        {"ClrHUDRadarComDefault", StyleF::RGBA, &Style.ClrHUDRadarComDefault, "0,0,0,0"},
        {"ClrHUDRadarProjDefault", StyleF::RGBA, &Style.ClrHUDRadarProjDefault, "0,0,0,0"},
        {"ClrHUDRadarSelfDefault", StyleF::RGBA, &Style.ClrHUDRadarSelfDefault, "0,0,0,0"},
        {"ClrPriceHistoryLine", StyleF::RGBA, &Style.ClrPriceHistoryLine, "0,0,0,0"},
        {"ClrPriceHistoryBG", StyleF::RGBA, &Style.ClrPriceHistoryBG, "0,0,0,0"},
        {"ClrPriceHistoryBorder", StyleF::RGBA, &Style.ClrPriceHistoryBorder, "0,0,0,0"},
        {"ClrPriceHistoryText", StyleF::RGBA, &Style.ClrPriceHistoryText, "0,0,0,0"},
        {"ClrFreeEquipSlot", StyleF::RGBA, &Style.ClrFreeEquipSlot, "0,0,0,0"},
        {"ClrFullEquipSlot", StyleF::RGBA, &Style.ClrFullEquipSlot, "0,0,0,0"},
        {"ClrEquipSlotBG", StyleF::RGBA, &Style.ClrEquipSlotBG, "0,0,0,0"},
        {"ClrFreeEquipSlotHL", StyleF::RGBA, &Style.ClrFreeEquipSlotHL, "0,0,0,0"},
        {"ClrFullEquipSlotHL", StyleF::RGBA, &Style.ClrFullEquipSlotHL, "0,0,0,0"},
        {"ClrEquipSlotBGHL", StyleF::RGBA, &Style.ClrEquipSlotBGHL, "0,0,0,0"},
        {"ClrFreeEquipSlotHL2", StyleF::RGBA, &Style.ClrFreeEquipSlotHL2, "0,0,0,0"},
        {"ClrFullEquipSlotHL2", StyleF::RGBA, &Style.ClrFullEquipSlotHL2, "0,0,0,0"},
        {"ClrEquipSlotBGHL2", StyleF::RGBA, &Style.ClrEquipSlotBGHL2, "0,0,0,0"},
        {"ClrEquipment", StyleF::RGBA, &Style.ClrEquipment, "0,0,0,0"},
        {"ClrEquipmentHL", StyleF::RGBA, &Style.ClrEquipmentHL, "0,0,0,0"},
        {"ClrEquipmentHL2", StyleF::RGBA, &Style.ClrEquipmentHL2, "0,0,0,0"},
        {"ClrFullAmmo", StyleF::RGBA, &Style.ClrFullAmmo, "0,0,0,0"},
        {"ClrWeaponSelectionFront", StyleF::RGBA, &Style.ClrWeaponSelectionFront, "0,0,0,0"},
        {"ClrWeaponSelectionBack", StyleF::RGBA, &Style.ClrWeaponSelectionBack, "0,0,0,0"},
        {"ClrWeaponSelectionBack2", StyleF::RGBA, &Style.ClrWeaponSelectionBack2, "0,0,0,0"},
        {"ClrWeaponSelectionBack3", StyleF::RGBA, &Style.ClrWeaponSelectionBack3, "0,0,0,0"},
        {"ClrWeaponSelectionBack4", StyleF::RGBA, &Style.ClrWeaponSelectionBack4, "0,0,0,0"},
        {"ClrWeaponSelectionBorder", StyleF::RGBA, &Style.ClrWeaponSelectionBorder, "0,0,0,0"},
        {"ClrWeaponSelectionFront2", StyleF::RGBA, &Style.ClrWeaponSelectionFront2, "0,0,0,0"},
        {"ClrScannerTargetPointer", StyleF::RGBA, &Style.ClrScannerTargetPointer, "0,0,0,0"},
        {"ClrScannerTargetPointer2", StyleF::RGBA, &Style.ClrScannerTargetPointer2, "0,0,0,0"},
        {"ClrScannerPredictionPointer", StyleF::RGBA, &Style.ClrScannerPredictionPointer, "0,0,0,0"},
        {"ClrScannerAttackerPointer", StyleF::RGBA, &Style.ClrScannerAttackerPointer, "0,0,0,0"},
        {"ClrScannerFollowerPointer", StyleF::RGBA, &Style.ClrScannerFollowerPointer, "0,0,0,0"},
        {"ClrWindowShadow", StyleF::RGBA, &Style.ClrWindowShadow, "0,0,0,0"},
        {"GUITintLM", StyleF::Byte, &Style.GUITintLM, "0"},
        {"GUITintHUD", StyleF::Byte, &Style.GUITintHUD, "0"},
        {"AdditiveHUD", StyleF::Byte, &Style.AdditiveHUD, "0"},
        {"WindowShadow", StyleF::Byte, &Style.WindowShadow, "0"},
        {"AllowFontAlpha", StyleF::Byte, &Style.AllowFontAlpha, "0"},
        {"HUDScannerPredictionPointerRetro", StyleF::Byte, &Style.HUDScannerPredictionPointerRetro, "1"},
        {"HUDScannerLines", StyleF::Byte, &Style.HUDScannerLines, "1"},
        {"HUDScannerShowAttackers", StyleF::Byte, &Style.HUDScannerShowAttackers, "1"},
        {"HUDScannerShowFollowers", StyleF::Byte, &Style.HUDScannerShowFollowers, "1"},
        {"HUDRadarRetro", StyleF::Byte, &Style.HUDRadarRetro, "1"},
        {"MainMenuBGStretch", StyleF::Byte, &Style.MainMenuBGStretch, "0"},
        {"IngameMenuBGStretch", StyleF::Byte, &Style.IngameMenuBGStretch, std::nullopt},
        {"WeaponSelectBulletSize", StyleF::Integer, &Style.WeaponSelectBulletSize, "2"},
        {"MouseoverTextXOffset", StyleF::Integer, &Style.MouseoverTextXOffset, "5"},
        {"MouseoverTextYOffset", StyleF::Integer, &Style.MouseoverTextYOffset, "5"},
        {"CargoAmmoBarSize", StyleF::Integer, &Style.CargoAmmoBarSize, "3"},
        {"CargoAmmoBarSpacing", StyleF::Integer, &Style.CargoAmmoBarSpacing, "1"},
        {"CargoAmmoImageXOffset", StyleF::Integer, &Style.CargoAmmoImageXOffset, "0"},
        {"CargoAmmoImageYOffset", StyleF::Integer, &Style.CargoAmmoImageYOffset, "0"},
        {"EquipAmmoBarSize", StyleF::Integer, &Style.EquipAmmoBarSize, "5"},
        {"EquipAmmoBarSpacing", StyleF::Integer, &Style.EquipAmmoBarSpacing, "2"},
        {"EquipAmmoImageXOffset", StyleF::Integer, &Style.EquipAmmoImageXOffset, "0"},
        {"EquipAmmoImageYOffset", StyleF::Integer, &Style.EquipAmmoImageYOffset, "0"},
        {"WindowShadowDist", StyleF::Integer, &Style.WindowShadowDist, "3"},
        {"WindowCaptionSpacing", StyleF::Integer, &Style.WindowCaptionSpacing, "2"},
        {"WindowCloseWidth", StyleF::Integer, &Style.WindowCloseWidth, "12"},
        {"WindowCloseHeight", StyleF::Integer, &Style.WindowCloseHeight, "12"},
        {"CargoCellSize", StyleF::Integer, &Style.CargoCellSize, "30"},
        {"DefaultTextSpacing", StyleF::Integer, &Style.DefaultTextSpacing, "4"},
        {"ButtonTextSpacing", StyleF::Integer, &Style.ButtonTextSpacing, "3"},
        {"HUDScannerTargetPointerInnerRadius", StyleF::Integer, &Style.HUDScannerTargetPointerInnerRadius, "94"},
        {"HUDScannerTargetPointerOuterRadius", StyleF::Integer, &Style.HUDScannerTargetPointerOuterRadius, "100"},
        {"HUDScannerPredictionPointerInnerRadius", StyleF::Integer, &Style.HUDScannerPredictionPointerInnerRadius,
         std::nullopt},
        {"HUDScannerPredictionPointerOuterRadius", StyleF::Integer, &Style.HUDScannerPredictionPointerOuterRadius,
         std::nullopt},
        {"HUDScannerTargetArrowBorderDist", StyleF::Integer, &Style.HUDScannerTargetArrowBorderDist, "30"},
        {"HUDScannerAttackerPointerInnerRadius", StyleF::Integer, &Style.HUDScannerAttackerPointerInnerRadius,
         "94"},
        {"HUDScannerAttackerPointerOuterRadius", StyleF::Integer, &Style.HUDScannerAttackerPointerOuterRadius,
         "100"},
        {"HUDScannerFollowerPointerInnerRadius", StyleF::Integer, &Style.HUDScannerFollowerPointerInnerRadius,
         "94"},
        {"HUDScannerFollowerPointerOuterRadius", StyleF::Integer, &Style.HUDScannerFollowerPointerOuterRadius,
         "100"},
        {"FollowerAlarmSoundDelay", StyleF::Integer, &Style.FollowerAlarmSoundDelay, "1000"},
        {"FollowerAlarmSoundDelay2", StyleF::Integer, &Style.FollowerAlarmSoundDelay2, "1000"},
        {"LoadingbarStep", StyleF::Integer, &Style.LoadingbarStep, "1"},
        {"OptionsbarStep", StyleF::Integer, &Style.OptionsbarStep, std::nullopt},
        {"HUDWeaponSelectEnergybarStep", StyleF::Integer, &Style.HUDWeaponSelectEnergybarStep, "1"},
        {"HUDSpeedbarStep", StyleF::Integer, &Style.HUDSpeedbarStep, "1"},
        {"HUDRealspeedbarStep", StyleF::Integer, &Style.HUDRealspeedbarStep, "1"},
        {"HUDEnergybarStep", StyleF::Integer, &Style.HUDEnergybarStep, "1"},
        {"HUDArmorbarStep", StyleF::Integer, &Style.HUDArmorbarStep, "1"},
        {"RMArmorbarStep", StyleF::Integer, &Style.RMArmorbarStep, "1"},
        {"TextAreaTextSpacing", StyleF::Integer, &Style.TextAreaTextSpacing, "3"},
        {"TextAreaScrollWidth", StyleF::Integer, &Style.TextAreaScrollWidth, "12"},
        {"TextAreaScrollHeight", StyleF::Integer, &Style.TextAreaScrollHeight, "12"},
        {"TextAreaScrollDelay", StyleF::Integer, &Style.TextAreaScrollDelay, "15"},
        {"TextAreaYOffset", StyleF::Integer, &Style.TextAreaYOffset, "0"},
        {"HUDRadarRadius", StyleF::Integer, &Style.HUDRadarRadius, "98"},
        {"HUDRadarRadiusInRange", StyleF::Integer, &Style.HUDRadarRadiusInRange, "5000"},
        {"LMWidth", StyleF::Integer, &Style.LMWidth, "600"},
        {"LMHeight", StyleF::Integer, &Style.LMHeight, "540"},
        {"STMWidth", StyleF::Integer, &Style.STMWidth, "450"},
        {"STMHeight", StyleF::Integer, &Style.STMHeight, "350"},
        {"RMWidth", StyleF::Integer, &Style.RMWidth, "280"},
        {"RMHeight", StyleF::Integer, &Style.RMHeight, "180"},
        {"EMWidth", StyleF::Integer, &Style.EMWidth, "510"},
        {"EMHeight", StyleF::Integer, &Style.EMHeight, "440"},
        {"EquipSpacing", StyleF::Integer, &Style.EquipSpacing, "30"},
        {"CargoImgHLFlicker", StyleF::RealPair, &Style.CargoImgHLFlicker, "1,1"},
        {"PriceHistoryFont", StyleF::Font, &Style.PriceHistoryFont, ""},
        {"WindowCaptionFont", StyleF::Font, &Style.WindowCaptionFont, ""},
        {"MouseOverSmallFont", StyleF::Font, &Style.MouseOverSmallFont, ""},
        {"DefaultFont", StyleF::Font, &Style.DefaultFont, ""},
        {"ButtonFont", StyleF::Font, &Style.ButtonFont, ""},
        {"TextAreaFont", StyleF::Font, &Style.TextAreaFont, ""},
        {"TextAreaFontBig", StyleF::Font, &Style.TextAreaFontBig, ""},
        {"EquipSlotScrollSpeed", StyleF::Real, &Style.EquipSlotScrollSpeed, "0.06"},
        {"HUDRadarX", StyleF::Real, &Style.HUDRadarX, "50"},
        {"HUDRadarY", StyleF::Real, &Style.HUDRadarY, "99.6"},
        {"HUDWeaponSelectX", StyleF::Real, &Style.HUDWeaponSelectX, "98.1"},
        {"HUDWeaponSelectY", StyleF::Real, &Style.HUDWeaponSelectY, "2.4"},
        {"HUDScannerX", StyleF::Real, &Style.HUDScannerX, "1.4"},
        {"HUDScannerY", StyleF::Real, &Style.HUDScannerY, "1.6"},
        {"FollowerAlarmSound", StyleF::Sound, &Style.FollowerAlarmSound, ""},
        {"CargoDragSound", StyleF::Sound, &Style.CargoDragSound, ""},
        {"CargoDropSound", StyleF::Sound, &Style.CargoDropSound, ""},
        {"LMTakeOffClickSound", StyleF::Sound, &Style.LMTakeOffClickSound, ""},
        {"LMMenuClickSound", StyleF::Sound, &Style.LMMenuClickSound, ""},
        {"RMRepairSound", StyleF::Sound, &Style.RMRepairSound, ""},
        {"LMTradeClickSound", StyleF::Sound, &Style.LMTradeClickSound, ""},
        {"LMDefaultMouseoverSound", StyleF::Sound, &Style.LMDefaultMouseoverSound, ""},
        {"MainMenuDefaultMouseoverSound", StyleF::Sound, &Style.MainMenuDefaultMouseoverSound, std::nullopt},
        {"MainMenuDefaultClickSound", StyleF::Sound, &Style.MainMenuDefaultClickSound, std::nullopt},
        {"IngameMenuDefaultMouseoverSound", StyleF::Sound, &Style.IngameMenuDefaultMouseoverSound, std::nullopt},
        {"IngameMenuDefaultClickSound", StyleF::Sound, &Style.IngameMenuDefaultClickSound, std::nullopt},
        {"LMX", StyleF::WholeReal, &Style.LMX, "50"},
        {"LMY", StyleF::WholeReal, &Style.LMY, "47.5"},
        {"STMX", StyleF::WholeReal, &Style.STMX, "50"},
        {"STMY", StyleF::WholeReal, &Style.STMY, "47.5"},
        {"RMX", StyleF::WholeReal, &Style.RMX, "50"},
        {"RMY", StyleF::WholeReal, &Style.RMY, "47.5"},
        {"EMX", StyleF::WholeReal, &Style.EMX, "50"},
        {"EMY", StyleF::WholeReal, &Style.EMY, "47.5"},
        {"AutoUseModeImage", StyleF::UniqueImage, &Style.AutoUseModeImage, ""},
        {"EquipInactiveImage", StyleF::UniqueImage, &Style.EquipInactiveImage, ""},
        {"EquipActiveImage", StyleF::UniqueImage, &Style.EquipActiveImage, ""},
        {"EMEquipSlotBG", StyleF::Image, &Style.EMEquipSlotBG, ""},
        {"STMShipBG", StyleF::Image, &Style.STMShipBG, ""},
        {"EMEquipSlotBGHL", StyleF::Image, &Style.EMEquipSlotBGHL, ""},
        {"EMEquipSlotBGHL2", StyleF::Image, &Style.EMEquipSlotBGHL2, ""},
        {"LMCommodityBG", StyleF::Image, &Style.LMCommodityBG, ""},
        {"LMTraderBG", StyleF::Image, &Style.LMTraderBG, ""},
        {"TextAreaScrollUp", StyleF::Image, &Style.TextAreaScrollUp, ""},
        {"TextAreaScrollDown", StyleF::Image, &Style.TextAreaScrollDown, ""},
        {"WindowClose", StyleF::Image, &Style.WindowClose, ""},
        {"HUDScannerBG", StyleF::Image, &Style.HUDScannerBG, ""},
        {"HUDDirectionArrow", StyleF::Image, &Style.HUDDirectionArrow, ""},
        {"HUDWeaponSelectBG", StyleF::Image, &Style.HUDWeaponSelectBG, ""},
        {"HUDWeaponSelectAll", StyleF::Image, &Style.HUDWeaponSelectAll, ""},
        {"HUDRadarBG", StyleF::Image, &Style.HUDRadarBG, ""},
        {"HUDRadarShipImgDefault", StyleF::Image, &Style.HUDRadarShipImgDefault, ""},
        {"HUDRadarStatImgDefault", StyleF::Image, &Style.HUDRadarStatImgDefault, ""},
        {"HUDRadarComImgDefault", StyleF::Image, &Style.HUDRadarComImgDefault, ""},
        {"HUDRadarProjImgDefault", StyleF::Image, &Style.HUDRadarProjImgDefault, ""},
        {"HUDRadarSelfImgDefault", StyleF::Image, &Style.HUDRadarSelfImgDefault, ""},
        {"HUDSpeedbarImg", StyleF::Image, &Style.HUDSpeedbarImg, ""},
        {"HUDRealspeedbarImg", StyleF::Image, &Style.HUDRealspeedbarImg, ""},
        {"HUDEnergybarImg", StyleF::Image, &Style.HUDEnergybarImg, ""},
        {"HUDWeaponSelectEnergybarImg", StyleF::Image, &Style.HUDWeaponSelectEnergybarImg, ""},
        {"HUDArmorbarImg", StyleF::Image, &Style.HUDArmorbarImg, ""},
        {"RMArmorbarImg", StyleF::Image, &Style.RMArmorbarImg, ""},
        {"LoadingBG", StyleF::Image, &Style.LoadingBG, ""},
        {"LoadingbarImg", StyleF::Image, &Style.LoadingbarImg, ""},
        {"LoadingbarOffImg", StyleF::Image, &Style.LoadingbarOffImg, ""},
        {"OptionsbarImg", StyleF::Image, &Style.OptionsbarImg, std::nullopt},
        {"OptionsbarOffImg", StyleF::Image, &Style.OptionsbarOffImg, std::nullopt},
        {"MainMenuBG", StyleF::Image, &Style.MainMenuBG, ""},
        {"IngameMenuBG", StyleF::Image, &Style.IngameMenuBG, std::nullopt},
        {"HUDSpeedbarOffImg", StyleF::Image, &Style.HUDSpeedbarOffImg, ""},
        {"HUDRealspeedbarOffImg", StyleF::Image, &Style.HUDRealspeedbarOffImg, ""},
        {"HUDEnergybarOffImg", StyleF::Image, &Style.HUDEnergybarOffImg, ""},
        {"HUDWeaponSelectEnergybarOffImg", StyleF::Image, &Style.HUDWeaponSelectEnergybarOffImg, ""},
        {"HUDArmorbarOffImg", StyleF::Image, &Style.HUDArmorbarOffImg, ""},
        {"RMArmorbarOffImg", StyleF::Image, &Style.RMArmorbarOffImg, ""},
    };
    // The vector is a function-local static, built once on the first call, also when several
    // threads make that call together. Returning a reference keeps row addresses stable, which
    // FindStyleSetting depends on when it returns a pointer into the table.
    return table;
}

// Takes just the key, unlike FindSetting, because there is a single style table to search. The row
// it returns belongs to that table and remains usable until the program ends, so the caller must
// not delete it and need not copy it.
const StyleEntry* FindStyleSetting(std::string_view key) {
    // A front-to-back scan in which the first match wins. Keys that share a beginning are told
    // apart because the whole key is compared: "ClrButtonText" does not stop at
    // "ClrButtonTextHilight" or the reverse, so the order of such rows does not matter.
    for (const StyleEntry& entry : StyleCatalogue())
        if (EqualsNoCase(entry.Key, key)) return &entry;
    // Tells the caller that the key is not a style setting. It has to be tested for before the row
    // is passed to StoreStyleNumber, which takes a reference and cannot express a missing row.
    return nullptr;
}

// Serves two callers with one set of conversions: code that has a value from a block, and
// SetStyleDefaults for most of its numbers. True means that the form is numeric and the field was
// written. It does not vouch for the text, as the results of the conversions are stored without a
// check.
bool StoreStyleNumber(const StyleEntry& entry, std::string_view value) {
    // Each case names the pointer type that belongs to its form. If a row paired the wrong two,
    // std::get would throw std::bad_variant_access at the first use of that row, and the field
    // would not be changed.
    switch (entry.Form) {
    // The template argument fixes the number of bytes taken from the text at three, matching the
    // colour type without alpha. The defaults for these rows accordingly have three numbers, as in
    // "0,0,0".
    case StyleF::RGB:
        *std::get<RGBColour*>(entry.Target) = ValueToBytes<3>(value);
        return true;
    // One byte more than the case above, the fourth being alpha. The "0,0,0,0" defaults therefore
    // set alpha to 0 along with the colour, so a colour that a block leaves out does not come back
    // as opaque black.
    case StyleF::RGBA:
        *std::get<RGBAColour*>(entry.Target) = ValueToBytes<4>(value);
        return true;
    // Covers the switches such as WindowShadow and HUDRadarRetro. The field is a whole byte and
    // not a bool, so a value such as 2 is kept as 2 and is not folded to 1.
    case StyleF::Byte:
        *std::get<uint8_t*>(entry.Target) = ValueToByte(value);
        return true;
    // Sizes, offsets, steps and delays are signed and stored without a range check. A negative
    // offset such as -5 for MouseoverTextXOffset is kept, and so is a zero or negative step or
    // size, so code that divides by one of these or loops on it has to guard itself.
    case StyleF::Integer:
        *std::get<int32_t*>(entry.Target) = StrToInt(value);
        return true;
    // Takes the first and second comma-separated fields and trims each one, so "1, 0.5" and
    // "1,0.5" give the same pair of 1 and 0.5. Anything after a second comma is not read. Both
    // halves are narrowed to float explicitly, because braces do not allow a silent narrowing from
    // a wider real.
    case StyleF::RealPair:
        *std::get<RealPair*>(entry.Target) = {static_cast<float>(StrToReal(Trim(GetField(value, 1, ",")))),
                                              static_cast<float>(StrToReal(Trim(GetField(value, 2, ","))))};
        return true;
    // Used for values that may have a fraction in a block, such as HUDRadarY with 99.6 or
    // EquipSlotScrollSpeed with 0.06. The windows' positions do not come through here, though
    // their fields are floats too.
    case StyleF::Real:
        *std::get<float*>(entry.Target) = ValueToReal(value);
        return true;
    // Reads an integer and widens it to float, so "50" is stored as 50.0 and no text can put a
    // fraction into the field by this route. The field is a float all the same because
    // SetStyleDefaults stores 47.5 in some of these rows.
    case StyleF::WholeReal:
        *std::get<float*>(entry.Target) = static_cast<float>(StrToInt(value));
        return true;
    // Fonts, sounds and both kinds of image end here with the field unchanged. False is the signal
    // that the value names something the caller has to find or load before it can be stored.
    default:
        return false;
    }
}

// Puts Style back to its built-in look, except for the rows without a default. Running it twice
// gives the same result as running it once, but running it after a style block has been read would
// discard that block's values for each row that has a default.
void SetStyleDefaults() {
    // Walks the table itself instead of a second list of fields, so a row added to the table is
    // covered here without further work, provided its form has a case below or is one that
    // StoreStyleNumber accepts.
    for (const StyleEntry& entry : StyleCatalogue()) {
        // Must come before the switch, since the code below dereferences the optional and the
        // resource cases would otherwise clear fields that are meant to last.
        // MainMenuDefaultClickSound, for example, keeps its sound here while LMMenuClickSound is
        // reset. It uses continue and not return because rows with defaults follow the ones
        // without.
        if (!entry.Default) continue;
        // The break in each case leaves just the switch, so the loop moves on to the next row.
        // Resource forms are picked out first because StoreStyleNumber would refuse them and they
        // would keep what they held.
        switch (entry.Form) {
        // Empties the font field without reading the default's text. Drawing code that runs before
        // a block has set a font has to cope with one that is unset.
        case StyleF::Font:
            std::get<FontRef*>(entry.Target)->reset();
            break;
        // Sounds are let go in the same way, so a font or sound name typed into the table as a
        // default would not be loaded; it would still mean none.
        case StyleF::Sound:
            std::get<SoundRef*>(entry.Target)->reset();
            break;
        // The two image forms share a field type and are emptied alike here. The distinction
        // between them has no bearing on defaults, but it stays in the row for code that stores a
        // value from a block.
        case StyleF::Image:
        case StyleF::UniqueImage:
            std::get<ImageRef*>(entry.Target)->reset();
            break;
        // Needs a case of its own ahead of the default branch. LMY shows why: read as a real, its
        // default gives 47.5, whereas StoreStyleNumber would go through an integer and could not
        // keep the half. LMX, with 50, would come out the same either way.
        case StyleF::WholeReal:
            // 47.5 is a default the block itself cannot write: it reads whole numbers.
            *std::get<float*>(entry.Target) = static_cast<float>(StrToReal(*entry.Default));
            break;
        // Left for three- and four-byte colours, bytes, integers, real pairs and plain reals.
        // StoreStyleNumber has a case for each of the six, so its result is not tested. A new
        // non-numeric form has to get its own case above, or its rows would pass through here with
        // nothing stored.
        default:
            StoreStyleNumber(entry, *entry.Default);
            break;
        }
    }
}
