#include "types/DeathSequenceWords.h"

#include "core/Text.h"

#include <string>

int32_t DeathSequenceWords::DeathSequenceCommand(std::string_view line) {
    const std::string word = Trim(GetField(line, 1, " "));
    for (size_t i = 0; i < kCommandWords.size(); ++i)
        if (EqualsNoCase(word, kCommandWords[i])) return static_cast<int32_t>(i + 1);
    return 0;
}
