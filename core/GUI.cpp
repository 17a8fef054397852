#include "core/GUI.h"

int ClearGUI() {
    // Widgets register here once the widget base exists; nothing is on screen before.
    return 1;
}
