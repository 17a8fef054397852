#include "world/World.h"

#include "audio/AltSound.h"
#include "economy/Commodity.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <vector>

int32_t BackgroundStarCount = 0;

namespace {
// Empties a world grid. Every object is gone, so the removals still waiting
// for the next re-binning go too: they would only keep their objects alive.
void ClearGrid(const std::shared_ptr<UpdateGrid>& grid) {
    if (!grid) return;
    grid->Clear();
    grid->PendingRemovals.Clear();
}
} // namespace

void ClearWorld() {
    // Removed from a copy: every Remove takes the object out of the list
    // being walked.
    for (const std::shared_ptr<GameObject>& obj : GameObject::AllObjectList.ToArray()) {
        if (!obj) continue;
        for (TListArray<FxObject>& layer : obj->EmitterLayers)
            for (const std::shared_ptr<FxObject>& emitter : layer.ToArray())
                if (emitter) emitter->Remove();
        obj->Remove();
    }
    GameObject::AllObjectList.Clear();
    GameObject::ActiveObjectList.Clear();
    GameObject::ActiveObjectCount = 0;
    GameObject::AllObjectCount = 0;
    GameObject::NextCreateNum = 0;
    GameObject::ActiveListSortPending = 0;
    GameObject::BGObjectListSortPending = 0;
    GameObject::ActivationResumeObject.reset();

    Station::AllStationList.Clear();
    Station::ActiveStationList.Clear();

    Ship::ShipList.Clear();
    Ship::ActiveShipList.Clear();
    ClearGrid(Ship::ShipGrid);
    Ship::UpdateListAggregates();

    Commodity::AllCommodityList.Clear();
    Commodity::ActiveCommodityList.Clear();
    Commodity::CommodityMaxColRadius = 0;
    ClearGrid(Commodity::CommodityUpdateGrid);

    Projectile::ActiveProjectiles.Clear();
    Projectile::MaxProjectileColRadius = 0;
    ClearGrid(Projectile::ProjectileGrid);

    SectorGrid::Clear();

    AllBGObjectList.Clear();
    BGObjectDrawList.Clear();
    AllAreaList.Clear();
    FxObject::ClearAll();
    AltSound::StopAllSfx();
}

void SetupBackgroundLayers(int32_t starCount) {
    // The layers themselves (parallax images and stars) are built by the
    // background objects; until then the world only remembers the star budget.
    BackgroundStarCount = starCount;
}

WorldCounts GetWorldCounts() {
    WorldCounts c;
    c.ActiveObjects = GameObject::ActiveObjectCount;
    c.AllObjects = GameObject::AllObjectCount;
    c.DrawnBGObjects = BGObjectDrawList.ItemCount;
    c.AllBGObjects = AllBGObjectList.ItemCount;
    c.ActiveFx = FxObject::ActiveFxList.ItemCount;
    c.AllFx = FxObject::AllFxList.ItemCount;
    c.ActiveEmitters = FxObject::ActiveEmitterCount;
    c.AllEmitters = FxObject::AllEmitterCount;
    c.LiveParticles = FxObject::LiveParticleCount;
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
