// Songs: the song table the music manager plays from. Its columns belong to the
// audio layer; `Music` (core/) derives from MusicTypes.
#pragma once

#include "types/TypeTable.h"

#include <memory>
#include <vector>

class CustomSound;

struct MusicRow : TypeRow {
    // The GENERAL block's default song choice: -1 leaves the song out, any
    // other value admits it and is its transition value.
    int32_t DefaultSongList = -1;
    // Situation bits: 0 calm, 1 danger, 2 high danger, 3 loading, 4 main menu,
    // 5/6/7 keeps playing in the game / main menu / while loading.
    uint8_t Type = 0;
    // Null when the song has no track or music is off.
    std::shared_ptr<CustomSound> Track;
    float Volume = 1.0f;
    // Number of the bit the requested song flags must have set.
    uint8_t SpecialFlag = 0;
    // One entry per song (as many as there were when the list was opened): the
    // transition value to that song, -1 = may not follow. Empty: the default
    // list decides. Entries beyond its end count as -1.
    std::vector<int32_t> NextSongList;
    // One entry per fraction: anything but -1 lists the fraction. Empty: any.
    std::vector<int32_t> FractionList;
};

class MusicTypes : public TypeTable<MusicRow> {
  public:
    // Songs index no other table, and the per-song lists keep the length they
    // were opened with. Always 1.
    static uint8_t ResizeCrossTables();
};

// Handles one line of a MUSIC block, the closing "[/MUSIC]" included. List
// states: 0 the song, 1 the next-song list, 2 the fraction list. A "Track" line
// sets keySeen[0]. Always 1.
uint8_t ParseMusicLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                       KeySeenFlags& keySeen);
// At the block's end: "WARNING: No Track loaded!" for a song whose block named
// no track while music is on.
void MusicBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
