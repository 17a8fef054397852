#include "weapons/Turret.h"

#include "ships/Ship.h"

uint8_t Turret::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        if (std::shared_ptr<Ship> ship = OwnerShip.lock())
            ship->TurretList.Remove(std::static_pointer_cast<Turret>(shared_from_this()), false, 0);
        OwnerShip.reset();
    }
    return GameObject::Remove();
}

uint8_t Turret::DeactivateAI() {
    if (CurrentAIMode == kAIOff) return 0;
    DeactivatedAIMode = CurrentAIMode;
    CurrentAIMode = kAIOff;
    return 1;
}

uint8_t Turret::ActivateAI() {
    if (DeactivatedAIMode == kAIOff) return 0;
    CurrentAIMode = DeactivatedAIMode;
    DeactivatedAIMode = kAIOff;
    return 1;
}
