// Reading the game's log back in tests: its lines without the CR LF ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Every line of the file that ends with CR LF, in order; a last line without
// its end is left out. lastEnd receives the offset after the last CR LF.
std::vector<std::string> ReadLogLines(const std::filesystem::path& file, size_t* lastEnd = nullptr,
                                      size_t* size = nullptr);
