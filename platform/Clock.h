// The game's millisecond clock and the wall-clock date and time texts.
// All three can be scripted, so tests decide what time it is.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Milliseconds since the process started plus 1,000,000: timers that start at 0
// then never mistake the first moments of a run for "just now", and the value
// stays positive for more than three weeks of play.
int32_t Millisecs();
// Tests: the clock answers source() from now on; nullptr restores the real clock.
void SetClockSource(std::function<int32_t()> source);

// The local date as "DD Mon YYYY" with English month abbreviations, whatever the locale.
std::string CurrentDate();
// The local time as "HH:MM:SS".
std::string CurrentTime();
// Tests: the broken-down local time that CurrentDate and CurrentTime format; nullptr restores the real one.
void SetWallClockSource(std::function<std::tm()> source);
