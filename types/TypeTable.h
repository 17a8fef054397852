// The generic type table every kind of definition uses (ship types, fractions,
// songs ...). The line rules every type-block parser shares (keys and values,
// the parser's log lines, record and flat lists, resource keys) are the
// dialect's, in gamedata/, and come with this header: a block parser is then
// only its own keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Text.h"
#include "gamedata/GamedataLog.h"
#include "gamedata/IniLine.h"
#include "gamedata/ParserVars.h"
#include "gamedata/RecordList.h"
#include "gamedata/ResourceKeys.h"

// The first column of every table: the ID as the block header gave it, trimmed, case kept.
struct TypeRow {
    std::string TypeID;
};

// One table: one Row per type, numbered from 0 in the order the IDs were first
// registered. Row holds the kind's columns with the values a new row starts with.
template <class Row> class TypeTable {
  public:
    static inline std::vector<Row> Types;

    static int32_t TypeCount() { return static_cast<int32_t>(Types.size()); }
    static bool HasRow(int32_t row) { return row >= 0 && row < TypeCount(); }
    static const std::string& TypeID(int32_t row) { return Types[static_cast<size_t>(row)].TypeID; }

    // Resizes the table to count rows; rows that remain keep their values, new rows
    // are fresh. clearFirst 1 empties the table first. Always 1.
    static uint8_t SetTypeCount(int32_t count, uint8_t clearFirst) {
        if (clearFirst == 1) Types.clear();
        Types.resize(static_cast<size_t>(count < 0 ? 0 : count));
        return 1;
    }

    // The first row whose ID equals id ignoring ASCII case; without one, id read as
    // an integer (unchecked: callers that need a real row ask TypeExists first).
    static int32_t GetTypeIndex(std::string_view id) {
        if (Types.empty()) return 0;
        for (size_t i = 0; i < Types.size(); ++i)
            if (EqualsNoCase(Types[i].TypeID, id)) return static_cast<int32_t>(i);
        return StrToInt(id);
    }

    // 1 when some row has this ID ignoring ASCII case; a number is never an index here.
    static uint8_t TypeExists(std::string_view id) {
        for (const Row& r : Types)
            if (EqualsNoCase(r.TypeID, id)) return 1;
        return 0;
    }

    // Appends a row for a new ID (the registration pass).
    static void AddType(const std::string& id) {
        const int32_t n = TypeCount();
        SetTypeCount(n + 1, 0);
        Types[static_cast<size_t>(n)].TypeID = id;
    }
};

// Brings a cross-table column (one entry per type of another kind) to count
// entries, keeping those in range; new entries take fill.
template <class T> void ResizeCrossColumn(std::vector<T>& column, int32_t count, const T& fill = T()) {
    column.resize(static_cast<size_t>(count < 0 ? 0 : count), fill);
}

// Reads a list entry by index; an entry the list does not have reads as the empty value.
template <class T> T ListEntryOrDefault(const std::vector<T>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return T();
    return list[static_cast<size_t>(index)];
}

// A type-block parser: the whole line (trimmed, comment removed, brackets kept),
// the block's row, the include depth, and the file's variables. Always 1.
using TypeBlockParser = uint8_t (*)(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                                    KeySeenFlags& keySeen);
