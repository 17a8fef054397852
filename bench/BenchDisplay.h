// The drawing benchmarks' window: one 800 x 600 display for the whole run,
// opened by the first of them that needs it and kept by the others.
#pragma once

#include "platform/Display.h"

inline bool OpenBenchDisplay() {
    if (DisplayIsOpen() && DisplayPixelWidth() == 800 && DisplayPixelHeight() == 600) return true;
    SetGraphicsDriver(kDriverOpenGL);
    return OpenDisplay(800, 600, 32, 60);
}
