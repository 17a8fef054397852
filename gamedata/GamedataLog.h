// What every reader of data files does with a finding: the log line, indented
// by include depth, and then the question whether to quit, which StrictIni
// decides. Nothing is counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Call after writing a warning line: with StrictIni 2 or more the player is asked
// whether to quit, and OK ends the process with exit code 0. Always 1 otherwise.
uint8_t GamedataWarning();
// The same after an error line, asking from StrictIni 1 on.
uint8_t GamedataError();

// Asks the player the question (an OK/Cancel box); true for OK, which quits.
using GamedataQuestion = std::function<bool(std::string_view question)>;
// The program sets the question at start-up; without one nothing is asked and
// reading goes on, as after Cancel.
void SetGamedataQuestionHook(GamedataQuestion question);

// Log lines of a parser, indented by depth + 2 + level repeats of " ", "." or "-".
void LogParserInfo(int32_t depth, int32_t level, std::string_view text);
// Writes the warning line and asks GamedataWarning.
void LogParserWarning(int32_t depth, int32_t level, std::string_view text, bool askQuit = true);
// Writes the error line and asks GamedataError.
void LogParserError(int32_t depth, int32_t level, std::string_view text);
// "WARNING: Can't understand Line '...'. Maybe it's broken?" and GamedataWarning.
void WarnUnknownLine(std::string_view line, int32_t depth, int32_t level);
// "WARNING: Can't set <kind> '<entry>'. <kind> not found." with GamedataWarning.
void WarnUnknownListEntry(std::string_view kindName, std::string_view entry, int32_t depth, int32_t level);
