// Every number the effect, background and area code reads from data at its
// extremes (0, negative, the largest integer, NaN, infinity), run once under
// the sanitizers: a few frames of update and drawing must neither crash, hang,
// overflow nor index outside a table.
#include "EffectTestSupport.h"

#include <cmath>
#include <limits>

namespace {

// Writes extreme values into type rows, area fields and star settings, makes objects from them,
// and drives these through a shared frame loop or, for the plain area numbers, through direct
// calls. Rows are filled before anything is created from them. Apart from one check of the
// particle cap the tests compare no results: a round passes by running to its end, so a new field
// is covered as soon as a round sets it.
class EffectExtremesTest : public EffectFixture {};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Runs the world and the effects for a few frames and renders each.
void RunFrames(const std::shared_ptr<Camera>& cam, int frames = 3) {
    for (int f = 0; f < frames; ++f) {
        // Each pass is a new frame to the code. Game objects move before the effects, so a riding
        // emitter finds its parent where this frame put it.
        ++FrameNumber;
        GameObject::UpdateAll();
        FxObject::UpdateAll();
        cam->Render();
    }
}

// Each round gives one particle type and one emitter type the same pair of extremes, then runs a
// free emitter and one riding on a parent.
TEST_F(EffectExtremesTest, EmitterAndParticleNumbers) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    struct Case {
        int32_t Int;
        float Real;
    };
    // The integers and reals are paired, not crossed: NaN only ever meets 1, and the smallest
    // integer only meets minus infinity.
    for (const Case& c : std::vector<Case>{{0, 0}, {-5, -5}, {kMax, kInf}, {kMin, -kInf}, {1, kNaN}}) {
        const int32_t part = AddParticleType();
        ParticleRow& p = ParticleRow_(part);
        p.MaxNum = c.Int;
        // The largest integer is swapped for 50 so that the minimum never exceeds the maximum; the
        // other rounds leave it below, down to the smallest integer.
        p.LifeTimeMin = c.Int == kMax ? 50 : c.Int;
        p.LifeTimeMax = 50;
        p.SlowDownMult = p.SpinSlowDownMult = p.FlyDirCorrection = c.Real;
        p.ParallaxBrightnessFactor = p.ParallaxAlphaFactor = c.Real;
        p.StartGfxStepMin = c.Int;
        p.StartGfxStepMax = c.Int;
        p.BehaviourMode = 1;
        // Keeps the low byte: -5 gives 251, the largest integer 255 and the smallest 0.
        p.DrawMode = static_cast<uint8_t>(c.Int & 255);
        p.IsBGObject = c.Int;
        p.TotalAttach = 1;
        GfxStepRecord& g = p.GfxStep[0];
        g.Duration = c.Real;
        g.DurationMode = static_cast<uint8_t>(c.Int & 1);
        g.StartSizeMin = {c.Real, c.Real};
        g.EndSizeMax = {c.Real, 1};

        const int32_t child = AddEmitterType();
        // Particle types are passed as row plus one, since 0 stands for none. Only the two integer
        // limits reach the delay; the other rounds use 0.
        const int32_t type = AddEmitterType(part + 1, c.Int == kMax || c.Int == kMin ? c.Int : 0);
        ParticleEmitterRow& row = EmitterRow(type);
        row.LifeTimeMin = c.Int == kMax ? 100 : c.Int;
        row.LifeTimeMax = 100;
        row.SlowDownMult = row.SpinSlowDownMult = row.FlyDirCorrection = c.Real;
        row.AverageParticleNum = c.Int;
        row.NoCamRangeCheck = 1;
        EmitterRow(type).EmitStep[0].Duration = c.Int;
        EmitTypeRecord& et = Emit(type);
        et.NumberMin = c.Int == kMax ? 3 : c.Int;
        et.NumberMax = 3;
        et.DelayPhase = c.Int;
        et.DirectionMin = et.SpeedMin = et.SpinMin = c.Real;
        et.DirectionMode = et.SpeedMode = et.SpinMode = 1;
        et.SpreadX = et.SpreadY = et.XOffset = c.Real;
        et.InitialRelativeSpeedMult = et.DurationRelativeSpeedMult = c.Real;
        // Only plus infinity is replaced here; minus infinity and NaN go through.
        et.MinAbsoluteSpeed = c.Real == kInf ? 0 : c.Real;
        et.EmitCamShake = c.Real;
        et.EmitCamShakeRange = c.Int;
        et.EmitCamShakeMode = 2;
        // Only the round with 0 emits emitters as well as particles.
        et.ParticleEmitterType = c.Int == 0 ? child + 1 : 0;

        auto e = ParticleEmitter::Create(type, 1);
        auto parent = Plain(0, 0);
        parent->SetActive(1);
        auto riding = ParticleEmitter::Create(type, 0);
        riding->AttachAt(parent, c.Real, c.Real, c.Real, c.Real, c.Real);
        RunFrames(cam);
        // The second run updates the riding emitter after its parent has left the world.
        parent->Remove();
        RunFrames(cam);
    }
    EXPECT_LE(Particle::LiveParticleCount, CreationCaps::LiveCap(CreationKind::Particle));
}

TEST_F(EffectExtremesTest, BackgroundNumbers) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    const int32_t pem = AddEmitterType(AddParticleType() + 1);
    // 1e30 is finite yet far beyond int32_t, so a test for finiteness alone would not make a
    // conversion to integer defined. Nothing is cleared between values, so survivors of earlier
    // rounds run on beside the new objects.
    for (float v : {0.0f, -1.0f, 1e30f, -1e30f, kNaN, kInf, -kInf}) {
        const int32_t type = AddBGType(8, 8);
        BGObjectRow& row = BGRow(type);
        row.DefaultSpeedMin = row.DefaultZSpeedMin = row.DefaultTurnSpeedMin = v;
        row.DefaultAngleMin = row.DefaultLifeTimeMin = row.DefaultScaleMin = v;
        row.DefaultParallaxMin = row.DefaultParallaxMax = v;
        row.HasSpeedTarget = 7;
        row.SpeedTarget = row.SpeedTargetAcc = row.TurnSpeedTarget = row.ZSpeedTargetAcc = v;
        row.FlyDirCorrection = row.ParallaxBrightnessFactor = row.ParallaxAlphaFactor = v;
        BGObjectTypes::SetPENodeCount(type, 1);
        row.PENode[0] = {pem, kMax, kMin, kMax};
        row.DeathPE = pem + 1;
        auto b = BGObject::Create(type, kMax, kMin, v);
        b->SetAlphaFade(v);
        // Starts beside the camera, unlike b, which is placed at the integer limits.
        auto near = BGObject::Create(type, 0, 0, 0);
        RunFrames(cam);
        b->Kill(0);
        RunFrames(cam);
    }
    for (int32_t n : {0, -3, kMax}) {
        General.StarWidth = General.StarHeight = n;
        SetupBackgroundLayers(n);
        RunFrames(cam, 1);
        ClearWorld();
    }
    SUCCEED();
}

// A background generator places objects by their depth: every real of the
// background type at its extremes, through the area's spawn in each of its
// placement modes (around the cameras, out of their view, anywhere).
TEST_F(EffectExtremesTest, BackgroundRealsThroughTheAreaSpawn) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    for (float v : {0.0f, -1.0f, 1e30f, -1e30f, kNaN, kInf, -kInf}) {
        const int32_t type = AddBGType(8, 8);
        BGObjectRow& row = BGRow(type);
        // Both ends of these ranges get the value, so the pick itself is extreme; the test above
        // moves only the minimum of speed, depth speed and scale.
        row.DefaultSpeedMin = row.DefaultSpeedMax = row.DefaultZSpeedMin = row.DefaultZSpeedMax = v;
        row.DefaultTurnSpeedMin = row.DefaultAngleMin = row.DefaultLifeTimeMin = v;
        row.DefaultParallaxMin = row.DefaultParallaxMax = v;
        row.DefaultScaleMin = row.DefaultScaleMax = v;
        for (uint8_t local : {0, 1, 2}) {
            auto area = SpecialArea::Create(SpecialArea::BGObjectGenerator, 0, 0, 4000, 4000);
            // One weight per background type, all 0 but this round's. Types outlive ClearWorld, so
            // the list grows: for row 2 it is 0, 0, 1.
            area->TypeList.assign(static_cast<size_t>(BGObjectTypes::TypeCount()), 0);
            area->TypeList[static_cast<size_t>(type)] = 1;
            area->DefaultCount = 4;
            area->CameraLocal = local;
            area->CameraLocalRange = 300;
            // Activation already creates objects, so the weights, count and camera settings have
            // to be in place before it.
            area->SetActive(1);
            for (uint8_t inView : {0, 1})
                area->SpawnObject(inView);
            RunFrames(cam);
        }
        ClearWorld();
    }
    SUCCEED();
}

// Calls the area's methods directly instead of running frames, for several kinds of area and each
// camera mode.
TEST_F(EffectExtremesTest, AreaNumbers) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 320, 240);
    AddBGType(8, 8);
    AddShipType(0, 0);
    for (int32_t v : {0, -7, kMax, kMin}) {
        for (int32_t kind : {0, 1, 3, 9}) {
            // At the largest integer, position plus width no longer fits int32_t. The height is
            // halved, so -7 gives -3, and is 0 for the smallest integer.
            auto area = SpecialArea::Create(kind, v, v, v, v == kMin ? 0 : v / 2);
            area->DefaultCount = v;
            area->ObjectListCheckDelay = v;
            area->CameraLocalRange = v;
            area->CreationSizeAdd = v == kMax ? 1000 : v;
            // Overwrites the weights the new area already has and leaves the list's length alone.
            for (int32_t& w : area->TypeList)
                w = v;
            for (uint8_t local : {0, 1, 2}) {
                area->CameraLocal = local;
                area->CoverageTimer = 0;
                area->SetActive(1);
                area->Update();
                area->PickCamera();
                area->GetRadarJamFactor(cam->FollowObject.get());
                // Switched off again so that the next mode goes through a real activation.
                area->SetActive(0);
            }
        }
        ClearWorld();
    }
    SUCCEED();
}

} // namespace
