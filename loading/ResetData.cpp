/*
 * Empties the game-data type tables in one fixed run of calls, then brings the interface texts,
 * key bindings and cross tables into line and zeroes the loader's block flags. No step depends on
 * a result of the one before, so only the order matters. ClearWorldAndData puts the scenario
 * unload in front of that run.
 */
#include "loading/ResetData.h"

#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/CustomSound.h"
#include "core/FontCache.h"
#include "core/Gfx.h"
#include "core/Input.h"
#include "core/Language.h"
#include "loading/GamedataReader.h"
#include "loading/ScenInfo.h"
#include "types/ArmorTypes.h"
#include "types/BGObjectTypes.h"
#include "types/ColShapeTypes.h"
#include "types/CommodityTypes.h"
#include "types/CrossTables.h"
#include "types/CutsceneTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/MusicTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"
#include "types/WarheadTypes.h"

uint8_t ResetData() {
    ShipTypes::SetTypeCount(0, 0);
    TurretTypes::SetTypeCount(0, 0);
    StationTypes::SetTypeCount(0, 0);
    CommodityTypes::SetTypeCount(0, 0);
    BGObjectTypes::SetTypeCount(0, 0);
    FractionTypes::SetTypeCount(0, 0);
    ProjectileTypes::SetTypeCount(0, 0);
    ParticleEmitterTypes::SetTypeCount(0, 0);
    ParticleTypes::SetTypeCount(0, 0);
    ColShapeTypes::SetTypeCount(0, 0);
    ItemCategoryTypes::SetTypeCount(0, 0);
    SelectionGroupTypes::SetTypeCount(0, 0);
    ShipClassTypes::SetTypeCount(0, 0);
    ReputationTypes::SetTypeCount(0, 0);

    // The song and every effect instance must be gone before the sound caches
    // forget the sounds they play.
    Music::Stop();
    Music::SetTypeCount(0, 0);
    AltSound::StopAllSfx();
    CustomSound::ClearCaches();

    ArmorTypes::SetTypeCount(0, 0);
    HitTypes::SetTypeCount(0, 0);
    WarheadTypes::SetTypeCount(0, 0);
    ShipTradeOfferTypes::SetTypeCount(0, 0);
    EquipSlotTypes::SetTypeCount(0, 0);
    CutsceneTypes::SetTypeCount(0, 0);

    Font::Resize(0, false);
    Gfx::Resize(0, false);

    // SetDefaultSettings ends with the same two calls in the same order.
    Language::Init();
    InitKeyBindings();

    // Placed after the last SetTypeCount call, so the type counts are already zero when the cross
    // tables are resized.
    ResizeAllCrossTables();

    StyleBlockLoaded = 0;
    GeneralBlockLoaded = 0;
    FractionLoaded = 0;
    return 1;
}

// Unload has to run first, while the rows that world objects index still exist. It also resets
// CurrentScenario and CurrentMapFile, so no scenario is current afterwards.
void ClearWorldAndData() {
    ScenInfo::Unload();
    ResetData();
}
