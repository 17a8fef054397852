/*
 * Forwards questions about ships as a whole to one shared set of registered function pointers,
 * testing each before its call.
 */
#include "economy/Vessel.h"

namespace {
Vessel::Steps gSteps;
} // namespace

void Vessel::SetSteps(const Steps& steps) {
    // Replaces the whole set, so a step left out becomes null even if set before.
    gSteps = steps;
}

std::shared_ptr<Vessel> Vessel::Make(int32_t type, int32_t x, int32_t y) {
    return gSteps.Make ? gSteps.Make(type, x, y) : nullptr;
}

int32_t Vessel::Population() {
    return gSteps.Population ? gSteps.Population() : 0;
}

int32_t Vessel::FractionPopulation(int32_t fraction) {
    return gSteps.FractionPopulation ? gSteps.FractionPopulation(fraction) : 0;
}

void Vessel::ResetPopulationCounts() {
    if (gSteps.ResetPopulationTimers) gSteps.ResetPopulationTimers();
}

int32_t Vessel::NextDrawOrder() {
    return gSteps.NextDrawOrder ? gSteps.NextDrawOrder() : 0;
}
