// The font cache: every font file the data names is loaded once per pixel
// size and data generation, keyed by its path without regard to letter case
// and by the size. Emptied by the data reset.
#pragma once

#include "platform/Font.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Font {
  public:
    // Parallel columns, one entry per load, in load order.
    static int32_t Count;
    static std::vector<std::string> Paths;
    static std::vector<int32_t> Sizes;
    static std::vector<FontPtr> Fonts;

    // The cached font of path and size, else the file loaded at that pixel size
    // with smoothed glyphs and added. nullptr (and no entry) when it cannot be
    // loaded. A size above TImageFont::kMaxSize is that size.
    static FontPtr Load(std::string_view path, int32_t size);
    // The font of the first entry whose path equals path (ignoring ASCII case) and whose size equals size.
    static FontPtr Find(std::string_view path, int32_t size);
    // Cuts or extends every column to n entries (new ones empty); clear empties the cache first.
    static bool Resize(int32_t n, bool clear);
};
