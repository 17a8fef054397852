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

uint8_t ValueToByte(std::string_view value) {
    return static_cast<uint8_t>(StrToInt(value) & 0xFF);
}

std::array<uint8_t, 4> ValueToColor(std::string_view value) {
    std::array<uint8_t, 4> color{};
    for (int i = 0; i < 4; ++i)
        color[static_cast<size_t>(i)] = ValueToByte(GetField(value, i + 1, ","));
    return color;
}

bool IsBlockEndKey(std::string_view key, std::string_view endLine) {
    return EqualsNoCase(key, endLine);
}
