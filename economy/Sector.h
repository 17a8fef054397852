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

class Camera;
class CommodityDemand;
class GameObject;
class SendComSchedule;
class SendShipSchedule;
class ShipDemand;
class SpecialArea;
class Station;
class Vessel;

class Sector : public std::enable_shared_from_this<Sector> {
  public:
    // The sector's frame reads the fields from here to the average clocks
    // every frame, folded or not, and the trade reads the first line of
    // every sector that asks for goods: they stand together, in as few lines
    // as they fill.
    int32_t Column = 0, Row = 0;
    // 1 live, 0 abstract.
    uint8_t UpdateState = 0;
    // 1 once the sector was destroyed.
    uint8_t Destroyed = 0;
    // Time since the last change of UpdateState; on unfolding the stations
    // catch up on it.
    float StateChangeTimer = 0;
    float LocalFightDelayMult = 1.0f;
    // Clocks of the commodity demand, the fight simulation and the ship demand.
    float ISTTimer = 0;
    float ShipFightTimer = 0;
    float SDTimer = 0;
    // Ages of the ship statistics caches (the caches are further down); a
    // cache that was never computed is empty.
    mutable float PopulationTableTimer = 0, FractionShipCountsTimer = 0, ShipTypeCountsTimer = 0;

    // Every object whose ParentSector is this sector, and the subsets.
    TListArray<GameObject> AllObjects;
    // Added since the last Update, which absorbs them.
    TListArray<GameObject> NewArrivals;
    TListArray<Station> Stations;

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
    // Ages of the average caches per commodity type, and the caches. The
    // queries that keep them are const: a cache changes no answer.
    mutable std::vector<int32_t> AvgCountTimer, AvgPriceTimer, AvgSellPriceTimer;
    mutable std::vector<float> AvgCountCache, AvgPriceCache, AvgSellPriceCache;

    // Shown when a camera enters the sector.
    std::string Name;
    // Float-text types (index + 1, 0 = none) of the name shown on entry; the
    // second wins over the first, and both over the dominating fraction's.
    int32_t SectorEnterFTTypeOverride = 0;
    // All bits set means "not given": the music manager then ignores them.
    uint64_t CustomMusicFlags = ~0ULL;
    int32_t SectorEnterFTTypeOverride2 = 0;
    uint64_t CustomMusicFlags2 = ~0ULL;

    // The objects a player controls, and the special areas.
    TListArray<GameObject> ControlledObjects;
    TListArray<SpecialArea> SpecialAreas;
    TListArray<CommodityDemand> CommodityDemandList;
    TListArray<ShipDemand> ShipDemandList;

    // Abstract ships: [fraction + 1][ship type + 1], row 0 the sum over the
    // fractions, column 0 the sum over the ship types.
    std::vector<std::vector<int32_t>> ShipCount;
    // [fraction + 1]: the ships' PopulationCount summed, entry 0 all fractions.
    std::vector<int32_t> Population;
    // [fraction][ship type]: abstract ships on a delivery to another sector.
    std::vector<std::vector<int32_t>> TransitShipCount;

    // The ship statistics caches.
    mutable std::vector<int32_t> PopulationTableCache;
    mutable std::vector<std::vector<int32_t>> FractionShipCountsCache, ShipTypeCountsCache;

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
    // Whether a player controls the object or a camera follows it: such an
    // object keeps its sector live and is never folded.
    static bool KeptLive(const GameObject& obj);
    // A ship made in this abstract sector (a folded station built it) joins
    // the counts at once, as a folding would count it; false when the sector
    // is live or the ship stays a ship.
    bool FoldNewShip(const std::shared_ptr<Vessel>& ship);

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
    // out, and while abstract production, the stations' events and ship
    // building, and fights. Answers the objects that left the square this
    // frame, or none.
    std::shared_ptr<TListArray<GameObject>> Update();

    // ---- The abstract simulation (SectorSimulation.cpp) ----

    // Destroys abstract ships of the fraction, picked among the ship types
    // whose population is nearest n, until its population has fallen by n;
    // with restrictBig no ship worth twice what is still to be killed dies.
    // False, doing nothing, without population or for n below 1.
    bool KillShips(int32_t fraction, int32_t n, bool restrictBig);
    // Destroys one abstract ship: its goods, part of the stock already, are
    // lost but for what the wreck lets out, and its debris joins the stock.
    // False when the sector counts no such ship.
    bool RemoveAbstractShip(int32_t fraction, int32_t shipType);

    // ---- What the game asks of a sector (SectorStatistics.cpp) ----

    // Averages over the trading stations of a live sector, or the abstract
    // stock as its stations would hold and price it; cached per commodity.
    float GetAverageCommodityCount(int32_t com) const;
    float GetAverageCommodityPrice(int32_t com) const;
    float GetAverageCommoditySellPrice(int32_t com) const;
    // The price one of an abstract sector's stations trading com stands for:
    // the dynamic price of its share of the stock (as the stations buy it
    // when sell), else the middle of the price range.
    int32_t StationSharePrice(int32_t com, bool sell) const;
    // How strongly the fraction is present around the station, from
    // GENERAL SectorDefaultLocalFractionMult (when below 1) up to 1: the
    // station's own fraction by how few share it here, another by the
    // stations near it and the neighbour sectors it dominates.
    float GetLocalFractionMult(const Station& station, int32_t fraction) const;
    // [fraction + 1] the population, entry 0 all fractions. The table is the
    // cache itself, recomputed when it has aged.
    const std::vector<int32_t>& GetPopulationTable() const;
    // [fraction + 1][ship type + 1] with totals in row and column 0.
    const std::vector<std::vector<int32_t>>& GetFractionShipCounts() const;
    // As GetFractionShipCounts, without the ships passing through on a delivery.
    const std::vector<std::vector<int32_t>>& GetShipTypeCounts() const;
    // The population table that a ship count matrix stands for.
    static std::vector<int32_t> AddPopulationWeights(const std::vector<std::vector<int32_t>>& counts);
    // The fraction with the largest population plus station count, the
    // lowest index among equals; -1 when no fraction scores above 0.
    int32_t GetDominatingFraction() const;
    // Benchmarks only: every cached statistic and average (the sectors' and
    // the stations' world-wide ones) is computed again at every ask.
    static inline bool RecomputeCachesAtEveryAsk = false;

    // ---- Trade between sectors (SectorDemands.cpp) ----

    // mode 1 treats the sector as live, 0 as abstract, 255 as it is.
    // Withdraws the last carrier request, then per sector good sets or
    // removes this sector's demand by how its stock stands against the
    // stations' average, and plans an export of a surplus to the demanding
    // sector that weighs most (urgency against distance). Always true.
    bool UpdateCommodityDemand(uint8_t mode);
    // Asks for ships when underpopulated; when crowded, plans ships for the
    // best other demand; spreads ships to diagonal neighbours by chance.
    // Answers the head start of the next period, 0 to 1.
    float UpdateShipDemand(uint8_t mode);
    // The transfer of a surplus of com to target, carried by a ship type of
    // a fraction present here; without any carrier the sector asks for one
    // (any fraction, bit 1). None when there is nothing to send.
    std::shared_ptr<SendComSchedule> CreateSendComSchedule(int32_t com, const std::shared_ptr<Sector>& target,
                                                           uint8_t mode);
    // One ship for the purpose bits (fraction -1 any), of the type that serves
    // them best; none when the sector has no such ship.
    struct ShipCandidate {
        int32_t Key = 0;
        int32_t ShipType = 0;
        std::vector<int32_t> Fractions;
    };
    std::shared_ptr<SendShipSchedule> SendShipToSector(int32_t purpose, int32_t fraction,
                                                       const std::shared_ptr<Sector>& target);
    // Adds the ship types that serve purpose bit kind; false when the purpose
    // lacks the bit. fractionRow is the fraction + 1 (0 any).
    bool AddShipCandidates(int32_t purpose, const std::vector<std::vector<int32_t>>& counts, int32_t kind,
                           int32_t fractionRow, std::vector<ShipCandidate>& list, const Sector& target);
    std::shared_ptr<SendShipSchedule> SendShipToSector2(int32_t shipType, int32_t fraction,
                                                        const std::shared_ptr<Sector>& target);
    // One step of a planned transfer toward its target: counts between
    // abstract sectors, an order to a real ship of a live sector, a real
    // carrier at the border when the next sector is live. False when nothing
    // moved.
    bool ExecuteSendComSchedule(const std::shared_ptr<SendComSchedule>& schedule);
    bool ExecuteSendShipSchedule(const std::shared_ptr<SendShipSchedule>& schedule);
    // Every pending schedule once, the last first; then none is pending.
    bool ExecuteSendComSchedules();
    bool ExecuteSendShipSchedules();
    // The ships that may carry the schedule, the best fitting hold first
    // (equal keys in the ships' order); empty when none.
    using RankedShips = std::vector<std::pair<int32_t, std::shared_ptr<Vessel>>>;
    static RankedShips GetShipsForComSchedule(const SendComSchedule& schedule,
                                              const std::vector<std::shared_ptr<Vessel>>& ships);
    // The idle ships of the schedule's type and fraction, in order.
    static RankedShips GetShipsForShipSchedule(const SendShipSchedule& schedule,
                                               const std::vector<std::shared_ptr<Vessel>>& ships);
    // Whole units of com a hold of that size carries: each side over the
    // good's footprint (a side below 1 counting 1), a negative or NaN hold
    // holding nothing; saturates.
    static int32_t HoldCapacity(double width, double height, int32_t com);
    // A carrier's score for an amount: 150 for a hold that fits it, less for
    // room to spare and twice that for room lacking; 50 more for a fraction
    // this sector's masters attack (enmity 1), 50 less for one the target's
    // attack (-1); faster types score higher.
    static int32_t CarrierScore(int32_t cap, int32_t amount, int32_t enmity, float maxSpeed);
    // How much sooner the next ship demand comes for a population ratio r:
    // nothing up to 1.2, all of the period from about 4.36 on.
    static float ShipDemandHeadStart(double r);

    // ---- Debugging (view/SectorDebugDraw.cpp, above the ships it counts) ----

    // The sector's square, its objects, stock, production, ships, demands in
    // the world view of the camera (the whole screen without one). Always true.
    bool DrawDebugInfo(const std::shared_ptr<Camera>& camera);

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
    // The abstract frame: production toward the targets, the stations' events
    // and ship building, and the fights when their clock has run.
    void Produce();
    void UpdateAbstractStations();
    void SimulateFight();
    // Unfolding: the abstract ships become ships, the stock goes to the
    // stations, into the new ships' holds and into floating containers.
    void UnfoldShips(TListArray<Vessel>& ships);
    // Pending goods transfers go to the first new ship that takes each.
    void HandPendingTransfers(const TListArray<Vessel>& ships);
    void UnfoldStationStock();
    void UnfoldCargo(TListArray<Vessel>& ships);
    void UnfoldContainers();
    // The trade bits and production of com: the stations' types' when live,
    // the folded figures when abstract.
    void TradeFigures(int32_t com, bool live, uint8_t& trade, float& production) const;
    // Plans ships for the other sector's demand this sector serves best.
    void ServeShipDemands(const std::vector<std::vector<int32_t>>& counts);
    // The neighbour on the straight way to target; none when the way is
    // shorter than two sectors.
    std::shared_ptr<Sector> NextSectorToward(const Sector& target) const;
    // A schedule's first leg: its target, while it stands, and the next
    // sector on the way there. No next sector when the target is gone, the
    // way is shorter than two sectors, or this sector is abstract and has no
    // ship of the type and fraction to send.
    struct Leg {
        std::shared_ptr<Sector> Target, Next;
    };
    Leg FirstLeg(const std::weak_ptr<Sector>& target, int32_t fraction, int32_t shipType) const;
    // A real ship of the type and fraction just inside next at the border
    // with this sector, heading for target at full speed; none when the
    // engine makes no ship.
    std::shared_ptr<Vessel> CreateCarrierAtBorder(const Sector& next, const Sector& target, int32_t shipType,
                                                int32_t fraction);
    // Heading for (x, y) give or take ten degrees, at the type's top speed.
    static void HeadFor(Vessel& ship, float x, float y);
    // An abstract carrier leaves: the stock it stands for (per sector good)
    // and its ship count, which join next's when there is one.
    // Takes only what the stock holds of the load; returns what it took.
    std::vector<double> CarrierLeaves(Sector* next, int32_t fraction, int32_t shipType,
                                      const std::vector<double>& load);
    // From this sector through next toward target: the last folded sector a
    // carrier reaches before a live one or the target; beyond is the sector
    // after it (the target, a live sector, or none when the way ends).
    std::shared_ptr<Sector> LastFoldedToward(const std::shared_ptr<Sector>& next, const Sector& target,
                                             std::shared_ptr<Sector>& beyond);
    // Folding one object of each kind.
    void FoldStation(Station& station);
    void FoldStationFigures(const Station& station, int32_t com);
    // Counts a trade good as present once its stock or production is above 0.
    void MarkPresent(int32_t com, float value);
    bool AddShipCount64(int32_t fraction, int32_t shipType, int64_t delta);
    void FoldCommodity(GameObject& obj);
    void FoldShip(const std::shared_ptr<Vessel>& ship);
    // Counts a deactivated ship with its goods (as its type's significance
    // says) and removes it.
    void CountFoldedShip(const std::shared_ptr<Vessel>& ship);
    // A folded carrier's order: delivered when this is its target; otherwise,
    // with goods aboard, carried on from here at the next run (in transit).
    void FoldOrder(const Vessel& ship, const std::shared_ptr<SendComSchedule>& order);
    // Notes the units a carrier takes out of the sector that planned them.
    void CarrierDeparts(const Vessel& ship) const;
    // Notes the units a carrier brings into the live sector its plan targets.
    void CarrierArrives(const Vessel& ship) const;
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
