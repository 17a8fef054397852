#include "types/DeathSequenceWords.h"

#include "core/Text.h"

#include <algorithm>
#include <string>

int32_t DeathSequenceWords::DeathSequenceCommand(std::string_view line) {
    const std::string word = Trim(GetField(line, 1, " "));
    for (size_t i = 0; i < kCommandWords.size(); ++i)
        if (EqualsNoCase(word, kCommandWords[i])) return static_cast<int32_t>(i + 1);
    return 0;
}

std::string DeathSequenceWords::DeathSequenceArg(std::string_view line, int32_t n) {
    // The arguments start where the command word would end in the line; the
    // stored lines are trimmed, so that is right after the word.
    const size_t wordLength = Trim(GetField(line, 1, " ")).size();
    const std::string rest = Trim(line.substr(std::min(wordLength, line.size())));
    return Trim(GetField(rest, n, ","));
}
