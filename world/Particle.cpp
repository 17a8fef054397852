/*
 * Makes, moves, ages and draws single particles, plain values that an emitter keeps in its lists.
 * Create draws the random life and enters the first step through SetGfxStep; from then on
 * UpdateWith moves the particle each frame and calls Remove when its life or its last step runs
 * out. Remove marks and uncounts but frees nothing, so the holder must drop the value itself. The
 * static counts are shared with background objects made from particles; Create, Remove,
 * TurnIntoBGObject and ReleaseBGObject must keep them balanced, because the creation limits read
 * them.
 */
#include "world/Particle.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/CreationCaps.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/ParticleEmitter.h"
#include "world/SpecialArea.h"

#include <algorithm>
#include <cmath>

int32_t Particle::LiveParticleCount = 0;
// Indexed by particle type. It may be shorter than the type table, so code other than Create,
// which grows it first, checks the size before an access.
std::vector<int32_t> Particle::LiveParticleCounts;
int32_t Particle::BGObjectsFromParticles = 0;

namespace {

// The image of a particle whose step has none.
const ImageRef kNoImage;

// A particle rides its emitter by the very steps an emitter rides its
// carrier with, which this effect object lends: the particle's motion is
// copied in and back out, so that both move by one compiled code, down to
// which of two NaNs a sum keeps.
class MotionLender final : public FxObject {
  public:
    // Lends its steps only: not a live effect object.
    MotionLender() { AllFxCount -= 1; }
    using FxObject::CourseStep;
    using FxObject::SlowDownFactor;
    using FxObject::Turn;

    // The lender keeps nothing of its own between calls: what the step needs is loaded before it
    // and fetched after it. TurnSpeed goes in but does not come back, since UpdateWith has already
    // slowed it.
    static void RideOn(Particle& p, const ParticleRow& row, const ParticleEmitter& e) {
        // One lender serves all particles, so two threads must not ride particles at the same
        // time.
        static MotionLender lender;
        lender.XPos = p.XPos;
        lender.YPos = p.YPos;
        lender.Angle = p.Angle;
        lender.XSpeed = p.XSpeed;
        lender.YSpeed = p.YSpeed;
        lender.TurnSpeed = p.TurnSpeed;
        lender.Motion = p.Motion;
        lender.MoveRelative(p.RelativeX, p.RelativeY, p.RelativeXSpeed, p.RelativeYSpeed, p.RelativeAngle,
                            row.SlowDownMult, row.FlyDirCorrection, true, e.Angle, e.XPos, e.YPos);
        p.XPos = lender.XPos;
        p.YPos = lender.YPos;
        p.Angle = lender.Angle;
        p.XSpeed = lender.XSpeed;
        p.YSpeed = lender.YSpeed;
        p.Motion = lender.Motion;
    }
};

// A colour component: clamped to 0..255 and truncated; NaN is 0.
int Channel(double value) {
    // Written as a negated test so that NaN ends here too; casting NaN to int would be undefined.
    if (!(value > 0)) return 0;
    // The bound is tested before the cast, which keeps the cast in range: 254.9 gives 254 and 300
    // gives 255.
    return value >= 255 ? 255 : static_cast<int>(value);
}

} // namespace

// No count is raised until the type, its own limit and the engine's caps have all agreed, so a
// refusal leaves the counts as they were. Velocity, heading and Emitter are left for the caller to
// set. Dropping the value later without Remove would leave it counted.
std::optional<Particle> Particle::Create(int32_t type, float x, float y, uint8_t force) {
    const ParticleRow* row = ParticleTypes::RowOrNull(type);
    if (row == nullptr) return std::nullopt;
    // Kept one entry per type: types read after the first particle was made
    // get theirs when they are first used.
    if (LiveParticleCounts.size() < static_cast<size_t>(TypeCount()))
        LiveParticleCounts.resize(static_cast<size_t>(TypeCount()), 0);
    const int32_t live = LiveParticleCounts[static_cast<size_t>(type)];
    const int32_t most = row->MaxNum;
    if (force != 1) {
        if (most != 0) {
            if (live >= most) return std::nullopt;
            // live is at least 1 here, so the division below is defined. With a limit of 100 and
            // 60 live the draw lies between 0.5 and 0.83 and rarely falls under 0.51; with 99 live
            // the upper end is 0.505 and the particle is refused.
            if (live > most / 2) {
                // Above half the limit a particle is made by chance, and the
                // chance falls to nothing shortly before the limit.
                const float r = Rnd(static_cast<float>((most / 2.0) / live), 0.5f);
                if (r < 0.50999999f) return std::nullopt;
            }
        }
    }
    // Types without a live limit (MaxNum 0), and particles a map restores,
    // are held by the engine's caps.
    if (!CreationCaps::Allow(CreationKind::Particle, LiveParticleCount)) return std::nullopt;
    // Counted as a live effect object too, as the emitters are.
    LiveParticleCount += 1;
    FxObject::AllFxCount += 1;
    std::optional<Particle> p(std::in_place);
    p->TypeIndex = type;
    p->XPos = x;
    p->YPos = y;
    p->LastXPos = x;
    p->LastYPos = y;
    p->LifeTime = static_cast<float>(Rand(row->LifeTimeMin, row->LifeTimeMax));
    p->TotalLife = p->LifeTime;
    // Needs TypeIndex to be set already, because the step's record is looked up through it.
    p->SetGfxStep(Rand(row->StartGfxStepMin, row->StartGfxStepMax));
    LiveParticleCounts[static_cast<size_t>(type)] += 1;
    return p;
}

// The Dead test makes a second call harmless. Such calls happen: a particle turned into a
// background object stays in its list, dead, and KillParticles may remove it again.
uint8_t Particle::Remove() {
    if (Dead == 0) {
        LiveParticleCount -= 1;
        FxObject::AllFxCount -= 1;
        // After a world reset the counts start afresh: a particle made before
        // it has no entry to take back.
        if (TypeIndex >= 0 && static_cast<size_t>(TypeIndex) < LiveParticleCounts.size())
            LiveParticleCounts[static_cast<size_t>(TypeIndex)] -= 1;
        Dead = 1;
    }
    return 1;
}

float Particle::StepDuration() const {
    const GfxStepRecord* step = CurrentStep();
    if (step == nullptr) return 0;
    if (step->DurationMode == 0) return step->Duration;
    // A percentage of the starting life: Duration 25 with a TotalLife of 80 lasts 20 time units.
    if (step->DurationMode == 1) return step->Duration / 100 * TotalLife;
    return 0;
}

// Draws both ends of the step's change once, on entry; UpdateWith then only interpolates between
// them. The index is stored unchecked, as CurrentStep answers null for one the type does not have.
uint8_t Particle::SetGfxStep(int32_t step) {
    GfxStepIndex = step;
    StepTime = 0;
    const GfxStepRecord* g = CurrentStep();
    if (g == nullptr) {
        Color = StartColor = EndColor = RGBAColour{255, 255, 255, 255};
        Size = StartSize = EndSize = ParticleSize{1.0f, 1.0f};
        return 1;
    }
    if (g->IgnoreStartColor == 0) {
        for (size_t c = 0; c < 4; ++c)
            StartColor[c] = static_cast<uint8_t>(Rand(g->StartColorMin[c], g->StartColorMax[c]));
    } else {
        // Color still holds what the previous step reached, so the new step carries on from there
        // without a jump. It must be read before Color is overwritten below.
        StartColor = Color;
    }
    for (size_t c = 0; c < 4; ++c)
        EndColor[c] = static_cast<uint8_t>(Rand(g->EndColorMin[c], g->EndColorMax[c]));
    if (g->IgnoreStartSize == 0) {
        // Width and height are drawn separately, so a particle can come out stretched even when
        // both ranges are equal.
        StartSize[0] = Rnd(g->StartSizeMin[0], g->StartSizeMax[0]);
        StartSize[1] = Rnd(g->StartSizeMin[1], g->StartSizeMax[1]);
    } else {
        StartSize = Size;
    }
    EndSize[0] = Rnd(g->EndSizeMin[0], g->EndSizeMax[0]);
    EndSize[1] = Rnd(g->EndSizeMin[1], g->EndSizeMax[1]);
    Color = StartColor;
    Size = StartSize;
    return 1;
}

uint8_t Particle::IsGfxStepDone() const {
    const ParticleRow* row = ParticleTypes::RowOrNull(TypeIndex);
    const GfxStepRecord* step = StepIn(row);
    // A type with a single step never reports it as done; its particle ends by its lifetime alone.
    if (row == nullptr || step == nullptr || row->GfxStepCount() <= 1) return 0;
    // StepDuration gives 0 for these modes, which the comparison below would take for a step that
    // is over at once.
    if (step->DurationMode != 0 && step->DurationMode != 1) return 0;
    return StepTime >= StepDuration() ? 1 : 0;
}

// Must run after position, velocity, heading and Emitter are set, because it converts them into
// the emitter's frame. Types without TotalAttach and particles without an emitter are left
// unchanged.
uint8_t Particle::AttachToEmitter() {
    const ParticleRow* row = ParticleTypes::RowOrNull(TypeIndex);
    const ParticleEmitter* e = Emitter;
    if (row == nullptr || row->TotalAttach == 0 || e == nullptr) return 1;
    RelativeX = XPos - e->XPos;
    RelativeY = YPos - e->YPos;
    // Turning by the negated heading takes world vectors into the emitter's frame. For an emitter
    // at 90 degrees this is 270; a particle heading 120 then gets 390 below, the same heading as
    // 30.
    RelativeAngle = -e->Angle;
    NormalizeAngle(RelativeAngle);
    RelativeXSpeed = XSpeed;
    RelativeYSpeed = YSpeed;
    MotionLender::Turn(RelativeX, RelativeY, RelativeAngle);
    MotionLender::Turn(RelativeXSpeed, RelativeYSpeed, RelativeAngle);
    // Added last, since both turns above need the angle of the frame alone.
    RelativeAngle += Angle;
    return 1;
}

// Takes back what TurnIntoBGObject counted, so it must be called once for each background object
// made there.
void Particle::ReleaseBGObject(int32_t type) {
    BGObjectsFromParticles -= 1;
    // After a world reset the counts start afresh.
    if (type >= 0 && static_cast<size_t>(type) < LiveParticleCounts.size())
        LiveParticleCounts[static_cast<size_t>(type)] -= 1;
}

uint8_t Particle::TurnIntoBGObject() {
    const ParticleRow* row = ParticleTypes::RowOrNull(TypeIndex);
    if (row == nullptr || row->IsBGObject == 0) return 1;
    std::shared_ptr<BGObject> b;
    // IsBGObject holds the object type plus 1, with 0 for none: a value of 3 makes type 2. At the
    // cap b stays null and the particle is still removed below.
    if (BGObjectsFromParticles < kMaxBGObjectsFromParticles)
        b = BGObject::Create(row->IsBGObject - 1, TruncToInt(XPos), TruncToInt(YPos), 0);
    if (b) {
        // The object takes the particle's place in its type's live count.
        b->FromParticleType = TypeIndex;
        BGObjectsFromParticles += 1;
        // Remove below takes one off again, so the type's count ends where it began: 7 becomes 8,
        // then 7.
        if (static_cast<size_t>(TypeIndex) < LiveParticleCounts.size())
            LiveParticleCounts[static_cast<size_t>(TypeIndex)] += 1;
        b->Angle = Angle;
        // The object has one scale for both directions, so the mean is taken: width 2 and height 4
        // give 3.
        b->SetScale(static_cast<float>((static_cast<double>(Size[0]) + Size[1]) / 2.0));
        if (b->LifeTime != -1) b->LifeTime = LifeTime;
        b->TurnSpeed = TurnSpeed;
        b->XSpeed = XSpeed;
        b->YSpeed = YSpeed;
        // The parent is reached through the emitter. Without an emitter or a parent the object
        // keeps the depth it was created with and joins no area here.
        if (const std::shared_ptr<GameObject> parent =
                Emitter != nullptr ? Emitter->ParentObject.lock() : nullptr) {
            // Mode 0 takes over the parent's depth. Mode 1 adds the levels, which multiplies the
            // factors: levels 1 and 2 give 3, a factor of 2 * 4 = 8. Other modes leave the
            // object's own depth.
            if (row->BGObjectParallaxMode == 0)
                b->SetParallaxLevel(parent->GetParallaxLevel());
            else if (row->BGObjectParallaxMode == 1)
                b->SetParallaxLevel(parent->GetParallaxLevel() + b->GetParallaxLevel());
            for (int32_t i = 0; i < parent->AreaLinks.ItemCount; ++i) {
                const std::shared_ptr<SpecialArea> area = parent->AreaLinks.Items[static_cast<size_t>(i)];
                if (area && area->TypeIndex >= 0 && area->TypeIndex <= 2) {
                    area->AddObject(b);
                    break;
                }
            }
        }
    }
    Remove();
    return 1;
}

uint8_t Particle::CopyParticleTo(Particle& other) {
    other.TypeIndex = TypeIndex;
    other.XPos = XPos;
    other.YPos = YPos;
    other.Angle = Angle;
    other.XSpeed = XSpeed;
    other.YSpeed = YSpeed;
    other.TurnSpeed = TurnSpeed;
    other.Motion = Motion;
    // Death is passed on through Remove so that the counts follow it. A live source does not
    // revive a dead target.
    if (Dead == 1 && other.Dead == 0) other.Remove();
    other.DurRelSpeed = DurRelSpeed;
    other.TotalLife = TotalLife;
    other.LifeTime = LifeTime;
    other.GfxStepIndex = GfxStepIndex;
    other.StepTime = StepTime;
    other.Color = Color;
    return 1;
}

// For a particle updated on its own. An emitter calls UpdateWith directly, with a velocity worked
// out once for its whole lists.
uint8_t Particle::Update() {
    ParticleEmitter* e = Emitter;
    return UpdateWith(e, e != nullptr ? e->GetXSpeed() : 0.0f, e != nullptr ? e->GetYSpeed() : 0.0f);
}

uint8_t Particle::UpdateWith(ParticleEmitter* e, float emitterXSpeed, float emitterYSpeed) {
    // Stands in for a type outside the table; with both factors at 1 such a particle is not
    // slowed.
    static const ParticleRow kNoType = [] {
        ParticleRow row;
        row.SlowDownMult = row.SpinSlowDownMult = 1;
        return row;
    }();
    const ParticleRow* found = ParticleTypes::RowOrNull(TypeIndex);
    const ParticleRow& row = found != nullptr ? *found : kNoType;
    const float dt = fTimeMult;
    // Saved before the move, because a spark is drawn from here to the new place.
    LastXPos = XPos;
    LastYPos = YPos;
    if (row.SpinSlowDownMult != 1) TurnSpeed *= MotionLender::SlowDownFactor(row.SpinSlowDownMult);
    if (row.TotalAttach == 0 || e == nullptr) {
        if (row.SlowDownMult != 1) {
            const float factor = MotionLender::SlowDownFactor(row.SlowDownMult);
            XSpeed *= factor;
            YSpeed *= factor;
        }
        Angle += TurnSpeed * dt;
        NormalizeAngle(Angle);
        // Turns the velocity towards the heading by a limited step and keeps its length. 0 degrees
        // is up and y grows downwards, hence sin for x and minus cos for y: speed 5 at heading 90
        // gives (5, 0).
        if (row.FlyDirCorrection != 0) {
            const double a =
                Radians(TurnCourse(GetMoveAngle(), Angle, MotionLender::CourseStep(row.FlyDirCorrection)));
            const float v = GetSpeed();
            XSpeed = static_cast<float>(v * std::sin(a));
            YSpeed = static_cast<float>(-v * std::cos(a));
        }
        // The emitter's share goes into the position but not into XSpeed and YSpeed, so slowing
        // and course correction leave it alone. An emitter speed of 10 and a DurRelSpeed of 0.5
        // add 5 per time unit.
        if (DurRelSpeed != 0 && e != nullptr) {
            XPos += (XSpeed + emitterXSpeed * DurRelSpeed) * dt;
            YPos += (YSpeed + emitterYSpeed * DurRelSpeed) * dt;
        } else {
            XPos += XSpeed * dt;
            YPos += YSpeed * dt;
        }
    } else {
        MotionLender::RideOn(*this, row, *e);
    }

    // Colour and size from the step time before this frame's, so that a step
    // starts exactly at its start values. The step and its length stay the
    // same until the step changes below: looked up once for both uses.
    const GfxStepRecord* step = StepIn(found);
    const float duration = step == nullptr            ? 0.0f
                           : step->DurationMode == 0 ? step->Duration
                           : step->DurationMode == 1 ? step->Duration / 100 * TotalLife
                                                     : 0.0f;
    // Also keeps the divisions below from dividing by 0.
    if (duration != 0) {
        for (size_t c = 0; c < 4; ++c) {
            if (EndColor[c] == StartColor[c]) continue;
            // From 200 to 100, with 5 of 20 time units spent, the change is -25 and the component
            // becomes 175.
            const float change = static_cast<float>(EndColor[c] - StartColor[c]) * StepTime / duration;
            // Components keep their low 8 bits: a change past its end wraps.
            Color[c] = static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int64_t>(StartColor[c]) +
                                                                  TruncToInt(static_cast<double>(change))));
        }
        for (size_t k = 0; k < 2; ++k)
            if (EndSize[k] != StartSize[k])
                Size[k] = StartSize[k] + (EndSize[k] - StartSize[k]) * StepTime / duration;
    }
    StepTime += kTimerStep * dt;
    // As IsGfxStepDone, with the step and its length from above.
    const bool stepDone = step != nullptr && found->GfxStepCount() > 1 &&
                          (step->DurationMode == 0 || step->DurationMode == 1) && StepTime >= duration;
    if (stepDone) {
        int32_t next = GfxStepIndex + 1;
        if (next >= row.GfxStepCount()) {
            // Without repetition the particle ends with its last step, however much life it has
            // left.
            if (row.GfxStepRepeat != 1) {
                Remove();
                return 1;
            }
            next = 0;
        }
        // The new step starts at time 0, so time past the old end is dropped: a step of length 10
        // left at 11 does not pass on the 1.
        SetGfxStep(next);
    }
    LifeTime -= kTimerStep * dt;
    if (LifeTime <= 0) Remove();
    return 1;
}

// Uses the parallax, scale and alpha the emitter stored when it was last drawn.
uint8_t Particle::Draw(const std::shared_ptr<Camera>& camera) {
    return DrawWith(camera, Emitter);
}

uint8_t Particle::DrawWith(const std::shared_ptr<Camera>& camera, const ParticleEmitter* e) {
    const ParticleRow* row = ParticleTypes::RowOrNull(TypeIndex);
    if (row == nullptr) return 1;
    const float P = e != nullptr ? e->DrawParallax : 1.0f;
    const float S = e != nullptr ? e->DrawScale : 1.0f;
    const float A = e != nullptr ? e->DrawAlpha : 1.0f;
    double brightness = 1, fade = 1;
    // Depth dims on both sides of the playing plane: parallax 1.4 or 0.6 with a factor of 0.5
    // gives 0.8. Brightness acts in DrawMode 0 alone; fade acts in modes 0 to 2.
    if (row->ParallaxBrightnessFactor != 0 && P != 1)
        brightness = 1 - std::fabs(static_cast<double>(P) - 1) * row->ParallaxBrightnessFactor;
    if (row->ParallaxAlphaFactor != 0 && P != 1)
        fade = 1 - std::fabs(static_cast<double>(P) - 1) * row->ParallaxAlphaFactor;
    fade *= A;
    switch (row->DrawMode) {
    case 0:
        SetBlend(BlendMode::Alpha);
        SetAlpha(ClampUnit(Color[3] / 255.0 * fade));
        SetColor(Channel(Color[0] * brightness), Channel(Color[1] * brightness),
                 Channel(Color[2] * brightness));
        break;
    case 1:
    case 2: {
        SetBlend(row->DrawMode == 1 ? BlendMode::Light : BlendMode::Shade);
        // In these modes alpha scales the colour instead of being set as drawing alpha: alpha 128
        // with fade 1 turns red 200 into 100.
        const double g = ClampUnit(Color[3] * fade / 255.0);
        SetColor(TruncToInt(Color[0] * g), TruncToInt(Color[1] * g), TruncToInt(Color[2] * g));
        break;
    }
    default:
        break; // the state the last drawing left applies
    }

    double sx = static_cast<double>(XPos) + Camera::CameraOffsetX,
           sy = static_cast<double>(YPos) + Camera::CameraOffsetY;
    double lx = static_cast<double>(LastXPos) + Camera::CameraOffsetX;
    double ly = static_cast<double>(LastYPos) + Camera::CameraOffsetY;
    if (P != 1) {
        const double cx = camera ? camera->GetViewCentreX() : 0, cy = camera ? camera->GetViewCentreY() : 0;
        // Distances from the view centre are scaled, so the centre itself stays put: centre 100,
        // place 300 and parallax 0.5 give 200.
        sx = (sx - cx) * P + cx;
        sy = (sy - cy) * P + cy;
        // The tail is read below only for behaviours other than 0, so it is moved only for those.
        if (row->BehaviourMode != 0) {
            lx = (lx - cx) * P + cx;
            ly = (ly - cy) * P + cy;
        }
    }
    const auto fsx = static_cast<float>(sx), fsy = static_cast<float>(sy);
    const auto flx = static_cast<float>(lx), fly = static_cast<float>(ly);
    const GfxStepRecord* step = StepIn(row);
    // Read where the step keeps it: a copy would count a reference up and
    // down again for every particle drawn.
    const ImageRef& image = step != nullptr ? step->Image : kNoImage;
    // Without an image, behaviour 0 draws a line of no length, a dot; the others draw a line from
    // the last place to this one.
    if (!image) {
        if (row->BehaviourMode == 0)
            DrawLine(fsx, fsy, fsx, fsy, true);
        else
            DrawLine(flx, fly, fsx, fsy, true);
    } else if (row->BehaviourMode == 0) {
        SetScale(Size[0] * P * S, Size[1] * P * S);
        SetRotation(row->ImageTurn == 1 ? SnapAngle(Angle, System.AngleStep) : 0.0f);
        DrawImage(image, fsx, fsy);
    } else if (row->BehaviourMode == 1 && image->Height() > 0) {
        // A spark stretched along its path.
        float rotation = 0, length = 0;
        // Mode 0 stretches by the velocity, mode 1 by the distance moved since the last update.
        // Other values leave the length 0 and use the fallback below.
        if (General.ParticleSparkMode == 0) {
            rotation = GetMoveAngle();
            length = GetSpeed();
        } else if (General.ParticleSparkMode == 1) {
            rotation = Angle;
            length = GetDistance(flx, fly, fsx, fsy);
        }
        // A length of 0 would scale the image to nothing, so it gets length 1 and the particle's
        // own heading.
        if (length == 0) {
            length = 1;
            rotation = SnapAngle(Angle, System.AngleStep);
        }
        SetRotation(rotation);
        // The height factor makes the image as long as the path: length 10 and an image 20 high
        // give 0.5 at Size 1 and parallax 1.
        SetScale(Size[0] * P * S, length / static_cast<float>(image->Height()) * Size[1] * P);
        DrawImage(image, flx, fly);
    }
    // The drawing state is global, so it is set to fixed values for whatever is drawn next; the
    // values found on entry are not restored.
    SetScale(1, 1);
    SetRotation(0);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendMode::Mask);
    return 1;
}
