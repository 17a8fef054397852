/*
 * Reads COMTYPE blocks into the commodity table and keeps the lists of which commodity belongs to
 * which system type. ParseComTypeLine takes one line at a time and hands it on by vars.SubState;
 * use modes nest further, with SubState2 for a description or action step and SubState3 for a
 * step's AmmoDec list. Plain keys go through key tables, the rest through the functions below
 * them. SubIndex, SubIndex2 and SubIndex3 hold the open records and line counters between calls.
 * ComTypeBlockEndCheck follows the last line and settles the images. SystemType bits and
 * SysTypeMembers describe the same membership and must change together.
 */
#include "types/CommodityTypes.h"

#include "core/ColorHelpers.h"
#include "core/Input.h"
#include "core/Log.h"
#include "types/ArmorTypes.h"
#include "types/ColShapeTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"
#include "types/TypeKeyTable.h"
#include "types/WarheadTypes.h"

#include <algorithm>

namespace {

// Values of vars.SubState, the outermost list state. Other kinds of block use the same variable
// with their own numbers, so a value found here may be a leftover; one that matches no case in
// ParseComTypeLine is read as block level.
enum : uint8_t {
    CommodityBlockLevel = 0,
    CommodityPENodeOpen = 1,
    UseModeOpen = 2,
    AmmoListOpen = 3,
    LowAmmoOpen = 4,
    AmmoCategoryListOpen = 5,
    StartAmmoOpen = 6,
    TechDataOpen = 7,
    DescriptionOpen = 8,
};
// Inside a use mode (inner list state).
enum : uint8_t { UseModeKeys = 0, UseModeDescriptionOpen = 1, ActionStepOpen = 2 };
// Inside an action step (third list state).
enum : uint8_t { ActionStepKeys = 0, AmmoDecOpen = 1 };

// Block flags: the block named the image key, whatever its value.
enum : int8_t { CargoImageSeen = 0, TitleImageSeen = 1, EquipImageSeen = 2 };

// Log levels: the reports of a use mode stand one deeper than the block's, those
// of an action step (and a use mode's unknown-line warning) two deeper.
constexpr int32_t kUseModeLevel = 1;
// Also the level for anything read while a use mode's description or step is open, see
// ParseUseMode.
constexpr int32_t kStepLevel = 2;

const RecordList kCommodityPENodeList{"PENode", CommodityPENodeOpen, true};
const RecordList kUseModeList{"UseMode", UseModeOpen, true};
// Its state is a value of vars.SubState2, not of SubState as for the two lists above, because
// steps are opened inside a use mode.
const RecordList kActionStepList{"ActionStep", ActionStepOpen, true};

// The position is the system type's number and its bit in SystemType: "ITEM" stands at 1 and has
// the value 2, "AMMO" at 2 and has 4. Reordering the names would change what the data's words
// mean.
const char* const kSysTypeNames[CommodityTypes::kSysTypeCount] = {"NONE", "ITEM", "AMMO", "COMMODITY",
                                                                  "SECTORSIM"};

size_t Count(int32_t n) {
    // A negative count gives 0; the cast alone would turn -1 into the largest size_t.
    return static_cast<size_t>(std::max(n, 0));
}

bool IsSysType(int32_t sysType) {
    // Guards both the shift 1 << sysType and the index into SysTypeMembers, so each function that
    // takes a number from outside asks here first.
    return sysType >= 0 && sysType < CommodityTypes::kSysTypeCount;
}

// n + 1 as the data's 32-bit integers do it.
int32_t PlusOne(int32_t n) {
    // Added as unsigned because signed overflow is undefined: 2147483647 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
}

// One line of a text list: the first line replaces entry 0 and later ones join
// it after "<BR>"; each is also stored alone as entry `count`.
void AddTextListLine(std::vector<std::string>& list, int32_t& count, const std::string& text) {
    // With an empty list and count 0, the line "A" gives {"A", "A"} and count 1; "B" then gives
    // {"A<BR>B", "A", "B"} and count 2. The caller has to set count to 0 when a list starts, or
    // the first line would be joined to the old text.
    count = PlusOne(count);
    if (list.empty()) list.emplace_back();
    if (count == 1) {
        list[0] = text;
    } else {
        list[0] += "<BR>" + text;
    }
    // A count left by another block's list never opens a gap: the line goes
    // to its place or, past the end, after the last entry.
    if (count >= 1 && static_cast<size_t>(count) < list.size()) {
        // Reached when a list that was not emptied is read again: its single lines are overwritten
        // one by one, and those past the new end stay.
        list[static_cast<size_t>(count)] = text;
    } else {
        list.push_back(text);
    }
}

const TypeKeyTable<CommodityRow>& ComTypeKeyTable() {
    using K = TypeKey<CommodityRow>;
    using R = CommodityRow;
    // These two lookups serve several keys each; the warning text is what differs between them.
    constexpr TypeLookup commodities = LookupOf<CommodityTypes>;
    constexpr TypeLookup emitters = LookupOf<ParticleEmitterTypes>;
    // The keys that need more than storing one value or range are absent here and handled in
    // ParseBlockLevel. CollectType and UnloadType start as the type's own row, set in ResizeRows.
    // The three SetsFlag entries leave the marks that ComTypeBlockEndCheck reads to tell an
    // unnamed image from one that was named.
    static const TypeKeyTable<CommodityRow> keys{
        K::Text("TypeName", &R::TypeName),
        K::Reference("ItemCategory", &R::ItemCategory, LookupOf<ItemCategoryTypes>, ReferenceForm::Index,
                     "WARNING: Invalid or undefined Category: {}"),
        K::Range("ExitSpeed", &R::ExitSpeedMin, &R::ExitSpeedMax),
        K::Range("ExitTurnSpeed", &R::ExitTurnSpeedMin, &R::ExitTurnSpeedMax),
        K::Range("FloatingRealComCount", &R::FloatingRealComCountMin, &R::FloatingRealComCountMax),
        K::Real("ExitAngleRand", &R::ExitAngleRand),
        K::Int("CargoExitChance", &R::CargoExitChance),
        K::Int("EquipExitChance", &R::EquipExitChance),
        K::Reference("DestroyedVersion", &R::DestroyedVersion, commodities, ReferenceForm::IndexPlusOne,
                     "WARNING: Can't set DestroyedVersion: {} is not a valid Commoditytype."),
        K::Reference("EndOfLifePE", &R::EndOfLifePE, emitters, ReferenceForm::IndexPlusOne,
                     "WARNING: Can't set EndOfLifePE: {} is not a valid ParticleEmittertype."),
        K::Reference("CollectPE", &R::CollectPE, emitters, ReferenceForm::IndexPlusOne,
                     "WARNING: Can't set CollectPE: {} is not a valid ParticleEmittertype."),
        K::Reference("CollectType", &R::CollectType, commodities, ReferenceForm::IndexOrOwnRow,
                     "WARNING: Can't set CollectType: {} is not a valid Commoditytype."),
        K::Int("DestCargoExitChance", &R::DestCargoExitChance),
        K::Int("DestEquipExitChance", &R::DestEquipExitChance),
        K::Range("LifeTimeMult", &R::LifeTimeMultMin, &R::LifeTimeMultMax),
        K::Reference("ColShape", &R::ColShape, LookupOf<ColShapeTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized ColShape found: {}"),
        K::Real("SlowDownMult", &R::SlowDownMult),
        K::Real("TurnSlowDownMult", &R::TurnSlowDownMult),
        K::Real("FlyDirCorrection", &R::FlyDirCorrection),
        K::Byte("Collectable", &R::Collectable),
        K::Int("TradeCategory", &R::TradeCategory),
        K::Byte("DynamicHide", &R::DynamicHide),
        K::Byte("DynamicPrice", &R::DynamicPrice),
        K::Byte("IncompatibilityHideMode", &R::IncompatibilityHideMode),
        K::Int("MinPrice", &R::MinPrice),
        K::Int("MaxPrice", &R::MaxPrice),
        K::Int("PriceStep", &R::PriceStep),
        K::Int("CargoWidth", &R::CargoWidth),
        K::Int("CargoHeight", &R::CargoHeight),
        K::Byte("IsAmmo", &R::IsAmmo),
        K::Byte("HideAmmoBar", &R::HideAmmoBar),
        K::Real("SellPriceMult", &R::SellPriceMult),
        K::Int("AmmoSize", &R::AmmoSize),
        K::Int("DefaultUseMode", &R::DefaultUseMode),
        K::Byte("HasAutoUseMode", &R::HasAutoUseMode),
        K::Byte("HotKeyActivateMode", &R::HotKeyActivateMode),
        K::Sound("SwitchUseModeSound", &R::SwitchUseModeSound, 0),
        K::Reference("UnloadType", &R::UnloadType, commodities, ReferenceForm::IndexOrOwnRow,
                     "WARNING: Can't set UnloadType: {} is not a valid Commoditytype."),
        K::Sound("ReloadSound", &R::ReloadSound, 0),
        K::Image("FloatingImage", &R::FloatingImage, K::SharedCentredImage),
        K::Image("CargoImage", &R::CargoImage, K::SharedCentredImage).SetsFlag(CargoImageSeen),
        K::Image("TitleImage", &R::TitleImage, K::SharedCentredImage).SetsFlag(TitleImageSeen),
        // Radar and equipment images get their handle at the block's end.
        K::Image("RadarImage", &R::RadarImage, K::OwnImage),
        K::Image("EquipImage", &R::EquipImage, K::OwnImage).SetsFlag(EquipImageSeen),
        K::Image("AmmoCargoImage", &R::AmmoCargoImage, K::OwnImage),
        K::Image("AmmoEquipImage", &R::AmmoEquipImage, K::OwnImage),
    };
    return keys;
}

const TypeKeyTable<CommodityPENode>& PENodeKeyTable() {
    using K = TypeKey<CommodityPENode>;
    // Type is missing because its warning names the record's number; ParsePENodeRecord reads it.
    static const TypeKeyTable<CommodityPENode> keys{
        K::Int("XPos", &CommodityPENode::XPos),
        K::Int("YPos", &CommodityPENode::YPos),
        K::Int("Angle", &CommodityPENode::Angle),
    };
    return keys;
}

const TypeKeyTable<UseModeRecord>& UseModeKeyTable() {
    using K = TypeKey<UseModeRecord>;
    using U = UseModeRecord;
    constexpr TypeLookup armorTypes = LookupOf<ArmorTypes>;
    // References stored as index + 1 keep 0 free for "none": the first turret type gives IsTurret
    // the value 1.
    static const TypeKeyTable<UseModeRecord> keys{
        K::Image("Image", &U::Image, K::OwnImage),
        K::Sound("ActivationSound", &U::ActivationSound, 0),
        K::Sound("DeactivationSound", &U::DeactivationSound, 0),
        K::Int("AutoDeactivateEnergy", &U::AutoDeactivateEnergy),
        K::Int("AutoReactivateEnergy", &U::AutoReactivateEnergy),
        K::Text("Name", &U::Name),
        K::Int("AIWeaponMinRange", &U::AIWeaponMinRange),
        K::Int("AIWeaponMaxRange", &U::AIWeaponMaxRange),
        K::Real("AIWeaponAngleDif", &U::AIWeaponAngleDif),
        K::Int("AIItemUsage", &U::AIItemUsage),
        K::Real("AIUsageLowArmor", &U::AIUsageLowArmor),
        K::Real("AIUsageMaxSpeed", &U::AIUsageMaxSpeed),
        K::Range("AIUsageFrequency", &U::AIUsageFrequencyMin, &U::AIUsageFrequencyMax),
        K::Byte("ActivateType", &U::ActivateType),
        K::Int("CargoAdd", &U::CargoAdd),
        K::Int("WeaponSelectionAmmoDisplayMode", &U::WeaponSelectionAmmoDisplayMode),
        K::Byte("WeaponSelectionAllTimeDisplay", &U::WeaponSelectionAllTimeDisplay),
        K::Byte("WeaponSelectionHideEnergyBar", &U::WeaponSelectionHideEnergyBar),
        K::Reference("ArmorTypeOverride", &U::ArmorTypeOverride, armorTypes, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized ArmorType found: {}"),
        K::Reference("IsTurret", &U::IsTurret, LookupOf<TurretTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized Turret found: {}"),
        K::Int("TurretMinAngle", &U::TurretMinAngle),
        K::Int("TurretMaxAngle", &U::TurretMaxAngle),
        K::Reference("CollisionWarheadOverride", &U::CollisionWarheadOverride, LookupOf<WarheadTypes>,
                     ReferenceForm::IndexPlusOne, "WARNING: Unrecognized WarheadType found: {}"),
        K::Reference("AdditionalArmorType", &U::AdditionalArmorType, armorTypes, ReferenceForm::IndexPlusOne,
                     "WARNING: Unrecognized ArmorType found: {}"),
    };
    return keys;
}

const TypeKeyTable<ActionStepRecord>& ActionStepKeyTable() {
    using K = TypeKey<ActionStepRecord>;
    using S = ActionStepRecord;
    // AmmoDec, ActionDelay and the two step references are read in ParseActionStep, since they
    // open a list, take three values or depend on the number of steps.
    static const TypeKeyTable<ActionStepRecord> keys{
        K::Byte("NeedsAmmo", &S::NeedsAmmo),
        K::Int("AmmoDecDelay", &S::AmmoDecDelay),
        K::Int("EnergyDecDelay", &S::EnergyDecDelay),
        K::Real("EnergyDec", &S::EnergyDec),
        K::Byte("NeedsEnergy", &S::NeedsEnergy),
        K::Byte("ActionDelayType", &S::ActionDelayType),
        K::Int("ActionStepDelay", &S::ActionStepDelay),
        K::Byte("ActionStepDelayType", &S::ActionStepDelayType),
        K::Byte("HUDHasPrediction", &S::HUDHasPrediction),
        K::Colour("HUDClrPrediction", &S::HUDClrPrediction),
        K::Int("HUDPredictionPointerOuterRad", &S::HUDPredictionPointerOuterRad),
        K::Int("HUDPredictionPointerInnerRad", &S::HUDPredictionPointerInnerRad),
        K::Int("EmitProjectileAngle", &S::EmitProjectileAngle),
        K::Range("EmitProjRelativeZ", &S::EmitProjRelativeZMin, &S::EmitProjRelativeZMax),
        K::Reference(
            "EmitProjectile", &S::EmitProjectile, LookupOf<ProjectileTypes>, ReferenceForm::IndexPlusOne,
            "WARNING: EmitProjectile invalid. Projectile-Type does not exist.", "EmitProjectile: {}"),
        K::Range("EmitProjectileNum", &S::EmitProjectileNumMin, &S::EmitProjectileNumMax),
        K::Reference("ActiveParticleEmitter", &S::ActiveParticleEmitter, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne,
                     "WARNING: ActiveParticleEmitter invalid. ParticleEmitter-Type does not exist.",
                     "ActiveParticleEmitter: {}"),
        K::Byte("ActiveSoundMode", &S::ActiveSoundMode),
        K::Int("ActiveSoundRange", &S::ActiveSoundRange),
        K::Real("ActiveSoundVol", &S::ActiveSoundVol),
        K::Real("ActiveSoundPitch", &S::ActiveSoundPitch),
        K::Sound("ActiveSound", &S::ActiveSound, 0),
        K::Real("ArmorInc", &S::ArmorInc),
    };
    return keys;
}

// ---- Block level ----------------------------------------------------------------

void ReadSystemType(int32_t row, std::string_view value, int32_t depth) {
    // Clears every bit and list entry first, so the line replaces the earlier set, the default
    // NONE included. A line with only unknown names leaves the type in no list at all.
    CommodityTypes::SetSysTypes(row, 0);
    for (int n = 1;; ++n) {
        // Fields count from 1, and the first name that is empty after trimming ends the list.
        // "ITEM, AMMO" sets bits 1 and 2, which makes SystemType 6.
        const std::string name = Trim(GetField(value, n, ","));
        if (name.empty()) break;
        const auto known = std::find_if(std::begin(kSysTypeNames), std::end(kSysTypeNames),
                                        [&](const char* sysName) { return EqualsNoCase(name, sysName); });
        if (known != std::end(kSysTypeNames)) {
            CommodityTypes::AddSysType(row, static_cast<int32_t>(known - std::begin(kSysTypeNames)));
        } else {
            // An unknown name costs only itself; the names after it are still read.
            LogParserWarning(depth, 0, "WARNING: Commodity-Systype does not exist: " + name);
        }
    }
}

// The four amount lists of the block: per commodity type (or item category) an
// amount, some stored + 1 so that 0 keeps meaning "not given".
struct AmountList {
    std::string_view Key;
    // The vars.SubState value while this list is open.
    uint8_t State;
    // Which vector of the row the list fills, applied as row.*list.Column.
    std::vector<int32_t> CommodityRow::*Column;
    // True stores amount + 1: a given 0 becomes 1 and differs from an entry never named. A given
    // -1 becomes 0 and so reads as not given.
    bool PlusOne;
    // True looks the IDs up among the item categories, false among the commodity types; the
    // column's length follows the same table.
    bool PerItemCategory;
    std::string_view EntryName; // in the warning: "Can't set <EntryName> '<ID>'. <TableName> not found."
    std::string_view TableName;
};
// ParseBlockLevel opens a list by its Key, and AmountListOfState finds it again by its State. A
// further list needs an entry here and its state among the cases of ParseComTypeLine.
const AmountList kAmountLists[] = {
    {"AmmoList", AmmoListOpen, &CommodityRow::AmmoList, false, false, "Ammo", "Commodity"},
    {"LowAmmo", LowAmmoOpen, &CommodityRow::LowAmmo, true, false, "Ammo", "Commodity"},
    {"AmmoCategoryList", AmmoCategoryListOpen, &CommodityRow::AmmoCategoryList, true, true, "AmmoCategory",
     "ItemCategory"},
    {"StartAmmo", StartAmmoOpen, &CommodityRow::StartAmmo, false, false, "StartAmmo", "Commodity"},
};

const AmountList* AmountListOfState(uint8_t state) {
    for (const AmountList& list : kAmountLists)
        if (list.State == state) return &list;
    // ParseComTypeLine dereferences the result unchecked, which holds as long as its case labels
    // for amount lists are exactly the states in the table.
    return nullptr;
}

void ParseAmountList(CommodityRow& row, const AmountList& list, const std::string& line, int32_t depth,
                     ParserVars& vars) {
    // A line that begins with the list's own key is taken as a command whatever its value, so it
    // can't be an entry.
    if (EqualsNoCase(LineKey(line), list.Key)) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    const TypeLookup table = list.PerItemCategory ? LookupOf<ItemCategoryTypes> : LookupOf<CommodityTypes>;
    const int32_t count = list.PerItemCategory ? ItemCategoryTypes::TypeCount() : CommodityTypes::TypeCount();
    // The callback returns nothing, so an unknown ID skips its own entry and can't stop the rest
    // of the line.
    ForEachListEntry(line, [&](const std::string& id, int32_t amount) {
        if (table.TypeExists(id) != 1) {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set " + std::string(list.EntryName) + " '" + id + "'. " +
                                 std::string(list.TableName) + " not found.");
            return;
        }
        // For LowAmmo an amount of 5 is stored as 6, for AmmoList as 5. The count passed along is
        // the present size of the table the index comes from.
        SetGrowingEntry(row.*list.Column, table.GetTypeIndex(id), count,
                        list.PlusOne ? PlusOne(amount) : amount);
    });
}

// TechData and the block's Description: the list's own key with "End" closes
// it, with any other value the line is dropped.
bool ClosesTextList(const std::string& line, std::string_view key, ParserVars& vars) {
    // False means the line is text for the caller to store. True is returned for a dropped line as
    // well, so that it doesn't end up in the text.
    if (!EqualsNoCase(LineKey(line), key)) return false;
    FlatListCloseCommand(LineValue(line), vars.SubState);
    return true;
}

// Works like the block level but on the record at vars.SubIndex. The key table has the first try;
// what remains is the closing command and Type.
void ParsePENodeRecord(CommodityRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                       ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (PENodeKeyTable().ReadRecord(row.PENodes, vars.SubIndex, kCommodityPENodeList, line, rowIndex, key, value,
                                    depth, 1, keySeen))
        return;
    if (EqualsNoCase(key, "PENode")) {
        RecordListCloseCommand(value, vars.SubState);
    } else if (EqualsNoCase(key, "Type")) {
        // An empty Type keeps the emitter set before and gives no warning.
        if (value.empty()) return;
        if (!CheckRecordIndex(kCommodityPENodeList, line, vars.SubIndex, row.PENodes, depth, 1)) return;
        if (ParticleEmitterTypes::TypeExists(value) == 1) {
            row.PENodes[static_cast<size_t>(vars.SubIndex)].Type = ParticleEmitterTypes::GetTypeIndex(value);
        } else {
            // The number in the log starts at 1 and is computed in 64 bits, so the highest index
            // can't overflow.
            LogParserWarning(depth, 1,
                             "WARNING: Can't set Type for PENode Nr. " +
                                 std::to_string(static_cast<int64_t>(vars.SubIndex) + 1) +
                                 ". ParticleEmitterType '" + value + "' not found.");
        }
    } else {
        WarnUnknownLine(line, depth, 1);
    }
}

// ---- Use modes and action steps ------------------------------------------------

void ReadAIUsageWeaponAgainst(UseModeRecord& mode, std::string_view value, int32_t depth) {
    const int32_t shipTypes = ShipTypes::TypeCount();
    std::vector<uint8_t>& against = mode.AIUsageWeaponAgainst;
    // Each line starts from zeros and so replaces the choice of an earlier one. The length never
    // shrinks: with 3 entries and 5 ship types it becomes 5, with 7 entries it stays 7.
    against.assign(std::max(against.size(), Count(shipTypes)), 0);
    for (int n = 1;; ++n) {
        const std::string id = Trim(GetField(value, n, ","));
        // The list ends at the first ID that is empty after trimming.
        if (id.empty()) break;
        if (ShipTypes::TypeExists(id) == 1) {
            SetGrowingEntry<uint8_t>(against, ShipTypes::GetTypeIndex(id), shipTypes, 1);
        } else {
            LogParserWarning(
                depth, 0, "WARNING: Can't set AIUsageWeaponAgainst: '" + id + "' is not a valid ShipType.");
        }
    }
}

// NextActionStep and LastActionStep may name the step about to be defined next.
void ReadStepReference(int32_t& column, std::string_view key, std::string_view value, int32_t stepCount,
                       int32_t depth) {
    const int32_t n = StrToInt(value);
    // With 2 steps defined, 1 to 3 are accepted while 0 and 4 are refused. The comparison is in 64
    // bits so that stepCount + 1 can't overflow. A refused number leaves the column as it was.
    if (n >= 1 && int64_t{n} <= int64_t{stepCount} + 1) {
        column = n;
        LogParserInfo(depth, kStepLevel, std::string(key) + ": Nr. " + std::to_string(n));
    } else {
        LogParserWarning(depth, kStepLevel,
                         "WARNING: " + std::string(key) + " (Nr. " + std::to_string(n) +
                             ") invalid. ActionStep does not exist.");
    }
}

// A line naming the key fills a second value of 0 with the first and a third
// of 0 with 14 (one timer step, rounded).
void ReadActionDelay(ActionStepRecord& step, std::string_view value) {
    for (int i = 0; i < 3; ++i)
        step.ActionDelay[static_cast<size_t>(i)] = StrToInt(Trim(GetField(value, i + 1, ",")));
    // "100,0,0" becomes 100, 100, 14, while "100,250,20" stays as given. The first value has no
    // default, so "0,0,0" becomes 0, 0, 14. All three are read before the filling, as the second
    // may take over the first.
    if (step.ActionDelay[1] == 0) step.ActionDelay[1] = step.ActionDelay[0];
    if (step.ActionDelay[2] == 0) step.ActionDelay[2] = 14;
}

// Closing a step gives the values still 0 their working defaults.
void CompleteActionStep(ActionStepRecord& step) {
    // A 0 written in the data can't be told from a missing key, so both get the default. This runs
    // only on the step's "End" line, seen by ClosesUseModeList; a step that is never closed keeps
    // its zeros.
    if (step.AmmoDecDelay == 0) step.AmmoDecDelay = 1;
    if (step.EnergyDecDelay == 0) step.EnergyDecDelay = 1;
    if (step.ActionStepDelay == 0) step.ActionStepDelay = 1;
    if (step.ActiveSoundRange == 0) step.ActiveSoundRange = -1;
    if (step.ActiveSoundVol == 0.0f) step.ActiveSoundVol = 1.0f;
    if (step.ActiveSoundPitch == 0.0f) step.ActiveSoundPitch = 1.0f;
}

void ParseAmmoDecList(ActionStepRecord& step, const std::string& line, int32_t depth) {
    // The line that closes the list never arrives here, because ParseUseMode offers every line to
    // ClosesUseModeList first. Amounts are stored as given, without the + 1 of some block lists.
    ForEachListEntry(line, [&](const std::string& id, int32_t amount) {
        if (CommodityTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kStepLevel,
                             "WARNING: Can't set AmmoDec '" + id + "'. Commodity not found.");
            return;
        }
        SetGrowingEntry(step.AmmoDec, CommodityTypes::GetTypeIndex(id), CommodityTypes::TypeCount(), amount);
    });
}

void ParseActionStep(UseModeRecord& mode, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    // SubIndex2 is also the line counter of a use mode's description, and the number of steps
    // differs between modes, so the index is checked before the reference is taken.
    if (!CheckRecordIndex(kActionStepList, line, vars.SubIndex2, mode.ActionSteps, depth, kStepLevel)) return;
    ActionStepRecord& step = mode.ActionSteps[static_cast<size_t>(vars.SubIndex2)];
    // While AmmoDec is open the whole line is a list of amounts; testing for step keys first could
    // take an ID for a key.
    if (vars.SubState3 == AmmoDecOpen) {
        ParseAmmoDecList(step, line, depth);
        return;
    }
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (ActionStepKeyTable().Read(step, rowIndex, key, value, depth, kStepLevel, keySeen)) return;
    if (EqualsNoCase(key, "AmmoDec")) {
        FlatListOpenCommand("AmmoDec", value, vars.SubState3, AmmoDecOpen, depth, kStepLevel);
    } else if (EqualsNoCase(key, "NextActionStep")) {
        // The count is that of the steps defined so far, so a reference can reach one step ahead
        // and no further.
        ReadStepReference(step.NextActionStep, "NextActionStep", value, mode.ActionStepCount(), depth);
    } else if (EqualsNoCase(key, "LastActionStep")) {
        ReadStepReference(step.LastActionStep, "LastActionStep", value, mode.ActionStepCount(), depth);
    } else if (EqualsNoCase(key, "ActionDelay")) {
        ReadActionDelay(step, value);
    } else {
        WarnUnknownLine(line, depth, kStepLevel);
    }
}

void ParseUseModeKeys(UseModeRecord& mode, int32_t rowIndex, const std::string& line, int32_t depth,
                      ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (UseModeKeyTable().Read(mode, rowIndex, key, value, depth, kUseModeLevel, keySeen)) return;
    if (EqualsNoCase(key, "AIUsageWeaponAgainst")) {
        // Its warnings are logged at level 0, unlike most reports of a use mode.
        ReadAIUsageWeaponAgainst(mode, value, depth);
    } else if (EqualsNoCase(key, "WeaponSelectionThumbImage")) {
        ReadImageKey(mode.WeaponSelectionThumbImage, value, depth, 0, true, false);
    } else if (EqualsNoCase(key, "MassMult")) {
        // The value is stored even when it is 0; the warning only reports it.
        mode.MassMult = ValueToReal(value);
        if (mode.MassMult == 0.0f)
            LogParserWarning(depth, kUseModeLevel, "WARNING: MassMult is set to zero.");
    } else if (EqualsNoCase(key, "Description")) {
        // The list is not emptied: a second description overwrites from entry 0 on.
        if (FlatListOpenCommand("Description", value, vars.SubState2, UseModeDescriptionOpen, depth,
                                kUseModeLevel))
            vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "ActionStep")) {
        // Two indices are at work: SubIndex names the use mode that owns the steps, and SubIndex2
        // the step the command opens. The mode's index is copied so that the callback can hold it
        // by value.
        const int32_t useMode = vars.SubIndex;
        RecordListCommand(
            kActionStepList, value, mode.ActionSteps, vars.SubIndex2, vars.SubState2, depth, kUseModeLevel,
            [rowIndex, useMode](int32_t n) { CommodityTypes::SetActionStepCount(rowIndex, useMode, n); });
        // Without this a step could begin inside an AmmoDec list left open earlier, and its keys
        // would be read as amounts.
        if (vars.SubState2 == ActionStepOpen) vars.SubState3 = ActionStepKeys;
    } else {
        WarnUnknownLine(line, depth, kStepLevel);
    }
}

// The lines that close a use mode, its description, a step or a step's AmmoDec
// list need no record: a list left open by a block of another type still closes.
bool ClosesUseModeList(CommodityRow& row, const std::string& line, ParserVars& vars) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // Only the innermost open list can be closed. Returning false passes the line on as content,
    // and returning true uses it up, even if it changed nothing.
    switch (vars.SubState2) {
    case UseModeKeys:
        if (!EqualsNoCase(key, "UseMode")) return false;
        // With another value, such as "New", the line is used up and the mode stays open; a new
        // use mode can start only after "End".
        if (EqualsNoCase(value, "End")) {
            vars.SubState = CommodityBlockLevel;
            vars.SubIndex = 0;
        }
        return true;
    case UseModeDescriptionOpen:
        if (!EqualsNoCase(key, "Description")) return false;
        // SubIndex2 has counted the text lines; it goes back to 0 because action steps use the
        // same variable as their index.
        if (FlatListCloseCommand(value, vars.SubState2)) vars.SubIndex2 = 0;
        return true;
    case ActionStepOpen:
        if (vars.SubState3 == AmmoDecOpen) {
            // As long as AmmoDec is open, even "ActionStep" with "End" is not recognised and goes
            // on as a line of amounts.
            if (!EqualsNoCase(key, "AmmoDec")) return false;
            FlatListCloseCommand(value, vars.SubState3);
            return true;
        }
        if (!EqualsNoCase(key, "ActionStep")) return false;
        if (!EqualsNoCase(value, "End")) return true;
        // The indices may come from another type's block, so both are checked before the defaults
        // are filled in. The step's state is closed below in either case.
        if (vars.SubIndex >= 0 && vars.SubIndex < row.UseModeCount()) {
            UseModeRecord& mode = row.UseModes[static_cast<size_t>(vars.SubIndex)];
            if (vars.SubIndex2 >= 0 && vars.SubIndex2 < mode.ActionStepCount())
                CompleteActionStep(mode.ActionSteps[static_cast<size_t>(vars.SubIndex2)]);
        }
        vars.SubState2 = UseModeKeys;
        vars.SubIndex2 = 0;
        return true;
    default:
        return false;
    }
}

void ParseUseMode(CommodityRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                  ParserVars& vars, KeySeenFlags& keySeen) {
    // An inner state that another kind of block left means the use mode's own keys.
    if (vars.SubState2 != UseModeDescriptionOpen && vars.SubState2 != ActionStepOpen)
        vars.SubState2 = UseModeKeys;
    // Has to come before the record check: a closing line must work even if SubIndex names no use
    // mode of this type, or the state could never be left.
    if (ClosesUseModeList(row, line, vars)) return;
    // Chosen after the attempt to close, so it reflects the list this line really belongs to.
    const int32_t level = vars.SubState2 == UseModeKeys ? kUseModeLevel : kStepLevel;
    if (!CheckRecordIndex(kUseModeList, line, vars.SubIndex, row.UseModes, depth, level)) return;
    UseModeRecord& mode = row.UseModes[static_cast<size_t>(vars.SubIndex)];
    switch (vars.SubState2) {
    case UseModeDescriptionOpen:
        // The whole line is text here, with no split into key and value, and SubIndex2 is the
        // number of lines so far.
        AddTextListLine(mode.Description, vars.SubIndex2, line);
        break;
    case ActionStepOpen:
        ParseActionStep(mode, rowIndex, line, depth, vars, keySeen);
        break;
    default:
        ParseUseModeKeys(mode, rowIndex, line, depth, vars, keySeen);
        break;
    }
}

// Handles a line when no list is open. Most keys are taken by the table; the others compute their
// value, register a key binding, or set vars.SubState so that the following lines go to another
// function.
void ParseBlockLevel(CommodityRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (ComTypeKeyTable().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "SystemType")) {
        ReadSystemType(rowIndex, value, depth);
        return;
    }
    if (EqualsNoCase(key, "MaxEquipped")) {
        // Stored + 1, so a limit of 3 becomes 4 and a written 0 becomes 1, distinct from a plain
        // 0.
        row.MaxEquipped = PlusOne(StrToInt(value));
        return;
    }
    // Every line registers a key action of its own, even under a name already known.
    if (EqualsNoCase(key, "HotKeyActivate")) {
        row.HotKeyActivate = AddKeyBinding(value);
        return;
    }
    if (EqualsNoCase(key, "HotKeyUseMode")) {
        row.HotKeyUseMode = AddKeyBinding(value);
        return;
    }
    if (EqualsNoCase(key, "PENode")) {
        RecordListCommand(kCommodityPENodeList, value, row.PENodes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { CommodityTypes::SetPENodeCount(rowIndex, n); });
        return;
    }
    if (EqualsNoCase(key, "UseMode")) {
        RecordListCommand(kUseModeList, value, row.UseModes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { CommodityTypes::SetUseModeCount(rowIndex, n); });
        // Resets the inner states only if the command really opened a mode. Otherwise the new mode
        // could begin in the middle of a step or description left from an earlier one.
        if (vars.SubState == UseModeOpen) {
            vars.SubState2 = UseModeKeys;
            vars.SubIndex2 = 0;
            vars.SubState3 = ActionStepKeys;
        }
        return;
    }
    for (const AmountList& list : kAmountLists) {
        if (!EqualsNoCase(key, list.Key)) continue;
        // From here on ParseComTypeLine sends each line to ParseAmountList until the list's own
        // key closes it.
        FlatListOpenCommand(list.Key, value, vars.SubState, list.State, depth, 0);
        return;
    }
    if (EqualsNoCase(key, "TechData")) {
        // Any other value, "End" included, is ignored without a warning, since no such list is
        // open.
        if (!EqualsNoCase(value, "New")) return;
        // Keeps the joined text in entry 0 and drops the single lines after it. With the counter
        // at 0 the first new line replaces entry 0; if no line follows, the old text stays.
        row.TechData.resize(1);
        vars.SubIndex3 = 0;
        FlatListOpenCommand("TechData", value, vars.SubState, TechDataOpen, depth, 0);
    } else if (EqualsNoCase(key, "Description")) {
        if (!EqualsNoCase(value, "New")) return;
        // This description is one string that grows with every line, so it has to be emptied here;
        // use modes keep theirs as a list.
        row.Description.clear();
        FlatListOpenCommand("Description", value, vars.SubState, DescriptionOpen, depth, 0);
    } else if (!IsBlockEndKey(key, "[/COMTYPE]")) {
        // The block's end is recognised only at this level. With a list still open it is treated
        // as a line of that list.
        WarnUnknownLine(line, depth, 0);
    }
}

void CentreIfLoaded(const ImageRef& image) {
    // A type may have no picture, and MidHandle is called only with one that exists.
    if (image) MidHandle(image);
}

} // namespace

// ---- The table ------------------------------------------------------------------

void CommodityTypes::ResizeRows(int32_t oldCount) {
    // Runs once the table has its new size: TypeCount() is the new number and oldCount the one
    // before.
    const int32_t count = TypeCount();
    // Going up from an empty table, whatever is in the member lists belongs to rows that are gone.
    if (oldCount == 0) ResetSysTypeLists();
    if (count < oldCount) {
        // Types that no longer exist leave the member lists; the others keep their order.
        for (std::vector<int32_t>& members : SysTypeMembers)
            std::erase_if(members, [count](int32_t type) { return type >= count; });
    }
    // Old rows are resized too, because these columns hold one entry per commodity type. Going
    // from 3 to 5 types adds two zeros to each column of every row.
    for (CommodityRow& row : Types) {
        row.AmmoList.resize(Count(count), 0);
        row.LowAmmo.resize(Count(count), 0);
        row.StartAmmo.resize(Count(count), 0);
    }
    // Only the added rows get defaults, so types already read keep their data. If the table
    // shrank, the loop does not run.
    for (int32_t i = std::max(oldCount, 0); i < count; ++i) {
        CommodityRow& row = Types[static_cast<size_t>(i)];
        // Set through SetSysTypes so that the bit and the member list agree from the start.
        SetSysTypes(i, 1 << SysNone);
        row.PriceStep = 1;
        // Its own index means that the type is collected, and in the next line unloaded, as itself
        // until the data names another.
        row.CollectType = i;
        row.UnloadType = i;
    }
}

uint8_t CommodityTypes::ResizeCrossTables() {
    // This column goes by item categories, not commodity types, so ResizeRows can't size it. Call
    // this again after the number of categories changes.
    const int32_t categories = ItemCategoryTypes::TypeCount();
    for (CommodityRow& row : Types)
        ResizeCrossColumn(row.AmmoCategoryList, categories);
    return 1;
}

uint8_t CommodityTypes::SetPENodeCount(int32_t type, int32_t count) {
    if (HasRow(type)) Types[static_cast<size_t>(type)].PENodes.resize(Count(count));
    return 1;
}

uint8_t CommodityTypes::SetUseModeCount(int32_t type, int32_t count) {
    if (!HasRow(type)) return 1;
    std::vector<UseModeRecord>& modes = Types[static_cast<size_t>(type)].UseModes;
    // Resizing can move the records, so a reference into UseModes must not be kept across this
    // call; the parsing functions take theirs anew for each line.
    modes.resize(Count(count));
    // All modes are brought to the present number of ship types, the kept ones included; entries
    // they already have within that length survive.
    for (UseModeRecord& mode : modes)
        mode.AIUsageWeaponAgainst.resize(Count(ShipTypes::TypeCount()), 0);
    return 1;
}

uint8_t CommodityTypes::SetActionStepCount(int32_t type, int32_t useMode, int32_t count) {
    if (!HasRow(type)) return 1;
    std::vector<UseModeRecord>& modes = Types[static_cast<size_t>(type)].UseModes;
    // The mode's index comes from vars.SubIndex in the parser, so one outside the list is ignored
    // like a missing row.
    if (useMode < 0 || static_cast<size_t>(useMode) >= modes.size()) return 1;
    std::vector<ActionStepRecord>& steps = modes[static_cast<size_t>(useMode)].ActionSteps;
    steps.resize(Count(count));
    // Gives every step one amount per commodity type. Steps whose list CompactAmmoDecTables has
    // dropped get a full list of zeros again.
    for (ActionStepRecord& step : steps)
        step.AmmoDec.resize(Count(TypeCount()), 0);
    return 1;
}

// ---- System types ---------------------------------------------------------------

int32_t CommodityTypes::IndexInSysType(int32_t sysType, int32_t type) {
    // Returns the position in the member list, or -1 for an unknown system type, a missing row or
    // a type that isn't a member.
    if (!IsSysType(sysType) || !HasRow(type)) return -1;
    // The bit answers for non-members without a search, which is right only while bits and lists
    // agree.
    if ((Types[static_cast<size_t>(type)].SystemType & (1 << sysType)) == 0) return -1;
    const std::vector<int32_t>& members = SysTypeMembers[static_cast<size_t>(sysType)];
    // Searches from the end. The test i-- > 0 compares before it decrements, so the unsigned index
    // never goes below 0 inside the loop and an empty list is skipped.
    for (size_t i = members.size(); i-- > 0;)
        if (members[i] == type) return static_cast<int32_t>(i);
    return -1;
}

int32_t CommodityTypes::GetSysTypeCount(int32_t sysType) {
    if (!IsSysType(sysType)) return 0;
    return static_cast<int32_t>(SysTypeMembers[static_cast<size_t>(sysType)].size());
}

int32_t CommodityTypes::GetSysTypeComType(int32_t sysType, int32_t i) {
    if (!IsSysType(sysType)) return -1;
    const std::vector<int32_t>& members = SysTypeMembers[static_cast<size_t>(sysType)];
    // Positions are not lasting handles: RemoveSysType may put another type at i.
    if (i < 0 || static_cast<size_t>(i) >= members.size()) return -1;
    return members[static_cast<size_t>(i)];
}

std::vector<int32_t> CommodityTypes::ComTypesWithAllOf(int32_t bits) {
    // Drops bits that belong to no system type; with a count of 5 the mask is 31. If nothing is
    // left the result is empty, not the whole table.
    const int32_t wanted = bits & ((1 << kSysTypeCount) - 1);
    std::vector<int32_t> result;
    if (wanted == 0) return result;
    int32_t lowest = 0;
    // Ends because wanted has at least one bit within range. For bits 6 it stops at 1.
    while ((wanted & (1 << lowest)) == 0)
        ++lowest;
    // A type with all the bits must be in the list of the lowest one, so that list is enough. The
    // result has the list's order, which need not be the order of the type numbers.
    for (int32_t type : SysTypeMembers[static_cast<size_t>(lowest)])
        if (HasRow(type) && (Types[static_cast<size_t>(type)].SystemType & wanted) == wanted)
            result.push_back(type);
    return result;
}

std::vector<int32_t> CommodityTypes::ComTypesWithAnyOf(int32_t bits) {
    const int32_t wanted = bits & ((1 << kSysTypeCount) - 1);
    std::vector<int32_t> result;
    if (wanted == 0) return result;
    // Goes through the table instead of the member lists, so a type with several of the bits
    // appears once and the result is in ascending order.
    for (int32_t type = 0; type < TypeCount(); ++type)
        if ((Types[static_cast<size_t>(type)].SystemType & wanted) != 0) result.push_back(type);
    return result;
}

void CommodityTypes::ResetSysTypeLists() {
    // Leaves the SystemType bits of the rows alone, so it suits only a table whose rows are new or
    // gone.
    for (std::vector<int32_t>& members : SysTypeMembers)
        members.clear();
}

void CommodityTypes::SetSysTypes(int32_t type, int32_t bits) {
    // Afterwards the type has exactly the given bits. Memberships it already had are not added
    // again and keep their place in the list.
    for (int32_t k = 0; k < kSysTypeCount; ++k) {
        if ((bits & (1 << k)) != 0) {
            AddSysType(type, k);
        } else {
            RemoveSysType(type, k);
        }
    }
}

uint8_t CommodityTypes::AddSysType(int32_t type, int32_t sysType) {
    // Refusing a type that is already a member keeps each list free of duplicates, which
    // RemoveSysType relies on as it takes out a single entry.
    if (!IsSysType(sysType) || !HasRow(type) || IndexInSysType(sysType, type) != -1) return 0;
    Types[static_cast<size_t>(type)].SystemType |= 1 << sysType;
    SysTypeMembers[static_cast<size_t>(sysType)].push_back(type);
    return 1;
}

uint8_t CommodityTypes::RemoveSysType(int32_t type, int32_t sysType) {
    const int32_t at = IndexInSysType(sysType, type);
    if (at == -1) return 0;
    Types[static_cast<size_t>(type)].SystemType &= ~(1 << sysType);
    std::vector<int32_t>& members = SysTypeMembers[static_cast<size_t>(sysType)];
    // The last member moves into the gap, so nothing else shifts but the order changes: removing 4
    // from {4, 7, 9} leaves {9, 7}. If the type is itself the last, it is copied onto itself and
    // then dropped.
    members[static_cast<size_t>(at)] = members.back();
    members.pop_back();
    return 1;
}

uint8_t CommodityTypes::IsAmmoEmpty(const std::vector<int32_t>& amounts) {
    if (amounts.empty()) return 1;
    // Looks only at the types that AmmoTypes() gives. An amount for any other commodity does not
    // count, and the list is still called empty.
    for (int32_t ammo : AmmoTypes())
        if (ListEntryOrDefault(amounts, ammo) != 0) return 0;
    return 1;
}

uint8_t CommodityTypes::CompactAmmoDecTables() {
    // Belongs after the system types are settled, since the test depends on which types are ammo.
    // The swap with a temporary frees the memory, which clear() need not do. Code that reads
    // AmmoDec later must expect a list shorter than the table.
    for (CommodityRow& row : Types)
        for (UseModeRecord& mode : row.UseModes)
            for (ActionStepRecord& step : mode.ActionSteps)
                if (IsAmmoEmpty(step.AmmoDec) == 1) std::vector<int32_t>().swap(step.AmmoDec);
    return 1;
}

uint8_t CommodityTypes::LogSysTypes() {
    WriteLog("### COMMODITY-SYSTEMTYPES ###");
    for (int32_t k = 0; k < kSysTypeCount; ++k) {
        WriteLog(kSysTypeNames[k]);
        // A type with several system types is written under each of them.
        for (int32_t type : SysTypeMembers[static_cast<size_t>(k)])
            if (HasRow(type)) WriteLog("  " + Types[static_cast<size_t>(type)].TypeName);
    }
    WriteLog("#############################");
    return 1;
}

// ---- The block ------------------------------------------------------------------

uint8_t ParseComTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                         KeySeenFlags& keySeen) {
    // The row is checked once here; the functions below get a reference and rely on it.
    if (!CommodityTypes::HasRow(row)) return 1;
    CommodityRow& type = CommodityTypes::Types[static_cast<size_t>(row)];
    switch (vars.SubState) {
    case CommodityPENodeOpen:
        ParsePENodeRecord(type, row, line, depth, vars, keySeen);
        break;
    case UseModeOpen:
        ParseUseMode(type, row, line, depth, vars, keySeen);
        break;
    case AmmoListOpen:
    case LowAmmoOpen:
    case AmmoCategoryListOpen:
    case StartAmmoOpen:
        // The four states share one function, and the table entry tells it which column to fill
        // and how.
        ParseAmountList(type, *AmountListOfState(vars.SubState), line, depth, vars);
        break;
    case TechDataOpen:
        // TechData counts its lines in SubIndex3, apart from the indices that use modes work with.
        if (!ClosesTextList(line, "TechData", vars)) AddTextListLine(type.TechData, vars.SubIndex3, line);
        break;
    case DescriptionOpen:
        // The lines "A" and "B" give "A B ", with the last space kept.
        if (!ClosesTextList(line, "Description", vars)) type.Description += line + " ";
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        ParseBlockLevel(type, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

void ComTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen) {
    if (!CommodityTypes::HasRow(row)) return;
    CommodityRow& type = CommodityTypes::Types[static_cast<size_t>(row)];
    // Warns only if this block didn't name the key and no earlier one left an image. A key that
    // was named but gave no image is not reported here.
    if (keySeen[CargoImageSeen] == 0 && !type.CargoImage)
        LogParserWarning(depth, 0, "WARNING: No CargoImage loaded!");
    if (keySeen[TitleImageSeen] == 0 && !type.TitleImage)
        LogParserWarning(depth, 0, "WARNING: No TitleImage loaded!");
    if (keySeen[EquipImageSeen] == 0 && !type.EquipImage) {
        if (type.CargoImage) {
            // Both members now refer to the cargo picture, so centring EquipImage below acts on
            // that one.
            type.EquipImage = type.CargoImage;
            LogParserInfo(depth, 0, "No EquipImage loaded - Using CargoImage instead.");
        } else {
            LogParserWarning(depth, 0,
                             "WARNING: No EquipImage loaded and no CargoImage loaded to use instead!");
        }
    }
    // The default comes from Style, not from an image of this type's own, and the call below
    // centres it as well.
    if (!type.RadarImage) type.RadarImage = Style.HUDRadarComImgDefault;
    CentreIfLoaded(type.RadarImage);
    // Covers the case the branch above leaves out: EquipImage was named in the block but no image
    // came of it. The cargo picture is then used without a log entry.
    if (!type.EquipImage) type.EquipImage = type.CargoImage;
    // Done last, when the final picture is chosen. It may still be missing if there is no cargo
    // image either.
    CentreIfLoaded(type.EquipImage);
}
