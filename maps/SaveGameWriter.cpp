// The savegame writer's object IDs and sections. Every line is built in one
// text buffer; the file frame around it (header, copied definitions, the
// MAP block's first and last lines) belongs to the loading floor. What each
// section writes is exactly what the MAP interpreter's sections read back,
// key for key, so that a loaded savegame saves again to the same text.
#include "maps/SaveGameWriter.h"

#include "core/Input.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/BGObjectTypes.h"
#include "types/CommodityTypes.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/ParticleTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/TurretTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/BGObject.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/PEDummy.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"
#include "world/WayPoint.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <unordered_set>
#include <variant>

namespace {

// Turns the running world into savegame text in two steps. NumberSaveGameObjects gives out fresh
// IDs and remembers who got one; WriteSaveGameSections then walks the same lists and writes the
// sections, with references going through IDOf, which answers 0 for a thing the numbering did not
// reach. The world must not change between the two, or new objects would be written with the ID 0.
// The section functions share one Writer that appends to the caller's string. The numbering and
// the benchmark's switch and record are file-wide state, so one save has to be finished before the
// next is numbered.
bool linearSearchOfWriter = false;

// ---- Numbering ----

// Every numbered thing in numbering order, for the benchmark's walk, and as
// a set: an object the save leaves out (a ray, a removed object) may still
// hold the ID an earlier save gave it, which would name another object now.
struct Numbered {
    // Plain addresses that keep nothing alive, so they mean something only as long as the numbered
    // things exist. Both members always take the same entries, which lets either one answer a
    // lookup.
    std::vector<const void*> Things;
    std::unordered_set<const void*> Set;
};
// Stays filled after a save until the next numbering replaces it, which is what allows lookups to
// be repeated later.
Numbered numbered;

// One address per thing, whichever class a pointer to it has.
template <class T> const void* Identity(const T* thing) {
    // Pointers of different classes to one object may hold different addresses when base classes
    // are involved. Casting to GameObject first gives a ship the same address whether it is
    // reached as a Ship or as a GameObject. Numbering and lookup must both come through here, or a
    // numbered object would not be found.
    if constexpr (std::is_base_of_v<GameObject, T>)
        return static_cast<const GameObject*>(thing);
    else
        return thing;
}

class Numbering {
  public:
    // Overwrites the object's own ID field through the reference and enters its address in both
    // containers. One counter serves all kinds and starts at 0, so a ship may become obj0, its
    // first turret obj1 and that turret's first emitter obj2.
    template <class T> void Give(std::string& id, const T* thing) {
        id = "obj" + std::to_string(next_++);
        numbered.Things.push_back(Identity(thing));
        numbered.Set.insert(Identity(thing));
    }
    // Skips empty places and dead emitters, by the same test that AttachedEmitters uses when
    // writing. If the two tests drift apart, an emitter is either written with the ID 0 or
    // numbered for nothing.
    void Emitters(GameObject& obj) {
        for (const TListArray<ParticleEmitter>& layer : obj.EmitterLayers)
            for (int32_t i = 0; i < layer.ItemCount; ++i)
                if (const std::shared_ptr<ParticleEmitter>& e = layer.Items[static_cast<size_t>(i)])
                    if (e->Dead == 0) Give(e->ID, e.get());
    }
    // Each live turret is followed at once by its own emitters, before the next turret gets its
    // number.
    void Turrets(Ship& ship) {
        for (int32_t i = 0; i < ship.TurretList.ItemCount; ++i) {
            const std::shared_ptr<Turret>& t = ship.TurretList.Items[static_cast<size_t>(i)];
            if (!t || t->Removed != 0) continue;
            Give(t->ID, t.get());
            Emitters(*t);
        }
    }

  private:
    int64_t next_ = 0;
};

// Copies the live entries, in list order, into a vector that shares ownership, so a caller loops
// over a fixed snapshot. A negative ItemCount is raised to 0 for the reserve, because the cast
// would otherwise ask for an enormous size; the loop then does not run.
template <class T> std::vector<std::shared_ptr<T>> Live(const TListArray<T>& list) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(static_cast<size_t>(std::max(list.ItemCount, 0)));
    for (int32_t i = 0; i < list.ItemCount; ++i)
        if (const std::shared_ptr<T>& e = list.Items[static_cast<size_t>(i)])
            if (e->Removed == 0) out.push_back(e);
    return out;
}

// The cast from Vessel to Ship is unchecked, so a station's list of landed ships must hold nothing
// but ships. A station without a list gives an empty result.
std::vector<std::shared_ptr<Ship>> LandedOn(const Station& station) {
    std::vector<std::shared_ptr<Ship>> ships;
    if (station.LandedShips)
        for (const std::shared_ptr<Vessel>& ship : Live(*station.LandedShips))
            ships.push_back(std::static_pointer_cast<Ship>(ship));
    return ships;
}

// ---- Value forms ----

std::string Real(float value) {
    return RealToStr(static_cast<double>(value));
}

// A row the table does not have becomes empty text. Callers mostly write the key all the same,
// with nothing after the equals sign.
template <class Table> std::string TypeIDOf(int32_t row) {
    return Table::HasRow(row) ? Table::TypeID(row) : std::string();
}

// The benchmark's record of the things the writer looked up, while set.
std::vector<const void*>* lookupRecord = nullptr;

// Whether the numbering gave the thing an ID in this save; with the
// benchmark's switch found by a walk over the numbered things.
bool IsNumbered(const void* thing) {
    if (linearSearchOfWriter)
        return std::find(numbered.Things.begin(), numbered.Things.end(), thing) != numbered.Things.end();
    return numbered.Set.count(thing) != 0;
}

// An object's ID as the numbering gave it.
// A reference, not a copy: a save looks up tens of thousands.
const std::string noID = "0";
// The returned reference points at the object's own ID field or at noID, so it holds only while
// the object lives. A lookup is recorded before its outcome is known, misses included, but a null
// pointer is answered earlier and leaves no record.
template <class T> const std::string& IDOf(const T* thing) {
    if (thing == nullptr) return noID;
    const void* identity = Identity(thing);
    if (lookupRecord) lookupRecord->push_back(identity);
    return IsNumbered(identity) ? thing->ID : noID;
}
template <class T> const std::string& IDOf(const std::shared_ptr<T>& thing) {
    return IDOf(thing.get());
}

// The sector is held weakly, so an object whose sector is gone counts as being in none and gives
// empty text. Column 3 and row 5 give 3,5.
std::string SectorText(const GameObject& obj) {
    const std::shared_ptr<Sector> s = obj.ParentSector.lock();
    if (!s) return {};
    return std::to_string(s->Column) + "," + std::to_string(s->Row);
}

// Appends to a string it does not own and which must outlive it. Each line ends in carriage return
// and line feed, and the callers put the indent and the equals sign into the key.
class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}
    void Line(std::string_view text) {
        out_ += text;
        out_ += "\r\n";
    }
    void Key(std::string_view key, std::string_view value) {
        out_ += key;
        out_ += value;
        out_ += "\r\n";
    }
    // A value of three parts, without a string to join them.
    void Key(std::string_view key, std::string_view a, std::string_view b, std::string_view c) {
        out_ += key;
        out_ += a;
        out_ += b;
        out_ += c;
        out_ += "\r\n";
    }
    // A number's line is built whole and appended once: a save has hundreds
    // of thousands of them.
    void Int(std::string_view key, int64_t value) {
        // The number is written straight behind the key in line_, without a terminating zero.
        // to_chars hands back the place after the last digit, and that is where End puts the line
        // break.
        char* const number = Start(key);
        End(std::to_chars(number, line_ + kLine, value).ptr);
    }
    void Real(std::string_view key, float value) {
        char* const number = Start(key);
        // RealText returns a length, not a pointer as to_chars does, so it is added to the start
        // of the number to find its end.
        End(number + RealText(static_cast<double>(value), number));
    }

  private:
    // Room for the longest key and number.
    static constexpr size_t kLine = 128;
    // Where the number goes: after the key, or at the start when the key
    // is too long for the line and went first on its own.
    char* Start(std::string_view key) {
        // The limit keeps kRealTextMax characters free for the number and two for the line break.
        // Both ways give the same text, because a long key has already reached the output when the
        // buffer with its number is appended.
        if (key.size() > kLine - kRealTextMax - 2) {
            out_ += key;
            return line_;
        }
        return std::copy(key.begin(), key.end(), line_);
    }
    void End(char* end) {
        *end++ = '\r';
        *end++ = '\n';
        // The length is measured from the start of line_, so it takes in the key when Start copied
        // it there and just the number when it did not.
        out_.append(line_, static_cast<size_t>(end - line_));
    }
    std::string& out_;
    char line_[kLine];
};

// A run of a section's keys, each written from a member of the object: a
// real, or a whole number of any width.
template <class T> struct Field {
    std::string_view Key;
    // Only these three member types fit. A member of another type needs a line of its own through
    // Int or Real, or another entry in the variant.
    std::variant<float T::*, int32_t T::*, uint8_t T::*> Member;
};
// The lambda is compiled once for each member type, and visit picks the one that fits the pointer
// held. A float goes to Real; both whole-number types widen to int64_t in Int, so a uint8_t of 7
// comes out as the digit 7 and not as a character. The lines keep the order of the list.
template <class T> void Fields(Writer& w, const T& obj, std::initializer_list<Field<T>> fields) {
    for (const Field<T>& f : fields)
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(obj.*member)>, float>)
                    w.Real(f.Key, obj.*member);
                else
                    w.Int(f.Key, obj.*member);
            },
            f.Member);
}

// A place past the end reads as 0, so lists shorter than the type table or the slot count need no
// check where they are used.
template <class T> int32_t At(const std::vector<T>& v, size_t i) {
    return i < v.size() ? static_cast<int32_t>(v[i]) : 0;
}
template <class T> float RealAt(const std::vector<T>& v, size_t i) {
    return i < v.size() ? v[i] : 0.0f;
}

// ---- Common object lines ----

// A section's first line: the kind, the type (or what stands for it) and the ID.
template <class T> void Head(Writer& w, std::string_view kind, const std::string& type, const T& thing) {
    // The section's own ID is looked up like any reference. A thing made after the numbering would
    // therefore head its section with 0, and nothing could refer to it.
    w.Key(kind, type, ",", IDOf(&thing));
}

// An object in no sector has no line for it.
void SectorKey(Writer& w, const GameObject& obj) {
    const std::string sector = SectorText(obj);
    if (!sector.empty()) w.Key(" ParentSector=", sector);
}

void ObjectStart(Writer& w, const GameObject& obj, bool updateState) {
    w.Line(" KillParticleEmitters");
    if (updateState) w.Int(" UpdateState=", obj.UpdateState);
    SectorKey(w, obj);
    w.Int(" ZOrder=", obj.ZOrder);
    w.Real(" XPos=", obj.XPos);
    w.Real(" YPos=", obj.YPos);
}

// The name and the motion of every kind that moves.
void NameAndMotion(Writer& w, const GameObject& obj) {
    w.Key(" Name=", obj.Name);
    w.Real(" Angle=", obj.Angle);
    w.Real(" XSpeed=", obj.XSpeed);
    w.Real(" YSpeed=", obj.YSpeed);
}

// The opening of the kinds that fly and turn: ships, floating goods and shots.
template <class T>
void FlyingStart(Writer& w, std::string_view kind, const std::string& type, const T& obj, bool updateState) {
    // The first line has to come before the keys, which follow in a fixed order. A false
    // updateState leaves just that one line out.
    Head(w, kind, type, obj);
    ObjectStart(w, obj, updateState);
    NameAndMotion(w, obj);
    w.Real(" TurnSpeed=", obj.TurnSpeed);
}

// Per commodity type, the nonzero counts of types the data still has.
void CountsByCommodity(Writer& w, std::string_view block, const std::vector<int32_t>& counts) {
    w.Key(block, "=New");
    for (size_t c = 0; c < counts.size(); ++c)
        if (counts[c] != 0 && CommodityTypes::HasRow(static_cast<int32_t>(c)))
            w.Key("  ", CommodityTypes::TypeID(static_cast<int32_t>(c)) + "=" + std::to_string(counts[c]));
    w.Key(block, "=End");
}

// An item's loaded ammunition as "|type=count" parts.
std::string AmmoParts(const std::vector<int32_t>& ammo) {
    // Counts of 0, 20 and 5 for rows named A, B and C give |B=20|C=5. With nothing loaded the
    // result is empty and adds nothing to the entry.
    std::string parts;
    for (size_t c = 0; c < ammo.size(); ++c)
        if (ammo[c] > 0 && CommodityTypes::HasRow(static_cast<int32_t>(c)))
            parts += "|" + CommodityTypes::TypeID(static_cast<int32_t>(c)) + "=" + std::to_string(ammo[c]);
    return parts;
}

// The IDs of a list's live objects, one a line.
template <class T> void IDList(Writer& w, std::string_view block, const TListArray<T>& list) {
    w.Key(block, "=New");
    // A live object that the numbering did not reach still takes a line, with 0 for its ID.
    for (const std::shared_ptr<T>& obj : Live(list))
        w.Key("  ", IDOf(obj));
    w.Key(block, "=End");
}

// ---- Fire sequences ----

void SequenceEntries(Writer& w, std::string_view indent, const std::vector<int32_t>* counters,
                     const std::vector<float>* timers) {
    // One of the two lists is given and the other is null; passing null for both is not allowed,
    // since the timers are then used unchecked.
    const size_t n = counters ? counters->size() : timers->size();
    const auto keys = static_cast<size_t>(std::max(KeyActionCount, 0));
    for (size_t i = 0; i < n; ++i) {
        const bool zero = counters ? (*counters)[i] == 0 : (*timers)[i] == 0.0f;
        if (zero) continue;
        std::string name;
        // The index runs over two tables in a row, first the key actions and then the selection
        // groups. With 40 key actions, index 39 is the last action and index 41 is group 1. A
        // group the data no longer has is left out.
        if (i < keys) {
            name = i < KeyActionNames.size() ? KeyActionNames[i] : std::string();
        } else {
            const auto group = static_cast<int32_t>(i - keys);
            if (!SelectionGroup::HasRow(group)) continue;
            name = "TTA_" + SelectionGroup::TypeID(group);
        }
        // An entry can be read back only by its name, so an action without one is dropped instead
        // of leaving a line that starts with the equals sign.
        if (name.empty()) continue;
        // Counters are kept from 0 and written from 1, so a stored 2 is written as 3. They are
        // widened before the addition, which keeps the largest int32_t from overflowing. Timers
        // are written as they are.
        const std::string value =
            counters ? std::to_string(int64_t{(*counters)[i]} + 1) : ::Real((*timers)[i]);
        w.Key(std::string(indent) + name + "=", value);
    }
}

void Sequences(Writer& w, std::string_view indent, const std::vector<int32_t>& counters,
               const std::vector<float>& timers) {
    // The indent passed in is that of the entries, and the frame lines stand one blank further
    // left: three blanks for a turret's entries give two for its frames. An empty indent is not
    // allowed, because substr would throw.
    const std::string outer(indent.substr(1));
    w.Line(outer + "CurrentWeaponSequence=New");
    SequenceEntries(w, indent, &counters, nullptr);
    w.Line(outer + "CurrentWeaponSequence=End");
    w.Line(outer + "SequenceCheckTimer=New");
    SequenceEntries(w, indent, nullptr, &timers);
    w.Line(outer + "SequenceCheckTimer=End");
}

// ---- Equipment slots and weapon nodes ----

// The state of one slot or node, as its entry's parts name it.
struct ItemState {
    int32_t Item = -1;    // commodity type
    int32_t Stored = 0;   // the stored use mode (mode + 1, 0 automatic)
    int32_t Resolved = 0; // the mode in use, from 0
    int32_t Active = 0, ActionStep = 0, ASTimer = 0, ADActive = 0;
    uint8_t AutoReactivation = 0;
    float ActionTimer = 0, EnergyDecTimer = 0, AmmoDecTimer = 0;
    // These three pointers borrow from the ship or turret being written and are used while its
    // entry is put together. Null means that the part is left out.
    const Turret* TurretHeld = nullptr;
    const ParticleEmitter* Emitter = nullptr;
    const std::vector<int32_t>* Ammo = nullptr;
};

// Returns the parts one after another, each led by a bar, or nothing for an unknown commodity.
// Which parts appear depends on the use mode in force, so two items of one type may have entries
// of different shape. With slot false, as for a turret's node, the held turret, the ammunition
// timer and the ammunition are left out.
std::string ItemParts(const ItemState& s, bool slot) {
    const CommodityRow* row = CommodityTypes::RowOrNull(s.Item);
    if (row == nullptr) return {};
    std::string parts;
    const auto part = [&](std::string_view key, const std::string& value) {
        parts += '|';
        parts += key;
        parts += '=';
        parts += value;
    };
    // A mode outside the commodity's range leaves mode null and steps at 0. The parts that depend
    // on them then drop out, while UseMode is still written when the commodity has several modes.
    const UseModeRecord* mode = s.Resolved >= 0 && s.Resolved < row->UseModeCount()
                                    ? &row->UseModes[static_cast<size_t>(s.Resolved)]
                                    : nullptr;
    const int32_t steps = mode ? mode->ActionStepCount() : 0;
    // This is the stored choice and not the resolved mode, so that an automatic setting stays
    // automatic and is not frozen at what it happened to mean during the save.
    if (row->UseModeCount() > 1) part("UseMode", std::to_string(s.Stored));
    if (mode && mode->ActivateType == 1) part("Active", std::to_string(s.Active));
    // Steps are kept from 0 and written from 1. With a single step there is nothing to tell apart,
    // and the part is left out.
    if (steps > 1) part("ActionStep", std::to_string(int64_t{s.ActionStep} + 1));
    if (slot && s.TurretHeld) part("TurretID", IDOf(s.TurretHeld));
    if (s.Emitter) part("ActiveParEm", IDOf(s.Emitter));
    if (mode && mode->AutoReactivateEnergy != 0) part("AutoReactivation", std::to_string(s.AutoReactivation));
    if (steps >= 1) {
        part("ASTimer", std::to_string(s.ASTimer));
        // The current step may lie outside the steps of the mode now in use, so it is checked
        // before indexing. The fallback of 0 leaves ADActive out.
        const uint8_t delayType = s.ActionStep >= 0 && s.ActionStep < steps
                                      ? mode->ActionSteps[static_cast<size_t>(s.ActionStep)].ActionDelayType
                                      : 0;
        if (delayType == 1 || delayType == 2) part("ADActive", std::to_string(s.ADActive));
        part("ActionTimer", Real(s.ActionTimer));
        if (Commodity::GetEnergyDec(s.Item, s.Resolved, -1) != 0.0f)
            part("EnergyDecTimer", Real(s.EnergyDecTimer));
        std::vector<int32_t> all;
        if (slot && CommodityTypes::IsAmmoEmpty(Commodity::GetAmmoDec(s.Item, s.Resolved, -1, all)) == 0)
            part("AmmoDecTimer", Real(s.AmmoDecTimer));
    }
    if (slot && s.Ammo) parts += AmmoParts(*s.Ammo);
    return parts;
}

// What a ship's slot and a turret's node keep alike, at index i.
template <class Holder> void ReadItemState(ItemState& s, const Holder& h, size_t i) {
    // Works for ships and turrets alike because both give these lists the same names. Item,
    // Resolved and the fields that only slots have are left for the caller to fill.
    s.Stored = At(h.UseMode, i);
    s.Active = At(h.Active, i);
    s.ActionStep = At(h.ActionStep, i);
    s.ASTimer = At(h.ASTimer, i);
    s.ADActive = At(h.ADActive, i);
    s.AutoReactivation = static_cast<uint8_t>(At(h.AutoReactivation, i));
    s.ActionTimer = RealAt(h.ActionTimer, i);
    s.EnergyDecTimer = RealAt(h.EnergyDecTimer, i);
    // A dead emitter counts as none: the numbering passed it over, so a reference to it would come
    // out as 0.
    if (i < h.ActiveParEm.size() && h.ActiveParEm[i] && h.ActiveParEm[i]->Dead == 0)
        s.Emitter = h.ActiveParEm[i].get();
}

std::string SlotLine(Ship& ship, int32_t slot) {
    const auto i = static_cast<size_t>(slot);
    // Slots hold the commodity's row plus one, so 0 is an empty slot and a content of 5 means row
    // 4. The slot count is tested first, because the type may have more slots than this ship and
    // the index would run past the list. The 0 that is returned keeps one line for each slot.
    if (slot >= ship.SlotCount() || ship.EquipSlotContent[i] == 0) return "0";
    ItemState s;
    s.Item = ship.EquipSlotContent[i] - 1;
    if (!CommodityTypes::HasRow(s.Item)) return "0";
    ReadItemState(s, ship, i);
    // Needed beside the stored mode, since ItemParts chooses its parts by the mode really in
    // force.
    s.Resolved = ship.GetSlotUseMode(slot, 1);
    s.AmmoDecTimer = RealAt(ship.AmmoDecTimer, i);
    if (i < ship.TurretID.size() && ship.TurretID[i] && ship.TurretID[i]->Removed == 0)
        s.TurretHeld = ship.TurretID[i].get();
    if (i < ship.SlotAmmo.size()) s.Ammo = &ship.SlotAmmo[i];
    return CommodityTypes::TypeID(s.Item) + ItemParts(s, true);
}

// A node's mode in use, the automatic one resolved.
int32_t NodeMode(Turret& t, size_t n) {
    // A turret whose list ends before this node is taken to be in mode 0, without asking the
    // turret.
    if (n >= t.UseMode.size()) return 0;
    return t.GetNodeUseMode(static_cast<int32_t>(n), 1);
}

std::string NodeLine(Turret& t, const TurretRow& row, size_t n) {
    ItemState s;
    // The weapon comes from the turret's type row and not from the turret itself. That is why a
    // node's line holds states alone, while a slot's line starts with the commodity's type.
    s.Item = row.WeaponNodes[n].WeaponType;
    ReadItemState(s, t, n);
    s.Resolved = NodeMode(t, n);
    std::string parts = ItemParts(s, false);
    // A line of blanks alone would be skipped and shift every later node.
    if (parts.empty()) return "0";
    // Cuts the leading bar. In a slot's line it parts the type from the states, but here no type
    // stands before it.
    return parts.substr(1);
}

// ---- Ships ----

void TurretSection(Writer& w, const Ship& ship, Turret& t) {
    Head(w, " Turret=", TypeIDOf<TurretTypes>(t.TypeIndex), t);
    w.Line("  KillParticleEmitters");
    w.Int("  DeactivatedAIMode=", t.DeactivatedAIMode);
    w.Int("  IniNum=", t.IniNum);
    const ShipRow* shipRow = ShipTypes::RowOrNull(ship.TypeIndex);
    // The offsets are kept without the ship type's handle, which is added back for the text: an
    // offset of 12 and a handle of 30 are written as 42. The sum is made in 64 bits, so it cannot
    // overflow, and an unknown ship type adds 0.
    w.Int("  XPos=", int64_t{t.OffsetX} + (shipRow ? shipRow->XHandle : 0));
    w.Int("  YPos=", int64_t{t.OffsetY} + (shipRow ? shipRow->YHandle : 0));
    w.Real("  Angle=", t.RelativeAngle);
    w.Int("  MinAngle=", t.MinAngle);
    w.Int("  MaxAngle=", t.MaxAngle);
    w.Int("  CurrentAIMode=", t.CurrentAIMode);
    w.Key("  ScannerSelect=", IDOf(t.ScannerSelect));
    w.Int("  WeaponSelect=", t.WeaponSelect);
    Sequences(w, "   ", t.CurrentWeaponSequence, t.SequenceCheckTimer);
    w.Line("  WeaponNodeData=New");
    // A turret of an unknown type has no nodes to go by, so its list is written as an empty frame.
    if (const TurretRow* row = TurretTypes::RowOrNull(t.TypeIndex))
        for (size_t n = 0; n < row->WeaponNodes.size(); ++n)
            w.Key("  ", NodeLine(t, *row, n));
    w.Line("  WeaponNodeData=End");
    w.Line(" Turret=End");
}

std::string CargoCell(const Ship& ship, int32_t x, int32_t y) {
    // The hold is stored column by column. In a hold 4 cells high, the cell at x 2 and y 1 is
    // number 9. ShipSection asks row by row, so changing one side alone would turn the hold
    // around.
    const size_t i = static_cast<size_t>(x) * static_cast<size_t>(ship.CargoHeight()) + static_cast<size_t>(y);
    const int32_t content = At(ship.CargoContent, i);
    // A purchase not yet paid for is no part of the ship.
    if (content <= 0 || At(ship.CargoHilight, i) == 2) return "0";
    // Cells hold the row plus one, as the equipment slots do, which leaves 0 free for an empty
    // cell.
    const int32_t item = content - 1;
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    if (row == nullptr) return "0";
    std::string cell = row->TypeID;
    if (row->UseModeCount() > 1) cell += "|UseMode=" + std::to_string(At(ship.CargoUseMode, i));
    if (i < ship.CargoAmmo.size()) cell += AmmoParts(ship.CargoAmmo[i]);
    return cell;
}

// The four parts are column, row, commodity type and amount, told apart by their order alone.
// Without a target, or when the target's sector no longer exists, a single 0 takes their place.
std::string IntersectorText(const Ship& ship) {
    if (!ship.IntersectorTarget) return "0";
    const std::shared_ptr<Sector> target = ship.IntersectorTarget->TargetSector.lock();
    if (!target) return "0";
    return std::to_string(target->Column) + "," + std::to_string(target->Row) + "," +
           TypeIDOf<CommodityTypes>(ship.IntersectorTarget->ComType) + "," +
           std::to_string(ship.IntersectorTarget->Amount);
}

void ShipSection(Writer& w, Ship& ship) {
    FlyingStart(w, "Ship=", TypeIDOf<ShipTypes>(ship.TypeIndex), ship, true);
    w.Real(" Armor=", ship.Armor);
    w.Real(" Energy=", ship.Energy);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(ship.Fraction));
    w.Real(" SollSpeed=", ship.SollSpeed);
    // The landing timer belongs to a landed ship only. A ship in flight still gets its LandedOn
    // line, with a plain 0.
    if (ship.LandedOn) {
        w.Key(" LandedOn=", IDOf(ship.LandedOn));
        w.Real(" SchedLandingTimer=", ship.SchedLandingTimer);
    } else {
        w.Line(" LandedOn=0");
    }
    Fields<Ship>(w, ship,
                 {{" HasAI=", &Ship::HasAI},
                  {" AdditionalBehaviour=", &Ship::AdditionalBehaviour},
                  {" SmartTargetting=", &Ship::SmartTargetting},
                  {" DeactivatedHasAI=", &Ship::DeactivatedHasAI},
                  {" CurrentActivity=", &Ship::CurrentActivity},
                  {" ActivityPhase=", &Ship::ActivityPhase}});
    w.Key(" ActivityTarget=", IDOf(ship.ActivityTarget));
    w.Key(" IntersectorTarget=", IntersectorText(ship));
    w.Key(" ScannerSelect=", IDOf(ship.ScannerSelect));
    Fields<Ship>(w, ship,
                 {{" SpeedTemp=", &Ship::SpeedTemp},
                  {" EngineLevel=", &Ship::EngineLevel},
                  {" CurrentDeathSequence=", &Ship::CurrentDeathSequence},
                  {" NoControl=", &Ship::NoControl},
                  {" DeathSequenceTimer=", &Ship::DeathSequenceTimer},
                  {" DeathSequenceCurrentLine=", &Ship::DeathSequenceCurrentLine},
                  {" DangerLevel=", &Ship::DangerLevel},
                  {" WeaponSelect=", &Ship::WeaponSelect}});
    // The whole group is left out for a ship that nothing spawned. Slot, use mode and action step
    // are kept from 0 and written from 1, widened first so that the addition cannot overflow.
    if (ship.SpawnParent) {
        w.Key(" SpawnParent=", IDOf(ship.SpawnParent));
        w.Int(" SpawnEquipSlotNum=", int64_t{ship.SpawnEquipSlotNum} + 1);
        w.Key(" SpawnProjType=", TypeIDOf<ProjectileTypes>(ship.SpawnProjType));
        w.Key(" SpawnComType=", TypeIDOf<CommodityTypes>(ship.SpawnComType));
        w.Int(" SpawnComUseMode=", int64_t{ship.SpawnComUseMode} + 1);
        w.Int(" SpawnComActionStep=", int64_t{ship.SpawnComActionStep} + 1);
    }
    w.Real(" LifeTime=", ship.LifeTime);
    Sequences(w, "  ", ship.CurrentWeaponSequence, ship.SequenceCheckTimer);
    w.Line(" EquipSlotContent=New");
    // The ship's type sets the number of lines, not the lists of this one ship; SlotLine fills the
    // places the ship lacks with 0.
    if (const ShipRow* row = ShipTypes::RowOrNull(ship.TypeIndex))
        for (int32_t s = 0; s < row->EquipmentSlotCount(); ++s)
            w.Key("  ", SlotLine(ship, s));
    w.Line(" EquipSlotContent=End");
    w.Line(" CargoContent=New");
    const int32_t width = ship.CargoWidth(), height = ship.CargoHeight();
    for (int32_t y = 0; y < height; ++y) {
        std::string row;
        // One line is one row of the hold, its cells parted by commas. Empty cells are written as
        // 0, since a cell is found again by its place in the row.
        for (int32_t x = 0; x < width; ++x) {
            if (x > 0) row += ',';
            row += CargoCell(ship, x, y);
        }
        w.Key("  ", row);
    }
    w.Line(" CargoContent=End");
    CountsByCommodity(w, " SellPriority", ship.SellPriority);
    for (const std::shared_ptr<WayPoint>& point : ship.WayPoints) {
        if (!point) continue;
        w.Line(" WayPoint=New");
        w.Int("  XPos=", point->XPos);
        w.Int("  YPos=", point->YPos);
        if (point->RelativeTo && point->RelativeTo->Removed == 0) w.Key("  RelativeTo=", IDOf(point->RelativeTo));
        if (point->Locked != 0) w.Int("  Locked=", point->Locked);
        w.Line(" WayPoint=End");
    }
    // Turret sections are nested before the ship's end line. Their emitters are not written here
    // but follow much later, with those of the other objects.
    for (const std::shared_ptr<Turret>& t : Live(ship.TurretList))
        TurretSection(w, ship, *t);
    w.Line("Ship=End");
}

// ---- Stations ----

void StationSection(Writer& w, Station& st) {
    Head(w, "Station=", TypeIDOf<StationTypes>(st.TypeIndex), st);
    ObjectStart(w, st, true);
    w.Key(" Name=", st.Name);
    w.Real(" Angle=", st.Angle);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(st.Fraction));
    Fields<Station>(w, st,
                    {{" PriceHistoryTimer=", &Station::PriceHistoryTimer},
                     {" ShipTradeOfferTimer=", &Station::ShipTradeOfferTimer},
                     {" ShipCreationTimer=", &Station::ShipCreationTimer},
                     {" NextShip2Create=", &Station::NextShip2Create},
                     {" TypeChangeTimer=", &Station::TypeChangeTimer}});
    w.Line(" SpecialEventData=New");
    for (size_t e = 0; e < st.CheckTime.size(); ++e) {
        // The two lists are shifted by one: event 0 takes CheckTime at 0 and LastActivation at 1.
        // Place 0 of LastActivation is not written, and triggers are counted from 1 in their
        // names.
        std::string entry = "  CheckTime=" + Real(st.CheckTime[e]) +
                            "|LastActivation=" + Real(RealAt(st.LastActivation, e + 1));
        if (e < st.LastTrigger.size())
            for (size_t t = 0; t < st.LastTrigger[e].size(); ++t)
                entry += "|LastTrigger_" + std::to_string(t + 1) + "=" + Real(st.LastTrigger[e][t]);
        w.Line(entry);
    }
    w.Line(" SpecialEventData=End");
    for (int32_t i = 0; i < st.SEEvent.ItemCount; ++i) {
        const std::shared_ptr<StationSEEvent>& token = st.SEEvent.Items[static_cast<size_t>(i)];
        if (!token) continue;
        w.Line(" SEEvent=New");
        w.Real("  LifeTime=", token->LifeTime);
        w.Line("  ParamList=New");
        for (const int32_t param : token->ParamList)
            w.Int("   ", param);
        w.Line("  ParamList=End");
        w.Line(" SEEvent=End");
    }
    // Each commodity type gets an entry, even with everything at 0, unlike in SectorSection, where
    // untouched records are left out.
    for (int32_t c = 0; c < CommodityTypes::TypeCount(); ++c) {
        const auto i = static_cast<size_t>(c);
        w.Key(" CommodityInfo=", CommodityTypes::TypeID(c));
        w.Real("  Price=", RealAt(st.Price, i));
        w.Real("  PriceMult=", RealAt(st.PriceMult, i));
        w.Int("  Count=", At(st.Count, i));
        w.Real("  ProductionTimer=", RealAt(st.ProductionTimer, i));
        w.Int("  TradeMode=", At(st.TradeMode, i));
        w.Line("  PriceHistory=New");
        if (i < st.PriceHistory.size()) {
            const std::vector<int32_t>& history = st.PriceHistory[i];
            std::string line;
            int32_t inLine = 0;
            // The history is written from its last value back to its first, ten values to a line.
            // Twelve values give a line of ten and a line of two. A full line sets inLine back to
            // 0, so a history of exactly ten leaves no empty line behind it.
            for (auto it = history.rbegin(); it != history.rend(); ++it) {
                line += (inLine == 0 ? "   " : ", ") + std::to_string(*it);
                if (++inLine == 10) {
                    w.Line(line);
                    line.clear();
                    inLine = 0;
                }
            }
            if (inLine > 0) w.Line(line);
        }
        w.Line("  PriceHistory=End");
        w.Line(" CommodityInfo=End");
    }
    for (int32_t i = 0; i < st.ShipTradeOfferList.ItemCount; ++i) {
        const std::shared_ptr<ShipTradeOffer>& offer = st.ShipTradeOfferList.Items[static_cast<size_t>(i)];
        if (!offer) continue;
        w.Key(" ShipTradeOffer=", TypeIDOf<ShipTradeOfferTypes>(offer->OfferType));
        w.Int("  CurrentPrice=", offer->CurrentPrice);
        w.Line(" ShipTradeOffer=End");
    }
    w.Line("Station=End");
}

// ---- Floating goods, shots, background, areas, carriers ----

void CommoditySection(Writer& w, const Commodity& com) {
    FlyingStart(w, "Commodity=", TypeIDOf<CommodityTypes>(com.TypeIndex), com, true);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(com.Fraction));
    w.Int(" RealComCount=", com.RealComCount);
    CountsByCommodity(w, " AmmoMap", com.AmmoMap);
    w.Line("Commodity=End");
}

void ProjectileSection(Writer& w, const Projectile& shot) {
    // Passing false leaves out the update state, which ships and floating goods do write.
    FlyingStart(w, "Projectile=", TypeIDOf<ProjectileTypes>(shot.TypeIndex), shot, false);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(shot.Fraction));
    w.Real(" LifeTimeTimer=", shot.LifeTimeTimer);
    // A parent or target that is gone takes its whole line with it, instead of being written as 0.
    if (shot.ParentObject && shot.ParentObject->Removed == 0) w.Key(" ParentObj=", IDOf(shot.ParentObject));
    if (shot.TargetObject && shot.TargetObject->Removed == 0) w.Key(" TargetObj=", IDOf(shot.TargetObject));
    w.Int(" InitLifeTime=", shot.InitLifeTime);
    w.Int(" AIDeactivated=", shot.AIDeactivated);
    w.Line("Projectile=End");
}

void BGObjectSection(Writer& w, const BGObject& bg) {
    // The lines of ObjectStart are spelled out here, because the parent station and IniNum stand
    // between the sector and the ZOrder. A change to the common start has to be made here as well.
    Head(w, "BGObject=", TypeIDOf<BGObjectTypes>(bg.TypeIndex), bg);
    w.Line(" KillParticleEmitters");
    w.Int(" UpdateState=", bg.UpdateState);
    SectorKey(w, bg);
    // The parent is held weakly and may be of another class. If it is gone or is no station, the
    // result is null and the line is left out.
    const auto station = std::dynamic_pointer_cast<Station>(bg.ParentStation.lock());
    if (station && station->Removed == 0) w.Key(" ParentStation=", IDOf(station));
    w.Int(" IniNum=", bg.IniNum);
    w.Int(" ZOrder=", bg.ZOrder);
    w.Real(" XPos=", bg.XPos);
    w.Real(" YPos=", bg.YPos);
    NameAndMotion(w, bg);
    w.Real(" ZSpeed=", bg.ZSpeed);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(bg.Fraction));
    w.Real(" TurnSpeed=", bg.TurnSpeed);
    Fields<BGObject>(w, bg,
                     {{" Parallax=", &BGObject::Parallax},
                      {" Scale=", &BGObject::Scale},
                      {" Lifetime=", &BGObject::LifeTime},
                      {" Alpha=", &BGObject::Alpha},
                      {" AlphaFade=", &BGObject::AlphaFade}});
    w.Line("BGObject=End");
}

// The default reads the type as a commodity. AreaSection does not get that far for the kinds that
// generate nothing, because GeneratorTypeCount gives them 0 types.
std::string GeneratorTypeID(int32_t kind, int32_t type) {
    switch (kind) {
    case SpecialArea::BGObjectGenerator:
        return TypeIDOf<BGObjectTypes>(type);
    case SpecialArea::ShipGenerator:
        return TypeIDOf<ShipTypes>(type);
    default:
        return TypeIDOf<CommodityTypes>(type);
    }
}

// Sets how many types AreaSection asks GeneratorTypeID for, so both switches must name the same
// table for each generator kind. A new kind has to be added to both.
int32_t GeneratorTypeCount(int32_t kind) {
    switch (kind) {
    case SpecialArea::BGObjectGenerator:
        return BGObjectTypes::TypeCount();
    case SpecialArea::ShipGenerator:
        return ShipTypes::TypeCount();
    case SpecialArea::CommodityGenerator:
        return CommodityTypes::TypeCount();
    default:
        return 0;
    }
}

void AreaSection(Writer& w, const SpecialArea& area) {
    const int32_t kind = area.TypeIndex;
    Head(w, "SpecialArea=", SpecialArea::TypeName(kind), area);
    w.Int(" UpdateState=", area.UpdateState);
    SectorKey(w, area);
    Fields<SpecialArea>(w, area,
                        {{" XPos=", &SpecialArea::XPos},
                         {" YPos=", &SpecialArea::YPos},
                         {" Width=", &SpecialArea::Width},
                         {" Height=", &SpecialArea::Height}});
    w.Key(" Name=", area.Name);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(area.Fraction));
    w.Int(" DefaultCount=", area.DefaultCount);
    if (kind != SpecialArea::RadarJam)
        Fields<SpecialArea>(w, area,
                            {{" CameraLocal=", &SpecialArea::CameraLocal},
                             {" CameraLocalRange=", &SpecialArea::CameraLocalRange},
                             {" ObjectListCheckDelay=", &SpecialArea::ObjectListCheckDelay},
                             {" ObjectListCheckTimer=", &SpecialArea::ObjectListCheckTimer},
                             {" CreationSizeAdd=", &SpecialArea::CreationSizeAdd}});
    IDList(w, " ObjectList", area.ObjectList);
    if (!area.TypeList.empty()) {
        // A jammer makes nothing: its list keeps only its frame.
        w.Line(" TypeList=New");
        // The type table sets the number of lines, not the area's own list. If the list has 3
        // places and the table 5 rows, the last two are written as 0.
        const int32_t types = GeneratorTypeCount(kind);
        for (int32_t t = 0; t < types; ++t)
            w.Key("  ", GeneratorTypeID(kind, t) + "=" + std::to_string(At(area.TypeList, static_cast<size_t>(t))));
        w.Line(" TypeList=End");
    }
    w.Line("SpecialArea=End");
}

void DummySection(Writer& w, const PEDummy& dummy) {
    // The word New stands where other kinds name their type, as it does for cameras and players.
    Head(w, "PEDummy=", "New", dummy);
    ObjectStart(w, dummy, false);
    w.Real(" Angle=", dummy.Angle);
    w.Int(" Size=", dummy.Size);
    w.Real(" Parallax=", dummy.Parallax);
    w.Real(" Scale=", dummy.Scale);
    w.Line("PEDummy=End");
}

// ---- Emitters ----

void EmitterSection(Writer& w, ParticleEmitter& e) {
    // An attached emitter as detaching would place it, to the last digit the
    // place its load turns back into its offsets: the world stays as it is.
    const ParticleEmitter::WorldPlace at = e.StoredPlace();
    Head(w, "ParticleEmitter=", TypeIDOf<ParticleEmitterTypes>(e.TypeIndex), e);
    w.Int(" ZOrder=", e.Layer);
    w.Real(" XPos=", at.X);
    w.Real(" YPos=", at.Y);
    w.Real(" Angle=", at.Angle);
    w.Real(" XSpeed=", at.XSpeed);
    w.Real(" YSpeed=", at.YSpeed);
    w.Real(" TurnSpeed=", e.TurnSpeed);
    w.Real(" LifeTime=", e.LifeTime);
    // Without a living parent the line reads 0, and IDOf gives the same for a parent the numbering
    // did not reach. Such an emitter cannot be told from a free one in the text.
    const std::shared_ptr<GameObject> parent = e.ParentObject.lock();
    w.Key(" ParentObject=", parent ? IDOf(parent) : std::string("0"));
    w.Int(" CurrentEmitStep=", int64_t{e.CurrentEmitStep} + 1);
    w.Real(" EmitStepTimer=", e.EmitStepTimer);
    w.Int(" IniNum=", e.IniNum);
    w.Int(" Deactivated=", e.Deactivated);
    // The emitter's type decides how many blocks are written, and its lists may be shorter. The
    // missing values are then 0 and the block has no particles. Blocks are counted from 1 in the
    // text.
    const int32_t slots = ParticleEmitter::GetMaxEmitTypeCount(e.TypeIndex);
    for (int32_t k = 0; k < slots; ++k) {
        const auto i = static_cast<size_t>(k);
        w.Int(" EmitType=", int64_t{k} + 1);
        w.Int("  OnceSwitch=", At(e.OnceSwitch, i));
        w.Real("  EmitParticleTimer=", RealAt(e.EmitParticleTimer, i));
        if (i < e.ParticleLists.size()) {
            for (const Particle& p : e.ParticleLists[i].Items) {
                // Particles are held by value and have no ID, so nothing refers to them and the
                // dead ones can simply be left out.
                if (p.Dead != 0) continue;
                w.Key("  Particle=", TypeIDOf<ParticleTypes>(p.TypeIndex));
                Fields<Particle>(w, p,
                                 {{"   XPos=", &Particle::XPos},
                                  {"   YPos=", &Particle::YPos},
                                  {"   LastXPos=", &Particle::LastXPos},
                                  {"   LastYPos=", &Particle::LastYPos},
                                  {"   Angle=", &Particle::Angle},
                                  {"   XSpeed=", &Particle::XSpeed},
                                  {"   YSpeed=", &Particle::YSpeed},
                                  {"   TurnSpeed=", &Particle::TurnSpeed},
                                  {"   LifeTime=", &Particle::LifeTime},
                                  {"   DurRelSpeed=", &Particle::DurRelSpeed}});
                w.Line("  Particle=End");
            }
        }
        w.Line(" EmitType=End");
    }
    w.Line("ParticleEmitter=End");
}

// Makes the same walk as Numbering::Emitters, so each emitter written here has its ID as long as
// the object itself was covered by the numbering.
void AttachedEmitters(Writer& w, GameObject& obj) {
    // Writing a section changes no list: no copy of the layer is needed.
    for (const TListArray<ParticleEmitter>& layer : obj.EmitterLayers)
        for (int32_t i = 0; i < layer.ItemCount; ++i)
            if (const std::shared_ptr<ParticleEmitter>& e = layer.Items[static_cast<size_t>(i)])
                if (e->Dead == 0) EmitterSection(w, *e);
}

// ---- Sector grid ----

// A float-text type stored as index + 1 (0 none), written as its type ID.
std::string FloatTextOverride(int32_t stored) {
    // A stored 4 is looked up as row 3. No choice and a type the data no longer has both end up as
    // 0.
    const std::string id = TypeIDOf<FloatTextTypes>(stored - 1);
    return id.empty() ? std::string("0") : id;
}

void SectorSection(Writer& w, Sector& s) {
    // A sector has no ID. Its column and row stand in that place, in the same form that SectorText
    // gives the objects inside it.
    w.Key(" Sector=New,", std::to_string(s.Column) + "," + std::to_string(s.Row));
    w.Key("  Name=", s.Name);
    w.Key("  SectorEnterFTTypeOverride=", FloatTextOverride(s.SectorEnterFTTypeOverride));
    w.Int("  CustomMusicFlags=", static_cast<int64_t>(s.CustomMusicFlags));
    w.Key("  SectorEnterFTTypeOverride2=", FloatTextOverride(s.SectorEnterFTTypeOverride2));
    w.Int("  CustomMusicFlags2=", static_cast<int64_t>(s.CustomMusicFlags2));
    Fields<Sector>(w, s,
                   {{"  LocalFightDelayMult=", &Sector::LocalFightDelayMult},
                    {"  UpdateState=", &Sector::UpdateState},
                    {"  StateChangeTimer=", &Sector::StateChangeTimer},
                    {"  ShipFightTimer=", &Sector::ShipFightTimer},
                    {"  ISTTimer=", &Sector::ISTTimer},
                    {"  SDTimer=", &Sector::SDTimer},
                    {"  ComTypeTradeCount=", &Sector::ComTypeTradeCount}});
    for (const int32_t c : CommodityTypes::SysTypeMembers[CommodityTypes::SysSectorSim]) {
        if (!CommodityTypes::HasRow(c)) continue;
        const auto i = static_cast<size_t>(c);
        // Looked up once and used twice: to decide whether the record is written at all, and for
        // its DemandUrge line.
        const std::shared_ptr<CommodityDemand> demand = CommodityDemand::Get(c, &s);
        // Whatever the trade mode and state: a live sector keeps its demands
        // and an abstract one its stock of goods no folded station trades.
        // A record as a new sector holds it would only repeat the grid's start.
        const bool asNew = RealAt(s.Count, i) == 0 && RealAt(s.PriceMult, i) == 1 &&
                           RealAt(s.Production, i) == 0 && At(s.TradeMode, i) == 0 &&
                           At(s.IdealCount, i) == 0 && At(s.IdealStationNum, i) == 0 &&
                           At(s.TradeStationNum, i) == 0;
        // A demand alone is reason enough to write a record that otherwise equals a new one,
        // because its urge has no other place in the text.
        if (asNew && !demand) continue;
        w.Key("  CommodityInfo=", CommodityTypes::TypeID(c));
        w.Real("   Count=", RealAt(s.Count, i));
        w.Real("   PriceMult=", RealAt(s.PriceMult, i));
        w.Real("   Production=", RealAt(s.Production, i));
        w.Int("   TradeMode=", At(s.TradeMode, i));
        w.Int("   IdealCount=", At(s.IdealCount, i));
        w.Int("   IdealStationNum=", At(s.IdealStationNum, i));
        w.Int("   TradeStationNum=", At(s.TradeStationNum, i));
        if (demand) w.Int("   DemandUrge=", demand->DemandUrge);
        w.Line("  CommodityInfo=End");
    }
    // A live sector keeps the ships an unfolding could not make as counts,
    // and carriers passing through stay counted as such.
    for (int32_t f = 0; f < FractionTypes::TypeCount(); ++f) {
        // One ship type in transit settles the question, so the loop stops at the first.
        bool inTransit = false;
        for (int32_t t = 0; t < ShipTypes::TypeCount() && !inTransit; ++t)
            inTransit = s.GetTransitShipCount(f, t) != 0;
        // A fraction with nothing but ships in transit still gets its block; the ShipCount frame
        // then stays empty.
        if (s.GetShipCount(f, -1) == 0 && !inTransit) continue;
        // A list of counts by ship type, the types at 0 left out.
        const auto countList = [&](const std::string& key, auto count) {
            // The lookup comes in as a function, so ships present and ships in transit are listed
            // in the same form.
            w.Line("   " + key + "=New");
            for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t) {
                const int32_t n = count(t);
                if (n != 0) w.Key("    ", ShipTypes::TypeID(t) + "=" + std::to_string(n));
            }
            w.Line("   " + key + "=End");
        };
        w.Key("  FractionInfo=", FractionTypes::TypeID(f));
        countList("ShipCount", [&](int32_t t) { return s.GetShipCount(f, t); });
        if (inTransit) countList("TransitShipCount", [&](int32_t t) { return s.GetTransitShipCount(f, t); });
        w.Line("  FractionInfo=End");
    }
    for (int32_t i = 0; i < s.ShipDemandList.ItemCount; ++i) {
        const std::shared_ptr<ShipDemand>& d = s.ShipDemandList.Items[static_cast<size_t>(i)];
        if (!d) continue;
        w.Line("  ShipDemand=New");
        w.Int("   Purpose=", d->Purpose);
        // A fraction index without a row in the table is written as the word Any instead of an
        // empty value.
        if (FractionTypes::HasRow(d->Fraction))
            w.Key("   Fraction=", FractionTypes::TypeID(d->Fraction));
        else
            w.Line("   Fraction=Any");
        w.Line("  ShipDemand=End");
    }
    w.Line(" Sector=End");
}

void SectorGridSection(Writer& w) {
    // Without active sectors or a set-up grid the whole section is missing from the text, its
    // first line included.
    if (General.SectorsActive != 1 || !SectorGrid::IsInitialized()) return;
    // The values after New have no keys of their own, so their order is part of the format.
    w.Key("SectorGrid=New,", std::to_string(SectorGridMinX) + "," + std::to_string(SectorGridMinY) + "," +
                                 std::to_string(SectorGridXNum) + "," + std::to_string(SectorGridYNum) + "," +
                                 std::to_string(SectorGridSize) + "," +
                                 std::to_string(SectorGridDefaultObjectNum));
    w.Real(" ExecuteISTTimer=", ExecuteISTTimer);
    w.Real(" ExecuteSDTimer=", ExecuteSDTimer);
    for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
        if (const std::shared_ptr<Sector>& s = AllSectorList.Items[static_cast<size_t>(i)]) SectorSection(w, *s);
    w.Line("SectorGrid=End");
}

// ---- Cameras and players ----

void CameraSection(Writer& w, const Camera& cam) {
    Head(w, "Camera=", "New", cam);
    Fields<Camera>(w, cam,
                   {{" XPos=", &Camera::XPos},
                    {" YPos=", &Camera::YPos},
                    {" RenderWidth=", &Camera::RenderWidth},
                    {" RenderHeight=", &Camera::RenderHeight},
                    {" RenderX=", &Camera::RenderX},
                    {" RenderY=", &Camera::RenderY}});
    // Both ways give a string by value, because one of them is a temporary; a reference to IDOf's
    // result would not do here.
    w.Key(" FollowObject=", cam.FollowObject && cam.FollowObject->Removed == 0 ? IDOf(cam.FollowObject)
                                                                              : std::string("0"));
    w.Line("Camera=End");
}

// IDOf asks the numbering alone and does not look at Removed. An object removed since the
// numbering would still give its ID there, and this test turns it into 0.
std::string LiveID(const std::shared_ptr<GameObject>& obj) {
    return obj && obj->Removed == 0 ? IDOf(obj) : std::string("0");
}

void PlayerSection(Writer& w, const Player& p) {
    Head(w, "Player=", "New", p);
    w.Int(" Wealth=", p.Wealth);
    w.Key(" Fraction=", TypeIDOf<FractionTypes>(p.Fraction));
    w.Line(" Reputation=New");
    // All reputation types are written, zeros too, and a player whose list is shorter than the
    // table gets 0 for the rest.
    for (int32_t r = 0; r < ReputationTypes::TypeCount(); ++r)
        w.Key("  ", ReputationTypes::TypeID(r) + "=" + std::to_string(At(p.Reputation, static_cast<size_t>(r))));
    w.Line(" Reputation=End");
    w.Key(" ControlObject=", LiveID(p.ControlObject));
    // Kept beside the control: a pilot who left his ship for a drone goes
    // back to it when the drone is lost.
    w.Key(" HomeBase=", LiveID(p.HomeBase));
    w.Key(" Camera=", p.PlayerCamera && p.PlayerCamera->Removed == 0 ? IDOf(p.PlayerCamera) : std::string("0"));
    w.Line(" KeyList=New");
    // Both limits matter: the action count ends the list, and a shorter table of names ends it
    // earlier, since an action is written by its name.
    for (int32_t k = 0; k < KeyActionCount && static_cast<size_t>(k) < KeyActionNames.size(); ++k)
        w.Key("  ", KeyActionNames[static_cast<size_t>(k)] + "=" +
                        std::to_string(At(p.KeyList, static_cast<size_t>(k))));
    w.Line(" KeyList=End");
    IDList(w, " ControlledList", p.ControlledList);
    w.Line("Player=End");
}

} // namespace

// Has to run before each write, on the world as it will be written. The numbers of an earlier save
// are forgotten first, and the ID fields of everything reached are overwritten. The world's
// objects come first with what they carry, then the free emitters, the cameras and the players.
void NumberSaveGameObjects() {
    numbered = Numbered();
    Numbering n;
    for (const std::shared_ptr<GameObject>& obj : Live(GameObject::AllObjectList)) {
        n.Give(obj->ID, obj.get());
        // Landed ships are reached through their station and get their numbers between the station
        // and its own emitters. This relies on the list of all objects not holding them too, since
        // they would then be numbered twice and keep the later ID.
        if (auto* station = dynamic_cast<Station*>(obj.get())) {
            for (const std::shared_ptr<Ship>& ship : LandedOn(*station)) {
                n.Give(ship->ID, ship.get());
                n.Turrets(*ship);
                n.Emitters(*ship);
            }
        } else if (auto* ship = dynamic_cast<Ship*>(obj.get())) {
            n.Turrets(*ship);
        }
        // Runs for each object, stations and ships included. A ship thus comes first, then its
        // turrets with their emitters, then the ship's own emitters.
        n.Emitters(*obj);
    }
    for (const std::shared_ptr<ParticleEmitter>& e : ParticleEmitter::AllEmitterList.ToArray())
        if (e && e->Dead == 0) n.Give(e->ID, e.get());
    for (const std::shared_ptr<Camera>& cam : Live(Camera::CameraList))
        n.Give(cam->ID, cam.get());
    for (const std::shared_ptr<Player>& p : Live(Player::PlayerList))
        n.Give(p->ID, p.get());
}

// Needs the numbering of NumberSaveGameObjects for the world as it stands now. The text is added
// behind whatever out already holds. The grid comes first, then ships, stations, goods, shots,
// background, areas and dummies, then the emitters, and last the cameras and players. References
// may point forward as well as back, for a ship can name a station whose section comes later.
void WriteSaveGameSections(std::string& out) {
    // A world's save is megabytes: grown by doubling, the text would be
    // copied and its fresh pages touched again at every step. The last
    // write's length, with room for a growing world, is a close guess.
    static size_t lastLength = 0;
    const size_t start = out.size();
    // After a write of 8,000,000 characters the next one reserves 9,000,000. The first write of a
    // run has no earlier length and reserves nothing beyond what is there.
    out.reserve(start + lastLength + lastLength / 8);
    Writer w(out);
    SectorGridSection(w);
    // One snapshot serves for the landed ships, the station sections and the emitters of landed
    // ships, so all three go by the same stations in the same order.
    const std::vector<std::shared_ptr<Station>> stations = Live(Station::AllStationList);
    // Landed ships are left out here and written from their station's list below, which keeps a
    // ship that stands in both lists from getting two sections.
    for (const std::shared_ptr<Ship>& ship : Live(Ship::ShipList))
        if (!ship->LandedOn) ShipSection(w, *ship);
    for (const std::shared_ptr<Station>& st : stations)
        for (const std::shared_ptr<Ship>& ship : LandedOn(*st))
            ShipSection(w, *ship);
    for (const std::shared_ptr<Station>& st : stations)
        StationSection(w, *st);
    for (const std::shared_ptr<Commodity>& com : Live(Commodity::AllCommodityList))
        CommoditySection(w, *com);
    // The shots that are also a Ray get no section; the cast gives null for the others and lets
    // them through.
    for (const std::shared_ptr<Projectile>& shot : Live(Projectile::ActiveProjectiles))
        if (dynamic_cast<const Ray*>(shot.get()) == nullptr) ProjectileSection(w, *shot);
    for (const std::shared_ptr<GameObject>& obj : Live(AllBGObjectList))
        // The static layers are the game's own: a new world makes them.
        if (obj->GetObjectKind() == ObjectKind::BGObject)
            if (const auto* bg = dynamic_cast<const BGObject*>(obj.get())) BGObjectSection(w, *bg);
    for (const std::shared_ptr<GameObject>& obj : Live(AllAreaList))
        if (const auto* area = dynamic_cast<const SpecialArea*>(obj.get())) AreaSection(w, *area);
    // Taken once and used twice, for the dummies here and as the start of the emitter carriers
    // below.
    const std::vector<std::shared_ptr<GameObject>> all = Live(GameObject::AllObjectList);
    // The kind first: a cast over every object took a tenth of the write.
    for (const std::shared_ptr<GameObject>& obj : all)
        if (obj->GetObjectKind() == ObjectKind::PEDummy)
            if (const auto* dummy = dynamic_cast<const PEDummy*>(obj.get())) DummySection(w, *dummy);
    for (const std::shared_ptr<ParticleEmitter>& e : ParticleEmitter::AllEmitterList.ToArray())
        if (e && e->Dead == 0) EmitterSection(w, *e);
    // The objects that carry emitters: the world's, then the landed ships,
    // each followed by its turrets.
    std::vector<std::shared_ptr<GameObject>> carriers = all;
    for (const std::shared_ptr<Station>& st : stations)
        for (const std::shared_ptr<Ship>& ship : LandedOn(*st))
            carriers.push_back(ship);
    // Emitters are written after the objects, so the parent named in an emitter's section already
    // has its own section if its kind is saved. Turrets are reached through their ship, as in the
    // numbering.
    for (const std::shared_ptr<GameObject>& obj : carriers) {
        AttachedEmitters(w, *obj);
        if (obj->GetObjectKind() != ObjectKind::Ship) continue;
        if (auto* ship = dynamic_cast<Ship*>(obj.get()))
            for (const std::shared_ptr<Turret>& t : Live(ship->TurretList))
                AttachedEmitters(w, *t);
    }
    for (const std::shared_ptr<Camera>& cam : Live(Camera::CameraList))
        CameraSection(w, *cam);
    for (const std::shared_ptr<Player>& p : Live(Player::PlayerList))
        PlayerSection(w, *p);
    // Measures what this call added and not the whole string, so that text already in out does not
    // swell the next guess.
    lastLength = out.size() - start;
}

// Changes how IsNumbered finds a thing and not what it finds, so the saved text is the same either
// way.
void SetSaveGameWriterLinearSearch(bool linear) {
    linearSearchOfWriter = linear;
}

// The record is not owned. It must stay alive until another one or null is set, because each
// lookup of a thing that is not null appends to it, and it is not emptied here.
void RecordSaveGameWriterLookups(std::vector<const void*>* record) {
    lookupRecord = record;
}

// Repeats lookups without writing any text and without adding to the record. A thing listed twice
// counts twice. The answer is for the latest numbering, so the things should come from a save made
// with it.
size_t CountNumberedForSaveGame(const std::vector<const void*>& things) {
    size_t found = 0;
    for (const void* thing : things)
        found += IsNumbered(thing) ? 1 : 0;
    return found;
}
