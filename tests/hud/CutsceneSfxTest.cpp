// Cutscene sounds: how often they play, their fades, and their removal.
#include "CutsceneTestFixture.h"

#include "audio/AltSound.h"

namespace {

// Plays cutscene sounds inside a cutscene held open by a long Wait, because a sound can only be
// created while one runs. The tests create sounds directly and step them either with SoundFrame,
// which updates the sounds and then their channels, or with Update on one sound. The sounds sit in
// one static list, so TearDown empties it and lets the channels update once more before the base
// fixture cleans up.
class CutsceneSfxTest : public CutsceneTest {
  protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        const int32_t a = AddCutscene("A", {"Wait 100000"});
        AddSfx(a, "ping"); // no sound file: every play ends at its first update
        Cutscene::Start(a);
    }
    void TearDown() override {
        CutsceneSfx::KillAll();
        AltSound::UpdateAll();
        CutsceneTest::TearDown();
    }
    // One frame of sounds as the cutscene frame runs them.
    static void SoundFrame() {
        CutsceneSfx::UpdateAll();
        AltSound::UpdateAll();
    }
};

TEST_F(CutsceneSfxTest, ASoundPlaysItsRepeatsPlusOneTimesOrWithoutEnd) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {2, 3}, {-1, -1}};
    for (const auto& [repeats, plays] : cases) {
        SCOPED_TRACE(repeats);
        const auto sfx = CutsceneSfx::Create(0, "s", repeats);
        ASSERT_TRUE(sfx);
        int frames = 0;
        // With 2 repeats the third play ends the sound, Find then fails and the loop stops; the
        // limit of 100 frames is there for the endless case.
        for (; CutsceneSfx::Find("s") && frames < 100; ++frames)
            SoundFrame();
        if (plays < 0) {
            EXPECT_EQ(sfx->Repeats, CutsceneSfx::kEndless);
            EXPECT_TRUE(CutsceneSfx::Find("s")) << "still playing after 100 frames";
            EXPECT_GT(sfx->PlayCount, 10);
            CutsceneSfx::KillAll();
        } else {
            EXPECT_EQ(sfx->PlayCount, plays);
            EXPECT_EQ(sfx->Removed, 1);
        }
        EXPECT_EQ(CutsceneSfx::List.ItemCount, 0);
    }
}

TEST_F(CutsceneSfxTest, VolumePitchAndPanFadeOnTheClockAndReachTheChannel) {
    const auto sfx = CutsceneSfx::Create(0, "s", -1);
    sfx->FadeVolume(0, 1000);
    sfx->FadePitch(2, 500);
    sfx->FadePan(-1, 0); // no duration: at the next update
    // Both fades start from 1: after 250 of 1000 ms the volume is a quarter of the way to 0, and
    // after 250 of 500 ms the pitch is halfway to 2.
    now += 250;
    sfx->Update();
    EXPECT_FLOAT_EQ(sfx->Volume, 0.75f);
    EXPECT_FLOAT_EQ(sfx->Pitch, 1.5f);
    EXPECT_EQ(sfx->Pan, -1);
    ASSERT_TRUE(sfx->Channel);
    EXPECT_FLOAT_EQ(sfx->Channel->Volume, 0.75f);
    EXPECT_FLOAT_EQ(sfx->Channel->Pitch, 1.5f);
    EXPECT_EQ(sfx->Channel->Pan, -1);
    now += 750;
    sfx->Update();
    EXPECT_EQ(sfx->Volume, 0);
    EXPECT_EQ(sfx->Pitch, 2);
    sfx->SetVolume(0.5f);
    sfx->StopPitchFading();
    now += 100;
    sfx->Update();
    EXPECT_EQ(sfx->Volume, 0.5f);
    EXPECT_EQ(sfx->Pitch, 2);
}

TEST_F(CutsceneSfxTest, RemovingASoundStopsItsChannel) {
    const auto sfx = CutsceneSfx::Create(0, "s", -1);
    sfx->Update();
    // This second reference keeps the channel readable after the sound has let go of its own.
    const std::shared_ptr<AltSound> channel = sfx->Channel;
    ASSERT_TRUE(channel);
    Cutscene::ExecuteLine("SfxRemove s");
    EXPECT_EQ(channel->Stopped, 1);
    EXPECT_FALSE(sfx->Channel);
    EXPECT_EQ(CutsceneSfx::List.ItemCount, 0);
}

TEST_F(CutsceneSfxTest, SoundsAreFoundByTheirExactIDAndMadeOnlyInACutscene) {
    CutsceneSfx::Create(0, "Bell", 0);
    EXPECT_TRUE(CutsceneSfx::Find("Bell"));
    EXPECT_FALSE(CutsceneSfx::Find("bell"));
    Cutscene::End();
    EXPECT_EQ(CutsceneSfx::List.ItemCount, 0);
    EXPECT_EQ(CutsceneSfx::Create(0, "Bell", 0), nullptr);
}

} // namespace
