/*
 * Ties each settings key to the field that holds its value and to the built-in text that seeds it.
 * Two fixed tables hold rows of key, form, typed field pointer and optional default. A lookup
 * turns a key into a row, and the row then goes to the default setter or to the number converter,
 * which write straight through its pointer into System or General. The form selects the conversion
 * and has to agree with the pointer type in the same row. Number defaults pass through the same
 * converter that is offered for values from data, so both follow one set of rules.
 */
#include "core/SettingsCatalogue.h"

#include "core/Text.h"
#include "core/ValueForms.h"

#include <string>

namespace {
using F = SettingForm;
} // namespace

// Each row holds the address of a System field, so a write through the row changes the live
// setting and nothing has to be copied back. GfxWidth, GfxHeight, AllowAlphaChannel and AngleStep
// carry no default, and restoring defaults leaves them as they were. GlobalFlipMode needs the
// Integer form because its default is -1, which an unsigned byte cannot hold.
const std::vector<SettingEntry>& SystemCatalogue() {
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid
    // between calls. The rows are positional: key, form, target, default. Keys and defaults are
    // string views that own no text, which works because the literals live as long as the program;
    // a view of a temporary string would dangle.
    static const std::vector<SettingEntry> table{
        {"DebugText", F::Byte, &System.DebugText, "0"},
        {"ShowFPS", F::Byte, &System.ShowFPS, "0"},
        {"DebugFuncs", F::Byte, &System.DebugFuncs, "0"},
        {"NoMusic", F::Byte, &System.NoMusic, "0"},
        {"GfxWidth", F::Integer, &System.GfxWidth, std::nullopt},
        {"GfxHeight", F::Integer, &System.GfxHeight, std::nullopt},
        {"GfxDepth", F::Integer, &System.GfxDepth, "32"},
        {"GfxFreq", F::Integer, &System.GfxFreq, "60"},
        {"GfxVirtualWidth", F::Integer, &System.GfxVirtualWidth, "800"},
        {"GfxVirtualHeight", F::Integer, &System.GfxVirtualHeight, "600"},
        {"GlobalFlipMode", F::Integer, &System.GlobalFlipMode, "-1"},
        {"StrictIni", F::Byte, &System.StrictIni, "2"},
        {"AllowFloatPixels", F::Byte, &System.AllowFloatPixels, "0"},
        {"AllowAlphaChannel", F::Byte, &System.AllowAlphaChannel, std::nullopt},
        {"AngleStep", F::Integer, &System.AngleStep, std::nullopt},
        {"ForceOpenGL", F::Byte, &System.ForceOpenGL, "0"},
        // The driver name defaults; its parameters (System.AudioDriverParams) have none.
        {"AudioDriver", F::AudioDriver, &System.AudioDriver, "Sonomix"},
        {"DeacFiltering", F::Byte, &System.DeacFiltering, "0"},
        {"CommodityGridSize", F::Integer, &System.CommodityGridSize, "1500"},
        {"ProjectileGridSize", F::Integer, &System.ProjectileGridSize, "1500"},
        {"ShipGridSize", F::Integer, &System.ShipGridSize, "1500"},
        {"CommoditySectDefObjNum", F::Integer, &System.CommoditySectDefObjNum, "20"},
        {"ProjectileSectDefObjNum", F::Integer, &System.ProjectileSectDefObjNum, "25"},
        {"ShipSectDefObjNum", F::Integer, &System.ShipSectDefObjNum, "15"},
    };
    // Returned by reference, so each caller shares the one table and the row addresses that
    // FindSetting hands out stay the same from call to call.
    return table;
}

// Differs from the System table in covering forms that hold loaded resources and lists as well as
// numbers and text. Key and field names usually match, but the key 3DSoundFullDist maps to
// SoundFullDist3D, since a C++ name cannot begin with a digit. FractionDefault, PriceMode,
// PriceStepDelay, MusicStartupDelay and DefaultSongList have no default. DefaultSongList also has
// an empty target, so code that handles its row must branch on the form before it asks for a
// pointer.
const std::vector<SettingEntry>& GeneralCatalogue() {
    // Images and sounds default to none: the data reset has emptied the caches
    // they came from. DefaultSongList lives with the music table, which gives
    // each new song its starting value, so the defaults never touch it.
    static const std::vector<SettingEntry> table{
        {"GameSpeed", F::Real, &General.GameSpeed, "0.07"},
        {"SlowMotion", F::Real, &General.SlowMotion, "1"},
        {"KeyTimedSensibility", F::Integer, &General.KeyTimedSensibility, "250"},
        {"StartScenario", F::ScenarioName, &General.StartScenario, ""},
        {"SaveGameFolder", F::Folder, &General.SaveGameFolder, "Savegames/"},
        {"MenuIntro", F::Cutscene, &General.MenuIntro, "0"},
        {"GameIntro", F::Cutscene, &General.GameIntro, "0"},
        {"GameIntro2", F::Cutscene, &General.GameIntro2, "0"},
        {"StartMsgFTType", F::FloatTextType, &General.StartMsgFTType, "0"},
        {"IngameQuickHelpImage", F::Image, &General.IngameQuickHelpImage, ""},
        {"StarFieldType", F::Byte, &General.StarFieldType, "0"},
        {"StarCount", F::Integer, &General.StarCount, "200"},
        {"StarWidth", F::Integer, &General.StarWidth, "800"},
        {"StarHeight", F::Integer, &General.StarHeight, "600"},
        {"StarLength", F::Real, &General.StarLength, "2"},
        {"StarLayerCount", F::Integer, &General.StarLayerCount, "5"},
        {"StarParallaxLayer", F::ImageList, &General.StarParallaxLayer, ""},
        {"StarParallaxLayerZValue", F::RealList, &General.StarParallaxLayerZValue, ""},
        {"CamShake", F::Byte, &General.CamShake, "1"},
        {"CamShakeXFactor", F::Real, &General.CamShakeXFactor, "1"},
        {"CamShakeYFactor", F::Real, &General.CamShakeYFactor, "0.33333334"},
        {"CamShakePhaseAdd", F::Real, &General.CamShakePhaseAdd, "180"},
        {"CamShakeDelay", F::Real, &General.CamShakeDelay, "16.666666"},
        {"CamShakeDelayRandom", F::Real, &General.CamShakeDelayRandom, "0"},
        {"ShakeSlowDown", F::Real, &General.ShakeSlowDown, "0.05"},
        {"DamageFullShakeArmor", F::Integer, &General.DamageFullShakeArmor, "1500"},
        {"HUDFlicker", F::Byte, &General.HUDFlicker, "1"},
        {"HUDShowPosition", F::Byte, &General.HUDShowPosition, "1"},
        {"UpdateRadius", F::Integer, &General.UpdateRadius, "50000"},
        {"RadiusUpdatePerFrame", F::Integer, &General.RadiusUpdatePerFrame, "100"},
        {"KillNoSectorObjects", F::Byte, &General.KillNoSectorObjects, "0"},
        {"SectorRadiusUpdatePerFrame", F::Integer, &General.SectorRadiusUpdatePerFrame, "2"},
        {"FxRadius", F::Integer, &General.FxRadius, "3000"},
        {"FxRadiusUpdatePerFrame", F::Integer, &General.FxRadiusUpdatePerFrame, "100"},
        {"ParticleRadius", F::Integer, &General.ParticleRadius, "1200"},
        {"IgnoreParticleZOrder", F::Byte, &General.IgnoreParticleZOrder, "1"},
        {"ParticleSparkMode", F::Byte, &General.ParticleSparkMode, "0"},
        {"AccurateProjColRadius", F::Integer, &General.AccurateProjColRadius, "4000"},
        {"AccurateProjColRadius2", F::Integer, &General.AccurateProjColRadius2, "6000"},
        {"AccurateComColRadius", F::Integer, &General.AccurateComColRadius, "1500"},
        {"AccurateComColRadius2", F::Integer, &General.AccurateComColRadius2, "3500"},
        {"DIDelay", F::Real, &General.DIDelay, "1500"},
        {"CtrlAccPerFrame", F::Real, &General.CtrlAccPerFrame, "0.075"},
        {"TurnAccMult", F::Real, &General.TurnAccMult, "0.8"},
        {"SpeedAccMult", F::Real, &General.SpeedAccMult, "0.65"},
        {"GlobalMassMult", F::Real, &General.GlobalMassMult, "1"},
        {"AlternativeControl", F::Byte, &General.AlternativeControl, "2"},
        {"ShipNoControlSlowDown", F::Real, &General.ShipNoControlSlowDown, "0.005"},
        {"AltCon2MassMult", F::Real, &General.AltCon2MassMult, "0.85"},
        {"PushRotationMult", F::Real, &General.PushRotationMult, "1"},
        {"CollisionImpulseMult", F::Real, &General.CollisionImpulseMult, "1"},
        {"CollisionTurnImpulseMult", F::Real, &General.CollisionTurnImpulseMult, "0.5"},
        {"CollisionDamageMult", F::Real, &General.CollisionDamageMult, "0.015"},
        {"CollisionSound", F::Sound, &General.CollisionSound, ""},
        {"DamageEngineAffect", F::Byte, &General.DamageEngineAffect, "1"},
        {"DamageEnergyAffect", F::Byte, &General.DamageEnergyAffect, "1"},
        {"ActivityCheckDelay", F::Real, &General.ActivityCheckDelay, "50"},
        {"GNATDelay", F::Real, &General.GNATDelay, "100"},
        {"GNFSDelay", F::Real, &General.GNFSDelay, "3000"},
        {"HMEDelay", F::Real, &General.HMEDelay, "60000"},
        {"GNCCDelay", F::Real, &General.GNCCDelay, "1000"},
        {"HMIEDelay", F::Real, &General.HMIEDelay, "60000"},
        {"AICCSCDelay", F::Real, &General.AICCSCDelay, "1000"},
        {"GNCDelay", F::Real, &General.GNCDelay, "2000"},
        {"IABSDelay", F::Real, &General.IABSDelay, "100"},
        {"IABWDelay", F::Real, &General.IABWDelay, "1000"},
        {"SASRMDelay", F::Real, &General.SASRMDelay, "500"},
        {"EnemyNearCheckDelay", F::Integer, &General.EnemyNearCheckDelay, "3000"},
        {"EnemyNearRadius", F::Integer, &General.EnemyNearRadius, "3000"},
        {"ItemUsageDelay", F::Real, &General.ItemUsageDelay, "250"},
        {"AISwitchWeaponTimer", F::Integer, &General.AISwitchWeaponTimer, "100"},
        {"TurretIdleDelay", F::Integer, &General.TurretIdleDelay, "1000"},
        {"AIGlobalFAToleranceAdd", F::Real, &General.AIGlobalFAToleranceAdd, "10"},
        {"AIGlobalTargettingAccMult", F::Real, &General.AIGlobalTargettingAccMult, "0.5"},
        {"AIDangerAdd", F::Real, &General.AIDangerAdd, "2"},
        {"AIDangerLoss", F::Real, &General.AIDangerLoss, "1"},
        {"AISTAgilityTolerance", F::Integer, &General.AISTAgilityTolerance, "50"},
        {"EvadeShipColRadius", F::Real, &General.EvadeShipColRadius, "500"},
        {"EvadeShipColMaxTime", F::Integer, &General.EvadeShipColMaxTime, "1800"},
        {"EvadeShipColDelay", F::Real, &General.EvadeShipColDelay, "200"},
        {"EvadeShipColSpeedMult", F::Real, &General.EvadeShipColSpeedMult, "50"},
        {"AIShipColAgilityMult", F::Real, &General.AIShipColAgilityMult, "3"},
        {"AIShipColWarningMult", F::Real, &General.AIShipColWarningMult, "0.75"},
        {"WeaponSelectAllPossible", F::Byte, &General.WeaponSelectAllPossible, "1"},
        {"ForceFriendlyFire", F::Byte, &General.ForceFriendlyFire, "0"},
        {"DefaultWayPointRadius", F::Integer, &General.DefaultWayPointRadius, "2500"},
        {"DefaultWayPointTargetDist", F::Integer, &General.DefaultWayPointTargetDist, "50"},
        {"DefaultHomeStationRadius", F::Integer, &General.DefaultHomeStationRadius, "5000"},
        {"DefaultBrakeDistMult", F::Real, &General.DefaultBrakeDistMult, "0.2"},
        {"DefaultAttackTargetGetRadius", F::Integer, &General.DefaultAttackTargetGetRadius, "3000"},
        {"DefaultAttackTargetAbortRadius", F::Integer, &General.DefaultAttackTargetAbortRadius, "3500"},
        {"DefaultDefendTargetGetRadius", F::Integer, &General.DefaultDefendTargetGetRadius, "2000"},
        {"DefaultTargettingAccuracy", F::Real, &General.DefaultTargettingAccuracy, "2"},
        {"DefaultAttackInnerDist", F::Integer, &General.DefaultAttackInnerDist, "200"},
        {"DefaultAttackOuterDist", F::Integer, &General.DefaultAttackOuterDist, "1500"},
        {"FractionDefault", F::Fraction, &General.FractionDefault, std::nullopt},
        {"SectorsActive", F::Byte, &General.SectorsActive, "0"},
        {"SectorMinX", F::Integer, &General.SectorMinX, "-45000"},
        {"SectorMinY", F::Integer, &General.SectorMinY, "-45000"},
        {"SectorSize", F::Integer, &General.SectorSize, "30000"},
        {"SectorXNum", F::Integer, &General.SectorXNum, "3"},
        {"SectorYNum", F::Integer, &General.SectorYNum, "3"},
        {"SectorDefaultObjectNum", F::Integer, &General.SectorDefaultObjectNum, "200"},
        {"IdealShipNumPerSector", F::Integer, &General.IdealShipNumPerSector, "30"},
        {"SectorFightSimDelay", F::Integer, &General.SectorFightSimDelay, "60000"},
        {"SectorISTSimDelay", F::Integer, &General.SectorISTSimDelay, "60000"},
        {"SectorSDSimDelay", F::Integer, &General.SectorSDSimDelay, "30000"},
        {"SectorISTSpeedValue", F::Real, &General.SectorISTSpeedValue, "10"},
        {"SectorDefaultLocalFractionMult", F::Real, &General.SectorDefaultLocalFractionMult, "0.1"},
        {"SectorSDSimDelayDec", F::Real, &General.SectorSDSimDelayDec, "0.8"},
        {"SectorSDSimDelayDecMax", F::Real, &General.SectorSDSimDelayDecMax, "0.9"},
        {"SectorEnterFTType", F::FloatTextType, &General.SectorEnterFTType, "0"},
        {"SectorEnterFTType2", F::FloatTextType, &General.SectorEnterFTType2, "0"},
        {"SCGDelay", F::Real, &General.SCGDelay, "5000"},
        {"PriceMethod", F::Byte, &General.PriceMethod, "0"},
        {"PriceMode", F::Byte, &General.PriceMode, std::nullopt},
        {"PriceStepDelay", F::Real, &General.PriceStepDelay, std::nullopt},
        {"CommodityAmountFactor", F::Real, &General.CommodityAmountFactor, "3"},
        {"PriceHistoryDelay", F::Integer, &General.PriceHistoryDelay, "30000"},
        {"PriceHistoryLength", F::Integer, &General.PriceHistoryLength, "30"},
        {"ShipTradeOfferDelay", F::Integer, &General.ShipTradeOfferDelay, "600000"},
        {"AverageCommodityCountDelay", F::Real, &General.AverageCommodityCountDelay, "10000"},
        {"AverageCommodityPriceDelay", F::Real, &General.AverageCommodityPriceDelay, "10000"},
        {"AverageCommoditySellPriceDelay", F::Real, &General.AverageCommoditySellPriceDelay, "10000"},
        {"PopulationCountDelay", F::Real, &General.PopulationCountDelay, "30000"},
        {"IdealTotalPop", F::Integer, &General.IdealTotalPop, "80"},
        {"SCMDelay", F::Real, &General.SCMDelay, "30000"},
        {"ComArmorDecDelay", F::Integer, &General.ComArmorDecDelay, "60000"},
        {"ComCollectionMode", F::Byte, &General.ComCollectionMode, "0"},
        {"ComAttractRadius", F::Integer, &General.ComAttractRadius, "200"},
        {"ComAttractMaxNum", F::Integer, &General.ComAttractMaxNum, "3"},
        {"ComAttractForce", F::Real, &General.ComAttractForce, "1"},
        {"ComAttractGfxSegNum", F::Integer, &General.ComAttractGfxSegNum, "12"},
        {"ComAttractGfxClrNum", F::Integer, &General.ComAttractGfxClrNum, "3"},
        {"ComAttractGfxColor", F::Colour, &General.ComAttractGfxColor, "0,0,0"},
        {"ComAttractGfxColor2", F::Colour, &General.ComAttractGfxColor2, "0,0,0"},
        {"ComAttractSound", F::Sound, &General.ComAttractSound, ""},
        {"ComCollectSound", F::Sound, &General.ComCollectSound, ""},
        {"ComCollectSoundRange", F::Integer, &General.ComCollectSoundRange, "-1"},
        {"ComCollectionFTType", F::FloatTextType, &General.ComCollectionFTType, "0"},
        {"ComCollectFullCargoHintDelay", F::Real, &General.ComCollectFullCargoHintDelay, "3000"},
        {"PlayerKillAnnounce", F::Sound, &General.PlayerKillAnnounce, ""},
        {"KillBountyFTType", F::FloatTextType, &General.KillBountyFTType, "0"},
        {"NegativeKillBountyFTType", F::FloatTextType, &General.NegativeKillBountyFTType, "0"},
        {"RepKillAddFTType", F::FloatTextType, &General.RepKillAddFTType, "0"},
        {"RepKillDecFTType", F::FloatTextType, &General.RepKillDecFTType, "0"},
        {"RepDecDelay", F::Integer, &General.RepDecDelay, "5000"},
        {"ShipRadarRangeDefault", F::RadarRange, &General.ShipRadarRangeDefault, "5000"},
        {"StationRadarRangeDefault", F::RadarRange, &General.StationRadarRangeDefault, "7500"},
        {"CommodityRadarRangeDefault", F::RadarRange, &General.CommodityRadarRangeDefault, "2000"},
        {"ProjectileRadarRangeDefault", F::RadarRange, &General.ProjectileRadarRangeDefault, "3000"},
        {"ScannerRangeDefault", F::RadarRange, &General.ScannerRangeDefault, "3000"},
        {"ScannerPhantomNum", F::Integer, &General.ScannerPhantomNum, "10"},
        {"ScannerPhantomValue", F::Real, &General.ScannerPhantomValue, "0.75"},
        {"SoundDepthActive", F::Byte, &General.SoundDepthActive, "0"},
        {"SoundPanActive", F::Byte, &General.SoundPanActive, "1"},
        {"SoundDopplerActive", F::Byte, &General.SoundDopplerActive, "1"},
        {"SoundSpeed", F::Integer, &General.SoundSpeed, "12"},
        {"3DSoundFullDist", F::Integer, &General.SoundFullDist3D, "100"},
        {"SoundVolMethod", F::Byte, &General.SoundVolMethod, "1"},
        {"GlobalSoundRangeMult", F::Real, &General.GlobalSoundRangeMult, "1.95"},
        {"SoundDistPitch", F::Real, &General.SoundDistPitch, "0.25"},
        {"HitSoundVolAddMode", F::Byte, &General.HitSoundVolAddMode, "1"},
        {"HitSoundVolAddCoeff", F::Real, &General.HitSoundVolAddCoeff, "215"},
        {"HitSoundVolMax", F::Real, &General.HitSoundVolMax, "2.5"},
        {"DefaultMusicFlags", F::Int64, &General.DefaultMusicFlags, "-1"},
        {"MusicStartupDelay", F::Integer, &General.MusicStartupDelay, std::nullopt},
        {"SmallSADCDelay", F::Integer, &General.SmallSADCDelay, "100"},
        {"BigSADCDelay", F::Integer, &General.BigSADCDelay, "2000"},
        {"DefaultSongList", F::SongList, {}, std::nullopt},
        {"DefaultKeyList", F::KeyList, &General.DefaultKeyList, ""},
    };
    // The table is const but the fields behind its pointers are not, so a caller can store values
    // through a row without being able to change the row itself.
    return table;
}

// Returns the address of a row inside the catalogue it was given, not a copy. The result is
// therefore good for as long as that vector lives and is not resized, which holds for the two
// static tables above.
const SettingEntry* FindSetting(const std::vector<SettingEntry>& catalogue, std::string_view key) {
    // Scans from the front and stops at the first match, so if a key were listed twice the later
    // row would not be reached. With the case ignored, "gfxwidth" finds the GfxWidth row. An
    // unknown key costs a pass over the whole table.
    for (const SettingEntry& entry : catalogue)
        if (EqualsNoCase(entry.Key, key)) return &entry;
    // An unknown key is an ordinary result here, not an error, so callers have to test for null
    // before using the row.
    return nullptr;
}

// Sorts the forms into three groups. Text is copied as written, resources and lists are emptied
// without reading the default's text, and numbers go through a conversion. It handles one row and
// keeps no state, so rows can be restored in any order and more than once with the same outcome.
void ApplyDefault(const SettingEntry& entry) {
    // Has to come before the value is taken, because dereferencing an empty optional is undefined
    // behaviour. It also separates "no default" from a default whose text is "": the first leaves
    // the field alone, while the second goes on to the switch and empties or overwrites it.
    if (!entry.Default) return;
    // Only a view is taken here. The text belongs to the literal in the table, so no copy is made
    // until a case stores it.
    const std::string_view value = *entry.Default;
    // The form decides which pointer type is asked of the target. If a row's form and target type
    // disagree, std::get throws std::bad_variant_access, so changing the type of a settings field
    // means changing its row's form as well.
    switch (entry.Form) {
    // The text goes in exactly as the table has it, with no trimming and no added slash. A folder
    // default therefore has to bring its own ending, as "Savegames/" does. For the audio driver
    // just the name is replaced; the parameters are a separate field that this does not touch.
    case F::Folder:
    case F::ScenarioName:
    case F::AudioDriver:
        *std::get<std::string*>(entry.Target) = std::string(value);
        break;
    // The default's text is not looked at, and nothing is loaded. A file name written as the
    // default of an image row would have no effect, because this case can only empty the field.
    case F::Image:
        std::get<ImageRef*>(entry.Target)->reset();
        break;
    // Removes the entries themselves instead of setting each to none, so the list ends with a
    // length of zero and a later reader starts from nothing.
    case F::ImageList:
        std::get<std::vector<ImageRef>*>(entry.Target)->clear();
        break;
    // Cleared without parsing, just like the image list. StarParallaxLayer and
    // StarParallaxLayerZValue both end up with zero entries once their two rows have been applied.
    case F::RealList:
        std::get<std::vector<float>*>(entry.Target)->clear();
        break;
    // Works as for images: the field lets go of its sound and the default's text is ignored.
    case F::Sound:
        std::get<SoundRef*>(entry.Target)->reset();
        break;
    // Colours are converted here because StoreNumberValue does not accept this form; left to the
    // default branch, the field would keep its old colour. The text has one number for each of the
    // three bytes, so "0,0,0" fills red, green and blue.
    case F::Colour:
        *std::get<RGBColour*>(entry.Target) = ValueToBytes<3>(value);
        break;
    // Leaves the list with no key codes at all, so code that indexes it by key action has to check
    // its size first.
    case F::KeyList:
        std::get<std::vector<int32_t>*>(entry.Target)->clear();
        break;
    // There is no field to write, since the row's target holds the empty alternative and a
    // std::get for any pointer type would throw. The case simply leaves the switch.
    case F::SongList:
        break;
    // Reached by the eight number forms, all of which StoreNumberValue accepts, so its result
    // needs no check. A new form that StoreNumberValue refuses needs its own case above, because a
    // false result is dropped here and the field would keep its old value.
    default:
        StoreNumberValue(entry, value);
        break;
    }
}

// Converts by form and writes through the row's pointer at once. The result tells whether the form
// was handled, not whether the text was a well-formed number, so a caller cannot use it to detect
// bad input.
bool StoreNumberValue(const SettingEntry& entry, std::string_view value) {
    // Like ApplyDefault, this relies on form and target type agreeing. Each case asks for the one
    // pointer type its form implies, and a row that broke the pairing would throw instead of
    // writing to the wrong kind of field.
    switch (entry.Form) {
    // Five forms share one 32-bit field type and are stored as read. No index is shifted or looked
    // up, so the "0" default of a float-text type or cutscene stays 0, which stands for none. The
    // radar limit of 46340 is not applied at this point either; the built-in ranges, 7500 at the
    // highest, lie below it.
    case F::Integer:
    case F::FloatTextType:
    case F::Cutscene:
    case F::Fraction:
    case F::RadarRange:
        *std::get<int32_t*>(entry.Target) = StrToInt(value);
        return true;
    // Kept apart from the integers because the field is a single unsigned byte. By the rule given
    // for this form, the low 8 bits are kept: 2 stays 2, while 300 would become 44 (300 - 256).
    case F::Byte:
        *std::get<uint8_t*>(entry.Target) = ValueToByte(value);
        return true;
    // Stored as a 32-bit float, so a decimal such as 0.07 is held as the nearest float and should
    // not be compared for equality with a double.
    case F::Real:
        *std::get<float*>(entry.Target) = ValueToReal(value);
        return true;
    // Needs the 64-bit conversion because the value is a mask. The default -1 sets all 64 bits,
    // and a mask with bits above the 32nd would not fit through the 32-bit path.
    case F::Int64:
        *std::get<int64_t*>(entry.Target) = StrToInt64(value);
        return true;
    // The field is left untouched. Besides text, images, sounds, keys and songs this takes in
    // colours and real lists, which are numeric but have no case here, so a caller has to deal
    // with those forms itself when it sees false.
    default:
        return false;
    }
}
