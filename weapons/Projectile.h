// Projectiles in flight (rays included): their active list and update grid,
// their flight and guidance, and what they do to what they hit. The flight is
// in Projectile.cpp, the launch in ProjectileLaunch.cpp, the hits, explosions
// and damage in ProjectileHits.cpp. The projectile type table is
// ProjectileTypes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/LeadAim.h"
#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/ProjectileTypes.h"
#include "world/GameObject.h"

class AltSound;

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
    // Bit 0 turn left, bit 1 turn right, for the next update only.
    int32_t SteeringInput = 0;
    // Time gathered towards the first homing search; never reset, so once it
    // has reached the search delay the search runs every frame.
    float SearchTimer = 0;
    std::shared_ptr<AltSound> TravelSoundInstance;
    // The ship whose FollowingProjectiles lists this shot (it lets go when it
    // drops the shot), so the shot need not ask it every frame.
    std::weak_ptr<GameObject> ListedAsFollowing;

    ObjectKind GetObjectKind() const override { return ObjectKind::Projectile; }

    // A projectile of that type at (x, y): in the world lists, active, of the
    // default fraction, with its drawn lifetime, the type's collision shape
    // and its emitters. The creator then sets its motion and calls Launch.
    static std::shared_ptr<Projectile> Create(int32_t typeIndex, int32_t x, int32_t y);
    // Once per emitted shot, after the creator set it up: a type that is a
    // ship turns the shot into that ship (the shot is removed), and a player
    // who controls the shooter may take control of the shot or the ship.
    // equipSlotNum -1 when not fired from a slot. Always 1.
    virtual uint8_t Launch(int32_t equipSlotNum);
    // What a shot of a type that is a ship turns into at launch (none: it
    // stays a shot). The ships stand above the shots, so the frame registers
    // theirs at start-up (RegisterWorldFrame).
    using ShipLaunchStep = std::shared_ptr<GameObject> (*)(Projectile& shot, const ProjectileRow& type,
                                                           int32_t equipSlotNum);
    static void SetShipLaunchStep(ShipLaunchStep step);
    // One frame: target checks, guidance, steering, the own engine, motion,
    // emitters, lifetime, travel sound, the target's followers list. Always 1.
    uint8_t Update() override;
    // Searches a hostile ship and steers towards the target. Always 1.
    virtual uint8_t UpdateHoming();
    // The steering of the player who controls the shot. Always 1.
    uint8_t HandleInput(Player& player) override;
    // 0 (and nothing drawn, emitters neither) when the type has no image.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // Once: leaves ActiveProjectiles and the grid and stops; then the world.
    // Every call lets go of the shooter and the target. Always 1.
    uint8_t Remove() override;
    // Activation joins ActiveProjectiles and the grid; deactivation removes
    // the shot altogether. 0 when nothing changed.
    uint8_t SetActive(uint8_t flag) override;
    // GameObject::CopyTo, then the references, lifetime, steering and search
    // time (not the initial lifetime nor the guidance switch). Always 1.
    uint8_t CopyTo(GameObject& target) override;
    std::shared_ptr<TImage> GetImage() override;
    // The type's image's, read in place: every contact test asks a shot's
    // size.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    uint8_t NoTurn();
    uint8_t TurnLeft();
    uint8_t TurnRight();
    // Switches the guidance off; 0 when it already is.
    uint8_t DeactivateAI() override;
    // Switches the guidance on again; 0 when it already is.
    uint8_t ActivateAI() override;
    // The target when the type follows it and is no beam; else none.
    std::shared_ptr<GameObject> GetHomingTarget();
    // The distance from (x, y) to the shot (to a beam's segment).
    virtual float DistanceFrom(float x, float y);

    // ---- Hits, explosions and damage ----

    // The world update's "Projectile-Ship" pass, once per frame per active
    // projectile: hits every nearby ship it may hit and touches. Always 1.
    virtual uint8_t CheckShipCollisions();
    // Never the shooter; a hostile ship, the target or a ship spawned by the
    // target (or any ship with forced friendly fire).
    uint8_t CanHit(const GameObject& ship);
    // 1 when the shapes touch (the hit is then done).
    virtual uint8_t CollidesWith(GameObject& obj);
    // A direct hit: mining drops, hit effects, damage, push, and the
    // explosion unless the shot flies through. Always 1.
    virtual uint8_t Hit(GameObject& target);
    // Effects (without a target), radius damage, shrapnel, then removal.
    // Always 1.
    virtual uint8_t Explode(GameObject* target);
    // The explosion's damage and push on one object; 0 for none.
    uint8_t RadiusDamage(GameObject* obj);
    // Explodes (without a target). Always 1.
    uint8_t Kill(int32_t sequence) override;
    // Only a shot that can be shot down reacts: it explodes. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    // Speed changes by force / 10; a shot without an engine turns towards its
    // new course. Always 1.
    uint8_t Push(float atX, float atY, float forceX, float forceY) override;

    // ---- Class-level ----

    // The speed a shot of the type has after emission, for aiming; 0 for a
    // type outside the table.
    static float GetStartSpeed(int32_t typeIndex, float baseSpeed);
    // What a lead aim takes a shot of the type for, fired by a shooter at
    // baseSpeed: a ray is there at once, any other shot flies at its start speed.
    static LeadHeadingMean::ShotKind LeadKind(int32_t typeIndex, float baseSpeed);
    // The active shot nearest (x, y) other than exclude (the only active shot
    // is answered even when excluded); dist its distance truncated, -1 when
    // exclude was the only candidate, unchanged when none is active.
    static std::shared_ptr<Projectile> GetNearest(int32_t x, int32_t y, int32_t& dist,
                                                  const GameObject* exclude);
    // The random part of a shot's firing direction (one or two draws).
    static float DrawSpread(const ProjectileRow& type);
    // The type's lifetime (a beam's length) with its random part drawn.
    static int32_t DrawLifeTime(const ProjectileRow& type);
    // Replaces the projectile update grid by a new empty one. Always 1.
    static uint8_t SetUpdateGrid(int32_t cellSize, int32_t listStep);

    static TListArray<Projectile> ActiveProjectiles;
    static std::shared_ptr<UpdateGrid> ProjectileGrid;
    // The largest collision-shape extent of any projectile created since the
    // world was last cleared; widens the searches for hits.
    static int32_t MaxProjectileColRadius;
    // Limits that keep data from running away: drops or shrapnel drawn per
    // record, and explosions nested in one another before the deeper ones
    // wait their turn. The number of shots is the engine's creation caps'.
    static constexpr int32_t kMaxPiecesPerDraw = 1000;
    static constexpr int32_t kMaxExplosionDepth = 256;

  protected:
    // Registers a new projectile or ray: world lists, position, fraction,
    // shape, active.
    static void Setup(const std::shared_ptr<Projectile>& p, int32_t typeIndex, int32_t x, int32_t y);
    // The type's emitters, attached at their nodes.
    static void AttachNodeEmitters(const std::shared_ptr<Projectile>& p);
    // The type's row, or null outside the table.
    const ProjectileRow* Row() const;
    // A type that gives up far targets lets go of one beyond its TargetRange.
    void DropFarTarget(const ProjectileRow* type);
    // Who is named as the source of this shot's damage: the shooter, or the
    // root of its spawn chain when the spawning type says so.
    std::shared_ptr<GameObject> DamageSource() const;
    // The mining drops of a hit on ship t, made at (x, y).
    void EmitDrops(GameObject& t, float x, float y);
    // An emitter of type index + 1 pe placed at (x, y, angle) and attached to
    // obj keeping that place; 0 for none.
    static void EmitAttached(int32_t pe, float x, float y, float angle,
                             const std::shared_ptr<GameObject>& obj);
    // An emitter riding on this shot at its place, updated once at once.
    void EmitOwn(int32_t pe);
    // The radius damage of an explosion at (x, y) on everything in reach but
    // target; scale multiplies damage and push; firstToLast walks the lists
    // from the front.
    void ExplodeRadius(GameObject* target, float x, float y, float scale, bool firstToLast);
    // The shrapnel of the type from (x, y). tick null: every record emits;
    // else moving pieces come only while *tick is 1, and a beam record sets it.
    void EmitShrapnel(float x, float y, int32_t* tick);
    // Radius damage from (x, y), damage and push times scale.
    uint8_t RadiusDamageFrom(GameObject* obj, float x, float y, float scale);
    // The explosion itself, once the nesting allows it.
    virtual void RunExplosion(GameObject* target);
    // Runs an explosion under the nesting guard: a shot already exploding
    // ignores the call, one nested too deep waits for the outermost to end.
    void GuardedExplode(GameObject* target);

  private:
    // 1 while in ActiveProjectiles and the grid.
    uint8_t Listed = 0;
    // 1 while its explosion runs or waits in the queue.
    uint8_t Exploding = 0;
    static int32_t ExplosionDepth;
};
