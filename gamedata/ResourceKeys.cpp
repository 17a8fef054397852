#include "gamedata/ResourceKeys.h"

#include <utility>

#include "core/Text.h"
#include "gamedata/GamedataLog.h"

namespace {
ResourceFolderProvider folderProvider;

const char* ResourceWord(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::Gfx:
        return "Gfx";
    case ResourceKind::Font:
        return "Font";
    case ResourceKind::Sfx:
        return "Sfx";
    case ResourceKind::Music:
        return "Music";
    }
    return "Gfx";
}
} // namespace

void SetResourceFolderProvider(ResourceFolderProvider provider) {
    folderProvider = std::move(provider);
}

std::string ResourcePath(ResourceKind kind, std::string_view fileName) {
    std::string path = folderProvider ? folderProvider(kind) : std::string();
    return path + std::string(fileName);
}

bool LoadTypeResource(ResourceKind kind, std::string_view value, int32_t depth, int32_t level,
                      const std::function<bool(const std::string& path)>& load) {
    if (value == "0") return false;
    const std::string fileName =
        kind == ResourceKind::Font ? Trim(GetField(value, 1, ",")) : std::string(value);
    const bool loaded = load(ResourcePath(kind, fileName));
    if (loaded) {
        LogParserInfo(depth, level, std::string(ResourceWord(kind)) + " loaded: " + std::string(value));
    } else {
        LogParserError(depth, level,
                       "ERROR: Can't load " + std::string(ResourceWord(kind)) + ": " + std::string(value));
    }
    return loaded;
}
