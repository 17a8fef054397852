// The launch of an emitted shot: a type that is a ship turns the shot into
// that ship (through the step the ships register); a player who controls the
// shooter may take over what was fired.
#include "types/ShipTypes.h"
#include "weapons/Projectile.h"
#include "world/Player.h"

namespace {
Projectile::ShipLaunchStep ShipLaunch = nullptr;
} // namespace

void Projectile::SetShipLaunchStep(ShipLaunchStep step) {
    ShipLaunch = step;
}

uint8_t Projectile::Launch(int32_t equipSlotNum) {
    const ProjectileRow* type = Row();
    if (!type) return 1;
    std::shared_ptr<GameObject> launched = shared_from_this();
    // Taken first: a shot that becomes a ship lets go of it.
    const std::shared_ptr<GameObject> shooter = ParentObject;
    if (type->IsShip > 0 && ShipTypes::HasRow(type->IsShip - 1) && ShipLaunch) {
        if (std::shared_ptr<GameObject> ship = ShipLaunch(*this, *type, equipSlotNum)) {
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
