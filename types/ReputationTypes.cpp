/*
 * Fills the reputation table from the lines of its blocks and sizes the lists in each row that are
 * indexed by fraction, ship type and commodity. ParseReputationLine uses vars.SubState to send a
 * line to the block level or to the open list; the block level stores plain values through a key
 * table or opens a list. List entries are stored only where the row's vectors already have a
 * place, so ResizeCrossTables must run once the other three tables have their counts and before
 * list lines are read.
 */
#include "types/ReputationTypes.h"

#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "types/TypeKeyTable.h"

#include <algorithm>
#include <string_view>

namespace {
// The values serve both as states in vars.SubState and as indices into kLists, so the two must
// keep the same order, with the lists contiguous from KillList to SellList.
enum : uint8_t { ReputationBlockLevel = 0, KillList = 1, BuyList = 2, SellList = 3 };

struct ListKey {
    std::string_view Key;       // the list's key in the block
    std::string_view EntryName; // its name in the warnings
};
constexpr ListKey kLists[] = {
    {"", ""},
    {"KillIncreaseList", "KillIncrease"},
    {"BuyIncreaseList", "BuyIncrease"},
    {"SellIncreaseList", "SellIncrease"},
};

// Holds a negative count at 0, since -1 cast to size_t would become a huge size and make the
// resize fail.
size_t ReputationCountAsSize(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

const TypeKeyTable<ReputationRow>& ReputationKeys() {
    using K = TypeKey<ReputationRow>;
    static const TypeKeyTable<ReputationRow> keys{
        K::Text("Name", &ReputationRow::Name),
        K::Int("MinValue", &ReputationRow::MinValue),
        K::Int("MaxValue", &ReputationRow::MaxValue),
        K::Real("SpecialDecMult", &ReputationRow::SpecialDecMult),
        K::Int("TimeDec", &ReputationRow::TimeDec),
    };
    return keys;
}

void ReputationParseBlockLevel(ReputationRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (ReputationKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (!IsBlockEndKey(key, "[/REPUTATION]")) {
        for (uint8_t list = KillList; list <= SellList; ++list) {
            if (!EqualsNoCase(key, kLists[list].Key)) continue;
            FlatListOpenCommand(kLists[list].Key, value, vars.SubState, list, depth, 0);
            return;
        }
        WarnUnknownLine(line, depth, 0);
    }
}

// For "Fighter|Pirates=5" the victim is "Fighter|Pirates": its field 1 is the ship type, its field
// 2 the fraction, and the 5 is read from the whole entry.
void ReadKillEntry(ReputationRow& row, std::string_view entry, const std::string& victim, int32_t depth) {
    const std::string shipType = Trim(GetField(victim, 1, "|"));
    const std::string fraction = Trim(GetField(victim, 2, "|"));
    if (ShipTypes::TypeExists(shipType) != 1) {
        LogParserWarning(
            depth, 1, "WARNING: Can't set KillIncrease for ShipType '" + shipType + "'. ShipType not found.");
    } else if (FractionTypes::TypeExists(fraction) != 1) {
        LogParserWarning(
            depth, 1, "WARNING: Can't set KillIncrease for Fraction '" + fraction + "'. Fraction not found.");
    } else {
        const size_t f = static_cast<size_t>(FractionTypes::GetTypeIndex(fraction));
        const size_t s = static_cast<size_t>(ShipTypes::GetTypeIndex(shipType));
        // The vectors can be shorter than the type tables until ResizeCrossTables has run; a value
        // without a place is dropped without a warning. A repeated victim overwrites the earlier
        // value.
        if (f < row.KillIncrease.size() && s < row.KillIncrease[f].size())
            row.KillIncrease[f][s] = StrToInt(Trim(GetField(entry, 2, "=")));
    }
}

void ReadTradeEntry(std::vector<float>& column, std::string_view listName, std::string_view entry,
                    const std::string& commodity, int32_t depth) {
    const size_t c = static_cast<size_t>(CommodityTypes::GetTypeIndex(commodity));
    // The index is used only once the type is known to exist. A known commodity beyond the end of
    // the column also ends in the warning below.
    if (CommodityTypes::TypeExists(commodity) == 1 && c < column.size()) {
        column[c] = static_cast<float>(StrToInt(Trim(GetField(entry, 2, "="))));
    } else {
        LogParserWarning(depth, 1,
                         "WARNING: Can't set " + std::string(listName) + " for CommodityType '" + commodity +
                             "'. CommodityType not found.");
    }
}

void ReputationParseListLine(ReputationRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const uint8_t list = vars.SubState;
    if (EqualsNoCase(LineKey(line), kLists[list].Key)) {
        if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex = 0;
        return;
    }
    // Entries until the first whose leading part is empty; an unknown one is
    // skipped and the rest of the line still read.
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        // A kill entry such as "|Pirates=5" has an ID but no ship type, so it takes the second
        // test to end the line.
        if (id.empty() || (list == KillList && Trim(GetField(id, 1, "|")).empty())) break;
        if (list == KillList) {
            ReadKillEntry(row, entry, id, depth);
        } else {
            ReadTradeEntry(list == BuyList ? row.BuyIncrease : row.SellIncrease, kLists[list].EntryName,
                           entry, id, depth);
        }
    }
}
} // namespace

uint8_t ReputationTypes::ResizeCrossTables() {
    const size_t fractions = ReputationCountAsSize(FractionTypes::TypeCount());
    const size_t shipTypes = ReputationCountAsSize(ShipTypes::TypeCount());
    const size_t commodities = ReputationCountAsSize(CommodityTypes::TypeCount());
    for (ReputationRow& row : Types) {
        // The outer list is sized first so that the loop below also reaches new fractions. Going
        // from 2 fractions and 4 ship types to 3 and 5 keeps the old values at their indices and
        // sets the rest to 0; smaller counts cut off the end.
        row.KillIncrease.resize(fractions);
        for (std::vector<int32_t>& kills : row.KillIncrease)
            kills.resize(shipTypes, 0);
        row.BuyIncrease.resize(commodities, 0.0f);
        row.SellIncrease.resize(commodities, 0.0f);
    }
    return 1;
}

uint8_t ParseReputationLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                            KeySeenFlags& keySeen) {
    if (!ReputationTypes::HasRow(row)) return 1;
    ReputationRow& reputation = ReputationTypes::Types[static_cast<size_t>(row)];
    if (vars.SubState >= KillList && vars.SubState <= SellList) {
        ReputationParseListLine(reputation, line, depth, vars);
    } else {
        // A list state that another kind of block left open means nothing here.
        ReputationParseBlockLevel(reputation, row, line, depth, vars, keySeen);
    }
    return 1;
}
