#include "world/World.h"

#include "audio/AltSound.h"
#include "economy/Commodity.h"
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

void ClearWorld() {
    // Remove from a copy: every Remove takes the object out of the lists being
    // walked.
    std::vector<std::shared_ptr<GameObject>> all(GameObject::AllObjectList.Items.begin(),
                                                 GameObject::AllObjectList.Items.begin() +
                                                     GameObject::AllObjectList.ItemCount);
    for (const std::shared_ptr<GameObject>& obj : all)
        if (obj) obj->Remove();
    GameObject::ResetLists();
    AllBGObjectList.Clear();
    BGObjectDrawList.Clear();
    AllAreaList.Clear();
    FxObject::ClearAll();
    Ship::ClearLists();
    Station::ClearLists();
    Commodity::ClearLists();
    Projectile::ClearLists();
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
