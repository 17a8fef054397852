/*
 * Creates, finds and drops the demand records of a sector while keeping every place that holds
 * them in step. Lookups scan the sector's own list; Set and Add reuse a record found there and
 * otherwise create one and append it to the sector's list and the grid's. Commodity demands also
 * stand in a map by good, which holds plain pointers, so an entry has to leave the map before its
 * record is released.
 */
#include "economy/SectorDemand.h"

#include "economy/Sector.h"
#include "economy/SectorGrid.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Position of the first record in the list for which match holds; -1 when none.
template <class Record, class Match> int32_t FindIn(const TListArray<Record>& list, Match&& match) {
    // Empty slots are skipped, so match can dereference its argument freely.
    for (int32_t i = 0; i < list.ItemCount; ++i)
        if (const std::shared_ptr<Record>& r = list.Items[static_cast<size_t>(i)]; r && match(*r)) return i;
    return -1;
}

// Out of the sector's list (the last record moves into its place) and out of
// the grid's (the order kept).
template <class Record> void Unlist(TListArray<Record>& own, int32_t index, TListArray<Record>& all) {
    // A copy, not a reference: RemoveAt refills the slot. With A, B, C and index 0, C moves into
    // slot 0, and a reference would then take C out of the grid's list instead of A. The copy also
    // keeps the record alive between the two removals.
    const std::shared_ptr<Record> record = own.Items[static_cast<size_t>(index)];
    own.RemoveAt(index, 1);
    all.Remove(record, false, 0);
}

// The grid's commodity demands by good, each good's in the grid list's
// order: records join at the end of both and leave both keeping the order.
std::unordered_map<int32_t, std::vector<CommodityDemandEntry>> DemandsByGood;

// The owner is passed in because Set calls this before it fills OwnerSector. The urge is read
// through the pointer, so a later change of level needs no new entry.
void IndexDemand(const CommodityDemand& demand, const Sector& owner) {
    DemandsByGood[demand.ComType].push_back({&demand, &owner, owner.Column, owner.Row});
}

// Searches under the record's present ComType, so that field must not change while the record is
// indexed. An emptied vector stays in the map, which keeps references handed out by OfGood valid.
void UnindexDemand(const CommodityDemand& demand) {
    const auto good = DemandsByGood.find(demand.ComType);
    if (good == DemandsByGood.end()) return;
    std::vector<CommodityDemandEntry>& entries = good->second;
    const auto at = std::find_if(entries.begin(), entries.end(),
                                 [&](const CommodityDemandEntry& e) { return e.Demand == &demand; });
    if (at != entries.end()) entries.erase(at);
}

} // namespace

// ---- CommodityDemand ----

const std::vector<CommodityDemandEntry>& CommodityDemand::OfGood(int32_t com) {
    // Gives callers a lasting object to refer to when the good has no entry; asking adds nothing
    // to the map.
    static const std::vector<CommodityDemandEntry> none;
    const auto good = DemandsByGood.find(com);
    return good == DemandsByGood.end() ? none : good->second;
}

void CommodityDemand::ClearGoodIndex() {
    DemandsByGood.clear();
}

int32_t CommodityDemand::IndexOf(int32_t com, const Sector* sector) {
    if (!sector) return -1;
    return FindIn(sector->CommodityDemandList, [com](const CommodityDemand& d) { return d.ComType == com; });
}

bool CommodityDemand::Has(int32_t com, const Sector* sector) {
    return IndexOf(com, sector) != -1;
}

std::shared_ptr<CommodityDemand> CommodityDemand::Get(int32_t com, const Sector* sector) {
    const int32_t i = IndexOf(com, sector);
    return i == -1 ? nullptr : sector->CommodityDemandList.Items[static_cast<size_t>(i)];
}

std::shared_ptr<CommodityDemand> CommodityDemand::Set(int32_t com, const std::shared_ptr<Sector>& sector,
                                                      int32_t level) {
    if (!sector) return nullptr;
    std::shared_ptr<CommodityDemand> demand = Get(com, sector.get());
    if (!demand) {
        demand = std::make_shared<CommodityDemand>();
        sector->CommodityDemandList.AddLast(demand);
        AllCommodityDemandList.AddLast(demand);
        // Has to precede IndexDemand, which files the record by ComType. Under the default 0,
        // Remove would not find the entry and its pointer would outlive the record.
        demand->ComType = com;
        IndexDemand(*demand, *sector);
    }
    demand->ComType = com;
    demand->OwnerSector = sector;
    demand->DemandUrge = level;
    return demand;
}

bool CommodityDemand::Remove(int32_t com, Sector* sector) {
    const int32_t i = IndexOf(com, sector);
    if (i == -1) return false;
    // Comes before Unlist, which refills this slot and may release the record.
    UnindexDemand(*sector->CommodityDemandList.Items[static_cast<size_t>(i)]);
    Unlist(sector->CommodityDemandList, i, AllCommodityDemandList);
    return true;
}

// ---- ShipDemand ----

int32_t ShipDemand::IndexOf(int32_t fraction, const Sector* sector) {
    if (!sector) return -1;
    return FindIn(sector->ShipDemandList, [fraction](const ShipDemand& d) { return d.Fraction == fraction; });
}

int32_t ShipDemand::GetIndex() const {
    // The locked pointer lives until the whole expression ends, so the sector survives the search;
    // a sector already gone gives null and thus -1.
    return IndexOf(Fraction, OwnerSector.lock().get());
}

bool ShipDemand::Has(int32_t fraction, const Sector* sector) {
    return IndexOf(fraction, sector) != -1;
}

std::shared_ptr<ShipDemand> ShipDemand::Get(int32_t fraction, const Sector* sector) {
    const int32_t i = IndexOf(fraction, sector);
    return i == -1 ? nullptr : sector->ShipDemandList.Items[static_cast<size_t>(i)];
}

bool ShipDemand::IsValidIndex(int32_t index, const Sector* sector) {
    return sector && index >= 0 && index < sector->ShipDemandList.ItemCount;
}

std::shared_ptr<ShipDemand> ShipDemand::GetByIndex(int32_t index, const Sector* sector) {
    return IsValidIndex(index, sector) ? sector->ShipDemandList.Items[static_cast<size_t>(index)] : nullptr;
}

std::shared_ptr<ShipDemand> ShipDemand::Add(int32_t fraction, int32_t bit,
                                            const std::shared_ptr<Sector>& sector) {
    if (!sector) return nullptr;
    std::shared_ptr<ShipDemand> demand = Get(fraction, sector.get());
    if (!demand) {
        demand = std::make_shared<ShipDemand>();
        demand->Fraction = fraction;
        demand->OwnerSector = sector;
        demand->OwnerAddress = sector.get();
        sector->ShipDemandList.AddLast(demand);
        AllShipDemandList.AddLast(demand);
    }
    // Bit 31 would be the sign bit of the int, so indices outside 0 to 30 change nothing. Purpose
    // 1 with bit 1 becomes 3.
    if (bit >= 0 && bit < 31) demand->Purpose |= 1 << bit;
    return demand;
}

bool ShipDemand::Remove(int32_t fraction, int32_t bit, Sector* sector) {
    const int32_t i = IndexOf(fraction, sector);
    if (i == -1) return false;
    const std::shared_ptr<ShipDemand> demand = sector->ShipDemandList.Items[static_cast<size_t>(i)];
    if (bit >= 0 && bit < 31) demand->Purpose &= ~(1 << bit);
    // Purpose 3 without bit 0 is 2 and the record stays; without bit 1 as well it is 0 and the
    // record goes. The answer is true either way.
    if (demand->Purpose == 0) Unlist(sector->ShipDemandList, i, AllShipDemandList);
    return true;
}

bool ShipDemand::ClearAll(Sector* sector) {
    if (!sector) return true;
    // Backwards, each removal takes the last record, so none moves into a slot already passed.
    for (int32_t i = sector->ShipDemandList.ItemCount - 1; i >= 0; --i)
        Unlist(sector->ShipDemandList, i, AllShipDemandList);
    return true;
}
