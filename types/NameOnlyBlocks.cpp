#include "types/NameOnlyBlocks.h"

#include "types/ArmorTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipClassTypes.h"

namespace {
// One algorithm on four tables: "Name" replaces the row's name, the block's own
// end line passes silently, anything else is an unknown line.
template <class Table>
uint8_t ParseNameOnlyLine(const std::string& line, int32_t row, int32_t depth, const char* endLine) {
    const std::string key = LineKey(line);
    if (EqualsNoCase(key, "name")) {
        // The row always exists for a block the reader opened; the check keeps a
        // direct caller with a stale row from writing past the table.
        if (Table::HasRow(row)) Table::Types[static_cast<size_t>(row)].Name = LineValue(line);
    } else if (!IsBlockEndKey(key, endLine)) {
        WarnUnknownLine(line, depth, 0);
    }
    return 1;
}
} // namespace

uint8_t ParseItemCategoryLine(const std::string& line, int32_t row, int32_t depth, ParserVars&,
                              KeySeenFlags&) {
    return ParseNameOnlyLine<ItemCategoryTypes>(line, row, depth, "[/ITEMCATEGORY]");
}

uint8_t ParseArmorTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars&, KeySeenFlags&) {
    return ParseNameOnlyLine<ArmorTypes>(line, row, depth, "[/ARMORTYPE]");
}

uint8_t ParseShipClassLine(const std::string& line, int32_t row, int32_t depth, ParserVars&, KeySeenFlags&) {
    return ParseNameOnlyLine<ShipClassTypes>(line, row, depth, "[/SHIPCLASS]");
}

uint8_t ParseEquipSlotTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars&,
                               KeySeenFlags&) {
    return ParseNameOnlyLine<EquipSlotTypes>(line, row, depth, "[/EQUIPSLOTTYPE]");
}
