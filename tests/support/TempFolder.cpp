/*
 * Makes a temporary folder with mkdtemp and reads and writes files below it; the derived class
 * swaps the global game folder and puts the earlier one back before the base destructor deletes
 * the tree.
 */
#include "support/TempFolder.h"

#include "platform/Files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern is a real path only after it
    // succeeds.
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (Made()) std::filesystem::remove_all(root_, ignored);
}

void TempFolder::Put(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
}

std::string TempFolder::Slurp(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TempGameFolder::TempGameFolder(const std::string& prefix) : TempFolder(prefix), previous_(GetGameFolder()) {
    SetGameFolder(Root().string());
}

TempGameFolder::~TempGameFolder() {
    SetGameFolder(previous_);
}
