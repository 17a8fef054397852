// One cell of the galaxy's grid. A sector keeps the world objects that lie in
// its square and is live (its objects are real and active) or abstract (its
// ships and floating goods are folded into counts per fraction and ship type
// and into the sector's stock, its stations stay inactive with their
// production and trade modes summed). Folding and unfolding happen in
// SetActive; the grid decides when (SectorGrid.h).
//
// Arrays per commodity type, fraction or ship type read 0 for an index they
// do not reach (a type a later reload registered) and grow when written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"

class CommodityDemand;
class GameObject;
class SendComSchedule;
class SendShipSchedule;
class Ship;
class ShipDemand;
class SpecialArea;
class Station;

class Sector : public std::enable_shared_from_this<Sector> {
  public:
    // Shown when a camera enters the sector.
    std::string Name;
    // Float-text types (index + 1, 0 = none) of the name shown on entry; the
    // second wins over the first, and both over the dominating fraction's.
    int32_t SectorEnterFTTypeOverride = 0;
    // All bits set means "not given": the music manager then ignores them.
    uint64_t CustomMusicFlags = ~0ULL;
    int32_t SectorEnterFTTypeOverride2 = 0;
    uint64_t CustomMusicFlags2 = ~0ULL;
    int32_t Column = 0, Row = 0;
    // 1 live, 0 abstract.
    uint8_t UpdateState = 0;
    // Time since the last change of UpdateState; on unfolding the stations
    // catch up on it.
    float StateChangeTimer = 0;
    float LocalFightDelayMult = 1.0f;

    // Every object whose ParentSector is this sector, and the subsets.
    TListArray<GameObject> AllObjects;
    TListArray<GameObject> ControlledObjects;
    // Added since the last Update, which absorbs them.
    TListArray<GameObject> NewArrivals;
    TListArray<Station> Stations;
    TListArray<SpecialArea> SpecialAreas;
    TListArray<CommodityDemand> CommodityDemandList;
    TListArray<ShipDemand> ShipDemandList;

    // Clocks of the commodity demand, the fight simulation and the ship demand.
    float ISTTimer = 0;
    float ShipFightTimer = 0;
    float SDTimer = 0;

    // The abstract economy, per commodity type: stock, the product of the
    // folded stations' price multipliers (1.0 for sector goods after a
    // reset), the sum of their production rates, the union of their trade
    // modes, the sum of their types' absolute production targets, how many of
    // them have a target, and how many trade the commodity.
    std::vector<float> Count;
    std::vector<float> PriceMult;
    std::vector<float> Production;
    std::vector<uint8_t> TradeMode;
    // Trade goods (COMMODITY) that were present while stations were folded.
    int32_t ComTypeTradeCount = 0;
    std::vector<int32_t> IdealCount;
    std::vector<int32_t> IdealStationNum;
    std::vector<int32_t> TradeStationNum;
    // Abstract ships: [fraction + 1][ship type + 1], row 0 the sum over the
    // fractions, column 0 the sum over the ship types.
    std::vector<std::vector<int32_t>> ShipCount;
    // [fraction + 1]: the ships' PopulationCount summed, entry 0 all fractions.
    std::vector<int32_t> Population;
    // [fraction][ship type]: abstract ships on a delivery to another sector.
    std::vector<std::vector<int32_t>> TransitShipCount;

    // Ages of the average caches per commodity type, and the caches.
    std::vector<int32_t> AvgCountTimer, AvgPriceTimer, AvgSellPriceTimer;
    std::vector<float> AvgCountCache, AvgPriceCache, AvgSellPriceCache;
    // Ages of the ship statistics caches.
    float PopulationTableTimer = 0, FractionShipCountsTimer = 0, ShipTypeCountsTimer = 0;

    uint8_t Destroyed = 0;
    TListArray<SendComSchedule> SendComScheduleList;
    TListArray<SendShipSchedule> SendShipScheduleList;
    // 1 once the commodity was counted in ComTypeTradeCount since the last reset.
    std::vector<uint8_t> ComTypePresent;

    // Empty lists sized by the grid's default object count, reset
    // statistics, live without converting anything.
    Sector();

    // A sector at that place of the grid, named with the interface text
    // "Sector:DefaultName", its fight, commodity-demand and ship-demand clocks
    // drawn in that order so that sectors do their periodic work at different
    // times, and every average due at its first query.
    static std::shared_ptr<Sector> Create(int32_t column, int32_t row);
    // False for none; otherwise true, and the reference is cleared when its
    // sector was destroyed.
    static bool ReleaseIfDestroyed(std::shared_ptr<Sector>& ref);

    // Takes every object out of the sector (they stay in the world), drops
    // the lists and marks the sector destroyed; once. Always true.
    bool Destroy();
    bool ResetStatistics();
    // Every per-commodity figure 0, and a price multiplier of 1.0 for the
    // sector goods (SECTORSIM).
    bool ResetCommodityInfo();
    // Every ship count, transit count and population 0.
    bool ResetShipCounts();
    // Switches between live (1) and abstract (0); false when the state does
    // not change. With mode 0 the contents are converted (unfolded or
    // folded); bit 0 or 1 of mode switches only, as a map that describes the
    // state already does.
    bool SetActive(uint8_t state, uint8_t mode);
    // Activates the object in a live sector; in an abstract one folds it into
    // the abstract figures. Always true.
    bool AbsorbObject(const std::shared_ptr<GameObject>& obj);

    // False when the object is removed or already in this sector; otherwise
    // the object belongs to the sector, and unless noArrival it counts as a
    // new arrival.
    bool AddObject(const std::shared_ptr<GameObject>& obj, bool noArrival);
    // False for an object of another sector. index -1 removes every occurrence
    // from AllObjects keeping the order, otherwise the entry at index, the
    // last entry taking its place. A station taken out of an abstract sector
    // (unless keepCommodityInfo) clears the sector's commodity information
    // and lists the other stations again in reverse order.
    bool RemoveObject(const std::shared_ptr<GameObject>& obj, int32_t index, bool keepCommodityInfo);
    // Keeps ControlledObjects in step with whether a player controls obj: in
    // the list exactly once while controlled. Always true.
    bool UpdateControlledMembership(const std::shared_ptr<GameObject>& obj);
    // Whether the object's position lies in the square (left and top edges
    // included); false for a static background layer.
    bool ContainsPosition(const GameObject& obj) const;

    // The frame of the sector: clocks, arrivals absorbed, departures taken
    // out. Answers the objects that left the square this frame, or none.
    std::shared_ptr<TListArray<GameObject>> Update();

    // The fraction that dominates the sector; -1 when none does.
    int32_t GetDominatingFraction() const;

    // Changes the four cells of ShipCount that count a ship of that fraction
    // and type, and the two of Population, keeping both sums; saturates.
    // False, changing nothing, for a negative fraction or ship type.
    bool AddShipCount(int32_t fraction, int32_t shipType, int32_t delta);
    bool SetShipCount(int32_t fraction, int32_t shipType, int32_t n);
    // -1 stands for all fractions or all ship types.
    int32_t GetShipCount(int32_t fraction, int32_t shipType) const;
    // -1 for all fractions.
    int32_t GetPopulation(int32_t fraction) const;
    int32_t GetTransitShipCount(int32_t fraction, int32_t shipType) const;
    // TradeMode becomes the union of the stations' trade modes. Always true.
    bool RecomputeTradeModes();
    // A station of this sector took another type. A live sector lists it
    // again, so that it arrives anew. An abstract one keeps its stock and
    // folds the stations' types again: the figures of the types are summed
    // anew and the station's own stock joins the sector's.
    bool StationTypeChanged(const std::shared_ptr<Station>& station);

    // The centre of the square, in whole units.
    int32_t CentreX() const;
    int32_t CentreY() const;

    // An unfolding makes at most this many ships, and this many floating
    // containers of each good; ships left over (or refused by the engine's
    // caps) wait as the sector's counts, other goods left over are cleared
    // with the abstract figures.
    static constexpr int32_t kMaxUnfoldShips = 1000;
    static constexpr int32_t kMaxUnfoldContainers = 1000;

  private:
    // Unfolding: the abstract ships become ships, the stock goes to the
    // stations, into the new ships' holds and into floating containers.
    void UnfoldShips(TListArray<Ship>& ships);
    void UnfoldStationStock();
    void UnfoldCargo(TListArray<Ship>& ships);
    void UnfoldContainers();
    // Folding one object of each kind.
    void FoldStation(Station& station);
    void FoldStationFigures(const Station& station, int32_t com);
    // Counts a trade good as present once its stock or production is above 0.
    void MarkPresent(int32_t com, float value);
    bool AddShipCount64(int32_t fraction, int32_t shipType, int64_t delta);
    void FoldCommodity(GameObject& obj);
    void FoldShip(const std::shared_ptr<Ship>& ship);
    // Clears the figures that only the folded stations' types give
    // (production, targets, trade modes, price multipliers).
    void ResetStationFigures();
    // Whether the station's type or the station itself trades com.
    static bool StationTrades(const Station& station, int32_t com);
    // The write access to a per-commodity cell, grown when needed.
    template <class T> static T& CellOf(std::vector<T>& values, int32_t index, T fill = T{});
};

// Production rate of a station type for a commodity, in units per unit of the
// frame time factor (negative: consumption); 0 for none. A ProdDelay below 1
// counts as 1.
float StationProductionRate(int32_t stationType, int32_t com);
