// The generic type table every kind of definition uses (ship types, fractions,
// songs ...). The line rules every type-block parser shares (keys and values,
// the parser's log lines, record and flat lists, resource keys) are the
// dialect's, in gamedata/, and come with this header; the kinds' plain keys are
// data in a key table (types/TypeKeyTable.h). A block parser is then only the
// keys with behaviour of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Text.h"
#include "gamedata/GamedataLog.h"
#include "gamedata/IniLine.h"
#include "gamedata/ParserVars.h"
#include "gamedata/RecordList.h"
#include "gamedata/ResourceKeys.h"

// The first column of every table: the ID as the block header gave it, trimmed,
// case kept. Set only by AddType: the table's index of IDs follows it.
struct TypeRow {
    std::string TypeID;
};

// The rows of one table. Rows are read and written in place; only the table's
// operations add or drop rows, so its index of IDs and its row hook never miss a change.
template <class Row> class TypeRows {
  public:
    Row& operator[](size_t row) { return rows_[row]; }
    const Row& operator[](size_t row) const { return rows_[row]; }
    auto begin() { return rows_.begin(); }
    auto end() { return rows_.end(); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    Row& front() { return rows_.front(); }
    Row& back() { return rows_.back(); }

  private:
    template <class, class> friend class TypeTable;
    std::vector<Row> rows_;
};

// One table: one Row per type, numbered from 0 in the order the IDs were first
// registered. Row holds the kind's columns with the values a new row starts
// with (member initialisers). A kind whose rows hold lists sized by its own
// count names itself as Kind and defines
//     static void ResizeRows(int32_t oldCount);
// which the table calls after every change of the row count (registration,
// SetTypeCount with or without clearing, the data reset), with the rows from
// oldCount on being new.
template <class Row, class Kind = void> class TypeTable {
  public:
    static inline TypeRows<Row> Types;

    static int32_t TypeCount() { return static_cast<int32_t>(Types.size()); }
    static bool HasRow(int32_t row) { return row >= 0 && row < TypeCount(); }
    static const std::string& TypeID(int32_t row) { return Types[static_cast<size_t>(row)].TypeID; }
    // The row, or for an index that names none a row of the columns' start
    // values: objects of a type the data no longer has still read something.
    static const Row& RowOrEmpty(int32_t row) {
        static const Row empty{};
        return HasRow(row) ? Types[static_cast<size_t>(row)] : empty;
    }
    // The row, or none for an index that names none.
    static const Row* RowOrNull(int32_t row) {
        return HasRow(row) ? &Types[static_cast<size_t>(row)] : nullptr;
    }
    // The same for the table's own setters, which fill the row in.
    static Row* MutableRowOrNull(int32_t row) {
        return HasRow(row) ? &Types[static_cast<size_t>(row)] : nullptr;
    }

    // Resizes the table to count rows; rows that remain keep their values, new rows
    // are fresh. clearFirst 1 empties the table first. Always 1.
    static uint8_t SetTypeCount(int32_t count, uint8_t clearFirst) {
        if (clearFirst == 1) Resize(0);
        const int32_t old = TypeCount();
        Resize(count);
        // Rows made here have no ID yet: the empty ID names the first of them.
        for (int32_t row = old; row < TypeCount(); ++row)
            Index.emplace(std::string(), row);
        return 1;
    }

    // The first row whose ID equals id ignoring ASCII case; without one, id read as
    // an integer (unchecked: callers that need a real row ask TypeExists first).
    static int32_t GetTypeIndex(std::string_view id) {
        if (Types.empty()) return 0;
        const auto found = Index.find(id);
        return found != Index.end() ? found->second : StrToInt(id);
    }

    // 1 when some row has this ID ignoring ASCII case; a number is never an index here.
    static uint8_t TypeExists(std::string_view id) { return Index.find(id) != Index.end() ? 1 : 0; }

    // Appends a row for a new ID (the registration pass).
    static void AddType(const std::string& id) {
        const int32_t row = TypeCount();
        Resize(row + 1);
        Types[static_cast<size_t>(row)].TypeID = id;
        Index.emplace(id, row); // an earlier row with the same ID stays the one found
    }

  private:
    // Every change of the row count goes through here.
    static void Resize(int32_t count) {
        const int32_t old = TypeCount();
        const int32_t wanted = count < 0 ? 0 : count;
        Types.rows_.resize(static_cast<size_t>(wanted));
        if (wanted < old) DropIndexedRowsFrom(wanted);
        if constexpr (!std::is_void_v<Kind>) Kind::ResizeRows(old);
    }

    static void DropIndexedRowsFrom(int32_t count) {
        if (count == 0) {
            Index.clear();
            return;
        }
        // An entry names the first row with its ID, so a dropped row's entry has no
        // remaining row to fall back on.
        std::erase_if(Index, [count](const auto& entry) { return entry.second >= count; });
    }

    // The rows' IDs ignoring case, each naming the first row that has it.
    static inline std::unordered_map<std::string, int32_t, NoCaseHash, NoCaseEqual> Index;
};

// What a parser needs of another kind to resolve a reference by ID.
struct TypeLookup {
    uint8_t (*TypeExists)(std::string_view id);
    int32_t (*GetTypeIndex)(std::string_view id);
};
template <class Kind> constexpr TypeLookup LookupOf{&Kind::TypeExists, &Kind::GetTypeIndex};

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

// Sets entry index of a list sized by another table's count (count now) when
// the list was made. A list made before that table grew is brought to its
// current count first, so nothing is lost and nothing is written out of range;
// an index outside the table changes nothing.
template <class T> void SetGrowingEntry(std::vector<T>& list, int32_t index, int32_t count, T value) {
    if (index < 0 || index >= count) return;
    if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(count), T());
    list[static_cast<size_t>(index)] = value;
}

// A type-block parser: the whole line (trimmed, comment removed, brackets kept),
// the block's row, the include depth, and the file's variables. Always 1.
using TypeBlockParser = uint8_t (*)(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                                    KeySeenFlags& keySeen);
