// FLOATTEXTTYPE blocks: the keys, and a table that outlives the data reset
// with the fonts and sounds its rows hold.
#include "types/EffectFolderTest.h"

#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "core/FontCache.h"
#include "platform/Font.h"
#include "platform/Sonomix.h"
#include "types/FloatTextTypes.h"
#include "types/ShipClassTypes.h"

using ::testing::ElementsAre;

namespace {

// Adds two helpers: one fetches a row by its ID, the other tests a sound by actually cueing it,
// because a pointer that is not null does not show that the sound still works.
class FloatTextTypesTest : public EffectFolderTest {
  protected:
    static const FloatTextRow& Text(const char* id) { return RowOf<FloatTextTypes>(id); }
    // Whether the sound would play now: a channel takes it.
    static bool Plays(const SoundRef& sound) {
        // The cast gives null for an empty reference as well as for another kind of sound, so both
        // count as not playing.
        const auto sample = std::dynamic_pointer_cast<NativeSample>(sound);
        if (sample == nullptr) return false;
        const std::shared_ptr<SonomixChannel> channel = Sonomix::CueSound(sample->Sample);
        if (channel == nullptr) return false;
        // The channel was taken just to see whether one would accept the sample, so it is stopped
        // at once.
        channel->Stop();
        return true;
    }
};

// Gives a colour, a font and a sound, the values the tests below follow through later blocks and
// resets. The block is closed, so more text can be appended to it.
const char* const kBounty = "[FLOATTEXTTYPE=Bounty]\nFirstColor=255,220,0,255\nFont=font.ttf,14\n"
                            "CreationSound=beep.wav\n[/FLOATTEXTTYPE]\n";

TEST_F(FloatTextTypesTest, KeysOfTheBlock) {
    // The reset before each case does not empty this table, so Plain is still there when the
    // second case runs. The cases therefore use different IDs, and Bounty starts from a fresh row.
    RunCases({
        {"keys ignore case; three colour fields leave alpha 0; an unknown key warns and the rest is read",
         "[FLOATTEXTTYPE=Plain]\nname=Plain text\nLIFETIME=2000\nTextStyle=3\nFirstColor=255,255,255\n"
         "Shadow=2\nSpeed=-0.5\nDirection=270\nFont=missing.ttf,12\nCreationSound=missing.wav\n"
         "[/FLOATTEXTTYPE]\n",
         {"   Loading FloatText-Type: Plain",
          "....WARNING: Can't understand Line 'Shadow=2'. Maybe it's broken?",
          "----ERROR: Can't load Font: missing.ttf,12", "----ERROR: Can't load Sfx: missing.wav"},
         [] {
             const FloatTextRow& plain = Text("Plain");
             EXPECT_EQ(plain.Name, "Plain text");
             EXPECT_EQ(plain.LifeTime, 2000);
             EXPECT_EQ(plain.TextStyle, 3) << "stored; such texts draw nothing";
             EXPECT_EQ(plain.FirstColor, (RGBAColour{255, 255, 255, 0}));
             EXPECT_EQ(plain.SecondColor, (RGBAColour{0, 0, 0, 0}));
             EXPECT_EQ(std::make_pair(plain.Speed, plain.Direction), std::make_pair(-0.5f, 270));
             // A font or sound that cannot be loaded logs an error and leaves its field null; the
             // rest of the block is stored as usual.
             EXPECT_EQ(plain.Font, nullptr);
             EXPECT_EQ(plain.CreationSound, nullptr);
         }},
        {"a later block changes only the keys it gives; 0 clears a font and a sound",
         std::string(kBounty) +
             "[FLOATTEXTTYPE=Bounty]\nLifeTime=5\nFont=0\nCreationSound=0\n[/FLOATTEXTTYPE]\n",
         {"   Loading FloatText-Type: Bounty", "    Font loaded: font.ttf,14", "    Sfx loaded: beep.wav",
          "   Loading FloatText-Type: Bounty"},
         [] {
             EXPECT_EQ(Text("Bounty").LifeTime, 5);
             EXPECT_EQ(Text("Bounty").FirstColor, (RGBAColour{255, 220, 0, 255}));
             EXPECT_EQ(Text("Bounty").Font, nullptr);
             EXPECT_EQ(Text("Bounty").CreationSound, nullptr);
         }},
    });
}

// Float-text types stay from one activation to the next: the font and the
// sound a row holds live on after the caches forgot them, and the next data's
// IDs come after the old ones.
TEST_F(FloatTextTypesTest, TypesOutliveTheDataReset) {
    // The ship class is there for contrast: the reset must remove it while the float-text type
    // stays.
    ReadText(std::string(kBounty) + "[SHIPCLASS=Scout]\n[/SHIPCLASS]\n");
    ResetData();
    // The font cache is empty now, so the font used below is kept alive by the row's own
    // reference.
    EXPECT_EQ(Font::Count, 0);
    EXPECT_EQ(ShipClassTypes::TypeCount(), 0);
    ASSERT_EQ(FloatTextTypes::TypeExists("bounty"), 1);
    const FloatTextRow& bounty = Text("Bounty");
    ASSERT_NE(bounty.Font, nullptr);
    // Measuring text and fetching the sheet show that the font's data is still usable, not merely
    // that the pointer is set.
    EXPECT_GT(bounty.Font->TextWidth("500 credits"), 0);
    EXPECT_NE(bounty.Font->Sheet(), nullptr);
    EXPECT_TRUE(Plays(bounty.CreationSound));

    // Sector stands first in the file but gets index 1, because Bounty already holds index 0 from
    // the earlier data. BOUNTY matches that row despite its case, so it is not logged as added,
    // and the log keeps the first spelling.
    WriteGameFile("Gamedata/Next.ini", "[FLOATTEXTTYPE=Sector]\n[/FLOATTEXTTYPE]\n"
                                       "[FLOATTEXTTYPE=BOUNTY]\nLifeTime=900\n[/FLOATTEXTTYPE]\n");
    EXPECT_EQ(PreLoadGameData("Next.ini", 2, 0), 1);
    EXPECT_EQ(LoadGameData("Next.ini", 2, 1, 0), 1);
    EXPECT_THAT(TakeLogLines(),
                ElementsAre("   FloatTextType added: Sector", "   Loading FloatText-Type: Sector",
                            "   Loading FloatText-Type: Bounty"));
    EXPECT_EQ(FloatTextTypes::GetTypeIndex("Bounty"), 0);
    EXPECT_EQ(FloatTextTypes::GetTypeIndex("Sector"), 1);
    EXPECT_EQ(Text("Bounty").LifeTime, 900);
    EXPECT_NE(Text("Bounty").Font, nullptr);
    EXPECT_EQ(Text("Bounty").FirstColor, (RGBAColour{255, 220, 0, 255}));
}

// A sound loaded before the sound device was opened again plays nothing; a
// later block that names it again loads it on the new device.
TEST_F(FloatTextTypesTest, ASoundOfAnEarlierDeviceIsSilentUntilLoadedAgain) {
    ReadText(kBounty);
    // Shows that the sound played on the first device, so that the silence checked below can only
    // come from the change of device.
    ASSERT_TRUE(Plays(Text("Bounty").CreationSound));
    ResetData();
    Sonomix::Shutdown();
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    // The row still holds its sound after the device was closed and reopened; cueing it must fail
    // quietly and yield no channel.
    EXPECT_FALSE(Plays(Text("Bounty").CreationSound));
    ReadText("[FLOATTEXTTYPE=Bounty]\nCreationSound=beep.wav\n[/FLOATTEXTTYPE]\n");
    EXPECT_TRUE(Plays(Text("Bounty").CreationSound));
}

} // namespace
