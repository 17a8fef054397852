#include "types/FractionTypes.h"

#include "core/Settings.h"
#include "types/FloatTextTypes.h"
#include "types/ReputationTypes.h"
#include "types/ShipTypes.h"

#include <algorithm>

namespace {
using Base = TypeTable<FractionRow>;

enum : uint8_t { BlockLevel = 0, RankRecord = 1, KillBountyList = 3 };
enum : uint8_t { RankKeys = 0, MinReputationList = 1, MaxReputationList = 2, ReputationOrderList = 3 };

const RecordList kRankList{"Rank", RankRecord, true};

size_t Count(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

void ResizeFractionColumns() {
    const size_t fractions = Count(FractionTypes::TypeCount());
    for (FractionRow& row : FractionTypes::Types) {
        row.Attacks.resize(fractions, 0);
        row.KillBounty.resize(fractions);
    }
}

void ResizeRankRows(FractionRow& row) {
    const size_t reputations = Count(ReputationTypes::TypeCount());
    for (size_t rank = 0; rank < Count(row.RankCount); ++rank) {
        row.MinReputation[rank].resize(reputations, FractionTypes::kAnyMinReputation);
        row.MaxReputation[rank].resize(reputations, FractionTypes::kAnyMaxReputation);
        row.ReputationOrder[rank].resize(reputations, -1);
    }
}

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
    std::fill(row.Attacks.begin(), row.Attacks.end(), 0);
    for (int n = 1;; ++n) {
        const std::string id = ListEntry(value, n);
        if (id.empty()) break;
        if (FractionTypes::TypeExists(id) == 1) {
            const size_t target = static_cast<size_t>(FractionTypes::GetTypeIndex(id));
            if (target < row.Attacks.size()) row.Attacks[target] = 1;
        } else {
            LogParserWarning(depth, 0, "WARNING: Unrecognized Fraction found: " + id);
        }
    }
}

void ReadSectorEnterText(FractionRow& row, const std::string& value, int32_t depth) {
    if (value == "0") {
        row.SectorEnterFTTypeOverride = 0;
    } else if (FloatTextTypes::TypeExists(value) == 1) {
        row.SectorEnterFTTypeOverride = FloatTextTypes::GetTypeIndex(value) + 1;
        LogParserInfo(depth, 0, "SectorEnterFTTypeOverride: " + value);
    } else {
        LogParserWarning(depth, 0,
                         "WARNING: SectorEnterFTTypeOverride invalid. FloatText-Type does not exist.");
    }
}

RadarColour* RadarColourOf(FractionRow& row, std::string_view key) {
    struct Column {
        std::string_view Key;
        RadarColour FractionRow::*Member;
    };
    static constexpr Column kColumns[] = {
        {"ClrRadarShip", &FractionRow::ClrRadarShip},
        {"ClrRadarStat", &FractionRow::ClrRadarStat},
        {"ClrRadarCom", &FractionRow::ClrRadarCom},
        {"ClrRadarProj", &FractionRow::ClrRadarProj},
        {"ClrRadarShipFlicker", &FractionRow::ClrRadarShipFlicker},
        {"ClrRadarStatFlicker", &FractionRow::ClrRadarStatFlicker},
        {"ClrRadarComFlicker", &FractionRow::ClrRadarComFlicker},
        {"ClrRadarProjFlicker", &FractionRow::ClrRadarProjFlicker},
    };
    for (const Column& column : kColumns)
        if (EqualsNoCase(column.Key, key)) return &(row.*column.Member);
    return nullptr;
}

void ParseBlockLevel(FractionRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                     ParserVars& vars) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, "MemberName")) {
        row.MemberName = value;
    } else if (EqualsNoCase(key, "SectorEnterFTTypeOverride")) {
        ReadSectorEnterText(row, value, depth);
    } else if (EqualsNoCase(key, "SectorDominationMusicFlags")) {
        row.SectorDominationMusicFlags = static_cast<uint64_t>(StrToInt64(value));
    } else if (EqualsNoCase(key, "Rank")) {
        RecordListCommand(kRankList, value, row.RankCount, vars.SubIndex, vars.SubState, depth, 0,
                          [rowIndex](int32_t n) { FractionTypes::SetRankCount(rowIndex, n); });
        if (vars.SubState == RankRecord) vars.SubState2 = RankKeys;
    } else if (EqualsNoCase(key, "KillBounty")) {
        if (FlatListOpenCommand("KillBounty", value, vars.SubState, KillBountyList, depth, 0))
            vars.SubIndex = 0;
    } else if (EqualsNoCase(key, "Attacks")) {
        ReadAttacks(row, value, depth);
    } else if (EqualsNoCase(key, "IdealPopulation")) {
        row.IdealPopulation = static_cast<float>(StrToReal(value));
    } else if (EqualsNoCase(key, "PopulationBalanceActivity")) {
        row.PopulationBalanceActivity = static_cast<float>(StrToReal(value));
    } else if (RadarColour* colour = RadarColourOf(row, key)) {
        *colour = ValueToColor(value);
    } else if (!EqualsNoCase(key, "[/FRACTION]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

void ParseBoundList(FractionRow& row, size_t rank, const std::string& line, int32_t depth, bool minimum) {
    std::vector<int32_t>& bounds = minimum ? row.MinReputation[rank] : row.MaxReputation[rank];
    for (int n = 1;; ++n) {
        const std::string entry = ListEntry(line, n);
        const std::string id = EntryKey(entry);
        if (id.empty()) break;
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

void ParseOrderList(FractionRow& row, size_t rank, const std::string& line, int32_t depth) {
    std::vector<int32_t>& order = row.ReputationOrder[rank];
    const int32_t places = static_cast<int32_t>(order.size());
    for (int n = 1;; ++n) {
        const std::string entry = ListEntry(line, n);
        const std::string id = EntryValue(entry);
        if (id.empty()) break;
        const int32_t position = StrToInt(EntryKey(entry));
        if (position == 0) continue;
        int32_t type = -1;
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
        if (place < 0 || place >= places) {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set ReputationOrder position " + std::to_string(position) +
                                 ". There are " + std::to_string(places) + " ReputationTypes.");
            continue;
        }
        order[static_cast<size_t>(place)] = type;
    }
}

void ParseRankRecord(FractionRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    const size_t rank = static_cast<size_t>(vars.SubIndex);
    switch (vars.SubState2) {
    case MinReputationList:
    case MaxReputationList: {
        const bool minimum = vars.SubState2 == MinReputationList;
        if (EqualsNoCase(key, minimum ? "MinReputation" : "MaxReputation")) {
            FlatListCloseCommand(value, vars.SubState2);
        } else if (CheckRecordIndex(kRankList, line, vars.SubIndex, row.RankCount, depth, 2)) {
            ParseBoundList(row, rank, line, depth, minimum);
        }
        return;
    }
    case ReputationOrderList:
        if (EqualsNoCase(key, "ReputationOrder")) {
            FlatListCloseCommand(value, vars.SubState2);
        } else if (CheckRecordIndex(kRankList, line, vars.SubIndex, row.RankCount, depth, 2)) {
            ParseOrderList(row, rank, line, depth);
        }
        return;
    default:
        break;
    }
    if (EqualsNoCase(key, "Name")) {
        if (CheckRecordIndex(kRankList, line, vars.SubIndex, row.RankCount, depth, 1))
            row.RankName[rank] = value;
    } else if (EqualsNoCase(key, "MinReputation")) {
        if (FlatListOpenCommand(key, value, vars.SubState2, MinReputationList, depth, 1)) vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "MaxReputation")) {
        if (FlatListOpenCommand(key, value, vars.SubState2, MaxReputationList, depth, 1)) vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "ReputationOrder")) {
        if (FlatListOpenCommand(key, value, vars.SubState2, ReputationOrderList, depth, 1))
            vars.SubIndex2 = 0;
    } else if (EqualsNoCase(key, "Rank")) {
        RecordListCloseCommand(value, vars.SubState);
    } else {
        WarnUnknownLine(line, depth, 1);
    }
}

void ParseKillBountyList(FractionRow& row, const std::string& line, int32_t depth, ParserVars& vars) {
    const std::string key = LineKey(line);
    if (EqualsNoCase(key, "KillBounty")) {
        if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex = 0;
        return;
    }
    for (int n = 1;; ++n) {
        const std::string entry = ListEntry(line, n);
        const std::string victim = EntryKey(entry);
        const std::string shipType = Trim(GetField(victim, 1, "|"));
        if (shipType.empty()) break;
        const std::string fraction = Trim(GetField(victim, 2, "|"));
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
            if (f < row.KillBounty.size() && s < row.KillBounty[f].size())
                row.KillBounty[f][s] = StrToInt(EntryValue(entry));
        }
    }
}
} // namespace

uint8_t FractionTypes::SetTypeCount(int32_t count, uint8_t clearFirst) {
    Base::SetTypeCount(count, clearFirst);
    ResizeFractionColumns();
    return 1;
}

void FractionTypes::AddType(const std::string& id) {
    Base::AddType(id);
    ResizeFractionColumns();
}

uint8_t FractionTypes::SetRankCount(int32_t fraction, int32_t count) {
    if (!HasRow(fraction)) return 1;
    FractionRow& row = Types[static_cast<size_t>(fraction)];
    const size_t ranks = Count(count);
    row.RankName.resize(ranks);
    row.MinReputation.resize(ranks);
    row.MaxReputation.resize(ranks);
    row.ReputationOrder.resize(ranks);
    row.RankCount = static_cast<int32_t>(ranks);
    ResizeRankRows(row);
    return 1;
}

uint8_t FractionTypes::ResizeCrossTables() {
    ResizeFractionColumns();
    const size_t shipTypes = Count(ShipTypes::TypeCount());
    for (FractionRow& row : Types) {
        for (std::vector<int32_t>& bounties : row.KillBounty)
            bounties.resize(shipTypes, 0);
        ResizeRankRows(row);
    }
    return 1;
}

uint8_t FractionTypes::AttacksFraction(int32_t a, int32_t b) {
    if (!HasRow(a) || b < 0) return 0;
    return ListEntryOrDefault(Types[static_cast<size_t>(a)].Attacks, b);
}

int32_t FractionTypes::GetKillBounty(int32_t payer, int32_t victimFraction, int32_t victimShipType) {
    if (!HasRow(payer) || victimFraction < 0) return 0;
    const auto& byFraction = Types[static_cast<size_t>(payer)].KillBounty;
    if (static_cast<size_t>(victimFraction) >= byFraction.size()) return 0;
    return ListEntryOrDefault(byFraction[static_cast<size_t>(victimFraction)], victimShipType);
}

uint8_t ParseFractionLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& /*keySeen*/) {
    if (!FractionTypes::HasRow(row)) return 1;
    FractionRow& fraction = FractionTypes::Types[static_cast<size_t>(row)];
    switch (vars.SubState) {
    case RankRecord:
        ParseRankRecord(fraction, line, depth, vars);
        break;
    case KillBountyList:
        ParseKillBountyList(fraction, line, depth, vars);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        ParseBlockLevel(fraction, row, line, depth, vars);
        break;
    }
    return 1;
}

void FractionBlockEndCheck(int32_t row, int32_t /*depth*/, const KeySeenFlags& /*keySeen*/) {
    if (!FractionTypes::HasRow(row)) return;
    FractionRow& f = FractionTypes::Types[static_cast<size_t>(row)];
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
