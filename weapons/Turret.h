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

    ObjectKind GetObjectKind() const override { return ObjectKind::Turret; }

    // Once: leaves its ship's turret list, then the base removal.
    uint8_t Remove() override;
};
