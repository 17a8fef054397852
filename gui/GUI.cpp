/*
 * Empties the GUI through GUIObject::RemoveAll, which keeps the lists themselves.
 */
#include "gui/GUI.h"

#include "gui/GUIObject.h"

int ClearGUI() {
    GUIObject::RemoveAll();
    return 1;
}
