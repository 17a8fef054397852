// The music manager: songs chosen by danger, sector flags and fractions, fades
// on the scripted clock, silences and volumes.
#include "audio/Music.h"

#include "audio/AltSound.h"
#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Sector.h"
#include "loading/ResetData.h"
#include "platform/Clock.h"
#include "types/FractionTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <gtest/gtest.h>

namespace {

// Exercises the music manager on a scripted clock: a fixture builds a four-song table and a
// camera, the tests set a threat level, sector, fraction or song list, and a frame or a direct
// call shows which song results and how loud it is. Music keeps its state in statics, so SetUp
// fills the table afresh and TearDown undoes what a test leaves behind. The enumerators are
// indices into Music::Types and must keep the order of the rows in SetUp.
enum Song : int32_t { Calm, Fight, Boss, Anthem };

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests change SlowMotion and SectorsActive, so the whole struct is kept and put back in
        // TearDown.
        savedGeneral = General;
        // Without audio every song instance plays until it is stopped.
        CustomAudioDriver::SetDriver("None", {});
        // The lambda reads the fixture's own now, so TearDown has to unhook it before the fixture
        // is gone.
        SetClockSource([this] { return now; });
        SeedRnd(1234);
        fTimeMult = 1;
        CurrentGameState = GameState::Game;
        struct Row {
            const char* id;
            uint8_t type;
            int32_t defaultSongList;
        };
        // Type is a bit mask with one bit per danger level: ChooseSong(1, ...) looks for 1 << 1 =
        // 2, which is Fight. A DefaultSongList of -1 keeps Anthem out of the default choice
        // although it carries the calm bit.
        const Row rows[] = {{"Calm", 1, 0}, {"Fight", 2, 0}, {"Boss", 4, 1}, {"Anthem", 1 | 32, -1}};
        Music::SetTypeCount(0, 1);
        for (const Row& row : rows) {
            Music::AddType(row.id);
            MusicRow& song = Music::Types.back();
            song.Type = row.type;
            song.DefaultSongList = row.defaultSongList;
            song.Track = std::make_shared<CustomSound>();
        }
        camera = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    }
    void TearDown() override {
        Music::Stop();
        Music::SetTypeCount(0, 1);
        // These indices outlive the song table, so emptying it is not enough: a pending choice
        // would leak into the next test.
        Music::MusicNextIndex = Music::MusicLastStarted = -1;
        Music::MusicSilenceTimer = 0;
        // The head is taken on each pass because the loop ends only once Remove has shortened the
        // list to nothing.
        while (AltSound::AltSoundList.ItemCount > 0) {
            auto sound = AltSound::AltSoundList.Items[0];
            sound->Kill();
            sound->Remove();
        }
        Camera::CameraList.Clear();
        Camera::CameraCount = 0;
        Player::PlayerList.Clear();
        Fraction::SetTypeCount(0, 1);
        General = savedGeneral;
        CurrentGameState = GameState::Start;
        SetClockSource(nullptr);
    }

    // One frame 100 ms after the last.
    void Frame(int32_t ms = 100) {
        // Time moves before the update, so Frame(0) lets the manager see a changed input without
        // advancing a fade.
        now += ms;
        Music::Update();
    }
    // The -1 tells "no song" from a song faded down to 0.
    float SongVolume() const { return Music::MusicCurrentSound ? Music::MusicCurrentSound->Volume : -1.0f; }

    GeneralSettings savedGeneral;
    int32_t now = 1000000;
    std::shared_ptr<Camera> camera;
};

TEST_F(MusicTest, DangerFadesTheCalmSongOutAndCutsToTheBossSong) {
    Frame();
    ASSERT_EQ(Music::MusicCurrentIndex, Calm);
    EXPECT_FLOAT_EQ(SongVolume(), 1) << "an idle manager fades in at full level at once";

    camera->ThreatLevel = 2000;
    // Starts the fade at the present time. Half the volume is left after 750 ms, so the fade takes
    // 1500 ms, and the later 751 ms step lands at 1501, just past its end.
    Frame(0);
    Frame(750);
    EXPECT_EQ(Music::MusicCurrentIndex, Calm);
    EXPECT_NEAR(SongVolume(), 0.5, 1e-3);
    EXPECT_EQ(Music::MusicNextIndex, Fight);
    camera->ThreatLevel = 0; // the choice made holds until it starts
    Frame(751);
    EXPECT_EQ(Music::MusicCurrentIndex, Fight);
    EXPECT_FLOAT_EQ(SongVolume(), 1);

    camera->ThreatLevel = 2000;
    Frame();
    camera->ThreatLevel = 1000; // changes nothing
    Frame();
    EXPECT_EQ(Music::MusicCurrentIndex, Fight);

    camera->ThreatLevel = 5000; // Boss's transition value 1 is a hard cut
    Frame();
    EXPECT_EQ(Music::MusicCurrentIndex, Boss);
    EXPECT_FLOAT_EQ(SongVolume(), 1);
    EXPECT_EQ(Music::MusicLastStarted, Boss);
}

TEST_F(MusicTest, ASongThatKeepsPlayingInTheGameIsNeverReplaced) {
    ASSERT_EQ(Music::Play(Anthem), 1);
    for (float threat : {0.0f, 2000.0f, 7000.0f}) {
        camera->ThreatLevel = threat;
        Frame();
        EXPECT_EQ(Music::MusicCurrentIndex, Anthem);
    }
    // Once it ends the situation decides again.
    Music::MusicCurrentSound->Kill();
    // The threat is still 7000 from the last pass of the loop, hence Boss and not Calm.
    Frame();
    EXPECT_EQ(Music::MusicCurrentIndex, Boss);
}

TEST_F(MusicTest, NoSongStartsDuringASilenceAndThePendingChoiceIsDropped) {
    EXPECT_FLOAT_EQ(Music::AddSilence(100), 100);
    // Six frames use up 6 * 14.43 = 86.58 of the 100; the seventh reaches 101.01 and lets a song
    // start.
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        EXPECT_FALSE(Music::IsPlaying());
        EXPECT_EQ(Music::MusicNextIndex, -1);
    }
    Frame(); // 7 frames of 14.43 ms of game time
    EXPECT_EQ(Music::MusicCurrentIndex, Calm);
}

TEST_F(MusicTest, FadesRunOnTheClockAndSlowMotionOverridesThem) {
    ASSERT_EQ(Music::Play(Calm), 1);
    Music::Stop();
    ASSERT_EQ(Music::FadeIn(Calm, 1000), 1);
    CurrentGameState = GameState::CutsceneState; // no choice: only the fade runs
    Frame(250);
    EXPECT_NEAR(SongVolume(), 0.25, 1e-3);
    Music::Types[Calm].Volume = 0.8f;
    // Halfway through the 1000 ms fade the level is 0.5, times the song's new volume of 0.8 gives
    // 0.4.
    Frame(250);
    EXPECT_NEAR(SongVolume(), 0.4, 1e-3);
    General.SlowMotion = 0.5f;
    // No time passes here, so the drop from 0.4 to 0.2 comes from SlowMotion alone.
    Frame(0);
    EXPECT_NEAR(SongVolume(), 0.2, 1e-3);
    Music::FadeOut(0);
    Frame(0);
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_EQ(Music::MusicCurrentIndex, -1);

    EXPECT_EQ(Music::FadeIn(Calm + 10, 100), 0);
    Music::Types[Calm].Track.reset();
    EXPECT_EQ(Music::FadeIn(Calm, 100), 0) << "no track";
    System.NoMusic = 1;
    EXPECT_EQ(Music::Play(Fight), 0);
    // TearDown restores General but not System, so the flag must be cleared here.
    System.NoMusic = 0;
}

TEST_F(MusicTest, SectorFlagsAndThePlayersFractionsNarrowTheChoice) {
    Fraction::SetTypeCount(2, 1);
    Fraction::Types[1].SectorDominationMusicFlags = 1 << 3;
    General.SectorsActive = 1;
    Music::AddType("PirateCalm");
    MusicRow& pirate = Music::Types.back();
    pirate.Type = 1;
    pirate.DefaultSongList = 0;
    // SpecialFlag is a bit number: 2 is admitted by the sector's mask 1 << 2.
    pirate.SpecialFlag = 2;
    pirate.FractionList = {-1, 0};
    pirate.Track = std::make_shared<CustomSound>();
    camera->CurrentSector = std::make_shared<Sector>();
    camera->CurrentSector->CustomMusicFlags2 = 1 << 2;
    auto player = Player::Create(nullptr);
    player->Fraction = 1;

    // Calm is a calm song too, so repeated choices show that the flags decide and not a lucky
    // draw.
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(Music::MusicCurrentIndex, 4);
        Music::Stop();
    }
    // The sector's flags no longer admit it: a faded change to Calm follows.
    Music::Play(4);
    camera->CurrentSector->CustomMusicFlags2 = ~0ULL;
    // The value 1 holds only bit 0, which shuts out song 4 with its bit 2.
    camera->CurrentSector->CustomMusicFlags = 1;
    Frame();
    EXPECT_EQ(Music::MusicFadeDirection, -1);
    EXPECT_EQ(Music::MusicNextIndex, Calm);
    player->Fraction = 0;
    // Entry 0 of song 4's FractionList is -1 and entry 1 is 0, so fraction 0 is the one refused.
    // Calm was given no list here and matches.
    EXPECT_EQ(Music::MatchesFractions(4, {1, 0}), 0);
    EXPECT_EQ(Music::MatchesFractions(Calm, {1, 0}), 1);
}

TEST_F(MusicTest, NextSongListsNarrowTheChoiceAndFallBackToTheDefaultList) {
    Music::Types[Calm].NextSongList = {-1, -1, 3}; // only Boss, which is no calm song
    EXPECT_EQ(Music::ChooseSong(0, ~0ULL, Calm, {}), Calm);
    EXPECT_EQ(Music::ChooseSong(2, ~0ULL, Calm, {}), Boss);
    EXPECT_EQ(Music::ChooseSong(1, ~0ULL, 99, {}), Fight) << "an index that is no song reads as none";
    Music::Types[Calm].DefaultSongList = -1;
    // Anthem has the calm bit as well, but its default list is also -1, so no candidate is left.
    EXPECT_EQ(Music::ChooseSong(0, ~0ULL, Calm, {}), -1);
}

TEST_F(MusicTest, TheIndicesSurviveADataResetAndAreReadAsNoneOnTheNewTable) {
    Frame();
    ASSERT_EQ(Music::MusicLastStarted, Calm);
    camera->ThreatLevel = 2000;
    Frame();
    ASSERT_EQ(Music::MusicNextIndex, Fight);
    ResetData();
    EXPECT_FALSE(Music::IsPlaying());
    EXPECT_EQ(Music::TypeCount(), 0);
    EXPECT_EQ(Music::MusicNextIndex, Fight);
    EXPECT_EQ(Music::MusicLastStarted, Calm);
    // The table is empty while both indices still hold old values, so the update must not look
    // them up.
    EXPECT_EQ(Music::Update(), 0);

    Music::AddType("Only");
    Music::Types[0].Type = 2;
    Music::Types[0].Track = std::make_shared<CustomSound>();
    Music::Types[0].DefaultSongList = 0;
    // The pending Fight is index 1, which a table of one song lacks, so a new choice is made. Type
    // 2 is the bit Fight carried and suits the threat of 2000 set earlier.
    Frame();
    EXPECT_EQ(Music::MusicCurrentIndex, 0);
}

} // namespace
