// The BGObject, PEDummy, SpecialArea and Commodity sections of a MAP block:
// background objects, the carriers of effects whose object is gone, areas
// with the objects they hold and the weights of the types they make, and
// floating cargo with its amount and the ammunition it carries. References wait
// as text for the linking.
#include "core/Text.h"
#include "core/ValueForms.h"
#include "economy/Commodity.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/BGObject.h"
#include "world/PEDummy.h"
#include "world/SpecialArea.h"

namespace {

// Held in MapReadState's List while a section is read, so the number means something only together
// with the section being parsed: 1 is the object list in a special area, but AmmoMapList in a
// commodity. Zero means no open list in both, and ParseCommodityLine resets to NoAreaList too.
enum AreaList : uint8_t { NoAreaList = 0, ObjectList = 1, TypeList = 2 };

// The type table a generator's TypeList names, and how its warning calls it.
struct GeneratorTypes {
    // Existence test and index lookup for one type table, so ReadTypeListLine can run the same
    // steps for each kind of generator.
    TypeLookup Lookup;
    const char* What;
};

// The entries are function statics, so the returned pointer stays valid and is not the caller's to
// free. Any kind other than the three generators gives null, which ReadTypeListLine has to handle.
const GeneratorTypes* TypesOfKind(int32_t kind) {
    static const GeneratorTypes kBG{LookupOf<BGObjectTypes>, "BGObject"};
    static const GeneratorTypes kShip{LookupOf<ShipTypes>, "Ship"};
    static const GeneratorTypes kCom{LookupOf<CommodityTypes>, "Commodity"};
    switch (kind) {
    case SpecialArea::BGObjectGenerator:
        return &kBG;
    case SpecialArea::ShipGenerator:
        return &kShip;
    case SpecialArea::CommodityGenerator:
        return &kCom;
    default:
        return nullptr;
    }
}

// Names are turned into table indices right here, unlike the object list, whose IDs stay text. The
// area's TypeIndex decides which table is asked, so it must already be right when the first list
// line arrives.
void ReadTypeListLine(const MapLine& line, SpecialArea& area, int32_t depth) {
    const GeneratorTypes* types = TypesOfKind(area.TypeIndex);
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [type, count] = MapPartPair(part);
        // An empty type ends this line only: later parts of it are dropped, but the list stays
        // open for the next line.
        if (type.empty()) break;
        // A radar jammer makes nothing: its entries mean nothing to it.
        if (types == nullptr) continue;
        // Tested before the index is looked up, because that index is used as a position in the
        // vector. An unknown name costs only its own entry; the parts after it are still read.
        if (types->Lookup.TypeExists(type) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't load TypeList-Entry '" + type + "'. " + types->What +
                                 "-Type does not exist.");
            continue;
        }
        // With 4 weights stored and index 6, the vector grows to 7 and slots 4 and 5 get weight 0,
        // so types that were not named weigh nothing.
        const int32_t index = types->Lookup.GetTypeIndex(type);
        // The table may have grown since the area was made.
        if (static_cast<size_t>(index) >= area.TypeList.size())
            area.TypeList.resize(static_cast<size_t>(index) + 1, 0);
        // A bare type name counts as weight 1. The weight is assigned, not added, so a type listed
        // with 2 and later with 5 ends at 5.
        area.TypeList[static_cast<size_t>(index)] = count.empty() ? 1 : StrToInt(count);
    }
}

// The Commodity section's one list.
enum CommodityList : uint8_t { AmmoMapList = 1 };

// "type=amount" parts up to the first empty type; opening the list again keeps
// what earlier lines set.
void ReadAmmoMapLine(const MapLine& line, Commodity& com, int32_t depth) {
    for (const std::string& part : MapListParts(line.Text)) {
        const auto [type, amount] = MapPartPair(part);
        if (type.empty()) break;
        if (Commodity::TypeExists(type) != 1) {
            LogParserWarning(depth, kMapListLevel,
                             "WARNING: Can't set Ammo: '" + type + "'. Commoditytype not found.");
            continue;
        }
        // With an empty map, 40 types and index 7, the map grows to 40 zeroed slots before slot 7
        // is set. It takes the size of the whole table, where a TypeList grows just far enough for
        // its index.
        const int32_t index = Commodity::GetTypeIndex(type);
        // Made before the table grew (or emptied): brought to its size first.
        if (static_cast<size_t>(index) >= com.AmmoMap.size())
            com.AmmoMap.resize(static_cast<size_t>(Commodity::TypeCount()), 0);
        // Overwrites rather than adds, so the last amount given for a type wins. There is no
        // default of 1 here as in a TypeList: the text after the type is converted as it stands.
        com.AmmoMap[static_cast<size_t>(index)] = StrToInt(amount);
    }
}

} // namespace

void ParsePEDummyLine(const MapLine& line, MapReadState& st, int32_t depth) {
    // Both helpers return true once they have dealt with the line, so the keys below see only what
    // neither of them took.
    if (ReadSectionEnd(line, st, "pedummy")) return;
    if (ReadCommonObjectKey(line, st, depth, kMapD)) return;
    // An unchecked cast: this parser may be given lines only while CurrentObject is set and is a
    // PEDummy. The other section parsers rely on the same rule for their own types.
    auto& dummy = static_cast<PEDummy&>(*st.CurrentObject);
    if (line.KeyIs("size")) {
        dummy.Size = StrToInt(line.Value);
    } else if (line.KeyIs("parallax")) {
        // Stored as read: the carrier's update keeps its level in range.
        dummy.Parallax = ValueToReal(line.Value);
    } else if (line.KeyIs("scale")) {
        dummy.Scale = ValueToReal(line.Value);
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

// Each line sets at most one field, so keys may come in any order, a repeated key keeps its last
// value, and a key that is absent leaves what the object was created with.
void ParseBGObjectLine(const MapLine& line, MapReadState& st, int32_t depth) {
    if (ReadSectionEnd(line, st, "bgobject")) return;
    if (ReadCommonObjectKey(line, st, depth, kMapB)) return;
    auto& bg = static_cast<BGObject&>(*st.CurrentObject);
    if (line.KeyIs("parentstation")) {
        // Only the ID text is kept, since the station may not have been read yet when this line
        // is.
        bg.ParentStationID = line.Value;
    } else if (line.KeyIs("ininum")) {
        bg.IniNum = StrToInt(line.Value);
    } else if (line.KeyIs("parallax")) {
        // Stored as read: the object's first update clamps its level.
        bg.Parallax = ValueToReal(line.Value);
    } else if (line.KeyIs("zspeed")) {
        bg.ZSpeed = ValueToReal(line.Value);
    } else if (line.KeyIs("scale")) {
        bg.Scale = ValueToReal(line.Value);
    } else if (line.KeyIs("lifetime")) {
        bg.LifeTime = ValueToReal(line.Value);
    } else if (line.KeyIs("alpha")) {
        bg.Alpha = ValueToReal(line.Value);
    } else if (line.KeyIs("alphafade")) {
        bg.AlphaFade = ValueToReal(line.Value);
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

void ParseSpecialAreaLine(const MapLine& line, MapReadState& st, int32_t depth) {
    auto& area = static_cast<SpecialArea&>(*st.CurrentObject);
    // An open list takes the line before the section end and the common keys are tried, so an
    // entry that looks like a key is still an entry. Only the list's own end line closes it, and
    // that must come before the section's end line.
    if (st.List == ObjectList) {
        if (line.KeyIs("objectlist") && line.ValueIs("end")) {
            st.List = NoAreaList;
        } else {
            // IDs are appended in file order with no test for duplicates or for whether the object
            // exists.
            for (std::string& id : MapListParts(line.Text))
                area.ObjectListIDs.push_back(std::move(id));
        }
        return;
    }
    if (st.List == TypeList) {
        if (line.KeyIs("typelist") && line.ValueIs("end"))
            st.List = NoAreaList;
        else
            ReadTypeListLine(line, area, depth);
        return;
    }
    // Reached only with no list open.
    if (ReadSectionEnd(line, st, "specialarea")) return;
    if (ReadCommonObjectKey(line, st, depth, kMapA)) return;
    if (line.KeyIs("creationsizeadd")) {
        area.CreationSizeAdd = StrToInt(line.Value);
    } else if (line.KeyIs("width")) {
        area.Width = StrToInt(line.Value);
    } else if (line.KeyIs("height")) {
        area.Height = StrToInt(line.Value);
    } else if (line.KeyIs("defaultcount")) {
        area.DefaultCount = StrToInt(line.Value);
    } else if (line.KeyIs("cameralocal")) {
        area.CameraLocal = ValueToByte(line.Value);
    } else if (line.KeyIs("cameralocalrange")) {
        area.CameraLocalRange = StrToInt(line.Value);
    } else if (line.KeyIs("objectlistcheckdelay")) {
        area.ObjectListCheckDelay = StrToInt(line.Value);
    } else if (line.KeyIs("objectlistchecktimer")) {
        area.ObjectListCheckTimer = ValueToReal(line.Value);
    } else if (line.KeyIs("objectlist")) {
        // Opening the list again adds to it.
        if (!line.ValueIs("new")) return;
        st.List = ObjectList;
        LogParserInfo(depth, kMapSectionLevel, "Loading ObjectList");
    } else if (line.KeyIs("typelist")) {
        // Any value but "new" is passed over without a warning, so a stray end line for a list
        // that is not open does no harm.
        if (!line.ValueIs("new")) return;
        st.List = TypeList;
        LogParserInfo(depth, kMapSectionLevel, "Loading TypeList");
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}

// To be asked before CreateCommodity, which looks up the type's index without testing that the
// name exists.
bool CommodityTypeKnown(const std::string& type) {
    return Commodity::TypeExists(type) == 1;
}

// Replaces the state's current object. If creation yields nothing, CurrentObject is left empty and
// no ID is set, and ParseCommodityLine must not be called then, as it dereferences the object at
// once.
void CreateCommodity(MapReadState& st, const std::string& type, const std::string& id) {
    st.CurrentObject = Commodity::Create(Commodity::GetTypeIndex(type), 0, 0);
    if (st.CurrentObject) st.CurrentObject->ID = id;
}

bool ProjectileTypeKnown(const std::string& type) {
    return Projectile::TypeExists(type) == 1;
}

void CreateProjectile(MapReadState& st, const std::string& type, const std::string& id) {
    // A moving shot even for a beam type: the section restores what was saved.
    st.CurrentObject = Projectile::Create(Projectile::GetTypeIndex(type), 0, 0);
    // The ID is set here from the section's own name for the object, so other objects' textual
    // references can be matched to it.
    if (st.CurrentObject) st.CurrentObject->ID = id;
}

// Parent and target are kept as ID text. The initial lifetime is read as a whole number but the
// running timer as a real, so a shot saved partway through a second keeps its fraction.
void ParseProjectileLine(const MapLine& line, MapReadState& st, int32_t depth) {
    auto& shot = static_cast<Projectile&>(*st.CurrentObject);
    if (ReadSectionEnd(line, st, "projectile")) return;
    if (ReadCommonObjectKey(line, st, depth, kMapP)) return;
    if (line.KeyIs("parentobj"))
        shot.ParentObjectID = line.Value;
    else if (line.KeyIs("targetobj"))
        shot.TargetObjectID = line.Value;
    else if (line.KeyIs("initlifetime"))
        shot.InitLifeTime = StrToInt(line.Value);
    else if (line.KeyIs("aideactivated"))
        shot.AIDeactivated = ValueToByte(line.Value);
    else if (line.KeyIs("lifetimetimer"))
        shot.LifeTimeTimer = ValueToReal(line.Value);
    else
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
}

void ParseCommodityLine(const MapLine& line, MapReadState& st, int32_t depth) {
    auto& com = static_cast<Commodity&>(*st.CurrentObject);
    // List lines go to ReadAmmoMapLine until the "ammomap" end line, ahead of every other key, so
    // "realcomcount" inside the list would be looked up as a commodity type.
    if (st.List == AmmoMapList) {
        if (line.KeyIs("ammomap") && line.ValueIs("end"))
            st.List = NoAreaList;
        else
            ReadAmmoMapLine(line, com, depth);
        return;
    }
    if (ReadSectionEnd(line, st, "commodity")) return;
    if (ReadCommonObjectKey(line, st, depth, kMapC)) return;
    if (line.KeyIs("realcomcount")) {
        com.RealComCount = StrToInt(line.Value);
    } else if (line.KeyIs("ammomap")) {
        if (!line.ValueIs("new")) return;
        st.List = AmmoMapList;
        LogParserInfo(depth, kMapSectionLevel, "Loading AmmoMap");
    } else {
        WarnUnknownLine(line.Text, depth, kMapSectionLevel);
    }
}
