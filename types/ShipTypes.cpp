/*
 * Reads SHIPTYPE blocks line by line into ship rows, sizes the rows' lists to the tables they are
 * indexed by, and answers a few questions about the finished rows. ParseShipTypeLine sends a line
 * on by vars.SubState: to an open record, to an open flat list or to the block level, whose keys
 * open both. SubIndex holds the open record, SubState2 the list open inside it and SubIndex3 the
 * next position to fill, so a list can run over many lines. ShipBlockEndCheck then fills in
 * defaults that depend on several keys, which is why it has to follow the block's last line.
 */
#include "types/ShipTypes.h"

#include "core/ColorHelpers.h"
#include "core/Settings.h"
#include "types/ArmorTypes.h"
#include "types/ColShapeTypes.h"
#include "types/CommodityTypes.h"
#include "types/DeathSequenceWords.h"
#include "types/EquipSlotTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/TurretTypes.h"
#include "types/TypeKeyTable.h"
#include "types/WarheadTypes.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// Values of vars.SubState while a SHIPTYPE block is read. A new state needs its case in
// ParseShipTypeLine; without one its lines fall through to the block level and are read as keys.
enum : uint8_t {
    ShipBlockLevel = 0,
    DefaultAIOpen = 1,
    EquipmentSlotOpen = 2,
    MaxEquipListOpen = 3,
    AmmoTypeAddListOpen = 4,
    AmmoCategoryAddListOpen = 5,
    ShipPENodeOpen = 6,
    DeathSequenceOpen = 7,
    InvalidAttackTargetsOpen = 8,
    InvalidDefenseTargetsOpen = 9,
    DefaultCargoContentOpen = 10,
    DefaultConfigurationOpen = 11,
    AIMinimumEquipmentOpen = 12,
    AIEquipLikelynessOpen = 13,
    ShipTechDataOpen = 14,
    DebrisListOpen = 15,
    TurretNodeOpen = 16,
    DefaultAdditionalBehaviourOpen = 17,
    DefaultSmartTargettingOpen = 18,
    SectorSimTotalEquipOpen = 19,
    AINoTargetOverridesOpen = 20,
    HitComEmitTypeOpen = 21,
};
// Inside an open record (inner list state).
enum : uint8_t { RecordKeys = 0 };
// The inner states all live in vars.SubState2 and reuse the same numbers: 1 is the support list in
// a slot, the hit type list in a death sequence and the trigger list in a minimum equipment
// record. Whoever opens a record therefore has to reset SubState2. The order here also matters to
// kInnerKeys in ParseEquipmentSlot, which is indexed by it.
enum : uint8_t { SupportListOpen = 1, SequenceNumOpen = 2, DefaultContentOpen = 3 };
enum : uint8_t { HitTypeListOpen = 1, ShipScriptOpen = 2 };
enum : uint8_t { TriggerItemsOpen = 1, ContentItemsOpen = 2 };

// Block flags: the block named the image key, whatever its value.
enum : int8_t { ImageSeen = 0, ScannerImageSeen = 1, ShipEquipImageSeen = 2 };

// Log levels: the key that opens a record or list, a record's own lines and a
// flat list's entries, the lists inside a record (and the per-ship-type entries).
constexpr int32_t kBlockLevel = 0;
constexpr int32_t kRecordLevel = 1;
constexpr int32_t kInnerLevel = 2;

// Six of the seven record lists only log a failed Edit.
const RecordList kEquipmentSlotList{"EquipmentSlot", EquipmentSlotOpen, true};
const RecordList kShipPENodeList{"PENode", ShipPENodeOpen, false};
const RecordList kTurretNodeList{"TurretNode", TurretNodeOpen, false};
const RecordList kHitComEmitTypeList{"HitComEmitType", HitComEmitTypeOpen, false};
const RecordList kDeathSequenceList{"DeathSequence", DeathSequenceOpen, false};
const RecordList kDefaultConfigurationList{"DefaultConfiguration", DefaultConfigurationOpen, false};
const RecordList kAIMinimumEquipmentList{"AIMinimumEquipment", AIMinimumEquipmentOpen, false};
// The ammunition lists' "record" is the item they were opened for.
const RecordList kAmmoTypeAddList{"AmmoTypeAddList", AmmoTypeAddListOpen};
const RecordList kAmmoCategoryAddList{"AmmoCategoryAddList", AmmoCategoryAddListOpen};

// Negative counts become 0; cast directly, -1 would ask a vector for the largest possible size.
size_t ShipCountAsSize(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

// Keeps the low 32 bits of a sum formed in 64 bits, which avoids signed overflow: 2147483647 + 1
// comes out as -2147483648. Callers must widen an operand before adding, or the overflow happens
// before this is reached.
int32_t Wrapped(int64_t sum) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum)));
}

// Callers test for null, which is how a ship type outside the table turns into "nothing changed"
// or a neutral answer.
ShipRow* ShipRowOf(int32_t type) {
    return ShipTypes::MutableRowOrNull(type);
}

// A list sized by another table's count, grown to it first when that table grew
// since the list was sized.
template <class T> std::vector<T>& Sized(std::vector<T>& list, int32_t count, const T& fill = T()) {
    // Longer lists are left as they are and present entries keep their values; fill is used just
    // for the entries added.
    if (list.size() < ShipCountAsSize(count)) list.resize(ShipCountAsSize(count), fill);
    return list;
}

// New entries differ by list: 0 for support and content, but 1 for the sequence number.
// DefaultContent has one entry more than there are commodity types, because entry 0 is the weight
// of an empty slot and commodity type c sits at c + 1. With 40 commodity types it has 41 entries.
void ResizeSlotLists(EquipmentSlotRecord& slot) {
    const int32_t commodities = CommodityTypes::TypeCount();
    slot.SupportList.resize(ShipCountAsSize(ItemCategoryTypes::TypeCount()), 0);
    slot.SequenceNum.resize(ShipCountAsSize(commodities), 1);
    slot.DefaultContent.resize(ShipCountAsSize(commodities) + 1, 0);
}

const TypeKeyTable<ShipRow>& ShipKeyTable() {
    using K = TypeKey<ShipRow>;
    using R = ShipRow;
    // Holds the keys that need no more than storing a converted value. Those with rules of their
    // own, such as BrakeDistMult and Fractions, are handled in ShipParseBlockLevel. ColShape and
    // CollisionParticleEmitter are stored as index plus one, unlike Class, ArmorType and
    // CollisionWarhead, so the two kinds must not be read alike. RadarImage carries no flag since
    // ShipBlockEndCheck gives it a default without a warning.
    static const TypeKeyTable<ShipRow> keys{
        K::Image("Image", &R::Image, K::OwnImage).SetsFlag(ImageSeen),
        K::Image("RadarImage", &R::RadarImage, K::OwnImage),
        K::Image("ScannerImage", &R::ScannerImage, K::OwnCentredImage).SetsFlag(ScannerImageSeen),
        K::Image("EquipImage", &R::EquipImage, K::OwnCentredImage).SetsFlag(ShipEquipImageSeen),
        K::Real("HUDHueAdd", &R::HUDHueAdd),
        K::RealDivided("HUDSaturationAdd", &R::HUDSaturationAdd, 100.0f),
        K::RealDivided("HUDBrightnessAdd", &R::HUDBrightnessAdd, 100.0f),
        K::RealDivided("HUDAlphaAdd", &R::HUDAlphaAdd, 255.0f),
        K::Int("PopulationCount", &R::PopulationCount),
        K::Int("AgilityValue", &R::AgilityValue),
        K::Int("XHandle", &R::XHandle),
        K::Int("YHandle", &R::YHandle),
        K::Real("MaxSpeed", &R::MaxSpeed),
        K::Real("MaxTurnSpeed", &R::MaxTurnSpeed),
        K::Int("Mass", &R::Mass),
        K::Real("TurnAcc", &R::TurnAcc),
        K::Real("SpeedAcc", &R::SpeedAcc),
        K::Reference("Class", &R::Class, LookupOf<ShipClassTypes>, ReferenceForm::Index,
                     "WARNING: Can't load ShipClass: {} is not a valid ShipClass."),
        K::Text("TypeName", &R::TypeName),
        K::Range("DefaultStartArmor", &R::DefaultStartArmorMin, &R::DefaultStartArmorMax),
        K::Int("MaxArmor", &R::MaxArmor),
        K::Int("MaxEnergy", &R::MaxEnergy),
        K::Real("EnergyInc", &R::EnergyInc),
        K::Int("RandomDefault", &R::RandomDefault),
        K::Byte("ShipCollision", &R::ShipCollision),
        K::Byte("SpecialColTargetting", &R::SpecialColTargetting),
        K::Real("OwnShipColWarningDistMult", &R::OwnShipColWarningDistMult),
        K::Real("EnginePitch", &R::EnginePitch),
        K::Int("EngineRange", &R::EngineRange),
        K::Real("EngineVol", &R::EngineVol),
        K::Int("EngineXOffset", &R::EngineXOffset),
        K::Int("EngineYOffset", &R::EngineYOffset),
        K::Sound("EngineSound", &R::EngineSound, 1),
        K::Int("MinTimeLanded", &R::MinTimeLanded),
        K::Int("MaxTimeLanded", &R::MaxTimeLanded),
        K::Range("DefaultSpeed", &R::DefaultSpeedMin, &R::DefaultSpeedMax),
        K::Range("DefaultAngle", &R::DefaultAngleMin, &R::DefaultAngleMax),
        K::Range("DefaultTurnSpeed", &R::DefaultTurnSpeedMin, &R::DefaultTurnSpeedMax),
        K::Int("SignificanceFlags", &R::SignificanceFlags),
        K::Byte("NoEngine", &R::NoEngine),
        K::Byte("AIMineable", &R::AIMineable),
        K::Byte("AIFightWithoutWeapon", &R::AIFightWithoutWeapon),
        K::Byte("AIFightBehaviour", &R::AIFightBehaviour),
        K::Byte("AICollectBehaviour", &R::AICollectBehaviour),
        K::Int("AISellBackCargoPercent", &R::AISellBackCargoPercent),
        K::Int("AIBuyArmorPercent", &R::AIBuyArmorPercent),
        K::Int("AINoFightArmorPercent", &R::AINoFightArmorPercent),
        K::Int("AINoAttackArmorPercent", &R::AINoAttackArmorPercent),
        K::Real("ArmorPrice", &R::ArmorPrice),
        K::Int("SellPrice", &R::SellPrice),
        K::Byte("CanCollectCommodities", &R::CanCollectCommodities),
        K::Int("AICommodityCollectRange", &R::AICommodityCollectRange),
        K::Int("AICommodityCollectRange2", &R::AICommodityCollectRange2),
        K::Byte("AIFixedAttackTarget", &R::AIFixedAttackTarget),
        K::Byte("AIMinEquipIgnoreAvail", &R::AIMinEquipIgnoreAvail),
        K::Int("WayPointRadius", &R::WayPointRadius),
        K::Int("WayPointTargetDist", &R::WayPointTargetDist),
        K::Int("HomeStationRadius", &R::HomeStationRadius),
        K::Int("AttackTargetGetRadius", &R::AttackTargetGetRadius),
        K::Int("AttackTargetAbortRadius", &R::AttackTargetAbortRadius),
        K::Int("DefendTargetGetRadius", &R::DefendTargetGetRadius),
        K::Real("TargettingAccuracy", &R::TargettingAccuracy),
        K::Int("AttackInnerDist", &R::AttackInnerDist),
        K::Int("AttackOuterDist", &R::AttackOuterDist),
        K::Byte("ControlledTurretAttack", &R::ControlledTurretAttack),
        K::Int("CargoWidth", &R::TypeCargoWidth),
        K::Int("CargoHeight", &R::TypeCargoHeight),
        K::Real("SectorDeathComExitChance", &R::SectorDeathComExitChance),
        K::Real("SectorSimCargoWidth", &R::SectorSimCargoWidth),
        K::Real("SectorSimCargoHeight", &R::SectorSimCargoHeight),
        K::Int("SectorSDSendFlags", &R::SectorSDSendFlags),
        K::Real("AITradeWithEnemyFactor", &R::AITradeWithEnemyFactor),
        K::Reference("ArmorType", &R::ArmorType, LookupOf<ArmorTypes>, ReferenceForm::Index,
                     "WARNING: Unrecognized ArmorType found: {}"),
        K::Reference("CollisionWarhead", &R::CollisionWarhead, LookupOf<WarheadTypes>, ReferenceForm::Index,
                     "WARNING: Unrecognized WarheadType found: {}"),
        K::Reference("ColShape", &R::ColShape, LookupOf<ColShapeTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized ColShape found: {}"),
        K::Reference("CollisionParticleEmitter", &R::CollisionParticleEmitter, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne, "WARNING: Unrecognized ParticleEmitter found: {}"),
        K::Int("CollisionParticleEmitterDelay", &R::CollisionParticleEmitterDelay),
    };
    return keys;
}

const TypeKeyTable<EquipmentSlotRecord>& SlotKeyTable() {
    using K = TypeKey<EquipmentSlotRecord>;
    using S = EquipmentSlotRecord;
    // The slot's type is absent because it comes with the line that creates the slot, and its
    // three lists are absent because ParseSlotKeys has to open them.
    static const TypeKeyTable<EquipmentSlotRecord> keys{
        K::Int("XPos", &S::XPos),         K::Int("YPos", &S::YPos),
        K::Int("Angle", &S::Angle),       K::Int("AngleDelta", &S::AngleDelta),
        K::Int("Seperate", &S::Seperate), K::Byte("Passive", &S::Passive),
        K::Byte("Hide", &S::Hide),        K::Text("Name", &S::Name),
    };
    return keys;
}

const TypeKeyTable<ShipPENodeRecord>& ShipPENodeKeyTable() {
    using K = TypeKey<ShipPENodeRecord>;
    using N = ShipPENodeRecord;
    // The emitter type is read in ParseSimpleRecord, where the warning can name the record's
    // number. An ActivateArmor left at 0 is replaced by the ship's MaxArmor at the end of the
    // block.
    static const TypeKeyTable<ShipPENodeRecord> keys{
        K::Int("XPos", &N::XPos),
        K::Int("YPos", &N::YPos),
        K::Int("Angle", &N::Angle),
        K::Int("ActivateArmor", &N::ActivateArmor),
        K::Int("ActivateSollTurn", &N::ActivateSollTurn),
        K::Real("ActivateSollSpeed", &N::ActivateSollSpeed),
    };
    return keys;
}

const TypeKeyTable<TurretNodeRecord>& TurretNodeKeyTable() {
    using K = TypeKey<TurretNodeRecord>;
    using N = TurretNodeRecord;
    // As with the other simple records, the Type key is resolved in ParseSimpleRecord.
    static const TypeKeyTable<TurretNodeRecord> keys{
        K::Int("XPos", &N::XPos),
        K::Int("YPos", &N::YPos),
        K::Int("MinAngle", &N::MinAngle),
        K::Int("MaxAngle", &N::MaxAngle),
    };
    return keys;
}

const TypeKeyTable<HitComEmitRecord>& HitComEmitKeyTable() {
    using K = TypeKey<HitComEmitRecord>;
    using H = HitComEmitRecord;
    // Each key fills two columns, the lower and the upper end of a range. ProjType and ComType are
    // read in ParseSimpleRecord.
    static const TypeKeyTable<HitComEmitRecord> keys{
        K::Range("ComAmount", &H::ComAmountMin, &H::ComAmountMax),
        K::Range("ComRealAmount", &H::ComRealAmountMin, &H::ComRealAmountMax),
        K::Range("ComExitAngle", &H::ComExitAngleMin, &H::ComExitAngleMax),
        K::Range("ComExitSpeed", &H::ComExitSpeedMin, &H::ComExitSpeedMax),
        K::Range("ComExitTurnSpeed", &H::ComExitTurnSpeedMin, &H::ComExitTurnSpeedMax),
    };
    return keys;
}

const TypeKeyTable<DefaultConfigurationRecord>& ConfigurationKeyTable() {
    // With Chance as the one key, ParseDefaultConfiguration takes the other lines of an open
    // configuration as slot entries.
    static const TypeKeyTable<DefaultConfigurationRecord> keys{
        TypeKey<DefaultConfigurationRecord>::Int("Chance", &DefaultConfigurationRecord::Chance),
    };
    return keys;
}

// A record key that names a type of another kind: an empty value is ignored, an
// unknown one warns with the record's number.
void ReadRecordType(int32_t& column, const std::string& value, TypeLookup table, int32_t recordIndex,
                    std::string_view key, std::string_view list, std::string_view kind, int32_t depth) {
    if (value.empty()) return;
    // The column is written after a successful lookup only, so an unknown name keeps the type the
    // record had.
    if (table.TypeExists(value) == 1) {
        column = table.GetTypeIndex(value);
        return;
    }
    // Records are numbered from 1 in messages, so index 0 is "Nr. 1". The index is widened before
    // the addition, which therefore can't overflow.
    LogParserWarning(depth, kRecordLevel,
                     "WARNING: Can't set " + std::string(key) + " for " + std::string(list) + " Nr. " +
                         std::to_string(int64_t{recordIndex} + 1) + ". " + std::string(kind) + " '" + value +
                         "' not found.");
}

// ---- Records --------------------------------------------------------------------

void ParseSlotKeys(EquipmentSlotRecord& slot, int32_t rowIndex, const std::string& line,
                   const std::string& key, const std::string& value, int32_t depth, ParserVars& vars,
                   KeySeenFlags& keySeen) {
    // Plain keys go first. The three keys below have two uses: they either open a list whose lines
    // follow, or carry a short value that sets the whole list at once.
    if (SlotKeyTable().Read(slot, rowIndex, key, value, depth, kRecordLevel, keySeen)) return;
    const int32_t commodities = CommodityTypes::TypeCount();
    if (EqualsNoCase(key, "SequenceNum")) {
        if (FlatListOpenCommand("SequenceNum-List", value, vars.SubState2, SequenceNumOpen, depth,
                                kRecordLevel))
            return;
        int32_t v = StrToInt(value);
        if (v < 0) {
            LogParserInfo(depth, kRecordLevel, "SequenceNum below 0. Re-set to 0.");
            v = 0;
        }
        // A bare number applies to all commodity types: "SequenceNum=3" gives each of them 3 and
        // discards numbers set one by one before it.
        slot.SequenceNum.assign(ShipCountAsSize(commodities), v);
    } else if (EqualsNoCase(key, "SupportList")) {
        if (FlatListOpenCommand("SupportList", value, vars.SubState2, SupportListOpen, depth, kRecordLevel))
            return;
        // A value that neither opens the list nor resets it is dropped without a message.
        if (!EqualsNoCase(value, "Reset")) return;
        slot.SupportList.assign(ShipCountAsSize(ItemCategoryTypes::TypeCount()), 0);
        LogParserInfo(depth, kRecordLevel, "'SupportList=Reset' --> SupportList cleared!");
    } else if (EqualsNoCase(key, "DefaultContent")) {
        if (FlatListOpenCommand("DefaultContent", value, vars.SubState2, DefaultContentOpen, depth,
                                kRecordLevel))
            return;
        if (EqualsNoCase(value, "Reset")) {
            slot.DefaultContent.assign(ShipCountAsSize(commodities) + 1, 0);
            LogParserInfo(depth, kRecordLevel, "'DefaultContent=Reset' --> DefaultContent cleared!");
            return;
        }
        const std::string id = ToLower(value);
        if (CommodityTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kInnerLevel,
                             "WARNING: Can't set DefaultContent. '" + id + "' is not a valid CommodityType.");
            return;
        }
        // Naming a single type makes it the whole choice: the other weights, the empty slot's
        // included, go to 0. For commodity type 7, entry 8 becomes 100.
        slot.DefaultContent.assign(ShipCountAsSize(commodities) + 1, 0);
        slot.DefaultContent[static_cast<size_t>(CommodityTypes::GetTypeIndex(id)) + 1] = 100;
    } else {
        WarnUnknownLine(line, depth, kRecordLevel);
    }
}

// Handles a line inside one of the slot's three lists. The support list is bare IDs separated by
// commas; the other two are entries of an ID and a number and share the loop further down. An
// unknown ID costs just its own entry, and the rest of the line is still read.
void ParseSlotListLine(EquipmentSlotRecord& slot, const std::string& line, int32_t depth, uint8_t list) {
    const int32_t commodities = CommodityTypes::TypeCount();
    if (list == SupportListOpen) {
        const int32_t categories = ItemCategoryTypes::TypeCount();
        for (int n = 1;; ++n) {
            const std::string id = Trim(GetField(line, n, ","));
            if (id.empty()) break;
            if (ItemCategoryTypes::TypeExists(id) == 1) {
                // Entries are only ever switched on here, so several lines and several lists add
                // up until SupportList=Reset clears them.
                SetGrowingEntry<uint8_t>(slot.SupportList, ItemCategoryTypes::GetTypeIndex(id), categories,
                                         1);
            } else {
                LogParserWarning(depth, kInnerLevel,
                                 "WARNING: Can't set supported ItemCategory '" + id + "'. Type not found");
            }
        }
        return;
    }
    ForEachListEntryText(line, [&](const std::string& id, const std::string& value) {
        const int32_t amount = StrToInt(value);
        if (list == SequenceNumOpen) {
            if (CommodityTypes::TypeExists(id) != 1) {
                LogParserWarning(depth, kInnerLevel,
                                 "WARNING: Can't set SequenceNum for Commodity '" + id +
                                     "'. Commodity not found.");
                return;
            }
            int32_t v = amount;
            if (v < 0) {
                LogParserInfo(depth, kInnerLevel,
                              "SequenceNum for Commodity '" + id + "' below 0. Re-set to 0.");
                v = 0;
            }
            // Lengthened with 1 before the entry is written, so commodity types without a number
            // of their own keep the same 1 that ResizeSlotLists gives them.
            if (slot.SequenceNum.size() < ShipCountAsSize(commodities)) slot.SequenceNum.resize(ShipCountAsSize(commodities), 1);
            SetGrowingEntry(slot.SequenceNum, CommodityTypes::GetTypeIndex(id), commodities, v);
            return;
        }
        // The content list: EMPTY names the weight of an empty slot unless a commodity type has that ID.
        int32_t entry = -1;
        // The commodity table is asked before the word EMPTY. Commodity type 0 lands in entry 1
        // and EMPTY in entry 0, while -1 marks a name that is neither.
        if (CommodityTypes::TypeExists(id) == 1) {
            entry = CommodityTypes::GetTypeIndex(id) + 1;
        } else if (EqualsNoCase(id, "EMPTY")) {
            entry = 0;
        }
        if (entry < 0) {
            LogParserWarning(depth, kInnerLevel,
                             "WARNING: Can't set DefaultEquipment '" + id + "'. Type not found");
            return;
        }
        // The count passed is one above the number of commodity types, to leave room for the empty
        // slot's entry.
        SetGrowingEntry(slot.DefaultContent, entry, commodities + 1, amount);
    });
}

void ParseEquipmentSlot(ShipRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                        ParserVars& vars, KeySeenFlags& keySeen) {
    // An inner state that another kind of block left means the slot's own keys.
    if (vars.SubState2 > DefaultContentOpen) vars.SubState2 = RecordKeys;
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // Indexed by SubState2, which the clamp above keeps within these four entries. The first is
    // empty because no inner list is open in that state.
    static constexpr std::string_view kInnerKeys[] = {"", "SupportList", "SequenceNum", "DefaultContent"};
    // The slot's own key closes it only while no inner list is open. Inside one, the same line is
    // taken as list content, so the inner list has to be closed first.
    if (vars.SubState2 == RecordKeys && EqualsNoCase(key, "EquipmentSlot")) {
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    if (vars.SubState2 != RecordKeys && EqualsNoCase(key, kInnerKeys[vars.SubState2])) {
        FlatListCloseCommand(value, vars.SubState2);
        return;
    }
    const int32_t level = vars.SubState2 == RecordKeys ? kRecordLevel : kInnerLevel;
    // Comes after the closing keys on purpose: a list whose record does not exist can still be
    // closed, while its content lines are dropped. It also guards the index used on the next line.
    if (!CheckRecordIndex(kEquipmentSlotList, line, vars.SubIndex, row.EquipmentSlots, depth, level)) return;
    EquipmentSlotRecord& slot = row.EquipmentSlots[static_cast<size_t>(vars.SubIndex)];
    if (vars.SubState2 == RecordKeys) {
        ParseSlotKeys(slot, rowIndex, line, key, value, depth, vars, keySeen);
    } else {
        ParseSlotListLine(slot, line, depth, vars.SubState2);
    }
}

// Works like ParseEquipmentSlot with two inner lists, the hit types and the script. Closing keys
// are tried first, then the record index is checked, and what remains is content or a key of the
// record.
void ParseDeathSequence(ShipRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    if (vars.SubState2 > ShipScriptOpen) vars.SubState2 = RecordKeys;
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (vars.SubState2 == RecordKeys && EqualsNoCase(key, "DeathSequence")) {
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    // With an inner list open, just the key that belongs to that list is looked for. The clamp
    // above leaves two possible states here, so anything but the script means the hit type list.
    if (vars.SubState2 != RecordKeys &&
        EqualsNoCase(key, vars.SubState2 == ShipScriptOpen ? "Script" : "HitTypeList")) {
        FlatListCloseCommand(value, vars.SubState2);
        return;
    }
    const int32_t level = vars.SubState2 == RecordKeys ? kRecordLevel : kInnerLevel;
    if (!CheckRecordIndex(kDeathSequenceList, line, vars.SubIndex, row.DeathSequences, depth, level)) return;
    DeathSequenceRecord& sequence = row.DeathSequences[static_cast<size_t>(vars.SubIndex)];
    const int32_t hitTypes = HitTypes::TypeCount();
    switch (vars.SubState2) {
    case HitTypeListOpen:
        for (int n = 1;; ++n) {
            const std::string id = Trim(GetField(line, n, ","));
            if (id.empty()) break;
            if (HitTypes::TypeExists(id) == 1) {
                // Listed hit types are set to 1 and the others stay as they are, so further lines
                // add to the set; HitTypeList=Clear empties it.
                SetGrowingEntry<uint8_t>(sequence.HitTypeList, HitTypes::GetTypeIndex(id), hitTypes, 1);
            } else {
                LogParserWarning(depth, kInnerLevel,
                                 "WARNING: Can't set HitType '" + id + "'. HitType not found.");
            }
        }
        break;
    case ShipScriptOpen:
        // Arguments are read when the line runs; only the command word is known now.
        if (DeathSequenceWords::DeathSequenceCommand(line) != 0) {
            // The whole line is stored, in reading order, because its arguments are still needed
            // later. A line with an unknown command word is left out, so the script holds
            // recognised commands only.
            sequence.Script.push_back(line);
        } else {
            LogParserWarning(depth, kInnerLevel,
                             "WARNING: '" + line + "' is not a valid DeathSequence Command!");
        }
        break;
    default:
        if (EqualsNoCase(key, "HitTypeList")) {
            if (FlatListOpenCommand("HitTypeList", value, vars.SubState2, HitTypeListOpen, depth,
                                    kRecordLevel))
                return;
            if (!EqualsNoCase(value, "Clear")) return;
            // Zeroes the entries but keeps one per hit type, so the list can still be indexed by
            // hit type afterwards.
            sequence.HitTypeList.assign(ShipCountAsSize(hitTypes), 0);
            LogParserInfo(depth, kRecordLevel, "HitTypeList cleared");
        } else if (EqualsNoCase(key, "Script")) {
            if (FlatListOpenCommand("Script", value, vars.SubState2, ShipScriptOpen, depth, kRecordLevel)) return;
            if (!EqualsNoCase(value, "Clear")) return;
            // Unlike the hit type list, the script has no fixed length and really becomes empty.
            sequence.Script.clear();
            LogParserInfo(depth, kRecordLevel, "Script cleared");
        } else {
            WarnUnknownLine(line, depth, kRecordLevel);
        }
        break;
    }
}

// Slot entries of an open configuration, continuing at the spare index.
void ReadConfigurationEntries(DefaultConfigurationRecord& configuration, int32_t rowIndex, int32_t record,
                              const std::string& line, int32_t depth, ParserVars& vars) {
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        // The end of the line is noticed before the table grows, so no extra slot is added behind
        // the last entry. This differs from ReadConfigurationLine for trade offers, which grows
        // first.
        if (entry.empty()) break;
        int32_t& slot = vars.SubIndex3;
        if (slot < 0) slot = 0;
        // slot + 1 would overflow from here on.
        if (slot == INT32_MAX) break;
        // Growing by row and record index keeps Items and Ammo equally long. Only vectors inside
        // the record change, so the configuration reference stays valid.
        if (slot >= static_cast<int32_t>(configuration.Items.size()))
            ShipTypes::SetDefaultConfigurationItemCount(rowIndex, record, slot + 1);
        const std::string item = Trim(GetField(entry, 1, "|"));
        const size_t at = static_cast<size_t>(slot);
        // Covers the case that the resize changed nothing, which happens when the row or record
        // index is out of range.
        if (at < configuration.Items.size()) {
            // From slot 0, "gun|shell=20,0,foo" puts gun's index + 1 into slot 0 with 20 shells,
            // empties slot 1, warns about foo while leaving slot 2's item as it was, and ends with
            // the spare index at 3.
            if (item == "0") {
                configuration.Items[at] = 0;
                configuration.Ammo[at].assign(ShipCountAsSize(CommodityTypes::TypeCount()), 0);
            } else if (CommodityTypes::TypeExists(item) == 1) {
                configuration.Ammo[at] = ReadSlotAmmo(entry, [depth](const std::string& id) {
                    LogParserWarning(depth, kInnerLevel,
                                     "WARNING: Can't set DefaultConfigurationAmmo: '" + id +
                                         "'. Commoditytype not found.");
                });
                configuration.Items[at] = CommodityTypes::GetTypeIndex(item) + 1;
            } else {
                LogParserWarning(depth, kInnerLevel,
                                 "WARNING: Can't set DefaultConfiguration: '" + item +
                                     "'. Commoditytype not found.");
            }
        }
        // Counted for unknown items too, so a wrong name doesn't shift the entries behind it.
        ++slot;
    }
}

void ParseDefaultConfiguration(ShipRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                               ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // Closing clears the slot position along with the record index. Without that, the position
    // would still point behind the last slot filled when a record is opened again with something
    // other than New.
    if (EqualsNoCase(key, "DefaultConfiguration")) {
        if (!EqualsNoCase(value, "End")) return;
        vars.SubState = ShipBlockLevel;
        vars.SubIndex = 0;
        vars.SubIndex3 = 0;
        return;
    }
    if (!CheckRecordIndex(kDefaultConfigurationList, line, vars.SubIndex, row.DefaultConfigurations, depth,
                          kRecordLevel))
        return;
    DefaultConfigurationRecord& configuration = row.DefaultConfigurations[static_cast<size_t>(vars.SubIndex)];
    // The line is first offered to the key table; what it does not take is read as slot entries,
    // so a mistyped key ends up as an unknown item rather than an unknown line.
    if (ConfigurationKeyTable().Read(configuration, rowIndex, key, value, depth, kRecordLevel, keySeen))
        return;
    ReadConfigurationEntries(configuration, rowIndex, vars.SubIndex, line, depth, vars);
}

// Lines of a TriggerItems or ContentItems list: each "|" group fills the set
// the spare index names (from 1), the next group the next set. A further line
// goes on with the set after the last one filled.
void ReadMinimumEquipmentSets(AIMinimumEquipmentRecord& record, int32_t rowIndex, int32_t recordIndex,
                              const std::string& line, int32_t depth, ParserVars& vars, bool triggers) {
    const int32_t commodities = CommodityTypes::TypeCount();
    int32_t& set = vars.SubIndex3;
    // Sets are numbered from 1 here, and the 0 that opening a list leaves in the spare index
    // becomes set 1.
    if (set < 1) set = 1;
    // "a=1,b=2|c=3" on a fresh list puts a and b into set 1 and c into set 2 and leaves the spare
    // index at 3, where the next line goes on.
    for (int group = 1;; ++group) {
        const std::string items = GetField(line, group, "|");
        if (Trim(items).empty()) break;
        for (int n = 1;; ++n) {
            const std::string item = Trim(GetField(items, n, ","));
            const std::string id = Trim(GetField(item, 1, "="));
            if (id.empty()) break;
            if (CommodityTypes::TypeExists(id) != 1) {
                LogParserWarning(depth, kInnerLevel,
                                 "WARNING: Can't set TriggerItem '" + id + "'. Not a valid Commodity-Type.");
                // An unknown item is skipped, but its group still counts as a set, so the groups
                // behind it keep their numbers.
                continue;
            }
            std::vector<std::vector<int32_t>>& sets = triggers ? record.TriggerItems : record.ContentItems;
            // Growth happens on the first known item of a group. The resize takes both counts, so
            // the list that is not being read passes its present count to stay unchanged.
            if (static_cast<int32_t>(sets.size()) < set) {
                ShipTypes::SetAIMinimumEquipmentItemCounts(rowIndex, recordIndex,
                                                           triggers ? set : record.TriggerCount(),
                                                           triggers ? record.ContentCount() : set);
            }
            // If the resize had no effect because an index was out of range, the item is dropped
            // instead of being written past the end.
            if (static_cast<int32_t>(sets.size()) < set) continue;
            SetGrowingEntry(sets[static_cast<size_t>(set) - 1], CommodityTypes::GetTypeIndex(id), commodities,
                            StrToInt(Trim(GetField(item, 2, "="))));
        }
        // No set is left empty behind the line's last group: a further line goes on with the next set.
        if (set == INT32_MAX) break;
        ++set;
    }
}

// Reads a line of an open minimum equipment record: the record's closing key, the closing key of
// its trigger or content list, the sets inside such a list, or the key that opens one.
void ParseAIMinimumEquipment(ShipRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                             ParserVars& vars) {
    if (vars.SubState2 > ContentItemsOpen) vars.SubState2 = RecordKeys;
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (vars.SubState2 == RecordKeys && EqualsNoCase(key, "AIMinimumEquipment")) {
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    if (vars.SubState2 != RecordKeys &&
        EqualsNoCase(key, vars.SubState2 == TriggerItemsOpen ? "TriggerItems" : "ContentItems")) {
        // The set number is cleared only when the list really closes; another value after the key
        // leaves the count running.
        if (FlatListCloseCommand(value, vars.SubState2)) vars.SubIndex3 = 0;
        return;
    }
    const int32_t level = vars.SubState2 == RecordKeys ? kRecordLevel : kInnerLevel;
    if (!CheckRecordIndex(kAIMinimumEquipmentList, line, vars.SubIndex, row.AIMinimumEquipments, depth,
                          level))
        return;
    AIMinimumEquipmentRecord& record = row.AIMinimumEquipments[static_cast<size_t>(vars.SubIndex)];
    if (vars.SubState2 != RecordKeys) {
        ReadMinimumEquipmentSets(record, rowIndex, vars.SubIndex, line, depth, vars,
                                 vars.SubState2 == TriggerItemsOpen);
        return;
    }
    const bool trigger = EqualsNoCase(key, "TriggerItems");
    if (trigger || EqualsNoCase(key, "ContentItems")) {
        // Neither list has a short form: a value other than New is dropped without a message.
        if (!EqualsNoCase(value, "New")) return;
        vars.SubState2 = trigger ? TriggerItemsOpen : ContentItemsOpen;
        vars.SubIndex3 = 0;
    } else {
        WarnUnknownLine(line, depth, kRecordLevel);
    }
}

// The PENode, TurretNode and HitComEmitType records: plain keys and one or two type references.
template <class Record>
void ParseSimpleRecord(std::vector<Record>& records, const RecordList& list, const TypeKeyTable<Record>& keys,
                       int32_t rowIndex, const std::string& line, int32_t depth, ParserVars& vars,
                       KeySeenFlags& keySeen) {
    // These records have no inner lists, so SubState2 plays no part and the record's key alone
    // decides whether the line closes it.
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, list.Key)) {
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    if (!CheckRecordIndex(list, line, vars.SubIndex, records, depth, kRecordLevel)) return;
    Record& record = records[static_cast<size_t>(vars.SubIndex)];
    if (keys.Read(record, rowIndex, key, value, depth, kRecordLevel, keySeen)) return;
    struct TypeKeyOf {
        std::string_view Key;
        int32_t Record::*Column;
        TypeLookup Table;
        std::string_view Kind;
    };
    // Room for the record kind with the most references. An entry that is not filled keeps a null
    // Column and is skipped by the loop below.
    TypeKeyOf typed[2]{};
    // The last branch takes any record that is neither of the first two and expects ProjType and
    // ComType in it. A further record kind needs a branch of its own.
    if constexpr (std::is_same_v<Record, ShipPENodeRecord>) {
        typed[0] = {"Type", &Record::Type, LookupOf<ParticleEmitterTypes>, "ParticleEmitterType"};
    } else if constexpr (std::is_same_v<Record, TurretNodeRecord>) {
        typed[0] = {"Type", &Record::Type, LookupOf<TurretTypes>, "TurretType"};
    } else {
        typed[0] = {"ProjType", &Record::ProjType, LookupOf<ProjectileTypes>, "ProjectileType"};
        typed[1] = {"ComType", &Record::ComType, LookupOf<CommodityTypes>, "CommodityType"};
    }
    for (const TypeKeyOf& t : typed) {
        if (t.Column == nullptr || !EqualsNoCase(key, t.Key)) continue;
        ReadRecordType(record.*t.Column, value, t.Table, vars.SubIndex, t.Key, list.Key, t.Kind, depth);
        return;
    }
    WarnUnknownLine(line, depth, kRecordLevel);
}

// ---- Flat lists ------------------------------------------------------------------

struct FlatList {
    // Pairs a list's key with the state it opens. Reading the same table in ParseFlatListKey and
    // ParseShipTypeLine keeps the key that opens a list identical to the one that closes it.
    std::string_view Key;
    uint8_t State;
};
// The per-fraction lists; DefaultAdditionalBehaviour announces itself by its older name.
struct FractionList {
    std::string_view Key;
    uint8_t State;
    std::vector<int32_t> ShipRow::*Column;
    std::string_view Loading;
};
// Both the opening key and the target column are found here, so the three lists share one reader.
// Each state listed also needs its case in ParseShipTypeLine.
const FractionList kFractionLists[] = {
    {"DefaultAI", DefaultAIOpen, &ShipRow::DefaultAI, "DefaultAI"},
    {"DefaultAdditionalBehaviour", DefaultAdditionalBehaviourOpen, &ShipRow::DefaultAdditionalBehaviour,
     "DefaultTradeMode"},
    {"DefaultSmartTargetting", DefaultSmartTargettingOpen, &ShipRow::DefaultSmartTargetting,
     "DefaultSmartTargetting"},
};
// A list added here also needs a case in ParseShipTypeLine and in both switches of
// ParseCommodityList, whose default writes to SectorSimTotalEquip.
const FlatList kCommodityLists[] = {
    {"MaxEquipList", MaxEquipListOpen},
    {"AIEquipLikelyness", AIEquipLikelynessOpen},
    {"DefaultCargoContent", DefaultCargoContentOpen},
    {"DebrisList", DebrisListOpen},
    {"SectorSimTotalEquip", SectorSimTotalEquipOpen},
};

const FractionList* FractionListOfState(uint8_t state) {
    for (const FractionList& list : kFractionLists)
        if (list.State == state) return &list;
    // ParseShipTypeLine dereferences the result without a test, so the states it sends here must
    // all be in kFractionLists.
    return nullptr;
}

void ShipParseFractionList(ShipRow& row, const FractionList& list, const std::string& line, int32_t depth,
                       ParserVars& vars) {
    // The closing key is matched before the entries are read; otherwise it would be looked up as a
    // fraction ID.
    if (EqualsNoCase(LineKey(line), list.Key)) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    const int32_t fractions = FractionTypes::TypeCount();
    ForEachListEntryText(line, [&](const std::string& id, const std::string& value) {
        if (FractionTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kRecordLevel,
                             "WARNING: Can't set " + std::string(list.Key) + " for Fraction '" + id +
                                 "'. Fraction not found.");
            return;
        }
        // Present entries are overwritten one by one, so fractions the list leaves out keep the
        // value an earlier list or a bare number gave them.
        SetGrowingEntry(row.*list.Column, FractionTypes::GetTypeIndex(id), fractions, StrToInt(value));
    });
}

// "least" or "least|most" of an entry's value.
std::array<int32_t, 2> LeastMost(const std::string& value) {
    // "4" gives {4, 4} and "4|9" gives {4, 9}. The two are not put in order: "9|4" stays {9, 4}.
    const int32_t least = StrToInt(Trim(GetField(value, 1, "|")));
    const std::string most = Trim(GetField(value, 2, "|"));
    return {least, most.empty() ? least : StrToInt(most)};
}

// One reader for the five lists that hold a value per commodity type. They differ in the column,
// the form of the value and the wording of the warning, which the two switches on state pick.
void ParseCommodityList(ShipRow& row, uint8_t state, std::string_view listKey, const std::string& line,
                        int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), listKey)) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    const int32_t commodities = CommodityTypes::TypeCount();
    ForEachListEntryText(line, [&](const std::string& id, const std::string& value) {
        if (CommodityTypes::TypeExists(id) != 1) {
            std::string warning;
            switch (state) {
            case MaxEquipListOpen:
                warning = "WARNING: Can't set MaxEquipNum for Commodity '" + id + "'. Commodity not found.";
                break;
            case AIEquipLikelynessOpen:
                warning =
                    "WARNING: Can't set EquipLikelyness for CommodityType '" + id + "'. Commodity not found.";
                break;
            case DefaultCargoContentOpen:
                warning = "WARNING: Can't set DefaultCargoContent for CommodityType '" + id +
                          "'. Commodity not found.";
                break;
            case DebrisListOpen:
                warning = "WARNING: Can't set DebrisNum for Commodity '" + id + "'. Commodity not found.";
                break;
            default:
                warning = "WARNING: Can't set SectorSimTotalEquip for CommodityType '" + id +
                          "'. Commodity not found.";
                break;
            }
            LogParserWarning(depth, kRecordLevel, warning);
            return;
        }
        const int32_t c = CommodityTypes::GetTypeIndex(id);
        switch (state) {
        case MaxEquipListOpen:
            // Stored one higher, which tells a written 0 (stored as 1) from a type that was not
            // listed (0). A written 3 becomes 4, and a written -1 falls on the same 0 as an
            // unlisted type. Readers have to take the 1 off again.
            SetGrowingEntry(row.MaxEquipList, c, commodities, Wrapped(int64_t{StrToInt(value)} + 1));
            break;
        case AIEquipLikelynessOpen:
            SetGrowingEntry(row.AIEquipLikelyness, c, commodities, StrToInt(value));
            break;
        case DefaultCargoContentOpen:
            SetGrowingEntry(row.DefaultCargoContent, c, commodities, LeastMost(value));
            break;
        case DebrisListOpen: {
            // The range is split over two parallel lists, so both must be written for the same
            // commodity type.
            const std::array<int32_t, 2> range = LeastMost(value);
            SetGrowingEntry(row.DebrisListMin, c, commodities, range[0]);
            SetGrowingEntry(row.DebrisListMax, c, commodities, range[1]);
            break;
        }
        default:
            // Takes the part before a "|" and ignores the rest, since this column holds one number
            // and not a range.
            SetGrowingEntry(row.SectorSimTotalEquip, c, commodities,
                            ValueToReal(Trim(GetField(value, 1, "|"))));
            break;
        }
    });
}

void ParseAmmoAddList(ShipRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const bool types = vars.SubState == AmmoTypeAddListOpen;
    const RecordList& list = types ? kAmmoTypeAddList : kAmmoCategoryAddList;
    if (EqualsNoCase(LineKey(line), list.Key)) {
        // SubIndex held the item the list was opened for; clearing it keeps that commodity index
        // from being taken for a record number.
        if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex = 0;
        return;
    }
    const int32_t commodities = CommodityTypes::TypeCount();
    // The index is a commodity type here, not a record, so it is checked against the commodity
    // count.
    if (!CheckRecordIndex(list, line, vars.SubIndex, commodities, depth, kRecordLevel)) return;
    std::vector<std::vector<int32_t>>& lists = types ? row.AmmoTypeAddList : row.AmmoCategoryAddList;
    // The outer list is grown first, because commodity types may have been added since the row was
    // sized. The reference stays good during the loop, which changes the item's own list and not
    // the outer one. An item without known entries keeps an empty list.
    std::vector<int32_t>& entries = Sized(lists, commodities)[static_cast<size_t>(vars.SubIndex)];
    // The first dimension is the item in both lists; the second is a commodity type in one and an
    // item category in the other. Lookup and count must be switched together, or entries would be
    // placed by the wrong table's index.
    const TypeLookup table = types ? LookupOf<CommodityTypes> : LookupOf<ItemCategoryTypes>;
    const int32_t count = types ? commodities : ItemCategoryTypes::TypeCount();
    ForEachListEntry(line, [&](const std::string& id, int32_t amount) {
        if (table.TypeExists(id) == 1) {
            SetGrowingEntry(entries, table.GetTypeIndex(id), count, amount);
        } else if (types) {
            LogParserWarning(depth, kRecordLevel,
                             "WARNING: Can't set AmmoTypeAdd for AmmoType '" + id +
                                 "'. Commodity not found.");
        } else {
            LogParserWarning(depth, kRecordLevel,
                             "WARNING: Can't set AmmoCategoryAdd for AmmoCategory '" + id +
                                 "'. ItemCategory not found.");
        }
    });
}

void ParseShipTypeList(ShipRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const bool overrides = vars.SubState == AINoTargetOverridesOpen;
    // The attack and defense lists open and close with the same key, and the state tells which of
    // them is being read.
    if (EqualsNoCase(LineKey(line), overrides ? "AINoTargetOverrides" : "InvalidTargets")) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    std::vector<uint8_t>& list = overrides                                   ? row.AINoTargetOverrides
                                 : vars.SubState == InvalidAttackTargetsOpen ? row.InvalidAttackTargets
                                                                             : row.InvalidDefenseTargets;
    ForEachListEntryText(line, [&](const std::string& id, const std::string& value) {
        if (ShipTypes::TypeExists(id) == 1) {
            // An ID alone sets the entry to 1; an explicit value can also take it back, as in
            // "id=0". Ship types not registered yet when the line is read can't be named, and that
            // includes later blocks' types.
            SetGrowingEntry<uint8_t>(list, ShipTypes::GetTypeIndex(id), ShipTypes::TypeCount(),
                                     value.empty() ? 1 : ValueToByte(value));
            return;
        }
        LogParserWarning(depth, kInnerLevel,
                         overrides ? "WARNING: Can't set AINoTargetOverride: '" + id + "'. Shiptype not found"
                         : vars.SubState == InvalidAttackTargetsOpen
                             ? "WARNING: Can't set invalid Attacktarget: '" + id + "'. Shiptype not found"
                             : "WARNING: Can't set invalid Defensetarget: '" + id + "'. Shiptype not found");
    });
}

// A TechData line: the first replaces entry 0, later ones join it after "<BR>";
// each also stands alone as the entry its number names. The line count names
// the row's last entry; a count another row left is not this row's.
void ParseTechDataLine(ShipRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), "TechData")) {
        if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex = 0;
        return;
    }
    const int32_t lines = vars.SubIndex;
    // SubIndex counts the lines read so far and must name an existing entry. That fails when the
    // count is left over from a longer list of another row, and the line is then ignored.
    if (lines < 0 || static_cast<size_t>(lines) >= row.TechData.size()) {
        LogParserInfo(depth, kRecordLevel,
                      "Ignoring Line '" + line + "': TechData Nr. " + std::to_string(lines) +
                          " does not exist in this type.");
        return;
    }
    vars.SubIndex = lines + 1;
    // After TechData=New the lines "A" and "B" give entry 0 "A<BR>B", entry 1 "A" and entry 2 "B",
    // with the count at 2.
    if (vars.SubIndex == 1) {
        row.TechData[0] = line;
    } else {
        row.TechData[0] += "<BR>" + line;
    }
    // Sets the exact length, so the line just read becomes the last entry and its index equals its
    // number.
    row.TechData.resize(static_cast<size_t>(vars.SubIndex) + 1);
    row.TechData.back() = line;
}

// ---- Block level -----------------------------------------------------------------

void OpenEquipmentSlot(ShipRow& row, int32_t rowIndex, const std::string& value, int32_t depth,
                       ParserVars& vars) {
    const std::string slotType = Trim(GetField(value, 2, ","));
    // The slot type is checked before the table grows, so a wrong name leaves neither a slot
    // without a type nor a changed state; the lines meant for the slot are then read at the block
    // level.
    if (EquipSlotTypes::TypeExists(slotType) != 1) {
        // The number the slot would have had.
        LogParserWarning(depth, kBlockLevel,
                         "WARNING: Can't load EquipmentSlot: Nr. " +
                             std::to_string(int64_t{row.EquipmentSlotCount()} + 1) + ". '" + slotType +
                             "' is not a valid EquipmentSlot-Type");
        return;
    }
    const int32_t type = EquipSlotTypes::GetTypeIndex(slotType);
    // Growing through the table gives the new slot its lists in the right lengths. The resize may
    // move the slots, so references to them have to be taken afterwards, as is done below.
    ShipTypes::SetEquipmentSlotCount(rowIndex, row.EquipmentSlotCount() + 1);
    vars.SubIndex = row.EquipmentSlotCount() - 1;
    EquipmentSlotRecord& slot = row.EquipmentSlots.back();
    slot.Type = type;
    // A starting value: a Name key inside the slot replaces it.
    slot.Name = EquipSlotTypes::Types[static_cast<size_t>(type)].Name;
    vars.SubState = EquipmentSlotOpen;
    vars.SubState2 = RecordKeys;
    LogParserInfo(depth, kBlockLevel,
                  "Loading new EquipmentSlot: Nr. " + std::to_string(vars.SubIndex + 1) +
                      ". EquipmentSlot-Type: '" + slotType + "'");
}

void OpenAmmoAddList(const std::string& key, const std::string& value, int32_t depth, ParserVars& vars) {
    const bool types = EqualsNoCase(key, "AmmoTypeAddList");
    const std::string name = types ? "AmmoTypeAddList" : "AmmoCategoryAddList";
    // The value is the item's ID and not New, so there is no list without an item. If the item is
    // unknown the state stays as it was.
    if (CommodityTypes::TypeExists(value) != 1) {
        LogParserWarning(depth, kBlockLevel,
                         "WARNING: Can't load " + name + ": " + value + " is not a valid Commoditytype.");
        return;
    }
    vars.SubState = types ? AmmoTypeAddListOpen : AmmoCategoryAddListOpen;
    vars.SubIndex = CommodityTypes::GetTypeIndex(value);
    LogParserInfo(depth, kBlockLevel, "Loading " + name + " for " + value);
}

// The record lists' keys at the block level.
bool ParseRecordListKey(ShipRow& row, int32_t rowIndex, const std::string& key, const std::string& value,
                        int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(key, "EquipmentSlot")) {
        // A new slot needs its type in the same value, as in "New,type", which the general record
        // list command has no place for. Other values go through that command like the remaining
        // record lists.
        if (EqualsNoCase(Trim(GetField(value, 1, ",")), "New")) {
            OpenEquipmentSlot(row, rowIndex, value, depth, vars);
        } else {
            RecordListCommand(kEquipmentSlotList, value, row.EquipmentSlots, vars.SubIndex, vars.SubState,
                              depth, kBlockLevel,
                              [rowIndex](int32_t n) { ShipTypes::SetEquipmentSlotCount(rowIndex, n); });
            // Without this, an inner state left by an earlier record would make the slot's first
            // keys be read as list entries.
            if (vars.SubState == EquipmentSlotOpen) vars.SubState2 = RecordKeys;
        }
        return true;
    }
    struct Opener {
        // A reference and not a copy, since the code below recognises two of the lists by their
        // address.
        const RecordList& List;
        uint8_t (*Resize)(int32_t, int32_t);
        int32_t Count;
    };
    // Rebuilt on each call, so the counts are those of the row being read. Each line must pair a
    // list with its own resize function.
    const Opener openers[] = {
        {kShipPENodeList, &ShipTypes::SetPENodeCount, row.PENodeCount()},
        {kTurretNodeList, &ShipTypes::SetTurretNodeCount, row.TurretNodeCount()},
        {kHitComEmitTypeList, &ShipTypes::SetHitComEmitTypeCount, row.HitComEmitTypeCount()},
        {kDeathSequenceList, &ShipTypes::SetDeathSequenceCount, row.DeathSequenceCount()},
        {kDefaultConfigurationList, &ShipTypes::SetDefaultConfigurationCount,
         row.DefaultConfigurationCount()},
        {kAIMinimumEquipmentList, &ShipTypes::SetAIMinimumEquipmentCount, row.AIMinimumEquipmentCount()},
    };
    for (const Opener& opener : openers) {
        if (!EqualsNoCase(key, opener.List.Key)) continue;
        int32_t count = opener.Count;
        const auto resize = opener.Resize;
        // The resize is handed over as a function bound to this row, so the general command can
        // add or remove records without knowing their type.
        RecordListCommand(opener.List, value, count, vars.SubIndex, vars.SubState, depth, kBlockLevel,
                          [rowIndex, resize](int32_t n) { resize(rowIndex, n); });
        // The inner list state may have been left by a block of another kind.
        if (vars.SubState == opener.List.OpenState) vars.SubState2 = RecordKeys;
        // A new record starts filling at its first position. Other record lists don't use the
        // spare index, and reopening an old record doesn't reset it here.
        if (EqualsNoCase(value, "New") &&
            (&opener.List == &kDefaultConfigurationList || &opener.List == &kAIMinimumEquipmentList))
            vars.SubIndex3 = 0;
        return true;
    }
    // The key belongs to none of the record lists, and the caller goes on with the flat lists.
    return false;
}

// The flat lists' keys at the block level.
bool ParseFlatListKey(ShipRow& row, const std::string& key, const std::string& value, int32_t depth,
                      ParserVars& vars) {
    for (const FractionList& list : kFractionLists) {
        if (!EqualsNoCase(key, list.Key)) continue;
        if (EqualsNoCase(value, "New")) {
            vars.SubState = list.State;
            LogParserInfo(depth, kBlockLevel, "Loading " + std::string(list.Loading));
        } else if (!EqualsNoCase(value, "End")) {
            std::vector<int32_t>& perFraction = Sized(row.*list.Column, FractionTypes::TypeCount());
            // A bare value applies to every fraction: "DefaultAI=2" writes 2 for all of them.
            // Since Sized has just grown the list, fractions added later are covered as well.
            std::fill(perFraction.begin(), perFraction.end(), StrToInt(value));
        }
        return true;
    }
    for (const FlatList& list : kCommodityLists) {
        if (!EqualsNoCase(key, list.Key)) continue;
        FlatListOpenCommand(list.Key, value, vars.SubState, list.State, depth, kBlockLevel);
        return true;
    }
    if (EqualsNoCase(key, "AmmoTypeAddList") || EqualsNoCase(key, "AmmoCategoryAddList")) {
        OpenAmmoAddList(key, value, depth, vars);
    } else if (EqualsNoCase(key, "InvalidTargets")) {
        // The value picks the list here, so there is no New; a word other than these two is
        // ignored.
        if (EqualsNoCase(value, "Attack")) {
            vars.SubState = InvalidAttackTargetsOpen;
            LogParserInfo(depth, kBlockLevel, "Loading invalid AttackTargets");
        } else if (EqualsNoCase(value, "Defense")) {
            vars.SubState = InvalidDefenseTargetsOpen;
            LogParserInfo(depth, kBlockLevel, "Loading invalid DefenseTargets");
        }
    } else if (EqualsNoCase(key, "AINoTargetOverrides")) {
        FlatListOpenCommand("AINoTargetOverrides", value, vars.SubState, AINoTargetOverridesOpen, depth,
                            kBlockLevel);
    } else if (EqualsNoCase(key, "TechData")) {
        if (!EqualsNoCase(value, "New")) return true;
        // Cuts the entries down to the joined text in entry 0 and makes sure that entry exists.
        // ParseTechDataLine relies on it for the first line, which overwrites whatever text is
        // still there.
        row.TechData.resize(1);
        vars.SubIndex = 0;
        FlatListOpenCommand("TechData", value, vars.SubState, ShipTechDataOpen, depth, kBlockLevel);
    } else {
        return false;
    }
    return true;
}

void ShipParseBlockLevel(ShipRow& row, int32_t rowIndex, const std::string& line, int32_t depth, ParserVars& vars,
                     KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // The plain table comes first, then the keys that open lists, then the two with rules of their
    // own. Each step reports whether it took the key, so a line is handled once and the warning is
    // reached by keys nobody knows.
    if (ShipKeyTable().Read(row, rowIndex, key, value, depth, kBlockLevel, keySeen)) return;
    if (ParseRecordListKey(row, rowIndex, key, value, depth, vars)) return;
    if (ParseFlatListKey(row, key, value, depth, vars)) return;
    if (EqualsNoCase(key, "Fractions")) {
        FractionTypes::ReadFractionList(row.Fractions, value, depth);
    } else if (EqualsNoCase(key, "BrakeDistMult")) {
        // A braking factor of 0 or below (or no number) would never brake.
        const float v = ValueToReal(value);
        // Written so that a NaN fails the comparison and gets the floor as well. The floor is not
        // 0, so ShipBlockEndCheck doesn't mistake it for a missing value.
        row.BrakeDistMult = v >= 1e-9f ? v : 1e-9f;
    } else if (!IsBlockEndKey(key, "[/SHIPTYPE]")) {
        WarnUnknownLine(line, depth, kBlockLevel);
    }
}

void ShipCentreIfLoaded(const ImageRef& image) {
    // Images are optional, so the handle is set only when there is one.
    if (image) MidHandle(image);
}

} // namespace

// ---- The table -------------------------------------------------------------------

void ShipTypes::ResizeRows(int32_t /*oldCount*/) {
    const size_t count = ShipCountAsSize(TypeCount());
    // These lists are indexed by ship type, so when the table grows the rows already there need
    // longer lists too. New entries are 0, and present ones keep their values.
    for (ShipRow& row : Types) {
        row.InvalidAttackTargets.resize(count, 0);
        row.InvalidDefenseTargets.resize(count, 0);
        row.AINoTargetOverrides.resize(count, 0);
    }
}

// Brings the lists indexed by commodity type, item category, fraction or hit type to those tables'
// present counts. It has to run again when one of them changes size. Entries already set are kept
// as long as the count doesn't shrink, so a repeated call does no harm.
uint8_t ShipTypes::ResizeCrossTables() {
    if (TypeCount() <= 0) return 1;
    const size_t commodities = ShipCountAsSize(CommodityTypes::TypeCount());
    const size_t categories = ShipCountAsSize(ItemCategoryTypes::TypeCount());
    const size_t fractions = ShipCountAsSize(FractionTypes::TypeCount());
    const size_t hitTypes = ShipCountAsSize(HitTypes::TypeCount());
    for (ShipRow& row : Types) {
        row.MaxEquipList.resize(commodities, 0);
        // Only the items the data gave a list follow the counts; the others
        // read as 0 wherever they are asked.
        row.AmmoTypeAddList.resize(commodities);
        // An empty list means the ship adds nothing to that item, and it stays empty to save a
        // full row per item.
        for (std::vector<int32_t>& item : row.AmmoTypeAddList)
            if (!item.empty()) item.resize(commodities, 0);
        row.AmmoCategoryAddList.resize(commodities);
        // The inner length is the category count, while the outer one is the commodity count.
        for (std::vector<int32_t>& item : row.AmmoCategoryAddList)
            if (!item.empty()) item.resize(categories, 0);
        row.DefaultCargoContent.resize(commodities, {0, 0});
        row.DefaultAI.resize(fractions, 0);
        row.DefaultAdditionalBehaviour.resize(fractions, 0);
        row.DefaultSmartTargetting.resize(fractions, 0);
        row.AIEquipLikelyness.resize(commodities, 0);
        row.DebrisListMin.resize(commodities, 0);
        row.DebrisListMax.resize(commodities, 0);
        row.SectorSimTotalEquip.resize(commodities, 0.0f);
        // The records' arrays sized by other tables, so no record line and no
        // reader meets an array shorter than the table it is indexed by.
        for (EquipmentSlotRecord& slot : row.EquipmentSlots)
            ResizeSlotLists(slot);
        // The number of sequences stays; only the list of hit types inside each of them follows
        // its table.
        for (DeathSequenceRecord& sequence : row.DeathSequences)
            sequence.HitTypeList.resize(hitTypes, 0);
        for (DefaultConfigurationRecord& configuration : row.DefaultConfigurations)
            for (std::vector<int32_t>& ammo : configuration.Ammo)
                ammo.resize(commodities, 0);
        // Both halves of a record are sets of amounts per commodity type, so both need the same
        // length.
        for (AIMinimumEquipmentRecord& record : row.AIMinimumEquipments) {
            for (std::vector<int32_t>& set : record.TriggerItems)
                set.resize(commodities, 0);
            for (std::vector<int32_t>& set : record.ContentItems)
                set.resize(commodities, 0);
        }
    }
    return 1;
}

uint8_t ShipTypes::SetEquipmentSlotCount(int32_t type, int32_t count) {
    ShipRow* row = ShipRowOf(type);
    if (row == nullptr) return 1;
    row->EquipmentSlots.resize(ShipCountAsSize(count));
    // Goes through the old slots as well, which costs little and brings slots sized for smaller
    // tables up to date. A lower count removes slots from the end.
    for (EquipmentSlotRecord& slot : row->EquipmentSlots)
        ResizeSlotLists(slot);
    return 1;
}

uint8_t ShipTypes::SetPENodeCount(int32_t type, int32_t count) {
    // Node records hold no lists sized by other tables, so a plain resize is enough.
    if (ShipRow* row = ShipRowOf(type)) row->PENodes.resize(ShipCountAsSize(count));
    return 1;
}

uint8_t ShipTypes::SetTurretNodeCount(int32_t type, int32_t count) {
    if (ShipRow* row = ShipRowOf(type)) row->TurretNodes.resize(ShipCountAsSize(count));
    return 1;
}

uint8_t ShipTypes::SetHitComEmitTypeCount(int32_t type, int32_t count) {
    if (ShipRow* row = ShipRowOf(type)) row->HitComEmitTypes.resize(ShipCountAsSize(count));
    return 1;
}

uint8_t ShipTypes::SetDeathSequenceCount(int32_t type, int32_t count) {
    ShipRow* row = ShipRowOf(type);
    if (row == nullptr) return 1;
    row->DeathSequences.resize(ShipCountAsSize(count));
    // A new sequence starts without hit type entries and gets one per hit type here, all 0. Its
    // script stays empty.
    for (DeathSequenceRecord& sequence : row->DeathSequences)
        sequence.HitTypeList.resize(ShipCountAsSize(HitTypes::TypeCount()), 0);
    return 1;
}

uint8_t ShipTypes::SetAIMinimumEquipmentCount(int32_t type, int32_t count) {
    // New records start with no sets; ReadMinimumEquipmentSets adds them as items are read.
    if (ShipRow* row = ShipRowOf(type)) row->AIMinimumEquipments.resize(ShipCountAsSize(count));
    return 1;
}

uint8_t ShipTypes::SetAIMinimumEquipmentItemCounts(int32_t type, int32_t record, int32_t triggerCount,
                                                   int32_t contentCount) {
    ShipRow* row = ShipRowOf(type);
    if (row == nullptr || record < 0 || record >= row->AIMinimumEquipmentCount()) return 1;
    AIMinimumEquipmentRecord& r = row->AIMinimumEquipments[static_cast<size_t>(record)];
    // Both counts are final sizes and not increments, so a caller that wants to grow one list must
    // pass the other's present count or lose sets from its end.
    r.TriggerItems.resize(ShipCountAsSize(triggerCount));
    r.ContentItems.resize(ShipCountAsSize(contentCount));
    const size_t commodities = ShipCountAsSize(CommodityTypes::TypeCount());
    for (std::vector<int32_t>& set : r.TriggerItems)
        set.resize(commodities, 0);
    for (std::vector<int32_t>& set : r.ContentItems)
        set.resize(commodities, 0);
    return 1;
}

uint8_t ShipTypes::SetDefaultConfigurationCount(int32_t type, int32_t count) {
    // New configurations come without slots. They get them from their entries or, at the latest,
    // when ShipBlockEndCheck sets the slot count.
    if (ShipRow* row = ShipRowOf(type)) row->DefaultConfigurations.resize(ShipCountAsSize(count));
    return 1;
}

uint8_t ShipTypes::SetDefaultConfigurationItemCount(int32_t type, int32_t configuration, int32_t count) {
    ShipRow* row = ShipRowOf(type);
    if (row == nullptr || configuration < 0 || configuration >= row->DefaultConfigurationCount()) return 1;
    DefaultConfigurationRecord& c = row->DefaultConfigurations[static_cast<size_t>(configuration)];
    // Items and Ammo run in parallel, one entry per slot, and must be resized together. Added
    // slots are empty, with a full row of zero amounts.
    c.Items.resize(ShipCountAsSize(count), 0);
    c.Ammo.resize(ShipCountAsSize(count));
    for (std::vector<int32_t>& ammo : c.Ammo)
        ammo.resize(ShipCountAsSize(CommodityTypes::TypeCount()), 0);
    return 1;
}

// Adds what the ship type contributes to the item's own capacity: 20 from the item and 10 from the
// ship make 30. An unknown item gives 0, and an unknown ship type leaves the item's own number.
// The ship's addition counts here even if the item itself has none, which the category version
// below does differently.
int32_t ShipTypes::GetAmmoTypeCapacity(int32_t shipType, int32_t item, int32_t ammoType) {
    if (!CommodityTypes::HasRow(item)) return 0;
    const int32_t own =
        ListEntryOrDefault(CommodityTypes::Types[static_cast<size_t>(item)].AmmoList, ammoType);
    int32_t added = 0;
    if (const ShipRow* row = ShipRowOf(shipType);
        row != nullptr && static_cast<size_t>(item) < row->AmmoTypeAddList.size())
        added = ListEntryOrDefault(row->AmmoTypeAddList[static_cast<size_t>(item)], ammoType);
    return Wrapped(int64_t{own} + added);
}

int32_t ShipTypes::GetAmmoCategoryCapacity(int32_t shipType, int32_t item, int32_t category) {
    if (!CommodityTypes::HasRow(item)) return 0;
    const int32_t own =
        ListEntryOrDefault(CommodityTypes::Types[static_cast<size_t>(item)].AmmoCategoryList, category);
    // An item that doesn't take the category at all can't be made to by the ship: 0 with an
    // addition of 10 stays 0, while 5 becomes 15.
    if (own == 0) return 0;
    int32_t added = 0;
    if (const ShipRow* row = ShipRowOf(shipType);
        row != nullptr && static_cast<size_t>(item) < row->AmmoCategoryAddList.size())
        added = ListEntryOrDefault(row->AmmoCategoryAddList[static_cast<size_t>(item)], category);
    return Wrapped(int64_t{own} + added);
}

uint8_t ShipTypes::TypeHasSendFlag(int32_t shipType, int32_t fraction, int32_t kind) {
    // Kinds outside 0 to 3 have no bit and are answered with yes, before the ship type is looked
    // at, so even an unknown ship type gets 1 for them.
    if (kind < 0 || kind > 3) return 1;
    const ShipRow* row = ShipRowOf(shipType);
    if (row == nullptr) return 0;
    // Kind n is bit n: a value of 5 has bits 0 and 2 set and lets kinds 0 and 2 go on to the tests
    // below, while 1 and 3 end here with 0.
    if ((row->SectorSDSendFlags & (1 << kind)) == 0) return 0;
    switch (kind) {
    case 0:
    case 2:
        return row->PopulationCount != 0 ? 1 : 0;
    case 1:
        // Needs both bits for the given fraction, the 2 in DefaultAI and the 1 in
        // DefaultAdditionalBehaviour.
        return (ListEntryOrDefault(row->DefaultAI, fraction) & 2) != 0 &&
                       (ListEntryOrDefault(row->DefaultAdditionalBehaviour, fraction) & 1) != 0
                   ? 1
                   : 0;
    default:
        // Of the kinds that get this far, 3 is the one left, and for it the flag alone decides.
        return 1;
    }
}

// ---- The block -------------------------------------------------------------------

uint8_t ParseShipTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    ShipRow* ship = ShipRowOf(row);
    // Lines for a ship type outside the table are dropped, and the return value is the same as for
    // a line that was read.
    if (ship == nullptr) return 1;
    switch (vars.SubState) {
    case DefaultAIOpen:
    case DefaultAdditionalBehaviourOpen:
    case DefaultSmartTargettingOpen:
        ShipParseFractionList(*ship, *FractionListOfState(vars.SubState), line, depth, vars);
        break;
    case EquipmentSlotOpen:
        ParseEquipmentSlot(*ship, row, line, depth, vars, keySeen);
        break;
    case MaxEquipListOpen:
    case AIEquipLikelynessOpen:
    case DefaultCargoContentOpen:
    case DebrisListOpen:
    case SectorSimTotalEquipOpen:
        // Finds the key that goes with the state, because ParseCommodityList needs it to recognise
        // the closing line.
        for (const FlatList& list : kCommodityLists)
            if (list.State == vars.SubState) {
                ParseCommodityList(*ship, list.State, list.Key, line, depth, vars);
                break;
            }
        break;
    case AmmoTypeAddListOpen:
    case AmmoCategoryAddListOpen:
        ParseAmmoAddList(*ship, line, depth, vars);
        break;
    case ShipPENodeOpen:
        ParseSimpleRecord(ship->PENodes, kShipPENodeList, ShipPENodeKeyTable(), row, line, depth, vars, keySeen);
        break;
    case TurretNodeOpen:
        ParseSimpleRecord(ship->TurretNodes, kTurretNodeList, TurretNodeKeyTable(), row, line, depth, vars,
                          keySeen);
        break;
    case HitComEmitTypeOpen:
        ParseSimpleRecord(ship->HitComEmitTypes, kHitComEmitTypeList, HitComEmitKeyTable(), row, line, depth,
                          vars, keySeen);
        break;
    case DeathSequenceOpen:
        // Gets no key flags or row index, since a sequence has neither table keys nor lists that
        // are resized through the ship table.
        ParseDeathSequence(*ship, line, depth, vars);
        break;
    case InvalidAttackTargetsOpen:
    case InvalidDefenseTargetsOpen:
    case AINoTargetOverridesOpen:
        ParseShipTypeList(*ship, line, depth, vars);
        break;
    case DefaultConfigurationOpen:
        ParseDefaultConfiguration(*ship, row, line, depth, vars, keySeen);
        break;
    case AIMinimumEquipmentOpen:
        ParseAIMinimumEquipment(*ship, row, line, depth, vars);
        break;
    case ShipTechDataOpen:
        ParseTechDataLine(*ship, line, depth, vars);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        ShipParseBlockLevel(*ship, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

// Finishes a ship type once all its keys are known. The order of the steps counts: warnings come
// before the replacements that would hide the missing value, and values taken from other fields
// are read after those fields are final. In most numeric fields 0 stands for "not given", so a
// block that writes 0 gets the default as well.
void ShipBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen) {
    ShipRow* ship = ShipRowOf(row);
    if (ship == nullptr) return;
    if (keySeen[ScannerImageSeen] == 0 && !ship->ScannerImage)
        LogParserWarning(depth, kBlockLevel, "WARNING: No ScannerImage loaded!");
    // Only reports; the scanner image is put in place further down, after this test has seen the
    // field still empty.
    if (keySeen[ShipEquipImageSeen] == 0 && !ship->EquipImage) {
        if (!ship->ScannerImage) {
            LogParserWarning(depth, kBlockLevel,
                             "WARNING: No EquipImage loaded, but no ScannerImage available to use instead!");
        } else {
            LogParserInfo(depth, kBlockLevel, "No EquipImage loaded! Using ScannerImage instead.");
        }
    }
    if (keySeen[ImageSeen] == 0 && !ship->Image)
        LogParserWarning(depth, kBlockLevel, "WARNING: No Image loaded!");
    if (ship->Mass == 0) {
        ship->Mass = 1;
        LogParserWarning(depth, kBlockLevel, "WARNING: Mass = 0. Corrected to 1.");
    }
    // Waits for the block's end because MaxArmor may be written after the nodes.
    for (ShipPENodeRecord& node : ship->PENodes)
        if (node.ActivateArmor == 0) node.ActivateArmor = ship->MaxArmor;
    if (ship->Image)
        ship->Image->SetHandle(static_cast<float>(ship->XHandle), static_cast<float>(ship->YHandle));
    // The engine sits at the ship's handle unless the block says otherwise, and an offset of
    // exactly 0 can't be told from a missing one.
    if (ship->EngineXOffset == 0) ship->EngineXOffset = ship->XHandle;
    if (ship->EngineYOffset == 0) ship->EngineYOffset = ship->YHandle;
    if (!ship->RadarImage) ship->RadarImage = Style.HUDRadarShipImgDefault;
    // Also applies to the default image just assigned, which is the shared one from Style and not
    // a copy made here.
    ShipCentreIfLoaded(ship->RadarImage);
    // The GENERAL settings in force now: a GENERAL block after this one changes nothing here.
    if (ship->WayPointRadius == 0) ship->WayPointRadius = General.DefaultWayPointRadius;
    if (ship->WayPointTargetDist == 0) ship->WayPointTargetDist = General.DefaultWayPointTargetDist;
    // A BrakeDistMult written as 0 does not match, because ShipParseBlockLevel has raised it to
    // 1e-9.
    if (ship->BrakeDistMult == 0.0f) ship->BrakeDistMult = General.DefaultBrakeDistMult;
    if (ship->HomeStationRadius == 0) ship->HomeStationRadius = General.DefaultHomeStationRadius;
    if (ship->AttackTargetGetRadius == 0) ship->AttackTargetGetRadius = General.DefaultAttackTargetGetRadius;
    if (ship->AttackTargetAbortRadius == 0)
        ship->AttackTargetAbortRadius = General.DefaultAttackTargetAbortRadius;
    if (ship->DefendTargetGetRadius == 0) ship->DefendTargetGetRadius = General.DefaultDefendTargetGetRadius;
    if (ship->TargettingAccuracy == 0.0f) ship->TargettingAccuracy = General.DefaultTargettingAccuracy;
    if (ship->AttackInnerDist == 0) ship->AttackInnerDist = General.DefaultAttackInnerDist;
    if (ship->AttackOuterDist == 0) ship->AttackOuterDist = General.DefaultAttackOuterDist;
    // The scanner image may be missing too; EquipImage then stays empty and the centring below
    // skips it.
    if (!ship->EquipImage) ship->EquipImage = ship->ScannerImage;
    ShipCentreIfLoaded(ship->EquipImage);
    if (ship->EngineRange == 0) ship->EngineRange = -1;
    if (ship->EngineVol == 0.0f) ship->EngineVol = 1.0f;
    if (ship->EnginePitch == 0.0f) ship->EnginePitch = 1.0f;
    // Both ends must be 0 for the default to apply. With MaxArmor 500 the range becomes 500 to
    // 500, while a written range of 0 to 200 is kept.
    if (ship->DefaultStartArmorMin == 0 && ship->DefaultStartArmorMax == 0)
        ship->DefaultStartArmorMin = ship->DefaultStartArmorMax = ship->MaxArmor;
    const int32_t slots = ship->EquipmentSlotCount();
    // Sets the exact slot count, so with five slots a configuration of three items gains two empty
    // ones and one of seven loses its last two.
    for (int32_t i = 0; i < ship->DefaultConfigurationCount(); ++i)
        ShipTypes::SetDefaultConfigurationItemCount(row, i, slots);
    // Offers read before this ship type could not be sized to its final slots, so they are caught
    // up here. Unlike the default configurations they are only lengthened; one with more slots
    // than the ship keeps them.
    for (int32_t offer = 0; offer < ShipTradeOfferTypes::TypeCount(); ++offer) {
        const ShipTradeOfferRow& o = ShipTradeOfferTypes::Types[static_cast<size_t>(offer)];
        if (o.ShipType == row && o.ConfigurationCount() < slots)
            ShipTradeOfferTypes::SetConfigurationCount(offer, slots);
    }
}
