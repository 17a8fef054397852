/*
 * Closes a menu frame: the overlay is drawn after the widgets, so it lies on top, and the flip
 * comes last.
 */
#include "app/MenuWidgets.h"

#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/Settings.h"
#include "gui/GUIObject.h"
#include "gui/GUIOverlay.h"
#include "platform/Display.h"

void FinishMenuFrame() {
    GUIObject::UpdateAll(nullptr);
    GUIObject::DrawAll(nullptr);
    Music::Update();
    AltSound::UpdateAll();
    DrawGUIOverlay(0, 0, 0, 0);
    Flip(System.GlobalFlipMode);
}
