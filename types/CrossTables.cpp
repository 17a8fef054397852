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
}
