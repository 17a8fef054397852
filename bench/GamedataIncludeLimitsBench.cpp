// What includes that run away cost before their limits stop them: a chain of
// 25 files that each include the next one twice (cut off at 10000 files per
// pass) and a chain 200 files deep (cut off at 64), both passes, with the
// main-loop iteration per line left out and the log open as in the game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFolder.h"
#include "bench/ReaderBenchRun.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "platform/Files.h"

namespace {

class IncludeChains {
  public:
    IncludeChains() {
        Root = MakeBenchFolder("kv-bench");
        const std::filesystem::path data = Root / "Gamedata";
        std::filesystem::create_directories(data);
        for (int i = 1; i < 25; ++i) {
            std::ofstream out(data / ("D" + std::to_string(i) + ".ini"));
            out << "[INCLUDE=D" << i + 1 << ".ini]\n[INCLUDE=D" << i + 1 << ".ini]\n";
        }
        std::ofstream(data / "D25.ini") << "[SHIPCLASS=Leaf]\n";
        for (int i = 1; i <= 200; ++i)
            std::ofstream(data / ("C" + std::to_string(i) + ".ini")) << "[INCLUDE=C" << i + 1 << ".ini]\n";
    }
    ~IncludeChains() { std::filesystem::remove_all(Root); }
    std::filesystem::path Root;
};

void ReadBothPassesOf(benchmark::State& state, const char* file) {
    static IncludeChains chains;
    SetGameFolder(chains.Root.string());
    const uint8_t savedStrictIni = System.StrictIni;
    System.StrictIni = 0;
    OpenLog();
    CurrentMod = std::make_shared<ModInfo>();
    CurrentMod->GamedataPath = "Gamedata/";
    SetGamedataLineHook(&NoReaderMainLoop);
    for (auto _ : state) {
        ResetData();
        benchmark::DoNotOptimize(PreLoadGameData(file, 2, 0));
        benchmark::DoNotOptimize(LoadGameData(file, 2, 1, 0));
    }
    SetGamedataLineHook(nullptr);
    CurrentMod.reset();
    ResetData();
    CloseLog();
    System.StrictIni = savedStrictIni;
}

void BM_IncludeDoublingChain(benchmark::State& state) {
    ReadBothPassesOf(state, "D1.ini");
}
BENCHMARK(BM_IncludeDoublingChain)->Unit(benchmark::kMillisecond);

void BM_IncludeDeepChain(benchmark::State& state) {
    ReadBothPassesOf(state, "C1.ini");
}
BENCHMARK(BM_IncludeDeepChain)->Unit(benchmark::kMillisecond);

} // namespace
