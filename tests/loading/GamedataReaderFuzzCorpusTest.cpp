// Replays the committed fuzz corpus through both reader passes, so every input
// that once mattered to the fuzzer is checked under the sanitizers on each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/GamedataReaderFuzzInput.h"
#include "loading/ModInfo.h"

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
}

} // namespace
