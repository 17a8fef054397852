// Songs: the song table the music manager plays from. Its columns belong to the
// audio layer; `Music` (core/) derives from MusicTypes.
#pragma once

#include "types/TypeTable.h"

struct MusicRow : TypeRow {
    // The GENERAL block's default song choice: -1 leaves the song out, any
    // other value admits it and is its transition value.
    int32_t DefaultSongList = -1;
};

class MusicTypes : public TypeTable<MusicRow> {
  public:
    // Songs index no other table; kept so every table resizes the same way.
    static uint8_t ResizeCrossTables();
};
