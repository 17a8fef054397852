// CUTSCENE blocks: the cutscene's keys, its picture and sound resources with
// their texts and corners, the script, and every log line the block writes.
#include "types/TypeFixturesFolderTest.h"

#include "core/FontCache.h"
#include "types/CutsceneTypes.h"

#include <gmock/gmock.h>

#include <limits>

using ::testing::ElementsAre;

namespace {

// The type tests' fixture folder ("Cutscenes.ini" among its files).
class CutsceneBlockTest : public TypeFixturesFolderTest {
  protected:
    // Runs the base fixture's set-up first, then gives the style a default font, which resources
    // without a usable font of their own fall back to.
    void SetUp() override {
        TypeFixturesFolderTest::SetUp();
        Style.DefaultFont = Font::Load("Gfx/font.ttf", 10);
        // Without this check a failed load would leave a null default font, and the later
        // comparison with a resource's font could pass on two nulls.
        ASSERT_TRUE(Style.DefaultFont);
    }
    static const CutsceneRow& Row(const char* id) { return RowOf<CutsceneTypes>(id); }
    // The lines of a log that ask the player: every warning and error.
    static size_t AskingLines(const std::vector<std::string>& lines) {
        // A line adds at most one, because the two searches are joined into a single true or
        // false. The marker may stand anywhere, since log lines start with dots or dashes.
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.find("WARNING: ") != std::string::npos || line.find("ERROR: ") != std::string::npos;
        return n;
    }
};

// Reads the fixture once and compares the complete log in order, then checks the rows it left.
// Intro appears in two blocks, and the second one continues the same row, so its edits and
// additions are checked together with the values from the first.
TEST_F(CutsceneBlockTest, EveryFormOfTheBlockWithItsExactLogLines) {
    EXPECT_THAT(
        ReadData("Cutscenes.ini"),
        ElementsAre(
            "   Loading Cutscene: Intro", "    Loading new Gfx-Ressource: ID 'Stars'",
            "     Gfx loaded: bar.png", "     Font loaded: font.ttf,12",
            "     Loading new VertexPoint: Nr. 1",
            "......WARNING: Can't understand Line 'Depth = 3'. Maybe it's broken?",
            "     Loading new VertexPoint: Nr. 2", "     Overloading VertexPoint Nr. 2",
            ".....WARNING: Overloading of VertexPoint Nr. 9 failed. VertexPoint doest not exist.",
            ".....WARNING: Can't understand Line 'Sparkle = 1'. Maybe it's broken?",
            "    Loading new Gfx-Ressource: ID 'Title'", "-----ERROR: Can't load Font: missing.ttf,12",
            "    Loading new Sfx-Ressource: ID 'Beep'", "     Sfx loaded: beep.wav",
            ".....WARNING: Can't understand Line 'Loop = 1'. Maybe it's broken?",
            "    Loading new Sfx-Ressource: ID 'Hum'", "-----ERROR: Can't load Sfx: missing.wav",
            "    Loading Script", "....WARNING: Can't understand Line 'Tempo = 3'. Maybe it's broken?",
            "   Loading Cutscene: Intro", "    Overloading Gfx-Ressource ID 'stars'",
            "    Overloading Gfx-Ressource ID 'TITLE'", "     Loading new VertexPoint: Nr. 1",
            "     'VertexPoint=ResetAll' --> All VertexPoints cleared.",
            "....WARNING: Overloading of Gfx-Ressource ID 'Nothing' failed. Gfx-Ressource doest not exist.",
            "....WARNING: Can't understand Line 'Image = bar.png'. Maybe it's broken?",
            "....WARNING: Overloading of Sfx-Ressource ID 'Nothing' failed. Sfx-Ressource doest not exist.",
            "    Loading new Gfx-Ressource: ID 'Stars'", "   Loading Cutscene: Cleared",
            "    Loading new Gfx-Ressource: ID 'A'", "    Loading new Sfx-Ressource: ID 'B'",
            "    'Ressource=ResetAll,Gfx' --> All Gfx-Ressources cleared.",
            "    'Ressource=ResetAll,Sfx' --> All Sfx-Ressources cleared.", "    Loading Script"));

    // Both Intro blocks have been read by now, so this row shows their combined result.
    const CutsceneRow& intro = Row("Intro");
    EXPECT_EQ(intro.Names, "The first flight");
    EXPECT_EQ(intro.Abortable, 1);
    EXPECT_EQ(intro.AbortMusic, 1);
    // Script lines are kept whole and trimmed; a second "Script=New" inside the script is ignored.
    EXPECT_THAT(intro.Script, ElementsAre("DisplayGfx Stars, s, 0, 0", "Wait = 100", "PlaySfx Beep, b, 1"));
    ASSERT_EQ(intro.GfxResources.size(), 3u) << "names are not checked for doubles";
    // The second block's edit of 'stars' landed here: names are matched without regard to case,
    // and the later 'Stars' was appended as the third resource.
    const CutsceneGfxResource& stars = intro.GfxResources[0];
    EXPECT_EQ(stars.Name, "Stars");
    ASSERT_TRUE(stars.Image);
    EXPECT_EQ(stars.Image->HandleX(), 4) << "centred";
    EXPECT_EQ(stars.Image->HandleY(), 2);
    // The resource's handle is separate from the image's own: 3 and -4 here against 4 and 2 in the
    // image.
    EXPECT_EQ(stars.XHandle, 3);
    EXPECT_EQ(stars.YHandle, -4);
    EXPECT_EQ(stars.TextStyle, 2);
    EXPECT_EQ(stars.DrawMode, 1);
    EXPECT_EQ(stars.Tile, 1);
    ASSERT_TRUE(stars.TextFont);
    // The log shows size 12 for this font and the default was loaded at size 10, so the two must
    // be different fonts.
    EXPECT_NE(stars.TextFont, Style.DefaultFont);
    EXPECT_EQ(stars.Color, (RGBAColour{1, 2, 3, 4})) << "edited in the second block";
    // "<|>" makes an empty line count; the count is element 0.
    EXPECT_THAT(stars.Text, ElementsAre("3", "First line", "", "Third line"));
    // The failed edit of point 9 created nothing. The log counts points from 1 and the vector from
    // 0, so the edited Nr. 2 is VertexPoints[1].
    ASSERT_EQ(stars.VertexPoints.size(), 2u);
    EXPECT_EQ(stars.VertexPoints[0].XPos, 5);
    EXPECT_EQ(stars.VertexPoints[0].YPos, -6);
    EXPECT_EQ(stars.VertexPoints[1].XPos, 7);
    EXPECT_EQ(stars.VertexPoints[1].YPos, 8);
    // A font that fails to load, like none, ends as the default font.
    const CutsceneGfxResource& title = intro.GfxResources[1];
    EXPECT_EQ(title.TextFont, Style.DefaultFont);
    EXPECT_EQ(title.XHandle, -1);
    // A resource without text still has its count element, so the list is not empty and lines
    // start at element 1.
    EXPECT_THAT(title.Text, ElementsAre("0"));
    // The second block added a point to this resource and then cleared it with ResetAll.
    EXPECT_TRUE(title.VertexPoints.empty());
    // Editing the unknown sound 'Nothing' was logged as a warning and added no entry.
    ASSERT_EQ(intro.SfxResources.size(), 2u);
    EXPECT_EQ(intro.SfxResources[0].Name, "Beep");
    EXPECT_TRUE(intro.SfxResources[0].Sound);
    // A sound that can't be loaded keeps its entry with a null Sound, so code playing it must test
    // for that.
    EXPECT_FALSE(intro.SfxResources[1].Sound);

    const CutsceneRow& cleared = Row("Cleared");
    // Resource A was removed by the Gfx reset and B by the Sfx reset; the log has one line for
    // each kind.
    EXPECT_TRUE(cleared.GfxResources.empty());
    EXPECT_TRUE(cleared.SfxResources.empty());
    EXPECT_THAT(cleared.Script, ElementsAre("EndCutscene"));
}

// Feeds out-of-range numbers to the block's keys. Values are first brought to 32 bits, and byte
// fields then keep the lowest 8 of them; nothing is clamped or rejected.
TEST_F(CutsceneBlockTest, ColoursWrapAndBytesKeepTheirLowBits) {
    // The file has to be in the Gamedata folder before ReadData is called with its bare name.
    WriteGameFile("Gamedata/Extremes.ini", "[CUTSCENE=X]\n"
                                           "Abortable = -1\n"
                                           "AbortMusic = 2147483647\n"
                                           "Ressource = New,Gfx,P\n"
                                           "Color = 10, -1, 256, 300\n"
                                           "XHandle = 2147483648\n"
                                           "YHandle = nan\n"
                                           "TextStyle = 1e400\n"
                                           "DrawMode = -2147483648\n"
                                           "Tile = 257\n"
                                           "VertexPoint = New\n"
                                           "XPos = -2147483649\n"
                                           "YPos = 99999999999\n"
                                           "VertexPoint = End\n"
                                           "Ressource = End\n"
                                           "[/CUTSCENE]\n");
    ReadData("Extremes.ini");
    const CutsceneRow& x = Row("X");
    // -1 has all bits set, so its low byte is 255; 2147483647 is 0x7FFFFFFF and gives 255 as well.
    EXPECT_EQ(x.Abortable, 255);
    EXPECT_EQ(x.AbortMusic, 255);
    const CutsceneGfxResource& p = x.GfxResources.at(0);
    // Each channel keeps its low byte: -1 becomes 255, 256 becomes 0 and 300 becomes 300 - 256 =
    // 44.
    EXPECT_EQ(p.Color, (RGBAColour{10, 255, 0, 44}));
    EXPECT_EQ(p.XHandle, INT32_MIN) << "integers wrap in 32 bits";
    // The text nan holds no digits and ends as 0.
    EXPECT_EQ(p.YHandle, 0);
    // The value is the 1 in front of the e; the exponent has no effect.
    EXPECT_EQ(p.TextStyle, 1);
    // -2147483648 is 0x80000000, whose low byte is 0; Tile's 257 is 0x101 and leaves 1.
    EXPECT_EQ(p.DrawMode, 0);
    EXPECT_EQ(p.Tile, 1);
    // One below the smallest 32-bit value wraps round to the largest.
    EXPECT_EQ(p.VertexPoints.at(0).XPos, INT32_MAX);
    // 99999999999 minus 23 times 2^32 leaves 1215752191, which still fits a signed 32-bit integer.
    EXPECT_EQ(p.VertexPoints.at(0).YPos, static_cast<int32_t>(99999999999LL & 0xFFFFFFFF));
}

TEST_F(CutsceneBlockTest, EveryWarningAndErrorAsksAtStrictIni2) {
    // Has to be set before reading: at this level each warning or error line also opens a message
    // box.
    System.StrictIni = 2;
    ScriptMessageBoxAnswers({}); // every box answered Cancel: reading goes on
    // The block has one mistake, editing point 1 of a resource that has no points, so exactly one
    // box is expected.
    WriteGameFile("Gamedata/Box.ini", "[CUTSCENE=Boxes]\n"
                                      "Ressource = New,Gfx,P\n"
                                      "VertexPoint = Edit,1\n"
                                      "Ressource = End\n"
                                      "[/CUTSCENE]\n");
    EXPECT_THAT(
        ReadData("Box.ini"),
        ElementsAre("   Loading Cutscene: Boxes", "    Loading new Gfx-Ressource: ID 'P'",
                    ".....WARNING: Overloading of VertexPoint Nr. 1 failed. VertexPoint doest not exist."));
    // The two "Loading" lines open no box, just the warning does.
    EXPECT_EQ(ShownMessageBoxTexts().size(), 1u);
    // The lines are kept so that the expected number of boxes comes from the log itself and
    // follows changes to the fixture file.
    const std::vector<std::string> lines = ReadData("Cutscenes.ini");
    // Shown boxes add up over both reads, hence the extra 1 for Box.ini. The listing in the first
    // test has ten warning and error lines, which makes eleven boxes.
    EXPECT_EQ(ShownMessageBoxTexts().size(), 1 + AskingLines(lines));
}

} // namespace
