// What an AI ship does at the station it landed on: selling, taking the
// equipment it lacks, equipping and reloading from its own cargo, and the
// predicates its activity choice asks as well. No money changes hands.
#include "core/Geometry.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/TypeTable.h"

#include <algorithm>
#include <cstdint>

namespace {

// The station's stock entry for the commodity type; none for a type added
// after the station was made.
int32_t* LandedServicesStockOf(Station& station, int32_t com) {
    // The index is checked for sign before the cast, since a negative value would become a huge
    // size_t. The pointer leads into Count itself, so writing through it changes the stock, and it
    // holds only while Count is not resized.
    return com >= 0 && static_cast<size_t>(com) < station.Count.size()
               ? &station.Count[static_cast<size_t>(com)]
               : nullptr;
}

// A limit stored as "the most + 1" (0 none) that count already reaches.
bool LimitReached(int32_t stored, int32_t count) {
    // A stored 4 means at most 3: a count of 3 has reached it, 2 has not. A stored 1 allows none
    // at all. Widening keeps the subtraction from overflowing.
    return stored != 0 && int64_t{count} >= int64_t{stored} - 1;
}

} // namespace

// The level itself counts as low: at 40, an armor of 40.0 percent qualifies and 40.5 does not.
// Without a type row the level is 0.
bool Ship::ArmorBelowBuyLevel() const {
    // A type without MaxArmor counts as whole.
    return GetArmorPercent() <= static_cast<float>(HasRow(TypeIndex) ? Row().AIBuyArmorPercent : 0);
}

bool Ship::CargoAboveSellLevel() const {
    const int64_t cells = int64_t{CargoWidth()} * CargoHeight();
    // A ship without cargo cells has nothing to sell.
    if (cells <= 0 || !HasRow(TypeIndex)) return false;
    // The filled share is rounded to a whole percent before comparing, so 2 of 3 cells count as 67
    // and meet a level of 67.
    return Round(GetCargoCellsUsed(-1) * 100.0 / static_cast<double>(cells)) >= Row().AISellBackCargoPercent;
}

// A mask entry of 1 keeps that type aboard. Types beyond the mask's end are offered for sale, so
// the empty mask UpdateLanded passes holds nothing back. True means the selling pass ran, even if
// the station took nothing.
bool Ship::SellCargoToLandedStation(const std::vector<uint8_t>& mask) {
    if (!LandedOn || !CargoAboveSellLevel()) return false;
    Station& station = *LandedOn;
    for (int32_t t = 0; t < CommodityTypes::TypeCount(); ++t) {
        if (static_cast<size_t>(t) < mask.size() && mask[static_cast<size_t>(t)] == 1) continue;
        const int32_t held = CountInCargo(t);
        int32_t* stock = LandedServicesStockOf(station, t);
        if (held <= 0 || !stock || !station.CanBuy(t, this)) continue;
        // RemoveCargo's result is taken as the part that stayed aboard: with 10 held and 3
        // returned, the stock grows by 7.
        const int32_t removed = held - RemoveCargo(t, held, 0);
        *stock = SaturateToInt(int64_t{*stock} + removed);
    }
    return true;
}

bool Ship::TakeMissingEquipment() {
    if (!LandedOn || HasMinimumEquipment()) return false;
    Station& station = *LandedOn;
    const bool ignoreAvail = HasRow(TypeIndex) && Row().AIMinEquipIgnoreAvail == 1;
    const std::vector<int32_t> need = GetMissingEquipment();
    for (int32_t t = 0; t < static_cast<int32_t>(need.size()); ++t) {
        const int32_t n = need[static_cast<size_t>(t)];
        int32_t* entry = LandedServicesStockOf(station, t);
        if (n == 0 || !entry) continue;
        int32_t& stock = *entry;
        // ignoreAvail waives both the stock and the CanSell test, but a type without a stock entry
        // has been skipped above regardless.
        if (!((stock >= 1 && station.CanSell(t, this)) || ignoreAvail)) continue;
        stock = SaturateToInt(int64_t{stock} - n);
        const int32_t left = AddCargo(t, n, 0, &CommodityTypes::Types[static_cast<size_t>(t)].StartAmmo, -1);
        // What did not fit goes back before the clamp to 0, and that order matters. With 2 in
        // stock, 5 needed and 4 left over, 2 - 5 + 4 leaves 1; clamping first would give 4 and
        // create goods.
        stock = std::max(SaturateToInt(int64_t{stock} + left), 0);
    }
    return true;
}

bool Ship::AutoEquipFromCargo() {
    if (!LandedOn) return false;
    // A named empty list lets the reference below bind to either list without copying the row's.
    const std::vector<int32_t> noLikelyness;
    const std::vector<int32_t>& likely = HasRow(TypeIndex) ? Row().AIEquipLikelyness : noLikelyness;
    std::vector<int32_t> candidates;
    for (int32_t t = 0; t < CommodityTypes::TypeCount(); ++t)
        if (CountInCargo(t) > 0) candidates.push_back(t);
    if (candidates.empty()) return true;
    // Ties keep table order.
    std::stable_sort(candidates.begin(), candidates.end(), [&](int32_t a, int32_t b) {
        return ListEntryOrDefault(likely, a) > ListEntryOrDefault(likely, b);
    });
    // Slots are indexed both in the ship's own arrays and in the type's slot table, so the smaller
    // count bounds the loop. Without a type row no slot is visited.
    const int32_t slots = std::min(SlotCount(), HasRow(TypeIndex) ? Row().EquipmentSlotCount() : 0);
    for (int32_t s = 0; s < slots; ++s) {
        if (GetSlotState(s) != 0) continue;
        const auto si = static_cast<size_t>(s);
        // Slots and cargo cells store the type index plus 1, with 0 for empty, so -1 here means
        // nothing is equipped.
        const int32_t current = EquipSlotContent[si] - 1;
        int32_t w = 0, h = 0;
        if (current >= 0) FootprintOf(current, w, h);
        for (const int32_t c : candidates) {
            if (CanEquipItem(s, c) == 0) continue;
            // Only a strictly likelier item replaces the current one: against a 5, another 5 is
            // passed over and a 6 goes in. An empty slot counts as 0, so a candidate needs a
            // positive value to fill it.
            if (ListEntryOrDefault(likely, c) <= (current >= 0 ? ListEntryOrDefault(likely, current) : 0))
                continue;
            // The old item must find room while the new one still occupies its cells; the space
            // the swap frees is not counted.
            if (current >= 0 && !HasCargoRoom(w, h)) continue;
            // The candidate list was made before any slot was filled, so an earlier slot may have
            // used up the last unit.
            if (CountInCargo(c) <= 0) continue;
            // The unit from the rightmost column that holds the type, topmost there.
            int32_t ux = -1, uy = -1;
            for (int32_t x = CargoWidth() - 1; x >= 0 && ux < 0; --x)
                for (int32_t y = 0; y < CargoHeight(); ++y)
                    if (CargoContent[Cell(x, y)] == c + 1) {
                        ux = x;
                        uy = y;
                        break;
                    }
            if (ux < 0) continue;
            const size_t cell = Cell(ux, uy);
            // Ammunition and use mode of both items are copied first, because the slot and the
            // cell holding them are overwritten during the swap.
            const std::vector<int32_t> contents = CargoAmmo[cell];
            const int32_t useMode = CargoUseMode[cell];
            const std::vector<int32_t> oldContents = SlotAmmo[si];
            const int32_t oldUseMode = UseMode[si];
            SetEquipSlotContent(s, c, 0, &contents, useMode);
            SetCargo(ux, uy, -1, 0, nullptr, -1, 0);
            // The old item is stowed only after the new one's cell is cleared, and keeps the
            // ammunition and use mode it had in the slot.
            if (current >= 0) AddCargoItem(current, 0, &oldContents, oldUseMode, 0);
            break;
        }
    }
    return true;
}

bool Ship::ReloadFromCargo() {
    if (!LandedOn) return false;
    bool moved = false;
    for (int32_t s = 0; s < SlotCount(); ++s) {
        const int32_t item = EquipSlotContent[static_cast<size_t>(s)] - 1;
        if (!CommodityTypes::HasRow(item) ||
            CommodityTypes::IsAmmoEmpty(CommodityTypes::Types[static_cast<size_t>(item)].AmmoList) == 1)
            continue;
        // Each slot goes through the whole cargo before the next slot gets its turn, so lower
        // slots are served first.
        for (int32_t x = 0; x < CargoWidth(); ++x) {
            for (int32_t y = 0; y < CargoHeight(); ++y) {
                const size_t cell = Cell(x, y);
                const int32_t c = CargoContent[cell] - 1;
                if (!CommodityTypes::HasRow(c) || CommodityTypes::Types[static_cast<size_t>(c)].IsAmmo == 0)
                    continue;
                std::vector<int32_t>& loaded = SlotAmmo[static_cast<size_t>(s)];
                if (Commodity::CanTakeAmmo(TypeIndex, item, loaded, c, CargoAmmo[cell]) == 0) continue;
                Commodity::TransferAmmo(TypeIndex, item, loaded, CargoAmmo[cell]);
                moved = true;
                // A cell is cleared only once its ammunition is used up; a partly drained one
                // stays for later slots.
                if (CommodityTypes::IsAmmoEmpty(CargoAmmo[cell]) == 1) SetCargo(x, y, -1, 0, nullptr, -1, 0);
            }
        }
    }
    // One recount after all transfers is enough, and none is needed if nothing moved. The return
    // value tells that the ship was landed, not that anything was loaded.
    if (moved) RecountAmmo(-1);
    return true;
}

bool Ship::NeedsAmmo() {
    // The slots are examined only once HMETimer has reached the delay; until then the cached
    // answer is returned.
    if (HMETimer >= General.HMEDelay) {
        HMETimer = 0;
        bool needs = false;
        for (int32_t s = 0; s < SlotCount() && !needs; ++s) {
            const int32_t item = EquipSlotContent[static_cast<size_t>(s)] - 1;
            if (!CommodityTypes::HasRow(item)) continue;
            const std::vector<int32_t>& low = CommodityTypes::Types[static_cast<size_t>(item)].LowAmmo;
            needs = std::ranges::any_of(CommodityTypes::AmmoTypes(), [&](int32_t a) {
                // Strictly below the mark: with a low mark of 10, 9 loaded rounds raise the need
                // and 10 do not.
                return ListEntryOrDefault(SlotAmmo[static_cast<size_t>(s)], a) < ListEntryOrDefault(low, a);
            });
        }
        HMECache[kHMENeedsAmmo] = needs ? 1 : 0;
    }
    return HMECache[kHMENeedsAmmo] == 1;
}

namespace {

// What the ship holds of each commodity type: cargo, equipped, and for
// ammunition what its items are loaded with.
std::vector<int32_t> HeldAmounts(const Ship& ship) {
    std::vector<int32_t> held(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    for (int32_t t = 0; t < static_cast<int32_t>(held.size()); ++t) {
        int64_t n = int64_t{ship.CountInCargo(t)} + ship.CountEquipped(t);
        if (CommodityTypes::Types[static_cast<size_t>(t)].IsAmmo != 0) n += ship.GetAmmoCount(t);
        held[static_cast<size_t>(t)] = SaturateToInt(n);
    }
    return held;
}

// Per commodity type what the set still lacks, and the sum of it.
int64_t Shortfall(const std::vector<int32_t>& set, const std::vector<int32_t>& held,
                  std::vector<int32_t>* out) {
    int64_t total = 0;
    for (size_t t = 0; t < set.size() && t < held.size(); ++t) {
        // Each type is floored at 0, so a surplus of one never covers the lack of another: a set
        // of 2 and 1 against 5 and 0 held lacks 1.
        const int64_t lack = std::max<int64_t>(int64_t{set[t]} - held[t], 0);
        total += lack;
        if (out) (*out)[t] = SaturateToInt(lack);
    }
    return total;
}

} // namespace

bool Ship::HasMinimumEquipment() {
    if (HMETimer >= General.HMEDelay) {
        HMETimer = 0;
        bool has = true;
        if (HasRow(TypeIndex)) {
            const std::vector<int32_t> held = HeldAmounts(*this);
            // Every record must be met, but any one of its sets, held in full, meets it. A record
            // without sets asks for nothing, and a ship without a type row has all it needs.
            for (const AIMinimumEquipmentRecord& record : Row().AIMinimumEquipments) {
                if (record.ContentItems.empty()) continue;
                const bool anyHeld =
                    std::any_of(record.ContentItems.begin(), record.ContentItems.end(),
                                [&](const auto& set) { return Shortfall(set, held, nullptr) == 0; });
                if (!anyHeld) {
                    has = false;
                    break;
                }
            }
        }
        HMECache[kHMEHasMinimumEquipment] = has ? 1 : 0;
    }
    return HMECache[kHMEHasMinimumEquipment] == 1;
}

std::vector<int32_t> Ship::GetMissingEquipment() {
    std::vector<int32_t> missing(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    // The result has an entry for each commodity type even when nothing is missing, so callers can
    // index it by type.
    if (HasMinimumEquipment() || !HasRow(TypeIndex)) return missing;
    const std::vector<int32_t> held = HeldAmounts(*this);
    for (const AIMinimumEquipmentRecord& record : Row().AIMinimumEquipments) {
        // The set that lacks least; ties keep record order.
        const std::vector<int32_t>* best = nullptr;
        int64_t bestTotal = 0;
        for (const std::vector<int32_t>& set : record.ContentItems) {
            const int64_t total = Shortfall(set, held, nullptr);
            if (!best || total < bestTotal) {
                best = &set;
                bestTotal = total;
            }
        }
        if (!best || bestTotal == 0) continue;
        // Shortfall writes only as far as the set reaches, so the remaining entries must start at
        // 0.
        std::vector<int32_t> lack(missing.size(), 0);
        Shortfall(*best, held, &lack);
        // Lacks of several records add up: 2 of a type for one and 3 for another make 5.
        for (size_t t = 0; t < missing.size(); ++t)
            missing[t] = SaturateToInt(int64_t{missing[t]} + lack[t]);
    }
    return missing;
}

uint8_t Ship::CanEquipItem(int32_t slot, int32_t item) {
    if (!HasRow(TypeIndex) || slot < 0 || slot >= Row().EquipmentSlotCount() || !CommodityTypes::HasRow(item))
        return 0;
    const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(item)];
    const std::vector<uint8_t>& supports = Row().EquipmentSlots[static_cast<size_t>(slot)].SupportList;
    if (row.ItemCategory < 0 || static_cast<size_t>(row.ItemCategory) >= supports.size() ||
        supports[static_cast<size_t>(row.ItemCategory)] != 1)
        return 0;
    // The count covers what is equipped already, without the item being asked about. The ship
    // type's limit for this item and the item's own limit must both leave room for one more.
    const int32_t count = CountEquipped(item);
    if (LimitReached(ListEntryOrDefault(Row().MaxEquipList, item), count)) return 0;
    if (LimitReached(row.MaxEquipped, count)) return 0;
    return 1;
}
