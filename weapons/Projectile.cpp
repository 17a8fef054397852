#include "weapons/Projectile.h"

#include "core/Settings.h"
#include "world/ColShape.h"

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

std::shared_ptr<Projectile> Projectile::Create(int32_t typeIndex, int32_t x, int32_t y) {
    auto p = std::make_shared<Projectile>();
    Setup(p, typeIndex, x, y);
    return p;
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
