/*
 * Turns the lines of a TURRETTYPE block into one turret row and completes that row when the block
 * ends. ParseTurretTypeLine sends each line by vars.SubState to the block level, the open weapon
 * node or one of the two ship type lists; commands at block level open those states and a closing
 * command inside them leads back. Plain keys are tried against a key table before the hand-written
 * branches. The end check must come after the last line because it uses the final values.
 */
#include "types/TurretTypes.h"

#include "core/CustomSound.h"
#include "core/Settings.h"
#include "platform/Image.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ShipTypes.h"
#include "types/TypeKeyTable.h"

#include <algorithm>

namespace {
enum : uint8_t { TurretBlockLevel = 0, WeaponNodeOpen = 1, InvalidTargetsList = 2, AINoTargetOverridesList = 3 };

const RecordList kWeaponNodeList{"WeaponNode", WeaponNodeOpen, true};

// Built on the first call and kept. A key listed here never reaches the hand-written branches of
// TurretParseBlockLevel, since the table is asked first.
const TypeKeyTable<TurretRow>& TurretTypeKeys() {
    using R = TurretRow;
    using K = TypeKey<R>;
    static const TypeKeyTable<R> keys{
        // Of its own: the block's end sets its handle for this type alone.
        K::Image("Image", &R::Image, K::OwnImage),
        K::Text("Name", &R::Name),
        K::Int("XHandle", &R::XHandle),
        K::Int("YHandle", &R::YHandle),
        K::Int("TargetRadius", &R::TargetRadius),
        K::Int("MaxEnergy", &R::MaxEnergy),
        K::Int("TurnSoundRange", &R::TurnSoundRange),
        K::Real("TurnSpeed", &R::TurnSpeed),
        K::Real("EnergyInc", &R::EnergyInc),
        K::Real("TargettingAccuracy", &R::TargettingAccuracy),
        K::Byte("SpecialColTargetting", &R::SpecialColTargetting),
        K::Byte("SmartTargetting", &R::SmartTargetting),
        K::Byte("PlayerControllable", &R::PlayerControllable),
    };
    return keys;
}

const TypeKeyTable<WeaponNodeRecord>& WeaponNodeKeys() {
    using N = WeaponNodeRecord;
    using K = TypeKey<N>;
    static const TypeKeyTable<N> keys{
        K::Int("XPos", &N::XPos),
        K::Int("YPos", &N::YPos),
        K::Int("Angle", &N::Angle),
        K::Int("AngleDelta", &N::AngleDelta),
    };
    return keys;
}

// The turn sound follows the resource rule with texts of its own ("Sound",
// not "Sfx").
void ReadTurnSound(SoundRef& column, std::string_view value, int32_t depth) {
    // The old sound is dropped before anything is loaded, so both "0" and a failed load leave the
    // type without a turn sound; only the failure is logged as an error.
    column.reset();
    if (value == "0") return;
    column = CustomSound::Load(ResourcePath(ResourceKind::Sfx, value), 0);
    if (column != nullptr) {
        LogParserInfo(depth, 0, "Sound loaded: " + std::string(value));
    } else {
        LogParserError(depth, 0, "ERROR: Can't load Sound: " + std::string(value));
    }
}

// "WeaponNode=New,weapon,slot type": the weapon is tested before the slot
// type. A failure names the number the node would have had.
void NewWeaponNode(TurretRow& row, int32_t rowIndex, std::string_view value, int32_t depth,
                   ParserVars& vars) {
    const std::string weapon = Trim(GetField(value, 2, ","));
    const std::string slotType = Trim(GetField(value, 3, ","));
    const std::string number = std::to_string(int64_t{row.WeaponNodeCount()} + 1);
    // Both IDs are checked before the row changes, so a rejected line adds no node and opens none.
    // Node keys that follow, such as XPos, are then read at block level and reported as unknown
    // lines.
    if (CommodityTypes::TypeExists(weapon) != 1) {
        LogParserWarning(depth, 0,
                         "WARNING: Can't load WeaponNode: Nr. " + number + ". '" + weapon +
                             "' is not a valid CommodityType");
        return;
    }
    if (EquipSlotTypes::TypeExists(slotType) != 1) {
        LogParserWarning(depth, 0,
                         "WARNING: Can't load WeaponNode: Nr. " + number + ". '" + slotType +
                             "' is not a valid EquipSlotType");
        return;
    }
    const int32_t count = row.WeaponNodeCount() + 1;
    // Resizes the same row that the reference row names, so back() below is the new node. The node
    // reference is taken after this call because growing the vector can move its records.
    TurretTypes::SetWeaponNodeCount(rowIndex, count);
    vars.SubIndex = count - 1;
    vars.SubState = WeaponNodeOpen;
    WeaponNodeRecord& node = row.WeaponNodes.back();
    node.WeaponType = CommodityTypes::GetTypeIndex(weapon);
    node.EquipSlotType = EquipSlotTypes::GetTypeIndex(slotType);
    const size_t item = static_cast<size_t>(node.WeaponType);
    // Commodity index 7 with 5 counts present grows the list to 8, the gap filled with 0. The
    // unsigned sum below wraps instead of overflowing.
    if (item >= row.WeaponTypeCount.size()) row.WeaponTypeCount.resize(item + 1, 0);
    row.WeaponTypeCount[item] = static_cast<int32_t>(static_cast<uint32_t>(row.WeaponTypeCount[item]) + 1u);
    LogParserInfo(depth, 0, "Loading new WeaponNode: Nr. " + number + ". WeaponType: '" + weapon + "'");
}

void ParseWeaponNodeRecord(TurretRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                           ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (WeaponNodeKeys().ReadRecord(row.WeaponNodes, vars.SubIndex, kWeaponNodeList, line, rowIndex, key,
                                    value, depth, 1, keySeen))
        return;
    if (EqualsNoCase(key, "WeaponNode")) {
        // "New" inside an open node adds nothing: only "End" means anything here.
        RecordListCloseCommand(value, vars.SubState);
    } else if (EqualsNoCase(key, "SequenceNum")) {
        // ReadRecord makes this check for table keys; here it has to be made by hand, as it guards
        // the subscript below.
        if (!CheckRecordIndex(kWeaponNodeList, line, vars.SubIndex, row.WeaponNodes, depth, 1)) return;
        int32_t sequence = StrToInt(value);
        if (sequence < 0) {
            sequence = 0;
            LogParserWarning(depth, 1, "WARNING: SequenceNum below 0. Re-set to 0.");
        }
        row.WeaponNodes[static_cast<size_t>(vars.SubIndex)].SequenceNum = sequence;
    } else {
        WarnUnknownLine(line, depth, 1);
    }
}

// A line of the invalid-target or override list: ","-separated entries, each
// a ship type ID alone (1) or with "=" and a value (its low byte), up to the
// first entry without an ID.
void TurretParseShipTypeList(TurretRow& row, const std::string& line, int32_t depth, bool invalidTargets) {
    std::vector<uint8_t>& list = invalidTargets ? row.InvalidTargets : row.AINoTargetOverrides;
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        // This is the loop's only exit: "A,,B" sets A and never reaches B. An unknown ID skips
        // just its own entry.
        if (id.empty()) break;
        if (ShipTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, 2,
                             invalidTargets
                                 ? "WARNING: Can't set invalid Target: '" + id + "'. Shiptype not found"
                                 : "WARNING: Can't set AINoTargetOverride: '" + id + "'. Shiptype not found");
            continue;
        }
        // "A" gives 1, "A=0" gives 0 and "A=257" gives 1, the low byte. A later entry for the same
        // ship type overwrites an earlier one.
        const uint8_t flag =
            entry.find('=') == std::string::npos ? 1 : ValueToByte(Trim(GetField(entry, 2, "=")));
        const size_t shipType = static_cast<size_t>(ShipTypes::GetTypeIndex(id));
        if (shipType >= list.size()) list.resize(shipType + 1, 0);
        list[shipType] = flag;
    }
}

void TurretParseBlockLevel(TurretRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (TurretTypeKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "TurnSound")) {
        ReadTurnSound(row.TurnSound, value, depth);
    } else if (EqualsNoCase(key, "WeaponNode")) {
        // "New" is caught before RecordListCommand because it carries a weapon and a slot type,
        // which have to be checked, stored in the node and counted.
        if (EqualsNoCase(Trim(GetField(value, 1, ",")), "new")) {
            NewWeaponNode(row, rowIndex, value, depth, vars);
            return;
        }
        RecordListCommand(kWeaponNodeList, value, row.WeaponNodes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { TurretTypes::SetWeaponNodeCount(rowIndex, n); });
        // The per-weapon counts always equal the nodes there are.
        if (EqualsNoCase(value, "resetall"))
            std::fill(row.WeaponTypeCount.begin(), row.WeaponTypeCount.end(), 0);
    } else if (EqualsNoCase(key, "InvalidTargets")) {
        FlatListOpenCommand("invalid Targets", value, vars.SubState, InvalidTargetsList, depth, 0);
    } else if (EqualsNoCase(key, "AINoTargetOverrides")) {
        FlatListOpenCommand("AINoTargetOverrides", value, vars.SubState, AINoTargetOverridesList, depth, 0);
    } else if (!IsBlockEndKey(key, "[/TURRETTYPE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}
} // namespace

// The parser grows a list only as far as the highest index it meets, so rows can differ in length
// until this evens them out.
uint8_t TurretTypes::ResizeCrossTables() {
    for (TurretRow& row : Types) {
        ResizeCrossColumn(row.InvalidTargets, ShipTypes::TypeCount());
        ResizeCrossColumn(row.AINoTargetOverrides, ShipTypes::TypeCount());
        ResizeCrossColumn(row.WeaponTypeCount, CommodityTypes::TypeCount());
    }
    return 1;
}

// A negative count is treated as 0; cast directly to size_t it would become a huge size.
// WeaponTypeCount is not touched here, so callers that add or remove nodes must adjust it
// themselves.
uint8_t TurretTypes::SetWeaponNodeCount(int32_t type, int32_t count) {
    if (HasRow(type))
        Types[static_cast<size_t>(type)].WeaponNodes.resize(static_cast<size_t>(std::max(count, 0)));
    return 1;
}

uint8_t ParseTurretTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                            KeySeenFlags& keySeen) {
    // A line for a row outside the table is dropped, and the result is still 1. The reference
    // taken next must stay valid through the handlers, which resize vectors inside the row and not
    // Types itself.
    if (!TurretTypes::HasRow(row)) return 1;
    TurretRow& type = TurretTypes::Types[static_cast<size_t>(row)];
    switch (vars.SubState) {
    case WeaponNodeOpen:
        ParseWeaponNodeRecord(type, row, line, depth, vars, keySeen);
        break;
    case InvalidTargetsList:
    case AINoTargetOverridesList: {
        const bool invalidTargets = vars.SubState == InvalidTargetsList;
        // The list's own name has to be tested first; otherwise its closing line would be read as
        // an entry and looked up as a ship type ID.
        if (EqualsNoCase(LineKey(line), invalidTargets ? "InvalidTargets" : "AINoTargetOverrides")) {
            FlatListCloseCommand(LineValue(line), vars.SubState);
        } else {
            TurretParseShipTypeList(type, line, depth, invalidTargets);
        }
        break;
    }
    default:
        // A list state that another kind of block left open means nothing here.
        TurretParseBlockLevel(type, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

void TurretTypeBlockEndCheck(int32_t row, int32_t /*depth*/, const KeySeenFlags& /*keySeen*/) {
    if (!TurretTypes::HasRow(row)) return;
    TurretRow& t = TurretTypes::Types[static_cast<size_t>(row)];
    // The handle waits for the block's end because XHandle and YHandle may stand after Image in
    // the block.
    if (t.Image != nullptr) t.Image->SetHandle(static_cast<float>(t.XHandle), static_cast<float>(t.YHandle));
    // Exactly 0 is the marker for no accuracy of its own, so a block cannot ask for an accuracy of
    // 0.
    if (t.TargettingAccuracy == 0.0f) t.TargettingAccuracy = General.DefaultTargettingAccuracy;
}
