/*
 * Rewrites the caller's count, record index and list state as list lines arrive. The opening
 * functions move the state away from 0 and the closing ones put it back, so the caller's state
 * decides which of the two a line should go to. Index and state can outlive the block that set
 * them, which is why CheckRecordIndex has to pass before a line is stored through the index.
 */
#include "gamedata/RecordList.h"

#include <string>

#include "core/Text.h"
#include "gamedata/GamedataLog.h"

void RecordListCommand(const RecordList& list, std::string_view value, int32_t& count, int32_t& recordIndex,
                       uint8_t& listState, int32_t depth, int32_t level,
                       const std::function<void(int32_t)>& resize) {
    const std::string key(list.Key);
    if (EqualsNoCase(value, "new")) {
        // Adding in uint32_t makes a count at the int32_t maximum wrap to a negative number, where
        // signed addition would be undefined; the next line then turns it into 1.
        count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
        if (count < 1) count = 1; // a count from broken data never goes negative here
        resize(count);
        // Indices start at 0 but numbers in the data and the log start at 1: with two records, New
        // makes count 3, index 2 and logs Nr. 3.
        recordIndex = count - 1;
        listState = list.OpenState;
        LogParserInfo(depth, level, "Loading new " + key + ": Nr. " + std::to_string(recordIndex + 1));
    } else if (EqualsNoCase(Trim(GetField(value, 1, ",")), "edit")) {
        const int32_t n = StrToInt(GetField(value, 2, ","));
        if (n >= 1 && n <= count) {
            recordIndex = n - 1;
            listState = list.OpenState;
            LogParserInfo(depth, level, "Overloading " + key + " Nr. " + std::to_string(n));
        } else {
            // listState is not touched, so a failed Edit opens nothing. With a count of 0 even
            // index 0 names no record.
            recordIndex = 0;
            LogParserWarning(depth, level,
                             "WARNING: Overloading of " + key + " Nr. " + std::to_string(n) + " failed. " +
                                 key + " doest not exist.",
                             list.EditFailAsks);
        }
    } else if (EqualsNoCase(value, "resetall")) {
        // recordIndex keeps its old value here; with the count at 0, CheckRecordIndex rejects
        // whatever it holds.
        count = 0;
        resize(0);
        const std::string cleared = list.ClearedName.empty() ? key + "s" : std::string(list.ClearedName);
        LogParserInfo(depth, level, "'" + key + "=ResetAll' --> All " + cleared + " cleared.");
    }
}

void RecordListCloseCommand(std::string_view value, uint8_t& listState) {
    if (EqualsNoCase(value, "end")) listState = 0;
}

bool CheckRecordIndex(const RecordList& list, std::string_view line, int32_t recordIndex, int32_t count,
                      int32_t depth, int32_t level) {
    if (recordIndex >= 0 && recordIndex < count) return true;
    // The list state was left open by an earlier block of another type; storing
    // would land in a record this type does not have. An information line only:
    // the unclosed list already drew its warnings where it was left open.
    LogParserInfo(depth, level,
                  "Ignoring Line '" + std::string(line) + "': " + std::string(list.Key) + " Nr. " +
                      std::to_string(static_cast<int64_t>(recordIndex) + 1) +
                      " does not exist in this type.");
    return false;
}

bool FlatListOpenCommand(std::string_view key, std::string_view value, uint8_t& listState, uint8_t openState,
                         int32_t depth, int32_t level) {
    if (!EqualsNoCase(value, "new")) return false;
    listState = openState;
    LogParserInfo(depth, level, "Loading " + std::string(key));
    return true;
}

bool FlatListCloseCommand(std::string_view value, uint8_t& listState) {
    if (!EqualsNoCase(value, "end")) return false;
    listState = 0;
    return true;
}
