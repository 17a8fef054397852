#pragma once
// The sounds a frame started, for tests that check what a player hears.

#include <memory>
#include <vector>

#include "audio/AltSound.h"

// The live sounds that play the given sample, in the order they started.
inline std::vector<const AltSound*> SoundsOf(const std::shared_ptr<CustomSound>& sample) {
    std::vector<const AltSound*> started;
    for (int32_t i = 0; i < AltSound::AltSoundList.ItemCount; ++i)
        if (AltSound::AltSoundList.Items[static_cast<size_t>(i)]->Sound == sample)
            started.push_back(AltSound::AltSoundList.Items[static_cast<size_t>(i)].get());
    return started;
}
