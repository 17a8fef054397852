// What the sectors want of each other and what they plan to send: a sector's
// wish for a commodity (CommodityDemand) or for ships (ShipDemand), and the
// planned transfers of goods (SendComSchedule, which a ship carries out as its
// delivery order) and of single ships (SendShipSchedule).
//
// Each demand record sits in its sector's list and in the grid's list of all
// demands; a sector has at most one record per commodity and one per
// fraction. Records name their sector weakly, so that sectors and the records
// of other sectors never keep each other alive.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CommodityDemand;
class Sector;

// A record of the grid's list of commodity demands, as the export search
// weighs it: where its sector lies, without reaching into the sector.
struct CommodityDemandEntry {
    const CommodityDemand* Demand = nullptr;
    // Identity only; the record's OwnerSector says whether it still stands.
    const Sector* Owner = nullptr;
    int32_t Column = 0, Row = 0;
};

class CommodityDemand {
  public:
    int32_t ComType = 0;
    // 0 to 3, 3 the most urgent.
    int32_t DemandUrge = 0;
    std::weak_ptr<Sector> OwnerSector;

    static bool Has(int32_t com, const Sector* sector);
    static std::shared_ptr<CommodityDemand> Get(int32_t com, const Sector* sector);
    // Position in the sector's list; -1 when absent.
    static int32_t IndexOf(int32_t com, const Sector* sector);
    // The sector's record for com with level as its urge, made (and listed)
    // when missing; none for no sector.
    static std::shared_ptr<CommodityDemand> Set(int32_t com, const std::shared_ptr<Sector>& sector,
                                                int32_t level);
    // False when absent. The last record of the sector's list takes the place
    // of the removed one; the grid's list keeps its order.
    static bool Remove(int32_t com, Sector* sector);
    // The grid's records of com, in the grid list's order: a sector exports
    // a good to one of thousands of sectors, and reads only those asking for
    // it. Empty when none asks.
    static const std::vector<CommodityDemandEntry>& OfGood(int32_t com);
    // Forgets every record: the grid's list was emptied or replaced.
    static void ClearGoodIndex();
};

class ShipDemand {
  public:
    // Bit 0 more ships, bit 1 carriers for exports, bit 2 only from map data.
    int32_t Purpose = 0;
    // -1 any fraction.
    int32_t Fraction = 0;
    std::weak_ptr<Sector> OwnerSector;
    // Where that sector lies, only to ask for its lines ahead of a walk over
    // the records (a prefetch reads nothing); never followed.
    const void* OwnerAddress = nullptr;

    // Position of this record in its sector's list; -1 when it is in none.
    int32_t GetIndex() const;

    static bool Has(int32_t fraction, const Sector* sector);
    static std::shared_ptr<ShipDemand> Get(int32_t fraction, const Sector* sector);
    static int32_t IndexOf(int32_t fraction, const Sector* sector);
    static bool IsValidIndex(int32_t index, const Sector* sector);
    // None for an index outside the sector's list.
    static std::shared_ptr<ShipDemand> GetByIndex(int32_t index, const Sector* sector);
    // The sector's record for the fraction, made (and listed) when missing,
    // with the purpose bit set; none for no sector.
    static std::shared_ptr<ShipDemand> Add(int32_t fraction, int32_t bit,
                                           const std::shared_ptr<Sector>& sector);
    // Clears the bit; a record without bits leaves both lists (swap removal
    // from the sector's). False when absent.
    static bool Remove(int32_t fraction, int32_t bit, Sector* sector);
    // Every record of the sector leaves both lists, the last first.
    static bool ClearAll(Sector* sector);
};

// A planned transfer of goods: kept by the sending sector until the next
// commodity schedule run, then carried by the ship that took it.
class SendComSchedule {
  public:
    std::weak_ptr<Sector> TargetSector;
    int32_t ComType = 0;
    int32_t Amount = 0;
    int32_t ShipType = 0;
    int32_t Fraction = 0;
    // Where the plan was made (none for an order given by hand), and how it
    // went: the units its carrier took out of that sector and the units it
    // brought into the target; -1 until then. A carrier folded on the way
    // keeps the plan, which its sector carries on at its next run.
    std::weak_ptr<Sector> SourceSector;
    int32_t Carried = -1;
    int32_t Delivered = -1;
};

// A planned transfer of one ship, kept by the sending sector until the next
// ship schedule run.
class SendShipSchedule {
  public:
    std::weak_ptr<Sector> TargetSector;
    int32_t ShipType = 0;
    int32_t Fraction = 0;
};
