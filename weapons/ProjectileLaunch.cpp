// The launch of an emitted shot: a type that is a ship turns the shot into
// that ship; a player who controls the shooter may take over what was fired.
#include <algorithm>
#include <cmath>

#include "core/Settings.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

namespace {

// The ship a shot of that type turns into, set up from the shot.
std::shared_ptr<Ship> SpawnShip(Projectile& shot, const ProjectileRow& type, int32_t equipSlotNum) {
    const std::shared_ptr<Ship> ship = Ship::Create(type.IsShip - 1, 0, 0);
    if (!ship) return nullptr;
    ship->SetZOrder(shot.ZOrder);
    ship->XPos = shot.XPos;
    ship->YPos = shot.YPos;
    ship->Angle = shot.Angle;
    ship->XSpeed = shot.XSpeed;
    ship->YSpeed = shot.YSpeed;
    const float speed = shot.GetSpeed();
    ship->SpeedTemp = speed;
    ship->SollSpeed = type.HasOwnEngine == 1 ? type.OwnEngineSpeed : speed;
    const float maxSpeed = Ship::Types[static_cast<size_t>(ship->TypeIndex)].MaxSpeed;
    // A hull without top speed runs its engine fully as soon as it moves.
    ship->EngineLevel = maxSpeed > 0 ? std::min(1.0f, std::fabs(ship->SollSpeed) / maxSpeed)
                                     : (ship->SollSpeed != 0 ? 1.0f : 0.0f);
    ship->TurnSpeed = shot.TurnSpeed;
    ship->Name = shot.Name;
    const std::shared_ptr<GameObject>& shooter = shot.ParentObject;
    if (shooter)
        for (int32_t i = 0; i < shooter->AreaLinks.ItemCount; ++i) {
            const std::shared_ptr<SpecialArea>& area = shooter->AreaLinks.Items[static_cast<size_t>(i)];
            if (!area || area->TypeIndex < SpecialArea::BGObjectGenerator ||
                area->TypeIndex > SpecialArea::CommodityGenerator)
                continue;
            area->AddObject(ship);
            break;
        }
    if ((type.ShipSettings & 1) != 0) ship->SetFraction(shot.Fraction, 0);
    // A forced fight: it lasts while the pilot may fight, with no search for a target.
    if ((type.ShipSettings & 2) != 0 && (ship->HasAI & (1 << ShipAI::Attack)) != 0 && shot.TargetObject) {
        ship->ClearActivity();
        ship->CurrentActivity = static_cast<uint8_t>(AIActivity::Fight);
        ship->ActivityTarget = shot.TargetObject;
        ship->ChooseActivity();
    }
    auto* parent = dynamic_cast<Ship*>(shooter.get());
    if (!parent) return ship;
    const int32_t parentSlots = Ship::HasRow(parent->TypeIndex)
                                    ? Ship::Types[static_cast<size_t>(parent->TypeIndex)].EquipmentSlotCount()
                                    : 0;
    if (equipSlotNum < 0 || equipSlotNum >= parentSlots || equipSlotNum >= parent->SlotCount())
        equipSlotNum = -1;
    if ((type.ShipSettings & 4) != 0 && equipSlotNum >= 0) {
        const auto slot = static_cast<size_t>(equipSlotNum);
        ship->SpawnParent = std::static_pointer_cast<Ship>(parent->shared_from_this());
        ship->SpawnProjType = shot.TypeIndex;
        ship->SpawnEquipSlotNum = equipSlotNum;
        ship->SpawnComType = parent->EquipSlotContent[slot] - 1;
        ship->SpawnComUseMode = parent->GetSlotUseMode(equipSlotNum, 1);
        ship->SpawnComActionStep = parent->ActionStep[slot];
        // The minimum-equipment check runs at once.
        ship->HMETimer = General.HMEDelay;
    }
    if ((type.ShipSettings & 8) != 0) ship->EquipFromCargoOf(*parent);
    return ship;
}

} // namespace

uint8_t Projectile::Launch(int32_t equipSlotNum) {
    const ProjectileRow* type = Row();
    if (!type) return 1;
    std::shared_ptr<GameObject> launched = shared_from_this();
    // Taken first: a shot that becomes a ship lets go of it.
    const std::shared_ptr<GameObject> shooter = ParentObject;
    if (type->IsShip > 0 && Ship::HasRow(type->IsShip - 1)) {
        if (std::shared_ptr<Ship> ship = SpawnShip(*this, *type, equipSlotNum)) {
            Remove();
            launched = ship;
        }
    }
    if (!shooter || type->PlayerControlMode == 0) return 1;
    const std::shared_ptr<Player> player = shooter->GetControllingPlayer();
    if (!player) return 1;
    player->AddControlled(launched);
    if (type->PlayerControlMode >= 2) player->SetControlObject(launched);
    if (type->PlayerControlMode == 3) {
        player->RemoveControlled(shooter);
        if (player->HomeBase == shooter) player->HomeBase = launched;
    }
    return 1;
}
