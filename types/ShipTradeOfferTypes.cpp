/*
 * Reads SHIPTRADEOFFER blocks line by line into offer rows and keeps the rows' lists as long as
 * the commodity table. The list state in vars.SubState decides where a line goes: an open list
 * takes it as content until the list's own key closes it, and otherwise it is read as a key of the
 * offer. Ship and commodity IDs become indexes at once, so an ID that is not registered yet is
 * reported and not stored. The end check belongs after the block's last line, because it needs the
 * final ship type to know how many slots the configuration must have.
 */
#include "types/ShipTradeOfferTypes.h"

#include "types/CommodityTypes.h"
#include "types/ShipTypes.h"
#include "types/TypeKeyTable.h"

#include <algorithm>
#include <climits>

namespace {

// Kept in vars.SubState from one line to the next. A value that has no case in
// ParseShipTradeOfferLine is treated like the block level.
enum : uint8_t { ShipTradeOfferBlockLevel = 0, ConfigurationOpen = 1, ShipTradeOfferDescriptionOpen = 2, CargoContentOpen = 3 };
enum : int8_t { ShipTradeOfferTitleImageSeen = 0 };
constexpr int32_t kListLevel = 1;

// A negative count cast straight to size_t would become a huge size and make the resize throw, so
// it is raised to 0 first.
size_t ShipTradeOfferCountAsSize(int32_t n) {
    return static_cast<size_t>(std::max(n, 0));
}

const TypeKeyTable<ShipTradeOfferRow>& OfferKeyTable() {
    using K = TypeKey<ShipTradeOfferRow>;
    using R = ShipTradeOfferRow;
    // Built on the first call and shared by all later ones. The flag on TitleImage lets
    // ShipTradeOfferBlockEndCheck tell a block that named the key from one that left it out.
    static const TypeKeyTable<ShipTradeOfferRow> keys{
        K::Text("Name", &R::Name),
        K::Int("MinPrice", &R::MinPrice),
        K::Int("MaxPrice", &R::MaxPrice),
        K::Int("PriceStep", &R::PriceStep),
        K::Real("ArmorMult", &R::ArmorMult),
        K::Image("TitleImage", &R::TitleImage, K::SharedCentredImage).SetsFlag(ShipTradeOfferTitleImageSeen),
    };
    return keys;
}

// One configuration line: its entries fill consecutive slots from the spare
// index; the table is grown before every entry, the one ending the line too,
// so it always has one slot more than the last one filled.
void ReadConfigurationLine(ShipTradeOfferRow& offer, int32_t row, const std::string& line, int32_t depth,
                           int32_t& slot) {
    // With slot 0 and the line "a,b", slots 0 and 1 are filled, the empty third field still grows
    // the table to 3, and the next line goes on at slot 2.
    for (int n = 1;; ++n) {
        if (slot < 0) slot = 0;
        // Stops before slot + 1 would overflow a signed integer.
        if (slot == INT32_MAX) return;
        // Growing through SetConfigurationCount keeps Configuration and ConfigurationAmmo equally
        // long, so one index is valid in both. The offer reference survives, since only vectors
        // inside the row are resized.
        if (slot >= offer.ConfigurationCount()) ShipTradeOfferTypes::SetConfigurationCount(row, slot + 1);
        const std::string entry = Trim(GetField(line, n, ","));
        const std::string item = Trim(GetField(entry, 1, "|"));
        if (item.empty()) return;
        const size_t at = static_cast<size_t>(slot);
        // An explicit 0 empties the slot, and its ammunition is zeroed with it so that no amounts
        // stay behind from an earlier list.
        if (item == "0") {
            offer.Configuration[at] = 0;
            offer.ConfigurationAmmo[at].assign(ShipTradeOfferCountAsSize(CommodityTypes::TypeCount()), 0);
        } else if (CommodityTypes::TypeExists(item) == 1) {
            // The message names the slot's item, not the unknown ammunition.
            offer.ConfigurationAmmo[at] = ReadSlotAmmo(entry, [&](const std::string&) {
                LogParserWarning(depth, kListLevel,
                                 "WARNING: Can't set ConfigurationAmmo: '" + item +
                                     "'. Commoditytype not found.");
            });
            offer.Configuration[at] = CommodityTypes::GetTypeIndex(item) + 1;
        } else {
            LogParserWarning(depth, kListLevel,
                             "WARNING: Can't set Configuration: '" + item + "'. Commoditytype not found.");
        }
        // An unknown item uses up its slot as well, so the entries after it keep their positions.
        ++slot;
    }
}

void ReadCargoLine(ShipTradeOfferRow& offer, const std::string& line, int32_t depth) {
    const int32_t commodities = CommodityTypes::TypeCount();
    ForEachListEntryText(line, [&](const std::string& id, const std::string& value) {
        if (CommodityTypes::TypeExists(id) != 1) {
            LogParserWarning(depth, kListLevel,
                             "WARNING: Can't set CargoContent for CommodityType '" + id +
                                 "'. Commodity not found.");
            return;
        }
        const int32_t least = StrToInt(Trim(GetField(value, 1, "|")));
        // "5" gives {5, 5} and "2|8" gives {2, 8}.
        const std::string most = Trim(GetField(value, 2, "|"));
        SetGrowingEntry(offer.CargoContent, CommodityTypes::GetTypeIndex(id), commodities,
                        std::array<int32_t, 2>{least, most.empty() ? least : StrToInt(most)});
    });
}

void ShipTradeOfferParseBlockLevel(ShipTradeOfferRow& offer, int32_t row, const std::string& line, int32_t depth,
                     ParserVars& vars, KeySeenFlags& keySeen) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    if (OfferKeyTable().Read(offer, row, key, value, depth, 0, keySeen)) return;
    if (EqualsNoCase(key, "Description")) {
        // The old text is dropped only when the list really opens, so a second Description list
        // replaces the first instead of adding to it.
        if (FlatListOpenCommand("Description", value, vars.SubState, ShipTradeOfferDescriptionOpen, depth, 0))
            offer.Description.clear();
    } else if (EqualsNoCase(key, "ShipType")) {
        // An unknown ship type leaves the index as it was; in a fresh row that is 0, the first
        // ship type.
        if (ShipTypes::TypeExists(value) == 1) {
            offer.ShipType = ShipTypes::GetTypeIndex(value);
        } else {
            LogParserWarning(depth, 0, "WARNING: Can't set ShipType '" + value + "'. ShipType not found.");
        }
    } else if (EqualsNoCase(key, "Configuration") || EqualsNoCase(key, "CargoContent")) {
        const bool configuration = EqualsNoCase(key, "Configuration");
        vars.SubState = configuration ? ConfigurationOpen : CargoContentOpen;
        // Slots are counted from 0 again, so a second Configuration list in a block overwrites the
        // first from its start.
        vars.SubIndex3 = 0;
        LogParserInfo(depth, 0, configuration ? "Loading Configuration." : "Loading CargoContent.");
    } else if (!IsBlockEndKey(key, "[/SHIPTRADEOFFER]")) {
        WarnUnknownLine(line, depth, 0);
    }
}

} // namespace

std::vector<int32_t> ReadSlotAmmo(const std::string& entry,
                                  const std::function<void(const std::string&)>& unknown) {
    const int32_t commodities = CommodityTypes::TypeCount();
    std::vector<int32_t> ammo(ShipTradeOfferCountAsSize(commodities), 0);
    // Field 1 is the item itself, so the ammunition starts at field 2. "gun|shell=20|rocket=5"
    // yields a row of zeros with 20 at shell's index and 5 at rocket's. An unknown ID is reported
    // and the loop goes on with the next field.
    for (int n = 2;; ++n) {
        const std::string field = Trim(GetField(entry, n, "|"));
        const std::string id = Trim(GetField(field, 1, "="));
        if (id.empty()) break;
        if (CommodityTypes::TypeExists(id) == 1) {
            SetGrowingEntry(ammo, CommodityTypes::GetTypeIndex(id), commodities,
                            StrToInt(Trim(GetField(field, 2, "="))));
        } else {
            unknown(id);
        }
    }
    return ammo;
}

uint8_t ShipTradeOfferTypes::ResizeCrossTables() {
    const size_t commodities = ShipTradeOfferCountAsSize(CommodityTypes::TypeCount());
    for (ShipTradeOfferRow& offer : Types) {
        // Configuration is left alone here: its length follows equipment slots, not commodity
        // types.
        offer.CargoContent.resize(commodities, {0, 0});
        // Rows sized before more commodity types were registered: no reader meets a short row.
        for (std::vector<int32_t>& ammo : offer.ConfigurationAmmo)
            ammo.resize(commodities, 0);
    }
    return 1;
}

uint8_t ShipTradeOfferTypes::SetConfigurationCount(int32_t offer, int32_t count) {
    if (!HasRow(offer)) return 1;
    ShipTradeOfferRow& row = Types[static_cast<size_t>(offer)];
    row.Configuration.resize(ShipTradeOfferCountAsSize(count), 0);
    row.ConfigurationAmmo.resize(ShipTradeOfferCountAsSize(count));
    // Runs over all slots and not just the new ones, so rows sized for a smaller commodity table
    // catch up too.
    for (std::vector<int32_t>& ammo : row.ConfigurationAmmo)
        ammo.resize(ShipTradeOfferCountAsSize(CommodityTypes::TypeCount()), 0);
    return 1;
}

uint8_t ParseShipTradeOfferLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                                KeySeenFlags& keySeen) {
    if (!ShipTradeOfferTypes::HasRow(row)) return 1;
    ShipTradeOfferRow& offer = ShipTradeOfferTypes::Types[static_cast<size_t>(row)];
    const std::string key = LineKey(line);
    switch (vars.SubState) {
    case ConfigurationOpen:
        if (EqualsNoCase(key, "Configuration")) {
            // The spare index is cleared only on a real close; any other value leaves the list
            // open and its slot count intact.
            if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex3 = 0;
        } else {
            ReadConfigurationLine(offer, row, line, depth, vars.SubIndex3);
        }
        break;
    case ShipTradeOfferDescriptionOpen:
        if (EqualsNoCase(key, "Description")) {
            if (FlatListCloseCommand(LineValue(line), vars.SubState)) vars.SubIndex3 = 0;
        } else {
            offer.Description += line + " ";
        }
        break;
    case CargoContentOpen:
        if (EqualsNoCase(key, "CargoContent")) {
            FlatListCloseCommand(LineValue(line), vars.SubState);
        } else {
            ReadCargoLine(offer, line, depth);
        }
        break;
    default:
        // A list state another kind of block left open means nothing here.
        ShipTradeOfferParseBlockLevel(offer, row, line, depth, vars, keySeen);
        break;
    }
    return 1;
}

void ShipTradeOfferBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen) {
    if (!ShipTradeOfferTypes::HasRow(row)) return;
    const ShipTradeOfferRow& offer = ShipTradeOfferTypes::Types[static_cast<size_t>(row)];
    if (keySeen[ShipTradeOfferTitleImageSeen] == 0 && !offer.TitleImage)
        LogParserWarning(depth, 0, "WARNING: No TitleImage loaded!");
    // No ship type row (none registered): nothing to size to.
    if (!ShipTypes::HasRow(offer.ShipType)) return;
    const int32_t slots = ShipTypes::Types[static_cast<size_t>(offer.ShipType)].EquipmentSlotCount();
    // Grows but never cuts: three listed slots on a ship with six become six, the last three
    // empty, while eight listed slots stay eight. ShipBlockEndCheck does the same from the ship's
    // side, for offers read before their ship type.
    if (slots > offer.ConfigurationCount()) ShipTradeOfferTypes::SetConfigurationCount(row, slots);
}
