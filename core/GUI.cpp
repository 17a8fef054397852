/*
 * Clears the GUI through GUIObject::RemoveAll and then answers 1.
 */
#include "core/GUI.h"

#include "core/GUIObject.h"

int ClearGUI() {
    GUIObject::RemoveAll();
    return 1;
}
