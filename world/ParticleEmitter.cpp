/*
 * Runs emitters, which move freely or ride on a parent object and fire particles, child emitters,
 * sounds and camera shakes on timers. Update moves the emitter, measures the nearest camera's
 * distance, updates the particles and then lets the due EmitTypes fire through StartSound, Shake
 * and Fire. Attach and AttachAt keep the offsets and the parent's emitter layers in step;
 * StoredPlace and AttachAsStored carry a riding emitter through a save. An emitter that still has
 * particles cannot be removed: Remove stops its firing, and has to be called again once they are
 * gone.
 */
#include "world/ParticleEmitter.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "world/Camera.h"
#include "world/CreationCaps.h"
#include "world/GameObject.h"
#include "world/PEDummy.h"
#include "world/Particle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

// Holds the emitters that went through AddToLists. One attached straight after Create with
// addToLists 0 is held by its parent's layer instead.
TListArray<ParticleEmitter> ParticleEmitter::AllEmitterList(10);
TListArray<ParticleEmitter> ParticleEmitter::ActiveEmitterList(10);
// Raised by the constructor and lowered by Remove, so it includes emitters that are in no global
// list. Create and Fire test the engine's caps against it.
int32_t ParticleEmitter::AllEmitterCount = 0;
int32_t ParticleEmitter::ActiveEmitterCount = 0;

namespace {

// The data may ask any number of particles or child emitters of one firing,
// and a long frame multiplies the firings: one EmitType makes at most this
// many in one frame, far beyond any effect that looks like something.
constexpr int64_t kMaxBirthsPerFiring = 10000;

// The type's row, or for an emitter of a type outside the table a row that
// neither moves, emits nor ages it.
const ParticleEmitterRow& ParticleEmitterRowOf(int32_t type) {
    static const ParticleEmitterRow kNoType = [] {
        ParticleEmitterRow row;
        row.SlowDownMult = 1;
        row.SpinSlowDownMult = 1;
        // Update ages an emitter only when neither limit is -1.
        row.LifeTimeMin = row.LifeTimeMax = -1;
        return row;
    }();
    return ParticleEmitterTypes::HasRow(type) ? ParticleEmitterTypes::Types[static_cast<size_t>(type)]
                                              : kNoType;
}

} // namespace

ParticleEmitter::ParticleEmitter() {
    AllEmitterCount += 1;
}

// Gives the number of columns an emitter needs. Taking the largest step lets the columns be made
// once and fit them all: steps with 2, 5 and 3 EmitTypes give 5.
int32_t ParticleEmitter::GetMaxEmitTypeCount(int32_t type) {
    if (!HasRow(type)) return 0;
    int32_t most = 0;
    for (const EmitStepRecord& step : Types[static_cast<size_t>(type)].EmitStep)
        most = std::max(most, step.EmitTypeCount());
    return most;
}

std::shared_ptr<ParticleEmitter> ParticleEmitter::Create(int32_t type, uint8_t addToLists) {
    // Tested before the object is made, because the constructor already counts it.
    if (!HasRow(type) || !CreationCaps::Allow(CreationKind::Emitter, AllEmitterCount)) return nullptr;
    const ParticleEmitterRow& row = Types[static_cast<size_t>(type)];
    auto e = std::make_shared<ParticleEmitter>();
    if (addToLists == 1) e->AddToLists();
    e->TypeIndex = type;
    e->Layer = row.ZPosition == 1 ? 1 : 0;
    e->LifeTime = static_cast<float>(Rand(row.LifeTimeMin, row.LifeTimeMax));
    // Particle lists, timers, sounds and once switches are parallel arrays with one column per
    // EmitType; they must keep the same length, since one index is used for all.
    const auto columns = static_cast<size_t>(GetMaxEmitTypeCount(type));
    // At least 1; a huge step from the data is held by the list itself.
    e->ParticleLists.assign(columns, ParticleList(std::max(row.AverageParticleNum, 1)));
    e->EmitParticleTimer.assign(columns, 0.0f);
    e->Sounds.assign(columns, nullptr);
    e->OnceSwitch.assign(columns, 0);
    // Comes after the columns exist: it fills no more timers than it finds.
    e->SetEmitStep(0);
    return e;
}

// dx, dy and angle are already relative to the owner, so they go to AttachAt as they are; Attach
// would take the emitter's world place and convert it.
std::shared_ptr<ParticleEmitter> ParticleEmitter::AttachFromNode(const std::shared_ptr<GameObject>& owner,
                                                                 int32_t type, int64_t dx, int64_t dy,
                                                                 int32_t angle, int32_t iniNum) {
    std::shared_ptr<ParticleEmitter> e = Create(type, 0);
    if (!e) return nullptr;
    e->AttachAt(owner, static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(angle), 0, 0);
    e->IniNum = iniNum;
    return e;
}

// Worked out from the type at each use. Joining and leaving a parent both ask here, so an emitter
// is taken from the layer it was put into as long as its type stays the same.
int32_t ParticleEmitter::ParentLayer() const {
    return HasRow(TypeIndex) && Types[static_cast<size_t>(TypeIndex)].ZPosition == 1 ? 1 : 0;
}

uint8_t ParticleEmitter::AddToLists() {
    // Taken before the base call, which may change Listed; tested afterwards, a first joining
    // could look like a repeated one.
    const bool joins = Dead == 0 && Listed == 0;
    FxObject::AddToLists();
    if (joins) AllEmitterList.AddLast(std::static_pointer_cast<ParticleEmitter>(shared_from_this()));
    SetActive(1);
    return 1;
}

uint8_t ParticleEmitter::RemoveFromLists() {
    // A list may hold the last reference, so this one keeps the object alive to the end of the
    // method. Locking the weak pointer gives null, where shared_from_this would throw, if nothing
    // shares the object.
    const std::shared_ptr<FxObject> keep = weak_from_this().lock();
    if (Listed == 1) AllEmitterList.Remove(this, false, 0);
    FxObject::RemoveFromLists();
    SetActive(0);
    return 1;
}

uint8_t ParticleEmitter::SetActive(uint8_t flag) {
    const uint8_t changed = FxObject::SetActive(flag);
    // Acting on a real change alone keeps an emitter from entering the active list twice.
    if (changed == 1) {
        if (Active == 1)
            ActiveEmitterList.AddLast(std::static_pointer_cast<ParticleEmitter>(shared_from_this()));
        else
            ActiveEmitterList.Remove(this, false, 0);
        ActiveEmitterCount = ActiveEmitterList.ItemCount;
    }
    return changed;
}

// Returns 0 while particles remain and 1 once the emitter is gone. Even a refused call has an
// effect: firing stops, so the particles run out and a later call succeeds.
uint8_t ParticleEmitter::Remove() {
    Deactivated = 1;
    if (Dead == 1) return 1;
    if (GetParticleCount() > 0) return 0;
    const std::shared_ptr<FxObject> keep = weak_from_this().lock();
    // The lists are left before the base class removes the object, while Active and Listed still
    // tell which of them hold it.
    if (Active == 1) {
        ActiveEmitterList.Remove(this, false, 0);
        ActiveEmitterCount = ActiveEmitterList.ItemCount;
    }
    if (Listed == 1) AllEmitterList.Remove(this, false, 0);
    AllEmitterCount -= 1;
    // The sounds play on without the emitter; one that follows the parent
    // would otherwise keep the parent alive through its own emitter.
    std::fill(Sounds.begin(), Sounds.end(), nullptr);
    FxObject::Remove();
    return 1;
}

// Lets a following Remove succeed at once. Each particle is removed before its list is cleared,
// because clearing alone would leave it in the live counts.
uint8_t ParticleEmitter::KillParticles() {
    for (ParticleList& list : ParticleLists) {
        for (Particle& p : list.Items)
            p.Remove();
        list.Clear();
    }
    return 1;
}

// Counts list entries, including dead ones not yet dropped, such as particles that became
// background objects since the last update. The sum is 64 bits wide and is then held to the int
// range.
int32_t ParticleEmitter::GetParticleCount() const {
    int64_t count = 0;
    for (const ParticleList& list : ParticleLists)
        count += list.ItemCount;
    return SaturateToInt(count);
}

// Stops the firing only; Update still moves the emitter and its particles.
uint8_t ParticleEmitter::Deactivate() {
    Deactivated = 1;
    return 1;
}

// Once-only EmitTypes may fire again after this. An emitter that was not deactivated is left
// alone, so repeated calls do not set them off again.
uint8_t ParticleEmitter::Reactivate() {
    if (Deactivated == 1) {
        std::fill(OnceSwitch.begin(), OnceSwitch.end(), 0);
        Deactivated = 0;
    }
    return 1;
}

uint8_t ParticleEmitter::SetEmitStep(int32_t step) {
    // Stored even when the type has no such step; Update puts an index outside the range back to 0
    // before it fires.
    CurrentEmitStep = step;
    const ParticleEmitterRow& row = ParticleEmitterRowOf(TypeIndex);
    if (step < 0 || step >= row.EmitStepCount()) return 1;
    const std::vector<EmitTypeRecord>& types = row.EmitStep[static_cast<size_t>(step)].EmitType;
    for (size_t i = 0; i < types.size() && i < EmitParticleTimer.size(); ++i) {
        // The timer starts part of the way: a phase of 7 with a delay of 10 gives the first firing
        // after 3 time units. Columns beyond this step's EmitTypes keep their old timers, which
        // the firing loop does not reach.
        EmitParticleTimer[i] = static_cast<float>(types[i].DelayPhase);
        Sounds[i] = nullptr;
        OnceSwitch[i] = 0;
    }
    return 1;
}

namespace {
// The speed over the world of something riding on a parent. One copy for
// every reader: which of two NaNs a sum keeps depends on the operand order
// the compiler picks for each inlined copy.
[[gnu::noinline]] float PlusParentSpeed(float own, float parentSpeed) {
    return own + parentSpeed;
}
} // namespace

// While riding, XSpeed leaves out the parent's own motion, so code that needs the speed over the
// world must ask here.
float ParticleEmitter::GetXSpeed() {
    const std::shared_ptr<GameObject> parent = ParentObject.lock();
    return parent ? PlusParentSpeed(XSpeed, parent->XSpeed) : XSpeed;
}

float ParticleEmitter::GetYSpeed() {
    const std::shared_ptr<GameObject> parent = ParentObject.lock();
    return parent ? PlusParentSpeed(YSpeed, parent->YSpeed) : YSpeed;
}

// Copies the settings and the attachment, not the progress: timers and once switches start afresh,
// and this emitter keeps its particles.
uint8_t ParticleEmitter::CopyEmitterTo(ParticleEmitter& other) {
    CopyTo(other);
    other.EmitParticleTimer.assign(EmitParticleTimer.size(), 0.0f);
    other.OnceSwitch.assign(OnceSwitch.size(), 0);
    // The columns stay one length.
    other.ParticleLists.resize(EmitParticleTimer.size(), ParticleList(1));
    other.Sounds.resize(EmitParticleTimer.size());
    other.Deactivated = Deactivated;
    other.IniNum = IniNum;
    other.OffsetX = OffsetX;
    other.OffsetY = OffsetY;
    other.RelativeAngle = RelativeAngle;
    other.RelativeXSpeed = RelativeXSpeed;
    other.RelativeYSpeed = RelativeYSpeed;
    other.ParentObject = ParentObject;
    return 1;
}

// ---- Riding on an object ------------------------------------------------------------

uint8_t ParticleEmitter::Attach(const std::shared_ptr<GameObject>& parent) {
    // Null detaches; a first parent has the world place converted into offsets; a change of parent
    // keeps the offsets, so the emitter takes the same relative place on the new one. Returns 0
    // when there is nothing to change.
    const std::shared_ptr<GameObject> current = ParentObject.lock();
    if (!parent) {
        if (!current) return 0;
        // The world place is worked out while the parent and the offsets are still there; both are
        // cleared below.
        PlaceRelative(OffsetX, OffsetY, RelativeXSpeed, RelativeYSpeed, RelativeAngle,
                      SnapAngle(current->Angle, System.AngleStep), current->XPos, current->YPos);
        // The parent's layer may hold the last reference; without this one, leaving the layer
        // could destroy the emitter before the lines below write to it.
        const std::shared_ptr<FxObject> keep = shared_from_this();
        current->EmitterLayers[static_cast<size_t>(ParentLayer())].Remove(this, false, 0);
        ParentObject.reset();
        OffsetX = OffsetY = RelativeAngle = RelativeXSpeed = RelativeYSpeed = 0;
        return 1;
    }
    if (!current) {
        float ox = XPos - parent->XPos, oy = YPos - parent->YPos, vx = XSpeed, vy = YSpeed;
        // Turning by the negated heading takes world vectors into the parent's frame. With the
        // parent at 90 degrees and the emitter 10 to its right, the offset (10, 0) turned by 270
        // becomes (0, -10), straight ahead.
        float relative = -parent->Angle;
        NormalizeAngle(relative);
        Turn(ox, oy, relative);
        Turn(vx, vy, relative);
        AttachAt(parent, ox, oy, relative + Angle, vx, vy);
        return 1;
    }
    if (current == parent) return 0;
    AttachAt(parent, OffsetX, OffsetY, RelativeAngle, RelativeXSpeed, RelativeYSpeed);
    return 1;
}

// Differs from Attach for a first parent only: it measures in the parent's snapped heading, the
// frame that detaching uses, so a place from StoredPlace gives its offsets back.
uint8_t ParticleEmitter::AttachAsStored(const std::shared_ptr<GameObject>& parent) {
    if (!parent || ParentObject.lock()) return Attach(parent);
    const WorldPlace r = RelativePlace(*parent, {XPos, YPos, Angle, XSpeed, YSpeed});
    AttachAt(parent, r.X, r.Y, r.Angle, r.XSpeed, r.YSpeed);
    return 1;
}

ParticleEmitter::WorldPlace ParticleEmitter::DetachedPlace() {
    // PlaceRelative writes into the emitter itself, so the five values are saved here and put back
    // below. Going through the same call as a real detaching gives the same rounding.
    const WorldPlace kept{XPos, YPos, Angle, XSpeed, YSpeed};
    const std::shared_ptr<GameObject> current = ParentObject.lock();
    if (!current) return kept;
    // The placement Attach(nullptr) makes, then the emitter as it was.
    PlaceRelative(OffsetX, OffsetY, RelativeXSpeed, RelativeYSpeed, RelativeAngle,
                  SnapAngle(current->Angle, System.AngleStep), current->XPos, current->YPos);
    const WorldPlace world{XPos, YPos, Angle, XSpeed, YSpeed};
    XPos = kept.X;
    YPos = kept.Y;
    Angle = kept.Angle;
    XSpeed = kept.XSpeed;
    YSpeed = kept.YSpeed;
    return world;
}

ParticleEmitter::WorldPlace ParticleEmitter::RelativePlace(const GameObject& parent, const WorldPlace& world) {
    float ox = world.X - parent.XPos, oy = world.Y - parent.YPos, vx = world.XSpeed, vy = world.YSpeed;
    // The frame a riding emitter is placed in is the parent's snapped
    // heading, as detaching and every frame on the parent take it: so a
    // stored emitter attached again is where it was.
    float relative = -SnapAngle(parent.Angle, System.AngleStep);
    NormalizeAngle(relative);
    Turn(ox, oy, relative);
    Turn(vx, vy, relative);
    float angle = relative + world.Angle;
    // The sum can pass a full turn: 270 + 120 = 390 becomes 30.
    NormalizeAngle(angle);
    return {ox, oy, angle, vx, vy};
}

namespace {

// How many representable steps each way the stored place is looked for
// around the detached one.
constexpr int32_t kStoredPlaceSteps = 4;

// x moved by k representable steps.
float Stepped(float x, int32_t k) {
    // The step follows the size of x: near 1000 it is about 0.00006, and much finer near 0. A k of
    // 0 returns x unchanged.
    for (; k > 0; --k)
        x = std::nextafter(x, std::numeric_limits<float>::infinity());
    for (; k < 0; ++k)
        x = std::nextafter(x, -std::numeric_limits<float>::infinity());
    return x;
}

// Compares bits, so 0 and -0 differ and a NaN equals itself; what is saved has to come back to the
// last bit.
bool Same(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A pair of world values (place or velocity, or a heading with a second value
// fixed) near `start` that `back` turns into exactly `target`; else one that
// `there` (the detaching) turns back into itself, so that it saves again the
// same; else `start`. Nearest first, in a fixed order.
template <typename Back, typename There>
std::pair<float, float> StoredPair(std::pair<float, float> start, std::pair<float, float> target, bool second,
                                   const Back& back, const There& there) {
    // An infinite or NaN start has no useful neighbours to search.
    if (!std::isfinite(start.first) || !std::isfinite(start.second)) return start;
    // Without a second value j stays 0 and the first alone is varied.
    const int32_t reach = second ? kStoredPlaceSteps : 0;
    std::pair<float, float> fixedPoint = start;
    bool haveFixedPoint = false;
    for (int32_t r = 0; r <= kStoredPlaceSteps; ++r)
        for (int32_t i = -r; i <= r; ++i)
            for (int32_t j = -std::min(r, reach); j <= std::min(r, reach); ++j) {
                // Skips pairs already tried on a smaller ring, so the search goes outwards and
                // tries each pair once: 1 pair for r 0, 8 for r 1, and 81 in all when both values
                // vary.
                if (std::max(std::abs(i), std::abs(j)) != r) continue;
                const std::pair<float, float> w{Stepped(start.first, i), Stepped(start.second, j)};
                const std::pair<float, float> b = back(w);
                if (Same(b.first, target.first) && (!second || Same(b.second, target.second))) return w;
                // Keeps the nearest such pair but goes on searching, since an exact hit farther
                // out is still preferred.
                if (!haveFixedPoint) {
                    const std::pair<float, float> again = there(b);
                    if (Same(again.first, w.first) && (!second || Same(again.second, w.second))) {
                        fixedPoint = w;
                        haveFixedPoint = true;
                    }
                }
            }
    return fixedPoint;
}

} // namespace

ParticleEmitter::WorldPlace ParticleEmitter::StoredPlace() {
    const WorldPlace world = DetachedPlace();
    const std::shared_ptr<GameObject> parent = ParentObject.lock();
    // A free emitter has no offsets to regain, so its world place is stored as it is.
    if (!parent) return world;
    // Turning an offset into the world and back rounds, so the detached
    // place alone may come back as another offset: the place stored is
    // one that attaching turns back into the offsets the emitter has.
    const GameObject& p = *parent;
    // The same frame RelativePlace turns by; with another angle the two directions of the search
    // would not be inverses.
    const float q = SnapAngle(p.Angle, System.AngleStep);
    WorldPlace stored = world;
    // Place, velocity and heading are searched one after another. They share only the parent's
    // frame and do not affect each other, so each search passes zeros or the parent's place for
    // the rest.
    const auto place = StoredPair(
        {world.X, world.Y}, {OffsetX, OffsetY}, true,
        [&](std::pair<float, float> w) {
            const WorldPlace r = RelativePlace(p, {w.first, w.second, 0, 0, 0});
            return std::pair{r.X, r.Y};
        },
        [&](std::pair<float, float> o) {
            // Repeats the arithmetic of detaching: first the turn into the world, then the
            // parent's place.
            Turn(o.first, o.second, q);
            return std::pair{o.first + p.XPos, o.second + p.YPos};
        });
    stored.X = place.first;
    stored.Y = place.second;
    const auto speed = StoredPair(
        {world.XSpeed, world.YSpeed}, {RelativeXSpeed, RelativeYSpeed}, true,
        [&](std::pair<float, float> v) {
            // Passing the parent's own place makes the offset zero; only the velocity matters
            // here.
            const WorldPlace r = RelativePlace(p, {p.XPos, p.YPos, 0, v.first, v.second});
            return std::pair{r.XSpeed, r.YSpeed};
        },
        [&](std::pair<float, float> v) {
            Turn(v.first, v.second, q);
            return v;
        });
    stored.XSpeed = speed.first;
    stored.YSpeed = speed.second;
    // A heading is a single value, so its partner is fixed at 0 and not compared.
    const auto heading = StoredPair(
        {world.Angle, 0.0f}, {RelativeAngle, 0.0f}, false,
        [&](std::pair<float, float> a) {
            return std::pair{RelativePlace(p, {p.XPos, p.YPos, a.first, 0, 0}).Angle, 0.0f};
        },
        [&](std::pair<float, float> a) {
            float angle = a.first + q;
            NormalizeAngle(angle);
            return std::pair{angle, 0.0f};
        });
    stored.Angle = heading.first;
    return stored;
}

// Takes values already in the parent's frame. With the same parent again it changes the offsets
// and leaves the layers alone. When the parent changes, the caller must hold the emitter, as
// leaving the old layer may drop a reference before the new layer takes one.
uint8_t ParticleEmitter::AttachAt(const std::shared_ptr<GameObject>& parent, float dx, float dy, float angle,
                                  float rvx, float rvy) {
    NormalizeAngle(angle);
    const std::shared_ptr<GameObject> current = ParentObject.lock();
    if (!parent) {
        if (!current) return 0;
        Attach(nullptr);
        return 1;
    }
    const bool joins = current != parent;
    // Comes before ParentObject changes, so that the emitter is not left behind in the old
    // parent's layer.
    if (current && joins) current->EmitterLayers[static_cast<size_t>(ParentLayer())].Remove(this, false, 0);
    OffsetX = dx;
    OffsetY = dy;
    RelativeAngle = angle;
    RelativeXSpeed = rvx;
    RelativeYSpeed = rvy;
    if (joins) {
        // Held weakly: the parent's layer holds the emitter, and a shared reference back would
        // keep both alive.
        ParentObject = parent;
        parent->EmitterLayers[static_cast<size_t>(ParentLayer())].AddLast(
            std::static_pointer_cast<ParticleEmitter>(shared_from_this()));
    }
    return 1;
}

// Meant to be called for each emitter of a removed object, passing on the carrier that an earlier
// call returned, so that they share one. Null means that nothing was handed over: the emitter is
// dead or free, its parent is still in the world, or the parent was itself a carrier.
std::shared_ptr<PEDummy> ParticleEmitter::HandOverToDummy(const std::shared_ptr<PEDummy>& carrier) {
    if (Dead == 1) return nullptr;
    std::shared_ptr<GameObject> parent = ParentObject.lock();
    if (!parent || parent->Removed == 0) return nullptr;
    // A carrier's emitters are set free instead, so carriers do not give rise to more carriers.
    if (parent->GetObjectKind() == ObjectKind::PEDummy) {
        Attach(nullptr);
        return nullptr;
    }
    std::shared_ptr<PEDummy> d = carrier ? carrier : PEDummy::Create(parent->GetSize());
    // Attach keeps the offsets when the parent changes, so the carrier needs the old parent's
    // place and heading first; otherwise the effect would jump.
    d->XPos = parent->XPos;
    d->YPos = parent->YPos;
    d->Angle = parent->Angle;
    d->XSpeed = parent->XSpeed;
    d->YSpeed = parent->YSpeed;
    // On the playing plane the level is 0, and SetParallaxLevel would set the draw order to 0;
    // copying ZOrder keeps the effect at its object's depth among its neighbours.
    if (parent->GetParallax() == 1.0f)
        d->SetZOrder(parent->ZOrder);
    else
        d->SetParallaxLevel(parent->GetParallaxLevel());
    d->SetScale(parent->GetScale());
    Attach(d);
    return d;
}

// ---- The frame ----------------------------------------------------------------------

void ParticleEmitter::UpdateParticles(const GameObject* parent) {
    // Every particle its emitter's motion carries reads the same velocity:
    // GetXSpeed's and GetYSpeed's, with the parent the update holds already.
    const float worldXSpeed = parent ? PlusParentSpeed(XSpeed, parent->XSpeed) : XSpeed;
    const float worldYSpeed = parent ? PlusParentSpeed(YSpeed, parent->YSpeed) : YSpeed;
    int32_t mx = 0, my = 0;
    for (ParticleList& list : ParticleLists) {
        for (int32_t j = list.ItemCount - 1; j >= 0; --j) {
            // A particle's update changes no list.
            Particle& p = list.Items[static_cast<size_t>(j)];
            p.UpdateWith(this, worldXSpeed, worldYSpeed);
            if (p.Dead == 1) {
                // By default the last particle fills the gap; it was
                // updated already, the walk going from the last to the first.
                list.RemoveAt(j, General.IgnoreParticleZOrder);
                continue;
            }
            // Dead particles have been skipped by now, so the reach covers those still living.
            mx = std::max(mx, TruncToInt(std::fabs(static_cast<double>(XPos) - p.XPos)));
            my = std::max(my, TruncToInt(std::fabs(static_cast<double>(YPos) - p.YPos)));
        }
    }
    // Lets Update and Draw go on with particles that have flown far from their emitter. The two
    // distances may come from different particles: one at (30, 0) and one at (0, 40) are measured
    // as (30, 40).
    Extent = ApproxDistance(mx, my);
}

void ParticleEmitter::StartSound(const EmitTypeRecord& record, int32_t column,
                                 const std::shared_ptr<GameObject>& parent) {
    std::shared_ptr<AltSound>& sound = Sounds[static_cast<size_t>(column)];
    // With bit 0 set each firing starts a new sound. Otherwise one that is still playing is kept
    // and this firing adds none.
    if ((record.EmitSoundMode & 1) != 0) sound = nullptr;
    AltSound::FreeIfStopped(sound);
    if (sound) return;
    sound = AltSound::Create(record.EmitSound, 0);
    sound->Positional = 1;
    sound->SetRange(record.EmitSoundRange);
    // Moves bits 1 and 2 of the mode down to bits 0 and 1: mode 6 gives 3, mode 5 gives 2.
    sound->CameraFilter =
        static_cast<uint8_t>(((record.EmitSoundMode >> 1) & 1) | (((record.EmitSoundMode >> 2) & 1) << 1));
    sound->Volume = record.EmitSoundVol;
    sound->FollowObject = parent;
    // X and Y mean a world place for a free sound, which also gets the emitter's speed, but an
    // offset from the parent for one that follows it.
    if (!parent) {
        sound->X = TruncToInt(XPos);
        sound->Y = TruncToInt(YPos);
        sound->XSpeed = GetXSpeed();
        sound->YSpeed = GetYSpeed();
    } else {
        sound->X = TruncToInt(static_cast<double>(XPos) - parent->XPos);
        sound->Y = TruncToInt(static_cast<double>(YPos) - parent->YPos);
    }
}

void ParticleEmitter::Shake(const EmitTypeRecord& record, const GameObject* parent, float parallax) {
    const int32_t range = record.EmitCamShakeRange;
    // A range of 0 would divide 0 by 0: no shake.
    if (range == 0) return;
    for (int32_t c = 0; c < Camera::CameraList.ItemCount; ++c) {
        const std::shared_ptr<Camera> cam = Camera::CameraList.Items[static_cast<size_t>(c)];
        if (!cam) continue;
        if (parent) {
            const bool follows = cam->FollowObject.get() == parent;
            // Mode 0 shakes the cameras that follow the parent, mode 1 the others, and further
            // modes shake both. Without a parent no camera can match mode 0, hence the return
            // below.
            if (record.EmitCamShakeMode == 0 && !follows) continue;
            if (record.EmitCamShakeMode == 1 && follows) continue;
        } else if (record.EmitCamShakeMode == 0) {
            return;
        }
        const int32_t distance =
            GetDistanceInt(TruncToInt(XPos), TruncToInt(YPos), TruncToInt(cam->XPos), TruncToInt(cam->YPos));
        // Holding the distance to the range makes the shake fade to 0 there instead of turning
        // negative: a shake of 8 with range 100 gives 6 at distance 25 and 0 from 100 on, at
        // parallax 1.
        const int32_t m = std::min(Round(static_cast<double>(distance) * parallax), range);
        const double amount =
            static_cast<double>(record.EmitCamShake) * (static_cast<double>(range) - m) / range * parallax;
        cam->AddShake(static_cast<float>(amount));
    }
}

// Settles the number of births and the common offset first, then draws spread, direction, speed
// and spin for each birth. A particle and a child emitter of the same birth share these values.
void ParticleEmitter::Fire(const EmitTypeRecord& record, int32_t column,
                           const std::shared_ptr<GameObject>& parent, float scale) {
    // Firings this frame: a frame longer than the delay fires more than once,
    // the fraction as an extra firing every so many frames.
    const int32_t delay = record.Delay == 0 ? 1 : record.Delay;
    const float frameTime = FrameTimerStep();
    double firings = 1;
    if (!(frameTime <= static_cast<float>(delay))) {
        // A delay of 4 and a frame time of 10 give 2.5: two firings, and a third on each second
        // frame.
        const float f = std::max(1.0f, frameTime / static_cast<float>(delay));
        firings = std::floor(static_cast<double>(f));
        const double fraction = static_cast<double>(f) - firings;
        if (fraction > 0) {
            const int32_t every = Round(1.0 / fraction);
            if (every != 0 && FrameNumber % every == 0) firings += 1;
        }
    }
    // Drawn once, so the firings of one frame have the same number of births.
    const int32_t n = Rand(record.NumberMin, record.NumberMax);
    const double wanted = firings * n;
    // Ends the call for a count of 0 or less, so n is not 0 where the sweeps below divide by it.
    if (!(wanted > 0)) return;
    // Limited before the cast, so that a huge count from the data still fits the integer.
    const auto total = static_cast<int64_t>(std::min(wanted, static_cast<double>(kMaxBirthsPerFiring)));

    // Mode 1 sweeps evenly instead of drawing at random. The increment is added before use: 0 to
    // 90 degrees with 3 births and the emitter at 0 gives 30, 60 and 90. Speed and spin follow the
    // same pattern.
    float direction = record.DirectionMode == 1 ? record.DirectionMin + Angle : 0.0f;
    float speed = record.SpeedMode == 1 ? record.SpeedMin : 0.0f;
    float spin = record.SpinMode == 1 ? record.SpinMin : 0.0f;
    float ox = 0, oy = 0;
    // The fixed offset is given in the emitter's frame, so it is scaled and then turned with the
    // heading, once for all births.
    if (record.XOffset != 0 || record.YOffset != 0) {
        ox = record.XOffset * scale;
        oy = record.YOffset * scale;
        if (Angle != 0) Turn(ox, oy, Angle);
    }
    float rx = 0, ry = 0;
    const float worldXSpeed = GetXSpeed(), worldYSpeed = GetYSpeed();
    const float births = static_cast<float>(n);
    // Both fields hold the type plus 1, and 0 means none: a value of 5 makes type 4.
    const bool particles = record.ParticleType > 0, children = record.ParticleEmitterType > 0;
    for (int64_t k = 0; k < total; ++k) {
        // Once the engine's caps refuse all this firing makes, the rest of it
        // would only draw numbers.
        if ((!particles || CreationCaps::Refuses(CreationKind::Particle, Particle::LiveParticleCount)) &&
            (!children || CreationCaps::Refuses(CreationKind::Emitter, AllEmitterCount)))
            break;
        // A random point in a rectangle that turns with the emitter.
        if (record.SpreadX != 0 || record.SpreadY != 0) {
            rx = Rnd(-record.SpreadX, record.SpreadX) * scale;
            ry = Rnd(-record.SpreadY, record.SpreadY) * scale;
            if (Angle != 0) Turn(rx, ry, Angle);
        }
        if (record.DirectionMode == 0)
            direction = Rnd(record.DirectionMin, record.DirectionMax) + Angle;
        else if (record.DirectionMode == 1)
            direction += (record.DirectionMax - record.DirectionMin) / births;
        if (record.SpeedMode == 0)
            speed = Rnd(record.SpeedMin, record.SpeedMax);
        else if (record.SpeedMode == 1)
            speed += (record.SpeedMax - record.SpeedMin) / births;
        if (record.SpinMode == 0)
            spin = Rnd(record.SpinMin, record.SpinMax);
        else if (record.SpinMode == 1)
            spin += (record.SpinMax - record.SpinMin) / births;
        NormalizeAngle(direction);
        const float bx = XPos + rx + ox, by = YPos + ry + oy;
        const double radians = Radians(direction);
        // InitialRelativeSpeedMult is the share of the emitter's velocity given once at birth. At
        // heading 90, speed 10 and scale 1 with a still emitter the velocity is (10, 0).
        const float vx = static_cast<float>(worldXSpeed * record.InitialRelativeSpeedMult +
                                            scale * speed * std::sin(radians));
        const float vy = static_cast<float>(worldYSpeed * record.InitialRelativeSpeedMult -
                                            scale * speed * std::cos(radians));
        if (record.ParticleType > 0) {
            if (std::optional<Particle> made = Particle::Create(record.ParticleType - 1, bx, by, 0)) {
                // Making a background object of it changes no particle list.
                Particle& p = ParticleLists[static_cast<size_t>(column)].AddLast(std::move(*made));
                // These values have to be in place before the two calls below: AttachToEmitter
                // converts them into the emitter's frame, and TurnIntoBGObject hands them to the
                // new object.
                p.XSpeed = vx;
                p.YSpeed = vy;
                p.Angle = direction;
                p.TurnSpeed = spin;
                p.DurRelSpeed = record.DurationRelativeSpeedMult;
                p.Emitter = this;
                p.AttachToEmitter();
                p.TurnIntoBGObject();
            }
        }
        // A child that would ride on the parent of a free emitter has nothing
        // to ride on and would never run: it is not made (made, it would
        // stay counted among the live emitters for ever). An emitter type
        // whose children are emitters of its own kind would breed without
        // end: Create holds them to the engine's emitter caps.
        const bool rides = !(record.DurationRelativeSpeedMult < 0.5f);
        if (record.ParticleEmitterType > 0 && (parent || !rides)) {
            if (std::shared_ptr<ParticleEmitter> child = Create(record.ParticleEmitterType - 1, 0)) {
                // Set before Attach, which works out the offsets from the world place.
                child->XPos = bx;
                child->YPos = by;
                child->XSpeed = vx;
                child->YSpeed = vy;
                child->Angle = direction;
                child->TurnSpeed = spin;
                // One of the two must take the child, since the local pointer is its only holder:
                // the parent's layer when it rides, the global lists when it is free.
                if (rides)
                    child->Attach(parent);
                else
                    child->AddToLists();
            }
        }
    }
}

uint8_t ParticleEmitter::Update() {
    const ParticleEmitterRow& row = ParticleEmitterRowOf(TypeIndex);
    // Remove at the end may drop the last reference held by a list; this one lets the method
    // finish.
    const std::shared_ptr<FxObject> keep = shared_from_this();
    const std::shared_ptr<GameObject> parent = ParentObject.lock();
    const float p = parent ? parent->GetParallax() : 1.0f;
    const float s = parent ? parent->GetScale() : 1.0f;
    const float dt = fTimeMult;

    if (row.SpinSlowDownMult != 1) TurnSpeed *= SlowDownFactor(row.SpinSlowDownMult);
    if (!parent) {
        Angle += TurnSpeed * dt;
        NormalizeAngle(Angle);
        if (row.SlowDownMult != 1) {
            const float factor = SlowDownFactor(row.SlowDownMult);
            XSpeed *= factor;
            YSpeed *= factor;
        }
        if (row.FlyDirCorrection != 0) {
            float a = GetMoveAngle();
            const int32_t t = GetTurnDirection(a, Angle);
            const float d = GetAngleDifference(a, Angle);
            // Closes a part of the gap that grows with the frame time: a difference of 40 degrees
            // with a correction of 1 and a dt of 1 turns by 10.
            float step = d * row.FlyDirCorrection * 0.25f * dt;
            // A long frame turns the course onto the heading, never past it.
            if (row.FlyDirCorrection * 0.25f * dt > 1) step = d;
            if (t == 1) a += step;
            if (t == -1) a -= step;
            const double radians = Radians(a);
            const float v = GetSpeed();
            XSpeed = static_cast<float>(v * std::sin(radians));
            YSpeed = static_cast<float>(-v * std::cos(radians));
        }
        XPos += XSpeed * dt;
        YPos += YSpeed * dt;
    } else {
        // While riding, the place follows from the offsets and the parent's position, so the
        // parent has to be moved first for the emitter to be up to date.
        MoveRelative(OffsetX, OffsetY, RelativeXSpeed, RelativeYSpeed, RelativeAngle, row.SlowDownMult,
                     row.FlyDirCorrection, false, parent->Angle, parent->XPos, parent->YPos);
    }

    // The nearest camera's distance, scaled by the parent's depth; 0 without
    // a camera.
    const bool fromParent = row.UpdateDistParentBound == 1 && parent;
    const int32_t distance = Camera::NearestDistance(TruncToInt(fromParent ? parent->XPos : XPos),
                                                     TruncToInt(fromParent ? parent->YPos : YPos));
    // Distances shrink with depth: 800 units at parallax 0.5 count as 400.
    const int32_t d = Round(static_cast<double>(distance) * p);
    const bool ignoresCameraRange = row.NoCamRangeCheck == 1;

    // Extent widens the range for particles that have drifted towards a camera; firing below has
    // no such allowance. Out of range the particles stand still and do not age.
    if (ignoresCameraRange || d <= std::max(General.FxRadius, Extent)) UpdateParticles(parent.get());

    if ((ignoresCameraRange || d <= General.FxRadius) && Deactivated == 0) {
        const int32_t steps = row.EmitStepCount();
        // With no steps at all the index becomes 0, and the guards below keep it from being used.
        if (CurrentEmitStep < 0 || CurrentEmitStep >= steps) CurrentEmitStep = 0;
        if (steps >= 2) {
            EmitStepTimer += kTimerStep * dt;
            const int32_t duration = row.EmitStep[static_cast<size_t>(CurrentEmitStep)].Duration;
            if (EmitStepTimer >= static_cast<float>(duration)) {
                // The time past the end is carried over: a duration of 10 reached at 12 starts the
                // next step at 2. A frame changes the step at most once.
                EmitStepTimer -= static_cast<float>(duration);
                CurrentEmitStep = CurrentEmitStep + 1 >= steps ? 0 : CurrentEmitStep + 1;
                SetEmitStep(CurrentEmitStep);
            }
        }
        if (steps > 0) {
            const std::vector<EmitTypeRecord>& types =
                row.EmitStep[static_cast<size_t>(CurrentEmitStep)].EmitType;
            // Bounded by the columns as well, since the arrays were sized apart from this step's
            // list.
            for (size_t i = 0; i < types.size() && i < EmitParticleTimer.size(); ++i) {
                const EmitTypeRecord& record = types[i];
                if (!(record.EmitOnce == 0 || (record.EmitOnce == 1 && OnceSwitch[i] == 0))) continue;
                EmitParticleTimer[i] += kTimerStep * dt;
                // A delay of 0 (an EmitType never closed) counts as 1.
                const float delay = static_cast<float>(record.Delay == 0 ? 1 : record.Delay);
                if (EmitParticleTimer[i] < delay) continue;
                // Takes off one delay and keeps the rest: a delay of 10 reached at 13 leaves 3.
                // The extra firings of a long frame are made up in Fire, not here.
                EmitParticleTimer[i] -= delay;
                // Set before the speed test, so an EmitType held back for lack of speed still
                // counts as having fired.
                OnceSwitch[i] = 1;
                if (record.MinAbsoluteSpeed != 0 &&
                    GetDistance(GetXSpeed(), GetYSpeed(), 0, 0) < record.MinAbsoluteSpeed)
                    continue;
                if (record.EmitSound) StartSound(record, static_cast<int32_t>(i), parent);
                if (record.EmitCamShake != 0) Shake(record, parent.get(), p);
                // Births also need the camera within ParticleRadius; sounds and shakes have
                // already gone out on the wider range.
                if ((record.ParticleType > 0 || record.ParticleEmitterType > 0) &&
                    (ignoresCameraRange || d <= General.ParticleRadius))
                    Fire(record, static_cast<int32_t>(i), parent, s);
            }
        }
    }

    // Outside the range test, so finished sounds are let go even when the emitter is far away or
    // deactivated.
    for (std::shared_ptr<AltSound>& sound : Sounds)
        AltSound::FreeIfStopped(sound);
    if (row.LifeTimeMin != -1 && row.LifeTimeMax != -1) {
        LifeTime -= kTimerStep * dt;
        // Remove refuses while particles live. LifeTime then stays at or below 0, so the request
        // is repeated each frame until it succeeds.
        if (LifeTime <= 0) Remove();
    }
    return 1;
}

uint8_t ParticleEmitter::Draw(const std::shared_ptr<Camera>& camera) {
    const std::shared_ptr<GameObject> parent = ParentObject.lock();
    // Stored in the emitter so that its particles read them without asking the parent again.
    DrawParallax = parent ? parent->GetParallax() : 1.0f;
    DrawScale = parent ? parent->GetScale() : 1.0f;
    DrawAlpha = parent ? parent->GetAlpha() : 1.0f;
    if (camera) {
        // Without a camera this test is skipped and the particles are drawn.
        const double reach = std::max(General.FxRadius, Extent);
        double dx = std::fabs(static_cast<double>(XPos) - camera->XPos);
        double dy = std::fabs(static_cast<double>(YPos) - camera->YPos);
        if (DrawParallax != 1 || DrawScale != 1) {
            dx *= static_cast<double>(DrawParallax) * DrawScale;
            dy *= static_cast<double>(DrawParallax) * DrawScale;
        }
        // Each axis is tested alone, so the reach is a square. The 0 tells the caller that nothing
        // was drawn for this camera.
        if (dx > reach || dy > reach) return 0;
    }
    for (ParticleList& list : ParticleLists)
        for (Particle& particle : list.Items)
            particle.DrawWith(camera, this);
    return 1;
}
