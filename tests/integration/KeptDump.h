// A seeded run's dump against the one kept in tests/integration/fixtures (a
// regression guard: a changed dump is committed with the reason in its commit
// message). A differing dump is left in the temporary folder as
// <name>.actual.txt for a look at what moved.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline void ExpectKeptDump(const std::string& name, const std::string& dump) {
    const std::filesystem::path kept =
        std::filesystem::path(KV_TESTS_DIR) / "integration" / "fixtures" / (name + ".expected.txt");
    std::ifstream in(kept, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no kept dump " << kept;
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump, expected) << "kept dump: " << kept;
    if (dump != expected)
        std::ofstream(std::filesystem::temp_directory_path() / (name + ".actual.txt"), std::ios::binary) << dump;
}
