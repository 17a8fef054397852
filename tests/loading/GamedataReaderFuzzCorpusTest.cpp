// Replays the committed fuzz corpus through both reader passes, so every input
// that once mattered to the fuzzer is checked under the sanitizers on each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/AudioDriver.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "fuzz/GamedataReaderFuzzInput.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/Files.h"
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

// Inputs the fuzzer read one after another in one process, each clean
// alone: what one leaves in the world the next one's reset must free, or
// LeakSanitizer reports it when this test's process ends.
TEST(GamedataReaderFuzzCorpus, InputsReadOneAfterAnotherLeaveNothingBehind) {
    const std::filesystem::path chained = std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "chained";
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(chained))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_EQ(inputs.size(), 4u);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        gamedata_fuzz::ReadThroughBothPasses(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    CustomAudioDriver::SetDriver("None", {});
    Sonomix::Shutdown();
}

// Each seed reaches the blocks and map sections it was written for: a block
// left open swallows every later line into its own parser, and the fuzzer
// would never start from the rest.
TEST(GamedataReaderFuzzCorpus, EachSeedReachesWhatItWasWrittenFor) {
    struct Seed {
        const char* File;
        std::vector<std::string> Lines; // each found in some log line
    };
    const Seed seeds[] = {
        {"map.ini",
         {"Loading Particle-Type: dot", "Loading BGObject: Rock", "Loading Fraction: Free",
          "Loading Reputation: Fame", "Loading ParticleEmitter-Type: puff", "Loading map: seed",
          "Loading SpecialArea: BGObjectGenerator, a", "Loading Player: p"}},
        {"map-commodity.ini",
         {"Loading Commoditytype: crate", "Loading Commoditytype: cells", "Loading map: seed",
          "Loading Commodity: crate, c1", "Loading SpecialArea: CommodityGenerator, g"}},
        {"map-ship.ini",
         {"Loading Shiptype: Skiff", "Loading map: seed", "Loading Ship: Skiff, a",
          "Loading Ship: Skiff, b"}},
        {"map-projectile.ini",
         {"Loading Projectiletype: Bolt", "Loading Projectiletype: Beam", "Loading map: seed",
          "Loading Projectile: Bolt, p1", "Loading Projectile: Beam, p2"}},
        {"ship-types.ini",
         {"Loading EquipSlotType: gun", "Loading HitType: burn", "Loading Shiptype: Raider",
          "Loading ShipTradeOffer: Sale"}},
        {"effects.ini",
         {"Loading ArmorType: Shield", "Loading ColShape: Dot", "Loading WarheadType: Laser",
          "Loading HitType: Heavy", "Loading ParticleEmitter-Type: sparks", "Loading Particle-Type: spark",
          "Loading BGObject: Rock", "Loading FloatText-Type: Bounty"}},
        {"station-types.ini", {"Loading Stationtype: Mine", "Loading Stationtype: Dock"}},
        {"comtypes.ini",
         {"Loading Commoditytype: Ore", "Loading Commoditytype: Gun", "Loading Commoditytype: Cells"}},
        {"type-keys.ini",
         {"Loading Fraction: Traders", "Loading Reputation: Honour", "Loading Music: Calm",
          "Loading ShipClass: Scout"}},
    };
    const std::filesystem::path& folder = gamedata_fuzz::FuzzFolder();
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.File);
        std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "corpus" / seed.File,
                         std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        SetGameFolder(folder.string());
        ASSERT_TRUE(OpenLog());
        gamedata_fuzz::ReadThroughBothPasses(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        CloseLog();
        std::ifstream logFile(folder / "logfile.txt", std::ios::binary);
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        for (const std::string& line : seed.Lines)
            EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line << "\n" << log;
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
