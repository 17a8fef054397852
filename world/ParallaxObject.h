// A world object that may stand off the playing plane, nearer or farther, and
// is drawn at a scale of its own: background objects and effect carriers.
#pragma once

#include <cstdint>

#include "world/GameObject.h"

class ParallaxObject : public GameObject {
  public:
    // 2 to the power of the parallax level: 1 the playing plane, below 1
    // farther away, above 1 nearer.
    float Parallax = 1.0f;
    // Drawing scale; never 0.
    float Scale = 1.0f;

    float GetParallax() override { return Parallax; }
    // log2 of Parallax.
    float GetParallaxLevel() override;
    float GetScale() override { return Scale; }

    // Parallax = 2^level; the draw order follows the level. Always 1.
    uint8_t SetParallaxLevel(float level);
    // 0 is stored as 0.000001: a scale is never 0.
    void SetScale(float s);
};
