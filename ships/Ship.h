// A ship in space, flown by a player or by its AI. The ship type table is
// ShipTypes; the ships in space are in ShipList, the active ones also in
// ActiveShipList and the ship update grid.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TListArray.h"
#include "core/UpdateGrid.h"
#include "types/ShipTypes.h"
#include "world/GameObject.h"

class Turret;

class Ship : public GameObject, public ShipTypes {
  public:
    // The ship's AI bit mask.
    int32_t HasAI = 0;
    // HasAI parked while a player flies the ship.
    int32_t DeactivatedHasAI = 0;
    // The ship's turrets (not in the world lists).
    TListArray<Turret> TurretList{5};

    ObjectKind GetObjectKind() const override { return ObjectKind::Ship; }

    // A ship of that type at (x, y), in the world lists and ShipList.
    static std::shared_ptr<Ship> Create(int32_t typeIndex, float x, float y);
    // Once: leaves ShipList, and when active ActiveShipList and the grid;
    // then the world. Every call then refreshes the list aggregates and
    // removes the turrets. Always 1.
    uint8_t Remove() override;
    // Joins or leaves ActiveShipList and the grid with the world's active
    // list, and refreshes the list aggregates.
    uint8_t SetActive(uint8_t flag) override;

    // Parks the AI while a player flies the ship; 0 when there is none to park.
    uint8_t DeactivateAI();
    // Gives the parked AI back; 0 when none is parked.
    uint8_t ActivateAI();
    // The ships within the square of half-side radius that count by mode (0:
    // those that may attack this ship); with stopAtFirst 1 at most 1. The
    // hostility rules come with the ship's AI; until then nothing counts.
    virtual int32_t CountHostilesInRadius(int32_t /*radius*/, uint8_t /*stopAtFirst*/, uint8_t /*mode*/) {
        return 0;
    }
    // 1 while some ship that attacked this one targets it; until the ships
    // target each other, never.
    virtual uint8_t IsAttackedByShip() { return 0; }

    // The world update's "Ship-Ship" pass hands this ship every other nearby
    // active ship when either type has ShipCollision; 1 when they touched and
    // were parted.
    virtual uint8_t CollideShips(Ship& /*other*/) { return 0; }
    // The world update's "Ship-Commodity" pass, once per frame per active ship.
    virtual uint8_t CollectNearbyCommodities() { return 0; }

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
    // Makes the next population queries recount.
    static void ResetPopulationTimers();

    // Ships in space; landed ships are in neither list.
    static TListArray<Ship> ShipList;
    static TListArray<Ship> ActiveShipList;
    static std::shared_ptr<UpdateGrid> ShipGrid;
    // The largest collision-shape extent over the types of the active ships.
    static int32_t ShipMaxColRadius;
    // 1 while some active ship's type has ShipCollision.
    static uint8_t ShipCollisionActive;
    // Ages of the cached population counts; the world update advances them.
    static float PopulationTimer;
    static float FractionPopulationTimer;

  protected:
    // Registers a new ship: world lists, type, position, ShipList.
    static void Setup(const std::shared_ptr<Ship>& ship, int32_t typeIndex, float x, float y);
};
