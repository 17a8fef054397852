// A human seat in the game: the camera that shows its view, the one object it
// steers and the objects it may switch to, its key bindings, money and
// reputation, and the fraction and rank those values earn it. Players live in
// PlayerList in creation order; a player with no camera and nothing to
// control removes itself.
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
    // The player's view (the map key "Camera"); its HUD and float texts serve
    // this player.
    std::shared_ptr<Camera> PlayerCamera;
    // The object the player steers now; its controlling player is this one.
    std::shared_ptr<GameObject> ControlObject;
    // While it dies the player is put back in control of it.
    std::shared_ptr<GameObject> HomeBase;
    // The key code bound to each key action, by the action's index; the low
    // byte is the key.
    std::vector<int32_t> KeyList;
    // Money; may be negative.
    int32_t Wealth = 0;
    // One value per reputation type.
    std::vector<int32_t> Reputation;
    float ReputationDecayTimer = 0;
    // The rank within Fraction chosen at the last update; 0 when none applies.
    int32_t Rank = 0;
    // The objects the player may switch control to, in order.
    TListArray<GameObject> ControlledList{10};
    // The fraction chosen at the last update; every controlled object takes it.
    int32_t Fraction = 0;
    std::string ID;
    // Reference texts read from a MAP block until the references are linked.
    std::string CameraID, ControlObjectID, HomeBaseID;
    std::vector<std::string> ControlledIDs;
    // 1 once Remove has run; never cleared.
    uint8_t Removed = 0;

    // Leaves PlayerList once, empties its controlled list, removes its camera
    // and gives up its control object. Always 1.
    uint8_t Remove();
    // The player's frame: home base, dropped objects, key handling, the quick
    // help key, fraction and rank, reputation decay. Always 1.
    uint8_t Update();
    // Changes one reputation value (damped and clamped by its type), with a
    // float text when show is 1. Always 1.
    uint8_t AddReputation(int32_t index, int32_t delta, uint8_t show);
    // The reputation changes a kill of victim earns; 1 when any type has a
    // change for it.
    uint8_t ApplyKillReputation(const GameObject& victim);
    // The money every fraction pays for a kill of victim; 1 when the money
    // changed and the player has a camera to show it.
    uint8_t AddKillBounty(const GameObject& victim);
    // Passes control to the ship's next controllable turret or the next
    // controlled object that accepts; 1 when control passed.
    uint8_t SwitchControl();
    // Takes control of obj (none gives control up) and lets the camera follow
    // it; 0 when obj has a controlling player already.
    uint8_t SetControlObject(const std::shared_ptr<GameObject>& obj);
    // 0 for none; else appends obj. 1.
    uint8_t AddControlled(const std::shared_ptr<GameObject>& obj);
    // 0 for none or an object not in the list; 1 when it left it.
    uint8_t RemoveControlled(const std::shared_ptr<GameObject>& obj);
    // Empties the list (giving up a listed control object). Always 1.
    uint8_t ClearControlled();

    // 0 for none; 1 otherwise, and the reference is cleared when its player was
    // removed.
    static uint8_t FreeIfRemoved(std::shared_ptr<Player>& ref);
    // A new player with that camera (none is allowed), appended to PlayerList.
    static std::shared_ptr<Player> Create(const std::shared_ptr<Camera>& camera);
    // Every player in list order. Always 1.
    static uint8_t UpdateAll();

    static TListArray<Player> PlayerList;

  private:
    // Grows Reputation to the reputation type count.
    void FitReputation();
    void ChooseFractionAndRank();
    void DecayReputation();
    // A message of this player's rewards, stacked under the others of its frame.
    void ShowMessage(int32_t floatTextSetting, const std::string& text);
    // SetControlObject on the ship's controllable turrets from index first on;
    // 1 when one accepted.
    uint8_t TryTurrets(const GameObject& ship, int32_t first);
};
