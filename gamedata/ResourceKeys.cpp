/*
 * Turns the text value of a key into an image, font, sound or song held by the caller's column.
 * The Read functions pass a loader to ReadResourceKey, which empties the column and lets
 * LoadTypeResource build the path, run the loader and log the outcome. The folder comes from one
 * provider shared by all loads, so it must be set before the first load that relies on it.
 */
#include "gamedata/ResourceKeys.h"

#include <utility>

#include "core/ColorHelpers.h"
#include "core/CustomSound.h"
#include "core/FontCache.h"
#include "core/Gfx.h"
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

template <class Ref, class Load>
void ReadResourceKey(Ref& column, ResourceKind kind, std::string_view value, int32_t depth, int32_t level,
                     const Load& load) {
    // Emptied before the test for "0", so that value also drops a resource stored by an earlier
    // line.
    column.reset();
    if (value == "0") return;
    LoadTypeResource(kind, value, depth, level, [&](const std::string& path) {
        column = load(path);
        return column != nullptr;
    });
}
} // namespace

void SetResourceFolderProvider(ResourceFolderProvider provider) {
    folderProvider = std::move(provider);
}

std::string ResourcePath(ResourceKind kind, std::string_view fileName) {
    std::string path = folderProvider ? folderProvider(kind) : std::string();
    // The two texts are joined without a separator, so the provider's folder has to end with its
    // own.
    return path + std::string(fileName);
}

bool LoadTypeResource(ResourceKind kind, std::string_view value, int32_t depth, int32_t level,
                      const std::function<bool(const std::string& path)>& load) {
    if (value == "0") return false;
    // Only a font value is split: "font.ttf,12" gives the name "font.ttf". For the other kinds a
    // comma stays part of the file name.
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

void ReadImageKey(ImageRef& column, std::string_view value, int32_t depth, int32_t level, bool unique,
                  bool centre) {
    ReadResourceKey(column, ResourceKind::Gfx, value, depth, level, [&](const std::string& path) {
        ImageRef image = Gfx::Load(path, unique);
        // A null image skips the centring and is returned as it is, which ReadResourceKey reports
        // as a failed load.
        if (image != nullptr && centre) MidHandle(image);
        return image;
    });
}

void ReadSoundKey(SoundRef& column, std::string_view value, int32_t depth, int32_t level, uint8_t loop) {
    ReadResourceKey(column, ResourceKind::Sfx, value, depth, level,
                    [loop](const std::string& path) { return CustomSound::Load(path, loop); });
}

void ReadFontKey(FontRef& column, std::string_view value, int32_t depth, int32_t level) {
    // The size is read here because the loader receives just the path, from which the part after
    // the comma is already cut.
    const int32_t size = StrToInt(Trim(GetField(value, 2, ",")));
    ReadResourceKey(column, ResourceKind::Font, value, depth, level,
                    [size](const std::string& path) { return Font::Load(path, size); });
}

void ReadMusicKey(SoundRef& column, std::string_view value, int32_t depth, int32_t level) {
    if (System.NoMusic != 0) {
        // Music being off still empties the column, so a song from an earlier line does not stay.
        column.reset();
        return;
    }
    ReadResourceKey(column, ResourceKind::Music, value, depth, level,
                    [](const std::string& path) { return CustomSound::LoadMusic(path); });
}
