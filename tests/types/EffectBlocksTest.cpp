// The effect kinds read together from one mod file, as a mod holds them: the
// log of both passes line by line, the boxes that StrictIni 2 asks, and what
// the blocks mean once stored. Also every key of these kinds at the extremes
// of its input.
#include "types/EffectFolderTest.h"

#include "platform/Font.h"
#include "types/ArmorTypes.h"
#include "types/BGObjectTypes.h"
#include "types/ColShapeTypes.h"
#include "types/HitTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "types/WarheadTypes.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class EffectBlocksTest : public EffectFolderTest {};

TEST_F(EffectBlocksTest, TheFixtureModReadsWithItsLogLinesAndOneBoxPerLineThatAsks) {
    // At 2, each warning and error line opens a message box. The answers have to be scripted
    // before the read, one for each of the nine boxes expected.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({false, false, false, false, false, false, false, false, false});
    // The registration pass runs over the whole file before the content pass starts, so every
    // "added" line precedes the first "Loading" line. That order lets a block name a type whose
    // own block comes later: HitType Heavy resolves "sparks" long before the content of sparks is
    // loaded.
    EXPECT_THAT(
        ReadBothPasses("Effects.ini"),
        ElementsAre(
            // Registration.
            "   ArmorType added: Hull", "   ArmorType added: Shield", "   ColShape added: Wedge",
            "   WarheadType added: Laser", "   HitType added: Heavy", "   HitType added: Graze",
            "   ParticleType added: spark", "   ParticleEmitterType added: sparks",
            "   ParticleEmitterType added: burst", "   BGObjectType added: Rock",
            "   BGObjectType added: Cloud", "   FloatTextType added: Bounty",
            // Content.
            "   Loading ArmorType: Hull", "   Loading ArmorType: Shield", "   Loading ColShape: Wedge",
            "    Loading new Circle: Nr. 1", "    Loading new Circle: Nr. 2",
            "....WARNING: Overloading of Circle Nr. 3 failed. Circle doest not exist.",
            "....WARNING: Can't understand Line 'Radius=99'. Maybe it's broken?",
            "   Loading WarheadType: Laser", "    Loading ArmorDmgPercentList",
            ".....WARNING: Can't set percentual Damage for ArmorType 'Rock'. ArmorType not found.",
            "    Loading ArmorDmgDrainList", "   Loading HitType: Heavy", "    HitParticleEmitter: sparks",
            "    Loading WarheadTypeList",
            ".....WARNING: Can't set WarheadType 'Plasma'. WarheadType not found.",
            "    Loading ArmorTypeList", "   Loading HitType: Graze",
            "....WARNING: HitParticleEmitter invalid. ParticleEmitter-Type does not exist.",
            "    ArmorTypeList cleared", "   Loading Particle-Type: spark", "    Loading new GfxStep: Nr. 1",
            "     Gfx loaded: spark.png", "   Loading ParticleEmitter-Type: sparks",
            "    Loading new EmitStep: Nr. 1", "     Loading new EmitType: Nr. 1",
            "      ParticleType: spark", "    SlowDownMult = 0.0. Set to 1.0.",
            "    SpinSlowDownMult = 0.0. Set to 1.0.", "    AverageParticleNum = 0. Set to 50.",
            "   Loading ParticleEmitter-Type: burst", "    Loading new EmitStep: Nr. 1",
            "     Loading new EmitType: Nr. 1", "      Sfx loaded: beep.wav",
            "      ParticleEmitterType: sparks", "......WARNING: Delay = 0. Corrected to 1.",
            "   Loading BGObject: Rock", "    Gfx loaded: bar.png", "    Loading new PENode: Nr. 1",
            "   Loading BGObject: Cloud", "----ERROR: Can't load Gfx: missing.png",
            ".....WARNING: Can't set DeathPE. ParticleEmitterType 'Nothing' not found.",
            "   Loading FloatText-Type: Bounty", "    Font loaded: font.ttf,14", "    Sfx loaded: beep.wav",
            "....WARNING: Can't understand Line 'Blink=1'. Maybe it's broken?"));
    // Switched off as soon as the log is taken, so that the reads which follow open no boxes of
    // this kind.
    System.StrictIni = 0;
    // Eight warnings and one error ask; the information lines and the end-of-block lines do not.
    EXPECT_EQ(ShownMessageBoxTexts().size(), 9u);

    const ColShapeRow& wedge = RowOf<ColShapeTypes>("Wedge");
    // The attempt to overload circle 3 failed and created nothing, so the count stays at two. The
    // line 'Radius=99' after it found no open record, which is why neither circle below has that
    // radius.
    ASSERT_EQ(wedge.CircleCount(), 2);
    EXPECT_EQ(std::vector<int32_t>({wedge.Circle[0].XPos, wedge.Circle[0].YPos, wedge.Circle[0].Radius}),
              std::vector<int32_t>({-10, 0, 12}));
    EXPECT_EQ(std::vector<int32_t>({wedge.Circle[1].XPos, wedge.Circle[1].YPos, wedge.Circle[1].Radius}),
              std::vector<int32_t>({10, 4, 6}));

    const WarheadTypeRow& laser = RowOf<WarheadTypes>("Laser");
    EXPECT_EQ(laser.Name, "Cutting laser");
    // The damage lists run parallel to the armour table: two armour types were registered, so each
    // list has two entries. The name 'Rock' belongs to a background object, not to an armour type,
    // and adds no entry.
    EXPECT_THAT(laser.ArmorDmgPercentList, ElementsAre(1.5f, 0.5f));
    EXPECT_THAT(laser.ArmorDmgDrainList, ElementsAre(5.0f, 0.0f));

    const HitTypeRow& heavy = RowOf<HitTypes>("Heavy");
    EXPECT_EQ(heavy.Name, "Heavy hit");
    // One flag for each registered warhead type. Laser is the only one, so the list has a single
    // entry, and the refused 'Plasma' does not lengthen it.
    EXPECT_THAT(heavy.WarheadTypeList, ElementsAre(1));
    EXPECT_THAT(heavy.ArmorTypeList, ElementsAre(1, 0));
    EXPECT_EQ(heavy.MinDamage, 10);
    EXPECT_EQ(heavy.MaxDamage, 0);
    // The reference is stored as the table index plus one, which leaves 0 free to mean "no
    // emitter". Code that reads the field has to subtract the one again.
    EXPECT_EQ(heavy.HitParticleEmitter, ParticleEmitterTypes::GetTypeIndex("sparks") + 1);
    const HitTypeRow& graze = RowOf<HitTypes>("Graze");
    // The emitter named here does not exist, so the field holds 0, the value for none, and the
    // keys after it are still read.
    EXPECT_EQ(graze.HitParticleEmitter, 0);
    EXPECT_EQ(graze.MaxDamage, 9);
    // Clearing the list sets its flags to 0 but keeps one entry for each armour type, so it can
    // still be indexed by armour type.
    EXPECT_THAT(graze.ArmorTypeList, ElementsAre(0, 0));

    // The spark fades from yellow to a transparent red over its whole life.
    const ParticleRow& spark = RowOf<ParticleTypes>("spark");
    EXPECT_EQ(std::make_pair(spark.LifeTimeMin, spark.LifeTimeMax), std::make_pair(400, 600));
    EXPECT_EQ(spark.SlowDownMult, 1.0f);
    EXPECT_EQ(spark.DrawMode, 1);
    ASSERT_EQ(spark.GfxStepCount(), 1);
    const GfxStepRecord& glow = spark.GfxStep[0];
    ASSERT_NE(glow.Image, nullptr);
    // The fixture writes spark.png at 4 by 6 pixels, so the middle is 4 / 2 = 2 and 6 / 2 = 3.
    EXPECT_EQ(std::make_pair(glow.Image->HandleX(), glow.Image->HandleY()), std::make_pair(2.0f, 3.0f))
        << "centred on loading";
    // Minimum and maximum are equal for both the start and the end colour, so there is no range to
    // pick from. The fade lies between start and end: green goes from 220 to 80, alpha from 255 to
    // 0.
    EXPECT_EQ(glow.StartColorMin, (RGBAColour{255, 220, 120, 255}));
    EXPECT_EQ(glow.StartColorMax, (RGBAColour{255, 220, 120, 255}));
    EXPECT_EQ(glow.EndColorMin, (RGBAColour{255, 80, 0, 0}));
    EXPECT_EQ(glow.EndColorMax, (RGBAColour{255, 80, 0, 0}));
    // The number means nothing without the mode below it: at 100 percent, a particle that lives
    // 500 units shows this step for all 500, whatever life it drew between 400 and 600.
    EXPECT_EQ(glow.Duration, 100.0f);
    EXPECT_EQ(glow.DurationMode, 1) << "percent of the particle's life";
    EXPECT_EQ(glow.StartSizeMin, (ParticleSize{1.0f, 1.0f}));

    // Three to five sparks every 50 units in a cone of 40 degrees, for as long as the emitter exists.
    const ParticleEmitterRow& sparks = RowOf<ParticleEmitterTypes>("sparks");
    EXPECT_EQ(std::make_pair(sparks.LifeTimeMin, sparks.LifeTimeMax), std::make_pair(-1, -1));
    // These three values come from the end of the block, where zeros are replaced: the log shows
    // both multipliers going from 0.0 to 1.0 and the average number from 0 to 50. Those log lines
    // are information, not warnings, and so open no box.
    EXPECT_EQ(sparks.SlowDownMult, 1.0f);
    EXPECT_EQ(sparks.SpinSlowDownMult, 1.0f);
    EXPECT_EQ(sparks.AverageParticleNum, 50);
    ASSERT_EQ(sparks.EmitStepCount(), 1);
    ASSERT_EQ(sparks.EmitStep[0].EmitTypeCount(), 1);
    const EmitTypeRecord& fire = sparks.EmitStep[0].EmitType[0];
    EXPECT_EQ(fire.Delay, 50);
    EXPECT_EQ(std::make_pair(fire.NumberMin, fire.NumberMax), std::make_pair(3, 5));
    EXPECT_EQ(std::make_pair(fire.DirectionMin, fire.DirectionMax), std::make_pair(-20.0f, 20.0f));
    EXPECT_EQ(fire.DirectionMode, 0) << "random within the cone";
    EXPECT_EQ(std::make_pair(fire.SpeedMin, fire.SpeedMax), std::make_pair(0.1f, 0.3f));
    // Stored as index plus one, like the hit type's emitter, so that 0 can stand for no particle.
    EXPECT_EQ(fire.ParticleType, ParticleTypes::GetTypeIndex("spark") + 1);
    EXPECT_EQ(fire.EmitSoundVol, 1.0f);
    EXPECT_EQ(fire.EmitSoundRange, -1);

    const ParticleEmitterRow& burst = RowOf<ParticleEmitterTypes>("burst");
    // This emitter gives its own values, so the end-of-block replacement leaves 0.98 and 20 alone
    // and logs nothing for them.
    EXPECT_EQ(burst.SlowDownMult, 0.98f);
    EXPECT_EQ(burst.AverageParticleNum, 20);
    ASSERT_EQ(burst.EmitStepCount(), 1);
    EXPECT_EQ(burst.EmitStep[0].Duration, 300);
    ASSERT_EQ(burst.EmitStep[0].EmitTypeCount(), 1);
    const EmitTypeRecord& bang = burst.EmitStep[0].EmitType[0];
    // A Delay of 0 is raised to 1. Unlike the replaced zeros of the sparks emitter, this
    // correction is logged as a warning and therefore counts among the nine boxes.
    EXPECT_EQ(bang.Delay, 1);
    EXPECT_NE(bang.EmitSound, nullptr);
    EXPECT_EQ(bang.EmitOnce, 1);
    // This record emits another emitter instead of a particle. The particle field holds 0 for
    // none, while the emitter field below holds the index of sparks plus one.
    EXPECT_EQ(bang.ParticleType, 0);
    EXPECT_EQ(bang.ParticleEmitterType, ParticleEmitterTypes::GetTypeIndex("sparks") + 1);

    const BGObjectRow& rock = RowOf<BGObjectTypes>("Rock");
    ASSERT_NE(rock.Image, nullptr);
    EXPECT_EQ(std::make_pair(rock.Image->HandleX(), rock.Image->HandleY()), std::make_pair(2.0f, 1.0f));
    EXPECT_EQ(std::make_pair(rock.DefaultSpeedMin, rock.DefaultSpeedMax), std::make_pair(0.2f, 0.5f));
    EXPECT_EQ(std::make_pair(rock.DefaultTurnSpeedMin, rock.DefaultTurnSpeedMax),
              std::make_pair(-0.1f, 0.1f));
    EXPECT_EQ(std::make_pair(rock.DefaultLifeTimeMin, rock.DefaultLifeTimeMax), std::make_pair(-1.0f, -1.0f));
    EXPECT_EQ(std::make_pair(rock.DefaultParallaxMin, rock.DefaultParallaxMax), std::make_pair(-2.0f, -1.0f));
    EXPECT_EQ(std::make_pair(rock.DefaultScaleMin, rock.DefaultScaleMax), std::make_pair(1.0f, 1.0f));
    EXPECT_EQ(rock.HasSpeedTarget, 4);
    ASSERT_EQ(rock.PENodeCount(), 1);
    // A node stores the plain table index, without the added one that DeathPE uses a few lines
    // further down. Mixing up the two conventions would select the neighbouring emitter.
    EXPECT_EQ(rock.PENode[0].Type, ParticleEmitterTypes::GetTypeIndex("burst"));
    EXPECT_EQ(std::vector<int32_t>({rock.PENode[0].XPos, rock.PENode[0].YPos, rock.PENode[0].Angle}),
              std::vector<int32_t>({4, 2, 90}));
    EXPECT_EQ(rock.DeathPE, ParticleEmitterTypes::GetTypeIndex("sparks") + 1);
    const BGObjectRow& cloud = RowOf<BGObjectTypes>("Cloud");
    // A picture that fails to load leaves the pointer null but does not end the block: the log
    // shows the DeathPE line of the same block being read after the error.
    EXPECT_EQ(cloud.Image, nullptr);
    // 'Nothing' is not a registered emitter, so the field holds 0, which means none under the
    // index-plus-one rule.
    EXPECT_EQ(cloud.DeathPE, 0);

    const FloatTextRow& bounty = RowOf<FloatTextTypes>("Bounty");
    EXPECT_EQ(bounty.Name, "Bounty");
    EXPECT_EQ(
        std::vector<int32_t>({bounty.LifeTime, bounty.FadeInTime, bounty.FadeOutTime, bounty.Direction}),
        std::vector<int32_t>({3000, 300, 1000, 0}));
    EXPECT_EQ(bounty.Speed, 0.05f);
    EXPECT_EQ(bounty.TextStyle, 1);
    EXPECT_EQ(bounty.FirstColor, (RGBAColour{255, 220, 0, 255}));
    EXPECT_EQ(bounty.SecondColor, (RGBAColour{0, 0, 0, 160}));
    ASSERT_NE(bounty.Font, nullptr);
    // The value "font.ttf,14" carries both the file and the size; the part after the comma becomes
    // the size.
    EXPECT_EQ(bounty.Font->Size(), 14);
    EXPECT_NE(bounty.CreationSound, nullptr);
}

// Every key of the effect kinds at the extremes of its input, in blocks and in
// records, under the sanitizers: nothing overflows, nothing is read or stored
// out of range, and loading goes on.
TEST_F(EffectBlocksTest, EveryKeyTakesTheExtremesOfItsInput) {
    // One place where keys can stand: a block, the lines that open and close a record or list
    // inside it, and the keys valid there. Keys of a nested record need an entry of their own,
    // because they are understood only while that record is open.
    struct Block {
        // Written without brackets, because both the opening line and the closing tag are built
        // from it.
        const char* Header;
        const char* Opening; // lines that open the block's record or list, before the keys
        const char* Closing; // and those that close it again
        std::vector<const char*> Keys;
    };
    const Block blocks[] = {
        {"COLSHAPE=Wedge", "Circle=New\n", "Circle=End\n", {"XPos", "YPos", "Radius"}},
        {"WARHEADTYPE=Laser", "", "", {"Name"}},
        {"WARHEADTYPE=Laser", "ArmorDmgPercentList=New\n", "ArmorDmgPercentList=End\n", {"Hull"}},
        {"WARHEADTYPE=Laser", "ArmorDmgDrainList=New\n", "ArmorDmgDrainList=End\n", {"Hull"}},
        {"HITTYPE=Heavy", "", "", {"Name", "MinDamage", "MaxDamage", "HitParticleEmitter"}},
        {"PEMTYPE=sparks",
         "",
         "",
         {"ZPosition", "NoCamRangeCheck", "UpdateDistParentBound", "LifeTime", "SlowDownMult",
          "SpinSlowDownMult", "FlyDirCorrection", "AverageParticleNum"}},
        {"PEMTYPE=sparks", "EmitStep=New\n", "EmitStep=End\n", {"Duration"}},
        {"PEMTYPE=sparks",
         "EmitStep=New\nEmitType=New\n",
         "EmitType=End\nEmitStep=End\n",
         {"MinAbsoluteSpeed",
          "Delay",
          "DelayPhase",
          "EmitSound",
          "EmitOnce",
          "EmitSoundMode",
          "EmitSoundVol",
          "EmitSoundRange",
          "EmitCamShake",
          "EmitCamShakeMode",
          "EmitCamShakeRange",
          "Direction",
          "Speed",
          "Spin",
          "Number",
          "SpreadX",
          "SpreadY",
          "XOffset",
          "YOffset",
          "InitialRelativeSpeedMult",
          "DurationRelativeSpeedMult",
          "ParticleType",
          "ParticleEmitterType"}},
        {"PARTICLETYPE=spark",
         "",
         "",
         {"LifeTime", "MaxNum", "SlowDownMult", "SpinSlowDownMult", "FlyDirCorrection",
          "ParallaxBrightnessFactor", "ParallaxAlphaFactor", "ImageTurn", "TotalAttach", "DrawMode",
          "BehaviourMode", "BGObjectParallaxMode", "GfxStepRepeat", "StartGfxStep", "IsBGObject"}},
        {"PARTICLETYPE=spark",
         "GfxStep=New\n",
         "GfxStep=End\n",
         {"StartColor", "EndColor", "StartSize", "EndSize", "IgnoreStartColor", "IgnoreStartSize", "Image",
          "Duration"}},
        {"BGOBJTYPE=Rock",
         "",
         "",
         {"Image",
          "DefaultSpeed",
          "DefaultZSpeed",
          "DefaultTurnSpeed",
          "DefaultAngle",
          "DefaultLifeTime",
          "DefaultParallax",
          "DefaultScale",
          "SignificanceFlags",
          "XHandle",
          "YHandle",
          "HasSpeedTarget",
          "SpeedTarget",
          "SpeedTargetAcc",
          "TurnSpeedTarget",
          "TurnSpeedTargetAcc",
          "ZSpeedTarget",
          "ZSpeedTargetAcc",
          "FlyDirCorrection",
          "ParallaxBrightnessFactor",
          "ParallaxAlphaFactor",
          "DeathPE"}},
        {"BGOBJTYPE=Rock", "PENode=New\n", "PENode=End\n", {"Type", "XPos", "YPos", "Angle"}},
        {"FLOATTEXTTYPE=Bounty",
         "",
         "",
         {"LifeTime", "FadeOutTime", "FadeInTime", "Name", "TextStyle", "Direction", "Speed", "Font",
          "FirstColor", "SecondColor", "CreationSound"}},
    };
    // Both ends of the 32-bit range, a number beyond it, values that are not finite or too large
    // for a float, such as 1e60, and lists with both separators for keys that take ranges or
    // several fields. The last one mixes prefixed numbers with empty fields.
    const char* extremes[] = {"0",
                              "-1",
                              "2147483647",
                              "-2147483648",
                              "99999999999",
                              "nan",
                              "1e60",
                              "-inf",
                              "2147483647,-2147483648,nan",
                              "-1e60|1e60,nan",
                              "$FFFFFFFF,%1,,|"};
    std::string text;
    for (const Block& block : blocks)
        for (const char* value : extremes) {
            // The closing tag needs only the part before the equals sign: "COLSHAPE=Wedge" gives
            // "COLSHAPE" and ends in "[/COLSHAPE]".
            const std::string key = GetField(block.Header, 1, "=");
            // Each entry is written once for each value, with all its keys set to that value. For
            // Wedge and -1 this gives [COLSHAPE=Wedge], Circle=New, XPos=-1, YPos=-1, Radius=-1,
            // Circle=End, [/COLSHAPE]. Thirteen entries and eleven values make 143 blocks in one
            // file.
            text += std::string("[") + block.Header + "]\n" + block.Opening;
            for (const char* k : block.Keys)
                text += std::string(k) + "=" + value + "\n";
            text += std::string(block.Closing) + "[/" + key + "]\n";
        }
    WriteGameFile("Gamedata/Extremes.ini", text);
    // The ordinary mod file has to come first, because it registers the types that the extreme
    // blocks name and gives the lists their entries.
    ReadBothPasses("Effects.ini");
    // Complaints about a value are allowed here, since many of these values are nonsense. Only the
    // two messages that say a line found no place to go fail the test.
    for (const std::string& line : ReadData("Extremes.ini")) {
        // Every key reached its record or list: no line went astray.
        EXPECT_EQ(line.find("Can't understand"), std::string::npos) << line;
        EXPECT_EQ(line.find("Ignoring Line"), std::string::npos) << line;
    }

    // A few results the wrap and the low bytes decide.
    ReadText("[PARTICLETYPE=spark]\nStartGfxStep=-2147483648\n[/PARTICLETYPE]\n"
             "[BGOBJTYPE=Rock]\nHasSpeedTarget=2147483647\n[/BGOBJTYPE]\n"
             "[FLOATTEXTTYPE=Bounty]\nTextStyle=-1\nFirstColor=$FFFFFFFF,%1,nan\n[/FLOATTEXTTYPE]\n");
    const ParticleRow& spark = RowOf<ParticleTypes>("spark");
    const BGObjectRow& rock = RowOf<BGObjectTypes>("Rock");
    const FloatTextRow& bounty = RowOf<FloatTextTypes>("Bounty");
    // The stored step is one less than the written one, and a single value fills both minimum and
    // maximum. The smallest 32-bit integer minus one comes round to 2147483647.
    EXPECT_EQ(spark.StartGfxStepMin, INT_MAX) << "-2147483648 minus 1 wraps";
    EXPECT_EQ(spark.StartGfxStepMax, INT_MAX);
    // The field keeps only the low byte: 2147483647 is 7FFFFFFF in hexadecimal, and its last byte
    // is FF, or 255. The -1 given for TextStyle ends as 255 in the same way.
    EXPECT_EQ(rock.HasSpeedTarget, 255);
    EXPECT_EQ(bounty.TextStyle, 255);
    // Each field is reduced on its own: $FFFFFFFF keeps its low byte 255, %1 is binary 1, nan
    // becomes 0, and the missing fourth field leaves alpha at 0.
    EXPECT_EQ(bounty.FirstColor, (RGBAColour{255, 1, 0, 0}));
    // Whatever the tables hold now, the readers of the warhead and hit tables
    // answer from within them.
    for (int32_t warhead : {INT_MIN, -1, 0, 1, INT_MAX})
        for (int32_t armor : {INT_MIN, -1, 0, 1, INT_MAX})
            for (float damage : {-INFINITY, -1.0f, 0.0f, 1e30f, INFINITY, NAN}) {
                // Infinite damage times a zero percentage would be NaN in floating-point
                // arithmetic, and NaN damage would pass straight through a multiplication. The
                // function has to return a real number or an infinity even then, and for indices
                // outside both tables.
                EXPECT_FALSE(std::isnan(WarheadTypes::DamageThroughLayer(damage, warhead, armor)));
                // Every index returned must be a row of the hit table, even when the warhead or
                // armour asked for is not in its own table.
                for (int32_t match : HitTypes::FindAll(warhead, armor, damage))
                    EXPECT_TRUE(HitTypes::HasRow(match));
                // The result is not compared with anything; the call is made so that the
                // sanitizers watch what it reads for the same inputs.
                HitTypes::FindFirst(warhead, armor, damage);
            }
}

} // namespace
