// A savegame-sized MAP block: 5,000 BGObject, PEDummy and ParticleEmitter
// sections (each emitter with two particles, attached to a background object
// by ID) read through both passes of the gamedata reader and linked.
// "lines_per_s" is the whole load's pace; "link_%" is the linking's share of
// interpreting and linking the same lines without the file reader around them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "maps/MapInterpreter.h"
#include "platform/Files.h"
#include "world/World.h"

namespace {

constexpr int kSections = 5000;

void NoMainLoop() {}

// A game folder with "Gamedata/map.ini": the three types the sections name,
// then the MAP block. Lines also keeps the block's lines for the direct run.
class MapBenchData {
  public:
    MapBenchData() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-mapbench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        Root = pattern;
        std::filesystem::create_directories(Root / "Gamedata");
        std::ofstream out(Root / "Gamedata" / "map.ini", std::ios::binary);
        out << "[PARTICLETYPE=dot]\r\nLifeTime=1000,1000\r\n[/PARTICLETYPE]\r\n"
            << "[PEMTYPE=puff]\r\nLifeTime=-1,-1\r\nEmitStep=New\r\nEmitType=New\r\nDelay=100000\r\n"
            << "ParticleType=dot\r\nEmitType=End\r\nEmitStep=End\r\n[/PEMTYPE]\r\n"
            << "[BGOBJTYPE=rock]\r\nDefaultLifeTime=-1\r\n[/BGOBJTYPE]\r\n";
        Lines.push_back("[MAP=bench]");
        for (int i = 0; i < kSections; ++i) {
            const std::string n = std::to_string(i / 3);
            const std::string x = std::to_string(i * 37 % 20000 - 10000);
            switch (i % 3) {
            case 0:
                Add({"BGObject=rock,obj" + n, "XPos=" + x, "YPos=" + x, "Parallax=1.5", "ZOrder=2",
                     "BGObject=End"});
                break;
            case 1:
                Add({"PEDummy=New,dummy" + n, "XPos=" + x, "YPos=" + x, "Size=20", "PEDummy=End"});
                break;
            default:
                Add({"ParticleEmitter=puff,em" + n, "XPos=" + x, "YPos=" + x, "ParentObject=OBJ" + n,
                     "EmitType=1", "EmitParticleTimer=3.5", "Particle=dot", "XPos=" + x, "LifeTime=400",
                     "Particle=End", "Particle=dot", "YPos=" + x, "Particle=End", "EmitType=End",
                     "ParticleEmitter=End"});
                break;
            }
        }
        Lines.push_back("[/MAP]");
        for (const std::string& line : Lines)
            out << line << "\r\n";
    }
    ~MapBenchData() { std::filesystem::remove_all(Root); }

    void Add(std::initializer_list<std::string> lines) { Lines.insert(Lines.end(), lines); }

    std::filesystem::path Root;
    std::vector<std::string> Lines;
};

MapBenchData& Data() {
    static MapBenchData data;
    SetGameFolder(data.Root.string());
    return data;
}

void BM_MapBlockBothPassesAndLinking(benchmark::State& state) {
    MapBenchData& data = Data();
    const uint8_t savedStrictIni = System.StrictIni;
    System.StrictIni = 0;
    CurrentMod = std::make_shared<ModInfo>();
    CurrentMod->GamedataPath = "Gamedata/";
    SetGamedataLineHook(&NoMainLoop);
    ResetData();
    double loadSeconds = 0, parseSeconds = 0, linkSeconds = 0;
    for (auto _ : state) {
        ClearWorld();
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PreLoadGameData("map.ini", 2, 0));
        benchmark::DoNotOptimize(LoadGameData("map.ini", 2, 1, 0));
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // The same block through the interpreter alone, the linking timed apart.
        state.PauseTiming();
        ClearWorld();
        MapReadState map;
        start = std::chrono::steady_clock::now();
        for (const std::string& line : data.Lines)
            ParseMapLine(line, map, 2, 1);
        const auto parsed = std::chrono::steady_clock::now();
        LinkMapReferences(2, map);
        const auto linked = std::chrono::steady_clock::now();
        parseSeconds += std::chrono::duration<double>(parsed - start).count();
        linkSeconds += std::chrono::duration<double>(linked - parsed).count();
        state.ResumeTiming();
    }
    ClearWorld();
    ResetData();
    SetGamedataLineHook(nullptr);
    CurrentMod.reset();
    System.StrictIni = savedStrictIni;
    const double lines = static_cast<double>(data.Lines.size()) * static_cast<double>(state.iterations());
    if (loadSeconds > 0) state.counters["lines_per_s"] = lines / loadSeconds;
    if (parseSeconds + linkSeconds > 0)
        state.counters["link_%"] = linkSeconds / (parseSeconds + linkSeconds) * 100.0;
}
BENCHMARK(BM_MapBlockBothPassesAndLinking)->Unit(benchmark::kMillisecond);

} // namespace
