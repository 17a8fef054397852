// One particle list of an emitter: its particles held by value, one after
// another, read as the game's lists are (Items[i] for i below ItemCount), and
// with their removal rules: by default the last particle fills a gap, or the
// later ones shift down and keep their order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "world/Particle.h"

class ParticleList {
  public:
    // The particles; exactly ItemCount of them. Callers read Items and
    // ItemCount but never resize Items.
    std::vector<Particle> Items;
    int32_t ItemCount = 0;
    int32_t GrowStep = 0;

    // An emitter's few dozen particles come and go every frame: room for one
    // grow step is taken at the first particle, so that a list does not grow
    // through every small size, but at most a kilobyte of it (beyond, the
    // storage grows geometrically). Thousands of emitters may get their
    // first particles in one frame, and a whole grow step of particles each
    // would be megabytes of fresh memory touched at once.
    static constexpr int32_t kMaxGrowStep = 1024;
    static constexpr int32_t kMaxFirstRoom = static_cast<int32_t>(1024 / sizeof(Particle));

    ParticleList() = default;
    explicit ParticleList(int32_t growStep) : GrowStep(std::clamp(growStep, 0, kMaxGrowStep)) {}

    int32_t Count() const { return ItemCount; }

    // Appends the particle and answers it where it now lies (until the list
    // next changes).
    Particle& AddLast(Particle p) {
        if (Items.capacity() == 0) Items.reserve(static_cast<size_t>(std::clamp(GrowStep, 1, kMaxFirstRoom)));
        Items.push_back(std::move(p));
        ItemCount = static_cast<int32_t>(Items.size());
        return Items.back();
    }

    // Removes the particle at index (nothing happens out of range); with swap
    // 1 the last particle fills the gap.
    void RemoveAt(int32_t index, int32_t swap = 0) {
        if (index < 0 || index > ItemCount - 1) return;
        const auto at = Items.begin() + index;
        if (swap == 1) {
            if (at != Items.end() - 1) *at = std::move(Items.back());
            Items.pop_back();
        } else {
            Items.erase(at);
        }
        ItemCount = static_cast<int32_t>(Items.size());
    }

    void Clear() {
        Items.clear();
        ItemCount = 0;
    }
};
