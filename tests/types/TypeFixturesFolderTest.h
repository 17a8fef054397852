// The block folder with the fixtures of the type tests (tests/types/fixtures/)
// copied in, for the tests of the type blocks.
#pragma once

#include "loading/BlockTestSupport.h"

#include <filesystem>

class TypeFixturesFolderTest : public BlockFolderTest {
  protected:
    void SetUp() override {
        BlockFolderTest::SetUp();
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "types" / "fixtures", Root,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // The row of the type with that ID in Kind's table.
    template <class Kind> static const auto& RowOf(const char* id) {
        return Kind::Types[static_cast<size_t>(Kind::GetTypeIndex(id))];
    }
};
