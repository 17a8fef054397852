// A ship in space, flown by a player or by its AI. The ship type table is
// ShipTypes; the ships in space are in ShipList, the active ones also in
// ActiveShipList and the ship update grid. Its behaviour is spread over the
// sources of ships/ named in docs/architecture.md: lifetime, lists and type
// (Ship.cpp), cargo, slots, flight and keys, weapons, landing, damage and
// death, contact, and launched ships.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/ShipTypes.h"
#include "economy/Vessel.h"
#include "platform/Image.h"
#include "world/GameObject.h"
#include "world/WayPoint.h"

struct ActionStepRecord;
struct UseModeRecord;
class AltSound;
class Commodity;
class CustomSound;
class ParticleEmitter;
class Projectile;
struct ProjectileRow;
class SendComSchedule;
class GUI_Common;
class GUIObject;
struct CommodityRow;
class TImage;
class Sector;
class Station;
class Turret;

// The bits of SmartTargetting.
namespace ShipTargetting {
constexpr int32_t LeadAiming = 0;
constexpr int32_t PerSlotAngles = 1;
constexpr int32_t AutoFire = 2;
constexpr int32_t TargetSizeTolerance = 3;
constexpr int32_t WeighAttackers = 4;
constexpr int32_t MatchTurretCarrierSpeed = 5;
constexpr int32_t TurretsAsThreats = 6;
constexpr int32_t AgilityInScoring = 7;
} // namespace ShipTargetting

// CurrentActivity values.
enum class AIActivity : uint8_t {
    None = 0,
    FollowWayPoints = 1,
    Trade = 2,
    Fight = 3,
    ReEquip = 4,
    Sell = 5,
    Collect = 6,
    ReturnToParent = 7,
    EvadeCollision = 8,
    IntersectorDelivery = 9,
    Mine = 10,
};

class Ship : public Vessel, public ShipTypes {
  public:
    // The lists of a weapon group (a turret's nodes read them too); false for
    // group 0 or one that does not exist.
    static bool GroupLists(int32_t group, const std::vector<uint8_t>*& comList,
                           const std::vector<uint8_t>*& esList);

    Ship();
    ~Ship() override;

    float SollSpeed = 0;
    float CurrentMass = 0;

    // Cargo grid, per cell (column-major: cell (x, y) is x * CargoHeight() + y).
    std::vector<int32_t> CargoContent;           // commodity type + 1 of the item with its origin here
    std::vector<std::vector<int32_t>> CargoAmmo; // the item's contents, per commodity type
    std::vector<int32_t> CargoUseMode;           // the item's use mode, as a slot's UseMode

    // Equipment slots, first group.
    std::vector<int32_t> UseMode;               // use mode + 1; 0 automatic
    std::vector<int32_t> EquipSlotContent;      // commodity type + 1; 0 empty
    std::vector<std::vector<int32_t>> SlotAmmo; // per commodity type
    std::vector<int32_t> Active;
    std::vector<int32_t> ActionStep;

    std::shared_ptr<Station> LandedOn;
    int32_t WeaponSelect = 0;
    std::shared_ptr<GameObject> ScannerSelect;
    float LifeTime = 0;
    // The ship's turrets (not in the world lists).
    TListArray<Turret> TurretList{5};
    // The ship's AI bit mask (ShipAI).
    int32_t HasAI = 0;
    // HasAI parked while a player flies the ship.
    int32_t DeactivatedHasAI = 0;
    int32_t AdditionalBehaviour = 0;
    int32_t SmartTargetting = 0;
    uint8_t CurrentActivity = 0;
    std::shared_ptr<GameObject> ActivityTarget;
    uint8_t ActivityPhase = 0;
    std::shared_ptr<SendComSchedule> IntersectorTarget;
    std::vector<int32_t> SellPriority;
    float SchedLandingTimer = 0;
    std::vector<std::shared_ptr<WayPoint>> WayPoints;
    float DangerLevel = 0;
    std::shared_ptr<Ship> SpawnParent;
    int32_t SpawnProjType = 0, SpawnComType = 0, SpawnComUseMode = 0, SpawnComActionStep = 0,
            SpawnEquipSlotNum = 0;
    std::vector<int32_t> CurrentWeaponSequence;
    std::vector<float> SequenceCheckTimer;
    float SpeedTemp = 0;
    float EngineLevel = 0;

    // Cargo grid, second group (derived maps and highlights), and the counts.
    std::vector<int32_t> CargoOriginX, CargoOriginY;
    std::vector<uint8_t> CargoOccupied;
    std::vector<uint8_t> CargoHilight;
    std::vector<int32_t> CargoCount;
    std::vector<int32_t> EquippedCount;
    std::vector<int32_t> AmmoCount;
    int32_t CargoWidthGrowth = 0, CargoHeightGrowth = 0;

    // Equipment slots, second group.
    std::vector<int32_t> ShrinkLock;
    std::vector<float> AmmoDecTimer, EnergyDecTimer, ActionTimer;
    std::vector<int32_t> EffectsApplied;
    // The use mode whose effects were applied last (-1 none since): they are
    // taken back with that mode's values, whatever mode is current by then.
    std::vector<int32_t> EffectsUseMode;
    std::vector<int32_t> ADActive;
    std::vector<int32_t> ASTimer;
    std::vector<uint8_t> AutoReactivation;
    std::vector<std::shared_ptr<ParticleEmitter>> ActiveParEm;
    std::vector<std::shared_ptr<Turret>> TurretID;

    uint8_t NoControl = 0;
    std::vector<float> ItemUseTimers;
    float ItemUsageTimer = 0;

    // Equipment slots, third group.
    std::vector<int32_t> AutoUseModeCache, AutoUseModeFrame;

    float GNATTimer = 0;
    std::shared_ptr<Ship> GNATCache;
    float GNFSTimer = 0;
    std::shared_ptr<TListArray<Station>> GNFSCache;
    float HMETimer = 0;
    // The cached answers of HasMinimumEquipment and NeedsAmmo.
    std::array<uint8_t, 2> HMECache{};
    static constexpr size_t kHMEHasMinimumEquipment = 0, kHMENeedsAmmo = 1;
    float ActivityCheckTimer = 0;
    float GNCTimer = 0;
    float AttackedByWeaponTimer = 0, AttackedByShipTimer = 0;
    uint8_t AttackedByShip = 0, AttackedByWeapon = 0;
    std::shared_ptr<Commodity> GNCCCache;
    float GNCCTimer = 0;
    std::shared_ptr<Ship> GNCCMineCache;
    float GNCCMineTimer = 0;
    float HMIETimer = 0;
    std::vector<uint8_t> HMIECache;
    float EnemyNearTimer = 0;
    uint8_t EnemyNear = 0;
    float SensorFactor = 1.0f, SensorTimer = 0;
    float AICCSCTimer = 0;
    float SwitchWeaponTimer = 0;
    int32_t AimCacheSelector = 0, AimSlotCount = 0;
    std::vector<float> AimSlotOffsets, AimSlotTolerances;
    float AimTolerance = 0;
    float HitScore = 0;
    std::shared_ptr<GameObject> AITarget;
    std::vector<uint8_t> TriggerHeld;

    // Equipment slots, fourth group.
    std::vector<uint8_t> ActedThisFrame;

    float TurnAccel = 0, SpeedAccel = 0;
    int32_t SteeringInput = 0;
    float TargetXSpeed = 0, TargetYSpeed = 0;
    float SlotPanelScroll = 0, PassiveSlotPanelScroll = 0;
    std::vector<std::shared_ptr<AltSound>> SlotSound;
    std::shared_ptr<AltSound> EngineSoundInstance;
    float CollisionEmitterTimer = 0;
    TListArray<Ship> Attackers{10};
    TListArray<Projectile> FollowingProjectiles{20};
    float AttractTimer = 0;
    // 1 from the opening of the attraction window to the next timer step.
    uint8_t AttractOpening = 0;
    std::shared_ptr<AltSound> AttractSoundInstance;
    float EngineStutterTimer = 0;
    int32_t EngineStutterDelay = 0;
    float EvadeShipColTimer = 0;
    std::shared_ptr<TListArray<Ship>> CollisionThreats;
    // The still ship this one has been evading without a break, and for how
    // long (timer units). Past EvadeShipColMaxTime the ship gives up and
    // leaves it out of its threats until it moves or leaves the ship's course.
    std::weak_ptr<Ship> EvadeStillShip;
    float EvadeStillTimer = 0;
    std::string LandedOnID, ActivityTargetID, ScannerSelectID;
    // Equipment slots, fifth group.
    std::vector<std::string> LoadedParEmID, LoadedTurretID;
    std::string SpawnParentID, IntersectorTargetID;

    ObjectKind GetObjectKind() const override { return ObjectKind::Ship; }

    // ---- Lifetime and lists ----

    // A ship of that type at (x, y): in ShipList, active, typed, of a
    // fraction of its type, moving and turning as the type says. Random draws
    // in a fixed order. None for a type outside the table.
    static std::shared_ptr<Ship> Create(int32_t typeIndex, int32_t x, int32_t y);
    // Once: leaves ShipList, and when active ActiveShipList and the grid;
    // then the world. Every call then ends a drag of this ship, frees its draw
    // order, refreshes the list aggregates and removes the turrets. Always 1.
    uint8_t Remove() override;
    // Joins or leaves ActiveShipList and the grid with the world's active
    // list; activation hands out the next free ship draw order, deactivation
    // frees it. 0 when nothing changed.
    uint8_t SetActive(uint8_t flag) override;
    // 1; nothing changes when the ship already has the fraction. With
    // applyDefaults and no player at the controls the AI switches become the
    // type's defaults for that fraction.
    uint8_t SetFraction(int32_t fraction, uint8_t applyDefaults) override;
    // Parks the AI while a player flies the ship; 0 when there is none to park.
    uint8_t DeactivateAI() override;
    // Gives the parked AI back; 0 when none is parked.
    uint8_t ActivateAI() override;
    // Places the ship: mode 0 around (x, y), mode 1 near a station of its
    // fraction within radius (placed by spread around it), mode 2 landed in
    // such a station (stations drawn until one takes it). 1 when placed.
    uint8_t Spawn(int32_t mode, int32_t x, int32_t y, int32_t radius, int32_t spread) override;
    // The camera of the player flying the ship, when there is one.
    std::shared_ptr<Camera> GetPlayerCamera() const override;

    // ---- Landing, take-off and landed ships (ShipLanding.cpp,
    // ShipLandedServices.cpp) ----
    // Whether the ship may land: in space and alive, at most 0.1 fast, in the
    // station's landing zone, and the station has room.
    bool CanLand(const std::shared_ptr<Station>& station, uint8_t silent) override;
    // Leaves space for the station's landed list, at the station's own
    // position, standing still; a player's camera shows the landing menu.
    // A silent landing (loading, the game's own moves) raises no station
    // event and keeps SchedLandingTimer. False, changing nothing, when refused.
    bool Land(const std::shared_ptr<Station>& station, uint8_t silent) override;
    // A silent landing wherever the ship is and however fast it moves (a
    // ship bought or loaded landed): only a ship in space and alive, and a
    // station with room. The landing timer stays.
    bool RestoreLanding(const std::shared_ptr<Station>& station);
    // station none stands for LandedOn.
    bool CanTakeOff(const std::shared_ptr<Station>& station, uint8_t silent);
    // Back into space near the landing zone (a quarter of its radius either
    // way, x drawn first); a player's camera shows the world again.
    bool TakeOff(const std::shared_ptr<Station>& station, uint8_t silent) override;
    // The frame of a landed ship, run by its station: timers, energy, slots;
    // an AI ship whose landing time ran out takes the services its AI bits
    // allow and takes off. Always true.
    bool UpdateLanded() override;
    // The AI's services at the landed station; each false when not landed.
    // mask: per commodity type 1 keeps it aboard (empty keeps nothing).
    bool SellCargoToLandedStation(const std::vector<uint8_t>& mask);
    bool TakeMissingEquipment();
    bool AutoEquipFromCargo();
    bool ReloadFromCargo();
    // Cached answers sharing HMETimer: the first asked after HMEDelay
    // refreshes its own answer only.
    bool NeedsAmmo();
    bool HasMinimumEquipment();
    bool ArmorBelowBuyLevel() const;
    bool CargoAboveSellLevel() const;
    // Per commodity type what the cheapest set of each minimum-equipment
    // record still lacks; all zeros when nothing is missing.
    std::vector<int32_t> GetMissingEquipment();
    // Whether the slot takes the item: its category fits and neither the
    // type's nor the item's limit is reached. The slot's content is not looked at.
    uint8_t CanEquipItem(int32_t slot, int32_t item);
    // The landing menu's background callback: the menu's logic for a ship,
    // nothing for any other object.
    static uint8_t LandingMenuCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                       const std::shared_ptr<GameObject>& object, GUI_Common& panel);
    // The take-off button takes off (its result); otherwise the GUI overlay
    // shows this frame and 1.
    uint8_t LandingMenu(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);

    // ---- The equipment window and the cargo hold (ShipScreens.cpp,
    // ShipCargoScreen.cpp): what the window's panels draw and do each frame ----
    // Whether the slot would take what is held, or else the cargo item under
    // the mouse: ammunition its item can load and its use mode takes, or an
    // item CanEquipItem allows. 1 with neither.
    uint8_t CanDropOnSlot(int32_t slot);
    // One slot box centred on (cx, cy), scaled by (sx, sy); panel may be null.
    uint8_t DrawEquipSlot(int32_t slot, int32_t cx, int32_t cy, float sx, float sy, uint8_t canDrop,
                          uint8_t hovered, GUI_Common* panel);
    // One frame of a slot box: clicks on its use-mode icon and activation
    // mark, pick-up while the button is down, and with the button up the
    // drop, the load, or the return of a refused thing two frames after the
    // release; then its tooltip. Always 1.
    uint8_t EquipSlotInput(int32_t slot, int32_t cx, int32_t cy, float sx, float sy, uint8_t hovered);
    // The slot list (the ship's picture with a marker and line per slot, the
    // box column) and the passive row; (x, y) is the panel's centre, a size
    // of 0 the natural one. Always 1.
    uint8_t DrawSlotPanel(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    uint8_t SlotPanelInput(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    uint8_t DrawPassiveSlotPanel(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    uint8_t PassiveSlotPanelInput(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // The window's frame: the hovered cargo item's tooltip, the close button.
    // 1, or the result of closing the window.
    uint8_t EquipWindow(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // The cargo grid of the equipment and trade windows. Always 1.
    uint8_t DrawCargoHold(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    uint8_t CargoHoldInput(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // The cell under the mouse of a grid drawn from (left, top) in cells of
    // cellWidth x cellHeight: false unless the widget's window took the mouse
    // this frame; x and y are written then, also outside the grid; true
    // inside it.
    bool GetCargoCellUnderMouse(double left, double top, double cellWidth, double cellHeight, int32_t& x,
                                int32_t& y, const GUIObject* widget) const;
    // Puts the held thing back into this ship (its source) by DragSource.
    void ReturnDraggedThing();
    // Tooltip lines: an item (slot -1 for a cargo item: every ammunition type
    // counts as used), ammunition, a slot's use mode and its activation.
    std::vector<std::string> ItemTooltip(int32_t item, const std::vector<int32_t>& contents, int32_t slot);
    static std::vector<std::string> AmmoTooltip(int32_t ammo, int32_t amount);
    std::vector<std::string> UseModeTooltip(int32_t slot);
    std::vector<std::string> ActivationTooltip(int32_t slot);
    // The widgets' callbacks; they do nothing for an object that is no ship.
    static uint8_t EquipWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                       const std::shared_ptr<GameObject>& object, GUI_Common& panel);
    static void DrawSlotPanelCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                      const std::shared_ptr<GameObject>& object, int32_t data, GUI_Common& panel);
    static void SlotPanelInputCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                       const std::shared_ptr<GameObject>& object, int32_t data, GUI_Common& panel);
    static void DrawPassiveSlotPanelCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                             const std::shared_ptr<GameObject>& object, int32_t data,
                                             GUI_Common& panel);
    static void PassiveSlotPanelInputCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                              const std::shared_ptr<GameObject>& object, int32_t data,
                                              GUI_Common& panel);
    static void DrawCargoHoldCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                      const std::shared_ptr<GameObject>& object, int32_t data, GUI_Common& panel);
    static void CargoHoldInputCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                       const std::shared_ptr<GameObject>& object, int32_t data, GUI_Common& panel);

    // ---- The repair window (ShipRepair.cpp) ----
    // The window's frame: the buy buttons' captions, states and tooltips,
    // at most one purchase, the texts. 1, or the result of closing it.
    uint8_t RepairWindow(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // The armour bar with its percentage below; a size of 0 the image's. Always 1.
    uint8_t DrawRepairArmorBar(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // The armour and money lines. Always 1.
    uint8_t UpdateRepairTexts();
    static uint8_t RepairWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                        const std::shared_ptr<GameObject>& object, GUI_Common& panel);
    static void RepairArmorBarCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                       const std::shared_ptr<GameObject>& object, int32_t data, GUI_Common& panel);

    // ---- The trade window (ShipTrade.cpp, ShipTradeTexts.cpp) ----
    // The window's frame: filters, tabs, paging, the hovered cargo, the
    // deal, More and Less with the limits and the reservation, the texts.
    // 1, or the result of closing it.
    uint8_t TradeWindow(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // Makes a commodity current (the old one's reservation undone, the
    // amount 0) and writes its texts. Always 1.
    uint8_t TradeItemPanel(int32_t commodity);
    // For a sale, the money the marked items' contents make beyond or
    // below new items' (negative: the player gets more); else 0.
    int32_t GetSoldContentsValue();
    // The amount held within stock, hold and money.
    int32_t ApplyTradeLimits(int32_t pending);
    static uint8_t TradeWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                       const std::shared_ptr<GameObject>& object, GUI_Common& panel);
    // The trade window of the camera closes: the pending trades of the ship
    // it was opened for are undone (purchases leave the cargo, sales are
    // unmarked), whoever the player controls by then.
    static void UndoPendingTrade(Camera& camera);

    // ---- The ship trade window (ShipTradeOffers.cpp) ----
    // The window's frame: offers that changed, paging, the purchase. 1, or
    // the result of closing the window.
    uint8_t ShipTradeWindow(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel);
    // Shows the station's offer at index; 0, changing nothing, without one.
    uint8_t ShipOfferPanel(int32_t index);
    // Sells this ship to its station for the offer's ship, which the player
    // flies from then on, landed; this ship is removed. None, with nothing
    // changed, when the offer or its ship type is gone.
    std::shared_ptr<Ship> BuyOfferedShip(int32_t index);
    static uint8_t ShipTradeWindowCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                           const std::shared_ptr<GameObject>& object, GUI_Common& panel);

    // The type's image size; final, so that GetSize below stays the same
    // answer as the object's.
    int32_t GetWidth() final;
    int32_t GetHeight() final;
    // Max(GetWidth(), GetHeight()) with one look at the type instead of two
    // calls through the object: the contact passes ask it for every pair of
    // a crowd.
    int32_t GetSize() final {
        if (!HasRow(TypeIndex)) return 1;
        const TImage* image = Types[static_cast<size_t>(TypeIndex)].Image.get();
        return image == nullptr ? 1 : std::max(image->Width(), image->Height());
    }
    std::shared_ptr<TImage> GetImage() override;
    // Whether a collision with the spawn parent counts now.
    uint8_t CollidesWithSpawnParent();

    // Mass factors of items whose effects start and end; a factor of 0 is
    // logged and not applied (the mass would become 0, then NaN). Always 1.
    uint8_t SetMassMult(float factor);
    uint8_t UnsetMassMult(float factor);
    uint8_t ResetMass();
    // The type's agility scaled by base mass over current mass, rounded.
    int32_t GetAgility();

    // ---- The type ----

    // Gives the ship the type with everything a new ship of it has: armour,
    // emitters, turrets, empty slots and grid, then drawn default slots,
    // cargo and configuration. Nothing changes for a type outside the table.
    // Always 1.
    uint8_t SetType(int32_t type);
    // The type again, keeping equipment and cargo that still fit; no draws.
    uint8_t ReapplyType(int32_t type);
    // Makes target a copy of this ship (its own lists, turrets and
    // waypoints; shared targets). Always 1.
    uint8_t CopyShipTo(Ship& target);
    // A new waypoint at the end of the route (its index) or, with atFront,
    // before all others (0).
    int32_t AddWayPoint(int32_t x, int32_t y, const std::shared_ptr<GameObject>& relativeTo, uint8_t locked,
                        uint8_t atFront);

    // ---- Cargo grid ----

    // The grid's columns and rows: the type's plus the growth, each side
    // kept within 0 to kMaxCargoSide.
    static constexpr int32_t kMaxCargoSide = 256;
    int32_t CargoWidth() const override;
    int32_t CargoHeight() const override;
    // The change of columns and rows that adds (n > 0) or removes n cells;
    // never takes a side below 1. Always true.
    bool ComputeCargoGrowth(int32_t n, int32_t& dWidth, int32_t& dHeight) const;
    bool GrowCargo(int32_t n);
    bool ResetCargoGrowth(bool resize);
    // Brings the cell arrays to the grid size; items cut off vanish.
    bool ResizeCargoGrid(bool clear);
    int32_t GetCargoCellCount() const override;
    int32_t GetFreeCargoCells() const override;
    int32_t GetCargoCellsUsed(int32_t type) const;
    int32_t GetBulkiestCargo(const std::vector<uint8_t>& mask) const;
    bool IsCargoAreaBlocked(int32_t x, int32_t y, int32_t w, int32_t h) const;
    bool IsCargoCellCovered(int32_t x, int32_t y, int32_t w, int32_t h) const;
    bool HasCargoRoom(int32_t w, int32_t h) const;
    bool FindCargoRoom(int32_t w, int32_t h, int32_t& x, int32_t& y) const;
    bool FindCargoCoveringItem(int32_t x, int32_t y, int32_t& ox, int32_t& oy) const;
    bool GetCargoItemOrigin(int32_t x, int32_t y, int32_t& ox, int32_t& oy) const;
    bool FindCargoItem(int32_t type, int32_t& x, int32_t& y) const;
    bool IsCargoAmmoBarShown(int32_t x, int32_t y, int32_t ammoType,
                             const std::vector<int32_t>& categoryCounts);
    // Puts an item (type -1: nothing) at an origin. Refused with the log's
    // warning block where it does not fit, at negative coordinates, or over
    // another item. `ammo` null stands for no contents.
    bool SetCargo(int32_t x, int32_t y, int32_t type, uint8_t hilight, const std::vector<int32_t>* ammo,
                  int32_t useMode, uint8_t noRecount);
    bool AddCargoItem(int32_t type, uint8_t hilight, const std::vector<int32_t>* contents, int32_t useMode,
                      uint8_t noRecount) override;
    bool RemoveCargoItem(int32_t type, uint8_t hilight, uint8_t noRecount);
    // The number of items NOT moved.
    int32_t AddCargo(int32_t type, int32_t count, uint8_t hilight, const std::vector<int32_t>* contents,
                     int32_t useMode) override;
    int32_t RemoveCargo(int32_t type, int32_t count, uint8_t hilight);
    bool RecountCargo();
    bool RebuildCargoMap(bool recount);
    bool RecountCargoItems();
    bool SetEquipSlotContent(int32_t slot, int32_t type, uint8_t countMode,
                             const std::vector<int32_t>* contents, int32_t useMode);
    int32_t CountInCargo(int32_t type) const override;
    int32_t CountEquipped(int32_t type) const override;
    int32_t GetAmmoCount(int32_t type) const override;
    bool RecountAmmo(int32_t type);
    // What the cargo, the equipment and the loaded ammunition fetch: each
    // unit at the world's average price stations pay for it.
    int32_t GetCargoValue() const;
    int32_t GetEquipmentValue() const;
    int32_t GetAmmoValue() const;

    // ---- Equipment slots ----

    int32_t SlotCount() const { return static_cast<int32_t>(EquipSlotContent.size()); }
    uint8_t ResizeEquipSlots(uint8_t clear);
    uint8_t UpdateEquipSlots();
    uint8_t UpdateEquipSlot(int32_t slot);
    uint8_t IsSlotActive(int32_t slot);
    int32_t GetSlotUseMode(int32_t slot, uint8_t resolveAuto);
    uint8_t ApplyItemEffects(int32_t slot, uint8_t silent);
    uint8_t RemoveItemEffects(int32_t slot, uint8_t silent);
    int32_t CheckCargoShrink(int32_t slot);
    int32_t CheckCargoShrinkAt(int32_t slot, int32_t x, int32_t y);
    uint8_t UpdateShrinkLocks();
    uint8_t UpdateShrinkLocksAt(int32_t x, int32_t y);
    int32_t GetSlotState(int32_t slot) const;
    uint8_t FindEquipped(int32_t item) const;
    std::vector<int32_t> GetEquippedTypes() const;
    uint8_t RecountEquipped(int32_t item);
    uint8_t IsAmmoBarShown(int32_t slot, int32_t ammo, const std::vector<int32_t>& categoryLoad);
    // Switches a switched item on or off, or triggers a triggered one; the
    // shrink lock stops only an unforced switch.
    uint8_t ActivateSlot(int32_t slot, uint8_t forced);

    // ---- Item actions ----

    // Mode arguments take kCurrentMode for the slot's current use mode,
    // energy amounts kOwnEnergy and ammunition null (or the shared empty
    // array) for the step's own use.
    static constexpr int32_t kCurrentMode = 2147483647;
    static constexpr float kOwnEnergy = 2147483648.0f;
    // The first use mode that can act now (else the last), once per frame.
    int32_t GetAutoUseMode(int32_t slot);
    // Set only by the slot benchmark: every ask recomputes the automatic use
    // mode, so the benchmark can show what the per-frame answer saves.
    static bool RecomputeAutoUseModeEveryAsk;
    // Whether the slot's ammunition allows the mode's step; a step that gives
    // ammunition only while some of it still fits.
    uint8_t HasSlotAmmo(int32_t slot, const std::vector<int32_t>* ammoDec, int32_t mode);
    uint8_t ConsumeSlotAmmo(int32_t slot, const std::vector<int32_t>* ammoDec);
    // Whether the ship's energy allows the step (a giving step needs room).
    uint8_t HasSlotEnergy(int32_t slot, float amount, int32_t mode);
    uint8_t ConsumeSlotEnergy(int32_t slot, float amount);
    // The delay test of the step's ActionDelayType; it moves the hold state,
    // so every call counts.
    uint8_t IsActionDelayElapsed(int32_t slot);
    uint8_t IsSlotReady(int32_t slot, uint8_t ignoreDelay);
    // One call's worth of the step's action: sound, timer, armour, shots,
    // emitters; ammunition and energy by their own delays. Always 1.
    uint8_t FireSlot(int32_t slot);
    uint8_t AdvanceStepTimer(int32_t slot);
    uint8_t UpdateSlotAction(int32_t slot);
    uint8_t StopSlotEffects(int32_t slot);
    // Moves through the steps by the step timer. A loop that comes back to a
    // step without the timer nearer its end stops, and so does an absurdly
    // long run (it goes on in the next frame).
    uint8_t StepActionSequence(int32_t slot);
    // 2147483647 unlimited; which 1 counts only ammunition, 2 only energy.
    int32_t GetRemainingUses(int32_t slot, uint8_t which);
    float GetReloadFraction(int32_t slot);
    // The slot's place in the world (the ship's drawn angle turns it).
    void SlotPosition(int32_t slot, float& x, float& y);

    // ---- Damage, death, collisions and pickup ----

    // A hit (a negative amount repairs) through the active items' extra
    // armour, then the hull's: armour, shake, hit effects and sound; at no
    // armour left a death sequence by the hit's kind, and the kill credited
    // to the player who flew the source. Always 1.
    uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                   float hitOffsetX, float hitOffsetY, float hitAngle,
                   const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume) override;
    // Armour stays within 0 and the type's MaxArmor. Always 1.
    uint8_t AddArmor(float delta) override;
    // Armour 0; a type without death sequences removes the ship. The first
    // call starts the sequence and runs nothing; every later one (the update
    // each frame, a further hit) adds one timer step and runs lines until one
    // holds, at most one pass over the script. Always 1.
    uint8_t Kill(int32_t sequence) override;
    // The armour type hits meet and the warhead a ram deals: the hull's, or
    // the last active item's override.
    int32_t GetArmorType();
    int32_t GetCollisionWarhead();
    // The death-sequence commands that only ships know. DeactivateControl
    // sets NoControl. Counts above
    // kMaxDeathObjects place that many: one script line never floods space.
    static constexpr int32_t kMaxDeathObjects = 1000;
    // Cargo and equipment, each item by its exit chance, in groups, then the
    // debris; the slots and the grid end empty. Always 1.
    void DeactivateControl() override { NoControl = 1; }
    uint8_t SpillLoad() override;
    // count floating commodities of a type at an offset in the ship's frame
    // (turned with it), heading angle from the ship's. Always 1.
    uint8_t EmitDeathCommodities(int32_t type, int32_t count, float dx, float dy, float angle) override;
    // count shots or rays of a projectile type from such an offset. Always 1.
    uint8_t FireDeathProjectiles(int32_t type, int32_t count, float dx, float dy, float angle) override;
    // What a shot asks of a ship (ShipDamage.cpp): the armour it may fly
    // on through (a type without maximum armour counts as whole), the ship
    // a spawned one came from, and the root of its spawn chain as the source
    // of its shots' damage when the shot type that made it says so.
    bool IsLandedOnStation() const override { return LandedOn != nullptr; }
    double ArmorPercentForShots() const override;
    const GameObject* SpawnedFrom() const override { return SpawnParent.get(); }
    std::shared_ptr<GameObject> ShotDamageSource() override;
    uint8_t ListFollowingShot(const std::shared_ptr<GameObject>& shot) override;
    // What stations and sectors ask of a ship (the rest of Vessel is above).
    bool IsLandedOn(const Station& station) const override { return LandedOn.get() == &station; }
    void SetSchedLandingTimer(float seconds) override { SchedLandingTimer = seconds; }
    void SetCruiseSpeed(float speed) override {
        SollSpeed = speed;
        SpeedTemp = speed;
    }
    bool TradesByAI() const override { return (HasAI >> ShipAI::Trade & 1) != 0; }
    // A floating commodity thrown out of the ship at (x, y): speed, heading
    // around baseAngle and turn by the type's exit keys, one draw order
    // below the ship, of its fraction. None for a type outside the table.
    std::shared_ptr<Commodity> ThrowOut(int32_t type, float x, float y, float baseAngle);
    // The record of the mode a slot's item is in now; none for an empty slot.
    const UseModeRecord* CurrentSlotMode(int32_t slot) { return CurrentModeRecord(slot); }

    // The world update's "Ship-Ship" pass hands this ship (a) every other
    // nearby active ship (b) when either type has ShipCollision; 1 when they
    // touched and were parted, pushed and damaged.
    virtual uint8_t CollideShips(Ship& other);
    // The world update's "Ship-Commodity" pass, once per frame per active
    // ship: the floating goods it touches, last to first. 0 while the
    // collection mode waits for the ship to attract.
    virtual uint8_t CollectNearbyCommodities();
    // 1 when the ship touched com (took it, bumped it or had no room).
    uint8_t CollideCommodity(Commodity& com);
    // Mode 0 permission only, 1 cargo room only, 2 both.
    uint8_t CanCollect(const Commodity& com, uint8_t mode);
    // Takes com into the cargo; what does not fit floats on beside the ship.
    // Always 1.
    uint8_t CollectCommodity(Commodity& com);
    // Opens the attraction window. Always 1.
    uint8_t StartCommodityAttract();
    uint8_t CanAttractCommodities() const;

    // ---- Flying and firing: the frame step, steering, drawing, player keys,
    // weapon groups and fire sequences (ShipFlight.cpp, ShipControl.cpp) ----

    // The frame step of an active ship in space.
    uint8_t Update() override;
    uint8_t AdvanceTimers();
    // Regeneration; a wrecked ship (armour below 5 percent) loses its energy.
    uint8_t UpdateEnergy();
    // Armor x 100 / MaxArmor; a type without MaxArmor counts as whole (100).
    float GetArmorPercent() const;
    uint8_t IsCriticallyDamaged() const;
    // Whether engine or energy system works this frame; draws only below minPercent.
    uint8_t EngineWorks(float minPercent, float rndLow, float rndHigh, float threshold);
    uint8_t EnergyWorks(float minPercent, float rndLow, float rndHigh, float threshold);
    // Steering requests, consumed by the next flight step. Always 1.
    uint8_t NoTurn();
    uint8_t TurnLeft();
    uint8_t TurnRight();
    uint8_t NoAccel();
    uint8_t SpeedUp();
    uint8_t SpeedDown();
    uint8_t FullSpeed();
    // A force at an offset from the centre: the part along the lever moves the
    // ship, the perpendicular part turns it. Always 1.
    uint8_t Push(float atX, float atY, float forceX, float forceY) override;
    uint8_t CleanupReferences();
    // 0 for a type without image (nothing at all is drawn).
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // The player's keys for this frame. Always 1.
    uint8_t HandleInput(Player& player) override;
    // How far the sensors reach, as a factor of the radar, scanner and enemy
    // ranges: the smallest radar-jamming factor of the areas that hold the
    // ship, 1 in none. Looked up again only once SensorTimer reaches
    // SASRMDelay; in between the last answer stands.
    float GetSensorFactor();
    // Pulls the nearest floating cargo it may collect towards the ship.
    void AttractCommodities();

    // Weapon groups: 0 none, 1..N a selection group, N + 1 all of them.
    uint8_t SlotInGroupLists(int32_t slot, const std::vector<uint8_t>& comList,
                             const std::vector<uint8_t>& esList) const;
    uint8_t ActivateGroupSequence(int32_t group, int32_t seq);
    uint8_t ActivateSequenceSlots(int32_t item, int32_t seq);
    // comList null: the selected group's lists. trigger -1: the fire key.
    uint8_t AdvanceFireSequence(const std::vector<uint8_t>* comList, int32_t trigger);
    uint8_t ResetFireSequence(int32_t trigger);
    int32_t GetMaxSequenceNum(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList) const;
    int32_t GetMinActionDelay(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList);
    uint8_t IsGroupSequenceReady(const std::vector<uint8_t>& comList, const std::vector<uint8_t>& esList,
                                 uint8_t ignoreDelay, int32_t seq);
    uint8_t SetSlotUseMode(int32_t slot, int32_t mode);
    uint8_t CycleSlotUseMode(int32_t slot);
    int32_t NextUseMode(int32_t slot) const;
    uint8_t CycleGroupUseModes(int32_t group);
    uint8_t CycleUseModeOfItem(int32_t item);
    uint8_t SetWeaponSelect(int32_t group);
    uint8_t SelectNextWeaponGroup();
    uint8_t IsWeaponGroupUsable(int32_t group) const;
    int32_t CountUsableWeaponGroups() const;
    uint8_t HasUsableWeaponGroup() const;
    int32_t NextUsableWeaponGroup(int32_t group) const;

    // ---- Threats and targets (ShipThreats.cpp) ----
    // The costly answers are cached and worked out again only once their
    // timer (advanced by AdvanceTimers) has passed its GENERAL delay.

    // The other ships within the square of half-side radius that count by
    // mode: 0 those that threaten this ship and can fight, 1 those this ship
    // could fight (none when it cannot fight), 2 either. With stopAtFirst 1
    // the answer is at most 1.
    virtual int32_t CountHostilesInRadius(int32_t radius, uint8_t stopAtFirst, uint8_t mode);
    // The shots within the square of half-side radius that could hit the ship.
    int32_t CountProjectilesInRadius(int32_t radius);
    // Whether a ship hostile either way is within EnemyNearRadius (scaled by
    // the sensors).
    uint8_t IsEnemyNear();
    // The ships on a collision course with this one within the warning
    // horizon, the most pressing last; none without any.
    std::shared_ptr<TListArray<Ship>> GetCollisionThreats();
    // The station an AI pilot is braking onto to land (within its pad's
    // traffic); none while it does anything else or is still far off.
    const Station* LandingApproach() const;
    // 1 while a registered attacker still targets this ship.
    virtual uint8_t IsAttackedByShip();
    // 1 while a registered homing shot still follows this ship.
    uint8_t IsAttackedByWeapon();
    uint8_t HasTurrets() const { return TurretList.ItemCount > 0 ? 1 : 0; }
    // The turrets, in TurretList order: what a player steers through from the ship.
    void ListParts(std::vector<std::shared_ptr<GameObject>>& parts) const override;
    // Whether one of other's turrets is aimed at this ship by its player, or
    // fires at it.
    uint8_t IsTurretTargetOf(Ship& other);
    uint8_t IsTurretAimOf(Ship& other);
    // Worked out from the active lists rather than the registered ones.
    std::shared_ptr<TListArray<Ship>> GetAttackers();
    std::shared_ptr<TListArray<Projectile>> GetFollowingProjectiles();
    // The ship this one attacks: the AI's aim of this frame; for a player's
    // ship the hostile (or scanner-selected) ship its weapons point at, the
    // nearest first and the better aim between near ones. None without
    // weapons selected unless the type fights without them.
    virtual std::shared_ptr<GameObject> GetCurrentTarget();
    // What the automatic weapons shoot: the AI's fight target; for a
    // player's ship the scanner target (a friendly one only after three
    // hits), else the first hostile ship aimed at and in range.
    std::shared_ptr<GameObject> GetAutoFireTarget();

    // The active objects of a kind (1 ships, 3 goods, 4 shots) in the
    // square of half-side r around (x, y), from the kind's update grid.
    static std::shared_ptr<TListArray<GameObject>> ObjectsAround(uint8_t kind, double x, double y, double r);
    // The same objects in the same order, into a list the caller keeps (a
    // LentList in the searches of every frame); out is emptied first.
    static void ObjectsAround(uint8_t kind, double x, double y, double r,
                              std::vector<std::shared_ptr<GameObject>>& out);
    // Set only by the query benchmark: the searches walk the whole active
    // lists instead of the grids, to show what the grids save.
    static bool QueriesWalkWholeLists;

    // ---- Aiming (ShipAiming.cpp) ----
    // A selector is a weapon group (-1: WeaponSelect; TypeCount + 1 all
    // groups; 0 none) or, with itemFlag 1, a commodity type (-1: type 0).

    // The heading at which the selected weapons hit the target.
    float GetAimAngle(GameObject& target, int32_t selector, uint8_t itemFlag);
    // 0 when the heading is not within the aiming tolerance of the aim
    // heading, else the angle off it (at least 1: smaller is better).
    // presetDiff, when not 0, stands for the angle off.
    float GetAimOnTarget(GameObject& target, int32_t selector, uint8_t itemFlag, float presetDiff);
    // The mean heading, from the ship's position plus the offset, at which
    // the lead-aimed shots of the selection meet the target.
    float GetLeadAimAngle(int32_t selector, GameObject& target, uint8_t itemFlag, float offsetX,
                          float offsetY);
    // Whether a weapon of the selection has the target within its range.
    uint8_t HasWeaponInRange(GameObject& target, int32_t selector, uint8_t itemFlag);
    // The longest AIWeaponMaxRange of the ship's emitting slots; 0 without one.
    int32_t GetMaxWeaponRange();

    // ---- Choosing targets (ShipTargets.cpp) ----

    // Whether this ship may attack other (fraction, state, type tables and
    // significance in that order).
    uint8_t MayAttack(Ship& other, uint8_t ignoreFraction, uint8_t ignoreSpecial);
    // Whether this ship may fire back at other, which fires at it.
    uint8_t MayDefendAgainst(Ship& other, uint8_t ignoreInvalid);
    uint8_t AnyTurretAccepts(GameObject& object);
    // The best target within reach (forced 1: the player's search within
    // radius, always rated); cached for GNATDelay.
    std::shared_ptr<Ship> GetNewAttackTarget(uint8_t forced, int32_t radius);
    // Selects the weapon group that scores best against the target (0 when
    // none scores) and answers its score. Mining rates only mining groups.
    int32_t SelectBestWeaponGroup(Ship& target, uint8_t strict, uint8_t mining);
    // The nearest floating goods the ship may collect, and the nearest ship
    // it may mine, within AICommodityCollectRange; cached for GNCCDelay.
    std::shared_ptr<Commodity> FindNearestCommodity();
    std::shared_ptr<Ship> FindNearestMineable();
    // Whether an equipped mining tool works on the ship type (-1: on any).
    uint8_t HasMiningItemFor(int32_t shipType);
    // Whether other is a rock this ship can mine.
    uint8_t CanMine(const Ship& other);
    // The best-ranked station that does not attack the ship (nearest first,
    // its own fraction's ahead), a dock when dockOnly, buying the commodity
    // unless it is -1. The ranking is kept for GNFSDelay.
    std::shared_ptr<Station> GetNearestFriendlyStation(uint8_t dockOnly, int32_t commodity);

    // ---- Steering by command (ShipSteering.cpp) ----
    // The AI steers as a player does: it gives this frame's turn and speed
    // commands (or the wanted speed) and the flight step does the rest.

    // Turns toward (x, y) and speeds up, or slows down once within radius or
    // within the distance it needs to stop (times brakeFactor; 0 never brakes
    // early). The distance to the point.
    int32_t FlyTo(int32_t x, int32_t y, float brakeFactor, int32_t radius);
    // Keeps station at the point fixed to the object ((0, -k) lies k ahead
    // of it), matching its speed near the point. The distance to the point.
    int32_t FollowObject(GameObject& object, int32_t radius, int32_t offsetX, int32_t offsetY);
    // The same, flying for where the ship will meet the moving point. The
    // distance to that meeting point.
    int32_t InterceptObject(GameObject& object, int32_t radius, int32_t offsetX, int32_t offsetY);

    // The route's operations. A locked waypoint (any lock value but 0)
    // survives a plain removal; the lock value groups points by purpose.
    // A random waypoint: mode 0 near the ship, or near its nearest friendly
    // station once it strays beyond HomeStationRadius; mode 1 relative to
    // home, shifted toward home's heading. Its index; 0 when nothing was
    // added (mode 1 without home, another mode).
    int32_t AddRandomWayPoint(uint8_t mode, const std::shared_ptr<GameObject>& home, uint8_t lock);
    // Indices outside the route change nothing. Always 1.
    uint8_t SetWayPointLock(int32_t index, uint8_t lock);
    uint8_t UnlockWayPoint(int32_t index);
    // Unlocks the points of that lock value (0: all). Always 0.
    uint8_t UnlockWayPoints(uint8_t lock);
    // The first point of that lock value (0: the first point); -1 without one.
    int32_t FindWayPoint(uint8_t lock);
    // 0 when refused: a locked point without force, or no such point.
    uint8_t RemoveWayPoint(int32_t index, uint8_t force);
    // -1 the unlocked points, 0 all, any other value the points of that
    // lock value. Always 1.
    uint8_t ClearWayPoints(int32_t mode);
    uint8_t HasLockedWayPoints() override;
    uint8_t HasWayPointBehaviour() const override;
    // The travel points into other sectors (lock 1), while sectors are
    // active; 0 and nothing changed otherwise.
    uint8_t ClearLockedWayPoints();

    // ---- The AI pilot (ShipAI.cpp, ShipActivities.cpp, ShipFight.cpp) ----

    // One AI frame: danger, the activity choice, the activity's handler,
    // automatic fire and item usage. 0 at once for a ship without AI.
    uint8_t ProcessAI();
    // Once ActivityCheckTimer reaches ActivityCheckDelay: the first activity
    // whose predicate holds, by a fixed priority (1); else 0, nothing changed.
    uint8_t ChooseActivity();
    // Ends the activity: unlocked waypoints, target, code and phase. Always 1.
    uint8_t ClearActivity();
    // Whether an activity may start now.
    uint8_t MayEvadeCollision();
    uint8_t IsSpawnReturnDue() const;
    uint8_t MayReturnToParent();
    uint8_t MayFight();
    uint8_t MayEscortParent() const;
    uint8_t MayReEquip();
    uint8_t MaySell();
    uint8_t MayCollect();
    uint8_t MayDeliver() const;
    uint8_t MayMine();
    uint8_t MayFollowWayPoints(uint8_t needWayPoints) const;
    uint8_t MayTrade() const;
    uint8_t MayReturnWhenIdle() const;
    // Sectors are on and the ship may trade and deliver between them.
    uint8_t CanTradeIntersector() const override;
    // The activities' frames. Each 1.
    uint8_t AIFollowWayPoints();
    uint8_t AIReEquip();
    uint8_t AISell(const std::vector<uint8_t>& exclusionMask);
    uint8_t AICollect();
    uint8_t AIMine();
    uint8_t AIReturnToSpawnParent();
    uint8_t AIFight();
    uint8_t AIEvadeCollision();
    // Flies into the station's landing zone and lands once inside it.
    void ApproachAndLand(const std::shared_ptr<Station>& station);
    // Into the launching ship: its gear and cargo handed over, the launch
    // refunded, as the launching shot's type says; then removed. 0 without
    // a parent.
    uint8_t DockIntoSpawnParent();

    // ---- Spawned ships (shots that turn into ships at launch) ----

    // The ship a launched shot of a type that is a ship turns into, set up
    // from the shot (place, motion, fraction, a forced fight, the spawn
    // parent and its slot, equipment from its cargo); none when the ship
    // type's creation fails. The shot stays: the launch removes it.
    static std::shared_ptr<Ship> SpawnFromShot(Projectile& shot, const ProjectileRow& type, int32_t equipSlotNum);
    // The ship at the root of the spawn-parent chain: this ship when it has
    // no parent. A chain that comes back to a ship already met ends there.
    std::shared_ptr<Ship> GetRootSpawnParent();
    // Equips this newly launched ship out of the shooter's cargo: slot by
    // slot by the type's default contents, cargo by its default amounts,
    // then one default configuration weighted by what the cargo can fill.
    // Items move; nothing is created. Random draws in that order. Always 1.
    uint8_t EquipFromCargoOf(Ship& shooter);

    // ---- AI trade ----

    // Rates the prices of the candidate stations (the ship's sector's, none
    // when it has none; without a sector the active ones) against each other
    // in their AITradeTable rows. False without a candidate.
    bool RateStationPrices();
    // Scores the candidates but exclude by what they buy of the cargo, what
    // they sell, distance and friendliness, and picks one at random among the
    // best; none without a candidate.
    std::shared_ptr<Station> ChooseTradeStation(const std::shared_ptr<Station>& exclude);
    // Sells what pays and buys what is cheap at the (landed) station: stock
    // and cargo change, no money. False for none.
    bool TradeWithStation(const std::shared_ptr<Station>& station);
    // The trade activity's frame: choose a station, fly there and land.
    // Always 1.
    uint8_t AITrade();

    // ---- Deliveries between sectors ----

    // The delivery order the ship carries out; none without one.
    const std::shared_ptr<SendComSchedule>& GetIntersectorTarget() const override { return IntersectorTarget; }
    bool BoundForOtherSector() const override { return IntersectorTarget != nullptr; }
    // Takes a delivery order (1); 0 with an order already or when the ship
    // may not deliver. None clears the order (ClearIntersectorTarget).
    uint8_t SetIntersectorTarget(const std::shared_ptr<SendComSchedule>& schedule) override;
    // 0 without an order; else none and 1.
    uint8_t ClearIntersectorTarget();
    // A locked point (lock 1, first on the route) 10 units inside target on
    // the side facing from (the ship's sector when none; the ship's position
    // without a sector), at the middle where both share a row or column. 0
    // with sectors off, an order, or the ship's own sector as target.
    uint8_t SendToSector(const std::shared_ptr<Sector>& target, const std::shared_ptr<Sector>& from) override;
    // The delivery activity's frame: decide, fly to the target sector, sell
    // other goods for room, or fly to the sector's seller. Always 1.
    uint8_t AIIntersectorDelivery();
    // The next phase of the order: 1 fly (the goods aboard), 3 buy (room
    // for one more), 2 sell other goods; an order the empty hold cannot take
    // is lowered to what it holds first.
    uint8_t GetDeliveryPhase();
    // The landed legs of the order: selling for room, buying the goods.
    // False when not landed or without an order.
    bool RunDeliveryLegs();

    // ---- Class-level ----

    // The draw order of the n-th ship: 3n - 1.
    static int32_t GetZOrderBase(int32_t n);
    // The nearest active ship to (x, y) other than exclude; the only active
    // ship is answered even when excluded. dist its distance truncated.
    static std::shared_ptr<Ship> GetNearest(int32_t x, int32_t y, int32_t& dist, const GameObject* exclude);
    // Replaces the ship update grid by a new empty one. Always 1.
    static uint8_t InitGrid(int32_t cellSize, int32_t listStep);
    // ShipCollisionActive.
    static uint8_t AnyShipCollision() { return ShipCollisionActive; }
    // Recomputes ShipMaxColRadius and ShipCollisionActive from the types of the
    // active ships. Always 1.
    static uint8_t UpdateListAggregates();
    // Whether ships of the type take part in ship-to-ship collisions; 0 for a
    // type outside the table.
    static bool TypeHasShipCollision(int32_t typeIndex);
    // Start-up: the GUI overlay's held item asks this table for ammunition
    // capacities, and the held item's contents follow the commodity type count
    // whenever the cross tables are resized. Always 1.
    static uint8_t RegisterTypeServices();
    // The cached ship populations (all fractions, one fraction); landed ships
    // never count.
    static int32_t GetPopulation();
    static int32_t GetFractionPopulation(int32_t fraction);
    // Makes the next population queries recount.
    static void ResetPopulationTimers();
    // One trigger per key action, then one per selection group.
    static int32_t TriggerCount();

    // Ships in space; landed ships are in neither list.
    static TListArray<Ship> ShipList;
    static TListArray<Ship> ActiveShipList;
    static std::shared_ptr<UpdateGrid> ShipGrid;
    // The largest collision-shape extent over the types of the active ships.
    static int32_t ShipMaxColRadius;
    // 1 while some active ship's type has ShipCollision.
    static uint8_t ShipCollisionActive;
    static int32_t ShipZOrderNext;
    // Ages of the cached population counts; the world update advances them.
    static float PopulationTimer;
    static int32_t PopulationTotal;
    static float FractionPopulationTimer;
    static std::vector<int32_t> FractionPopulationTable;

  protected:
    // The initial state of a new ship and its joining of ShipList (active).
    static void New(const std::shared_ptr<Ship>& ship);
    // For subclasses that build a ship by hand: registered as New does but
    // left inactive, with the type index set and nothing of the type applied.
    static void Setup(const std::shared_ptr<Ship>& ship, int32_t typeIndex, float x, float y);
    // The per-commodity and per-trigger arrays of a new ship.
    void SizeNewShipArrays();
    // The type's row; callers check HasRow first.
    const ShipRow& Row() const { return Types[static_cast<size_t>(TypeIndex)]; }
    size_t Cell(int32_t x, int32_t y) const;

  private:
    // What landing does once allowed.
    void LandAt(const std::shared_ptr<Station>& station, uint8_t silent);
    // The trade window's deal and its reservation of the hold.
    void DoTrade();
    void ReserveTrade(int32_t step);
    // What a removed ship lets go of: every object it refers to, but a
    // launcher still in the world.
    void DropReferences();
    // The launcher's own launcher and launch record replace the launcher's.
    void TakeOverSpawnParent();
    // Far longer than any chain of launchers; a longer one is a loop.
    static constexpr int32_t kMaxSpawnChain = 1024;
    // Writes (covered) or clears the derived maps under the item at (x, y).
    void MarkFootprint(int32_t x, int32_t y, bool covered);
    void FootprintOf(int32_t type, int32_t& w, int32_t& h) const;
    void LogSetCargoWarning(int32_t x, int32_t y, int32_t type, uint8_t hilight,
                            const std::vector<int32_t>* ammo, int32_t useMode) const;
    void RebuildTurretsFromNodes();
    // All turrets, or only those of the hull's nodes.
    void RemoveTurrets(bool nodeTurretsOnly);
    void RebuildShapeAndEmitters();
    void PlaceAtSlot(ParticleEmitter& emitter, int32_t slot);
    void PlaySlotSound(int32_t slot, const ActionStepRecord& step);
    void EmitFromSlot(int32_t slot, const ActionStepRecord& step, double shots);
    bool SlotHasModes(int32_t slot) const;
    const UseModeRecord* CurrentModeRecord(int32_t slot);
    // The record of the mode whose effects are applied; the current one
    // when none are.
    const UseModeRecord* EffectsModeRecord(int32_t slot);
    // The mode whose cargo growth a shrink lock guards, none for a slot
    // that neither has nor is to have one.
    const UseModeRecord* ShrinkModeRecord(int32_t slot);
    int32_t GridWidth = 0, GridHeight = 0; // the cell arrays' current size
    // Flying and firing helpers.
    void SwitchHullEmitters(bool engineOn);
    void Fly(bool engineOn);
    void UpdateEngineSound(bool engineOn);
    uint8_t SystemWorks(uint8_t setting, float minPercent, float rndLow, float rndHigh, float threshold);
    int32_t FireKeyTrigger() const;
    void ScanForTarget(bool hostile);
    // The slot item's sequence number in that slot (1 unless the type gives one).
    int32_t SlotSequenceNum(int32_t slot) const;
    // The step the slot's item is at in its current mode; none without steps.
    const ActionStepRecord* CurrentStepRecord(int32_t slot);
    // Aiming helpers: whether a slot holds a weapon that shoots now, and
    // whether it belongs to a resolved selection (listedSlotType: with an
    // item type, only slots of a type some group lists).
    bool IsEmittingSlot(int32_t slot);
    // The step of a slot that shoots now (as IsEmittingSlot), its mode in
    // mode when given; none for any other slot. The mode is resolved once.
    const ActionStepRecord* EmittingStep(int32_t slot, const UseModeRecord** mode = nullptr);
    bool SlotInSelection(int32_t slot, int32_t selector, uint8_t itemFlag, bool listedSlotType);
    // The shot types a selection leads with, in slot order (its slots that
    // shoot now and show a prediction), and the mean heading they lead the
    // target with from the ship's point moved by the offset; straight at it
    // without any.
    void GatherLeadShots(int32_t selector, uint8_t itemFlag, std::vector<int32_t>& shots);
    float LeadFromShots(const std::vector<int32_t>& shots, GameObject& target, float offsetX, float offsetY);
    // Refreshes the per-slot aiming arrays for the selection.
    void BuildAimSlots(GameObject& target, int32_t selector, uint8_t itemFlag, float baseHeading);
    // FollowObject and InterceptObject.
    int32_t SteerAlong(GameObject& object, int32_t radius, int32_t offsetX, int32_t offsetY, bool intercept);
    // The AI frame's passes.
    void AutoFire();
    void UseItems();
    // Works an equipped item in the chosen use mode (found) or switches it
    // off (not found); withPause counts down and redraws its pause timer.
    void WorkItem(int32_t item, bool found, int32_t chosen, bool withPause);
    // Whether the item's use mode is wanted now (the AI bits of item usage).
    bool IsUseModeWanted(int32_t item, int32_t mode);
    // Fires the selected group at the target through the trigger.
    void FireSelectedGroup(int32_t trigger);
    // The slot screens' layout: the part of a slot box under the mouse (0
    // body, 1 an ammunition bar of Ammo, 2 the use-mode icon, 3 the mark),
    // the use-mode icon, and the boxes of the slot list or passive row.
    struct SlotPart {
        int Part = 0;
        int32_t Ammo = -1;
    };
    struct SlotIcon {
        const UseModeRecord* Mode = nullptr;
        bool Auto = false;
        std::shared_ptr<TImage> Image; // none: a cross
        bool Cross = false;
        int64_t W = 0, H = 0;
    };
    struct SlotBox {
        int64_t Left = 0, CX = 0, CY = 0;
        bool Hovered = false;
    };
    struct SlotListLayout {
        int64_t W = 0, H = 0, EW = 0, EH = 0;
        int64_t X = 0, Y = 0, Width = 0, Height = 0, Total = 0, RowX = 0;
        double SX = 1, SY = 1;
        std::vector<int32_t> Slots;
        std::vector<int64_t> Cum;
        std::vector<SlotBox> Boxes;
    };
    SlotPart SlotPartUnderMouse(int32_t slot, int32_t cx, int32_t cy, float sx, float sy, uint8_t hovered);
    SlotIcon SlotIconOf(int32_t slot, const CommodityRow& item, float sx, float sy);
    SlotListLayout LayOutSlots(bool passive, int32_t x, int32_t y, int32_t w, int32_t h);
    struct CargoGeometry;
    struct CargoBar;
    CargoGeometry CargoGeometryOf(int32_t cx, int32_t cy, int32_t w, int32_t h, const GUIObject* panel) const;
    // Per item type the ammunition types its bars can show (capacity > 0),
    // highest first; worked out once per pass of the hold.
    const std::vector<int32_t>& CargoBarTypes(int32_t item);
    std::vector<std::vector<int32_t>> CargoBarTypeCache;
    std::vector<uint8_t> CargoBarTypeKnown;
    std::vector<CargoBar> LayOutCargoBars(int32_t ox, int32_t oy, const CargoGeometry& g,
                                          const std::vector<int32_t>& categoryUse);
    // The index of the bar under the mouse (the last that holds it), -1 none.
    int32_t CargoBarUnderMouse(const std::vector<CargoBar>& bars, int32_t item) const;
    // The bars of the item at (ox, oy); litBar (or all) in the hover colour.
    void DrawCargoBars(int32_t ox, int32_t oy, const std::vector<CargoBar>& bars, int32_t litBar, bool allLit,
                       const GUI_Common* panel);
    // Whether the slot's current use mode uses the ammunition type.
    bool SlotModeUsesAmmo(int32_t slot, int32_t ammo);
    // The use-mode change after its refusal tests, to the stored value.
    uint8_t ChangeSlotUseMode(int32_t slot, int32_t storedMode);
};
