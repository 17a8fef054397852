// PEMTYPE blocks: emit steps and their nested emit types across blocks, the
// corrections when an emit type closes and when the block ends, and the
// references to particle and emitter types.
#include "types/EffectFolderTest.h"

#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"

namespace {

// Covers records nested two deep: a PEMTYPE block holds emit steps, and a step holds emit types.
// Each case gives the text, the log lines expected in order and a check of the rows. The log
// matters as much as the rows, since it shows which level took a line that was not meant for it.
class ParticleEmitterTypesTest : public EffectFolderTest {
  protected:
    static const ParticleEmitterRow& Emitter(const char* id) { return RowOf<ParticleEmitterTypes>(id); }
    // Gathers one column of all steps so that a single comparison checks both the number of steps
    // and their order.
    static std::vector<int32_t> Durations(const char* id) {
        std::vector<int32_t> durations;
        for (const EmitStepRecord& step : Emitter(id).EmitStep)
            durations.push_back(step.Duration);
        return durations;
    }
};

// The end-of-block lines of a type that never set the three columns.
const std::vector<std::string> kDefaulted = {"    SlowDownMult = 0.0. Set to 1.0.",
                                             "    SpinSlowDownMult = 0.0. Set to 1.0.",
                                             "    AverageParticleNum = 0. Set to 50."};
// Non-zero values for the three columns keep the correction lines out of a case's log. The closing
// newline lets a test append its next line directly.
const char* const kSet = "SlowDownMult=1\nSpinSlowDownMult=1\nAverageParticleNum=1\n";

// Puts whole log sections one after the other. It is needed because kDefaulted is a vector and
// cannot stand inside a brace list of single strings.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Watch which level each line belongs to. An open emit type takes the step's End and the block's
// end tag as unknown lines, and an open step does the same with the end tag. The end-of-block
// corrections of Long are still logged, before Short begins.
TEST_F(ParticleEmitterTypesTest, StepsAndEmitTypesAcrossBlocks) {
    RunCases({
        {"a step without Duration has 0; a later block appends and runs the end check again",
         "[PEMTYPE=Trail]\nEmitStep=New\nEmitStep=End\n[/PEMTYPE]\n"
         "[PEMTYPE=Trail]\nSlowDownMult=0\nAverageParticleNum=5\nEmitStep=New\nDuration=40\nEmitStep=End\n"
         "[/PEMTYPE]\n",
         Join({{"   Loading ParticleEmitter-Type: Trail", "    Loading new EmitStep: Nr. 1"},
               kDefaulted,
               {"   Loading ParticleEmitter-Type: Trail", "    Loading new EmitStep: Nr. 2",
                "    SlowDownMult = 0.0. Set to 1.0."}}),
         [] {
             // Both blocks named Trail fill one row: the first step comes from the first block,
             // the step with 40 from the second.
             EXPECT_EQ(Durations("Trail"), (std::vector<int32_t>{0, 40}));
             EXPECT_EQ(Emitter("Trail").AverageParticleNum, 5);
             // Set to 1.0 at the end of the first block and kept since then, so the second end
             // check reports SlowDownMult alone, which that block had put back to 0.
             EXPECT_EQ(Emitter("Trail").SpinSlowDownMult, 1.0f);
         }},
        {"ResetAll drops every step with its emit types; only zeros are corrected",
         std::string("[PEMTYPE=Trail]\nSlowDownMult=0.5\nSpinSlowDownMult=-2\nAverageParticleNum=-1\n") +
             "EmitStep=New\nEmitType=New\nDelay=5\nEmitType=End\nEmitStep=End\nEmitStep=ResetAll\n"
             "EmitStep=New\nEmitStep=End\n[/PEMTYPE]\n",
         {"   Loading ParticleEmitter-Type: Trail", "    Loading new EmitStep: Nr. 1",
          "     Loading new EmitType: Nr. 1", "    'EmitStep=ResetAll' --> All EmitSteps cleared.",
          "    Loading new EmitStep: Nr. 1"},
         [] {
             // Numbering starts again after ResetAll, so the step made next is Nr. 1 and the only
             // one.
             ASSERT_EQ(Emitter("Trail").EmitStepCount(), 1);
             EXPECT_EQ(Emitter("Trail").EmitStep[0].EmitTypeCount(), 0);
             EXPECT_EQ(Emitter("Trail").SlowDownMult, 0.5f);
             EXPECT_EQ(Emitter("Trail").SpinSlowDownMult, -2.0f);
             // The end check replaces exactly 0 and not every value below 1: -1, like the -2
             // above, stays and logs nothing.
             EXPECT_EQ(Emitter("Trail").AverageParticleNum, -1);
         }},
        {"ranges with a mode; a given volume and range stay when the record closes; nested Edit",
         std::string("[PEMTYPE=Ring]\n") + kSet +
             "EmitStep=New\nEmitType=New\nDelay=-3\nDirection=0,360,1\nSpeed=0.5\nSpin=-2,2,7\nNumber=12\n"
             "EmitSoundVol=0.25\nEmitSoundRange=300\nEmitType=Later\nEmitType=End\nEmitType=Edit,2\n"
             "EmitType=Edit,1\nDelayPhase=7\nEmitType=End\nEmitStep=End\n[/PEMTYPE]\n",
         {"   Loading ParticleEmitter-Type: Ring", "    Loading new EmitStep: Nr. 1",
          "     Loading new EmitType: Nr. 1",
          ".....WARNING: Overloading of EmitType Nr. 2 failed. EmitType doest not exist.",
          "     Overloading EmitType Nr. 1"},
         [] {
             // The at() calls throw when a record is missing, which fails the test instead of
             // reading outside the vector.
             const EmitTypeRecord& e = Emitter("Ring").EmitStep.at(0).EmitType.at(0);
             EXPECT_EQ(e.Delay, -3);
             // Edit counts from 1 and reopens the existing record: DelayPhase is added while Delay
             // and the ranges from the first opening stay. The failed Edit of record 2 just before
             // it does not prevent this.
             EXPECT_EQ(e.DelayPhase, 7);
             EXPECT_EQ(std::make_tuple(e.DirectionMin, e.DirectionMax, e.DirectionMode),
                       std::make_tuple(0.0f, 360.0f, uint8_t{1}));
             // One number fills both ends of a range and leaves the mode at 0, whereas "-2,2,7"
             // for Spin gives minimum, maximum and mode.
             EXPECT_EQ(std::make_tuple(e.SpeedMin, e.SpeedMax, e.SpeedMode),
                       std::make_tuple(0.5f, 0.5f, uint8_t{0}));
             EXPECT_EQ(std::make_tuple(e.SpinMin, e.SpinMax, e.SpinMode),
                       std::make_tuple(-2.0f, 2.0f, uint8_t{7}));
             EXPECT_EQ(std::make_pair(e.NumberMin, e.NumberMax), std::make_pair(12, 12));
             EXPECT_EQ(e.EmitSoundVol, 0.25f);
             EXPECT_EQ(e.EmitSoundRange, 300);
         }},
        {"an emit type never closed keeps its zeros; the step's End is no line inside it",
         std::string("[PEMTYPE=Open]\n") + kSet + "EmitStep=New\nEmitType=New\nEmitStep=End\n[/PEMTYPE]\n",
         {"   Loading ParticleEmitter-Type: Open", "    Loading new EmitStep: Nr. 1",
          "     Loading new EmitType: Nr. 1",
          "......WARNING: Can't understand Line 'EmitStep=End'. Maybe it's broken?",
          "......WARNING: Can't understand Line '[/PEMTYPE]'. Maybe it's broken?"},
         [] {
             const EmitTypeRecord& e = Emitter("Open").EmitStep.at(0).EmitType.at(0);
             // Volume and range are corrected when an emit type closes. This one never closes, so
             // the zeros are still there.
             EXPECT_EQ(std::make_tuple(e.Delay, e.EmitSoundVol, e.EmitSoundRange),
                       std::make_tuple(0, 0.0f, 0));
         }},
        {"a step left open by another type's block stores nothing there",
         "[PEMTYPE=Long]\nEmitStep=New\nEmitStep=End\nEmitStep=New\n[/PEMTYPE]\n"
         "[PEMTYPE=Short]\nDuration=5\nEmitType=New\nEmitStep=End\nDuration=6\n[/PEMTYPE]\n",
         Join({{"   Loading ParticleEmitter-Type: Long", "    Loading new EmitStep: Nr. 1",
                "    Loading new EmitStep: Nr. 2",
                ".....WARNING: Can't understand Line '[/PEMTYPE]'. Maybe it's broken?"},
               kDefaulted,
               {"   Loading ParticleEmitter-Type: Short",
                "     Ignoring Line 'Duration=5': EmitStep Nr. 2 does not exist in this type.",
                "     Ignoring Line 'EmitType=New': EmitStep Nr. 2 does not exist in this type.",
                "....WARNING: Can't understand Line 'Duration=6'. Maybe it's broken?"},
               kDefaulted}),
         [] {
             // The step left open was Nr. 2 of Long. Its Duration is still 0, so the 5 written in
             // Short's block did not reach back into Long.
             EXPECT_EQ(Durations("Long"), (std::vector<int32_t>{0, 0}));
             // Short has no second step and gets none made for it. Its EmitStep=End does close the
             // open step, which is why Duration=6 is then reported as an unknown line of the block
             // itself.
             EXPECT_EQ(Emitter("Short").EmitStepCount(), 0);
         }},
    });
}

// Puff's block comes before Dust's and names both Dust and Puff itself, so references must resolve
// against IDs that are known before their blocks are read.
TEST_F(ParticleEmitterTypesTest, EmitTypesNameParticleAndEmitterTypes) {
    RunCases({
        {"0 clears, an unknown ID warns and keeps, a type may name itself or one defined later",
         std::string("[PEMTYPE=Puff]\n") + kSet +
             "EmitStep=New\nEmitType=New\nDelay=10\nParticleType=Dust\nParticleType=nosuch\n"
             "ParticleEmitterType=Puff\nEmitType=End\nEmitType=New\nDelay=10\nParticleType=dust\n"
             "ParticleType=0\nParticleEmitterType=Ghost\nEmitSound=beep.wav\nEmitSound=0\nEmitType=End\n"
             "EmitStep=End\n[/PEMTYPE]\n[PARTICLETYPE=Dust]\n[/PARTICLETYPE]\n",
         {"   Loading ParticleEmitter-Type: Puff", "    Loading new EmitStep: Nr. 1",
          "     Loading new EmitType: Nr. 1", "      ParticleType: Dust",
          "......WARNING: ParticleType invalid. Particle-Type does not exist.",
          "      ParticleEmitterType: Puff", "     Loading new EmitType: Nr. 2", "      ParticleType: dust",
          "......WARNING: ParticleEmitterType invalid. ParticleEmitter-Type does not exist.",
          "      Sfx loaded: beep.wav", "   Loading Particle-Type: Dust"},
         [] {
             const std::vector<EmitTypeRecord>& e = Emitter("Puff").EmitStep.at(0).EmitType;
             ASSERT_EQ(e.size(), 2u);
             // Both are index plus 1: Dust and Puff are each the first of their kind. The unknown
             // "nosuch" left the 1 in place.
             EXPECT_EQ(std::make_pair(e[0].ParticleType, e[0].ParticleEmitterType), std::make_pair(1, 1));
             // Here the zeros have two causes: ParticleType was set to dust and then cleared by 0,
             // while ParticleEmitterType never got a value because Ghost is unknown.
             EXPECT_EQ(std::make_pair(e[1].ParticleType, e[1].ParticleEmitterType), std::make_pair(0, 0));
             // The sound was loaded, as the log shows, and the following 0 took the reference away
             // again.
             EXPECT_EQ(e[1].EmitSound, nullptr);
         }},
    });
}

} // namespace
