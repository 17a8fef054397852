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

// The menu's logic comes with landing itself; until then the menu only shows.
uint8_t Ship::LandingMenuCallback(int32_t /*x*/, int32_t /*y*/, int32_t /*w*/, int32_t /*h*/,
                                  const std::shared_ptr<GameObject>& /*object*/, GUI_Common& /*panel*/) {
    return 1;
}
