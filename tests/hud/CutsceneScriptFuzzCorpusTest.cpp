// Replays the committed corpus of the cutscene script fuzzer, so every script
// that once mattered to it is played under the sanitizers on each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/CutsceneScriptFuzzInput.h"

namespace {

TEST(CutsceneScriptFuzzCorpus, EveryInputPlaysAndLeavesNoCutsceneBehind) {
    const std::filesystem::path corpus = std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "cutscene-corpus";
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        inputs.push_back(entry.path());
    ASSERT_GE(inputs.size(), 4u);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(cutscene_fuzz::PlayScript(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        EXPECT_EQ(Cutscene::Current, -1);
        EXPECT_EQ(CutsceneGfx::List.ItemCount, 0);
        EXPECT_EQ(Cutscene::TypeCount(), 0);
    }
}

} // namespace
