// One fuzz input as the map of the sample game's scenario: its MAP block (and
// any GENERAL keys beside it) read over the sample's own type data, then a few
// seconds of world frames on a scripted clock, then the world cleared.
// Shared by the libFuzzer target and by the corpus test of the normal build.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Player.h"

namespace world_fuzz {

// Four seconds of play: long enough for shots to fly, ships to die and areas
// to fill, short enough for a few inputs a second.
constexpr int kFrames = 240;
// The sample's own map is about this big; larger inputs are not read.
constexpr size_t kMaxSize = 32768;

// What the world did with an input.
struct Outcome {
    bool Ran = false;      // the input was read and its frames played
    int32_t Objects = 0;   // game objects right after the map was read
    int32_t MostShips = 0; // the most ships and shots alive in any frame
    int32_t MostShots = 0;
};

// Only the map's own blocks: a type block or an included file in the input
// would change the type data every later input is played over.
inline bool OnlyMapBlocks(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find("INCLUDE") != std::string::npos) return false;
    size_t start = 0;
    while (start <= upper.size()) {
        size_t end = upper.find_first_of("\r\n", start);
        if (end == std::string::npos) end = upper.size();
        std::string_view line = std::string_view(upper).substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.empty() && line.front() == '[' && !line.starts_with("[GENERAL]") &&
            !line.starts_with("[/GENERAL]") && !line.starts_with("[MAP=") && !line.starts_with("[/MAP]"))
            return false;
        start = end + 1;
    }
    return true;
}

// The sample game as a new game starts it, once per process, in a private
// copy of the built game folder: the sample's types stay for every input.
// The log stays closed, so nothing grows over a long run.
class SampleGame {
  public:
    static SampleGame& Get(const std::filesystem::path& built) {
        static SampleGame game(built);
        return game;
    }
    bool Ready() const { return ready_; }
    ~SampleGame() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }

    Outcome Play(const uint8_t* data, size_t size) {
        Outcome out;
        if (!ready_ || size > kMaxSize) return out;
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        if (!OnlyMapBlocks(text)) return out;
        std::ofstream(mapFile_, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));

        General = general_;
        System.StrictIni = 0;
        SeedRnd(20261216);
        int32_t now = 1'000'000;
        SetClockSource([&now] { return now; });
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ScenInfo::ReloadCurrentScenario();
        out.Objects = GameObject::AllObjectList.ItemCount;
        for (int frame = 0; frame < kFrames; ++frame) {
            now += 17;
            UpdateFrameTiming();
            Player::UpdateAll();
            GameObject::UpdateAll();
            FxObject::UpdateAll();
            Camera::UpdateAll();
            out.MostShips = std::max(out.MostShips, Ship::ShipList.ItemCount);
            out.MostShots = std::max(out.MostShots, Projectile::ActiveProjectiles.ItemCount);
        }
        // What the map made goes with the input: pairs that hold each other
        // would otherwise outlive the lists and be reported as leaks.
        ClearWorld();
        RemoveAllPlayersAndCameras();
        SetClockSource(nullptr);
        General = general_;
        out.Ran = true;
        return out;
    }

  private:
    explicit SampleGame(const std::filesystem::path& built) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-world-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        std::error_code failed;
        std::filesystem::copy(built, root_, std::filesystem::copy_options::recursive, failed);
        if (failed || !std::filesystem::is_regular_file(root_ / "modinfo.ini")) return;
        for (const char* written : {"logfile.txt", "options.ini"})
            std::filesystem::remove(root_ / written, failed);
        SetGameFolder(root_.string());
        SetDefaultSettings();
        LoadSystemIni();
        System.StrictIni = 0; // no question boxes
        ModInfo::ScanMods();
        if (ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0) != 1 || !CurrentScenario) return;
        mapFile_ = CurrentScenario->ScenFile;
        if (!std::filesystem::path(mapFile_).is_absolute()) mapFile_ = (root_ / mapFile_).string();
        general_ = General;
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ready_ = true;
    }

    std::filesystem::path root_;
    std::string mapFile_;
    GeneralSettings general_;
    bool ready_ = false;
};

} // namespace world_fuzz
