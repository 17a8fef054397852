// The gamedata reader's own cost per line: a generated data set of 50,000
// lines through both passes, with the main-loop iteration per line left out.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "platform/Files.h"

namespace {

constexpr int kLines = 50000;
constexpr int kLinesPerBlockPair = 10;
// Mods define a few hundred types and edit them in later blocks; so do we.
constexpr int kDistinctIds = 500;

void NoMainLoop() {}

// A game folder with "Gamedata/bench.ini": name-only blocks that are parsed and
// ship type blocks whose lines are passed over, with comments between.
class BenchData {
  public:
    BenchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        Root = pattern;
        std::filesystem::create_directories(Root / "Gamedata");
        std::ofstream out(Root / "Gamedata" / "bench.ini", std::ios::binary);
        for (int i = 0; i < kLines / kLinesPerBlockPair; ++i) {
            const int id = i % kDistinctIds;
            out << "[SHIPCLASS=Class" << id << "]\r\n"
                << "Name=Class number " << id << " ; the display name\r\n"
                << "[/SHIPCLASS]\r\n"
                << "[SHIPTYPE=Ship" << id << "]\r\n"
                << "Mass=100\r\n"
                << "MaxSpeed=2.5\r\n"
                << "Image=ship" << id << ".png\r\n"
                << "   ; an indented comment line\r\n"
                << "DefaultStartArmor=50,60\r\n"
                << "[/SHIPTYPE]\r\n";
        }
    }
    ~BenchData() { std::filesystem::remove_all(Root); }
    std::filesystem::path Root;
};

void BM_GamedataReaderBothPasses(benchmark::State& state) {
    static BenchData data;
    SetGameFolder(data.Root.string());
    const uint8_t savedStrictIni = System.StrictIni;
    System.StrictIni = 0;
    CurrentMod = std::make_shared<ModInfo>();
    CurrentMod->GamedataPath = "Gamedata/";
    SetGamedataLineHook(&NoMainLoop);
    for (auto _ : state) {
        ResetData();
        benchmark::DoNotOptimize(PreLoadGameData("bench.ini", 2, 0));
        benchmark::DoNotOptimize(LoadGameData("bench.ini", 2, 1, 0));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    SetGamedataLineHook(nullptr);
    CurrentMod.reset();
    ResetData();
    System.StrictIni = savedStrictIni;
}
BENCHMARK(BM_GamedataReaderBothPasses)->Unit(benchmark::kMillisecond);

} // namespace
