// A space station: a world object that never moves. It holds a stock of
// every commodity type and quotes prices that follow it (StationPrices.cpp),
// produces and consumes toward targets and builds ships
// (StationProduction.cpp), offers ships for sale, keeps the ships landed on
// it and raises event tokens (StationEvents.cpp). The station type table is
// StationTypes; every station is in AllStationList, the active ones also in
// ActiveStationList.
//
// Arrays per commodity type are sized when the station is made; a commodity
// type added later reads 0 everywhere and is never written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"
#include "economy/StationSEEvent.h"
#include "economy/Vessel.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/StationTypes.h"
#include "world/GameObject.h"

class BGObject;

class Station : public GameObject, public StationTypes {
  public:
    Station();

    // Special-event state: per event the time since its last check, per event
    // + 1 the time since it fired (entry 0 any event; -1 never), per event
    // and trigger how long the trigger has held (-1 not).
    std::vector<float> CheckTime;
    std::vector<float> LastActivation;
    std::vector<std::vector<float>> LastTrigger;
    float TypeChangeTimer = 0;
    // Event tokens, oldest first.
    TListArray<StationSEEvent> SEEvent{15};
    float ProductionFactorTimer = 0;
    float ProductionFactor = 1;
    // The clocks above come first, in the lines right after the world
    // object's: a folded sector's stations run only them, every frame.

    // Ships landed here, in landing order; none until first needed.
    std::shared_ptr<TListArray<Vessel>> LandedShips;
    // Per commodity type: stock (never below 0), stored price, price
    // multiplier, trade-mode bits (0 the station sells, 1 it buys).
    std::vector<int32_t> Count;
    std::vector<float> Price;
    std::vector<float> PriceMult;
    std::vector<uint8_t> TradeMode;
    // The landing zone's centre from the station's position, turned with it.
    int32_t LandingZoneOffsetX = 0, LandingZoneOffsetY = 0;
    // Per commodity type the price samples, oldest first.
    std::vector<std::vector<int32_t>> PriceHistory;
    TListArray<ShipTradeOffer> ShipTradeOfferList{20};
    // Engine limits on what one station's events can make: offers on sale,
    // tokens held, and the parameter number an action writes. Data past them
    // (an offer Amount of two billion, a token raised every frame for ever, a
    // parameter number of two billion) would take all memory; no sane script
    // comes near them.
    static constexpr int32_t kMaxEventOffers = 1000;
    static constexpr int32_t kMaxEventTokens = 10000;
    static constexpr int32_t kMaxEventParamNum = 1000;
    float PriceHistoryTimer = 0;
    std::vector<float> ProductionTimer;
    float ShipTradeOfferTimer = 0;
    float ShipCreationTimer = 0;
    // The ship type under production, -1 none.
    int32_t NextShip2Create = -1;
    // Background objects made from the type's BGONode records.
    TListArray<BGObject> AttachedBGObjects{10};
    // Ratings of AI traders: arrays 1, 3 and 12 per commodity type, the rest
    // one entry.
    std::array<std::vector<int32_t>, 14> AITradeTable;
    // Per commodity type: time since the stored price was last relaxed.
    std::vector<float> PriceModeClock;
    // Per commodity type: 1 when a savegame's Price line set the price, so the
    // preparation after the load keeps it and its history.
    std::vector<uint8_t> PriceLoaded;

    ObjectKind GetObjectKind() const override { return ObjectKind::Station; }

    // ---- Object and landing list (Station.cpp) ----

    // A station of that type at (x, y) of a fraction its type allows. None
    // for a type outside the table.
    static std::shared_ptr<Station> Create(int32_t typeIndex, float x, float y);
    // Re-initialises the station for the type: stock, prices (in the game),
    // production, multipliers, trade modes, emitters and background objects.
    // A type outside the table changes nothing. 1 when applied.
    uint8_t SetStationType(int32_t type);
    // As SetStationType, but stock, prices and histories stay. 1 when applied.
    uint8_t ChangeStationType(int32_t type);
    // 0 when the position is unchanged; the attached background objects move along.
    uint8_t SetPosition(float x, float y);
    // Angle wrapped into [0, 360) and the landing zone turned with it. Always 1.
    uint8_t SetRotation(float angle);
    // 0 for none or a ship already landed here; 1 while fewer than MaxLanded
    // ships are landed.
    uint8_t CanLand(const std::shared_ptr<Vessel>& ship, uint8_t silent);
    // viaShip 1 hands over to the ship's own landing. Otherwise the ship joins
    // the landed list and, unless silent, a ShipLanded token is raised.
    uint8_t Land(const std::shared_ptr<Vessel>& ship, uint8_t viaShip, uint8_t silent);
    uint8_t IsLanded(const std::shared_ptr<Vessel>& ship, uint8_t silent);
    uint8_t TakeOff(const std::shared_ptr<Vessel>& ship, uint8_t viaShip, uint8_t silent);
    // Stock, stored prices, event timing, the type change timer and the
    // landing zone to other. The landed list is not shared: a ship is updated
    // by one station only. Always 1.
    uint8_t CopyTo(GameObject& target) override;
    uint8_t Remove() override;
    // Stations take no damage. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    std::shared_ptr<TImage> GetImage() override;
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    float GetSpeed() override { return 0; }
    float GetMoveAngle() override { return 0; }
    uint8_t SetActive(uint8_t flag) override;
    uint8_t HandleInput(Player& player) override;
    uint8_t SetFraction(int32_t fraction, uint8_t refresh) override;
    // The active station nearest (x, y) other than exclude; a lone active
    // station is answered even when excluded.
    static std::shared_ptr<Station> GetNearest(int32_t x, int32_t y, int32_t& distance,
                                               const Station* exclude);

    // ---- Prices and trade rules (StationPrices.cpp) ----

    // Prices and histories afresh; with keepLoaded the commodity types whose
    // price a savegame set keep theirs.
    uint8_t InitPrices(bool keepLoaded = false);
    float GetBasePrice(int32_t com);
    // The price of unit u (sold 0, 1, 2, ...; bought 0, -1, -2, ...).
    int32_t GetPrice(int32_t com, int32_t u, uint8_t noSellMult, uint8_t stationBuys, uint8_t exact);
    // count > 0 units sold by the station, count < 0 bought by it; saturates.
    int32_t GetTradeTotal(int32_t com, int32_t count, uint8_t noSellMult, uint8_t exact);
    static int32_t CalcDynamicPrice(int32_t com, int32_t stock, int32_t u, uint8_t noSellMult,
                                    uint8_t stationBuys, float mult);
    uint8_t SetPriceMult(int32_t com, float mult);
    uint8_t SetTradeMode(int32_t com, uint8_t mode);
    // A negative count stores 0.
    uint8_t SetCommodityCount(int32_t com, int32_t count);
    bool IsCommodityTradeable(int32_t com, int32_t category, int32_t shipType, const GameObject* ship);
    bool CanBuy(int32_t com, const GameObject* ship);
    bool CanSell(int32_t com, const GameObject* ship);
    int32_t NextTradeableCommodity(int32_t com, int32_t category, int32_t shipType, const GameObject* ship);
    int32_t PrevTradeableCommodity(int32_t com, int32_t category, int32_t shipType, const GameObject* ship);
    int32_t FirstTradeableCommodity(int32_t category, int32_t shipType, const GameObject* ship);
    bool AnyTradeable(int32_t category, int32_t shipType, const GameObject* ship);
    bool AnyTradeableInCategory(int32_t category);
    int32_t FirstTradeMenu();
    int32_t TradeMenuCount();
    // com -1: every commodity type. Always 1.
    uint8_t UpdatePriceHistory(int32_t com);
    // The price graph of com, centred at (x, y). Always 1.
    uint8_t DrawPriceHistory(int32_t x, int32_t y, int32_t w, int32_t h, int32_t com,
                             const GUI_Common* colourSource);
    static void DrawPriceHistoryOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                   const std::shared_ptr<GameObject>& obj, int32_t com,
                                   const GUI_Common* colourSource);
    // The samples a new station keeps per commodity: the PriceHistoryLength
    // setting, at most kMaxPriceHistoryLength. A setting of two billion would
    // have every station allocate gigabytes per commodity and the map that
    // makes it crawl; a thousand samples are far more than a graph can show.
    static constexpr int32_t kMaxPriceHistoryLength = 1000;
    static size_t PriceHistoryLength();

    // Once per new world: the average caches sized, their timers past their
    // delays, then every station's event state and prices afresh. After a
    // savegame (afterSaveGame) the stations keep the event state and the
    // prices it restored: only prices it did not set are made.
    static void InitAverageCommodityStats(bool afterSaveGame = false);
    // Every cached average is recomputed at its next query.
    static void ExpireAverages();
    static void CountStationTypesPresent();
    static float GetAverageCommodityCount(int32_t com);
    static float GetAverageCommodityPrice(int32_t com);
    static float GetAverageCommoditySellPrice(int32_t com);

    // The "StartCutscene" action queues a cutscene, which the HUD plays; the
    // frame registers the queue at start-up (none: the action does nothing).
    using QueueCutsceneStep = uint8_t (*)(int32_t index);
    static void SetQueueCutsceneStep(QueueCutsceneStep step);

    // ---- Production and ship building (StationProduction.cpp) ----

    uint8_t Update() override;
    uint8_t UpdateShipProduction();
    uint8_t StartShipProduction(int32_t shipType, int32_t delay);
    int32_t ChooseShipToProduce();
    bool CanProduceShipType(int32_t shipType);
    // None for a ship type outside the table.
    std::shared_ptr<Vessel> CreateShip(int32_t shipType, uint8_t landed);
    float GetProductionSpeed();
    uint8_t ResetPopulationTimer();
    // Element 0 the total, element t + 1 ship type t.
    std::vector<int32_t> CountShipsInRadius(int32_t radius, uint8_t includeLanded);
    // Element 0 the total population, element f + 1 fraction f.
    std::vector<int32_t> CountPopulationInRadius(int32_t radius, uint8_t includeLanded);

    // ---- Ship trade offers (StationProduction.cpp) ----

    // 0 (nothing changes) while a player's or a followed ship is landed here.
    uint8_t InitShipTradeOffers();
    // None when unique and an offer of the type exists, or the type is unknown.
    std::shared_ptr<ShipTradeOffer> AddShipTradeOffer(int32_t offerType, uint8_t unique);
    uint8_t RemoveShipTradeOfferAt(int32_t index);
    // offerType -1 any; n -1 all (0 still removes one).
    uint8_t RemoveShipTradeOffers(int32_t offerType, int32_t n);
    std::shared_ptr<ShipTradeOffer> GetShipTradeOffer(int32_t index) const;
    int32_t LastShipTradeOfferIndex() const { return ShipTradeOfferList.ItemCount - 1; }
    int32_t IndexOfShipTradeOffer(const ShipTradeOffer* offer) const;

    // ---- Event tokens and state (StationEvents.cpp) ----

    // The event engine: the timers, every event of the type checked in this
    // form at its own interval and fired when all its triggers hold, then the
    // tokens' lifetimes. sector is null in the live form and the station's
    // abstract sector in the abstract form, whose counts the events then read
    // and change. An action may remove the station: the update then ends at
    // once, and the caller sees Removed. Always 1.
    uint8_t UpdateSpecialEvents(Sector* sector);
    // What UpdateSpecialEvents and then UpdateShipProduction come to for a
    // station that holds no tokens and whose type has no events and builds
    // no ships, and that is not removed: its clocks, the event clock only
    // while it runs, grow by dt. False, changing nothing, for any other
    // station.
    bool AgeIdleClocks(float dt);
    // Whether the station's type has no events and builds no ships (or the
    // station has no type row): in the abstract frame such a station only
    // ages its own clocks and tokens; it cannot change its sector's station
    // list, remove itself or wake the sector.
    bool KeepsToItself() const;
    // Whether one trigger holds: its type, its record's values, the event and
    // trigger numbers (from 0) for the error lines and the time triggers. A
    // type outside the table never holds.
    bool CheckTrigger(int32_t triggerType, const std::array<int32_t, 8>& values, int32_t event, int32_t trigger,
                      Sector* sector);
    // Runs one action; false after an error (nothing changed), true otherwise
    // (also for a type outside the table, which does nothing).
    bool ExecuteAction(int32_t actionType, const std::array<int32_t, 6>& values, int32_t event, Sector* sector);
    uint8_t InitSpecialEventState();
    std::shared_ptr<StationSEEvent> CreateEvent(int32_t eventType, int32_t lifeTime);
    std::shared_ptr<StationSEEvent> GetEvent(int32_t index) const;
    int32_t IndexOfEvent(const StationSEEvent* token) const;
    std::shared_ptr<StationSEEvent> FindFirstEvent(int32_t eventType) const;
    std::shared_ptr<StationSEEvent> FindLastEvent(int32_t eventType) const;
    bool RemoveFirstEvent(int32_t eventType);
    bool RemoveLastEvent(int32_t eventType);

    // ---- Class-level data ----

    static TListArray<Station> AllStationList;
    static TListArray<Station> ActiveStationList;
    // Distinct station types among the active stations.
    static int32_t StationTypesPresent;
    // Per commodity type: the last computed average stock, price and selling
    // price, and the time since each was computed (advanced by the world
    // update).
    static std::vector<float> AverageCommodityCountCache;
    static std::vector<float> AverageCommodityPriceCache;
    static std::vector<float> AverageCommoditySellPriceCache;
    static std::vector<float> AverageCommodityCountTimer;
    static std::vector<float> AverageCommodityPriceTimer;
    static std::vector<float> AverageCommoditySellPriceTimer;

    // The type's row; callers check HasRow first.
    const StationRow& Row() const { return Types[static_cast<size_t>(TypeIndex)]; }

  protected:
    // What Create does to a new station: the world lists, the type (when it
    // is one), the position and the fraction.
    static void Setup(const std::shared_ptr<Station>& station, int32_t typeIndex, float x, float y);

  private:
    // The constructor's list work, which needs the shared owner.
    void Register();
    bool HasCom(int32_t com) const { return com >= 0 && static_cast<size_t>(com) < Count.size(); }
    const StationCommodityInfo* Info(int32_t com) const;
    void MakeBGObjects();
    // Tells the station's sector of a new type.
    void RejoinSector();
    void ReplaceEmitters();
    void ProductionStep(int32_t com, float dt);
    // A system token with the ship's type, fraction and (when withPlayer) whether a player flies it.
    void RaiseShipEvent(int32_t eventType, const GameObject& ship, bool withPlayer);
    // The active ships within radius, in search order (none for a negative
    // radius), and the landed ones when asked.
    std::vector<std::shared_ptr<GameObject>> CollectShipsInRadius(int32_t radius, uint8_t includeLanded) const;
    // The landed ships of the type (-1 every type) leave the list at once and
    // are removed; a player watching one sees the world again first.
    void RemoveLandedShips(int32_t shipType);

    // ---- The event engine's helpers (StationTriggers.cpp, StationActions.cpp) ----

    // A script line that fails at check after check writes its two lines
    // once for the run of failures, again after a check where it did not
    // fail. Keyed by event, record kind (0 trigger, 1 action) and record.
    struct EventErrorRun {
        int32_t Event = 0, Kind = 0, Record = 0;
        std::string Text;
        bool Seen = false;
    };
    std::vector<EventErrorRun> EventErrorRuns;
    // While the engine checks an event: its number and the action running.
    int32_t CheckingEvent = -1;
    int32_t RunningAction = -1;
    // Counts the resets of the event state: a reset during an event's
    // actions (a type change) ends the walk over the events.
    uint32_t EventStateResets = 0;
    void LogEventError(int32_t event, int32_t kind, int32_t record, const std::string& first,
                       const std::string& second);
    void TriggerError(int32_t event, int32_t trigger, const char* phrase, const std::string& second);
    void ActionError(int32_t actionType, int32_t event, const std::string& second);
    // The oldest token's parameter, or the value given when there is none.
    int32_t EventParamOr(int32_t eventType, int32_t param, int32_t none) const;
    // The distance from the station's whole position to the nearest camera, 0 without one.
    int32_t NearestCameraDistance() const;
    // The measures of the counting triggers, in this form.
    double CommodityMeasure(int32_t com, const Sector* sector) const;
    double ShipMeasure(int32_t shipType, const std::vector<int32_t>& live, uint8_t simMode,
                       const Sector* sector) const;
    double PopulationMeasure(int32_t fraction, const std::vector<int32_t>& live, uint8_t simMode,
                             const Sector* sector) const;
    bool KillShipsAction(int32_t shipType, const std::array<int32_t, 6>& values, int32_t event, Sector* sector);
};
