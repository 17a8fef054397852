/*
 * Builds turrets, ties them to their ship, copies their state and switches their AI off and on.
 * Create sizes the per-trigger, per-commodity and per-node lists once from the tables, then hands
 * the turret to the ship's list, which keeps it alive, while the turret holds only a weak link
 * back. Remove undoes that tie before the base removal runs.
 */
#include "weapons/Turret.h"

#include "core/Input.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/SelectionGroupTypes.h"
#include "world/ParticleEmitter.h"

#include <algorithm>

std::shared_ptr<Turret> Turret::Create(int32_t type, const std::shared_ptr<Ship>& ownerShip, int32_t xOffset,
                                       int32_t yOffset) {
    if (!ownerShip || !HasRow(type)) return nullptr;
    auto turret = std::make_shared<Turret>();
    // Turrets stay out of the world lists; the ship carries them.
    GameObject::Join(turret);
    // Key actions and selection groups share one index range: 20 actions and 5 groups give 25
    // slots.
    const auto triggers = static_cast<size_t>(std::max(KeyActionCount, 0) + SelectionGroup::TypeCount());
    turret->CurrentWeaponSequence.assign(triggers, 0);
    turret->SequenceCheckTimer.assign(triggers, 0);
    turret->ItemUsageTimers.assign(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    turret->TypeIndex = type;
    turret->OwnerShip = ownerShip;
    turret->OffsetX = xOffset;
    turret->OffsetY = yOffset;
    turret->Armor = 1.0f;
    // All node lists get the same length, so an index valid in one is valid in the others; a new
    // per-node list must be sized here too.
    const auto nodes = static_cast<size_t>(Types[static_cast<size_t>(type)].WeaponNodeCount());
    for (std::vector<int32_t>* list : {&turret->UseMode, &turret->ActionStep, &turret->Active,
                                       &turret->ASTimer, &turret->ActivationPlayed, &turret->ADActive})
        list->assign(nodes, 0);
    turret->ActiveParEm.assign(nodes, nullptr);
    turret->ActionTimer.assign(nodes, 0);
    turret->EnergyDecTimer.assign(nodes, 0);
    turret->AutoReactivation.assign(nodes, 0);
    turret->TargetSearchTimer = Rnd(0, General.GNATDelay);
    // A second draw of the same range keeps the game's sequence of draws.
    Rnd(0, General.GNATDelay);
    turret->WeaponSwitchTimer = Rnd(0, static_cast<float>(General.AISwitchWeaponTimer));
    turret->ItemUsageTimer = Rnd(0, General.ItemUsageDelay);
    // Joining the list comes last, so the ship never holds a half-built turret.
    ownerShip->TurretList.AddLast(turret);
    return turret;
}

uint8_t Turret::CopyTo(GameObject& other) {
    // The base copy must run first, because the emitter matching below looks up the copies it
    // made.
    GameObject::CopyTo(other);
    // An object that is no turret keeps just the base part, and the result is still 1.
    auto* target = dynamic_cast<Turret*>(&other);
    if (!target) return 1;
    target->OffsetX = OffsetX;
    target->OffsetY = OffsetY;
    target->RelativeAngle = RelativeAngle;
    target->IniNum = IniNum;
    target->MaxAngle = MaxAngle;
    target->MinAngle = MinAngle;
    // Taking over the pointers would tie the copy to this turret's emitters. Each is found by
    // layer and index instead: an emitter at layer 1, item 3 becomes the other's item 3 of layer
    // 1. Without a match the node stays null.
    target->ActiveParEm.assign(ActiveParEm.size(), nullptr);
    for (size_t n = 0; n < ActiveParEm.size(); ++n) {
        if (!ActiveParEm[n]) continue;
        for (size_t layer = 0; layer < EmitterLayers.size(); ++layer) {
            const TListArray<ParticleEmitter>& from = EmitterLayers[layer];
            const TListArray<ParticleEmitter>& to = target->EmitterLayers[layer];
            for (int32_t i = 0; i < from.ItemCount && i < to.ItemCount; ++i)
                if (from.Items[static_cast<size_t>(i)] == ActiveParEm[n])
                    target->ActiveParEm[n] = to.Items[static_cast<size_t>(i)];
        }
    }
    target->UseMode = UseMode;
    target->ActionStep = ActionStep;
    target->Active = Active;
    target->WeaponSelect = WeaponSelect;
    target->CurrentWeaponSequence = CurrentWeaponSequence;
    target->ASTimer = ASTimer;
    target->ActionTimer = ActionTimer;
    target->EnergyDecTimer = EnergyDecTimer;
    target->AutoReactivation = AutoReactivation;
    target->ActivationPlayed = ActivationPlayed;
    target->ADActive = ADActive;
    target->CurrentAIMode = CurrentAIMode;
    target->DeactivatedAIMode = DeactivatedAIMode;
    return 1;
}

uint8_t Turret::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        // The lock fails when the ship is already gone, and then there is no list to leave.
        if (std::shared_ptr<Ship> ship = OwnerShip.lock())
            ship->TurretList.Remove(std::static_pointer_cast<Turret>(shared_from_this()), false, 0);
        OwnerShip.reset();
    }
    return GameObject::Remove();
}

uint8_t Turret::DeactivateAI() {
    // Without this test a second call would overwrite the kept mode with kAIOff. Starting from
    // mode 1, the first call keeps 1, and the second returns 0 and leaves it alone.
    if (CurrentAIMode == kAIOff) return 0;
    DeactivatedAIMode = CurrentAIMode;
    CurrentAIMode = kAIOff;
    return 1;
}

uint8_t Turret::ActivateAI() {
    if (DeactivatedAIMode == kAIOff) return 0;
    CurrentAIMode = DeactivatedAIMode;
    // Clearing the kept mode makes a repeated call return 0 instead of restoring an outdated mode.
    DeactivatedAIMode = kAIOff;
    return 1;
}
