// The STYLE block of the gamedata files: each line sets one look-and-feel
// setting (core/StyleCatalogue.h); images, fonts and sounds load as the line
// is read. The end of every block checks what the interface cannot do without.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>

// Handles one line of a STYLE block, the closing "[/STYLE]" included. Always 1.
uint8_t ParseStyleLine(const std::string& line, int32_t depth, ParserVars& vars, KeySeenFlags& keySeen);

// Run after the closing line: warns of required images and the default font
// that no block has given, corrects zero bar steps to 1, and lets the secondary
// fonts, spacings and highlight images fall back on the main ones.
void StyleBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);

// The index of a STYLE key's key-seen flag; -1 for a key without one.
int32_t StyleKeySeenIndex(std::string_view key);
