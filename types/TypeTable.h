// The generic type table every kind of definition uses (ship types, fractions,
// songs ...), and the line rules every type-block parser shares: keys and
// values, the unknown-line warning, record lists (New/Edit/ResetAll/End), flat
// lists and resource keys. A block parser is then only its own keys.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Text.h"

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

// ---- The reader's variables that parsers keep between lines -------------------

// List states and indices of one file: shared by every block of the file and
// never reset at a block header, so a parser must check every index it is handed.
struct ParserVars {
    uint8_t SubState = 0;  // which list the next line belongs to (0: the type itself)
    int32_t SubIndex = 0;  // the open record of the outer list
    uint8_t SubState2 = 0; // the same for a nested list
    int32_t SubIndex2 = 0;
    uint8_t SubState3 = 0; // a third level
    int32_t SubIndex3 = 0; // a spare index
};

// The key-seen flags of one block kind (STYLE has the most: 29).
using KeySeenFlags = std::array<uint8_t, 29>;

// A type-block parser: the whole line (trimmed, comment removed, brackets kept),
// the block's row, the include depth, and the file's variables. Always 1.
using TypeBlockParser = uint8_t (*)(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                                    KeySeenFlags& keySeen);

// ---- Line rules shared by every parser ----------------------------------------

// Field 1 of the line at "=", trimmed.
std::string LineKey(std::string_view line);
// Field 2 of the line at "=", trimmed ("" when there is none).
std::string LineValue(std::string_view line);
// Low 8 bits of the value's integer.
uint8_t ValueToByte(std::string_view value);
// Four bytes (red, green, blue, alpha) from the comma-separated fields; missing ones are 0.
std::array<uint8_t, 4> ValueToColor(std::string_view value);
// True when key is the block's end line (for example "[/ITEMCATEGORY]"), ignoring case.
bool IsBlockEndKey(std::string_view key, std::string_view endLine);

// Log lines of a parser, indented by depth + 2 + level repeats of " ", "." or "-".
void LogParserInfo(int32_t depth, int32_t level, std::string_view text);
// Writes the warning line and asks GamedataWarning.
void LogParserWarning(int32_t depth, int32_t level, std::string_view text, bool askQuit = true);
// Writes the error line and asks GamedataError.
void LogParserError(int32_t depth, int32_t level, std::string_view text);
// "WARNING: Can't understand Line '...'. Maybe it's broken?" and GamedataWarning.
void WarnUnknownLine(std::string_view line, int32_t depth, int32_t level);

// ---- Record lists: New, Edit with a number, ResetAll, End ---------------------

struct RecordList {
    std::string_view Key;     // the list key, also named in the messages ("Circle")
    uint8_t OpenState = 1;    // the list-state value while one of its records is open
    bool EditFailAsks = true; // false for the lists whose failed Edit only logs
};

// Handles the list key's line while no record of the list is open (listState is
// the level's 0): "New" appends a record and opens it, "Edit,n" opens record n,
// "ResetAll" drops every record, anything else is ignored. count is the row's
// record count; resize(newCount) resizes the row's record columns.
void RecordListCommand(const RecordList& list, std::string_view value, int32_t& count, int32_t& recordIndex,
                       uint8_t& listState, int32_t depth, int32_t level,
                       const std::function<void(int32_t)>& resize);

// Handles the list key's line while a record is open: "End" closes it (listState
// back to 0), any other value is ignored.
void RecordListCloseCommand(std::string_view value, uint8_t& listState);

// Guards every store through a record index: false, with a log line, when the row
// has no record recordIndex (the index was left by a block of another row).
bool CheckRecordIndex(const RecordList& list, std::string_view line, int32_t recordIndex, int32_t count,
                      int32_t depth, int32_t level);

// ---- Flat lists ----------------------------------------------------------------

// Handles the list key's line while the list is closed: "New" opens it (listState
// becomes openState) and logs "Loading " + key; true when it opened.
bool FlatListOpenCommand(std::string_view key, std::string_view value, uint8_t& listState, uint8_t openState,
                         int32_t depth, int32_t level);
// While the list is open: "End" closes it; other values are ignored. True when it closed.
bool FlatListCloseCommand(std::string_view value, uint8_t& listState);
// "WARNING: Can't set <kind> '<entry>'. <kind> not found." with GamedataWarning.
void WarnUnknownListEntry(std::string_view kindName, std::string_view entry, int32_t depth, int32_t level);

// ---- Resource keys -------------------------------------------------------------

enum class ResourceKind { Gfx, Font, Sfx, Music };

// The full game path of a resource value: below the current mod's folder and its
// GfxPath (images, fonts) or SfxPath (sounds, music).
std::string ResourcePath(ResourceKind kind, std::string_view fileName);

// The resource rule: "0" means none (false, nothing logged). Otherwise load(path)
// is asked; success logs "<Kind> loaded: " + value, failure logs
// "ERROR: Can't load <Kind>: " + value and GamedataError. True when loaded.
// A font value is the file name and the pixel size separated by ",": load gets the
// path of the name and reads the size from the value itself.
bool LoadTypeResource(ResourceKind kind, std::string_view value, int32_t depth, int32_t level,
                      const std::function<bool(const std::string& path)>& load);
