/*
 * Runs the resize step of eleven type tables in a fixed order, then the steps that other code has
 * registered, so that columns indexed by another table's rows match its row count.
 */
#include "types/CrossTables.h"

#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/MusicTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"
#include "types/WarheadTypes.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<CrossTableResizeStep>& RegisteredSteps() {
    // A function-local static is built on first use, so a step can be registered even while other
    // source files are still initialising their globals.
    static std::vector<CrossTableResizeStep> steps;
    return steps;
}
} // namespace

void RegisterCrossTableResize(CrossTableResizeStep step) {
    std::vector<CrossTableResizeStep>& steps = RegisteredSteps();
    // Null is dropped here, which lets ResizeAllCrossTables call the entries untested.
    if (step != nullptr && std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
}

void ResizeAllCrossTables() {
    StationTypes::ResizeCrossTables();
    ShipTypes::ResizeCrossTables();
    ShipTradeOfferTypes::ResizeCrossTables();
    CommodityTypes::ResizeCrossTables();
    SelectionGroupTypes::ResizeCrossTables();
    WarheadTypes::ResizeCrossTables();
    HitTypes::ResizeCrossTables();
    ReputationTypes::ResizeCrossTables();
    FractionTypes::ResizeCrossTables();
    TurretTypes::ResizeCrossTables();
    MusicTypes::ResizeCrossTables();
    for (const CrossTableResizeStep step : RegisteredSteps())
        step();
}
