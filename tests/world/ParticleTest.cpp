// Particles: the live limit, graphic steps with their colours and sizes, the
// types that turn into background objects; and the carriers that keep a
// removed object's effects alive.
#include "EffectTestSupport.h"

#include <algorithm>

namespace {

class ParticleTest : public EffectFixture {};

// The expected chances fit 1.02 - 2 / (100 - Live), held between 0 and 1: 75 live gives 1.02 -
// 0.08 = 0.94, 98 live gives 0.02, and 99 live falls below zero. At exactly half the limit no
// particle is refused yet.
TEST_F(ParticleTest, AboveHalfTheLimitParticlesAreMadeByAFallingChance) {
    const int32_t type = AddParticleType();
    ParticleRow_(type).MaxNum = 100;
    // A fixed seed makes the counts below the same in every run, so the tolerance of 0.02 cannot
    // fail by bad luck on one run and pass on the next.
    SeedRnd(77);
    struct Case {
        int32_t Live;
        double Chance;
    };
    for (const Case& c :
         std::vector<Case>{{50, 1}, {51, 0.979}, {75, 0.940}, {90, 0.820}, {98, 0.020}, {99, 0}, {100, 0}}) {
        int made = 0;
        const int trials = 4000;
        for (int i = 0; i < trials; ++i) {
            // The live count is set again before each try, because a particle that is made changes
            // it; every try then meets the same load. One entry is enough, as the test has a
            // single type.
            Particle::LiveParticleCounts.assign(1, c.Live);
            if (auto p = Particle::Create(type, 0, 0, 0)) {
                ++made;
                p->Remove();
            }
        }
        EXPECT_NEAR(made / double(trials), c.Chance, 0.02) << c.Live;
        Particle::LiveParticleCounts.assign(1, c.Live);
        // The last argument of 1 skips the limit, so even 100 live out of 100 must still yield a
        // particle.
        EXPECT_NE(Particle::Create(type, 0, 0, 1), std::nullopt) << "forced";
    }
}

TEST_F(ParticleTest, LimitsOfOneAndNone) {
    const int32_t one = AddParticleType();
    ParticleRow_(one).MaxNum = 1;
    // MaxNum stays as AddParticleType leaves it, which stands for no limit: the 500 unforced
    // particles below must all come.
    const int32_t none = AddParticleType();
    auto first = Particle::Create(one, 0, 0, 0);
    ASSERT_NE(first, std::nullopt);
    EXPECT_EQ(Particle::Create(one, 0, 0, 0), std::nullopt);
    // Remove gives the place back at once; no update is needed before the next Create may succeed.
    first->Remove();
    EXPECT_NE(Particle::Create(one, 0, 0, 0), std::nullopt);
    for (int i = 0; i < 500; ++i)
        EXPECT_NE(Particle::Create(none, 0, 0, 0), std::nullopt);
    // The handles returned in the loop are not kept, yet all 500 particles count. A place is tied
    // to the particle's own life and not to the caller's handle.
    EXPECT_EQ(Particle::LiveParticleCounts[static_cast<size_t>(none)], 500);

    // A type read after the first particle gets its count.
    const int32_t later = AddParticleType();
    // The count table must grow to reach the new type's index, since it was in use before that
    // type existed.
    EXPECT_NE(Particle::Create(later, 0, 0, 0), std::nullopt);
    EXPECT_EQ(Particle::LiveParticleCounts.size(), 3u);
    EXPECT_EQ(Particle::Create(7, 0, 0, 0), std::nullopt) << "outside the table";
    // Forcing gets past the limit but not past the range check on the type index.
    EXPECT_EQ(Particle::Create(-1, 0, 0, 1), std::nullopt);
}

// The frames until p dies (at most limit).
int FramesToDeath(Particle& p, int limit = 1000) {
    // The update comes before the check, so the result is the number of the frame in which the
    // particle dies, counted from 1 and from the moment of the call.
    for (int frame = 1; frame <= limit; ++frame) {
        p.Update();
        if (p.Dead == 1) return frame;
    }
    // No expected frame count is negative, so a particle that outlives the limit fails the
    // comparison instead of hanging the test.
    return -1;
}

TEST_F(ParticleTest, TheLastStepEndsTheParticleUnlessTheStepsRepeat) {
    // Steps of 100 units end in the seventh frame (7 x 14.43).
    const int32_t three = AddParticleType(100000, 3, 100);
    // Each step counts its own time from zero: six frames reach 86.6 units, the seventh 101, so
    // three steps take 3 x 7 = 21 frames. The life of 100000 would last thousands of frames, so it
    // cannot be what ends the particle.
    auto p = Particle::Create(three, 0, 0, 0);
    EXPECT_EQ(FramesToDeath(*p), 21) << "with life left";

    const int32_t repeating = AddParticleType(1000, 3, 100);
    ParticleRow_(repeating).GfxStepRepeat = 1;
    auto r = Particle::Create(repeating, 0, 0, 0);
    std::vector<int32_t> steps;
    // Step three ends in frame 21, which is steps[20]; one more frame is run to get past the wrap.
    for (int frame = 0; frame < 22; ++frame) {
        r->Update();
        steps.push_back(r->GfxStepIndex);
    }
    EXPECT_EQ(steps[20], 0) << "back to the first step";
    EXPECT_EQ(r->Dead, 0);
    // A life of 1000 ends in frame 70, since 69 x 14.43 is still under 1000. The 22 frames already
    // run are taken off because the helper counts from its call.
    EXPECT_EQ(FramesToDeath(*r), 70 - 22) << "until its life ends";

    // The only step lasts 10 units and is over in the first frame, but with no step to follow it
    // the particle lives on until 7 x 14.43 passes its life of 100.
    const int32_t single = AddParticleType(100, 1, 10);
    auto s = Particle::Create(single, 0, 0, 0);
    EXPECT_EQ(FramesToDeath(*s), 7) << "one step: by life only";
}

TEST_F(ParticleTest, AStepInPercentLastsThatShareOfTheLife) {
    const int32_t type = AddParticleType(2000, 2, 50);
    // Mode 1 reads the step's duration of 50 as percent of the particle's life: 50 % of 2000 is
    // 1000. The step counts as done on reaching that time, not only after passing it.
    ParticleRow_(type).GfxStep[0].DurationMode = 1;
    auto p = Particle::Create(type, 0, 0, 0);
    p->StepTime = 999;
    EXPECT_EQ(p->IsGfxStepDone(), 0);
    p->StepTime = 1000;
    EXPECT_EQ(p->IsGfxStepDone(), 1);
    // The row is changed while the particle lives and the answer changes with it, so the step's
    // mode is read from the type at each check. StepTime still stands at 1000, which was enough in
    // mode 1.
    ParticleRow_(type).GfxStep[0].DurationMode = 2;
    EXPECT_EQ(p->IsGfxStepDone(), 0) << "another mode never ends";
}

TEST_F(ParticleTest, ColourAndSizeFollowTheStepTimeBeforeTheFramesAndWrap) {
    const int32_t type = AddParticleType(100000, 1, 100);
    GfxStepRecord& g = ParticleRow_(type).GfxStep[0];
    // Equal minimum and maximum values leave no random spread, so the colours and sizes below can
    // be worked out exactly.
    g.StartColorMin = g.StartColorMax = {0, 50, 100, 255};
    g.EndColorMin = g.EndColorMax = {200, 50, 100, 255};
    g.StartSizeMin = g.StartSizeMax = {1, 1};
    g.EndSizeMin = g.EndSizeMax = {3, 1};
    auto p = Particle::Create(type, 0, 0, 0);
    // Colour and size are worked out from the step time before this frame's share is added. After
    // update n they stand at (n - 1) x 14.43 units, and the first update therefore shows the plain
    // start values.
    p->Update();
    EXPECT_EQ(p->Color[0], 0) << "a step starts at its start values";
    EXPECT_FLOAT_EQ(p->Size[0], 1);
    p->Update();
    EXPECT_EQ(p->Color[0], 28); // Int(200 x 14.43 / 100)
    EXPECT_NEAR(p->Size[0], 1 + 2 * kTimerStep / 100, 1e-5);
    // These make ten updates in all. The single step is not left at its 100 units, so the blend
    // runs on past the end colour instead of stopping at 200.
    for (int i = 0; i < 8; ++i)
        p->Update();
    // Step time 9 x 14.43 = 129.86: 200 x 1.2986 = 259 keeps its low 8 bits.
    EXPECT_EQ(p->Color[0], 259 - 256);
    // Start and end are equal in this channel, so running past the step's end does not move it.
    EXPECT_EQ(p->Color[1], 50);
}

TEST_F(ParticleTest, IgnoringTheStartColourGoesOnFromWhereTheLastStepEnded) {
    const int32_t type = AddParticleType(100000, 2, 100);
    GfxStepRecord& first = ParticleRow_(type).GfxStep[0];
    first.StartColorMin = first.StartColorMax = {0, 0, 0, 255};
    first.EndColorMin = first.EndColorMax = {100, 0, 0, 255};
    GfxStepRecord& second = ParticleRow_(type).GfxStep[1];
    // The second step's own start colour of 250 must not show up; it is set only so that using it
    // by mistake would be noticed.
    second.IgnoreStartColor = 1;
    second.StartColorMin = second.StartColorMax = {250, 250, 250, 250};
    auto p = Particle::Create(type, 0, 0, 0);
    // The first step ends in the seventh frame, as 7 x 14.43 passes 100. The colour last worked
    // out in it belongs to six frames of step time.
    for (int i = 0; i < 7; ++i)
        p->Update();
    ASSERT_EQ(p->GfxStepIndex, 1);
    // The new step starts from the colour actually reached, 86, and not from the first step's end
    // colour of 100.
    EXPECT_EQ(p->StartColor[0], 86) << "Int(100 x 6 x 14.43 / 100)";
}

TEST_F(ParticleTest, AMissingStepIsWhiteOpaqueAndOfSizeOne) {
    const int32_t none = AddParticleType(100, 0);
    const int32_t beyond = AddParticleType(100, 1);
    // The type has one step but its particles start at index 4, so the lookup goes past the steps
    // just as it does for the type with none.
    ParticleRow_(beyond).StartGfxStepMin = ParticleRow_(beyond).StartGfxStepMax = 4;
    for (int32_t type : {none, beyond}) {
        auto p = Particle::Create(type, 0, 0, 0);
        EXPECT_EQ(p->Color, (RGBAColour{255, 255, 255, 255}));
        EXPECT_FLOAT_EQ(p->Size[0], 1);
        // A missing step does not cut the life short: 100 units still last seven frames.
        EXPECT_EQ(FramesToDeath(*p), 7);
    }
}

TEST_F(ParticleTest, AParticleOfABackgroundTypeBecomesABackgroundObjectOfTheParentsArea) {
    const int32_t bg = AddBGType();
    BGRow(bg).DefaultLifeTimeMin = BGRow(bg).DefaultLifeTimeMax = 50;
    BGRow(bg).DefaultParallaxMin = BGRow(bg).DefaultParallaxMax = 0.25f;
    const int32_t part = AddParticleType(700);
    // The background type is stored plus one, as is the particle type given to AddEmitterType, so
    // type 0 is written as 1.
    ParticleRow_(part).IsBGObject = bg + 1;
    // In this mode the parent's parallax level is added to the one the background type draws: -1 +
    // 0.25 = -0.75.
    ParticleRow_(part).BGObjectParallaxMode = 1;
    const int32_t type = AddEmitterType(part + 1, 10);
    Emit(type).SpeedMin = Emit(type).SpeedMax = 2;

    // The radar jam area is linked first on purpose: the new object must go to the area of the
    // generating kind and not simply to the parent's first link.
    auto jam = SpecialArea::Create(SpecialArea::RadarJam, 0, 0, 10, 10);
    auto area = SpecialArea::Create(SpecialArea::BGObjectGenerator, 0, 0, 100, 100);
    auto parent = BGObject::Create(bg, 10, 20, 0);
    parent->SetParallaxLevel(-1);
    parent->AreaLinks.AddLast(jam);
    parent->AreaLinks.AddLast(area);
    auto e = ParticleEmitter::Create(type, 0);
    e->AttachAt(parent, 0, 0, 0, 0, 0);
    e->Update();
    EXPECT_EQ(Particle::LiveParticleCount, 0) << "the particle is removed";
    // The emitter drops its entry for the removed particle only when it next goes through its
    // particles, so for now its count and the live count differ.
    EXPECT_EQ(e->GetParticleCount(), 1) << "until the next particle update";
    ASSERT_EQ(area->ObjectList.ItemCount, 1);
    EXPECT_EQ(jam->ObjectList.ItemCount, 0);
    const auto made = std::static_pointer_cast<BGObject>(area->ObjectList.Items[0]);
    // The particle's life of 700 replaces the default of 50 that the background type would give.
    EXPECT_FLOAT_EQ(made->LifeTime, 700);
    EXPECT_FLOAT_EQ(made->GetParallaxLevel(), -0.75f) << "the parent's level added";
    EXPECT_FLOAT_EQ(made->YSpeed, -2);
    EXPECT_FLOAT_EQ(made->Scale, 1);
    // Deactivated first, the emitter makes nothing new in the update that clears the old entry.
    e->Deactivate();
    e->Update();
    EXPECT_EQ(e->GetParticleCount(), 0);
}

// A particle type of endless background objects with a live limit of 10,
// born a thousand at a time: the objects count against the limit while they
// live, so ten stand however long the emitter fires; when they go, new ones
// come.
TEST_F(ParticleTest, BackgroundObjectsMadeFromParticlesCountAgainstTheirTypesLimit) {
    const int32_t bg = AddBGType();
    const int32_t part = AddParticleType();
    ParticleRow_(part).IsBGObject = bg + 1;
    ParticleRow_(part).MaxNum = 10;
    const int32_t type = AddEmitterType(part + 1, 10, 1000);
    EmitterRow(type).NoCamRangeCheck = 1;
    auto e = ParticleEmitter::Create(type, 1);
    int32_t most = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        ++FrameNumber;
        e->Update();
        // The peak over all frames is kept, because a limit passed for a single frame would not
        // show in the last count.
        most = std::max(most, AllBGObjectList.ItemCount);
    }
    EXPECT_EQ(most, 10);
    // The particles themselves are long gone; each object holds its particle type's place until it
    // is removed.
    EXPECT_EQ(Particle::LiveParticleCounts[static_cast<size_t>(part)], 10);
    // Removing an object changes the list, so the loop walks the array taken from it beforehand.
    for (const std::shared_ptr<GameObject>& b : AllBGObjectList.ToArray())
        b->Remove();
    EXPECT_EQ(Particle::LiveParticleCounts[static_cast<size_t>(part)], 0);
    ++FrameNumber;
    e->Update();
    // One update is enough to fill all ten places again, as the emitter tries a thousand times in
    // it.
    EXPECT_EQ(AllBGObjectList.ItemCount, 10);
}

// A background type whose own emitter sheds particles that become objects
// of that type multiplies every frame; the type's limit holds it, and a type
// without one stops at the cap on all objects made from particles.
TEST_F(ParticleTest, BackgroundObjectsThatShedMoreOfThemselvesStayBounded) {
    const int32_t bg = AddBGType();
    const int32_t part = AddParticleType();
    ParticleRow_(part).IsBGObject = bg + 1;
    const int32_t type = AddEmitterType(part + 1, 10, 2);
    EmitterRow(type).NoCamRangeCheck = 1;
    BGObjectTypes::SetPENodeCount(bg, 1);
    // This closes the circle: the background type carries the emitter, the emitter makes the
    // particle type, and that turns into the background type again.
    BGRow(bg).PENode[0] = {type, 0, 0, 0};
    struct Case {
        int32_t MaxNum, CapRoom, Frames, Most;
    };
    // The cap is tried with only 30 places left under it.
    for (const Case& c :
         {Case{50, Particle::kMaxBGObjectsFromParticles, 1000, 50 + 1}, Case{0, 30, 60, 30 + 1}}) {
        ParticleRow_(part).MaxNum = c.MaxNum;
        Camera::Create(0, 0, 0, 0, 0, 320, 240);
        BGObject::Create(bg, 0, 0, 0);
        // Raising the counter to just under the cap lets the second case reach it with 30 objects
        // instead of having to create a full cap's worth.
        Particle::BGObjectsFromParticles = Particle::kMaxBGObjectsFromParticles - c.CapRoom;
        int32_t most = 0;
        for (int frame = 0; frame < c.Frames; ++frame) {
            ++FrameNumber;
            GameObject::UpdateAll();
            most = std::max(most, AllBGObjectList.ItemCount);
        }
        // Above half its limit a type's particles come by a falling chance.
        EXPECT_LE(most, c.Most) << "MaxNum " << c.MaxNum;
        // The lower bound shows that the objects really multiplied: the peaks must exceed 38 and
        // 23. Without it a chain that never started would pass too.
        EXPECT_GT(most, c.Most * 3 / 4) << "MaxNum " << c.MaxNum;
        // The second case must start from its own single object and camera. The types stay
        // registered and are used again.
        ResetWorld();
    }
}

// ---- Carriers -------------------------------------------------------------------------

TEST_F(ParticleTest, ARemovedObjectLeavesOneCarrierThatGoesAFrameAfterItsLastParticle) {
    const int32_t part = AddParticleType(40);
    const int32_t lower = AddEmitterType(part + 1, 10);
    const int32_t upper = AddEmitterType(part + 1, 10);
    // The height puts this emitter in the second layer, so the test covers a carrier that takes
    // over both layers.
    EmitterRow(upper).ZPosition = 1;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto ship = Plain(300, 400);
    ship->Angle = 45;
    ship->SetActive(1);
    auto a = ParticleEmitter::Create(lower, 0);
    a->AttachAt(ship, 0, 0, 0, 0, 0);
    auto b = ParticleEmitter::Create(upper, 0);
    b->AttachAt(ship, 10, 0, 0, 0, 0);
    // One firing before the removal gives both emitters a living particle to leave behind.
    ship->UpdateEmitters();
    ship->Remove();

    std::vector<std::shared_ptr<PEDummy>> carriers;
    for (int32_t i = 0; i < GameObject::AllObjectList.ItemCount; ++i)
        if (auto d =
                std::dynamic_pointer_cast<PEDummy>(GameObject::AllObjectList.Items[static_cast<size_t>(i)]))
            carriers.push_back(d);
    // Two emitters share one carrier; there is not one for each.
    ASSERT_EQ(carriers.size(), 1u);
    const std::shared_ptr<PEDummy> d = carriers[0];
    EXPECT_FLOAT_EQ(d->XPos, 300);
    EXPECT_FLOAT_EQ(d->YPos, 400);
    EXPECT_FLOAT_EQ(d->Angle, 45);
    EXPECT_EQ(d->EmitterLayers[0].ItemCount, 1);
    EXPECT_EQ(d->EmitterLayers[1].ItemCount, 1);
    EXPECT_EQ(a->ParentObject.lock(), d);
    // The carrier stands at the ship's place and angle, so the emitters can keep their offsets and
    // still appear where they were.
    EXPECT_FLOAT_EQ(b->OffsetX, 10) << "nothing jumps";

    int frames = 0;
    // The bound of 100 frames keeps a carrier that never goes from hanging the test.
    while (d->Removed == 0 && frames < 100) {
        ++frames;
        const int32_t liveBefore = Particle::LiveParticleCount;
        d->Update();
        if (frames == 1) {
            EXPECT_EQ(Particle::LiveParticleCount, liveBefore + 2) << "one last firing";
        } else {
            EXPECT_LE(Particle::LiveParticleCount, liveBefore) << "no firing after";
        }
        if (Particle::LiveParticleCount == 0 && d->Removed == 0) {
            EXPECT_EQ(d->EmitterLayers[0].ItemCount + d->EmitterLayers[1].ItemCount, 0);
            // The emitters leave in the same update as the last particle, but the carrier finds
            // its layers empty only in the next one, which is run here by hand.
            d->Update();
            ++frames;
            EXPECT_EQ(d->Removed, 1) << "one frame after its last emitter";
        }
    }
    EXPECT_EQ(d->Removed, 1);
    // The global counts show that nothing outlived the carrier.
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, 0);
    EXPECT_EQ(FxObject::AllFxCount, 0);
}

TEST_F(ParticleTest, ACarrierWithoutEmittersGoesInItsFirstUpdate) {
    auto d = PEDummy::Create(10);
    EXPECT_EQ(d->UpdateState, 1);
    d->Update();
    EXPECT_EQ(d->Removed, 1);
}

TEST_F(ParticleTest, ACarrierTheCameraDoesNotSeeEndsItsEffects) {
    const int32_t type = AddEmitterType(AddParticleType() + 1, 10);
    EmitterRow(type).NoCamRangeCheck = 1;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    // The camera is moved far from the carrier. The emitter still fires, because its type asks for
    // no camera range check.
    cam->XPos = 5000;
    auto d = PEDummy::Create(10);
    auto e = ParticleEmitter::Create(type, 0);
    e->AttachAt(d, 0, 0, 0, 0, 0);
    e->Update();
    ASSERT_EQ(e->GetParticleCount(), 1);
    // Draw is called here on its own, so the shared camera offsets it works with have to be set
    // first.
    Camera::CameraOffsetX = cam->GetScreenOffsetX();
    Camera::CameraOffsetY = cam->GetScreenOffsetY();
    d->Draw(cam);
    EXPECT_EQ(e->Dead, 1);
    EXPECT_EQ(Particle::LiveParticleCount, 0);
    // Two updates are given because a carrier goes a frame after its last emitter, not together
    // with it.
    d->Update();
    d->Update();
    EXPECT_EQ(d->Removed, 1);

    auto off = PEDummy::Create(10);
    auto e2 = ParticleEmitter::Create(type, 0);
    e2->AttachAt(off, 0, 0, 0, 0, 0);
    e2->Update();
    off->SetActive(0);
    EXPECT_EQ(off->Removed, 1) << "deactivated, it goes at once";
    EXPECT_EQ(e2->Dead, 1);
}

TEST_F(ParticleTest, CarrierDepthAndScale) {
    auto d = PEDummy::Create(0);
    // A scale of 0 is raised to a tiny positive value, so Scale never holds the zero that was
    // passed in.
    d->SetScale(0);
    EXPECT_FLOAT_EQ(d->Scale, 0.000001f);
    d->SetParallaxLevel(-1);
    EXPECT_FLOAT_EQ(d->Parallax, 0.5f);
    // The depth order is the level times 1000: -1 gives -1000 and 0.5 gives 500. Parallax is a
    // separate factor worked out from the same level.
    EXPECT_EQ(d->ZOrder, -1000);
    d->SetParallaxLevel(0.5f);
    EXPECT_EQ(d->ZOrder, 500);
    EXPECT_FLOAT_EQ(d->GetParallaxLevel(), 0.5f);
}

} // namespace
