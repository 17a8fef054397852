/*
 * Creates, places, activates and removes the ships of the world, and fits them out with the slots,
 * cargo, turrets and shape of their ship type. Create enters a ship in the lists through New,
 * loads its type with SetType and then draws fraction, course and speed. SetActive moves a ship in
 * and out of ActiveShipList and hands out draw orders. The static lists are shared, and
 * UpdateListAggregates must run after a change to the active ships or their types. Remove leaves
 * the lists first and then drops references, so that shared pointers do not keep removed ships
 * alive.
 */
#include "ships/Ship.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Sector.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "gui/GUIObject.h"
#include "gui/GUIOverlay.h"
#include "platform/Image.h"
#include "ships/DragState.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// New and Setup add a ship here and Remove takes it out, whether it is active or not. Loops run to
// ItemCount and test for empty entries.
TListArray<Ship> Ship::ShipList(25);
TListArray<Ship> Ship::ActiveShipList(25);
std::shared_ptr<UpdateGrid> Ship::ShipGrid;
// Derived together with ShipCollisionActive by UpdateListAggregates from the types of the active
// ships, so a value set by hand lasts until its next run.
int32_t Ship::ShipMaxColRadius = 0;
uint8_t Ship::ShipCollisionActive = 0;
// The draw order for the next ship to be activated. 0 means that the count has not begun, and
// SetActive then starts it at GetZOrderBase(1).
int32_t Ship::ShipZOrderNext = 0;
// GetPopulation recounts once this exceeds PopulationCountDelay. Until then it returns
// PopulationTotal as last stored, which is 0 before the first count.
float Ship::PopulationTimer = 0;
int32_t Ship::PopulationTotal = 0;
float Ship::FractionPopulationTimer = 0;
std::vector<int32_t> Ship::FractionPopulationTable;

namespace {
// Run when the commodity tables change size, so that the held item's contents stay indexable by
// commodity type. Amounts of remaining types are kept and added types start at 0.
void ResizeDragItemContents() {
    DragItemContents.resize(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
}

// A negative count becomes 0; cast directly to size_t it would turn into an enormous size.
size_t CountOf(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

} // namespace

Ship::Ship() = default;
Ship::~Ship() = default;

// Size of the per-trigger arrays: the key actions plus the selection groups, so both kinds of
// trigger share one index range.
int32_t Ship::TriggerCount() {
    return std::max(KeyActionCount, 0) + SelectionGroup::TypeCount();
}

// Hands the overlay the ammunition capacity functions as pointers, so it can ask for capacities
// through its table, and has the held item's contents resized along with the cross tables.
uint8_t Ship::RegisterTypeServices() {
    HeldItemTables& tables = GUIHeldItemTables();
    tables.GetAmmoTypeCapacity = &GetAmmoTypeCapacity;
    tables.GetAmmoCategoryCapacity = &GetAmmoCategoryCapacity;
    RegisterCrossTableResize(&ResizeDragItemContents);
    return 1;
}

// Uses assign, so calling this on a ship already in use wipes its cargo counts, timers and held
// triggers as well as resizing them. The first five arrays are indexed by commodity type, the last
// three by trigger.
void Ship::SizeNewShipArrays() {
    const size_t types = CountOf(CommodityTypes::TypeCount());
    SellPriority.assign(types, 0);
    CargoCount.assign(types, 0);
    EquippedCount.assign(types, 0);
    AmmoCount.assign(types, 0);
    ItemUseTimers.assign(types, 0);
    const size_t triggers = CountOf(TriggerCount());
    CurrentWeaponSequence.assign(triggers, 0);
    SequenceCheckTimer.assign(triggers, 0);
    TriggerHeld.assign(triggers, 0);
}

// Makes the ship active at once but gives it no type; Create follows with SetType. The ship must
// already be owned by a shared pointer, since the list stores one.
void Ship::New(const std::shared_ptr<Ship>& ship) {
    GameObject::Join(ship);
    ShipList.AddLast(ship);
    // A new ship holds a draw order from the start.
    ship->SetActive(1);
    ship->SizeNewShipArrays();
}

// Unlike New, this does not activate the ship, and it writes TypeIndex directly instead of going
// through SetType. Armor, slots, cargo and turrets are therefore not filled from the type here.
void Ship::Setup(const std::shared_ptr<Ship>& ship, int32_t typeIndex, float x, float y) {
    GameObject::Join(ship);
    ship->TypeIndex = typeIndex;
    ship->XPos = x;
    ship->YPos = y;
    ShipList.AddLast(ship);
    ship->SizeNewShipArrays();
}

// Returns null for an unknown type or when the creation cap, measured against ShipList with its
// inactive ships, refuses another. SetType must run before the rest, because the type's row
// supplies the ranges drawn below and SetFraction needs a valid TypeIndex to apply the AI
// defaults.
std::shared_ptr<Ship> Ship::Create(int32_t typeIndex, int32_t x, int32_t y) {
    if (!HasRow(typeIndex) || !CreationCaps::Allow(CreationKind::Ship, ShipList.ItemCount)) return nullptr;
    auto ship = std::make_shared<Ship>();
    New(ship);
    ship->SetType(typeIndex);
    ship->XPos = static_cast<float>(x);
    ship->YPos = static_cast<float>(y);
    // So that the fraction below always counts as a change.
    ship->Fraction = -1;
    const ShipRow& type = ship->Row();
    // Fractions[0] is the number of choices and the choices follow it. The count is capped by the
    // entries present: {2, 4, 7} gives n = 2 and picks 4 or 7, while {5, 4} gives n = 1 and picks
    // 4.
    const int32_t n =
        type.Fractions.empty()
            ? 0
            : std::min<int32_t>(type.Fractions[0], static_cast<int32_t>(type.Fractions.size()) - 1);
    if (n >= 1)
        ship->SetFraction(type.Fractions[static_cast<size_t>(Rand(1, n))], 1);
    else
        ship->SetFraction(General.FractionDefault, 1);
    ship->Angle = Rnd(type.DefaultAngleMin, type.DefaultAngleMax);
    ship->TurnSpeed = Rnd(type.DefaultTurnSpeedMin, type.DefaultTurnSpeedMax);
    const float v = Rnd(type.DefaultSpeedMin, type.DefaultSpeedMax);
    ship->SollSpeed = v;
    ship->SpeedTemp = v;
    // Angle 0 points towards negative y and angles grow towards positive x: with v = 10, angle 0
    // gives a speed of (0, -10) and angle 90 gives (10, 0).
    const double a = Radians(ship->Angle);
    ship->XSpeed = static_cast<float>(v * std::sin(a));
    ship->YSpeed = static_cast<float>(-v * std::cos(a));
    // Spread the costly queries of many ships over different frames.
    ship->GNATTimer = Rnd(0, General.GNATDelay);
    ship->GNFSTimer = Rnd(0, General.GNFSDelay);
    ship->HMETimer = Rnd(0, General.HMEDelay);
    ship->ItemUsageTimer = Rnd(0, General.ItemUsageDelay);
    ship->ActivityCheckTimer = Rnd(0, General.ActivityCheckDelay);
    ship->GNCTimer = Rnd(0, General.GNCDelay);
    ship->AttackedByWeaponTimer = Rnd(0, General.IABWDelay);
    ship->AttackedByShipTimer = Rnd(0, General.IABSDelay);
    ship->GNCCTimer = Rnd(0, General.GNCCDelay);
    ship->EnemyNearTimer = Rnd(0, static_cast<float>(General.EnemyNearCheckDelay));
    ship->EvadeShipColTimer = Rnd(0, General.EvadeShipColDelay);
    ship->GNCCMineTimer = 0;
    ship->HMIETimer = 0;
    ship->SensorTimer = 0;
    return ship;
}

// A second call skips the list removal but runs the remaining steps again, which then find their
// lists and pointers already emptied.
uint8_t Ship::Remove() {
    // The lists may hold the last reference to this object.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (Removed == 0) {
        // Done before UpdateListAggregates below, which walks ActiveShipList and would otherwise
        // still count this ship's type.
        if (UpdateState == 1) FollowActiveState(ActiveShipList, ShipGrid.get(), 0);
        ShipList.Remove(this, false, 0);
    }
    GameObject::Remove();
    // What the mouse holds from this ship leaves with it, and the mouse is free again.
    if (DragShip.get() == this) {
        DragShip.reset();
        DragItem = 0;
        GUIObject::GUIMouseDragging = 0;
    }
    // The freed draw order is the next one handed out, so gaps are filled again instead of the
    // numbers growing with each ship lost.
    if (ZOrder > 0 && ZOrder < ShipZOrderNext) ShipZOrderNext = ZOrder;
    UpdateListAggregates();
    RemoveTurrets(false);
    // A sound that follows the ship holds it, and the ship holds the sound:
    // a removed ship lets go of its own.
    for (std::shared_ptr<AltSound>* sound : {&EngineSoundInstance, &AttractSoundInstance}) {
        if (*sound) (*sound)->Kill();
        sound->reset();
    }
    for (std::shared_ptr<AltSound>& sound : SlotSound) {
        if (sound) sound->Kill();
        sound.reset();
    }
    DropReferences();
    return 1;
}

// Called at the end of Remove. It empties targets, attackers, route and cached results, then
// settles which launcher, if there is one, the ship goes on pointing to.
void Ship::DropReferences() {
    // Two ships that target each other, or whose routes lead to each other,
    // would otherwise keep each other alive after both are gone.
    ScannerSelect.reset();
    ActivityTarget.reset();
    AITarget.reset();
    IntersectorTarget.reset();
    Attackers.Clear();
    FollowingProjectiles.Clear();
    WayPoints.clear();
    CollisionThreats.reset();
    GNATCache.reset();
    GNFSCache.reset();
    GNCCCache.reset();
    GNCCMineCache.reset();
    // The launcher is kept while it is in the world: the ships this one
    // launched fall back to it when they notice this one has gone. A
    // launcher that has gone already hands over its own, so no removed ship
    // holds another removed one.
    for (int32_t guard = 0; SpawnParent && SpawnParent->Removed == 1; ++guard) {
        // A chain that leads back to this ship, or runs longer than kMaxSpawnChain, is cut, since
        // otherwise the walk might not end.
        if (SpawnParent.get() == this || guard >= kMaxSpawnChain) {
            SpawnParent.reset();
            break;
        }
        TakeOverSpawnParent();
    }
}

// Replaces the parent by the parent's own parent. SpawnParent must be set. The launch fields move
// together because they describe the same launch: the slot number and commodity refer to the ship
// that did the launching.
void Ship::TakeOverSpawnParent() {
    // This copy keeps the old parent alive while its fields are read; the next assignment may
    // release the last other reference to it.
    const std::shared_ptr<Ship> parent = SpawnParent;
    SpawnParent = parent->SpawnParent;
    SpawnProjType = parent->SpawnProjType;
    SpawnEquipSlotNum = parent->SpawnEquipSlotNum;
    SpawnComType = parent->SpawnComType;
    SpawnComUseMode = parent->SpawnComUseMode;
    SpawnComActionStep = parent->SpawnComActionStep;
}

// Stores the kind of AI, not just a flag, so ActivateAI can bring the same one back: HasAI 3
// becomes 0 with 3 stored, and later 3 again. A second call returns 0 early and so does not
// overwrite the stored value with 0.
uint8_t Ship::DeactivateAI() {
    if (HasAI == 0) return 0;
    DeactivatedHasAI = HasAI;
    HasAI = 0;
    // The throttle was the AI pilot's wish, not the player's: a ship handed
    // over (by Tab, or when the player's own ship is lost) idles its engines
    // until the player asks for speed, rather than running on out of reach
    // while the player finds the controls.
    SollSpeed = 0;
    return 1;
}

// Returns 0 when no AI was put aside. SollSpeed is not restored, so the returning pilot starts
// from whatever throttle the ship has by then.
uint8_t Ship::ActivateAI() {
    if (DeactivatedHasAI == 0) return 0;
    HasAI = DeactivatedHasAI;
    DeactivatedHasAI = 0;
    return 1;
}

// The middle of the n-th band of draw orders. With a step of 10, n = 1 gives 5 and n = 2 gives 15.
// The result is limited to the int32_t range.
int32_t Ship::GetZOrderBase(int32_t n) {
    const double step = ShipZOrderStep;
    return SaturateToInt(static_cast<int64_t>(static_cast<double>(n) * step - std::floor(step / 2.0)));
}

// Returns 0 and changes nothing further when the base class reports no change. Otherwise the
// active list and grid are updated first, since both the search for a free draw order and the
// aggregates read that list.
uint8_t Ship::SetActive(uint8_t flag) {
    if (GameObject::SetActive(flag) == 0) return 0;
    FollowActiveState(ActiveShipList, ShipGrid.get(), flag);
    if (flag == 1) {
        if (ShipZOrderNext == 0) ShipZOrderNext = GetZOrderBase(1);
        SetZOrder(ShipZOrderNext);
        // Skip the values active ships still hold, the new one included.
        bool held = true;
        while (held) {
            // With a step of 10 and active ships at 5, 15 and 25, losing the ship at 15 sets the
            // next order to 15. The following ship takes 15, and this loop then passes over 25 and
            // stops at 35.
            ShipZOrderNext += ShipZOrderStep;
            held = false;
            for (int32_t i = 0; i < ActiveShipList.ItemCount && !held; ++i) {
                const std::shared_ptr<Ship>& other = ActiveShipList.Items[static_cast<size_t>(i)];
                held = other && other->ZOrder == ShipZOrderNext;
            }
        }
    } else {
        // Only a draw order handed out here comes back; a map's own (0 or
        // below) would start the count again under the ships that hold one.
        if (ZOrder > 0 && ZOrder < ShipZOrderNext) ShipZOrderNext = ZOrder;
        SetZOrder(0);
    }
    UpdateListAggregates();
    return 1;
}

// The AI defaults apply only on a real change of fraction and only to a ship without a controlling
// player, so a player's ship is not handed to an AI. Each default table is checked for length
// separately; where one is too short for this fraction, the ship's present value stays.
uint8_t Ship::SetFraction(int32_t fraction, uint8_t applyDefaults) {
    if (Fraction == fraction) return 1;
    Fraction = fraction;
    if (applyDefaults == 1 && !GetControllingPlayer() && HasRow(TypeIndex) && fraction >= 0) {
        const ShipRow& type = Row();
        const auto f = static_cast<size_t>(fraction);
        if (f < type.DefaultAI.size()) HasAI = type.DefaultAI[f];
        if (f < type.DefaultAdditionalBehaviour.size())
            AdditionalBehaviour = type.DefaultAdditionalBehaviour[f];
        if (f < type.DefaultSmartTargetting.size()) SmartTargetting = type.DefaultSmartTargetting[f];
    }
    return 1;
}

std::shared_ptr<Camera> Ship::GetPlayerCamera() const {
    const std::shared_ptr<Player> player = GetControllingPlayer();
    return player ? player->PlayerCamera : nullptr;
}

// Mode 0 places the ship at or around a point, mode 1 at or around a random station of its own
// fraction, and mode 2 lands it on one. The fraction must therefore be set before modes 1 and 2. A
// positive radius means a circle, a negative one a square, and 0 means the exact point in mode 0
// but no limit in the station search. Returns 0 for other modes or when no station fits.
uint8_t Ship::Spawn(int32_t mode, int32_t x, int32_t y, int32_t radius, int32_t spread) {
    if (mode == 0) {
        if (radius == 0) {
            XPos = static_cast<float>(x);
            YPos = static_cast<float>(y);
            return 1;
        }
        const int64_t r = std::abs(static_cast<int64_t>(radius));
        int32_t px = x, py = y;
        // Draws from the enclosing square and, for a circle, repeats until the point lies within
        // the radius. A negative radius accepts the first draw. The sums are made in 64 bits
        // because x + r can exceed int32_t.
        do {
            px = Rand(SaturateToInt(int64_t{x} - r), SaturateToInt(int64_t{x} + r));
            py = Rand(SaturateToInt(int64_t{y} - r), SaturateToInt(int64_t{y} + r));
        } while (radius > 0 && GetDistanceInt(px, py, x, y) > radius);
        XPos = static_cast<float>(px);
        YPos = static_cast<float>(py);
        return 1;
    }
    if (mode != 1 && mode != 2) return 0;
    std::vector<std::shared_ptr<Station>> candidates;
    const int64_t r = std::abs(static_cast<int64_t>(radius));
    for (int32_t i = 0; i < Station::AllStationList.ItemCount; ++i) {
        const std::shared_ptr<Station>& station = Station::AllStationList.Items[static_cast<size_t>(i)];
        if (!station || station->Fraction != Fraction) continue;
        const int32_t sx = station->GetX(), sy = station->GetY();
        bool inside = radius == 0;
        // The circle includes its edge and the square does not: at distance 100, a radius of 100
        // accepts the station, while -100 refuses it.
        if (radius > 0) inside = GetDistanceInt(x, y, sx, sy) <= radius;
        if (radius < 0) inside = std::abs(int64_t{sx} - x) < r && std::abs(int64_t{sy} - y) < r;
        if (inside) candidates.push_back(station);
    }
    if (candidates.empty()) return 0;
    if (mode == 2) {
        // Stations drawn until one takes the ship; each refusing one is dropped.
        while (!candidates.empty()) {
            // Refused stations leave the list, so the number of tries is bounded by the number of
            // candidates and none is asked twice.
            const auto pick = static_cast<size_t>(Rand(1, static_cast<int32_t>(candidates.size())) - 1);
            const std::shared_ptr<Station> station = candidates[pick];
            XPos = station->XPos;
            YPos = station->YPos;
            if (CanLand(station, 0)) return Land(station, 0) ? 1 : 0;
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        return 0;
    }
    const Station& station =
        *candidates[static_cast<size_t>(Rand(1, static_cast<int32_t>(candidates.size())) - 1)];
    if (spread == 0) {
        XPos = station.XPos;
        YPos = station.YPos;
        return 1;
    }
    const float s = static_cast<float>(spread);
    // Makes a station coordinate usable as a bound for Rand: NaN, the one value unequal to itself,
    // becomes 0, and the rest is clamped. 2147483520 is the largest float below 2^31, as
    // 2147483647 has no exact float.
    const auto bound = [](float v) {
        if (!(v == v)) return 0;
        return SaturateToInt(static_cast<int64_t>(std::clamp(v, -2147483648.0f, 2147483520.0f)));
    };
    do {
        XPos = static_cast<float>(Rand(bound(station.XPos - s), bound(station.XPos + s)));
        YPos = static_cast<float>(Rand(bound(station.YPos - s), bound(station.YPos + s)));
    } while (spread > 0 && GetDistanceInt(GetX(), GetY(), station.GetX(), station.GetY()) > spread);
    return 1;
}

// Falls back to 1, not 0, when the type or its image is missing, as GetHeight does.
int32_t Ship::GetWidth() {
    if (!HasRow(TypeIndex) || !Row().Image) return 1;
    return Row().Image->Width();
}

int32_t Ship::GetHeight() {
    if (!HasRow(TypeIndex) || !Row().Image) return 1;
    return Row().Image->Height();
}

std::shared_ptr<TImage> Ship::GetImage() {
    if (!HasRow(TypeIndex)) return nullptr;
    return Row().Image;
}

// Returns 0 while a launched ship should pass through its launcher: on its way back to it, or
// until its LifeTime exceeds the projectile type's NoSpawnParentColTime. Without this a ship would
// collide with its launcher at the moment of launch. A missing launcher or projectile type gives
// 1.
uint8_t Ship::CollidesWithSpawnParent() {
    if (!SpawnParent) return 1;
    if (CurrentActivity == static_cast<uint8_t>(AIActivity::ReturnToParent)) return 0;
    if (!ProjectileTypes::HasRow(SpawnProjType)) return 1;
    return LifeTime > static_cast<float>(
                          ProjectileTypes::Types[static_cast<size_t>(SpawnProjType)].NoSpawnParentColTime)
               ? 1
               : 0;
}

// Factors multiply, so several can be in force together and be undone in another order. A mass of
// 200 with factor 1.5 becomes 300, and UnsetMassMult(1.5) brings it back to 200. Factor 0 is
// logged and ignored, because a mass of 0 could not be divided back.
uint8_t Ship::SetMassMult(float factor) {
    if (factor == 0) {
        WriteLog("WARNING: " + Name + ", " + (HasRow(TypeIndex) ? Row().TypeName : std::string()) +
                 " --> SetMassMult(0)");
        return 1;
    }
    CurrentMass *= factor;
    return 1;
}

// Must get the same factor that SetMassMult got. Factor 0 would divide by zero and is logged and
// ignored; the return value is 1 in that case too.
uint8_t Ship::UnsetMassMult(float factor) {
    if (factor == 0) {
        WriteLog("WARNING: " + Name + ", " + (HasRow(TypeIndex) ? Row().TypeName : std::string()) +
                 " --> UnsetMassMult(0)");
        return 1;
    }
    CurrentMass /= factor;
    return 1;
}

// Returns to the type's mass and so discards factors still in force. An UnsetMassMult for one of
// those afterwards would leave the ship too light or too heavy.
uint8_t Ship::ResetMass() {
    CurrentMass = HasRow(TypeIndex) ? static_cast<float>(Row().Mass) * General.GlobalMassMult : 0.0f;
    return 1;
}

// Agility falls as the ship gets heavier than its type: a value of 80 with a base mass of 100 and
// a current mass of 200 gives 40.
int32_t Ship::GetAgility() {
    if (!HasRow(TypeIndex)) return 0;
    const ShipRow& type = Row();
    const double base = static_cast<double>(static_cast<float>(type.Mass) * General.GlobalMassMult);
    return Round(static_cast<double>(type.AgilityValue) * (base / static_cast<double>(CurrentMass)));
}

// Searches active ships only. dist is 0 both for no result and for a ship at the very spot, so
// test the returned pointer, not the distance.
std::shared_ptr<Ship> Ship::GetNearest(int32_t x, int32_t y, int32_t& dist, const GameObject* exclude) {
    dist = 0;
    if (ActiveShipList.ItemCount == 0) return nullptr;
    const auto distanceTo = [x, y](const Ship& ship) {
        return GetDistance(static_cast<float>(x), static_cast<float>(y), ship.XPos, ship.YPos);
    };
    if (ActiveShipList.ItemCount == 1) {
        const std::shared_ptr<Ship>& only = ActiveShipList.Items[0];
        if (only) dist = std::max(TruncToInt(distanceTo(*only)), 0);
        return only;
    }
    std::shared_ptr<Ship> best;
    float bestSq = 0;
    for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& ship = ActiveShipList.Items[static_cast<size_t>(i)];
        if (!ship || ship.get() == exclude) continue;
        // Squared distances give the same order as real ones, so a single square root at the end
        // is enough. Among ships equally far away the first in the list wins.
        const float sq = GetDistanceSq(static_cast<float>(x), static_cast<float>(y), ship->XPos, ship->YPos);
        if (!best || sq < bestSq) {
            best = ship;
            bestSq = sq;
        }
    }
    if (best) dist = std::max(TruncToInt(std::sqrt(bestSq)), 0);
    return best;
}

// ShipGrid is null until a grid has been created, and Remove and SetActive pass that pointer on as
// it is.
uint8_t Ship::InitGrid(int32_t cellSize, int32_t listStep) {
    ShipGrid = UpdateGrid::Create(cellSize, listStep);
    return 1;
}

bool Ship::TypeHasShipCollision(int32_t typeIndex) {
    return HasRow(typeIndex) && Types[static_cast<size_t>(typeIndex)].ShipCollision == 1;
}

// Recomputes both values from scratch, since a maximum cannot be lowered correctly when the ship
// that caused it leaves. It works by type, so many ships of one type cost little more than one.
uint8_t Ship::UpdateListAggregates() {
    ShipCollisionActive = 0;
    ShipMaxColRadius = 0;
    // The first ship of each type stands for all of its type.
    std::vector<uint8_t> seen(static_cast<size_t>(TypeCount()), 0);
    for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& ship = ActiveShipList.Items[static_cast<size_t>(i)];
        if (!ship || !HasRow(ship->TypeIndex) || seen[static_cast<size_t>(ship->TypeIndex)] == 1) continue;
        seen[static_cast<size_t>(ship->TypeIndex)] = 1;
        const ShipRow& type = Types[static_cast<size_t>(ship->TypeIndex)];
        // ColShape is stored plus one, with 0 for none: a value of 3 means shape row 2.
        if (type.ColShape > 0 && ColShape::HasRow(type.ColShape - 1))
            ShipMaxColRadius = std::max(ShipMaxColRadius, ColShape::GetExtent(type.ColShape - 1));
        if (type.ShipCollision == 1) ShipCollisionActive = 1;
    }
    return 1;
}

namespace {
int32_t PopulationOf(const Ship& ship) {
    return ShipTypes::HasRow(ship.TypeIndex)
               ? ShipTypes::Types[static_cast<size_t>(ship.TypeIndex)].PopulationCount
               : 0;
}

bool SectorsCount() {
    return General.SectorsActive == 1 && SectorGrid::IsInitialized();
}
} // namespace

// With sectors in use, the total is the sectors' own figures plus the active ships; without them,
// ShipList is counted ship by ship. The sum is kept in 64 bits and limited to int32_t at the end.
int32_t Ship::GetPopulation() {
    if (PopulationTimer > General.PopulationCountDelay) {
        PopulationTimer = 0;
        int64_t total = 0;
        if (SectorsCount()) {
            for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
                if (const auto& sector = AllSectorList.Items[static_cast<size_t>(i)])
                    total += sector->GetPopulation(-1);
            for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i)
                if (const auto& ship = ActiveShipList.Items[static_cast<size_t>(i)])
                    total += PopulationOf(*ship);
        } else {
            for (int32_t i = 0; i < ShipList.ItemCount; ++i)
                if (const auto& ship = ShipList.Items[static_cast<size_t>(i)]) total += PopulationOf(*ship);
        }
        PopulationTotal = SaturateToInt(total);
    }
    return PopulationTotal;
}

// One recount fills the table for every fraction, so queries for other fractions within the delay
// are plain lookups. A fraction outside the table gives 0.
int32_t Ship::GetFractionPopulation(int32_t fraction) {
    if (FractionPopulationTimer > General.PopulationCountDelay) {
        FractionPopulationTimer = 0;
        const int32_t fractions = Fraction::TypeCount();
        FractionPopulationTable.assign(CountOf(fractions), 0);
        // Drops ships whose fraction has no table entry, such as -1, and limits each entry to the
        // int32_t range instead of letting it wrap.
        const auto add = [](int32_t f, int64_t n) {
            if (f < 0 || f >= static_cast<int32_t>(FractionPopulationTable.size())) return;
            int32_t& entry = FractionPopulationTable[static_cast<size_t>(f)];
            entry = SaturateToInt(entry + n);
        };
        const TListArray<Ship>& ships = SectorsCount() ? ActiveShipList : ShipList;
        if (SectorsCount()) {
            for (int32_t i = 0; i < AllSectorList.ItemCount; ++i) {
                const std::shared_ptr<Sector>& sector = AllSectorList.Items[static_cast<size_t>(i)];
                // A sector with no population at all is skipped to save asking it once per
                // fraction.
                if (!sector || sector->GetPopulation(-1) == 0) continue;
                for (int32_t g = 0; g < fractions; ++g)
                    add(g, sector->GetPopulation(g));
            }
        }
        for (int32_t i = 0; i < ships.ItemCount; ++i)
            if (const auto& ship = ships.Items[static_cast<size_t>(i)])
                add(ship->Fraction, PopulationOf(*ship));
    }
    if (fraction < 0 || fraction >= static_cast<int32_t>(FractionPopulationTable.size())) return 0;
    return FractionPopulationTable[static_cast<size_t>(fraction)];
}

// Puts both timers past the delay, so the next query of either kind recounts instead of returning
// the stored figures.
void Ship::ResetPopulationTimers() {
    PopulationTimer = General.PopulationCountDelay + 1;
    FractionPopulationTimer = General.PopulationCountDelay + 1;
}

// ---- The type ----

void Ship::ListParts(std::vector<std::shared_ptr<GameObject>>& parts) const {
    // Copies just the first ItemCount entries, as Items may be longer than the part in use.
    parts.assign(TurretList.Items.begin(), TurretList.Items.begin() + TurretList.ItemCount);
}

// With nodeTurretsOnly, removes just the turrets built from the type's nodes, recognised by an
// IniNum other than 0.
void Ship::RemoveTurrets(bool nodeTurretsOnly) {
    // Each turret leaves the list itself, the last first.
    for (int32_t i = TurretList.ItemCount - 1; i >= 0; --i) {
        // Removing one turret may shorten the list by more than one entry, so the index is tested
        // again. The copied pointer below keeps the turret alive while it takes itself out of the
        // list.
        if (i >= TurretList.ItemCount) continue;
        std::shared_ptr<Turret> turret = TurretList.Items[static_cast<size_t>(i)];
        if (turret && (!nodeTurretsOnly || turret->IniNum != 0)) turret->Remove();
    }
    if (!nodeTurretsOnly) TurretList.Clear();
}

// TypeIndex must already be the new type. The old emitter layers are cleared before attaching, or
// the former type's emitters would stay beside the new ones.
void Ship::RebuildShapeAndEmitters() {
    // A type without a shape keeps the ship's.
    if (Row().ColShape > 0) {
        if (std::shared_ptr<ColShape> shape = ColShape::Create(Row().ColShape - 1)) Shape = shape;
    }
    ClearEmitterLayers();
    ParticleEmitter::AttachFromNodes(shared_from_this(), Row().PENodes, Row().XHandle, Row().YHandle);
}

// Adds to the turrets present, so the callers remove the old node turrets first.
void Ship::RebuildTurretsFromNodes() {
    const ShipRow& type = Row();
    const auto self = std::static_pointer_cast<Ship>(shared_from_this());
    for (size_t i = 0; i < type.TurretNodes.size(); ++i) {
        const TurretNodeRecord& node = type.TurretNodes[i];
        // Node positions are measured in the type's image and turret positions from its handle: a
        // node at x = 40 with a handle at 32 lies at 8.
        std::shared_ptr<Turret> turret =
            Turret::Create(node.Type, self, SaturateToInt(int64_t{node.XPos} - type.XHandle),
                           SaturateToInt(int64_t{node.YPos} - type.YHandle));
        if (!turret) continue;
        // Numbered from 1, so that 0 stays free to mark turrets that do not come from a node;
        // RemoveTurrets relies on this.
        turret->IniNum = static_cast<int32_t>(i) + 1;
        // An angle of -1 at either end means that the turret turns freely, and it then starts at
        // 0. A limited one starts midway: 30 and 90 give 60.
        const bool limited = node.MinAngle != -1 && node.MaxAngle != -1;
        turret->RelativeAngle =
            limited ? static_cast<float>((int64_t{node.MinAngle} + node.MaxAngle) / 2) : 0.0f;
        turret->Angle = turret->RelativeAngle;
        turret->MinAngle = node.MinAngle;
        turret->MaxAngle = node.MaxAngle;
    }
}

// Gives the ship a fresh start in the type: death sequence ended, armor drawn anew, energy full,
// turrets rebuilt, and default equipment and cargo loaded. An unknown type changes nothing but
// also returns 1. Use ReapplyType for a ship that should keep its present state.
uint8_t Ship::SetType(int32_t type) {
    if (!HasRow(type)) return 1;
    CurrentDeathSequence = 0;
    DeathSequenceTimer = 0;
    DeathSequenceCurrentLine = 0;
    NoControl = 0;
    if (std::shared_ptr<Camera> camera = GetCamera()) camera->SetupHUD(shared_from_this());
    TypeIndex = type;
    const ShipRow& row = Row();
    Armor = static_cast<float>(Rand(row.DefaultStartArmorMin, row.DefaultStartArmorMax));
    Energy = static_cast<float>(row.MaxEnergy);
    SollSpeed = std::min(SollSpeed, row.MaxSpeed);
    RebuildShapeAndEmitters();
    RemoveTurrets(false);
    RebuildTurretsFromNodes();
    ResizeEquipSlots(1);
    ResetCargoGrowth(false);
    ResizeCargoGrid(true);
    const int32_t comTypes = CommodityTypes::TypeCount();
    const auto startAmmo = [](int32_t c) -> const std::vector<int32_t>* {
        return &CommodityTypes::Types[static_cast<size_t>(c)].StartAmmo;
    };
    const auto defaultUseMode = [](int32_t c) {
        return CommodityTypes::Types[static_cast<size_t>(c)].DefaultUseMode;
    };
    for (int32_t s = 0; s < SlotCount() && s < row.EquipmentSlotCount(); ++s) {
        const std::vector<int32_t>& weights = row.EquipmentSlots[static_cast<size_t>(s)].DefaultContent;
        // Weight 0 stands for an empty slot and weight c + 1 for commodity c, hence one more entry
        // than there are commodities. A pick of 2 equips commodity 1; a pick of 0, or a slot
        // without weights, leaves it empty.
        const size_t count = std::min(weights.size(), CountOf(comTypes) + 1);
        const int32_t pick = count == 0 ? -1 : PickWeighted(weights, 0, count) - 1;
        if (pick < 0)
            SetEquipSlotContent(s, -1, 0, nullptr, -1);
        else
            SetEquipSlotContent(s, pick, 0, startAmmo(pick), defaultUseMode(pick));
    }
    for (int32_t c = 0; c < comTypes && c < static_cast<int32_t>(row.DefaultCargoContent.size()); ++c) {
        const std::array<int32_t, 2>& range = row.DefaultCargoContent[static_cast<size_t>(c)];
        // A draw of 0 or less adds nothing, so a range of {-2, 2} leaves the commodity out for -2,
        // -1 and 0.
        const int32_t n = Rand(range[0], range[1]);
        if (n > 0) AddCargo(c, n, 0, startAmmo(c), -1);
    }
    // Applied after the slot defaults because its items replace them.
    if (!row.DefaultConfigurations.empty()) {
        std::vector<int32_t> chances;
        for (const DefaultConfigurationRecord& config : row.DefaultConfigurations)
            chances.push_back(config.Chance);
        const int32_t picked = std::max(PickWeighted(chances, 0, chances.size()), 0);
        const DefaultConfigurationRecord& config = row.DefaultConfigurations[static_cast<size_t>(picked)];
        for (int32_t s = 0; s < SlotCount() && s < static_cast<int32_t>(config.Items.size()); ++s) {
            // Entries are commodity type + 1. A 0 becomes -1 and is skipped, so that slot keeps
            // what the defaults put there.
            const int32_t item = config.Items[static_cast<size_t>(s)] - 1;
            if (item < 0 || item >= comTypes) continue;
            const std::vector<int32_t>* contents =
                static_cast<size_t>(s) < config.Ammo.size() ? &config.Ammo[static_cast<size_t>(s)] : nullptr;
            SetEquipSlotContent(s, item, 0, contents, defaultUseMode(item));
        }
    }
    ResetMass();
    UpdateListAggregates();
    HMIECache.clear();
    HMECache[0] = 1;
    return 1;
}

// Brings a ship in play into line with a type without starting it over: armor, energy and wanted
// speed are lowered to the type's limits but not raised, and no default equipment or cargo is
// loaded.
uint8_t Ship::ReapplyType(int32_t type) {
    if (!HasRow(type)) return 1;
    const ShipRow& row = Types[static_cast<size_t>(type)];
    if (CurrentDeathSequence != 0) {
        // A dying ship goes on dying, from the start of its current sequence. The number is fitted
        // to the new type: 4 becomes 2 when the type has two sequences, and stays at least 1,
        // since 0 would mean that the ship is not dying.
        CurrentDeathSequence = std::max(1, std::min(CurrentDeathSequence, row.DeathSequenceCount()));
        DeathSequenceTimer = 0;
        DeathSequenceCurrentLine = 0;
    }
    TypeIndex = type;
    Armor = std::min(Armor, static_cast<float>(row.MaxArmor));
    Energy = std::min(Energy, static_cast<float>(row.MaxEnergy));
    SollSpeed = std::min(SollSpeed, row.MaxSpeed);
    RebuildShapeAndEmitters();
    // Turrets of items stay; those of the hull are made again.
    RemoveTurrets(true);
    RebuildTurretsFromNodes();
    ResizeEquipSlots(0);
    ResetCargoGrowth(false);
    ResizeCargoGrid(false);
    ResetMass();
    UpdateListAggregates();
    HMIECache.clear();
    HMECache[0] = 1;
    return 1;
}

// Returns the index of the new point. Inserting at the front moves the existing points up by one,
// so indices held from before are then off by one.
int32_t Ship::AddWayPoint(int32_t x, int32_t y, const std::shared_ptr<GameObject>& relativeTo, uint8_t locked,
                          uint8_t atFront) {
    std::shared_ptr<WayPoint> point = WayPoint::Create(x, y, relativeTo, locked);
    if (atFront != 0) {
        WayPoints.insert(WayPoints.begin(), std::move(point));
        return 0;
    }
    WayPoints.push_back(std::move(point));
    return static_cast<int32_t>(WayPoints.size()) - 1;
}

namespace {
// The target's object at the same place in its emitter layers as `emitter`
// in the source's; none when it is not there.
std::shared_ptr<ParticleEmitter> SamePlaceEmitter(const GameObject& source, const GameObject& target,
                                                  const std::shared_ptr<ParticleEmitter>& emitter) {
    if (!emitter) return nullptr;
    for (size_t layer = 0; layer < source.EmitterLayers.size(); ++layer) {
        const TListArray<ParticleEmitter>& from = source.EmitterLayers[layer];
        for (int32_t i = 0; i < from.ItemCount; ++i) {
            if (from.Items[static_cast<size_t>(i)] != emitter) continue;
            const TListArray<ParticleEmitter>& to = target.EmitterLayers[layer];
            return i < to.ItemCount ? to.Items[static_cast<size_t>(i)] : nullptr;
        }
    }
    return nullptr;
}
} // namespace

// The target must be a different ship owned by a shared pointer, since its turrets are removed and
// shared_from_this is called on it. Plain values are copied, while pointers to the ship's own
// turrets and emitters are translated to the target's counterparts.
uint8_t Ship::CopyShipTo(Ship& target) {
    CopyTo(target);
    target.SollSpeed = SollSpeed;
    target.CurrentMass = CurrentMass;
    target.EngineLevel = EngineLevel;
    target.SpeedTemp = SpeedTemp;
    target.CargoContent = CargoContent;
    target.CargoAmmo = CargoAmmo;
    target.CargoUseMode = CargoUseMode;
    target.CargoOriginX = CargoOriginX;
    target.CargoOriginY = CargoOriginY;
    target.CargoOccupied = CargoOccupied;
    target.CargoHilight = CargoHilight;
    target.GridWidth = GridWidth;
    target.GridHeight = GridHeight;
    // The growth goes with the cells: without it the target's grid size
    // would not match the arrays it was given.
    target.CargoWidthGrowth = CargoWidthGrowth;
    target.CargoHeightGrowth = CargoHeightGrowth;
    target.CargoCount = CargoCount;
    target.EquippedCount = EquippedCount;
    target.SellPriority = SellPriority;
    target.ItemUseTimers = ItemUseTimers;
    target.TriggerHeld = TriggerHeld;
    target.CurrentWeaponSequence = CurrentWeaponSequence;
    target.SequenceCheckTimer = SequenceCheckTimer;
    target.UseMode = UseMode;
    target.EquipSlotContent = EquipSlotContent;
    target.SlotAmmo = SlotAmmo;
    target.Active = Active;
    target.ActionStep = ActionStep;
    target.ShrinkLock = ShrinkLock;
    target.AmmoDecTimer = AmmoDecTimer;
    target.EnergyDecTimer = EnergyDecTimer;
    target.ActionTimer = ActionTimer;
    target.EffectsApplied = EffectsApplied;
    target.EffectsUseMode = EffectsUseMode;
    target.ADActive = ADActive;
    target.ASTimer = ASTimer;
    target.AutoReactivation = AutoReactivation;
    target.ActedThisFrame = ActedThisFrame;
    const size_t slots = EquipSlotContent.size();
    // Sounds are not shared with the target: Remove kills the sounds in a ship's slots, and a
    // shared one would fall silent for both.
    target.SlotSound.assign(slots, nullptr);
    target.AutoUseModeCache.assign(slots, 0);
    target.AutoUseModeFrame.assign(slots, -1);
    target.LoadedParEmID.assign(slots, std::string());
    target.LoadedTurretID.assign(slots, std::string());
    target.ActiveParEm.assign(slots, nullptr);
    for (size_t s = 0; s < slots && s < ActiveParEm.size(); ++s)
        target.ActiveParEm[s] = SamePlaceEmitter(*this, target, ActiveParEm[s]);
    target.RemoveTurrets(false);
    target.TurretID.assign(slots, nullptr);
    const auto targetPtr = std::static_pointer_cast<Ship>(target.shared_from_this());
    for (int32_t i = 0; i < TurretList.ItemCount; ++i) {
        const std::shared_ptr<Turret>& source = TurretList.Items[static_cast<size_t>(i)];
        if (!source) continue;
        // Created with neutral values and the target as owner; CopyTo then fills it in from the
        // source turret.
        std::shared_ptr<Turret> copy = Turret::Create(0, targetPtr, 0, 0);
        if (!copy) continue;
        source->CopyTo(*copy);
        // A slot that held the source turret gets the copy, so the target's slot does not end up
        // steering a turret on the other ship.
        for (size_t s = 0; s < slots && s < TurretID.size(); ++s)
            if (TurretID[s] == source) target.TurretID[s] = copy;
    }
    target.WeaponSelect = WeaponSelect;
    target.HasAI = HasAI;
    target.DeactivatedHasAI = DeactivatedHasAI;
    target.AdditionalBehaviour = AdditionalBehaviour;
    target.SmartTargetting = SmartTargetting;
    target.CurrentActivity = CurrentActivity;
    target.DangerLevel = DangerLevel;
    target.SpawnProjType = SpawnProjType;
    target.SpawnComType = SpawnComType;
    target.SpawnComUseMode = SpawnComUseMode;
    target.SpawnComActionStep = SpawnComActionStep;
    target.SpawnEquipSlotNum = SpawnEquipSlotNum;
    target.SteeringInput = SteeringInput;
    target.NoControl = NoControl;
    target.ScannerSelect = ScannerSelect;
    target.IntersectorTarget = IntersectorTarget;
    target.ActivityTarget = ActivityTarget;
    target.AITarget = AITarget;
    target.SpawnParent = SpawnParent;
    // The points are made anew through AddWayPoint, in the same order, so that the two ships do
    // not share waypoint objects.
    for (const std::shared_ptr<WayPoint>& point : WayPoints)
        if (point) target.AddWayPoint(point->XPos, point->YPos, point->RelativeTo, point->Locked, 0);
    target.UpdateListAggregates();
    return 1;
}
