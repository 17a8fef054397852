#include "loading/IniLine.h"

#include "core/Text.h"

std::string PrepareIniLine(std::string_view raw) {
    // The blank in front keeps the first ";"-field from skipping past a line
    // that starts with ";": its comment then leaves only that blank.
    const std::string line = " " + Trim(raw);
    return Trim(GetField(line, 1, ";"));
}

std::string IniKey(std::string_view line) {
    return Trim(GetField(line, 1, "="));
}

std::string IniValue(std::string_view line) {
    return Trim(GetField(line, 2, "="));
}
