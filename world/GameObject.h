// The base of everything that lives in space: ships, stations, floating cargo,
// projectiles, turrets, background objects, areas. It owns the two world lists
// every other list of the world is a subset of: all objects, and the active
// ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TListArray.h"
#include "core/UpdateObject.h"

class Camera;
class Player;
class Sector;

class GameObject : public UpdateObject, public std::enable_shared_from_this<GameObject> {
  public:
    GameObject() = default;
    ~GameObject() override = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    int32_t TypeIndex = 0;
    std::string Name;
    float XPos = 0, YPos = 0;
    float Angle = 0;
    float XSpeed = 0, YSpeed = 0;
    float TurnSpeed = 0;
    float Armor = 0;
    float Energy = 0;
    int32_t Fraction = 0;
    float DeathSequenceTimer = 0;
    int32_t CurrentDeathSequence = 0;
    int32_t DeathSequenceCurrentLine = 0;
    std::weak_ptr<Player> ControllingPlayer;
    float SpeedCache = 0;
    float MoveAngleCache = 0;
    int32_t SpeedCacheFrame = -1;
    int32_t MoveAngleCacheFrame = -1;
    int32_t NearestCameraDistance = 0;
    // Object ID while a map or savegame is read; emptied once references are
    // linked.
    std::string ID;
    // The "ParentSector" key's text ("column,row") until the links are resolved.
    std::string ParentSectorText;
    int32_t ZOrder = 0;
    int32_t iCreateNum = 0;
    uint8_t UpdateState = 0;
    uint8_t Removed = 0;
    // Set only by the sector itself.
    std::weak_ptr<Sector> ParentSector;

    // Truncated position, for the spatial grids.
    int32_t GetX() const override;
    int32_t GetY() const override;

    // Leaves the world (both world lists) once; a second call only marks again.
    // Always 1.
    virtual uint8_t Remove();
    virtual float GetAlpha() { return 1.0f; }
    virtual float GetParallax() { return 1.0f; }
    // 1 when the active state changed; a removed object never becomes active
    // again.
    virtual uint8_t SetActive(uint8_t flag);
    virtual uint8_t Update() { return 1; }
    // Per-frame key handling of an object a player controls.
    virtual uint8_t HandleInput(Player& /*player*/) { return 1; }
    // A force at a point: speed changes by force / 10 (ships also turn).
    virtual uint8_t Push(float atX, float atY, float forceX, float forceY);
    // Armor never goes below 0.
    uint8_t AddArmor(float delta);
    uint8_t IsDeadOrRemoved() const { return (Removed == 1 || CurrentDeathSequence != 0) ? 1 : 0; }
    std::shared_ptr<Player> GetControllingPlayer() const { return ControllingPlayer.lock(); }
    // Refused (0) while another player, or the same, still controls the object.
    uint8_t SetControllingPlayer(const std::shared_ptr<Player>& player);
    // The first camera that follows this object, or none.
    std::shared_ptr<Camera> GetCamera();
    // Draw order: ZOrder, then creation number.
    int32_t Compare(const GameObject& other) const;

    // Makes obj a world object: appended to AllObjectList with the next creation
    // number.
    static void Join(const std::shared_ptr<GameObject>& obj);
    // 0 for none; 1 otherwise, and the reference is cleared when its object was
    // removed.
    template <class T> static uint8_t ClearIfRemoved(std::shared_ptr<T>& ref) {
        if (!ref) return 0;
        if (ref->Removed == 1) ref.reset();
        return 1;
    }
    // The per-frame world update: every active object's Update.
    static uint8_t UpdateAll();
    // Empties both world lists and starts the creation numbers again at 0.
    static void ResetLists();

    static TListArray<GameObject> AllObjectList;
    static int32_t AllObjectCount;
    static TListArray<GameObject> ActiveObjectList;
    static int32_t ActiveObjectCount;
    static uint8_t ActiveListSortPending;
    static int32_t NextCreateNum;

  protected:
    // Turrets live in their ship's list, not in the world lists.
    virtual bool InWorldLists() const { return true; }
};
