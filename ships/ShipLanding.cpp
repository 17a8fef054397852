// Landing on and taking off from a station. No ship lands yet: a station's
// own ships stay at its landing zone, and tests set LandedOn directly.
#include "ships/Ship.h"

bool Ship::CanLand(const std::shared_ptr<Station>& /*station*/, uint8_t /*silent*/) {
    return false;
}

bool Ship::Land(const std::shared_ptr<Station>& /*station*/, uint8_t /*silent*/) {
    return false;
}

bool Ship::CanTakeOff(const std::shared_ptr<Station>& /*station*/, uint8_t /*silent*/) {
    return false;
}

bool Ship::TakeOff(const std::shared_ptr<Station>& /*station*/, uint8_t /*silent*/) {
    return false;
}

bool Ship::UpdateLanded() {
    return true;
}
