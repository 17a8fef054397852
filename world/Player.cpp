#include "world/Player.h"

#include "world/Camera.h"
#include "world/GameObject.h"

TListArray<Player> Player::PlayerList(10);

std::shared_ptr<Player> Player::Create() {
    auto player = std::make_shared<Player>();
    PlayerList.AddLast(player);
    return player;
}

bool Player::Remove() {
    if (Removed == 0) PlayerList.Remove(shared_from_this(), false, 0);
    Removed = 1;
    ControlledList.Clear();
    if (PlayerCamera) {
        PlayerCamera->Remove();
        PlayerCamera.reset();
    }
    SetControlObject(nullptr);
    return true;
}

void Player::SetControlObject(const std::shared_ptr<GameObject>& obj) {
    if (ControlObject == obj) return;
    // Let go first, so the object may be taken by a player again.
    if (ControlObject) {
        std::shared_ptr<GameObject> old = std::move(ControlObject);
        ControlObject.reset();
        if (old->GetControllingPlayer().get() == this) old->SetControllingPlayer(nullptr);
    }
    if (obj && obj->SetControllingPlayer(shared_from_this()) == 1) ControlObject = obj;
}

void Player::AddControlled(const std::shared_ptr<GameObject>& obj) {
    if (obj) ControlledList.AddLast(obj);
}

uint8_t Player::Update() {
    for (int32_t i = ControlledList.ItemCount - 1; i >= 0; --i) {
        const std::shared_ptr<GameObject>& obj = ControlledList.Items[static_cast<size_t>(i)];
        if (!obj || obj->Removed == 1) ControlledList.RemoveAt(i, 0);
    }
    if (ControlObject && ControlObject->Removed == 1) SetControlObject(nullptr);
    if (!ControlObject && ControlledList.ItemCount > 0) SetControlObject(ControlledList.Items[0]);
    if (ControlObject) ControlObject->HandleInput(*this);
    return 1;
}

uint8_t Player::UpdateAll() {
    for (int32_t i = 0; i < PlayerList.ItemCount; ++i) {
        std::shared_ptr<Player> player = PlayerList.Items[static_cast<size_t>(i)];
        if (player) player->Update();
    }
    return 1;
}
