/*
 * Turns the lines of a HITTYPE block into a table row and answers which hit types apply to a given
 * hit. ParseHitTypeLine routes each line by vars.SubState: to the key table and the list commands
 * at block level, or to ParseListLine while a warhead or armor list is open. Both lists are flag
 * columns indexed by the other table's type index, so they must have their length from
 * ResizeCrossTables before an ID can be recorded. For lookups, Matches is the single test, and
 * FindFirst, FindNext and FindAll all reach it by walking the table in order.
 */
#include "types/HitTypes.h"

#include "types/ArmorTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/TypeKeyTable.h"
#include "types/WarheadTypes.h"

#include <algorithm>

namespace {
enum : uint8_t { HitBlockLevel = 0, WarheadList = 1, ArmorList = 2 };

const TypeKeyTable<HitTypeRow>& HitKeys() {
    using K = TypeKey<HitTypeRow>;
    static const TypeKeyTable<HitTypeRow> keys{
        K::Text("Name", &HitTypeRow::Name),
        K::Int("MinDamage", &HitTypeRow::MinDamage),
        K::Int("MaxDamage", &HitTypeRow::MaxDamage),
        K::Reference("HitParticleEmitter", &HitTypeRow::HitParticleEmitter, LookupOf<ParticleEmitterTypes>,
                     ReferenceForm::IndexPlusOne,
                     "WARNING: HitParticleEmitter invalid. ParticleEmitter-Type does not exist.",
                     "HitParticleEmitter: {}"),
    };
    return keys;
}

// "New" opens the list, "Clear" empties it without opening it.
void ListCommand(std::vector<uint8_t>& list, std::string_view listKey, std::string_view value,
                 uint8_t openState, int32_t depth, ParserVars& vars) {
    if (FlatListOpenCommand(listKey, value, vars.SubState, openState, depth, 0)) return;
    if (EqualsNoCase(value, "clear")) {
        // Zeroes the flags but keeps the length, because the list must stay as long as the type
        // table it is indexed by.
        std::fill(list.begin(), list.end(), 0);
        LogParserInfo(depth, 0, std::string(listKey) + " cleared");
    }
}

void HitParseBlockLevel(HitTypeRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (HitKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "WarheadTypeList")) {
        ListCommand(row.WarheadTypeList, "WarheadTypeList", value, WarheadList, depth, vars);
    } else if (EqualsNoCase(key, "ArmorTypeList")) {
        ListCommand(row.ArmorTypeList, "ArmorTypeList", value, ArmorList, depth, vars);
    } else if (!IsBlockEndKey(key, "[/HITTYPE]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

// IDs separated by ",", up to the first empty one; entries are only ever added.
template <class Kind>
void ParseListLine(std::vector<uint8_t>& list, std::string_view listKey, std::string_view kindName,
                   const std::string& line, int32_t depth, ParserVars& vars) {
    // A line whose key is the list's own name is a command to the list, so it is tested before the
    // line is split into IDs.
    if (EqualsNoCase(LineKey(line), listKey)) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    // Fields count from 1. "A,B,,C" sets A and B and stops at the empty third field, so C is not
    // read; an unknown ID is only skipped, and the ones after it still count.
    for (int n = 1;; ++n) {
        const std::string id = Trim(GetField(line, n, ","));
        if (id.empty()) break;
        if (Kind::TypeExists(id) != 1) {
            WarnUnknownListEntry(kindName, id, depth, 1);
            continue;
        }
        const int32_t index = Kind::GetTypeIndex(id);
        // An index past the list's end is dropped without a warning; this happens when the type
        // was registered after the last resize.
        if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)] = 1;
    }
}
} // namespace

uint8_t HitTypes::ResizeCrossTables() {
    const int32_t warheadTypes = WarheadTypes::TypeCount();
    const int32_t armorTypes = ArmorTypes::TypeCount();
    for (HitTypeRow& row : Types) {
        ResizeCrossColumn(row.WarheadTypeList, warheadTypes);
        ResizeCrossColumn(row.ArmorTypeList, armorTypes);
    }
    return 1;
}

bool HitTypes::Matches(int32_t hitType, int32_t warhead, int32_t armor, float damage) {
    if (!HasRow(hitType)) return false;
    const HitTypeRow& row = Types[static_cast<size_t>(hitType)];
    // Compared in double: every 32-bit bound is exact there.
    const double d = damage;
    // Both bounds are inclusive: with MinDamage 10 and MaxDamage 50, 50.0 matches and 50.5 does
    // not, while MaxDamage 0 lets 500 through. In float, a MinDamage of 16777217 would round to
    // 16777216 and admit that damage too. NaN fails the MinDamage comparison, so it matches
    // nothing.
    return ListEntryOrDefault(row.WarheadTypeList, warhead) == 1 &&
           ListEntryOrDefault(row.ArmorTypeList, armor) == 1 && d >= row.MinDamage &&
           (row.MaxDamage <= 0 || d <= row.MaxDamage);
}

std::vector<int32_t> HitTypes::FindAll(int32_t warhead, int32_t armor, float damage) {
    std::vector<int32_t> matches;
    for (int32_t h = FindFirst(warhead, armor, damage); h >= 0; h = FindNext(warhead, armor, damage, h))
        matches.push_back(h);
    return matches;
}

int32_t HitTypes::FindFirst(int32_t warhead, int32_t armor, float damage) {
    return FindNext(warhead, armor, damage, -1);
}

int32_t HitTypes::FindNext(int32_t warhead, int32_t armor, float damage, int32_t after) {
    // The search starts one past `after`, and anything below -1 counts as -1. If rows 2 and 5
    // match, -1 gives 2, 2 gives 5 and 5 gives -1, which ends the loop in FindAll.
    for (int32_t h = std::max(after, -1) + 1; h < TypeCount(); ++h)
        if (Matches(h, warhead, armor, damage)) return h;
    return -1;
}

uint8_t ParseHitTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                         KeySeenFlags& keySeen) {
    if (!HitTypes::HasRow(row)) return 1;
    HitTypeRow& hit = HitTypes::Types[static_cast<size_t>(row)];
    if (vars.SubState == WarheadList) {
        ParseListLine<WarheadTypes>(hit.WarheadTypeList, "WarheadTypeList", "WarheadType", line, depth, vars);
    } else if (vars.SubState == ArmorList) {
        ParseListLine<ArmorTypes>(hit.ArmorTypeList, "ArmorTypeList", "ArmorType", line, depth, vars);
    } else {
        // A list state that another kind of block left open means nothing here.
        HitParseBlockLevel(hit, row, line, depth, vars, keySeen);
    }
    return 1;
}
