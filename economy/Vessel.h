// What stations and sectors ask of a ship. Ships stand above the economy (a
// ship lands on stations and carries their goods), so a station that keeps,
// builds and counts its ships and a sector that folds, unfolds and sends them
// reach them through this face, which Ship fills in. What is about all ships
// at once (making one, the population, the draw order) is a step the frame
// registers at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/GameObject.h"

class Camera;
class SendComSchedule;
class Sector;
class Station;

class Vessel : public GameObject {
  public:
    // ---- Landing (the station's landed list) ----
    virtual bool IsLandedOn(const Station& station) const = 0;
    virtual bool CanLand(const std::shared_ptr<Station>& station, uint8_t silent) = 0;
    virtual bool Land(const std::shared_ptr<Station>& station, uint8_t silent) = 0;
    virtual bool TakeOff(const std::shared_ptr<Station>& station, uint8_t silent) = 0;
    virtual bool UpdateLanded() = 0;
    // How long a ship built landed stays before it takes off.
    virtual void SetSchedLandingTimer(float seconds) = 0;
    virtual std::shared_ptr<Camera> GetPlayerCamera() const = 0;

    // ---- Placing and steering (a sector's unfolding and its carriers) ----
    virtual uint8_t Spawn(int32_t mode, int32_t x, int32_t y, int32_t radius, int32_t spread) = 0;
    // The speed the ship aims for and holds, set at once.
    virtual void SetCruiseSpeed(float speed) = 0;

    // ---- Cargo ----
    virtual int32_t CargoWidth() const = 0;
    virtual int32_t CargoHeight() const = 0;
    virtual int32_t GetCargoCellCount() const = 0;
    virtual int32_t GetFreeCargoCells() const = 0;
    // The number of items NOT moved.
    virtual int32_t AddCargo(int32_t type, int32_t count, uint8_t hilight, const std::vector<int32_t>* contents,
                             int32_t useMode) = 0;
    // One item where the hold has room for it; false when it has none.
    virtual bool AddCargoItem(int32_t type, uint8_t hilight, const std::vector<int32_t>* contents,
                              int32_t useMode, uint8_t noRecount) = 0;
    // Whether the ship's AI may trade on its own.
    virtual bool TradesByAI() const = 0;

    // ---- Travel between sectors ----
    virtual uint8_t CanTradeIntersector() const = 0;
    virtual uint8_t HasWayPointBehaviour() const = 0;
    virtual uint8_t HasLockedWayPoints() = 0;
    virtual const std::shared_ptr<SendComSchedule>& GetIntersectorTarget() const = 0;
    virtual uint8_t SetIntersectorTarget(const std::shared_ptr<SendComSchedule>& schedule) = 0;
    virtual uint8_t SendToSector(const std::shared_ptr<Sector>& target, const std::shared_ptr<Sector>& from) = 0;

    // ---- All ships ----
    struct Steps {
        // A new ship of the type at (x, y); none when it cannot be made.
        std::shared_ptr<Vessel> (*Make)(int32_t type, int32_t x, int32_t y) = nullptr;
        // The population counts, kept between their recounts.
        int32_t (*Population)() = nullptr;
        int32_t (*FractionPopulation)(int32_t fraction) = nullptr;
        // The next population asked for is counted afresh.
        void (*ResetPopulationTimers)() = nullptr;
        // The draw order the next ship to enter space is given.
        int32_t (*NextDrawOrder)() = nullptr;
    };
    static void SetSteps(const Steps& steps);
    // The registered steps; without them no ship is made and every count is 0.
    static std::shared_ptr<Vessel> Make(int32_t type, int32_t x, int32_t y);
    static int32_t Population();
    static int32_t FractionPopulation(int32_t fraction);
    static void ResetPopulationCounts();
    static int32_t NextDrawOrder();
};
