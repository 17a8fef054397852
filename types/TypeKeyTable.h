// Key tables: a kind lists its plain keys once, as data (the key, its form, the
// member of the row or record it fills, the block flag it sets), and one
// generic step reads a line against the table with the form's conversions, log
// lines and warnings. Only keys with behaviour of their own (list openers, keys
// that read other tables in their own way, keys with texts of their own) are
// written by hand in the kind's parser, which asks the table first.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

enum class KeyForm : uint8_t {
    Int,         // a 32-bit integer
    Byte,        // the integer's low 8 bits, into a byte or an int column
    Real,        // a single-precision real
    RealDivided, // the real divided by a constant (percentages, alpha steps)
    Int64,       // a 64-bit integer (bit masks)
    Range,       // minimum and optional "," maximum, two columns; no maximum: the minimum
    Colour,      // four bytes: red, green, blue, alpha
    Text,        // the value as written (trimmed)
    Image,       // the resource rule: an image, shared or of its own, centred or not
    Sound,       // the resource rule: a sound, looping or not
    Font,        // the resource rule: a font file and its pixel size
    Music,       // the resource rule: a song, skipped with music off
    Reference,   // another kind's row, checked with its TypeExists first
};

// How a type reference is stored.
enum class ReferenceForm : uint8_t {
    Index,         // the row index; "0" is looked up like any ID
    IndexPlusOne,  // the row index + 1; "0" stores 0, none
    IndexOrOwnRow, // the row index; "0" stores the row of the block itself
};

// A key that names a row of another kind. Texts may hold "{}", which stands
// for the value.
struct TypeReference {
    TypeLookup Table{};
    ReferenceForm Form = ReferenceForm::Index;
    std::string_view Unknown; // the warning for an ID the table does not have
    std::string_view Found;   // an information line for a found ID; "" for none
};

// Reads a type reference into column: "0" as its form says, a known ID as its
// index (+ 1), an unknown one logs ref.Unknown and leaves the column as it was.
// ownRow is the row of the block. Warnings at depth + 2 + level dots.
void ReadTypeReference(const TypeReference& ref, std::string_view value, int32_t& column, int32_t ownRow,
                       int32_t depth, int32_t level);

// text with its first "{}" replaced by value.
std::string FillInValue(std::string_view text, std::string_view value);

// One key of a key table, for rows or records of type Row. Made by the named
// constructors, so a form always meets a member of its type:
//     K::Int("MaxValue", &ReputationRow::MaxValue)
//     K::Image("Image", &ShipRow::Image, K::OwnImage).SetsFlag(0)
template <class Row> struct TypeKey {
    using ColumnRef = std::variant<std::monostate, int32_t Row::*, uint8_t Row::*, float Row::*,
                                   uint64_t Row::*, int64_t Row::*, std::string Row::*, RGBAColour Row::*,
                                   ImageRef Row::*, SoundRef Row::*, FontRef Row::*>;

    std::string_view Key{};
    KeyForm Form = KeyForm::Int;
    ColumnRef Target;  // the column (a range's minimum)
    ColumnRef Target2; // a range's maximum
    int8_t Flag = -1;  // the block flag the key sets, whatever its value; -1 for none
    float Divisor = 1.0f;
    // Images: of its own (not shared through the cache) and centred on loading.
    bool Unique = false;
    bool Centre = false;
    uint8_t Loop = 0; // sounds
    TypeReference Ref{};

    // How an image key loads its picture: shared through the image cache or
    // owned by the row, drawn from its corner or centred on its handle.
    enum ImageOptions : uint8_t { SharedImage, SharedCentredImage, OwnImage, OwnCentredImage };

    static constexpr TypeKey Int(std::string_view key, int32_t Row::*column) {
        return Make(key, KeyForm::Int, column);
    }
    template <class Column> static constexpr TypeKey Byte(std::string_view key, Column Row::*column) {
        static_assert(std::is_same_v<Column, uint8_t> || std::is_same_v<Column, int32_t>);
        return Make(key, KeyForm::Byte, column);
    }
    static constexpr TypeKey Real(std::string_view key, float Row::*column) {
        return Make(key, KeyForm::Real, column);
    }
    static constexpr TypeKey RealDivided(std::string_view key, float Row::*column, float divisor) {
        TypeKey k = Make(key, KeyForm::RealDivided, column);
        k.Divisor = divisor;
        return k;
    }
    template <class Column> static constexpr TypeKey Int64(std::string_view key, Column Row::*column) {
        static_assert(std::is_same_v<Column, uint64_t> || std::is_same_v<Column, int64_t>);
        return Make(key, KeyForm::Int64, column);
    }
    template <class Column>
    static constexpr TypeKey Range(std::string_view key, Column Row::*min, Column Row::*max) {
        static_assert(std::is_same_v<Column, int32_t> || std::is_same_v<Column, float>);
        return Make(key, KeyForm::Range, min, max);
    }
    static constexpr TypeKey Colour(std::string_view key, RGBAColour Row::*column) {
        return Make(key, KeyForm::Colour, column);
    }
    static constexpr TypeKey Text(std::string_view key, std::string Row::*column) {
        return Make(key, KeyForm::Text, column);
    }
    static constexpr TypeKey Image(std::string_view key, ImageRef Row::*column, ImageOptions options) {
        TypeKey k = Make(key, KeyForm::Image, column);
        k.Unique = options == OwnImage || options == OwnCentredImage;
        k.Centre = options == SharedCentredImage || options == OwnCentredImage;
        return k;
    }
    static constexpr TypeKey Sound(std::string_view key, SoundRef Row::*column, uint8_t loop) {
        TypeKey k = Make(key, KeyForm::Sound, column);
        k.Loop = loop;
        return k;
    }
    static constexpr TypeKey Font(std::string_view key, FontRef Row::*column) {
        return Make(key, KeyForm::Font, column);
    }
    static constexpr TypeKey Music(std::string_view key, SoundRef Row::*column) {
        return Make(key, KeyForm::Music, column);
    }
    // unknown: the warning for an ID the other table does not have; found: an
    // information line for one it has ("" for none). Both may hold "{}".
    static constexpr TypeKey Reference(std::string_view key, int32_t Row::*column, TypeLookup table,
                                       ReferenceForm form, std::string_view unknown,
                                       std::string_view found = {}) {
        TypeKey k = Make(key, KeyForm::Reference, column);
        k.Ref.Table = table;
        k.Ref.Form = form;
        k.Ref.Unknown = unknown;
        k.Ref.Found = found;
        return k;
    }

    static constexpr TypeKey Make(std::string_view key, KeyForm form, ColumnRef column,
                                  ColumnRef column2 = {}) {
        TypeKey k;
        k.Key = key;
        k.Form = form;
        k.Target = column;
        k.Target2 = column2;
        return k;
    }

    // The key sets this block flag (an index of KeySeenFlags) whatever its value.
    constexpr TypeKey SetsFlag(int8_t flag) const {
        TypeKey k = *this;
        k.Flag = flag;
        return k;
    }
};

// A kind's plain keys, found without regard to case.
template <class Row> class TypeKeyTable {
  public:
    using Key = TypeKey<Row>;

    TypeKeyTable(std::initializer_list<Key> keys) : keys_(keys) {
        for (size_t i = 0; i < keys_.size(); ++i)
            byKey_.emplace(std::string(keys_[i].Key), i);
    }

    // The entry of key, or nullptr.
    const Key* Find(std::string_view key) const {
        const auto found = byKey_.find(key);
        return found != byKey_.end() ? &keys_[found->second] : nullptr;
    }

    const std::vector<Key>& Keys() const { return keys_; }

    // The generic step: when the table has key, stores value into target (a row or
    // a record) as the key's form says, with the form's log lines at depth + 2 +
    // level, sets the key's block flag and returns true; false for a key the
    // table does not have, which the parser then handles or warns about.
    // ownRow is the row of the block (references to the block's own type).
    bool Read(Row& target, int32_t ownRow, std::string_view key, std::string_view value, int32_t depth,
              int32_t level, KeySeenFlags& keySeen) const {
        const Key* entry = Find(key);
        if (entry == nullptr) return false;
        if (entry->Flag >= 0 && static_cast<size_t>(entry->Flag) < keySeen.size())
            keySeen[static_cast<size_t>(entry->Flag)] = 1;
        Store(*entry, target, ownRow, value, depth, level);
        return true;
    }

    // The same for a key of a record list's records: the value goes into record
    // recordIndex only when the row has it, else the record rule's information
    // line is logged (CheckRecordIndex). True when the table has key.
    bool ReadRecord(std::vector<Row>& records, int32_t recordIndex, const RecordList& list,
                    std::string_view line, int32_t ownRow, std::string_view key, std::string_view value,
                    int32_t depth, int32_t level, KeySeenFlags& keySeen) const {
        if (Find(key) == nullptr) return false;
        if (CheckRecordIndex(list, line, recordIndex, records, depth, level))
            Read(records[static_cast<size_t>(recordIndex)], ownRow, key, value, depth, level, keySeen);
        return true;
    }

  private:
    template <class T> static T& Column(const typename Key::ColumnRef& column, Row& target) {
        return target.*std::get<T Row::*>(column);
    }

    static void Store(const Key& k, Row& target, int32_t ownRow, std::string_view value, int32_t depth,
                      int32_t level) {
        switch (k.Form) {
        case KeyForm::Int:
            Column<int32_t>(k.Target, target) = StrToInt(value);
            break;
        case KeyForm::Byte:
            if (std::holds_alternative<uint8_t Row::*>(k.Target)) {
                Column<uint8_t>(k.Target, target) = ValueToByte(value);
            } else {
                Column<int32_t>(k.Target, target) = ValueToByte(value);
            }
            break;
        case KeyForm::Real:
            Column<float>(k.Target, target) = ValueToReal(value);
            break;
        case KeyForm::RealDivided:
            Column<float>(k.Target, target) = ValueToReal(value) / k.Divisor;
            break;
        case KeyForm::Int64:
            if (std::holds_alternative<uint64_t Row::*>(k.Target)) {
                Column<uint64_t>(k.Target, target) = static_cast<uint64_t>(StrToInt64(value));
            } else {
                Column<int64_t>(k.Target, target) = StrToInt64(value);
            }
            break;
        case KeyForm::Range:
            if (std::holds_alternative<int32_t Row::*>(k.Target)) {
                const auto [min, max] = ValueToIntRange(value);
                Column<int32_t>(k.Target, target) = min;
                Column<int32_t>(k.Target2, target) = max;
            } else {
                const auto [min, max] = ValueToRealRange(value);
                Column<float>(k.Target, target) = min;
                Column<float>(k.Target2, target) = max;
            }
            break;
        case KeyForm::Colour:
            Column<RGBAColour>(k.Target, target) = ValueToColor(value);
            break;
        case KeyForm::Text:
            Column<std::string>(k.Target, target) = std::string(value);
            break;
        case KeyForm::Image:
            ReadImageKey(Column<ImageRef>(k.Target, target), value, depth, level, k.Unique, k.Centre);
            break;
        case KeyForm::Sound:
            ReadSoundKey(Column<SoundRef>(k.Target, target), value, depth, level, k.Loop);
            break;
        case KeyForm::Font:
            ReadFontKey(Column<FontRef>(k.Target, target), value, depth, level);
            break;
        case KeyForm::Music:
            ReadMusicKey(Column<SoundRef>(k.Target, target), value, depth, level);
            break;
        case KeyForm::Reference:
            ReadTypeReference(k.Ref, value, Column<int32_t>(k.Target, target), ownRow, depth, level);
            break;
        }
    }

    std::vector<Key> keys_;
    std::unordered_map<std::string, size_t, NoCaseHash, NoCaseEqual> byKey_;
};
