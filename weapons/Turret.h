// A turret mounted on a ship: it lives in its ship's turret list, not in the
// world lists. The turret type table is TurretTypes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TListArray.h"
#include "types/TurretTypes.h"
#include "world/GameObject.h"

class Ship;

class Turret : public GameObject, public TurretTypes {
  public:
    // The turret node of the owner ship's type; 0 = none.
    int32_t IniNum = 0;
    std::shared_ptr<GameObject> ScannerSelect;
    std::string ScannerSelectID;
    // The ship that carries it (the ship owns its turrets).
    std::weak_ptr<Ship> OwnerShip;
    // 0 idle, 1 engaged, kAIOff while a player controls the turret.
    uint8_t CurrentAIMode = 0;
    // The mode kept while the AI is off; kAIOff when none is kept.
    uint8_t DeactivatedAIMode = kAIOff;

    static constexpr uint8_t kAIOff = 255;

    ObjectKind GetObjectKind() const override { return ObjectKind::Turret; }

    // Once: leaves its ship's turret list, then the base removal.
    uint8_t Remove() override;
    // Switches the AI off, keeping its mode; 0 when it is already off.
    uint8_t DeactivateAI();
    // Restores the kept mode; 0 when none is kept.
    uint8_t ActivateAI();
};
