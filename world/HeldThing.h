// What the mouse holds in a landed ship's windows belongs to the HUD, above
// the world. The landed windows close through the world, so the HUD registers
// the step that hands a held thing back, and a window that closes runs it.
#pragma once

using HeldThingStep = void (*)();

// Sets the step; null for none.
void SetEndHeldThingStep(HeldThingStep step);
// Runs the registered step: whatever is held goes back and the drag ends.
// Nothing without one.
void EndHeldThing();
