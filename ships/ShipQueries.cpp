// What a ship asks about its surroundings, answered from caches that are
// refreshed only once their delay has passed.
#include "ships/Ship.h"

#include "core/Settings.h"
#include "world/SpecialArea.h"

#include <algorithm>

float Ship::GetSensorFactor() {
    if (SensorTimer >= General.SASRMDelay) {
        SensorTimer = 0;
        float factor = 1.0f;
        for (int32_t i = 0; i < AreaLinks.ItemCount; ++i)
            if (const std::shared_ptr<SpecialArea>& area = AreaLinks.Items[static_cast<size_t>(i)])
                factor = std::min(factor, area->GetRadarJamFactor(this));
        SensorFactor = factor;
    }
    return SensorFactor;
}
