#include "weapons/Projectile.h"

#include <cstdlib>
#include <limits>

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "world/ColShape.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

TListArray<Projectile> Projectile::ActiveProjectiles(100);
std::shared_ptr<UpdateGrid> Projectile::ProjectileGrid;
int32_t Projectile::MaxProjectileColRadius = 0;

void Projectile::Setup(const std::shared_ptr<Projectile>& p, int32_t typeIndex, int32_t x, int32_t y) {
    GameObject::Join(p);
    p->TypeIndex = typeIndex;
    // Placed before it joins the grid, so it is filed under its own cell.
    p->XPos = static_cast<float>(x);
    p->YPos = static_cast<float>(y);
    p->Fraction = General.FractionDefault;
    p->SetActive(1);
    if (HasRow(typeIndex))
        p->Shape =
            ColShape::CreateOfColumn(Types[static_cast<size_t>(typeIndex)].ColShape, MaxProjectileColRadius);
}

void Projectile::AttachNodeEmitters(const std::shared_ptr<Projectile>& p) {
    if (!HasRow(p->TypeIndex)) return;
    const ProjectileRow& type = Types[static_cast<size_t>(p->TypeIndex)];
    for (size_t i = 0; i < type.PENodes.size(); ++i) {
        const ProjectilePENode& node = type.PENodes[i];
        std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(node.Type, 0);
        if (!emitter) continue;
        emitter->AttachAt(p, static_cast<float>(node.XPos), static_cast<float>(node.YPos),
                          static_cast<float>(node.Angle), 0, 0);
        emitter->IniNum = static_cast<int32_t>(i) + 1;
    }
}

std::shared_ptr<Projectile> Projectile::Create(int32_t typeIndex, int32_t x, int32_t y) {
    auto p = std::make_shared<Projectile>();
    Setup(p, typeIndex, x, y);
    if (HasRow(typeIndex)) {
        const ProjectileRow& type = Types[static_cast<size_t>(typeIndex)];
        const int32_t spread = type.LifeTimeRandom == std::numeric_limits<int32_t>::min()
                                   ? std::numeric_limits<int32_t>::max()
                                   : std::abs(type.LifeTimeRandom);
        p->LifeTimeTimer = static_cast<float>(type.LifeTime) + static_cast<float>(Rand(-spread, spread));
        p->InitLifeTime = Round(p->LifeTimeTimer);
    }
    AttachNodeEmitters(p);
    return p;
}

uint8_t Projectile::Launch(int32_t /*equipSlotNum*/) {
    if (!HasRow(TypeIndex) || !ParentObject) return 1;
    if (Types[static_cast<size_t>(TypeIndex)].PlayerControlMode == 0) return 1;
    if (std::shared_ptr<Player> player = ParentObject->GetControllingPlayer())
        player->AddControlled(shared_from_this());
    return 1;
}

uint8_t Projectile::Update() {
    XPos += XSpeed * fTimeMult;
    YPos += YSpeed * fTimeMult;
    UpdateEmitters();
    LifeTimeTimer -= kTimerStep * fTimeMult;
    if (LifeTimeTimer <= 0 || CurrentDeathSequence != 0) Remove();
    return 1;
}

uint8_t Projectile::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0 && UpdateState == 1) FollowActiveState(ActiveProjectiles, ProjectileGrid.get(), 0);
    return GameObject::Remove();
}

uint8_t Projectile::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveProjectiles, ProjectileGrid.get(), flag);
    return 1;
}

uint8_t Projectile::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    ProjectileGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

uint8_t Projectile::DeactivateAI() {
    if (AIDeactivated == 1) return 0;
    AIDeactivated = 1;
    return 1;
}

uint8_t Projectile::ActivateAI() {
    if (AIDeactivated == 0) return 0;
    AIDeactivated = 0;
    return 1;
}
