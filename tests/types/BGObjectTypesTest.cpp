// BGOBJTYPE blocks: the ranges a new object draws from, the speed targets,
// emitter nodes, the death effect, and the image's handle at the block's end.
#include "types/EffectFolderTest.h"

#include "platform/Image.h"
#include "types/BGObjectTypes.h"
#include "types/ParticleTypes.h"

namespace {

class BGObjectTypesTest : public EffectFolderTest {
  protected:
    static const BGObjectRow& Object(const char* id) { return RowOf<BGObjectTypes>(id); }
    static std::pair<float, float> Handle(const ImageRef& image) {
        return {image->HandleX(), image->HandleY()};
    }
};

// An emitter type's block and its three end-of-block lines.
std::string Emitter(const char* id) {
    return std::string("[PEMTYPE=") + id + "]\n[/PEMTYPE]\n";
}
// The first line appears when the block opens, the other three at its end, because an empty block
// leaves those values at zero.
std::vector<std::string> EmitterLog(const char* id) {
    return {std::string("   Loading ParticleEmitter-Type: ") + id, "    SlowDownMult = 0.0. Set to 1.0.",
            "    SpinSlowDownMult = 0.0. Set to 1.0.", "    AverageParticleNum = 0. Set to 50."};
}

TEST_F(BGObjectTypesTest, RangesTargetsAndDeathEffect) {
    std::vector<std::string> deathLog = EmitterLog("Dust");
    // Only the unknown ID adds a line of its own: a DeathPE that is found, empty or 0 is silent.
    deathLog.insert(deathLog.end(),
                    {"   Loading BGObject: Rock",
                     ".....WARNING: Can't set DeathPE. ParticleEmitterType 'Nothing' not found.",
                     "   Loading BGObject: Ice"});
    RunCases({
        {"one number is both bounds; bounds are never put in order; HasSpeedTarget keeps its low byte",
         "[BGOBJTYPE=Dust]\nDefaultSpeed=0.5\nDefaultAngle=90,-90\nDefaultScale=2\nHasSpeedTarget=3\n"
         "SpeedTarget=0.1\nSpeedTargetAcc=0.5\nSignificanceFlags=8\n[/BGOBJTYPE]\n"
         "[BGOBJTYPE=Wisp]\nHasSpeedTarget=260\nDefaultZSpeed=-1,\n[/BGOBJTYPE]\n",
         {"   Loading BGObject: Dust", "   Loading BGObject: Wisp"},
         [] {
             const BGObjectRow& dust = Object("Dust");
             EXPECT_EQ(std::make_pair(dust.DefaultSpeedMin, dust.DefaultSpeedMax),
                       std::make_pair(0.5f, 0.5f));
             // The first number is the minimum and the second the maximum as written, so 90,-90
             // ends with a minimum above its maximum.
             EXPECT_EQ(std::make_pair(dust.DefaultAngleMin, dust.DefaultAngleMax),
                       std::make_pair(90.0f, -90.0f));
             EXPECT_EQ(std::make_pair(dust.DefaultScaleMin, dust.DefaultScaleMax),
                       std::make_pair(2.0f, 2.0f));
             // 3 is bit 1 plus bit 2, so two targets are on at once while bit 4 stays off.
             EXPECT_EQ(dust.HasSpeedTarget, 3) << "speed and spin targets, not depth speed";
             EXPECT_EQ(std::make_pair(dust.SpeedTarget, dust.SpeedTargetAcc), std::make_pair(0.1f, 0.5f));
             EXPECT_EQ(dust.SignificanceFlags, 8);
             const BGObjectRow& wisp = Object("Wisp");
             // 260 is 256 + 4; only the low byte is kept, so the 256 is lost and 4 remains.
             EXPECT_EQ(wisp.HasSpeedTarget, 4) << "the depth-speed target alone";
             // The text is "-1,": nothing follows the comma, so the one number still fills both
             // bounds.
             EXPECT_EQ(std::make_pair(wisp.DefaultZSpeedMin, wisp.DefaultZSpeedMax),
                       std::make_pair(-1.0f, -1.0f));
             EXPECT_EQ(std::make_pair(wisp.DefaultScaleMin, wisp.DefaultScaleMax),
                       std::make_pair(1.0f, 1.0f));
             EXPECT_EQ(wisp.Image, nullptr);
         }},
        {"DeathPE: an ID, empty leaves it, an unknown ID warns and leaves it, 0 clears",
         Emitter("Dust") + "[BGOBJTYPE=Rock]\nDeathPE=dust\nDeathPE=\nDeathPE=Nothing\n[/BGOBJTYPE]\n"
                           "[BGOBJTYPE=Ice]\nDeathPE=Dust\nDeathPE=0\n[/BGOBJTYPE]\n",
         deathLog,
         [] {
             // DeathPE holds the emitter's index + 1: Dust is emitter 0 and is stored as 1. The
             // lookup ignores case, since the text says 'dust'.
             EXPECT_EQ(Object("Rock").DeathPE, 1);
             // Ice held 1 after its first line, until DeathPE=0 put it back to none.
             EXPECT_EQ(Object("Ice").DeathPE, 0);
         }},
    });
}

TEST_F(BGObjectTypesTest, EmitterNodes) {
    std::vector<std::string> log = EmitterLog("Dust");
    const std::vector<std::string> glow = EmitterLog("Glow");
    log.insert(log.end(), glow.begin(), glow.end());
    // Rock's second node is still open at its closing line, so that line is read as a node key and
    // fails. The open node carries over to Pebble, which has no node 2, until PENode=End closes
    // it; Edit,3 then opens nothing, so Angle=1 is taken as a key of the type.
    log.insert(log.end(),
               {"   Loading BGObject: Rock", "    Loading new PENode: Nr. 1", "    Loading new PENode: Nr. 2",
                ".....WARNING: Can't set Type for PENode Nr. 2. ParticleEmitterType 'Nothing' not found.",
                ".....WARNING: Can't understand Line '[/BGOBJTYPE]'. Maybe it's broken?",
                "   Loading BGObject: Pebble",
                "     Ignoring Line 'Type=Glow': PENode Nr. 2 does not exist in this type.",
                "....WARNING: Overloading of PENode Nr. 3 failed. PENode doest not exist.",
                "....WARNING: Can't understand Line 'Angle=1'. Maybe it's broken?"});
    RunCases({
        {"a node without Type has the first emitter type; Type= changes nothing; a failed Edit asks",
         Emitter("Dust") + Emitter("Glow") +
             "[BGOBJTYPE=Rock]\nPENode=New\nXPos=3\nPENode=End\nPENode=New\nType=Glow\nType=\nType=Nothing\n"
             "Angle=45\nYPos=-7\n[/BGOBJTYPE]\n"
             "[BGOBJTYPE=Pebble]\nType=Glow\nPENode=End\nPENode=Edit,3\nAngle=1\n[/BGOBJTYPE]\n",
         log,
         [] {
             const BGObjectRow& rock = Object("Rock");
             // The second node counts although no PENode=End closed it: the record exists from
             // PENode=New on.
             ASSERT_EQ(rock.PENodeCount(), 2);
             EXPECT_EQ(std::vector<int32_t>({rock.PENode[0].Type, rock.PENode[0].XPos, rock.PENode[0].YPos,
                                             rock.PENode[0].Angle}),
                       std::vector<int32_t>({0, 3, 0, 0}));
             // A node's Type is the plain index, not index + 1 as in DeathPE: 1 is Glow here and 0
             // is Dust. The empty and the unknown Type lines after it left Glow in place.
             EXPECT_EQ(std::vector<int32_t>({rock.PENode[1].Type, rock.PENode[1].XPos, rock.PENode[1].YPos,
                                             rock.PENode[1].Angle}),
                       std::vector<int32_t>({1, 0, -7, 45}));
             EXPECT_EQ(Object("Pebble").PENodeCount(), 0);
         }},
    });
}

// The image is the type's own and centred when loaded; every block's end puts
// its handle at (XHandle, YHandle), the top-left corner when they are not given.
TEST_F(BGObjectTypesTest, TheImageTakesTheTypesHandleAtEveryBlockEnd) {
    ReadText("[BGOBJTYPE=Rock]\nImage=bar.png\n[/BGOBJTYPE]\n"
             "[PARTICLETYPE=Chip]\nGfxStep=New\nImage=bar.png\nGfxStep=End\n[/PARTICLETYPE]\n"
             // The file leaves this block open: it never reaches its end.
             "[BGOBJTYPE=Open]\nImage=bar.png\n");
    // The handle is moved only at the block's end, so this image, whose block never ends, still
    // shows what loading gave it.
    EXPECT_EQ(Handle(Object("Open").Image), std::make_pair(4.0f, 2.0f)) << "centred on loading";
    const ImageRef rock = Object("Rock").Image;
    const ImageRef chip = RowOf<ParticleTypes>("Chip").GfxStep.at(0).Image;
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(chip, nullptr);
    EXPECT_NE(rock, chip) << "the type's own image";
    // Rock's block gave no handle, so its end moved the image to the corner. Had this been the
    // shared image, Chip's handle would have moved with it.
    EXPECT_EQ(Handle(rock), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Handle(chip), std::make_pair(4.0f, 2.0f)) << "a shared image centred for the particles";

    // This block names no image: the one from the first file is kept, and the end applies XHandle
    // 3 with a YHandle of 0, which was never given.
    WriteGameFile("Gamedata/More.ini", "[BGOBJTYPE=Rock]\nXHandle=3\n[/BGOBJTYPE]\n");
    ReadData("More.ini");
    EXPECT_EQ(Handle(Object("Rock").Image), std::make_pair(3.0f, 0.0f));
}

} // namespace
