// A ship aims by turning itself: the heading at which its selected weapons
// hit a target (straight, led, or per slot for guns that sit off the nose or
// fire sideways), whether its heading is close enough to open fire, and
// whether the target is within a weapon's range.
#include "ships/Ship.h"
#include "ships/ShipSlotAnswers.h"

#include "core/AnswerCache.h"
#include "core/Geometry.h"
#include "core/LeadAim.h"
#include "core/Log.h"
#include "core/MountAim.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "weapons/Projectile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

namespace {
// -1 stands for the selected group, or for commodity type 0.
int32_t ResolveSelector(int32_t selector, uint8_t itemFlag, int32_t weaponSelect) {
    if (selector != -1) return selector;
    return itemFlag == 0 ? weaponSelect : 0;
}

bool AimingBit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

// The tolerance of a group whose items have no use modes: not 0, which
// would make the next ask work it out again.
constexpr float kNoTolerance = 0.000000001f;

// Which selections take in an item in a slot of some type: bit g for group
// g (the all-groups selection included), and bit 0 when some group lists the
// slot type at all. Nothing but the groups' lists decides it, so the answers
// hold for every ship and frame; the lists are compared with those the
// answers came from before each use (data and tests may change them), and
// every answer is dropped when they differ.
class SelectionMasks {
  public:
    // Groups beyond this many are asked about slot by slot.
    static constexpr int32_t kMaxGroups = 29;

    // False when the selections are too many for a mask.
    bool Check() {
        const int32_t groups = SelectionGroup::TypeCount();
        if (groups > kMaxGroups) return false;
        if (!Same(groups)) Take(groups);
        return true;
    }

    // Counts the times the lists were taken anew: masks worked out before a
    // change of count no longer hold.
    uint64_t Taken() const { return TakenCount; }

    // After Check: the mask of an item in a slot type.
    uint32_t Of(int32_t slotType, int32_t item) {
        if (slotType < 0 || slotType >= SlotTypes || item < 0 || item >= Commodities || Known.empty())
            return Work(slotType, item);
        uint32_t& known = Known[static_cast<size_t>(slotType) * static_cast<size_t>(Commodities) +
                                static_cast<size_t>(item)];
        if (known == 0) known = Work(slotType, item) | kKnown;
        return known & ~kKnown;
    }

  private:
    static constexpr uint32_t kKnown = 1u << 31;
    // Larger tables are not kept (a mod with thousands of items and slot types).
    static constexpr size_t kMaxKept = size_t{1} << 20;

    int32_t Groups = -1, Commodities = -1, SlotTypes = -1;
    uint64_t TakenCount = 0;
    std::vector<size_t> Sizes;
    std::vector<uint8_t> Lists;
    std::vector<uint32_t> Known;

    static uint32_t Work(int32_t slotType, int32_t item) {
        uint32_t mask = ListEntryOrDefault(SelectionGroup::GetAllEsTypes(), slotType) == 1 ? 1 : 0;
        const int32_t groups = SelectionGroup::TypeCount();
        for (int32_t g = 1; g <= groups + 1; ++g) {
            const std::vector<uint8_t>*com = nullptr, *es = nullptr;
            if (Ship::GroupLists(g, com, es) &&
                SelectionGroup::ShipSlotMatches(slotType, item + 1, *com, *es) == 1)
                mask |= 1u << g;
        }
        return mask;
    }

    bool Same(int32_t groups) const {
        if (groups != Groups || Commodities != CommodityTypes::TypeCount() ||
            SlotTypes != EquipSlotTypes::TypeCount())
            return false;
        size_t at = 0, k = 0;
        for (const SelectionGroupRow& group : SelectionGroup::Types) {
            for (const std::vector<uint8_t>* list : {&group.ComTypeList, &group.EsTypeList}) {
                if (list->size() != Sizes[k] ||
                    (!list->empty() && std::memcmp(list->data(), &Lists[at], list->size()) != 0))
                    return false;
                at += Sizes[k++];
            }
        }
        return true;
    }

    void Take(int32_t groups) {
        ++TakenCount;
        Groups = groups;
        Commodities = CommodityTypes::TypeCount();
        SlotTypes = EquipSlotTypes::TypeCount();
        Sizes.clear();
        Lists.clear();
        for (const SelectionGroupRow& group : SelectionGroup::Types) {
            for (const std::vector<uint8_t>* list : {&group.ComTypeList, &group.EsTypeList}) {
                Sizes.push_back(list->size());
                Lists.insert(Lists.end(), list->begin(), list->end());
            }
        }
        const size_t cells =
            static_cast<size_t>(std::max(Commodities, 0)) * static_cast<size_t>(std::max(SlotTypes, 0));
        Known.assign(cells <= kMaxKept ? cells : 0, 0);
    }
};

SelectionMasks& Masks() {
    static thread_local SelectionMasks masks;
    return masks;
}

// The masks of a ship's slots (SelectionMasks): none for an empty slot or one
// its type does not have.
void SlotMasksOf(const Ship& ship, SelectionMasks& masks, std::vector<uint32_t>& out) {
    const ShipRow* row = ShipTypes::RowOrNull(ship.TypeIndex);
    const int32_t slots = ship.SlotCount();
    const int32_t typed = row ? std::min(row->EquipmentSlotCount(), slots) : 0;
    out.assign(static_cast<size_t>(slots), 0);
    for (int32_t slot = 0; slot < typed; ++slot) {
        const auto s = static_cast<size_t>(slot);
        const int32_t content = ship.EquipSlotContent[s];
        if (content > 0) out[s] = masks.Of(row->EquipmentSlots[s].Type, content - 1);
    }
}

// The answers one ship keeps (ShipSlotAnswers.h).
struct SlotAnswers {
    const Ship* Owner = nullptr;
    int32_t Depth = 0;
    // Per slot: 0 not asked yet, 1 asked.
    std::vector<uint8_t> StepKnown;
    std::vector<const ActionStepRecord*> Steps;
    std::vector<const UseModeRecord*> Modes;
    // Per slot its SelectionMasks mask, once MasksKnown; and the groups some
    // slot is in (the masks of all slots together, bit 0 left out).
    bool MasksKnown = false, MasksUsable = false;
    std::vector<uint32_t> SlotMasks;
    uint32_t GroupsInSlots = 0;
    struct Shots {
        int32_t Selector = 0;
        uint8_t ItemFlag = 0;
        std::vector<int32_t> List;
    };
    std::vector<Shots> LeadShots;
    size_t LeadShotsKnown = 0;
    // The heading each slot leads one target with, for that target at that
    // place, and the ship at its own place and heading, only.
    const GameObject* LeadTarget = nullptr;
    float LeadTargetX = 0, LeadTargetY = 0;
    float LeadFromX = 0, LeadFromY = 0, LeadFromAngle = 0;
    std::vector<uint8_t> SlotLeadKnown;
    std::vector<float> SlotLead;
    // Where each slot is, for the ship at that place and heading only.
    float PlaceX = 0, PlaceY = 0, PlaceAngle = 0;
    std::vector<uint8_t> SlotPlaceKnown;
    std::vector<float> SlotX, SlotY;

    // A shot pauses the hold: what the slots read then is noted (per slot
    // its content, use mode, action step, automatic mode and that mode's
    // frame), and the answers are kept through the shot when the slots read
    // the same after it, in the same frame, with no other hold taken
    // meanwhile. Nothing else the answers come from changes with a shot.
    bool Paused = false;
    int32_t PausedFrame = 0, PausedType = 0;
    uint64_t PausedMasks = 0;
    std::vector<int32_t> PausedSlots;

    static constexpr size_t kNoted = 5;
    void Note(const Ship& ship, std::vector<int32_t>& out) const {
        const auto n = static_cast<size_t>(ship.SlotCount());
        out.resize(n * kNoted);
        for (size_t s = 0; s < n; ++s) {
            int32_t* at = &out[s * kNoted];
            at[0] = ship.EquipSlotContent[s];
            at[1] = s < ship.UseMode.size() ? ship.UseMode[s] : -1;
            at[2] = s < ship.ActionStep.size() ? ship.ActionStep[s] : -1;
            at[3] = s < ship.AutoUseModeCache.size() ? ship.AutoUseModeCache[s] : -1;
            at[4] = s < ship.AutoUseModeFrame.size() ? ship.AutoUseModeFrame[s] : -2;
        }
    }
    void Pause(const Ship& ship, uint64_t masks) {
        Paused = true;
        PausedFrame = FrameNumber;
        PausedType = ship.TypeIndex;
        PausedMasks = masks;
        Note(ship, PausedSlots);
    }
    bool SameSincePause(const Ship& ship, uint64_t masks) const {
        if (!Paused || PausedFrame != FrameNumber || PausedType != ship.TypeIndex || PausedMasks != masks ||
            Ship::RecomputeAutoUseModeEveryAsk)
            return false;
        static thread_local std::vector<int32_t> now;
        Note(ship, now);
        return now == PausedSlots;
    }

    void Forget() {
        Paused = false;
        StepKnown.clear();
        MasksKnown = false;
        LeadShotsKnown = 0;
        LeadTarget = nullptr;
        SlotLeadKnown.clear();
        SlotPlaceKnown.clear();
    }
};

SlotAnswers& Kept() {
    static thread_local SlotAnswers answers;
    return answers;
}

SlotAnswers* KeptFor(const Ship& ship) {
    SlotAnswers& answers = Kept();
    return answers.Depth > 0 && answers.Owner == &ship ? &answers : nullptr;
}

// The slots' masks, worked out on the first ask of a hold.
void KnowMasks(const Ship& ship, SlotAnswers& kept) {
    if (kept.MasksKnown) return;
    kept.MasksKnown = true;
    SelectionMasks& masks = Masks();
    kept.MasksUsable = masks.Check();
    if (!kept.MasksUsable) return;
    SlotMasksOf(ship, masks, kept.SlotMasks);
    uint32_t groups = 0;
    for (const uint32_t mask : kept.SlotMasks)
        groups |= mask;
    kept.GroupsInSlots = groups & ~1u;
}

// The step a slot shoots with, worked out by work(mode) when not kept.
template <class Work>
const ActionStepRecord* KeptStep(SlotAnswers* kept, int32_t slot, int32_t slots, const UseModeRecord** mode,
                                 Work&& work) {
    if (!kept || slot < 0 || slot >= slots) return work(mode);
    const auto n = static_cast<size_t>(slots);
    if (kept->StepKnown.size() != n) {
        kept->StepKnown.assign(n, 0);
        kept->Steps.assign(n, nullptr);
        kept->Modes.assign(n, nullptr);
    }
    const auto s = static_cast<size_t>(slot);
    if (kept->StepKnown[s] == 0) {
        const UseModeRecord* found = nullptr;
        kept->Steps[s] = work(&found);
        kept->Modes[s] = found;
        kept->StepKnown[s] = 1;
    }
    if (mode && kept->Steps[s]) *mode = kept->Modes[s];
    return kept->Steps[s];
}

// Which slots a selection takes in (as SlotInSelection answers), for one
// walk over a ship's slots: from the kept masks, or worked out by work().
class SelectionWalk {
  public:
    SelectionWalk(const Ship& ship, SlotAnswers* kept, int32_t selector, uint8_t itemFlag,
                  bool listedSlotType) {
        if (!kept) return;
        KnowMasks(ship, *kept);
        if (!kept->MasksUsable) return;
        SlotMasks = kept->SlotMasks.data();
        Contents = ship.EquipSlotContent.data();
        Slots = std::min(ship.SlotCount(), static_cast<int32_t>(kept->SlotMasks.size()));
        ByItem = itemFlag != 0;
        if (!ByItem) {
            // Selection 0 is no group; beyond the all-groups selection none.
            Need = selector >= 1 && selector <= SelectionGroup::TypeCount() + 1 ? 1u << selector : 0;
        } else {
            // An item: the slots that hold it, with listedSlotType only those
            // of a slot type some group lists (none for an item beyond the table).
            Item = selector;
            Need = !listedSlotType ? 0 : selector < CommodityTypes::TypeCount() ? 1 : kNever;
        }
    }

    template <class Work> bool Has(int32_t slot, Work&& work) const {
        if (!SlotMasks || slot < 0 || slot >= Slots) return work();
        const auto s = static_cast<size_t>(slot);
        if (!ByItem) return (SlotMasks[s] & Need) != 0;
        if (Item < 0 || Contents[s] - 1 != Item) return false;
        return Need == 0 || (Need != kNever && (SlotMasks[s] & Need) != 0);
    }

  private:
    static constexpr uint32_t kNever = ~0u;
    const uint32_t* SlotMasks = nullptr;
    const int32_t* Contents = nullptr;
    int32_t Slots = 0;
    bool ByItem = false;
    int32_t Item = 0;
    uint32_t Need = 0;
};

// The lead shots of a selection, gathered by gather(list) when not kept.
template <class Gather>
const std::vector<int32_t>& KeptLeadShots(SlotAnswers* kept, int32_t selector, uint8_t itemFlag, Gather&& gather) {
    if (!kept) {
        static thread_local std::vector<int32_t> shots;
        gather(shots);
        return shots;
    }
    for (size_t i = 0; i < kept->LeadShotsKnown; ++i) {
        const SlotAnswers::Shots& entry = kept->LeadShots[i];
        if (entry.Selector == selector && entry.ItemFlag == itemFlag) return entry.List;
    }
    if (kept->LeadShotsKnown == kept->LeadShots.size()) kept->LeadShots.emplace_back();
    SlotAnswers::Shots& entry = kept->LeadShots[kept->LeadShotsKnown++];
    entry.Selector = selector;
    entry.ItemFlag = itemFlag;
    gather(entry.List);
    return entry.List;
}
// Whether an aim of ship's group selector (resolved, the one its slot
// arrays were built for) at target is sure to find its heading out of
// tolerance, told without leading the target: the lead of shots of one type
// turns the heading from the straight line to the target by at most
// asin(target speed / shot speed) (the side of the triangle the target runs
// along is that ratio of the shot's), and every mount's heading off its own
// offset then stays further from the ship's heading than the tolerance the
// aim would settle on. The target's and the ship's motion are asked as the
// aim asks them, and the tolerance is left as the aim leaves it: a sure miss
// changes nothing else. Only plain cases are told (an AI pilot, finite
// places within a million, headings in [0, 360), one shot type, equal
// tolerances); any other aim is worked out in full.
template <class Gather> bool SureMiss(Ship& ship, GameObject& target, int32_t selector, Gather&& gather) {
    const int32_t flags = ship.SmartTargetting;
    if (!AimingBit(flags, ShipTargetting::LeadAiming) || AimingBit(flags, ShipTargetting::TargetSizeTolerance) ||
        ship.HasAI == 0)
        return false;
    const bool perSlot = AimingBit(flags, ShipTargetting::PerSlotAngles);
    float tolerance = ship.AimTolerance;
    int32_t mounts = 1;
    if (perSlot) {
        mounts = ship.AimSlotCount;
        if (mounts <= 0 || static_cast<size_t>(mounts) > ship.AimSlotOffsets.size() ||
            static_cast<size_t>(mounts) > ship.AimSlotTolerances.size())
            return false;
        tolerance = ship.AimSlotTolerances[0];
        for (int32_t k = 1; k < mounts; ++k)
            if (std::memcmp(&ship.AimSlotTolerances[static_cast<size_t>(k)], &tolerance, sizeof tolerance) != 0)
                return false;
    } else if (tolerance == 0) {
        // The aim works the group's tolerance out first.
        return false;
    }
    if (!std::isfinite(tolerance)) return false;
    SlotAnswers* const kept = KeptFor(ship);
    if (!kept) return false;
    // The group's shots, gathered (when not yet) as the aim gathers them first.
    const std::vector<int32_t>& shots = KeptLeadShots(kept, selector, 0, gather);
    if (shots.empty()) return false;
    const int32_t shot = shots.front();
    for (const int32_t other : shots)
        if (other != shot) return false;
    constexpr float kFar = 1e6f;
    const float x = ship.XPos, y = ship.YPos, tx = target.XPos, ty = target.YPos, heading = ship.Angle;
    if (!(std::fabs(x) <= kFar && std::fabs(y) <= kFar && std::fabs(tx) <= kFar && std::fabs(ty) <= kFar) ||
        !(heading >= 0.0f && heading < 360.0f))
        return false;
    const double dx = static_cast<double>(tx) - x, dy = static_cast<double>(ty) - y;
    if (dx * dx + dy * dy < 100.0 * 100.0) return false;
    // What the aim asks of the two ships' motion.
    const float targetSpeed = target.GetSpeed();
    const float targetCourse = target.GetMoveAngle();
    const LeadHeadingMean::ShotKind kind = Projectile::LeadKind(shot, ship.GetSpeed());
    double ratio = 0;
    if (!kind.Ray && !(targetSpeed < 0.0001f)) {
        if (!(kind.StartSpeed > 0.0f) || !std::isfinite(kind.StartSpeed) || !std::isfinite(targetSpeed) ||
            !std::isfinite(targetCourse))
            return false;
        ratio = static_cast<double>(targetSpeed) / kind.StartSpeed;
        if (!(ratio < 0.95)) return false;
    }
    // Room for the rounding of the lead, the headings and the offsets.
    constexpr double kMargin = 0.5;
    const double straight = GetAngle(x, y, tx, ty);
    double nearest = 180.0;
    for (int32_t k = 0; k < mounts; ++k) {
        const double offset = perSlot ? ship.AimSlotOffsets[static_cast<size_t>(k)] : 0.0;
        if (!(offset >= 0.0 && offset < 360.0)) return false;
        // Each of the three in [0, 360): the turn lies within two turns of [-180, 180].
        double turn = static_cast<double>(heading) - (straight - offset);
        for (int32_t i = 0; i < 2; ++i) {
            if (turn > 180.0) turn -= 360.0;
            if (turn < -180.0) turn += 360.0;
        }
        nearest = std::min(nearest, std::fabs(turn));
    }
    const double room = nearest - kMargin - tolerance;
    if (!(room > 0)) return false;
    // asin(r) is at most r x 90 degrees; the exact bound only when that is too wide.
    if (!(room > 90.0 * ratio) && !(room > std::asin(ratio) * (180.0 / std::numbers::pi))) return false;
    ship.AimTolerance = tolerance;
    return true;
}
} // namespace

SlotAnswersHeld::SlotAnswersHeld(const Ship& ship) {
    SlotAnswers& answers = Kept();
    if (answers.Depth > 0 && answers.Owner != &ship) return;
    // A hold taken while a shot pauses another starts afresh.
    if (answers.Paused) answers.Forget();
    answers.Owner = &ship;
    ++answers.Depth;
    Holds = true;
}

SlotAnswersHeld::~SlotAnswersHeld() {
    if (!Holds) return;
    SlotAnswers& answers = Kept();
    if (--answers.Depth > 0) return;
    answers.Forget();
    answers.Owner = nullptr;
}

SlotAnswersPaused::SlotAnswersPaused() {
    SlotAnswers& answers = Kept();
    Owner = answers.Owner;
    Depth = answers.Depth;
    if (Owner && Depth > 0 && !Ship::RecomputeAutoUseModeEveryAsk)
        answers.Pause(*Owner, Masks().Taken());
    else
        answers.Forget();
    answers.Owner = nullptr;
    answers.Depth = 0;
}

SlotAnswersPaused::~SlotAnswersPaused() {
    SlotAnswers& answers = Kept();
    // Masks kept from the groups' lists hold while the lists are those they
    // came from (asked before the count); without masks the lists are not
    // noted, and the answers are not kept.
    const bool lists = !answers.MasksKnown || (answers.MasksUsable && Masks().Check());
    const bool same = Owner && answers.Paused && lists && answers.SameSincePause(*Owner, Masks().Taken());
    if (same)
        answers.Paused = false;
    else
        answers.Forget();
    answers.Owner = Owner;
    answers.Depth = Depth;
}

bool KeptGroupsInSlots(const Ship& ship, uint32_t& groups) {
    SlotAnswers* const kept = KeptFor(ship);
    if (!kept) return false;
    KnowMasks(ship, *kept);
    if (!kept->MasksUsable || kept->SlotMasks.size() != static_cast<size_t>(ship.SlotCount())) return false;
    groups = kept->GroupsInSlots;
    return true;
}

bool Ship::IsEmittingSlot(int32_t slot) {
    return EmittingStep(slot) != nullptr;
}

bool Ship::SlotInSelection(int32_t slot, int32_t selector, uint8_t itemFlag, bool listedSlotType) {
    if (slot < 0 || slot >= SlotCount()) return false;
    if (itemFlag == 0) {
        const std::vector<uint8_t>*com = nullptr, *es = nullptr;
        return GroupLists(selector, com, es) && SlotInGroupLists(slot, *com, *es) == 1;
    }
    const int32_t content = EquipSlotContent[static_cast<size_t>(slot)];
    if (selector < 0 || content - 1 != selector) return false;
    if (!listedSlotType) return true;
    if (!HasRow(TypeIndex) || slot >= Row().EquipmentSlotCount()) return false;
    // A filter of this one item over every slot type some group lists: asked
    // for every slot in every aim, so it is answered without building the
    // item list. An item beyond the commodity table is on no list.
    if (selector >= CommodityTypes::TypeCount()) return false;
    return ListEntryOrDefault(SelectionGroup::GetAllEsTypes(),
                              Row().EquipmentSlots[static_cast<size_t>(slot)].Type) == 1;
}

void Ship::GatherLeadShots(int32_t selector, uint8_t itemFlag, std::vector<int32_t>& shots) {
    shots.clear();
    SlotAnswers* const kept = KeptFor(*this);
    const SelectionWalk walk(*this, kept, selector, itemFlag, true);
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (!walk.Has(slot, [&] { return SlotInSelection(slot, selector, itemFlag, true); })) continue;
        const ActionStepRecord* step =
            KeptStep(kept, slot, SlotCount(), nullptr, [&](const UseModeRecord** m) { return EmittingStep(slot, m); });
        if (step && step->HUDHasPrediction == 1) shots.push_back(step->EmitProjectile - 1);
    }
}

float Ship::LeadFromShots(const std::vector<int32_t>& shots, GameObject& target, float offsetX, float offsetY) {
    if (shots.empty()) {
        // Without predicted shots the ship aims straight from its middle:
        // asked again for every such group and slot aimed at one target.
        using Straight = AnswerCache<4, 1, 64>;
        static thread_local Straight straight;
        return straight.Get({XPos, YPos, target.XPos, target.YPos}, [](const Straight::Question& q) {
            return Straight::Answer{GetAngle(q[0], q[1], q[2], q[3])};
        })[0];
    }
    LeadHeadingMean lead(XPos + offsetX, YPos + offsetY, target.XPos, target.YPos, target.GetSpeed(),
                         target.GetMoveAngle());
    for (const int32_t shot : shots) {
        lead.Add(shot, [&] { return Projectile::LeadKind(shot, GetSpeed()); });
    }
    return lead.Heading();
}

float Ship::GetLeadAimAngle(int32_t selector, GameObject& target, uint8_t itemFlag, float offsetX,
                            float offsetY) {
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector < 1) return GetAngle(XPos, YPos, target.XPos, target.YPos);
    return LeadFromShots(KeptLeadShots(KeptFor(*this), selector, itemFlag,
                                       [&](std::vector<int32_t>& shots) { GatherLeadShots(selector, itemFlag, shots); }),
                         target, offsetX, offsetY);
}

void Ship::BuildAimSlots(GameObject& target, int32_t selector, uint8_t itemFlag, float baseHeading) {
    if (itemFlag == 0) AimCacheSelector = selector;
    AimSlotCount = 0;
    AimSlotOffsets.clear();
    AimSlotTolerances.clear();
    const bool lead = AimingBit(SmartTargetting, ShipTargetting::LeadAiming);
    SlotAnswers* const kept = KeptFor(*this);
    // Each slot is led by the slots of its own item: they are looked for once
    // per item, not once per slot.
    struct ItemShots {
        int32_t Item = 0;
        std::vector<int32_t> Shots;
    };
    static thread_local std::vector<ItemShots> leads;
    size_t leadCount = 0;
    auto shotsOf = [&](int32_t item) -> const std::vector<int32_t>& {
        if (kept)
            return KeptLeadShots(kept, item, 1, [&](std::vector<int32_t>& shots) { GatherLeadShots(item, 1, shots); });
        for (size_t i = 0; i < leadCount; ++i)
            if (leads[i].Item == item) return leads[i].Shots;
        if (leadCount == leads.size()) leads.emplace_back();
        ItemShots& entry = leads[leadCount++];
        entry.Item = item;
        GatherLeadShots(item, 1, entry.Shots);
        return entry.Shots;
    };
    // Kept answers: a slot leads the same target the same way whatever group
    // it is aimed with.
    const auto slots = static_cast<size_t>(SlotCount());
    if (kept && (kept->LeadTarget != &target || kept->LeadTargetX != target.XPos ||
                 kept->LeadTargetY != target.YPos || kept->LeadFromX != XPos || kept->LeadFromY != YPos ||
                 kept->LeadFromAngle != Angle || kept->SlotLeadKnown.size() != slots)) {
        kept->LeadTarget = &target;
        kept->LeadTargetX = target.XPos;
        kept->LeadTargetY = target.YPos;
        kept->LeadFromX = XPos;
        kept->LeadFromY = YPos;
        kept->LeadFromAngle = Angle;
        kept->SlotLeadKnown.assign(slots, 0);
        kept->SlotLead.assign(slots, 0);
    }
    if (kept && (kept->PlaceX != XPos || kept->PlaceY != YPos || kept->PlaceAngle != Angle ||
                 kept->SlotPlaceKnown.size() != slots)) {
        kept->PlaceX = XPos;
        kept->PlaceY = YPos;
        kept->PlaceAngle = Angle;
        kept->SlotPlaceKnown.assign(slots, 0);
        kept->SlotX.assign(slots, 0);
        kept->SlotY.assign(slots, 0);
    }
    const SelectionWalk walk(*this, kept, selector, itemFlag, false);
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        if (!walk.Has(slot, [&] { return SlotInSelection(slot, selector, itemFlag, false); })) continue;
        const UseModeRecord* mode = nullptr;
        const ActionStepRecord* step =
            KeptStep(kept, slot, SlotCount(), &mode, [&](const UseModeRecord** m) { return EmittingStep(slot, m); });
        if (!step) continue;
        float s = 0;
        if (kept && kept->SlotLeadKnown[static_cast<size_t>(slot)] == 1) {
            s = kept->SlotLead[static_cast<size_t>(slot)];
        } else {
            float px = XPos, py = YPos;
            const auto k = static_cast<size_t>(slot);
            if (kept && kept->SlotPlaceKnown[k] == 1) {
                px = kept->SlotX[k];
                py = kept->SlotY[k];
            } else {
                SlotPosition(slot, px, py);
                if (kept) {
                    kept->SlotX[k] = px;
                    kept->SlotY[k] = py;
                    kept->SlotPlaceKnown[k] = 1;
                }
            }
            s = lead ? LeadFromShots(shotsOf(EquipSlotContent[static_cast<size_t>(slot)] - 1), target, px - XPos,
                                     py - YPos)
                     : GetAngle(px, py, target.XPos, target.YPos);
            if (kept) {
                kept->SlotLead[static_cast<size_t>(slot)] = s;
                kept->SlotLeadKnown[static_cast<size_t>(slot)] = 1;
            }
        }
        const double turn =
            static_cast<double>(GetAngleDifference(s, baseHeading)) * GetTurnDirection(s, baseHeading);
        const int32_t slotAngle = HasRow(TypeIndex) && slot < Row().EquipmentSlotCount()
                                      ? Row().EquipmentSlots[static_cast<size_t>(slot)].Angle
                                      : 0;
        auto offset = static_cast<float>(turn + slotAngle + step->EmitProjectileAngle +
                                         ProjectileTypes::RowOrEmpty(step->EmitProjectile - 1).StartAngle);
        NormalizeAngle(offset);
        AimSlotOffsets.push_back(offset);
        AimSlotTolerances.push_back(mode->AIWeaponAngleDif);
        ++AimSlotCount;
    }
}

float Ship::GetAimAngle(GameObject& target, int32_t selector, uint8_t itemFlag) {
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector == 0) return Angle;
    // The base heading and the slots ask the same slots again: an aim
    // asked on its own (a fight's steering) keeps their answers too.
    std::optional<SlotAnswersHeld> held;
    if (!KeptFor(*this)) held.emplace(*this);
    const float base = AimingBit(SmartTargetting, ShipTargetting::LeadAiming)
                           ? GetLeadAimAngle(selector, target, itemFlag, 0, 0)
                           : GetAngle(XPos, YPos, target.XPos, target.YPos);
    if (!AimingBit(SmartTargetting, ShipTargetting::PerSlotAngles)) return base;
    // The arrays of a group are kept until another group is aimed with; an
    // item's are made on every ask.
    if (itemFlag != 0 || selector != AimCacheSelector) BuildAimSlots(target, selector, itemFlag, base);
    // Without a shooting slot the ship aims straight and keeps its tolerance.
    if (AimSlotCount == 0) return base;
    return HeadingForNearestMount(base, AimSlotOffsets, AimSlotTolerances, AimSlotCount, AimTolerance);
}

float Ship::GetAimOnTarget(GameObject& target, int32_t selector, uint8_t itemFlag, float presetDiff) {
    if (&target == this) return 0;
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector == 0) return 0;
    // A group aimed at every ship around misses most: those it surely misses
    // are told without leading them.
    if (presetDiff == 0 && itemFlag == 0 && selector == AimCacheSelector &&
        SureMiss(*this, target, selector, [&](std::vector<int32_t>& shots) { GatherLeadShots(selector, 0, shots); }))
        return 0;
    if (selector != AimCacheSelector) AimTolerance = 0;
    float aim = 0, diff = presetDiff;
    if (presetDiff == 0) {
        aim = GetAimAngle(target, selector, itemFlag);
        diff = GetAngleDifference(Angle, aim);
    }
    if (!AimingBit(SmartTargetting, ShipTargetting::PerSlotAngles) && AimTolerance == 0) {
        AimCacheSelector = selector;
        double sum = 0;
        int32_t count = 0;
        for (int32_t slot = 0; slot < SlotCount(); ++slot) {
            if (!SlotInSelection(slot, selector, itemFlag, false) || !SlotHasModes(slot)) continue;
            if (const UseModeRecord* mode = CurrentModeRecord(slot)) {
                sum += mode->AIWeaponAngleDif;
                ++count;
            }
        }
        const double mean = count > 0 ? sum / count : 0;
        AimTolerance = mean == 0 ? kNoTolerance : static_cast<float>(mean);
        AimTolerance += General.AIGlobalFAToleranceAdd;
    }
    double allowance = 0;
    if (AimingBit(SmartTargetting, ShipTargetting::TargetSizeTolerance)) {
        // A long target seen from the side is easier to hit than end-on.
        if (aim == 0) aim = GetAimAngle(target, selector, itemFlag);
        const double r = Radians(static_cast<double>(target.Angle) + aim);
        const double h =
            std::fabs(std::sin(r)) * target.GetHeight() + std::fabs(std::cos(r)) * target.GetWidth();
        const double across = Radians(static_cast<double>(aim) + 90);
        const double dx = h * std::sin(across), dy = -h * std::cos(across);
        const int32_t sx = TruncToInt(XPos), sy = TruncToInt(YPos);
        const float left = GetAngleInt(sx, sy, TruncToInt(target.XPos + dx), TruncToInt(target.YPos + dy));
        const float right = GetAngleInt(sx, sy, TruncToInt(target.XPos - dx), TruncToInt(target.YPos - dy));
        allowance = GetAngleDifference(left, right) / 2.0;
    }
    double factor = 1.0;
    if (HasAI == 0 && GetControllingPlayer()) {
        // A player aims by hand: narrow weapons forgive more.
        if (AimTolerance <= 45)
            factor = 2.0;
        else if (AimTolerance <= 90)
            factor = 1.5;
        else if (AimTolerance <= 180)
            factor = 1.25;
    }
    if (AimTolerance * factor + allowance <= diff) return 0;
    return std::max(1.0f, diff);
}

uint8_t Ship::HasWeaponInRange(GameObject& target, int32_t selector, uint8_t itemFlag) {
    if (&target == this) return 0;
    selector = ResolveSelector(selector, itemFlag, WeaponSelect);
    if (itemFlag == 0 && selector < 1) return 0;
    const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(XPos) - target.XPos),
                                     TruncToInt(static_cast<double>(YPos) - target.YPos));
    SlotAnswers* const kept = KeptFor(*this);
    const SelectionWalk walk(*this, kept, selector, itemFlag, true);
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        const UseModeRecord* mode = nullptr;
        if (!walk.Has(slot, [&] { return SlotInSelection(slot, selector, itemFlag, true); }) ||
            !KeptStep(kept, slot, SlotCount(), &mode, [&](const UseModeRecord** m) { return EmittingStep(slot, m); }))
            continue;
        if (mode->AIWeaponMinRange <= d && d <= mode->AIWeaponMaxRange) return 1;
    }
    return 0;
}

int32_t Ship::GetMaxWeaponRange() {
    bool found = false;
    int32_t range = 0;
    SlotAnswers* const kept = KeptFor(*this);
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        const UseModeRecord* mode = nullptr;
        if (!KeptStep(kept, slot, SlotCount(), &mode, [&](const UseModeRecord** m) { return EmittingStep(slot, m); }))
            continue;
        const int32_t r = mode->AIWeaponMaxRange;
        range = found ? std::max(range, r) : r;
        found = true;
    }
    return range;
}
