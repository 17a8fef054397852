#include "types/StationSpecialEvents.h"

#include "core/Text.h"
#include "types/CommodityTypes.h"
#include "types/CutsceneTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationSEEventNames.h"
#include "types/TypeKeyTable.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

enum : uint8_t { EventOwnKeys = 0, TriggerOpen = 1, ActionOpen = 2 };
constexpr RecordList kTriggerList{"Trigger", TriggerOpen, true};
constexpr RecordList kActionList{"Action", ActionOpen, true};

// Lines inside a Trigger or Action record log one level below the event's.
constexpr int32_t kEventLevel = 1;
constexpr int32_t kStationSpecialEventsRecordLevel = 2;

constexpr std::array<std::string_view, 6> kCompareTypeNames{"bigger",      "smaller",      "equal",
                                                            "biggerequal", "smallerequal", "notequal"};

// One form a value of a trigger or action key may take, and where it goes.
enum class Form : uint8_t {
    Number,         // the integer
    Byte,           // the integer's low 8 bits
    NumberLessOne,  // the integer minus 1: DeathSeqNum counts from 1, the record from 0
    Range,          // a minimum and an optional "," maximum (the minimum when missing)
    CompareType,    // one of the six compare type names
    EventType,      // an event type name
    Id,             // an ID of Table
    Word,           // exactly Word
    EventRef,       // "eventparam", an event type name and a parameter number
    PrefixedNumber, // Word as the first field, then a number (0 when missing)
    PrefixedId,     // Word as the first field, then an ID of Table
};

struct ValueForm {
    Form What = Form::Number;
    int8_t Slot = -1;           // the number, index, event type or minimum
    int8_t Slot2 = -1;          // an EventRef's parameter number, a range's maximum
    int8_t KindSlot = -1;       // the parameter that records which form the value took
    int32_t KindValue = 0;      //   and its value there
    bool KindOnSuccess = false; // the kind only once the event type is known (OwnFraction)
    std::string_view Word;
    TypeLookup Table{};
    int32_t Offset = 0;        // added to a found index (1 where 0 stands for none)
    int32_t WordValue = 0;     // what a Word stores in Slot
    std::string_view Rejected; // a recognised form whose lookup failed; "{}" the rejected text

    // The form also stores value in the parameter slot: its kind.
    ValueForm Kind(int8_t slot, int32_t value) const {
        ValueForm f = *this;
        f.KindSlot = slot;
        f.KindValue = value;
        return f;
    }
    ValueForm KindOnlyOnSuccess() const {
        ValueForm f = *this;
        f.KindOnSuccess = true;
        return f;
    }
};

ValueForm Make(Form what, int8_t slot, int8_t slot2 = -1) {
    ValueForm f;
    f.What = what;
    f.Slot = slot;
    f.Slot2 = slot2;
    return f;
}
ValueForm Number(int8_t slot) {
    return Make(Form::Number, slot);
}
ValueForm Byte(int8_t slot) {
    return Make(Form::Byte, slot);
}
ValueForm NumberLessOne(int8_t slot) {
    return Make(Form::NumberLessOne, slot);
}
ValueForm Range(int8_t min, int8_t max) {
    return Make(Form::Range, min, max);
}
ValueForm CompareType(int8_t slot) {
    return Make(Form::CompareType, slot);
}
ValueForm EventType(int8_t slot) {
    return Make(Form::EventType, slot);
}
ValueForm Id(TypeLookup table, int8_t slot, int32_t offset = 0) {
    ValueForm f = Make(Form::Id, slot);
    f.Table = table;
    f.Offset = offset;
    return f;
}
ValueForm Word(std::string_view word, int8_t slot = -1, int32_t value = 0) {
    ValueForm f = Make(Form::Word, slot);
    f.Word = word;
    f.WordValue = value;
    return f;
}
ValueForm EventRef(int8_t typeSlot, int8_t numberSlot, std::string_view rejected) {
    ValueForm f = Make(Form::EventRef, typeSlot, numberSlot);
    f.Rejected = rejected;
    return f;
}
ValueForm PrefixedNumber(std::string_view prefix, int8_t slot) {
    ValueForm f = Make(Form::PrefixedNumber, slot);
    f.Word = prefix;
    return f;
}
ValueForm PrefixedId(std::string_view prefix, TypeLookup table, int8_t slot, std::string_view rejected) {
    ValueForm f = Make(Form::PrefixedId, slot);
    f.Word = prefix;
    f.Table = table;
    f.Rejected = rejected;
    return f;
}

// A key of a trigger or action type: its forms, tried in order until one
// recognises the value.
struct ParamKey {
    ParamKey(std::string_view key, std::vector<ValueForm> forms, std::string_view noMatch = {},
             bool firstField = false)
        : Key(key), Forms(std::move(forms)), NoMatch(noMatch), FirstField(firstField) {}

    // The key also stores value in slot after its forms, whatever they did.
    ParamKey Then(int8_t slot, int32_t value) const {
        ParamKey k = *this;
        k.OperationSlot = slot;
        k.Operation = value;
        return k;
    }

    std::string_view Key;
    std::vector<ValueForm> Forms;
    std::string_view NoMatch;  // warning when no form recognised the value; "{}" the value
    bool FirstField = false;   // IDs and the quoted value are the value's first "," field
    int8_t OperationSlot = -1; // SetEventParam's operation
    int32_t Operation = 0;
};

// The keys of one trigger or action type; a type that takes any line has none
// and accepts every line silently.
struct RecordType {
    RecordType(std::vector<ParamKey> keys) : Keys(std::move(keys)) {}
    static RecordType TakingAnyLine() {
        RecordType type({});
        type.TakesAnyLine = true;
        return type;
    }

    std::vector<ParamKey> Keys;
    bool TakesAnyLine = false;
};

constexpr TypeLookup kCommodity = LookupOf<CommodityTypes>;
constexpr TypeLookup kShip = LookupOf<ShipTypes>;
constexpr TypeLookup kFraction = LookupOf<FractionTypes>;
constexpr TypeLookup kOffer = LookupOf<ShipTradeOfferTypes>;
constexpr TypeLookup kStation = LookupOf<StationTypes>;
constexpr TypeLookup kCutscene = LookupOf<CutsceneTypes>;

constexpr std::string_view kBadCompareType =
    "WARNING: Invalid CompareType: '{}'. Yeah. That's not a valid CompareType.";

ParamKey CompareTypeKey(int8_t slot) {
    return {"CompareType", {CompareType(slot)}, kBadCompareType};
}

// Is and IsNot of OwnFraction: a fraction ID, or an event parameter whose
// kind is stored only once its event type is known.
ParamKey OwnFractionKey(bool isNot) {
    if (isNot)
        return {
            "IsNot",
            {Id(kFraction, 1).Kind(0, 2),
             EventRef(
                 1, 2,
                 "WARNING: Invalid 'Own Fraction is not'-Trigger: EventParam-Eventtype '{}' does not exist!")
                 .Kind(0, 3)
                 .KindOnlyOnSuccess()},
            "WARNING: Invalid 'Own Fraction is not'-Trigger: '{}'. Fractiontype does not exist!",
            true};
    return {"Is",
            {Id(kFraction, 1).Kind(0, 0),
             EventRef(1, 2,
                      "WARNING: Invalid 'Own Fraction is'-Trigger: EventParam-Eventtype '{}' does not exist!")
                 .Kind(0, 1)
                 .KindOnlyOnSuccess()},
            "WARNING: Invalid 'Own Fraction is'-Trigger: '{}'. Fractiontype does not exist!",
            true};
}

ParamKey EventTypeKey(std::string_view unknown) {
    return {"EventType", {EventType(0)}, unknown};
}

// The trigger types in code order (StationTypes::kTriggerTypeNames).
const std::vector<RecordType>& TriggerTypes() {
    static const std::vector<RecordType> types{
        // Ever
        RecordType::TakingAnyLine(),
        // Random
        {{{"Multiplier", {Number(0)}}, {"Divisor", {Number(1)}}}},
        // OwnFraction
        {{OwnFractionKey(false), OwnFractionKey(true)}},
        // Time
        {{{"Since",
           {PrefixedNumber("lastse", 1).Kind(0, 0), PrefixedNumber("triggerfulfilled", 1).Kind(0, 1),
            Word("lasttypechange").Kind(0, 2)},
           "WARNING: Invalid 'Time since'-Trigger: '{}'. Time since WHAT? Never heard of that."},
          CompareTypeKey(2),
          {"CompareWith",
           {Word("lasttypechange").Kind(3, 3), PrefixedNumber("lastse", 4).Kind(3, 1),
            PrefixedNumber("triggerfulfilled", 4).Kind(3, 2),
            EventRef(4, 5, "WARNING: Invalid 'Time since'-Trigger: EventParam-Eventtype '{}' does not exist!")
                .Kind(3, 4),
            Number(4).Kind(3, 0)}}}},
        // CommodityCount
        {{{"ComType",
           {Id(kCommodity, 0)},
           "WARNING: Invalid ComType in 'CommodityCount'-Trigger: '{}'. Commoditytype does not exist."},
          CompareTypeKey(1),
          {"CompareWith",
           {Id(kCommodity, 3).Kind(2, 1),
            EventRef(3, 4,
                     "WARNING: Invalid 'CommodityCount'-Trigger: EventParam-Eventtype '{}' does not exist!")
                .Kind(2, 2),
            Number(3).Kind(2, 0)}}}},
        // ShipCount
        {{{"ShipType",
           {Id(kShip, 0), Word("all", 0, -1)},
           "WARNING: Invalid ShipType in 'ShipCount'-Trigger: '{}'. Shiptype does not exist."},
          CompareTypeKey(1),
          {"CompareWith",
           {Id(kShip, 3).Kind(2, 1), Word("all", 3, -1).Kind(2, 1),
            EventRef(3, 7, "WARNING: Invalid 'ShipCount'-Trigger: EventParam-Eventtype '{}' does not exist!")
                .Kind(2, 2),
            Number(3).Kind(2, 0)}},
          {"Radius", {Number(4)}},
          {"CountLanded", {Byte(5)}},
          {"SectorSimMode", {Byte(6)}}}},
        // Population
        {{{"Fraction",
           {Id(kFraction, 0), Word("all", 0, -1)},
           "WARNING: Invalid Fraction in 'Population'-Trigger: '{}'. Fraction does not exist."},
          CompareTypeKey(1),
          {"CompareWith",
           {Id(kFraction, 3).Kind(2, 1), Word("all", 3, -1).Kind(2, 1), Word("others").Kind(2, 2),
            EventRef(3, 7,
                     "WARNING: Invalid 'PopulationCount'-Trigger: EventParam-Eventtype '{}' does not exist!")
                .Kind(2, 3),
            Number(3).Kind(2, 0)}},
          {"Radius", {Number(4)}},
          {"CountLanded", {Byte(5)}},
          {"SectorSimMode", {Byte(6)}}}},
        // NearestCamDist
        {{CompareTypeKey(0),
          {"CompareWith",
           {EventRef(1, 3,
                     "WARNING: Invalid 'NearestCamDist'-Trigger: EventParam-Eventtype '{}' does not exist!")
                .Kind(2, 1),
            Number(1).Kind(2, 0)}}}},
        // EventExists
        {{EventTypeKey("WARNING: Invalid 'EventExists'-Trigger: '{}'. Eventtype does not exist!")}},
        // EventParam
        {{EventTypeKey("WARNING: Invalid 'EventParam'-Trigger: '{}'. Eventtype does not exist!"),
          {"ParamNum", {Number(1)}},
          CompareTypeKey(2),
          {"CompareWith",
           {PrefixedId("shiptype", kShip, 3,
                       "WARNING: Invalid CompareWith-Shiptype: '{}' is not a valid Shiptype")
                .Kind(4, 0),
            PrefixedId("fraction", kFraction, 3,
                       "WARNING: Invalid CompareWith-Fraction: '{}' is not a valid Fraction")
                .Kind(4, 0),
            EventRef(3, 5,
                     "WARNING: Invalid 'EventParam'-Trigger: CompareWith-Eventtype '{}' does not exist!")
                .Kind(4, 1),
            Number(3).Kind(4, 0)}}}},
        // EventDoesntExist
        {{EventTypeKey("WARNING: Invalid 'EventDoesntExist'-Trigger: '{}'. Eventtype does not exist!")}},
    };
    return types;
}

ParamKey ComTypeKey() {
    return {"ComType", {Id(kCommodity, 0)}, "WARNING: Invalid ComType '{}'. Commoditytype does not exist!"};
}

// Amount and Value of the commodity and price actions: an event parameter, or a range.
ParamKey AmountKey(std::string_view key, std::string_view rejected) {
    return {key, {EventRef(2, 3, rejected).Kind(1, 1), Range(2, 3).Kind(1, 0)}};
}
ParamKey AmountKey() {
    return AmountKey("Amount", "WARNING: Invalid 'EventParam': Amount-Eventtype '{}' does not exist!");
}
ParamKey ValueKey() {
    return AmountKey("Value", "WARNING: Invalid 'EventParam': Value-Eventtype '{}' does not exist!");
}

// The ship-type forms of Type: a ship ID (its index + 1), the word that means
// any ship ("random" or "all"), or an event parameter.
ParamKey ShipTypeKey(std::string_view anyWord) {
    return {
        "Type",
        {Id(kShip, 1, 1).Kind(0, 0), Word(anyWord, 1, 0).Kind(0, 0),
         EventRef(1, 2, "WARNING: Invalid 'EventParam': Shiptype-Eventtype '{}' does not exist!").Kind(0, 1)},
        "WARNING: Invalid Type '{}'. ShipType does not exist!"};
}

constexpr std::string_view kBadOffer = "WARNING: Invalid ShipTradeOffer '{}'. ShipTradeOffer does not exist!";
constexpr std::string_view kBadEventId = "WARNING: Invalid ID '{}'. EventType does not exist!";

// SetEventParam's SetTo, Add and Sub: the source value, then the operation.
ParamKey SourceKey(std::string_view key, int32_t operation) {
    return ParamKey(
               key,
               {EventRef(4, 5,
                         "WARNING: Invalid 'SetEventParam'-Action: EventParam-Eventtype '{}' does not exist!")
                    .Kind(2, 1),
                PrefixedId("commoditycount", kCommodity, 4,
                           "WARNING: Invalid ComType '{}'. Commoditytype does not exist!")
                    .Kind(2, 3),
                Word("nearestcamdist").Kind(2, 2),
                PrefixedId("shiptype", kShip, 4,
                           "WARNING: Invalid 'SetEventParam'-Shiptype: '{}' is not a valid Shiptype")
                    .Kind(2, 0),
                PrefixedId("fraction", kFraction, 4,
                           "WARNING: Invalid 'SetEventParam'-Fraction: '{}' is not a valid Fraction")
                    .Kind(2, 0),
                Number(4).Kind(2, 0)})
        .Then(3, operation);
}

// The action types in code order (StationTypes::kActionTypeNames).
const std::vector<RecordType>& ActionTypes() {
    static const std::vector<RecordType> types{
        // AddCommodity, SetCommodity
        {{ComTypeKey(), AmountKey()}},
        {{ComTypeKey(), AmountKey()}},
        // SetFraction
        {{{"Fraction",
           {Id(kFraction, 1).Kind(0, 0),
            EventRef(1, 2, "WARNING: Invalid 'EventParam': Fraction-Eventtype '{}' does not exist!")
                .Kind(0, 1)},
           "WARNING: Invalid Fraction '{}'. Fraction does not exist!"}}},
        // CreateShipTradeOffer
        {{{"Type", {Id(kOffer, 0)}, kBadOffer}, {"Amount", {Number(1)}}}},
        // DeleteShipTradeOffer
        {{{"Type", {Id(kOffer, 0, 1), Word("all", 0, 0)}, kBadOffer}, {"Amount", {Number(1)}}}},
        // SetShipProduction
        {{ShipTypeKey("random"), {"Time", {Number(3)}}}},
        // CreateShip
        {{ShipTypeKey("random"), {"Landed", {Byte(3)}}}},
        // SetStationType
        {{{"Type", {Id(kStation, 0)}, "WARNING: Invalid Type '{}'. StationType does not exist!"},
          {"Convert", {Byte(1)}}}},
        // DeleteStation
        RecordType::TakingAnyLine(),
        // KillShips
        {{ShipTypeKey("all"),
          {"Radius", {Number(3)}},
          {"Landed", {Byte(4)}},
          {"DeathSeqNum", {NumberLessOne(5)}}}},
        // StartCutscene
        {{{"CutsceneID", {Id(kCutscene, 0)}, "WARNING: Invalid ID '{}'. Cutscene does not exist!"}}},
        // CreateEvent
        {{EventTypeKey(kBadEventId), {"LifeTime", {Number(1)}}}},
        // KillEvent
        {{EventTypeKey(kBadEventId)}},
        // SetEventParam
        {{EventTypeKey(kBadEventId),
          {"ParamNum", {Number(1)}},
          SourceKey("SetTo", 0),
          SourceKey("Add", 1),
          SourceKey("Sub", 2)}},
        // SetCommodityPrice, AddCommodityPrice
        {{ComTypeKey(), ValueKey()}},
        {{ComTypeKey(), ValueKey()}},
        // SetCommodityPriceMult, AddCommodityPriceMult
        {{ComTypeKey(), ValueKey(), {"Accuracy", {Number(4)}}}},
        {{ComTypeKey(), ValueKey(), {"Accuracy", {Number(4)}}}},
        // SetCommodityTradeMode
        {{ComTypeKey(), {"SetTo", {Byte(1)}}}},
        // ToggleCommodityTradeMode
        {{ComTypeKey(), {"BitNum", {Byte(1)}}}},
    };
    return types;
}

// A value of a trigger or action key: lower-cased, and its "," fields.
struct ValueText {
    explicit ValueText(std::string_view value)
        : Whole(ToLower(value)), Field1(Field(1)), Field2(Field(2)), Field3(Field(3)) {}
    std::string Field(int n) const { return Trim(GetField(Whole, n, ",")); }

    std::string Whole;
    std::string Field1, Field2, Field3;
};

void Put(std::span<int32_t> params, int8_t slot, int32_t value) {
    if (slot >= 0 && static_cast<size_t>(slot) < params.size()) params[static_cast<size_t>(slot)] = value;
}

int32_t WrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Stores the value when the form recognises it (a recognised form whose lookup
// fails warns and keeps its kind); false when it is not this form.
bool ApplyForm(const ValueForm& f, const ValueText& v, const std::string& idText, std::span<int32_t> params,
               int32_t depth) {
    const auto putKind = [&] { Put(params, f.KindSlot, f.KindValue); };
    switch (f.What) {
    case Form::Number:
        putKind();
        Put(params, f.Slot, StrToInt(v.Whole));
        return true;
    case Form::Byte:
        Put(params, f.Slot, ValueToByte(v.Whole));
        return true;
    case Form::NumberLessOne:
        Put(params, f.Slot, WrappingAdd(StrToInt(v.Whole), -1));
        return true;
    case Form::Range: {
        const auto [min, max] = ValueToIntRange(v.Whole);
        putKind();
        Put(params, f.Slot, min);
        Put(params, f.Slot2, max);
        return true;
    }
    case Form::CompareType:
        for (size_t i = 0; i < kCompareTypeNames.size(); ++i) {
            if (v.Whole != kCompareTypeNames[i]) continue;
            Put(params, f.Slot, static_cast<int32_t>(i));
            return true;
        }
        return false;
    case Form::EventType:
        if (!StationSEEventNames::IsTypeName(v.Whole)) return false;
        Put(params, f.Slot, StationSEEventNames::TypeFromName(v.Whole));
        return true;
    case Form::Id:
        if (f.Table.TypeExists(idText) != 1) return false;
        putKind();
        Put(params, f.Slot, WrappingAdd(f.Table.GetTypeIndex(idText), f.Offset));
        return true;
    case Form::Word:
        if (idText != f.Word) return false;
        putKind();
        Put(params, f.Slot, f.WordValue);
        return true;
    case Form::EventRef:
        if (v.Field1 != "eventparam") return false;
        if (!f.KindOnSuccess) putKind();
        if (!StationSEEventNames::IsTypeName(v.Field2)) {
            LogParserWarning(depth, kStationSpecialEventsRecordLevel, FillInValue(f.Rejected, v.Field2));
            return true;
        }
        if (f.KindOnSuccess) putKind();
        Put(params, f.Slot, StationSEEventNames::TypeFromName(v.Field2));
        Put(params, f.Slot2, StrToInt(v.Field3));
        return true;
    case Form::PrefixedNumber:
        if (v.Field1 != f.Word) return false;
        putKind();
        Put(params, f.Slot, StrToInt(v.Field2));
        return true;
    case Form::PrefixedId:
        if (v.Field1 != f.Word) return false;
        putKind();
        if (f.Table.TypeExists(v.Field2) != 1) {
            LogParserWarning(depth, kStationSpecialEventsRecordLevel, FillInValue(f.Rejected, v.Field2));
            return true;
        }
        Put(params, f.Slot, f.Table.GetTypeIndex(v.Field2));
        return true;
    }
    return false;
}

// A line inside an open Trigger or Action record of the given type.
void ReadRecordKey(const RecordType& type, std::span<int32_t> params, const std::string& line,
                   const std::string& key, const std::string& value, int32_t depth) {
    if (type.TakesAnyLine) return;
    for (const ParamKey& k : type.Keys) {
        if (!EqualsNoCase(key, k.Key)) continue;
        const ValueText text(value);
        const std::string& idText = k.FirstField ? text.Field1 : text.Whole;
        bool recognised = false;
        for (const ValueForm& form : k.Forms) {
            recognised = ApplyForm(form, text, idText, params, depth);
            if (recognised) break;
        }
        if (!recognised && !k.NoMatch.empty())
            LogParserWarning(depth, kStationSpecialEventsRecordLevel, FillInValue(k.NoMatch, idText));
        Put(params, k.OperationSlot, k.Operation);
        return;
    }
    WarnUnknownLine(line, depth, kStationSpecialEventsRecordLevel);
}

const TypeKeyTable<SpecialEventRecord>& EventKeys() {
    using K = TypeKey<SpecialEventRecord>;
    static const TypeKeyTable<SpecialEventRecord> keys{
        K::Text("Name", &SpecialEventRecord::Name),
        K::Int("CheckDelay", &SpecialEventRecord::CheckDelay),
        K::Byte("CheckMode", &SpecialEventRecord::CheckMode),
    };
    return keys;
}

// "Trigger=New,<type>" or "Action=New,<type>": a record of a known type is
// appended and opened; an unknown type opens nothing.
void NewTriggerOrAction(SpecialEventRecord& event, int32_t rowIndex, int32_t eventIndex, bool trigger,
                        const std::string& typeName, int32_t depth, ParserVars& vars) {
    const int32_t type =
        trigger ? StationTypes::TriggerTypeFromName(typeName) : StationTypes::ActionTypeFromName(typeName);
    if (type < 0) {
        // The number the record would have had is one past the open one, as the
        // inner record index stands.
        const std::string number = std::to_string(int64_t{vars.SubIndex2} + 1);
        LogParserWarning(depth, kEventLevel,
                         trigger ? "WARNING: Can't load new Trigger (Nr. " + number + ")! Triggertype '" +
                                       typeName + "' does not exist!"
                                 : "WARNING: Can't load new Action (Nr. " + number + ")! Actiontype '" +
                                       typeName + "' does not exist!");
        return;
    }
    const int32_t triggers = event.TriggerCount() + (trigger ? 1 : 0);
    const int32_t actions = event.ActionCount() + (trigger ? 0 : 1);
    StationTypes::SetTriggerActionCount(rowIndex, eventIndex, triggers, actions);
    const int32_t count = trigger ? event.TriggerCount() : event.ActionCount();
    vars.SubIndex2 = count - 1;
    if (trigger) {
        event.Triggers.back().Type = type;
    } else {
        event.Actions.back().Type = type;
    }
    vars.SubState2 = trigger ? TriggerOpen : ActionOpen;
    LogParserInfo(depth, kEventLevel,
                  std::string(trigger ? "Loading new Trigger: Nr. " : "Loading new Action: Nr. ") +
                      std::to_string(count));
}

void ParseEventOwnLine(StationRow& row, int32_t rowIndex, const std::string& line, const std::string& key,
                       const std::string& value, int32_t depth, ParserVars& vars, KeySeenFlags& keySeen) {
    if (EqualsNoCase(key, "SpecialEvent")) {
        RecordListCloseCommand(value, vars.SubState);
        return;
    }
    if (EventKeys().ReadRecord(row.SpecialEvents, vars.SubIndex, kSpecialEventList, line, rowIndex, key,
                               value, depth, kEventLevel, keySeen))
        return;
    const bool trigger = EqualsNoCase(key, "Trigger");
    if (!trigger && !EqualsNoCase(key, "Action")) {
        WarnUnknownLine(line, depth, kEventLevel);
        return;
    }
    if (!CheckRecordIndex(kSpecialEventList, line, vars.SubIndex, row.SpecialEvents, depth, kEventLevel))
        return;
    const int32_t eventIndex = vars.SubIndex;
    SpecialEventRecord& event = row.SpecialEvents[static_cast<size_t>(eventIndex)];
    const ValueText text(value);
    if (text.Field1 == "new") {
        NewTriggerOrAction(event, rowIndex, eventIndex, trigger, text.Field2, depth, vars);
    } else if (trigger) {
        RecordListCommand(kTriggerList, text.Whole, event.Triggers, vars.SubIndex2, vars.SubState2, depth,
                          kEventLevel, [&](int32_t n) {
                              StationTypes::SetTriggerActionCount(rowIndex, eventIndex, n,
                                                                  event.ActionCount());
                          });
    } else {
        RecordListCommand(kActionList, text.Whole, event.Actions, vars.SubIndex2, vars.SubState2, depth,
                          kEventLevel, [&](int32_t n) {
                              StationTypes::SetTriggerActionCount(rowIndex, eventIndex, event.TriggerCount(),
                                                                  n);
                          });
    }
}

// A line of an open Trigger or Action record.
void ParseTriggerOrActionLine(StationRow& row, const std::string& line, const std::string& key,
                              const std::string& value, int32_t depth, ParserVars& vars) {
    const bool trigger = vars.SubState2 == TriggerOpen;
    if (EqualsNoCase(key, trigger ? "Trigger" : "Action")) {
        RecordListCloseCommand(value, vars.SubState2);
        return;
    }
    // Both indices may have been left by a block of another type: check them against this row.
    if (!CheckRecordIndex(kSpecialEventList, line, vars.SubIndex, row.SpecialEvents, depth, kEventLevel))
        return;
    SpecialEventRecord& event = row.SpecialEvents[static_cast<size_t>(vars.SubIndex)];
    const size_t at = static_cast<size_t>(vars.SubIndex2);
    if (trigger) {
        if (!CheckRecordIndex(kTriggerList, line, vars.SubIndex2, event.Triggers, depth, kStationSpecialEventsRecordLevel))
            return;
        StationTrigger& t = event.Triggers[at];
        const auto& types = TriggerTypes();
        if (t.Type >= 0 && static_cast<size_t>(t.Type) < types.size())
            ReadRecordKey(types[static_cast<size_t>(t.Type)], t.Params, line, key, value, depth);
    } else {
        if (!CheckRecordIndex(kActionList, line, vars.SubIndex2, event.Actions, depth, kStationSpecialEventsRecordLevel)) return;
        StationAction& a = event.Actions[at];
        const auto& types = ActionTypes();
        if (a.Type >= 0 && static_cast<size_t>(a.Type) < types.size())
            ReadRecordKey(types[static_cast<size_t>(a.Type)], a.Params, line, key, value, depth);
    }
}

} // namespace

void ParseSpecialEventLine(StationRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                           ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (vars.SubState2 == TriggerOpen || vars.SubState2 == ActionOpen) {
        ParseTriggerOrActionLine(row, line, key, value, depth, vars);
    } else {
        ParseEventOwnLine(row, rowIndex, line, key, value, depth, vars, keySeen);
    }
}
