// What the sources of the MAP interpreter share: a line read as key and value,
// the log lines at a level below the block, the keys every world-object
// section takes, and the handlers of the sections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/MapReadState.h"

// One line of the block: the key before the first "=", the value after it
// (both trimmed; text after a second "=" is lost), and the line as delivered
// for the messages that quote it.
struct MapLine {
    const std::string& Text;
    std::string Key;
    // Keys and list words are compared lower-cased.
    std::string LowerKey;
    std::string Value;

    bool KeyIs(std::string_view lowerName) const { return LowerKey == lowerName; }
    // The value is that word in any letter case.
    bool ValueIs(std::string_view lowerWord) const;
};
MapLine ReadMapLine(const std::string& line);

// Log levels below the block's lines (which stand at depth + 2): a section's
// own lines, its lists and records, and a record's lists.
constexpr int32_t kMapTopLevel = 0;
constexpr int32_t kMapSectionLevel = 1;
constexpr int32_t kMapListLevel = 2;
constexpr int32_t kMapRecordLevel = 3;

// The ","-parts of a list line, each trimmed, up to the first empty one
// (separators in a row count as one).
std::vector<std::string> MapListParts(std::string_view text);
// A "name=value" part: the trimmed first and second "="-fields.
std::pair<std::string, std::string> MapPartPair(std::string_view part);

// A list that is full, for the entry it cannot take: true while the entry's
// own warning is still to be written (the first show of the place), false
// once further entries there are only counted. ListEndSurplus writes the
// count in one line, before + number + after, when the reading has left the
// list (wholeSection: the section or its object, for records that come one
// by one, as tokens do).
constexpr int32_t kShownSurplusEntries = 3;
bool WarnSurplusEntry(MapReadState& state, int32_t depth, int32_t level, int32_t show = kShownSurplusEntries,
                      bool wholeSection = false, std::string_view before = "WARNING: ",
                      std::string_view after = " more entries of this list passed over.");
// Called after every line: writes the count of the place the reading has left.
void ListEndSurplus(MapReadState& state);
// Writes the count now, wherever the reading stands.
void FlushSurplus(MapReadState& state);

// The world-object sections, as the common keys name them.
enum MapCommonSections : uint8_t {
    kMapS = 1,  // Ship
    kMapT = 2,  // Station
    kMapC = 4,  // Commodity
    kMapP = 8,  // Projectile
    kMapB = 16, // BGObject
    kMapD = 32, // PEDummy
    kMapA = 64, // SpecialArea
};
// Reads the line when it is a common key that the section (one of the
// letters above) takes, on the state's current object; false otherwise.
bool ReadCommonObjectKey(const MapLine& line, MapReadState& state, int32_t depth, uint8_t section);

// The end line of the open section, kind lower-cased: closes the section on
// "End" and passes over any other value of the kind's key. False for any other
// line.
bool ReadSectionEnd(const MapLine& line, MapReadState& state, std::string_view kind);

// Sets the fraction of the object or player the line names, or warns.
bool ReadFractionValue(const MapLine& line, int32_t& fraction, int32_t depth);

// The section handlers, called with the section open.
void ParseCameraLine(const MapLine& line, MapReadState& state, int32_t depth);
void ParsePlayerLine(const MapLine& line, MapReadState& state, int32_t depth);
void ParseParticleEmitterLine(const MapLine& line, MapReadState& state, int32_t depth);
void ParsePEDummyLine(const MapLine& line, MapReadState& state, int32_t depth);
void ParseBGObjectLine(const MapLine& line, MapReadState& state, int32_t depth);
void ParseCommodityLine(const MapLine& line, MapReadState& state, int32_t depth);

// The Commodity section's opener: whether the type is a commodity type, and
// the floating commodity it makes.
bool CommodityTypeKnown(const std::string& type);
void CreateCommodity(MapReadState& state, const std::string& type, const std::string& id);
// The Projectile section: a projectile type, the shot it makes (not
// launched: it goes on as saved), and its keys.
bool ProjectileTypeKnown(const std::string& type);
void CreateProjectile(MapReadState& state, const std::string& type, const std::string& id);
void ParseProjectileLine(const MapLine& line, MapReadState& state, int32_t depth);
void ParseSpecialAreaLine(const MapLine& line, MapReadState& state, int32_t depth);

// The Station section: its opener's type test and station, and its lines.
bool StationTypeKnown(const std::string& type);
void CreateStation(MapReadState& state, const std::string& type, const std::string& id);
void ParseStationLine(const MapLine& line, MapReadState& state, int32_t depth);

// The Ship section: its opener's type test and ship, and its lines.
bool ShipTypeKnown(const std::string& type);
void CreateShip(MapReadState& state, const std::string& type, const std::string& id);
void ParseShipLine(const MapLine& line, MapReadState& state, int32_t depth);

// A Random ships or stations block: its parameters and type list, and the
// objects it makes at its end line.
void ParseRandomLine(const MapLine& line, MapReadState& state, int32_t depth);

// The SectorGrid section: the top-level "SectorGrid" line (a new grid opens
// the section, "Clear" removes the grid), and the section's lines.
void OpenSectorGrid(const MapLine& line, MapReadState& state, int32_t depth);
void ParseSectorGridLine(const MapLine& line, MapReadState& state, int32_t depth);
