// Projectiles in flight (rays included): their active list and update grid.
// The projectile type table is ProjectileTypes.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/ProjectileTypes.h"
#include "world/GameObject.h"

class Projectile : public GameObject, public ProjectileTypes {
  public:
    std::shared_ptr<GameObject> ParentObject;
    std::shared_ptr<GameObject> TargetObject;
    std::string ParentObjectID, TargetObjectID;

    uint8_t Remove() override;
    uint8_t SetActive(uint8_t flag) override;

    // Replaces the projectile update grid by a new empty one. Always 1.
    static uint8_t SetUpdateGrid(int32_t cellSize, int32_t listStep);
    // Forgets every projectile and the grid (the world reset).
    static void ClearLists();

    static TListArray<Projectile> ActiveProjectiles;
    static std::shared_ptr<UpdateGrid> ProjectileGrid;
};
