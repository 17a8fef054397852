// Turret types: the rotating weapon mounts that ship types carry, how they
// look and turn, the weapons fixed on their nodes and how their AI picks targets.
// `Turret` (weapons/) derives from TurretTypes.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

// A fixed mount point holding one item for good, run like a ship's equipment slot.
struct WeaponNodeRecord {
    int32_t WeaponType = 0;    // commodity type index of the item the node holds
    int32_t EquipSlotType = 0; // weapon groups select nodes by this and WeaponType
    // In image pixels: the node sits at (XPos - XHandle, YPos - YHandle) from the
    // turret's position, turned with the turret.
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Angle = 0;      // degrees added to the node's firing direction
    int32_t AngleDelta = 0; // degrees added to the facing of its shots, not their flight direction
    // Place in the fire sequence of its group; 0 fires in every step.
    int32_t SequenceNum = 1;
};

struct TurretRow : TypeRow {
    std::string Name;
    // Of its own, so each type sets its handle; drawn rotated about it. No image:
    // the turret is 1 by 1 and not drawn.
    ImageRef Image;
    int32_t XHandle = 0; // the image's pivot and the origin of the node positions
    int32_t YHandle = 0;
    float TurnSpeed = 0.0f; // degrees per unit of the frame time factor
    SoundRef TurnSound;
    int32_t TurnSoundRange = -1; // -1: the sounds' default range
    int32_t MaxEnergy = 0;
    float EnergyInc = 0.0f; // energy regained per unit of the frame time factor
    // The AI looks for targets within this; hostiles within twice it wake an idle turret.
    int32_t TargetRadius = 0;
    // 1: the AI may target ship types with significance flag bit 2.
    uint8_t SpecialColTargetting = 0;
    // Bit 0 lead aiming; bit 1 aim per weapon node; bit 2 fire every usable group in a fight; bit 3
    // the target's angular size widens the tolerance; bit 4 choose the target by score.
    uint8_t SmartTargetting = 0;
    float TargettingAccuracy = 0.0f; // 0 at the block's end takes the GENERAL default
    uint8_t PlayerControllable = 0;  // 1: a player may switch control from the ship to turrets of this type
    // One entry per ship type: 1 = never a target of this turret type.
    std::vector<uint8_t> InvalidTargets;
    // One entry per ship type: 1 = exempt from the significance rule (the list stores any byte).
    std::vector<uint8_t> AINoTargetOverrides;
    std::vector<WeaponNodeRecord> WeaponNodes;
    // One entry per commodity type: how many of the nodes hold it.
    std::vector<int32_t> WeaponTypeCount;

    int32_t WeaponNodeCount() const { return static_cast<int32_t>(WeaponNodes.size()); }
};

class TurretTypes : public TypeTable<TurretRow> {
  public:
    // Brings the two per-ship-type lists and the per-commodity node counts to
    // the current counts (new entries 0). Always 1.
    static uint8_t ResizeCrossTables();
    // Resizes one type's weapon nodes; new nodes have SequenceNum 1. A row
    // outside the table changes nothing. Always 1.
    static uint8_t SetWeaponNodeCount(int32_t type, int32_t count);
};

// Handles one line of a TURRETTYPE block, the closing "[/TURRETTYPE]" included.
// List states: 0 the type, 1 a weapon node, 2 the invalid targets, 3 the
// target-rule overrides. Always 1.
uint8_t ParseTurretTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                            KeySeenFlags& keySeen);

// The end of a TURRETTYPE block: the image's handle from the final XHandle and
// YHandle, and an accuracy of 0 from the GENERAL default in force now.
void TurretTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
