// A game folder for the tests of the settings and fraction blocks: the reader's
// folder with a current mod, the block fixtures copied in, and real assets made
// by our own code: two PNG pictures in "Gfx/", a TrueType font, a WAV in "Sfx/".
#pragma once

#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "loading/GamedataReaderTestSupport.h"
#include "loading/SystemIni.h"
#include "platform/Image.h"
#include "platform/Sonomix.h"
#include "support/AudioAssets.h"

#include <filesystem>
#include <string>
#include <vector>

class BlockFolderTest : public GamedataFolderTest {
  protected:
    void SetUp() override {
        GamedataFolderTest::SetUp();
        SetDefaultSettings();
        System.StrictIni = 0; // the defaults ask on warnings; these tests read the log
        CopyFixture("blocks");
        WriteGameFile("Gfx/bar.png", EncodePNG(TPixmap::Filled(8, 4, 200, 10, 10)));
        WriteGameFile("Gfx/icon.png", EncodePNG(TPixmap::Filled(6, 6, 10, 200, 10)));
        // Any TrueType file serves: the tests only need one that loads at a size.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   Root / "Gfx" / "font.ttf");
        WriteGameFile("Sfx/beep.wav", MakeWav(MakeSineTone(440, 22050, 0.1, 1), 22050, 1));
        // Sounds need a device; OpenAL's null device mixes without one. Kept if
        // the environment already chose a driver.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    }

    void TearDown() override {
        SetDefaultSettings(); // drops the images, fonts and sounds the blocks loaded
        GamedataFolderTest::TearDown();
        CustomAudioDriver::SetDriver("None", {});
        Sonomix::Shutdown();
    }

    // Both passes over one file of the mod's "Gamedata/"; the log lines of the
    // content pass.
    std::vector<std::string> ReadData(const std::string& file) {
        EXPECT_EQ(PreLoadGameData(file, 2, 0), 1);
        TakeLogLines();
        EXPECT_EQ(LoadGameData(file, 2, 1, 0), 1);
        return TakeLogLines();
    }
};
