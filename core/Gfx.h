// The image cache: every image file that the data names is loaded once per
// data generation and shared by every user, keyed by its path without regard
// to letter case. An image its user will change can be loaded as unique: it
// gets an entry of its own that lookups never hand out. Emptied by the data reset.
#pragma once

#include "platform/Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Gfx {
  public:
    // Parallel columns, one entry per load, in load order.
    static int32_t Count;
    static std::vector<std::string> Paths; // the path as it was asked for
    static std::vector<ImagePtr> Images;
    static std::vector<uint8_t> Unique; // 1: never returned by a lookup

    // The cached image of path unless unique is set; else loads the file with
    // the automatic image flags and adds an entry. nullptr (and no entry) when
    // the file cannot be loaded, so a later request tries again.
    static ImagePtr Load(std::string_view path, bool unique = false);
    // The first entry holding that very image becomes unique / shared. Always true.
    static bool MarkUnique(const ImagePtr& image);
    static bool MarkShared(const ImagePtr& image);
    // The image of the first shared entry whose path equals path, ignoring ASCII case; nullptr when none.
    static ImagePtr Find(std::string_view path);
    // Cuts or extends every column to n entries (new ones empty); clear empties the cache first.
    static bool Resize(int32_t n, bool clear);
};
