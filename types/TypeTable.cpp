/*
 * Supplies the line handling that type-block parsers share: splitting a line at "=", writing
 * indented log lines, opening and closing lists, and loading named resources. The functions keep
 * no state between calls; list state, record count and record index belong to the caller and are
 * changed through references. A list state of 0 means that no list is open, which lets a parser
 * tell a block key from a list entry. Log calls take the include depth and a nesting level, which
 * together set the indent.
 */
#include "types/TypeTable.h"

#include "core/Log.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"

namespace {
void WriteIndented(char fill, int32_t count, std::string_view text) {
    std::string line = RepeatString(std::string_view(&fill, 1), count);
    line.append(text);
    WriteLog(line);
}
} // namespace

std::string LineKey(std::string_view line) {
    return Trim(GetField(line, 1, "="));
}

std::string LineValue(std::string_view line) {
    return Trim(GetField(line, 2, "="));
}

// Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255.
uint8_t ValueToByte(std::string_view value) {
    return static_cast<uint8_t>(StrToInt(value) & 0xFF);
}

std::array<uint8_t, 4> ValueToColor(std::string_view value) {
    std::array<uint8_t, 4> color{};
    // Field numbers start at 1 and array indices at 0, hence i + 1.
    for (int i = 0; i < 4; ++i)
        color[static_cast<size_t>(i)] = ValueToByte(GetField(value, i + 1, ","));
    return color;
}

bool IsBlockEndKey(std::string_view key, std::string_view endLine) {
    return EqualsNoCase(key, endLine);
}

void LogParserInfo(int32_t depth, int32_t level, std::string_view text) {
    // The indent is at least 2 for a depth and level of 0; depth 1 with level 1 gives 4 fill
    // characters.
    WriteIndented(' ', depth + 2 + level, text);
}

void LogParserWarning(int32_t depth, int32_t level, std::string_view text, bool askQuit) {
    WriteIndented('.', depth + 2 + level, text);
    // Runs after the line is written, so the reason is logged before GamedataWarning acts.
    if (askQuit) GamedataWarning();
}

void LogParserError(int32_t depth, int32_t level, std::string_view text) {
    WriteIndented('-', depth + 2 + level, text);
    GamedataError();
}

void WarnUnknownLine(std::string_view line, int32_t depth, int32_t level) {
    LogParserWarning(depth, level,
                     "WARNING: Can't understand Line '" + std::string(line) + "'. Maybe it's broken?");
}

// Applies one "new", "edit,N" or "resetall" command to the caller's list. Records are numbered
// from 1 in the data and from 0 in recordIndex, so "edit,3" with a count of 3 selects index 2. Any
// other value changes nothing and logs nothing.
void RecordListCommand(const RecordList& list, std::string_view value, int32_t& count, int32_t& recordIndex,
                       uint8_t& listState, int32_t depth, int32_t level,
                       const std::function<void(int32_t)>& resize) {
    const std::string key(list.Key);
    if (EqualsNoCase(value, "new")) {
        // Adding as unsigned avoids signed overflow: 2147483647 wraps to a negative number, which
        // the next line turns into 1.
        count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
        if (count < 1) count = 1; // a count from broken data never goes negative here
        // The storage has to grow before recordIndex names the new last record.
        resize(count);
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
            // A failed edit does not open the list: listState keeps the value it had.
            recordIndex = 0;
            LogParserWarning(depth, level,
                             "WARNING: Overloading of " + key + " Nr. " + std::to_string(n) + " failed. " +
                                 key + " doest not exist.",
                             list.EditFailAsks);
        }
    } else if (EqualsNoCase(value, "resetall")) {
        // recordIndex is left alone here; with a count of 0, CheckRecordIndex turns down every
        // index until a record is added.
        count = 0;
        resize(0);
        LogParserInfo(depth, level, "'" + key + "=ResetAll' --> All " + key + "s cleared.");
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

// Returns true only for "new"; for any other value listState stays untouched and the caller may
// try something else.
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

void WarnUnknownListEntry(std::string_view kindName, std::string_view entry, int32_t depth, int32_t level) {
    const std::string kind(kindName);
    LogParserWarning(depth, level,
                     "WARNING: Can't set " + kind + " '" + std::string(entry) + "'. " + kind + " not found.");
}

namespace {
const char* ResourceWord(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::Gfx:
        return "Gfx";
    case ResourceKind::Font:
        return "Font";
    case ResourceKind::Sfx:
        return "Sfx";
    case ResourceKind::Music:
        return "Music";
    }
    // Reached only by a value outside the four enumerators.
    return "Gfx";
}
} // namespace

// Folder, subfolder and file name are joined as they stand, with no separator added. Without a
// current mod the result is the bare file name.
std::string ResourcePath(ResourceKind kind, std::string_view fileName) {
    std::string path;
    if (CurrentMod != nullptr) {
        const bool picture = kind == ResourceKind::Gfx || kind == ResourceKind::Font;
        path = CurrentMod->ModFolder + (picture ? CurrentMod->GfxPath : CurrentMod->SfxPath);
    }
    return path + std::string(fileName);
}

bool LoadTypeResource(ResourceKind kind, std::string_view value, int32_t depth, int32_t level,
                      const std::function<bool(const std::string& path)>& load) {
    // "0" stands for no resource: nothing is loaded or logged, and the result is false just as for
    // a failed load.
    if (value == "0") return false;
    // A font value carries further comma-separated fields, so only the first one is the file name;
    // the log lines still show the whole value.
    const std::string fileName =
        kind == ResourceKind::Font ? Trim(GetField(value, 1, ",")) : std::string(value);
    const bool loaded = load(ResourcePath(kind, fileName));
    if (loaded) {
        LogParserInfo(depth, level, std::string(ResourceWord(kind)) + " loaded: " + std::string(value));
    } else {
        LogParserError(depth, level,
                       "ERROR: Can't load " + std::string(ResourceWord(kind)) + ": " + std::string(value));
    }
    return loaded;
}
