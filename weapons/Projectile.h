// Projectiles in flight (rays included): their active list and update grid.
// The projectile type table is ProjectileTypes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/ProjectileTypes.h"
#include "world/GameObject.h"

class Projectile : public GameObject, public ProjectileTypes {
  public:
    std::shared_ptr<GameObject> ParentObject;
    std::shared_ptr<GameObject> TargetObject;
    std::string ParentObjectID, TargetObjectID;
    // 1 while the guidance is switched off (a player steers the projectile).
    uint8_t AIDeactivated = 0;
    // Remaining lifetime in timer units (a ray uses it as its state marker).
    float LifeTimeTimer = 0;
    // The lifetime at creation, rounded.
    int32_t InitLifeTime = 0;

    ObjectKind GetObjectKind() const override { return ObjectKind::Projectile; }

    // A projectile of that type at (x, y): in the world lists, active, of the
    // default fraction, with its drawn lifetime, the type's collision shape
    // and its emitters. The creator then sets its motion and calls Launch.
    static std::shared_ptr<Projectile> Create(int32_t typeIndex, int32_t x, int32_t y);
    // Once per emitted shot, after the creator set it up: a player who
    // controls the shooter may take control of it. equipSlotNum -1 when not
    // fired from a slot. Shots that turn into ships come with the shots in
    // flight. Always 1.
    virtual uint8_t Launch(int32_t equipSlotNum);
    // Until hits and guidance come: flies straight on and vanishes when its
    // lifetime has run out. Always 1.
    uint8_t Update() override;
    // Once: when active, leaves ActiveProjectiles and the grid; then the world.
    // Always 1.
    uint8_t Remove() override;
    // Joins or leaves ActiveProjectiles and the grid with the world's active
    // list.
    uint8_t SetActive(uint8_t flag) override;
    // Switches the guidance off; 0 when it already is.
    uint8_t DeactivateAI();
    // Switches the guidance on again; 0 when it already is.
    uint8_t ActivateAI();
    // The world update's "Projectile-Ship" pass, once per frame per active
    // projectile: hits the ships it touches. Always 1.
    virtual uint8_t CheckShipCollisions() { return 1; }

    // Replaces the projectile update grid by a new empty one. Always 1.
    static uint8_t SetUpdateGrid(int32_t cellSize, int32_t listStep);

    static TListArray<Projectile> ActiveProjectiles;
    static std::shared_ptr<UpdateGrid> ProjectileGrid;
    // The largest collision-shape extent of any projectile created since the
    // world was last cleared; widens the searches for hits.
    static int32_t MaxProjectileColRadius;

  protected:
    // Registers a new projectile or ray: world lists, position, fraction,
    // shape, active.
    static void Setup(const std::shared_ptr<Projectile>& p, int32_t typeIndex, int32_t x, int32_t y);
    // The type's emitters, attached at their nodes.
    static void AttachNodeEmitters(const std::shared_ptr<Projectile>& p);
};
