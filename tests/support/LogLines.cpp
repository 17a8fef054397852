/*
 * Splits a log file into its finished lines and can report where the last of them ends beside the
 * file's size, so that a caller can spot an unfinished tail.
 */
#include "support/LogLines.h"

#include <fstream>
#include <iterator>

std::vector<std::string> ReadLogLines(const std::filesystem::path& file, size_t* lastEnd, size_t* size) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (lastEnd) *lastEnd = start;
    if (size) *size = bytes.size();
    return lines;
}
