// The Commodity section of a MAP block: floating cargo with its amount and the
// ammunition it carries.
#include "core/Text.h"
#include "economy/Commodity.h"
#include "gamedata/GamedataLog.h"
#include "maps/MapSections.h"

namespace {

enum CommodityList : uint8_t { NoList = 0, AmmoMapList = 1 };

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
        const int32_t index = Commodity::GetTypeIndex(type);
        // Made before the table grew (or emptied): brought to its size first.
        if (static_cast<size_t>(index) >= com.AmmoMap.size())
            com.AmmoMap.resize(static_cast<size_t>(Commodity::TypeCount()), 0);
        com.AmmoMap[static_cast<size_t>(index)] = StrToInt(amount);
    }
}

} // namespace

bool CommodityTypeKnown(const std::string& type) {
    return Commodity::TypeExists(type) == 1;
}

void CreateCommodity(MapReadState& st, const std::string& type, const std::string& id) {
    st.CurrentObject = Commodity::Create(Commodity::GetTypeIndex(type), 0, 0);
    st.CurrentObject->ID = id;
}

void ParseCommodityLine(const MapLine& line, MapReadState& st, int32_t depth) {
    auto& com = static_cast<Commodity&>(*st.CurrentObject);
    if (st.List == AmmoMapList) {
        if (line.KeyIs("ammomap") && line.ValueIs("end"))
            st.List = NoList;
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
