#include "weapons/Projectile.h"

#include "loading/Settings.h"
#include "world/ColShape.h"

#include <algorithm>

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
    if (HasRow(typeIndex)) {
        const int32_t shape = Types[static_cast<size_t>(typeIndex)].ColShape;
        if (shape > 0) {
            p->Shape = ColShape::Create(shape - 1);
            if (p->Shape)
                MaxProjectileColRadius = std::max(MaxProjectileColRadius, ColShape::GetExtent(shape - 1));
        }
    }
}

std::shared_ptr<Projectile> Projectile::Create(int32_t typeIndex, int32_t x, int32_t y) {
    auto p = std::make_shared<Projectile>();
    Setup(p, typeIndex, x, y);
    return p;
}

uint8_t Projectile::Remove() {
    if (Removed == 0 && UpdateState == 1 && ActiveProjectiles.Remove(this, false, 0) && ProjectileGrid)
        ProjectileGrid->RemoveObject(shared_from_this());
    return GameObject::Remove();
}

uint8_t Projectile::SetActive(uint8_t flag) {
    const uint8_t changed = GameObject::SetActive(flag);
    if (changed == 0) return 0;
    std::shared_ptr<Projectile> self = std::static_pointer_cast<Projectile>(shared_from_this());
    if (flag == 1) {
        ActiveProjectiles.AddLast(self);
        if (ProjectileGrid) ProjectileGrid->AddObject(self);
    } else {
        ActiveProjectiles.Remove(self, false, 0);
        if (ProjectileGrid) ProjectileGrid->RemoveObject(self);
    }
    return 1;
}

uint8_t Projectile::SetUpdateGrid(int32_t cellSize, int32_t listStep) {
    ProjectileGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}
