// The list idioms of the block parsers: record lists (New, Edit with a number,
// ResetAll, End), whose records are structs in a std::vector of the row, and
// flat lists of IDs (New ... End).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Text.h"

struct RecordList {
    std::string_view Key;     // the list key, also named in the messages ("Circle")
    uint8_t OpenState = 1;    // the list-state value while one of its records is open
    bool EditFailAsks = true; // false for the lists whose failed Edit only logs
    // The records' name in the ResetAll line ("All <name> cleared."); empty: the key + "s".
    std::string_view ClearedName = {};
};

// Handles the list key's line while no record of the list is open (listState is
// the level's 0): "New" appends a record and opens it, "Edit,n" opens record n,
// "ResetAll" drops every record, anything else is ignored. count is the row's
// record count; resize(newCount) resizes the row's record columns.
void RecordListCommand(const RecordList& list, std::string_view value, int32_t& count, int32_t& recordIndex,
                       uint8_t& listState, int32_t depth, int32_t level,
                       const std::function<void(int32_t)>& resize);

// The same for a record list held as a std::vector of record structs, whose size
// is the count; resize is the list's Set<Sub>Count for the row.
template <class Record>
void RecordListCommand(const RecordList& list, std::string_view value, const std::vector<Record>& records,
                       int32_t& recordIndex, uint8_t& listState, int32_t depth, int32_t level,
                       const std::function<void(int32_t)>& resize) {
    int32_t count = static_cast<int32_t>(records.size());
    RecordListCommand(list, value, count, recordIndex, listState, depth, level, resize);
}

// Handles the list key's line while a record is open: "End" closes it (listState
// back to 0), any other value is ignored.
void RecordListCloseCommand(std::string_view value, uint8_t& listState);

// Guards every store through a record index: false, with a log line, when the row
// has no record recordIndex (the index was left by a block of another row).
bool CheckRecordIndex(const RecordList& list, std::string_view line, int32_t recordIndex, int32_t count,
                      int32_t depth, int32_t level);
template <class Record>
bool CheckRecordIndex(const RecordList& list, std::string_view line, int32_t recordIndex,
                      const std::vector<Record>& records, int32_t depth, int32_t level) {
    return CheckRecordIndex(list, line, recordIndex, static_cast<int32_t>(records.size()), depth, level);
}

// ---- Flat lists ----------------------------------------------------------------

// Handles the list key's line while the list is closed: "New" opens it (listState
// becomes openState) and logs "Loading " + key; true when it opened.
bool FlatListOpenCommand(std::string_view key, std::string_view value, uint8_t& listState, uint8_t openState,
                         int32_t depth, int32_t level);
// While the list is open: "End" closes it; other values are ignored. True when it closed.
bool FlatListCloseCommand(std::string_view value, uint8_t& listState);

// Calls apply(id, value) for each "ID=value" entry of a ","-separated list
// line, both trimmed, up to the first entry with an empty ID. A missing value is "".
template <class Apply> void ForEachListEntryText(std::string_view line, Apply apply) {
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        if (id.empty()) break;
        apply(id, Trim(GetField(entry, 2, "=")));
    }
}

// Calls apply(id, amount) for each "ID=integer" entry of a ","-separated list
// line, up to the first entry with an empty ID. A missing integer reads as 0.
template <class Apply> void ForEachListEntry(std::string_view line, Apply apply) {
    ForEachListEntryText(
        line, [&](const std::string& id, const std::string& value) { apply(id, StrToInt(value)); });
}
