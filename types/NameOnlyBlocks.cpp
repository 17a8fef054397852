#include "types/NameOnlyBlocks.h"

#include "types/ArmorTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipClassTypes.h"
#include "types/TypeKeyTable.h"

namespace {
// One algorithm on four tables: "Name" replaces the row's name, the block's own
// end line passes silently, anything else is an unknown line.
template <class Table>
uint8_t ParseNameOnlyLine(const std::string& line, int32_t row, int32_t depth, KeySeenFlags& keySeen,
                          const char* endLine) {
    using Row = std::remove_reference_t<decltype(Table::Types[0])>;
    static const TypeKeyTable<Row> keys{TypeKey<Row>::Text("Name", &Row::Name)};
    const std::string key = LineKey(line);
    // The row always exists for a block the reader opened; the check keeps a
    // direct caller with a stale row from writing past the table.
    if (keys.Find(key) != nullptr) {
        if (Table::HasRow(row))
            keys.Read(Table::Types[static_cast<size_t>(row)], row, key, LineValue(line), depth, 0, keySeen);
    } else if (!IsBlockEndKey(key, endLine)) {
        WarnUnknownLine(line, depth, 0);
    }
    return 1;
}
} // namespace

uint8_t ParseItemCategoryLine(const std::string& line, int32_t row, int32_t depth, ParserVars&,
                              KeySeenFlags& keySeen) {
    return ParseNameOnlyLine<ItemCategoryTypes>(line, row, depth, keySeen, "[/ITEMCATEGORY]");
}

uint8_t ParseArmorTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars&,
                           KeySeenFlags& keySeen) {
    return ParseNameOnlyLine<ArmorTypes>(line, row, depth, keySeen, "[/ARMORTYPE]");
}

uint8_t ParseShipClassLine(const std::string& line, int32_t row, int32_t depth, ParserVars&,
                           KeySeenFlags& keySeen) {
    return ParseNameOnlyLine<ShipClassTypes>(line, row, depth, keySeen, "[/SHIPCLASS]");
}

uint8_t ParseEquipSlotTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars&,
                               KeySeenFlags& keySeen) {
    return ParseNameOnlyLine<EquipSlotTypes>(line, row, depth, keySeen, "[/EQUIPSLOTTYPE]");
}
