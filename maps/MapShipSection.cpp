// The Ship section of a MAP block: a ship's flight and AI state, its cargo
// grid, equipment slots, sell priorities, waypoints and weapon sequences.
// References wait as text for the linking, those of its Turret sections too.
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Text.h"
#include "core/ValueForms.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapInterpreter.h"
#include "maps/MapSections.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/TurretTypes.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The lists and records inside a Ship section (MapReadState::List).
enum ShipSectionList : uint8_t {
    // With no list open, ParseShipLine takes the line as a key of the ship itself.
    NoShipList = 0,
    CargoList = 1,
    SellPriorityList = 2,
    WayPointRecord = 3,
    EquipList = 4,
    SequenceList = 5,
    SequenceTimerList = 6,
    // While this is open, MapReadState::SubList tells which of the turret's own lists, if any,
    // takes the line.
    TurretSection = 7,
};

// The lists inside a Turret section (MapReadState::SubList).
enum TurretSectionList : uint8_t {
    // With no turret list open, ReadTurretLine takes the line as a key of the turret itself.
    NoTurretList = 0,
    TurretSequenceList = 1,
    TurretSequenceTimerList = 2,
    WeaponNodeList = 3,
};

// n - 1 for the values the file counts from 1, kept in range.
int32_t FromOne(const std::string& value) {
    // The subtraction runs in 64 bits so that INT_MIN does not overflow and stays INT_MIN. "1"
    // gives 0 and "3" gives 2, while "0" gives -1.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{StrToInt(value)} - 1, INT_MIN));
}

// The "|"-parts after the first of a list entry, as key and value, up to the
// first part without a key.
template <class Read> void ReadSubParts(const std::string& part, Read&& read) {
    // Counting starts at 2 because field 1 is the item's name, which the caller has read already.
    for (int32_t j = 2;; ++j) {
        const std::string sub = Trim(GetField(part, j, "|"));
        const auto [key, value] = MapPartPair(sub);
        // An empty part ends the entry as well, so parts after a doubled "|" are not read.
        if (key.empty()) return;
        read(key, value);
    }
}

// A commodity type named in an entry's parts sets its amount; any other key
// is warned about.
bool ReadAmount(const std::string& key, const std::string& value, std::vector<int32_t>& amounts,
                int32_t depth) {
    // The amounts must hold one place for each commodity type, as NoAmounts makes them, because
    // the type's index is used without a further check. A type named twice keeps the later amount.
    if (CommodityTypes::TypeExists(key) == 1) {
        amounts[static_cast<size_t>(CommodityTypes::GetTypeIndex(key))] = StrToInt(value);
        return true;
    }
    LogParserWarning(depth, kMapListLevel,
                     "WARNING: Can't set Ammo: '" + key + "'. Commoditytype not found.");
    return false;
}

// One zero for each commodity type, so that a type's index is its place in the list. A negative
// count is raised to 0 first: cast to size_t it would ask for an enormous vector.
std::vector<int32_t> NoAmounts() {
    return std::vector<int32_t>(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
}

// Fills the grid cell by cell. EntryCount is the running cell number and lives on across lines, so
// a list may be spread over as many lines as it likes; only opening or closing the list sets it
// back to 0.
void ReadCargoLine(const MapLine& line, Ship& ship, MapReadState& st, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const std::string c = Trim(GetField(part, 1, "|"));
        // An entry without a name ends the line, and the entries after it are not read.
        if (c.empty()) return;
        // The grid's size now: equipment read before may have grown it.
        const int32_t w = ship.CargoWidth(), h = ship.CargoHeight();
        // The product is taken in 64 bits so that a large grid cannot overflow it. A grid of width
        // 0 counts as full at once, which also keeps the divisions by w below from dividing by
        // zero.
        const bool full = int64_t{st.EntryCount} >= int64_t{w} * h;
        const std::string fullWarning =
            "WARNING: Can't set CargoContent: '" + c + "'. Cargo already fully defined.";
        // "0" stands for an empty cell and is tested before the type lookup, so it brings no
        // warning about a missing type.
        if (c == "0") {
            if (!full)
                ship.SetCargo(st.EntryCount % w, st.EntryCount / w, -1, 0, nullptr, -1, 0);
            else if (WarnSurplusEntry(st, depth, kMapListLevel))
                LogParserWarning(depth, kMapListLevel, fullWarning);
            st.EntryCount += 1;
            continue;
        }
        if (CommodityTypes::TypeExists(c) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set CargoContent: '" + c + "'. Commoditytype not found.");
            // An unknown type still uses up its cell, so the entries after it keep the places the
            // file gave them.
            st.EntryCount += 1;
            continue;
        }
        if (full) {
            if (WarnSurplusEntry(st, depth, kMapListLevel))
                LogParserWarning(depth, kMapListLevel, fullWarning);
            continue;
        }
        std::vector<int32_t> amounts = NoAmounts();
        // -1 is kept when the entry names no use mode.
        int32_t useMode = -1;
        ReadSubParts(part, [&](const std::string& key, const std::string& value) {
            // "usemode" is the one reserved key here, in any case of letters; the other keys are
            // taken as commodity types with an amount.
            if (EqualsNoCase(key, "usemode"))
                useMode = StrToInt(value);
            else
                ReadAmount(key, value, amounts, depth);
        });
        ship.SetCargo(st.EntryCount % w, st.EntryCount / w, CommodityTypes::GetTypeIndex(c), 0, &amounts,
                      useMode, 1);
        st.EntryCount += 1;
    }
}

// What an equipment entry's parts set, with the values a part not given keeps.
struct SlotEntry {
    // These are the values as the ship holds them, not as the file counts them: an ActionStep of 0
    // is the same as "1" in the file.
    int32_t UseMode = -1, ActionStep = 0, ASTimer = 0, Active = 0, ADActive = 0;
    float AmmoDecTimer = 0, EnergyDecTimer = 0, ActionTimer = 0;
    std::string ActiveParEm, TurretID;
    uint8_t AutoReactivation = 0;
};

// Entries belong to slots by position, counted by EntryCount across lines as in ReadCargoLine.
// Each one sets the slot's content, then its state, then runs UpdateEquipSlot, and at the end
// writes the values the update must not have the last word on.
void ReadEquipLine(const MapLine& line, Ship& ship, MapReadState& st, int32_t depth) {
    // HasRow guards the index into Types. A ship without a row has no slots here, so whatever the
    // list holds for it counts as surplus.
    const int32_t slots = Ship::HasRow(ship.TypeIndex)
                              ? Ship::Types[static_cast<size_t>(ship.TypeIndex)].EquipmentSlotCount()
                              : 0;
    for (const std::string& part : MapListParts(line.Text)) {
        const std::string c = Trim(GetField(part, 1, "|"));
        if (c.empty()) return;
        const int32_t s = st.EntryCount;
        // Both limits count: the number of slots the type defines and the number this ship really
        // has. The smaller one decides.
        const bool full = s >= slots || s >= ship.SlotCount();
        const std::string fullWarning =
            "WARNING: Can't set EquipSlotContent: '" + c + "'. EquipmentSlots already fully defined.";
        if (c == "0") {
            // Clears the slot just as an empty cargo cell is cleared, with type -1 and no amounts.
            if (!full)
                ship.SetEquipSlotContent(s, -1, 0, nullptr, -1);
            else if (WarnSurplusEntry(st, depth, kMapListLevel))
                LogParserWarning(depth, kMapListLevel, fullWarning);
            st.EntryCount += 1;
            continue;
        }
        if (CommodityTypes::TypeExists(c) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set EquipSlotContent: '" + c + "'. Commoditytype not found.");
            // The slot is passed over but counted, so the next entry still lands in its own slot.
            st.EntryCount += 1;
            continue;
        }
        if (full) {
            if (WarnSurplusEntry(st, depth, kMapListLevel))
                LogParserWarning(depth, kMapListLevel, fullWarning);
            continue;
        }
        // Made anew for each entry, so a value given for one slot does not carry over to the next.
        SlotEntry e;
        std::vector<int32_t> amounts = NoAmounts();
        ReadSubParts(part, [&](const std::string& key, const std::string& value) {
            // Only the comparison uses the lowered key; ReadAmount gets the key as written, for
            // the type lookup and the warning.
            const std::string k = ToLower(key);
            if (k == "usemode")
                e.UseMode = StrToInt(value);
            else if (k == "actionstep")
                e.ActionStep = FromOne(value);
            else if (k == "astimer")
                e.ASTimer = StrToInt(value);
            else if (k == "active")
                e.Active = StrToInt(value);
            else if (k == "adactive")
                e.ADActive = StrToInt(value);
            else if (k == "ammodectimer")
                e.AmmoDecTimer = ValueToReal(value);
            else if (k == "energydectimer")
                e.EnergyDecTimer = ValueToReal(value);
            else if (k == "actiontimer")
                e.ActionTimer = ValueToReal(value);
            else if (k == "activeparem")
                e.ActiveParEm = value;
            else if (k == "turretid")
                e.TurretID = value;
            else if (k == "autoreactivation")
                e.AutoReactivation = ValueToByte(value);
            else
                ReadAmount(key, value, amounts, depth);
        });
        const auto i = static_cast<size_t>(s);
        // The content goes in first and the state after it, so that the update below runs with the
        // item in place and with the file's values, not those of an item the slot held before.
        ship.SetEquipSlotContent(s, CommodityTypes::GetTypeIndex(c), 0, &amounts, e.UseMode);
        ship.ActionStep[i] = e.ActionStep;
        ship.Active[i] = e.Active;
        ship.AmmoDecTimer[i] = e.AmmoDecTimer;
        ship.EnergyDecTimer[i] = e.EnergyDecTimer;
        ship.ActionTimer[i] = e.ActionTimer;
        ship.ADActive[i] = e.ADActive;
        ship.UpdateEquipSlot(s);
        // Active is not among the values put back, so what the update made of it stands, even for
        // a savegame.
        if (IsMapSaveGameLoad()) {
            // The update applied the item's effects; its frame of timers
            // and steps is not one the saved ship lived, so they are as read.
            ship.ActionStep[i] = e.ActionStep;
            ship.AmmoDecTimer[i] = e.AmmoDecTimer;
            ship.EnergyDecTimer[i] = e.EnergyDecTimer;
            ship.ActionTimer[i] = e.ActionTimer;
            ship.ADActive[i] = e.ADActive;
        }
        // Written after the update whether or not a savegame is loading, so the file's value is
        // the one that stays.
        ship.ASTimer[i] = e.ASTimer;
        // The emitter and the turret are kept by ID only; nothing is looked up here.
        ship.LoadedParEmID[i] = e.ActiveParEm;
        ship.LoadedTurretID[i] = e.TurretID;
        ship.AutoReactivation[i] = e.AutoReactivation;
        st.EntryCount += 1;
    }
}

// Entries are keyed by commodity name, not by position, so their order does not matter and a type
// named twice keeps its last value. EntryCount plays no part.
void ReadSellPriorityLine(const MapLine& line, Ship& ship, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [key, value] = MapPartPair(part);
        if (key.empty()) return;
        if (CommodityTypes::TypeExists(key) == 1) {
            const auto index = static_cast<size_t>(CommodityTypes::GetTypeIndex(key));
            // The list grows to reach the type, with 0 for the types between: index 7 in a list of
            // 5 makes it 8 long, and places 5 and 6 get 0.
            if (index >= ship.SellPriority.size()) ship.SellPriority.resize(index + 1, 0);
            ship.SellPriority[index] = StrToInt(value);
        } else {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set SellPriority: '" + key + "'. Commoditytype not found.");
        }
    }
}

// An entry names a key action, or "TTA_" (any four characters) and a
// selection group: the groups' triggers follow the key actions'.
void ReadSequenceLine(const MapLine& line, std::vector<int32_t>& sequence, std::vector<float>& checkTimers,
                      bool timers, int32_t depth, int32_t level) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [name, value] = MapPartPair(part);
        if (name.empty()) return;
        // Held in 64 bits because the sum of the key action count and a group index, formed below,
        // need not fit an int32_t.
        int64_t index = GetKeyBindingIndex(name);
        if (index < 0) {
            // The first four characters are cut off without being compared. A name of four
            // characters or fewer has no group part left.
            const std::string group = name.size() > 4 ? name.substr(4) : std::string();
            if (SelectionGroup::TypeExists(group) == 1) {
                // Groups are numbered on from the key actions: with 40 key actions, the group of
                // index 3 has place 43. A negative count is taken as 0, so the index cannot fall
                // below zero.
                index = int64_t{std::max(KeyActionCount, 0)} + SelectionGroup::GetTypeIndex(group);
            } else {
                LogParserWarning(depth, level,
                                 std::string("WARNING: Can't set ") +
                                     (timers ? "SequenceCheckTimer" : "CurrentWeaponSequence") + ": '" +
                                     name + "'. Not a valid Keyname.");
                continue;
            }
        }
        const auto i = static_cast<size_t>(index);
        // Timers are stored as read, while sequence steps are counted from 1 in the file: "1" is
        // stored as 0 and "0" as -1.
        if (timers) {
            // A place beyond the end is dropped without a warning. These lists are not grown,
            // unlike SellPriority.
            if (i < checkTimers.size()) checkTimers[i] = ValueToReal(value);
        } else if (i < sequence.size()) {
            sequence[i] = FromOne(value);
        }
    }
}

// Fills the waypoint that ReadShipKey added when the record opened, found again by its index in
// EntryCount for each line. If there is none at that index, the known keys are accepted and set
// nothing, so the record still reads through to its end.
void ReadWayPointLine(const MapLine& line, Ship& ship, MapReadState& st, int32_t depth) {
    WayPoint* point = st.EntryCount >= 0 && static_cast<size_t>(st.EntryCount) < ship.WayPoints.size()
                          ? ship.WayPoints[static_cast<size_t>(st.EntryCount)].get()
                          : nullptr;
    if (line.KeyIs("waypoint") && line.ValueIs("end")) {
        st.List = NoShipList;
    } else if (line.KeyIs("xpos")) {
        if (point) point->XPos = StrToInt(line.Value);
    } else if (line.KeyIs("ypos")) {
        if (point) point->YPos = StrToInt(line.Value);
    } else if (line.KeyIs("relativeto")) {
        // Only the ID is stored; the object it names is not looked up here.
        if (point) point->RelativeToID = line.Value;
    } else if (line.KeyIs("locked")) {
        if (point) point->Locked = ValueToByte(line.Value);
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

// One weapon node's line: its first ","-part only, its "|"-parts as key and
// value; keys the node does not have pass silently.
void ReadWeaponNodeLine(const MapLine& line, Turret& turret, MapReadState& st, int32_t depth) {
    // Each line fills one node, so a node past the turret's count costs a whole line. Such a line
    // is not parsed at all.
    if (st.EntryCount >= turret.NodeCount()) {
        if (WarnSurplusEntry(st, depth, kMapRecordLevel, kShownSurplusEntries, false,
                             "WARNING: ", " more lines of this list passed over."))
            LogParserWarning(depth, kMapRecordLevel,
                             "WARNING: Can't set WeaponNodeData. WeaponNodes already fully defined.");
        return;
    }
    const std::string part = Trim(GetField(line.Text, 1, ","));
    // Defaults for the keys the line does not give, the same as SlotEntry has for a ship's slot.
    int32_t useMode = -1, actionStep = 0, asTimer = 0, active = 0, adActive = 0;
    float energyDecTimer = 0, actionTimer = 0;
    std::string activeParEm;
    uint8_t autoReactivation = 0;
    // Starts at field 1, not 2 as ReadSubParts does: a node's line has no item name in front, only
    // keys and values.
    for (int32_t j = 1;; ++j) {
        const auto [key, value] = MapPartPair(Trim(GetField(part, j, "|")));
        if (key.empty()) break;
        const std::string k = ToLower(key);
        if (k == "usemode")
            useMode = StrToInt(value);
        else if (k == "actionstep")
            actionStep = FromOne(value);
        else if (k == "astimer")
            asTimer = StrToInt(value);
        else if (k == "active")
            active = StrToInt(value);
        else if (k == "adactive")
            adActive = StrToInt(value);
        else if (k == "energydectimer")
            energyDecTimer = ValueToReal(value);
        else if (k == "actiontimer")
            actionTimer = ValueToReal(value);
        else if (k == "activeparem")
            activeParEm = value;
        else if (k == "autoreactivation")
            autoReactivation = ValueToByte(value);
    }
    // The node takes its values even when the line held no key: it then gets the defaults, and the
    // next line goes to the next node.
    const auto n = static_cast<size_t>(st.EntryCount);
    turret.UseMode[n] = useMode;
    turret.ActionStep[n] = actionStep;
    turret.Active[n] = active;
    turret.EnergyDecTimer[n] = energyDecTimer;
    turret.ActionTimer[n] = actionTimer;
    turret.ADActive[n] = adActive;
    // Runs after the state is set, so the update works on the values from the file.
    turret.UpdateNode(st.EntryCount, 1);
    if (IsMapSaveGameLoad()) {
        // As for a ship's slots: the update's frame of timers and steps is
        // not one the saved turret lived, so they are as read.
        turret.ActionStep[n] = actionStep;
        turret.EnergyDecTimer[n] = energyDecTimer;
        turret.ActionTimer[n] = actionTimer;
        turret.ADActive[n] = adActive;
    }
    // These three are written after the update in every case, as for a ship's slots, so the file
    // has the last word on them.
    turret.ASTimer[n] = asTimer;
    turret.ActiveParEmIDs[n] = activeParEm;
    turret.AutoReactivation[n] = autoReactivation;
    st.EntryCount += 1;
}

// "Turret" = type "," ID inside a Ship section. A type the tables do not
// know leaves no turret: the section's lines up to its end pass silently,
// so none of them lands on the ship.
void OpenTurret(const MapLine& line, Ship& ship, MapReadState& st, int32_t depth) {
    const std::string type = Trim(GetField(line.Value, 1, ","));
    // Set before the type is checked. This is what sends the following lines to ReadTurretLine
    // even when no turret is made.
    st.List = TurretSection;
    st.SubList = NoTurretList;
    st.EntryCount = 0;
    // Drops the turret of an earlier section, so that an unknown type leaves a null pointer and
    // not a turret that would take this section's lines.
    st.CurrentTurret.reset();
    if (TurretTypes::TypeExists(type) != 1) {
        LogParserWarning(depth, kMapSectionLevel, "WARNING: Can't load Turret '" + type + "'. Turrettype not found.");
        return;
    }
    // The ship must already be owned by a shared_ptr, as it is through CurrentObject;
    // shared_from_this throws otherwise.
    const auto self = std::static_pointer_cast<Ship>(ship.shared_from_this());
    // Made at offset 0, 0. The section's xpos and ypos lines give the mount, and its end line
    // converts it.
    st.CurrentTurret = Turret::Create(TurretTypes::GetTypeIndex(type), self, 0, 0);
    if (st.CurrentTurret) st.CurrentTurret->ID = Trim(GetField(line.Value, 2, ","));
    LogParserInfo(depth, kMapSectionLevel, "Loading Turret");
}

// A list opener of the turret: "New" opens and says so.
void OpenTurretList(const MapLine& line, MapReadState& st, uint8_t list, const char* name, int32_t depth) {
    // A stray "End" for a list that is not open ends up here too and passes without a warning.
    if (!line.ValueIs("new")) return;
    st.SubList = list;
    st.EntryCount = 0;
    LogParserInfo(depth, kMapListLevel, std::string("Loading ") + name);
}

// An open list takes the line first, and only without one is it a key of the turret. The ship's
// own keys are not tried while the section is open, so a key both know, such as "weaponselect",
// goes to the turret.
void ReadTurretLine(const MapLine& line, Ship& ship, MapReadState& st, int32_t depth) {
    Turret* turret = st.CurrentTurret.get();
    if (!turret) {
        // Only the section's own end line is acted on. It has to be, or the rest of the ship's
        // lines would be swallowed as well.
        if (line.KeyIs("turret") && line.ValueIs("end")) st.List = NoShipList;
        return;
    }
    const auto ends = [&line](std::string_view key) { return line.KeyIs(key) && line.ValueIs("end"); };
    switch (st.SubList) {
    case TurretSequenceList:
    case TurretSequenceTimerList: {
        const bool timers = st.SubList == TurretSequenceTimerList;
        // A list is closed by its own key only; the end line of the other list would be read as an
        // entry.
        if (ends(timers ? "sequencechecktimer" : "currentweaponsequence"))
            st.SubList = NoTurretList;
        else
            ReadSequenceLine(line, turret->CurrentWeaponSequence, turret->SequenceCheckTimer, timers, depth,
                             kMapRecordLevel);
        return;
    }
    case WeaponNodeList:
        if (ends("weaponnodedata")) {
            st.SubList = NoTurretList;
            // Goes back to 0 because the nodes were counted in it. The two sequence lists find
            // their places by name and do not use it.
            st.EntryCount = 0;
        } else {
            ReadWeaponNodeLine(line, *turret, st, depth);
        }
        return;
    default:
        break;
    }
    const std::string& v = line.Value;
    const std::string& k = line.LowerKey;
    if (k == "turret" && line.ValueIs("end")) {
        // The file counts the mount from the picture's corner, the turret from its ship's handle.
        if (Ship::HasRow(ship.TypeIndex)) {
            const ShipRow& type = Ship::Types[static_cast<size_t>(ship.TypeIndex)];
            // The conversion waits for the end line so that it happens once, wherever xpos and
            // ypos stood. An xpos of 50 with an XHandle of 32 gives an offset of 18. The 64-bit
            // difference is clamped to the int range, not wrapped.
            turret->OffsetX = SaturateToInt(int64_t{turret->OffsetX} - type.XHandle);
            turret->OffsetY = SaturateToInt(int64_t{turret->OffsetY} - type.YHandle);
        }
        // CurrentTurret is left as it is; List alone decides that the next line goes to the ship
        // again.
        st.List = NoShipList;
    } else if (k == "xpos") {
        turret->OffsetX = StrToInt(v);
    } else if (k == "ypos") {
        turret->OffsetY = StrToInt(v);
    } else if (k == "angle") {
        turret->RelativeAngle = ValueToReal(v);
        // A heading that is no number would turn the turret into no direction.
        if (!std::isfinite(turret->RelativeAngle)) turret->RelativeAngle = 0;
        NormalizeAngle(turret->RelativeAngle);
    } else if (k == "ininum") {
        turret->IniNum = StrToInt(v);
    } else if (k == "minangle") {
        turret->MinAngle = StrToInt(v);
    } else if (k == "maxangle") {
        turret->MaxAngle = StrToInt(v);
    } else if (k == "weaponselect") {
        turret->WeaponSelect = StrToInt(v);
    } else if (k == "scannerselect") {
        turret->ScannerSelectID = v;
    } else if (k == "currentaimode") {
        turret->CurrentAIMode = ValueToByte(v);
    } else if (k == "deactivatedaimode") {
        turret->DeactivatedAIMode = ValueToByte(v);
    } else if (k == "killparticleemitters") {
        // The key's value is not looked at: its presence is enough to clear the emitters of each
        // layer. The particles are killed first, then the emitter is removed.
        for (const TListArray<ParticleEmitter>& layer : turret->EmitterLayers)
            for (const std::shared_ptr<ParticleEmitter>& e : layer.ToArray()) {
                if (!e) continue;
                e->KillParticles();
                e->Remove();
            }
    } else if (k == "currentweaponsequence") {
        OpenTurretList(line, st, TurretSequenceList, "CurrentWeaponSequence", depth);
    } else if (k == "sequencechecktimer") {
        OpenTurretList(line, st, TurretSequenceTimerList, "SequenceCheckTimer", depth);
    } else if (k == "weaponnodedata") {
        OpenTurretList(line, st, WeaponNodeList, "WeaponNodeData", depth);
    } else {
        WarnUnknownLine(line.Text, depth, kMapListLevel);
    }
}

// A list key with its "New": the list opens and says so; any other value
// does nothing.
bool OpenList(const MapLine& line, MapReadState& st, uint8_t list, const char* name, int32_t depth) {
    if (!line.ValueIs("new")) return true;
    st.List = list;
    st.EntryCount = 0;
    LogParserInfo(depth, kMapSectionLevel, std::string("Loading ") + name);
    return true;
}

// Returns false only for a key it does not know, which ParseShipLine then warns about. A known key
// with a value that cannot be used still returns true, so the line is not reported twice.
bool ReadShipKey(const MapLine& line, Ship& ship, MapReadState& st, int32_t depth) {
    const std::string& v = line.Value;
    const std::string& k = line.LowerKey;
    if (k == "sollspeed") {
        ship.SollSpeed = ValueToReal(v);
    } else if (k == "turret") {
        // A "Turret" end line with no turret open is accepted and does nothing, instead of being
        // taken for a turret type named "End".
        if (!line.ValueIs("end")) OpenTurret(line, ship, st, depth);
    } else if (k == "cargocontent") {
        if (!line.ValueIs("new")) return true;
        st.List = CargoList;
        // A second list starts again at the first cell, but over the grid as it stands: cells it
        // does not reach keep what the first list gave them.
        st.EntryCount = 0;
        // Only the first cargo list of a section starts from an empty grid.
        if (st.CargoResized == 0) {
            st.CargoResized = 1;
            ship.ResizeCargoGrid(true);
        }
        LogParserInfo(depth, kMapSectionLevel, "Loading CargoContent");
    } else if (k == "equipslotcontent") {
        if (!line.ValueIs("new")) return true;
        st.List = EquipList;
        st.EntryCount = 0;
        // The same rule as for cargo: only the first equipment list resizes the slots, and a later
        // one writes over them from slot 0.
        if (st.SlotsResized == 0) {
            st.SlotsResized = 1;
            ship.ResizeEquipSlots(1);
        }
        LogParserInfo(depth, kMapSectionLevel, "Loading EquipSlotContent");
    } else if (k == "landedon") {
        ship.LandedOnID = v;
    } else if (k == "schedlandingtimer") {
        ship.SchedLandingTimer = ValueToReal(v);
    } else if (k == "hasai") {
        ship.HasAI = StrToInt(v);
    } else if (k == "additionalbehaviour") {
        ship.AdditionalBehaviour = StrToInt(v);
    } else if (k == "smarttargetting") {
        ship.SmartTargetting = StrToInt(v);
    } else if (k == "deactivatedhasai") {
        ship.DeactivatedHasAI = StrToInt(v);
    } else if (k == "currentactivity") {
        ship.CurrentActivity = ValueToByte(v);
    } else if (k == "activityphase") {
        ship.ActivityPhase = ValueToByte(v);
    } else if (k == "activitytarget") {
        ship.ActivityTargetID = v;
    } else if (k == "intersectortarget") {
        ship.IntersectorTargetID = v;
    } else if (k == "scannerselect") {
        ship.ScannerSelectID = v;
    } else if (k == "sellpriority") {
        return OpenList(line, st, SellPriorityList, "SellPriority", depth);
    } else if (k == "waypoint") {
        if (!line.ValueIs("new")) return true;
        st.List = WayPointRecord;
        ship.AddWayPoint(0, 0, nullptr, 0, 0);
        // The new point is taken to be the last one in the list. Were the list still empty, this
        // would give -1, which ReadWayPointLine takes as no point.
        st.EntryCount = static_cast<int32_t>(ship.WayPoints.size()) - 1;
        LogParserInfo(depth, kMapSectionLevel, "Loading WayPoint");
    } else if (k == "speedtemp") {
        ship.SpeedTemp = ValueToReal(v);
    } else if (k == "enginelevel") {
        ship.EngineLevel = ValueToReal(v);
    } else if (k == "currentdeathsequence") {
        ship.CurrentDeathSequence = StrToInt(v);
    } else if (k == "nocontrol") {
        ship.NoControl = ValueToByte(v);
    } else if (k == "dangerlevel") {
        ship.DangerLevel = ValueToReal(v);
    } else if (k == "weaponselect") {
        ship.WeaponSelect = StrToInt(v);
    } else if (k == "deathsequencetimer") {
        ship.DeathSequenceTimer = ValueToReal(v);
    } else if (k == "deathsequencecurrentline") {
        ship.DeathSequenceCurrentLine = StrToInt(v);
    } else if (k == "spawnparent") {
        ship.SpawnParentID = v;
    } else if (k == "spawnequipslotnum") {
        // "1" is slot 0, and "0" becomes -1.
        ship.SpawnEquipSlotNum = FromOne(v);
    } else if (k == "spawnprojtype") {
        // A type that is not found leaves SpawnProjType as it was; the same holds for SpawnComType
        // below.
        if (ProjectileTypes::TypeExists(v) == 1)
            ship.SpawnProjType = ProjectileTypes::GetTypeIndex(v);
        else
            LogParserWarning(depth, kMapSectionLevel,
                             "WARNING: SpawnProjType invalid - Projectiletype '" + v + "' not found.");
    } else if (k == "spawncomtype") {
        if (CommodityTypes::TypeExists(v) == 1)
            ship.SpawnComType = CommodityTypes::GetTypeIndex(v);
        else
            LogParserWarning(depth, kMapSectionLevel,
                             "WARNING: SpawnComType invalid - Commoditytype '" + v + "' not found.");
    } else if (k == "spawncomusemode") {
        ship.SpawnComUseMode = FromOne(v);
    } else if (k == "spawncomactionstep") {
        ship.SpawnComActionStep = FromOne(v);
    } else if (k == "lifetime") {
        ship.LifeTime = ValueToReal(v);
    } else if (k == "currentweaponsequence") {
        return OpenList(line, st, SequenceList, "CurrentWeaponSequence", depth);
    } else if (k == "sequencechecktimer") {
        return OpenList(line, st, SequenceTimerList, "SequenceCheckTimer", depth);
    } else {
        return false;
    }
    return true;
}

// The line closes the open list: its key with "End".
bool ListEnds(const MapLine& line, std::string_view lowerKey) {
    return line.KeyIs(lowerKey) && line.ValueIs("end");
}

} // namespace

bool ShipTypeKnown(const std::string& type) {
    return Ship::TypeExists(type) == 1;
}

// Makes the ship at 0, 0 and clears both resize flags, so that the new ship's first cargo and
// equipment lists start afresh whatever the ship before it did. If nothing was made, CurrentObject
// stays null and the flags are not touched.
void CreateShip(MapReadState& st, const std::string& type, const std::string& id) {
    st.CurrentObject = Ship::Create(Ship::GetTypeIndex(type), 0, 0);
    if (!st.CurrentObject) return;
    st.CurrentObject->ID = id;
    st.CargoResized = 0;
    st.SlotsResized = 0;
}

// Offers the line to one reader after another: the open list, the section's end, the keys common
// to map objects, then the ship's own. The first to take it ends the search, and a line nobody
// takes is warned about. CurrentObject must hold a Ship, as the cast does not check it.
void ParseShipLine(const MapLine& line, MapReadState& st, int32_t depth) {
    auto& ship = static_cast<Ship&>(*st.CurrentObject);
    switch (st.List) {
    case CargoList:
        if (ListEnds(line, "cargocontent")) {
            st.List = NoShipList;
            st.EntryCount = 0;
            // The recount waits for the end of the list, when all the cells have been set one by
            // one.
            ship.RecountCargo();
        } else {
            ReadCargoLine(line, ship, st, depth);
        }
        return;
    case SellPriorityList:
        if (ListEnds(line, "sellpriority"))
            st.List = NoShipList;
        else
            ReadSellPriorityLine(line, ship, depth);
        return;
    case WayPointRecord:
        ReadWayPointLine(line, ship, st, depth);
        return;
    case EquipList:
        if (ListEnds(line, "equipslotcontent")) {
            st.List = NoShipList;
            st.EntryCount = 0;
        } else {
            ReadEquipLine(line, ship, st, depth);
        }
        return;
    case SequenceList:
    case SequenceTimerList: {
        const bool timers = st.List == SequenceTimerList;
        if (ListEnds(line, timers ? "sequencechecktimer" : "currentweaponsequence"))
            st.List = NoShipList;
        else
            ReadSequenceLine(line, ship.CurrentWeaponSequence, ship.SequenceCheckTimer, timers, depth,
                             kMapListLevel);
        return;
    }
    case TurretSection:
        ReadTurretLine(line, ship, st, depth);
        return;
    default:
        break;
    }
    // Reached only with no list open, so a ship's end line inside an unclosed list is read as a
    // line of that list.
    if (ReadSectionEnd(line, st, "ship")) return;
    // There is no return after this block: the same line goes on to ReadCommonObjectKey for the
    // ship's own emitters.
    if (line.KeyIs("killparticleemitters")) {
        // The turrets the ship was made with are part of it: their effects
        // go too, or clearing the slots below would leave them to carriers
        // in space at every load.
        for (const std::shared_ptr<Turret>& turret : ship.TurretList.ToArray())
            if (turret) turret->EndEmitters();
    }
    // Asked before ReadShipKey, so a key known to both is handled by the common reader.
    if (ReadCommonObjectKey(line, st, depth, kMapS)) return;
    if (ReadShipKey(line, ship, st, depth)) return;
    WarnUnknownLine(line.Text, depth, kMapSectionLevel);
}
