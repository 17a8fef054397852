/*
 * Keeps loaded images in three parallel vectors joined by index. Load asks Find first unless a
 * unique copy is wanted, then appends to all three; MarkUnique and MarkShared flip the flag that
 * Find reads. Count repeats the vectors' size and is refreshed by Load and Resize.
 */
#include "core/Gfx.h"

#include "core/Text.h"

#include <algorithm>

int32_t Gfx::Count = 0;
std::vector<std::string> Gfx::Paths;
std::vector<ImagePtr> Gfx::Images;
std::vector<uint8_t> Gfx::Unique;

ImagePtr Gfx::Load(std::string_view path, bool unique) {
    if (!unique) {
        if (ImagePtr found = Find(path)) return found;
    }
    ImagePtr image = TImage::Load(path);
    if (image == nullptr) return nullptr;
    // The columns grow only after a successful load, and together, so one index fits all three.
    Paths.emplace_back(path);
    Images.push_back(image);
    Unique.push_back(unique ? 1 : 0);
    Count = static_cast<int32_t>(Images.size());
    return image;
}

bool Gfx::MarkUnique(const ImagePtr& image) {
    auto at = std::find(Images.begin(), Images.end(), image);
    // The null test matters because Resize can leave empty entries, which a null image would
    // match.
    if (image != nullptr && at != Images.end()) Unique[static_cast<size_t>(at - Images.begin())] = 1;
    return true;
}

bool Gfx::MarkShared(const ImagePtr& image) {
    auto at = std::find(Images.begin(), Images.end(), image);
    if (image != nullptr && at != Images.end()) Unique[static_cast<size_t>(at - Images.begin())] = 0;
    return true;
}

ImagePtr Gfx::Find(std::string_view path) {
    for (size_t i = 0; i < Images.size(); ++i)
        if (Unique[i] != 1 && Images[i] != nullptr && EqualsNoCase(Paths[i], path)) return Images[i];
    return nullptr;
}

bool Gfx::Resize(int32_t n, bool clear) {
    if (clear) {
        Paths.clear();
        Images.clear();
        Unique.clear();
    }
    size_t size = static_cast<size_t>(std::max(0, n));
    Paths.resize(size);
    Images.resize(size);
    Unique.resize(size, 0);
    Count = static_cast<int32_t>(size);
    return true;
}
