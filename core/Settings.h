// Every setting is a value named by its key, grouped by where it is set:
// "system.ini" (System), the GENERAL block (General), the STYLE block (Style),
// the LANGUAGE block's unit factors (LanguageUnits). Defaults come from
// SetDefaultSettings (loading/SystemIni.h); the files and blocks write over them.
// The tables that know each key's form and default are in core/SettingsCatalogue.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImage;
class TImageFont;
class CustomSound;

using ImageRef = std::shared_ptr<TImage>;
using FontRef = std::shared_ptr<TImageFont>;
using SoundRef = std::shared_ptr<CustomSound>;
using RGBColour = std::array<uint8_t, 3>;
using RGBAColour = std::array<uint8_t, 4>;
using RealPair = std::array<float, 2>;

// Field initialisers are the values at program start: the built-in default,
// or 0 / empty for the settings that have none and keep their last value.
struct SystemSettings {
    uint8_t DebugText = 0;
    uint8_t ShowFPS = 0;
    uint8_t DebugFuncs = 0;
    uint8_t NoMusic = 0;
    int32_t GfxWidth = 0;
    int32_t GfxHeight = 0;
    int32_t GfxDepth = 32;
    int32_t GfxFreq = 60;
    int32_t GfxVirtualWidth = 800;
    int32_t GfxVirtualHeight = 600;
    int32_t GlobalFlipMode = -1;
    uint8_t StrictIni = 2;
    uint8_t AllowFloatPixels = 0;
    uint8_t AllowAlphaChannel = 0;
    int32_t AngleStep = 0;
    uint8_t ForceOpenGL = 0;
    std::string AudioDriver = "Sonomix";
    std::vector<int32_t> AudioDriverParams;
    uint8_t DeacFiltering = 0;
    int32_t CommodityGridSize = 1500;
    int32_t ProjectileGridSize = 1500;
    int32_t ShipGridSize = 1500;
    int32_t CommoditySectDefObjNum = 20;
    int32_t ProjectileSectDefObjNum = 25;
    int32_t ShipSectDefObjNum = 15;
};
extern SystemSettings System;

// The game-wide tuning values of a mod. Float-text type and cutscene settings
// hold the type's index + 1 (0 = none); FractionDefault holds the index itself.
// The defaults live in the catalogue, not here, so the two cannot drift apart;
// these initialisers only give program start something defined.
struct GeneralSettings {
    // Game speed, input, start and menus
    float GameSpeed = 0.07f;
    float SlowMotion = 1.0f;
    int32_t KeyTimedSensibility = 250;
    std::string StartScenario;
    std::string SaveGameFolder = "Savegames/";
    int32_t MenuIntro = 0;
    int32_t GameIntro = 0;
    int32_t GameIntro2 = 0;
    int32_t StartMsgFTType = 0;
    ImageRef IngameQuickHelpImage;
    // Background star field and layers
    uint8_t StarFieldType = 0;
    int32_t StarCount = 200;
    int32_t StarWidth = 800;
    int32_t StarHeight = 600;
    float StarLength = 2.0f;
    int32_t StarLayerCount = 5;
    std::vector<ImageRef> StarParallaxLayer;
    std::vector<float> StarParallaxLayerZValue;
    // Camera shake and HUD
    uint8_t CamShake = 1;
    float CamShakeXFactor = 1.0f;
    float CamShakeYFactor = 0.33333334f;
    float CamShakePhaseAdd = 180.0f;
    float CamShakeDelay = 16.666666f;
    float CamShakeDelayRandom = 0.0f;
    float ShakeSlowDown = 0.05f;
    int32_t DamageFullShakeArmor = 1500;
    uint8_t HUDFlicker = 1;
    uint8_t HUDShowPosition = 1;
    // World activation, effects and collision precision
    int32_t UpdateRadius = 50000;
    int32_t RadiusUpdatePerFrame = 100;
    uint8_t KillNoSectorObjects = 0;
    int32_t SectorRadiusUpdatePerFrame = 2;
    int32_t FxRadius = 3000;
    int32_t FxRadiusUpdatePerFrame = 100;
    int32_t ParticleRadius = 1200;
    uint8_t IgnoreParticleZOrder = 1;
    uint8_t ParticleSparkMode = 0;
    int32_t AccurateProjColRadius = 4000;
    int32_t AccurateProjColRadius2 = 6000;
    int32_t AccurateComColRadius = 1500;
    int32_t AccurateComColRadius2 = 3500;
    float DIDelay = 1500.0f;
    // Ship flight, collisions and damage effects
    float CtrlAccPerFrame = 0.075f;
    float TurnAccMult = 0.8f;
    float SpeedAccMult = 0.65f;
    float GlobalMassMult = 1.0f;
    uint8_t AlternativeControl = 2;
    float ShipNoControlSlowDown = 0.005f;
    float AltCon2MassMult = 0.85f;
    float PushRotationMult = 1.0f;
    float CollisionImpulseMult = 1.0f;
    float CollisionTurnImpulseMult = 0.5f;
    float CollisionDamageMult = 0.015f;
    SoundRef CollisionSound;
    uint8_t DamageEngineAffect = 1;
    uint8_t DamageEnergyAffect = 1;
    // AI timers and behaviour of ships and turrets
    float ActivityCheckDelay = 50.0f;
    float GNATDelay = 100.0f;
    float GNFSDelay = 3000.0f;
    float HMEDelay = 60000.0f;
    float GNCCDelay = 1000.0f;
    float HMIEDelay = 60000.0f;
    float AICCSCDelay = 1000.0f;
    float GNCDelay = 2000.0f;
    float IABSDelay = 100.0f;
    float IABWDelay = 1000.0f;
    float SASRMDelay = 500.0f;
    int32_t EnemyNearCheckDelay = 3000;
    int32_t EnemyNearRadius = 3000;
    float ItemUsageDelay = 250.0f;
    int32_t AISwitchWeaponTimer = 100;
    int32_t TurretIdleDelay = 1000;
    float AIGlobalFAToleranceAdd = 10.0f;
    float AIGlobalTargettingAccMult = 0.5f;
    float AIDangerAdd = 2.0f;
    float AIDangerLoss = 1.0f;
    int32_t AISTAgilityTolerance = 50;
    float EvadeShipColRadius = 500.0f;
    int32_t EvadeShipColMaxTime = 1800;
    float EvadeShipColDelay = 200.0f;
    float EvadeShipColSpeedMult = 50.0f;
    float AIShipColAgilityMult = 3.0f;
    float AIShipColWarningMult = 0.75f;
    uint8_t WeaponSelectAllPossible = 1;
    uint8_t ForceFriendlyFire = 0;
    // Defaults for ship types and new objects
    int32_t DefaultWayPointRadius = 2500;
    int32_t DefaultWayPointTargetDist = 50;
    int32_t DefaultHomeStationRadius = 5000;
    float DefaultBrakeDistMult = 0.2f;
    int32_t DefaultAttackTargetGetRadius = 3000;
    int32_t DefaultAttackTargetAbortRadius = 3500;
    int32_t DefaultDefendTargetGetRadius = 2000;
    float DefaultTargettingAccuracy = 2.0f;
    int32_t DefaultAttackInnerDist = 200;
    int32_t DefaultAttackOuterDist = 1500;
    int32_t FractionDefault = 0; // no built-in default
    // Sector grid and sector simulation
    uint8_t SectorsActive = 0;
    int32_t SectorMinX = -45000;
    int32_t SectorMinY = -45000;
    int32_t SectorSize = 30000;
    int32_t SectorXNum = 3;
    int32_t SectorYNum = 3;
    int32_t SectorDefaultObjectNum = 200;
    int32_t IdealShipNumPerSector = 30;
    int32_t SectorFightSimDelay = 60000;
    int32_t SectorISTSimDelay = 60000;
    int32_t SectorSDSimDelay = 30000;
    float SectorISTSpeedValue = 10.0f;
    float SectorDefaultLocalFractionMult = 0.1f;
    float SectorSDSimDelayDec = 0.8f;
    float SectorSDSimDelayDecMax = 0.9f;
    int32_t SectorEnterFTType = 0;
    int32_t SectorEnterFTType2 = 0;
    float SCGDelay = 5000.0f;
    // Prices, population and station economy
    uint8_t PriceMethod = 0;
    uint8_t PriceMode = 0;       // no built-in default
    float PriceStepDelay = 0.0f; // no built-in default
    float CommodityAmountFactor = 3.0f;
    int32_t PriceHistoryDelay = 30000;
    int32_t PriceHistoryLength = 30;
    int32_t ShipTradeOfferDelay = 600000;
    float AverageCommodityCountDelay = 10000.0f;
    float AverageCommodityPriceDelay = 10000.0f;
    float AverageCommoditySellPriceDelay = 10000.0f;
    float PopulationCountDelay = 30000.0f;
    int32_t IdealTotalPop = 80;
    float SCMDelay = 30000.0f;
    // Floating commodities
    int32_t ComArmorDecDelay = 60000;
    uint8_t ComCollectionMode = 0;
    int32_t ComAttractRadius = 200;
    int32_t ComAttractMaxNum = 3;
    float ComAttractForce = 1.0f;
    int32_t ComAttractGfxSegNum = 12;
    int32_t ComAttractGfxClrNum = 3;
    RGBColour ComAttractGfxColor{};
    RGBColour ComAttractGfxColor2{};
    SoundRef ComAttractSound;
    SoundRef ComCollectSound;
    int32_t ComCollectSoundRange = -1;
    int32_t ComCollectionFTType = 0;
    float ComCollectFullCargoHintDelay = 3000.0f;
    // Kills and reputation
    SoundRef PlayerKillAnnounce;
    int32_t KillBountyFTType = 0;
    int32_t NegativeKillBountyFTType = 0;
    int32_t RepKillAddFTType = 0;
    int32_t RepKillDecFTType = 0;
    int32_t RepDecDelay = 5000;
    // Radar and scanner (ranges at most 46340, the largest whose square fits 32 bits)
    int32_t ShipRadarRangeDefault = 5000;
    int32_t StationRadarRangeDefault = 7500;
    int32_t CommodityRadarRangeDefault = 2000;
    int32_t ProjectileRadarRangeDefault = 3000;
    int32_t ScannerRangeDefault = 3000;
    int32_t ScannerPhantomNum = 10;
    float ScannerPhantomValue = 0.75f;
    // Sound and music
    uint8_t SoundDepthActive = 0;
    uint8_t SoundPanActive = 1;
    uint8_t SoundDopplerActive = 1;
    int32_t SoundSpeed = 12;
    int32_t SoundFullDist3D = 100; // key "3DSoundFullDist"
    uint8_t SoundVolMethod = 1;
    float GlobalSoundRangeMult = 1.95f;
    float SoundDistPitch = 0.25f;
    uint8_t HitSoundVolAddMode = 1;
    float HitSoundVolAddCoeff = 215.0f;
    float HitSoundVolMax = 2.5f;
    int64_t DefaultMusicFlags = -1; // all bits set: any song
    int32_t MusicStartupDelay = 0;  // no built-in default
    // Special areas
    int32_t SmallSADCDelay = 100;
    int32_t BigSADCDelay = 2000;
    // One key code per key action, by the action's index; new players copy it.
    std::vector<int32_t> DefaultKeyList;
};
extern GeneralSettings General;

// The look of the interface, set by the STYLE blocks: colours, fonts, images,
// sounds and layout of the GUI, the menus and the HUD, plus defaults that other
// definitions fall back on (radar images and colours, the image mask colour).
// The initialisers are the values at program start; the built-in defaults are
// in core/StyleCatalogue.h. Colours are bytes, RGBA ones with alpha last.
struct StyleSettings {
    // RGB colours
    RGBColour ClrCursor{};
    RGBColour ClrImageMask{};
    RGBColour ClrEquipImageTint{};
    RGBColour ClrRepairImageTint{};
    RGBColour ClrShipImageTint{};
    RGBColour ClrTradeImageTint{};
    // RGBA colours
    RGBAColour ClrStarLayerColor{};
    RGBAColour ClrTextAreaBorder{};
    RGBAColour ClrTextAreaBackground{};
    RGBAColour ClrTextAreaText{};
    RGBAColour ClrWindowBorder{};
    RGBAColour ClrWindowBackground{};
    RGBAColour ClrWindowText{};
    RGBAColour ClrButtonText{};
    RGBAColour ClrButtonTextHilight{};
    RGBAColour ClrButtonTextHilight2{};
    RGBAColour ClrButtonTextHilight3{};
    RGBAColour ClrButtonBackground{};
    RGBAColour ClrButtonBackgroundHilight{};
    RGBAColour ClrButtonBackgroundHilight2{};
    RGBAColour ClrButtonBackgroundHilight3{};
    RGBAColour ClrButtonBorder{};
    RGBAColour ClrButtonBorderHilight{};
    RGBAColour ClrButtonBorderHilight2{};
    RGBAColour ClrButtonBorderHilight3{};
    RGBAColour ClrStatusbarText{};
    RGBAColour ClrStatusbarTextBG{};
    RGBAColour ClrMouseOverText{};
    RGBAColour ClrMouseOverBorder{};
    RGBAColour ClrMouseOverBackground{};
    RGBAColour ClrFontDefault{};
    RGBAColour ClrCargoDefault{};
    RGBAColour ClrCargoHilight{};
    RGBAColour ClrCargoImgHilight{};
    RGBAColour ClrCargoImgBuy{};
    RGBAColour ClrCargoImgSell{};
    RGBAColour ClrHUDRadarShipDefault{};
    RGBAColour ClrHUDRadarStatDefault{};
    RGBAColour ClrHUDRadarComDefault{};
    RGBAColour ClrHUDRadarProjDefault{};
    RGBAColour ClrHUDRadarSelfDefault{};
    RGBAColour ClrPriceHistoryLine{};
    RGBAColour ClrPriceHistoryBG{};
    RGBAColour ClrPriceHistoryBorder{};
    RGBAColour ClrPriceHistoryText{};
    RGBAColour ClrFreeEquipSlot{};
    RGBAColour ClrFullEquipSlot{};
    RGBAColour ClrEquipSlotBG{};
    RGBAColour ClrFreeEquipSlotHL{};
    RGBAColour ClrFullEquipSlotHL{};
    RGBAColour ClrEquipSlotBGHL{};
    RGBAColour ClrFreeEquipSlotHL2{};
    RGBAColour ClrFullEquipSlotHL2{};
    RGBAColour ClrEquipSlotBGHL2{};
    RGBAColour ClrEquipment{};
    RGBAColour ClrEquipmentHL{};
    RGBAColour ClrEquipmentHL2{};
    RGBAColour ClrFullAmmo{};
    RGBAColour ClrWeaponSelectionFront{};
    RGBAColour ClrWeaponSelectionBack{};
    RGBAColour ClrWeaponSelectionBack2{};
    RGBAColour ClrWeaponSelectionBack3{};
    RGBAColour ClrWeaponSelectionBack4{};
    RGBAColour ClrWeaponSelectionBorder{};
    RGBAColour ClrWeaponSelectionFront2{};
    RGBAColour ClrScannerTargetPointer{};
    RGBAColour ClrScannerTargetPointer2{};
    RGBAColour ClrScannerPredictionPointer{};
    RGBAColour ClrScannerAttackerPointer{};
    RGBAColour ClrScannerFollowerPointer{};
    RGBAColour ClrWindowShadow{};
    // Bytes
    uint8_t GUITintLM = 0;
    uint8_t GUITintHUD = 0;
    uint8_t AdditiveHUD = 0;
    uint8_t WindowShadow = 0;
    uint8_t AllowFontAlpha = 0;
    uint8_t HUDScannerPredictionPointerRetro = 1;
    uint8_t HUDScannerLines = 1;
    uint8_t HUDScannerShowAttackers = 1;
    uint8_t HUDScannerShowFollowers = 1;
    uint8_t HUDRadarRetro = 1;
    uint8_t MainMenuBGStretch = 0;
    uint8_t IngameMenuBGStretch = 0; // no built-in default
    // Integers
    int32_t WeaponSelectBulletSize = 2;
    int32_t MouseoverTextXOffset = 5;
    int32_t MouseoverTextYOffset = 5;
    int32_t CargoAmmoBarSize = 3;
    int32_t CargoAmmoBarSpacing = 1;
    int32_t CargoAmmoImageXOffset = 0;
    int32_t CargoAmmoImageYOffset = 0;
    int32_t EquipAmmoBarSize = 5;
    int32_t EquipAmmoBarSpacing = 2;
    int32_t EquipAmmoImageXOffset = 0;
    int32_t EquipAmmoImageYOffset = 0;
    int32_t WindowShadowDist = 3;
    int32_t WindowCaptionSpacing = 2;
    int32_t WindowCloseWidth = 12;
    int32_t WindowCloseHeight = 12;
    int32_t CargoCellSize = 30;
    int32_t DefaultTextSpacing = 4;
    int32_t ButtonTextSpacing = 3;
    int32_t HUDScannerTargetPointerInnerRadius = 94;
    int32_t HUDScannerTargetPointerOuterRadius = 100;
    int32_t HUDScannerPredictionPointerInnerRadius = 0; // no built-in default
    int32_t HUDScannerPredictionPointerOuterRadius = 0; // no built-in default
    int32_t HUDScannerTargetArrowBorderDist = 30;
    int32_t HUDScannerAttackerPointerInnerRadius = 94;
    int32_t HUDScannerAttackerPointerOuterRadius = 100;
    int32_t HUDScannerFollowerPointerInnerRadius = 94;
    int32_t HUDScannerFollowerPointerOuterRadius = 100;
    int32_t FollowerAlarmSoundDelay = 1000;
    int32_t FollowerAlarmSoundDelay2 = 1000;
    int32_t LoadingbarStep = 1;
    int32_t OptionsbarStep = 0; // no built-in default
    int32_t HUDWeaponSelectEnergybarStep = 1;
    int32_t HUDSpeedbarStep = 1;
    int32_t HUDRealspeedbarStep = 1;
    int32_t HUDEnergybarStep = 1;
    int32_t HUDArmorbarStep = 1;
    int32_t RMArmorbarStep = 1;
    int32_t TextAreaTextSpacing = 3;
    int32_t TextAreaScrollWidth = 12;
    int32_t TextAreaScrollHeight = 12;
    int32_t TextAreaScrollDelay = 15;
    int32_t TextAreaYOffset = 0;
    int32_t HUDRadarRadius = 98;
    int32_t HUDRadarRadiusInRange = 5000;
    int32_t LMWidth = 600;
    int32_t LMHeight = 540;
    int32_t STMWidth = 450;
    int32_t STMHeight = 350;
    int32_t RMWidth = 280;
    int32_t RMHeight = 180;
    int32_t EMWidth = 510;
    int32_t EMHeight = 440;
    int32_t EquipSpacing = 30;
    // Real pair
    RealPair CargoImgHLFlicker{1.0f, 1.0f};
    // Fonts
    FontRef PriceHistoryFont{};
    FontRef WindowCaptionFont{};
    FontRef MouseOverSmallFont{};
    FontRef DefaultFont{};
    FontRef ButtonFont{};
    FontRef TextAreaFont{};
    FontRef TextAreaFontBig{};
    // Reals
    float EquipSlotScrollSpeed = 0.06f;
    float HUDRadarX = 50.0f;
    float HUDRadarY = 99.6f;
    float HUDWeaponSelectX = 98.1f;
    float HUDWeaponSelectY = 2.4f;
    float HUDScannerX = 1.4f;
    float HUDScannerY = 1.6f;
    // Sounds
    SoundRef FollowerAlarmSound{};
    SoundRef CargoDragSound{};
    SoundRef CargoDropSound{};
    SoundRef LMTakeOffClickSound{};
    SoundRef LMMenuClickSound{};
    SoundRef RMRepairSound{};
    SoundRef LMTradeClickSound{};
    SoundRef LMDefaultMouseoverSound{};
    SoundRef MainMenuDefaultMouseoverSound{};   // no built-in default
    SoundRef MainMenuDefaultClickSound{};       // no built-in default
    SoundRef IngameMenuDefaultMouseoverSound{}; // no built-in default
    SoundRef IngameMenuDefaultClickSound{};     // no built-in default
    // Whole numbers stored as reals
    float LMX = 50.0f;
    float LMY = 47.5f;
    float STMX = 50.0f;
    float STMY = 47.5f;
    float RMX = 50.0f;
    float RMY = 47.5f;
    float EMX = 50.0f;
    float EMY = 47.5f;
    // Images
    ImageRef AutoUseModeImage{};
    ImageRef EquipInactiveImage{};
    ImageRef EquipActiveImage{};
    ImageRef EMEquipSlotBG{};
    ImageRef STMShipBG{};
    ImageRef EMEquipSlotBGHL{};
    ImageRef EMEquipSlotBGHL2{};
    ImageRef LMCommodityBG{};
    ImageRef LMTraderBG{};
    ImageRef TextAreaScrollUp{};
    ImageRef TextAreaScrollDown{};
    ImageRef WindowClose{};
    ImageRef HUDScannerBG{};
    ImageRef HUDDirectionArrow{};
    ImageRef HUDWeaponSelectBG{};
    ImageRef HUDWeaponSelectAll{};
    ImageRef HUDRadarBG{};
    ImageRef HUDRadarShipImgDefault{};
    ImageRef HUDRadarStatImgDefault{};
    ImageRef HUDRadarComImgDefault{};
    ImageRef HUDRadarProjImgDefault{};
    ImageRef HUDRadarSelfImgDefault{};
    ImageRef HUDSpeedbarImg{};
    ImageRef HUDRealspeedbarImg{};
    ImageRef HUDEnergybarImg{};
    ImageRef HUDWeaponSelectEnergybarImg{};
    ImageRef HUDArmorbarImg{};
    ImageRef RMArmorbarImg{};
    ImageRef LoadingBG{};
    ImageRef LoadingbarImg{};
    ImageRef LoadingbarOffImg{};
    ImageRef OptionsbarImg{};    // no built-in default
    ImageRef OptionsbarOffImg{}; // no built-in default
    ImageRef MainMenuBG{};
    ImageRef IngameMenuBG{}; // no built-in default
    ImageRef HUDSpeedbarOffImg{};
    ImageRef HUDRealspeedbarOffImg{};
    ImageRef HUDEnergybarOffImg{};
    ImageRef HUDWeaponSelectEnergybarOffImg{};
    ImageRef HUDArmorbarOffImg{};
    ImageRef RMArmorbarOffImg{};
};
extern StyleSettings Style;

// The unit factors of the LANGUAGE block: speeds and distances shown to the player.
struct LanguageUnitSettings {
    float SpeedUnitMult = 50.0f;
    float DistUnitMult = 1.0f;
};
extern LanguageUnitSettings LanguageUnits;

// Volume factors, read from the mod's options file and saved by the options screen.
extern float TotalVolumeMult;
extern float SoundVolumeMult;
extern float MusicVolumeMult;

// Positions of the animated scan lines of the target scanner (percent of its
// height from the top) and the direction of the two that bounce (0 down, 1
// up): one set for every camera, kept across targets and games; the arrays
// stay, only their values are reset.
extern std::array<float, 7> ScannerLineValues;
extern std::array<uint8_t, 7> ScanLineDir;
