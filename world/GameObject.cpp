#include "world/GameObject.h"

#include "core/Log.h"
#include "core/Text.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <cmath>

TListArray<GameObject> GameObject::AllObjectList(100);
int32_t GameObject::AllObjectCount = 0;
TListArray<GameObject> GameObject::ActiveObjectList(100);
int32_t GameObject::ActiveObjectCount = 0;
uint8_t GameObject::ActiveListSortPending = 0;
int32_t GameObject::NextCreateNum = 0;

int32_t GameObject::GetX() const {
    return TruncToInt(XPos);
}
int32_t GameObject::GetY() const {
    return TruncToInt(YPos);
}

void GameObject::Join(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return;
    if (obj->InWorldLists()) {
        AllObjectList.AddLast(obj);
        AllObjectCount = AllObjectList.ItemCount;
    }
    obj->iCreateNum = NextCreateNum;
    NextCreateNum += 1;
}

uint8_t GameObject::Remove() {
    if (Removed == 0) {
        if (InWorldLists()) {
            std::shared_ptr<GameObject> self = shared_from_this();
            if (ActiveObjectList.Remove(self, false, 0)) ActiveObjectCount = ActiveObjectList.ItemCount;
            AllObjectList.Remove(self, false, 0);
            AllObjectCount = AllObjectList.ItemCount;
        }
        if (std::shared_ptr<Player> player = GetControllingPlayer()) player->SetControlObject(nullptr);
    }
    Removed = 1;
    return 1;
}

uint8_t GameObject::SetActive(uint8_t flag) {
    if (Removed == 1) return 0;
    if (flag == 1 && UpdateState == 0) {
        ActiveObjectList.AddLast(shared_from_this());
        ActiveObjectCount = ActiveObjectList.ItemCount;
        UpdateState = 1;
        ActiveListSortPending = 1;
        return 1;
    }
    if (flag == 0 && UpdateState == 1) {
        ActiveObjectList.Remove(shared_from_this(), false, 0);
        ActiveObjectCount = ActiveObjectList.ItemCount;
        UpdateState = 0;
        return 1;
    }
    return 0;
}

uint8_t GameObject::Push(float /*atX*/, float /*atY*/, float forceX, float forceY) {
    XSpeed += forceX / 10.0f;
    YSpeed += forceY / 10.0f;
    return 1;
}

uint8_t GameObject::AddArmor(float delta) {
    Armor = std::max(0.0f, Armor + delta);
    return 1;
}

uint8_t GameObject::SetControllingPlayer(const std::shared_ptr<Player>& player) {
    if (GetControllingPlayer() && player) return 0;
    ControllingPlayer = player;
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
    if (ZOrder != other.ZOrder) return ZOrder - other.ZOrder;
    if (iCreateNum > other.iCreateNum) return 1;
    if (iCreateNum < other.iCreateNum) return -1;
    // Creation numbers are unique since the last world reset, so this means
    // corrupted world state: say so, and keep an order rather than end the game.
    WriteLog("ERROR: ZOrder - iCreateNum equal.");
    return 1;
}

uint8_t GameObject::UpdateAll() {
    // Walk a copy: an update may remove objects from the list being walked.
    std::vector<std::shared_ptr<GameObject>> active(
        ActiveObjectList.Items.begin(), ActiveObjectList.Items.begin() + ActiveObjectList.ItemCount);
    for (const std::shared_ptr<GameObject>& obj : active)
        if (obj && obj->Removed == 0) obj->Update();
    return 1;
}

void GameObject::ResetLists() {
    AllObjectList.Clear();
    ActiveObjectList.Clear();
    AllObjectCount = 0;
    ActiveObjectCount = 0;
    ActiveListSortPending = 0;
    NextCreateNum = 0;
}
