// A turret mounted on a ship: it lives in its ship's turret list, not in the
// world lists. The turret type table is TurretTypes. The object, its update,
// energy and drawing are in Turret.cpp; its weapon nodes and their firing in
// TurretNodes.cpp; its own AI and a player's control in TurretAI.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TListArray.h"
#include "types/SelectionGroupTypes.h"
#include "types/TurretTypes.h"
#include "world/GameObject.h"

class AltSound;
class Camera;
class ParticleEmitter;
struct CommodityRow;
class Ship;
struct ActionStepRecord;
struct UseModeRecord;

class Turret : public GameObject, public TurretTypes {
  public:
    // The turret node (from 1) of the owner ship's type; 0 for a turret an
    // item mounted.
    int32_t IniNum = 0;
    // The mount point from the ship's position, before the ship's rotation.
    int32_t OffsetX = 0, OffsetY = 0;
    // Heading relative to the ship's, in [0, 360). Angle is the world heading,
    // made from it every frame.
    float RelativeAngle = 0;
    // Arc limits relative to the ship's heading; -1 = unlimited.
    int32_t MaxAngle = 0, MinAngle = 0;
    // Per weapon node of the type.
    std::vector<int32_t> UseMode, ActionStep, Active, ASTimer, ActivationPlayed, ADActive;
    std::vector<std::shared_ptr<ParticleEmitter>> ActiveParEm;
    std::vector<float> ActionTimer, EnergyDecTimer;
    std::vector<uint8_t> AutoReactivation;
    std::vector<uint8_t> FiredFlag;
    std::vector<int32_t> AutoUseModeFrame, AutoUseModeValue;
    std::vector<std::shared_ptr<AltSound>> ActiveSoundChannel;
    // Emitter IDs of ActiveParEm read from a map until the links are made.
    std::vector<std::string> ActiveParEmIDs;
    int32_t WeaponSelect = 0;
    // Per trigger: every key action, then every selection group.
    std::vector<int32_t> CurrentWeaponSequence;
    std::vector<float> SequenceCheckTimer;
    std::vector<uint8_t> SequenceUsed;
    // Per commodity type.
    std::vector<float> ItemUsageTimers;
    float TargetSearchTimer = 0, WeaponSwitchTimer = 0, IdleTimer = 0, ItemUsageTimer = 0;
    std::shared_ptr<GameObject> ScannerSelect;
    std::string ScannerSelectID;
    // What the AI fired at this frame.
    std::shared_ptr<GameObject> FireTarget;
    std::shared_ptr<Ship> AttackTargetCache;
    // The ship that carries it (the ship owns its turrets).
    std::weak_ptr<Ship> OwnerShip;
    // 0 idle, 1 engaged, kAIOff while a player controls the turret.
    uint8_t CurrentAIMode = 0;
    // The mode kept while the AI is off; kAIOff when none is kept.
    uint8_t DeactivatedAIMode = kAIOff;
    // Degrees of one turn step this frame.
    float TurnStep = 0;
    // The mount offset turned with the ship this frame.
    float WorldOffsetX = 0, WorldOffsetY = 0;
    // Bit 0 turn anticlockwise, bit 1 clockwise; taken by the next update.
    uint8_t TurnInput = 0;
    std::shared_ptr<AltSound> TurnSoundChannel;
    // The group (or item) the tolerance and the node aim list were made for.
    int32_t AimGroup = 0;
    int32_t NodeAimCount = 0;
    std::vector<float> NodeAimOffsets, NodeAimTolerances;
    float AimTolerance = 0;

    static constexpr uint8_t kAIOff = 255;
    // The energy amount that stands for the current step's own use.
    static constexpr float kStepEnergy = 2147483648.0f;

    ObjectKind GetObjectKind() const override { return ObjectKind::Turret; }

    // A turret of the type on the ship at the offset, appended to the ship's
    // turret list; four draws start its AI timers. None without a ship or for
    // a type outside the table. The caller sets the arc, IniNum and angle.
    static std::shared_ptr<Turret> Create(int32_t type, const std::shared_ptr<Ship>& ownerShip,
                                          int32_t xOffset, int32_t yOffset);
    // The base copy, then the mount, arc and node state; per-node emitters
    // become the copies the base copy made. Owner, targets, AI timers and
    // sounds stay the other's. Always 1.
    uint8_t CopyTo(GameObject& other) override;
    // Once: leaves its ship's turret list, then the base removal; lets go
    // of its sounds and targets. Always 1.
    uint8_t Remove() override;
    // Armor 0, the death mark, then Remove. Always 1.
    uint8_t Kill(int32_t sequence) override;
    // Turrets take no damage. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    // A turret never joins the active list: always 0.
    uint8_t SetActive(uint8_t flag) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    std::shared_ptr<TImage> GetImage() override;
    // Nothing without an image (its emitters neither); else 1.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // One frame, called by the owner: timers, fraction, energy, nodes, AI,
    // turning, the turn sound, the place on the ship, emitters. Always 1.
    uint8_t Update() override;
    // A player's keys, before the world update. Always 1.
    uint8_t HandleInput(Player& player) override;
    // Its place, heading and speed from its mount and its ship's as they are
    // now; 0 without a ship.
    uint8_t PlaceOnShip();
    // A turret of a type with PlayerControllable 1 lets a player steer it;
    // it is a part of its ship.
    bool PlayerControllable() const override {
        return HasRow(TypeIndex) && Types[static_cast<size_t>(TypeIndex)].PlayerControllable == 1;
    }
    std::shared_ptr<GameObject> PartOwner() const override;
    // Switches the AI off, keeping its mode; 0 when it is already off.
    uint8_t DeactivateAI() override;
    // Restores the kept mode; 0 when none is kept.
    uint8_t ActivateAI() override;
    uint8_t UpdateEnergy();
    uint8_t NoTurn();
    uint8_t TurnLeft();
    uint8_t TurnRight();
    // The first camera following the turret; none without one.
    std::shared_ptr<Camera> GetOwnCamera();
    // The first camera following the turret, else its owner; none without.
    std::shared_ptr<Camera> GetCamera();
    std::shared_ptr<Ship> Owner() const { return OwnerShip.lock(); }

    // ---- Weapon nodes ----
    int32_t NodeCount() const { return static_cast<int32_t>(UseMode.size()); }
    uint8_t UpdateNodes();
    uint8_t UpdateNode(int32_t node, uint8_t silent);
    uint8_t IsNodeActive(int32_t node);
    uint8_t IsNodeReady(int32_t node, uint8_t force);
    uint8_t IsActionDelayElapsed(int32_t node);
    uint8_t ActivateNode(int32_t node);
    int32_t GetNodeUseMode(int32_t node, uint8_t resolveAuto);
    int32_t GetAutoUseMode(int32_t node);
    int32_t NextUseMode(int32_t node);
    uint8_t CycleNodeUseMode(int32_t node);
    uint8_t SetNodeUseMode(int32_t node, int32_t mode);
    uint8_t CycleUseModeOfItem(int32_t item);
    uint8_t CycleGroupUseModes(int32_t group);
    uint8_t ActivateGroupSequence(int32_t group, int32_t step);
    uint8_t ActivateSequenceNodes(int32_t item, int32_t step);
    int32_t GetMaxSequenceNum(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList);
    int32_t GetMinActionDelay(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList);
    uint8_t IsGroupSequenceReady(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList,
                                 uint8_t force, int32_t step);
    uint8_t ResetFireSequence(int32_t trigger);
    uint8_t PlayActivationSound(int32_t node, uint8_t silent);
    uint8_t PlayDeactivationSound(int32_t node, uint8_t silent);
    uint8_t ConsumeNodeEnergy(int32_t node, float amount);
    uint8_t HasNodeEnergy(int32_t node, float amount);
    int32_t GetRemainingUses(int32_t node, uint8_t unlimited);
    float GetReloadFraction(int32_t node);
    int32_t CountItemNodes(int32_t item);
    uint8_t IsWeaponGroupUsable(int32_t group);
    int32_t NextUsableWeaponGroup(int32_t group);
    int32_t CountUsableWeaponGroups();
    uint8_t HasUsableWeaponGroup();
    uint8_t SelectNextWeaponGroup();
    uint8_t SetWeaponSelect(int32_t group);
    uint8_t UpdateNodeAction(int32_t node);
    uint8_t StopNodeEffects(int32_t node);
    uint8_t AdvanceStepTimer(int32_t node);
    uint8_t StepActionSequence(int32_t node);
    // One frame of the node's current step: sound, shots, armour, energy.
    uint8_t FireNode(int32_t node, uint8_t silent);
    // comList none: the selected group's nodes. At most once a frame per
    // trigger; -1 is "FireWeapon".
    uint8_t AdvanceFireSequence(const std::vector<uint8_t>* comList, int32_t trigger);
    // The node's emission point in the world.
    void NodePosition(int32_t node, float& x, float& y) const;

    // ---- AI and aiming ----
    // The radius the AI engages within.
    float EngageRadius();
    uint8_t IsValidTarget(GameObject& object, uint8_t ignoreRelation);
    std::shared_ptr<Ship> GetNewAttackTarget(uint8_t forced, int32_t radius);
    int32_t SelectBestWeaponGroup(Ship& ship, uint8_t strict);
    float GetAimAngle(GameObject& target, int32_t group, uint8_t byItem);
    float GetLeadAimAngle(int32_t groupOrItem, GameObject& target, uint8_t byItem, float dx, float dy);
    float GetAimOnTarget(GameObject& target, int32_t group, uint8_t byItem, float angleDiff);
    uint8_t HasWeaponInRange(GameObject& target, int32_t group, uint8_t byItem);
    uint8_t IsTargetInArc(GameObject& target, int32_t group, uint8_t byItem);
    // Whether an aim heading (an absolute one, as GetAimAngle answers) lies
    // in the turret's arc on its ship.
    uint8_t IsAimInArc(float aim);
    int32_t GetMaxWeaponRange();
    uint8_t ShouldEngage();
    uint8_t CanTurn(uint8_t direction);
    uint8_t IsAngleInArc(float angle);
    uint8_t UpdateAI();
    // The object the player aims the turret at (the AI's fire target while
    // the AI runs); none without one.
    std::shared_ptr<GameObject> GetPlayerAimTarget();
    // The object the turret fires at; none without one.
    std::shared_ptr<GameObject> GetFireTarget();

    // The trigger of key action "FireWeapon", and of a weapon group.
    static int32_t FireWeaponTrigger();
    static int32_t GroupTrigger(int32_t group);

  private:
    // The mount offset as a heading and a distance from the ship's centre,
    // kept with the offset they were worked out from: turning the offset
    // with the ship every frame needs only the ship's angle added to them.
    int32_t PolarOffsetX = 0, PolarOffsetY = 0;
    bool PolarKnown = false;
    float PolarHeading = 0, PolarDistance = 0;

    const TurretRow& Row() const { return Types[static_cast<size_t>(TypeIndex)]; }
    bool NodeValid(int32_t node) const { return node >= 0 && node < NodeCount() && HasRow(TypeIndex); }
    // Inline: every question about a node starts here, dozens a frame.
    int32_t NodeItem(int32_t node) const {
        if (!NodeValid(node) || node >= Row().WeaponNodeCount()) return -1;
        return Row().WeaponNodes[static_cast<size_t>(node)].WeaponType;
    }
    const CommodityRow* NodeItemRow(int32_t node) const;
    // The node's use mode by its stored one, the item being the node's.
    int32_t ResolveUseMode(int32_t node, const CommodityRow& item);
    // GetAutoUseMode with the node's item already looked up.
    int32_t AutoUseModeOf(int32_t node, const CommodityRow& item);
    const UseModeRecord* NodeMode(int32_t node);
    // The step the node is at in its current mode; none without steps.
    const ActionStepRecord* NodeStep(int32_t node);
    // The step of the node in the given mode (the node's resolved one).
    const ActionStepRecord* StepIn(int32_t node, const UseModeRecord* mode) const;
    // The energy test of HasNodeEnergy for a known amount.
    uint8_t EnergyCovers(float amount) const;
    // IsActionDelayElapsed with the node's step already looked up.
    uint8_t DelayElapsed(int32_t node, const ActionStepRecord* step);
    // The node operations with the node's mode (NodeMode) already looked up.
    // A node's mode holds through its update and its firing: only the map
    // loader and a use-mode switch change the stored mode, and the automatic
    // one is chosen once a frame. A node asks for it a dozen times a frame.
    uint8_t IsNodeReadyIn(int32_t node, const UseModeRecord* mode, uint8_t force);
    uint8_t FireNodeIn(int32_t node, const UseModeRecord* mode);
    uint8_t UpdateNodeActionIn(int32_t node, const UseModeRecord* mode);
    uint8_t StopNodeEffectsIn(int32_t node, const UseModeRecord* mode);
    uint8_t AdvanceStepTimerIn(int32_t node, const UseModeRecord* mode);
    uint8_t StepActionSequenceIn(int32_t node, const UseModeRecord* mode);
    bool NodeInGroup(int32_t node, int32_t group);
    bool NodeInSelection(int32_t node, int32_t group, uint8_t byItem);
    // NodeInSelection for a walk over the nodes: the group's filters are
    // looked up once for the walk instead of once for every node.
    class NodeSelection {
      public:
        NodeSelection(const Turret& turret, int32_t group, uint8_t byItem);
        bool Has(int32_t node) const {
            if (ByItem) return Group >= 0 && Of.NodeItem(node) == Group;
            return node >= 0 && node < Of.NodeCount() && Filter.Accepts(node);
        }

      private:
        const Turret& Of;
        int32_t Group;
        bool ByItem;
        SelectionGroupTypes::TurretNodeFilter Filter;
    };
    bool IsEmittingNode(int32_t node);
    void BuildNodeAimList(GameObject& target, int32_t group, uint8_t byItem, float base);
    // GetAimOnTarget, telling the aim heading when it worked one out
    // (aimed stays empty otherwise).
    float AimOnTarget(GameObject& target, int32_t group, uint8_t byItem, float angleDiff,
                      std::optional<float>& aimed);
    void PlayNodeSound(int32_t node, const ActionStepRecord& step);
    void EmitFromNode(int32_t node, const ActionStepRecord& step, double f);
    void UseItems(const std::shared_ptr<Ship>& owner);
};
