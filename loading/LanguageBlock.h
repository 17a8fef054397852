// The LANGUAGE block of the gamedata files: the texts every menu, HUD and
// landed-ship screen shows, by key, and the factors that turn internal speeds
// and distances into the units shown to the player.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <string_view>

// Handles one line of a LANGUAGE block, the closing "[/LANGUAGE]" included. Always 1.
uint8_t ParseLanguageLine(const std::string& line, int32_t depth, ParserVars& vars, KeySeenFlags& keySeen);

// The slot in Language::Text of a text key (ASCII case ignored); -1 for none.
int32_t LanguageTextSlot(std::string_view key);
