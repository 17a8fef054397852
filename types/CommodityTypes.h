// Commodity types: everything a ship can carry, equip, fire, trade or lose in
// space (trade goods, equipment items, ammunition and the packs that carry
// it), with the use modes and action steps of the items and the system types
// most of the game walks instead of the whole table. `Commodity` (economy/)
// derives from CommodityTypes, so Commodity::GetTypeIndex is the table's.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An emitter a floating commodity of the type carries: a particle emitter type
// (index) at an offset from the object's centre, turned by Angle degrees.
struct CommodityPENode {
    int32_t Type = 0;
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Angle = 0;
};

// One thing an item does when it acts. Delays are in timer units (the timer
// grows by about 14.43 per frame at normal speed).
struct ActionStepRecord {
    // Ammunition of each commodity type used per deduction (only AMMO types
    // count). Sized to the commodity count when the step is made; a type
    // registered later has no entry and reads as 0. After loading, a step that
    // uses no ammunition holds the empty list.
    std::vector<int32_t> AmmoDec;
    uint8_t NeedsAmmo = 1;    // the step acts only while its ammunition is loaded
    int32_t AmmoDecDelay = 0; // time between two deductions of ammunition; 1 once the step is closed
    float EnergyDec = 0.0f;   // energy used per deduction; negative gives energy
    uint8_t NeedsEnergy = 1;
    int32_t EnergyDecDelay = 0; // as AmmoDecDelay, for energy
    // The delay between two actions, then the two values that shape the cost of
    // an action and the per-action amounts for ActionDelayType 1 and 2.
    std::array<int32_t, 3> ActionDelay{};
    uint8_t ActionDelayType = 0; // 0 plain, 1 rate, 2 rate once the first value is reached
    int32_t ActionStepDelay = 0; // time the sequence stays on this step; 1 once closed
    // While the item does not act: 0 back to the first step, 1 hold, 2 count up, 3 count down.
    uint8_t ActionStepDelayType = 0;
    // Steps counted from 1 that follow (precede) this one; 0 = stay.
    int32_t NextActionStep = 0;
    int32_t LastActionStep = 0;
    int32_t EmitProjectile = 0; // projectile type index + 1, 0 = none
    int32_t EmitProjectileNumMin = 0, EmitProjectileNumMax = 0;
    int32_t EmitProjectileAngle = 0; // degrees added to the slot's angle
    // Draw order of the shots: the carrier's ZOrder - 1 plus a value from this range.
    int32_t EmitProjRelativeZMin = 0, EmitProjRelativeZMax = 0;
    int32_t ActiveParticleEmitter = 0; // particle emitter type index + 1, shown while the step acts
    SoundRef ActiveSound;
    // Bit 0: heard only for a carrier a camera follows, not placed in space.
    // Bit 1: one sound per slot, stopped when the item stops acting.
    uint8_t ActiveSoundMode = 0;
    int32_t ActiveSoundRange = 0;  // hearing range; -1 (everywhere) once closed while 0
    float ActiveSoundVol = 0.0f;   // 1.0 once closed while 0
    float ActiveSoundPitch = 0.0f; // 1.0 once closed while 0
    float ArmorInc = 0.0f;         // armour given to the carrier per action
    uint8_t HUDHasPrediction = 0;  // the target scanner draws a lead pointer for the shots
    RGBAColour HUDClrPrediction{};
    int32_t HUDPredictionPointerOuterRad = 0, HUDPredictionPointerInnerRad = 0;
};

// One way of using an item, between which the player or the AI switches.
// Equipment slots and savegames count use modes from 1, 0 meaning the
// automatic mode; this table counts them from 0.
struct UseModeRecord {
    std::string Name;
    // Entry 0 the whole text joined with "<BR>", entries 1, 2 ... the single lines.
    std::vector<std::string> Description{std::string()};
    ImageRef Image;
    SoundRef ActivationSound, DeactivationSound;
    uint8_t ActivateType = 0; // 0 passive (acts whenever equipped), 1 toggle, 2 trigger
    // A toggle switches itself off at or below this energy (0 never) and on
    // again above AutoReactivateEnergy (0 never).
    int32_t AutoDeactivateEnergy = 0, AutoReactivateEnergy = 0;
    int32_t AIWeaponMinRange = 0, AIWeaponMaxRange = 0;
    float AIWeaponAngleDif = 0.0f;
    int32_t AIItemUsage = 0; // bit set of the occasions on which the AI uses the item
    float AIUsageLowArmor = 0.0f;
    float AIUsageMaxSpeed = 0.0f; // 0 = no limit
    int32_t AIUsageFrequencyMin = 0, AIUsageFrequencyMax = 0;
    // Per ship type: 1 = the AI uses the item against ships of that type. A
    // ship type registered after the record was made has no entry and reads as 0.
    std::vector<uint8_t> AIUsageWeaponAgainst;
    int32_t CargoAdd = 0; // cargo cells added while the item acts
    float MassMult = 1.0f;
    int32_t IsTurret = 0; // turret type index + 1 mounted while the item acts
    int32_t TurretMinAngle = 0, TurretMaxAngle = 0;
    int32_t ArmorTypeOverride = 0;              // armor type index + 1
    int32_t AdditionalArmorType = 0;            // armor type index + 1, a layer damage passes first
    int32_t CollisionWarheadOverride = 0;       // warhead type index + 1
    int32_t WeaponSelectionAmmoDisplayMode = 0; // 0 energy and ammo, 1 ammo, 2 energy, -1 none
    uint8_t WeaponSelectionAllTimeDisplay = 0;
    uint8_t WeaponSelectionHideEnergyBar = 0;
    ImageRef WeaponSelectionThumbImage;
    std::vector<ActionStepRecord> ActionSteps;

    int32_t ActionStepCount() const { return static_cast<int32_t>(ActionSteps.size()); }
};

struct CommodityRow : TypeRow {
    // Identity and texts.
    std::string TypeName;
    std::string Description; // the lines of the Description list, each followed by one blank
    // Entry 0 the whole text joined with "<BR>", entries 1, 2 ... the single lines.
    std::vector<std::string> TechData;
    int32_t SystemType = 0; // bit k: member of system type k (NONE, ITEM, AMMO, COMMODITY, SECTORSIM)
    int32_t ItemCategory = 0;
    int32_t TradeCategory = 0;

    // Trade and price.
    uint8_t DynamicPrice = 0; // 0 (MinPrice + MaxPrice) / 2, 1 random at start, 2 follows the stock
    int32_t MinPrice = 0, MaxPrice = 0;
    int32_t PriceStep = 1;      // prices are rounded to multiples of it
    float SellPriceMult = 0.0f; // factor on the price when a station buys from a ship
    // Trade lists: 1 hides the commodity where the station does not sell it, 2
    // also while its stock is empty; for a ship, only one a player flies, and
    // never while the ship carries it.
    uint8_t DynamicHide = 0;
    // An item no slot of the ship type can take: 0 hidden, 1 shown, 2 hidden
    // taking the ship's own type when none is given, 3 never traded.
    uint8_t IncompatibilityHideMode = 0;

    // Cargo, equipment and controls.
    int32_t CargoWidth = 0, CargoHeight = 0; // cells in a cargo grid
    int32_t MaxEquipped = 0;                 // limit + 1 per ship, 0 = no limit
    int32_t DefaultUseMode = 0;              // 1-based; 0 the automatic mode
    uint8_t HasAutoUseMode = 0;              // cycling the use modes passes the automatic mode
    int32_t HotKeyActivate = 0;              // key-action index
    uint8_t HotKeyActivateMode = 0;          // 0 acts while the key is held, 1 once per hit
    int32_t HotKeyUseMode = 0;               // key-action index that cycles the use mode
    SoundRef SwitchUseModeSound;
    SoundRef ReloadSound;
    std::vector<UseModeRecord> UseModes;

    // Ammunition.
    uint8_t IsAmmo = 0;      // a container whose contents load into items; leaves its slot when empty
    uint8_t HideAmmoBar = 0; // 0 always, 1 never, 2 while loaded, 3 while not full
    int32_t AmmoSize = 0;    // room one unit takes in an item-category capacity
    int32_t UnloadType = 0;  // the type loose ammunition of this type is packed into
    // Per commodity type: the most the item holds; the AI's low mark + 1 (0
    // never); ammunition in a new unit.
    std::vector<int32_t> AmmoList;
    std::vector<int32_t> LowAmmo;
    std::vector<int32_t> StartAmmo;
    // Per item category: room + 1 in AmmoSize units; 0 = no category limit.
    std::vector<int32_t> AmmoCategoryList;

    // A floating commodity of the type.
    ImageRef FloatingImage;
    ImageRef RadarImage;
    int32_t ColShape = 0; // collision shape type index + 1; 0 = no shape
    std::vector<CommodityPENode> PENodes;
    // Random life of a new floating object; it loses 0.1 each tenth of
    // GENERAL ComArmorDecDelay and ends at 0.
    int32_t LifeTimeMultMin = 0, LifeTimeMultMax = 0;
    float SlowDownMult = 0.0f;     // per-frame speed factor, 1.0 = none
    float TurnSlowDownMult = 0.0f; // the same for the turn speed
    float FlyDirCorrection = 0.0f; // pull of the flight direction towards the facing
    uint8_t Collectable = 0;
    int32_t CollectType = 0; // the type a collected object becomes in cargo
    int32_t CollectPE = 0;   // particle emitter type index + 1
    int32_t EndOfLifePE = 0; // particle emitter type index + 1
    int32_t FloatingRealComCountMin = 0, FloatingRealComCountMax = 0;

    // Leaving a destroyed ship.
    float ExitSpeedMin = 0.0f, ExitSpeedMax = 0.0f;
    float ExitTurnSpeedMin = 0.0f, ExitTurnSpeedMax = 0.0f;
    float ExitAngleRand = 0.0f; // deviation either side of the ship's facing, degrees
    // Percentages: death sequences test CargoExitChance for cargo units and
    // equipped items alike; the abstract sector economy takes the mean of it
    // and EquipExitChance (and of the Dest pair for the destroyed version).
    int32_t CargoExitChance = 0, EquipExitChance = 0;
    int32_t DestroyedVersion = 0; // commodity type index + 1 left by a unit that did not survive
    int32_t DestCargoExitChance = 0, DestEquipExitChance = 0;

    // Screen images.
    ImageRef CargoImage;
    ImageRef TitleImage;
    ImageRef EquipImage;
    ImageRef AmmoCargoImage;
    ImageRef AmmoEquipImage;

    int32_t UseModeCount() const { return static_cast<int32_t>(UseModes.size()); }
    int32_t PENodeCount() const { return static_cast<int32_t>(PENodes.size()); }
};

class CommodityTypes : public TypeTable<CommodityRow, CommodityTypes> {
  public:
    enum SysType : int32_t { SysNone = 0, SysItem = 1, SysAmmo = 2, SysCommodity = 3, SysSectorSim = 4 };
    static constexpr int32_t kSysTypeCount = 5;

    // Per system type, its members in the order they joined; a removal moves
    // the last member into the freed place. A type is in list k exactly when
    // bit k of its SystemType is set.
    static inline std::array<std::vector<int32_t>, kSysTypeCount> SysTypeMembers;

    // The table's row hook: the per-type ammunition lists follow the count, new
    // types join NONE with PriceStep 1 and collect and unload into themselves,
    // and types that are dropped leave the member lists.
    static void ResizeRows(int32_t oldCount);
    // Brings AmmoCategoryList to the item category count. Always 1.
    static uint8_t ResizeCrossTables();

    // Resize one type's records; the count is the list's size. A type (or use
    // mode) outside the table changes nothing. Always 1.
    static uint8_t SetPENodeCount(int32_t type, int32_t count);
    // Every use mode of the type gets an AIUsageWeaponAgainst entry per ship type.
    static uint8_t SetUseModeCount(int32_t type, int32_t count);
    // Every step of the use mode gets an AmmoDec entry per commodity type.
    static uint8_t SetActionStepCount(int32_t type, int32_t useMode, int32_t count);

    // Position of the type in the member list of sysType, -1 when it is not a member.
    static int32_t IndexInSysType(int32_t sysType, int32_t type);
    static int32_t GetSysTypeCount(int32_t sysType);
    // The i-th member (from 0); -1 outside the list.
    static int32_t GetSysTypeComType(int32_t sysType, int32_t i);
    // The members of AMMO. Walkers read the list, never change the system types.
    static const std::vector<int32_t>& AmmoTypes() { return SysTypeMembers[SysAmmo]; }
    // The members of ITEM, read the same way.
    static const std::vector<int32_t>& ItemTypes() { return SysTypeMembers[SysItem]; }
    // Types that have every system type of bits, in the member order of the lowest bit's list.
    static std::vector<int32_t> ComTypesWithAllOf(int32_t bits);
    // Types that have at least one system type of bits, in ascending index.
    static std::vector<int32_t> ComTypesWithAnyOf(int32_t bits);
    static void ResetSysTypeLists();
    // Makes the type's system types exactly bits (bits above 4 ignored).
    static void SetSysTypes(int32_t type, int32_t bits);
    // 1 when added at the end of the list, 0 when already a member.
    static uint8_t AddSysType(int32_t type, int32_t sysType);
    // 1 when removed, 0 when not a member.
    static uint8_t RemoveSysType(int32_t type, int32_t sysType);

    // 1 when no AMMO type has a non-zero entry (the empty list included).
    static uint8_t IsAmmoEmpty(const std::vector<int32_t>& amounts);
    // Gives every step that uses no ammunition the empty AmmoDec list, the sign
    // every reader of AmmoDec takes for "no ammunition". Always 1.
    static uint8_t CompactAmmoDecTables();
    // Writes the members of every system type to the log. Always 1.
    static uint8_t LogSysTypes();
};

// Handles one line of a COMTYPE block, the closing "[/COMTYPE]" included.
// List states: 0 the type, 1 a PENode record, 2 a use mode (inner: 0 its keys,
// 1 its Description, 2 an action step, whose AmmoDec list is the third state),
// 3 to 6 AmmoList, LowAmmo, AmmoCategoryList, StartAmmo, 7 TechData,
// 8 Description. Block flags: 0 CargoImage, 1 TitleImage, 2 EquipImage named.
// Always 1.
uint8_t ParseComTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                         KeySeenFlags& keySeen);

// The end of a COMTYPE block: warnings for missing cargo and title images, the
// equipment and radar images completed and centred.
void ComTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
