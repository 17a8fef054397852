// The four blocks that give a type only its display name: ITEMCATEGORY,
// ARMORTYPE, SHIPCLASS and EQUIPSLOTTYPE. Each takes "Name=..." and its end line.
#pragma once

#include <cstdint>
#include <string>

#include "types/TypeTable.h"

uint8_t ParseItemCategoryLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                              KeySeenFlags& keySeen);
uint8_t ParseArmorTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                           KeySeenFlags& keySeen);
uint8_t ParseShipClassLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                           KeySeenFlags& keySeen);
uint8_t ParseEquipSlotTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                               KeySeenFlags& keySeen);
