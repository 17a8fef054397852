// Replays the committed fuzz corpus through both reader passes, so every input
// that once mattered to the fuzzer is checked under the sanitizers on each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/AudioDriver.h"
#include "core/Settings.h"
#include "fuzz/GamedataReaderFuzzInput.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/Sonomix.h"

namespace {

TEST(GamedataReaderFuzzCorpus, EveryInputReadsThroughBothPasses) {
    const std::filesystem::path corpus = std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "corpus";
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        inputs.push_back(entry.path());
    ASSERT_GE(inputs.size(), 5u);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(gamedata_fuzz::ReadThroughBothPasses(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                       bytes.size()),
                  0);
        EXPECT_EQ(CurrentMod, nullptr);
    }
    CustomAudioDriver::SetDriver("None", {});
    Sonomix::Shutdown();
}

// The seeds reach the parsers, and the resource keys load the fuzz folder's
// image, font and sound: the fuzzer starts from inputs that store values.
TEST(GamedataReaderFuzzCorpus, TheSeedsStoreSettingsAndLoadTheFolderAssets) {
    SetDefaultSettings();
    auto read = [](const char* seed) {
        std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "corpus" / seed, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        gamedata_fuzz::ReadThroughBothPasses(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    read("general.ini");
    EXPECT_EQ(General.SaveGameFolder, "Saves/");
    EXPECT_EQ(General.SoundSpeed, 0);
    read("style.ini");
    EXPECT_NE(Style.DefaultFont, nullptr);
    EXPECT_NE(Style.WindowClose, nullptr);
    EXPECT_NE(Style.MainMenuDefaultClickSound, nullptr);
    EXPECT_EQ(Style.ButtonTextSpacing, 2147483647);
    CustomAudioDriver::SetDriver("None", {});
    Sonomix::Shutdown();
    SetDefaultSettings();
}

} // namespace
