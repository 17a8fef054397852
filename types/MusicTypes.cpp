/*
 * Reads the lines of a MUSIC block into a song's row, including two optional lists that hold one
 * value per song and one per fraction. ParseMusicLine picks the parser by vars.SubState:
 * block-level lines go through the key table and the list commands, and lines inside an open list
 * go to that list's parser until its own key comes up again. A list is empty until "New" sizes it,
 * and empty means something else than a list full of -1. MusicBlockEndCheck runs after the block's
 * lines, since it relies on the flag a "Track" line leaves in keySeen.
 */
#include "types/MusicTypes.h"

#include "core/Settings.h"
#include "types/FractionTypes.h"
#include "types/TypeKeyTable.h"

namespace {

enum : uint8_t { MusicBlockLevel = 0, NextSongState = 1, FractionState = 2 };

void SetEntry(std::vector<int32_t>& list, int32_t index, int32_t value) {
    // A list opened before more rows were registered is shorter than the table.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)] = value;
}

void ParseNextSongList(MusicRow& song, const std::string& line, int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), "NextSongList")) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    // Each entry pairs a song ID with its transition value. A later entry for the same song
    // overwrites the earlier one, and -1 bars the song again.
    ForEachListEntry(line, [&](const std::string& id, int32_t value) {
        if (MusicTypes::TypeExists(id) == 1) {
            SetEntry(song.NextSongList, MusicTypes::GetTypeIndex(id), value);
        } else {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set Music '" + id + "' to NextSongList. Music not found.");
        }
    });
}

void ParseFractionList(MusicRow& song, const std::string& line, int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), "FractionList")) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
    // Works as in the next-song list, but the IDs are looked up among the fractions and the value
    // lands at the fraction's index.
    ForEachListEntry(line, [&](const std::string& id, int32_t value) {
        if (FractionTypes::TypeExists(id) == 1) {
            SetEntry(song.FractionList, FractionTypes::GetTypeIndex(id), value);
        } else {
            LogParserWarning(depth, 1,
                             "WARNING: Can't set Fractionvalue of '" + id +
                                 "' on FractionList. Fraction not found.");
        }
    });
}

// The block flag a "Track" line sets.
constexpr int8_t kTrackSeen = 0;

const TypeKeyTable<MusicRow>& MusicKeys() {
    using K = TypeKey<MusicRow>;
    static const TypeKeyTable<MusicRow> keys{
        K::Byte("Type", &MusicRow::Type),
        K::Music("Track", &MusicRow::Track).SetsFlag(kTrackSeen),
        K::Real("Volume", &MusicRow::Volume),
        K::Byte("SpecialFlag", &MusicRow::SpecialFlag),
    };
    return keys;
}

void MusicParseBlockLevel(MusicRow& song, int32_t row, const std::string& line, int32_t depth, ParserVars& vars,
                     KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (MusicKeys().Read(song, row, key, value, depth, 0, keySeen)) return;
    // The lists log their key as the game spells it, whatever case the line used.
    if (EqualsNoCase(key, "NextSongList")) {
        // Opening fills the list with -1, so from here on only songs given a value may follow.
        // With four songs, "New" gives -1, -1, -1, -1, and an entry of 30 for the song at index 2
        // makes it -1, -1, 30, -1.
        if (EqualsNoCase(value, "New")) {
            // A second list adds to the first.
            if (song.NextSongList.empty())
                song.NextSongList.assign(static_cast<size_t>(MusicTypes::TypeCount()), -1);
            FlatListOpenCommand("NextSongList", value, vars.SubState, NextSongState, depth, 0);
        } else if (EqualsNoCase(value, "Reset")) {
            // Emptied, not refilled with -1: an empty list hands the choice back to the default
            // list, while one full of -1 would let no song follow.
            song.NextSongList.clear();
            LogParserInfo(depth, 0, "Resetting NextSongList");
        }
    } else if (EqualsNoCase(key, "FractionList")) {
        if (EqualsNoCase(value, "New")) {
            if (song.FractionList.empty())
                song.FractionList.assign(static_cast<size_t>(FractionTypes::TypeCount()), -1);
            FlatListOpenCommand("FractionList", value, vars.SubState, FractionState, depth, 0);
        } else if (EqualsNoCase(value, "Reset")) {
            // Empty again means the song is open to any fraction.
            song.FractionList.clear();
            LogParserInfo(depth, 0, "Resetting FractionList");
        }
    } else if (IsBlockEndKey(key, "[/MUSIC]")) {
        // The reader closes the block.
    } else {
        WarnUnknownLine(line, depth, 0);
    }
}

} // namespace

uint8_t MusicTypes::ResizeCrossTables() {
    // Nothing is resized when songs or fractions are added, so code that indexes the lists must
    // check their length, as SetEntry does.
    return 1;
}

uint8_t ParseMusicLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                       KeySeenFlags& keySeen) {
    if (!MusicTypes::HasRow(row)) return 1;
    MusicRow& song = MusicTypes::Types[static_cast<size_t>(row)];
    switch (vars.SubState) {
    case NextSongState:
        ParseNextSongList(song, line, depth, vars);
        break;
    case FractionState:
        ParseFractionList(song, line, depth, vars);
        break;
    default:
        // A list state that another kind of block left open means nothing here.
        MusicParseBlockLevel(song, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

void MusicBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen) {
    if (!MusicTypes::HasRow(row)) return;
    const MusicRow& song = MusicTypes::Types[static_cast<size_t>(row)];
    // Warns only if all three hold: the block had no "Track" line, the row holds no track, and
    // music is on. A "Track" line that left the pointer null gets no warning here, because its
    // flag is set.
    if (keySeen[kTrackSeen] == 0 && !song.Track && System.NoMusic == 0)
        LogParserWarning(depth, 0, "WARNING: No Track loaded!");
}
