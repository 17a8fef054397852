// Warhead types: how much of a damage gets through each armor type. Every
// source of damage names a warhead type; the damage routine of ships applies
// DamageThroughLayer once per armor layer.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct WarheadTypeRow : TypeRow {
    std::string Name; // stored, shown nowhere
    // One entry per armor type: the factor applied to damage passing through
    // it (the data give percent, stored / 100); 0 lets nothing through.
    std::vector<float> ArmorDmgPercentList;
    // One entry per armor type: taken off the damage before the factor.
    std::vector<float> ArmorDmgDrainList;
};

class WarheadTypes : public TypeTable<WarheadTypeRow> {
  public:
    // Brings both per-armor lists of every warhead type to the armor type
    // count (new entries 0). Always 1.
    static uint8_t ResizeCrossTables();

    // The damage that gets through one armor layer: the drain brings the
    // damage toward 0 (never past it), then the factor scales it. A warhead or
    // armor index outside the tables reads entries of 0: nothing gets through.
    // A result that is not a number (a NaN from the data, or an endless damage
    // times a factor of 0) is 0.
    static float DamageThroughLayer(float damage, int32_t warhead, int32_t armor);
};

// A table without instances: the class answers to its own name.
using WarheadType = WarheadTypes;

// Handles one line of a WARHEADTYPE block, the closing "[/WARHEADTYPE]"
// included. List states: 0 the warhead type, 1 ArmorDmgPercentList,
// 2 ArmorDmgDrainList. Always 1.
uint8_t ParseWarheadTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                             KeySeenFlags& keySeen);
