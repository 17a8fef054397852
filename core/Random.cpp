#include "core/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// Minimal standard generator: state = state * 48271 mod (2^31 - 1), computed
// by Schrage's method so that no product exceeds 32 bits.
constexpr int32_t kModulus = 2147483647;
constexpr int32_t kMultiplier = 48271;
constexpr int32_t kQuotient = 44488; // kModulus / kMultiplier
constexpr int32_t kRemainder = 3399; // kModulus % kMultiplier
constexpr int32_t kInitialState = 4660;

int32_t rndState = kInitialState;
int32_t savedRndState = kInitialState;

int32_t NextState() {
    const int32_t hi = rndState / kQuotient;
    const int32_t lo = rndState % kQuotient;
    int32_t t = kMultiplier * lo - kRemainder * hi;
    if (t < 0) t += kModulus;
    rndState = t;
    return t;
}

// A real in [0, 1) built from two consecutive states, so it carries more
// than 29 bits.
double UnitOf(int32_t s1, int32_t s2) {
    return (static_cast<double>(s1 & 536870908) + static_cast<double>(s2 & 536870904) / 134217728.0) /
           536870912.0;
}

double NextUnit() {
    const int32_t s1 = NextState();
    const int32_t s2 = NextState();
    return UnitOf(s1, s2);
}

// The multiplier's powers: k steps after a state s the generator stands at
// s times the k-th power, modulo the modulus (each step is exact).
constexpr int32_t kSeededSteps = 2 * kMaxSeededDraws;
constexpr std::array<int64_t, kSeededSteps + 1> kPowers = [] {
    std::array<int64_t, kSeededSteps + 1> powers{};
    powers[0] = 1;
    for (size_t k = 1; k < powers.size(); ++k)
        powers[k] = powers[k - 1] * kMultiplier % kModulus;
    return powers;
}();
} // namespace

void SeedRnd(int32_t seed) {
    int32_t state = seed & 0x7FFFFFFF;
    if (state == 0 || state == kModulus) state = kInitialState;
    rndState = state;
}

int32_t RndSeed() {
    return rndState;
}

void SetRndState(int32_t state) {
    SeedRnd(state);
}

float Rnd(float low, float high) {
    return RealBetween(low, high, NextUnit());
}

namespace {
// The states 1 to steps after a seeded start, worked out side by side.
void SeededStates(int32_t start, int32_t* states, int32_t steps) {
    for (int32_t k = 0; k < steps; ++k) {
        // The remainder by 2^31 - 1 from the product's two 31-bit halves
        // (2^31 is 1 modulo it); the product is never a multiple of it.
        const auto product = static_cast<uint64_t>(int64_t{start} * kPowers[static_cast<size_t>(k) + 1]);
        uint64_t r = (product & uint64_t{kModulus}) + (product >> 31);
        r = (r & uint64_t{kModulus}) + (r >> 31);
        states[k] = static_cast<int32_t>(r >= uint64_t{kModulus} ? r - uint64_t{kModulus} : r);
    }
}
} // namespace

void SeededRnd(int32_t seed, const float* low, const float* high, float* out, int32_t n) {
    SeedRnd(seed);
    if (n <= 0 || n > kMaxSeededDraws) return;
    int32_t states[kSeededSteps];
    SeededStates(rndState, states, 2 * n);
    for (int32_t i = 0; i < n; ++i)
        out[i] = RealBetween(low[i], high[i], UnitOf(states[2 * i], states[2 * i + 1]));
    rndState = states[2 * n - 1];
}

void SeededUnits(int32_t seed, double* units, int32_t n) {
    if (n <= 0 || n > kMaxSeededDraws) return;
    int32_t start = seed & 0x7FFFFFFF;
    if (start == 0 || start == kModulus) start = kInitialState;
    int32_t states[kSeededSteps];
    SeededStates(start, states, 2 * n);
    for (int32_t i = 0; i < n; ++i)
        units[i] = UnitOf(states[2 * i], states[2 * i + 1]);
}

int32_t Rand(int32_t low, int32_t high) {
    if (high < low) std::swap(low, high);
    // The span can exceed 32 bits (for example INT32_MIN .. INT32_MAX).
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    const int64_t value = static_cast<int64_t>(low) + static_cast<int64_t>(std::trunc(NextUnit() * span));
    return static_cast<int32_t>(value > high ? high : value);
}

void SaveRndSeed() {
    savedRndState = rndState;
}

void RestoreRndSeed() {
    SeedRnd(savedRndState);
}

int32_t PickWeighted(const std::vector<int32_t>& weights, size_t first, size_t count) {
    int64_t total = 0;
    for (size_t k = 0; k < count; ++k)
        total += weights[first + k];
    int64_t r = Rand(0, static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max())));
    for (size_t k = 0; k < count; ++k) {
        r -= weights[first + k];
        if (r <= 0) return static_cast<int32_t>(k);
    }
    return -1;
}
