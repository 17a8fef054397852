#include "gamedata/IniLine.h"

#include "core/Text.h"

std::string PrepareIniLine(std::string_view raw) {
    // Everything from the first ";" on is comment, also at the start of a line.
    return Trim(raw.substr(0, raw.find(';')));
}

std::string IniKey(std::string_view line) {
    return Trim(GetField(line, 1, "="));
}

std::string IniValue(std::string_view line) {
    return Trim(GetField(line, 2, "="));
}

bool IsBlockEndKey(std::string_view key, std::string_view endLine) {
    return EqualsNoCase(key, endLine);
}
