/*
 * Serves fonts from three parallel columns, where one index means the same entry in each. Load
 * limits the size, asks Find and appends to all columns only after a successful load. Resize
 * changes them together, and Count follows their length.
 */
#include "core/FontCache.h"

#include "core/Text.h"

#include <algorithm>

int32_t Font::Count = 0;
std::vector<std::string> Font::Paths;
std::vector<int32_t> Font::Sizes;
std::vector<FontPtr> Font::Fonts;

FontPtr Font::Load(std::string_view path, int32_t size) {
    // A larger size than a screen can show is made at the largest there is.
    size = std::min(size, int32_t{TImageFont::kMaxSize});
    // The size is limited before the lookup, so all oversized requests for a path share one entry.
    if (FontPtr found = Find(path, size)) return found;
    FontPtr font = TImageFont::Load(path, size, SmoothFont);
    if (font == nullptr) return nullptr;
    Paths.emplace_back(path);
    Sizes.push_back(size);
    Fonts.push_back(font);
    Count = static_cast<int32_t>(Fonts.size());
    return font;
}

FontPtr Font::Find(std::string_view path, int32_t size) {
    // Entries added by Resize have no font yet and are skipped.
    for (size_t i = 0; i < Fonts.size(); ++i)
        if (Fonts[i] != nullptr && Sizes[i] == size && EqualsNoCase(Paths[i], path)) return Fonts[i];
    return nullptr;
}

bool Font::Resize(int32_t n, bool clear) {
    if (clear) {
        Paths.clear();
        Sizes.clear();
        Fonts.clear();
    }
    // A negative n counts as 0.
    size_t size = static_cast<size_t>(std::max(0, n));
    Paths.resize(size);
    Sizes.resize(size, 0);
    Fonts.resize(size);
    Count = static_cast<int32_t>(size);
    return true;
}
