// Hit types: classes of hits by warhead type, armor type and damage. A hit's
// classes choose the emitters at the hit point and the death sequences a ship
// destroyed by it may play.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct HitTypeRow : TypeRow {
    std::string Name; // stored, shown nowhere
    // One entry per warhead type: 1 when the hit type applies to its hits.
    std::vector<uint8_t> WarheadTypeList;
    // One entry per armor type: 1 when the hit type applies to hits on it.
    std::vector<uint8_t> ArmorTypeList;
    int32_t MinDamage = 0;          // lowest damage it applies to, inclusive
    int32_t MaxDamage = 0;          // highest damage, inclusive; 0 or less: no upper bound
    int32_t HitParticleEmitter = 0; // emitter type index + 1 made at the hit point; 0 none
};

class HitTypes : public TypeTable<HitTypeRow> {
  public:
    // Brings WarheadTypeList to the warhead type count and ArmorTypeList to
    // the armor type count (new entries 0). Always 1.
    static uint8_t ResizeCrossTables();

    // The hit types that match a hit, in table order: the warhead's and the
    // armor's entries are 1 and MinDamage <= damage <= MaxDamage (no upper
    // bound when MaxDamage <= 0). A warhead or armor index outside the lists
    // matches nothing; nor does a damage that is not a number.
    static std::vector<int32_t> FindAll(int32_t warhead, int32_t armor, float damage);
    // The first of them, or -1.
    static int32_t FindFirst(int32_t warhead, int32_t armor, float damage);
    // The first of them after hit type `after`, or -1: walks the matches
    // without a list being made, for the hits of every frame.
    static int32_t FindNext(int32_t warhead, int32_t armor, float damage, int32_t after);
    // Whether hit type hitType matches; false for a row outside the table.
    static bool Matches(int32_t hitType, int32_t warhead, int32_t armor, float damage);
};

// A table without instances: the class answers to its own name.
using HitType = HitTypes;

// Handles one line of a HITTYPE block, the closing "[/HITTYPE]" included.
// List states: 0 the hit type, 1 WarheadTypeList, 2 ArmorTypeList. Always 1.
uint8_t ParseHitTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                         KeySeenFlags& keySeen);
