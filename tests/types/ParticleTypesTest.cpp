// PARTICLETYPE blocks: picture steps with their durations, images, colour and
// size ranges, the first step, and the background object a particle becomes.
#include "types/EffectFolderTest.h"

#include "types/BGObjectTypes.h"
#include "types/ParticleTypes.h"

namespace {

// Checks how PARTICLETYPE blocks become rows with a list of picture steps. Several values are
// settled only when a step closes, such as the image taken from the step before, so the cases look
// at the rows after the whole text is read and compare the log with them.
class ParticleTypesTest : public EffectFolderTest {
  protected:
    static const ParticleRow& Particle(const char* id) { return RowOf<ParticleTypes>(id); }
};

// White with full alpha is what a new step's colours start with; black serves as a value that
// differs from this start and so proves that a colour was really read.
const RGBAColour kWhite{255, 255, 255, 255};
const RGBAColour kBlack{0, 0, 0, 255};

// The cases go from single steps to steps that reach across blocks. Lines after a failed Edit
// belong to the block, not to a step, while a step left open goes on taking lines in the next
// type's block.
TEST_F(ParticleTypesTest, PictureSteps) {
    RunCases({
        {"durations: none keeps 0, 0 becomes 1.0; a step without image shows the one before",
         "[PARTICLETYPE=Smoke]\nGfxStep=New\nImage=spark.png\nGfxStep=End\nGfxStep=New\nDuration=0\n"
         "GfxStep=End\nGfxStep=New\nDuration=250,1,9\nImage=0\nGfxStep=End\n[/PARTICLETYPE]\n",
         {"   Loading Particle-Type: Smoke", "    Loading new GfxStep: Nr. 1", "     Gfx loaded: spark.png",
          "    Loading new GfxStep: Nr. 2", "     Duration = 0. Set to 1.", "    Loading new GfxStep: Nr. 3"},
         [] {
             const ParticleRow& smoke = Particle("Smoke");
             ASSERT_EQ(smoke.GfxStepCount(), 3);
             // A missing Duration and a written 0 are told apart: the first stays 0 without a log
             // line, the second is turned into 1.0 and reported.
             EXPECT_EQ(smoke.GfxStep[0].Duration, 0.0f);
             EXPECT_EQ(smoke.GfxStep[1].Duration, 1.0f);
             // "250,1,9" gives the duration and its mode; the third field is dropped without a
             // warning.
             EXPECT_EQ(std::make_pair(smoke.GfxStep[2].Duration, smoke.GfxStep[2].DurationMode),
                       std::make_pair(250.0f, uint8_t{1}));
             // Without this check the two comparisons below would also pass if no image had
             // loaded, null being equal to null.
             ASSERT_NE(smoke.GfxStep[0].Image, nullptr);
             EXPECT_EQ(smoke.GfxStep[1].Image, smoke.GfxStep[0].Image);
             // Even Image=0 does not leave a step bare: this step shows the picture of step 2,
             // which has itself taken it from step 1.
             EXPECT_EQ(smoke.GfxStep[2].Image, smoke.GfxStep[0].Image);
             // New steps are white and of size 1; the first step is the first.
             EXPECT_EQ(smoke.GfxStep[2].EndColorMax, kWhite);
             EXPECT_EQ(smoke.GfxStep[2].StartSizeMax, (ParticleSize{1.0f, 1.0f}));
             EXPECT_EQ(std::make_pair(smoke.StartGfxStepMin, smoke.StartGfxStepMax), std::make_pair(0, 0));
             EXPECT_EQ(smoke.SlowDownMult, 0.0f) << "a particle type is not corrected";
         }},
        {"a first step without image has none, and so has the next",
         "[PARTICLETYPE=Line]\nBehaviourMode=1\nGfxStep=New\nGfxStep=End\nGfxStep=New\nGfxStep=End\n"
         "[/PARTICLETYPE]\n",
         {"   Loading Particle-Type: Line", "    Loading new GfxStep: Nr. 1",
          "    Loading new GfxStep: Nr. 2"},
         [] {
             // There is no earlier step to take an image from, and the first step's null is then
             // passed on to the second.
             EXPECT_EQ(Particle("Line").GfxStep.at(0).Image, nullptr);
             EXPECT_EQ(Particle("Line").GfxStep.at(1).Image, nullptr);
         }},
        {"colours and sizes with and without a maximum; StartGfxStep counts from 1",
         "[PARTICLETYPE=Confetti]\nStartGfxStep=2\nGfxStep=New\nStartColor=0,0,0,255\n"
         "EndColor=0,0,0,255|255,255,255,255\nStartSize=2,3\nEndSize=1,1|4\nIgnoreStartColor=1\n"
         "GfxStep=End\n[/PARTICLETYPE]\n",
         {"   Loading Particle-Type: Confetti", "    Loading new GfxStep: Nr. 1"},
         [] {
             const GfxStepRecord& step = Particle("Confetti").GfxStep.at(0);
             EXPECT_EQ(step.StartColorMin, kBlack);
             // Without a "|" part the maximum repeats the minimum, so the range has a single
             // value.
             EXPECT_EQ(step.StartColorMax, kBlack);
             EXPECT_EQ(step.EndColorMin, kBlack);
             EXPECT_EQ(step.EndColorMax, kWhite);
             EXPECT_EQ(step.StartSizeMin, (ParticleSize{2.0f, 3.0f}));
             EXPECT_EQ(step.StartSizeMax, (ParticleSize{2.0f, 3.0f}));
             EXPECT_EQ(step.EndSizeMin, (ParticleSize{1.0f, 1.0f}));
             // After "|" nothing is filled in from the minimum: "1,1|4" gives a maximum of 4 by 0,
             // not 4 by 1 or 4 by 4.
             EXPECT_EQ(step.EndSizeMax, (ParticleSize{4.0f, 0.0f}));
             EXPECT_EQ(std::make_pair(step.IgnoreStartColor, step.IgnoreStartSize),
                       std::make_pair(uint8_t{1}, uint8_t{0}));
             // The 2 in the text is stored as index 1. It is read before any step exists, and the
             // block ends with one step, yet the value is not cut down to the steps there are.
             EXPECT_EQ(
                 std::make_pair(Particle("Confetti").StartGfxStepMin, Particle("Confetti").StartGfxStepMax),
                 std::make_pair(1, 1));
         }},
        {"a failed Edit opens nothing; a step left open by another type stores nothing there",
         "[PARTICLETYPE=Ash]\nGfxStep=Edit,1\nDuration=5\nGfxStep=End\nGfxStep=New\nGfxStep=End\n"
         "GfxStep=New\n[/PARTICLETYPE]\n[PARTICLETYPE=Soot]\nDuration=0\nImage=spark.png\nGfxStep=End\n"
         "[/PARTICLETYPE]\n",
         {"   Loading Particle-Type: Ash",
          "....WARNING: Overloading of GfxStep Nr. 1 failed. GfxStep doest not exist.",
          "....WARNING: Can't understand Line 'Duration=5'. Maybe it's broken?",
          "    Loading new GfxStep: Nr. 1", "    Loading new GfxStep: Nr. 2",
          ".....WARNING: Can't understand Line '[/PARTICLETYPE]'. Maybe it's broken?",
          "   Loading Particle-Type: Soot",
          "     Ignoring Line 'Duration=0': GfxStep Nr. 2 does not exist in this type.",
          "     Ignoring Line 'Image=spark.png': GfxStep Nr. 2 does not exist in this type."},
         [] {
             EXPECT_EQ(Particle("Ash").GfxStepCount(), 2);
             // The lines Soot received were meant for step 2 of Ash. They are ignored with a log
             // line each, and no step is created to hold them.
             EXPECT_EQ(Particle("Soot").GfxStepCount(), 0);
         }},
    });
}

// IsBGObject is not a flag despite its name: it holds the index of a background object type plus
// 1.
TEST_F(ParticleTypesTest, ParticlesTurnIntoBackgroundObjects) {
    RunCases({
        {"a background object type by ID, 0 for none, an unknown one warns and keeps",
         "[BGOBJTYPE=Rock]\n[/BGOBJTYPE]\n[PARTICLETYPE=Pebble]\nIsBGObject=rock\nIsBGObject=Boulder\n"
         "BGObjectParallaxMode=1\n[/PARTICLETYPE]\n[PARTICLETYPE=Grain]\nIsBGObject=Rock\nIsBGObject=0\n"
         "[/PARTICLETYPE]\n",
         {"   Loading BGObject: Rock", "   Loading Particle-Type: Pebble",
          "....WARNING: Can't set 'IsGObject'-Entry. Boulder is not a valid BGObjectType.",
          "   Loading Particle-Type: Grain"},
         [] {
             // Rock has index 0 and is stored as 1, found by "rock" in lower case; Boulder is
             // unknown and leaves it.
             EXPECT_EQ(Particle("Pebble").IsBGObject, 1);
             EXPECT_EQ(Particle("Pebble").BGObjectParallaxMode, 1);
             EXPECT_EQ(Particle("Grain").IsBGObject, 0);
         }},
    });
}

} // namespace
