// The ship's equipment slots: per-slot state, the per-frame update, item
// effects, shrink locks, switching, and what an item does when it acts
// (timers, step sequence, ammunition and energy, shots).
#include "ships/Ship.h"

#include "audio/AltSound.h"
#include "core/AnswerCache.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "weapons/ItemActions.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace {
// The AMMO entries of d are what the step uses; the empty array none.
bool IsNoAmmo(const std::vector<int32_t>* d) {
    // The test goes by address, not by content: a copy of the shared empty array counts as
    // ammunition in use. Callers must therefore pass the reference that GetAmmoDec returned, as
    // FireSlot does by asking a second time after it has made its copy.
    return d == nullptr || d == &Commodity::EmptyAmmo();
}
} // namespace

// ---- Slot state ----

bool Ship::SlotHasModes(int32_t slot) const {
    // EquipSlotContent holds the item's type plus 1, with 0 for an empty slot, so content 5 is
    // type 4. The range test here lets callers index the per-slot arrays without a check of their
    // own once this has returned true.
    if (slot < 0 || slot >= SlotCount()) return false;
    const CommodityRow* row = CommodityTypes::RowOrNull(EquipSlotContent[static_cast<size_t>(slot)] - 1);
    return row && row->UseModeCount() > 0;
}

namespace {
// The growth that takes an item's cargo addition back; the most negative
// addition has no negation and takes back as much as can be.
int32_t WithdrawnCargo(int32_t cargoAdd) {
    // The negation is made in 64 bits, since in 32 bits it would overflow for the lowest value:
    // -2147483648 becomes 2147483648, which saturates to 2147483647.
    return SaturateToInt(-int64_t{cargoAdd});
}

// The use mode record of an item, none outside its table.
const UseModeRecord* ModeRecord(int32_t item, int32_t mode) {
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    if (!row || mode < 0 || mode >= row->UseModeCount()) return nullptr;
    return &row->UseModes[static_cast<size_t>(mode)];
}

// The step a slot is at in a mode: its ActionStep, the mode's last step for
// a mode with fewer steps. -1 when the mode has none.
int32_t StepIndex(const UseModeRecord* mode, int32_t actionStep) {
    if (!mode || mode->ActionStepCount() == 0) return -1;
    // With three steps, an ActionStep of 5 gives step 2 and a negative one gives step 0. The
    // slot's stored ActionStep is left as it is, so it applies again in a mode that has enough
    // steps.
    return std::clamp(actionStep, 0, mode->ActionStepCount() - 1);
}

const ActionStepRecord* StepRecord(const UseModeRecord* mode, int32_t actionStep) {
    const int32_t step = StepIndex(mode, actionStep);
    return step < 0 ? nullptr : &mode->ActionSteps[static_cast<size_t>(step)];
}

// What a slot's item is doing now: the item, its resolved use mode and the
// step it is at (none where the slot, the mode or its steps are missing).
struct SlotRefs {
    int32_t item = -1;
    int32_t modeIndex = 0;
    const UseModeRecord* mode = nullptr;
    int32_t stepIndex = -1;
    const ActionStepRecord* step = nullptr;
};

// Takes one consistent picture of the slot. The mode and step pointers lead into the item type's
// row and not into the slot, so FireSlot can go on using them after the shot has emptied the slot.
// Resolving an automatic mode here also settles it for the frame.
SlotRefs RefsOf(Ship& ship, int32_t slot) {
    SlotRefs refs;
    if (slot < 0 || slot >= ship.SlotCount()) return refs;
    const auto s = static_cast<size_t>(slot);
    refs.item = ship.EquipSlotContent[s] - 1;
    refs.modeIndex = ship.GetSlotUseMode(slot, 1);
    refs.mode = ModeRecord(refs.item, refs.modeIndex);
    refs.stepIndex = StepIndex(refs.mode, ship.ActionStep[s]);
    refs.step = StepRecord(refs.mode, ship.ActionStep[s]);
    return refs;
}
} // namespace

// The record of the mode a slot's item is in now, automatic modes resolved.
// Every aim asks it for every slot: the item's row is looked up once here
// rather than by each of SlotHasModes, GetSlotUseMode and ModeRecord.
const UseModeRecord* Ship::CurrentModeRecord(int32_t slot) {
    if (slot < 0 || slot >= SlotCount()) return nullptr;
    const auto s = static_cast<size_t>(slot);
    const CommodityRow* row = CommodityTypes::RowOrNull(EquipSlotContent[s] - 1);
    if (!row) return nullptr;
    const int32_t modes = row->UseModeCount();
    if (modes == 0) return nullptr;
    int32_t mode = 0;
    // An item with one mode ignores the slot's UseMode. With two or more, 0 stands for automatic
    // and the others are counted from 1, so UseMode 2 is record 1. A number left over from an item
    // with more modes gives null, through the range test below.
    if (modes >= 2) mode = UseMode[s] == 0 ? GetAutoUseMode(slot) : UseMode[s] - 1;
    return mode >= 0 && mode < modes ? &row->UseModes[static_cast<size_t>(mode)] : nullptr;
}

const ActionStepRecord* Ship::CurrentStepRecord(int32_t slot) {
    const UseModeRecord* mode = CurrentModeRecord(slot);
    return mode ? StepRecord(mode, ActionStep[static_cast<size_t>(slot)]) : nullptr;
}

// Gives the step the slot shoots with, or null when its present step emits nothing. EmitProjectile
// holds the projectile type plus 1, so 0 means none. modeOut is written only on success; a caller
// that gets null finds its pointer unchanged.
const ActionStepRecord* Ship::EmittingStep(int32_t slot, const UseModeRecord** modeOut) {
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (!mode || mode->ActionStepCount() == 0) return nullptr;
    const ActionStepRecord* step = StepRecord(mode, ActionStep[static_cast<size_t>(slot)]);
    if (!step || step->EmitProjectile <= 0) return nullptr;
    if (modeOut) *modeOut = mode;
    return step;
}

// With clear set to 1 the arrays are first cut to nothing and then grown, so each slot starts from
// the defaults below. Without it the slots that remain keep their state and only added ones get
// defaults. A ship without a type row ends with no slots.
uint8_t Ship::ResizeEquipSlots(uint8_t clear) {
    const auto resizeAll = [this](size_t n) {
        // These arrays run in parallel and are indexed by the same slot number, mostly without a
        // size test of their own. A new per-slot array must be resized here too, or the first
        // access to it goes out of bounds.
        UseMode.resize(n, 0);
        EquipSlotContent.resize(n, 0);
        SlotAmmo.resize(n);
        Active.resize(n, 0);
        ActionStep.resize(n, 0);
        ShrinkLock.resize(n, 0);
        AmmoDecTimer.resize(n, 0);
        EnergyDecTimer.resize(n, 0);
        ActionTimer.resize(n, 0);
        EffectsApplied.resize(n, 0);
        EffectsUseMode.resize(n, -1);
        ADActive.resize(n, 0);
        ASTimer.resize(n, 0);
        AutoReactivation.resize(n, 0);
        ActiveParEm.resize(n);
        TurretID.resize(n);
        AutoUseModeCache.resize(n, 0);
        // No frame has its automatic mode yet, frame 0 included.
        AutoUseModeFrame.resize(n, -1);
        ActedThisFrame.resize(n, 0);
        SlotSound.resize(n);
        LoadedParEmID.resize(n);
        LoadedTurretID.resize(n);
    };
    if (clear == 1) {
        // The emitters are stopped before the arrays are emptied, because cutting ActiveParEm to
        // nothing drops the ship's references to them and they could no longer be reached from
        // here.
        for (std::shared_ptr<ParticleEmitter>& emitter : ActiveParEm) {
            if (!emitter) continue;
            emitter->KillParticles();
            emitter->Remove();
        }
        resizeAll(0);
    }
    const size_t slots = HasRow(TypeIndex) ? static_cast<size_t>(Row().EquipmentSlotCount()) : 0;
    resizeAll(slots);
    // Each slot's ammunition has one entry per commodity type, so a type number can index it
    // directly.
    for (std::vector<int32_t>& ammo : SlotAmmo)
        ammo.resize(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    RecountEquipped(-1);
    return 1;
}

// With -1 the counts of all types are taken anew, otherwise just the one given; a number outside
// the table changes nothing. Contents 4, 0, 4 give type 3 a count of 2, and the empty slot, read
// as type -1, matches no type.
uint8_t Ship::RecountEquipped(int32_t item) {
    const auto count = [this](int32_t t) {
        int32_t n = 0;
        for (const int32_t content : EquipSlotContent)
            if (content - 1 == t) ++n;
        return n;
    };
    EquippedCount.resize(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    if (item == -1) {
        for (size_t t = 0; t < EquippedCount.size(); ++t)
            EquippedCount[t] = count(static_cast<int32_t>(t));
    } else if (item >= 0 && static_cast<size_t>(item) < EquippedCount.size()) {
        EquippedCount[static_cast<size_t>(item)] = count(item);
    }
    return 1;
}

uint8_t Ship::IsSlotActive(int32_t slot) {
    if (!SlotHasModes(slot)) return 0;
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (!mode) return 0;
    // A mode of type 0 is on as long as the item sits in the slot, and type 1 follows the switch
    // that ActivateSlot flips. Type 2 acts at the moment it is triggered, so it is not active
    // between triggers and UpdateEquipSlot does not fire it.
    if (mode->ActivateType == 0) return 1;
    if (mode->ActivateType == 1) return Active[static_cast<size_t>(slot)] == 1 ? 1 : 0;
    return 0;
}

int32_t Ship::GetSlotUseMode(int32_t slot, uint8_t resolveAuto) {
    if (slot < 0 || slot >= SlotCount() || EquipSlotContent[static_cast<size_t>(slot)] == 0) return 0;
    const CommodityRow* row = CommodityTypes::RowOrNull(EquipSlotContent[static_cast<size_t>(slot)] - 1);
    if (!row || row->UseModeCount() < 2) return 0;
    const int32_t useMode = UseMode[static_cast<size_t>(slot)];
    if (useMode == 0 && resolveAuto != 0) return GetAutoUseMode(slot);
    // Without resolveAuto an automatic slot comes out as 0 - 1 = -1, which IsAmmoBarShown uses to
    // recognise it. Such a caller must not use the result as an index.
    return useMode - 1;
}

uint8_t Ship::ApplyItemEffects(int32_t slot, uint8_t silent) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (!mode) return 0;
    // The mode is remembered because an automatic slot may have moved to another one by the time
    // the effects are withdrawn. RemoveItemEffects must take back what was given here, or cargo
    // and mass would drift with each switch.
    EffectsUseMode[s] = GetSlotUseMode(slot, 1);
    if (silent == 0 && mode->ActivationSound && GetCamera()) AltSound::Create(mode->ActivationSound, 0);
    if (mode->CargoAdd != 0) GrowCargo(mode->CargoAdd);
    if (mode->MassMult != 1.0f) SetMassMult(mode->MassMult);
    if (mode->IsTurret != 0 && s < static_cast<size_t>(Row().EquipmentSlotCount())) {
        const EquipmentSlotRecord& place = Row().EquipmentSlots[s];
        const auto self = std::static_pointer_cast<Ship>(shared_from_this());
        // IsTurret holds the turret type plus 1. The turret's place is given relative to the
        // ship's handle: a slot at XPos 40 on a ship with XHandle 32 lands at 8.
        std::shared_ptr<Turret> turret = Turret::Create(
            mode->IsTurret - 1, self, TruncToInt(static_cast<double>(place.XPos) - Row().XHandle),
            TruncToInt(static_cast<double>(place.YPos) - Row().YHandle));
        if (turret) {
            // The limits are given relative to the slot's own angle: a slot at 90 with a
            // TurretMinAngle of -30 gets 60. The value -1 is a marker and is passed on without the
            // slot's angle added.
            turret->MinAngle = mode->TurretMinAngle == -1
                                   ? -1
                                   : TruncToInt(static_cast<double>(place.Angle) + mode->TurretMinAngle);
            turret->MaxAngle = mode->TurretMaxAngle == -1
                                   ? -1
                                   : TruncToInt(static_cast<double>(place.Angle) + mode->TurretMaxAngle);
        }
        TurretID[s] = turret;
    }
    return 1;
}

uint8_t Ship::RemoveItemEffects(int32_t slot, uint8_t silent) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    // The record has to be read before EffectsUseMode goes back to -1 on the next line. Once that
    // is done, EffectsModeRecord falls back to the current mode, which may have other cargo, mass
    // or turret values than the ones applied.
    const UseModeRecord* mode = EffectsModeRecord(slot);
    EffectsUseMode[s] = -1;
    if (!mode) return 0;
    if (silent == 0 && mode->DeactivationSound && GetCamera()) AltSound::Create(mode->DeactivationSound, 0);
    if (mode->CargoAdd != 0) GrowCargo(WithdrawnCargo(mode->CargoAdd));
    if (mode->MassMult != 1.0f) UnsetMassMult(mode->MassMult);
    if (mode->IsTurret != 0) {
        if (TurretID[s]) TurretID[s]->Remove();
        TurretID[s].reset();
    }
    return 1;
}

const UseModeRecord* Ship::EffectsModeRecord(int32_t slot) {
    if (!SlotHasModes(slot)) return nullptr;
    const int32_t applied = EffectsUseMode[static_cast<size_t>(slot)];
    // A negative entry means that no mode is on record, as after ResizeEquipSlots or
    // RemoveItemEffects, and the current mode stands in for it.
    if (applied < 0) return CurrentModeRecord(slot);
    return ModeRecord(EquipSlotContent[static_cast<size_t>(slot)] - 1, applied);
}

const UseModeRecord* Ship::ShrinkModeRecord(int32_t slot) {
    if (!SlotHasModes(slot)) return nullptr;
    // Applied effects are what a shrink would take back; otherwise the
    // growth the active item is to have.
    if (EffectsApplied[static_cast<size_t>(slot)] == 1) return EffectsModeRecord(slot);
    return IsSlotActive(slot) == 1 ? CurrentModeRecord(slot) : nullptr;
}

// Tests a single cell: 2 when it is blocked and lies in the strip the hold would lose with this
// item's effects, else 0. In a hold of 10 by 6 that would lose two columns and no rows, a blocked
// cell at x 8 gives 2 and one at x 7 gives 0.
int32_t Ship::CheckCargoShrinkAt(int32_t slot, int32_t x, int32_t y) {
    const UseModeRecord* mode = ShrinkModeRecord(slot);
    if (!mode || mode->CargoAdd == 0) return 0;
    if (!IsCargoAreaBlocked(x, y, 1, 1)) return 0;
    int32_t dw = 0, dh = 0;
    ComputeCargoGrowth(WithdrawnCargo(mode->CargoAdd), dw, dh);
    dw = std::abs(dw);
    dh = std::abs(dh);
    return x >= CargoWidth() - dw || y >= CargoHeight() - dh ? 2 : 0;
}

int32_t Ship::CheckCargoShrink(int32_t slot) {
    const UseModeRecord* mode = ShrinkModeRecord(slot);
    if (!mode || mode->CargoAdd == 0) return 0;
    int32_t dw = 0, dh = 0;
    ComputeCargoGrowth(WithdrawnCargo(mode->CargoAdd), dw, dh);
    dw = std::abs(dw);
    dh = std::abs(dh);
    // When more would be lost than the hold has, W - dw falls below 0. The loops then start at 0,
    // so they test the whole hold and no cell outside it.
    const int32_t W = CargoWidth(), H = CargoHeight();
    // The cut-off strip: the last dw columns and the last dh rows.
    for (int32_t x = std::max(W - dw, 0); x < W; ++x)
        for (int32_t y = 0; y < H; ++y)
            if (IsCargoAreaBlocked(x, y, 1, 1)) return 2;
    // The columns tested above are left out here, so the corner is not visited twice. With a hold
    // of 10 by 6, dw 2 and dh 1, the first loop tests columns 8 and 9 in full and this one tests
    // row 5 for x from 0 to 7.
    for (int32_t x = 0; x < std::max(W - dw, 0); ++x)
        for (int32_t y = std::max(H - dh, 0); y < H; ++y)
            if (IsCargoAreaBlocked(x, y, 1, 1)) return 2;
    return 0;
}

// Works each lock out afresh from the whole hold, so this is the call that can also release one.
// UpdateShrinkLocksAt is the cheaper variant for a single cell.
uint8_t Ship::UpdateShrinkLocks() {
    for (int32_t s = 0; s < SlotCount(); ++s)
        ShrinkLock[static_cast<size_t>(s)] = CheckCargoShrink(s);
    return 1;
}

// Looks at one cell and can only raise a lock, since the larger of the old and new values is kept:
// other cells may still be holding it. After cargo has been taken away UpdateShrinkLocks is needed
// instead.
uint8_t Ship::UpdateShrinkLocksAt(int32_t x, int32_t y) {
    for (int32_t s = 0; s < SlotCount(); ++s)
        ShrinkLock[static_cast<size_t>(s)] =
            std::max(ShrinkLock[static_cast<size_t>(s)], CheckCargoShrinkAt(s, x, y));
    return 1;
}

int32_t Ship::GetSlotState(int32_t slot) const {
    if (slot < 0 || slot >= SlotCount()) return 0;
    return ShrinkLock[static_cast<size_t>(slot)] & 0xFF;
}

uint8_t Ship::FindEquipped(int32_t item) const {
    for (const int32_t content : EquipSlotContent)
        if (content != 0 && content - 1 == item) return 1;
    return 0;
}

// Goes through the types and not the slots, so the list is in ascending order and holds a type
// once even if several slots carry it.
std::vector<int32_t> Ship::GetEquippedTypes() const {
    std::vector<int32_t> types;
    for (int32_t t = 0; t < CommodityTypes::TypeCount(); ++t)
        if (FindEquipped(t) == 1) types.push_back(t);
    return types;
}

uint8_t Ship::IsAmmoBarShown(int32_t slot, int32_t ammo, const std::vector<int32_t>& categoryLoad) {
    if (slot < 0 || slot >= SlotCount()) return 0;
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    const CommodityRow* itemRow = CommodityTypes::RowOrNull(item);
    const CommodityRow* ammoRow = CommodityTypes::RowOrNull(ammo);
    if (!itemRow || !ammoRow) return 0;
    const int64_t cap = GetAmmoTypeCapacity(TypeIndex, item, ammo);
    if (cap <= 0) return 0;
    // In an automatic slot each ammunition the item has capacity for counts as used, since any of
    // its modes may come up. With a chosen mode the ammunition must have an entry other than 0
    // there; a negative one, for ammunition the item makes, counts as well.
    bool used = GetSlotUseMode(slot, 0) == -1;
    if (!used) {
        std::vector<int32_t> all;
        const std::vector<int32_t>& d = Commodity::GetAmmoDec(item, GetSlotUseMode(slot, 1), -1, all);
        used = !IsNoAmmo(&d) && static_cast<size_t>(ammo) < d.size() && d[static_cast<size_t>(ammo)] != 0;
    }
    if (!used) return 0;
    // The load is measured in size and not in pieces, to compare with the capacity: 20 pieces of
    // size 3 are 60. The product is formed in 64 bits so that large numbers do not overflow.
    const int64_t load = int64_t{SlotAmmo[s][static_cast<size_t>(ammo)]} * ammoRow->AmmoSize;
    // Value 0 shows the bar whenever the ammunition is used, 2 only while some is loaded, and 3
    // only while more could still be loaded. Other values hide it.
    switch (itemRow->HideAmmoBar) {
    case 0:
        return 1;
    case 2:
        return load > 0 ? 1 : 0;
    case 3: {
        if (load >= cap) return 0;
        const int32_t k = ammoRow->ItemCategory;
        const int64_t room = GetAmmoCategoryCapacity(TypeIndex, item, k);
        // A category capacity of 0 sets no limit here, so the bar is shown. Otherwise at least two
        // units must be free: with room 10 the bar is shown at a category load of 8 and hidden at
        // 9.
        if (room == 0) return 1;
        const int64_t have =
            k >= 0 && static_cast<size_t>(k) < categoryLoad.size() ? categoryLoad[static_cast<size_t>(k)] : 0;
        return have < room - 1 ? 1 : 0;
    }
    default:
        return 0;
    }
}

// For a mode of type 1 this is a toggle and not a command to switch on: called for an active slot
// it turns it off, which is how UpdateEquipSlot uses it. Only the Active flag changes here; the
// effects follow at the slot's next update. For type 2 it fires at once.
uint8_t Ship::ActivateSlot(int32_t slot, uint8_t forced) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    const UseModeRecord* mode = ModeRecord(item, GetSlotUseMode(slot, 1));
    if (!mode) return 0;
    switch (mode->ActivateType) {
    case 0:
        return 0;
    case 1:
        // A locked item stays as it is, because switching it could cut away occupied cargo cells.
        // UpdateEquipSlot passes forced as 1 when energy or ammunition decides, and that overrides
        // the lock.
        if (ShrinkLock[s] != 0 && forced != 1) return 0;
        Active[s] = Active[s] == 0 ? 1 : 0;
        // Any switching cancels a pending automatic restart. Code that wants one must therefore
        // set AutoReactivation after the call, as UpdateEquipSlot does.
        AutoReactivation[s] = 0;
        return 1;
    case 2: {
        // Readiness is asked without regard to the delay, as FireSlot tests that itself. The
        // result is thus 1 even when the delay has not run out and nothing was shot.
        if (LandedOn || IsSlotReady(slot, 1) != 1) return 0;
        const ActionStepRecord* step = StepRecord(mode, ActionStep[s]);
        const uint8_t delayType = step ? step->ActionDelayType : 0;
        // The flag tells the next UpdateEquipSlot that the slot is in use, so it runs
        // UpdateSlotAction and does not stop the slot's sound and emitter. For delay type 2 it is
        // set only while the delay counts as elapsed.
        if (delayType == 0 || delayType == 1 || (delayType == 2 && IsActionDelayElapsed(slot) == 1))
            ActedThisFrame[s] = 1;
        FireSlot(slot);
        return 1;
    }
    default:
        return 1;
    }
}

uint8_t Ship::UpdateEquipSlots() {
    for (int32_t s = 0; s < SlotCount(); ++s)
        UpdateEquipSlot(s);
    return 1;
}

// The order matters: effects and firing come first, then the energy thresholds, the timers, the
// sound and emitter, and last the step sequence. FireSlot corrects its timer on the assumption
// that this frame's step is added after it.
uint8_t Ship::UpdateEquipSlot(int32_t slot) {
    if (slot < 0 || slot >= SlotCount() || EquipSlotContent[static_cast<size_t>(slot)] == 0) return 0;
    const auto s = static_cast<size_t>(slot);
    // References to an emitter or turret that is gone are dropped first, so the code below finds
    // either a usable object or null.
    FxObject::ReleaseIfDead(ActiveParEm[s]);
    GameObject::ClearIfRemoved(TurretID[s]);
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (mode && mode->ActivateType != 2) {
        if (IsSlotActive(slot) == 1) {
            ActedThisFrame[s] = 1;
            // Ammunition is kept apart from energy because only a lack of energy leads to an
            // automatic restart below: an item that ran out of ammunition stays off until it is
            // switched on again.
            const uint8_t ammoOk = HasSlotAmmo(slot, nullptr, kCurrentMode);
            const bool ready = ammoOk == 1 && HasSlotEnergy(slot, kOwnEnergy, kCurrentMode) == 1;
            if (ready) {
                // EffectsApplied lets the effects through once per activation. Without it cargo
                // and mass would grow again with each frame the item stays on.
                if (EffectsApplied[s] == 0) {
                    EffectsApplied[s] = 1;
                    ApplyItemEffects(slot, 0);
                }
                // In the hangar an item keeps its effects but does nothing:
                // its shots would appear in space at the station.
                if (!LandedOn) FireSlot(slot);
            } else {
                if (EffectsApplied[s] == 1) {
                    EffectsApplied[s] = 0;
                    RemoveItemEffects(slot, 0);
                }
                // Switches off a type 1 item. For type 0 the call does nothing, so such an item
                // merely loses its effects and is tried again next frame.
                ActivateSlot(slot, 1);
                if (mode->AutoReactivateEnergy != 0 && ammoOk == 1) AutoReactivation[s] = 1;
            }
        } else if (EffectsApplied[s] == 1) {
            // The item was switched off since its effects were applied. ActivateSlot does not
            // touch effects, so this is where they are taken back.
            EffectsApplied[s] = 0;
            RemoveItemEffects(slot, 0);
        }
        // The slot may have been emptied (a used-up pack) or switched off.
        if (EquipSlotContent[s] != 0) {
            mode = CurrentModeRecord(slot);
            if (mode && IsSlotActive(slot) == 1) {
                // The two thresholds are meant to lie apart so that an item does not flicker. With
                // 20 for off and 50 for on, it goes off at 20 or less and returns only above 50;
                // at exactly 50 it stays off. A restart value of 0 means none is armed.
                if (mode->AutoDeactivateEnergy != 0 &&
                    Energy <= static_cast<float>(mode->AutoDeactivateEnergy)) {
                    ActivateSlot(slot, 1);
                    if (mode->AutoReactivateEnergy != 0) AutoReactivation[s] = 1;
                }
            } else if (mode && AutoReactivation[s] == 1 &&
                       Energy > static_cast<float>(mode->AutoReactivateEnergy)) {
                ActivateSlot(slot, 1);
                AutoReactivation[s] = 0;
            }
        }
    }
    if (EquipSlotContent[s] == 0) return 1;
    // Modes of type 0 and 1 pass this test in any case. A type 2 item passes only with ammunition
    // and energy, so its reload stands still while either is missing.
    if (IsSlotReady(slot, 1) == 1) {
        const float step = FrameTimerStep();
        ActionTimer[s] += step;
        EnergyDecTimer[s] += step;
        AmmoDecTimer[s] += step;
    }
    if (ActedThisFrame[s] == 1) {
        UpdateSlotAction(slot);
        ActedThisFrame[s] = 0;
    } else {
        StopSlotEffects(slot);
    }
    // Comes last because it walks by the step timer, which UpdateSlotAction or StopSlotEffects has
    // just moved for this frame.
    StepActionSequence(slot);
    return 1;
}

// ---- Item actions ----

bool Ship::RecomputeAutoUseModeEveryAsk = false;

int32_t Ship::GetAutoUseMode(int32_t slot) {
    if (slot < 0 || slot >= SlotCount() || EquipSlotContent[static_cast<size_t>(slot)] == 0) return 0;
    const auto s = static_cast<size_t>(slot);
    // The choice is made once per frame and then kept, so all questions within a frame get the
    // same mode even after a shot has used up its ammunition. RecomputeAutoUseModeEveryAsk turns
    // this off.
    if (AutoUseModeFrame[s] != FrameNumber || RecomputeAutoUseModeEveryAsk) {
        const CommodityRow* row = CommodityTypes::RowOrNull(EquipSlotContent[s] - 1);
        const int32_t modes = row ? row->UseModeCount() : 0;
        // When no mode has what it needs, the last one is taken. With three modes of which the
        // first lacks ammunition and the second has all it needs, the answer is 1; the third is
        // not tried.
        int32_t chosen = std::max(modes - 1, 0);
        for (int32_t m = 0; m < modes; ++m) {
            // The mode number must be passed explicitly. With kCurrentMode both functions would
            // ask GetSlotUseMode, which comes back here for an automatic slot, and the calls would
            // not end.
            if (HasSlotAmmo(slot, nullptr, m) == 1 && HasSlotEnergy(slot, kOwnEnergy, m) == 1) {
                chosen = m;
                break;
            }
        }
        AutoUseModeCache[s] = chosen;
        AutoUseModeFrame[s] = FrameNumber;
    }
    return AutoUseModeCache[s];
}

// Answers whether one use is possible, without changing the load. Positive entries are ammunition
// used, negative ones ammunition made, for which there must be room. A step with NeedsAmmo 0
// passes whatever amounts the caller gives.
uint8_t Ship::HasSlotAmmo(int32_t slot, const std::vector<int32_t>* ammoDec, int32_t modeIndex) {
    if (slot < 0 || slot >= SlotCount() || EquipSlotContent[static_cast<size_t>(slot)] == 0) return 0;
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    if (modeIndex == kCurrentMode) modeIndex = GetSlotUseMode(slot, 1);
    const UseModeRecord* mode = ModeRecord(item, modeIndex);
    const ActionStepRecord* step = StepRecord(mode, ActionStep[s]);
    std::vector<int32_t> all;
    if (step) {
        if (step->NeedsAmmo == 0) return 1;
        if (IsNoAmmo(ammoDec))
            ammoDec = &Commodity::GetAmmoDec(item, modeIndex, StepIndex(mode, ActionStep[s]), all);
    }
    if (IsNoAmmo(ammoDec)) return 1;
    // The array may belong to the shared item data, so the work is done on a copy. With entries 3
    // and -2 and loads 5 and 0, the first passes and becomes 0, the second becomes 2, and
    // CanTakeAmmo is then asked about room for those 2.
    std::vector<int32_t> copy = *ammoDec;
    for (const int32_t t : CommodityTypes::AmmoTypes()) {
        if (t < 0 || static_cast<size_t>(t) >= copy.size()) continue;
        int32_t& entry = copy[static_cast<size_t>(t)];
        if (entry > 0) {
            if (SlotAmmo[s][static_cast<size_t>(t)] < entry) return 0;
            entry = 0;
        } else if (entry < 0) {
            entry = SaturateToInt(-int64_t{entry});
        }
    }
    if (CommodityTypes::IsAmmoEmpty(copy) == 0)
        return Commodity::CanTakeAmmo(TypeIndex, item, SlotAmmo[s], -1, copy);
    return 1;
}

uint8_t Ship::HasSlotEnergy(int32_t slot, float amount, int32_t modeIndex) {
    if (slot < 0 || slot >= SlotCount() || EquipSlotContent[static_cast<size_t>(slot)] == 0) return 0;
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    if (modeIndex == kCurrentMode) modeIndex = GetSlotUseMode(slot, 1);
    const UseModeRecord* mode = ModeRecord(item, modeIndex);
    const ActionStepRecord* step = StepRecord(mode, ActionStep[s]);
    if (step) {
        if (step->NeedsEnergy == 0) return 1;
        // kOwnEnergy is a marker and not an amount, so it has to be replaced before the
        // comparisons below.
        if (amount == kOwnEnergy)
            amount = Commodity::GetEnergyDec(item, modeIndex, StepIndex(mode, ActionStep[s]));
    } else if (amount == kOwnEnergy) {
        return 1;
    }
    if (amount > 0) return amount <= Energy ? 1 : 0;
    // A negative amount gives energy and needs room for all of it: at 95 of 100 an amount of -10
    // is refused, since 105 would exceed the maximum, while -5 is accepted.
    if (amount < 0) {
        const float maxEnergy = HasRow(TypeIndex) ? static_cast<float>(Row().MaxEnergy) : 0.0f;
        return Energy - amount <= maxEnergy ? 1 : 0;
    }
    return 1;
}

namespace {
int32_t RateThreshold(const ActionStepRecord& step, bool cost) {
    return ItemActions::RateThreshold(step, cost);
}
int32_t WholeCount(double x) {
    return ItemActions::ShotCount(x);
}
} // namespace

// This is more than a query: for delay type 2 it moves the hold state in ADActive, so calls cannot
// be added, dropped or moved freely.
uint8_t Ship::IsActionDelayElapsed(int32_t slot) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    const ActionStepRecord* step = RefsOf(*this, slot).step;
    if (!step) return 0;
    const float a = static_cast<float>(step->ActionDelay[0]);
    switch (step->ActionDelayType) {
    case 0:
        return a <= ActionTimer[s] ? 1 : 0;
    case 1:
        return static_cast<float>(RateThreshold(*step, false)) <= ActionTimer[s] ? 1 : 0;
    case 2:
        // The hold begins once the timer reaches the full delay and lasts until it falls below the
        // lower threshold or supplies run out. With a delay of 1000 and a threshold of 200 the
        // slot keeps acting from 1000 down to 200, stops at 199, and must climb back to 1000 to
        // begin again.
        if (ActionTimer[s] >= a) {
            ADActive[s] = 1;
        } else if (ADActive[s] == 1) {
            if (ActionTimer[s] < static_cast<float>(RateThreshold(*step, false)) ||
                HasSlotAmmo(slot, nullptr, kCurrentMode) == 0 ||
                HasSlotEnergy(slot, kOwnEnergy, kCurrentMode) == 0)
                ADActive[s] = 0;
        }
        return ADActive[s] == 1 ? 1 : 0;
    default:
        return 0;
    }
}

uint8_t Ship::IsSlotReady(int32_t slot, uint8_t ignoreDelay) {
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (!mode) return 0;
    // Types 0 and 1 count as ready without a look at supplies or delay. UpdateEquipSlot tests
    // their ammunition and energy itself.
    if (mode->ActivateType != 2) return 1;
    if (HasSlotEnergy(slot, kOwnEnergy, kCurrentMode) != 1) return 0;
    // The delay test runs even when it is ignored: it moves the hold state.
    if (IsActionDelayElapsed(slot) != 1 && ignoreDelay != 1) return 0;
    return HasSlotAmmo(slot, nullptr, kCurrentMode);
}

// Takes one use without asking whether it is affordable; that is for HasSlotAmmo beforehand. A
// load of 2 with 3 to take ends at 0, not below.
uint8_t Ship::ConsumeSlotAmmo(int32_t slot, const std::vector<int32_t>* ammoDec) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    const int32_t item = EquipSlotContent[s] - 1;
    const int32_t modeIndex = GetSlotUseMode(slot, 1);
    const UseModeRecord* mode = ModeRecord(item, modeIndex);
    if (!StepRecord(mode, ActionStep[s])) return 0;
    std::vector<int32_t> all;
    if (IsNoAmmo(ammoDec))
        ammoDec = &Commodity::GetAmmoDec(item, modeIndex, StepIndex(mode, ActionStep[s]), all);
    if (IsNoAmmo(ammoDec)) return 1;
    std::vector<int32_t> copy = *ammoDec;
    std::vector<int32_t> changed;
    std::vector<int32_t>& loaded = SlotAmmo[s];
    for (const int32_t t : CommodityTypes::AmmoTypes()) {
        if (t < 0 || static_cast<size_t>(t) >= copy.size() || static_cast<size_t>(t) >= loaded.size())
            continue;
        int32_t& entry = copy[static_cast<size_t>(t)];
        if (entry > 0) {
            loaded[static_cast<size_t>(t)] = std::max(0, loaded[static_cast<size_t>(t)] - entry);
            entry = 0;
        } else if (entry < 0) {
            // Made ammunition is turned positive and stays in the copy, while used entries are set
            // to 0. What remains is just the amount TransferAmmo has to add.
            entry = SaturateToInt(-int64_t{entry});
        } else {
            continue;
        }
        changed.push_back(t);
    }
    if (CommodityTypes::IsAmmoEmpty(copy) == 0) Commodity::TransferAmmo(TypeIndex, item, loaded, copy);
    if (CommodityTypes::RowOrNull(item)->IsAmmo == 1 && CommodityTypes::IsAmmoEmpty(loaded) == 1) {
        // A used-up ammunition pack leaves its slot.
        SetEquipSlotContent(slot, -1, 0, nullptr, -1);
    } else {
        // The ship's totals are taken anew only for the types this use touched. Entries of 0 were
        // skipped above and are not in the list.
        for (const int32_t t : changed)
            RecountAmmo(t);
    }
    return 1;
}

uint8_t Ship::ConsumeSlotEnergy(int32_t slot, float amount) {
    if (!SlotHasModes(slot)) return 0;
    const ActionStepRecord* step = RefsOf(*this, slot).step;
    if (!step) return 0;
    if (amount == kOwnEnergy) amount = step->EnergyDec;
    const float maxEnergy = static_cast<float>(Row().MaxEnergy);
    // A negative amount charges the ship. The result is held between 0 and the maximum: at 95 of
    // 100, -10 gives 100.
    Energy = std::min(maxEnergy, std::max(0.0f, Energy - amount));
    return 1;
}

// Performs the slot's step for this frame: sound, armor, shots and emitters if the delay has
// elapsed, then the cost in ammunition and energy. It does not ask whether supplies suffice;
// UpdateEquipSlot and ActivateSlot do that before the call.
uint8_t Ship::FireSlot(int32_t slot) {
    // Taken once at the start, because the action below resets or lowers ActionTimer. Asked later,
    // the same question could give another answer and the shot would go without its cost.
    const uint8_t elapsed = IsActionDelayElapsed(slot);
    if (!SlotHasModes(slot)) return 1;
    const auto s = static_cast<size_t>(slot);
    const SlotRefs refs = RefsOf(*this, slot);
    const int32_t item = refs.item, modeIndex = refs.modeIndex, stepIndex = refs.stepIndex;
    const UseModeRecord* mode = refs.mode;
    const ActionStepRecord* step = refs.step;
    if (!step) return 1;
    const float frame = FrameTimerStep();
    if (elapsed == 1) {
        if (step->ActiveSound) PlaySlotSound(slot, *step);
        double shots = 1.0;
        const float a = static_cast<float>(step->ActionDelay[0]);
        switch (step->ActionDelayType) {
        case 0:
            ActionTimer[s] = 0;
            // A delay of 0 or less would act without bound: once per frame.
            shots = a > 0 ? std::max(1.0, static_cast<double>(frame) / a) : 1.0;
            break;
        case 1:
        case 2: {
            // UpdateEquipSlot adds the frame step after this, so it is taken off beforehand and
            // the net change is just the cost. With a delay of 1000, a frame step of 30 and a cost
            // of 100, a timer at 600 drops to 470 and ends the frame at 500. A timer above the
            // delay is cut to it first, so waiting longer stores no extra shots.
            if (ActionTimer[s] <= a)
                ActionTimer[s] -= frame;
            else
                ActionTimer[s] = a;
            ActionTimer[s] -= static_cast<float>(RateThreshold(*step, true));
            const int32_t c = step->ActionDelay[2];
            // Unlike in case 0 this may be below 1: a frame step of 30 and a value of 120 give
            // 0.25. AddArmor gets the fraction as it is, while shots and emitters go through
            // WholeCount.
            shots = c > 0 ? static_cast<double>(frame) / c : 1.0;
            break;
        }
        default:
            break;
        }
        if (step->ArmorInc != 0) AddArmor(static_cast<float>(step->ArmorInc * shots));
        if (step->EmitProjectile != 0) EmitFromSlot(slot, *step, shots);
        // A triggered item starts a new emitter for each action. The other types share one lasting
        // emitter per slot, which UpdateSlotAction keeps.
        if (mode->ActivateType == 2 && step->ActiveParticleEmitter != 0) {
            const int32_t n = WholeCount(shots);
            for (int32_t i = 0; i < n; ++i) {
                std::shared_ptr<ParticleEmitter> emitter =
                    ParticleEmitter::Create(step->ActiveParticleEmitter - 1, 0);
                if (!emitter) break;
                PlaceAtSlot(*emitter, slot);
                emitter->Attach(shared_from_this());
            }
        }
    }
    // Ammunition and energy: also while the delay runs for a plain delay.
    if (EquipSlotContent[s] != 0 && step) {
        std::vector<int32_t> all;
        // This is a copy, so its address no longer tells whether there is ammunition at all. The
        // line below asks again to let IsNoAmmo see the original reference.
        const std::vector<int32_t> d = Commodity::GetAmmoDec(item, modeIndex, stepIndex, all);
        const bool none = IsNoAmmo(&Commodity::GetAmmoDec(item, modeIndex, stepIndex, all));
        // Types 1 and 2 pay only when they act. For type 0 the cost runs on its own clock, so it
        // may fall in frames without a shot and be absent in frames with one.
        if (!none && (step->ActionDelayType == 0 || elapsed == 1) &&
            static_cast<float>(step->AmmoDecDelay) <= AmmoDecTimer[s]) {
            const double uses =
                step->AmmoDecDelay > 0 ? std::max(1.0, static_cast<double>(frame) / step->AmmoDecDelay) : 1.0;
            AmmoDecTimer[s] = 0;
            // A use may empty the pack and clear the slot, so the loop tests the content before
            // each one. Otherwise it would go on to consume from an empty or changed slot.
            const int32_t n = WholeCount(uses);
            for (int32_t i = 0; i < n && EquipSlotContent[s] == item + 1; ++i)
                ConsumeSlotAmmo(slot, &d);
        }
    }
    // Skipped when the pack was used up just above: the slot no longer holds the item that fired,
    // and ConsumeSlotEnergy would look up the step of whatever is there now.
    if (EquipSlotContent[s] == item + 1) {
        const float e = Commodity::GetEnergyDec(item, modeIndex, stepIndex);
        if (e != 0 && (step->ActionDelayType == 0 || elapsed == 1) &&
            static_cast<float>(step->EnergyDecDelay) <= EnergyDecTimer[s]) {
            const double uses = step->EnergyDecDelay > 0
                                    ? std::max(1.0, static_cast<double>(frame) / step->EnergyDecDelay)
                                    : 1.0;
            EnergyDecTimer[s] = 0;
            const int32_t n = WholeCount(uses);
            for (int32_t i = 0; i < n; ++i)
                ConsumeSlotEnergy(slot, kOwnEnergy);
        }
    }
    // Asked again for its effect on the hold state: if this shot used the last ammunition or
    // energy, or brought the timer below the threshold, the hold ends now and not at the next
    // question.
    IsActionDelayElapsed(slot);
    return 1;
}

// Gives the slot's place in the world. A slot that the ship's type does not describe, or a ship
// without a type row, gets the ship's own position.
void Ship::SlotPosition(int32_t slot, float& x, float& y) {
    x = XPos;
    y = YPos;
    if (!HasRow(TypeIndex) || slot < 0 || slot >= Row().EquipmentSlotCount()) return;
    const EquipmentSlotRecord& place = Row().EquipmentSlots[static_cast<size_t>(slot)];
    float dx = static_cast<float>(static_cast<double>(place.XPos) - Row().XHandle);
    float dy = static_cast<float>(static_cast<double>(place.YPos) - Row().YHandle);
    const float angle = System.AngleStep != 0 ? SnapAngle(Angle, System.AngleStep) : Angle;
    // Asked for every slot of every aim: a slot's offset turned by the same
    // heading is taken from the last answers.
    static thread_local AnswerCache<3, 2> turned;
    // The question holds the offset and the heading, so a turn leads to a new entry. The ship's
    // position is added outside, which lets answers stay usable while it moves and be shared by
    // ships with equal offsets.
    const AnswerCache<3, 2>::Answer& d = turned.Get({dx, dy, angle}, [](const AnswerCache<3, 2>::Question& q) {
        float rx = q[0], ry = q[1];
        RotatePointAround(rx, ry, q[2], 0, 0, 1.0f);
        return AnswerCache<3, 2>::Answer{rx, ry};
    });
    x = XPos + d[0];
    y = YPos + d[1];
}

void Ship::PlaceAtSlot(ParticleEmitter& emitter, int32_t slot) {
    SlotPosition(slot, emitter.XPos, emitter.YPos);
    emitter.Angle = Angle;
}

void Ship::PlaySlotSound(int32_t slot, const ActionStepRecord& step) {
    const auto s = static_cast<size_t>(slot);
    // A sound that has ended must be let go first, since a new one is started only while SlotSound
    // is empty.
    AltSound::FreeIfStopped(SlotSound[s]);
    const auto self = shared_from_this();
    // Bit 1 of ActiveSoundMode asks for a sound without a place in space, and a landed ship's
    // items sound that way too.
    if (!LandedOn && (step.ActiveSoundMode & 1) == 0) {
        const EquipmentSlotRecord* place =
            static_cast<int32_t>(s) < Row().EquipmentSlotCount() ? &Row().EquipmentSlots[s] : nullptr;
        int32_t dx = place ? TruncToInt(static_cast<double>(place->XPos) - Row().XHandle) : 0;
        int32_t dy = place ? TruncToInt(static_cast<double>(place->YPos) - Row().YHandle) : 0;
        // A passive slot, or one right at the handle, sounds from the ship's position and needs no
        // rotation.
        if (!place || place->Passive == 1 || (dx == 0 && dy == 0)) {
            dx = 0;
            dy = 0;
        } else {
            RotatePointAroundInt(dx, dy, TruncToInt(Angle), 0, 0, 1.0f);
        }
        // The place is given from the ship: the check adds the ship's position.
        if (!SlotSound[s] &&
            AltSound::IsAudible(dx, dy, step.ActiveSoundRange, step.ActiveSoundVol, 0, self) == 1) {
            std::shared_ptr<AltSound> sound = AltSound::CreateFollowing(step.ActiveSound, self, dx, dy);
            sound->SetRange(step.ActiveSoundRange);
            sound->Pitch = step.ActiveSoundPitch;
            sound->Volume = step.ActiveSoundVol;
            SlotSound[s] = sound;
        }
    } else if (GetCamera() && !SlotSound[s] &&
               AltSound::IsAudible(0, 0, step.ActiveSoundRange, step.ActiveSoundVol, 0, self) == 1) {
        std::shared_ptr<AltSound> sound = AltSound::Create(step.ActiveSound, 0);
        sound->Pitch = step.ActiveSoundPitch;
        sound->Volume = step.ActiveSoundVol;
        SlotSound[s] = sound;
    }
    // Without the hold bit every action's sound plays to its end by itself.
    if ((step.ActiveSoundMode & 2) == 0) SlotSound[s].reset();
}

// Creates the projectiles for the actions of one frame, all from the same point. A shot that
// cannot be created is left out and the loop goes on with the next.
void Ship::EmitFromSlot(int32_t slot, const ActionStepRecord& step, double shots) {
    const int32_t p = step.EmitProjectile - 1;
    if (!ProjectileTypes::HasRow(p)) return;
    const ProjectileRow& type = ProjectileTypes::Types[static_cast<size_t>(p)];
    const EquipmentSlotRecord* place =
        slot < Row().EquipmentSlotCount() ? &Row().EquipmentSlots[static_cast<size_t>(slot)] : nullptr;
    const float slotAngle = place ? static_cast<float>(place->Angle) : 0.0f;
    const float slotAngleDelta = place ? static_cast<float>(place->AngleDelta) : 0.0f;
    float X = 0, Y = 0;
    SlotPosition(slot, X, Y);
    const bool ray = (type.IsRay & 1) != 0;
    int32_t n = WholeCount(shots);
    const int32_t count = Rand(step.EmitProjectileNumMin, step.EmitProjectileNumMax);
    // Rays are not multiplied by the number of actions: with 3 actions and a count of 2 there are
    // 6 projectiles, but just 2 beams. The count is drawn once per call, so the actions of one
    // frame share it.
    if (ray) n = 1;
    // The product is formed in 64 bits against overflow, and a negative count leaves nothing to
    // emit.
    const int64_t total = std::max<int64_t>(int64_t{n} * count, 0);
    const auto self = shared_from_this();
    for (int64_t i = 0; i < total; ++i) {
        const float r = Projectile::DrawSpread(type);
        float angle = r + slotAngle + static_cast<float>(step.EmitProjectileAngle) + type.StartAngle + Angle;
        const float speed = Rnd(type.StartSpeedMin, type.StartSpeedMax);
        const float spin = Rnd(type.StartSpinMin, type.StartSpinMax);
        std::shared_ptr<Projectile> shot;
        if (!ray) {
            shot = Projectile::Create(p, TruncToInt(X), TruncToInt(Y));
            if (!shot) continue;
            const double rad = Radians(angle);
            // The two deltas turn only the projectile itself. Its flight follows angle, from which
            // rad was taken above.
            shot->Angle = angle + type.StartAngleDelta + slotAngleDelta;
            // Angle 0 points up and 90 to the right, hence sine for x and minus cosine for y:
            // speed 10 at 90 gives 10 and 0. RelativeSpeedMult sets how much of the ship's own
            // motion is added.
            shot->XSpeed = static_cast<float>(XSpeed * type.RelativeSpeedMult + speed * std::sin(rad));
            shot->YSpeed = static_cast<float>(YSpeed * type.RelativeSpeedMult - speed * std::cos(rad));
            shot->TurnSpeed = spin;
        } else {
            if (System.AngleStep != 0 && type.IgnoreAngleStep == 0)
                angle = SnapAngle(angle, System.AngleStep);
            const auto length = static_cast<float>(Projectile::DrawLifeTime(type));
            std::shared_ptr<Ray> beam = Ray::Create(p, TruncToInt(X), TruncToInt(Y));
            if (!beam) continue;
            const double rad = Radians(angle);
            beam->Angle = angle;
            // For a beam these two fields hold its end point in the world and not a speed. From
            // 100, 200 with length 50 and angle 90 it ends at 150, 200.
            beam->XSpeed = static_cast<float>(X + length * std::sin(rad));
            beam->YSpeed = static_cast<float>(Y - length * std::cos(rad));
            beam->LifeTimeTimer = 2.0f;
            shot = beam;
        }
        shot->SetZOrder(TruncToInt(static_cast<double>(ZOrder) - 1 +
                                   Rand(step.EmitProjRelativeZMin, step.EmitProjRelativeZMax)));
        shot->ParentObject = self;
        shot->TargetObject = ScannerSelect;
        // The qualified name calls GameObject's own version even where the shot's class overrides
        // it.
        shot->GameObject::SetFraction(Fraction, 0);
        // Launch comes last, once place, heading, order, owner, target and fraction are all set.
        shot->Launch(slot);
    }
}

// Moves the step timer in a frame in which the slot did not act. Type 0 returns to the first step,
// type 2 runs on, type 3 runs backwards, and other types stay where they are.
uint8_t Ship::AdvanceStepTimer(int32_t slot) {
    if (!SlotHasModes(slot)) return 1;
    const auto s = static_cast<size_t>(slot);
    const ActionStepRecord* step = RefsOf(*this, slot).step;
    if (!step) return 1;
    switch (step->ActionStepDelayType) {
    case 0:
        ASTimer[s] = 0;
        ActionStep[s] = 0;
        break;
    case 2:
        ASTimer[s] = TruncToInt(static_cast<double>(ASTimer[s]) + MillisecondsPerFrame);
        break;
    case 3:
        ASTimer[s] = TruncToInt(static_cast<double>(ASTimer[s]) - MillisecondsPerFrame);
        break;
    default:
        break;
    }
    return 1;
}

// Runs for each idle frame and not just once, which gives the emitter's Remove the repeated calls
// it needs until it reports 1. Until then the reference stays, so UpdateSlotAction can revive the
// same emitter.
uint8_t Ship::StopSlotEffects(int32_t slot) {
    AdvanceStepTimer(slot);
    if (slot < 0 || slot >= SlotCount()) return 1;
    const auto s = static_cast<size_t>(slot);
    if (SlotSound[s]) {
        SlotSound[s]->Kill();
        SlotSound[s].reset();
    }
    // The emitter goes once its particles have died out.
    if (ActiveParEm[s] && ActiveParEm[s]->Remove() == 1) ActiveParEm[s].reset();
    return 1;
}

uint8_t Ship::UpdateSlotAction(int32_t slot) {
    if (slot < 0 || slot >= SlotCount()) return 1;
    const auto s = static_cast<size_t>(slot);
    // The first answer leaves the delay aside, the second includes it. With a plain delay the step
    // timer runs as long as supplies last; with the others it runs only while the slot is really
    // acting.
    const uint8_t ready = IsSlotReady(slot, 1);
    const uint8_t readyNow = ready == 1 ? IsSlotReady(slot, 0) : 0;
    const UseModeRecord* mode = CurrentModeRecord(slot);
    const ActionStepRecord* step = StepRecord(mode, ActionStep[s]);
    if (step && ((step->ActionDelayType == 0 && ready == 1) || (step->ActionDelayType != 0 && readyNow == 1)))
        ASTimer[s] = TruncToInt(static_cast<double>(ASTimer[s]) + MillisecondsPerFrame);
    // IsSlotReady answers 1 for modes of type 0 and 1, so among slots with a mode this silences
    // only triggered ones.
    if (readyNow == 0 && SlotSound[s]) {
        SlotSound[s]->Kill();
        SlotSound[s].reset();
    }
    if (mode && mode->ActivateType != 2 && step && step->ActiveParticleEmitter != 0) {
        if (!ActiveParEm[s]) {
            std::shared_ptr<ParticleEmitter> emitter =
                ParticleEmitter::Create(step->ActiveParticleEmitter - 1, 0);
            if (emitter) {
                PlaceAtSlot(*emitter, slot);
                emitter->Attach(shared_from_this());
                ActiveParEm[s] = emitter;
            }
        } else {
            ActiveParEm[s]->Reactivate();
        }
    }
    return 1;
}

uint8_t Ship::StepActionSequence(int32_t slot) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    const UseModeRecord* mode = CurrentModeRecord(slot);
    if (!mode || !ItemActions::WalkActionSteps(*mode, ActionStep[s], ASTimer[s])) return 0;
    return 1;
}

// With which set to 1 only ammunition counts, with 2 only energy, otherwise the smaller of the
// two. Energy 95 at 10 per use allows 9, a load of 7 at 3 per use allows 2, so the result is 2. An
// item without modes gives 0, a mode without steps -1.
int32_t Ship::GetRemainingUses(int32_t slot, uint8_t which) {
    if (!SlotHasModes(slot)) return 0;
    const auto s = static_cast<size_t>(slot);
    const SlotRefs refs = RefsOf(*this, slot);
    const int32_t item = refs.item;
    const ActionStepRecord* step = refs.step;
    if (!step) return -1;
    // The largest 32-bit number stands for unlimited and is returned when neither supply restricts
    // the step.
    double result = 2147483647.0;
    if (which != 1 && step->NeedsEnergy == 1 && step->EnergyDec > 0)
        result =
            std::max(0.0, std::min(2147483647.0, std::floor(static_cast<double>(Energy) / step->EnergyDec)));
    if (which != 2 && step->NeedsAmmo == 1) {
        std::vector<int32_t> all;
        const std::vector<int32_t>& d = Commodity::GetAmmoDec(item, refs.modeIndex, refs.stepIndex, all);
        if (!IsNoAmmo(&d)) {
            for (const int32_t t : CommodityTypes::AmmoTypes()) {
                // Entries of 0 or less use nothing up, so they set no limit; skipping them also
                // avoids a division by 0.
                if (t < 0 || static_cast<size_t>(t) >= d.size() || d[static_cast<size_t>(t)] <= 0) continue;
                result = std::max(
                    0.0,
                    std::min(result, std::floor(static_cast<double>(SlotAmmo[s][static_cast<size_t>(t)]) /
                                                d[static_cast<size_t>(t)])));
            }
        }
    }
    return TruncToInt(result);
}

float Ship::GetReloadFraction(int32_t slot) {
    if (!SlotHasModes(slot)) return -1.0f;
    const auto s = static_cast<size_t>(slot);
    const ActionStepRecord* step = RefsOf(*this, slot).step;
    if (!step) return -1.0f;
    const float a = static_cast<float>(step->ActionDelay[0]);
    // A delay below 1 counts as loaded at once and is kept out of the division. Otherwise a timer
    // of 250 with a delay of 1000 gives 0.25, and values outside 0 to 1 are cut off; the -1 above
    // marks a slot without a step.
    if (a < 1) return 1.0f;
    return std::max(0.0f, std::min(1.0f, ActionTimer[s] / a));
}
