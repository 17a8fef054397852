/*
 * Reads FRACTION blocks into rows and answers who attacks whom and what a kill pays. Several
 * columns are indexed by the rows of other tables: attack flags by fraction, bounties by fraction
 * and ship type, rank limits and order by reputation type. The list readers store only into places
 * that already exist, so the resize functions have to run before the block lines are read.
 * ParseFractionLine chooses a reader by SubState, and an open rank chooses its list by SubState2.
 * FractionBlockEndCheck then completes the radar colours.
 */
#include "types/FractionTypes.h"

#include "core/Settings.h"
#include "types/FloatTextTypes.h"
#include "types/ReputationTypes.h"
#include "types/ShipTypes.h"
#include "types/TypeKeyTable.h"

#include <algorithm>

namespace {
// These values belong to SubState and the next set to SubState2, so KillBountyList and
// ReputationOrderList can both be 3 without being confused.
enum : uint8_t { FractionBlockLevel = 0, RankOpen = 1, KillBountyList = 3 };
enum : uint8_t { RankOwnKeys = 0, MinReputationList = 1, MaxReputationList = 2, ReputationOrderList = 3 };

const RecordList kRankList{"Rank", RankOpen, true};

size_t FractionCountAsSize(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

// Only added places get the fill value. Going from 3 to 5 reputation types keeps the first three
// entries and fills places 3 and 4; a smaller count cuts off the end. In ReputationOrder -1 means
// that no type holds the place.
void ResizeRankRows(FractionRow& row) {
    const size_t reputations = FractionCountAsSize(ReputationTypes::TypeCount());
    for (RankRecord& rank : row.Ranks) {
        rank.MinReputation.resize(reputations, FractionTypes::kAnyMinReputation);
        rank.MaxReputation.resize(reputations, FractionTypes::kAnyMaxReputation);
        rank.ReputationOrder.resize(reputations, -1);
    }
}

const TypeKeyTable<FractionRow>& FractionKeys() {
    using K = TypeKey<FractionRow>;
    static const TypeKeyTable<FractionRow> keys{
        K::Text("MemberName", &FractionRow::MemberName),
        K::Reference("SectorEnterFTTypeOverride", &FractionRow::SectorEnterFTTypeOverride,
                     LookupOf<FloatTextTypes>, ReferenceForm::IndexPlusOne,
                     "WARNING: SectorEnterFTTypeOverride invalid. FloatText-Type does not exist.",
                     "SectorEnterFTTypeOverride: {}"),
        K::Int64("SectorDominationMusicFlags", &FractionRow::SectorDominationMusicFlags),
        K::Real("IdealPopulation", &FractionRow::IdealPopulation),
        K::Real("PopulationBalanceActivity", &FractionRow::PopulationBalanceActivity),
        K::Colour("ClrRadarShip", &FractionRow::ClrRadarShip),
        K::Colour("ClrRadarStat", &FractionRow::ClrRadarStat),
        K::Colour("ClrRadarCom", &FractionRow::ClrRadarCom),
        K::Colour("ClrRadarProj", &FractionRow::ClrRadarProj),
        K::Colour("ClrRadarShipFlicker", &FractionRow::ClrRadarShipFlicker),
        K::Colour("ClrRadarStatFlicker", &FractionRow::ClrRadarStatFlicker),
        K::Colour("ClrRadarComFlicker", &FractionRow::ClrRadarComFlicker),
        K::Colour("ClrRadarProjFlicker", &FractionRow::ClrRadarProjFlicker),
    };
    return keys;
}

const TypeKeyTable<RankRecord>& RankKeys() {
    // The three reputation lists of a rank are not plain keys; ParseRankRecord opens them itself.
    static const TypeKeyTable<RankRecord> keys{TypeKey<RankRecord>::Text("Name", &RankRecord::Name)};
    return keys;
}

// A value-initialised colour counts as "not set" in FractionBlockEndCheck, so a block that writes
// exactly that value gets the fallback as well.
bool AllZero(const RadarColour& colour) {
    return colour == RadarColour{};
}

// The entries of a list line: ","-separated, taken until the first whose
// leading part (before "=" or "|") is empty.
std::string ListEntry(std::string_view line, int n) {
    return Trim(GetField(line, n, ","));
}
std::string EntryKey(std::string_view entry) {
    return Trim(GetField(entry, 1, "="));
}
std::string EntryValue(std::string_view entry) {
    return Trim(GetField(entry, 2, "="));
}

void ReadAttacks(FractionRow& row, std::string_view value, int32_t depth) {
    // Cleared first, so an Attacks line replaces the earlier ones. With four fractions, of which A
    // is 0 and C is 2, "A,C" gives 1, 0, 1, 0.
    std::fill(row.Attacks.begin(), row.Attacks.end(), 0);
    for (int n = 1;; ++n) {
        const std::string id = ListEntry(value, n);
        if (id.empty()) break;
        if (FractionTypes::TypeExists(id) == 1) {
            const size_t target = static_cast<size_t>(FractionTypes::GetTypeIndex(id));
            // The flag is stored only if the column has a place for that fraction; the column's
            // size is left to ResizeRows.
            if (target < row.Attacks.size()) row.Attacks[target] = 1;
        } else {
            LogParserWarning(depth, 0, "WARNING: Unrecognized Fraction found: " + id);
        }
    }
}

void FractionParseBlockLevel(FractionRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (FractionKeys().Read(row, rowIndex, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "Rank")) {
        RecordListCommand(kRankList, value, row.Ranks, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { FractionTypes::SetRankCount(rowIndex, n); });
        // A rank starts at its own keys. Otherwise an inner list left open by an earlier block
        // would take the rank's first line as an entry.
        if (vars.SubState == RankOpen) vars.SubState2 = RankOwnKeys;
    } else if (EqualsNoCase(key, "KillBounty")) {
        if (FlatListOpenCommand("KillBounty", value, vars.SubState, KillBountyList, depth, 0))
            vars.SubIndex = 0;
    } else if (EqualsNoCase(key, "Attacks")) {
        // Attacks is complete on its one line and leaves no list open.
        ReadAttacks(row, value, depth);
    } else if (!IsBlockEndKey(key, "[/FRACTION]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

// Serves both limits of a rank; minimum selects the column and the word in the warning. With A at
// index 0 and B at 3, the line "A=10,B=-5" sets bounds[0] to 10 and bounds[3] to -5, and the other
// places keep their values.
void ParseBoundList(RankRecord& rank, const std::string& line, int32_t depth, bool minimum) {
    std::vector<int32_t>& bounds = minimum ? rank.MinReputation : rank.MaxReputation;
    for (int n = 1;; ++n) {
        const std::string entry = ListEntry(line, n);
        const std::string id = EntryKey(entry);
        if (id.empty()) break;
        // The index is fetched before the ID is known to exist, but it is used only after
        // TypeExists and the size test have both passed.
        const size_t type = static_cast<size_t>(ReputationTypes::GetTypeIndex(id));
        if (ReputationTypes::TypeExists(id) == 1 && type < bounds.size()) {
            bounds[type] = StrToInt(EntryValue(entry));
        } else {
            LogParserWarning(depth, 2,
                             std::string("WARNING: Can't set ") +
                                 (minimum ? "MinReputation" : "MaxReputation") + " for ReputationType '" +
                                 id + "'. ReputationType not found.");
        }
    }
}

// Entries are written the other way round from the bound lists: the position stands before "=" and
// the reputation type after it. The loop therefore ends at the first empty type, not at an empty
// key.
void ParseOrderList(RankRecord& rank, const std::string& line, int32_t depth) {
    std::vector<int32_t>& order = rank.ReputationOrder;
    const int32_t places = static_cast<int32_t>(order.size());
    for (int n = 1;; ++n) {
        const std::string entry = ListEntry(line, n);
        const std::string id = EntryValue(entry);
        if (id.empty()) break;
        const int32_t position = StrToInt(EntryKey(entry));
        // Positions count from 1 at the top and from -1 at the bottom, so 0 names no place and is
        // skipped without a warning.
        if (position == 0) continue;
        int32_t type = -1;
        // The ID "0" is no type but empties a place: "2=0" stores -1 in order[1].
        if (id != "0") {
            if (ReputationTypes::TypeExists(id) != 1) {
                LogParserWarning(depth, 1,
                                 "WARNING: Can't set ReputationOrder for ReputationType '" + id +
                                     "'. ReputationType not found.");
                continue;
            }
            type = ReputationTypes::GetTypeIndex(id);
        }
        // 1 is the highest value, -1 the lowest.
        const int64_t place = position > 0 ? int64_t{position} - 1 : int64_t{places} + position;
        // With 5 places, positions 1 and 5 give places 0 and 4, and -1 and -5 give 4 and 0.
        // Position 6 gives 5 and -6 gives -1, and both are refused here.
        if (place < 0 || place >= places) {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set ReputationOrder position " + std::to_string(position) +
                                 ". There are " + std::to_string(places) + " ReputationTypes.");
            continue;
        }
        // Two positions can mean the same place, such as 5 and -1 of five; the later entry wins. A
        // type named at two positions is kept at both.
        order[static_cast<size_t>(place)] = type;
    }
}

void ParseRankRecord(FractionRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    // The record index was checked when the list opened, but a block of another
    // fraction may have left it open: every store checks it against this row.
    const auto openRank = [&](int32_t level) -> RankRecord* {
        // On a bad index the caller drops the line; level only sets how deep the message is
        // indented.
        if (!CheckRecordIndex(kRankList, line, vars.SubIndex, row.Ranks, depth, level)) return nullptr;
        return &row.Ranks[static_cast<size_t>(vars.SubIndex)];
    };
    switch (vars.SubState2) {
    case MinReputationList:
    case MaxReputationList: {
        // The line that closes a list repeats the key that opened it, so the state decides which
        // key to look for. Other lines are entries, "Rank=End" among them, so the inner list must
        // be closed before the rank.
        const bool minimum = vars.SubState2 == MinReputationList;
        if (EqualsNoCase(key, minimum ? "MinReputation" : "MaxReputation")) {
            FlatListCloseCommand(value, vars.SubState2);
        } else if (RankRecord* rank = openRank(2)) {
            ParseBoundList(*rank, line, depth, minimum);
        }
        return;
    }
    case ReputationOrderList:
        if (EqualsNoCase(key, "ReputationOrder")) {
            FlatListCloseCommand(value, vars.SubState2);
        } else if (RankRecord* rank = openRank(2)) {
            ParseOrderList(*rank, line, depth);
        }
        return;
    default:
        break;
    }
    // Reached only when no inner list is open. The rank's own keys are tried first, and the lines
    // left over are list commands or unknown.
    if (RankKeys().ReadRecord(row.Ranks, vars.SubIndex, kRankList, line, rowIndex, key, value, depth, 1,
                              keySeen))
        return;
    // The lists log their key as the game spells it, whatever case the line used.
    if (EqualsNoCase(key, "MinReputation")) {
        if (FlatListOpenCommand("MinReputation", value, vars.SubState2, MinReputationList, depth, 1))
            vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "MaxReputation")) {
        if (FlatListOpenCommand("MaxReputation", value, vars.SubState2, MaxReputationList, depth, 1))
            vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "ReputationOrder")) {
        if (FlatListOpenCommand("ReputationOrder", value, vars.SubState2, ReputationOrderList, depth, 1))
            vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "Rank")) {
        // This acts on SubState, the outer level, and so returns to the fraction's own keys; the
        // inner lists above close through SubState2.
        RecordListCloseCommand(value, vars.SubState);
    } else {
        WarnUnknownLine(line, depth, 1);
    }
}

void ParseKillBountyList(FractionRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const std::string key = LineKey(line);
    if (EqualsNoCase(key, "KillBounty")) {
        // SubIndex is shared with the rank list, so it goes back to 0 when the bounty list closes.
        if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex = 0;
        return;
    }
    for (int n = 1;; ++n) {
        const std::string entry = ListEntry(line, n);
        // The entry "Scout|A=50" splits into the victim "Scout|A" and the value 50, and the victim
        // into ship type "Scout" and fraction "A". The 50 is then stored under A's index first and
        // Scout's second.
        const std::string victim = EntryKey(entry);
        const std::string shipType = Trim(GetField(victim, 1, "|"));
        if (shipType.empty()) break;
        const std::string fraction = Trim(GetField(victim, 2, "|"));
        // The ship type is tested first, so an entry with both names unknown gives one warning.
        // The loop goes on with the next entry either way.
        if (ShipTypes::TypeExists(shipType) != 1) {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set KillBounty for ShipType '" + shipType +
                                 "'. ShipType not found.");
        } else if (FractionTypes::TypeExists(fraction) != 1) {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set KillBounty for Fraction '" + fraction +
                                 "'. Fraction not found.");
        } else {
            const size_t f = static_cast<size_t>(FractionTypes::GetTypeIndex(fraction));
            const size_t s = static_cast<size_t>(ShipTypes::GetTypeIndex(shipType));
            // The outer size must be tested before the inner one, because KillBounty[f] may be
            // read only when f is in range.
            if (f < row.KillBounty.size() && s < row.KillBounty[f].size())
                row.KillBounty[f][s] = StrToInt(EntryValue(entry));
        }
    }
}
} // namespace

// Sizes the columns indexed by fractions themselves. Bounty rows added here are still empty and
// get their width per ship type from ResizeCrossTables.
void FractionTypes::ResizeRows(int32_t /*oldCount*/) {
    const size_t fractions = FractionCountAsSize(TypeCount());
    for (FractionRow& row : Types) {
        row.Attacks.resize(fractions, 0);
        row.KillBounty.resize(fractions);
    }
}

uint8_t FractionTypes::SetRankCount(int32_t fraction, int32_t count) {
    if (!HasRow(fraction)) return 1;
    FractionRow& row = Types[static_cast<size_t>(fraction)];
    row.Ranks.resize(FractionCountAsSize(count));
    // Ranks that were just added need their reputation columns at once, because the lines after
    // "Rank=New" may already fill them.
    ResizeRankRows(row);
    return 1;
}

uint8_t FractionTypes::ResizeCrossTables() {
    // Must come before the loop: it creates the bounty row of each fraction, which the loop then
    // widens. Two fractions and three ship types give 2 rows of 3 bounties in each fraction.
    ResizeRows(TypeCount());
    const size_t shipTypes = FractionCountAsSize(ShipTypes::TypeCount());
    for (FractionRow& row : Types) {
        for (std::vector<int32_t>& bounties : row.KillBounty)
            bounties.resize(shipTypes, 0);
        ResizeRankRows(row);
    }
    return 1;
}

void FractionTypes::ReadFractionList(std::vector<int32_t>& list, std::string_view value, int32_t depth) {
    // The old content is replaced by a lone 0, the count in element 0, so an empty value leaves a
    // valid list of no fractions.
    list.assign(1, 0);
    for (int n = 1;; ++n) {
        const std::string id = Trim(GetField(value, n, ","));
        if (id.empty()) break;
        if (TypeExists(id) == 1) {
            list.push_back(GetTypeIndex(id));
            // With A at index 0, C at 2 and X unknown, "A,X,C" ends as {2, 0, 2}: the count, then
            // the two indices. An ID given twice is listed twice.
            list[0] = static_cast<int32_t>(list.size() - 1);
        } else {
            LogParserWarning(depth, 0, "WARNING: Unrecognized Fraction found: " + id);
        }
    }
}

// The direction matters: this reads the flag in a's row for b, and b's own row may say something
// else.
uint8_t FractionTypes::AttacksFraction(int32_t a, int32_t b) {
    if (!HasRow(a) || b < 0) return 0;
    return ListEntryOrDefault(Types[static_cast<size_t>(a)].Attacks, b);
}

// The indices go from payer to victim's fraction to victim's ship type, the order in which
// ParseKillBountyList stores them. A payer or victim fraction out of range pays 0.
int32_t FractionTypes::GetKillBounty(int32_t payer, int32_t victimFraction, int32_t victimShipType) {
    if (!HasRow(payer) || victimFraction < 0) return 0;
    const auto& byFraction = Types[static_cast<size_t>(payer)].KillBounty;
    if (static_cast<size_t>(victimFraction) >= byFraction.size()) return 0;
    return ListEntryOrDefault(byFraction[static_cast<size_t>(victimFraction)], victimShipType);
}

uint8_t ParseFractionLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen) {
    if (!FractionTypes::HasRow(row)) return 1;
    FractionRow& fraction = FractionTypes::Types[static_cast<size_t>(row)];
    switch (vars.SubState) {
    case RankOpen:
        ParseRankRecord(fraction, row, line, depth, vars, keySeen);
        break;
    case KillBountyList:
        ParseKillBountyList(fraction, line, depth, vars);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        FractionParseBlockLevel(fraction, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

void FractionBlockEndCheck(int32_t row, int32_t /*depth*/, const KeySeenFlags& /*keySeen*/) {
    if (!FractionTypes::HasRow(row)) return;
    FractionRow& f = FractionTypes::Types[static_cast<size_t>(row)];
    // Pairs of a colour and its fallback, held as pointers so that a fallback is read only when
    // its turn comes. If a block sets only ClrRadarShip, its flicker colour copies that; if it
    // sets neither, both end up as the Style default.
    const std::pair<RadarColour*, const RadarColour*> defaults[] = {
        {&f.ClrRadarShip, &Style.ClrHUDRadarShipDefault}, {&f.ClrRadarStat, &Style.ClrHUDRadarStatDefault},
        {&f.ClrRadarCom, &Style.ClrHUDRadarComDefault},   {&f.ClrRadarProj, &Style.ClrHUDRadarProjDefault},
        {&f.ClrRadarShipFlicker, &f.ClrRadarShip},        {&f.ClrRadarStatFlicker, &f.ClrRadarStat},
        {&f.ClrRadarComFlicker, &f.ClrRadarCom},          {&f.ClrRadarProjFlicker, &f.ClrRadarProj},
    };
    // In this order: the blink colours copy the base colours as completed.
    for (const auto& [colour, fallback] : defaults)
        if (AllZero(*colour)) *colour = *fallback;
}
