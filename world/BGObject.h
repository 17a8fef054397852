// Background objects: planets, nebulae, asteroids drifting past, dust that
// flies between the camera and the action. Each lives at a depth: drawn as if
// nearer or farther than the playing plane, its place and size scaled by its
// parallax, its brightness and opacity lowered with depth. It may drift,
// turn, move in depth, fade, carry emitters, and die after its lifetime or
// with the station it belongs to, leaving its death effect. The type table is
// BGObjectTypes. Cameras draw them from BGObjectDrawList, split around the
// playing plane.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TListArray.h"
#include "types/BGObjectTypes.h"
#include "world/ParallaxObject.h"

class BGObject : public ParallaxObject, public BGObjectTypes {
  public:
    // Remaining life in time units; negative: endless.
    float LifeTime = 0;
    // Change of the parallax level per time unit.
    float ZSpeed = 0;
    // Opacity 0 to 1, and its change per time unit (0: none).
    float Alpha = 1.0f;
    float AlphaFade = 0;
    // The station whose BGONode made the object; it dies with the station.
    // The station holds its objects, so the object does not hold it.
    std::weak_ptr<GameObject> ParentStation;
    // The number (from 1) of that BGONode record; 0 otherwise.
    int32_t IniNum = 0;
    // The particle type whose particle became this object; -1 for any other.
    // It counts among that type's live particles until it goes.
    int32_t FromParticleType = -1;
    // The "ParentStation" text while a map or savegame is read, resolved
    // when the MAP block ends.
    std::string ParentStationID;

    // A new active background object of the type at (x, y) with its random
    // starting values and its emitters; angleOffset is added to the type's
    // heading. None for a type outside the table.
    static std::shared_ptr<BGObject> Create(int32_t type, int32_t x, int32_t y, float angleOffset);

    ObjectKind GetObjectKind() const override { return ObjectKind::BGObject; }
    // Leaves the draw list and the list of all background objects, then the
    // world (the emitters move onto a carrier).
    uint8_t Remove() override;
    float GetAlpha() override { return Alpha; }
    // The draw list is sorted again at the end of the world update.
    uint8_t SetZOrder(int32_t z) override;
    // The first time: the type's death effect starts at the object's place.
    // The object leaves the world every time. Always 1.
    uint8_t Kill(int32_t sequence) override;
    // Background objects take no damage. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    // The image's size at the object's scale and depth; 1 without an image.
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    std::shared_ptr<TImage> GetImage() override;
    // The image where the depth puts it, dimmed and faded by depth, between
    // the two emitter layers; 0 and nothing at all (not even the emitters)
    // for a type without an image.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // Also joins or leaves the draw list.
    uint8_t SetActive(uint8_t flag) override;
    // One frame: heading and speed settle toward the type's targets, motion
    // in the plane and in depth, fading, emitters, lifetime, the parent
    // station. Always 1.
    uint8_t Update() override;

    // CopyTo, then scale, lifetime, depth, depth speed and fading. Always 1.
    uint8_t CopyBGTo(BGObject& other);
    void SetAlphaFade(float f) { AlphaFade = f; }
    void SetAlpha(float a) { Alpha = a; }

  protected:
    // The construction every background object shares: a world object in
    // the list of all background objects, active (so in the draw list), at
    // scale, depth and opacity 1.
    static void Setup(const std::shared_ptr<BGObject>& obj);
    // Where the camera being rendered draws the object: its offset from the
    // camera, scaled by Parallax about the view's centre.
    void Project(const std::shared_ptr<Camera>& camera, double& sx, double& sy) const;
};

// Every background object, and the active ones in draw order (sorted when
// GameObject::BGObjectListSortPending is set).
extern TListArray<GameObject> AllBGObjectList;
extern TListArray<GameObject> BGObjectDrawList;
