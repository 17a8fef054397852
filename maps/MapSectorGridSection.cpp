// The SectorGrid section of a MAP block: it makes the grid of sectors and
// gives each sector its state as the file describes it (live or abstract,
// names, clocks, the abstract stock and station figures, ship counts and ship
// demands). Nothing is folded or unfolded here: the objects the file places in
// a sector already are what it holds.
#include "core/Text.h"
#include "core/ValueForms.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"

#include <algorithm>

namespace {

// Values of the state's List while this section is open. The enumerator SectorRecord says that a
// sector is open; the state's field of the same name is a different thing, the index of the
// commodity type, fraction or ship demand whose record is open.
enum SectorList : uint8_t { NoSector = 0, SectorRecord = 1 };
// Values of the state's SubList: the record open inside the sector, by which ParseSectorGridLine
// picks the reader. All of them but NoSubList give st.SectorRecord its meaning.
enum SectorSubList : uint8_t { NoSubList = 0, CommodityInfo = 1, FractionInfo = 2, ShipDemandRecord = 3 };
// The ship-count list inside a FractionInfo record warns one level deeper.
constexpr int32_t kShipCountLevel = kMapRecordLevel + 1;
// A map's ship count: more would have an unfolding make ships without end,
// fewer than none would never be killed off.
constexpr int32_t kMaxMapShipCount = 100'000;

// Carriers of a known fraction and ship type passing through the sector.
void SetTransitCount(Sector& s, int32_t fraction, int32_t shipType, int32_t n) {
    // A zero for a count that already reads zero is dropped, so clearing a whole fraction does not
    // grow the table with empty cells. A zero that replaces a real count still goes through.
    if (fraction < 0 || shipType < 0 || (n == 0 && s.GetTransitShipCount(fraction, shipType) == 0)) return;
    auto& rows = s.TransitShipCount;
    // The table is ragged and grows on demand: fraction 3 with ship type 5 in an empty table makes
    // four rows, the last with six counts and the first three empty. Code that indexes the rows
    // directly must check both sizes.
    if (rows.size() <= static_cast<size_t>(fraction)) rows.resize(static_cast<size_t>(fraction) + 1);
    auto& row = rows[static_cast<size_t>(fraction)];
    if (row.size() <= static_cast<size_t>(shipType)) row.resize(static_cast<size_t>(shipType) + 1, 0);
    row[static_cast<size_t>(shipType)] = n;
}

// The command word of a comma-separated value, ready to compare with lower-case words: " New, 4,
// 7" gives "new". Fields count from 1.
std::string FirstPart(const std::string& value) {
    return ToLower(Trim(GetField(value, 1, ",")));
}

// Reads an override that is either "0" for none or the ID of a float text type. An unknown ID
// warns and leaves the field as it was.
void ReadFloatTextOverride(const MapLine& line, int32_t& field, const std::string& name, int32_t depth) {
    if (line.Value == "0") {
        field = 0;
    } else if (FloatTextTypes::TypeExists(line.Value) == 1) {
        // Stored one above the type's index, so that 0 stays free for "no override": the type at
        // index 0 is kept as 1. Whoever reads the field has to subtract the one again.
        field = FloatTextTypes::GetTypeIndex(line.Value) + 1;
        LogParserInfo(depth, kMapListLevel, name + ": " + line.Value);
    } else {
        LogParserWarning(depth, kMapListLevel,
                         "WARNING: " + name + " invalid. FloatText-Type does not exist.");
    }
}

// Reads one line of the open CommodityInfo record into the sector's per-commodity arrays, at the
// index that ReadSectorKey left in st.SectorRecord. Each array is sized separately, so a key
// touches just its own.
void ReadCommodityInfoLine(const MapLine& line, Sector& s, MapReadState& st, int32_t depth) {
    const int32_t c = st.SectorRecord;
    // Gives the commodity's cell, lengthening the array first when it is too short: type 7 in an
    // array of 3 makes it 8 long, with the new cells zero. The reference holds until the array is
    // next resized, so it is used at once.
    const auto cell = [c]<class T>(std::vector<T>& values) -> T& {
        if (static_cast<size_t>(c) >= values.size()) values.resize(static_cast<size_t>(c) + 1, T{});
        return values[static_cast<size_t>(c)];
    };
    if (line.KeyIs("count")) {
        cell(s.Count) = ValueToReal(line.Value);
    } else if (line.KeyIs("pricemult")) {
        cell(s.PriceMult) = ValueToReal(line.Value);
    } else if (line.KeyIs("production")) {
        cell(s.Production) = ValueToReal(line.Value);
    } else if (line.KeyIs("trademode")) {
        cell(s.TradeMode) = ValueToByte(line.Value);
    } else if (line.KeyIs("idealcount")) {
        cell(s.IdealCount) = StrToInt(line.Value);
    } else if (line.KeyIs("idealstationnum")) {
        cell(s.IdealStationNum) = StrToInt(line.Value);
    } else if (line.KeyIs("tradestationnum")) {
        cell(s.TradeStationNum) = StrToInt(line.Value);
    } else if (line.KeyIs("demandurge")) {
        const int32_t level = StrToInt(line.Value);
        // Zero is a real level and is set like any other; a negative one, such as "-1", takes the
        // demand away instead.
        if (level >= 0)
            CommodityDemand::Set(c, st.CurrentSector, level);
        else
            CommodityDemand::Remove(c, &s);
    } else if (line.KeyIs("commodityinfo") && line.ValueIs("end")) {
        st.SubList = NoSubList;
        st.SectorRecord = 0;
    } else {
        WarnUnknownLine(line.Text, depth, kMapRecordLevel);
    }
}

// The ship-count list (SubSubList 1) or the list of carriers passing through
// (SubSubList 2) of the open FractionInfo record.
void ReadShipCountLine(const MapLine& line, Sector& s, MapReadState& st, int32_t depth) {
    // The end key has to match the list that is open. "ShipCount=End" inside the transit list does
    // not close it but is read as an entry for a ship type called "ShipCount".
    const bool transit = st.SubSubList == 2;
    if (line.KeyIs(transit ? "transitshipcount" : "shipcount") && line.ValueIs("end")) {
        st.SubSubList = 0;
        return;
    }
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [type, count] = MapPartPair(part);
        // A part with no name before its "=", such as "=5", ends the reading of the line, while an
        // unknown ship type below costs just its own entry.
        if (type.empty()) break;
        if (ShipTypes::TypeExists(type) != 1) {
            LogParserWarning(depth, kShipCountLevel,
                             "WARNING: Can't set ShipCount of '" + type + "'. Shiptype not found");
            continue;
        }
        const int32_t t = ShipTypes::GetTypeIndex(type);
        // Out-of-range counts are pulled to the nearest limit without a warning: -4 becomes 0 and
        // 250000 becomes 100000.
        const int32_t n = std::clamp(StrToInt(count), 0, kMaxMapShipCount);
        if (transit)
            SetTransitCount(s, st.SectorRecord, t, n);
        else
            s.SetShipCount(st.SectorRecord, t, n);
    }
}

// An open list is asked first, so while one is open even "FractionInfo=End" goes to
// ReadShipCountLine and does not close the record. The list needs its own end line before the
// record's keys are read again.
void ReadFractionInfoLine(const MapLine& line, Sector& s, MapReadState& st, int32_t depth) {
    if (st.SubSubList == 1 || st.SubSubList == 2) {
        ReadShipCountLine(line, s, st, depth);
    } else if (line.KeyIs("shipcount") && line.ValueIs("new")) {
        // The list gives the fraction's counts exactly: those it does not
        // name are none. Other fractions keep theirs.
        for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t)
            s.SetShipCount(st.SectorRecord, t, 0);
        st.SubSubList = 1;
        LogParserInfo(depth, kMapRecordLevel, "Loading ShipCount");
    } else if (line.KeyIs("transitshipcount") && line.ValueIs("new")) {
        // As with ShipCount, types the list does not name end at zero. SetTransitCount skips those
        // already at zero, so a fraction without carriers gets no row from this loop.
        for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t)
            SetTransitCount(s, st.SectorRecord, t, 0);
        st.SubSubList = 2;
    } else if (line.KeyIs("fractioninfo") && line.ValueIs("end")) {
        st.SubList = NoSubList;
        st.SectorRecord = 0;
    } else {
        WarnUnknownLine(line.Text, depth, kMapRecordLevel);
    }
}

// Looks the demand up anew by its index on each line, and reads the keys even when there is none:
// the values are then dropped, and the end line still closes the record.
void ReadShipDemandLine(const MapLine& line, Sector& s, MapReadState& st, int32_t depth) {
    const std::shared_ptr<ShipDemand> demand = ShipDemand::GetByIndex(st.SectorRecord, &s);
    if (line.KeyIs("purpose")) {
        if (demand) demand->Purpose = StrToInt(line.Value);
    } else if (line.KeyIs("fraction")) {
        // Fraction IDs are tried before the word "any", so a fraction of that name would win. A
        // fraction of -1 stands for any.
        if (FractionTypes::TypeExists(line.Value) == 1) {
            if (demand) demand->Fraction = FractionTypes::GetTypeIndex(line.Value);
        } else if (line.ValueIs("any")) {
            if (demand) demand->Fraction = -1;
        } else {
            LogParserWarning(depth, kMapRecordLevel,
                             "WARNING: Can't set Fraction '" + line.Value + "' - Fraction does not exist.");
        }
    } else if (line.KeyIs("shipdemand") && line.ValueIs("end")) {
        st.SubList = NoSubList;
        st.SectorRecord = 0;
    } else {
        WarnUnknownLine(line.Text, depth, kMapRecordLevel);
    }
}

// Handles "New", "Edit, number" and "ResetAll". Other words do nothing and give no warning, which
// also covers a "ShipDemand=End" that arrives with no record open.
void ReadShipDemandCommand(const MapLine& line, Sector& s, MapReadState& st, int32_t depth) {
    const std::string command = FirstPart(line.Value);
    if (command == "new") {
        const std::shared_ptr<ShipDemand> demand = ShipDemand::Add(-1, 0, st.CurrentSector);
        // The record opens even if no demand was made, with -1 as its index. Its lines up to the
        // end line then still go to ReadShipDemandLine rather than being taken for the sector's
        // own keys.
        st.SectorRecord = demand ? demand->GetIndex() : -1;
        st.SubList = ShipDemandRecord;
        LogParserInfo(depth, kMapListLevel, "Loading new ShipDemand");
    } else if (command == "edit") {
        // The file numbers demands from 1 and the code from 0, so "Edit, 3" opens index 2. The
        // warning quotes the file's number.
        const int32_t n = StrToInt(Trim(GetField(line.Value, 2, ",")));
        st.SectorRecord = n - 1;
        if (ShipDemand::IsValidIndex(n - 1, &s))
            st.SubList = ShipDemandRecord;
        else
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't edit ShipDemand #" + std::to_string(n) +
                                 " - ShipDemand does not exist.");
    } else if (command == "resetall") {
        ShipDemand::ClearAll(&s);
    }
}

// A sector record's own keys (no sub-record open).
void ReadSectorKey(const MapLine& line, Sector& s, MapReadState& st, int32_t depth) {
    if (line.KeyIs("sector") && line.ValueIs("end")) {
        // This gives up the state's hold on the sector that s refers to, so nothing may use s
        // after it. With List cleared as well, the next line goes to ReadGridKey.
        st.CurrentSector.reset();
        st.List = NoSector;
    } else if (line.KeyIs("updatestate")) {
        s.SetActive(ValueToByte(line.Value), 1);
    } else if (line.KeyIs("name")) {
        s.Name = line.Value;
    } else if (line.KeyIs("sectorenterfttypeoverride")) {
        ReadFloatTextOverride(line, s.SectorEnterFTTypeOverride, "SectorEnterFTTypeOverride", depth);
    } else if (line.KeyIs("custommusicflags")) {
        // Read as a signed number and reinterpreted bit for bit, so a value saved as -1 sets all
        // 64 flags.
        s.CustomMusicFlags = static_cast<uint64_t>(StrToInt64(line.Value));
    } else if (line.KeyIs("sectorenterfttypeoverride2")) {
        ReadFloatTextOverride(line, s.SectorEnterFTTypeOverride2, "SectorEnterFTTypeOverride2", depth);
    } else if (line.KeyIs("localfightdelaymult")) {
        s.LocalFightDelayMult = ValueToReal(line.Value);
    } else if (line.KeyIs("custommusicflags2")) {
        s.CustomMusicFlags2 = static_cast<uint64_t>(StrToInt64(line.Value));
    } else if (line.KeyIs("statechangetimer")) {
        s.StateChangeTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("shipfighttimer")) {
        s.ShipFightTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("isttimer")) {
        s.ISTTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("sdtimer")) {
        s.SDTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("comtypetradecount")) {
        // Taken as a real number and cut to its whole part: "12.7" is stored as 12.
        s.ComTypeTradeCount = TruncToInt(StrToReal(line.Value));
    } else if (line.KeyIs("commodityinfo")) {
        if (Commodity::TypeExists(line.Value) == 1) {
            // The record opens for a known type alone. After an unknown one SubList stays closed,
            // and the lines that follow are read as the sector's own keys.
            st.SubList = CommodityInfo;
            st.SectorRecord = Commodity::GetTypeIndex(line.Value);
            LogParserInfo(depth, kMapListLevel,
                          "Loading CommodityInfo: " + Commodity::TypeID(st.SectorRecord));
        } else {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't load CommodityInfo '" + line.Value +
                                 "' - Commoditytype does not exist.");
        }
    } else if (line.KeyIs("fractioninfo")) {
        if (FractionTypes::TypeExists(line.Value) == 1) {
            st.SubList = FractionInfo;
            // ReadFractionInfoLine looks at this level before anything else; a leftover 1 or 2
            // would have the record's first line read as ship counts.
            st.SubSubList = 0;
            st.SectorRecord = FractionTypes::GetTypeIndex(line.Value);
            LogParserInfo(depth, kMapListLevel,
                          "Loading FractionInfo: " + FractionTypes::TypeID(st.SectorRecord));
        } else {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't load FractionInfo '" + line.Value +
                                 "' - Fraction does not exist.");
        }
    } else if (line.KeyIs("shipdemand")) {
        ReadShipDemandCommand(line, s, st, depth);
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

// The section's own keys (no sector open).
void ReadGridKey(const MapLine& line, MapReadState& st, int32_t depth) {
    if (line.KeyIs("executeisttimer")) {
        // This timer and the next belong to neither the sector nor the read state, so their values
        // outlast the reading of the file.
        ExecuteISTTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("executesdtimer")) {
        ExecuteSDTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("sector")) {
        if (FirstPart(line.Value) != "new") return;
        const std::string column = Trim(GetField(line.Value, 2, ","));
        const std::string row = Trim(GetField(line.Value, 3, ","));
        // Column first, then row: "New, 4, 7" asks for column 4, row 7. The sector must already
        // exist in the grid; none is made here.
        st.CurrentSector = SectorGrid::GetSector(StrToInt(column), StrToInt(row));
        if (st.CurrentSector) {
            st.List = SectorRecord;
            st.SubList = NoSubList;
            st.SubSubList = 0;
            LogParserInfo(depth, kMapSectionLevel,
                          "Loading Sector (" + std::to_string(st.CurrentSector->Column) + "," +
                              std::to_string(st.CurrentSector->Row) + ")");
        } else {
            LogParserWarning(depth, kMapSectionLevel,
                             "Can't load Sector (" + column + "," + row + ") - Position does not exist.");
        }
    } else if (line.KeyIs("sectorgrid") && line.ValueIs("end")) {
        // Reached with no sector open. Inside a sector the same line goes to that sector's
        // readers, which do not know the key, and the section stays open.
        st.Section = MapTopLevel;
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

} // namespace

// Handles the top-level line. "New" takes six whole numbers after the command word, and the
// section opens only if the grid accepts them; otherwise Section is unchanged and the lines that
// follow are not read as grid data. "Clear" opens nothing.
void OpenSectorGrid(const MapLine& line, MapReadState& st, int32_t depth) {
    const std::string command = FirstPart(line.Value);
    if (command == "new") {
        int32_t args[6] = {};
        // Field 1 is the command, so the six numbers are fields 2 to 7.
        for (int i = 0; i < 6; ++i)
            args[i] = StrToInt(Trim(GetField(line.Value, i + 2, ",")));
        if (SectorGrid::Init(args[0], args[1], args[2], args[3], args[4], args[5])) {
            st.Section = MapSectorGrid;
            // The state lives as long as the file, and other sections use the same list levels
            // with meanings of their own, so each is put back before the first line of this one.
            st.List = NoSector;
            st.SubList = NoSubList;
            st.SubSubList = 0;
            st.SectorRecord = 0;
            st.CurrentSector.reset();
            LogParserInfo(depth, kMapTopLevel, "SectorGrid initialized - loading SectorData");
        } else {
            LogParserWarning(depth, kMapTopLevel,
                             "WARNING: Can't initialize SectorGrid with Parameters '" + line.Value + "'");
        }
    } else if (command == "clear") {
        SectorGrid::Clear();
    }
}

// Sends a line to the reader of the innermost open level: grid, sector, or a record inside the
// sector. Each reader changes the state when it meets an opening or end line, and that decides
// where the next line goes.
void ParseSectorGridLine(const MapLine& line, MapReadState& st, int32_t depth) {
    Sector* s = st.List == SectorRecord ? st.CurrentSector.get() : nullptr;
    if (s == nullptr) {
        // Also brings List back in step when it says a sector is open but the state holds none.
        st.List = NoSector;
        ReadGridKey(line, st, depth);
        return;
    }
    // An open record takes the line before the sector does, so "Sector=End" closes the sector only
    // once the record has had its own end line.
    switch (st.SubList) {
    case CommodityInfo:
        ReadCommodityInfoLine(line, *s, st, depth);
        break;
    case FractionInfo:
        ReadFractionInfoLine(line, *s, st, depth);
        break;
    case ShipDemandRecord:
        ReadShipDemandLine(line, *s, st, depth);
        break;
    default:
        ReadSectorKey(line, *s, st, depth);
        break;
    }
}
