// The sample's opening view as a player sees it: a new game (intro
// skipped) in the sample's own display size (1024 x 768, an 800 x 600
// virtual screen), the world with its star layers, gas, rocks, station and
// ships, the HUD over it; every iteration one whole game frame, its drawing
// carried out by the renderer before the clock stops. Besides the time it
// counts per frame the drawing layer's primitives, the renderer's draw calls
// and their triangles, the pixels drawn and those of them blended, and the
// overdraw (pixels drawn for each pixel of the display).
#include "app/MainProgram.h"
#include "bench/BenchFolder.h"
#include "bench/FrameTiming.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Files.h"
#include "world/Particle.h"
#include "world/Player.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// A second of play before the clock starts: the engines' trails and the
// dust have filled in as a player first sees them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOpeningWarmUp = 2;
constexpr int kOpeningFrames = 2;
#else
constexpr int kOpeningWarmUp = 60;
constexpr int kOpeningFrames = 120;
#endif

class OpeningViewGame {
  public:
    OpeningViewGame() {
        Root = MakeBenchFolder("kv-viewbench");
        std::filesystem::copy(KV_GAME_DIR, Root, std::filesystem::copy_options::recursive);
        SetGameFolder(Root.string());
        RegisterGameHooks();
        SetGamedataLineHook([] {});
        SetClockSource([this] { return Now; });
    }
    ~OpeningViewGame() { std::filesystem::remove_all(Root); }

    // A new game on the start scenario in the sample's display, the intro
    // skipped, from the same random sequence each time; false when it cannot start.
    bool NewGame() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ModList.clear();
        CurrentMod.reset();
        GameState::ResetMachine();
        SetDefaultSettings();
        LoadSystemIni();
        OpenLog();
        SeedRnd(66);
        ModInfo::ScanMods();
        if (ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 0, 0, 0, 0) != 1) return false;
        if (ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0) != 1) return false;
        General.GameIntro = General.GameIntro2 = 0;
        GameState::SetState(GameState::Game);
        return CurrentGameState == GameState::Game && Player::PlayerList.ItemCount > 0 && DisplayIsOpen();
    }

    void Frame() {
        Now += 17;
        GameState::Run();
        FinishDrawing();
    }

    std::filesystem::path Root;
    int32_t Now = 1'000'000;
};

void BM_OpeningView(benchmark::State& state) {
    static OpeningViewGame game;
    if (!game.NewGame()) {
        state.SkipWithError("the sample game does not start in its display");
        return;
    }
    for (int i = 0; i < kOpeningWarmUp; ++i)
        game.Frame();
    ResetDrawCounters();
    int32_t particles = 0;
    const FrameTimes times = TimeFrames(state, [&] {
        game.Frame();
        particles = std::max(particles, Particle::LiveParticleCount);
    });
    ReportFrameShares(state, times);
    const double frames = std::max(times.Frames, 1.0);
    const DrawCounters& counts = GetDrawCounters();
    const double displayPixels = static_cast<double>(DisplayPixelWidth()) * DisplayPixelHeight();
    state.counters["ms_per_frame"] = times.AverageMs();
    state.counters["worst_ms"] = times.WorstMs;
    state.counters["primitives"] = static_cast<double>(counts.Primitives) / frames;
    state.counters["triangles"] = static_cast<double>(counts.Triangles) / frames;
    state.counters["draw_calls"] = static_cast<double>(counts.Calls) / frames;
    state.counters["pixels"] = counts.Pixels / frames;
    state.counters["blended_pixels"] = counts.BlendedPixels / frames;
    state.counters["overdraw"] = displayPixels > 0 ? counts.Pixels / frames / displayPixels : 0;
    state.counters["particles"] = particles;
}
BENCHMARK(BM_OpeningView)->Iterations(kOpeningFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
