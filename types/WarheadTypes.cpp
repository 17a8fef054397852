/*
 * Reads warhead type blocks and works out how much damage passes an armor layer. Each line goes
 * either to the block-level parser or to the list parser, chosen by vars.SubState, which persists
 * between lines. Both lists are indexed by armor type, so ResizeCrossTables must run once the
 * armor types are registered and before list lines are parsed. DamageThroughLayer later reads the
 * same lists.
 */
#include "types/WarheadTypes.h"

#include "types/ArmorTypes.h"
#include "types/TypeKeyTable.h"

#include <algorithm>
#include <cmath>

namespace {
// These values are stored in vars.SubState; the block level has to be 0 because
// FlatListCloseCommand resets the state to that.
enum : uint8_t { WarheadBlockLevel = 0, PercentList = 1, DrainList = 2 };

const TypeKeyTable<WarheadTypeRow>& WarheadKeys() {
    static const TypeKeyTable<WarheadTypeRow> keys{
        TypeKey<WarheadTypeRow>::Text("Name", &WarheadTypeRow::Name)};
    return keys;
}

void WarheadParseBlockLevel(WarheadTypeRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // Plain keys are tried first; only a line the key table does not take is checked as a list
    // opener or block end.
    if (WarheadKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "ArmorDmgPercentList")) {
        FlatListOpenCommand("ArmorDmgPercentList", value, vars.SubState, PercentList, depth, 0);
    } else if (EqualsNoCase(key, "ArmorDmgDrainList")) {
        FlatListOpenCommand("ArmorDmgDrainList", value, vars.SubState, DrainList, depth, 0);
    } else if (!IsBlockEndKey(key, "[/WARHEADTYPE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

// "ArmorType=real" entries, up to the first with an empty ID.
void WarheadParseListLine(WarheadTypeRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const bool percent = vars.SubState == PercentList;
    // A line keyed with the open list's own name is a command, so it is never read as an armor
    // entry.
    if (EqualsNoCase(LineKey(line), percent ? "ArmorDmgPercentList" : "ArmorDmgDrainList")) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    std::vector<float>& list = percent ? row.ArmorDmgPercentList : row.ArmorDmgDrainList;
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        if (id.empty()) break;
        // Checked first because GetTypeIndex reads an unknown ID as a number: an unregistered "3"
        // would otherwise set entry 3. The remaining entries of the line are still read.
        if (ArmorTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, 1,
                             std::string(percent ? "WARNING: Can't set percentual Damage for ArmorType '"
                                                 : "WARNING: Can't set DamageDrain for ArmorType '") +
                                 id + "'. ArmorType not found.");
            continue;
        }
        const float amount = ValueToReal(Trim(GetField(entry, 2, "=")));
        const int32_t armor = ArmorTypes::GetTypeIndex(id);
        // "Light=50" stores 0.5 in the percent list but 50 in the drain list.
        if (armor >= 0 && static_cast<size_t>(armor) < list.size())
            list[static_cast<size_t>(armor)] = percent ? amount / 100.0f : amount;
    }
}
} // namespace

uint8_t WarheadTypes::ResizeCrossTables() {
    const int32_t armorTypes = ArmorTypes::TypeCount();
    for (WarheadTypeRow& row : Types) {
        ResizeCrossColumn(row.ArmorDmgPercentList, armorTypes);
        ResizeCrossColumn(row.ArmorDmgDrainList, armorTypes);
    }
    return 1;
}

// With damage 100, drain 20 and factor 0.5 the result is (100 - 20) * 0.5 = 40; damage of -100
// gives -40. Swapping the two steps would give 30 instead of 40.
float WarheadTypes::DamageThroughLayer(float damage, int32_t warhead, int32_t armor) {
    if (!HasRow(warhead)) return 0.0f;
    const WarheadTypeRow& row = Types[static_cast<size_t>(warhead)];
    const float drain = ListEntryOrDefault(row.ArmorDmgDrainList, armor);
    float d = damage;
    if (d > 0) {
        d = std::max(0.0f, d - drain);
    } else if (d < 0) {
        d = std::min(0.0f, d + drain);
    }
    d *= ListEntryOrDefault(row.ArmorDmgPercentList, armor);
    // A NaN damage fails both comparisons above and arrives here unchanged.
    return std::isnan(d) ? 0.0f : d;
}

uint8_t ParseWarheadTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                             KeySeenFlags& keySeen) {
    if (!WarheadTypes::HasRow(row)) return 1;
    WarheadTypeRow& warhead = WarheadTypes::Types[static_cast<size_t>(row)];
    // While a list is open, even the block's closing tag is treated as a list entry, so a list
    // needs its own "end" line first.
    if (vars.SubState == PercentList || vars.SubState == DrainList) {
        WarheadParseListLine(warhead, line, depth, vars);
    } else {
        // A list state that another kind of block left open means nothing here.
        WarheadParseBlockLevel(warhead, row, line, depth, vars, keySeen);
    }
    return 1;
}
