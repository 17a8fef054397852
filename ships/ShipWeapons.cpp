// Weapon groups, fire sequences and use-mode changes of a ship's equipment
// slots.
#include "ships/Ship.h"
#include "ships/ShipSlotAnswers.h"

#include "audio/AltSound.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "types/CommodityTypes.h"
#include "types/SelectionGroupTypes.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <set>

namespace {
const std::vector<uint8_t> kUnion; // an empty list: the union of all groups

// More steps than this in one burst start are taken without asking the slots
// each time: only data with absurd sequence numbers gets there.
constexpr int32_t kMaxSequenceVisits = 4096;
} // namespace

// Trigger -1 in ResetFireSequence and AdvanceFireSequence stands for this index.
int32_t Ship::FireKeyTrigger() const {
    return KeyIndexFireWeapon;
}

bool Ship::GroupLists(int32_t group, const std::vector<uint8_t>*& comList,
                      const std::vector<uint8_t>*& esList) {
    return SelectionGroup::GroupLists(group, comList, esList);
}

// Gives 0 for a slot outside the ship's own slots or outside its type's row; both bounds are
// needed because the type and the content are read from two separate arrays. The callers test the
// answer against exactly 1.
uint8_t Ship::SlotInGroupLists(int32_t slot, const std::vector<uint8_t>& comList,
                               const std::vector<uint8_t>& esList) const {
    if (slot < 0 || slot >= SlotCount() || !HasRow(TypeIndex) || slot >= Row().EquipmentSlotCount()) return 0;
    const auto s = static_cast<size_t>(slot);
    return SelectionGroup::ShipSlotMatches(Row().EquipmentSlots[s].Type, EquipSlotContent[s], comList,
                                           esList);
}

// EquipSlotContent holds the commodity index plus one, so an empty slot (0) becomes item -1 and
// gets the default 1, as does an item past the end of the slot's list. A listed 0 has a meaning of
// its own: the slot fires in every step of a sequence.
int32_t Ship::SlotSequenceNum(int32_t slot) const {
    if (slot < 0 || slot >= SlotCount() || !HasRow(TypeIndex) || slot >= Row().EquipmentSlotCount()) return 1;
    const auto s = static_cast<size_t>(slot);
    const std::vector<int32_t>& numbers = Row().EquipmentSlots[s].SequenceNum;
    const int32_t item = EquipSlotContent[s] - 1;
    return item >= 0 && static_cast<size_t>(item) < numbers.size() ? numbers[static_cast<size_t>(item)] : 1;
}

// Fires the slots of the group whose number is seq, together with those numbered 0. With slots
// numbered 0, 1 and 2, seq 2 activates the first and the last. Here a seq of 0 does not mean all
// slots, unlike in ActivateSequenceSlots.
uint8_t Ship::ActivateGroupSequence(int32_t group, int32_t seq) {
    const std::vector<uint8_t>*com = nullptr, *es = nullptr;
    // Group 0 without lists reports 0, while any other group without lists counts as handled and
    // reports 1. CycleGroupUseModes keeps the same convention.
    if (!GroupLists(group, com, es)) return group == 0 ? 0 : 1;
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (SlotInGroupLists(slot, *com, *es) != 1) continue;
        const int32_t n = SlotSequenceNum(slot);
        if (n == 0 || n == seq) ActivateSlot(slot, 0);
    }
    return 1;
}

uint8_t Ship::ActivateSequenceSlots(int32_t item, int32_t seq) {
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        // An empty slot gives -1 here, so without the test for a negative item a call with -1
        // would match every empty slot.
        if (EquipSlotContent[static_cast<size_t>(slot)] - 1 != item || item < 0) continue;
        const int32_t n = SlotSequenceNum(slot);
        if (seq == 0 || n == seq || n == 0) ActivateSlot(slot, 0);
    }
    return 1;
}

int32_t Ship::GetMaxSequenceNum(const std::vector<uint8_t>& comList,
                                const std::vector<uint8_t>& esList) const {
    // Starting at 1 keeps the length positive even when no slot matches or all numbers are 0.
    // AdvanceFireSequence divides by it and takes remainders of it.
    int32_t length = 1;
    for (int32_t slot = 0; slot < SlotCount(); ++slot)
        if (SlotInGroupLists(slot, comList, esList) == 1) length = std::max(length, SlotSequenceNum(slot));
    return length;
}

int32_t Ship::GetMinActionDelay(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList) {
    // INT_MAX stays when no matching slot has a current step, which keeps the fire timer from
    // reaching the delay at ordinary sequence lengths.
    int32_t delay = INT_MAX;
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (SlotInGroupLists(slot, comList, esList) != 1) continue;
        if (const ActionStepRecord* step = CurrentStepRecord(slot))
            delay = std::min(delay, step->ActionDelay[0]);
    }
    return delay;
}

// One ready slot is enough for a step to count as ready. A seq of 0 asks every slot of the lists,
// and slots numbered 0 are asked at every step.
uint8_t Ship::IsGroupSequenceReady(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList,
                                   uint8_t ignoreDelay, int32_t seq) {
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (SlotInGroupLists(slot, comList, esList) != 1) continue;
        const int32_t n = SlotSequenceNum(slot);
        if ((seq == 0 || n == 0 || n == seq) && IsSlotReady(slot, ignoreDelay) == 1) return 1;
    }
    return 0;
}

uint8_t Ship::ResetFireSequence(int32_t trigger) {
    if (trigger == -1) trigger = FireKeyTrigger();
    if (trigger < 0 || static_cast<size_t>(trigger) >= SequenceCheckTimer.size() ||
        static_cast<size_t>(trigger) >= CurrentWeaponSequence.size())
        return 1;
    // A timer of exactly 0 is what AdvanceFireSequence takes for the start of a new burst, so both
    // values are cleared together.
    SequenceCheckTimer[static_cast<size_t>(trigger)] = 0;
    CurrentWeaponSequence[static_cast<size_t>(trigger)] = 0;
    return 1;
}

// Moves the stored step of one trigger, counted from 0, while slot sequence numbers count from 1.
// Returns 1 when the trigger was processed and 0 when it is out of range, already marked as held,
// or has no lists to work on.
uint8_t Ship::AdvanceFireSequence(const std::vector<uint8_t>* comList, int32_t trigger) {
    if (trigger == -1) trigger = FireKeyTrigger();
    const auto t = static_cast<size_t>(trigger);
    if (trigger < 0 || t >= TriggerHeld.size() || t >= CurrentWeaponSequence.size() ||
        t >= SequenceCheckTimer.size())
        return 0;
    // The flag lets a trigger through once until it is cleared; without it, a second call would
    // add the frame's time twice.
    if (TriggerHeld[t] == 1) return 0;
    const std::vector<uint8_t>*com = comList, *es = &kUnion;
    // Without a list from the caller the selected group supplies both lists, and selection 0 has
    // nothing to fire.
    if (!comList) {
        if (WeaponSelect == 0 || !GroupLists(WeaponSelect, com, es)) return 0;
    }
    const int64_t length = GetMaxSequenceNum(*com, *es);
    TriggerHeld[t] = 1;
    int32_t& current = CurrentWeaponSequence[t];
    float& timer = SequenceCheckTimer[t];
    // One advance: the step grows and wraps once step + 1 exceeds the length.
    const auto advance = [&](int64_t n) {
        // Takes n single advances at once, in 64 bits so that the sum can't overflow. With length
        // 3, step 2 and n = 2, the result is (2 + 2) % 3 = 1, the same as going 2, 0, 1.
        int64_t c = current;
        // A negative step first climbs towards 0 one by one; a plain remainder would give a wrong
        // or negative step.
        if (c < 0) {
            const int64_t up = std::min(n, -c);
            c += up;
            n -= up;
        }
        // The stored step may come from a longer sequence. The first advance then wraps it to 0
        // and uses up one of the n.
        if (n > 0 && c >= length) {
            c = 0;
            n -= 1;
        }
        if (n > 0) c = (c + n) % length;
        current = static_cast<int32_t>(c);
    };

    if (timer == 0.0f) {
        // A new burst starts at the first step with a slot ready to fire,
        // delays ignored. Steps that no slot of the lists fires at are passed
        // over at once; they ask no slot anything.
        std::set<int32_t> numbers;
        bool anySlot = false, zeroSlot = false;
        for (int32_t slot = 0; slot < SlotCount(); ++slot) {
            if (SlotInGroupLists(slot, *com, *es) != 1) continue;
            anySlot = true;
            const int32_t n = SlotSequenceNum(slot);
            if (n == 0)
                zeroSlot = true;
            else
                numbers.insert(n);
        }
        // One try more than the length, so the starting step is asked again at the end. With
        // length 3 from step 0 and nothing ready, numbers 1, 2, 3 and 1 are asked and the step
        // ends at 1.
        int64_t tries = length + 1;
        int32_t visits = 0;
        while (tries > 0) {
            const int64_t seq = int64_t{current} + 1;
            // Number 0 occurs when the stored step is -1, and IsGroupSequenceReady then asks all
            // slots, so any slot in the lists makes it worth asking. A slot numbered 0 makes every
            // step worth asking.
            const bool asks =
                seq == 0 ? anySlot
                         : (zeroSlot || (seq <= INT_MAX && numbers.count(static_cast<int32_t>(seq)) > 0));
            if (asks) {
                if (visits++ >= kMaxSequenceVisits) {
                    advance(tries);
                    break;
                }
                if (IsGroupSequenceReady(*com, *es, 1,
                                         static_cast<int32_t>(std::min<int64_t>(seq, INT_MAX))) == 1)
                    break;
                timer = 0;
                advance(1);
                tries -= 1;
                continue;
            }
            int64_t skip = 1;
            // Below -1 the jump ends at -1, the one negative step that can ask slots of any
            // number.
            if (current < -1) {
                skip = -1 - int64_t{current};
            } else if (current >= 0 && current < length) {
                // Jumps to the next number in use, or to the wrap when there is none. With numbers
                // 1 and 7 and step 1, the number sought is 2, so the skip is 7 - 2 = 5 and lands
                // on step 6, which asks number 7.
                const auto next = numbers.upper_bound(static_cast<int32_t>(seq));
                skip = next != numbers.end() && *next <= length ? *next - seq : length - current;
            }
            // The skip may not use more tries than remain, or the step would end elsewhere than by
            // single advances.
            skip = std::min(skip, tries);
            timer = 0;
            advance(skip);
            tries -= skip;
        }
    }
    // The shortest delay is shared out over the whole sequence: a delay of 30 and a length of 3
    // advance the step each time the timer reaches 10. The division is in floating point, so short
    // delays aren't rounded down to 0.
    if (static_cast<double>(GetMinActionDelay(*com, *es)) / static_cast<double>(length) <= timer) {
        timer = 0;
        advance(1);
    }
    // Added after the reset above, so a frame with a nonzero time step leaves the timer above 0
    // and the next call continues the burst.
    timer += FrameTimerStep();
    return 1;
}

// storedMode is the form kept in UseMode: 0 for the automatic mode, otherwise the mode's index
// plus one. The slot isn't checked here, so callers must pass a valid one.
uint8_t Ship::ChangeSlotUseMode(int32_t slot, int32_t storedMode) {
    const auto s = static_cast<size_t>(slot);
    // The effects come off while UseMode still names the old mode.
    if (EffectsApplied[s] == 1) {
        RemoveItemEffects(slot, 0);
        EffectsApplied[s] = 0;
    }
    UseMode[s] = storedMode;
    const CommodityRow* item = CommodityTypes::RowOrNull(EquipSlotContent[s] - 1);
    if (item && item->SwitchUseModeSound && GetCamera()) AltSound::Create(item->SwitchUseModeSound, 0);
    // Whatever the old mode was doing ends here, so the new mode starts from its first step with
    // no time counted.
    Active[s] = 0;
    AutoReactivation[s] = 0;
    ASTimer[s] = 0;
    ActionStep[s] = 0;
    ADActive[s] = 0;
    // A passive mode acts at once.
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (mode && mode->ActivateType == 0) {
        ApplyItemEffects(slot, 0);
        EffectsApplied[s] = 1;
    }
    return 1;
}

// Takes the mode's index from 0, so -1 stores 0, the automatic mode. An empty slot or a ShrinkLock
// of 2 refuses the change, and asking for the present mode succeeds without resetting the slot.
uint8_t Ship::SetSlotUseMode(int32_t slot, int32_t mode) {
    if (slot < 0 || slot >= SlotCount()) return 0;
    const auto s = static_cast<size_t>(slot);
    if (EquipSlotContent[s] == 0 || ShrinkLock[s] == 2) return 0;
    if (mode == GetSlotUseMode(slot, 0)) return 1;
    // Added in 64 bits and capped, since INT_MAX + 1 would overflow.
    return ChangeSlotUseMode(slot, static_cast<int32_t>(std::min<int64_t>(int64_t{mode} + 1, INT_MAX)));
}

// Works on stored values. With three modes the round is 1, 2, 3 and then 0 if the item has an
// automatic mode, otherwise 1 again.
int32_t Ship::NextUseMode(int32_t slot) const {
    if (slot < 0 || slot >= SlotCount()) return 1;
    const auto s = static_cast<size_t>(slot);
    const CommodityRow* item = CommodityTypes::RowOrNull(EquipSlotContent[s] - 1);
    const int32_t modes = item ? item->UseModeCount() : 0;
    if (modes < 2) return 1;
    // At least two modes were counted, so item can't be null here.
    if (UseMode[s] >= modes) return item->HasAutoUseMode == 1 ? 0 : 1;
    return UseMode[s] < 0 ? 1 : UseMode[s] + 1;
}

uint8_t Ship::CycleSlotUseMode(int32_t slot) {
    if (slot < 0 || slot >= SlotCount()) return 0;
    const auto s = static_cast<size_t>(slot);
    const CommodityRow* item = CommodityTypes::RowOrNull(EquipSlotContent[s] - 1);
    if (!item || ShrinkLock[s] == 2 || item->UseModeCount() < 2) return 0;
    return ChangeSlotUseMode(slot, NextUseMode(slot));
}

// Each slot moves on from its own mode, so slots that differ stay different. Slots that can't
// cycle are passed over by CycleSlotUseMode.
uint8_t Ship::CycleGroupUseModes(int32_t group) {
    const std::vector<uint8_t>*com = nullptr, *es = nullptr;
    if (!GroupLists(group, com, es)) return group == 0 ? 0 : 1;
    for (int32_t slot = 0; slot < SlotCount(); ++slot)
        if (SlotInGroupLists(slot, *com, *es) == 1) CycleSlotUseMode(slot);
    return 1;
}

uint8_t Ship::CycleUseModeOfItem(int32_t item) {
    for (int32_t slot = 0; slot < SlotCount(); ++slot)
        if (item >= 0 && EquipSlotContent[static_cast<size_t>(slot)] - 1 == item) CycleSlotUseMode(slot);
    return 1;
}

uint8_t Ship::SetWeaponSelect(int32_t group) {
    WeaponSelect = group;
    return 1;
}

uint8_t Ship::SelectNextWeaponGroup() {
    WeaponSelect = NextUsableWeaponGroup(WeaponSelect);
    return 1;
}

// Groups 1 to TypeCount() need a matching slot; the one after them stands for all groups and also
// needs the setting and at least two usable single groups.
uint8_t Ship::IsWeaponGroupUsable(int32_t group) const {
    if (group == 0) return 1;
    // Cycling the groups asks this of every group in turn: while the ship
    // keeps its slots' answers, one look at them tells all groups.
    uint32_t inSlots = 0;
    if (KeptGroupsInSlots(*this, inSlots)) {
        const int32_t n = SelectionGroup::TypeCount();
        // This check comes before the shifts, which need a group within the mask.
        if (group < 1 || group > n + 1) return 0;
        if (group == n + 1) {
            // The combined group's own bit is taken out so that it doesn't count towards the two.
            // Groups 1 and 3 in slots leave 0b1010, which has two bits and passes.
            const uint32_t single = inSlots & ~(1u << group);
            if (General.WeaponSelectAllPossible == 0 || std::popcount(single) < 2) return 0;
        }
        return (inSlots >> group) & 1u;
    }
    const std::vector<uint8_t>*com = nullptr, *es = nullptr;
    if (!GroupLists(group, com, es)) return 0;
    // The count asks for the single groups alone, so this call back into IsWeaponGroupUsable
    // doesn't recurse further.
    if (group == SelectionGroup::TypeCount() + 1 &&
        (General.WeaponSelectAllPossible == 0 || CountUsableWeaponGroups() < 2))
        return 0;
    for (int32_t slot = 0; slot < SlotCount(); ++slot)
        if (SlotInGroupLists(slot, *com, *es) == 1) return 1;
    return 0;
}

int32_t Ship::CountUsableWeaponGroups() const {
    int32_t count = 0;
    for (int32_t g = 1; g <= SelectionGroup::TypeCount(); ++g)
        count += IsWeaponGroupUsable(g);
    return count;
}

uint8_t Ship::HasUsableWeaponGroup() const {
    for (int32_t g = 1; g <= SelectionGroup::TypeCount(); ++g)
        if (IsWeaponGroupUsable(g) == 1) return 1;
    return 0;
}

// The walk starts after the given group and wraps to 0 past the combined group. With three types,
// group 4 is the last and is followed by 0. The 64-bit counter lets even INT_MAX be passed in.
int32_t Ship::NextUsableWeaponGroup(int32_t group) const {
    const int64_t last = int64_t{SelectionGroup::TypeCount()} + 1;
    int64_t g = group;
    // Group 0 is always usable, so the walk ends within one round.
    for (;;) {
        g = g + 1 > last || g + 1 < 0 ? 0 : g + 1;
        if (IsWeaponGroupUsable(static_cast<int32_t>(g)) == 1) return static_cast<int32_t>(g);
    }
}
