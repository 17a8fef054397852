// The line rules every line-oriented file shares (the gamedata files,
// "system.ini", "modinfo.ini", "sceninfo.ini", the options file): ";" starts a
// comment anywhere, lines are trimmed, the key is the first and the value the
// second "="-field.
#pragma once

#include <string>
#include <string_view>

// The line trimmed, cut at its first ";" and trimmed again; "" for a comment line.
std::string PrepareIniLine(std::string_view raw);
// The trimmed text before the first "=" (runs of "=" count as one separator).
std::string IniKey(std::string_view line);
// The trimmed second "="-field; text after a further "=" is ignored.
std::string IniValue(std::string_view line);
