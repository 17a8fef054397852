// The block folder with the fixtures of the type tests copied in and the
// fraction types of "FactionTypes.ini" already read, as the fraction and
// reputation blocks expect to find them.
#pragma once

#include "loading/BlockTestSupport.h"

#include <filesystem>

class FractionFolderTest : public BlockFolderTest {
  protected:
    void SetUp() override {
        BlockFolderTest::SetUp();
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "types" / "fixtures", Root,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        ReadData("FactionTypes.ini");
    }
};
