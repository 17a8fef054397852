// MUSIC blocks: tracks, volumes, flags, the next-song and fraction lists, and
// the warning for a song whose block names no track.
#include "loading/BlockTestSupport.h"

#include "audio/Music.h"
#include "types/FractionTypes.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Each test writes a Songs.ini, reads it through the loader and looks at the resulting rows of
// Music::Types, two of them also at the exact log. SetUp supplies calm.wav, the one track that can
// load; a missing track is tested by naming a file that is not written.
class MusicBlockTest : public BlockFolderTest {
  protected:
    // The base class is set up first, and then the sound is added, so that it is there before a
    // test reads any block.
    void SetUp() override {
        BlockFolderTest::SetUp();
        WriteGameFile("Sfx/calm.wav", MakeWav(MakeSineTone(220, 22050, 0.1, 1), 22050, 1));
    }
    // The index is used without a check, so the ID must belong to a song that is already in the
    // table.
    static const MusicRow& Row(const char* id) {
        return Music::Types[static_cast<size_t>(Music::GetTypeIndex(id))];
    }
};

// Indices follow block order: Calm 0, Battle 1, Silent 2, Untracked 3, and Pirates 0, Traders 1
// for the fractions. The list checks below depend on it.
TEST_F(MusicBlockTest, SongsFillTheirColumnsAndListsWithTheExactLogLines) {
    // Calm lists Battle before Battle's own block appears, and that must resolve without a
    // warning. Names are found in any case, as "calm" and "traders" show.
    WriteGameFile("Gamedata/Songs.ini", "[FRACTION=Pirates]\n[/FRACTION]\n"
                                        "[FRACTION=Traders]\n[/FRACTION]\n"
                                        "[MUSIC=Calm]\n"
                                        "Type = 257\n"
                                        "Track = calm.wav\n"
                                        "Volume = 0.5\n"
                                        "SpecialFlag = 3\n"
                                        "NextSongList = new\n"
                                        "Battle = 1, calm, Nowhere = 2\n"
                                        "NextSongList = End\n"
                                        "NextSongList = New\n"
                                        "Calm = 3\n"
                                        "NextSongList = END\n"
                                        "FractionList = New\n"
                                        "traders = 0, Aliens = 1\n"
                                        "FractionList = End\n"
                                        "Tempo = 3\n"
                                        "[/MUSIC]\n"
                                        "[MUSIC=Battle]\n"
                                        "Track = missing.ogg\n"
                                        "NextSongList = New\n"
                                        "Calm = 1\n"
                                        "NextSongList = End\n"
                                        "NextSongList = Reset\n"
                                        "FractionList = New\n"
                                        "FractionList = End\n"
                                        "FractionList = reset\n"
                                        "[/MUSIC]\n"
                                        "[MUSIC=Silent]\n"
                                        "Track = 0\n"
                                        "[/MUSIC]\n"
                                        "[MUSIC=Untracked]\n"
                                        "Type = 1\n"
                                        "[/MUSIC]\n");
    // The three songs without a playable track differ in the log. Battle names a file that fails
    // and gets an error, Silent says 0 and gets nothing, and only Untracked, which has no Track
    // line, gets the closing warning.
    EXPECT_THAT(
        ReadData("Songs.ini"),
        ElementsAre("   Loading Fraction: Pirates", "   Loading Fraction: Traders", "   Loading Music: Calm",
                    "    Music loaded: calm.wav", "    Loading NextSongList",
                    ".....WARNING: Can't set Music 'Nowhere' to NextSongList. Music not found.",
                    "    Loading NextSongList", "    Loading FractionList",
                    ".....WARNING: Can't set Fractionvalue of 'Aliens' on FractionList. Fraction not found.",
                    "....WARNING: Can't understand Line 'Tempo = 3'. Maybe it's broken?",
                    "   Loading Music: Battle", "----ERROR: Can't load Music: missing.ogg",
                    "    Loading NextSongList", "    Resetting NextSongList", "    Loading FractionList",
                    "    Resetting FractionList", "   Loading Music: Silent", "   Loading Music: Untracked",
                    "....WARNING: No Track loaded!"));

    const MusicRow& calm = Row("Calm");
    // The block says 257, which is $101; the column ends up with the low byte, 1.
    EXPECT_EQ(calm.Type, 1);
    EXPECT_NE(calm.Track, nullptr);
    EXPECT_FLOAT_EQ(calm.Volume, 0.5f);
    EXPECT_EQ(calm.SpecialFlag, 3);
    // A second list adds to the first; an entry without "=" lists with 0.
    EXPECT_THAT(calm.NextSongList, ElementsAre(3, 1, -1, -1));
    // -1 marks a fraction that is not listed, so the 0 given for Traders is a real entry and must
    // stay distinct from it.
    EXPECT_THAT(calm.FractionList, ElementsAre(-1, 0));
    EXPECT_EQ(calm.DefaultSongList, -1);

    const MusicRow& battle = Row("Battle");
    EXPECT_EQ(battle.Track, nullptr);
    // Reset leaves the list with no entries at all, unlike a list that was opened, which has one
    // per song with -1 for those not named.
    EXPECT_THAT(battle.NextSongList, IsEmpty());
    EXPECT_THAT(battle.FractionList, IsEmpty());
    EXPECT_FLOAT_EQ(battle.Volume, 1.0f);
}

TEST_F(MusicBlockTest, WithMusicOffNoTrackLoadsAndNoSongWarns) {
    // The switch has to be set before the file is read, because it decides at load time whether
    // calm.wav is opened. The file exists, so a null Track can come only from the switch.
    System.NoMusic = 1;
    WriteGameFile("Gamedata/Songs.ini",
                  "[MUSIC=Calm]\nTrack = calm.wav\n[/MUSIC]\n[MUSIC=Quiet]\n[/MUSIC]\n");
    EXPECT_THAT(ReadData("Songs.ini"), ElementsAre("   Loading Music: Calm", "   Loading Music: Quiet"));
    EXPECT_EQ(Row("Calm").Track, nullptr);
}

TEST_F(MusicBlockTest, ListsOpenedBeforeLaterSongsStayShortAndAreNeverReadBeyondTheirEnd) {
    // First is the sole song when its list is opened, so the list gets length 1 and the entry 2 at
    // index 0.
    WriteGameFile("Gamedata/Songs.ini", "[MUSIC=First]\nTrack = 0\nNextSongList = New\nFirst = 2\n"
                                        "NextSongList = End\n[/MUSIC]\n");
    ReadData("Songs.ini");
    // The lines below write to Types[1], which is the added song only if exactly one was there
    // before.
    ASSERT_EQ(Music::TypeCount(), 1);
    // A later mod's song makes the table longer than the list.
    Music::AddType("Second");
    Music::Types[1].Type = 1;
    // Any value other than the untouched -1 lists the song here, so 0 is enough to make Second a
    // candidate by default.
    Music::Types[1].DefaultSongList = 0;
    // Adding a song does not lengthen lists that already exist. Looking up Second, index 1, in
    // this list of one entry would read past its end.
    EXPECT_THAT(Music::Types[0].NextSongList, ElementsAre(2));
    // Not allowed by the short list, so the default list chooses it.
    EXPECT_EQ(Music::ChooseSong(0, ~0ULL, 0, {}), 1);
}

} // namespace
