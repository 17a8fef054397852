// The log "logfile.txt" in the working folder, and the frame timing that scales
// every movement, timer and rate of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Creates "logfile.txt" anew (unless StrictIni is 255); true when it was opened.
bool OpenLog();
// Appends one line (low 8 bits of each character, then CR LF); false when
// logging is off. A line over 1,000 characters keeps its first 600 and last
// 200 with a mark of how many were cut between them.
bool WriteLog(std::string_view text);
void CloseLog();
// The last line given to WriteLog, also while logging is off: what a failed
// step tells the player in a box is the line the log holds for it.
const std::string& LastLogLine();

// What one frame adds to the game's timers at fTimeMult 1: every timer of the
// data counts in these units (milliseconds of a frame at the speed the game's
// timing was tuned for).
constexpr float kTimerStep = 14.428572f;

// Frame timing, measured once per main-loop iteration.
extern float fTimeMult;
// What this frame adds to the game's timers.
inline float FrameTimerStep() {
    return kTimerStep * fTimeMult;
}
extern int32_t LastFrameTime;
extern int32_t PreviousFrameTime;
extern int32_t MillisecondsPerFrame;
extern int32_t FrameNumber;
extern int32_t FpsFrameCount;
extern int32_t FpsWindowStart;
extern int32_t FramesPerSecond;

void UpdateFrameTiming();
void ResetFrameTimer();
