// Random blocks of a MAP block: ships or stations of types drawn by chance,
// made at the block's "Random=End" line. The block's parameters live in the
// file's MapReadState and carry over to the next block of the file. The draws
// come in a fixed order, which is part of how a seeded map plays: per object
// the type, then the object's own creation, then its placement.
#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Text.h"
#include "core/ValueForms.h"
#include "economy/Station.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"
#include "ships/Ship.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// MapReadState::List inside a Random block.
constexpr uint8_t kTypeList = 1;

// One block makes at most this many objects: a map asking for billions
// would otherwise never finish loading.
constexpr int32_t kMaxRandomObjects = 100000;

// What differs between the ship and the station block.
struct RandomKind {
    bool Ships;
    uint8_t (*TypeExists)(std::string_view id);
    int32_t (*GetTypeIndex)(std::string_view id);
    int32_t (*TypeCount)();
    const std::string& (*TypeID)(int32_t row);
    int32_t (*RandomDefault)(int32_t row);
    const char* TypeWord; // in the unknown-type warning
};

const RandomKind kShipKind{true,
                           &Ship::TypeExists,
                           &Ship::GetTypeIndex,
                           &Ship::TypeCount,
                           &Ship::TypeID,
                           [](int32_t row) { return Ship::RowOrEmpty(row).RandomDefault; },
                           "Shiptype"};
const RandomKind kStationKind{false,
                              &Station::TypeExists,
                              &Station::GetTypeIndex,
                              &Station::TypeCount,
                              &Station::TypeID,
                              [](int32_t row) { return Station::RowOrEmpty(row).RandomDefault; },
                              "Stationtype"};

// A chance below 0 is never drawn.
int64_t DrawnChance(int32_t chance) {
    return std::max(chance, 0);
}

void RandomSectionReadTypeListLine(const MapLine& line, MapReadState& st, const RandomKind& kind, int32_t depth) {
    if (line.KeyIs("typelist") && line.ValueIs("end")) {
        st.List = 0;
        return;
    }
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [id, value] = MapPartPair(part);
        if (id.empty()) return;
        if (kind.TypeExists(id) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set Random-" + std::string(kind.TypeWord) + ": '" + id +
                                 "'. Type not found");
            continue;
        }
        int32_t chance = StrToInt(value);
        if (chance == 0) chance = kind.RandomDefault(kind.GetTypeIndex(id));
        if (!st.RandomTypeList) st.RandomTypeList.emplace();
        st.RandomTypeList->push_back({id, chance});
    }
}

// The entry whose run of numbers holds r (from 1): s <= r < s + chance.
const MapRandomTypeEntry* PickEntry(const std::vector<MapRandomTypeEntry>& list, int64_t r) {
    int64_t s = 1;
    for (const MapRandomTypeEntry& entry : list) {
        const int64_t chance = DrawnChance(entry.Chance);
        if (r >= s && r < s + chance) return &entry;
        s += chance;
    }
    return nullptr;
}

void MakeShip(const MapReadState& st, int32_t type, int32_t depth) {
    const std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    if (!ship) return;
    ship->Angle = static_cast<float>(Rand(0, 359));
    if (ship->Spawn(st.RandomType, st.RandomXPos, st.RandomYPos, st.RandomRadius, st.RandomStationRadius) !=
        0)
        return;
    // The ship stays where its creation put it.
    const std::string& id = Ship::TypeID(ship->TypeIndex);
    if (st.RandomType == 1)
        LogParserWarning(depth, kMapListLevel,
                         "WARNING: Randomtype = 1 needs a station with the same fraction as '" + id +
                             "' belongs to, to place the ship, but there isn't any valid station near "
                             "enough. Check Radius.");
    else if (st.RandomType == 2)
        LogParserWarning(depth, kMapListLevel,
                         "WARNING: Randomtype = 2 needs a station with the same fraction as '" + id +
                             "' belongs to, to land the ship on, but there isn't any valid station with free "
                             "landingspace near enough. Check Radius and ShipCount.");
}

void MakeStation(const MapReadState& st, int32_t type, int32_t depth) {
    const std::shared_ptr<Station> station = Station::Create(type, 0, 0);
    if (!station) return;
    if (st.RandomRadius < 0) {
        LogParserWarning(depth, kMapListLevel, "WARNING: Radius is below zero. Random-Block ignored.");
        return;
    }
    // Points of the square around the centre until one lies on the disc. The
    // square is cut to the integers; the centre's quarter of the disc always
    // stays inside, so the search ends.
    const int64_t r = st.RandomRadius;
    const int32_t cx = st.RandomXPos, cy = st.RandomYPos;
    int32_t x = cx, y = cy;
    do {
        x = Rand(SaturateToInt(cx - r), SaturateToInt(cx + r));
        y = Rand(SaturateToInt(cy - r), SaturateToInt(cy + r));
    } while (GetDistanceInt(x, y, cx, cy) > st.RandomRadius);
    // Through SetPosition: the station's background objects move with it.
    station->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void Generate(MapReadState& st, const RandomKind& kind, int32_t depth) {
    if (!st.RandomTypeList) {
        st.RandomTypeList.emplace();
        for (int32_t row = 0; row < kind.TypeCount(); ++row)
            st.RandomTypeList->push_back({kind.TypeID(row), kind.RandomDefault(row)});
    }
    int64_t total = 0;
    for (const MapRandomTypeEntry& entry : *st.RandomTypeList)
        total += DrawnChance(entry.Chance);
    // Every entry's run still starts within the draw's reach.
    total = std::min<int64_t>(total, INT_MAX);
    if (total == 0) {
        LogParserWarning(depth, kMapListLevel, "WARNING: Total RandomChance is zero. Randomblock aborted.");
        return;
    }
    const int32_t count = std::min(st.RandomNum, kMaxRandomObjects);
    for (int32_t n = 0; n < count; ++n) {
        const MapRandomTypeEntry* entry = PickEntry(*st.RandomTypeList, Rand(1, static_cast<int32_t>(total)));
        if (entry == nullptr) continue;
        const int32_t type = kind.GetTypeIndex(entry->TypeID);
        if (kind.Ships)
            MakeShip(st, type, depth);
        else
            MakeStation(st, type, depth);
    }
}

// The parameters the next block of the file starts from; a station block
// leaves the ship block's placement mode and station radius alone.
void EndBlock(MapReadState& st) {
    if (st.Section == MapRandomShips) {
        st.RandomType = 0;
        st.RandomStationRadius = 0;
    }
    st.RandomNum = 1;
    st.RandomRadius = 0;
    st.RandomXPos = 0;
    st.RandomYPos = 0;
    st.RandomTypeList.reset();
    st.List = 0;
    st.Section = MapTopLevel;
}

} // namespace

void ParseRandomLine(const MapLine& line, MapReadState& st, int32_t depth) {
    const bool ships = st.Section == MapRandomShips;
    const RandomKind& kind = ships ? kShipKind : kStationKind;
    if (st.List == kTypeList) {
        RandomSectionReadTypeListLine(line, st, kind, depth);
        return;
    }
    if (line.KeyIs("random")) {
        // Another word after the block's own key means nothing inside it.
        if (!line.ValueIs("end")) return;
        Generate(st, kind, depth);
        EndBlock(st);
        return;
    }
    if (ships && line.KeyIs("type")) {
        st.RandomType = ValueToByte(line.Value);
    } else if (line.KeyIs("xpos")) {
        st.RandomXPos = StrToInt(line.Value);
    } else if (line.KeyIs("ypos")) {
        st.RandomYPos = StrToInt(line.Value);
    } else if (line.KeyIs("radius")) {
        st.RandomRadius = StrToInt(line.Value);
    } else if (ships && line.KeyIs("stationradius")) {
        st.RandomStationRadius = StrToInt(line.Value);
    } else if (line.KeyIs("num")) {
        st.RandomNum = StrToInt(line.Value);
    } else if (line.KeyIs("typelist") && line.ValueIs("new")) {
        st.RandomTypeList.reset();
        st.List = kTypeList;
        LogParserInfo(depth, kMapSectionLevel, "Loading TypeList");
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}
