// Particle effects at full load: 200 free emitters near one camera keeping
// about 20,000 particles alive (each emitter fires one 16 x 16 additive glow
// about every frame, each living about 97 frames). One benchmark runs the
// effects' frame update (FxObject::UpdateAll), the other one camera render of
// them into the offscreen display; each reports the particles per frame and
// the nanoseconds per particle updated or drawn.
#include "bench/BenchDisplay.h"
#include "bench/BenchScene.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Sets up one particle type and one emitter type in the global tables, places the emitters and
// runs them until about as many particles die as are born. The update benchmark then advances this
// world on each iteration, while the render benchmark leaves it as built and draws the same
// particles again and again. Both sum live particles and nanoseconds over the loop and divide only
// afterwards, so frames with more particles weigh more in the result.
constexpr int kEmitters = 200;
// Longer than the roughly 97 frames a particle lives, so the first ones have already died and the
// count has levelled off before any timing.
constexpr int kWarmUpFrames = 150;

// Works on global tables and the global world, which the destructor empties again, so two scenes
// must not exist at once.
class EffectScene {
  public:
    EffectScene() {
        ResetBenchScene(4711);
        System.GfxVirtualWidth = 800;
        System.GfxVirtualHeight = 600;
        VirtualScaleX = VirtualScaleY = 1.0;
        Cam = Camera::Create(0, 0, 0, 0, 0, 800, 600);

        ParticleTypes::AddType("glow");
        ParticleRow& glow = ParticleTypes::Types[0];
        glow.LifeTimeMin = glow.LifeTimeMax = 1400;
        glow.SlowDownMult = 0.99f;
        glow.SpinSlowDownMult = 1;
        glow.DrawMode = 1;
        ParticleTypes::SetGfxStepCount(0, 1);
        GfxStepRecord& step = glow.GfxStep[0];
        step.Image = TImage::FromPixmaps({TPixmap::Filled(16, 16, 255, 255, 255, 200)}, 0);
        // The middle of the 16 x 16 image, so a glow is placed by its centre.
        step.Image->SetHandle(8, 8);
        step.Duration = 100;
        step.DurationMode = 1;
        step.StartColorMin = step.StartColorMax = {255, 200, 120, 255};
        // The fourth component falls from 255 to 0, so a glow has faded out when it ends.
        step.EndColorMin = step.EndColorMax = {255, 60, 20, 0};
        step.EndSizeMin = step.EndSizeMax = {0.3f, 0.3f};

        ParticleEmitterTypes::AddType("fountain");
        ParticleEmitterRow& fountain = ParticleEmitterTypes::Types[0];
        fountain.LifeTimeMin = fountain.LifeTimeMax = -1;
        fountain.SlowDownMult = fountain.SpinSlowDownMult = 1;
        fountain.AverageParticleNum = 128;
        ParticleEmitterTypes::SetEmitStepCount(0, 1);
        ParticleEmitterTypes::SetEmitTypeCount(0, 0, 1);
        EmitTypeRecord& et = fountain.EmitStep[0].EmitType[0];
        // With a life of 1400 and a new particle every 14, an emitter keeps about 1400 / 14 = 100
        // alive, which makes 20,000 for 200 emitters.
        et.Delay = 14;
        et.NumberMin = et.NumberMax = 1;
        et.DirectionMin = 0;
        et.DirectionMax = 360;
        et.SpeedMin = 0.2f;
        et.SpeedMax = 1.5f;
        // Type numbers count from one here: 1 means the glow in Types[0].
        et.ParticleType = 1;

        for (int i = 0; i < kEmitters; ++i) {
            auto e = ParticleEmitter::Create(0, 1);
            // Within half the 800 x 600 view by 50 units on each side, 350 of 400 and 250 of 300.
            e->XPos = Rnd(-350, 350);
            e->YPos = Rnd(-250, 250);
        }
        for (int frame = 0; frame < kWarmUpFrames; ++frame)
            Frame();
    }
    ~EffectScene() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ResetData();
    }
    // Moves the effects on without drawing them.
    void Frame() {
        ++FrameNumber;
        FxObject::UpdateAll();
    }

    std::shared_ptr<Camera> Cam;
};

void BM_ParticleUpdate(benchmark::State& state) {
    EffectScene scene;
    double ns = 0, particles = 0;
    for (auto _ : state) {
        // Read before the update, so it is the number the frame starts with.
        particles += Particle::LiveParticleCount;
        const auto start = std::chrono::steady_clock::now();
        scene.Frame();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["particles/frame"] = particles / frames;
    // For example, 2,000,000 ns spent on 20,000 particles gives 100 ns; the test avoids dividing
    // by zero.
    if (particles > 0) state.counters["ns/particle updated"] = ns / particles;
}
BENCHMARK(BM_ParticleUpdate)->UseRealTime();

void BM_ParticleRender(benchmark::State& state) {
    if (!OpenBenchDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    ResetDrawState();
    EffectScene scene;
    double ns = 0, particles = 0;
    // No Frame() call in this loop, so the particle count stays the same throughout.
    for (auto _ : state) {
        particles += Particle::LiveParticleCount;
        const auto start = std::chrono::steady_clock::now();
        // The clear and the flip are inside the measured span, so the time per particle carries a
        // share of both.
        Cls();
        scene.Cam->Render();
        Flip(0);
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["particles/frame"] = particles / frames;
    if (particles > 0) state.counters["ns/particle drawn"] = ns / particles;
}
BENCHMARK(BM_ParticleRender)->UseRealTime();

} // namespace
