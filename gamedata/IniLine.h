// The line rules every line-oriented file shares (the gamedata files,
// "system.ini", "modinfo.ini", "sceninfo.ini", the options file): ";" starts a
// comment anywhere, lines are trimmed, the key is the first and the value the
// second "="-field. The value forms every reader shares (bytes, colours,
// ranges) come with them.
#pragma once

#include "core/ValueForms.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The line trimmed, cut at its first ";" and trimmed again; "" for a comment line.
std::string PrepareIniLine(std::string_view raw);
// The trimmed text before the first "=" (runs of "=" count as one separator).
std::string IniKey(std::string_view line);
// The trimmed second "="-field; text after a further "=" is ignored.
std::string IniValue(std::string_view line);

// The names the block parsers use for the same two rules.
// Field 1 of the line at "=", trimmed.
inline std::string LineKey(std::string_view line) {
    return IniKey(line);
}
// Field 2 of the line at "=", trimmed ("" when there is none).
inline std::string LineValue(std::string_view line) {
    return IniValue(line);
}
// True when key is the block's end line (for example "[/ITEMCATEGORY]"), ignoring case.
bool IsBlockEndKey(std::string_view key, std::string_view endLine);
