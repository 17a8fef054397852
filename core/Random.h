// The game's one random generator. Data files reseed it and local uses save
// and restore its state, so the exact sequence of draws is part of how the
// game plays: never draw a number that the rules do not ask for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Seeds the generator: the low 31 bits of seed; 0 and 2147483647 (which would
// lock the generator) become 4660, the state the game starts with.
void SeedRnd(int32_t seed);

// The generator's current state.
int32_t RndSeed();

// Puts back a state read with RndSeed (with the same checks as SeedRnd).
void SetRndState(int32_t state);

// A real between low and high, the bounds in either order.
float Rnd(float low, float high);

// SeedRnd(seed), then out[i] = Rnd(low[i], high[i]) for i < n in that order,
// leaving the generator where those calls leave it; n is at most
// kMaxSeededDraws (beyond it, or below 0, nothing is drawn). The states after
// a seed are worked out side by side instead of one after another: a radar
// reseeds for each of hundreds of trembling contacts a frame.
constexpr int32_t kMaxSeededDraws = 4;
void SeededRnd(int32_t seed, const float* low, const float* high, float* out, int32_t n);

// The reals in [0, 1) behind the first n draws after SeedRnd(seed), in
// order: the i-th Rnd(low, high) answers RealBetween(low, high, units[i]).
// n as for SeededRnd (beyond it nothing is written); the generator is left
// alone. A seed's draws never change, so a caller that meets the same seeds
// frame after frame (the radar's trembling contacts) keeps them.
void SeededUnits(int32_t seed, double* units, int32_t n);

// Rnd's real from its unit: low + unit x (high - low), the bounds in either
// order. Inline: the radar scales a kept unit for every jammed contact.
inline float RealBetween(float low, float high, double unit) {
    if (high < low) std::swap(low, high);
    const double lo = low;
    return static_cast<float>(lo + unit * (static_cast<double>(high) - lo));
}

// An integer from low to high inclusive, the bounds in either order.
int32_t Rand(int32_t low, int32_t high);

// Picks by weight among count entries from first: r = Rand(0, total, kept
// within 32 bits); the first entry that brings r to 0 or below. -1 when none
// does.
int32_t PickWeighted(const std::vector<int32_t>& weights, size_t first, size_t count);
// Keeps the current state in one global slot (a second save overwrites it).
void SaveRndSeed();

// Reseeds the generator with the state kept by SaveRndSeed.
void RestoreRndSeed();
