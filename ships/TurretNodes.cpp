// A turret's weapon nodes: each holds one item for good and runs it by the
// rules of an equipment slot (activation, use modes, step sequence, delays,
// energy), with the turret's own energy; the groups and fire sequences that
// keys and the AI fire them through; and what a node does when it acts.
#include "ships/Turret.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/ItemActions.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
const std::vector<uint8_t> kUnion; // an empty list: the union of all groups

// Far more steps than a burst start needs: data with absurd sequence
// numbers waits for the next frame.
constexpr int32_t kMaxSequenceVisits = 4096;
} // namespace

// Null when the node holds no item the commodity table knows; callers take that as a node that can
// do nothing.
const CommodityRow* Turret::NodeItemRow(int32_t node) const {
    return CommodityTypes::RowOrNull(NodeItem(node));
}

// Turns the stored mode, which counts from 1, into an index into UseModes. With three modes a
// stored 2 gives index 1, while 0, a negative number or 4 goes to the automatic choice. An item
// with one mode or none gives 0 without a look at the stored value.
int32_t Turret::ResolveUseMode(int32_t node, const CommodityRow& item) {
    const int32_t modes = item.UseModeCount();
    if (modes < 2) return 0;
    const auto n = static_cast<size_t>(node);
    const int32_t u = UseMode[n];
    if (u > 0 && u <= modes) return u - 1;
    // A stored mode beyond the item's is the automatic one, chosen once a
    // frame: the choice already made is read straight from its record.
    return AutoUseModeFrame[n] == FrameNumber ? AutoUseModeValue[n] : AutoUseModeOf(node, item);
}

// Null means there is no item or an item without modes, and the callers rely on that test. The
// pointer leads into the item's row, so nothing is copied or owned here.
const UseModeRecord* Turret::NodeMode(int32_t node) {
    // Asked dozens of times a frame for every node: the item is looked up
    // once and the mode resolved in place (ResolveUseMode, written out).
    const CommodityRow* item = NodeItemRow(node);
    if (!item) return nullptr;
    const int32_t modes = item->UseModeCount();
    if (modes == 0) return nullptr;
    // An item with a single mode uses it whatever number is stored, so the lookup below is needed
    // only from two modes up.
    int32_t m = 0;
    if (modes >= 2) {
        const auto n = static_cast<size_t>(node);
        const int32_t u = UseMode[n];
        if (u > 0 && u <= modes)
            m = u - 1;
        else
            m = AutoUseModeFrame[n] == FrameNumber ? AutoUseModeValue[n] : AutoUseModeOf(node, *item);
        // The automatic choice is kept as a plain number for the whole frame, so it is checked
        // against the item's mode count before it is used as an index.
        if (m < 0 || m >= modes) return nullptr;
    }
    return &item->UseModes[static_cast<size_t>(m)];
}

const ActionStepRecord* Turret::NodeStep(int32_t node) {
    return StepIn(node, NodeMode(node));
}

// Null when the mode is missing or has no steps. The caller passes the mode in, so several tests
// in one frame share a single NodeMode lookup.
const ActionStepRecord* Turret::StepIn(int32_t node, const UseModeRecord* mode) const {
    if (!mode || mode->ActionStepCount() == 0) return nullptr;
    // A step a map gave beyond the mode's counts as the first.
    const int32_t step = ActionStep[static_cast<size_t>(node)];
    return &mode->ActionSteps[static_cast<size_t>(step < 0 || step >= mode->ActionStepCount() ? 0 : step)];
}

// Resolves the group's lists once, so that a loop over the nodes need not look them up for each.
// With byItem set, or when GroupLists finds no such group, Filter stays as it was default-made.
Turret::NodeSelection::NodeSelection(const Turret& turret, int32_t group, uint8_t byItem)
    : Of(turret), Group(group), ByItem(byItem != 0) {
    const std::vector<uint8_t>*com = nullptr, *es = nullptr;
    if (!ByItem && SelectionGroup::GroupLists(group, com, es))
        Filter = SelectionGroupTypes::TurretNodeFilter(turret.TypeIndex, *com, *es);
}

bool Turret::NodeInGroup(int32_t node, int32_t group) {
    return NodeSelection(*this, group, 0).Has(node);
}

// Gives the mode as an index from 0. An automatic node answers -1 unless resolveAuto is 1, in
// which case it answers the mode chosen for this frame. Having no item, or fewer than two modes,
// answers 0.
int32_t Turret::GetNodeUseMode(int32_t node, uint8_t resolveAuto) {
    const CommodityRow* item = NodeItemRow(node);
    if (!item || item->UseModeCount() < 2) return 0;
    const int32_t u = UseMode[static_cast<size_t>(node)];
    // A stored mode beyond the item's is the automatic one.
    if (u <= 0 || u > item->UseModeCount()) return resolveAuto == 1 ? ResolveUseMode(node, *item) : -1;
    return u - 1;
}

// Answers what the automatic choice would be, even when the node is set to a fixed mode.
int32_t Turret::GetAutoUseMode(int32_t node) {
    const CommodityRow* item = NodeItemRow(node);
    return item ? AutoUseModeOf(node, *item) : 0;
}

// Takes the first mode, in the item's order, whose step the turret's energy covers, and the last
// mode if none is covered. With uses of 50, 20 and 5 and an Energy of 30, index 1 is chosen. The
// result is kept for the frame, so energy spent by later shots does not switch the mode halfway
// through.
int32_t Turret::AutoUseModeOf(int32_t node, const CommodityRow& item) {
    const auto n = static_cast<size_t>(node);
    if (AutoUseModeFrame[n] != FrameNumber) {
        const int32_t modes = item.UseModeCount();
        int32_t chosen = std::max(modes - 1, 0);
        for (int32_t m = 0; m < modes; ++m) {
            const UseModeRecord& mode = item.UseModes[static_cast<size_t>(m)];
            const int32_t steps = mode.ActionStepCount();
            // The node has one step number for all its modes, so it may not fit the mode being
            // tried; that mode is then judged by its first step.
            int32_t step = ActionStep[n];
            if (step < 0 || step >= steps) step = 0;
            // The step's energy as Commodity::GetEnergyDec gives it, read
            // straight from the row found above.
            const float use = steps > 0 ? mode.ActionSteps[static_cast<size_t>(step)].EnergyDec : 0.0f;
            // The amount itself, never through HasNodeEnergy: a step that asks
            // 2^31 (a data value of INT_MAX) would read as the current step's
            // own use there, which asks this choice again.
            if (EnergyCovers(use) == 1) {
                chosen = m;
                break;
            }
        }
        AutoUseModeValue[n] = chosen;
        AutoUseModeFrame[n] = FrameNumber;
    }
    return AutoUseModeValue[n];
}

// Type 0 is on at all times and type 1 follows the Active switch. Any other type, including the
// single-shot type 2, never counts as active, which keeps it out of the continuous branch of
// UpdateNode.
uint8_t Turret::IsNodeActive(int32_t node) {
    const UseModeRecord* mode = NodeMode(node);
    if (!mode) return 0;
    switch (mode->ActivateType) {
    case 0:
        return 1;
    case 1:
        return Active[static_cast<size_t>(node)] == 1 ? 1 : 0;
    default:
        return 0;
    }
}

// kStepEnergy is a marker that asks for the current step's own use. A node without a step needs no
// energy and passes.
uint8_t Turret::HasNodeEnergy(int32_t node, float amount) {
    if (amount == kStepEnergy) {
        const ActionStepRecord* step = NodeStep(node);
        if (!step) return 1;
        amount = step->EnergyDec;
    }
    return EnergyCovers(amount);
}

// A positive amount must be in store. A negative amount is a gain and must fit under the maximum:
// with Energy 95, a maximum of 100 and an amount of -10, the sum of 105 is too much and the answer
// is 0. Zero passes.
uint8_t Turret::EnergyCovers(float amount) const {
    if (amount > 0) return Energy >= amount ? 1 : 0;
    if (amount < 0) {
        const float maxEnergy = HasRow(TypeIndex) ? static_cast<float>(Row().MaxEnergy) : 0.0f;
        return Energy - amount <= maxEnergy ? 1 : 0;
    }
    return 1;
}

// A negative amount charges the turret. The result is held between 0 and MaxEnergy, so using 5
// from a store of 3 leaves 0; callers that must not overspend test the energy first. Returns 0
// when there is no step.
uint8_t Turret::ConsumeNodeEnergy(int32_t node, float amount) {
    const ActionStepRecord* step = NodeStep(node);
    if (!step) return 0;
    if (amount == kStepEnergy) amount = step->EnergyDec;
    Energy = std::min(static_cast<float>(Row().MaxEnergy), std::max(0.0f, Energy - amount));
    return 1;
}

uint8_t Turret::IsActionDelayElapsed(int32_t node) {
    return DelayElapsed(node, NodeStep(node));
}

// Besides answering, this moves the hold state ADActive for delay type 2, so a call whose result
// is dropped still matters. Types 0 and 1 only read the timer. A missing step is never elapsed.
uint8_t Turret::DelayElapsed(int32_t node, const ActionStepRecord* step) {
    if (!step) return 0;
    const auto n = static_cast<size_t>(node);
    const auto d0 = static_cast<float>(step->ActionDelay[0]);
    switch (step->ActionDelayType) {
    case 0:
        return ActionTimer[n] >= d0 ? 1 : 0;
    case 1:
        return ActionTimer[n] >= static_cast<float>(ItemActions::RateThreshold(*step, false)) ? 1 : 0;
    // Type 2 acts with two thresholds: it starts once the timer reaches ActionDelay[0], then stays
    // on while the timer drains, until it falls below the rate threshold or the energy no longer
    // covers the step. Between the two marks the earlier state decides.
    case 2:
        if (ActionTimer[n] >= d0) {
            ADActive[n] = 1;
        } else if (ADActive[n] == 1) {
            if (ActionTimer[n] < static_cast<float>(ItemActions::RateThreshold(*step, false)) ||
                EnergyCovers(step->EnergyDec) == 0)
                ADActive[n] = 0;
        }
        return ADActive[n] == 1 ? 1 : 0;
    default:
        return 0;
    }
}

uint8_t Turret::IsNodeReady(int32_t node, uint8_t force) {
    return IsNodeReadyIn(node, NodeMode(node), force);
}

// Modes that are not type 2 are always ready here; their energy is tested in UpdateNode and their
// delay in FireNodeIn. For type 2 energy is required even when forced, so force skips only the
// delay.
uint8_t Turret::IsNodeReadyIn(int32_t node, const UseModeRecord* mode, uint8_t force) {
    if (!mode) return 0;
    if (mode->ActivateType != 2) return 1;
    // The mode's step is looked up once for both tests (HasNodeEnergy with
    // the step's own use, then IsActionDelayElapsed).
    const ActionStepRecord* step = StepIn(node, mode);
    if (step && EnergyCovers(step->EnergyDec) != 1) return 0;
    // The delay test runs even when forced: it moves the hold state.
    const uint8_t elapsed = DelayElapsed(node, step);
    return elapsed == 1 || force == 1 ? 1 : 0;
}

// Toggles a type 1 node, or fires a type 2 node at once; a type 0 node cannot be switched and
// answers 0. For type 2 an answer of 1 means the mode was found and the energy was there, not that
// a shot left: FireNodeIn tests the delay itself.
uint8_t Turret::ActivateNode(int32_t node) {
    const UseModeRecord* mode = NodeMode(node);
    if (!mode) return 0;
    const auto n = static_cast<size_t>(node);
    switch (mode->ActivateType) {
    case 0:
        return 0;
    case 1:
        Active[n] = Active[n] == 0 ? 1 : 0;
        // Any switching, by key or by UpdateNode, cancels a pending automatic restart. That is why
        // UpdateNode sets AutoReactivation only after it has called this.
        AutoReactivation[n] = 0;
        return 1;
    case 2: {
        if (IsNodeReadyIn(node, mode, 1) != 1) return 0;
        const ActionStepRecord* step = StepIn(node, mode);
        const uint8_t type = step ? step->ActionDelayType : 0;
        // The flag tells the next UpdateNode that the node was in use, which keeps its step timer
        // and effects running. Delay types 0 and 1 set it even while still reloading; type 2 sets
        // it only while its hold state is on.
        if (type < 2 || (type == 2 && DelayElapsed(node, step) == 1)) FiredFlag[n] = 1;
        return FireNodeIn(node, mode) != 0 ? 1 : 0;
    }
    default:
        return 0;
    }
}

// All nodes draw on the one Energy store, so nodes with lower numbers are served first when it
// runs short.
uint8_t Turret::UpdateNodes() {
    for (int32_t node = 0; node < NodeCount(); ++node)
        UpdateNode(node, 0);
    return 1;
}

// The node's work for one frame, in a fixed order: fire an active node, switch it by energy,
// advance the timers, run or stop its effects, then walk the step sequence. Each part reads what
// the one before it has left.
uint8_t Turret::UpdateNode(int32_t node, uint8_t silent) {
    if (!NodeValid(node)) return 1;
    const auto n = static_cast<size_t>(node);
    // An emitter that has died by itself is let go here, so that UpdateNodeActionIn sees an empty
    // place and can make a new one.
    FxObject::ReleaseIfDead(ActiveParEm[n]);
    const UseModeRecord* mode = NodeMode(node);
    if (mode && mode->ActivateType != 2) {
        if (IsNodeActive(node) == 1) {
            // Marked before the energy test, so in the frame where the energy runs out the node
            // still goes through the action update and not through the stop.
            FiredFlag[n] = 1;
            if (HasNodeEnergy(node, kStepEnergy) == 1) {
                // ActivationPlayed remembers that the start was heard. The activation sound
                // therefore plays once for each spell of activity and the deactivation sound once
                // at its end, although this code runs every frame.
                if (ActivationPlayed[n] == 0) {
                    ActivationPlayed[n] = 1;
                    PlayActivationSound(node, silent);
                }
                FireNode(node, silent);
            } else {
                if (ActivationPlayed[n] == 1) {
                    ActivationPlayed[n] = 0;
                    PlayDeactivationSound(node, silent);
                }
                // For a type 1 node this switches it off; a type 0 node stays on and merely does
                // not fire until the energy is back.
                ActivateNode(node);
                if (mode->AutoReactivateEnergy != 0) AutoReactivation[n] = 1;
            }
        } else if (ActivationPlayed[n] == 1) {
            ActivationPlayed[n] = 0;
            PlayDeactivationSound(node, silent);
        }
        mode = NodeMode(node);
        if (mode && IsNodeActive(node) == 1) {
            // The two energy marks keep the node from flickering. With AutoDeactivateEnergy 10 and
            // AutoReactivateEnergy 50 it goes off at 10 or less and comes back only above 50. A
            // mark of 0 turns that half of the rule off.
            if (mode->AutoDeactivateEnergy != 0 && Energy <= static_cast<float>(mode->AutoDeactivateEnergy)) {
                ActivateNode(node);
                if (mode->AutoReactivateEnergy != 0) AutoReactivation[n] = 1;
            }
        } else if (mode && AutoReactivation[n] == 1 && Energy > static_cast<float>(mode->AutoReactivateEnergy)) {
            ActivateNode(node);
            AutoReactivation[n] = 0;
        }
    }
    // Both branches above leave mode as the node's mode now.
    if (IsNodeReadyIn(node, mode, 1) == 1) {
        ActionTimer[n] += FrameTimerStep();
        EnergyDecTimer[n] += FrameTimerStep();
    }
    // The flag lasts for one update: ActivateNode or the active branch above sets it, and clearing
    // it here makes the node idle next frame unless it is used again.
    if (FiredFlag[n] == 1) {
        UpdateNodeActionIn(node, mode);
        FiredFlag[n] = 0;
    } else {
        StopNodeEffectsIn(node, mode);
    }
    StepActionSequenceIn(node, mode);
    return 1;
}

// How many times the stored energy pays for the current step: Energy 25 at a use of 10 gives 2.
// Steps that cost nothing, or that charge the turret, give INT_MAX, as does the unlimited flag. No
// mode gives 0 and a mode without steps gives -1.
int32_t Turret::GetRemainingUses(int32_t node, uint8_t unlimited) {
    if (!NodeMode(node)) return 0;
    const ActionStepRecord* step = NodeStep(node);
    if (!step) return -1;
    if (unlimited == 1) return INT_MAX;
    const float e = step->EnergyDec;
    if (e <= 0) return INT_MAX;
    // The quotient is limited while still a double, because a tiny use could give a number too
    // large for an int.
    return TruncToInt(std::max(0.0, std::min(2147483647.0, std::floor(static_cast<double>(Energy) / e))));
}

// The share of ActionDelay[0] that has passed, from 0 to 1: a timer of 30 against a delay of 120
// gives 0.25. Delays below 1 count as loaded, which also avoids dividing by zero, and -1 means
// there is no step.
float Turret::GetReloadFraction(int32_t node) {
    const ActionStepRecord* step = NodeStep(node);
    if (!step) return -1.0f;
    const auto d0 = static_cast<float>(step->ActionDelay[0]);
    if (d0 < 1) return 1.0f;
    return std::clamp(ActionTimer[static_cast<size_t>(node)] / d0, 0.0f, 1.0f);
}

// Answers in the stored numbering, where 0 is automatic. With three modes the order is 1, 2, 3 and
// then 0 if the item has an automatic mode, or 1 again if not. Fewer than two modes always give 1.
int32_t Turret::NextUseMode(int32_t node) {
    const CommodityRow* item = CommodityTypes::RowOrNull(NodeItem(node));
    const int32_t modes = item ? item->UseModeCount() : 0;
    if (modes < 2) return 1;
    // Widened so that adding 1 to a stored INT_MAX cannot overflow.
    const int64_t u = UseMode[static_cast<size_t>(node)];
    if (u + 1 <= modes) return static_cast<int32_t>(std::max<int64_t>(u + 1, 1));
    return item->HasAutoUseMode == 1 ? 0 : 1;
}

namespace {
// The switch of a node to a stored use mode (0 automatic, n = mode n - 1):
// the on/off state, step and hold state start afresh; its timers stay.
void ChangeNodeUseMode(Turret& turret, int32_t node, int32_t stored) {
    const auto n = static_cast<size_t>(node);
    const int32_t item = turret.Types[static_cast<size_t>(turret.TypeIndex)].WeaponNodes[n].WeaponType;
    // The sound of the old mode must be handled before UseMode changes, because
    // PlayDeactivationSound looks up the node's mode at the time of the call. Only modes that are
    // always on, type 0, are announced here.
    if (turret.IsNodeActive(node) == 1 && turret.GetNodeUseMode(node, 1) >= 0) {
        const CommodityRow* row = CommodityTypes::RowOrNull(item);
        const int32_t m = turret.GetNodeUseMode(node, 1);
        if (row && m < row->UseModeCount() && row->UseModes[static_cast<size_t>(m)].ActivateType == 0)
            turret.PlayDeactivationSound(node, 0);
    }
    turret.UseMode[n] = stored;
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    if (row && row->SwitchUseModeSound && turret.GetOwnCamera()) AltSound::Create(row->SwitchUseModeSound, 0);
    // Without this reset the new mode would inherit an on state, a pending restart or a step
    // number that belonged to the old one.
    turret.Active[n] = 0;
    turret.AutoReactivation[n] = 0;
    turret.ASTimer[n] = 0;
    turret.ActionStep[n] = 0;
    turret.ADActive[n] = 0;
    // Asked again after the change and the reset of ActionStep, so that it names the new mode.
    const int32_t m = turret.GetNodeUseMode(node, 1);
    if (row && m >= 0 && m < row->UseModeCount() && row->UseModes[static_cast<size_t>(m)].ActivateType == 0)
        turret.PlayActivationSound(node, 0);
}
} // namespace

// Answers 0 and changes nothing when the item has fewer than two modes to choose from.
uint8_t Turret::CycleNodeUseMode(int32_t node) {
    const CommodityRow* item = CommodityTypes::RowOrNull(NodeItem(node));
    if (!item || item->UseModeCount() < 2) return 0;
    ChangeNodeUseMode(*this, node, NextUseMode(node));
    return 1;
}

// Takes an index from 0, or -1 for automatic, and stores it one higher: 2 is stored as 3 and -1 as
// 0. A node already in that mode is left alone, so repeated calls do not reset its step and hold
// state.
uint8_t Turret::SetNodeUseMode(int32_t node, int32_t mode) {
    if (!NodeValid(node)) return 1;
    if (mode == GetNodeUseMode(node, 0)) return 1;
    // Index INT_MAX would overflow when 1 is added, so the sum is made in 64 bits and capped.
    ChangeNodeUseMode(*this, node, static_cast<int32_t>(std::min<int64_t>(int64_t{mode} + 1, INT_MAX)));
    return 1;
}

// Each matching node moves on from its own mode, so nodes holding the same item in different modes
// stay different.
uint8_t Turret::CycleUseModeOfItem(int32_t item) {
    for (int32_t node = 0; node < NodeCount(); ++node)
        if (item >= 0 && NodeItem(node) == item) CycleNodeUseMode(node);
    return 1;
}

uint8_t Turret::CycleGroupUseModes(int32_t group) {
    if (group == 0) return 0;
    const NodeSelection selection(*this, group, 0);
    for (int32_t node = 0; node < NodeCount(); ++node)
        if (selection.Has(node)) CycleNodeUseMode(node);
    return 1;
}

// Nodes with sequence number 0 fire at every step and the others only at their own. Numbers 0, 1,
// 2 with step 2 fire the first and the third node. Group 0 fires nothing.
uint8_t Turret::ActivateGroupSequence(int32_t group, int32_t step) {
    if (group == 0) return 0;
    const NodeSelection selection(*this, group, 0);
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!selection.Has(node)) continue;
        const int32_t s = Row().WeaponNodes[static_cast<size_t>(node)].SequenceNum;
        if (s == 0 || s == step) ActivateNode(node);
    }
    return 1;
}

// Here 0 is a wildcard in the step and not in the node: step 0 fires all nodes with the item, and
// a node numbered 0 does not join in at step 2.
uint8_t Turret::ActivateSequenceNodes(int32_t item, int32_t step) {
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (item < 0 || NodeItem(node) != item) continue;
        if (step == 0 || Row().WeaponNodes[static_cast<size_t>(node)].SequenceNum == step) ActivateNode(node);
    }
    return 1;
}

// At least 1 even when no node matches, which lets AdvanceFireSequence divide by it.
int32_t Turret::GetMaxSequenceNum(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList) {
    int32_t c = 1;
    const SelectionGroupTypes::TurretNodeFilter filter(TypeIndex, comList, esList);
    for (int32_t node = 0; node < NodeCount(); ++node)
        if (filter.Accepts(node))
            c = std::max(c, Row().WeaponNodes[static_cast<size_t>(node)].SequenceNum);
    return c;
}

// Looks at the first delay of each accepted node's current step. INT_MAX means that no accepted
// node has a step.
int32_t Turret::GetMinActionDelay(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList) {
    int32_t d = INT_MAX;
    const SelectionGroupTypes::TurretNodeFilter filter(TypeIndex, comList, esList);
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!filter.Accepts(node)) continue;
        if (const ActionStepRecord* step = NodeStep(node)) d = std::min(d, step->ActionDelay[0]);
    }
    return d;
}

// One ready node is enough for the whole step, by the same number rule as ActivateGroupSequence.
// With force set to 1 only the energy of type 2 nodes can hold it back.
uint8_t Turret::IsGroupSequenceReady(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList,
                                     uint8_t force, int32_t step) {
    const SelectionGroupTypes::TurretNodeFilter filter(TypeIndex, comList, esList);
    for (int32_t node = 0; node < NodeCount(); ++node) {
        if (!filter.Accepts(node)) continue;
        const int32_t s = Row().WeaponNodes[static_cast<size_t>(node)].SequenceNum;
        if ((s == 0 || s == step) && IsNodeReady(node, force) == 1) return 1;
    }
    return 0;
}

// A trigger of -1 stands for the one FireWeaponTrigger names. A trigger outside the tables is
// ignored, and the answer is still 1.
uint8_t Turret::ResetFireSequence(int32_t trigger) {
    if (trigger == -1) trigger = FireWeaponTrigger();
    const auto t = static_cast<size_t>(trigger);
    if (trigger < 0 || t >= SequenceCheckTimer.size() || t >= CurrentWeaponSequence.size()) return 1;
    SequenceCheckTimer[t] = 0;
    CurrentWeaponSequence[t] = 0;
    return 1;
}

// Moves a trigger's burst along by one frame. CurrentWeaponSequence counts from 0, so position 0
// stands for sequence number 1. The nodes come from comList if it is given, otherwise from the
// selected weapon group; with neither, the answer is 0.
uint8_t Turret::AdvanceFireSequence(const std::vector<uint8_t>* comList, int32_t trigger) {
    if (trigger == -1) trigger = FireWeaponTrigger();
    const auto t = static_cast<size_t>(trigger);
    if (trigger < 0 || t >= SequenceUsed.size() || t >= CurrentWeaponSequence.size() ||
        t >= SequenceCheckTimer.size() || !HasRow(TypeIndex))
        return 0;
    // A trigger moves only once while this flag is set, so a second call in the same round cannot
    // make the burst run at double speed.
    if (SequenceUsed[t] == 1) return 0;
    const std::vector<uint8_t>*com = comList, *es = &kUnion;
    if (!comList && (WeaponSelect == 0 || !SelectionGroup::GroupLists(WeaponSelect, com, es))) return 0;
    const int64_t c = GetMaxSequenceNum(*com, *es);
    SequenceUsed[t] = 1;
    int32_t& current = CurrentWeaponSequence[t];
    float& timer = SequenceCheckTimer[t];
    const auto advance = [&] {
        // A map may hold any step: one outside the sequence starts it again.
        const int64_t next = int64_t{current} + 1;
        // With c at 3, position 1 goes to 2, and position 2 would give 3, which is past the end,
        // so it returns to 0.
        current = next + 1 > c || next < 0 ? 0 : static_cast<int32_t>(next);
    };
    // A timer of exactly 0 is the state ResetFireSequence leaves, the start of a burst. Steps
    // where no node can fire are skipped then, so the burst opens with one that can. At most c + 1
    // tries are made, so it ends even if no step is ready.
    if (timer == 0.0f) {
        for (int64_t tries = 0; tries <= c && tries < kMaxSequenceVisits; ++tries) {
            // The sum is made as a double because a stored position of INT_MAX plus 1 would
            // overflow an int.
            if (IsGroupSequenceReady(*com, *es, 1, TruncToInt(static_cast<double>(current) + 1)) == 1) break;
            timer = 0;
            advance();
        }
    }
    // The shortest delay is shared out over the steps, so one full round takes about one reload.
    // With a delay of 60 and three steps, the position moves on each time the timer reaches 20.
    const double d = GetMinActionDelay(*com, *es);
    if (static_cast<double>(timer) >= d / static_cast<double>(c)) {
        timer = 0;
        advance();
    }
    timer += FrameTimerStep();
    return 1;
}

// Heard only when the turret has its own camera and the caller did not ask for silence. The answer
// is 1 whenever the node has a mode, even if nothing was played.
uint8_t Turret::PlayActivationSound(int32_t node, uint8_t silent) {
    const UseModeRecord* mode = NodeMode(node);
    if (!mode) return 0;
    if (mode->ActivationSound && silent == 0 && GetOwnCamera()) AltSound::Create(mode->ActivationSound, 0);
    return 1;
}

uint8_t Turret::PlayDeactivationSound(int32_t node, uint8_t silent) {
    const UseModeRecord* mode = NodeMode(node);
    if (!mode) return 0;
    if (mode->DeactivationSound && silent == 0 && GetOwnCamera()) AltSound::Create(mode->DeactivationSound, 0);
    return 1;
}

// Reads the count for one item from the turret type's table. An item of -1 adds up all commodities
// of the item kind, leaving out those beyond the table; other negative numbers give 0.
int32_t Turret::CountItemNodes(int32_t item) {
    if (!HasRow(TypeIndex)) return 0;
    const std::vector<int32_t>& counts = Row().WeaponTypeCount;
    if (item != -1) return item >= 0 && static_cast<size_t>(item) < counts.size() ? counts[static_cast<size_t>(item)] : 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < CommodityTypes::GetSysTypeCount(CommodityTypes::SysItem); ++i) {
        const int32_t c = CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i);
        if (c >= 0 && static_cast<size_t>(c) < counts.size()) sum += counts[static_cast<size_t>(c)];
    }
    return TruncToInt(static_cast<double>(sum));
}

// Group 0 is always usable; any other needs at least one node that its lists accept. The number
// just past the last group type has further conditions below.
uint8_t Turret::IsWeaponGroupUsable(int32_t group) {
    if (group == 0) return 1;
    const std::vector<uint8_t>*com = nullptr, *es = nullptr;
    if (!SelectionGroup::GroupLists(group, com, es)) return 0;
    // This extra group must be allowed by the settings, and it needs two or more usable ordinary
    // groups. CountUsableWeaponGroups stops before this number, so the two methods do not call
    // each other without end.
    if (group == SelectionGroup::TypeCount() + 1 &&
        (General.WeaponSelectAllPossible == 0 || CountUsableWeaponGroups() < 2))
        return 0;
    const SelectionGroupTypes::TurretNodeFilter filter(TypeIndex, *com, *es);
    for (int32_t node = 0; node < NodeCount(); ++node)
        if (filter.Accepts(node)) return 1;
    return 0;
}

int32_t Turret::CountUsableWeaponGroups() {
    int32_t count = 0;
    for (int32_t g = 1; g <= SelectionGroup::TypeCount(); ++g)
        count += IsWeaponGroupUsable(g);
    return count;
}

uint8_t Turret::HasUsableWeaponGroup() {
    // Starts at 1, because group 0 is always usable and would make the answer always 1.
    for (int32_t g = 1; g <= SelectionGroup::TypeCount(); ++g)
        if (IsWeaponGroupUsable(g) == 1) return 1;
    return 0;
}

// Looks at the groups after the given one and wraps to 0 past the extra group. With four as the
// last number and only 2 usable besides 0, group 2 leads to 0 and 0 leads to 2. A number far out
// of range, on either side, also continues from 0.
int32_t Turret::NextUsableWeaponGroup(int32_t group) {
    const int64_t last = int64_t{SelectionGroup::TypeCount()} + 1;
    int64_t g = group;
    // Group 0 is always usable, so the walk ends within one round.
    for (;;) {
        g = g + 1 > last || g + 1 < 0 ? 0 : g + 1;
        if (IsWeaponGroupUsable(static_cast<int32_t>(g)) == 1) return static_cast<int32_t>(g);
    }
}

uint8_t Turret::SelectNextWeaponGroup() {
    WeaponSelect = NextUsableWeaponGroup(WeaponSelect);
    return 1;
}

uint8_t Turret::SetWeaponSelect(int32_t group) {
    WeaponSelect = group;
    return 1;
}

uint8_t Turret::AdvanceStepTimer(int32_t node) {
    return AdvanceStepTimerIn(node, NodeMode(node));
}

// Runs in frames when the node did not act, and the step's delay type decides what idleness does
// to the sequence. Type 0 starts over at once, type 2 lets the time run on, type 3 runs it back,
// and any other type leaves it where it was.
uint8_t Turret::AdvanceStepTimerIn(int32_t node, const UseModeRecord* mode) {
    const ActionStepRecord* step = StepIn(node, mode);
    if (!step) return 1;
    const auto n = static_cast<size_t>(node);
    switch (step->ActionStepDelayType) {
    case 0:
        ASTimer[n] = 0;
        ActionStep[n] = 0;
        break;
    case 2:
        ASTimer[n] = TruncToInt(static_cast<double>(ASTimer[n]) + MillisecondsPerFrame);
        break;
    case 3:
        ASTimer[n] = TruncToInt(static_cast<double>(ASTimer[n]) - MillisecondsPerFrame);
        break;
    default:
        break;
    }
    return 1;
}

uint8_t Turret::StopNodeEffects(int32_t node) {
    return StopNodeEffectsIn(node, NodeMode(node));
}

// The step timer is moved first, because StepActionSequenceIn reads it later in the same update.
// The held sound is cut at once.
uint8_t Turret::StopNodeEffectsIn(int32_t node, const UseModeRecord* mode) {
    AdvanceStepTimerIn(node, mode);
    const auto n = static_cast<size_t>(node);
    if (ActiveSoundChannel[n]) {
        ActiveSoundChannel[n]->Kill();
        ActiveSoundChannel[n].reset();
    }
    // The emitter goes once its particles have died out.
    if (ActiveParEm[n] && ActiveParEm[n]->Remove() == 1) ActiveParEm[n].reset();
    return 1;
}

// The position in the world: the node's offset from the turret's handle, turned with the turret. A
// node at 30 with the handle at 20 lies 10 to the right at angle 0. An unknown node gives the
// turret's own position.
void Turret::NodePosition(int32_t node, float& x, float& y) const {
    x = XPos;
    y = YPos;
    if (!NodeValid(node) || node >= Row().WeaponNodeCount()) return;
    const WeaponNodeRecord& place = Row().WeaponNodes[static_cast<size_t>(node)];
    float dx = static_cast<float>(static_cast<double>(place.XPos) - Row().XHandle);
    float dy = static_cast<float>(static_cast<double>(place.YPos) - Row().YHandle);
    // The offset turns by the same snapped angle steps when the setting asks for them, not by the
    // exact angle.
    RotatePointAround(dx, dy, System.AngleStep != 0 ? SnapAngle(Angle, System.AngleStep) : Angle, 0, 0, 1.0f);
    x = XPos + dx;
    y = YPos + dy;
}

uint8_t Turret::UpdateNodeAction(int32_t node) {
    return UpdateNodeActionIn(node, NodeMode(node));
}

uint8_t Turret::UpdateNodeActionIn(int32_t node, const UseModeRecord* mode) {
    const auto n = static_cast<size_t>(node);
    // The forced test asks only about mode and energy, the plain one about the delay too. The
    // second is skipped when the first fails, as it could not pass either.
    const uint8_t r1 = IsNodeReadyIn(node, mode, 1);
    const uint8_t r0 = r1 == 1 ? IsNodeReadyIn(node, mode, 0) : 0;
    const ActionStepRecord* step = StepIn(node, mode);
    // With delay type 0 the sequence time runs on while the node is reloading. With the other
    // types it runs only in frames when the delay has elapsed.
    if (step && ((step->ActionDelayType == 0 && r1 == 1) || (step->ActionDelayType != 0 && r0 == 1)))
        ASTimer[n] = TruncToInt(static_cast<double>(ASTimer[n]) + MillisecondsPerFrame);
    if (r0 == 0 && ActiveSoundChannel[n]) {
        ActiveSoundChannel[n]->Kill();
        ActiveSoundChannel[n].reset();
    }
    // Modes that stay on keep one emitter for as long as they act, while type 2 gets a new one for
    // each action in FireNodeIn. The emitter number counts from 1, and 0 means none.
    if (mode && mode->ActivateType != 2 && step && step->ActiveParticleEmitter != 0) {
        if (!ActiveParEm[n]) {
            if (std::shared_ptr<ParticleEmitter> emitter =
                    ParticleEmitter::Create(step->ActiveParticleEmitter - 1, 0)) {
                NodePosition(node, emitter->XPos, emitter->YPos);
                emitter->Angle = Angle;
                emitter->Attach(shared_from_this());
                ActiveParEm[n] = emitter;
            }
        } else {
            // An emitter still held from before an idle spell is taken up again, so a second one
            // is not put beside it.
            ActiveParEm[n]->Reactivate();
        }
    }
    return 1;
}

uint8_t Turret::StepActionSequence(int32_t node) {
    return StepActionSequenceIn(node, NodeMode(node));
}

// Called last in UpdateNode, when ASTimer has already been moved for this frame by either the
// acting or the idle path.
uint8_t Turret::StepActionSequenceIn(int32_t node, const UseModeRecord* mode) {
    if (!mode) return 0;
    const auto n = static_cast<size_t>(node);
    return ItemActions::WalkActionSteps(*mode, ActionStep[n], ASTimer[n]) ? 1 : 0;
}

// Bit 1 of ActiveSoundMode selects a plain sound for the turret's own camera; without it the sound
// is placed in the world, and only if the owner exists and has not landed. Bit 2 holds the
// channel, so a new sound starts only once the old one has stopped.
void Turret::PlayNodeSound(int32_t node, const ActionStepRecord& step) {
    const auto n = static_cast<size_t>(node);
    const std::shared_ptr<Ship> owner = Owner();
    // A held sound that has ended must give up its channel first, or the tests below would take it
    // as still playing.
    AltSound::FreeIfStopped(ActiveSoundChannel[n]);
    const auto self = shared_from_this();
    if (owner && !owner->LandedOn && (step.ActiveSoundMode & 1) == 0) {
        AltSound::FreeIfStopped(ActiveSoundChannel[n]);
        if (!ActiveSoundChannel[n]) {
            const WeaponNodeRecord& place = Row().WeaponNodes[n];
            int32_t dx = TruncToInt(static_cast<double>(place.XPos) - Row().XHandle);
            int32_t dy = TruncToInt(static_cast<double>(place.YPos) - Row().YHandle);
            if (dx != 0 || dy != 0) RotatePointAroundInt(dx, dy, TruncToInt(Angle), 0, 0, 1.0f);
            // The place is given from the turret: the check adds its position.
            if (AltSound::IsAudible(dx, dy, step.ActiveSoundRange, step.ActiveSoundVol, 0, self) == 1) {
                std::shared_ptr<AltSound> sound = AltSound::Create(step.ActiveSound, 0);
                sound->Positional = 1;
                sound->SetRange(step.ActiveSoundRange);
                sound->Pitch = step.ActiveSoundPitch;
                sound->Volume = step.ActiveSoundVol;
                sound->FollowObject = self;
                sound->X = dx;
                sound->Y = dy;
                ActiveSoundChannel[n] = sound;
            }
        }
    } else if ((step.ActiveSoundMode & 1) != 0 && GetOwnCamera() && !ActiveSoundChannel[n] &&
               AltSound::IsAudible(0, 0, step.ActiveSoundRange, step.ActiveSoundVol, 0, self) == 1) {
        std::shared_ptr<AltSound> sound = AltSound::Create(step.ActiveSound, 0);
        sound->Pitch = step.ActiveSoundPitch;
        sound->Volume = step.ActiveSoundVol;
        ActiveSoundChannel[n] = sound;
    }
    // Without the hold bit every action's sound plays to its end by itself.
    if ((step.ActiveSoundMode & 2) == 0) ActiveSoundChannel[n].reset();
}

// Makes the shots for f actions in one frame. EmitProjectile counts from 1, so 0 or a number
// without a row makes nothing.
void Turret::EmitFromNode(int32_t node, const ActionStepRecord& step, double f) {
    const int32_t p = step.EmitProjectile - 1;
    if (!ProjectileTypes::HasRow(p)) return;
    const ProjectileRow& type = ProjectileTypes::Types[static_cast<size_t>(p)];
    const WeaponNodeRecord& place = Row().WeaponNodes[static_cast<size_t>(node)];
    const std::shared_ptr<Ship> owner = Owner();
    float X = 0, Y = 0;
    NodePosition(node, X, Y);
    const bool ray = (type.IsRay & 1) != 0;
    // A ray is made for one action only, however many f stands for. Otherwise the number of
    // actions is multiplied by one draw of the shot number: 3 actions with a draw of 2 make 6
    // shots, each with its own spread and speed.
    const int32_t k = ray ? 1 : ItemActions::ShotCount(f);
    const int32_t m = Rand(step.EmitProjectileNumMin, step.EmitProjectileNumMax);
    const int64_t total = std::max<int64_t>(int64_t{k} * m, 0);
    for (int64_t i = 0; i < total; ++i) {
        const float s = Projectile::DrawSpread(type);
        float a = static_cast<float>(step.EmitProjectileAngle) + static_cast<float>(place.Angle) + s +
                  type.StartAngle + Angle;
        const float w = Rnd(type.StartSpeedMin, type.StartSpeedMax);
        const float z = Rnd(type.StartSpinMin, type.StartSpinMax);
        std::shared_ptr<Projectile> shot;
        if (!ray) {
            shot = Projectile::Create(p, TruncToInt(X), TruncToInt(Y));
            if (!shot) continue;
            // Angle 0 points up the screen and y grows downwards, hence the sine for x and the
            // minus before the cosine. At 90 degrees the whole speed w goes into x.
            const double rad = Radians(a);
            // These additions turn only the shot's own angle; its path was already fixed by a.
            shot->Angle = static_cast<float>(place.AngleDelta) + a + type.StartAngleDelta;
            // The shot takes over a share of the turret's own movement, set by RelativeSpeedMult;
            // 0 makes it independent of it.
            shot->XSpeed = static_cast<float>(XSpeed * type.RelativeSpeedMult + w * std::sin(rad));
            shot->YSpeed = static_cast<float>(YSpeed * type.RelativeSpeedMult - w * std::cos(rad));
            shot->TurnSpeed = z;
        } else {
            if (System.AngleStep != 0 && type.IgnoreAngleStep == 0) a = SnapAngle(a, System.AngleStep);
            const auto length = static_cast<float>(Projectile::DrawLifeTime(type));
            std::shared_ptr<Ray> beam = Ray::Create(p, TruncToInt(X), TruncToInt(Y));
            if (!beam) continue;
            const double rad = Radians(a);
            beam->Angle = a;
            // For a ray these two fields hold the far end point of the beam and not a speed. The
            // length comes from the lifetime draw.
            beam->XSpeed = static_cast<float>(X + length * std::sin(rad));
            beam->YSpeed = static_cast<float>(Y - length * std::cos(rad));
            beam->LifeTimeTimer = 2.0f;
            shot = beam;
        }
        // The depth is counted from the ship when there is one, so the shot lies one level above
        // it before the random offset is added.
        const int32_t ownerZ = owner ? owner->ZOrder : ZOrder;
        shot->SetZOrder(TruncToInt(static_cast<double>(ownerZ) + 1 +
                                 Rand(step.EmitProjRelativeZMin, step.EmitProjRelativeZMax)));
        // The shot belongs to the ship and not to the turret; without an owner the parent is
        // empty.
        shot->ParentObject = owner;
        shot->TargetObject = ScannerSelect;
        shot->GameObject::SetFraction(Fraction, 0);
        // Not fired from an equipment slot of the ship.
        shot->Launch(-1);
    }
}

uint8_t Turret::FireNode(int32_t node, uint8_t /*silent*/) {
    return FireNodeIn(node, NodeMode(node));
}

// Acts if the delay has elapsed, then pays the energy by a timer of its own. It answers 1 even
// when nothing was fired.
uint8_t Turret::FireNodeIn(int32_t node, const UseModeRecord* mode) {
    const ActionStepRecord* step = StepIn(node, mode);
    // Taken before the null check, which DelayElapsed allows for, and kept for the energy test
    // below, since the timers change in between.
    const uint8_t e = DelayElapsed(node, step);
    if (!mode || !step) return 1;
    const auto n = static_cast<size_t>(node);
    const float frame = FrameTimerStep();
    double f = 1.0;
    if (e == 1) {
        if (step->ActiveSound) PlayNodeSound(node, *step);
        const auto d0 = static_cast<float>(step->ActionDelay[0]);
        switch (step->ActionDelayType) {
        case 0:
            ActionTimer[n] = 0;
            // A delay of 0 or less would fire without bound: once per frame.
            f = d0 > 0 ? std::max(1.0, static_cast<double>(frame) / d0) : 1.0;
            break;
        case 1:
        case 2: {
            // Up to ActionDelay[0] this takes back the frame step that UpdateNode adds, so that
            // steady fire drains the timer by the rate threshold alone. A timer beyond the delay
            // is cut down to it, so a long rest stores no extra fire.
            if (ActionTimer[n] <= d0)
                ActionTimer[n] -= frame;
            else
                ActionTimer[n] = d0;
            ActionTimer[n] -= static_cast<float>(ItemActions::RateThreshold(*step, true));
            const int32_t d2 = step->ActionDelay[2];
            // Here f may be below 1, as with a frame step of 10 and an ActionDelay[2] of 40, which
            // give 0.25. ShotCount turns it into whole shots, while armor uses the fraction as it
            // is.
            f = d2 > 0 ? static_cast<double>(frame) / d2 : 1.0;
            break;
        }
        default:
            break;
        }
        if (step->ArmorInc != 0)
            if (const std::shared_ptr<Ship> owner = Owner()) owner->AddArmor(static_cast<float>(step->ArmorInc * f));
        if (step->EmitProjectile != 0) EmitFromNode(node, *step, f);
        if (mode->ActivateType == 2 && step->ActiveParticleEmitter != 0) {
            const int32_t count = ItemActions::ShotCount(f);
            for (int32_t i = 0; i < count; ++i) {
                std::shared_ptr<ParticleEmitter> emitter =
                    ParticleEmitter::Create(step->ActiveParticleEmitter - 1, 0);
                if (!emitter) break;
                NodePosition(node, emitter->XPos, emitter->YPos);
                emitter->Angle = Angle;
                emitter->Attach(shared_from_this());
            }
        }
    }
    // The step as it is now, after the shots.
    const ActionStepRecord* now = StepIn(node, mode);
    const float u = now ? now->EnergyDec : 0.0f;
    // A step with delay type 0 pays whenever the node is in use, even in frames when it is still
    // reloading; the others pay only when they acted. A negative use passes too and charges the
    // turret.
    if (u != 0 && (step->ActionDelayType == 0 || e == 1) &&
        EnergyDecTimer[n] >= static_cast<float>(step->EnergyDecDelay)) {
        // As with the shots, a frame longer than the energy delay pays several times: 50 against
        // 20 gives 2.5 payments before ShotCount makes it a whole number.
        const double g =
            step->EnergyDecDelay > 0 ? std::max(1.0, static_cast<double>(frame) / step->EnergyDecDelay) : 1.0;
        EnergyDecTimer[n] = 0;
        const int32_t count = ItemActions::ShotCount(g);
        for (int32_t i = 0; i < count; ++i)
            ConsumeNodeEnergy(node, kStepEnergy);
    }
    // The answer is not needed, only the hold state: the timer and the energy have just dropped,
    // so delay type 2 may have to let go in this same frame.
    DelayElapsed(node, now);
    return 1;
}
