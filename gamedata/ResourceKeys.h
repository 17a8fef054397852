// Resource keys: a value that names an image, a font, a sound or a song file of
// the current mod, or "0" for none.
#pragma once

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
