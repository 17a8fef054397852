// The GENERAL block of the gamedata files: each line sets one game-wide setting
// of the GENERAL catalogue (core/SettingsCatalogue.h), and two sub-lists fill
// the default song choice of the music table and the default keys of new players.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <string>

// The list state the parser keeps in the reader's SubState.
enum : uint8_t { GeneralKeyLines = 0, GeneralSongList = 1, GeneralKeyList = 2 };

// Handles one line of a GENERAL block, the closing "[/GENERAL]" included. Always 1.
uint8_t ParseGeneralLine(const std::string& line, int32_t depth, ParserVars& vars, KeySeenFlags& keySeen);

// Run after the closing line: corrects the values the game cannot run with and
// warns of star layers without a depth.
void GeneralBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
