// Replays the committed corpus of the world frames fuzzer over the built
// sample game, so every map that once mattered to it is played under the
// sanitizers on each run, and checks that each seed still reaches what it
// was written for: a seed whose map no longer makes its objects would keep
// the fuzzer away from the frames it is meant to start from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "fuzz/WorldFramesFuzzInput.h"
#include "world/Player.h"

#include "BuiltGameCopy.h"

namespace {

struct SeedReach {
    int32_t Objects, Ships, Shots;
};

TEST(WorldFramesFuzzCorpus, EverySeedPlaysItsWorldAndLeavesNothingBehind) {
    const std::map<std::string, SeedReach> reach{
        {"sample-map.ini", {20, 10, 0}},
        {"missiles.ini", {4, 2, 2}},
        {"general-extremes.ini", {2, 2, 0}},
        {"areas.ini", {3, 1, 0}},
        {"ships-holding-each-other.ini", {3, 3, 0}},
    };
    const std::string folder = GetGameFolder();
    world_fuzz::SampleGame& game = world_fuzz::SampleGame::Get(BuiltGameFolder());
    ASSERT_TRUE(game.Ready()) << "the built sample game folder did not start a new game";
    const std::filesystem::path corpus = std::filesystem::path(KV_SOURCE_DIR) / "fuzz" / "world-corpus";
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++seeds;
        const auto expected = reach.find(name);
        ASSERT_NE(expected, reach.end()) << "a seed without its expectation here";
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const world_fuzz::Outcome out = game.Play(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(out.Ran);
        EXPECT_GE(out.Objects, expected->second.Objects);
        EXPECT_GE(out.MostShips, expected->second.Ships);
        EXPECT_GE(out.MostShots, expected->second.Shots);
        EXPECT_EQ(GameObject::AllObjectList.ItemCount, 0);
        EXPECT_EQ(Player::PlayerList.ItemCount, 0);
    }
    EXPECT_EQ(seeds, reach.size());
    // A type block is not played: it would change the types of every later input.
    const std::string typed = "[SHIPTYPE=x]\n[/SHIPTYPE]\n[MAP=m]\n[/MAP]\n";
    EXPECT_FALSE(game.Play(reinterpret_cast<const uint8_t*>(typed.data()), typed.size()).Ran);
    SetGameFolder(folder);
}

} // namespace
