/*
 * Holds one step for the whole program; a later registration replaces it.
 */
#include "world/HeldThing.h"

namespace {
HeldThingStep endHeldThing = nullptr;
} // namespace

void SetEndHeldThingStep(HeldThingStep step) {
    endHeldThing = step;
}

void EndHeldThing() {
    if (endHeldThing) endHeldThing();
}
