// The benchmarks' own game folders: fresh, private and removed by their
// owners, so a run never reads or leaves data another run made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A new empty folder under the system's temporary folder, named prefix
// followed by a unique ending. A benchmark cannot run without its folder, so
// a failure ends the program.
inline std::filesystem::path MakeBenchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}
