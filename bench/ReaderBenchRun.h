// The timed run both reader benchmarks share: the data reset and both passes
// over one file of "Gamedata/", with no main-loop iteration per line and no
// questions asked. Returns the best time of the state's iterations in seconds.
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

inline double BestBothPassesSeconds(benchmark::State& state, const char* file) {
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
        best = std::min(best, took.count());
    }
    SetGamedataLineHook(nullptr);
    CurrentMod.reset();
    ResetData();
    System.StrictIni = savedStrictIni;
    return best;
}
