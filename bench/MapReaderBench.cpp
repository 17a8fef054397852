// A savegame-sized MAP block: 5,000 BGObject, PEDummy and ParticleEmitter
// sections (each emitter with two particles, attached to a background object
// by ID) read through both passes of the gamedata reader and linked.
// "lines_per_s" is the whole load's pace; "link_%" is the linking's share of
// interpreting and linking the same lines without the file reader around them.
//
// A savegame of about 10,000 objects of every kind the linking reaches,
// loaded through LoadGame: "frames" is the load in frames of 16.7 ms (the
// goal is 30 or fewer, half a second), "link_%" the linking's share of
// interpreting and linking its MAP block, and "linear_x" how many times
// longer the linking takes when every reference walks its list from the
// front; both ways must give the same world. Random blocks: 10,000 stations
// placed on a disc, and 1,000 ships placed near 100 stations of their
// fraction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/ReaderBenchRun.h"
#include "core/GameState.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/GamedataReader.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SaveGame.h"
#include "maps/MapInterpreter.h"
#include "maps/SaveGameWriter.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

namespace {

constexpr int kSections = 5000;

// A game folder with "Gamedata/map.ini": the three types the sections name,
// then the MAP block. Lines also keeps the block's lines for the direct run.
class MapBenchData {
  public:
    MapBenchData() {
        Root = MakeBenchFolder("kv-mapbench");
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

MapBenchData& MapData() {
    static MapBenchData data;
    SetGameFolder(data.Root.string());
    return data;
}

void BM_MapBlockBothPassesAndLinking(benchmark::State& state) {
    MapBenchData& data = MapData();
    const uint8_t savedStrictIni = System.StrictIni;
    System.StrictIni = 0;
    CurrentMod = std::make_shared<ModInfo>();
    CurrentMod->GamedataPath = "Gamedata/";
    SetGamedataLineHook(&NoReaderMainLoop);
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

// The test suite's smoke run only shows that each benchmark runs: the
// savegame and the Random blocks below shrink by this factor there.
int SmokeShrink() {
    return std::getenv("KV_BENCH_SMOKE") != nullptr ? 20 : 1;
}

// The types every savegame and Random block below names, as a savegame
// copies the definitions of its map.
const char* const kWorldTypes =
    "[PARTICLETYPE=dot]\r\nLifeTime=100000,100000\r\n[/PARTICLETYPE]\r\n"
    "[PEMTYPE=puff]\r\nLifeTime=-1,-1\r\nEmitStep=New\r\nEmitType=New\r\nDelay=100000\r\n"
    "ParticleType=dot\r\nEmitType=End\r\nEmitStep=End\r\n[/PEMTYPE]\r\n"
    "[BGOBJTYPE=rock]\r\nDefaultLifeTime=-1\r\n[/BGOBJTYPE]\r\n"
    "[FRACTION=free]\r\n[/FRACTION]\r\n"
    "[COMTYPE=ore]\r\nLifeTimeMult=500\r\n[/COMTYPE]\r\n"
    "[COMTYPE=cells]\r\nSystemType=AMMO\r\n[/COMTYPE]\r\n"
    "[EQUIPSLOTTYPE=bay]\r\n[/EQUIPSLOTTYPE]\r\n"
    "[SHIPTYPE=hauler]\r\nMaxArmor=100\r\nCargoWidth=2\r\nCargoHeight=2\r\nFractions=free\r\n"
    "RandomDefault=1\r\nEquipmentSlot=New,bay\r\nEquipmentSlot=End\r\nEquipmentSlot=New,bay\r\n"
    "EquipmentSlot=End\r\n[/SHIPTYPE]\r\n"
    "[STATIONTYPE=depot]\r\nMaxLanded=100\r\nLandingZoneRadius=50\r\nFractions=free\r\n"
    "RandomDefault=1\r\nBGONode=New\r\nType=rock\r\nXPos=30\r\nBGONode=End\r\n[/STATIONTYPE]\r\n"
    "[PROJTYPE=bolt]\r\nLifeTime=100000\r\n[/PROJTYPE]\r\n";

// A folder below the temporary directory with "Gamedata/": files written
// there as given, deleted with it.
class BenchFolder {
  public:
    BenchFolder() {
        Root = MakeBenchFolder("kv-mapbench");
        std::filesystem::create_directories(Root / "Gamedata" / "Savegames");
    }
    ~BenchFolder() { std::filesystem::remove_all(Root); }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(Root / "Gamedata" / file, std::ios::binary) << text;
    }
    std::filesystem::path Root;
};

// A savegame as the writer leaves one: every object with its ID and every
// reference by ID. Stations with loaded background objects in place of their
// type's, ships with waypoints, cargo, a slot emitter each, targets and spawn
// parents, every tenth landed; floating cargo, shots with shooter and target,
// emitters with particles on background objects; a camera and a player.
class SavegameBenchData {
  public:
    SavegameBenchData() {
        const int shrink = SmokeShrink();
        const int kStationCount = 100 / shrink, kShips = 2000 / shrink, kCargo = 2800 / shrink,
                  kShots = 1000 / shrink, kRocks = 1000 / shrink;
        Lines.push_back("[MAP=bench]");
        Add({"RESETGAME", "RESETSYSTEM"});
        const auto n = [](int i) { return std::to_string(i); };
        // Stations on a 10 x 10 grid, 2,000 apart.
        const auto stationX = [](int i) { return (i % 10) * 2000; };
        const auto stationY = [](int i) { return (i / 10) * 2000; };
        for (int i = 0; i < kStationCount; ++i) {
            Add({"Station=depot,st" + n(i), "XPos=" + n(stationX(i)), "YPos=" + n(stationY(i)),
                 "Fraction=free", "Station=End"});
            Add({"BGObject=rock,sb" + n(i), "XPos=" + n(stationX(i) + 30), "YPos=" + n(stationY(i)),
                 "IniNum=1", "ParentStation=ST" + n(i), "BGObject=End"});
        }
        for (int i = 0; i < kShips; ++i) {
            const int home = i % kStationCount;
            // Every tenth ship rests on its station's pad and lands there.
            const bool landed = i % 10 == 0;
            const int x = landed ? stationX(home) : i * 7 % 20000,
                      y = landed ? stationY(home) : i * 13 % 20000;
            // Ships name ships made before them (the first one none), so the
            // references make no ring that would keep a cleared world alive.
            const auto earlier = [&](int k) { return i == 0 ? std::string("0") : "sh" + n(k); };
            Add({"Ship=hauler,sh" + n(i),
                 "XPos=" + n(x),
                 "YPos=" + n(y),
                 "Fraction=free",
                 "ScannerSelect=" + earlier(i / 2),
                 "ActivityTarget=st" + n(home),
                 "SpawnParent=" + earlier(i / 3),
                 "WayPoint=New",
                 "XPos=10",
                 "YPos=20",
                 "RelativeTo=st" + n(home),
                 "WayPoint=End",
                 "WayPoint=New",
                 "XPos=-10",
                 "YPos=0",
                 "RelativeTo=" + earlier(i / 4),
                 "WayPoint=End",
                 "EquipSlotContent=New",
                 "0|ActiveParEm=se" + n(i) + ", 0",
                 "EquipSlotContent=End",
                 "CargoContent=New",
                 "ore, cells|cells=5",
                 "CargoContent=End"});
            if (landed) Add({"LandedOn=st" + n(home)});
            Add({"Ship=End"});
            Add({"ParticleEmitter=puff,se" + n(i), "XPos=" + n(x), "YPos=" + n(y), "EmitType=1",
                 "Particle=dot", "LifeTime=400", "Particle=End", "EmitType=End", "ParticleEmitter=End"});
        }
        for (int i = 0; i < kCargo; ++i)
            Add({"Commodity=ore,c" + n(i), "XPos=" + n(i * 11 % 20000), "YPos=" + n(i * 17 % 20000),
                 "RealComCount=2", "Commodity=End"});
        for (int i = 0; i < kShots; ++i)
            Add({"Projectile=bolt,p" + n(i), "XPos=" + n(i * 19 % 20000), "YPos=" + n(i * 23 % 20000),
                 "ParentObj=sh" + n(i), "TargetObj=SH" + n(i + 1), "Projectile=End"});
        for (int i = 0; i < kRocks; ++i) {
            const std::string x = n(i * 29 % 20000);
            Add({"BGObject=rock,b" + n(i), "XPos=" + x, "YPos=" + x, "BGObject=End",
                 "ParticleEmitter=puff,be" + n(i), "XPos=" + x, "YPos=" + x, "ParentObject=b" + n(i),
                 "EmitType=1", "Particle=dot", "Particle=End", "Particle=dot", "Particle=End", "EmitType=End",
                 "ParticleEmitter=End"});
        }
        Add({"Camera=Main,cam", "FollowObject=sh1", "Camera=End", "Player=Pilot,pl", "Camera=cam",
             "ControlObject=sh1", "HomeBase=st0", "ControlledList=New", "sh1, sh2, sh3", "ControlledList=End",
             "Player=End"});
        Lines.push_back("[/MAP]");
        std::string text = "[SAVEGAME=Bench]\r\n[/SAVEGAME]\r\n";
        text += kWorldTypes;
        for (const std::string& line : Lines)
            text += line + "\r\n";
        Folder.Write("Savegames/savegame1.ini", text);
        Folder.Write("types.ini", kWorldTypes);
    }
    // Counts the section openers: the objects, emitters, camera and player.
    void Add(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos && line.find(',', equals) != std::string::npos &&
                line.find('|') == std::string::npos && line.find(' ') == std::string::npos)
                ++Sections;
        }
        Lines.insert(Lines.end(), lines);
    }

    BenchFolder Folder;
    int Sections = 0;
    // The MAP block's lines, for interpreting them without the reader.
    std::vector<std::string> Lines;
};

// Every object with what its references reached: kinds, types, places and
// the creation numbers of the objects they name, the emitters by their IDs.
uint64_t LinkedWorldHash() {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    const auto num = [](const GameObject* obj) {
        return obj ? static_cast<uint64_t>(obj->iCreateNum) + 1 : 0;
    };
    const auto visit = [&](const GameObject& obj) {
        mix(static_cast<uint64_t>(obj.GetObjectKind()));
        mix(num(&obj));
        mix(static_cast<uint64_t>(static_cast<int64_t>(obj.XPos)));
        if (const auto* ship = dynamic_cast<const Ship*>(&obj)) {
            mix(num(ship->ScannerSelect.get()));
            mix(num(ship->ActivityTarget.get()));
            mix(num(ship->SpawnParent.get()));
            mix(num(ship->LandedOn.get()));
            for (const auto& point : ship->WayPoints)
                mix(num(point ? point->RelativeTo.get() : nullptr));
            for (const auto& e : ship->ActiveParEm)
                mix(e ? std::hash<std::string>{}(e->ID) : 0);
        } else if (const auto* shot = dynamic_cast<const Projectile*>(&obj)) {
            mix(num(shot->ParentObject.get()));
            mix(num(shot->TargetObject.get()));
        } else if (const auto* bg = dynamic_cast<const BGObject*>(&obj)) {
            mix(num(bg->ParentStation.lock().get()));
        }
        for (const TListArray<ParticleEmitter>& layer : obj.EmitterLayers)
            mix(static_cast<uint64_t>(layer.ItemCount));
    };
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        if (obj) visit(*obj);
    for (const auto& station : Station::AllStationList.ToArray())
        if (station && station->LandedShips)
            for (const auto& ship : station->LandedShips->ToArray())
                if (ship) visit(*ship);
    for (const auto& player : Player::PlayerList.ToArray()) {
        mix(num(player->ControlObject.get()));
        mix(num(player->HomeBase.get()));
        mix(static_cast<uint64_t>(player->ControlledList.ItemCount));
    }
    for (const auto& cam : Camera::CameraList.ToArray())
        mix(num(cam->FollowObject.get()));
    return h;
}

// The MAP block's lines interpreted into a fresh state and linked, the
// lists walked or indexed: the seconds of each, and the world it made.
struct LinkRun {
    double ParseSeconds = 0, LinkSeconds = 0;
    uint64_t World = 0;
};
LinkRun InterpretAndLink(const std::vector<std::string>& lines, bool linear) {
    ClearWorld();
    RemoveAllPlayersAndCameras();
    LinkRun run;
    MapReadState map;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines)
        ParseMapLine(line, map, 2, 1);
    const auto parsed = std::chrono::steady_clock::now();
    SetMapLinkingLinearSearch(linear);
    LinkMapReferences(2, map);
    SetMapLinkingLinearSearch(false);
    run.ParseSeconds = std::chrono::duration<double>(parsed - start).count();
    run.LinkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - parsed).count();
    run.World = LinkedWorldHash();
    return run;
}

// A load here is reading and linking only: the program's state handlers (which
// prepare the world, background layers and all, on entering the game) are
// taken out meanwhile, so the loaded world is the one the block makes.
struct QuietLoads {
    QuietLoads(const std::filesystem::path& root) : strictIni(System.StrictIni) {
        for (uint8_t state : {GameState::Loading, GameState::Game})
            handlers[state] = GameState::SetHandlers(state, {});
        SetGameFolder(root.string());
        System.StrictIni = 0;
        CurrentMod = std::make_shared<ModInfo>();
        CurrentMod->GamedataPath = "Gamedata/";
        SetGamedataLineHook(&NoReaderMainLoop);
        ResetData();
    }
    ~QuietLoads() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ResetData();
        SetGamedataLineHook(nullptr);
        CurrentMod.reset();
        System.StrictIni = strictIni;
        for (uint8_t state : {GameState::Loading, GameState::Game})
            GameState::SetHandlers(state, handlers[state]);
    }
    uint8_t strictIni;
    std::array<GameState::Handlers, GameState::StateCount> handlers;
};

void BM_MapSavegameLoadGame(benchmark::State& state) {
    static SavegameBenchData data;
    const QuietLoads quiet(data.Folder.Root);
    double loadSeconds = 0, parseSeconds = 0, linkSeconds = 0, linearSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LoadGame("savegame1.ini", 0));
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const uint64_t loaded = LinkedWorldHash();
        // The block alone, linked both ways.
        const LinkRun indexed = InterpretAndLink(data.Lines, false);
        const LinkRun walked = InterpretAndLink(data.Lines, true);
        parseSeconds += indexed.ParseSeconds;
        linkSeconds += indexed.LinkSeconds;
        linearSeconds += walked.LinkSeconds;
        if (indexed.World != walked.World || indexed.World != loaded) {
            state.SkipWithError("the indexed and the walked linking made different worlds");
            break;
        }
        state.ResumeTiming();
    }
    const double loads = static_cast<double>(state.iterations());
    state.counters["sections"] = static_cast<double>(data.Sections);
    if (loads > 0) state.counters["frames"] = loadSeconds / loads * 1000.0 / 16.7;
    if (parseSeconds + linkSeconds > 0)
        state.counters["link_%"] = linkSeconds / (parseSeconds + linkSeconds) * 100.0;
    if (linkSeconds > 0) state.counters["linear_x"] = linearSeconds / linkSeconds;
}
BENCHMARK(BM_MapSavegameLoadGame)->Unit(benchmark::kMillisecond);

// The savegame world above, loaded, then saved: "frames" is SaveGame in
// frames of 16.7 ms (the goal is 12 or fewer, 0.2 s), "load_frames" the load
// of the file it wrote, "bytes" its size, and "linear_x" how many times
// longer writing the sections takes when each reference's ID is found by a
// walk over the numbered objects; both ways must write the same text.
// Writing the text is most of either way, so "lookup_linear_x" compares the
// lookups alone: every reference the writer looked up in one save, looked up
// again both ways ("lookups" of them per save).
void BM_SaveGameWriter(benchmark::State& state) {
    static SavegameBenchData data;
    const QuietLoads quiet(data.Folder.Root);
    if (LoadGame("savegame1.ini", 0) != 1) {
        state.SkipWithError("the savegame did not load");
        return;
    }
    double saveSeconds = 0, loadSeconds = 0, indexedSeconds = 0, walkedSeconds = 0;
    double lookupSeconds = 0, lookupWalkSeconds = 0;
    std::vector<const void*> asked;
    std::string bytes;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SaveGame("savegame2.ini", "Bench"));
        saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        ReadFileBytes("Gamedata/Savegames/savegame2.ini", bytes);
        start = std::chrono::steady_clock::now();
        LoadGame("savegame2.ini", 0);
        loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string indexed, walked;
        NumberSaveGameObjects();
        asked.clear();
        RecordSaveGameWriterLookups(&asked);
        start = std::chrono::steady_clock::now();
        WriteSaveGameSections(indexed);
        const auto middle = std::chrono::steady_clock::now();
        RecordSaveGameWriterLookups(nullptr);
        SetSaveGameWriterLinearSearch(true);
        WriteSaveGameSections(walked);
        SetSaveGameWriterLinearSearch(false);
        indexedSeconds += std::chrono::duration<double>(middle - start).count();
        walkedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count();
        if (indexed != walked) {
            state.SkipWithError("the two ways of finding IDs wrote different texts");
            break;
        }
        start = std::chrono::steady_clock::now();
        const size_t hashed = CountNumberedForSaveGame(asked);
        const auto looked = std::chrono::steady_clock::now();
        SetSaveGameWriterLinearSearch(true);
        const size_t walkedFound = CountNumberedForSaveGame(asked);
        SetSaveGameWriterLinearSearch(false);
        lookupSeconds += std::chrono::duration<double>(looked - start).count();
        lookupWalkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - looked).count();
        if (hashed != walkedFound) {
            state.SkipWithError("the two ways of finding IDs found different objects");
            break;
        }
        state.ResumeTiming();
    }
    const double saves = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    if (saves > 0) {
        state.counters["frames"] = saveSeconds / saves * 1000.0 / 16.7;
        state.counters["load_frames"] = loadSeconds / saves * 1000.0 / 16.7;
    }
    if (indexedSeconds > 0) state.counters["linear_x"] = walkedSeconds / indexedSeconds;
    state.counters["lookups"] = static_cast<double>(asked.size());
    if (lookupSeconds > 0) state.counters["lookup_linear_x"] = lookupWalkSeconds / lookupSeconds;
}
BENCHMARK(BM_SaveGameWriter)->Unit(benchmark::kMillisecond);

// A map of the types and one block built by lines, read in both passes.
void LoadRandomMap(benchmark::State& state, const std::string& name, const std::vector<std::string>& block) {
    static BenchFolder folder;
    std::string text = kWorldTypes;
    text += "[MAP=random]\r\n";
    for (const std::string& line : block)
        text += line + "\r\n";
    text += "[/MAP]\r\n";
    folder.Write(name, text);
    const QuietLoads quiet(folder.Root);
    SeedRnd(99);
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearWorld();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PreLoadMap(name, 2, 0));
        benchmark::DoNotOptimize(LoadMap(name, 2, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ships"] = static_cast<double>(Ship::ShipList.ItemCount);
    state.counters["stations"] = static_cast<double>(Station::AllStationList.ItemCount);
    if (state.iterations() > 0)
        state.counters["frames"] = seconds / static_cast<double>(state.iterations()) * 1000.0 / 16.7;
}

void BM_MapRandomStations(benchmark::State& state) {
    LoadRandomMap(state, "stations.ini",
                  {"Random=Stations", "XPos=0", "YPos=0", "Radius=200000",
                   "Num=" + std::to_string(10000 / SmokeShrink()), "Random=End"});
}
BENCHMARK(BM_MapRandomStations)->Unit(benchmark::kMillisecond);

void BM_MapRandomShipsNearStations(benchmark::State& state) {
    std::vector<std::string> block;
    for (int i = 0; i < 100; ++i)
        block.insert(block.end(),
                     {"Station=depot,st" + std::to_string(i), "XPos=" + std::to_string(i % 10 * 3000),
                      "YPos=" + std::to_string(i / 10 * 3000), "Fraction=free", "Station=End"});
    block.insert(block.end(),
                 {"Random=Ships", "Type=1", "XPos=15000", "YPos=15000", "Radius=40000", "StationRadius=400",
                  "Num=" + std::to_string(1000 / SmokeShrink()), "Random=End"});
    LoadRandomMap(state, "ships.ini", block);
}
BENCHMARK(BM_MapRandomShipsNearStations)->Unit(benchmark::kMillisecond);

} // namespace
