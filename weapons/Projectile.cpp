#include "weapons/Projectile.h"

TListArray<Projectile> Projectile::ActiveProjectiles(100);
std::shared_ptr<UpdateGrid> Projectile::ProjectileGrid;

uint8_t Projectile::Remove() {
    if (Removed == 0)
        ActiveProjectiles.Remove(std::static_pointer_cast<Projectile>(shared_from_this()), false, 0);
    return GameObject::Remove();
}

uint8_t Projectile::SetActive(uint8_t flag) {
    const uint8_t changed = GameObject::SetActive(flag);
    if (changed == 1) {
        std::shared_ptr<Projectile> self = std::static_pointer_cast<Projectile>(shared_from_this());
        if (flag == 1)
            ActiveProjectiles.AddLast(self);
        else
            ActiveProjectiles.Remove(self, false, 0);
    }
    return changed;
}

uint8_t Projectile::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    ProjectileGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

void Projectile::ClearLists() {
    ActiveProjectiles.Clear();
    if (ProjectileGrid)
        ProjectileGrid = UpdateGrid::Create(ProjectileGrid->CellSize, ProjectileGrid->ListGrowStep);
}
