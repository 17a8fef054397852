// The steps the whole-game tests share to run the game inside the test
// process as the main program runs it: forget what an earlier test left,
// start up in the current game folder, end again; and a wall clock that
// stands still at a date the test names.
#pragma once

// What a new process has before its start-up: no mods and no current mod,
// the state machine at its start, no input held, the data reader's per-line
// hook quiet (no loading screen between lines) and no scripted answers left
// for message boxes.
void ResetGameProcess();

// Start-up as the main program does it in the current game folder: the
// defaults with the display size left to the data, the folder's
// "system.ini", the log and the mod scan. Call through ASSERT_NO_FATAL_FAILURE.
void StartUpAsTheProgramDoes();

// The end of a test's game: the world first, so areas and the objects they
// hold let go of each other, then the state left as the program leaves it,
// the windows, the data reader's hook, input, mods and scenario forgotten and
// the log closed. The clocks stay the caller's.
void EndGameProcess();

// The wall clock stands at the local date and time (month 1 to 12) until
// SetWallClockSource(nullptr).
void ScriptWallClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
