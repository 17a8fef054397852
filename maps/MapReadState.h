// What the MAP interpreter keeps between the lines of one file: the open
// section and its lists, counters, the objects under construction, the random
// generation's parameters and the particle emitters the block created (the
// linking at "[/MAP]" walks them). The gamedata reader makes one per file and
// drops it with the file, so a MAP block is always read within one file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TListArray.h"

class Camera;
class GameObject;
class Particle;
class ParticleEmitter;
class Player;
class Sector;
class ShipTradeOffer;
class Turret;

// The sections of a MAP block, by the value of MapReadState::Section.
enum MapSection : uint8_t {
    MapTopLevel = 0,
    MapShip = 1,
    MapStation = 2,
    MapCommodity = 3,
    MapCamera = 4,
    MapPlayer = 5,
    // A LoadOnly block skipped because the map is not the primary load.
    MapSkippedLoadOnly = 6,
    MapRandomShips = 7,
    MapRandomStations = 8,
    MapProjectile = 9,
    MapParticleEmitter = 10,
    MapPEDummy = 11,
    MapSectorGrid = 12,
    MapBGObject = 13,
    MapSpecialArea = 14,
    // An object section whose object the engine's caps refused: passed over
    // to its end line (SkippedKind, "=End").
    MapSkippedObject = 15,
};

// One entry of a Random block's "TypeList": a type ID and its chance.
struct MapRandomTypeEntry {
    std::string TypeID;
    int32_t Chance = 0;
};

// Entries a list could not take, beyond the few whose own warning is written:
// where they stand (the section, its lists and the objects they fill) and
// how many were passed over, for one line when the reading leaves that place.
struct MapSurplus {
    uint8_t Section = 0, List = 0, SubList = 0, SubSubList = 0;
    const void* Object = nullptr;
    const void* Turret = nullptr;
    int32_t Record = 0;
    // Counted over the whole section (records of their own, as tokens are)
    // rather than over one list.
    bool WholeSection = false;
    int32_t Shown = 0;
    int64_t Passed = 0;
    int32_t Depth = 0, Level = 0;
    // The line's text before and after the number.
    std::string Before, After;
};

struct MapReadState {
    uint8_t Section = MapTopLevel;
    // The lower-case key of the section MapSkippedObject passes over.
    std::string SkippedKind;
    // The list or record open inside the section, one inside that, and a
    // third level; their values belong to each section.
    uint8_t List = 0;
    uint8_t SubList = 0;
    uint8_t SubSubList = 0;
    // Entries stored so far in the open list (or the index of the open
    // waypoint or station event).
    int32_t EntryCount = 0;
    // The commodity type of a station's open CommodityInfo record, or the
    // offer type of its open ShipTradeOffer record.
    int32_t StationRecord = 0;
    // The open EmitType record of a particle emitter, from 0.
    int32_t EmitTypeIndex = 0;
    // The commodity type, fraction or ship demand of a sector's open record.
    int32_t SectorRecord = 0;
    // Whether the current ship's slots and cargo grid were emptied in its section.
    uint8_t SlotsResized = 0;
    uint8_t CargoResized = 0;
    MapSurplus Surplus;
    // Every emitter the block's ParticleEmitter sections made, in file order.
    TListArray<ParticleEmitter> BlockEmitterList{10};

    std::shared_ptr<GameObject> CurrentObject;
    std::shared_ptr<Turret> CurrentTurret;
    std::shared_ptr<ParticleEmitter> CurrentEmitter;
    // The particle being read: its place in the current emitter's list of
    // the open EmitType; -1 for none.
    int32_t CurrentParticle = -1;
    std::shared_ptr<Camera> CurrentCamera;
    std::shared_ptr<Player> CurrentPlayer;
    std::shared_ptr<Sector> CurrentSector;
    std::shared_ptr<ShipTradeOffer> CurrentOffer;

    // A Random block's parameters. They outlive the block and the linking:
    // each block starts from what the previous one of the file left.
    uint8_t RandomType = 0;
    int32_t RandomXPos = 0, RandomYPos = 0;
    int32_t RandomRadius = 0;
    int32_t RandomNum = 0;
    int32_t RandomStationRadius = 0;
    // None (every type of the kind draws) is not the same as a list that
    // "TypeList=New" opened and no known type joined yet.
    std::optional<std::vector<MapRandomTypeEntry>> RandomTypeList;
};
