// The sample's opening view as a player sees it: a new game (intro
// skipped) in the sample's own display size (1024 x 768, an 800 x 600
// virtual screen), the world with its star layers, gas, rocks, station and
// ships, the HUD over it; every iteration one whole game frame, its drawing
// carried out by the renderer before the clock stops. Besides the time it
// counts per frame the drawing layer's primitives, the renderer's draw calls
// and their triangles, the pixels drawn and those of them blended, and the
// overdraw (pixels drawn for each pixel of the display).
#include "bench/BenchSampleGame.h"
#include "bench/FrameTiming.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "world/Particle.h"

#include <benchmark/benchmark.h>

#include <algorithm>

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

// The sample's new game from the same random sequence each time, each frame
// drawn to the end before the clock stops.
class OpeningViewGame : public BenchSampleGame {
  public:
    OpeningViewGame() : BenchSampleGame("kv-viewbench") {}
    bool NewGame() { return BenchSampleGame::NewGame(66) && DisplayIsOpen(); }
    void Frame() {
        BenchSampleGame::Frame();
        FinishDrawing();
    }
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
