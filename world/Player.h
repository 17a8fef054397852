// A human player: the camera that shows its view, the object it controls, the
// objects it may switch control to, its money and its fraction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"

class Camera;
class GameObject;

class Player : public std::enable_shared_from_this<Player> {
  public:
    std::shared_ptr<GameObject> ControlObject;
    std::shared_ptr<Camera> PlayerCamera;
    std::shared_ptr<GameObject> HomeBase;
    TListArray<GameObject> ControlledList{10};
    int32_t Fraction = 0;
    int64_t Wealth = 0;
    std::string ID;
    // Reference texts read from a MAP block until the references are linked.
    std::string CameraID, ControlObjectID, HomeBaseID;
    std::vector<std::string> ControlledListIDs;
    uint8_t Removed = 0;

    // A new player, appended to PlayerList.
    static std::shared_ptr<Player> Create();
    // Leaves PlayerList once, is marked removed, empties its controlled objects,
    // removes its camera and gives up its control object. Always true.
    bool Remove();
    // Takes control of obj (none releases it).
    void SetControlObject(const std::shared_ptr<GameObject>& obj);
    void AddControlled(const std::shared_ptr<GameObject>& obj);
    // Drops removed objects and lets the control object handle the keys.
    uint8_t Update();

    // Every player in list order.
    static uint8_t UpdateAll();

    static TListArray<Player> PlayerList;
};
