// Resource keys: a value that names an image, a font, a sound or a song file of
// the current mod, or "0" for none.
#pragma once

#include "core/Settings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class ResourceKind { Gfx, Font, Sfx, Music };

// The folder a resource file name is relative to: the current mod's folder and
// its GfxPath (images, fonts) or SfxPath (sounds, music). The mods live above
// this floor, so the loading floor sets this at start-up; without it a file
// name is taken as it stands.
using ResourceFolderProvider = std::function<std::string(ResourceKind kind)>;
void SetResourceFolderProvider(ResourceFolderProvider provider);

// The full game path of a resource value: the folder above and the file name.
std::string ResourcePath(ResourceKind kind, std::string_view fileName);

// The resource rule: "0" means none (false, nothing logged). Otherwise load(path)
// is asked; success logs "<Kind> loaded: " + value, failure logs
// "ERROR: Can't load <Kind>: " + value and GamedataError. True when loaded.
// A font value is the file name and the pixel size separated by ",": load gets the
// path of the name and reads the size from the value itself.
bool LoadTypeResource(ResourceKind kind, std::string_view value, int32_t depth, int32_t level,
                      const std::function<bool(const std::string& path)>& load);

// The resource rule for one column: "0" stores none and logs nothing; any other
// value is loaded as LoadTypeResource says and the column holds the result, none
// when the file did not load.
// An image either is shared with every other user of the file through the image
// cache, or (unique) is an image of the column's own, whose handle may be set
// per type; centre puts a loaded image's handle at its centre.
void ReadImageKey(ImageRef& column, std::string_view value, int32_t depth, int32_t level, bool unique,
                  bool centre);
void ReadSoundKey(SoundRef& column, std::string_view value, int32_t depth, int32_t level, uint8_t loop);
// A font value is the file name and the pixel size: "font.ttf,12".
void ReadFontKey(FontRef& column, std::string_view value, int32_t depth, int32_t level);
// Songs load through the music loader; with music off (NoMusic) the column holds
// none and nothing is loaded or logged.
void ReadMusicKey(SoundRef& column, std::string_view value, int32_t depth, int32_t level);
