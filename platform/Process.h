// Process services: the heap in use and ending the process.
#pragma once

#include <cstdint>

// Bytes of heap memory allocated and not yet freed, for the "Memory: N bytes allocated" lines.
int64_t HeapBytesInUse();

// Runs fn when the process ends normally (after main returns or through ExitProcess).
void RegisterExitHandler(void (*fn)());

// Ends the process at once with exit code 0; the registered exit handlers (closing the log) still run.
[[noreturn]] void ExitProcess();
