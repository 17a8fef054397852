// A turret mounted on a ship: it lives in its ship's turret list, not in the
// world lists. The turret type table is TurretTypes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"
#include "types/TurretTypes.h"
#include "world/GameObject.h"

class ParticleEmitter;
class Ship;

class Turret : public GameObject, public TurretTypes {
  public:
    // The turret node (from 1) of the owner ship's type; 0 for a turret an
    // item mounted.
    int32_t IniNum = 0;
    // The mount point from the ship's position, before the ship's rotation.
    int32_t OffsetX = 0, OffsetY = 0;
    // Heading relative to the ship's, in [0, 360).
    float RelativeAngle = 0;
    // Arc limits relative to the ship's heading; -1 = unlimited.
    int32_t MaxAngle = 0, MinAngle = 0;
    // Per weapon node of the type.
    std::vector<int32_t> UseMode, ActionStep, Active, ASTimer, ActivationPlayed, ADActive;
    std::vector<std::shared_ptr<ParticleEmitter>> ActiveParEm;
    std::vector<float> ActionTimer, EnergyDecTimer;
    std::vector<uint8_t> AutoReactivation;
    int32_t WeaponSelect = 0;
    // Per trigger.
    std::vector<int32_t> CurrentWeaponSequence;
    std::vector<float> SequenceCheckTimer;
    // Per commodity type.
    std::vector<float> ItemUsageTimers;
    float TargetSearchTimer = 0, WeaponSwitchTimer = 0, IdleTimer = 0, ItemUsageTimer = 0;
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

    // A turret of the type on the ship at the offset, appended to the ship's
    // turret list; four draws start its AI timers. None without a ship or for
    // a type outside the table. The caller sets the arc, IniNum and angle.
    static std::shared_ptr<Turret> Create(int32_t type, const std::shared_ptr<Ship>& ownerShip,
                                          int32_t xOffset, int32_t yOffset);
    // The base copy, then the mount, arc and node state; per-node emitters
    // become the copies the base copy made. Owner, targets, AI timers and
    // sounds stay the other's. Always 1.
    uint8_t CopyTo(GameObject& other) override;
    // Once: leaves its ship's turret list, then the base removal.
    uint8_t Remove() override;
    // Switches the AI off, keeping its mode; 0 when it is already off.
    uint8_t DeactivateAI();
    // Restores the kept mode; 0 when none is kept.
    uint8_t ActivateAI();

    // What the ships' threat and target queries ask of a turret. Turrets do
    // not aim yet: they target nothing and accept nothing.
    // The object the player aims the turret at; none without one.
    std::shared_ptr<GameObject> GetPlayerAimTarget() { return nullptr; }
    // The object the turret fires at; none without one.
    std::shared_ptr<GameObject> GetFireTarget() { return nullptr; }
    // Whether the turret may take the object as its target.
    uint8_t IsValidTarget(GameObject& /*object*/, uint8_t /*ignoreRelation*/) { return 0; }
};
