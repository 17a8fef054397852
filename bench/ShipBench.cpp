// Ships: making 500 (the most the engine lets live at once) of a type with six
// weighted slots and default cargo; one equipment-slot pass over 500 ships
// with six occupied slots each, as a
// share of a 60 Hz frame (16.7 ms), beside the same pass with the automatic
// use mode recomputed at every ask; the whole frame step (Ship::Update, no AI)
// of the same fleet turning and speeding up, as a share of the frame; and adding and removing one item in a
// 20 x 20 hold, beside a room search that asks the items themselves
// (IsCargoCellCovered) instead of the occupied map.
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFlightShips = 500;
constexpr int kFlightSlots = 6;

// Items 0 and 1 have two use modes each and run in the automatic mode; 2 is
// plain cargo. Mode 0 needs ammunition the slots never have, so the
// automatic choice has to look at both modes.
void MakeFlightTypes() {
    SetDefaultSettings();
    ResetData();
    ClearWorld();
    fTimeMult = 1;
    MillisecondsPerFrame = 16;
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    for (const char* id : {"SHIELD", "GUN", "ORE", "SHELLS"})
        Commodity::AddType(id);
    Commodity::AddSysType(0, Commodity::SysItem);
    Commodity::AddSysType(1, Commodity::SysItem);
    Commodity::AddSysType(3, Commodity::SysAmmo);
    Ship::AddType("HAULER");
    ResizeAllCrossTables();
    for (int32_t item : {0, 1}) {
        CommodityRow& row = Commodity::Types[static_cast<size_t>(item)];
        row.CargoWidth = row.CargoHeight = 1;
        Commodity::SetUseModeCount(item, 2);
        for (int32_t mode : {0, 1}) {
            Commodity::SetActionStepCount(item, mode, 1);
            ActionStepRecord& step = row.UseModes[static_cast<size_t>(mode)].ActionSteps[0];
            step.ActionDelay = {50, 50, 1};
            step.EnergyDec = 0.1f;
            step.ActionStepDelay = 100;
            if (mode == 0) step.AmmoDec[3] = 1;
        }
        row.UseModes[1].ActivateType = item == 0 ? 0 : 1;
    }
    Commodity::CompactAmmoDecTables();
    Commodity::Types[2].CargoWidth = Commodity::Types[2].CargoHeight = 1;
    ShipRow& hull = Ship::Types[0];
    hull.TypeCargoWidth = hull.TypeCargoHeight = 20;
    hull.MaxEnergy = 1000;
    hull.Mass = 100;
    Ship::SetEquipmentSlotCount(0, kFlightSlots);
    for (int s = 0; s < kFlightSlots; ++s)
        hull.EquipmentSlots[static_cast<size_t>(s)].DefaultContent = {0, 1, 1, 0, 0};
    hull.DefaultCargoContent[2] = {10, 30};
}

void BM_ShipCreate(benchmark::State& state) {
    MakeFlightTypes();
    for (auto _ : state) {
        SeedRnd(7);
        for (int i = 0; i < kFlightShips; ++i)
            benchmark::DoNotOptimize(Ship::Create(0, i, -i));
        state.PauseTiming();
        ClearWorld();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFlightShips);
    ClearWorld();
}
BENCHMARK(BM_ShipCreate)->Unit(benchmark::kMillisecond);

std::vector<std::shared_ptr<Ship>> Fleet() {
    MakeFlightTypes();
    SeedRnd(11);
    std::vector<std::shared_ptr<Ship>> ships;
    for (int i = 0; i < kFlightShips; ++i) {
        const std::shared_ptr<Ship> ship = Ship::Create(0, i, 0);
        if (!ship) break; // the engine's ship cap: the fleet is full
        ships.push_back(ship);
        for (int s = 0; s < kFlightSlots; ++s) {
            ship->SetEquipSlotContent(s, s % 2, 0, nullptr, 0);
            ship->ActivateSlot(s, 1);
        }
        ship->Energy = 1000;
    }
    return ships;
}

// Runs one frame's work per iteration, each in a frame of its own, and
// reports its mean and worst time as shares of a 60 Hz frame.
template <class Work> void FrameShares(benchmark::State& state, Work&& work) {
    ReportFrameShares(state, TimeFrames(state, work, [] { ++FrameNumber; }));
}

void SlotPass(benchmark::State& state, bool uncached) {
    const std::vector<std::shared_ptr<Ship>> ships = Fleet();
    Ship::RecomputeAutoUseModeEveryAsk = uncached;
    FrameShares(state, [&] {
        for (const std::shared_ptr<Ship>& ship : ships) {
            ship->UpdateEquipSlots();
            ship->Energy = 1000;
        }
    });
    Ship::RecomputeAutoUseModeEveryAsk = false;
    ClearWorld();
}

void BM_UpdateEquipSlots(benchmark::State& state) {
    SlotPass(state, false);
}
BENCHMARK(BM_UpdateEquipSlots)->Unit(benchmark::kMillisecond);

// The same pass with the automatic use mode worked out afresh at every ask
// (ammunition and energy tests over the modes), as without the per-frame answer.
void BM_UpdateEquipSlotsUncachedAutoMode(benchmark::State& state) {
    SlotPass(state, true);
}
BENCHMARK(BM_UpdateEquipSlotsUncachedAutoMode)->Unit(benchmark::kMillisecond);

// The frame step of every ship: timers, energy, the slot pass above, hull
// emitters, flight, emitters, sequences and the cleaning; the slot pass's own
// share is BM_UpdateEquipSlots beside it.
void BM_ShipUpdate(benchmark::State& state) {
    const std::vector<std::shared_ptr<Ship>> ships = Fleet();
    ShipRow& hull = Ship::Types[0];
    hull.MaxSpeed = 6;
    hull.MaxTurnSpeed = 5;
    hull.TurnAcc = 30;
    hull.SpeedAcc = 6;
    for (const std::shared_ptr<Ship>& ship : ships)
        ship->CurrentMass = 100;
    FrameShares(state, [&] {
        for (const std::shared_ptr<Ship>& ship : ships) {
            ship->TurnLeft();
            ship->SpeedUp();
            ship->Update();
        }
    });
    ClearWorld();
}
BENCHMARK(BM_ShipUpdate)->Unit(benchmark::kMillisecond);

// A room search that asks the items themselves for every candidate origin.
bool FindRoomByItems(const Ship& ship, int32_t w, int32_t h, int32_t& x, int32_t& y) {
    for (int32_t cy = 0; cy < ship.CargoHeight(); ++cy) {
        for (int32_t cx = 0; cx < ship.CargoWidth(); ++cx) {
            if (cx + w > ship.CargoWidth() || cy + h > ship.CargoHeight()) continue;
            if (ship.IsCargoCellCovered(cx, cy, w, h)) continue;
            x = cx;
            y = cy;
            return true;
        }
    }
    return false;
}

std::shared_ptr<Ship> HalfFullHold() {
    MakeFlightTypes();
    Ship::Types[0].DefaultCargoContent[2] = {0, 0};
    std::shared_ptr<Ship> ship = Ship::Create(0, 0, 0);
    ship->AddCargo(2, 200, 0, nullptr, -1);
    return ship;
}

void BM_AddRemoveCargoItem(benchmark::State& state) {
    const std::shared_ptr<Ship> ship = HalfFullHold();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ship->AddCargo(2, 1, 0, nullptr, -1));
        benchmark::DoNotOptimize(ship->RemoveCargo(2, 1, 0));
    }
    state.SetItemsProcessed(state.iterations());
    ClearWorld();
}
BENCHMARK(BM_AddRemoveCargoItem);

void BM_FindCargoRoomByItems(benchmark::State& state) {
    const std::shared_ptr<Ship> ship = HalfFullHold();
    int32_t x = 0, y = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindRoomByItems(*ship, 1, 1, x, y));
    state.SetItemsProcessed(state.iterations());
    ClearWorld();
}
BENCHMARK(BM_FindCargoRoomByItems);

void BM_FindCargoRoom(benchmark::State& state) {
    const std::shared_ptr<Ship> ship = HalfFullHold();
    int32_t x = 0, y = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ship->FindCargoRoom(1, 1, x, y));
    state.SetItemsProcessed(state.iterations());
    ClearWorld();
}
BENCHMARK(BM_FindCargoRoom);

} // namespace
