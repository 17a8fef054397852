#include "world/GameObject.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/PositionTrunc.h"
#include "core/ProfileTimes.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"
#include "world/PEDummy.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

TListArray<GameObject> GameObject::AllObjectList(100);
int32_t GameObject::AllObjectCount = 0;
TListArray<GameObject> GameObject::ActiveObjectList(100);
int32_t GameObject::ActiveObjectCount = 0;
uint8_t GameObject::ActiveListSortPending = 0;
uint8_t GameObject::BGObjectListSortPending = 0;
int32_t GameObject::NextCreateNum = 0;
std::weak_ptr<GameObject> GameObject::ActivationResumeObject;
uint64_t GameObject::NextCreateSerial = 0;
uint32_t GameObject::LastVisitMark = 0;

namespace {

// The debug sum an object's update time goes to; -1 for kinds without one.
int ProfileSectionOf(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::Ship:
        return kProfileShipUpdates;
    case ObjectKind::Projectile:
        return kProfileProjectileUpdates;
    case ObjectKind::Commodity:
        return kProfileCommodityUpdates;
    case ObjectKind::Station:
        return kProfileStationUpdates;
    default:
        return -1;
    }
}

// A grid answers whole cells, and a removal that did not find its object
// where it now stands waits in the grid until the next re-binning: only
// objects that are still active count as found.
bool ActiveInGrid(const GameObject& obj) {
    return obj.Removed == 0 && obj.UpdateState == 1;
}

} // namespace

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

int32_t GameObject::GetX() const {
    return TruncToInt(XPos);
}
int32_t GameObject::GetY() const {
    return TruncToInt(YPos);
}
void GameObject::GetPosition(int32_t& x, int32_t& y) const {
    x = TruncPosition(XPos);
    y = TruncPosition(YPos);
}

void GameObject::Join(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return;
    if (obj->GetObjectKind() != ObjectKind::Turret) {
        obj->AllListPlace = AllObjectList.AddLast(obj);
        AllObjectCount = AllObjectList.ItemCount;
    }
    obj->iCreateNum = NextCreateNum;
    NextCreateNum += 1;
    obj->CreateSerial = ++NextCreateSerial;
}

uint8_t GameObject::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        if (GetObjectKind() != ObjectKind::Turret) {
            const GameObject* self = this;
            if (UpdateState == 1 && ActiveObjectList.RemoveNear(self, ActiveListPlace))
                ActiveObjectCount = ActiveObjectList.ItemCount;
            AllObjectList.RemoveNear(self, AllListPlace);
            AllObjectCount = AllObjectList.ItemCount;
            AreaLinks.Clear();
        }
        if (std::shared_ptr<Player> player = GetControllingPlayer()) player->SetControlObject(nullptr);
    }
    Removed = 1;
    HandOverEmitters();
    return 1;
}

uint8_t GameObject::SetZOrder(int32_t z) {
    ZOrder = z;
    ActiveListSortPending = 1;
    return 1;
}

uint8_t GameObject::Kill(int32_t sequence) {
    Armor = 0;
    if (CurrentDeathSequence == 0) {
        // Wraps like the data's integers: a sequence index from data may be the
        // largest integer.
        CurrentDeathSequence = static_cast<int32_t>(static_cast<uint32_t>(sequence) + 1u);
        DeathSequenceTimer = 0;
    } else {
        DeathSequenceTimer += FrameTimerStep();
    }
    Remove();
    return 1;
}

uint8_t GameObject::Damage(float amount, int32_t /*warheadType*/,
                           const std::shared_ptr<GameObject>& /*source*/, float /*hitOffsetX*/,
                           float /*hitOffsetY*/, float /*hitAngle*/,
                           const std::shared_ptr<CustomSound>& /*hitSound*/, float /*hitSoundVolume*/) {
    AddArmor(-amount);
    if (!(Armor > 0)) Kill(0);
    return 1;
}

uint8_t GameObject::AddArmor(float delta) {
    Armor = std::max(0.0f, Armor + delta);
    return 1;
}

uint8_t GameObject::CopyTo(GameObject& target) {
    target.TypeIndex = TypeIndex;
    target.XPos = XPos;
    target.YPos = YPos;
    target.Angle = Angle;
    target.XSpeed = XSpeed;
    target.YSpeed = YSpeed;
    target.TurnSpeed = TurnSpeed;
    target.Armor = Armor;
    target.Energy = Energy;
    target.Fraction = Fraction;
    target.Name = Name;
    target.Shape = Shape ? ColShape::Create(Shape->ShapeType) : nullptr;
    CopyEmittersTo(target);
    target.Motion = Motion;
    target.DeathSequenceTimer = DeathSequenceTimer;
    target.CurrentDeathSequence = CurrentDeathSequence;
    target.DeathSequenceCurrentLine = DeathSequenceCurrentLine;
    // Setting the removed mark alone would leave the target in the lists
    // where no removal could ever take it out again; it leaves them properly.
    if (Removed == 1 && target.Removed == 0) target.Remove();
    return 1;
}

void GameObject::CopyEmittersTo(GameObject& target) {
    target.EndEmitters();
    const std::shared_ptr<GameObject> holder = target.shared_from_this();
    for (size_t k = 0; k < EmitterLayers.size(); ++k)
        target.EmitterLayers[k] = TListArray<ParticleEmitter>(EmitterLayers[k].GrowStep);
    for (const TListArray<ParticleEmitter>& layer : EmitterLayers)
        for (const std::shared_ptr<ParticleEmitter>& e : layer.ToArray()) {
            if (!e) continue;
            const std::shared_ptr<ParticleEmitter> copy = ParticleEmitter::Create(e->TypeIndex, 0);
            if (!copy) continue;
            e->CopyEmitterTo(*copy);
            // The copy still names this object as its parent, so attaching
            // moves it onto the target at the same relative place.
            copy->Attach(holder);
        }
}

uint8_t GameObject::DrawEmitters(uint8_t layer, const std::shared_ptr<Camera>& camera) {
    if (layer > 1) return 0;
    // Wide arithmetic: a static layer's size is the largest integer, and an
    // emitter's reach is that too until measured.
    const double half = 2.0 * GetSize();
    double sx = static_cast<double>(XPos) + Camera::CameraOffsetX;
    double sy = static_cast<double>(YPos) + Camera::CameraOffsetY;
    const double p = GetParallax();
    if (p != 1) {
        const double cx = camera ? camera->GetViewCentreX() : 0, cy = camera ? camera->GetViewCentreY() : 0;
        sx = (sx - cx) * p + cx;
        sy = (sy - cy) * p + cy;
    }
    uint8_t drawn = 0;
    TListArray<ParticleEmitter>& emitters = EmitterLayers[layer];
    for (int32_t i = emitters.ItemCount - 1; i >= 0; --i) {
        if (i >= emitters.ItemCount) continue;
        const std::shared_ptr<ParticleEmitter> e = emitters.Items[static_cast<size_t>(i)];
        if (!e) continue;
        if (Camera::SquareInView(camera, sx, sy, half + e->Extent)) {
            e->Draw(camera);
            drawn = 1;
        }
    }
    return drawn;
}

void GameObject::PrefetchEmitterObjects(const TListArray<ParticleEmitter>& layer, int step) {
    for (int32_t i = 0; i < layer.ItemCount; ++i)
        if (const ParticleEmitter* e = layer.Items[static_cast<size_t>(i)].get()) {
            if (step == 3) {
                if (!e->ParticleLists.empty()) __builtin_prefetch(e->ParticleLists.data());
                continue;
            }
            // Its count (made with it, just before it), its first line and
            // the lines of its extent and particle lists.
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(e) - 16));
            __builtin_prefetch(e);
            __builtin_prefetch(&e->Extent);
            __builtin_prefetch(&e->ParticleLists);
        }
}

uint8_t GameObject::UpdateEmitters() {
    // Most objects carry none: no camera search for them.
    if (EmitterLayers[0].ItemCount == 0 && EmitterLayers[1].ItemCount == 0) return 1;
    const std::shared_ptr<GameObject> keep = shared_from_this();
    const int32_t distance = Camera::NearestDistance(TruncToInt(XPos), TruncToInt(YPos));
    const int32_t d = Round(static_cast<double>(distance) * GetParallax());
    if (d > General.ParticleRadius) {
        for (TListArray<ParticleEmitter>& layer : EmitterLayers)
            for (int32_t i = layer.ItemCount - 1; i >= 0; --i) {
                const std::shared_ptr<ParticleEmitter>& e = layer.Items[static_cast<size_t>(i)];
                if (e && d > std::max(General.ParticleRadius, e->Extent) && e->GetParticleCount() > 0)
                    e->KillParticles();
            }
    }
    for (TListArray<ParticleEmitter>& layer : EmitterLayers)
        for (int32_t i = layer.ItemCount - 1; i >= 0; --i) {
            if (i >= layer.ItemCount) continue;
            const std::shared_ptr<ParticleEmitter> e = layer.Items[static_cast<size_t>(i)];
            if (!e) continue;
            e->Update();
            if (e->Dead == 0) continue;
            // An update only appends to the layers (a child that rides on
            // the object), so the dead emitter is normally still at its index.
            if (i < layer.ItemCount && layer.Items[static_cast<size_t>(i)] == e)
                layer.RemoveAt(i, 0);
            else
                layer.Remove(e, false, 0);
        }
    return 1;
}

void GameObject::EndEmitters() {
    // Over copies of the layers: an ended emitter may still be dropped from
    // its layer by whatever its removal sets off.
    for (TListArray<ParticleEmitter>& layer : EmitterLayers)
        for (const std::shared_ptr<ParticleEmitter>& e : layer.ToArray())
            if (e) e->EndNow();
}

void GameObject::ClearEmitterLayers() {
    EndEmitters();
    for (TListArray<ParticleEmitter>& layer : EmitterLayers)
        layer.Clear();
}

uint8_t GameObject::HandOverEmitters() {
    // One carrier takes them all: an emitter that has already ended passes
    // the carrier on to the next.
    std::shared_ptr<PEDummy> carrier;
    for (TListArray<ParticleEmitter>& layer : EmitterLayers)
        for (int32_t i = layer.ItemCount - 1; i >= 0; --i) {
            if (i >= layer.ItemCount) continue;
            const std::shared_ptr<ParticleEmitter> e = layer.Items[static_cast<size_t>(i)];
            if (!e) continue;
            if (std::shared_ptr<PEDummy> d = e->HandOverToDummy(carrier)) carrier = d;
        }
    return 1;
}

int32_t GameObject::GetWidth() {
    const std::shared_ptr<TImage> image = GetImage();
    return image ? image->Width() : 1;
}

int32_t GameObject::GetHeight() {
    const std::shared_ptr<TImage> image = GetImage();
    return image ? image->Height() : 1;
}

int32_t GameObject::GetSize() {
    return std::max(GetWidth(), GetHeight());
}

float GameObject::GetSpeed() {
    return Motion.SpeedOf(XSpeed, YSpeed);
}

float GameObject::GetMoveAngle() {
    return Motion.MoveAngleOf(XSpeed, YSpeed);
}

uint8_t GameObject::SetActive(uint8_t flag) {
    if (Removed == 1) return 0;
    if (flag == 1 && UpdateState == 0) {
        ActiveListPlace = ActiveObjectList.AddLast(shared_from_this());
        ActiveObjectCount = ActiveObjectList.ItemCount;
        UpdateState = 1;
        ActiveListSortPending = 1;
        return 1;
    }
    if (flag == 0 && UpdateState == 1) {
        ActiveObjectList.RemoveNear(this, ActiveListPlace);
        ActiveObjectCount = ActiveObjectList.ItemCount;
        UpdateState = 0;
        return 1;
    }
    return 0;
}

void GameObject::DrawTurnedImage(const std::shared_ptr<TImage>& image, double x, double y, int frame,
                                 float* drawnX, float* drawnY) {
    if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
    SetRotation(SnapAngle(Angle, System.AngleStep));
    const float px = System.AllowFloatPixels == 1 ? static_cast<float>(x) : static_cast<float>(TruncToInt(x));
    const float py = System.AllowFloatPixels == 1 ? static_cast<float>(y) : static_cast<float>(TruncToInt(y));
    DrawImage(image, px, py, frame);
    SetRotation(0);
    SetBlend(BlendMode::Mask);
    if (drawnX) *drawnX = px;
    if (drawnY) *drawnY = py;
}

uint8_t GameObject::Push(float /*atX*/, float /*atY*/, float forceX, float forceY) {
    XSpeed += forceX / 10.0f;
    YSpeed += forceY / 10.0f;
    return 1;
}

uint8_t GameObject::SetFraction(int32_t index, uint8_t /*applyDefaults*/) {
    Fraction = index;
    return 1;
}

namespace {
// The step the sectors take when an object in one changes hands (none: no
// sectors to tell).
GameObject::ControlChangeStep ControlChangeInSector = nullptr;
} // namespace

void GameObject::SetControlChangeStep(ControlChangeStep step) {
    ControlChangeInSector = step;
}

uint8_t GameObject::SetControllingPlayer(const std::shared_ptr<Player>& player) {
    if (GetControllingPlayer() && player) return 0;
    ControllingPlayer = player;
    if (General.SectorsActive == 1 && ControlChangeInSector && !ParentSector.expired())
        ControlChangeInSector(*this);
    return 1;
}

std::shared_ptr<Camera> GameObject::GetCamera() {
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (cam && cam->FollowObject.get() == this) return cam;
    }
    return nullptr;
}

int32_t GameObject::Compare(const GameObject& other) const {
    if (&other == this) return 0;
    if (ZOrder != other.ZOrder) return ZOrder < other.ZOrder ? -1 : 1;
    if (iCreateNum != other.iCreateNum) return iCreateNum < other.iCreateNum ? -1 : 1;
    // Creation numbers are unique since the last world reset, so this means
    // corrupted world state: say so, and keep a strict order rather than end
    // the game.
    WriteLog("ERROR: ZOrder - iCreateNum equal.");
    return CreateSerial < other.CreateSerial ? -1 : 1;
}

GameObject::InstrumentSteps GameObject::Instruments;

namespace {
uint8_t RunStep(GameObject::InstrumentStep step, GameObject& obj, int32_t x, int32_t y, int32_t w, int32_t h,
                GUI_Common& panel) {
    return step ? step(obj, x, y, w, h, panel) : 1;
}
} // namespace

uint8_t GameObject::DrawRadar(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel) {
    return RunStep(Instruments.DrawRadar, *this, x, y, w, h, panel);
}
uint8_t GameObject::UpdateRadar(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel) {
    return RunStep(Instruments.UpdateRadar, *this, x, y, w, h, panel);
}
uint8_t GameObject::DrawWeaponStatus(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel) {
    return RunStep(Instruments.DrawWeaponStatus, *this, x, y, w, h, panel);
}
uint8_t GameObject::UpdateWeaponStatus(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel) {
    return RunStep(Instruments.UpdateWeaponStatus, *this, x, y, w, h, panel);
}
uint8_t GameObject::DrawScanner(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel) {
    return RunStep(Instruments.DrawScanner, *this, x, y, w, h, panel);
}
uint8_t GameObject::UpdateScanner(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel) {
    return RunStep(Instruments.UpdateScanner, *this, x, y, w, h, panel);
}

void GameObject::RunInstrument(Instrument instrument, int32_t x, int32_t y, int32_t w, int32_t h,
                               const std::shared_ptr<GameObject>& obj, GUI_Common& panel) {
    if (obj) ((*obj).*instrument)(x, y, w, h, panel);
}
void GameObject::DrawRadarOf(int32_t x, int32_t y, int32_t w, int32_t h,
                             const std::shared_ptr<GameObject>& obj, int32_t /*data*/, GUI_Common& panel) {
    RunInstrument(&GameObject::DrawRadar, x, y, w, h, obj, panel);
}
void GameObject::UpdateRadarOf(int32_t x, int32_t y, int32_t w, int32_t h,
                               const std::shared_ptr<GameObject>& obj, int32_t /*data*/, GUI_Common& panel) {
    RunInstrument(&GameObject::UpdateRadar, x, y, w, h, obj, panel);
}
void GameObject::DrawWeaponStatusOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                    const std::shared_ptr<GameObject>& obj, int32_t /*data*/,
                                    GUI_Common& panel) {
    RunInstrument(&GameObject::DrawWeaponStatus, x, y, w, h, obj, panel);
}
void GameObject::UpdateWeaponStatusOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                      const std::shared_ptr<GameObject>& obj, int32_t /*data*/,
                                      GUI_Common& panel) {
    RunInstrument(&GameObject::UpdateWeaponStatus, x, y, w, h, obj, panel);
}
void GameObject::DrawScannerOf(int32_t x, int32_t y, int32_t w, int32_t h,
                               const std::shared_ptr<GameObject>& obj, int32_t /*data*/, GUI_Common& panel) {
    RunInstrument(&GameObject::DrawScanner, x, y, w, h, obj, panel);
}
void GameObject::UpdateScannerOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::shared_ptr<GameObject>& obj, int32_t /*data*/,
                                 GUI_Common& panel) {
    RunInstrument(&GameObject::UpdateScanner, x, y, w, h, obj, panel);
}

// ---- The world update ----------------------------------------------------------

void GameObject::UpdatePass() {
    // The clock is read where the kind changes, not around every object: a
    // crowd of containers spent a tenth of its frame reading it, and a run's
    // time is the sum of its objects' times all the same.
    int section = -1;
    int32_t start = 0;
    const auto switchTo = [&section, &start](int next) {
        if (next == section) return;
        const int32_t now = Millisecs();
        if (section >= 0) ProfileTimes[static_cast<size_t>(section)] += now - start;
        section = next;
        start = now;
    };
    WalkDown(ActiveObjectList, [&switchTo](GameObject& obj) {
        switchTo(ProfileSectionOf(obj.GetObjectKind()));
        obj.Update();
    });
    switchTo(-1);
}

namespace {
// The ship-ship contact pass the ships registered (none: no pass).
GameObject::ContactStep ShipShipStep = nullptr;
} // namespace

namespace {
// The query indexes of kinds 1 to 4, at their kind's number.
std::array<GameObject::KindIndex, 5> KindIndexes;
} // namespace

void GameObject::SetKindIndex(ObjectKind kind, const KindIndex& index) {
    const auto at = static_cast<size_t>(kind);
    if (at >= 1 && at < KindIndexes.size()) KindIndexes[at] = index;
}

std::shared_ptr<UpdateGrid> GameObject::KindGrid(ObjectKind kind) {
    const auto at = static_cast<size_t>(kind);
    if (at >= KindIndexes.size() || !KindIndexes[at].Grid) return nullptr;
    return *KindIndexes[at].Grid;
}

int32_t GameObject::KindActiveCount(ObjectKind kind) {
    const auto at = static_cast<size_t>(kind);
    if (at >= KindIndexes.size() || !KindIndexes[at].ActiveCount) return 0;
    return KindIndexes[at].ActiveCount();
}

GameObject* GameObject::KindActiveAt(ObjectKind kind, int32_t index) {
    const auto at = static_cast<size_t>(kind);
    if (at >= KindIndexes.size() || !KindIndexes[at].ActiveAt) return nullptr;
    return KindIndexes[at].ActiveAt(index);
}

int32_t GameObject::KindMaxColRadius(ObjectKind kind) {
    const auto at = static_cast<size_t>(kind);
    if (at >= KindIndexes.size() || !KindIndexes[at].MaxColRadius) return 0;
    return *KindIndexes[at].MaxColRadius;
}

void GameObject::SetShipShipStep(ContactStep step) {
    ShipShipStep = step;
}

int32_t GameObject::ShipShipPass() {
    return ShipShipStep ? ShipShipStep() : 0;
}

uint8_t GameObject::DrawAll(const std::shared_ptr<Camera>& camera) {
    // As the world walk, the objects and the emitters they carry are asked
    // for a few places ahead: the list is in draw order, not in memory order.
    const auto ahead = [](int32_t i, int32_t places) -> const GameObject* {
        const int64_t at = int64_t{i} + places;
        return at < ActiveObjectList.ItemCount ? ActiveObjectList.Items[static_cast<size_t>(at)].get()
                                               : nullptr;
    };
    for (int32_t i = 0; i < ActiveObjectList.ItemCount; ++i) {
        PrefetchWalk(ahead, i);
        const std::shared_ptr<GameObject> obj = ActiveObjectList.Items[static_cast<size_t>(i)];
        if (!obj) continue;
        const ObjectKind kind = obj->GetObjectKind();
        // Background objects are drawn by the camera from their own list.
        if (kind == ObjectKind::BGObject || kind == ObjectKind::BGStaticLayer) continue;
        obj->Draw(camera);
    }
    return 1;
}

// ---- World queries -------------------------------------------------------------

namespace {
bool IsQueryKind(uint8_t kind) {
    return kind >= 1 && kind <= 4;
}
} // namespace

std::shared_ptr<GameObject> GameObject::FindByKind(uint8_t kind, int32_t x, int32_t y, int32_t maxDist,
                                                   const GameObject* after) {
    bool passed = after == nullptr;
    for (int32_t i = 0; i < ActiveObjectList.ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = ActiveObjectList.Items[static_cast<size_t>(i)];
        if (!obj) continue;
        if (!passed) {
            passed = obj.get() == after;
            continue;
        }
        if (IsQueryKind(kind) && static_cast<uint8_t>(obj->GetObjectKind()) != kind) continue;
        if (maxDist != -1) {
            const double dx = static_cast<double>(obj->XPos) - x, dy = static_cast<double>(obj->YPos) - y;
            if (!(std::sqrt(dx * dx + dy * dy) <= maxDist)) continue;
        }
        return obj;
    }
    return nullptr;
}

namespace {
// Calls found(obj, ref) for every active object of the kind inside the
// rectangle, ref being the list's or the grid's own shared pointer to it:
// a visitor that only reads takes no reference of its own. A found that
// answers a bool ends the walk with false. Without refs found gets a null
// ref where the kind's index knows its objects only as plain pointers, and
// no reference is made for it.
template <bool kRefs = true, class Found>
void ForEachInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h, Found&& found) {
    const double left = x, top = y, right = static_cast<double>(x) + w, bottom = static_cast<double>(y) + h;
    auto inside = [left, top, right, bottom](const GameObject& obj) {
        return left <= obj.XPos && obj.XPos <= right && top <= obj.YPos && obj.YPos <= bottom;
    };
    bool going = true;
    auto take = [&](GameObject& obj, const auto& ref) {
        if constexpr (std::is_same_v<decltype(found(obj, ref)), bool>)
            going = found(obj, ref);
        else
            found(obj, ref);
        return going;
    };
    auto fromList = [&](const auto& list) {
        for (int32_t i = 0; i < list.ItemCount && going; ++i)
            if (const auto& obj = list.Items[static_cast<size_t>(i)]; obj && inside(*obj)) take(*obj, obj);
    };
    // Candidates are looked at in place. The position comes first: most
    // candidates of a cell lie outside the rectangle, and the position and
    // the state flags sit in different cache lines of the object.
    auto consider = [&](const std::shared_ptr<UpdateObject>& c) {
        auto* obj = static_cast<GameObject*>(c.get());
        return obj == nullptr || !inside(*obj) || !ActiveInGrid(*obj) || take(*obj, c);
    };
    auto fromGrid = [&](const std::shared_ptr<UpdateGrid>& grid) {
        if (!grid) return;
        if (!grid->InNearScope() || grid->CountRect(x, y, w, h) <= GameObject::kWholeCellsUpTo) {
            grid->VisitRect(x, y, w, h, consider);
            return;
        }
        // In a pass that reports every move: only the tiles near the
        // rectangle, grown by how far objects may have moved since.
        static thread_local std::vector<UpdateGrid::NearHit> hits;
        const size_t first = hits.size(); // a nested query appends after the outer one's
        const double margin = grid->NearSlack();
        grid->GatherNear(x, y, w, h, static_cast<int64_t>(std::floor(std::min(left, right) - margin)),
                         static_cast<int64_t>(std::floor(std::min(top, bottom) - margin)),
                         static_cast<int64_t>(std::ceil(std::max(left, right) + margin)),
                         static_cast<int64_t>(std::ceil(std::max(top, bottom) + margin)), hits);
        for (size_t i = first; i < hits.size() && consider(*hits[i].Ref); ++i) {
        }
        hits.resize(first);
    };
    if (kind == 0) {
        fromList(GameObject::ActiveObjectList);
        return;
    }
    if (kind >= KindIndexes.size()) return;
    const GameObject::KindIndex& index = KindIndexes[kind];
    if (index.Grid) {
        fromGrid(*index.Grid);
    } else if (index.ActiveCount && index.ActiveAt) {
        for (int32_t i = 0; i < index.ActiveCount() && going; ++i)
            if (GameObject* obj = index.ActiveAt(i); obj && inside(*obj)) {
                if constexpr (kRefs)
                    take(*obj, obj->shared_from_this());
                else
                    take(*obj, nullptr);
            }
    }
}
} // namespace

std::shared_ptr<TListArray<GameObject>> GameObject::GetObjectsInRect(uint8_t kind, int32_t x, int32_t y,
                                                                     int32_t w, int32_t h) {
    auto result = TListArray<GameObject>::Create(20);
    ForEachInRect(kind, x, y, w, h, [&result](GameObject&, const auto& ref) {
        result->AddLast(std::static_pointer_cast<GameObject>(ref));
    });
    return result;
}

std::shared_ptr<TListArray<GameObject>> GameObject::GetFirstObjectsInRect(uint8_t kind, int32_t x, int32_t y,
                                                                          int32_t w, int32_t h, int32_t most) {
    auto result = TListArray<GameObject>::Create(20);
    if (most <= 0) return result;
    ForEachInRect(kind, x, y, w, h, [&result, most](GameObject&, const auto& ref) {
        result->AddLast(std::static_pointer_cast<GameObject>(ref));
        return result->ItemCount < most;
    });
    return result;
}

void GameObject::CollectObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                      std::vector<std::shared_ptr<GameObject>>& out) {
    ForEachInRect(kind, x, y, w, h,
                  [&out](GameObject&, const auto& ref) { out.push_back(std::static_pointer_cast<GameObject>(ref)); });
}

void GameObject::CollectObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                      const std::function<bool(GameObject&)>& keep,
                                      std::vector<std::shared_ptr<GameObject>>& out) {
    ForEachInRect(kind, x, y, w, h, [&keep, &out](GameObject& obj, const auto& ref) {
        if (keep(obj)) out.push_back(std::static_pointer_cast<GameObject>(ref));
    });
}

void GameObject::PeekObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                   std::vector<GameObject*>& out) {
    ForEachInRect<false>(kind, x, y, w, h, [&out](GameObject& obj, const auto&) { out.push_back(&obj); });
}

void GameObject::VisitObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                    const std::function<void(GameObject&)>& visit) {
    ForEachInRect<false>(kind, x, y, w, h, [&visit](GameObject& obj, const auto&) { visit(obj); });
}

bool GameObject::AnyObjectInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::function<bool(const GameObject&)>& test) {
    bool any = false;
    ForEachInRect<false>(kind, x, y, w, h, [&](GameObject& obj, const auto&) {
        any = test(obj);
        return !any;
    });
    return any;
}

std::shared_ptr<GameObject> GameObject::GetNearest(int32_t x, int32_t y, int32_t& dist,
                                                   const GameObject* exclude) {
    std::shared_ptr<GameObject> best;
    double bestSq = 0;
    for (int32_t i = 0; i < ActiveObjectList.ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = ActiveObjectList.Items[static_cast<size_t>(i)];
        if (!obj || obj.get() == exclude) continue;
        const double dx = static_cast<double>(obj->XPos) - x, dy = static_cast<double>(obj->YPos) - y;
        const double sq = dx * dx + dy * dy;
        if (!best || sq < bestSq) {
            best = obj;
            bestSq = sq;
        }
    }
    dist = best ? TruncToInt(std::sqrt(bestSq)) : 0;
    return best;
}

void GameObject::SortActiveList() {
    // The draw order is by layer, then creation number, which no two objects
    // share: the list sorted last frame with this frame's activations
    // appended is merged into that one order, the key of each object read
    // once, where a full sort compared each many times (a crowd's list of
    // thousands is sorted every frame). Two objects alike mean a broken
    // world: the full sort then reports them as ever.
    const bool merged = ActiveObjectList.SortByUniqueKeys([](const GameObject& obj) {
        return int64_t{obj.ZOrder} * (int64_t{1} << 32) + (int64_t{obj.iCreateNum} - INT32_MIN);
    });
    if (!merged) ActiveObjectList.Sort(true);
    for (int32_t i = 0; i < ActiveObjectList.ItemCount; ++i)
        if (GameObject* obj = ActiveObjectList.Items[static_cast<size_t>(i)].get()) obj->ActiveListPlace = i;
}

void GameObject::SortBGObjectList() {
    BGObjectDrawList.Sort(true);
}
