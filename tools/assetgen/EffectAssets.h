// The pictures and the sound of the sample game's effects: the particle
// sprites (a spark, a puff of smoke, a glow), the drifting rock of the
// background, and the bang of an explosion.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Writes one generated file; false when it cannot be written.
using AssetWriter = std::function<bool(const std::filesystem::path& path, const std::string& bytes)>;

// Paints the sprites into gfx and synthesises the sound into sfx.
void MakeEffectAssets(const std::filesystem::path& gfx, const std::filesystem::path& sfx,
                      const AssetWriter& write);
