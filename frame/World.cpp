#include "frame/World.h"

#include "audio/AltSound.h"
#include "economy/Commodity.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/CreationCaps.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <vector>

namespace {
// Empties a world grid. Every object is gone, so the removals still waiting
// for the next re-binning go too: they would only keep their objects alive.
void ClearGrid(const std::shared_ptr<UpdateGrid>& grid) {
    if (!grid) return;
    grid->Clear();
    grid->PendingRemovals.Clear();
}

// Empties every list that holds world objects by kind. A removal takes its
// object out of these lists, a search and a shift of all that stands behind
// it: a world at the engine's caps (thousands of shots, goods, emitters) took
// minutes to clear that way. Emptied first, they leave each removal nothing to
// search, so clearing stays linear in the objects.
void EmptyKindLists() {
    GameObject::AllObjectList.Clear();
    GameObject::ActiveObjectList.Clear();
    Station::AllStationList.Clear();
    Station::ActiveStationList.Clear();
    Ship::ShipList.Clear();
    Ship::ActiveShipList.Clear();
    ClearGrid(Ship::ShipGrid);
    Commodity::AllCommodityList.Clear();
    Commodity::ActiveCommodityList.Clear();
    ClearGrid(Commodity::CommodityUpdateGrid);
    Projectile::ActiveProjectiles.Clear();
    ClearGrid(Projectile::ProjectileGrid);
    AllBGObjectList.Clear();
    BGObjectDrawList.Clear();
    AllAreaList.Clear();
    ActiveAreaList.Clear();
    FxObject::AllFxList.Clear();
    FxObject::ActiveFxList.Clear();
    ParticleEmitter::AllEmitterList.Clear();
    ParticleEmitter::ActiveEmitterList.Clear();
}

// Ends free effects; an emitter with particles would refuse to go.
void RemoveEffects(const std::vector<std::shared_ptr<FxObject>>& effects) {
    for (const std::shared_ptr<FxObject>& fx : effects) {
        if (!fx) continue;
        if (const auto emitter = std::dynamic_pointer_cast<ParticleEmitter>(fx)) emitter->KillParticles();
        fx->Remove();
    }
}
} // namespace

void ClearWorld() {
    // Held here until every removal is done: the lists let go of them first.
    const std::vector<std::shared_ptr<GameObject>> objects = GameObject::AllObjectList.ToArray();
    const std::vector<std::shared_ptr<FxObject>> effects = FxObject::AllFxList.ToArray();
    const std::vector<std::shared_ptr<Station>> stations = Station::AllStationList.ToArray();
    EmptyKindLists();
    // Every attached effect ends before any object goes, so that no removal
    // (an area removing the objects it holds) hands live effects to a carrier.
    for (const std::shared_ptr<GameObject>& obj : objects)
        if (obj) obj->EndEmitters();
    // A station's removal kills the background objects it placed, with their
    // death effects; a world being cleared plays none, so they go as plain
    // objects with everything else.
    for (const std::shared_ptr<Station>& station : stations)
        if (station) station->AttachedBGObjects.Clear();
    for (const std::shared_ptr<GameObject>& obj : objects)
        if (obj) obj->Remove();
    RemoveEffects(effects);
    // The removals may have freed effects of their own.
    RemoveEffects(FxObject::AllFxList.ToArray());
    EmptyKindLists();

    GameObject::ActiveObjectCount = 0;
    GameObject::AllObjectCount = 0;
    GameObject::NextCreateNum = 0;
    GameObject::ActiveListSortPending = 0;
    GameObject::BGObjectListSortPending = 0;
    GameObject::ActivationResumeObject.reset();

    Ship::UpdateListAggregates();
    Commodity::CommodityMaxColRadius = 0;
    Projectile::MaxProjectileColRadius = 0;

    // The shared clocks of cargo ageing and ray effects start again with the
    // next world: carried over, they would age its cargo and time its ray
    // hits by how long the last world ran, and a seeded world would not play
    // the same twice.
    Commodity::CommodityArmorDecTimer = 0;
    Ray::RayEffectTimer = 0;

    SectorGrid::Clear();

    FxObject::AllFxCount = 0;
    FxObject::ActiveFxCount = 0;
    FxObject::FxResumeObject.reset();
    ParticleEmitter::AllEmitterCount = 0;
    ParticleEmitter::ActiveEmitterCount = 0;
    Particle::LiveParticleCount = 0;
    Particle::LiveParticleCounts.clear();
    Particle::BGObjectsFromParticles = 0;
    AltSound::StopAllSfx();
    CreationCaps::Reset();
}

WorldCounts GetWorldCounts() {
    WorldCounts c;
    c.ActiveObjects = GameObject::ActiveObjectCount;
    c.AllObjects = GameObject::AllObjectCount;
    c.DrawnBGObjects = BGObjectDrawList.ItemCount;
    c.AllBGObjects = AllBGObjectList.ItemCount;
    c.ActiveFx = FxObject::ActiveFxCount;
    c.AllFx = FxObject::AllFxCount;
    c.ActiveEmitters = ParticleEmitter::ActiveEmitterCount;
    c.AllEmitters = ParticleEmitter::AllEmitterCount;
    c.LiveParticles = Particle::LiveParticleCount;
    c.AllAreas = AllAreaList.ItemCount;
    c.ActiveAreas = ActiveAreaList.ItemCount;
    return c;
}

void RemoveAllPlayersAndCameras() {
    // Each removal takes the object out of the list being walked; a slot that
    // stays (a null entry) is dropped so the walk always ends.
    while (Player::PlayerList.ItemCount > 0) {
        std::shared_ptr<Player> player = Player::PlayerList.Items[0];
        if (player) player->Remove();
        if (Player::PlayerList.ItemCount > 0 && Player::PlayerList.Items[0] == player)
            Player::PlayerList.RemoveAt(0, 0);
    }
    while (Camera::CameraList.ItemCount > 0) {
        std::shared_ptr<Camera> cam = Camera::CameraList.Items[0];
        if (cam) cam->Remove();
        if (Camera::CameraList.ItemCount > 0 && Camera::CameraList.Items[0] == cam)
            Camera::CameraList.RemoveAt(0, 0);
    }
    Camera::CameraCount = 0;
}
