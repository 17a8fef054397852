// The data reset: every type table but the float texts emptied, the sounds,
// music and image and font caches dropped, the interface texts and key bindings
// fresh, and the loaded-block flags cleared. Clear the world first: its objects
// hold row indices of these tables.
#pragma once

#include <cstdint>

// Always 1.
uint8_t ResetData();

// Unloads the scenario and resets every type table.
void ClearWorldAndData();
