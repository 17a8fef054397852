#include "types/MusicTypes.h"

#include "core/CustomSound.h"
#include "core/Settings.h"
#include "types/FractionTypes.h"

namespace {

enum : uint8_t { BlockLevel = 0, NextSongState = 1, FractionState = 2 };

// The "ID=integer" entries of a list line, up to the first with an empty ID.
// A missing integer reads as 0, which lists the entry.
template <class Apply> void ForEachListEntry(const std::string& line, Apply apply) {
    for (int n = 1;; ++n) {
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string id = Trim(GetField(entry, 1, "="));
        if (id.empty()) break;
        apply(id, StrToInt(Trim(GetField(entry, 2, "="))));
    }
}

void SetEntry(std::vector<int32_t>& list, int32_t index, int32_t value) {
    // A list opened before more rows were registered is shorter than the table.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)] = value;
}

void ParseNextSongList(MusicRow& song, const std::string& line, int32_t depth, ParserVars& vars) {
    if (EqualsNoCase(LineKey(line), "NextSongList")) {
        FlatListCloseCommand(LineValue(line), vars.SubState);
        return;
    }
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

void ParseBlockLevel(MusicRow& song, const std::string& line, int32_t depth, ParserVars& vars,
                     KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (EqualsNoCase(key, "Type")) {
        song.Type = ValueToByte(value);
    } else if (EqualsNoCase(key, "Track")) {
        keySeen[0] = 1;
        song.Track.reset();
        if (System.NoMusic == 0) {
            LoadTypeResource(ResourceKind::Music, value, depth, 0, [&](const std::string& path) {
                song.Track = CustomSound::LoadMusic(path);
                return song.Track != nullptr;
            });
        }
    } else if (EqualsNoCase(key, "Volume")) {
        song.Volume = static_cast<float>(StrToReal(value));
    } else if (EqualsNoCase(key, "SpecialFlag")) {
        song.SpecialFlag = ValueToByte(value);
    } else if (EqualsNoCase(key, "NextSongList")) {
        if (EqualsNoCase(value, "New")) {
            // A second list adds to the first.
            if (song.NextSongList.empty())
                song.NextSongList.assign(static_cast<size_t>(MusicTypes::TypeCount()), -1);
            FlatListOpenCommand(key, value, vars.SubState, NextSongState, depth, 0);
        } else if (EqualsNoCase(value, "Reset")) {
            song.NextSongList.clear();
            LogParserInfo(depth, 0, "Resetting NextSongList");
        }
    } else if (EqualsNoCase(key, "FractionList")) {
        if (EqualsNoCase(value, "New")) {
            if (song.FractionList.empty())
                song.FractionList.assign(static_cast<size_t>(FractionTypes::TypeCount()), -1);
            FlatListOpenCommand(key, value, vars.SubState, FractionState, depth, 0);
        } else if (EqualsNoCase(value, "Reset")) {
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
        ParseBlockLevel(song, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

void MusicBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen) {
    if (!MusicTypes::HasRow(row)) return;
    const MusicRow& song = MusicTypes::Types[static_cast<size_t>(row)];
    if (keySeen[0] == 0 && !song.Track && System.NoMusic == 0)
        LogParserWarning(depth, 0, "WARNING: No Track loaded!");
}
