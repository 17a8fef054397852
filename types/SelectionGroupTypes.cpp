/*
 * Reads the blocks that define weapon groups and answers which mounted items a group's filters
 * accept. ParseSelGroupLine sends each line by vars.SubState to the block level, a filter list or
 * the use-against list, and these write straight into the group's row. The unions of the filters
 * and the average use-against values are computed on first request and kept in caches shared by
 * the whole class. List lines do not drop these caches, so entries read after a cache was built
 * show in it only after a reset or resize has dropped it.
 */
#include "types/SelectionGroupTypes.h"

#include "core/Geometry.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"
#include "types/TypeKeyTable.h"

#include <algorithm>

namespace {
enum : uint8_t { SelectionGroupBlockLevel = 0, ComTypeListOpen = 1, EsTypeListOpen = 2, UseAgainstListOpen = 3 };

// The list lines log one level below the lists' own lines.
constexpr int32_t kListLineLevel = 2;

const TypeKeyTable<SelectionGroupRow>& SelGroupKeys() {
    using R = SelectionGroupRow;
    using K = TypeKey<R>;
    static const TypeKeyTable<R> keys{
        K::Text("Name", &R::Name),
        K::Byte("ActivateKeyMode", &R::ActivateKeyMode),
        K::Byte("AIUseForMining", &R::AIUseForMining),
        K::Image("WeaponSelectionImage", &R::WeaponSelectionImage, K::SharedCentredImage),
    };
    return keys;
}

// The union of one filter over all groups, one entry per type of its kind.
std::vector<uint8_t> Union(std::vector<uint8_t> SelectionGroupRow::*list, int32_t typeCount) {
    // The type count sets the length, not the lists: a shorter list counts as 0 for the rest and
    // entries past the count are ignored. With 3 types, {1,0} and {0,0,1,1} give {1,0,1}.
    std::vector<uint8_t> all(static_cast<size_t>(std::max(typeCount, 0)), 0);
    for (const SelectionGroupRow& group : SelectionGroup::Types) {
        const std::vector<uint8_t>& entries = group.*list;
        for (size_t i = 0; i < std::min(all.size(), entries.size()); ++i)
            if (entries[i] == 1) all[i] = 1;
    }
    return all;
}

// Sets the entry of a listed type to 1; the list grows when the type came
// after its last resize.
void List(std::vector<uint8_t>& list, int32_t index) {
    const size_t at = static_cast<size_t>(index);
    // Index 4 in a list of 2 makes it 5 long, with entries 2 and 3 at 0. The index must not be
    // negative, which is why callers check TypeExists first.
    if (at >= list.size()) list.resize(at + 1, 0);
    list[at] = 1;
}

// A commodity or slot type filter line: ","-separated IDs up to the first empty one.
void ParseSelectionListLine(SelectionGroupRow& row, const std::string& line, int32_t depth,
                            bool commodities) {
    for (int n = 1;; ++n) {
        const std::string id = Trim(GetField(line, n, ","));
        if (id.empty()) break;
        if (commodities && CommodityTypes::TypeExists(id) == 1) {
            List(row.ComTypeList, CommodityTypes::GetTypeIndex(id));
        } else if (!commodities && EquipSlotTypes::TypeExists(id) == 1) {
            List(row.EsTypeList, EquipSlotTypes::GetTypeIndex(id));
        } else {
            LogParserWarning(depth, kListLineLevel,
                             std::string("WARNING: Can't set Selectiongroup-Entry for ") +
                                 (commodities ? "Commodity" : "EquipSlotType") + ": '" + id +
                                 "'. Type not found");
        }
    }
}

// A use-against line: ","-separated "ship type=value" entries up to the first
// without an ID; values are held to 0 to 100.
void ParseUseAgainstLine(SelectionGroupRow& row, const std::string& line, int32_t depth) {
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        if (id.empty()) break;
        if (ShipTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kListLineLevel,
                             "WARNING: Can't set UseAgainst-Entry for Ship: '" + id + "'. Type not found");
            // Only this entry is lost; the rest of the line is still read.
            continue;
        }
        int32_t value = StrToInt(Trim(GetField(entry, 2, "=")));
        // The value is clamped before it is stored: 150 becomes 100 and -5 becomes 0, each with an
        // info line.
        if (value > 100) {
            value = 100;
            LogParserInfo(depth, kListLineLevel,
                          "UseAgainst-Entry for Ship: '" + id + "' is above 100. Set back to 100.");
        } else if (value < 0) {
            value = 0;
            LogParserInfo(depth, kListLineLevel,
                          "UseAgainst-Entry for Ship: '" + id + "' is below 0. Set back to 0.");
        }
        const size_t shipType = static_cast<size_t>(ShipTypes::GetTypeIndex(id));
        if (shipType >= row.UseAgainstList.size()) row.UseAgainstList.resize(shipType + 1, 0);
        row.UseAgainstList[shipType] = value;
    }
}

void SelectionGroupParseBlockLevel(SelectionGroupRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (SelGroupKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    // One key serves both filters and the reset: ComType and EsType change the state for the lines
    // that follow, while Reset acts at once and leaves the state at the block level.
    if (EqualsNoCase(key, "SelectionList")) {
        if (EqualsNoCase(value, "ComType")) {
            vars.SubState = ComTypeListOpen;
            LogParserInfo(depth, 0, "Loading ComType-SelectionList...");
        } else if (EqualsNoCase(value, "EsType")) {
            vars.SubState = EsTypeListOpen;
            LogParserInfo(depth, 0, "Loading EsType-SelectionList...");
        } else if (EqualsNoCase(value, "Reset")) {
            // Filter lines only set entries to 1, so a block that redefines a group needs this to
            // remove types set earlier. It also clears lists read before it in the same block.
            SelectionGroup::ClearSelectionList(rowIndex);
            LogParserInfo(depth, 0, "'SelectionList=Reset' --> SelectionList cleared!");
        }
    } else if (EqualsNoCase(key, "UseAgainstList")) {
        if (EqualsNoCase(value, "New")) {
            vars.SubState = UseAgainstListOpen;
            LogParserInfo(depth, 0, "Loading UseAgainstList...");
        }
    } else if (!IsBlockEndKey(key, "[/SELGROUP]")) {
        WarnUnknownLine(line, depth, 0);
    }
}
} // namespace

uint8_t SelectionGroupTypes::ShipSlotMatches(int32_t equipSlotType, int32_t content,
                                             const std::vector<uint8_t>& comList,
                                             const std::vector<uint8_t>& esList) {
    // Content is the commodity index plus 1, so 5 stands for commodity 4, and 0 would ask for
    // commodity -1.
    if (content <= 0) return 0; // an empty slot
    return FiltersAccept(content - 1, equipSlotType, comList, esList);
}

const std::vector<int32_t>& SelectionGroupTypes::GetAverageUseAgainst() {
    if (!AverageUseAgainstCache) {
        std::vector<int32_t> average(static_cast<size_t>(std::max(ShipTypes::TypeCount(), 0)), 0);
        // Without groups the mean is undefined: every entry stays 0.
        if (TypeCount() > 0) {
            for (size_t shipType = 0; shipType < average.size(); ++shipType) {
                double sum = 0.0;
                for (const SelectionGroupRow& group : Types)
                    sum += ListEntryOrDefault(group.UseAgainstList, static_cast<int32_t>(shipType));
                // The sum is a double, so the division keeps the fraction for Round: 75 and 0 over
                // two groups give 37.5, stored as 38. Groups that do not list the ship type still
                // count in the divisor.
                average[shipType] = Round(sum / TypeCount());
            }
        }
        AverageUseAgainstCache = std::move(average);
    }
    // The reference points into the cache and becomes invalid at the next DropCaches, so callers
    // must not keep it across a reset or resize.
    return *AverageUseAgainstCache;
}

const std::vector<uint8_t>& SelectionGroupTypes::GetAllComTypes() {
    // The optional tells "not built" from an empty result, so a union over 0 types is cached as
    // well.
    if (!AllComTypesCache)
        AllComTypesCache = Union(&SelectionGroupRow::ComTypeList, CommodityTypes::TypeCount());
    return *AllComTypesCache;
}

const std::vector<uint8_t>& SelectionGroupTypes::GetAllEsTypes() {
    if (!AllEsTypesCache)
        AllEsTypesCache = Union(&SelectionGroupRow::EsTypeList, EquipSlotTypes::TypeCount());
    return *AllEsTypesCache;
}

uint8_t SelectionGroupTypes::ClearSelectionList(int32_t group) {
    if (HasRow(group)) {
        SelectionGroupRow& row = Types[static_cast<size_t>(group)];
        // The entries are zeroed, not removed, because an empty list stands for the union of all
        // groups: a cleared group must accept nothing, not everything the others accept.
        std::fill(row.ComTypeList.begin(), row.ComTypeList.end(), 0);
        std::fill(row.EsTypeList.begin(), row.EsTypeList.end(), 0);
    }
    DropCaches();
    return 1;
}

uint8_t SelectionGroupTypes::ResizeCrossTables() {
    for (SelectionGroupRow& row : Types) {
        ResizeCrossColumn(row.ComTypeList, CommodityTypes::TypeCount());
        ResizeCrossColumn(row.EsTypeList, EquipSlotTypes::TypeCount());
        ResizeCrossColumn(row.UseAgainstList, ShipTypes::TypeCount());
    }
    // The cached lists have the length of the old type counts and would not cover new types.
    DropCaches();
    return 1;
}

void SelectionGroupTypes::ResizeRows(int32_t /*oldCount*/) {
    // Even a new group without entries changes the average, since it raises the divisor: 100 over
    // one group becomes 50 over two.
    DropCaches();
}

void SelectionGroupTypes::DropCaches() {
    // A TurretNodeFilter built from empty lists points straight at the cached unions, so it must
    // not be used after this.
    AllComTypesCache.reset();
    AllEsTypesCache.reset();
    AverageUseAgainstCache.reset();
}

uint8_t ParseSelGroupLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    if (!SelectionGroup::HasRow(row)) return 1;
    SelectionGroupRow& group = SelectionGroup::Types[static_cast<size_t>(row)];
    switch (vars.SubState) {
    case ComTypeListOpen:
    case EsTypeListOpen:
        // While a list is open, its key goes to the close command, so "SelectionList=Reset" does
        // not reach the reset at the block level here.
        if (EqualsNoCase(LineKey(line), "SelectionList")) {
            FlatListCloseCommand(LineValue(line), vars.SubState);
        } else {
            ParseSelectionListLine(group, line, depth, vars.SubState == ComTypeListOpen);
        }
        break;
    case UseAgainstListOpen:
        if (EqualsNoCase(LineKey(line), "UseAgainstList")) {
            FlatListCloseCommand(LineValue(line), vars.SubState);
        } else {
            ParseUseAgainstLine(group, line, depth);
        }
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        SelectionGroupParseBlockLevel(group, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}
