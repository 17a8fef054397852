/*
 * Feeds station blocks, written as text, to the station type reader and compares its log, line for
 * line, and the rows it leaves in StationTypes with what is expected. The table kCases holds one
 * Trigger or Action record per entry: the first test joins them into one block, reads it, then
 * walks the table again in the same order to check what was stored. Two more tests cover how
 * records open, close, reset and stay inside their station type. These three use the folder
 * fixture, whose SetUp must load the named types first, because the expected indexes depend on
 * their order. The last test calls the name lookups directly.
 */
#include "types/StationFolderTest.h"

#include "platform/MessageBox.h"
#include "types/StationSEEventNames.h"
#include "types/StationTypes.h"

#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using StationSpecialEventsTest = StationFolderTest;

// One Trigger or Action record: its type name as written, its lines, and what
// it must store (its parameters in their stored order) and warn (depth 2: six
// dots).
struct EventCase {
    // Selects the key that opens and closes the record ("Trigger" or "Action") as well as the list
    // of the event in which the result is looked up.
    bool Trigger;
    // The case of the letters is varied on purpose: "TIME" and "ownfraction" must find the same
    // types as "Time" and "OwnFraction".
    const char* TypeName;
    // Lines are separated by "\n" but carry none at the end, as the test adds it together with the
    // closing line. A record's own closing line must not stand in here: "Trigger = End" inside a
    // trigger would close it early, and the lines after it would go to the event instead.
    const char* Lines;
    // Triggers and actions are numbered apart, so the same code means different types: 0 is Ever
    // for a trigger and AddCommodity for an action, 1 is Random or SetCommodity.
    int32_t Code;
    // Must list every stored slot, zeros included: eight for a trigger, six for an action. For
    // example, SetCommodity with "ComType = Fuel" and "Amount = EventParam, ShipLanded, 1" gives
    // {0, 1, 1, 1, 0, 0}: commodity 0, the EventParam form, event type 1, parameter number 1.
    // Later lines overwrite earlier ones, but a rejected name leaves the old value: "Amount = 3"
    // followed by an unknown event type ends as {0, 1, 3, 3, 0, 0}, with only the form changed.
    std::vector<int32_t> Params;
    // Whole log lines in the order of the lines that cause them; empty means the record must be
    // read without a warning. A name that fails its lookup is quoted in lower case ('aliens' for
    // "Aliens"), whereas a line that is not understood is quoted as written ('Radius = 5').
    std::vector<std::string> Warnings;
};

// The types the records name, in index order (StationRefs.ini): commodities
// Fuel, Guns; ships Fighter, Freighter; fractions Pirates, Traders; offers
// FighterOffer, FreighterOffer; stations Harbour, Eventful; cutscene Intro.
// Event types: ShipLanded 1, ShipTakeOff 2, ShipProdFinished 3, Custom n n + 4.
const std::vector<EventCase> kCases{
    // Triggers.
    {true,
     "Random",
     "Multiplier = 1\nDivisor = 3\nRadius = 5",
     1,
     {1, 3, 0, 0, 0, 0, 0, 0},
     {"......WARNING: Can't understand Line 'Radius = 5'. Maybe it's broken?"}},
    {true, "OwnFraction", "Is = Traders", 2, {0, 1, 0, 0, 0, 0, 0, 0}, {}},
    {true, "ownfraction", "Is = EventParam, ShipLanded, 2", 2, {1, 1, 2, 0, 0, 0, 0, 0}, {}},
    {true, "OwnFraction", "IsNot = EventParam, Custom 3, 1", 2, {3, 7, 1, 0, 0, 0, 0, 0}, {}},
    // OwnFraction keeps its mode when the event type is rejected.
    {true,
     "OwnFraction",
     "IsNot = Traders\nIs = EventParam, Nothing, 5\nIs = Nobody, x",
     2,
     {2, 1, 0, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid 'Own Fraction is'-Trigger: EventParam-Eventtype 'nothing' does not exist!",
      "......WARNING: Invalid 'Own Fraction is'-Trigger: 'nobody'. Fractiontype does not exist!"}},
    {true,
     "OwnFraction",
     "IsNot = Aliens\nIsNot = EventParam, Bogus, 1",
     2,
     {0, 0, 0, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid 'Own Fraction is not'-Trigger: 'aliens'. Fractiontype does not exist!",
      "......WARNING: Invalid 'Own Fraction is not'-Trigger: EventParam-Eventtype 'bogus' does not exist!"}},
    {true,
     "TIME",
     "Since = LastSE, 2\nCompareType = SmallerEqual\nCompareWith = 60000",
     3,
     {0, 2, 4, 0, 60000, 0, 0, 0},
     {}},
    {true, "Time", "Since = TriggerFulfilled\nCompareWith = LastSE, 3", 3, {1, 0, 0, 1, 3, 0, 0, 0}, {}},
    {true,
     "Time",
     "Since = LastTypeChange\nCompareWith = TriggerFulfilled, 1",
     3,
     {2, 0, 0, 2, 1, 0, 0, 0},
     {}},
    {true, "Time", "CompareWith = LastTypeChange", 3, {0, 0, 0, 3, 0, 0, 0, 0}, {}},
    {true, "Time", "CompareWith = EventParam, ShipTakeOff, 3", 3, {0, 0, 0, 4, 2, 3, 0, 0}, {}},
    // A prefixed form keeps its kind when its lookup fails; the rest stays.
    {true,
     "Time",
     "CompareWith = 500\nCompareWith = EventParam, Never, 1\nSince = Yesterday\nCompareType = Larger",
     3,
     {0, 0, 0, 4, 500, 0, 0, 0},
     {"......WARNING: Invalid 'Time since'-Trigger: EventParam-Eventtype 'never' does not exist!",
      "......WARNING: Invalid 'Time since'-Trigger: 'yesterday'. Time since WHAT? Never heard of that.",
      "......WARNING: Invalid CompareType: 'larger'. Yeah. That's not a valid CompareType."}},
    {true,
     "CommodityCount",
     "ComType = Guns\nCompareType = Equal\nCompareWith = Fuel",
     4,
     {1, 2, 1, 0, 0, 0, 0, 0},
     {}},
    {true, "CommodityCount", "CompareWith = EventParam, ShipLanded, 1", 4, {0, 0, 2, 1, 1, 0, 0, 0}, {}},
    // No commodity: a number, and a misspelt ID compares with 0 without a warning.
    {true, "CommodityCount", "CompareWith = 42\nCompareWith = Fual", 4, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
    {true,
     "CommodityCount",
     "ComType = Water\nCompareWith = EventParam, Nope, 1",
     4,
     {0, 0, 2, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid ComType in 'CommodityCount'-Trigger: 'water'. Commoditytype does not exist.",
      "......WARNING: Invalid 'CommodityCount'-Trigger: EventParam-Eventtype 'nope' does not exist!"}},
    {true,
     "ShipCount",
     "ShipType = Freighter\nCompareType = Bigger\nCompareWith = All\nRadius = 500\nCountLanded = "
     "257\nSectorSimMode = 1",
     5,
     {1, 0, 1, -1, 500, 1, 1, 0},
     {}},
    {true, "ShipCount", "ShipType = All\nCompareWith = Fighter", 5, {-1, 0, 1, 0, 0, 0, 0, 0}, {}},
    // The parameter number of an EventParam CompareWith and Radius keep each other, in either order.
    {true,
     "ShipCount",
     "CompareWith = EventParam, ShipLanded, 2\nRadius = 300",
     5,
     {0, 0, 2, 1, 300, 0, 0, 2},
     {}},
    {true,
     "ShipCount",
     "Radius = 300\nCompareWith = EventParam, Custom, 6",
     5,
     {0, 0, 2, 4, 300, 0, 0, 6},
     {}},
    {true, "ShipCount", "CompareWith = Fightr", 5, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
    {true,
     "ShipCount",
     "ShipType = Cruiser\nCompareWith = EventParam, Zilch, 1",
     5,
     {0, 0, 2, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid ShipType in 'ShipCount'-Trigger: 'cruiser'. Shiptype does not exist.",
      "......WARNING: Invalid 'ShipCount'-Trigger: EventParam-Eventtype 'zilch' does not exist!"}},
    {true,
     "Population",
     "Fraction = Pirates\nCompareWith = Others\nRadius = 1000\nCountLanded = 1\nSectorSimMode = 0",
     6,
     {0, 0, 2, 0, 1000, 1, 0, 0},
     {}},
    {true,
     "Population",
     "Fraction = All\nCompareType = NotEqual\nCompareWith = Traders",
     6,
     {-1, 5, 1, 1, 0, 0, 0, 0},
     {}},
    {true, "Population", "CompareWith = All", 6, {0, 0, 1, -1, 0, 0, 0, 0}, {}},
    {true, "Population", "CompareWith = EventParam, CUSTOM 12, 5", 6, {0, 0, 3, 16, 0, 0, 0, 5}, {}},
    {true, "Population", "CompareWith = 7", 6, {0, 0, 0, 7, 0, 0, 0, 0}, {}},
    {true,
     "Population",
     "Fraction = Aliens\nCompareWith = EventParam, Void, 1",
     6,
     {0, 0, 3, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid Fraction in 'Population'-Trigger: 'aliens'. Fraction does not exist.",
      "......WARNING: Invalid 'PopulationCount'-Trigger: EventParam-Eventtype 'void' does not exist!"}},
    {true, "NearestCamDist", "CompareType = Smaller\nCompareWith = 2000", 7, {1, 2000, 0, 0, 0, 0, 0, 0}, {}},
    {true,
     "NearestCamDist",
     "CompareWith = EventParam, ShipProdFinished, 1",
     7,
     {0, 3, 1, 1, 0, 0, 0, 0},
     {}},
    {true,
     "NearestCamDist",
     "CompareWith = EventParam, Far, 1",
     7,
     {0, 0, 1, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid 'NearestCamDist'-Trigger: EventParam-Eventtype 'far' does not exist!"}},
    {true,
     "EventExists",
     "EventType = ShipTakeOff\nEventType = Parade",
     8,
     {2, 0, 0, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid 'EventExists'-Trigger: 'parade'. Eventtype does not exist!"}},
    {true,
     "EventParam",
     "EventType = Custom7\nParamNum = 2\nCompareType = BiggerEqual\nCompareWith = Shiptype, Freighter",
     9,
     {11, 2, 3, 1, 0, 0, 0, 0},
     {}},
    {true, "EventParam", "CompareWith = Fraction, Traders", 9, {0, 0, 0, 1, 0, 0, 0, 0}, {}},
    {true, "EventParam", "CompareWith = EventParam, ShipLanded, 3", 9, {0, 0, 0, 1, 1, 3, 0, 0}, {}},
    {true, "EventParam", "CompareWith = 99", 9, {0, 0, 0, 99, 0, 0, 0, 0}, {}},
    {true,
     "EventParam",
     "EventType = Bogus\nCompareWith = Shiptype, Cruiser\nCompareWith = Fraction, Aliens\n"
     "CompareWith = EventParam, Gone, 1",
     9,
     {0, 0, 0, 0, 1, 0, 0, 0},
     {"......WARNING: Invalid 'EventParam'-Trigger: 'bogus'. Eventtype does not exist!",
      "......WARNING: Invalid CompareWith-Shiptype: 'cruiser' is not a valid Shiptype",
      "......WARNING: Invalid CompareWith-Fraction: 'aliens' is not a valid Fraction",
      "......WARNING: Invalid 'EventParam'-Trigger: CompareWith-Eventtype 'gone' does not exist!"}},
    {true,
     "EventDoesntExist",
     "EventType = ShipLanded\nEventType = x",
     10,
     {1, 0, 0, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid 'EventDoesntExist'-Trigger: 'x'. Eventtype does not exist!"}},
    // Ever takes every line silently until its closing line.
    {true,
     "Ever",
     "Whatever = 1\nSpecialEvent = End\nAction = New, KillEvent",
     0,
     {0, 0, 0, 0, 0, 0, 0, 0},
     {}},

    // Actions.
    {false, "AddCommodity", "ComType = Guns\nAmount = 5", 0, {1, 0, 5, 5, 0, 0}, {}},
    {false, "AddCommodity", "Amount = 5, 10", 0, {0, 0, 5, 10, 0, 0}, {}},
    {false, "SetCommodity", "ComType = Fuel\nAmount = EventParam, ShipLanded, 1", 1, {0, 1, 1, 1, 0, 0}, {}},
    {false,
     "SetCommodity",
     "Amount = 3\nAmount = EventParam, Nada, 1\nComType = Water",
     1,
     {0, 1, 3, 3, 0, 0},
     {"......WARNING: Invalid 'EventParam': Amount-Eventtype 'nada' does not exist!",
      "......WARNING: Invalid ComType 'water'. Commoditytype does not exist!"}},
    {false, "SetFraction", "Fraction = Traders", 2, {0, 1, 0, 0, 0, 0}, {}},
    {false, "SetFraction", "Fraction = EventParam, ShipLanded, 2", 2, {1, 1, 2, 0, 0, 0}, {}},
    {false,
     "SetFraction",
     "Fraction = Aliens\nFraction = EventParam, Null, 1",
     2,
     {1, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid Fraction 'aliens'. Fraction does not exist!",
      "......WARNING: Invalid 'EventParam': Fraction-Eventtype 'null' does not exist!"}},
    {false,
     "CreateShipTradeOffer",
     "Type = FreighterOffer\nAmount = 2\nType = Yacht",
     3,
     {1, 2, 0, 0, 0, 0},
     {"......WARNING: Invalid ShipTradeOffer 'yacht'. ShipTradeOffer does not exist!"}},
    {false, "DeleteShipTradeOffer", "Type = FighterOffer\nAmount = 3", 4, {1, 3, 0, 0, 0, 0}, {}},
    {false, "DeleteShipTradeOffer", "Type = FighterOffer\nType = All", 4, {0, 0, 0, 0, 0, 0}, {}},
    {false, "SetShipProduction", "Type = Fighter\nTime = 4000", 5, {0, 1, 0, 4000, 0, 0}, {}},
    {false, "SetShipProduction", "Type = Freighter\nType = Random", 5, {0, 0, 0, 0, 0, 0}, {}},
    {false, "SetShipProduction", "Type = EventParam, ShipProdFinished, 1", 5, {1, 3, 1, 0, 0, 0}, {}},
    {false,
     "SetShipProduction",
     "Type = Cruiser\nType = EventParam, Huh, 1",
     5,
     {1, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid Type 'cruiser'. ShipType does not exist!",
      "......WARNING: Invalid 'EventParam': Shiptype-Eventtype 'huh' does not exist!"}},
    {false, "CreateShip", "Type = Freighter\nLanded = 1", 6, {0, 2, 0, 1, 0, 0}, {}},
    {false,
     "SetStationType",
     "Type = Eventful\nConvert = 257\nType = Palace",
     7,
     {1, 1, 0, 0, 0, 0},
     {"......WARNING: Invalid Type 'palace'. StationType does not exist!"}},
    // DeleteStation takes every line silently until its closing line.
    {false, "DeleteStation", "Anything = 1\nAction = Edit, 1\nTrigger = End", 8, {0, 0, 0, 0, 0, 0}, {}},
    // DeathSeqNum counts from 1: 1 stores 0, 0 stores -1, none leaves 0.
    {false,
     "KillShips",
     "Type = All\nRadius = 800\nLanded = 1\nDeathSeqNum = 1",
     9,
     {0, 0, 0, 800, 1, 0},
     {}},
    {false, "KillShips", "Type = Fighter\nDeathSeqNum = 0", 9, {0, 1, 0, 0, 0, -1}, {}},
    {false, "KillShips", "Type = EventParam, ShipLanded, 1", 9, {1, 1, 1, 0, 0, 0}, {}},
    {false, "KillShips", "DeathSeqNum = -2147483648", 9, {0, 0, 0, 0, 0, INT_MAX}, {}},
    {false,
     "StartCutscene",
     "CutsceneID = Intro\nCutsceneID = Outro",
     10,
     {0, 0, 0, 0, 0, 0},
     {"......WARNING: Invalid ID 'outro'. Cutscene does not exist!"}},
    {false,
     "CreateEvent",
     "EventType = Custom 1\nLifeTime = -1\nEventType = Party",
     11,
     {5, -1, 0, 0, 0, 0},
     {"......WARNING: Invalid ID 'party'. EventType does not exist!"}},
    {false, "KillEvent", "EventType = Custom", 12, {4, 0, 0, 0, 0, 0}, {}},
    {false, "SetEventParam", "EventType = Custom 2\nParamNum = 1\nAdd = 5", 13, {6, 1, 0, 1, 5, 0}, {}},
    {false, "SetEventParam", "SetTo = NearestCamDist", 13, {0, 0, 2, 0, 0, 0}, {}},
    {false, "SetEventParam", "Sub = CommodityCount, Guns", 13, {0, 0, 3, 2, 1, 0}, {}},
    {false, "SetEventParam", "SetTo = Shiptype, Freighter", 13, {0, 0, 0, 0, 1, 0}, {}},
    {false, "SetEventParam", "Add = Fraction, Traders", 13, {0, 0, 0, 1, 1, 0}, {}},
    {false, "SetEventParam", "Sub = EventParam, ShipLanded, 2", 13, {0, 0, 1, 2, 1, 2}, {}},
    // The operation is stored after the source, also when the source was rejected.
    {false,
     "SetEventParam",
     "SetTo = EventParam, Nix, 1\nAdd = CommodityCount, Ice\nSetTo = Fraction, Aliens\nSub = Shiptype, "
     "Cruiser",
     13,
     {0, 0, 0, 2, 0, 0},
     {"......WARNING: Invalid 'SetEventParam'-Action: EventParam-Eventtype 'nix' does not exist!",
      "......WARNING: Invalid ComType 'ice'. Commoditytype does not exist!",
      "......WARNING: Invalid 'SetEventParam'-Fraction: 'aliens' is not a valid Fraction",
      "......WARNING: Invalid 'SetEventParam'-Shiptype: 'cruiser' is not a valid Shiptype"}},
    {false, "SetCommodityPrice", "ComType = Fuel\nValue = 100, 120", 14, {0, 0, 100, 120, 0, 0}, {}},
    {false,
     "AddCommodityPrice",
     "ComType = Guns\nValue = -10\nValue = EventParam, Nope2, 1",
     15,
     {1, 1, -10, -10, 0, 0},
     {"......WARNING: Invalid 'EventParam': Value-Eventtype 'nope2' does not exist!"}},
    {false, "SetCommodityPriceMult", "Value = 90, 110\nAccuracy = 100", 16, {0, 0, 90, 110, 100, 0}, {}},
    {false,
     "AddCommodityPriceMult",
     "Value = EventParam, Custom 0, 3\nAccuracy = 10",
     17,
     {0, 1, 4, 3, 10, 0},
     {}},
    {false, "SetCommodityTradeMode", "ComType = Guns\nSetTo = 258", 18, {1, 2, 0, 0, 0, 0}, {}},
    {false, "ToggleCommodityTradeMode", "BitNum = 1", 19, {0, 1, 0, 0, 0, 0}, {}},
};

// Puts the whole table into a single event, so the records also test each other: one that does not
// close, or takes lines of its neighbour, changes the log and the numbers of those after it. The
// check has two halves, first the log and then the stored values, since a record can be wrong in
// one and right in the other.
TEST_F(StationSpecialEventsTest, EveryTriggerAndActionKeyStoresItsParameters) {
    // Both images are given because a block without them ends with "No ScannerImage loaded!" and
    // "No Image loaded!" warnings, which would show up in the log compared below.
    std::string text = "[STATIONTYPE=Eventful]\nImage = 0\nScannerImage = 0\nSpecialEvent = New\n";
    std::vector<std::string> expected{"   Loading Stationtype: Eventful",
                                      "    Loading new SpecialEvent: Nr. 1"};
    // The log counts triggers and actions separately, each from 1, so one shared counter would not
    // do. The counters end as the totals that the stored event must have.
    int triggers = 0, actions = 0;
    for (const EventCase& c : kCases) {
        const std::string list = c.Trigger ? "Trigger" : "Action";
        // Closing every record before the next one opens is needed: while a trigger is open, a
        // further "Trigger = New" adds nothing and logs nothing.
        text += list + " = New, " + c.TypeName + "\n" + c.Lines + "\n" + list + " = End\n";
        // Incremented before use, so the first trigger and the first action are both expected as
        // "Nr. 1". Only the counter of the record's own list moves.
        expected.push_back("     Loading new " + list + ": Nr. " +
                           std::to_string(c.Trigger ? ++triggers : ++actions));
        // A record's warnings come straight after its own loading line, because its lines are read
        // before the next record opens.
        expected.insert(expected.end(), c.Warnings.begin(), c.Warnings.end());
    }
    // The event has to be closed before the block, as an open record would treat "[/STATIONTYPE]"
    // as one more line it does not know.
    text += "SpecialEvent = End\n[/STATIONTYPE]\n";
    // EXPECT rather than ASSERT, so a difference in the log does not hide the stored values
    // checked afterwards. The row can only be looked at after this call, which does the reading.
    EXPECT_EQ(ReadText(text), expected);

    // at() throws when the block stored no event, where plain indexing would be undefined
    // behaviour.
    const SpecialEventRecord& event = Row("Eventful").SpecialEvents.at(0);
    // These two counts end the test on a mismatch, because the loop below indexes both lists
    // without a bounds check.
    ASSERT_EQ(event.TriggerCount(), triggers);
    ASSERT_EQ(event.ActionCount(), actions);
    // Positions within each list, not within kCases. The first action of the table stands behind
    // all the triggers there, yet is compared with event.Actions[0].
    size_t trigger = 0, action = 0;
    for (const EventCase& c : kCases) {
        // Adds the type name and its lines to a failure message, which would otherwise show only
        // numbers from somewhere in a long loop.
        SCOPED_TRACE(std::string(c.TypeName) + ": " + c.Lines);
        if (c.Trigger) {
            const StationTrigger& t = event.Triggers[trigger++];
            EXPECT_EQ(t.Type, c.Code);
            // Compares the length as well as the values. Triggers store ship types and fractions
            // by index from 0 and "All" as -1: a ShipCount on Freighter has 1 in the first slot,
            // one on All has -1. Flags and similar small values keep only what fits a byte, so
            // "CountLanded = 257" is expected as 1 (257 - 256).
            EXPECT_THAT(t.Params, ElementsAreArray(c.Params));
        } else {
            const StationAction& a = event.Actions[action++];
            EXPECT_EQ(a.Type, c.Code);
            // Some actions count from 1 to keep 0 for "All" or "Random": KillShips on Fighter
            // stores 1, CreateShip on Freighter stores 2, and KillShips on All stores 0.
            // CreateShipTradeOffer has no such word and stores FreighterOffer as 1, its index from
            // 0. A DeathSeqNum is stored less one, which wraps for the smallest int, so
            // -2147483648 is expected as INT_MAX.
            EXPECT_THAT(a.Params, ElementsAreArray(c.Params));
        }
    }
}

// The record level: a type name that is no type opens nothing, so the lines
// meant for it are the event's unknown lines; records close inside out.
TEST_F(StationSpecialEventsTest, RecordsOpenAndCloseInsideTheirEvent) {
    // At this setting each warning also brings up a message box. The number of boxes counted after
    // the read is therefore the number of WARNING lines in the expected log, six.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({});
    // The text walks through the cases in order. A refused New reports the number of records
    // already there, so "Sometimes" says Nr. 2 after two Random triggers and adds none. After it,
    // "Trigger = End" has nothing to close and passes without a log line. "SpecialEvent = End"
    // inside the reopened trigger 1 is an unknown line, so the event stays open and the following
    // "Divisor = 4" still belongs to that trigger. The last part edits event 1 after event 2 was
    // closed, and numbering restarts at 1 once its triggers are cleared.
    EXPECT_THAT(
        ReadText("[STATIONTYPE=Eventful]\nImage = 0\nScannerImage = 0\n"
                 "SpecialEvent = New\n"
                 "Trigger = New, Random\nTrigger = End\nTrigger = New, random\nTrigger = End\n"
                 "Trigger = New, Sometimes\nMultiplier = 3\nTrigger = End\n"
                 "Action = New, KillEvent\nEventType = ShipLanded\nAction = End\n"
                 "Action = New, Party\n"
                 "Trigger = Edit, 5\nDivisor = 2\n"
                 "Trigger = Edit, 1\nSpecialEvent = End\nDivisor = 4\nTrigger = End\n"
                 "Name = Done\nSpecialEvent = End\n"
                 "SpecialEvent = New\nAction = New, DeleteStation\nAction = End\nAction = ResetAll\n"
                 "SpecialEvent = End\n"
                 "SpecialEvent = Edit, 1\nTrigger = ResetAll\nTrigger = New, Ever\nTrigger = End\n"
                 "SpecialEvent = End\n[/STATIONTYPE]\n"),
        ElementsAre("   Loading Stationtype: Eventful", "    Loading new SpecialEvent: Nr. 1",
                    "     Loading new Trigger: Nr. 1", "     Loading new Trigger: Nr. 2",
                    ".....WARNING: Can't load new Trigger (Nr. 2)! Triggertype 'sometimes' does not exist!",
                    ".....WARNING: Can't understand Line 'Multiplier = 3'. Maybe it's broken?",
                    "     Loading new Action: Nr. 1",
                    ".....WARNING: Can't load new Action (Nr. 1)! Actiontype 'party' does not exist!",
                    ".....WARNING: Overloading of Trigger Nr. 5 failed. Trigger doest not exist.",
                    ".....WARNING: Can't understand Line 'Divisor = 2'. Maybe it's broken?",
                    "     Overloading Trigger Nr. 1",
                    "......WARNING: Can't understand Line 'SpecialEvent = End'. Maybe it's broken?",
                    "    Loading new SpecialEvent: Nr. 2", "     Loading new Action: Nr. 1",
                    "     'Action=ResetAll' --> All Actions cleared.", "    Overloading SpecialEvent Nr. 1",
                    "     'Trigger=ResetAll' --> All Triggers cleared.", "     Loading new Trigger: Nr. 1"));
    // Every warning asks, the failed Edit of a trigger included.
    EXPECT_EQ(ShownMessageBoxTexts().size(), 6u);

    const StationRow& row = Row("Eventful");
    // Stops here on a wrong count, since both events are indexed below.
    ASSERT_EQ(row.SpecialEventCount(), 2);
    const SpecialEventRecord& first = row.SpecialEvents[0];
    // The name is written after the "SpecialEvent = End" that the open trigger refused, so finding
    // it here shows that the event had really stayed open.
    EXPECT_EQ(first.Name, "Done");
    ASSERT_EQ(first.TriggerCount(), 1); // ResetAll emptied the triggers, not the actions
    // Type 0 is Ever, the trigger added after ResetAll. A leftover Random would show as 1.
    EXPECT_EQ(first.Triggers[0].Type, 0);
    ASSERT_EQ(first.ActionCount(), 1);
    // KillEvent (12) with event type 1, ShipLanded, survives both the refused action "Party" and
    // the later clearing of the triggers.
    EXPECT_EQ(first.Actions[0].Type, 12);
    EXPECT_EQ(first.Actions[0].Params[0], 1);
    // The second event's DeleteStation was removed by "Action = ResetAll", which must not reach
    // the KillEvent of the first event.
    EXPECT_EQ(row.SpecialEvents[1].ActionCount(), 0);
}

// A trigger left open by one station type's block never stores into another
// type that has fewer events or triggers.
TEST_F(StationSpecialEventsTest, AnEventLeftOpenNeverStoresIntoAnotherType) {
    // The second "Trigger = New, Random" arrives while the first trigger is open and leaves no
    // trace, and "[/STATIONTYPE]" is then just an unknown line. The header of Harbour still starts
    // its block, but with event 1 and its trigger open, although Harbour has no events.
    // "Multiplier = 4" and "CheckDelay = 5" are therefore ignored, while the two End lines close
    // first the trigger and then the event without a message. Harbour sets no images, hence the
    // two warnings at its end.
    EXPECT_THAT(
        ReadText("[STATIONTYPE=Eventful]\nImage = 0\nScannerImage = 0\nSpecialEvent = New\n"
                 "Trigger = New, Random\nTrigger = New, Random\n[/STATIONTYPE]\n"
                 "[STATIONTYPE=Harbour]\nMultiplier = 4\nTrigger = End\nCheckDelay = 5\n"
                 "SpecialEvent = End\nTypeName = Harbour\n[/STATIONTYPE]\n"),
        ElementsAre("   Loading Stationtype: Eventful", "    Loading new SpecialEvent: Nr. 1",
                    "     Loading new Trigger: Nr. 1",
                    "......WARNING: Can't understand Line '[/STATIONTYPE]'. Maybe it's broken?",
                    "   Loading Stationtype: Harbour",
                    "     Ignoring Line 'Multiplier = 4': SpecialEvent Nr. 1 does not exist in this type.",
                    "     Ignoring Line 'CheckDelay = 5': SpecialEvent Nr. 1 does not exist in this type.",
                    "....WARNING: No ScannerImage loaded!", "....WARNING: No Image loaded!"));
    // Ignoring the lines must not create the event that they were meant for.
    EXPECT_EQ(Row("Harbour").SpecialEventCount(), 0);
    // TypeName follows the closing of the leftover event, so its arrival shows that the reader was
    // back at the level of the station type.
    EXPECT_EQ(Row("Harbour").TypeName, "Harbour");
    // One trigger, not two: the New that came while the first was open added nothing.
    EXPECT_EQ(Row("Eventful").SpecialEvents[0].TriggerCount(), 1);
}

// Calls the lookups without any files, so it needs no fixture. It has a suite name of its own
// because GoogleTest does not allow TEST and TEST_F to share one.
TEST(StationEventNames, TypeNamesAsTheRecordsWriteThem) {
    struct Case {
        const char* Name;
        // Also holds the trigger and action types in the later tables. The value for an unknown
        // name differs: 0 for event types, -1 for the other two.
        int32_t EventType;
    };
    // A custom name gives its number plus 4, so "Custom7" is 11, and text that is no number counts
    // as 0, giving 4. The sign is dropped: "CUSTOM -2" is 2 + 4 = 6. The smallest int has no
    // positive counterpart and stays negative, giving INT_MIN + 4. "cucustomstom" shows that
    // "custom" may stand anywhere in the name, and "customCustom3" that it may be repeated. The
    // other names must match as a whole, so "ShipLanded 2" is unknown.
    const Case events[] = {
        {"ShipLanded", 1},
        {"SHIPLANDED", 1},
        {"shiptakeoff", 2},
        {"ShipProdFinished", 3},
        {"Custom", 4},
        {"custom 0", 4},
        {"Custom7", 11},
        {"CUSTOM -2", 6},
        {"Custom 12", 16},
        {"custom abc", 4},
        {"customCustom3", 7},
        {"cucustomstom", 4},
        {"Custom-2147483648", INT_MIN + 4},
        {"Ship", 0},
        {"", 0},
        {"ShipLanded 2", 0},
    };
    for (const Case& c : events) {
        EXPECT_EQ(StationSEEventNames::TypeFromName(c.Name), c.EventType) << c.Name;
        // Keeps the two functions in step: a name counts as a type exactly when its number is not
        // 0, which includes the negative result above.
        EXPECT_EQ(StationSEEventNames::IsTypeName(c.Name), c.EventType != 0) << c.Name;
    }

    // Unknown names give -1 here because 0 is a real trigger type, Ever. "Times" shows that a
    // longer name does not match "Time", and "Custom" that event type names are not accepted as
    // triggers.
    const Case triggers[] = {{"Ever", 0},           {"TIME", 3},   {"eventdoesntexist", 10},
                             {"NearestCamDist", 7}, {"Times", -1}, {"", -1},
                             {"Custom", -1}};
    for (const Case& c : triggers)
        EXPECT_EQ(StationTypes::TriggerTypeFromName(c.Name), c.EventType) << c.Name;
    // Again 0 is a real type, AddCommodity, so -1 marks an unknown name. "Ever" is a trigger only
    // and must not be found among the actions.
    const Case actions[] = {{"AddCommodity", 0},  {"togglecommoditytrademode", 19},
                            {"DeleteStation", 8}, {"SETEVENTPARAM", 13},
                            {"Ever", -1},         {"", -1}};
    for (const Case& c : actions)
        EXPECT_EQ(StationTypes::ActionTypeFromName(c.Name), c.EventType) << c.Name;
}

} // namespace
