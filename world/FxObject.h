// Particle effects live beside the world objects, not among them: an effect
// object is a small moving thing (an emitter) with a type, position,
// heading, speed and spin; its particles move the same way but are plain
// values in its lists. Free emitters are in the two
// effect lists here (all of them, and the active ones near a camera), which
// the world lists never see; emitters riding on a world object are in that
// object's emitter layers, and particles only in their emitter's lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/MotionCache.h"
#include "core/TListArray.h"

class Camera;

class FxObject : public std::enable_shared_from_this<FxObject> {
  public:
    // Counts the new effect object among the live ones (AllFxCount).
    FxObject();
    virtual ~FxObject() = default;
    FxObject(const FxObject&) = delete;
    FxObject& operator=(const FxObject&) = delete;

    // Row of the subclass's type table.
    int32_t TypeIndex = 0;
    float XPos = 0, YPos = 0;
    // Degrees in [0, 360), 0 up, clockwise.
    float Angle = 0;
    // World units per time unit.
    float XSpeed = 0, YSpeed = 0;
    // Degrees per time unit.
    float TurnSpeed = 0;
    // Length and heading of the velocity, each valid for the frame beside it.
    // No name: nothing reads one, and every byte counts in a particle,
    // which the emitters walk by the hundred thousand each frame.
    MotionCache Motion;
    // Draw layer of a free emitter: 0 under the world objects, 1 over them.
    uint8_t Layer = 0;
    // 1 while the object is in ActiveFxList.
    uint8_t Active = 0;
    // 1 once the object has been removed; never cleared.
    uint8_t Dead = 0;

    // Leaves both effect lists and the live count once, and is marked dead.
    // Always 1; subclasses may refuse (0).
    virtual uint8_t Remove();
    // Joins AllFxList (once; a dead object never joins again). Always 1.
    virtual uint8_t AddToLists();
    // Leaves AllFxList. Always 1.
    virtual uint8_t RemoveFromLists();
    // Type, motion, caches with their frames, layer and the dead mark go to
    // other; name and active state stay other's own. Always 1.
    virtual uint8_t CopyTo(FxObject& other);
    // Draws nothing. Always 1.
    virtual uint8_t Draw(const std::shared_ptr<Camera>& camera);
    // Length and heading of the velocity, computed once per frame: later
    // changes within the frame are not seen.
    virtual float GetSpeed();
    virtual float GetMoveAngle();
    // Joins (1) or leaves (any other flag) ActiveFxList; 1 when the state
    // changed. A dead object never becomes active again.
    virtual uint8_t SetActive(uint8_t flag);
    // The per-frame update: turn and move. Always 1.
    virtual uint8_t Move();

    // 0 for none; 1 otherwise, and the reference is cleared when its object
    // is dead.
    template <class T> static uint8_t ReleaseIfDead(std::shared_ptr<T>& ref) {
        if (!ref) return 0;
        if (ref->Dead == 1) ref.reset();
        return 1;
    }
    // Once per game frame, after the world update: every active free effect
    // moves (from the last to the first, so that one may leave during its
    // update), then up to FxRadiusUpdatePerFrame free effects are switched on
    // or off by their distance to the cameras, the next frame going on after
    // the last one examined. Always 1.
    static uint8_t UpdateAll();
    // Draws the active free effects of that layer in list order. Always 1.
    static uint8_t DrawAll(const std::shared_ptr<Camera>& camera, uint8_t layer);

    // The free effect objects, in the order they joined.
    static TListArray<FxObject> AllFxList;
    // Every live effect object, particles and attached emitters included.
    static int32_t AllFxCount;
    static TListArray<FxObject> ActiveFxList;
    static int32_t ActiveFxCount;
    // Where the next activation pass goes on (after this object); none: from
    // the first entry.
    static std::shared_ptr<FxObject> FxResumeObject;

  protected:
    // 1 while the object is in AllFxList, so that it never joins twice.
    uint8_t Listed = 0;

    // The factor a speed or spin keeps this frame: 1 + (mult - 1) / 4 per
    // time unit.
    static float SlowDownFactor(float mult);
    // How far a course correction swings the course this frame.
    static float CourseStep(float correction);
    // (x, y) turned by angle degrees about the origin.
    static void Turn(float& x, float& y, float angle);
    // Places the object from its state relative to a carrier at (baseX,
    // baseY) whose frame is turned by q: offset and velocity turned into the
    // world, heading relative + q.
    void PlaceRelative(float ox, float oy, float rvx, float rvy, float relativeAngle, float q, float baseX,
                       float baseY);
    // One frame riding on a carrier (heading carrierAngle, at baseX, baseY):
    // the relative velocity slows, the relative heading spins, the course
    // swings toward it (taken from the world velocity or the relative one),
    // the offset moves, and the object is placed in the world.
    void MoveRelative(float& ox, float& oy, float& rvx, float& rvy, float& relativeAngle, float slowDownMult,
                      float flyDirCorrection, bool courseOfWorldVelocity, float carrierAngle, float baseX,
                      float baseY);

  private:
    static void ActivationPass();
};
