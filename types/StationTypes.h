// Station types: how a station looks and sounds, how ships land on it, what it
// holds, produces and trades per commodity, which ships it builds and offers,
// who may own it, and its scripted special events. `Station` (economy/)
// derives from StationTypes, so Station::SetSpecialEventCount is the table's.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a new station of the type holds, produces and trades of one commodity
// type (the CommodityInfo entry of that commodity).
struct StationCommodityInfo {
    // A new station's stock is a random whole number between the two.
    int32_t StartMinAmount = 0;
    int32_t StartMaxAmount = 0;
    // The stock change of one production step (negative: consumed).
    int32_t Production = 0;
    // Time between production steps; never 0 once the type's block has ended.
    int32_t ProdDelay = 0;
    // The stock level production works toward.
    int32_t ProdTarget = 0;
    // A new station's trade-mode bits: bit 0 it sells, bit 1 it buys.
    uint8_t TradeMode = 0;
    // A new station's price multiplier.
    float PriceMult = 1.0f;
};

// A particle emitter or background object placed on the station: position in
// image pixels (the type's handle is subtracted), angle in degrees, and the
// emitter or background object type index.
struct StationNode {
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Type = 0;
    int32_t Angle = 0;
};

// A trigger of a special event: its trigger type (0 to 10) and parameters
// whose meaning depends on the type. P0 to P6 are the record's seven; P7 holds
// the parameter number of an EventParam CompareWith of ShipCount and
// Population, whose P4 is taken by Radius.
struct StationTrigger {
    int32_t Type = 0;
    std::array<int32_t, 8> Params{};
};

// An action of a special event: its action type (0 to 19) and six parameters.
struct StationAction {
    int32_t Type = 0;
    std::array<int32_t, 6> Params{};
};

// A scripted rule: checked every CheckDelay in the forms CheckMode names (bit
// 0 live, bit 1 in an abstract sector); when every trigger holds, the actions
// run in order.
struct SpecialEventRecord {
    std::string Name; // for the data's author; nothing reads it
    int32_t CheckDelay = 0;
    uint8_t CheckMode = 0;
    std::vector<StationTrigger> Triggers;
    std::vector<StationAction> Actions;

    int32_t TriggerCount() const { return static_cast<int32_t>(Triggers.size()); }
    int32_t ActionCount() const { return static_cast<int32_t>(Actions.size()); }
};

struct StationRow : TypeRow {
    std::string TypeName; // shown in the trade window, on the radar and in special-event errors
    ImageRef Image;       // its handle is (XHandle, YHandle) once the block has ended
    int32_t XHandle = 0;
    int32_t YHandle = 0;
    int32_t MaxLanded = 0;
    // The landing zone's centre in image pixels, and its radius.
    int32_t LandingZoneX = 0;
    int32_t LandingZoneY = 0;
    int32_t LandingZoneRadius = 0;
    // One entry per commodity type.
    std::vector<StationCommodityInfo> CommodityInfo;
    ImageRef RadarImage;     // the STYLE default when the block names none
    ImageRef ScannerImage;   // the station in the trade window
    ImageRef LandingBGImage; // the landing menu's background
    SoundRef LandingAmbientSound;
    int32_t RandomDefault = 0; // weight when a map chooses station types at random
    uint8_t IsDock = 0;
    uint8_t DockType = 0; // landing menu buttons: bit 0 trade, 1 equipment, 2 ship trade, 3 repair
    // One entry per ship trade offer type: the chance in percent it is on sale.
    std::vector<float> ShipTradeOffers;
    int32_t ShipCreationDelayMin = 0;
    int32_t ShipCreationDelayMax = 0;
    // One entry per ship type: its production weight; -1 takes the ship type's own default.
    std::vector<int32_t> ShipCreationList;
    std::vector<SpecialEventRecord> SpecialEvents;
    // Lifetime of the ShipLanded, ShipTakeOff and ShipProdFinished tokens the station raises.
    int32_t SESysEventTime = 0;
    std::vector<StationNode> PENodes;
    std::vector<StationNode> BGONodes;
    // Colour shift of the landed-ship windows.
    float GUIHueAdd = 0.0f;
    float GUISaturationAdd = 0.0f;
    float GUIBrightnessAdd = 0.0f;
    float GUIAlphaAdd = 0.0f;
    ImageRef CustomEquipSlotBG;
    ImageRef CustomEquipSlotBGHL;
    ImageRef CustomEquipSlotBGHL2;
    ImageRef TradeMenuBGImage;
    ImageRef EquipMenuBGImage;
    ImageRef RepairMenuBGImage;
    ImageRef ShipTradeMenuBGImage;
    // Entry 0 the count n, entries 1 to n the fraction indices a new station may belong to.
    std::vector<int32_t> Fractions{0};

    int32_t SpecialEventCount() const { return static_cast<int32_t>(SpecialEvents.size()); }
    int32_t PENodeCount() const { return static_cast<int32_t>(PENodes.size()); }
    int32_t BGONodeCount() const { return static_cast<int32_t>(BGONodes.size()); }
};

class StationTypes : public TypeTable<StationRow> {
  public:
    // The names of the trigger and action types, indexed by their codes.
    static constexpr std::array<std::string_view, 11> kTriggerTypeNames{
        "Ever",       "Random",         "OwnFraction", "Time",       "CommodityCount",  "ShipCount",
        "Population", "NearestCamDist", "EventExists", "EventParam", "EventDoesntExist"};
    static constexpr std::array<std::string_view, 20> kActionTypeNames{"AddCommodity",
                                                                       "SetCommodity",
                                                                       "SetFraction",
                                                                       "CreateShipTradeOffer",
                                                                       "DeleteShipTradeOffer",
                                                                       "SetShipProduction",
                                                                       "CreateShip",
                                                                       "SetStationType",
                                                                       "DeleteStation",
                                                                       "KillShips",
                                                                       "StartCutscene",
                                                                       "CreateEvent",
                                                                       "KillEvent",
                                                                       "SetEventParam",
                                                                       "SetCommodityPrice",
                                                                       "AddCommodityPrice",
                                                                       "SetCommodityPriceMult",
                                                                       "AddCommodityPriceMult",
                                                                       "SetCommodityTradeMode",
                                                                       "ToggleCommodityTradeMode"};

    // Brings every row's CommodityInfo to the commodity type count (new entries:
    // PriceMult 1.0, the rest 0), ShipTradeOffers to the ship trade offer type
    // count and ShipCreationList to the ship type count (new entries 0). Always 1.
    static uint8_t ResizeCrossTables();

    // Resize one type's record lists; records that remain keep their values, new
    // ones are empty. A type index outside the table changes nothing. Always 1.
    static uint8_t SetPENodeCount(int32_t type, int32_t count);
    static uint8_t SetBGONodeCount(int32_t type, int32_t count);
    static uint8_t SetSpecialEventCount(int32_t type, int32_t count);
    // Resizes the trigger and the action list of one event of one type.
    static uint8_t SetTriggerActionCount(int32_t type, int32_t event, int32_t triggerCount,
                                         int32_t actionCount);

    // The code of a trigger or action type name ignoring case; -1 for any other text.
    static int32_t TriggerTypeFromName(std::string_view name);
    static int32_t ActionTypeFromName(std::string_view name);
};

// Handles one line of a STATIONTYPE block, the closing "[/STATIONTYPE]" included.
// List states: 0 the type, 1 a CommodityInfo entry, 2 the ShipTradeOffers list,
// 3 the ShipCreationList list, 4 a SpecialEvent record (inner 1 a Trigger, 2 an
// Action), 5 a PENode record, 6 a BGONode record. Block flags: 0 Image named,
// 1 ScannerImage named. Always 1.
uint8_t ParseStationTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                             KeySeenFlags& keySeen);

// The end of a STATIONTYPE block: the missing-image warnings, every ProdDelay of
// 0 becomes 1, the image's handle, and the STYLE radar symbol when none was named.
void StationBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
