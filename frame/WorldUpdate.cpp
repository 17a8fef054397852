// The world update's order of passes. It is the one place that knows every
// kind: the objects below run each kind through its own virtual steps and the
// indexes registered here.
#include "frame/World.h"

#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/Log.h"
#include "core/ProfileTimes.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "gui/GUIObject.h"
#include "hud/Cutscene.h"
#include "platform/Clock.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"
#include "world/GameObject.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <algorithm>
#include <vector>

namespace {
// Runs the work and adds its wall time in milliseconds to the section, so several runs under one
// section sum up. Work shorter than a clock step may add 0.
template <class Work> void Timed(int section, Work&& work) {
    const int32_t start = Millisecs();
    work();
    ProfileTimes[static_cast<size_t>(section)] += Millisecs() - start;
}

// Whether some camera is within UpdateRadius of the object on both axes.
bool GameObjectNearSomeCamera(const GameObject& obj) {
    return Camera::AnyWithin(obj.XPos, obj.YPos, General.UpdateRadius);
}

// How far a new ship keeps from the ships already in space: its own
// shape's reach and the largest ship's. 0 for anything that does not take
// part in ship collisions.
int64_t ShipSeparation(const GameObject& obj) {
    // The cast gives null for anything but a ship, which is how other generated objects get a
    // separation of 0.
    const auto* ship = dynamic_cast<const Ship*>(&obj);
    if (!ship || !ship->Shape || !Ship::TypeHasShipCollision(ship->TypeIndex)) return 0;
    // A reach of 40 with a largest ship radius of 60 gives 100, enough for the widest ship
    // whichever one is near. The sum is 64-bit so that it cannot overflow.
    return int64_t{ColShape::GetExtent(ship->Shape->ShapeType)} + Ship::ShipMaxColRadius;
}

// Runs when control of an object changes. The parent sector is held weakly, so an object without a
// living one has nobody to tell.
void TellSectorOfControlChange(GameObject& obj) {
    if (std::shared_ptr<Sector> sector = obj.ParentSector.lock())
        sector->UpdateControlledMembership(obj.shared_from_this());
}

AltSound::Listener NearestListener(int32_t x, int32_t y, uint8_t viewMode, const GameObject* object, uint8_t mode) {
    AltSound::Listener listener;
    // The distance goes straight into the listener. Callers must look at Found, since the other
    // fields are filled in only when a camera was found.
    const std::shared_ptr<Camera> cam = Camera::GetNearest(x, y, listener.Dist, viewMode, object, mode);
    if (!cam) return listener;
    listener.Found = true;
    listener.ViewMode = cam->ViewMode;
    // A bare pointer that keeps nothing alive; it is good only as long as the followed object
    // exists.
    listener.Follows = cam->FollowObject.get();
    listener.XPos = cam->XPos;
    listener.YPos = cam->YPos;
    listener.XSpeed = cam->XSpeed;
    listener.YSpeed = cam->YSpeed;
    return listener;
}

AltSound::Source SoundSourceOf(GameObject& object) {
    // Copies the values as they are now; later movement of the object does not reach a source
    // already returned.
    return {.XPos = object.XPos,
            .YPos = object.YPos,
            .XSpeed = object.XSpeed,
            .YSpeed = object.YSpeed,
            .Parallax = object.GetParallax(),
            .Alpha = object.GetAlpha(),
            .Removed = object.Removed};
}

float HighestCameraThreat() {
    // Starting at 0 makes 0 the answer without cameras and the floor for negative levels.
    float threat = 0;
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const auto& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (cam && cam->ThreatLevel > threat) threat = cam->ThreatLevel;
    }
    return threat;
}

void CameraSectors(std::vector<const Sector*>& sectors) {
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const auto& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
        // Appends without clearing the vector or looking for duplicates: two cameras in one sector
        // add it twice. The pointers do not own their sectors.
        if (cam && cam->CurrentSector) sectors.push_back(cam->CurrentSector.get());
    }
}

// Marks fractions that have a player. The caller sizes the list, and a fraction outside it is
// skipped; entries are only set to 1, so the caller must also start them at 0.
void PlayerFractions(std::vector<int32_t>& present) {
    for (int32_t i = 0; i < Player::PlayerList.ItemCount; ++i) {
        const auto& player = Player::PlayerList.Items[static_cast<size_t>(i)];
        if (player && player->Fraction >= 0 && static_cast<size_t>(player->Fraction) < present.size())
            present[static_cast<size_t>(player->Fraction)] = 1;
    }
}
} // namespace

void RegisterWorldFrame() {
    // Hands over addresses and small functions, not contents: the grid pointer is read through its
    // address, so a grid created or replaced after registration is still the one found.
    GameObject::SetKindIndex(ObjectKind::Ship,
                             {.Grid = &Ship::ShipGrid,
                              .ActiveCount = [] { return Ship::ActiveShipList.ItemCount; },
                              .ActiveAt = [](int32_t i) -> GameObject* {
                                  return Ship::ActiveShipList.Items[static_cast<size_t>(i)].get();
                              },
                              .MaxColRadius = &Ship::ShipMaxColRadius});
    GameObject::SetKindIndex(ObjectKind::Station,
                             {.ActiveCount = [] { return Station::ActiveStationList.ItemCount; },
                              .ActiveAt = [](int32_t i) -> GameObject* {
                                  return Station::ActiveStationList.Items[static_cast<size_t>(i)].get();
                              }});
    GameObject::SetKindIndex(ObjectKind::Commodity, {.Grid = &Commodity::CommodityUpdateGrid});
    GameObject::SetKindIndex(ObjectKind::Projectile, {.Grid = &Projectile::ProjectileGrid});
    GameObject::SetControlChangeStep(&TellSectorOfControlChange);
    // The step returns 1 whether or not the cutscene was queued, so its caller cannot tell a
    // skipped one.
    Station::SetQueueCutsceneStep([](int32_t index) -> uint8_t {
        // A cutscene the player has just aborted is not forced on him again.
        if (!Cutscene::AbortedJustNow(index)) Cutscene::SetQueued(index);
        return 1;
    });
    Music::SetSectorQuestions(
        {.CustomMusicFlags = [](const Sector& s) { return s.CustomMusicFlags; },
         .CustomMusicFlags2 = [](const Sector& s) { return s.CustomMusicFlags2; },
         .DominatingFraction = [](const Sector& s) { return s.GetDominatingFraction(); }});
    Music::SetViewQuestions(
        {.HighestThreat = &HighestCameraThreat, .CameraSectors = &CameraSectors, .PlayerFractions = &PlayerFractions});
    // The sounds and widgets stand below the cameras and objects they ask about.
    AltSound::SetWorldQuestions({.NearestListener = &NearestListener, .SourceOf = &SoundSourceOf});
    GUIObject::SetWorldQuestions(
        {.CameraRemoved = [](const Camera& camera) { return camera.Removed == 1; },
         .RenderRect = [](const Camera& camera) -> GUIObject::ScreenRect {
             return {camera.RenderX, camera.RenderY, camera.RenderWidth, camera.RenderHeight};
         },
         .ObjectRemoved = [](const GameObject& object) { return object.Removed == 1; }});
    Camera::SetTradeCloseStep(&Ship::UndoPendingTrade);
    // Ship::Create is wrapped because a function pointer must match its return type exactly; the
    // lambda turns the ship pointer into a Vessel pointer.
    Vessel::SetSteps(
        {.Make = [](int32_t type, int32_t x, int32_t y) -> std::shared_ptr<Vessel> { return Ship::Create(type, x, y); },
         .Population = &Ship::GetPopulation,
         .FractionPopulation = &Ship::GetFractionPopulation,
         .ResetPopulationTimers = &Ship::ResetPopulationTimers,
         .NextDrawOrder = [] { return std::max(Ship::GetZOrderBase(1), Ship::ShipZOrderNext); }});
    Projectile::SetShipLaunchStep(
        [](Projectile& shot, const ProjectileRow& type, int32_t equipSlotNum) -> std::shared_ptr<GameObject> {
            return Ship::SpawnFromShot(shot, type, equipSlotNum);
        });
    SpecialArea::SetMaker(
        SpecialArea::ShipGenerator,
        {.Create = [](int32_t type) -> std::shared_ptr<GameObject> { return Ship::Create(type, 0, 0); },
         .Separation = &ShipSeparation});
    // No separation step is given, unlike for ships.
    SpecialArea::SetMaker(SpecialArea::CommodityGenerator,
                          {.Create = [](int32_t type) -> std::shared_ptr<GameObject> {
                              return Commodity::Create(type, 0, 0);
                          }});
}

// Walks the object list from its end towards its start and stops after RadiusUpdatePerFrame
// entries, so a large world is spread over several frames. With 1000 objects and a limit of 300,
// one call looks at indexes 999 to 700 and the next goes on at 699 if the list has not changed.
void GameObject::ActivationPass() {
    int32_t i = AllObjectList.ItemCount - 1;
    if (std::shared_ptr<GameObject> resume = ActivationResumeObject.lock()) {
        // The place is remembered as an object, not an index, because the list may shift between
        // frames. If that object now stands first, the walk starts over at the end; the same
        // happens when it no longer exists.
        i = AllObjectList.IndexOf(resume) - 1;
        if (i < 0) i = AllObjectList.ItemCount - 1;
    }
    // Cleared up front, so a walk that reaches the start of the list leaves no mark and the next
    // call begins at the end again.
    ActivationResumeObject.reset();
    const bool sectors = General.SectorsActive == 1;
    int32_t examined = 0;
    while (i >= 0) {
        // Removals during the walk can shorten the list by more than one entry, so the index is
        // brought back inside before it is used. An emptied list gives -1 and ends the loop.
        if (i >= AllObjectList.ItemCount) {
            i = AllObjectList.ItemCount - 1;
            continue;
        }
        // This copy keeps the object alive while a removal takes it out of the list.
        std::shared_ptr<GameObject> obj = AllObjectList.Items[static_cast<size_t>(i)];
        if (obj) {
            // The parent is asked for again below, so an object that has just been given a sector
            // is already left to it.
            if (sectors && !obj->ParentSector.lock()) SectorGrid::AssignObject(obj);
            // Objects in a sector are activated and deactivated by their sector.
            if (!sectors || !obj->ParentSector.lock()) {
                // Static background layers stay active however far the cameras are.
                if (obj->GetObjectKind() == ObjectKind::BGStaticLayer || GameObjectNearSomeCamera(*obj)) {
                    obj->SetActive(1);
                } else if (sectors && General.KillNoSectorObjects == 1) {
                    obj->Remove();
                    // Dropping the pointer keeps a removed object from becoming the place to
                    // resume.
                    obj.reset();
                } else {
                    obj->SetActive(0);
                    ClearIfRemoved(obj);
                }
            }
        }
        examined += 1;
        // The walk stops only on an object it still holds. After a null entry or a removal it goes
        // on past the limit until it finds one to remember.
        if (examined >= General.RadiusUpdatePerFrame && obj) {
            ActivationResumeObject = obj;
            return;
        }
        i -= 1;
    }
}

namespace {
// Only goods of a kind that can be collected pass a ship's pickup query
// (Ship::CanCollect), unless ships push goods aside, which meets every kind.
bool CollectableKind(const UpdateObject& obj) {
    // The unchecked cast relies on this filter being used on the commodity grid alone.
    const auto& com = static_cast<const Commodity&>(obj);
    // The row test comes first, as it guards the index into Types.
    return Commodity::HasRow(com.TypeIndex) &&
           Commodity::Types[static_cast<size_t>(com.TypeIndex)].Collectable != 0;
}
} // namespace

void GameObject::ShipCommodityPass() {
    // Holding the grid by value makes sure that the scope opened here is closed on the same grid
    // after the walk. Within it the ships' searches are narrowed to collectable goods, except in
    // mode 2, where ships push goods and need to meet them all.
    const std::shared_ptr<UpdateGrid> grid = Commodity::CommodityUpdateGrid;
    if (grid)
        grid->BeginNearScope(CommodityTileSize, CommodityDriftMargin,
                             General.ComCollectionMode == 2 ? nullptr : &CollectableKind);
    WalkDown(Ship::ActiveShipList, [](Ship& s) { s.CollectNearbyCommodities(); });
    if (grid) grid->EndNearScope();
}

// Runs one frame in a fixed order: activation and sectors, clocks, object updates, grids,
// collisions, and last the pending sorts.
uint8_t GameObject::UpdateAll() {
    // What this frame's updates, deaths and effects make is held to the
    // frame's budgets from here on.
    CreationCaps::StartFrame();
    // Comes before the updates, so that they work with this frame's active set.
    ActivationPass();
    if (General.SectorsActive == 1) SectorGrid::Update();

    // Read once, so every clock below advances by the same amount.
    const float dt = FrameTimerStep();
    // The list holds pointers because a braced list of vectors would copy them, and the added time
    // would be lost with the copies.
    for (std::vector<float>* timers :
         {&Station::AverageCommodityCountTimer, &Station::AverageCommodityPriceTimer,
          &Station::AverageCommoditySellPriceTimer})
        for (float& t : *timers)
            t += dt;
    Commodity::CommodityArmorDecTimer += dt;
    Ray::RayEffectTimer += dt;
    Ship::PopulationTimer += dt;
    Ship::FractionPopulationTimer += dt;

    UpdatePass();

    // The grids are brought up to date after objects have moved and before the collision passes
    // search them.
    for (const std::shared_ptr<UpdateGrid>& grid :
         {Ship::ShipGrid, Projectile::ProjectileGrid, Commodity::CommodityUpdateGrid})
        if (grid) grid->Update();

    if (Ship::AnyShipCollision() == 1) Timed(kProfileShipShipCollision, [] { ShipShipPass(); });
    Timed(kProfileProjectileShipCollision,
          [] { WalkDown(Projectile::ActiveProjectiles, [](Projectile& p) { p.CheckShipCollisions(); }); });
    Timed(kProfileShipCommodityCollision, [] { ShipCommodityPass(); });

    // One tick at most per frame, whatever a long frame added.
    if (Ray::RayEffectTimer >= kTimerStep) Ray::RayEffectTimer -= kTimerStep;
    // Unlike the ray clock, this one restarts at 0 and drops any excess.
    if (Commodity::CommodityArmorDecTimer >= static_cast<float>(General.ComArmorDecDelay / 10))
        Commodity::CommodityArmorDecTimer = 0;

    // Sorting waits until the passes are over, so many requests in one frame cost a single sort.
    if (ActiveListSortPending == 1) {
        SortActiveList();
        ActiveListSortPending = 0;
    }
    if (BGObjectListSortPending == 1) {
        SortBGObjectList();
        BGObjectListSortPending = 0;
    }
    return 1;
}
