// Drawing a turned, tiled 32 x 32 cutscene picture over an 800 x 600 screen
// on the offscreen display, beside an empty frame (clear and present only):
// the average share of a 16.7 ms frame, the difference of the two is what
// the tile costs.
#include "bench/BenchDisplay.h"
#include "bench/FrameTiming.h"
#include "core/VirtualGraphics.h"
#include "hud/Cutscene.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Image.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_EmptyFrame(benchmark::State& state) {
    if (!OpenBenchDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    ReportFrameShares(state, TimeFrames(state, [] {
                          Cls();
                          Flip(0);
                      }));
}
BENCHMARK(BM_EmptyFrame)->UseRealTime();

// A started cutscene whose one picture resource is the given tile, its handle
// at the centre.
void StartTileCutscene(const TPixmap& pixels) {
    ResetDrawState();
    VirtualScaleX = VirtualScaleY = 1.0;
    Cutscene::SetTypeCount(0, 1);
    Cutscene::AddType("bench");
    Cutscene::SetGfxResourceCount(0, 1);
    CutsceneGfxResource& tile = Cutscene::Types[0].GfxResources[0];
    tile.Image = TImage::FromPixmaps({pixels}, 0);
    tile.Image->SetHandle(pixels.Width / 2, pixels.Height / 2);
    tile.Tile = 1;
    Cutscene::Start(0);
}

void BM_CutsceneTurnedTile(benchmark::State& state) {
    if (!OpenBenchDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    TPixmap pixels = TPixmap::Filled(32, 32, 20, 40, 90);
    for (int i = 0; i < 32; ++i)
        pixels.SetPixel(i, i, 255, 255, 255);
    StartTileCutscene(pixels);
    const auto gfx = CutsceneGfx::Create(0, "tile", 0, 0);
    gfx->SetAngle(30);
    ReportFrameShares(state, TimeFrames(state, [&gfx] {
                          Cls();
                          gfx->Draw(CutsceneGfx::kOwnPosition, CutsceneGfx::kOwnPosition);
                          Flip(0);
                      }));
    Cutscene::Reset();
    Cutscene::SetTypeCount(0, 1);
}
BENCHMARK(BM_CutsceneTurnedTile)->UseRealTime();

// A script that shows as many tiled pictures (upright and turned) of a small
// tile as a cutscene may: one frame of them, drawn and presented, with the
// tile copies one frame draws at most.
void BM_CutscenePicturesAtCap(benchmark::State& state) {
    if (!OpenBenchDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    StartTileCutscene(TPixmap::Filled(8, 8, 20, 40, 90));
    int32_t made = 0;
    while (const auto gfx = CutsceneGfx::Create(0, "tile" + std::to_string(made), 0, 0))
        gfx->SetAngle(made++ % 2 == 0 ? 0.0f : 30.0f);
    state.counters["pictures"] = made;
    ReportFrameShares(state, TimeFrames(state, [] {
                          Cls();
                          CutsceneGfx::DrawAll();
                          Flip(0);
                      }));
    Cutscene::Reset();
    Cutscene::SetTypeCount(0, 1);
}
BENCHMARK(BM_CutscenePicturesAtCap)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
