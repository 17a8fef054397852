// The base of everything that lives in space: ships, stations, floating cargo,
// projectiles, turrets, background objects, areas. It owns the two world lists
// every other list of the world is a subset of (all objects, and the active
// ones in draw order), the world update that moves them all forward once per
// frame, and the world queries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MotionCache.h"
#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "core/UpdateObject.h"
#include "types/DeathSequenceWords.h"

class Camera;
class ColShape;
class CustomSound;
class GUI_Common;
class ParticleEmitter;
class Player;
class Sector;
class SpecialArea;
class TImage;

// What an object is, for the passes and queries that treat kinds apart. The
// first five values are the kinds the world queries take (0 asks for all).
enum class ObjectKind : uint8_t {
    Other = 0,
    Ship = 1,
    Station = 2,
    Commodity = 3,
    Projectile = 4, // rays included
    BGObject = 5,
    BGStaticLayer = 6,
    SpecialArea = 7,
    Turret = 8,
    PEDummy = 9,
};

class GameObject : public UpdateObject, public std::enable_shared_from_this<GameObject> {
  public:
    GameObject();
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    int32_t TypeIndex = 0;
    // 1 while the object is in ActiveObjectList.
    uint8_t UpdateState = 0;
    // 1 once Remove has run; never cleared.
    uint8_t Removed = 0;
    float XPos = 0, YPos = 0;
    // The flags and the position sit by the type in the object's first line:
    // the walks over sleeping objects (a folded sector's) read little else.
    std::string Name;
    float Angle = 0;
    float XSpeed = 0, YSpeed = 0;
    float TurnSpeed = 0;
    float Armor = 0;
    float Energy = 0;
    int32_t Fraction = 0;

  private:
    // The last list walk that visited the object (see WalkDown). It fills
    // the gap before Shape, in the lines an update reads anyway: every walk
    // over the world's thousands of objects reads and writes it.
    uint32_t VisitMark = 0;

  public:
    // None when the object touches nothing.
    std::shared_ptr<ColShape> Shape;
    // Attached particle emitters: layer 0 is drawn under the object's own
    // image, layer 1 over it.
    std::array<TListArray<ParticleEmitter>, 2> EmitterLayers{TListArray<ParticleEmitter>(10),
                                                             TListArray<ParticleEmitter>(10)};
    float DeathSequenceTimer = 0;
    // 0 while no death sequence runs, else its index + 1.
    int32_t CurrentDeathSequence = 0;
    int32_t DeathSequenceCurrentLine = 0;
    std::weak_ptr<Player> ControllingPlayer;
    MotionCache Motion;
    int32_t NearestCameraDistance = 0;
    // Object ID while a map or savegame is read; emptied once references are
    // linked.
    std::string ID;
    // The "ParentSector" key's text ("column,row") until the links are resolved.
    std::string ParentSectorText;
    int32_t ZOrder = 0;
    // Creation number since the last ClearWorld; the draw order's second key.
    int32_t iCreateNum = 0;
    // Set only by the sector itself.
    std::weak_ptr<Sector> ParentSector;
    // The special areas whose object lists hold this object. Emptied on
    // removal, so an area and a removed object never keep each other alive.
    TListArray<SpecialArea> AreaLinks{3};
    // Radar contacts while a camera follows the object, rebuilt by the radar
    // every frame: offsets from the radar's centre in pixels, the code (-1 in
    // range, -2 jammed, -3 hidden, 0 to 3 a phantom ship, station, commodity
    // or projectile) and the object (none for a phantom). Held weakly: a
    // contact never keeps its object in the world.
    int32_t RadarContactCount = 0;
    std::vector<float> RadarContactX, RadarContactY;
    std::vector<int32_t> RadarContactCode;
    std::vector<std::weak_ptr<GameObject>> RadarContactObject;
    // Beside each slot, what the radar last put there: the object's address
    // and a second reference to it. While the slot still holds that
    // reference and the object lives, an object at that address is the one
    // in the slot, and a rebuild leaves the slot alone: most contacts stay
    // from frame to frame, and their objects' counts stay untouched.
    // The slot keeps too what a jammed or trembling contact there last drew,
    // with the seed it drew from: those seeds are made of the contact's
    // number and the clock's window, whatever object stands there, and stay
    // for many frames, so a rebuild that meets the same seed in the same slot
    // reads the answer instead of drawing again.
    struct RadarContactMark {
        const GameObject* Address = nullptr;
        std::weak_ptr<GameObject> Object;
        // The visibility draw's unit for ShowSeed (while ShowState is 1 or
        // 2), the squared range and sensor factor it was last judged for,
        // and (ShowState 2) the largest squared distance at which it shows
        // for them (-1 none).
        double ShowUnit = 0;
        uint32_t ShowSeed = 0;
        int32_t ShowRangeSq = 0;
        float ShowFactor = 0;
        int32_t ShowWithinSq = -1;
        // The trembling jump, a few whole pixels, for the seed and the
        // contact kind + 1 (0 holds nothing).
        uint32_t TrembleSeed = 0;
        uint8_t ShowState = 0;
        uint8_t TrembleKind = 0;
        int8_t TrembleX = 0, TrembleY = 0;
    };
    std::vector<RadarContactMark> RadarContactMarks;

    // Truncated position, for the spatial grids.
    int32_t GetX() const override;
    int32_t GetY() const override;
    void GetPosition(int32_t& x, int32_t& y) const override;

    virtual ObjectKind GetObjectKind() const { return ObjectKind::Other; }

    // Leaves the world (both world lists) once; a second call only marks
    // again. Either way the emitters still riding on the object move onto one
    // effect carrier at its place. Subclasses leave their own lists first.
    // Always 1.
    virtual uint8_t Remove();
    virtual float GetAlpha() { return 1.0f; }
    virtual float GetParallax() { return 1.0f; }
    virtual float GetParallaxLevel() { return 0.0f; }
    virtual float GetScale() { return 1.0f; }
    // The new draw order takes effect at the end of the world update. Always 1.
    virtual uint8_t SetZOrder(int32_t z);
    // Armor 0, the death sequence starts (or, already running, its timer
    // advances), and the base object leaves the world at once. Always 1.
    virtual uint8_t Kill(int32_t sequence);
    // Runs one line of a death sequence on the object; 1 when the sequence may
    // go on with the next line.
    // Lines of an unknown word, and types the lines name that the tables do
    // not have, are logged and count as done.
    virtual uint8_t ExecDeathSequenceLine(const std::string& line);
    // A player who takes the controls switches the object's own AI off, and
    // on again when leaving; the object has none (0), ships, turrets and
    // shots have one.
    virtual uint8_t DeactivateAI() { return 0; }
    virtual uint8_t ActivateAI() { return 0; }
    // The parts a player may steer through from the object, in order (a
    // ship's turrets; none here), whether a part lets a player steer it, and
    // the object it is a part of (none: it stands alone).
    virtual void ListParts(std::vector<std::shared_ptr<GameObject>>& /*parts*/) const {}
    virtual bool PlayerControllable() const { return false; }
    virtual std::shared_ptr<GameObject> PartOwner() const { return nullptr; }
    // The death-sequence commands that need a kind's own load: the object
    // has none, so these do nothing; ships override them. Always 1.
    virtual void DeactivateControl() {}
    virtual uint8_t SpillLoad() { return 1; }
    virtual uint8_t EmitDeathCommodities(int32_t /*type*/, int32_t /*count*/, float /*dx*/, float /*dy*/,
                                         float /*angle*/) {
        return 1;
    }
    virtual uint8_t FireDeathProjectiles(int32_t /*type*/, int32_t /*count*/, float /*dx*/, float /*dy*/,
                                         float /*angle*/) {
        return 1;
    }
    // What a shot asks of what it meets; ships answer (they stand above the
    // shots): whether the object sits landed on a station; its armour in
    // percent of its type's most, which a shot may fly on through (-1: none
    // to fly through); the object whose shot it was made from (a ship a shot
    // turned into); who the damage of the object's own shots comes from
    // (itself here); and the homing shot that now follows it, which a ship
    // lists to evade (0 when the object keeps no such list).
    virtual bool IsLandedOnStation() const { return false; }
    virtual double ArmorPercentForShots() const { return -1; }
    virtual const GameObject* SpawnedFrom() const { return nullptr; }
    virtual std::shared_ptr<GameObject> ShotDamageSource() { return shared_from_this(); }
    virtual uint8_t ListFollowingShot(const std::shared_ptr<GameObject>& /*shot*/) { return 0; }
    // How many of a commodity type the object carries in its cargo, in its
    // equipment and loaded as ammunition: what a station asks of a ship that
    // trades. None here.
    virtual int32_t CountInCargo(int32_t /*type*/) const { return 0; }
    virtual int32_t CountEquipped(int32_t /*type*/) const { return 0; }
    virtual int32_t GetAmmoCount(int32_t /*type*/) const { return 0; }
    // Whether the object is on its way through to another sector (a ship on a
    // delivery): the sector it passes does not count it as its own.
    virtual bool BoundForOtherSector() const { return false; }
    // The command code (1 to 8) of a death-sequence line's first word, 0 when it
    // is none: the word list the ship type block checks its script lines with.
    static int32_t DeathSequenceCommand(std::string_view line) {
        return DeathSequenceWords::DeathSequenceCommand(line);
    }
    // The n-th argument (from 1) of a death-sequence line; "" when missing.
    static std::string DeathSequenceArg(std::string_view line, int32_t n) {
        return DeathSequenceWords::DeathSequenceArg(line, n);
    }
    // Lowers the armor by amount and kills the object when none is left; the
    // base uses only the amount. Always 1.
    virtual uint8_t Damage(float amount, int32_t warheadType, const std::shared_ptr<GameObject>& source,
                           float hitOffsetX, float hitOffsetY, float hitAngle,
                           const std::shared_ptr<CustomSound>& hitSound, float hitSoundVolume);
    // Armor never goes below 0. Always 1.
    virtual uint8_t AddArmor(float delta);
    // Makes target a copy of this object: type, motion, armor, energy,
    // fraction, name, a shape of the same type, new emitters copied from this
    // object's (the target's own end), the caches and the death sequence.
    // Draw order, creation number, lists, player, sector and ID stay the
    // target's own. A copy of a removed object is removed. Always 1.
    virtual uint8_t CopyTo(GameObject& target);
    // The HUD instruments of the followed object, in its camera's panels:
    // each runs the step the HUD registered in Instruments (nothing without
    // one) and answers its result, 1 without one.
    virtual uint8_t DrawRadar(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);
    virtual uint8_t DrawWeaponStatus(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);
    virtual uint8_t DrawScanner(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);
    // Max(width, height); a kind may answer it in fewer steps, never otherwise.
    virtual int32_t GetSize();
    // The image's size, 1 without an image; kinds drawn otherwise say their own.
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual std::shared_ptr<TImage> GetImage() { return nullptr; }
    // Draws the object in the camera being rendered (none: the whole screen).
    virtual uint8_t Draw(const std::shared_ptr<Camera>& /*camera*/) { return 1; }
    // Draws the emitters of one layer that may show in the view (the object's
    // square, scaled by its depth, widened by each emitter's reach); 1 when
    // one was drawn. Every Draw draws layer 0 under its image and layer 1
    // over it.
    uint8_t DrawEmitters(uint8_t layer, const std::shared_ptr<Camera>& camera);
    // The image at the screen position (x, y) turned by the object's angle
    // (snapped to AngleStep), alpha-blended when allowed and at whole pixels
    // unless float pixels are allowed; rotation and blending are put back.
    // The optional outputs say where it went.
    void DrawTurnedImage(const std::shared_ptr<TImage>& image, double x, double y, int frame,
                         float* drawnX = nullptr, float* drawnY = nullptr);
    virtual uint8_t UpdateRadar(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);
    virtual uint8_t UpdateWeaponStatus(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);
    virtual uint8_t UpdateScanner(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common& panel);
    // Length and heading of the velocity, computed once per frame: later
    // changes within the frame are not seen.
    virtual float GetSpeed();
    virtual float GetMoveAngle();
    // 1 when the active state changed; a removed object never becomes active
    // again. Subclasses join and leave their own lists and grids.
    virtual uint8_t SetActive(uint8_t flag);
    virtual uint8_t Update() { return 1; }
    // Updates every emitter riding on the object and drops the dead ones;
    // far from every camera (beyond ParticleRadius, scaled by depth) their
    // particles go first. Every Update calls it. Always 1.
    uint8_t UpdateEmitters();
    // Asks for what UpdateEmitters will read of the emitters riding on the
    // object: their lists first (step 1), then the emitters themselves
    // (step 2) and their particle lists (step 3), each once the lines the
    // step before asked for have come. Reads only.
    void PrefetchEmitters(int step) const {
        for (const TListArray<ParticleEmitter>& layer : EmitterLayers)
            if (layer.ItemCount > 0) {
                if (step == 1)
                    __builtin_prefetch(layer.Items.data());
                else
                    PrefetchEmitterObjects(layer, step);
            }
    }
    // Moves every emitter of the removed object onto one effect carrier left
    // at its place. Always 1.
    uint8_t HandOverEmitters();
    // Ends every emitter riding on the object at once (no particle outlives
    // it) and empties both layers: a type change builds its emitters anew.
    void ClearEmitterLayers();
    // The same, the ended emitters left in the layers for the next update of
    // the layers to drop.
    void EndEmitters();
    // Per-frame key handling of an object a player controls.
    virtual uint8_t HandleInput(Player& /*player*/) { return 1; }
    // A force at a point: speed changes by force / 10 (ships also turn).
    virtual uint8_t Push(float atX, float atY, float forceX, float forceY);
    virtual uint8_t SetFraction(int32_t index, uint8_t applyDefaults);
    std::shared_ptr<Player> GetControllingPlayer() const { return ControllingPlayer.lock(); }
    // Refused (0) while another player, or the same, still controls the object.
    uint8_t SetControllingPlayer(const std::shared_ptr<Player>& player);
    // The first camera that follows this object, or none.
    std::shared_ptr<Camera> GetCamera();
    uint8_t IsDeadOrRemoved() const { return (Removed == 1 || CurrentDeathSequence != 0) ? 1 : 0; }

    // Draw order: ZOrder, then creation number; negative, 0 or positive.
    int32_t Compare(const GameObject& other) const;
    bool operator<(const GameObject& other) const { return Compare(other) < 0; }

    // An instrument's drawing or update for one object; the HUD stands above
    // the world, so it registers these at start-up (none: the instrument
    // does nothing).
    using InstrumentStep = uint8_t (*)(GameObject& obj, int32_t x, int32_t y, int32_t w, int32_t h,
                                       GUI_Common& panel);
    struct InstrumentSteps {
        InstrumentStep DrawRadar = nullptr, UpdateRadar = nullptr;
        InstrumentStep DrawWeaponStatus = nullptr, UpdateWeaponStatus = nullptr;
        InstrumentStep DrawScanner = nullptr, UpdateScanner = nullptr;
    };
    static InstrumentSteps Instruments;

    // The HUD panels' callbacks: each runs the instrument on the object, when
    // there is one.
    static void DrawRadarOf(int32_t x, int32_t y, int32_t w, int32_t h,
                            const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common& panel);
    static void UpdateRadarOf(int32_t x, int32_t y, int32_t w, int32_t h,
                              const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common& panel);
    static void DrawWeaponStatusOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                   const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common& panel);
    static void UpdateWeaponStatusOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                     const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common& panel);
    static void DrawScannerOf(int32_t x, int32_t y, int32_t w, int32_t h,
                              const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common& panel);
    static void UpdateScannerOf(int32_t x, int32_t y, int32_t w, int32_t h,
                                const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common& panel);

    // Makes obj a world object: appended to AllObjectList (turrets excepted)
    // with the next creation number. Every Create calls it first.
    static void Join(const std::shared_ptr<GameObject>& obj);
    // 0 for none; 1 otherwise, and the reference is cleared when its object was
    // removed.
    template <class T> static uint8_t ClearIfRemoved(std::shared_ptr<T>& ref) {
        if (!ref) return 0;
        if (ref->Removed == 1) ref.reset();
        return 1;
    }

    // The world update, once per game frame: activation near the cameras (a
    // bounded number of objects per frame), the sector grid, the shared clocks,
    // every active object's Update, the grids, the three collision passes and
    // the draw order. Always 1. It and the pickup pass know every kind, so
    // they are defined with the frame (frame/WorldUpdate.cpp), above the kinds.
    static uint8_t UpdateAll();
    // UpdateAll's contact passes over the active ships: ship against ship
    // (answers how many pairs touched) and ship against floating goods. The
    // first is the ships' own (ships/ShipContactPass): it runs the step they
    // register at start-up, and none (0 contacts) before.
    static int32_t ShipShipPass();
    static void ShipCommodityPass();
    // Where the rectangle queries find the active objects of a kind (1 to 4
    // as ObjectKind): the kind's update grid where it has one, else its active
    // list by count and entry. The kinds stand above the objects, so the frame
    // registers each kind's at start-up (RegisterWorldFrame); a kind without
    // one answers nothing. A kind whose shapes widen the searches for hits
    // registers its largest extent too.
    struct KindIndex {
        const std::shared_ptr<UpdateGrid>* Grid = nullptr;
        int32_t (*ActiveCount)() = nullptr;
        GameObject* (*ActiveAt)(int32_t index) = nullptr;
        const int32_t* MaxColRadius = nullptr;
    };
    static void SetKindIndex(ObjectKind kind, const KindIndex& index);
    // The update grid registered for the kind; none without one.
    static std::shared_ptr<UpdateGrid> KindGrid(ObjectKind kind);
    // The kind's active list as registered: its count (0 without one) and
    // its entry at index (none without one).
    static int32_t KindActiveCount(ObjectKind kind);
    static GameObject* KindActiveAt(ObjectKind kind, int32_t index);
    // The largest collision extent registered for the kind; 0 without one.
    static int32_t KindMaxColRadius(ObjectKind kind);
    // What a change of control tells the object's sector (the sector grid
    // keeps the controlled objects of each sector); registered by the frame.
    using ControlChangeStep = void (*)(GameObject& obj);
    static void SetControlChangeStep(ControlChangeStep step);
    using ContactStep = int32_t (*)();
    static void SetShipShipStep(ContactStep step);
    // One ship's walk over the ships around it resolves at most this many
    // contacts in a pass, far more than can touch one hull at once: ships the
    // data heap on one point would otherwise each meet every other, every
    // frame, in work (and damage and effects) growing with the square of the
    // crowd. The crowd still parts over the frames.
    static constexpr int32_t kMaxShipContactsPerWalk = 16;
    // The pickup pass queries the floating goods through the grid's near
    // index (UpdateGrid::BeginNearScope): its tile side, and how far bumps may
    // move goods in sum before the index is made again.
    static constexpr int32_t CommodityTileSize = 32;
    static constexpr int32_t CommodityDriftMargin = 64;
    // Up to this many objects in the cells a grid query touches, walking
    // them all is cheaper than asking the near index.
    static constexpr int64_t kWholeCellsUpTo = 32;
    // Walks list from the last entry to the first, visiting each object at
    // most once: entries that leave behind the walk shift the rest down, and
    // the walk never reads past the list's current end.
    template <class T, class Visit> static void WalkDown(TListArray<T>& list, Visit&& visit);
    // Draws every active object but the background ones, in draw order.
    // Always 1.
    static uint8_t DrawAll(const std::shared_ptr<Camera>& camera);
    // The first active object after `after` (from the start without one) of
    // that kind (1 to 4; any other value takes every kind) within maxDist of
    // (x, y) (-1: any distance); none when nothing matches or `after` is not
    // active.
    static std::shared_ptr<GameObject> FindByKind(uint8_t kind, int32_t x, int32_t y, int32_t maxDist,
                                                  const GameObject* after);
    // The active objects of that kind (0 every kind; 1 to 4 as ObjectKind;
    // anything else none) whose position lies in the rectangle, edges included.
    // Never none.
    static std::shared_ptr<TListArray<GameObject>> GetObjectsInRect(uint8_t kind, int32_t x, int32_t y,
                                                                    int32_t w, int32_t h);
    // Only the first most of them (none for most below 1), for a caller
    // that looks at no more: a crowd of thousands is neither copied nor
    // walked to its end.
    static std::shared_ptr<TListArray<GameObject>> GetFirstObjectsInRect(uint8_t kind, int32_t x, int32_t y,
                                                                         int32_t w, int32_t h, int32_t most);
    // The same objects, in the same order, appended to out: for queries
    // that keep a list of their own between calls.
    static void CollectObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                     std::vector<std::shared_ptr<GameObject>>& out);
    // Only those keep accepts, still in that order: for a pass that turns
    // most of a crowd down, which then takes no reference to them. keep
    // only reads.
    static void CollectObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                     const std::function<bool(GameObject&)>& keep,
                                     std::vector<std::shared_ptr<GameObject>>& out);
    // The same objects, in the same order, appended to out as plain
    // pointers, with no reference taken: for a caller that reads them all
    // before anything is created, removed or moved.
    static void PeekObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                  std::vector<GameObject*>& out);
    // The same objects, each handed to visit in place, with no list made and
    // no reference taken: for counts and other reads in hot loops. visit
    // must not create, remove or move objects of that kind.
    static void VisitObjectsInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                   const std::function<void(GameObject&)>& visit);
    // Whether one of them passes test; the walk stops at the first that does.
    static bool AnyObjectInRect(uint8_t kind, int32_t x, int32_t y, int32_t w, int32_t h,
                                const std::function<bool(const GameObject&)>& test);
    // The active object nearest (x, y) other than exclude (the first in list
    // order on a tie); dist its distance truncated. None, and dist 0, when
    // there is none.
    static std::shared_ptr<GameObject> GetNearest(int32_t x, int32_t y, int32_t& dist,
                                                  const GameObject* exclude);
    static void SortActiveList();
    static void SortBGObjectList();

    static TListArray<GameObject> AllObjectList;
    static int32_t AllObjectCount;
    // The active objects, in draw order after each world update.
    static TListArray<GameObject> ActiveObjectList;
    static int32_t ActiveObjectCount;
    static uint8_t ActiveListSortPending;
    static uint8_t BGObjectListSortPending;
    static int32_t NextCreateNum;
    // Where the next activation pass continues; it lapses when its object
    // leaves the world.
    static std::weak_ptr<GameObject> ActivationResumeObject;

  protected:
    // Keeps a kind's active list and update grid (none for a kind without
    // one) in step with a change of the active state: flag 1 joins both,
    // flag 0 leaves both. With place, the list keeps where it put the object
    // there, and its removal starts looking from it (a list of thousands).
    template <class T>
    void FollowActiveState(TListArray<T>& list, UpdateGrid* grid, uint8_t flag, int32_t* place = nullptr) {
        const std::shared_ptr<T> self = std::static_pointer_cast<T>(shared_from_this());
        if (flag == 1) {
            const int32_t at = list.AddLast(self);
            if (place) *place = at;
            if (grid) grid->AddObject(self);
        } else {
            if (place)
                list.RemoveNear(self.get(), *place);
            else
                list.Remove(self, false, 0);
            if (grid) grid->RemoveObject(self);
        }
    }

  private:
    using Instrument = uint8_t (GameObject::*)(int32_t, int32_t, int32_t, int32_t, GUI_Common&);
    static void RunInstrument(Instrument instrument, int32_t x, int32_t y, int32_t w, int32_t h,
                              const std::shared_ptr<GameObject>& obj, GUI_Common& panel);

    // Serial of creation that no ClearWorld resets: the draw order's last
    // resort, so it stays strict even if two objects share a creation number.
    uint64_t CreateSerial = 0;
    // Where AllObjectList and ActiveObjectList put the object when it was
    // added (the active list also after each sort): where its removal starts
    // looking. A removal of many objects from lists of tens of thousands
    // otherwise walks them from the start every time.
    int32_t AllListPlace = 0;
    int32_t ActiveListPlace = 0;
    static uint64_t NextCreateSerial;
    static uint32_t LastVisitMark;

    static void ActivationPass();
    static void UpdatePass();
    static void PrefetchEmitterObjects(const TListArray<ParticleEmitter>& layer, int step);
    // For a walk over objects at place i, ahead(i, n) being the object n
    // places on in the walk's direction (or none). Objects lie anywhere in
    // memory, in no order a list keeps: a walk over thousands waits on each
    // one's first loads (its reference count, its mark, the fields its update
    // or drawing starts with) unless it asks for them a few places ahead. The
    // emitters an object carries are asked for in steps nearer its turn, each
    // once the lines the step before asked for have come. Reads only.
    template <class Ahead> static void PrefetchWalk(const Ahead& ahead, int32_t i) {
        constexpr int32_t kAhead = 6, kAheadLists = 4, kAheadEmitters = 2, kAheadParticles = 1;
        if (const GameObject* next = ahead(i, kAhead)) {
            const auto at = reinterpret_cast<uintptr_t>(next);
            // A shared object is made with its count just before it.
            __builtin_prefetch(reinterpret_cast<const void*>(at - 16));
            for (uintptr_t line = 0; line < 256; line += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(at + line));
        }
        if (const GameObject* soon = ahead(i, kAheadLists)) soon->PrefetchEmitters(1);
        if (const GameObject* soon = ahead(i, kAheadEmitters)) soon->PrefetchEmitters(2);
        if (const GameObject* soon = ahead(i, kAheadParticles)) soon->PrefetchEmitters(3);
    }
    // The emitter step of CopyTo.
    void CopyEmittersTo(GameObject& target);
};

template <class T, class Visit> void GameObject::WalkDown(TListArray<T>& list, Visit&& visit) {
    const uint32_t mark = ++LastVisitMark;
    // The object that many places before i, if there is one.
    const auto ahead = [&list](int32_t i, int32_t places) -> const GameObject* {
        return i >= places && i - places < list.ItemCount ? list.Items[static_cast<size_t>(i - places)].get()
                                                          : nullptr;
    };
    for (int32_t i = list.ItemCount - 1; i >= 0; --i) {
        PrefetchWalk(ahead, i);
        if (i >= list.ItemCount) {
            // Entries before this one left: go on from the new end, where the
            // marks skip whatever was visited already.
            i = list.ItemCount;
            continue;
        }
        // Held for the visit: the object may leave the world during it.
        const std::shared_ptr<T> obj = list.Items[static_cast<size_t>(i)];
        if (!obj) continue;
        GameObject& base = *obj;
        if (base.VisitMark == mark) continue;
        base.VisitMark = mark;
        visit(*obj);
    }
}
