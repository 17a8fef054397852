/*
 * Turns parser findings into indented log lines and, for warnings and errors, a possible exit. The
 * two WarnUnknown functions build their text and pass it to LogParserWarning, which writes through
 * WriteIndented before it asks. That order matters, because a confirmed question ends the process
 * and its text sends the player to the logfile.
 */
#include "gamedata/GamedataLog.h"

#include <string>
#include <utility>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Process.h"

namespace {
GamedataQuestion question;

// StrictIni is read on every call, so a change of the setting takes effect at the next finding.
void AskWhetherToQuit(uint8_t fromStrictIni, std::string_view text) {
    // The hook is tested before the call because an empty std::function throws when called. With
    // StrictIni 1, errors (threshold 1) ask and warnings (threshold 2) stay silent.
    if (System.StrictIni >= fromStrictIni && question && question(text)) ExitProcess();
}

void WriteIndented(char fill, int32_t count, std::string_view text) {
    // The view borrows the by-value parameter fill, which lives until this function returns. Depth
    // 1 and level 2 give a count of 5, so a warning starts with ".....".
    std::string line = RepeatString(std::string_view(&fill, 1), count);
    line.append(text);
    WriteLog(line);
}
} // namespace

void SetGamedataQuestionHook(GamedataQuestion hook) {
    question = std::move(hook);
}

uint8_t GamedataWarning() {
    AskWhetherToQuit(2, "A line was found in gamedata, that may cause errors. See the logfile for more "
                        "information. Quit Kelvarine now?");
    return 1;
}

uint8_t GamedataError() {
    AskWhetherToQuit(1, "An error was found in gamedata. See the logfile for more information. Quit "
                        "Kelvarine now?");
    return 1;
}

void LogParserInfo(int32_t depth, int32_t level, std::string_view text) {
    WriteIndented(' ', depth + 2 + level, text);
}

void LogParserWarning(int32_t depth, int32_t level, std::string_view text, bool askQuit) {
    WriteIndented('.', depth + 2 + level, text);
    // Without askQuit the line is still logged, but even StrictIni 2 asks nothing.
    if (askQuit) GamedataWarning();
}

void LogParserError(int32_t depth, int32_t level, std::string_view text) {
    WriteIndented('-', depth + 2 + level, text);
    GamedataError();
}

void WarnUnknownLine(std::string_view line, int32_t depth, int32_t level) {
    LogParserWarning(depth, level,
                     "WARNING: Can't understand Line '" + std::string(line) + "'. Maybe it's broken?");
}

void WarnUnknownListEntry(std::string_view kindName, std::string_view entry, int32_t depth, int32_t level) {
    const std::string kind(kindName);
    LogParserWarning(depth, level,
                     "WARNING: Can't set " + kind + " '" + std::string(entry) + "'. " + kind + " not found.");
}
