// Milliseconds spent per work section of the game frame, summed until the
// debug overlay shows them. Every subsystem that times a section adds here.
#pragma once

#include <array>
#include <cstdint>

extern std::array<int32_t, 21> ProfileTimes;

// The sections the world update times (indices of ProfileTimes).
enum ProfileSection : int {
    kProfileShipUpdates = 0,
    kProfileShipShipCollision = 1,
    kProfileProjectileShipCollision = 2,
    kProfileProjectileUpdates = 10,
    kProfileCommodityUpdates = 11,
    kProfileStationUpdates = 12,
    kProfileEquipSlotUpdates = 13,
    kProfileProcessAI = 14,
    kProfileAIMain = 15,
    kProfileAIFight = 16,
    kProfileAIReEquip = 17,
    kProfileAITrade = 18,
    kProfileShipCommodityCollision = 19,
    kProfileTurretsAndPE = 20,
};
