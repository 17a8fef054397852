#include "world/CreationCaps.h"

#include "core/Log.h"

#include <string>

std::array<int32_t, CreationCaps::kKinds> CreationCaps::Made{};
std::array<bool, CreationCaps::kKinds> CreationCaps::Told{};
bool CreationCaps::InFrame = false;

namespace {

struct Limit {
    int32_t Live;
    int32_t PerFrame;
    const char* Plural;
};

// The figures come from bench/CreationCapsBench.cpp: the worst frame at each
// live cap (all of them crowded at one point, the worst case for the contact
// passes) stays under 100 ms in an optimised build. The frame budgets keep a
// chain of data (a shot whose shrapnel bursts into more such shots) from
// reaching a cap within one frame.
constexpr std::array<Limit, CreationCaps::kKinds> kLimits{{
    {500, 100, "ships"},
    {8000, 2000, "shots"},
    {5000, 1000, "particle emitters"},
    {20000, 2000, "floating commodities"},
    {100000, 25000, "particles"},
    {500, 100, "objects in one special area"},
    {1000, 1000, "cutscene pictures"},
}};

const Limit& LimitOf(CreationKind kind) {
    return kLimits[static_cast<size_t>(kind)];
}

} // namespace

int32_t CreationCaps::LiveCap(CreationKind kind) {
    return LimitOf(kind).Live;
}

int32_t CreationCaps::FrameCap(CreationKind kind) {
    return LimitOf(kind).PerFrame;
}

bool CreationCaps::Allow(CreationKind kind, int64_t live) {
    const auto k = static_cast<size_t>(kind);
    const Limit& limit = kLimits[k];
    if (!Refuses(kind, live)) {
        if (InFrame) Made[k] += 1;
        return true;
    }
    if (!Told[k]) {
        Told[k] = true;
        WriteLog("Limit reached: no more than " + std::to_string(limit.Live) + " " + limit.Plural +
                 " at once, nor " + std::to_string(limit.PerFrame) +
                 " made in one frame; more are not made.");
    }
    return false;
}

bool CreationCaps::Refuses(CreationKind kind, int64_t live) {
    const auto k = static_cast<size_t>(kind);
    return live >= kLimits[k].Live || (InFrame && Made[k] >= kLimits[k].PerFrame);
}

void CreationCaps::StartFrame() {
    Made.fill(0);
    InFrame = true;
}

void CreationCaps::Reset() {
    Made.fill(0);
    Told.fill(false);
    InFrame = false;
}

int32_t CreationCaps::MadeThisFrame(CreationKind kind) {
    return Made[static_cast<size_t>(kind)];
}
