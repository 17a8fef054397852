// Ship types: hull, flight, appearance, slots, emitters, turrets, deaths,
// default equipment and the AI's tuning of every kind of ship. `Ship` (ships/)
// derives from ShipTypes, so Ship::GetTypeIndex and Ship::GetAmmoTypeCapacity
// are the table's.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The bits of a ship's HasAI: each allows one AI behaviour.
namespace ShipAI {
constexpr int32_t FollowWayPoints = 0;
constexpr int32_t Trade = 1;
constexpr int32_t Attack = 2;
constexpr int32_t ReEquip = 3;
constexpr int32_t Sell = 4;
constexpr int32_t BuyArmor = 5;
constexpr int32_t Collect = 6;
constexpr int32_t ReturnToParent = 7;
constexpr int32_t ReturnWhenIdle = 8;
constexpr int32_t FightGivenTarget = 9;
constexpr int32_t EscortParent = 10;
constexpr int32_t EvadeCollisions = 11;
constexpr int32_t Mine = 12;
} // namespace ShipAI

// The bits of AdditionalBehaviour.
namespace ShipBehaviour {
constexpr int32_t IntersectorDelivery = 0;
} // namespace ShipBehaviour

// A place on the ship where an item is equipped. Positions are image pixels
// from the top-left corner of the ship's image (its handle is subtracted).
struct EquipmentSlotRecord {
    int32_t Type = 0; // equipment slot type index
    std::string Name; // the slot type's name unless the record names its own
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Angle = 0; // degrees from the ship's heading
    int32_t AngleDelta = 0;
    int32_t Seperate = 0; // the slot panels' spacing before the slot
    uint8_t Passive = 0;  // shown in the passive slot panel, not the active one
    uint8_t Hide = 0;     // in no slot panel
    // Per item category: 1 = items of that category fit.
    std::vector<uint8_t> SupportList;
    // Per commodity type: the slot's fire sequence number while it holds that item; 1 unless given.
    std::vector<int32_t> SequenceNum;
    // Weights of a new ship's item: entry 0 the empty slot, entry c + 1 commodity type c.
    std::vector<int32_t> DefaultContent;
};

// A particle emitter attached to the ship, switched by the ship's state.
struct ShipPENodeRecord {
    int32_t Type = 0; // particle emitter type index
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Angle = 0;
    int32_t ActivateArmor = 0; // the type's MaxArmor once the block has ended, when not given
    float ActivateSollSpeed = 0.0f;
    int32_t ActivateSollTurn = 0;
};

// A turret mounted on the ship.
struct TurretNodeRecord {
    int32_t Type = 0; // turret type index
    int32_t XPos = 0;
    int32_t YPos = 0;
    // The turret's turning range in degrees; -1 in either starts it at angle 0.
    int32_t MinAngle = 0;
    int32_t MaxAngle = 0;
};

// Floating commodities knocked out of the ship by a hit of one projectile type.
struct HitComEmitRecord {
    int32_t ProjType = 0; // projectile type index
    int32_t ComType = 0;  // commodity type index
    int32_t ComAmountMin = 0, ComAmountMax = 0;
    int32_t ComRealAmountMin = 0, ComRealAmountMax = 0;
    float ComExitAngleMin = 0.0f, ComExitAngleMax = 0.0f;
    float ComExitSpeedMin = 0.0f, ComExitSpeedMax = 0.0f;
    float ComExitTurnSpeedMin = 0.0f, ComExitTurnSpeedMax = 0.0f;
};

// A scripted death, chosen by the hit type of the killing hit.
struct DeathSequenceRecord {
    // Per hit type: 1 = the sequence may follow a hit of that type.
    std::vector<uint8_t> HitTypeList;
    // Command lines, trimmed; each begins with a command word the interpreter knows.
    std::vector<std::string> Script;
};

// A complete equipment set a new ship may get.
struct DefaultConfigurationRecord {
    int32_t Chance = 0; // weight among the type's configurations
    // Per equipment slot: commodity type index + 1 of the item; 0 = nothing.
    std::vector<int32_t> Items;
    // Per equipment slot, per commodity type: ammunition loaded into the slot's item.
    std::vector<std::vector<int32_t>> Ammo;
};

// Equipment the AI pilot must carry: when every trigger set is met the
// content sets must be held. Each set holds an amount per commodity type (0 = not asked).
struct AIMinimumEquipmentRecord {
    std::vector<std::vector<int32_t>> TriggerItems;
    std::vector<std::vector<int32_t>> ContentItems;

    int32_t TriggerCount() const { return static_cast<int32_t>(TriggerItems.size()); }
    int32_t ContentCount() const { return static_cast<int32_t>(ContentItems.size()); }
};

struct ShipRow : TypeRow {
    // Pictures: each its own image object, never shared through the cache. The
    // ship's handle is (XHandle, YHandle) once the block has ended; the others are centred.
    ImageRef Image;
    ImageRef RadarImage;   // the STYLE default when the block names none
    ImageRef ScannerImage; // target scanner, repair and trade windows
    ImageRef EquipImage;   // the ScannerImage when the block names none
    // The image point the ship stands on; also the origin of node positions.
    int32_t XHandle = 0;
    int32_t YHandle = 0;
    std::string TypeName;
    int32_t Class = 0; // ship class index

    // Flight, mass, armour and energy.
    float MaxSpeed = 0.0f;
    float MaxTurnSpeed = 0.0f;
    float TurnAcc = 0.0f;
    float SpeedAcc = 0.0f;
    uint8_t NoEngine = 0;
    int32_t Mass = 0; // 1 once the block has ended, when not given
    int32_t AgilityValue = 0;
    // The full armor of a ship of the type.
    int32_t MaxArmor = 0;
    // A new ship's armor is drawn between the two; both MaxArmor when both are 0.
    int32_t DefaultStartArmorMin = 0, DefaultStartArmorMax = 0;
    int32_t MaxEnergy = 0;
    float EnergyInc = 0.0f;
    float DefaultSpeedMin = 0.0f, DefaultSpeedMax = 0.0f;
    float DefaultAngleMin = 0.0f, DefaultAngleMax = 0.0f;
    float DefaultTurnSpeedMin = 0.0f, DefaultTurnSpeedMax = 0.0f;
    // Entry 0 the count n, entries 1 to n the fraction indices a new ship may join (repeats weigh more).
    std::vector<int32_t> Fractions{0};

    // The engine's looping sound, heard from (EngineXOffset, EngineYOffset) on the image.
    SoundRef EngineSound;
    float EnginePitch = 0.0f; // 1.0 once the block has ended, when 0
    float EngineVol = 0.0f;   // 1.0 once the block has ended, when 0
    int32_t EngineRange = 0;  // -1 (everywhere) once the block has ended, when 0
    int32_t EngineXOffset = 0, EngineYOffset = 0;

    // Cargo, landing, trade and repair.
    int32_t TypeCargoWidth = 0, TypeCargoHeight = 0; // before equipment grows the grid
    int32_t MinTimeLanded = 0, MaxTimeLanded = 0;
    float ArmorPrice = 0.0f;
    int32_t SellPrice = 0;
    uint8_t CanCollectCommodities = 0;
    float AITradeWithEnemyFactor = 0.0f;

    // Collisions and targets.
    // Collision shape type index + 1; 0 = no shape.
    int32_t ColShape = 0;
    // 1: ships of the type take part in ship-to-ship collisions.
    uint8_t ShipCollision = 0;
    float OwnShipColWarningDistMult = 1.0f;
    int32_t CollisionWarhead = 0;         // warhead type index of ramming damage
    int32_t ArmorType = 0;                // armor type index of the hull
    int32_t CollisionParticleEmitter = 0; // particle emitter type index + 1; 0 = none
    int32_t CollisionParticleEmitterDelay = 0;
    // Bit 0 off the radar, 1 target choice, 2 no ordinary target, 3 and 4 the sector simulation's counts.
    int32_t SignificanceFlags = 0;
    uint8_t SpecialColTargetting = 0;
    uint8_t AIMineable = 0;
    uint8_t ControlledTurretAttack = 0;

    // The computer pilot. Ten of these take the GENERAL defaults at the block's end while 0.
    int32_t WayPointRadius = 0;
    int32_t WayPointTargetDist = 0;
    int32_t HomeStationRadius = 0;
    float BrakeDistMult = 0.0f; // never below 1e-9 when given
    int32_t AttackTargetGetRadius = 0;
    int32_t AttackTargetAbortRadius = 0;
    int32_t DefendTargetGetRadius = 0;
    float TargettingAccuracy = 0.0f;
    int32_t AttackInnerDist = 0;
    int32_t AttackOuterDist = 0;
    uint8_t AIFightBehaviour = 0; // 0 attack runs, 1 never starts a fight, 2 circles the target
    uint8_t AIFightWithoutWeapon = 0;
    uint8_t AIFixedAttackTarget = 0;
    uint8_t AICollectBehaviour = 0; // 0 direct, 1 circling
    int32_t AICommodityCollectRange = 0;
    int32_t AICommodityCollectRange2 = 0;
    int32_t AISellBackCargoPercent = 0;
    int32_t AIBuyArmorPercent = 0;
    int32_t AINoFightArmorPercent = 0;
    int32_t AINoAttackArmorPercent = 0;
    int32_t AIMinEquipIgnoreAvail = 0; // 0 to 255

    // The sector simulation and populations.
    int32_t PopulationCount = 0;
    int32_t RandomDefault = 0; // weight in random ship choices without a weight of their own
    int32_t SectorSDSendFlags = 0;
    float SectorDeathComExitChance = 0.0f;
    float SectorSimCargoWidth = 0.0f;
    float SectorSimCargoHeight = 0.0f;

    // The HUD's colour shift while a camera follows a ship of the type.
    float HUDHueAdd = 0.0f;
    float HUDSaturationAdd = 0.0f;
    float HUDBrightnessAdd = 0.0f;
    float HUDAlphaAdd = 0.0f;

    // Records.
    std::vector<EquipmentSlotRecord> EquipmentSlots;
    std::vector<ShipPENodeRecord> PENodes;
    std::vector<TurretNodeRecord> TurretNodes;
    std::vector<HitComEmitRecord> HitComEmitTypes;
    std::vector<DeathSequenceRecord> DeathSequences;
    std::vector<DefaultConfigurationRecord> DefaultConfigurations;
    std::vector<AIMinimumEquipmentRecord> AIMinimumEquipments;

    // Per fraction: the AI, extra behaviour and targeting bits a ship of the type
    // gets in that fraction.
    std::vector<int32_t> DefaultAI;
    std::vector<int32_t> DefaultAdditionalBehaviour;
    std::vector<int32_t> DefaultSmartTargetting;
    // Per commodity type.
    std::vector<int32_t> MaxEquipList; // the most equipped + 1; 0 = no limit
    std::vector<int32_t> AIEquipLikelyness;
    std::vector<std::array<int32_t, 2>> DefaultCargoContent; // least and most of a new ship's cargo
    std::vector<int32_t> DebrisListMin, DebrisListMax;
    std::vector<float> SectorSimTotalEquip;
    // Per item commodity type: per ammunition commodity type (per item category)
    // the capacity a ship of the type adds to the item. An item's list stays
    // empty (every addition 0) until the data give it one: dense lists would
    // take ship types x commodity types squared, though few items take ammunition.
    std::vector<std::vector<int32_t>> AmmoTypeAddList;
    std::vector<std::vector<int32_t>> AmmoCategoryAddList;
    // Per ship type: 1 = never attacked, never defended against, or a target in
    // spite of its significance.
    std::vector<uint8_t> InvalidAttackTargets;
    std::vector<uint8_t> InvalidDefenseTargets;
    std::vector<uint8_t> AINoTargetOverrides;
    // Entry 0 the whole description joined with "<BR>", entries 1, 2 ... the single lines.
    std::vector<std::string> TechData;

    int32_t EquipmentSlotCount() const { return static_cast<int32_t>(EquipmentSlots.size()); }
    int32_t PENodeCount() const { return static_cast<int32_t>(PENodes.size()); }
    int32_t TurretNodeCount() const { return static_cast<int32_t>(TurretNodes.size()); }
    int32_t HitComEmitTypeCount() const { return static_cast<int32_t>(HitComEmitTypes.size()); }
    int32_t DeathSequenceCount() const { return static_cast<int32_t>(DeathSequences.size()); }
    int32_t DefaultConfigurationCount() const { return static_cast<int32_t>(DefaultConfigurations.size()); }
    int32_t AIMinimumEquipmentCount() const { return static_cast<int32_t>(AIMinimumEquipments.size()); }
};

class ShipTypes : public TypeTable<ShipRow, ShipTypes> {
  public:
    // The draw-order distance between two ships: what a ship throws out or
    // leaves behind is drawn in between.
    static constexpr int32_t ShipZOrderStep = 3;
    // The table's row hook: every row's per-ship-type lists follow the count.
    static void ResizeRows(int32_t oldCount);
    // While there are ship types, brings every row's per-fraction, per-commodity
    // and per-item-category lists, and the arrays inside its records, to the
    // other tables' current counts (new sequence numbers 1, everything else 0).
    // Always 1.
    static uint8_t ResizeCrossTables();

    // Resize one type's records; records that remain keep their values, new ones
    // are empty. A type (or record) outside the table changes nothing. Always 1.
    // Every slot's lists are brought to the item category and commodity counts.
    static uint8_t SetEquipmentSlotCount(int32_t type, int32_t count);
    static uint8_t SetPENodeCount(int32_t type, int32_t count);
    static uint8_t SetTurretNodeCount(int32_t type, int32_t count);
    static uint8_t SetHitComEmitTypeCount(int32_t type, int32_t count);
    // Every sequence's HitTypeList is brought to the hit type count.
    static uint8_t SetDeathSequenceCount(int32_t type, int32_t count);
    static uint8_t SetAIMinimumEquipmentCount(int32_t type, int32_t count);
    // Resizes both set lists of one record; every set gets an entry per commodity type.
    static uint8_t SetAIMinimumEquipmentItemCounts(int32_t type, int32_t record, int32_t triggerCount,
                                                   int32_t contentCount);
    static uint8_t SetDefaultConfigurationCount(int32_t type, int32_t count);
    // Resizes one configuration's items and ammunition; every slot's ammunition
    // gets an entry per commodity type.
    static uint8_t SetDefaultConfigurationItemCount(int32_t type, int32_t configuration, int32_t count);

    // The item's room for the ammunition type on a ship of the type: the item's
    // own AmmoList entry plus the type's addition, which counts even where the
    // item takes none of it by itself. Indices outside their tables read as 0.
    static int32_t GetAmmoTypeCapacity(int32_t shipType, int32_t item, int32_t ammoType);
    // The item's room for an item category, in the category list's "+ 1" form:
    // 0 when the item takes nothing of the category, else its entry plus the
    // type's addition.
    static int32_t GetAmmoCategoryCapacity(int32_t shipType, int32_t item, int32_t category);
    // Whether ships of the type (in that fraction) serve the sector simulation's
    // send kind: 0 and 2 need a population count, 1 trade bits in the
    // fraction's defaults, 3 only its flag; any other kind always. 1 or 0.
    static uint8_t TypeHasSendFlag(int32_t shipType, int32_t fraction, int32_t kind);
};

// Handles one line of a SHIPTYPE block, the closing "[/SHIPTYPE]" included.
// List states: 0 the type; 1 DefaultAI, 2 an EquipmentSlot (inner: 1
// SupportList, 2 SequenceNum, 3 DefaultContent), 3 MaxEquipList, 4
// AmmoTypeAddList, 5 AmmoCategoryAddList, 6 a PENode, 7 a DeathSequence
// (inner: 1 HitTypeList, 2 Script), 8 and 9 InvalidTargets Attack and Defense,
// 10 DefaultCargoContent, 11 a DefaultConfiguration, 12 an AIMinimumEquipment
// (inner: 1 TriggerItems, 2 ContentItems), 13 AIEquipLikelyness, 14 TechData,
// 15 DebrisList, 16 a TurretNode, 17 DefaultAdditionalBehaviour, 18
// DefaultSmartTargetting, 19 SectorSimTotalEquip, 20 AINoTargetOverrides, 21 a
// HitComEmitType. The record index holds the open record, the item of an
// ammunition list or the TechData line count; the spare index the next slot of
// a configuration or the next set of a minimum-equipment list. Block flags:
// 0 Image, 1 ScannerImage, 2 EquipImage named. Always 1.
uint8_t ParseShipTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen);

// The end of a SHIPTYPE block: the missing-image warnings, a zero mass, the
// emitters' armor conditions, the handles, the STYLE radar symbol and the
// GENERAL pilot defaults in force now, the engine's defaults and start armor,
// and the configurations (the type's own and its offers') sized to its slots.
void ShipBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
