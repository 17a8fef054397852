// Fractions: the sides of the game. The table says who attacks whom (the one
// hostility rule every target choice reads), which ranks a player earns from
// reputation values, what kills are worth, and how a fraction's objects look
// on the radar.
#pragma once

#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using RadarColour = std::array<uint8_t, 4>; // red, green, blue, alpha

// A rank: a name, and per reputation type the bounds of the player's value and
// the type that must stand at each place when the values are sorted from
// highest to lowest (-1: any).
struct RankRecord {
    std::string Name;
    std::vector<int32_t> MinReputation;
    std::vector<int32_t> MaxReputation;
    std::vector<int32_t> ReputationOrder;
};

struct FractionRow : TypeRow {
    std::string MemberName;
    // One entry per fraction: 1 when this fraction attacks that one.
    std::vector<uint8_t> Attacks;
    // Radar colours; an all-zero colour takes the STYLE default at the block's end.
    RadarColour ClrRadarShip{}, ClrRadarStat{}, ClrRadarCom{}, ClrRadarProj{};
    RadarColour ClrRadarShipFlicker{}, ClrRadarStatFlicker{}, ClrRadarComFlicker{}, ClrRadarProjFlicker{};
    std::vector<RankRecord> Ranks;
    // [victim fraction][victim ship type]: money this fraction pays for the kill.
    std::vector<std::vector<int32_t>> KillBounty;
    float IdealPopulation = 0.0f;
    float PopulationBalanceActivity = 0.0f;
    int32_t SectorEnterFTTypeOverride = 0; // float-text type index + 1, 0 = none
    // Music flags of a sector this fraction dominates; all bits set means none.
    uint64_t SectorDominationMusicFlags = ~uint64_t{0};

    int32_t RankCount() const { return static_cast<int32_t>(Ranks.size()); }
};

class FractionTypes : public TypeTable<FractionRow, FractionTypes> {
  public:
    // Bounds a new rank starts with: every reputation value applies.
    static constexpr int32_t kAnyMinReputation = -2147483647;
    static constexpr int32_t kAnyMaxReputation = 2147483647;

    // The table's row hook: every row's Attacks and KillBounty follow the fraction count.
    static void ResizeRows(int32_t oldCount);
    // Resizes one fraction's rank records; entries new to a rank's
    // per-reputation rows take the "any" bounds and order. Always 1.
    static uint8_t SetRankCount(int32_t fraction, int32_t count);
    // Brings KillBounty to the ship type count and the rank rows to the
    // reputation type count. Always 1.
    static uint8_t ResizeCrossTables();
    // A "Fractions=" line of a ship or station type: the list (entry 0 the count,
    // then the fraction indices) is replaced by the fractions the comma fields
    // name, repeats kept; each unknown one logs its warning at depth + 2.
    static void ReadFractionList(std::vector<int32_t>& list, std::string_view value, int32_t depth);

    // The hostility rule: 1 when fraction a attacks fraction b; 0 for an index
    // that is not a fraction.
    static uint8_t AttacksFraction(int32_t a, int32_t b);
    // What fraction payer pays for a kill of that fraction's ship type; 0 outside the table.
    static int32_t GetKillBounty(int32_t payer, int32_t victimFraction, int32_t victimShipType);
};

// A table without instances: the class answers to its own name.
using Fraction = FractionTypes;

// Handles one line of a FRACTION block, the closing "[/FRACTION]" included.
// List states: 0 the fraction, 1 a rank record (inner 1 MinReputation,
// 2 MaxReputation, 3 ReputationOrder), 3 the kill bounty list. Always 1.
uint8_t ParseFractionLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen);

// The end of a FRACTION block: radar colours left all zero take the STYLE
// defaults, and blink colours left all zero take the base colours.
void FractionBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
