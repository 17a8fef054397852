/*
 * Keeps areas of the world populated. A generator draws object types by weight, places the objects
 * in its rectangle or around a camera and replaces those that drift off; a radar jam gathers the
 * ships near it and weakens a factor by distance. SetActive makes the first fill, then Update runs
 * CheckObjects or CheckShips whenever the check delay has passed. ObjectList and each object's
 * AreaLinks mirror each other and are joined in AddObject. CameraLocal picks the mode: 0 for the
 * whole area, 1 for the part of a view inside it, 2 for the camera's distance. Ships and
 * commodities need a maker from SetMaker before they can spawn.
 */
#include "world/SpecialArea.h"

#include "core/GameState.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "types/CommodityTypes.h"
#include "types/ShipTypes.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"

#include <algorithm>
#include <array>
#include <cmath>

// An area is in the first list from Create to Remove, in the second while it is active.
TListArray<GameObject> AllAreaList(50);
TListArray<GameObject> ActiveAreaList(50);

namespace {

// The position of a name is the number of its kind, for TypeFromName and TypeName alike, so the
// order must not change.
const std::array<std::string, 4> kKindNames{"BGObjectGenerator", "ShipGenerator", "CommodityGenerator",
                                            "RadarJam"};

// A placement that finds no spot out of every view after this many tries
// keeps the last one and fades the object in.
constexpr int kPlacementTries = 51;

// A rectangle in world units, wide enough for any sum of data values.
struct Rect {
    int64_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// The part of the world a camera shows.
Rect ViewOf(const Camera& cam) {
    // The camera's position is the middle of its view: at 1000, 500 with 640 by 480 the view
    // starts at 680, 260.
    return {TruncToInt(static_cast<double>(cam.XPos) - cam.RenderWidth / 2),
            TruncToInt(static_cast<double>(cam.YPos) - cam.RenderHeight / 2), cam.RenderWidth,
            cam.RenderHeight};
}

// The area of the overlap of two rectangles; 0 when they do not overlap.
int64_t OverlapArea(const Rect& a, const Rect& b) {
    const int64_t w = std::min(a.Left + a.Width, b.Left + b.Width) - std::max(a.Left, b.Left);
    const int64_t h = std::min(a.Top + a.Height, b.Top + b.Height) - std::max(a.Top, b.Top);
    // Both sides are tested because two negative ones, from rectangles apart in both directions,
    // would multiply to a positive area. Spans of 0 to 100 and 60 to 200 overlap by 100 - 60 = 40.
    return w > 0 && h > 0 ? w * h : 0;
}

int64_t ViewArea(const Camera& cam) {
    return int64_t{cam.RenderWidth} * cam.RenderHeight;
}

// The makers of the generators' kinds, at the generator's number.
std::array<SpecialArea::Maker, 3> Makers;

// How far a new object keeps from the ships already in space (0: none).
int64_t ShipSeparation(int32_t generator, const GameObject& obj) {
    const SpecialArea::Maker& maker = Makers[static_cast<size_t>(generator)];
    // A kind without this function gets 0, and its objects are then placed without looking for
    // ships.
    return maker.Separation ? maker.Separation(obj) : 0;
}

// Whether a ship other than obj lies in the square of half-side sep around (x, y).
// A generator filling a crowded area asks this many times a frame: the
// search stops at the first other ship instead of walking the crowd.
bool FindsShip(const GameObject& obj, int64_t x, int64_t y, int64_t sep) {
    // For a sep of 100 around 500, 500 the square starts at 400, 400 and is 200 wide. obj has to
    // be left out, or it could find itself and refuse every spot.
    return GameObject::AnyObjectInRect(1, SaturateToInt(x - sep), SaturateToInt(y - sep),
                                       SaturateToInt(2 * sep), SaturateToInt(2 * sep),
                                       [&obj](const GameObject& other) { return &other != &obj; });
}

// The test reads the object's own position, so a caller that tries a spot writes it to XPos and
// YPos first.
bool SomeCameraShows(GameObject& obj, int32_t margin) {
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (cam && cam->IsObjectVisible(obj, margin) == 1) return true;
    }
    return false;
}

} // namespace

void SpecialArea::SetMaker(int32_t kind, const Maker& maker) {
    if (kind >= 0 && static_cast<size_t>(kind) < Makers.size()) Makers[static_cast<size_t>(kind)] = maker;
}

std::shared_ptr<SpecialArea> SpecialArea::Create(int32_t kind, int32_t x, int32_t y, int32_t width,
                                                 int32_t height) {
    auto area = std::make_shared<SpecialArea>();
    GameObject::Join(area);
    AllAreaList.AddLast(area);
    area->TypeIndex = kind;
    area->XPos = static_cast<float>(x);
    area->YPos = static_cast<float>(y);
    area->Width = width;
    area->Height = height;
    // Update kills an area whose armor is 0 or less, so a new one needs some.
    area->Armor = 1.0f;
    area->ObjectList = TListArray<GameObject>(50);
    int32_t types = 0;
    if (kind == BGObjectGenerator) types = BGObject::TypeCount();
    if (kind == ShipGenerator) types = ShipTypes::TypeCount();
    if (kind == CommodityGenerator) types = CommodityTypes::TypeCount();
    // One weight per type of the kind, 0 until set. A radar jam gets an empty list, and
    // SpawnObject refuses to work with one.
    area->TypeList.assign(static_cast<size_t>(types), 0);
    // Higher than practically any delay, so that the first Update checks the objects at once
    // instead of waiting for a whole delay.
    area->ObjectListCheckTimer = 2147483648.0f;
    return area;
}

uint8_t SpecialArea::IsTypeName(std::string_view text) {
    return TypeFromName(text) >= 0 ? 1 : 0;
}

int32_t SpecialArea::TypeFromName(std::string_view text) {
    for (size_t i = 0; i < kKindNames.size(); ++i)
        if (EqualsNoCase(text, kKindNames[i])) return static_cast<int32_t>(i);
    return -1;
}

std::string SpecialArea::TypeName(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(kKindNames.size())) return "";
    return kKindNames[static_cast<size_t>(kind)];
}

// The gate of AddObject. A ship generator and a radar jam both take ships, but they part with them
// differently (see ReleaseObject).
bool SpecialArea::Holds(const GameObject& object) const {
    const ObjectKind kind = object.GetObjectKind();
    switch (TypeIndex) {
    case BGObjectGenerator:
        return kind == ObjectKind::BGObject || kind == ObjectKind::BGStaticLayer;
    case CommodityGenerator:
        return kind == ObjectKind::Commodity;
    case ShipGenerator:
    case RadarJam:
        return kind == ObjectKind::Ship;
    default:
        return false;
    }
}

// A type outside the list weighs 0, which makes CheckObjects treat its objects as no longer
// wanted.
int32_t SpecialArea::WeightOf(int32_t type) const {
    if (type < 0 || static_cast<size_t>(type) >= TypeList.size()) return 0;
    return TypeList[static_cast<size_t>(type)];
}

uint8_t SpecialArea::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // This has to run before the base Remove, while Removed is still 0. A generator takes its
    // objects with it; the ships of a radar jam are merely unlinked.
    if (Removed == 0) {
        ActiveAreaList.Remove(this, false, 0);
        AllAreaList.Remove(this, false, 0);
        ReleaseAllObjects();
    }
    return GameObject::Remove();
}

// An area has no death to play out: it is marked dead and removed within the same call.
uint8_t SpecialArea::Kill(int32_t /*sequence*/) {
    Armor = 0;
    if (CurrentDeathSequence == 0) CurrentDeathSequence = 1;
    Remove();
    return 1;
}

// Hits do not hurt an area: Armor stays as it is, and the answer is 1 all the same.
uint8_t SpecialArea::Damage(float /*amount*/, int32_t /*warheadType*/,
                            const std::shared_ptr<GameObject>& /*source*/, float /*hitOffsetX*/,
                            float /*hitOffsetY*/, float /*hitAngle*/,
                            const std::shared_ptr<CustomSound>& /*hitSound*/, float /*hitSoundVolume*/) {
    return 1;
}

uint8_t SpecialArea::Reactivate(uint8_t flag) {
    if (UpdateState == 1 && flag == 1) {
        // The state goes back to 0 first, so that SetActive starts from an inactive area and goes
        // through its whole activation.
        UpdateState = 0;
        SetActive(1);
    }
    return 1;
}

// Hands over the settings and the running check timer. ObjectList, the coverage and the camera
// weights are not copied here, as they belong to the area that worked them out.
uint8_t SpecialArea::CopyAreaTo(SpecialArea& target) {
    CopyTo(target);
    target.Width = Width;
    target.Height = Height;
    target.DefaultCount = DefaultCount;
    target.TypeList = TypeList;
    target.ObjectListCheckDelay = ObjectListCheckDelay;
    target.ObjectListCheckTimer = ObjectListCheckTimer;
    target.CameraLocal = CameraLocal;
    target.CameraLocalRange = CameraLocalRange;
    return 1;
}

// Height serves as the inner radius and Width as the outer one. With 1000 and 400 the span is 600:
// a distance of 300 gives 1, 700 gives (600 - 300) / 600 = 0.5, and 1000 or more gives 0.
double SpecialArea::Closeness(int32_t distance) const {
    const int64_t span = int64_t{Width} - Height;
    // Without room between the two radii the closeness is a step: full
    // within Height, nothing beyond.
    if (span <= 0) return distance <= Height ? 1.0 : 0.0;
    const int64_t beyond = std::max<int64_t>(0, int64_t{distance} - Height);
    return static_cast<double>(std::max<int64_t>(0, span - beyond)) / static_cast<double>(span);
}

int32_t SpecialArea::GetTargetCount() {
    if (TypeIndex == RadarJam || CameraLocal == 0) return DefaultCount;
    // The coverage is worked out anew when its timer has run out, and Update takes the frame time
    // off that timer. Until then the kept value answers, which matters because the fill loops ask
    // for each object.
    if (!(CoverageTimer > 0)) {
        Coverage = 0;
        const Rect area{TruncToInt(XPos - static_cast<double>(Width / 2)),
                        TruncToInt(YPos - static_cast<double>(Height / 2)), Width, Height};
        int64_t allViews = 0;
        for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
            const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
            if (cam && cam->RenderWidth > 0 && cam->RenderHeight > 0) allViews += ViewArea(*cam);
        }
        for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
            const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
            if (!cam) continue;
            const Rect view = ViewOf(*cam);
            // The share of this view that others see as well, so that two
            // cameras looking at the same place count once.
            double share = 0;
            if (Camera::CameraList.ItemCount > 1 && allViews > 0) {
                int64_t shared = 0;
                for (int32_t j = 0; j < Camera::CameraList.ItemCount; ++j) {
                    const std::shared_ptr<Camera>& other = Camera::CameraList.Items[static_cast<size_t>(j)];
                    if (other && j != i) shared += OverlapArea(ViewOf(*other), view);
                }
                share = static_cast<double>(shared) / (2.0 * static_cast<double>(allViews));
            }
            // Each camera adds the part of its view that lies in the area: a view half inside adds
            // 0.5, and a DefaultCount of 20 then asks for 10 objects. Several cameras can bring
            // the sum above 1.
            if (CameraLocal == 1) {
                const int64_t inside = OverlapArea(view, area);
                if (inside > 0 && ViewArea(*cam) > 0)
                    Coverage = static_cast<float>(Coverage + static_cast<double>(inside) / ViewArea(*cam));
            } else if (CameraLocal == 2) {
                const int32_t d =
                    ApproxDistance(TruncToInt(std::fabs(static_cast<double>(XPos) - cam->XPos)),
                                   TruncToInt(std::fabs(static_cast<double>(YPos) - cam->YPos)));
                // The lower bound of 0 keeps a distant camera from taking away what a nearer one
                // has added.
                Coverage = static_cast<float>(Coverage + std::max(0.0, Closeness(d) - share));
            }
        }
        // A coverage that rounds up, such as 0.7, is looked at again after SmallSADCDelay; 0, 0.3
        // and 1 wait for BigSADCDelay.
        CoverageTimer = static_cast<float>(Round(Coverage) - static_cast<double>(Coverage) >= 0.0001
                                               ? General.SmallSADCDelay
                                               : General.BigSADCDelay);
    }
    return Round(static_cast<double>(DefaultCount) * Coverage);
}

int32_t SpecialArea::FillTarget() {
    return std::min(GetTargetCount(), CreationCaps::LiveCap(CreationKind::AreaObject));
}

// DefaultCount is the strength of the jam in percent, and a factor of 1 means no jamming. With 80,
// Width 1000 and Height 400, a distance of 300 gives 0.2, 700 gives 0.6 and 1000 gives 1. The
// result stays within 0 to 1 as long as DefaultCount is from 0 to 100.
float SpecialArea::GetRadarJamFactor(const GameObject* object) {
    if (object == nullptr || TypeIndex != RadarJam) return 1.0f;
    const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - object->XPos),
                                     TruncToInt(static_cast<double>(YPos) - object->YPos));
    // The share of the jamming that is left: 0 within Height, growing to 1
    // at Width (a step without room between the two).
    const double outside = 1 - Closeness(d);
    return static_cast<float>(1 - DefaultCount * 0.01 * (1 - outside));
}

std::shared_ptr<Camera> SpecialArea::PickCamera() {
    const int32_t cameras = Camera::CameraList.ItemCount;
    if (cameras == 0) return nullptr;
    // A single camera is taken without weighing it; whether it is near enough has already shown in
    // the target count.
    if (cameras == 1) return Camera::CameraList.Items[0];
    if (CameraLocal == 0) return nullptr;
    // A fill picks a camera for each object, so the weights are worked out once per frame and kept
    // for the other picks of that frame.
    if (CameraWeightFrame != FrameNumber || !CameraWeights) {
        CameraWeightFrame = FrameNumber;
        CameraWeightSum = 0;
        CameraWeights = TListArray<SortObject>::Create(5);
        const Rect area{TruncToInt(XPos - static_cast<double>(Width / 2)),
                        TruncToInt(YPos - static_cast<double>(Height / 2)), Width, Height};
        for (int32_t i = 0; i < cameras; ++i) {
            const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
            if (!cam) continue;
            // The weight runs from 0 to 100 and uses the same measure as GetTargetCount, so
            // cameras that call for more objects also get more of them.
            int32_t key = 0;
            if (CameraLocal == 2) {
                const int32_t d =
                    ApproxDistance(TruncToInt(std::fabs(static_cast<double>(XPos) - cam->XPos)),
                                   TruncToInt(std::fabs(static_cast<double>(YPos) - cam->YPos)));
                key = Round(100 * Closeness(d));
            } else if (CameraLocal == 1) {
                const int64_t inside = OverlapArea(ViewOf(*cam), area);
                if (inside > 0 && ViewArea(*cam) > 0)
                    key = Round(100.0 * static_cast<double>(inside) / static_cast<double>(ViewArea(*cam)));
            }
            CameraWeightSum += key;
            CameraWeights->AddLast(std::make_shared<SortObject>(key, cam));
        }
        CameraWeights->Sort(false);
    }
    int64_t r = Rand(1, CameraWeightSum);
    // With weights 70 and 30, a draw of 70 leaves 0 and takes the first camera; a draw of 75
    // leaves 5, then -25, and takes the second. The order of the list does not change these odds.
    for (int32_t i = 0; i < CameraWeights->ItemCount; ++i) {
        const std::shared_ptr<SortObject>& weight = CameraWeights->Items[static_cast<size_t>(i)];
        if (!weight) continue;
        r -= weight->Key;
        if (r < 1) return std::static_pointer_cast<Camera>(weight->Obj);
    }
    return nullptr;
}

uint8_t SpecialArea::AddObject(const std::shared_ptr<GameObject>& object) {
    if (!object || object->Removed == 1 || !Holds(*object)) return 0;
    // An object already linked to this area is refused. CheckShips relies on this, as it offers
    // the ships nearby again at each check.
    if (object->AreaLinks.IndexOf(this) >= 0) return 0;
    ObjectList.AddLast(object);
    object->AreaLinks.AddLast(std::static_pointer_cast<SpecialArea>(shared_from_this()));
    return 1;
}

uint8_t SpecialArea::ReleaseObject(const std::shared_ptr<GameObject>& object) {
    if (!object || !ObjectList.Remove(object, false, 1)) return 1;
    // Ships in a radar jam go on living and lose just the link; what a generator holds leaves the
    // game. An object that is not in the list is left alone, also with the answer 1.
    if (TypeIndex == RadarJam)
        object->AreaLinks.Remove(this, false, 1);
    else
        object->Remove();
    return 1;
}

uint8_t SpecialArea::ReleaseAllObjects() {
    const std::shared_ptr<GameObject> keep = shared_from_this();
    for (int32_t i = ObjectList.ItemCount - 1; i >= 0; --i) {
        // The index is tested again in case a removal has shortened the list meanwhile. The copy
        // taken below keeps the object alive through its own Remove.
        if (i >= ObjectList.ItemCount) continue;
        const std::shared_ptr<GameObject> object = ObjectList.Items[static_cast<size_t>(i)];
        if (!object) continue;
        if (TypeIndex == RadarJam)
            object->AreaLinks.Remove(this, false, 1);
        else
            object->Remove();
    }
    ObjectList.Clear();
    return 1;
}

uint8_t SpecialArea::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    if (flag == 1) {
        ActiveAreaList.AddLast(shared_from_this());
        // A loaded game brings its areas' objects along.
        const bool loaded = CurrentGameState == 2 && ObjectList.ItemCount > 0;
        // The first fill may place objects in view, unlike the refills of CheckObjects. The loop
        // must stop when a spawn fails, since the count would then not rise and the loop would not
        // end.
        if (IsGenerator() && !loaded)
            while (ObjectList.ItemCount < FillTarget())
                if (SpawnObject(1) == 0) break;
    } else {
        // Leaving the active list may drop a reference this area lives by, and its objects still
        // have to be released.
        const std::shared_ptr<GameObject> keep = shared_from_this();
        ActiveAreaList.Remove(this, false, 0);
        ReleaseAllObjects();
    }
    return 1;
}

void SpecialArea::CheckObjects() {
    const int32_t cameras = Camera::CameraList.ItemCount;
    for (int32_t i = ObjectList.ItemCount - 1; i >= 0; --i) {
        if (i >= ObjectList.ItemCount) continue;
        const std::shared_ptr<GameObject> obj = ObjectList.Items[static_cast<size_t>(i)];
        if (!obj || obj->Removed == 1) {
            ObjectList.RemoveAt(i, 0);
            continue;
        }
        // An object that is no longer active is removed whatever its place, even in view.
        if (obj->UpdateState == 0) {
            obj->Remove(); // it leaves the list at a later check
            continue;
        }
        // In this mode the rectangle decides, with both edges belonging to it; in the others the
        // distance to the cameras' views does.
        if (CameraLocal == 0) {
            const double x = obj->XPos, y = obj->YPos;
            bool out =
                x < XPos - static_cast<double>(Width / 2) || x > XPos + static_cast<double>(Width / 2) ||
                y < YPos - static_cast<double>(Height / 2) || y > YPos + static_cast<double>(Height / 2);
            if (!out && WeightOf(obj->TypeIndex) == 0) {
                // Objects of a type the area no longer wants go at an average
                // rate that does not depend on the delay (0 counts as 1).
                const int32_t delay = ObjectListCheckDelay == 0 ? 1 : ObjectListCheckDelay;
                // With a delay of 100 the draw runs to 50, a chance of 1 in 100 per check; with a
                // delay of 10 it runs to 500, 1 in 1000, but the checks come ten times as often.
                out = Rnd(0.0f, static_cast<float>(5000 / delay)) <= 0.5f;
            }
            // An object that should go waits until no camera shows it, so that it does not vanish
            // before a player's eyes.
            if (out && !SomeCameraShows(*obj, 0)) obj->Remove();
        } else {
            // With several cameras the margin is drawn anew for each object and check: one in view
            // is kept, while one just outside goes sooner or later, the likelier the farther out
            // it is.
            const int32_t margin = cameras == 1 ? CameraLocalRange : Rand(0, CameraLocalRange);
            if (!SomeCameraShows(*obj, margin)) obj->Remove();
        }
    }
    // An object removed above that is still listed counts here, so its replacement may come at a
    // later check. New objects are to be placed out of view.
    while (ObjectList.ItemCount < FillTarget())
        if (SpawnObject(0) == 0) break;
}

void SpecialArea::CheckShips() {
    for (int32_t i = ObjectList.ItemCount - 1; i >= 0; --i) {
        if (i >= ObjectList.ItemCount) continue;
        const std::shared_ptr<GameObject> ship = ObjectList.Items[static_cast<size_t>(i)];
        if (!ship || ship->Removed == 1) {
            ObjectList.RemoveAt(i, 0);
            continue;
        }
        // Ships are let go outside the square that is searched below, Width to each side, so a
        // ship is not dropped and taken up again in the same check. Width is also where Closeness
        // reaches 0.
        if (std::fabs(static_cast<double>(ship->XPos) - XPos) > Width ||
            std::fabs(static_cast<double>(ship->YPos) - YPos) > Width || ship->UpdateState == 0)
            ReleaseObject(ship);
    }
    // Doubled in 64 bits, because twice a large Width would overflow an int32_t.
    const int32_t side = SaturateToInt(2 * int64_t{Width});
    const std::shared_ptr<TListArray<GameObject>> near =
        GameObject::GetObjectsInRect(1, TruncToInt(static_cast<double>(XPos) - Width),
                                     TruncToInt(static_cast<double>(YPos) - Width), side, side);
    for (int32_t i = 0; i < near->ItemCount; ++i)
        AddObject(near->Items[static_cast<size_t>(i)]);
}

uint8_t SpecialArea::Update() {
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // An area stays where it is: a speed it was given from elsewhere is cleared each frame.
    XSpeed = YSpeed = TurnSpeed = 0;
    const float dt = FrameTimerStep();
    if (IsGenerator()) {
        CoverageTimer -= dt;
        ObjectListCheckTimer += dt;
        if (ObjectListCheckTimer > static_cast<float>(ObjectListCheckDelay)) {
            // Reset before the check. After a long frame there is one check, not several to catch
            // up.
            ObjectListCheckTimer = 0;
            CheckObjects();
        }
    } else if (TypeIndex == RadarJam) {
        ObjectListCheckTimer += dt;
        if (ObjectListCheckTimer > static_cast<float>(ObjectListCheckDelay)) {
            ObjectListCheckTimer = 0;
            CheckShips();
        }
    }
    // Removed is tested so that an area removed earlier is not killed a second time. keep holds
    // the area until the return, since Kill takes it out of its lists.
    if (Removed == 0 && (CurrentDeathSequence != 0 || Armor <= 0)) Kill(0);
    return 1;
}

int32_t SpecialArea::DrawWeightedType() const {
    // The first type whose running sum reaches the draw.
    int64_t total = 0;
    for (int32_t w : TypeList)
        total += w;
    // With weights 2, 0 and 3 the draw is from 1 to 5: 1 and 2 give type 0, while 3 goes 1, 1, -2
    // and gives type 2. A type of weight 0 leaves the remainder as it is and is passed over.
    int64_t r = Rand(1, SaturateToInt(total));
    for (size_t i = 0; i < TypeList.size(); ++i) {
        r -= TypeList[i];
        if (r <= 0) return static_cast<int32_t>(i);
    }
    return 0;
}

SpecialArea::Placement SpecialArea::PlaceInArea(GameObject& obj, uint8_t inView, int64_t size, double p,
                                                int64_t sep) const {
    Placement at;
    const int64_t fullL = TruncToInt(static_cast<double>(XPos) - Width / 2);
    const int64_t fullR = TruncToInt(static_cast<double>(XPos) + Width / 2);
    const int64_t fullT = TruncToInt(static_cast<double>(YPos) - Height / 2);
    const int64_t fullB = TruncToInt(static_cast<double>(YPos) + Height / 2);
    int64_t L = fullL, R = fullR, T = fullT, B = fullB;
    // A fill with nobody looking (in view allowed, or no camera at all) uses
    // the whole rectangle; otherwise the views and the object's size cut it.
    const bool outOfView = inView == 0 && Camera::CameraList.ItemCount > 0;
    if (outOfView) {
        // Each view that overlaps the rectangle cuts it down to the side
        // with the larger margin.
        for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
            const std::shared_ptr<Camera>& c = Camera::CameraList.Items[static_cast<size_t>(i)];
            if (!c) continue;
            // An object of parallax p stays in view over a stretch 1/p as wide: at 0.5 a view of
            // 640 reaches 640 to each side of the camera instead of 320.
            const int64_t vl = TruncToInt(c->XPos - c->RenderWidth / (2 * p));
            const int64_t vr = TruncToInt(c->XPos + c->RenderWidth / (2 * p));
            const int64_t vt = TruncToInt(c->YPos - c->RenderHeight / (2 * p));
            const int64_t vb = TruncToInt(c->YPos + c->RenderHeight / (2 * p));
            // Tested against what earlier views have left, so a view of a part already cut away
            // changes nothing.
            if (vl > R || vr < L || vt > B || vb < T) continue;
            // The cut is made along the longer side. From 0 to 1000 with a view from 300 to 500
            // the margins are 300 and 500, so 500 to 1000 stays; a size of 50 then makes it 550 to
            // 950.
            if (Width > Height) {
                const int64_t a = std::min<int64_t>(vl - L, Width), b = std::min<int64_t>(R - vr, Width);
                if (a >= b)
                    R = vl;
                else
                    L = vr;
            } else {
                const int64_t a = std::min<int64_t>(vt - T, Height), b = std::min<int64_t>(B - vb, Height);
                if (a >= b)
                    B = vt;
                else
                    T = vb;
            }
        }
        L += size;
        T += size;
        R -= size;
        B -= size;
        // No room left out of view: anywhere in the area, fading in.
        if (L >= R) {
            L = fullL;
            R = fullR;
            at.Fade = true;
        }
        if (T >= B) {
            T = fullT;
            B = fullB;
            at.Fade = true;
        }
    }
    at.X = Rand(SaturateToInt(L), SaturateToInt(R));
    at.Y = Rand(SaturateToInt(T), SaturateToInt(B));
    if (sep > 0) {
        // A ship made on top of another would be pushed out and damaged by
        // the ship pass: it steps aside, a step of sep to 2 sep each way (the
        // size drawn before the sign), while it finds a ship or the last step
        // took it into view.
        bool seen = false;
        // seen is part of the condition because a step can clear the ships and yet land in view.
        // When the tries run out, the last spot stands.
        for (int tries = 0; tries < kPlacementTries && (seen || FindsShip(obj, at.X, at.Y, sep)); ++tries) {
            const int64_t dx = Rand(SaturateToInt(sep), SaturateToInt(2 * sep));
            // Held within the limits used for the first draw, so that a step does not leave the
            // area or enter the strip kept free for the object's size.
            at.X = std::clamp(at.X + (Rand(0, 1) == 1 ? dx : -dx), L, R);
            const int64_t dy = Rand(SaturateToInt(sep), SaturateToInt(2 * sep));
            at.Y = std::clamp(at.Y + (Rand(0, 1) == 1 ? dy : -dy), T, B);
            // A placement that fades in may lie in view anyway, so just the others are tested. The
            // position written here serves the test; SpawnObject sets the final one.
            if (!at.Fade) {
                obj.XPos = static_cast<float>(at.X);
                obj.YPos = static_cast<float>(at.Y);
                seen = SomeCameraShows(obj, SaturateToInt(size));
            }
        }
    }
    return at;
}

SpecialArea::Placement SpecialArea::PlaceAroundCamera(const Camera& cam, GameObject& obj, uint8_t inView,
                                                      int64_t size, double p, int64_t sep) const {
    Placement at;
    const double q = 2 * p;
    // For background objects the range shrinks with their parallax; for the other kinds it is in
    // world units as it stands.
    const int64_t m = TypeIndex == BGObjectGenerator ? Round(CameraLocalRange * p) : CameraLocalRange;
    const int64_t vl = TruncToInt(cam.XPos - cam.RenderWidth / q);
    const int64_t vr = TruncToInt(cam.XPos + cam.RenderWidth / q);
    const int64_t vt = TruncToInt(cam.YPos - cam.RenderHeight / q);
    const int64_t vb = TruncToInt(cam.YPos + cam.RenderHeight / q);
    // On the first fill the spot may be anywhere in the view or within m around it, and ships
    // nearby are not looked for.
    if (inView == 1) {
        at.X = Rand(SaturateToInt(vl - m), SaturateToInt(vr + m));
        at.Y = Rand(SaturateToInt(vt - m), SaturateToInt(vb + m));
        return at;
    }
    const int32_t margin = TruncToInt(static_cast<double>(size) / p);
    // The size is on the screen; beyond the view's edge it counts at the
    // object's depth, or a far object would show its near half.
    const int64_t away = std::max<int64_t>(size, TruncToInt(std::ceil(static_cast<double>(size) / p)));
    bool good = false;
    for (int attempt = 0; attempt < kPlacementTries && !good; ++attempt) {
        // One of the four bands around the view.
        switch (Rand(0, 3)) {
        case 0:
            at.X = vl - away - Rand(0, SaturateToInt(m));
            at.Y = Rand(SaturateToInt(vt - away - m), SaturateToInt(vb + away + m));
            break;
        case 1:
            at.X = vr + away + Rand(0, SaturateToInt(m));
            at.Y = Rand(SaturateToInt(vt - away - m), SaturateToInt(vb + away + m));
            break;
        case 2:
            at.Y = vt - away - Rand(0, SaturateToInt(m));
            at.X = Rand(SaturateToInt(vl - away - m), SaturateToInt(vr + away + m));
            break;
        default:
            at.Y = vb + away + Rand(0, SaturateToInt(m));
            at.X = Rand(SaturateToInt(vl - away - m), SaturateToInt(vr + away + m));
            break;
        }
        obj.XPos = static_cast<float>(at.X);
        obj.YPos = static_cast<float>(at.Y);
        // With one camera the spot is out of its view by construction.
        good = (Camera::CameraList.ItemCount <= 1 || !SomeCameraShows(obj, margin)) &&
               (sep == 0 || !FindsShip(obj, at.X, at.Y, sep));
    }
    // The last spot tried is used even so; it may be in view or near a ship.
    if (!good) at.Fade = true;
    return at;
}

// Answers 0 when nothing was added, which is what ends the callers' fill loops. The order matters:
// the cap and the camera are settled before an object is made, so that a refusal leaves nothing to
// clean up.
uint8_t SpecialArea::SpawnObject(uint8_t inView) {
    if (!IsGenerator() || TypeList.empty()) return 0;
    if (!CreationCaps::Allow(CreationKind::AreaObject, ObjectList.ItemCount)) return 0;
    const int32_t type = DrawWeightedType();
    std::shared_ptr<Camera> cam;
    if (CameraLocal != 0) {
        cam = PickCamera();
        if (!cam) return 0;
    }
    std::shared_ptr<GameObject> obj;
    if (TypeIndex == BGObjectGenerator) {
        obj = BGObject::Create(type, 0, 0, 0);
    } else if (const Maker& maker = Makers[static_cast<size_t>(TypeIndex)]; maker.Create) {
        obj = maker.Create(type);
    }
    if (!obj) return 0;
    // CreationSizeAdd widens the distance kept from the view, so the object is not made right at
    // its edge.
    const int64_t size = int64_t{obj->GetSize()} + CreationSizeAdd;
    const double p = obj->GetParallax();
    const int64_t sep = ShipSeparation(TypeIndex, *obj);
    // Out of the ship grid while it is placed: the grid files a ship by where
    // it was made, and the next ships of this fill look for it where it is.
    const std::shared_ptr<UpdateGrid> shipGrid = GameObject::KindGrid(ObjectKind::Ship);
    // Needed where ships are looked for and the object is active. The same flag puts it back
    // below, so that both steps happen or neither.
    const bool refile = sep > 0 && shipGrid && obj->UpdateState == 1;
    if (refile) shipGrid->RemoveObject(obj);
    const Placement at = cam ? PlaceAroundCamera(*cam, *obj, inView, size, p, sep)
                             : PlaceInArea(*obj, inView, size, p, sep);
    // The final position has to be set before the ship goes back into the grid, or it would be
    // filed at the place where it was made.
    obj->XPos = static_cast<float>(at.X);
    obj->YPos = static_cast<float>(at.Y);
    if (refile) shipGrid->AddObject(obj);
    if (AddObject(obj) == 0) {
        // Nothing would ever look after it.
        obj->Remove();
        return 0;
    }
    // Fading in is for background objects; the other kinds appear at once even when no hidden spot
    // was found. The cast holds because this kind's objects come from BGObject::Create above.
    if (at.Fade && TypeIndex == BGObjectGenerator) {
        const auto bg = std::static_pointer_cast<BGObject>(obj);
        bg->SetAlpha(0);
        bg->SetAlphaFade(0.01f);
    }
    return 1;
}
