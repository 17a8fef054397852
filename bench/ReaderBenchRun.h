// The timed run both reader benchmarks share: the data reset and both passes
// over one file of "Gamedata/", with no main-loop iteration per line and no
// questions asked. Returns the best time of the state's iterations in seconds;
// first, when given, gets the first iteration's: the load a player waits for,
// with the tables' memory still fresh from the system.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"

inline void NoReaderMainLoop() {}

inline double BestBothPassesSeconds(benchmark::State& state, const char* file, double* first = nullptr) {
    const uint8_t savedStrictIni = System.StrictIni;
    System.StrictIni = 0;
    CurrentMod = std::make_shared<ModInfo>();
    CurrentMod->GamedataPath = "Gamedata/";
    SetGamedataLineHook(&NoReaderMainLoop);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ResetData();
        benchmark::DoNotOptimize(PreLoadGameData(file, 2, 0));
        benchmark::DoNotOptimize(LoadGameData(file, 2, 1, 0));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (first != nullptr && best == 1e9) *first = took.count();
        best = std::min(best, took.count());
    }
    SetGamedataLineHook(nullptr);
    CurrentMod.reset();
    ResetData();
    System.StrictIni = savedStrictIni;
    return best;
}
