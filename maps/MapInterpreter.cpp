/*
 * Turns the lines of a MAP block into world objects, one line per call, with MapReadState carrying
 * the open section and the object being filled from call to call. At the top level a line runs a
 * reset, opens an object's section through a table of openers, or starts a skipped, random or
 * sector grid block. Inside a section the line goes to that kind's reader, which shares the
 * helpers here for list parts, common keys and the end line. Since each line is understood by the
 * state the previous ones left, lines must arrive in file order. References stay text until the
 * linking.
 */
#include "maps/MapInterpreter.h"

#include "core/Text.h"
#include "core/ValueForms.h"
#include "frame/World.h"
#include "gamedata/GamedataLog.h"
#include "gui/GUI.h"
#include "maps/MapSections.h"
#include "types/FractionTypes.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/PEDummy.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <array>

// Letter case does not count, so "End" closes a section as well as "end".
bool MapLine::ValueIs(std::string_view lowerWord) const {
    return EqualsNoCase(Value, lowerWord);
}

// Value is only the second "="-field. For a list line such as "a=1,b=2" it would be "1,b", which
// is why the list readers work on Text instead.
MapLine ReadMapLine(const std::string& line) {
    MapLine l{line, Trim(GetField(line, 1, "=")), {}, Trim(GetField(line, 2, "="))};
    l.LowerKey = ToLower(l.Key);
    return l;
}

// Splits at commas and trims each part. Neighbouring commas are skipped, but a part of blanks
// alone ends the list: "a,,b, ,c" gives "a" and "b", and "c" is lost.
std::vector<std::string> MapListParts(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // A start equal to the size is still allowed, as after the comma of "a,": it finds an empty
    // run and adds nothing. The last part sets end to the size, so start then passes it and the
    // loop stops.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        // A run of separators makes no part.
        if (end > start) {
            std::string part = Trim(text.substr(start, end - start));
            if (part.empty()) break;
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

// Both halves are trimmed, so "id = 5" gives "id" and "5".
std::pair<std::string, std::string> MapPartPair(std::string_view part) {
    return {Trim(GetField(part, 1, "=")), Trim(GetField(part, 2, "="))};
}

// An unknown name leaves the fraction as it was, with a warning. The result is true either way: it
// says that the line was dealt with, not that the value was set.
bool ReadFractionValue(const MapLine& line, int32_t& fraction, int32_t depth) {
    if (FractionTypes::TypeExists(line.Value) == 1) {
        fraction = FractionTypes::GetTypeIndex(line.Value);
    } else {
        LogParserWarning(depth, kMapSectionLevel,
                         "WARNING: Can't set Fraction to '" + line.Value + "'. Fraction not found.");
    }
    return true;
}

// True means the line is used up and the caller must return. That holds for any line with the
// section's own key, but only the value "end" closes the section, and after that the current
// object's pointer is null.
bool ReadSectionEnd(const MapLine& line, MapReadState& st, std::string_view kind) {
    if (!line.KeyIs(kind)) return false;
    if (!line.ValueIs("end")) return true;
    // Lets go of the reader's pointer only; an emitter, for one, lives on in BlockEmitterList for
    // the linking. Section chooses the pointer, so it may be set back only afterwards.
    switch (st.Section) {
    case MapCamera:
        st.CurrentCamera.reset();
        break;
    case MapPlayer:
        st.CurrentPlayer.reset();
        break;
    case MapParticleEmitter:
        st.CurrentEmitter.reset();
        break;
    default:
        st.CurrentObject.reset();
        break;
    }
    st.Section = MapTopLevel;
    return true;
}

// Handles the keys that several object kinds share. False means that the key is not one of them or
// not for this section, so the caller goes on to its own keys and warns if those fail too.
bool ReadCommonObjectKey(const MapLine& line, MapReadState& st, int32_t depth, uint8_t section) {
    GameObject* obj = st.CurrentObject.get();
    if (obj == nullptr) return false;
    // Which sections take each key.
    constexpr uint8_t kAll = kMapS | kMapT | kMapC | kMapP | kMapB | kMapD | kMapA;
    constexpr uint8_t kPlaced = kMapS | kMapT | kMapC | kMapP | kMapB | kMapD;
    constexpr uint8_t kNamed = kMapS | kMapT | kMapC | kMapP | kMapB | kMapA;
    constexpr uint8_t kMoving = kMapS | kMapC | kMapP | kMapB;
    // section carries the caller's bit and sections the bits that accept the key. "xspeed" passes
    // for a commodity, whose bit is in kMoving, but not for a station, whose bit is not.
    const auto takes = [&](std::string_view key, uint8_t sections) {
        return line.KeyIs(key) && (sections & section) != 0;
    };
    if (takes("zorder", kPlaced)) {
        obj->SetZOrder(StrToInt(line.Value));
    } else if (takes("xpos", kAll)) {
        obj->XPos = ValueToReal(line.Value);
    } else if (takes("ypos", kAll)) {
        obj->YPos = ValueToReal(line.Value);
    } else if (takes("name", kNamed)) {
        obj->Name = line.Value;
    } else if (takes("angle", kPlaced)) {
        obj->Angle = ValueToReal(line.Value);
    } else if (takes("xspeed", kMoving)) {
        obj->XSpeed = ValueToReal(line.Value);
    } else if (takes("yspeed", kMoving)) {
        obj->YSpeed = ValueToReal(line.Value);
    } else if (takes("turnspeed", kMoving)) {
        obj->TurnSpeed = ValueToReal(line.Value);
    } else if (takes("armor", kMapS)) {
        obj->Armor = ValueToReal(line.Value);
    } else if (takes("energy", kMapS)) {
        obj->Energy = ValueToReal(line.Value);
    } else if (takes("fraction", kNamed)) {
        // Stored as it stands: a loaded object keeps its saved state, so no
        // change of fraction runs.
        ReadFractionValue(line, obj->Fraction, depth);
    } else if (takes("updatestate", kNamed)) {
        // An area is only marked here; the linking activates it.
        if (section == kMapA)
            obj->UpdateState = ValueToByte(line.Value);
        else
            obj->SetActive(ValueToByte(line.Value));
    } else if (takes("killparticleemitters", kPlaced)) {
        // The key alone does this; its value is not looked at.
        obj->EndEmitters();
    } else if (takes("parentsector", kAll)) {
        // A "column,row" text for LinkSectors, or "0" for no sector.
        obj->ParentSectorText = line.Value;
    } else {
        return false;
    }
    return true;
}

namespace {

// A section opener: the kind as the messages name it, the section it opens,
// whether its first part is a type of the kind's table, and how it makes the
// object (none: the section is passed over until its kinds arrive).
struct MapOpener {
    const char* Kind;
    // Must be lower case: it is compared with the line's key and kept as SkippedKind to recognise
    // the end line.
    const char* LowerKind;
    uint8_t Section;
    // Null for kinds without a type table; the type is then neither checked in a table nor named
    // in the messages.
    bool (*TypeKnown)(const std::string& type);
    // Gets the ID already in lower case. It fills the pointer SectionObjectMade checks for the
    // section, or leaves it null when no object could be made.
    void (*Create)(MapReadState& state, const std::string& type, const std::string& id);
};

// Whether the opener just made the object its section fills.
bool SectionObjectMade(const MapReadState& st) {
    // Must name the same pointers as ReadSectionEnd, which empties them at each end line, so that
    // an earlier object is not taken for the new one. A kind with a pointer of its own needs a
    // case in both.
    switch (st.Section) {
    case MapParticleEmitter:
        return st.CurrentEmitter != nullptr;
    case MapCamera:
        return st.CurrentCamera != nullptr;
    case MapPlayer:
        return st.CurrentPlayer != nullptr;
    default:
        return st.CurrentObject != nullptr;
    }
}

// Position and rectangle start at 0 and are filled by the section's lines.
void CreateCamera(MapReadState& st, const std::string&, const std::string& id) {
    st.CurrentCamera = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    st.CurrentCamera->ID = id;
}

void CreatePlayer(MapReadState& st, const std::string&, const std::string& id) {
    st.CurrentPlayer = Player::Create(nullptr);
    st.CurrentPlayer->ID = id;
}

void CreateEmitter(MapReadState& st, const std::string& type, const std::string& id) {
    // Outside the effect lists: the linking attaches it or sets it free.
    st.CurrentEmitter = ParticleEmitter::Create(ParticleEmitter::GetTypeIndex(type), 0);
    // Left null here, the pointer makes OpenSection pass over the section.
    if (!st.CurrentEmitter) return;
    st.CurrentEmitter->ID = id;
    // The linking finds the block's emitters through this list, both to attach them and to resolve
    // the IDs that ships and turrets hold.
    st.BlockEmitterList.AddLast(st.CurrentEmitter);
}

void CreateBGObject(MapReadState& st, const std::string& type, const std::string& id) {
    st.CurrentObject = BGObject::Create(BGObject::GetTypeIndex(type), 0, 0, 0);
    st.CurrentObject->ID = id;
}

void CreateArea(MapReadState& st, const std::string& type, const std::string& id) {
    st.CurrentObject = SpecialArea::Create(SpecialArea::TypeFromName(type), 0, 0, 100, 100);
    // Marked active only: the linking activates it once its objects are known.
    st.CurrentObject->UpdateState = 1;
    st.CurrentObject->ID = id;
}

void CreateDummy(MapReadState& st, const std::string&, const std::string& id) {
    st.CurrentObject = PEDummy::Create(1);
    st.CurrentObject->ID = id;
}

// This and the next two turn the tables' answer of 1 into the bool that MapOpener::TypeKnown
// returns.
bool EmitterTypeKnown(const std::string& type) {
    return ParticleEmitter::TypeExists(type) == 1;
}
bool BGObjectTypeKnown(const std::string& type) {
    return BGObject::TypeExists(type) == 1;
}
bool AreaKindKnown(const std::string& type) {
    return SpecialArea::IsTypeName(type) == 1;
}

// The order is free, as no two key words are equal. A new kind also needs the array size raised
// and a case in ParseMapLine; without that case its first line would drop back to the top level.
const std::array<MapOpener, 10> kOpeners{{
    {"Ship", "ship", MapShip, &ShipTypeKnown, &CreateShip},
    {"Station", "station", MapStation, &StationTypeKnown, &CreateStation},
    {"Commodity", "commodity", MapCommodity, &CommodityTypeKnown, &CreateCommodity},
    {"Projectile", "projectile", MapProjectile, &ProjectileTypeKnown, &CreateProjectile},
    {"ParticleEmitter", "particleemitter", MapParticleEmitter, &EmitterTypeKnown, &CreateEmitter},
    {"BGObject", "bgobject", MapBGObject, &BGObjectTypeKnown, &CreateBGObject},
    {"SpecialArea", "specialarea", MapSpecialArea, &AreaKindKnown, &CreateArea},
    {"PEDummy", "pedummy", MapPEDummy, nullptr, &CreateDummy},
    {"Camera", "camera", MapCamera, nullptr, &CreateCamera},
    {"Player", "player", MapPlayer, nullptr, &CreatePlayer},
}};

// For "Ship=Fighter, 12" the type is "Fighter" and the ID "12". Type and ID are checked before st
// changes, so a rejected opener leaves the reader at the top level.
void OpenSection(const MapOpener& opener, const MapLine& line, MapReadState& st, int32_t depth) {
    if (opener.Create == nullptr) {
        // Passed over: everything up to the kind's end line. A lone end line opens nothing.
        if (!line.ValueIs("end")) st.Section = opener.Section;
        return;
    }
    const std::string type = Trim(GetField(line.Value, 1, ","));
    const std::string id = Trim(GetField(line.Value, 2, ","));
    const bool typed = opener.TypeKnown != nullptr;
    const std::string kind = opener.Kind;
    if (typed && !opener.TypeKnown(type)) {
        LogParserWarning(depth, kMapTopLevel,
                         "WARNING: Can't load " + kind + " '" + type + "'. Type not found.");
        return;
    }
    // Only the exact word opens a carrier's section.
    if (opener.Section == MapPEDummy && type != "New") return;
    // "0" cannot be an ID because a reference text of "0" means no object in the linking.
    if (id.empty() || id == "0") {
        const std::string what =
            typed ? "WARNING: Can't load " + kind + " '" + type + "'" : "WARNING: Can't load " + kind;
        LogParserWarning(depth, kMapTopLevel, what + (id.empty() ? ". ID undefined." : ". ID = 0."));
        return;
    }
    // Set before the object is made, since SectionObjectMade chooses the pointer by it. The ID is
    // lowered because the linking lowers each reference text before it compares.
    st.Section = opener.Section;
    opener.Create(st, type, ToLower(id));
    if (!SectionObjectMade(st)) {
        // Refused by the engine's caps on live objects, which say so once:
        // the section's lines are passed over.
        st.Section = MapSkippedObject;
        st.SkippedKind = opener.LowerKind;
        return;
    }
    LogParserInfo(depth, kMapTopLevel, "Loading " + kind + ": " + (typed ? type + ", " + id : id));
}

// The reset keys ignore their value and act at once, in file order, while references wait for the
// end of the block. primary matters only to "loadonly".
void ParseTopLevelLine(const MapLine& line, MapReadState& st, int32_t depth, uint8_t primary) {
    if (line.KeyIs("resetgame")) {
        ClearWorld();
        LogParserInfo(depth, kMapTopLevel, "Resetting Game...");
        return;
    }
    if (line.KeyIs("resetsystem")) {
        RemoveAllPlayersAndCameras();
        LogParserInfo(depth, kMapTopLevel, "Resetting System...");
        return;
    }
    if (line.KeyIs("resetgui")) {
        ClearGUI();
        LogParserInfo(depth, kMapTopLevel, "Resetting GUI...");
        return;
    }
    for (const MapOpener& opener : kOpeners) {
        if (!line.KeyIs(opener.LowerKind)) continue;
        OpenSection(opener, line, st, depth);
        return;
    }
    if (line.KeyIs("loadonly")) {
        if (line.ValueIs("primaryload")) {
            // On a primary load no section is opened: the lines inside are read as ordinary
            // top-level lines, and the closing "loadonly=end" comes back here and passes without a
            // warning.
            if (primary == 0) {
                st.Section = MapSkippedLoadOnly;
                LogParserInfo(depth, kMapTopLevel, "Invalid LoadOnly found. Ignoring block...");
            }
        } else if (!line.ValueIs("end")) {
            LogParserWarning(depth, kMapTopLevel,
                             "WARNING: LoadOnly-Type '" + line.Value + "' not found. LoadOnly ignored.");
        }
        return;
    }
    // Both kinds are read by ParseRandomLine, so the section value is what tells ships from
    // stations.
    if (line.KeyIs("random")) {
        if (line.ValueIs("ships")) {
            st.Section = MapRandomShips;
            LogParserInfo(depth, kMapTopLevel, "Generating Random Ships...");
        } else if (line.ValueIs("stations")) {
            st.Section = MapRandomStations;
            LogParserInfo(depth, kMapTopLevel, "Generating Random Stations...");
        } else if (!line.ValueIs("end")) {
            LogParserWarning(depth, kMapTopLevel,
                             "WARNING: Random-Type '" + line.Value + "' not found. Random ignored.");
        }
        return;
    }
    if (line.KeyIs("sectorgrid")) {
        OpenSectorGrid(line, st, depth);
        return;
    }
    // Accepted so that it raises no warning; nothing is linked here, as LinkMapReferences is a
    // separate call.
    if (line.KeyIs("[/map]")) return;
    WarnUnknownLine(line.Text, depth, kMapTopLevel);
}

} // namespace

// Splits the line once and gives it to the one reader that the open section names. That reader may
// change st.Section, which then decides where the next line goes.
uint8_t ParseMapLine(const std::string& text, MapReadState& st, int32_t depth, uint8_t primary) {
    const MapLine line = ReadMapLine(text);
    switch (st.Section) {
    case MapTopLevel:
        ParseTopLevelLine(line, st, depth, primary);
        break;
    case MapCamera:
        ParseCameraLine(line, st, depth);
        break;
    case MapPlayer:
        ParsePlayerLine(line, st, depth);
        break;
    case MapParticleEmitter:
        ParseParticleEmitterLine(line, st, depth);
        break;
    case MapPEDummy:
        ParsePEDummyLine(line, st, depth);
        break;
    case MapBGObject:
        ParseBGObjectLine(line, st, depth);
        break;
    case MapSpecialArea:
        ParseSpecialAreaLine(line, st, depth);
        break;
    case MapSkippedLoadOnly:
        // Nothing inside a skipped block is acted on, openers and resets included. Depth is not
        // counted: the first matching end line returns to the top level.
        if (line.KeyIs("loadonly") && line.ValueIs("end")) st.Section = MapTopLevel;
        break;
    case MapSkippedObject:
        // Waits for the end line of the refused kind: after a refused emitter only
        // "particleemitter=end" counts.
        if (line.KeyIs(st.SkippedKind) && line.ValueIs("end")) st.Section = MapTopLevel;
        break;
    case MapShip:
        ParseShipLine(line, st, depth);
        break;
    case MapStation:
        ParseStationLine(line, st, depth);
        break;
    case MapCommodity:
        ParseCommodityLine(line, st, depth);
        break;
    case MapProjectile:
        ParseProjectileLine(line, st, depth);
        break;
    case MapRandomShips:
    case MapRandomStations:
        ParseRandomLine(line, st, depth);
        break;
    case MapSectorGrid:
        ParseSectorGridLine(line, st, depth);
        break;
    default:
        // No reader sets another value; a stray one must not lock the block.
        st.Section = MapTopLevel;
        ParseTopLevelLine(line, st, depth, primary);
        break;
    }
    // Comes after the reader, so it works on the state this line left behind.
    ListEndSurplus(st);
    return 1;
}
