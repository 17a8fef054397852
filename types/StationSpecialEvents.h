// The SpecialEvent records of a STATIONTYPE block: the event's own keys, its
// Trigger and Action records, and the keys of each trigger and action type
// with the parameters they fill.
#pragma once

#include "types/StationTypes.h"

#include <cstdint>
#include <string>

// The list state of an open SpecialEvent record, and the list itself.
inline constexpr uint8_t kSpecialEventOpen = 4;
inline constexpr RecordList kSpecialEventList{"SpecialEvent", kSpecialEventOpen, false, "SpecialEvent"};

// Handles one line while a SpecialEvent record is open (list state 4): the
// event's keys (inner list state 0), or the keys of the open Trigger (1) or
// Action (2). row is the block's row, at rowIndex.
void ParseSpecialEventLine(StationRow& row, int32_t rowIndex, const std::string& line, int32_t depth,
                           ParserVars& vars, KeySeenFlags& keySeen);
