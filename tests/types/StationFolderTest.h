// The block folder with the fixtures of the type tests copied in and the types
// that station blocks refer to ("StationRefs.ini") already registered and read.
#pragma once

#include "loading/BlockTestSupport.h"
#include "types/StationTypes.h"

#include <filesystem>
#include <string>

class StationFolderTest : public BlockFolderTest {
  protected:
    void SetUp() override {
        BlockFolderTest::SetUp();
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "types" / "fixtures", Root,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        ReadData("StationRefs.ini");
    }

    static StationRow& Row(const char* id) {
        EXPECT_EQ(StationTypes::TypeExists(id), 1) << id;
        return StationTypes::Types[static_cast<size_t>(StationTypes::GetTypeIndex(id))];
    }

    // Both passes over text written as one file of the mod's "Gamedata/".
    std::vector<std::string> ReadText(const std::string& text) {
        WriteGameFile("Gamedata/Text.ini", text);
        return ReadData("Text.ini");
    }
};
