// The Station section of a MAP block: the station's own keys, its commodity
// records with their price histories, the ships it offers, its special-event
// timing and its event tokens. The station moves to its loaded place only at
// the section's end line, carrying the background objects its type placed
// around the origin.
#include "core/Text.h"
#include "core/ValueForms.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"

#include <algorithm>
#include <cmath>

namespace {

// Kept in MapReadState::List. SubList 1 marks the one list nested in a record: the price history
// in a commodity record, the parameter list in an event token.
enum StationList : uint8_t {
    NoStationList = 0,
    CommodityInfoList = 1,
    OfferList = 5,
    EventDataList = 6,
    TokenList = 7
};

// Fills the record's history backwards. EntryCount counts the samples taken so far, across lines,
// and the length is the one the station already has: the file cannot make it longer.
void ReadPriceHistoryLine(const MapLine& line, Station& station, MapReadState& st, int32_t depth) {
    const auto c = static_cast<size_t>(st.StationRecord);
    // A commodity without a history is passed over without a warning. A negative record number
    // becomes a huge one in the cast and stops here too.
    if (c >= station.PriceHistory.size()) return;
    std::vector<int32_t>& history = station.PriceHistory[c];
    const auto length = static_cast<int32_t>(history.size());
    // Tests for a history that was full before this line began. Samples beyond the limit on the
    // very line that fills it are dropped by the loop below without a warning.
    if (st.EntryCount >= length) {
        if (WarnSurplusEntry(st, depth, kMapRecordLevel, kShownSurplusEntries, false,
                             "WARNING: ", " more lines of this list passed over."))
            LogParserWarning(depth, kMapRecordLevel,
                             "WARNING: Can't set any more entries. Limit already reached.");
        return;
    }
    // The file lists the history from its newest sample down.
    for (const std::string& part : MapListParts(line.Text)) {
        if (st.EntryCount >= length) break;
        // With a length of 10, the first sample goes to index 9, the second to 8 and the tenth to
        // 0, so the newest ends up last.
        history[static_cast<size_t>(length - 1 - st.EntryCount)] = StrToInt(part);
        ++st.EntryCount;
    }
}

// StationRecord holds the commodity this record is about, set by ReadStationKey when it opened.
// While SubList is 1, the lines belong to the price history, and only its end line leads back to
// the record's keys.
void StationSectionReadCommodityInfoLine(const MapLine& line, Station& station, MapReadState& st, int32_t depth) {
    if (st.SubList == 1) {
        if (line.KeyIs("pricehistory") && line.ValueIs("end")) {
            st.SubList = 0;
            st.EntryCount = 0;
            return;
        }
        ReadPriceHistoryLine(line, station, st, depth);
        return;
    }
    const int32_t com = st.StationRecord;
    const auto c = static_cast<size_t>(com);
    // Count's size stands for the other lists as well: Price, PriceMult and ProductionTimer must
    // be at least as long, as they are indexed on this test alone. For an unknown commodity, these
    // keys are accepted and set nothing.
    const bool known = c < station.Count.size();
    if (line.KeyIs("price")) {
        if (known) {
            station.Price[c] = ValueToReal(line.Value);
            // The flags grow on demand, with 0 for the commodities between, so 1 marks just those
            // whose price came from the file.
            if (station.PriceLoaded.size() <= c) station.PriceLoaded.resize(c + 1, 0);
            station.PriceLoaded[c] = 1;
        }
    } else if (line.KeyIs("pricemult")) {
        if (known) station.PriceMult[c] = ValueToReal(line.Value);
    } else if (line.KeyIs("productiontimer")) {
        if (known) station.ProductionTimer[c] = ValueToReal(line.Value);
    } else if (line.KeyIs("trademode")) {
        station.SetTradeMode(com, ValueToByte(line.Value));
    } else if (line.KeyIs("count")) {
        station.SetCommodityCount(com, StrToInt(line.Value));
    } else if (line.KeyIs("pricehistory") && line.ValueIs("new")) {
        st.SubList = 1;
        // The samples are counted from 0 again for each history, which puts the first one at the
        // newest place.
        st.EntryCount = 0;
        LogParserInfo(depth, kMapListLevel, "Loading PriceHistory");
    } else if (line.KeyIs("commodityinfo") && line.ValueIs("end")) {
        st.List = NoStationList;
        st.StationRecord = 0;
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

// Fills the offer that ReadStationKey made when the record opened. Until its end line, only
// CurrentOffer holds it.
void ReadOfferLine(const MapLine& line, Station& station, MapReadState& st, int32_t depth) {
    if (line.KeyIs("currentprice")) {
        if (st.CurrentOffer) st.CurrentOffer->CurrentPrice = StrToInt(line.Value);
    } else if (line.KeyIs("shiptradeoffer") && line.ValueIs("end")) {
        // An offer joins its station only with its end line.
        if (st.CurrentOffer) station.ShipTradeOfferList.AddLast(st.CurrentOffer);
        // Let go once the station's list has it, so that later lines cannot change the offer or
        // add it twice.
        st.CurrentOffer.reset();
        st.List = NoStationList;
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

// Entries belong to the station's special events by position, the first to event 0, and EntryCount
// carries on across lines. The "|"-parts of an entry may come in any order, since each one names
// its key.
void ReadEventDataEntry(const std::string& entry, Station& station, MapReadState& st, int32_t depth) {
    const auto events = static_cast<int32_t>(station.CheckTime.size());
    if (st.EntryCount >= events) {
        if (WarnSurplusEntry(st, depth, kMapListLevel))
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set SpecialEventData: '" + entry +
                                 "'. Specialevents already fully defined.");
        return;
    }
    const auto e = static_cast<size_t>(st.EntryCount);
    for (int32_t i = 1;; ++i) {
        const auto [rawKey, value] = MapPartPair(GetField(entry, i, "|"));
        if (rawKey.empty()) break;
        const std::string key = ToLower(rawKey);
        if (key == "checktime") {
            station.CheckTime[e] = ValueToReal(value);
        } else if (key == "lastactivation") {
            const float v = ValueToReal(value);
            // Shifted by one because place 0 is kept for the time since any event fired: event 0
            // has place 1.
            station.LastActivation[e + 1] = v;
            // The time since any event fired is the shortest of the times
            // of the events that have fired: -1 stands for never, not for
            // a time.
            float& any = station.LastActivation[0];
            // For the times 12, -1, 5 and 30 in turn, a value starting at -1 becomes 12, stays 12,
            // then becomes 5 and stays 5. NaN is kept out because it would upset the comparisons
            // that follow.
            if (v != -1 && !std::isnan(v)) any = any == -1 ? v : std::min(any, v);
        } else if (key.find("lasttrigger") != std::string::npos) {
            const size_t underscore = key.find('_');
            // The trigger's number follows the first underscore and counts from 1: "lasttrigger_2"
            // sets index 1. Without an underscore the number is 0, which fails the range test and
            // is warned about.
            const int32_t n = underscore == std::string::npos ? 0 : StrToInt(key.substr(underscore + 1));
            std::vector<float>& triggers = station.LastTrigger[e];
            if (n >= 1 && static_cast<size_t>(n) <= triggers.size()) {
                triggers[static_cast<size_t>(n) - 1] = ValueToReal(value);
            } else {
                LogParserWarning(depth, kMapListLevel,
                                 "WARNING: Can't set SpecialEventData: '" + key +
                                     "'. The current Specialevent does not contain Trigger #" +
                                     std::to_string(n));
            }
        } else {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set SpecialEventData: '" + key + "'. Unknown Data.");
        }
    }
    // Counted even when some of its parts were not understood, so the next entry still meets its
    // own event.
    ++st.EntryCount;
}

// Splits the line into entries at the commas, up to the first whose leading "|"-part is empty. The
// list stays open over further lines until its end line.
void ReadEventDataLine(const MapLine& line, Station& station, MapReadState& st, int32_t depth) {
    if (line.KeyIs("specialeventdata") && line.ValueIs("end")) {
        st.List = NoStationList;
        st.EntryCount = 0;
        return;
    }
    for (int32_t i = 1;; ++i) {
        const std::string entry = Trim(GetField(line.Text, i, ","));
        if (Trim(GetField(entry, 1, "|")).empty()) break;
        ReadEventDataEntry(entry, station, st, depth);
    }
}

// Looks the token up by its index for each line. Without one, the lines are still followed,
// parameter list and end line included, so the record closes properly; they just set nothing.
void ReadTokenLine(const MapLine& line, Station& station, MapReadState& st, int32_t depth) {
    const std::shared_ptr<StationSEEvent> token = station.GetEvent(st.EntryCount);
    if (st.SubList == 1) {
        if (line.KeyIs("paramlist") && line.ValueIs("end")) {
            st.SubList = 0;
            return;
        }
        // Parameters are added in the order of the file, on over several lines, after those
        // already there.
        for (const std::string& part : MapListParts(line.Text))
            if (token) token->AddParam(StrToInt(part));
        return;
    }
    if (line.KeyIs("lifetime")) {
        if (token) token->LifeTime = ValueToReal(line.Value);
    } else if (line.KeyIs("paramlist") && line.ValueIs("new")) {
        st.SubList = 1;
        if (token) LogParserInfo(depth, kMapListLevel, "Loading ParamList");
    } else if (line.KeyIs("seevent") && line.ValueIs("end")) {
        st.List = NoStationList;
        st.EntryCount = 0;
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

// The station's own keys (no record open).
void ReadStationKey(const MapLine& line, Station& station, MapReadState& st, int32_t depth) {
    if (line.KeyIs("station") && line.ValueIs("end")) {
        // The position read from the file was stored without moving anything else. Going back to 0
        // first lets SetPosition see the whole distance: a station read at 300, -50 is moved by
        // 300, -50, and what stands around the origin goes with it. Without the reset it would see
        // no distance at all.
        const float x = station.XPos, y = station.YPos;
        station.XPos = 0;
        station.YPos = 0;
        station.SetPosition(x, y);
        ReadSectionEnd(line, st, "station");
        return;
    }
    if (ReadSectionEnd(line, st, "station")) return;
    // Asked before the common keys, so that a station is turned through SetRotation and not by
    // whatever the common reader would do with an angle.
    if (line.KeyIs("angle")) {
        station.SetRotation(ValueToReal(line.Value));
        return;
    }
    if (ReadCommonObjectKey(line, st, depth, kMapT)) return;
    if (line.KeyIs("commodityinfo")) {
        if (Commodity::TypeExists(line.Value) == 1) {
            st.List = CommodityInfoList;
            st.StationRecord = Commodity::GetTypeIndex(line.Value);
            st.EntryCount = 0;
            LogParserInfo(depth, kMapSectionLevel,
                          "Loading CommodityInfo: " + Commodity::TypeID(st.StationRecord));
        } else {
            LogParserWarning(depth, kMapSectionLevel,
                             "WARNING: Can't load CommodityInfo '" + line.Value + "'. Type not found.");
        }
    } else if (line.KeyIs("specialeventdata") && line.ValueIs("new")) {
        st.List = EventDataList;
        st.EntryCount = 0;
        LogParserInfo(depth, kMapSectionLevel, "Loading SpecialEventData");
    } else if (line.KeyIs("seevent") && line.ValueIs("new")) {
        // Set before the cap is tested, so that the lines of a token past the cap go to
        // ReadTokenLine and are not taken for keys of the station.
        st.List = TokenList;
        // As many tokens as events may make: a savegame holding more (a
        // flood saved before the cap, or a crafted file) keeps the first.
        if (station.SEEvent.ItemCount >= Station::kMaxEventTokens) {
            // No token belongs to this record, so the index is set to one that cannot be a token's
            // place.
            st.EntryCount = -1;
            WarnSurplusEntry(st, depth, kMapSectionLevel, 0, true, "WARNING: Can't load ",
                             " more SEEvents. No more than " + std::to_string(Station::kMaxEventTokens) +
                                 " per station.");
            return;
        }
        const std::shared_ptr<StationSEEvent> token = station.CreateEvent(0, 0);
        // The token is found again by its address, as ReadTokenLine needs its index and
        // CreateEvent returns the token itself.
        st.EntryCount = station.IndexOfEvent(token.get());
        // Drops what parameters the new token may have been given, so that it holds only those the
        // file lists.
        token->ClearParams();
        LogParserInfo(depth, kMapSectionLevel, "Loading SEEvent");
    } else if (line.KeyIs("typechangetimer")) {
        station.TypeChangeTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("nextship2create")) {
        station.NextShip2Create = StrToInt(line.Value);
    } else if (line.KeyIs("shipcreationtimer")) {
        station.ShipCreationTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("pricehistorytimer")) {
        station.PriceHistoryTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("shiptradeoffertimer")) {
        station.ShipTradeOfferTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("shiptradeoffer")) {
        if (ShipTradeOffer::TypeExists(line.Value) == 1) {
            st.List = OfferList;
            st.StationRecord = ShipTradeOffer::GetTypeIndex(line.Value);
            // The offer is held in CurrentOffer and not in the station's list, which it joins in
            // ReadOfferLine.
            st.CurrentOffer = std::make_shared<ShipTradeOffer>();
            st.CurrentOffer->OfferType = st.StationRecord;
            st.EntryCount = 0;
            LogParserInfo(depth, kMapSectionLevel, "Loading ShipTradeOffer");
        } else {
            LogParserWarning(depth, kMapSectionLevel,
                             "WARNING: Can't load ShipTradeOffer '" + line.Value + "'. Type not found.");
        }
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

} // namespace

bool StationTypeKnown(const std::string& type) {
    return Station::TypeExists(type) == 1;
}

// Makes the station at the origin, which the move at the section's end line counts on. If nothing
// was made, CurrentObject stays null and ParseStationLine skips the section.
void CreateStation(MapReadState& st, const std::string& type, const std::string& id) {
    st.CurrentObject = Station::Create(Station::GetTypeIndex(type), 0, 0);
    if (st.CurrentObject) st.CurrentObject->ID = id;
}

void ParseStationLine(const MapLine& line, MapReadState& st, int32_t depth) {
    // The cast gives null both for no object and for one that is not a station, so either way the
    // section is skipped to its end.
    auto* station = dynamic_cast<Station*>(st.CurrentObject.get());
    if (station == nullptr) {
        // Nothing was made: the section is read to its end line.
        ReadSectionEnd(line, st, "station");
        return;
    }
    switch (st.List) {
    case CommodityInfoList:
        StationSectionReadCommodityInfoLine(line, *station, st, depth);
        break;
    case OfferList:
        ReadOfferLine(line, *station, st, depth);
        break;
    case EventDataList:
        ReadEventDataLine(line, *station, st, depth);
        break;
    case TokenList:
        ReadTokenLine(line, *station, st, depth);
        break;
    default:
        // A list number this section does not know is set back to none, so it cannot linger while
        // the station's own keys are read.
        st.List = NoStationList;
        ReadStationKey(line, *station, st, depth);
        break;
    }
}
