// The GUI as a whole: every widget of the screen and of the cameras.
#pragma once

// Removes every GUI widget (a scenario unloads, a map says "RESETGUI"). Always 1.
int ClearGUI();
