// The process entry: start-up in its fixed order (settings, random seed, title,
// log, mod scan, the mod named on the command line), then the main loop of the
// state machine until a quit is requested, then shut-down.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ModInfo;

// The name given with a "loadmod" argument: only argument 1 is looked at (any
// case, so "-LOADMOD" and "/loadmod" work); the name is arguments 2 onward
// joined by single blanks. present is false when there is no such argument.
std::string LoadModArgumentName(const std::vector<std::string>& args, bool& present);

// The mod to start with: the one the "loadmod" argument names, or none (the
// activation then takes the first mod of the scan).
std::shared_ptr<ModInfo> SelectStartMod(const std::vector<std::string>& args);

// What the floors below ask of the program, registered before anything runs:
// the states' handlers, who answers the data findings' questions, where the
// current mod's resources are, which commodity columns the GUI overlay draws a
// held item from, which steps the world's objects run as their instruments.
// The test programs register the same.
void RegisterGameHooks();

// Runs the whole program with the process's arguments (argument 0 is the
// program path); returns the exit code: 0 after a quit, 1 when there is no mod
// to start or the window cannot open (said in an error box and on standard error).
int MainProgram(const std::vector<std::string>& args);

// After the main loop: the FMOD library, then the platform's audio module, so
// the sound device is closed when the process ends.
void CloseAudio();
