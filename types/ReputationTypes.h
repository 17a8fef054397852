// Reputation types: the scales on which a player's standing is measured. The
// values themselves live in each player; the table gives their bounds, how
// losses are damped and decay, and what kills, purchases and sales change.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct ReputationRow : TypeRow {
    std::string Name; // shown in the float texts that announce a change
    int32_t MinValue = 0;
    int32_t MaxValue = 0;
    float SpecialDecMult = 0.0f; // factor on a loss that would leave a positive value positive
    int32_t TimeDec = 0;         // step toward 0 at each decay tick
    // [victim fraction][victim ship type]: change of the value for the kill.
    std::vector<std::vector<int32_t>> KillIncrease;
    // Per commodity type: change per unit bought, and per unit sold (applied to
    // the negative amount). Whole numbers in the data, held as reals.
    std::vector<float> BuyIncrease;
    std::vector<float> SellIncrease;
};

class ReputationTypes : public TypeTable<ReputationRow> {
  public:
    // Brings KillIncrease to the fraction and ship type counts and the trade
    // lists to the commodity type count. Always 1.
    static uint8_t ResizeCrossTables();
};

// A table without instances: the class answers to its own name.
using Reputation = ReputationTypes;

// Handles one line of a REPUTATION block, the closing "[/REPUTATION]"
// included. List states: 0 the type, 1 kills, 2 purchases, 3 sales. Always 1.
uint8_t ParseReputationLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                            KeySeenFlags& keySeen);
