// A particle emitter: one running effect of an emitter type (engine exhaust,
// sparks of a hit, an explosion). It runs the type's EmitSteps one after
// another; each EmitType of the running step fires on its own delay and emits
// particles, starts child emitters, plays a sound and shakes the cameras near
// it. An emitter is free (in the effect lists, updated by FxObject::UpdateAll
// and drawn in its layer) or rides on a world object (in one of the object's
// emitter layers, updated and drawn by it). It emits only near a camera, stops
// when deactivated or at the end of its life, and goes with its last particle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"
#include "types/ParticleEmitterTypes.h"
#include "world/FxObject.h"
#include "world/ParticleList.h"

class AltSound;
class Camera;
class GameObject;
class PEDummy;

class ParticleEmitter : public FxObject, public ParticleEmitterTypes {
  public:
    // Counts the emitter in AllEmitterCount; use Create.
    ParticleEmitter();

    // Index of the running EmitStep, from 0.
    int32_t CurrentEmitStep = 0;
    // Time spent in the running EmitStep.
    float EmitStepTimer = 0;
    // Per EmitType column (EmitType i of every step uses column i): the
    // particles it emitted, the time since its last firing, the sound it
    // started and whether an EmitOnce EmitType has fired in the running step.
    std::vector<ParticleList> ParticleLists;
    std::vector<float> EmitParticleTimer;
    std::vector<std::shared_ptr<AltSound>> Sounds;
    std::vector<uint8_t> OnceSwitch;
    // The world object the emitter rides on; none for a free emitter. The
    // object holds the emitter in its layer, so the emitter does not hold it.
    std::weak_ptr<GameObject> ParentObject;
    // While attached: the place, heading and velocity relative to the parent,
    // in the parent's frame; XPos, YPos, Angle and the speeds follow from them
    // in every update. 0 while free.
    float OffsetX = 0, OffsetY = 0;
    float RelativeAngle = 0;
    float RelativeXSpeed = 0, RelativeYSpeed = 0;
    // Remaining life; not counted down when the type's LifeTime is -1.
    float LifeTime = 0;
    // About the distance to the farthest particle; the largest integer until
    // first measured.
    int32_t Extent = 2147483647;
    // 1: emits nothing more.
    uint8_t Deactivated = 0;
    // The number (from 1) of the parent type's PENode record the emitter was
    // made for; 0 for other emitters.
    int32_t IniNum = 0;
    // The emitter's ID and its "ParentObject" text while a map or savegame is
    // read; the text is resolved when the MAP block ends.
    std::string ID;
    std::string ParentObjectID;
    // The parent's parallax, scale and alpha at the last Draw (1 without a
    // parent), which the particles draw with.
    float DrawParallax = 1, DrawScale = 1, DrawAlpha = 1;

    // A new emitter of the type, not yet placed; with addToLists 1 a free one
    // (in the effect lists and active at once), with 0 for the caller to
    // attach. None for a type outside the table.
    static std::shared_ptr<ParticleEmitter> Create(int32_t type, uint8_t addToLists);
    // One emitter per PENode record of an object type (records with Type,
    // XPos, YPos and Angle), each made and attached before the next is made:
    // at the record's image point less the type's handle, turned by its
    // Angle, IniNum numbering the records from 1. A record naming no emitter
    // type makes none. Ships, stations, background objects and floating
    // commodities all carry their type's emitters this way.
    template <class Node>
    static void AttachFromNodes(const std::shared_ptr<GameObject>& owner, const std::vector<Node>& nodes,
                                int32_t xHandle, int32_t yHandle) {
        for (size_t i = 0; i < nodes.size(); ++i)
            AttachFromNode(owner, nodes[i].Type, int64_t{nodes[i].XPos} - xHandle,
                           int64_t{nodes[i].YPos} - yHandle, nodes[i].Angle, static_cast<int32_t>(i) + 1);
    }
    // One record's emitter for AttachFromNodes; none for a type outside the table.
    static std::shared_ptr<ParticleEmitter> AttachFromNode(const std::shared_ptr<GameObject>& owner,
                                                           int32_t type, int64_t dx, int64_t dy,
                                                           int32_t angle, int32_t iniNum);
    // The largest EmitType count over the type's EmitSteps (its number of
    // columns); 0 without steps or for a type outside the table.
    static int32_t GetMaxEmitTypeCount(int32_t type);

    // Refused (0) while particles live: the emitter is then only deactivated
    // and lives on with them. Otherwise it leaves every list once and is
    // marked dead; a dead emitter answers 1 again.
    uint8_t Remove() override;
    // Joins the free emitters (AllFxList and AllEmitterList) and becomes
    // active. Always 1.
    uint8_t AddToLists() override;
    // Leaves the free emitters and the active ones. Always 1.
    uint8_t RemoveFromLists() override;
    // Draws the particles unless the emitter and all of them are far from
    // the camera's position; 0 when culled.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // Also joins or leaves ActiveEmitterList.
    uint8_t SetActive(uint8_t flag) override;
    uint8_t Move() override { return Update(); }
    // One frame: motion (free, or carried by the parent), the particles
    // within range of a camera, the EmitSteps and firings near one, the
    // lifetime. Always 1.
    uint8_t Update();

    // Removes every particle at once. Always 1.
    uint8_t KillParticles();
    // Ends the emitter at once: its particles go, then it leaves every list.
    void EndNow() {
        KillParticles();
        Remove();
    }
    // CopyTo, then zeroed timers and switches, and the emitter's own state
    // and parent reference (the copy does not join the parent's layer).
    // Always 1.
    uint8_t CopyEmitterTo(ParticleEmitter& other);
    // Makes step the running EmitStep: its EmitTypes start at their
    // DelayPhase, forget their sounds (which play on) and may fire once
    // again. The step timer runs on. Always 1.
    uint8_t SetEmitStep(int32_t step);
    // The emitter's velocity in the world (the parent's added while attached).
    float GetXSpeed();
    float GetYSpeed();
    // Attaches to parent keeping the emitter's place in the world (0 when it
    // is already that parent's); none detaches it keeping its world place and
    // speed (0 when it was free).
    uint8_t Attach(const std::shared_ptr<GameObject>& parent);
    // Where detaching would leave the emitter in the world (its own values
    // while free), without detaching it.
    struct WorldPlace {
        float X, Y, Angle, XSpeed, YSpeed;
    };
    WorldPlace DetachedPlace();
    // The offset, relative heading and relative velocity (as the fields of
    // a place) of an emitter at world riding on parent, in the frame
    // detaching takes (the parent's snapped heading).
    static WorldPlace RelativePlace(const GameObject& parent, const WorldPlace& world);
    // The world values to store for the emitter: while attached, a place
    // near the detached one that AttachAsStored turns back into exactly the
    // offsets it has (or, where the turns cannot give them, one that gives
    // itself again); its own values while free.
    WorldPlace StoredPlace();
    // Attach, but a free emitter takes its offsets by RelativePlace: a
    // stored emitter comes back where it was stored.
    uint8_t AttachAsStored(const std::shared_ptr<GameObject>& parent);
    // Attaches to parent at an offset, heading and velocity in the parent's
    // frame; none detaches. 0 when there was nothing to detach.
    uint8_t AttachAt(const std::shared_ptr<GameObject>& parent, float dx, float dy, float angle, float rvx,
                     float rvy);
    // Lets the emitter fire again, its EmitOnce switches cleared. Always 1.
    uint8_t Reactivate();
    // Stops all firing; the particles live on. Always 1.
    uint8_t Deactivate();
    // For an emitter whose parent was removed: moves it onto carrier (a new
    // one, placed like the parent, when none is given) keeping its relative
    // place, and answers the carrier. None when the emitter is dead, its
    // parent lives, or the parent was itself a carrier (the emitter is then
    // only detached).
    std::shared_ptr<PEDummy> HandOverToDummy(const std::shared_ptr<PEDummy>& carrier);
    // The particles in the lists (dead ones count until the next update).
    int32_t GetParticleCount() const;

    // The free emitters, and the active ones among them.
    static TListArray<ParticleEmitter> AllEmitterList;
    static TListArray<ParticleEmitter> ActiveEmitterList;
    // Every live emitter, attached ones included.
    static int32_t AllEmitterCount;
    static int32_t ActiveEmitterCount;

  private:
    // The parent's emitter layer this emitter belongs in: 1 for a type whose
    // ZPosition is 1, else 0.
    int32_t ParentLayer() const;
    // The particles' step; parent is the one the update holds (none when free).
    void UpdateParticles(const GameObject* parent);
    // One firing of an EmitType: its particles and child emitters.
    void Fire(const EmitTypeRecord& record, int32_t column, const std::shared_ptr<GameObject>& parent,
              float scale);
    void StartSound(const EmitTypeRecord& record, int32_t column, const std::shared_ptr<GameObject>& parent);
    void Shake(const EmitTypeRecord& record, const GameObject* parent, float parallax);

    friend class Particle;
};
