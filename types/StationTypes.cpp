/*
 * Fills station rows from the lines of a STATIONTYPE block and keeps their lists at the right
 * size. ParseStationTypeLine takes one line at a time and picks a handler by vars.SubState. While
 * no list is open, ParseTypeKeys stores plain values or opens a list, and the opened list then
 * receives the lines until its own key closes it. vars.SubIndex carries the open record from line
 * to line, and keySeen carries which image keys were met. ResizeCrossTables must run once the
 * commodity, trade offer and ship types are counted, because values for entries beyond the current
 * sizes are not stored. StationBlockEndCheck comes last, since it fills defaults and uses values
 * that may appear anywhere in the block.
 */
#include "types/StationTypes.h"

#include "core/ColorHelpers.h"
#include "core/Settings.h"
#include "types/BGObjectTypes.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationSpecialEvents.h"
#include "types/TypeKeyTable.h"

#include <algorithm>
#include <span>

namespace {
// Values of vars.SubState while a station block is read. They share the number range with
// kSpecialEventOpen, and ParseStationTypeLine switches over both, so a new state needs a number
// that neither uses.
enum : uint8_t {
    TypeKeys = 0,
    CommodityInfoOpen = 1,
    ShipTradeOffersList = 2,
    ShipCreationListOpen = 3,
    // 4 is a SpecialEvent record (kSpecialEventOpen)
    StationPENodeOpen = 5,
    BGONodeOpen = 6,
};
// Positions in KeySeenFlags. StationKeys ties them to the Image and ScannerImage keys, and
// StationBlockEndCheck reads the same positions to decide on its warnings.
enum : int8_t { ImageFlag = 0, ScannerImageFlag = 1 };

// Used only for reading the keys of an entry that is already open. OpenCommodityInfo does the
// opening itself, because the index comes from a commodity ID and not from a running record
// number.
const RecordList kCommodityInfoEntry{"CommodityInfo", CommodityInfoOpen};
const RecordList kStationPENodeList{"PENode", StationPENodeOpen, false};
const RecordList kBGONodeList{"BGONode", BGONodeOpen, false};

// Clamps before the cast: -1 becomes 0, where a bare cast to size_t would give a huge number and
// make the resize throw.
size_t StationCountAsSize(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

// The result is null when there is no such row, so each caller tests it before use.
StationRow* StationRowOf(int32_t type) {
    return StationTypes::MutableRowOrNull(type);
}

// Keys whose value goes straight into a field of the row. Keys that open a list or need a lookup
// in another type table are handled in ParseTypeKeys instead.
const TypeKeyTable<StationRow>& StationKeys() {
    using K = TypeKey<StationRow>;
    // Built on the first call and shared by all later ones. The divided keys are written in whole
    // units in the data: a GUISaturationAdd of 25 is stored as 0.25, and a GUIAlphaAdd of 51 as
    // 0.2. GUIHueAdd is stored without a divisor.
    static const TypeKeyTable<StationRow> keys{
        K::Image("Image", &StationRow::Image, K::OwnImage).SetsFlag(ImageFlag),
        K::Image("RadarImage", &StationRow::RadarImage, K::OwnImage),
        K::Image("ScannerImage", &StationRow::ScannerImage, K::SharedCentredImage).SetsFlag(ScannerImageFlag),
        K::Image("LandingBGImage", &StationRow::LandingBGImage, K::SharedCentredImage),
        K::Image("TradeMenuBGImage", &StationRow::TradeMenuBGImage, K::SharedCentredImage),
        K::Image("EquipMenuBGImage", &StationRow::EquipMenuBGImage, K::SharedCentredImage),
        K::Image("RepairMenuBGImage", &StationRow::RepairMenuBGImage, K::SharedCentredImage),
        K::Image("ShipTradeMenuBGImage", &StationRow::ShipTradeMenuBGImage, K::SharedCentredImage),
        K::Sound("LandingAmbientSound", &StationRow::LandingAmbientSound, 1),
        K::Image("CustomEquipSlotBG", &StationRow::CustomEquipSlotBG, K::OwnCentredImage),
        K::Image("CustomEquipSlotBGHL", &StationRow::CustomEquipSlotBGHL, K::OwnCentredImage),
        K::Image("CustomEquipSlotBGHL2", &StationRow::CustomEquipSlotBGHL2, K::OwnCentredImage),
        K::Real("GUIHueAdd", &StationRow::GUIHueAdd),
        K::RealDivided("GUISaturationAdd", &StationRow::GUISaturationAdd, 100.0f),
        K::RealDivided("GUIBrightnessAdd", &StationRow::GUIBrightnessAdd, 100.0f),
        K::RealDivided("GUIAlphaAdd", &StationRow::GUIAlphaAdd, 255.0f),
        K::Byte("IsDock", &StationRow::IsDock),
        K::Byte("DockType", &StationRow::DockType),
        K::Range("ShipCreationDelay", &StationRow::ShipCreationDelayMin, &StationRow::ShipCreationDelayMax),
        K::Text("TypeName", &StationRow::TypeName),
        K::Int("XHandle", &StationRow::XHandle),
        K::Int("YHandle", &StationRow::YHandle),
        K::Int("MaxLanded", &StationRow::MaxLanded),
        K::Int("LandingZoneX", &StationRow::LandingZoneX),
        K::Int("LandingZoneY", &StationRow::LandingZoneY),
        K::Int("LandingZoneRadius", &StationRow::LandingZoneRadius),
        K::Int("RandomDefault", &StationRow::RandomDefault),
        K::Int("SESysEventTime", &StationRow::SESysEventTime),
    };
    return keys;
}

// Keys of one commodity entry. A ProdDelay of 0 can be read here, but it does not outlast the
// block, as StationBlockEndCheck raises it to 1.
const TypeKeyTable<StationCommodityInfo>& CommodityInfoKeys() {
    using K = TypeKey<StationCommodityInfo>;
    static const TypeKeyTable<StationCommodityInfo> keys{
        K::Int("StartMinAmount", &StationCommodityInfo::StartMinAmount),
        K::Int("StartMaxAmount", &StationCommodityInfo::StartMaxAmount),
        K::Real("PriceMult", &StationCommodityInfo::PriceMult),
        K::Int("Production", &StationCommodityInfo::Production),
        K::Int("ProdTarget", &StationCommodityInfo::ProdTarget),
        K::Int("ProdDelay", &StationCommodityInfo::ProdDelay),
        K::Byte("TradeMode", &StationCommodityInfo::TradeMode),
    };
    return keys;
}

// Keys common to both node lists. Type is left out because its name is looked up in a different
// table for each list, which ParseNodeLine does.
const TypeKeyTable<StationNode>& NodeKeys() {
    using K = TypeKey<StationNode>;
    static const TypeKeyTable<StationNode> keys{
        K::Int("XPos", &StationNode::XPos),
        K::Int("YPos", &StationNode::YPos),
        K::Int("Angle", &StationNode::Angle),
    };
    return keys;
}

// Opens the entry of the commodity named on the line. Entries are indexed by commodity type, so
// naming the same commodity twice reopens the same entry and later keys overwrite earlier ones. On
// a missing or unknown name the state stays as it was, and the next lines are still read as keys
// of the block.
void OpenCommodityInfo(const std::string& line, int32_t depth, ParserVars& vars) {
    // Only a missing second field is empty: a value of blanks names the commodity "".
    if (GetField(line, 2, "=").empty()) {
        LogParserWarning(depth, 0, "WARNING: Empty Commoditytype detected. Ignoring Entry.");
        return;
    }
    const std::string id = LineValue(line);
    if (CommodityTypes::TypeExists(id) != 1) {
        LogParserWarning(depth, 0,
                         "WARNING: Unrecognized Commoditytype detected: '" + id + "'. Ignoring Entry.");
        return;
    }
    // The index is taken only after TypeExists has confirmed the name. It must be set along with
    // the state, because ParseCommodityInfoLine uses it to find the entry that the following lines
    // fill.
    vars.SubIndex = CommodityTypes::GetTypeIndex(id);
    LogParserInfo(depth, 0, "Loading Commodityinfo: " + CommodityTypes::TypeID(vars.SubIndex));
    vars.SubState = CommodityInfoOpen;
}

// Handles a line while no list is open. The key table is tried first, and only a key it does not
// take reaches the list commands, which may change vars.SubState and so redirect the next line.
void ParseTypeKeys(StationRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                   ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (StationKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    // The lists log their key as the game spells it, whatever case the line used.
    if (EqualsNoCase(key, "ShipCreationList")) {
        FlatListOpenCommand("ShipCreationList", value, vars.SubState, ShipCreationListOpen, depth, 0);
    } else if (EqualsNoCase(key, "CommodityInfo")) {
        OpenCommodityInfo(line, depth, vars);
    } else if (EqualsNoCase(key, "ShipTradeOffers")) {
        FlatListOpenCommand("ShipTradeOffers", value, vars.SubState, ShipTradeOffersList, depth, 0);
    } else if (EqualsNoCase(key, "Fractions")) {
        // Fractions fit on a single line, so this key opens no list and leaves the state alone.
        FractionTypes::ReadFractionList(row.Fractions, value, depth);
    } else if (EqualsNoCase(key, "SpecialEvent")) {
        // The callback resizes row.SpecialEvents through the row index, so it acts on the same
        // vector that is passed in. References to single records must not be kept across this
        // call, since a resize can move them.
        RecordListCommand(kSpecialEventList, value, row.SpecialEvents, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { StationTypes::SetSpecialEventCount(rowIndex, n); });
        // The inner list state may have been left by a block of another kind.
        if (vars.SubState == kSpecialEventOpen) vars.SubState2 = 0;
    } else if (EqualsNoCase(key, "PENode")) {
        RecordListCommand(kStationPENodeList, value, row.PENodes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { StationTypes::SetPENodeCount(rowIndex, n); });
    } else if (EqualsNoCase(key, "BGONode")) {
        RecordListCommand(kBGONodeList, value, row.BGONodes, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { StationTypes::SetBGONodeCount(rowIndex, n); });
    } else if (!IsBlockEndKey(key, "[/STATIONTYPE]")) {
        // The closing tag of the block also arrives here as a line, and is passed over without a
        // warning.
        WarnUnknownLine(line, depth, 0);
    }
}

// Handles a line while a commodity entry is open. vars.SubIndex still holds the commodity index
// set by OpenCommodityInfo and selects the element of row.CommodityInfo to fill.
void ParseCommodityInfoLine(StationRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                            ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (CommodityInfoKeys().ReadRecord(row.CommodityInfo, vars.SubIndex, kCommodityInfoEntry, line, rowIndex,
                                       key, value, depth, 1, keySeen))
        return;
    // Another value than End is ignored: an entry cannot open inside another.
    if (EqualsNoCase(key, "CommodityInfo")) {
        RecordListCloseCommand(value, vars.SubState);
    } else {
        WarnUnknownLine(line, depth, 1);
    }
}

// The entries of a ShipTradeOffers or ShipCreationList line: "ID=value" separated
// by ",", taken until one has an empty ID.
void ParseOfferOrCreationList(StationRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    // Both lists share this function, so the state decides which key closes the list, which table
    // resolves the IDs and which vector takes the values.
    const bool offers = vars.SubState == ShipTradeOffersList;
    if (EqualsNoCase(LineKey(line), offers ? "ShipTradeOffers" : "ShipCreationList")) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    // Fields count from 1. With "A=5, B=2,,C=1" the loop stores A and B, then stops at the empty
    // third entry, so C is not read.
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        if (id.empty()) break;
        const std::string value = Trim(GetField(entry, 2, "="));
        if (offers) {
            if (ShipTradeOfferTypes::TypeExists(id) == 1) {
                // The vector is indexed by trade offer type. The size test skips an offer that the
                // row has no slot for yet, and a negative index would turn into a huge size_t and
                // fail the same test.
                const size_t at = static_cast<size_t>(ShipTradeOfferTypes::GetTypeIndex(id));
                if (at < row.ShipTradeOffers.size()) row.ShipTradeOffers[at] = ValueToReal(value);
            } else {
                LogParserWarning(depth, 1,
                                 "WARNING: Can't set ShipTradeOffer '" + id + "'. ShipTradeOffer not found.");
            }
        } else if (ShipTypes::TypeExists(id) == 1) {
            // Three cases stay distinct in the creation list: a ship that is not named keeps the 0
            // from ResizeCrossTables, "A=20" stores 20, and "A" or "A=" without a number stores
            // -1.
            const size_t at = static_cast<size_t>(ShipTypes::GetTypeIndex(id));
            if (at < row.ShipCreationList.size())
                row.ShipCreationList[at] = value.empty() ? -1 : StrToInt(value);
        } else {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set ShipCreationChance for '" + id + "'. Shiptype not found.");
        }
    }
}

// A line of an open PENode or BGONode record.
void ParseNodeLine(StationRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                   ParserVars& vars, KeySeenFlags& keySeen) {
    // The state tells the two node lists apart. List description, vector, lookup table and warning
    // text must all follow this one choice, or a node would end up with an index from the wrong
    // type table.
    const bool emitter = vars.SubState == StationPENodeOpen;
    const RecordList& list = emitter ? kStationPENodeList : kBGONodeList;
    std::vector<StationNode>& nodes = emitter ? row.PENodes : row.BGONodes;
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // The list's own key is tested before the node keys and never reaches them, whatever its
    // value.
    if (EqualsNoCase(key, list.Key)) {
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    if (NodeKeys().ReadRecord(nodes, vars.SubIndex, list, line, rowIndex, key, value, depth, 1, keySeen))
        return;
    if (!EqualsNoCase(key, "Type")) {
        WarnUnknownLine(line, depth, 1);
        return;
    }
    // The index check guards the subscript below, and it runs first so that it also happens for a
    // line without a value. An empty value leaves Type unchanged.
    if (!CheckRecordIndex(list, line, vars.SubIndex, nodes, depth, 1) || value.empty()) return;
    // Type holds an index into particle emitter types for PENodes and into background object types
    // for BGONodes, so it has meaning only together with the vector it sits in.
    const TypeLookup table = emitter ? LookupOf<ParticleEmitterTypes> : LookupOf<BGObjectTypes>;
    if (table.TypeExists(value) == 1) {
        nodes[static_cast<size_t>(vars.SubIndex)].Type = table.GetTypeIndex(value);
        return;
    }
    // SubIndex counts from 0 and the message from 1, so index 0 is reported as Nr. 1. Widening to
    // 64 bits first keeps the addition from overflowing.
    const std::string number = std::to_string(int64_t{vars.SubIndex} + 1);
    LogParserWarning(depth, 1,
                     emitter ? "WARNING: Can't set Type for PENode Nr. " + number +
                                   ". ParticleEmitterType '" + value + "' not found."
                             : "WARNING: Can't set Type for BGONode Nr. " + number + ". BGObjectType '" +
                                   value + "' not found.");
}

// The position in the list is the type number, so reordering the names changes what every stored
// number means. Case is ignored, the first match wins, and -1 means no match.
int32_t FindName(std::span<const std::string_view> names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (EqualsNoCase(names[i], name)) return static_cast<int32_t>(i);
    return -1;
}
} // namespace

// Gives each station one slot per commodity, trade offer and ship type. Slots that already exist
// keep their values, new ones start at defaults, and a smaller count cuts off the end. With 3
// commodities, each CommodityInfo has the indices 0 to 2.
uint8_t StationTypes::ResizeCrossTables() {
    const size_t commodities = StationCountAsSize(CommodityTypes::TypeCount());
    const size_t offers = StationCountAsSize(ShipTradeOfferTypes::TypeCount());
    const size_t ships = StationCountAsSize(ShipTypes::TypeCount());
    for (StationRow& row : Types) {
        row.CommodityInfo.resize(commodities);
        row.ShipTradeOffers.resize(offers, 0.0f);
        row.ShipCreationList.resize(ships, 0);
    }
    return 1;
}

// Records below the new count are kept. A negative count empties the list, and an unknown type
// changes nothing, yet the result is 1 in all cases.
uint8_t StationTypes::SetPENodeCount(int32_t type, int32_t count) {
    if (StationRow* row = StationRowOf(type)) row->PENodes.resize(StationCountAsSize(count));
    return 1;
}

uint8_t StationTypes::SetBGONodeCount(int32_t type, int32_t count) {
    if (StationRow* row = StationRowOf(type)) row->BGONodes.resize(StationCountAsSize(count));
    return 1;
}

uint8_t StationTypes::SetSpecialEventCount(int32_t type, int32_t count) {
    if (StationRow* row = StationRowOf(type)) row->SpecialEvents.resize(StationCountAsSize(count));
    return 1;
}

// Sets both counts together, so a caller that wants to change one must pass the current size for
// the other. The event index counts from 0, and one outside the station's events is ignored, again
// with result 1.
uint8_t StationTypes::SetTriggerActionCount(int32_t type, int32_t event, int32_t triggerCount,
                                            int32_t actionCount) {
    StationRow* row = StationRowOf(type);
    if (row == nullptr || event < 0 || event >= row->SpecialEventCount()) return 1;
    SpecialEventRecord& record = row->SpecialEvents[static_cast<size_t>(event)];
    record.Triggers.resize(StationCountAsSize(triggerCount));
    record.Actions.resize(StationCountAsSize(actionCount));
    return 1;
}

// Gives -1 for an unknown name, so the result needs a test before it is used as an index. The same
// holds for ActionTypeFromName.
int32_t StationTypes::TriggerTypeFromName(std::string_view name) {
    return FindName(kTriggerTypeNames, name);
}

int32_t StationTypes::ActionTypeFromName(std::string_view name) {
    return FindName(kActionTypeNames, name);
}

// Entry point for each line of a block. The row is looked up again every time, so no pointer has
// to survive between lines, and a line for a row that does not exist is dropped. The result is 1
// either way.
uint8_t ParseStationTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                             KeySeenFlags& keySeen) {
    StationRow* station = StationRowOf(row);
    if (station == nullptr) return 1;
    // The state left by the previous line decides who reads this one. While a list is open, a key
    // such as Image goes to the list's handler and not to the station's own keys.
    switch (vars.SubState) {
    case CommodityInfoOpen:
        ParseCommodityInfoLine(*station, row, line, depth, vars, keySeen);
        break;
    case ShipTradeOffersList:
    case ShipCreationListOpen:
        ParseOfferOrCreationList(*station, line, depth, vars);
        break;
    case kSpecialEventOpen:
        ParseSpecialEventLine(*station, row, line, depth, vars, keySeen);
        break;
    case StationPENodeOpen:
    case BGONodeOpen:
        ParseNodeLine(*station, row, line, depth, vars, keySeen);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        ParseTypeKeys(*station, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

// Finishes a station after its last line. An image warning needs both conditions: the key was not
// seen in this block and the row holds no picture, so a picture already present in the row keeps
// it silent.
void StationBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen) {
    StationRow* station = StationRowOf(row);
    if (station == nullptr) return;
    if (keySeen[ScannerImageFlag] == 0 && station->ScannerImage == nullptr)
        LogParserWarning(depth, 0, "WARNING: No ScannerImage loaded!");
    if (keySeen[ImageFlag] == 0 && station->Image == nullptr)
        LogParserWarning(depth, 0, "WARNING: No Image loaded!");
    // Runs over all commodities, including those the block did not name. Only an exact 0 becomes
    // 1; other values, negative ones too, stay.
    for (StationCommodityInfo& info : station->CommodityInfo)
        if (info.ProdDelay == 0) info.ProdDelay = 1;
    // The handle is set here and not while reading, because XHandle and YHandle may follow the
    // Image key in the block.
    if (station->Image != nullptr)
        station->Image->SetHandle(static_cast<float>(station->XHandle), static_cast<float>(station->YHandle));
    // The default can itself be null, hence the second test. When it is used, stations without a
    // radar image of their own share the one picture, and MidHandle acts on that shared picture.
    if (station->RadarImage == nullptr) station->RadarImage = Style.HUDRadarStatImgDefault;
    if (station->RadarImage != nullptr) MidHandle(station->RadarImage);
}
