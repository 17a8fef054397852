// The built sample game copied to a folder of its own (the log and the
// options stay out of the build), started on a new game as often as a
// benchmark asks and played by whole frames on a clock of its own.
#pragma once

#include "app/MainProgram.h"
#include "bench/BenchFolder.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "world/Player.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class BenchSampleGame {
  public:
    explicit BenchSampleGame(const std::string& folderPrefix) {
        Root = MakeBenchFolder(folderPrefix);
        std::filesystem::copy(KV_GAME_DIR, Root, std::filesystem::copy_options::recursive);
        SetGameFolder(Root.string());
        RegisterGameHooks();
        SetGamedataLineHook([] {});
        SetClockSource([this] { return Now; });
    }
    ~BenchSampleGame() { std::filesystem::remove_all(Root); }
    BenchSampleGame(const BenchSampleGame&) = delete;
    BenchSampleGame& operator=(const BenchSampleGame&) = delete;

    // A new game on the start scenario, its intro skipped, the random
    // sequence started from seed when one is given; false when the sample
    // cannot be started.
    bool NewGame(std::optional<int32_t> seed = std::nullopt) {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ModList.clear();
        CurrentMod.reset();
        GameState::ResetMachine();
        SetDefaultSettings();
        LoadSystemIni();
        OpenLog();
        if (seed) SeedRnd(*seed);
        ModInfo::ScanMods();
        if (ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 0, 0, 0, 0) != 1) return false;
        if (ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0) != 1) return false;
        General.GameIntro = General.GameIntro2 = 0;
        GameState::SetState(GameState::Game);
        return CurrentGameState == GameState::Game && Player::PlayerList.ItemCount > 0;
    }

    // One whole game frame, drawing included.
    void Frame() {
        Now += 17;
        GameState::Run();
    }

    std::filesystem::path Root;
    int32_t Now = 1'000'000;
};
